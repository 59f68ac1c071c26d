#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "calc/numbers.h"
#include "calc/picture.h"

// How the contract window writes its figures in fields, results, the plan and sentences, by
// the user's separators: one place for them all.
namespace vantelo::contract_writers {

// Past a million percent a rate says only that the contract is absurd, and its digits mean
// nothing: they hang on the last cent of the amounts (a client who receives 0,01 in place of
// 0,02 in a year pays a CET twice as large) and, further out, on a double's 16 digits.
inline constexpr double largest_written_rate = 10'000; // 1.000.000 %

// A picture of a number with digit groups and `decimals` decimals ("#,##0.00").
Picture number_picture(int decimals);

// A rate as a fraction, in percent with `decimals` decimals and a space before the sign
// (3,08 %); past largest_written_rate, "mais de 1.000.000 %".
std::string percent(double rate, const Separators& s, int decimals = 2);

// A rate as a fraction, in percent as a field holds it, with the decimals it needs (0,38;
// 0,0082).
std::string rate_field(double rate, const Separators& s);

// A number with digit groups and two decimals.
std::string number(double value, const Separators& s);

// A count of days with its noun: "1 dia", "3.653 dias".
std::string days_text(int days, const Separators& s);

// A list read out: "a", "a e b", "a, b e c".
std::string listed(const std::vector<std::string>& items);

} // namespace vantelo::contract_writers
