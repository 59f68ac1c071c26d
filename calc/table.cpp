#include "calc/table.h"

#include <string>

#include "calc/annuity.h"
#include "calc/money.h"
#include "calc/picture.h"

namespace vantelo {

InstalmentRows instalment_rows(double amount, double rate, int due) {
    // A rate of exactly zero is an ordinary interest-free financing: the payment function
    // gives amount ÷ n for it, rounded like every other row.
    InstalmentRows rows;
    int months = 1;
    for (TableRow& row : rows) {
        const double instalment =
            round_to_cents_adding_half_cent(payment(rate, months, -amount, 0, due));
        row = {months, instalment,
               round_to_cents_adding_half_cent(checked(months * instalment, "multiplication"))};
        ++months;
    }
    return rows;
}

TableTerms table_terms(std::string_view amount_text, std::string_view rate_text,
                       const Separators& separators) {
    TableTerms terms;
    terms.percent = to_number(rate_text, separators, Operand::Rate);
    terms.amount = to_number(amount_text, separators, Operand::Amount);
    return terms;
}

std::string instalment_table(std::string_view amount_text, std::string_view rate_text, int due,
                             const Separators& separators) {
    return instalment_table(table_terms(amount_text, rate_text, separators), due, separators);
}

std::string instalment_table(const TableTerms& terms, int due, const Separators& separators) {
    // The percent divided by the integer 100, as the table has always computed it; the
    // calculation multiplies it by 0.01 instead, which for some rates gives another double
    // (see percent_to_fraction in Calcular_Click).
    const double rate = terms.percent / 100;
    const double amount = terms.amount;
    std::string table = "Meses               Prestações                   Total";
    table += "\r";
    table += "\r\n";
    for (const TableRow& row : instalment_rows(amount, rate, due)) {
        table += std::to_string(row.months);
        table += "\t            ";
        table += pictures::table.format(row.instalment, separators);
        table += "\t             ";
        table += pictures::table.format(row.total, separators);
        table += "\r\n";
    }
    return table;
}

} // namespace vantelo
