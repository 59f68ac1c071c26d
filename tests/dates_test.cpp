/*
 * Checks the calendar helpers against hand-worked dates. format_date and date_pattern write a date
 * in a DateForm's order and separator, and parse_date reads typed text back or returns nullopt.
 * add_months moves a date by whole months and clamps the day, and days_between counts signed days.
 * The tests share only the date helper and the predefined pt_br_dates and en_us_dates forms.
 */
#include "calc/dates.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

namespace vantelo {
namespace {

using std::chrono::year_month_day;

// Builds a year_month_day from plain numbers so the case tables stay short; it does not check the
// date, so only valid dates are passed where a result is expected.
constexpr year_month_day date(int y, unsigned m, unsigned d) {
    return {std::chrono::year{y}, std::chrono::month{m}, std::chrono::day{d}};
}

// --- Dates in the locale's form ---

TEST(Dates, WrittenInTheLocalesFormWithFourDigitYears) {
    // The same 5 March 2026 is written day first with two-digit fields in pt_BR, and month first
    // without padding in en_US.
    EXPECT_EQ(format_date(date(2026, 3, 5), pt_br_dates), "05/03/2026");
    EXPECT_EQ(format_date(date(2026, 3, 5), en_us_dates), "3/5/2026");
    // A form built on the spot from an order, a separator and a flag, to show that the functions
    // follow whatever form they are given.
    const DateForm iso{DateForm::Order::YearMonthDay, "-", true};
    EXPECT_EQ(format_date(date(2026, 11, 25), iso), "2026-11-25");
    // The pattern names each field by its letters, repeated as many times as the form writes
    // digits for it.
    EXPECT_EQ(date_pattern(pt_br_dates), "dd/mm/aaaa");
    EXPECT_EQ(date_pattern(en_us_dates), "m/d/aaaa");
    EXPECT_EQ(date_pattern(iso), "aaaa-mm-dd");
}

TEST(Dates, ReadInTheLocalesOrderAndRefusedOtherwise) {
    struct Case {
        const char* name;
        const char* text;
        DateForm form;
        std::optional<year_month_day> expected;
    };
    // Day-month-year with dots, for a text that ends in a separator.
    const DateForm de{DateForm::Order::DayMonthYear, ".", true};
    // The rows show that a two-digit year such as 26 reads as 2026, that a dash stands for the
    // slash, and that outer blanks are dropped. A year before 1900, an impossible day or the wrong
    // number of fields gives nullopt.
    const Case cases[] = {
        {"pt_BR", "05/03/2026", pt_br_dates, date(2026, 3, 5)},
        {"pt_BR without zeros", "5/3/2026", pt_br_dates, date(2026, 3, 5)},
        {"pt_BR two-digit year", "05/03/26", pt_br_dates, date(2026, 3, 5)},
        {"pt_BR with blanks around", "  05/03/2026 ", pt_br_dates, date(2026, 3, 5)},
        {"pt_BR with dashes", "05-03-2026", pt_br_dates, date(2026, 3, 5)},
        {"en_US month first", "3/5/2026", en_us_dates, date(2026, 3, 5)},
        {"en_US refuses month 13", "13/5/2026", en_us_dates, std::nullopt},
        {"de with trailing dot", "05.03.2026.", de, date(2026, 3, 5)},
        {"leap day", "29/02/2024", pt_br_dates, date(2024, 2, 29)},
        {"no leap day in 2027", "29/02/2027", pt_br_dates, std::nullopt},
        {"30 April only", "31/04/2026", pt_br_dates, std::nullopt},
        {"day zero", "00/03/2026", pt_br_dates, std::nullopt},
        {"three-digit year", "05/03/202", pt_br_dates, std::nullopt},
        {"before 1900", "05/03/1899", pt_br_dates, std::nullopt},
        {"two fields", "05/03", pt_br_dates, std::nullopt},
        {"four fields", "05/03/2026/1", pt_br_dates, std::nullopt},
        {"letters", "cinco de março", pt_br_dates, std::nullopt},
        {"huge digits", "99999999999/03/2026", pt_br_dates, std::nullopt},
        {"empty", "", pt_br_dates, std::nullopt},
    };
    for (const Case& c : cases) {
        // SCOPED_TRACE adds the case name to any failure, since the loop body is the same for
        // every row.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parse_date(c.text, c.form), c.expected);
    }
}

// --- Calendar arithmetic ---

TEST(Dates, AddingMonthsKeepsTheDayOrClampsItToTheMonthsEnd) {
    struct Case {
        year_month_day from;
        int months;
        year_month_day expected;
    };
    // Where the target month is shorter, the day is clamped to its last day: 31 January plus one
    // month gives 28 February in 2023 but 29 February in 2024.
    const Case cases[] = {
        {date(2023, 1, 31), 1, date(2023, 2, 28)},    // no 29 February in 2023
        {date(2024, 1, 31), 1, date(2024, 2, 29)},    // leap year
        {date(2024, 2, 29), 12, date(2025, 2, 28)},   // from a leap day to a common year
        {date(2024, 2, 29), 48, date(2028, 2, 29)},   // and to the next leap year
        {date(2024, 3, 31), -1, date(2024, 2, 29)},   // backwards
        {date(2023, 12, 31), 2, date(2024, 2, 29)},   // across the year
        {date(2024, 1, 31), 3, date(2024, 4, 30)},    // a 30-day month
        {date(2026, 3, 15), -15, date(2024, 12, 15)}, // backwards across two years
        {date(2026, 3, 5), 0, date(2026, 3, 5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.months) + " months");
        EXPECT_EQ(add_months(c.from, c.months), c.expected);
    }
}

TEST(Dates, DaysBetweenCountCalendarDaysEitherWay) {
    EXPECT_EQ(days_between(date(2024, 2, 28), date(2024, 3, 1)), 2); // over a leap day
    EXPECT_EQ(days_between(date(2023, 2, 28), date(2023, 3, 1)), 1);
    // Swapping the arguments flips the sign.
    EXPECT_EQ(days_between(date(2024, 3, 1), date(2024, 2, 28)), -2);
    // From 31 January 2024 to 31 January 2025 is 366 days, because 2024 has a 29 February; on to
    // 31 March adds 28 + 31 = 59, giving 425.
    EXPECT_EQ(days_between(date(2024, 1, 31), date(2025, 3, 31)), 425);
}

} // namespace
} // namespace vantelo
