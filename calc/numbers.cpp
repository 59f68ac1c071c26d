/*
 * Turns number text written with a locale's separators into doubles. parse_number trims blanks,
 * and read_decimal_digits takes the sign, the integer digits (with group separators checked and
 * dropped) and the fraction digits. parse_number then reads an optional exponent, rebuilds a plain
 * "digits.digitse±digits" string and hands it to std::from_chars. When from_chars reports a range
 * error, out_of_range_kind tells overflow from underflow, and underflow reads as zero. is_numeric
 * and to_number wrap parse_number, to_number turning failures into RuntimeError, and checked turns
 * non-finite arithmetic results into Overflow errors.
 */
#include "calc/numbers.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <system_error>

#include "calc/errors.h"

namespace vantelo {
namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}
bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

bool starts_with_at(std::string_view text, std::size_t at, std::string_view prefix) {
    // An empty prefix never matches, so an empty separator turns its check off instead of matching
    // at every position.
    return !prefix.empty() && text.substr(at, prefix.size()) == prefix;
}

// No-break spaces are the group separator in some locales; people type a plain space.
bool group_accepts_space(const std::string& group) {
    return group == "\u00A0" || group == "\u202F";
}

// Decides between overflow and underflow when from_chars reports a value out of range:
// the decimal exponent of the first significant digit tells which.
ParseStatus out_of_range_kind(std::string_view mantissa_digits, std::size_t integer_digits,
                              std::string_view exponent) {
    long long leading_zeros = 0;
    while (leading_zeros < static_cast<long long>(mantissa_digits.size()) &&
           mantissa_digits[static_cast<std::size_t>(leading_zeros)] == '0') {
        ++leading_zeros;
    }
    // The decimal position of the first significant digit: mantissa "00012" with 2 integer digits
    // has 3 leading zeros, giving −1.
    long long magnitude = static_cast<long long>(integer_digits) - leading_zeros;
    long long exp = 0;
    bool negative = false;
    std::size_t i = 0;
    if (i < exponent.size() && (exponent[i] == '+' || exponent[i] == '-')) {
        negative = exponent[i] == '-';
        ++i;
    }
    for (; i < exponent.size(); ++i) {
        // Past 100000 the exponent stops growing, which keeps long long from overflowing on very
        // long exponents; any value that large already decides the sign.
        if (exp < 100000) {
            exp = exp * 10 + (exponent[i] - '0');
        }
    }
    magnitude += negative ? -exp : exp;
    // "1e400" gives 1 + 400 > 0, so OutOfRange; "1e-400" gives 1 − 400, and Ok here only tells the
    // caller the value was too small.
    return magnitude > 0 ? ParseStatus::OutOfRange : ParseStatus::Ok;
}

} // namespace

std::optional<DecimalDigits> read_decimal_digits(std::string_view text,
                                                 const Separators& separators) {
    DecimalDigits read;
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        read.negative = text[i] == '-';
        ++i;
    }
    // Integer part; a group separator must be followed by exactly three digits, and the
    // first group has one to three.
    const bool space_groups = group_accepts_space(separators.group);
    std::size_t digits_in_group = 0;
    bool grouped = false;
    while (i < text.size()) {
        if (is_digit(text[i])) {
            read.integer.push_back(text[i]);
            ++digits_in_group;
            ++i;
            continue;
        }
        std::size_t separator_size = 0;
        if (starts_with_at(text, i, separators.group)) {
            separator_size = separators.group.size();
        } else if (space_groups && text[i] == ' ') {
            separator_size = 1;
        }
        // Where the text here also starts with the decimal separator, it ends the integer part
        // rather than being read as a group.
        if (separator_size == 0 || starts_with_at(text, i, separators.decimal)) {
            break;
        }
        // With pt_BR separators, "10.000" passes: at the "." the first group has 2 digits, then 3
        // follow. ".000" fails here, since the first group is empty, and so does "1..000".
        const bool first_group_ok =
            grouped ? digits_in_group == 3 : digits_in_group >= 1 && digits_in_group <= 3;
        if (!first_group_ok) {
            return std::nullopt;
        }
        grouped = true;
        digits_in_group = 0;
        i += separator_size;
    }
    // The last group also needs three digits: "1.5" with pt_BR separators stops with 1 digit and
    // is refused.
    if (grouped && digits_in_group != 3) {
        return std::nullopt;
    }
    if (starts_with_at(text, i, separators.decimal)) {
        i += separators.decimal.size();
        read.decimal_separator = true;
        while (i < text.size() && is_digit(text[i])) {
            read.fraction.push_back(text[i]);
            ++i;
        }
    }
    // A lone sign or a lone decimal separator gives no digits. "5." is accepted, with
    // decimal_separator set.
    if (read.integer.empty() && read.fraction.empty()) {
        return std::nullopt;
    }
    read.end = i;
    return read;
}

