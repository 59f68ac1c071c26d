#include "procedures/calculation.h"

#include <array>
#include <string>

#include "calc/annuity.h"
#include "calc/picture.h"
#include "calc/summary.h"
#include "procedures/failures.h"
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

struct Input {
    Control field;
    const char* message;
};

using Inputs = std::array<Input, 3>;
using Kept = std::array<std::string, 3>;

// The inputs of each mode in the order they are checked, with the message for each.
constexpr Inputs option1_inputs{{{Control::Juros, "Juros Inválidos"},
                                 {Control::Meses, "Meses Inválidos"},
                                 {Control::Prestação, "Prestação Inválida"}}};
constexpr Inputs option2_inputs{{{Control::Financiamento, "Financiamento Inválido"},
                                 {Control::Meses, "Meses Inválidos"},
                                 {Control::Prestação, "Prestação Inválida"}}};
constexpr Inputs option3_inputs{{{Control::Financiamento, "Financiamento Inválido"},
                                 {Control::Juros, "Juros Inválidos"},
                                 {Control::Prestação, "Prestação Inválida"}}};
constexpr Inputs option4_inputs{{{Control::Financiamento, "Financiamento Inválido"},
                                 {Control::Juros, "Juros Inválidos"},
                                 {Control::Meses, "Meses Inválido"}}};

// Reports the first input that is no number and puts the focus on it. Returns the texts
// kept for the call, or nothing when the command must end.
std::optional<Kept> validate(Window& window, const Separators& separators, const Inputs& inputs) {
    Kept kept;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        if (!is_numeric(window.text(inputs[i].field), separators)) {
            window.message_box(inputs[i].message, command_title);
            window.set_focus(inputs[i].field);
            return std::nullopt;
        }
        kept[i] = window.text(inputs[i].field);
    }
    return kept;
}

double monthly_rate(const std::string& juros, const Separators& separators) {
    return to_number(juros, separators) * percent_to_fraction;
}

// A mode: its inputs, the solving call on the texts kept from validation, and where and
// by which picture the result is written. The kept texts passed the numeric test, so
// their conversions cannot fail and the order of the call's arguments does not matter.
struct Mode {
    Control option;
    const Inputs& inputs;
    double (*solve)(const Kept& kept, int due, const Separators& s);
    const Picture& picture;
    Control solved;
};

const Mode modes[] = {
    {Control::Option1, option1_inputs,
     [](const Kept& k, int due, const Separators& s) {
         const auto& [juros, meses, prestação] = k;
         return present_value(monthly_rate(juros, s), to_number(meses, s), -to_number(prestação, s),
                              future_value, due);
     },
     pictures::amount, Control::Financiamento},
    {Control::Option2, option2_inputs,
     [](const Kept& k, int due, const Separators& s) {
         const auto& [financiamento, meses, prestação] = k;
         const double fraction = rate(to_number(meses, s), -to_number(prestação, s),
                                      to_number(financiamento, s), future_value, due);
         return checked(fraction * fraction_to_percent, "multiplication");
     },
     pictures::plain, Control::Juros},
    // A fractional number of months is shown with its decimals, not rounded up.
    {Control::Option3, option3_inputs,
     [](const Kept& k, int due, const Separators& s) {
         const auto& [financiamento, juros, prestação] = k;
         return periods(monthly_rate(juros, s), -to_number(prestação, s),
                        to_number(financiamento, s), future_value, due);
     },
     pictures::plain, Control::Meses},
    {Control::Option4, option4_inputs,
     [](const Kept& k, int due, const Separators& s) {
         const auto& [financiamento, juros, meses] = k;
         return payment(monthly_rate(juros, s), to_number(meses, s), -to_number(financiamento, s),
                        future_value, due);
     },
     pictures::plain, Control::Prestação},
};

// The numbers of a mode's inputs, for the sentence that says why it found no result.
Solve solve_of(const Mode& mode, const Kept& kept, int due, const Separators& separators) {
    Solve solve{mode.option};
    solve.due = due;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        const double value = to_number(kept[i], separators);
        switch (mode.inputs[i].field) {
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
    return solve;
}

// Validates, solves and writes one mode; false when validation ended the command. While it
// solves, `solving` holds the mode's numbers.
bool run_mode(Window& window, const Separators& separators, const Mode& mode,
              std::optional<Solve>& solving) {
    const auto kept = validate(window, separators, mode.inputs);
    if (!kept) {
        return false;
    }
    const int due = window.entrada();
    solving = solve_of(mode, *kept, due, separators);
    const double result = mode.solve(*kept, due, separators);
    solving.reset();
    window.set_text(mode.solved, mode.picture.format(result, separators));
    return true;
}

} // namespace

void Calcular_Click(Window& window, const Separators& separators) {
    std::optional<Solve> solving;
    bool summing = false;
    run_trapped(
        window,
        [&] {
            // Four separate tests in a fixed order, each reading its option afresh; with
            // none checked the summary is still rewritten from the fields as they stand.
            for (const Mode& mode : modes) {
                if (window.is_checked(mode.option) &&
                    !run_mode(window, separators, mode, solving)) {
                    return;
                }
            }
            summing = true;
            exibirResultados(window, separators);
            summing = false;
            window.set_tabela_enabled(true);
            window.set_focus(Control::Tabela);
        },
        [&](const RuntimeError& error) -> std::string {
            if (solving) {
                return describe_solve_failure(error, *solving, separators);
            }
            if (summing) {
                return describe_summary_failure(error, window, separators);
            }
            return error.description();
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
