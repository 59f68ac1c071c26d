#include "calc/table.h"

#include <cmath>
#include <string>

#include "calc/annuity.h"
#include "calc/picture.h"
#include "calc/trap.h"

namespace vantelo {
namespace {

constexpr int first_term = 1;
constexpr int last_term = 20;

// Rounds to cents as the table always has: add 0.005, times 100, the integer part
// toward minus infinity, divided by 100, in exactly that order.
double round_to_cents(double value) {
    const double shifted = checked((value + 0.005) * 100, "multiplication");
    return std::floor(shifted) / 100;
}

} // namespace

std::string instalment_table(std::string_view amount_text, std::string_view rate_text, int due,
                             const Separators& separators) {
    const double rate = to_number(rate_text, separators) / 100;
    // A rate of exactly zero is an ordinary interest-free financing: the payment function
    // gives amount ÷ n for it, rounded like every other row.
    std::string table = "Meses               Prestações                   Total";
    table += "\r";
    table += "\r\n";
    for (int n = first_term; n <= last_term; ++n) {
        const double pv = -to_number(amount_text, separators);
        const double raw = payment(rate, n, pv, 0, due);
        const double instalment = round_to_cents(raw);
        const double total = round_to_cents(checked(n * instalment, "multiplication"));
        table += std::to_string(n);
        table += "\t            ";
        table += pictures::table.format(instalment, separators);
        table += "\t             ";
        table += pictures::table.format(total, separators);
        table += "\r\n";
    }
    return table;
}

void tabela_Click(Window& window, const Separators& separators) {
    run_trapped(window, [&] {
        const std::string amount = window.text(Control::Financiamento);
        const std::string rate = window.text(Control::Juros);
        const int due = window.entrada();
        const std::string table = instalment_table(amount, rate, due, separators);
        window.message_box(table, command_title);
    });
}

} // namespace vantelo
