/*
 * Checks the money routines, which keep amounts as int64 cents. read_money parses text with given
 * separators, up to a limit, into a status and cents, and write_money groups cents back into text.
 * read_percent parses a rate and counts its typed decimals. round_to_cents and write_reais bring a
 * double in reais to whole cents, and write_percent writes a rate. Round trips tie write_money to
 * read_money and write_reais to round_to_cents.
 */
#include "calc/money.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

namespace vantelo {
namespace {

// Separators that no default could be mistaken for, and French's narrow no-break space.
const Separators odd{"?", "~"};
// U+202F is the narrow no-break space that French puts between groups of digits.
const Separators french{",", "\u202F"};

// The limit is counted in cents: 10^15 cents is 10^13 reais.
constexpr std::int64_t limit = 1'000'000'000'000'000; // R$ 10 trilhões

TEST(ReadMoney, ReadsAmountsExactlyFromTheirDigits) {
    struct Case {
        const char* name;
        Separators separators;
        std::string text;
        MoneyStatus status;
        std::int64_t cents;
    };
    // R$ may lead with or without a blank, and a minus may stand on either side of it, but only
    // once. Zeros after the cents are accepted, while a nonzero third decimal is refused. Groups
    // must hold three digits, so with pt_BR separators "12.5" is a malformed group, not twelve and
    // a half. Each failing row expects 0 cents.
    const Case cases[] = {
        {"grouped with decimals", pt_br_separators, "60.000,00", MoneyStatus::Ok, 6'000'000},
        {"as a contract prints it", pt_br_separators, "R$ 60.000,00", MoneyStatus::Ok, 6'000'000},
        {"currency without a blank", pt_br_separators, "R$1.234,5", MoneyStatus::Ok, 123'450},
        {"sign before the currency", pt_br_separators, "-R$ 5,00", MoneyStatus::Ok, -500},
        {"sign after the currency", pt_br_separators, "R$ -5", MoneyStatus::Ok, -500},
        {"whole reais", pt_br_separators, "10000", MoneyStatus::Ok, 1'000'000},
        {"cents only", pt_br_separators, ",05", MoneyStatus::Ok, 5},
        {"zeros beyond the cents", pt_br_separators, "1,500", MoneyStatus::Ok, 150},
        {"odd separators", odd, "1~234?56", MoneyStatus::Ok, 123'456},
        {"plain space for a no-break one", french, "1 234,56", MoneyStatus::Ok, 123'456},
        {"the limit itself", pt_br_separators, "10.000.000.000.000,00", MoneyStatus::Ok, limit},
        // A third decimal is refused at every size, never rounded away.
        {"third decimal, small", pt_br_separators, "1000,005", MoneyStatus::TooManyDecimals, 0},
        {"third decimal, large", pt_br_separators, "12.345,678", MoneyStatus::TooManyDecimals, 0},
        {"a cent over the limit", pt_br_separators, "10.000.000.000.000,01",
         MoneyStatus::OutOfRange, 0},
        {"far beyond a 64-bit integer", pt_br_separators, std::string(40, '9'),
         MoneyStatus::OutOfRange, 0},
        {"blank", pt_br_separators, "  ", MoneyStatus::Empty, 0},
        {"groups of two", pt_br_separators, "1.00.000", MoneyStatus::NotANumber, 0},
        {"two signs", pt_br_separators, "-R$ -5", MoneyStatus::NotANumber, 0},
        {"exponent", pt_br_separators, "1e3", MoneyStatus::NotANumber, 0},
        {"another currency", pt_br_separators, "US$ 5", MoneyStatus::NotANumber, 0},
        {"currency alone", pt_br_separators, "R$", MoneyStatus::NotANumber, 0},
        {"the other locale's decimal", pt_br_separators, "12.5", MoneyStatus::NotANumber, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The limit is inclusive: the text at exactly the limit reads, one cent more is
        // OutOfRange, and so is a forty-digit text too long for any int64.
        const MoneyRead read = read_money(c.text, c.separators, limit);
        EXPECT_EQ(read.status, c.status);
        EXPECT_EQ(read.cents, c.cents);
    }
}

TEST(WriteMoney, GroupsDigitsAndWritesTwoDecimals) {
    EXPECT_EQ(write_money(123'456, pt_br_separators), "1.234,56");
    // Two decimals are written even below one real: -5 cents becomes -0,05.
    EXPECT_EQ(write_money(-5, pt_br_separators), "-0,05");
    EXPECT_EQ(write_money(100'000'000'000, en_us_separators), "1,000,000,000.00");
    EXPECT_EQ(write_money(123'456'789, french), "1\u202F234\u202F567,89");
    // INT64_MIN has no positive int64 of the same magnitude, yet it is written with all its
    // digits.
    EXPECT_EQ(write_money(INT64_MIN, odd), "-92~233~720~368~547~758?08");
    // What is written reads back as the same cents.
    for (const std::int64_t cents : {std::int64_t{0}, std::int64_t{1}, std::int64_t{99},
                                     std::int64_t{123'456'789}, -limit, limit}) {
        // Writing and then reading back gives the same cents, including at plus and minus the
        // limit.
        EXPECT_EQ(read_money(write_money(cents, french), french, limit).cents, cents);
    }
}

// A percent sign, with or without a blank before it, is taken once. decimals counts the digits
// typed after the decimal separator, so "2,005" gives 3 and "44" gives 0. A value beyond double is
// OutOfRange.
TEST(ReadPercent, TakesThePercentSignAndCountsTheDecimalsTyped) {
    struct Case {
        const char* text;
        ParseStatus status;
        double percent;
        int decimals;
    };
    const Case cases[] = {
        {"1,89%", ParseStatus::Ok, 1.89, 2},        {"1,89 %", ParseStatus::Ok, 1.89, 2},
        {"2,005", ParseStatus::Ok, 2.005, 3},       {"44", ParseStatus::Ok, 44, 0},
        {" 0,0082 % ", ParseStatus::Ok, 0.0082, 4}, {"%", ParseStatus::NotANumber, 0, 0},
        {"1,5 %%", ParseStatus::NotANumber, 0, 0},  {"1e999", ParseStatus::OutOfRange, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const PercentRead read = read_percent(c.text, pt_br_separators);
        EXPECT_EQ(read.status, c.status);
        // EXPECT_DOUBLE_EQ allows a few units in the last place, since a decimal text need not be
        // exact in binary.
        EXPECT_DOUBLE_EQ(read.percent, c.percent);
        EXPECT_EQ(read.decimals, c.decimals);
    }
}

// The two rules part where a tie's double lies below it, and for negative ties.
TEST(RoundToCents, HalfAwayOnTheDecimalFormBesideTheTablesRule) {
    // round_to_cents gives optional int64 cents, rounded half away from zero on the number's
    // decimal form; round_to_cents_adding_half_cent gives a double in reais. 1.005 gives 101 cents
    // by the first rule and 1.00 by the second; -2.675 gives -268 cents against -2.67.
    struct Case {
        double reais;
        std::optional<std::int64_t> half_away;
        double table;
    };
    const Case cases[] = {
        {1.005, 101, 1.00},          {0.285, 29, 0.28},  {2.675, 268, 2.68},
        {-2.675, -268, -2.67},       {-0.005, -1, 0.00}, {0.0049, 0, 0.00},
        {999.995, 100'000, 1000.00}, {1e-300, 0, 0.00},  {9e16, 9'000'000'000'000'000'000, 9e16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reais);
        // 9e16 reais is 9·10^18 cents, still inside int64; 9.3e16 is past it, so round_to_cents
        // gives nullopt there.
        EXPECT_EQ(round_to_cents(c.reais), c.half_away);
        EXPECT_EQ(round_to_cents_adding_half_cent(c.reais), c.table);
    }
    // Past the 64-bit cents, and not a number at all.
    EXPECT_EQ(round_to_cents(9.3e16), std::nullopt);
    EXPECT_EQ(round_to_cents(NAN), std::nullopt);
    EXPECT_EQ(round_to_cents(-INFINITY), std::nullopt);
    // The double-returning rule reports 1e307 by throwing RuntimeError rather than returning a
    // value.
    EXPECT_THROW((void)round_to_cents_adding_half_cent(1e307), RuntimeError);
}

TEST(WriteReais, RoundsAsRoundToCentsAndWritesAsWriteMoneyAtEverySize) {
    const struct {
        double reais;
        const char* text;
    } cases[] = {
        {1234.565, "1.234,57"},
        {999.995, "1.000,00"}, // the carry reaches a new group
        {-0.005, "-0,01"},
        {-0.004, "0,00"}, // no minus sign on a zero
        {-0.0, "0,00"},
        {5e-324, "0,00"},
        // Past the 64-bit cents: the shortest digits, then zeros, never the double's own tail
        // (99.999.999.999.999.991.611.392).
        {1e23, "100.000.000.000.000.000.000.000,00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(write_reais(c.reais, pt_br_separators), c.text);
    }
    // Within the range of int64 cents, write_reais equals write_money applied to round_to_cents,
    // checked here with French separators.
    for (const double reais : {0.29, -1.005, 123456.785, 1e13}) {
        EXPECT_EQ(write_reais(reais, french), write_money(*round_to_cents(reais), french));
    }
    EXPECT_THROW((void)write_reais(INFINITY, pt_br_separators), RuntimeError);
}

// The Fraction unit moves the decimal point two places in the value's decimal form before
// rounding, so 0.10085 becomes 10.085 and rounds to 10,09; the Percent unit is written as given.
// decimals fixes the digits shown, and a blank comes before the sign.
TEST(WritePercent, TypedOrAFractionShiftedInItsDecimalForm) {
    struct Case {
        double value;
        PercentUnit unit;
        int decimals;
        const char* text;
    };
    const Case cases[] = {
        {1.89, PercentUnit::Percent, 2, "1,89 %"},
        {0.0189, PercentUnit::Fraction, 2, "1,89 %"},
        // Times 100 in binary, 0.10085 would be 10.084999999999999, written 10,08.
        {0.10085, PercentUnit::Fraction, 2, "10,09 %"},
        {1.999, PercentUnit::Percent, 3, "1,999 %"},
        {1234.5, PercentUnit::Percent, 2, "1.234,50 %"},
        {10'000, PercentUnit::Fraction, 0, "1.000.000 %"},
        {-0.004, PercentUnit::Percent, 2, "0,00 %"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(write_percent(c.value, c.unit, c.decimals, pt_br_separators), c.text);
    }
    // Only the decimal separator shows here, since 1,89 has no group.
    EXPECT_EQ(write_percent(0.0189, PercentUnit::Fraction, 2, odd), "1?89 %");
    // NaN has no percent text and raises RuntimeError.
    EXPECT_THROW((void)write_percent(NAN, PercentUnit::Percent, 2, odd), RuntimeError);
}

} // namespace
} // namespace vantelo