std::string_view without_blanks_around(std::string_view text) noexcept {
    while (!text.empty() && is_blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && is_blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

ParseResult parse_number(std::string_view text, const Separators& separators) noexcept {
    const ParseResult not_a_number{ParseStatus::NotANumber, 0.0};
    try {
        // Blanks are only trimmed at the ends; one left inside makes the tail check below fail.
        text = without_blanks_around(text);
        const std::optional<DecimalDigits> digits = read_decimal_digits(text, separators);
        if (!digits) {
            return not_a_number;
        }
        // Normalised to what from_chars reads: digits[.digits][e[-]digits].
        std::string normal = digits->integer;
        if (digits->decimal_separator) {
            normal += '.' + digits->fraction;
        }
        // Integer and fraction digits together, with no separators, so out_of_range_kind can count
        // leading zeros.
        const std::string mantissa_digits = digits->integer + digits->fraction;
        std::size_t i = digits->end;
        std::string exponent;
        if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
            ++i;
            normal.push_back('e');
            if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
                // The exponent keeps its own sign so out_of_range_kind can read it. The number's
                // sign stays out of normal and is applied at the end.
                exponent.push_back(text[i]);
                ++i;
            }
            std::size_t exponent_digits = 0;
            while (i < text.size() && is_digit(text[i])) {
                exponent.push_back(text[i]);
                ++exponent_digits;
                ++i;
            }
            if (exponent_digits == 0) {
                return not_a_number;
            }
            normal += exponent;
        }
        // Anything left after the number or its exponent, such as a unit or a letter, refuses the
        // whole text.
        if (i != text.size()) {
            return not_a_number;
        }

        double value = 0.0;
        const auto [end, error] = std::from_chars(normal.data(), normal.data() + normal.size(),
                                                  value, std::chars_format::general);
        if (error == std::errc::result_out_of_range) {
            if (out_of_range_kind(mantissa_digits, digits->integer.size(), exponent) ==
                ParseStatus::OutOfRange) {
                return {ParseStatus::OutOfRange, 0.0};
            }
            // The sign is applied below, so a negative underflow gives −0.0.
            value = 0.0; // too small for a double: reads as zero
        } else if (error != std::errc{} || end != normal.data() + normal.size()) {
            return not_a_number;
        }
        return {ParseStatus::Ok, digits->negative ? -value : value};
    } catch (...) { // std::bad_alloc from the buffer
        return not_a_number;
    }
}

bool is_numeric(std::string_view text, const Separators& separators) noexcept {
    return parse_number(text, separators).status == ParseStatus::Ok;
}

double to_number(std::string_view text, const Separators& separators, Operand operand) {
    const ParseResult result = parse_number(text, separators);
    switch (result.status) {
    case ParseStatus::Ok:
        return result.value;
    case ParseStatus::OutOfRange:
        throw RuntimeError(ErrorKind::Overflow,
                           "number out of the range of a double: \"" + std::string(text) + "\"",
                           Cause::BeyondRange, operand);
    case ParseStatus::NotANumber:
        break;
    }
    // The test uses the untrimmed text, so the empty text also counts as blank.
    const bool blank = text.find_first_not_of(" \t") == std::string_view::npos;
    throw RuntimeError(ErrorKind::TypeMismatch, "not a number: \"" + std::string(text) + "\"",
                       blank ? Cause::Blank : Cause::NotANumber, operand);
}

double checked(double value, const char* operation, Cause cause) {
    // Both infinity and NaN are refused.
    if (!std::isfinite(value)) {
        throw RuntimeError(ErrorKind::Overflow, std::string(operation) + " gave no finite result",
                           cause);
    }
    return value;
}

} // namespace vantelo
