#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace vantelo {

// How the user's locale writes a date: the order of day, month and year, the text between
// them and whether day and month take a leading zero. The host builds it once from the
// locale's short date form ("dd/MM/yyyy" in pt_BR, "M/d/yy" in en_US); nothing here reads
// the process locale.
struct DateForm {
    enum class Order { DayMonthYear, MonthDayYear, YearMonthDay };
    Order order = Order::DayMonthYear;
    std::string separator = "/";
    bool leading_zeros = true;

    bool operator==(const DateForm&) const = default;
};

inline const DateForm pt_br_dates{DateForm::Order::DayMonthYear, "/", true};
inline const DateForm en_us_dates{DateForm::Order::MonthDayYear, "/", false};

// Writes the date in the form, the year always with four digits (05/03/2026, 3/5/2026).
std::string format_date(std::chrono::year_month_day date, const DateForm& form);

// Reads a date written in the form: three groups of digits in its order, parted by the
// form's separator or by any of "/", ".", "-" and blanks, with optional blanks around it. A
// year of two digits is taken in 2000 to 2099. Gives nothing for any other text and for a
// day that the month does not have (31/04/2026, 29/02/2027), and for years before 1900
// or after 9999. Never throws.
std::optional<std::chrono::year_month_day> parse_date(std::string_view text,
                                                      const DateForm& form) noexcept;

// What the form looks like, in Portuguese letters, for a message: "dd/mm/aaaa",
// "m/d/aaaa".
std::string date_pattern(const DateForm& form);

// A date `months` months later (or earlier, for a negative count), on the same day clamped
// to the month's end: 31/01/2023 plus one month is 28/02/2023, 29/02/2024 plus twelve is
// 28/02/2025. The date must be valid; the result's year is not checked.
std::chrono::year_month_day add_months(std::chrono::year_month_day date, int months);

// The calendar days from one valid date to another, negative where `to` comes first.
int days_between(std::chrono::year_month_day from, std::chrono::year_month_day to);

} // namespace vantelo
