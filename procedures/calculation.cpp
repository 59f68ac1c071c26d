#include "procedures/calculation.h"

#include <array>
#include <optional>
#include <string>

#include "calc/annuity.h"
#include "calc/picture.h"
#include "calc/summary.h"
#include "procedures/failures.h"
#include "procedures/modes.h"
#include "procedures/trap.h"

namespace vantelo {
namespace {

// The rate field holds percent. The calculation takes the fraction as the percent times
// the double nearest 0.01, where the summary line and the table divide it by the integer
// 100: for some rates the two differ in the last bit (35 × 0.01 is 0.35000000000000003,
// 35 / 100 is 0.35), and each figure keeps its own rule so that no shown result moves.
constexpr double percent_to_fraction = 0.01;
constexpr int fraction_to_percent = 100;
constexpr double future_value = 0;

// The numbers of a mode's inputs, or nothing when one is no number: that one is reported
// and takes the focus, which ends the command.
std::optional<Solve> validate(Window& window, const Separators& separators, const Mode& mode) {
    Solve solve{mode.option};
    for (const ModeInput& input : mode.inputs) {
        const std::string text = window.text(input.field);
        if (!is_numeric(text, separators)) {
            window.message_box(input.message, command_title, BoxKind::Message);
            window.set_focus(input.field);
            return std::nullopt;
        }
        const double value = to_number(text, separators);
        switch (input.field) {
        case Control::Financiamento:
            solve.amount = value;
            break;
        case Control::Juros:
            solve.percent = value;
            solve.rate = value * percent_to_fraction;
            break;
        case Control::Meses:
            solve.months = value;
            break;
        default:
            solve.instalment = value;
        }
    }
    solve.due = window.entrada();
    return solve;
}

// The solving call on a mode's numbers, by the quantity it solves for.
double solve_for(Control solved, const Solve& v) {
    switch (solved) {
    case Control::Financiamento:
        return present_value(v.rate, v.months, -v.instalment, future_value, v.due);
    case Control::Juros: {
        const double fraction = rate(v.months, -v.instalment, v.amount, future_value, v.due);
        return checked(fraction * fraction_to_percent, "multiplication");
    }
    case Control::Meses:
        // A fractional number of months is shown with its decimals, not rounded up.
        return periods(v.rate, -v.instalment, v.amount, future_value, v.due);
    default:
        return payment(v.rate, v.months, -v.amount, future_value, v.due);
    }
}

// Validates, solves and writes one mode; false when validation ended the command. A solve
// that finds no result says why, with its numbers.
bool run_mode(Window& window, const Separators& separators, const Mode& mode) {
    const auto solve = validate(window, separators, mode);
    if (!solve) {
        return false;
    }
    const double result = described([&] { return solve_for(mode.solved, *solve); },
                                    [&](const RuntimeError& error) {
                                        return describe_solve_failure(error, *solve, separators);
                                    });
    window.set_text(mode.solved, mode.result->format(result, separators));
    return true;
}

} // namespace

void Calcular_Click(Window& window, const Separators& separators) {
    run_trapped(window, [&] {
        // Four separate tests in a fixed order, each reading its option afresh; with none
        // checked the summary is still rewritten from the fields as they stand.
        for (const Mode& mode : modes) {
            if (window.is_checked(mode.option) && !run_mode(window, separators, mode)) {
                return;
            }
        }
        described([&] { exibirResultados(window, separators); }, describe_summary_failure);
        window.set_tabela_enabled(true);
        window.set_focus(Control::Tabela);
    });
}

void exibirResultados(Window& window, const Separators& separators) {
    const std::string amount = window.text(Control::Financiamento);
    const std::string months = window.text(Control::Meses);
    const std::string rate = window.text(Control::Juros);
    const std::string instalment = window.text(Control::Prestação);
    window.set_text(Control::Resultados,
                    summary_line(amount, rate, months, instalment, separators));
}

} // namespace vantelo
