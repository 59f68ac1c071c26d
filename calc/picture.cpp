/*
 * Formats doubles through a parsed picture. The constructor scans the picture once, counting
 * minimum integer digits and minimum and maximum decimals, and noting a point, grouping and
 * percent. format turns the magnitude into its shortest round-tripping decimal digits, moves the
 * point two places for percent, and rounds those digits half away from zero to the maximum
 * decimals. It then writes the integer digits with group separators and the decimals, trimmed of
 * trailing zeros down to the minimum. format_text parses text first and passes on unchanged any
 * text that does not convert.
 */
#include "calc/picture.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string>

#include "calc/errors.h"

namespace vantelo {
namespace {

// A finite value as decimal digits and the place of the decimal point among them:
// value = 0.digits × 10^point, digits without leading zeros (empty for zero).
struct Decimal {
    std::string digits;
    long point = 0;
};

// The shortest decimal form that reads back as the same double.
Decimal shortest_decimal(double magnitude) {
    char buffer[64];
    // Scientific form without a precision is the shortest one that reads back: 2.675 gives
    // "2.675e+00", so digits "2675" and point 1.
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific);
    const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    const std::size_t e = text.find('e');
    Decimal decimal;
    for (char c : text.substr(0, e)) {
        if (c != '.') {
            decimal.digits.push_back(c);
        }
    }
    long exponent = 0;
    // The '+' is skipped before from_chars reads the exponent.
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+'), text.data() + text.size(),
                    exponent);
    decimal.point = exponent + 1;
    const auto first = decimal.digits.find_first_not_of('0');
    // Zero prints as "0e+00", and it comes back as empty digits.
    if (first == std::string::npos) {
        return {};
    }
    return decimal;
}

// Rounds half away from zero, keeping `decimals` digits after the point.
void round_half_away(Decimal& decimal, int decimals) {
    // The number of digits kept: 2.675 to 2 decimals keeps 3 of "2675". Its next digit is '5', so
    // "267" becomes "268".
    const long keep = decimal.point + decimals;
    if (keep >= static_cast<long>(decimal.digits.size())) {
        return;
    }
    // When even the first kept place lies left of every digit, the value is below half a unit of
    // the last place and becomes zero. keep == 0 can still round up, as 0.005 does to 0.01.
    if (keep < 0) {
        decimal = {};
        return;
    }
    const bool up = decimal.digits[static_cast<std::size_t>(keep)] >= '5';
    decimal.digits.resize(static_cast<std::size_t>(keep));
    if (up) {
        long i = keep - 1;
        while (i >= 0 && decimal.digits[static_cast<std::size_t>(i)] == '9') {
            decimal.digits[static_cast<std::size_t>(i)] = '0';
            --i;
        }
        // A carry through all nines adds a digit: 9.995 becomes "1000" with point 2, which is
        // 10.00.
        if (i < 0) {
            decimal.digits.insert(decimal.digits.begin(), '1');
            ++decimal.point;
        } else {
            ++decimal.digits[static_cast<std::size_t>(i)];
        }
    }
    // Zero is reset to empty digits, which format relies on to drop the minus sign.
    if (decimal.digits.find_first_not_of('0') == std::string::npos) {
        decimal = {};
    }
}

// The digit at position `place` counted from the decimal point (0 is the first digit
// after it, -1 the units).
char digit_at(const Decimal& decimal, long place) {
    const long index = decimal.point + place;
    // Places outside the digits are zeros, which supplies padded integer digits and trailing
    // decimals.
    if (index < 0 || index >= static_cast<long>(decimal.digits.size())) {
        return '0';
    }
    return decimal.digits[static_cast<std::size_t>(index)];
}

} // namespace

Picture::Picture(std::string_view picture) {
    bool after_point = false;
    for (char c : picture) {
        switch (c) {
        // A '#' before the point counts nothing, since every integer digit of the value is written
        // anyway.
        case '#':
            if (after_point) {
                ++max_decimals_;
            }
            break;
        case '0':
            if (after_point) {
                ++min_decimals_;
                ++max_decimals_;
            } else {
                ++min_integer_digits_;
            }
            break;
        case ',':
            if (!after_point) {
                grouping_ = true;
            }
            break;
        case '.':
            if (after_point) {
                throw std::invalid_argument("picture with two decimal points");
            }
            after_point = true;
            has_point_ = true;
            break;
        case '%':
            percent_ = true;
            break;
        default:
            throw std::invalid_argument("unsupported picture character");
        }
    }
}

std::string Picture::format(double value, const Separators& separators) const {
    if (!std::isfinite(value)) {
        throw RuntimeError(ErrorKind::Overflow, "formatting a value that is not finite");
    }
    Decimal decimal = shortest_decimal(std::fabs(value));
    if (percent_ && !decimal.digits.empty()) {
        decimal.point += 2; // shift the decimal form itself: no binary error from ×100
    }
    round_half_away(decimal, max_decimals_);

    const bool negative = std::signbit(value) && !decimal.digits.empty();
    // With "#.00", 0.5 writes no integer digit and gives ".50". The table picture's "0" gives
    // "0.50".
    const long integer_digits =
        std::max<long>(std::max<long>(decimal.point, 0), min_integer_digits_);

    std::string out;
    out.reserve(static_cast<std::size_t>(integer_digits) * 2 + 8);
    if (negative) {
        out.push_back('-');
    }
    for (long k = integer_digits; k >= 1; --k) {
        out.push_back(digit_at(decimal, -k));
        // A separator follows each digit that has a multiple of three digits after it: 1234567
        // gives "1,234,567".
        if (grouping_ && k > 1 && (k - 1) % 3 == 0) {
            out += separators.group;
        }
    }
    int decimals = max_decimals_;
    // Trailing zeros are dropped down to the minimum: "#.0#" writes 1.5 as "1.5" and 1.25 as
    // "1.25".
    while (decimals > min_decimals_ && digit_at(decimal, decimals - 1) == '0') {
        --decimals;
    }
    if (has_point_) {
        out += separators.decimal;
    }
    for (int k = 0; k < decimals; ++k) {
        out.push_back(digit_at(decimal, k));
    }
    if (percent_) {
        out.push_back('%');
    }
    return out;
}

std::string Picture::format_text(std::string_view text, const Separators& separators) const {
    const ParseResult number = parse_number(text, separators);
    // OutOfRange text comes back unchanged too, just as text that is no number does.
    if (number.status != ParseStatus::Ok) {
        return std::string(text);
    }
    return format(number.value, separators);
}

} // namespace vantelo
