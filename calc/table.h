#pragma once

#include <array>
#include <string>
#include <string_view>

#include "calc/numbers.h"

namespace vantelo {

// One term of the instalment table: the instalment rounded to cents, and the total, the
// months times that rounded instalment, rounded to cents again.
struct TableRow {
    int months = 0;
    double instalment = 0.0;
    double total = 0.0;

    bool operator==(const TableRow&) const = default;
};

using InstalmentRows = std::array<TableRow, 20>;

// The rows for the terms of 1 to 20 months, for the amount, the monthly rate as a
// fraction and the due (Entrada). Throws RuntimeError: InvalidArgument where the payment
// has no finite result, Overflow where a row is beyond the range of a double.
InstalmentRows instalment_rows(double amount, double rate, int due);

// The table's two numbers: the amount, and the monthly rate in percent as typed.
struct TableTerms {
    double amount = 0.0;
    double percent = 0.0;
};

// Converts the amount and rate fields' texts, the rate first. Throws RuntimeError naming
// the operand whose text is no number.
TableTerms table_terms(std::string_view amount_text, std::string_view rate_text,
                       const Separators& separators);

// The table text (header, CR, CR LF, the 20 rows each ending in CR LF). Throws RuntimeError
// where a row has no result.
std::string instalment_table(const TableTerms& terms, int due, const Separators& separators);

// The same from the fields' texts, converted by table_terms.
std::string instalment_table(std::string_view amount_text, std::string_view rate_text, int due,
                             const Separators& separators);

} // namespace vantelo
