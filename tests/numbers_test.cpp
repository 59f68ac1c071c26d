/*
 * Checks parse_number, is_numeric and to_number, which read a number typed with given decimal and
 * group separators. Each accepted text must give the same exact double through parse_number and
 * to_number and must pass is_numeric. Each refused text must give NotANumber, fail is_numeric and
 * make to_number throw a TypeMismatch RuntimeError. A value beyond double must give OutOfRange and
 * an Overflow error.
 */
#include "calc/numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "calc/errors.h"

namespace vantelo {
namespace {

// Separators that no default could be mistaken for: a leak of the process locale or a
// hard-coded "." or "," fails with these.
const Separators odd{"?", "~"};
// Group separators longer than one byte in UTF-8: the narrow no-break space, and the right single
// quotation mark used for Swiss below.
const Separators french{",", "\u202F"};
const Separators swiss{".", "\u2019"};

struct Accepted {
    const char* name;
    Separators separators;
    std::string text;
    double value;
};

// Group separators must split the integer part into threes after a first group of one to three
// digits. A sign, an exponent, a missing leading zero and a trailing decimal separator are
// accepted, a plain space stands for a no-break one, and a value too small for double reads as 0.
TEST(ParseNumber, AcceptsTypedNumbersAndEveryPictureForm) {
    const Accepted cases[] = {
        {"plain integer", en_us_separators, "10000", 10000},
        {"typed decimal", en_us_separators, "12.5", 12.5},
        {"negative", en_us_separators, "-3", -3},
        {"explicit plus", en_us_separators, "+7", 7},
        {"grouped amount", en_us_separators, "9,999.98", 9999.98},
        {"no leading zero", en_us_separators, ".50", 0.5},
        {"negative grouped", en_us_separators, "-1,234.50", -1234.5},
        {"millions", en_us_separators, "1,234,567.89", 1234567.89},
        {"surrounding blanks", en_us_separators, "  \t42.00 ", 42},
        {"trailing point", en_us_separators, "5.", 5},
        {"exponent", en_us_separators, "1e3", 1000},
        {"negative exponent", en_us_separators, "2.5E-2", 0.025},
        {"pt_BR grouped", pt_br_separators, "1.234,50", 1234.5},
        {"pt_BR ten thousand", pt_br_separators, "10.000", 10000},
        {"pt_BR no leading zero", pt_br_separators, ",50", 0.5},
        {"pt_BR negative", pt_br_separators, "-9.999,98", -9999.98},
        {"French narrow no-break space", french, "1\u202F234,50", 1234.5},
        {"French typed plain space", french, "1 234,50", 1234.5},
        {"Swiss apostrophe", swiss, "1\u2019234.50", 1234.5},
        {"odd separators", odd, "1~234?5", 1234.5},
        {"too small reads as zero", en_us_separators, "1e-400", 0},
        {"all digits of a large value", en_us_separators, "1,000,000,000,000,000.00", 1e15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ParseResult result = parse_number(c.text, c.separators);
        ASSERT_EQ(result.status, ParseStatus::Ok);
        // EXPECT_EQ compares doubles exactly, so each value must be the double nearest to its
        // decimal text.
        EXPECT_EQ(result.value, c.value);
        EXPECT_TRUE(is_numeric(c.text, c.separators));
        EXPECT_EQ(to_number(c.text, c.separators), c.value);
    }
}

struct Refused {
    const char* name;
    Separators separators;
    std::string text;
};

// A group separator in the wrong place refuses the whole text rather than being skipped, so "1,23"
// is not read as 123. Words such as inf and nan, hexadecimal, a percent sign and blanks inside the
// number are refused too.
TEST(ParseNumber, RefusesWhatIsNoNumber) {
    const Refused cases[] = {
        {"empty", en_us_separators, ""},
        {"blanks only", en_us_separators, "   "},
        {"letters", en_us_separators, "abc"},
        {"trailing letters", en_us_separators, "12abc"},
        {"lone sign", en_us_separators, "-"},
        {"lone decimal separator", en_us_separators, "."},
        {"lone group separator", en_us_separators, ","},
        {"two signs", en_us_separators, "--1"},
        {"two decimal separators", en_us_separators, "1.2.3"},
        {"infinity word", en_us_separators, "inf"},
        {"infinity spelt out", en_us_separators, "-Infinity"},
        {"nan word", en_us_separators, "nan"},
        {"hexadecimal", en_us_separators, "0x1p3"},
        {"exponent without digits", en_us_separators, "1e"},
        {"percent sign", en_us_separators, "50.00%"},
        // A misplaced group separator is refused, never read as if it were absent.
        {"pt_BR decimal point typed", pt_br_separators, "1.5"},
        {"short group", en_us_separators, "1,23"},
        {"long group", en_us_separators, "1,2345"},
        {"long first group", en_us_separators, "1234,567"},
        {"group after decimals", en_us_separators, "1.234,5"},
        {"leading group separator", en_us_separators, ",123"},
        {"trailing group separator", en_us_separators, "1,"},
        {"en_US decimal in pt_BR text", en_us_separators, "1.234,50"},
        {"the other convention's separators", odd, "1,234.5"},
        {"space inside digits", en_us_separators, "1 234"},
        {"inner blank before sign", en_us_separators, "- 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parse_number(c.text, c.separators).status, ParseStatus::NotANumber);
        EXPECT_FALSE(is_numeric(c.text, c.separators));
        // If to_number returns, ADD_FAILURE records it; an exception of another type escapes this
        // catch and fails the test.
        try {
            to_number(c.text, c.separators);
            ADD_FAILURE() << "converted";
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.kind(), ErrorKind::TypeMismatch);
        }
    }
}

TEST(ParseNumber, BeyondDoubleIsOverflowNotInfinity) {
    // Four hundred nines is about 10^400, past the largest double even when written as plain
    // digits.
    for (const std::string& text :
         {std::string("1e309"), std::string("-1e400"), std::string(400, '9')}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(parse_number(text, en_us_separators).status, ParseStatus::OutOfRange);
        EXPECT_FALSE(is_numeric(text, en_us_separators));
        try {
            to_number(text, en_us_separators);
            ADD_FAILURE() << "converted";
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.kind(), ErrorKind::Overflow);
        }
    }
    // The largest finite double itself still converts.
    EXPECT_EQ(to_number("1.7976931348623157e308", en_us_separators), 1.7976931348623157e308);
}

// description gives the Portuguese message for the error's kind, and describe gives distinct texts
// for distinct kinds.
TEST(RuntimeError, DescriptionsArePortuguese) {
    EXPECT_STREQ(RuntimeError(ErrorKind::TypeMismatch, "x").description(),
                 "Tipos incompatíveis: um dos campos não contém um número.");
    EXPECT_STRNE(describe(ErrorKind::InvalidArgument), describe(ErrorKind::Overflow));
}

} // namespace
} // namespace vantelo
