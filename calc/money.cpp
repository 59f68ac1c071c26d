#include "calc/money.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

#include "calc/picture.h"

namespace vantelo {
namespace {

// The cents of a finite magnitude as decimal digits without leading zeros (empty for none),
// rounded half away from zero on its shortest decimal form: "101" for 1.005. The shortest
// digits, then zeros: 1e23 is 1 and 23 zeros, not the double's 99999999999999991611392.
std::string rounded_cents_digits(double magnitude) {
    std::array<char, 32> text{};
    const auto [end, error] = std::to_chars(text.data(), text.data() + text.size(), magnitude,
                                            std::chars_format::scientific);
    if (error != std::errc()) {
        throw RuntimeError(ErrorKind::Overflow, "formatting a value that is not finite");
    }
    const std::string_view form(text.data(), static_cast<std::size_t>(end - text.data()));
    const std::size_t e = form.find('e');
    std::string digits;
    for (const char c : form.substr(0, e)) {
        if (c != '.') {
            digits.push_back(c);
        }
    }
    int exponent = 0;
    std::from_chars(form.data() + e + 1 + (form[e + 1] == '+' ? 1 : 0), form.data() + form.size(),
                    exponent);
    // The value is 0.digits times 10^(exponent + 1): its cents are the first exponent + 3
    // digits, and the one after them decides the rounding.
    const long cents_length = long{exponent} + 3;
    if (cents_length < 0) {
        return {};
    }
    const auto length = static_cast<std::size_t>(cents_length);
    digits.resize(std::max(digits.size(), length + 1), '0');
    const bool up = digits[length] >= '5';
    digits.resize(length);
    if (up) {
        std::size_t i = digits.size();
        while (i > 0 && digits[i - 1] == '9') {
            digits[--i] = '0';
        }
        if (i == 0) {
            digits.insert(digits.begin(), '1');
        } else {
            ++digits[i - 1];
        }
    }
    return digits.substr(std::min(digits.find_first_not_of('0'), digits.size()));
}

// Cents given as their decimal digits, with digit groups and two decimals.
std::string write_cents_digits(bool negative, std::string_view cents, const Separators& s) {
    std::string digits(cents);
    digits.insert(0, digits.size() < 3 ? 3 - digits.size() : 0, '0');
    const std::size_t whole = digits.size() - 2;
    std::string out = negative ? "-" : "";
    for (std::size_t i = 0; i < whole; ++i) {
        if (i > 0 && (whole - i) % 3 == 0) {
            out += s.group;
        }
        out.push_back(digits[i]);
    }
    out += s.decimal;
    out += digits.substr(whole);
    return out;
}

} // namespace

MoneyRead read_money(std::string_view text, const Separators& separators,
                     std::int64_t limit) noexcept {
    try {
        text = without_blanks_around(text);
        if (text.empty()) {
            return {MoneyStatus::Empty, 0};
        }
        // One sign, before the currency ("-R$ 5,00") or after it ("R$ -5,00").
        bool negative = false;
        bool signed_already = false;
        const auto take_sign = [&] {
            if (!signed_already && (text.starts_with('-') || text.starts_with('+'))) {
                negative = text.front() == '-';
                signed_already = true;
                text = without_blanks_around(text.substr(1));
            }
        };
        take_sign();
        if (text.size() >= 2 && (text[0] == 'R' || text[0] == 'r') && text[1] == '$') {
            text = without_blanks_around(text.substr(2));
            take_sign();
        }
        if (text.starts_with('-') || text.starts_with('+')) {
            return {MoneyStatus::NotANumber, 0};
        }
        const std::optional<DecimalDigits> digits = read_decimal_digits(text, separators);
        if (!digits || digits->end != text.size()) {
            return {MoneyStatus::NotANumber, 0};
        }
        if (digits->fraction.find_first_not_of('0', 2) != std::string::npos) {
            return {MoneyStatus::TooManyDecimals, 0};
        }
        // Whole reais, then the cents, checked against the limit before they can overflow.
        const std::uint64_t bound = static_cast<std::uint64_t>(limit < 0 ? 0 : limit);
        std::uint64_t cents = 0;
        const std::string whole = digits->integer + (digits->fraction + "00").substr(0, 2);
        for (const char digit : whole) {
            cents = cents * 10 + static_cast<std::uint64_t>(digit - '0');
            if (cents > bound) {
                return {MoneyStatus::OutOfRange, 0};
            }
        }
        const auto value = static_cast<std::int64_t>(cents);
        return {MoneyStatus::Ok, negative ? -value : value};
    } catch (...) { // std::bad_alloc from the digits' buffers
        return {MoneyStatus::NotANumber, 0};
    }
}

std::optional<std::int64_t> round_to_cents(double reais) noexcept {
    try {
        if (!std::isfinite(reais)) {
            return std::nullopt;
        }
        std::uint64_t cents = 0;
        const std::uint64_t most = std::uint64_t{std::numeric_limits<std::int64_t>::max()};
        for (const char digit : rounded_cents_digits(std::fabs(reais))) {
            const auto value = static_cast<std::uint64_t>(digit - '0');
            if (cents > (most - value) / 10) {
                return std::nullopt;
            }
            cents = cents * 10 + value;
        }
        const auto value = static_cast<std::int64_t>(cents);
        return reais < 0 ? -value : value;
    } catch (...) { // std::bad_alloc from the digits' buffer
        return std::nullopt;
    }
}

double round_to_cents_adding_half_cent(double reais) {
    const double shifted = checked((reais + 0.005) * 100, "multiplication");
    return std::floor(shifted) / 100;
}

std::string write_money(std::int64_t cents, const Separators& separators) {
    // The magnitude of the most negative value still fits an unsigned one.
    const std::uint64_t magnitude =
        cents < 0 ? 0 - static_cast<std::uint64_t>(cents) : static_cast<std::uint64_t>(cents);
    return write_cents_digits(cents < 0, std::to_string(magnitude), separators);
}

std::string write_reais(double reais, const Separators& separators) {
    if (!std::isfinite(reais)) {
        throw RuntimeError(ErrorKind::Overflow, "formatting a value that is not finite");
    }
    const std::string cents = rounded_cents_digits(std::fabs(reais));
    return write_cents_digits(std::signbit(reais) && !cents.empty(), cents, separators);
}

std::string write_percent(double value, PercentUnit unit, int decimals,
                          const Separators& separators) {
    const bool fraction = unit == PercentUnit::Fraction;
    // Built by appending: GCC 12 at -O3 warns of an overlapping copy (-Wrestrict) in
    // "." + std::string(...), a false alarm that the Windows build takes as an error.
    std::string pattern = "#,##0";
    if (decimals > 0) {
        pattern += '.';
        pattern.append(static_cast<std::size_t>(decimals), '0');
    }
    if (fraction) {
        pattern += '%';
    }
    const Picture picture{pattern};
    std::string text = picture.format(value, separators);
    if (fraction) {
        text.pop_back(); // the picture's "%", written after a blank
    }
    return text + " %";
}

PercentRead read_percent(std::string_view text, const Separators& separators) noexcept {
    text = without_blanks_around(text);
    if (text.ends_with('%')) {
        text = without_blanks_around(text.substr(0, text.size() - 1));
    }
    const ParseResult number = parse_number(text, separators);
    if (number.status != ParseStatus::Ok) {
        return {number.status, 0.0, 0};
    }
    int decimals = 0;
    try {
        if (const std::optional<DecimalDigits> digits = read_decimal_digits(text, separators)) {
            decimals = static_cast<int>(digits->fraction.size());
        }
    } catch (...) { // std::bad_alloc: the number is still right, its decimals unknown
    }
    return {ParseStatus::Ok, number.value, decimals};
}

} // namespace vantelo
