#pragma once

// Amounts of money and percentages as people type them from a contract, and amounts as the
// program writes them. An amount is read exactly from its digits into whole cents, never
// through a double, so that a third decimal is refused at every size and nothing is rounded.

#include <cstdint>
#include <string>
#include <string_view>

#include "calc/numbers.h"

namespace vantelo {

enum class MoneyStatus {
    Ok,
    Empty,           // nothing but blanks
    NotANumber,      // no amount as below
    TooManyDecimals, // a third decimal that is not zero ("12.345,678")
    OutOfRange,      // beyond the limit given
};

struct MoneyRead {
    MoneyStatus status = MoneyStatus::NotANumber;
    std::int64_t cents = 0;
};

// Reads an amount in reais: optional blanks around it, an optional "R$" (as a contract
// prints it, with or without a blank after it), an optional sign before or after the "R$",
// then digits, grouped in threes by the group separator or not grouped at all, and up to
// two decimals after the decimal separator (further decimals only where they are zeros:
// "1,500" is 1,50). No exponent. An amount beyond ±limit cents gives OutOfRange. Never
// throws.
MoneyRead read_money(std::string_view text, const Separators& separators,
                     std::int64_t limit) noexcept;

// Whole cents with digit groups and two decimals: 123456 gives "1.234,56" with pt_BR
// separators, -5 gives "-0,05".
std::string write_money(std::int64_t cents, const Separators& separators);

struct PercentRead {
    ParseStatus status = ParseStatus::NotANumber;
    double percent = 0.0; // the number as typed: 1.89 for "1,89 %"
    int decimals = 0;     // the decimals it was typed with: how precisely it is stated
};

// Reads a percentage as parse_number reads a number, with an optional "%" after it (with or
// without a blank before it), as contracts print rates. Never throws.
PercentRead read_percent(std::string_view text, const Separators& separators) noexcept;

} // namespace vantelo
