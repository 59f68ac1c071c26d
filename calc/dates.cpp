#include "calc/dates.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace vantelo {

namespace {

using namespace std::chrono;

std::string two_digits(unsigned value, bool leading_zero) {
    std::string text = std::to_string(value);
    return leading_zero && text.size() < 2 ? "0" + text : text;
}

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// The separators every form accepts besides its own.
bool is_common_separator(char c) {
    return c == '/' || c == '.' || c == '-' || is_blank(c);
}

} // namespace

std::string format_date(year_month_day date, const DateForm& form) {
    const std::string day = two_digits(static_cast<unsigned>(date.day()), form.leading_zeros);
    const std::string month = two_digits(static_cast<unsigned>(date.month()), form.leading_zeros);
    std::string year = std::to_string(static_cast<int>(date.year()));
    year.insert(0, year.size() < 4 ? 4 - year.size() : 0, '0');
    const std::string& s = form.separator;
    switch (form.order) {
    case DateForm::Order::MonthDayYear:
        return month + s + day + s + year;
    case DateForm::Order::YearMonthDay:
        return year + s + month + s + day;
    case DateForm::Order::DayMonthYear:
        break;
    }
    return day + s + month + s + year;
}

std::optional<year_month_day> parse_date(std::string_view text, const DateForm& form) noexcept {
    while (!text.empty() && is_blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && is_blank(text.back())) {
        text.remove_suffix(1);
    }
    std::array<int, 3> parts{};
    std::array<std::size_t, 3> lengths{};
    std::size_t at = 0;
    for (std::size_t part = 0; part < 3; ++part) {
        if (part > 0) {
            // The form's own separator (which may be longer than one character), or one of
            // the common ones, with blanks around it.
            const std::size_t start = at;
            while (at < text.size() && is_blank(text[at])) {
                ++at;
            }
            if (!form.separator.empty() && text.substr(at).starts_with(form.separator)) {
                at += form.separator.size();
            } else if (at < text.size() && is_common_separator(text[at])) {
                ++at;
            }
            while (at < text.size() && is_blank(text[at])) {
                ++at;
            }
            if (at == start) {
                return std::nullopt;
            }
        }
        const std::size_t digits = at;
        while (at < text.size() && is_digit(text[at]) && at - digits < 5) {
            ++at;
        }
        lengths[part] = at - digits;
        if (lengths[part] == 0 || (at < text.size() && is_digit(text[at]))) {
            return std::nullopt;
        }
        std::from_chars(text.data() + digits, text.data() + at, parts[part]);
    }
    // What the form writes after the year ("2026." in some locales) may follow.
    const std::string_view rest = text.substr(at);
    if (!rest.empty() && rest != std::string_view(form.separator).substr(0, rest.size())) {
        return std::nullopt;
    }

    int d = 0, m = 0, y = 0;
    std::size_t year_length = 0;
    switch (form.order) {
    case DateForm::Order::DayMonthYear:
        d = parts[0], m = parts[1], y = parts[2], year_length = lengths[2];
        break;
    case DateForm::Order::MonthDayYear:
        m = parts[0], d = parts[1], y = parts[2], year_length = lengths[2];
        break;
    case DateForm::Order::YearMonthDay:
        y = parts[0], m = parts[1], d = parts[2], year_length = lengths[0];
        break;
    }
    if (year_length == 2) {
        y += 2000;
    } else if (year_length != 4) {
        return std::nullopt;
    }
    if (y < 1900 || y > 9999 || m < 1 || m > 12 || d < 1 || d > 31) {
        return std::nullopt;
    }
    const year_month_day date{year{y}, month{static_cast<unsigned>(m)},
                              day{static_cast<unsigned>(d)}};
    if (!date.ok()) {
        return std::nullopt;
    }
    return date;
}

std::string date_pattern(const DateForm& form) {
    const std::string d = form.leading_zeros ? "dd" : "d";
    const std::string m = form.leading_zeros ? "mm" : "m";
    const std::string& s = form.separator;
    switch (form.order) {
    case DateForm::Order::MonthDayYear:
        return m + s + d + s + "aaaa";
    case DateForm::Order::YearMonthDay:
        return "aaaa" + s + m + s + d;
    case DateForm::Order::DayMonthYear:
        break;
    }
    return d + s + m + s + "aaaa";
}

year_month_day add_months(year_month_day date, int months) {
    const year_month target = year_month{date.year(), date.month()} + std::chrono::months{months};
    const day last = year_month_day_last{target.year(), month_day_last{target.month()}}.day();
    return {target.year(), target.month(), std::min(date.day(), last)};
}

int days_between(year_month_day from, year_month_day to) {
    return static_cast<int>((sys_days{to} - sys_days{from}).count());
}

} // namespace vantelo
