#include "calc/money.h"

#include <optional>

namespace vantelo {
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

std::string write_money(std::int64_t cents, const Separators& separators) {
    const bool negative = cents < 0;
    // The magnitude of the most negative value still fits an unsigned one.
    const std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(cents) : static_cast<std::uint64_t>(cents);
    const std::string digits = std::to_string(magnitude / 100);
    std::string out = negative ? "-" : "";
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            out += separators.group;
        }
        out.push_back(digits[i]);
    }
    const auto fraction = static_cast<unsigned>(magnitude % 100);
    out += separators.decimal;
    out.push_back(static_cast<char>('0' + fraction / 10));
    out.push_back(static_cast<char>('0' + fraction % 10));
    return out;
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
