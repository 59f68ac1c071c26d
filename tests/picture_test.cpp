/*
 * Checks the Picture formatter and its five predefined pictures. format writes a double with the
 * decimals, grouping, leading zero and percent shift that a picture asks for, using the given
 * separators. format_text parses a text first and formats the result, or returns the text
 * unchanged when it is no number. Rounding is half away from zero on the value's decimal form. A
 * property test checks that written text parses back to within half a cent and formats again to
 * the same text.
 */
#include "calc/picture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "calc/errors.h"

namespace vantelo {
namespace {

// One value with its expected text in en_US and in pt_BR.
struct Shown {
    const char* name;
    const Picture* picture;
    double value;
    const char* en_us;
    const char* pt_br;
};

// The rows show that amount, plain and rate drop the leading zero (0.5 becomes ".50") while table
// keeps it, that plain and rate do not group, and that percent multiplies by 100 and appends "%".
// 999999.995 rounds up into a new group of digits.
TEST(Picture, WritesTheFivePicturesInBothConventions) {
    const Shown cases[] = {
        {"amount 1234.5", &pictures::amount, 1234.5, "1,234.50", "1.234,50"},
        {"amount 0.5", &pictures::amount, 0.5, ".50", ",50"},
        {"plain 1234.5", &pictures::plain, 1234.5, "1234.50", "1234,50"},
        {"plain 0.5", &pictures::plain, 0.5, ".50", ",50"},
        {"rate 1234.5", &pictures::rate, 1234.5, "1234.50", "1234,50"},
        {"rate 0.5", &pictures::rate, 0.5, ".50", ",50"},
        {"percent 1234.5", &pictures::percent, 1234.5, "123,450.00%", "123.450,00%"},
        {"percent 0.5", &pictures::percent, 0.5, "50.00%", "50,00%"},
        {"table 1234.5", &pictures::table, 1234.5, "1,234.50", "1.234,50"},
        {"table 0.5", &pictures::table, 0.5, "0.50", "0,50"},
        {"amount zero", &pictures::amount, 0, ".00", ",00"},
        {"table zero", &pictures::table, 0, "0.00", "0,00"},
        {"percent zero", &pictures::percent, 0, ".00%", ",00%"},
        {"annual rate", &pictures::percent, 0.2682417945625455, "26.82%", "26,82%"},
        {"millions", &pictures::amount, 1234567.891, "1,234,567.89", "1.234.567,89"},
        {"every digit of 1e15", &pictures::amount, 1e15, "1,000,000,000,000,000.00",
         "1.000.000.000.000.000,00"},
        {"negative", &pictures::amount, -1234.5, "-1,234.50", "-1.234,50"},
        {"negative below one", &pictures::plain, -0.5, "-.50", "-,50"},
        {"group boundary", &pictures::amount, 999999.995, "1,000,000.00", "1.000.000,00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.picture->format(c.value, en_us_separators), c.en_us);
        EXPECT_EQ(c.picture->format(c.value, pt_br_separators), c.pt_br);
    }
}

TEST(Picture, RoundsHalfAwayFromZeroOnTheShownDecimals) {
    // As a person rounding the number on paper, not the binary value below it.
    EXPECT_EQ(pictures::plain.format(2.675, en_us_separators), "2.68");
    // 1.005 is stored just below itself in binary, yet it shows as 1.01.
    EXPECT_EQ(pictures::plain.format(1.005, en_us_separators), "1.01");
    EXPECT_EQ(pictures::plain.format(-2.675, en_us_separators), "-2.68");
    EXPECT_EQ(pictures::plain.format(945.596, en_us_separators), "945.60");
    // 0.004999 is below the half cent and 0.005 is at it, so they round apart.
    EXPECT_EQ(pictures::plain.format(0.004999, en_us_separators), ".00");
    EXPECT_EQ(pictures::plain.format(0.005, en_us_separators), ".01");
    // A carry from the decimals can add an integer digit.
    EXPECT_EQ(pictures::plain.format(9.995, en_us_separators), "10.00");
    // The percent shift moves the decimal point of the decimal form: 0.29 × 100 in binary
    // is 28.999999999999996.
    EXPECT_EQ(Picture("#.0000%").format(0.29, en_us_separators), "29.0000%");
    // 0.00005 shifted is 0.005 %, a tie that rounds up to .01.
    EXPECT_EQ(pictures::percent.format(0.00005, en_us_separators), ".01%");
}

TEST(Picture, ShowsNoMinusOnAValueThatRoundsToZero) {
    // Negative zero and small negatives that round to zero are written without a "-".
    for (double v : {-0.0, -0.001, -0.004999}) {
        SCOPED_TRACE(v);
        EXPECT_EQ(pictures::amount.format(v, en_us_separators), ".00");
        EXPECT_EQ(pictures::table.format(v, en_us_separators), "0.00");
    }
}

TEST(Picture, ExtremeValuesAreWrittenInFullAndInfinityIsAnError) {
    const std::string max =
        pictures::plain.format(std::numeric_limits<double>::max(), en_us_separators);
    // The largest double has 309 integer digits; with the decimal point and two decimals that
    // makes 312 characters, with no separators because plain does not group.
    EXPECT_EQ(max.size(), 309u + 3u);
    EXPECT_EQ(max.substr(0, 6), "179769");
    // The smallest subnormal rounds to zero.
    EXPECT_EQ(pictures::plain.format(5e-324, en_us_separators), ".00");
    for (double v : {std::numeric_limits<double>::infinity(), std::nan("")}) {
        // Infinity and NaN cannot be written and raise RuntimeError.
        EXPECT_THROW(pictures::amount.format(v, en_us_separators), RuntimeError);
    }
}

TEST(Picture, FormatsTextsAndGivesBackOthersUnchanged) {
    EXPECT_EQ(pictures::amount.format_text("10000", en_us_separators), "10,000.00");
    // format_text reads with the same separators, so an already formatted amount comes back
    // unchanged.
    EXPECT_EQ(pictures::amount.format_text("10,000.00", en_us_separators), "10,000.00");
    EXPECT_EQ(pictures::rate.format_text("1500", en_us_separators), "1500.00");
    EXPECT_EQ(pictures::rate.format_text("0.5", en_us_separators), ".50");
    EXPECT_EQ(pictures::amount.format_text("10000", pt_br_separators), "10.000,00");
    for (const char* text : {"", "abc", "1.5x", "1e400", "  "}) {
        SCOPED_TRACE(text);
        // Empty, blank, non-numeric and overflowing texts come back exactly as typed.
        EXPECT_EQ(pictures::amount.format_text(text, en_us_separators), text);
    }
    // "1.5" is no number with pt_BR separators: kept as typed, for validation to report.
    EXPECT_EQ(pictures::amount.format_text("1.5", pt_br_separators), "1.5");
}

TEST(Picture, EveryTextWrittenConvertsBackToTheNumberShown) {
    // The percent picture is left out, since its text is a hundred times the value.
    const Picture* without_percent[] = {&pictures::amount, &pictures::plain, &pictures::rate,
                                        &pictures::table};
    const Separators conventions[] = {
        en_us_separators, pt_br_separators, {",", "\u202F"}, {".", "\u2019"}, {"?", "~"}};
    const double values[] = {0,       0.004, 0.005,     0.5,       1.005, 2.675,         -2.675,
                             999.995, 1000,  12345.678, -0.015,    1e15,  123456789.125, 9999.98,
                             1e-7,    -1e-7, 4.35e-310, 98765.4321};
    for (const Picture* picture : without_percent) {
        for (const auto& separators : conventions) {
            for (double v : values) {
                // Formatting the parsed value again must give the same text, so an amount shown
                // once rounded stays stable.
                const std::string text = picture->format(v, separators);
                SCOPED_TRACE(text);
                const ParseResult back = parse_number(text, separators);
                ASSERT_EQ(back.status, ParseStatus::Ok);
                // The bound is half a cent for the rounding, widened by a small relative term for
                // binary error when large values are parsed.
                EXPECT_NEAR(back.value, v, 0.005 * (1 + 1e-12) + std::fabs(v) * 1e-15);
                // Shown to the cent: formatting again changes nothing.
                EXPECT_EQ(picture->format(back.value, separators), text);
            }
        }
    }
}

TEST(Picture, RefusesUnknownPictureCharacters) {
    // A character outside the picture language, or a second decimal point, makes the constructor
    // throw std::invalid_argument.
    EXPECT_THROW(Picture("#.00 R$"), std::invalid_argument);
    EXPECT_THROW(Picture("#.0.0"), std::invalid_argument);
}

} // namespace
} // namespace vantelo
