#pragma once

// Amounts of money and percentages: read as people type them from a contract, rounded to
// cents, and written as the program shows them. An amount is read exactly from its digits
// into whole cents, never through a double, so that a third decimal is refused at every size
// and nothing is rounded. Sentences and the contract window write money and percent with the
// writers below; the main window's fields, summary and table keep their own pictures
// (calc/picture.h).

#include <cstdint>
#include <optional>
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

// Rounding to cents. Two rules, because the results of each are settled: the one a person
// rounding on paper follows, for contracts and sentences, and the instalment table's own.

// An amount in reais as whole cents, rounded half away from zero on the value's shortest
// decimal form, the digits a person reads: 1.005 gives 101, though the double lies a little
// below 1.005; -2.675 gives -268. Nothing for a value that is not finite or whose cents pass
// the 64-bit integers. Never throws.
std::optional<std::int64_t> round_to_cents(double reais) noexcept;

// The instalment table's rounding, in reais: 0.005 added, times 100, the integer part toward
// minus infinity, divided by 100, in doubles and in exactly that order, as the table has
// always been written. Ties go up rather than away from zero (-0.005 gives 0, where
// round_to_cents gives -1 cent), and the binary sum, not the decimal form, settles a tie:
// 1.005 and 0.285 give 1.00 and 0.28 here, 1.01 and 0.29 there (so does about one tie in six
// below R$ 10.000). Throws RuntimeError (Overflow) where the product passes the doubles.
double round_to_cents_adding_half_cent(double reais);

// Whole cents with digit groups and two decimals: 123456 gives "1.234,56" with pt_BR
// separators, -5 gives "-0,05".
std::string write_money(std::int64_t cents, const Separators& separators);

// An amount in reais held as a double, of any size, rounded as round_to_cents rounds it and
// written as write_money writes cents: 1234.565 gives "1.234,57", 1e20 all its digits; a value
// that rounds to zero has no minus sign. Throws RuntimeError (Overflow) for a value that is not
// finite.
std::string write_reais(double reais, const Separators& separators);

// What a percentage is given as: the number as typed (1.89 for 1,89 %) or the fraction it
// stands for (0.0189).
enum class PercentUnit { Percent, Fraction };

// A percentage with digit groups, a leading zero and exactly `decimals` decimals (none for 0),
// a blank and "%": "1.234,50 %". Rounded half away from zero on the decimal form; a fraction
// is shifted two places in that form, never multiplied by 100 in binary, so 0.10085 gives
// "10,09 %" (times 100, 10.084999999999999). Throws RuntimeError (Overflow) for a value that
// is not finite.
std::string write_percent(double value, PercentUnit unit, int decimals,
                          const Separators& separators);

struct PercentRead {
    ParseStatus status = ParseStatus::NotANumber;
    double percent = 0.0; // the number as typed: 1.89 for "1,89 %"
    int decimals = 0;     // the decimals it was typed with: how precisely it is stated
};

// Reads a percentage as parse_number reads a number, with an optional "%" after it (with or
// without a blank before it), as contracts print rates. Never throws.
PercentRead read_percent(std::string_view text, const Separators& separators) noexcept;

} // namespace vantelo
