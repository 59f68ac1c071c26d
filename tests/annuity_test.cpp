#include "calc/annuity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "calc/errors.h"

namespace vantelo {
namespace {

void expect_invalid_argument(auto&& call) {
    try {
        call();
        ADD_FAILURE() << "gave a result";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.kind(), ErrorKind::InvalidArgument) << e.what();
    }
}

TEST(Annuity, SolvesTheWorkedLoans) {
    EXPECT_NEAR(payment(0.02, 24, -10000, 0, 0), 528.7109, 1e-4);
    EXPECT_NEAR(payment(0.02, 24, -10000, 0, 1), 518.3440, 1e-4);
    EXPECT_NEAR(present_value(0.02, 24, -528.71, 0, 0), 9999.9816, 1e-4);
    EXPECT_NEAR(periods(0.02, -500, 10000, 0, 0), 25.7958, 1e-4);
    EXPECT_NEAR(rate(24, -528.71, 10000, 0, 0), 0.0199998, 1e-7);
    EXPECT_NEAR(rate(12, -860.66, 10000, 0, 0), 0.0049992, 1e-7);
    EXPECT_EQ(payment(0, 12, -1200, 0, 0), 100);
    EXPECT_NEAR(payment(0.02, 12, -10000, 0, 0), 945.5959662, 1e-7);
}

TEST(Annuity, TheFourFunctionsInvertEachOther) {
    struct Loan {
        double rate, nper, pv, fv;
    };
    const Loan loans[] = {{0.02, 24, 10000, 0}, {1e-9, 360, 250000, 0}, {0.3, 60, 1e9, 0},
                          {-0.01, 12, 1000, 0}, {0.015, 7.5, 0.01, 0},  {0.05, 10, 1000, -200},
                          {-0.5, 3, 100, 0},    {2.5, 10, 5000, 0}};
    for (const auto& l : loans) {
        for (int due : {0, 1}) {
            SCOPED_TRACE(testing::Message() << l.rate << " " << l.nper << " " << due);
            const double pmt = payment(l.rate, l.nper, l.pv, l.fv, due);
            EXPECT_NEAR(present_value(l.rate, l.nper, pmt, l.fv, due), l.pv,
                        1e-12 * std::fabs(l.pv));
            EXPECT_NEAR(periods(l.rate, pmt, l.pv, l.fv, due), l.nper, 1e-9 * l.nper);
            // Near zero the rate is fixed only as closely as the payment tells it apart
            // from the interest-free one.
            EXPECT_NEAR(rate(l.nper, pmt, l.pv, l.fv, due), l.rate,
                        1e-11 * std::max(std::fabs(l.rate), 1e-4));
        }
    }
}

TEST(Annuity, TinyRatesKeepTheirPrecision) {
    // (1+r)^n − 1 by expm1/log1p: at 1e-12 a month the payment differs from the
    // interest-free one in its sixth significant digit, and that digit must be right.
    const double r = 1e-12;
    const double zero_rate = payment(0, 360, -360000, 0, 0);
    const double tiny = payment(r, 360, -360000, 0, 0);
    EXPECT_NEAR((tiny - zero_rate) / zero_rate, 180.5 * r, 1e-16);
    EXPECT_NEAR(rate(360, -tiny, 360000, 0, 0), r, 1e-16);
}

struct RateCase {
    const char* name;
    double nper, pmt, pv, fv;
    int due;
};

// Checks a found rate by putting it back into the relation.
void expect_solves(const RateCase& c, double r) {
    ASSERT_TRUE(std::isfinite(r));
    EXPECT_GT(r, -1);
    const double back = payment(r, c.nper, c.pv, c.fv, c.due);
    EXPECT_NEAR(back, c.pmt, 1e-9 * std::fabs(c.pmt));
}

TEST(Rate, FindsTheRateWhereverOneExists) {
    const RateCase cases[] = {
        // Loans that defeat a Newton search started at 10 %.
        {"12 of 2800 for 10000", 12, -2800, 10000, 0, 0},
        {"20 of 5000 for 1000", 20, -5000, 1000, 0, 0},
        {"20 of 5000 for 6000 due at start", 20, -5000, 6000, 0, 1},
        {"one payment of a million for one", 1, -1e6, 1, 0, 0},
        {"negative rate", 12, -80, 1000, 0, 0},
        {"negative rate due at start", 12, -80, 1000, 0, 1},
        {"amount negative, payment positive", 24, 528.71, -10000, 0, 0},
        {"fractional term", 12.5, -900, 10000, 0, 0},
        {"two payments due at start", 2, -600, 1000, 0, 1},
        {"600 payments of a cent", 600, -0.01, 1, 0, 0},
        {"a billion over 600 months", 600, -3e7, 1e9, 0, 1},
        {"nearly all paid at once", 24, -9999, 10000, 0, 1},
        // Other signs: a root is found where one exists.
        {"with a balloon", 10, -100, 1000, -500, 0},
        {"saving towards a sum", 10, -100, 0, 1200, 0},
        {"growth of a single sum", 5, 0, -1000, 2000, 0},
        {"fraction of a period due at start", 0.5, -600, 500, 0, 1},
        // Rates so close to zero that the relation's logarithms agree in all but a few
        // digits: the search must still settle.
        {"a tiny negative rate on one payment", 1, -9999.99999, 10000, 0, 0},
        {"a tiny negative rate on two payments due at start", 2, -4999.9999975, 10000, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RateSearch found = solve_rate(c.nper, c.pmt, c.pv, c.fv, c.due);
        expect_solves(c, found.rate);
    }
    EXPECT_NEAR(rate(12, -2800, 10000, 0, 0), 0.2630061, 1e-7);
    EXPECT_NEAR(rate(20, -5000, 1000, 0, 0), 5.0, 1e-12);
    EXPECT_NEAR(rate(5, 0, -1000, 2000, 0), std::pow(2.0, 0.2) - 1, 1e-15);
}

TEST(Rate, GivesExactlyZeroWhenThePaymentsAddUpToTheAmount) {
    EXPECT_EQ(rate(12, -100, 1200, 0, 0), 0.0);
    EXPECT_EQ(rate(12, -100, 1200, 0, 1), 0.0);
    EXPECT_EQ(rate(3, -0.1, 0.30000000000000004, 0, 0), 0.0);
    EXPECT_EQ(rate(10, -100, 500, 500, 0), 0.0);
}

TEST(Rate, ReportsAnErrorWhereNoRateExistsOrItIsUndetermined) {
    const RateCase cases[] = {
        {"due at start, one payment equal to the amount", 1, -1000, 1000, 0, 1},
        {"due at start, instalment equal to the amount", 12, -1000, 1000, 0, 1},
        {"due at start, instalment above the amount", 12, -1500, 1000, 0, 1},
        {"due at start, one payment below the amount", 1, -900, 1000, 0, 1},
        {"payment and amount of the same sign", 12, 100, 1000, 0, 0},
        {"nothing at all", 12, 0, 0, 0, 0},
        // No instalment never repays an amount, however low the rate.
        {"no instalment", 120, 0, 0.01, 0, 0},
        {"no instalment due at start", 120, -0.0, 0.01, 0, 1},
        {"no periods", 0, -100, 1000, 0, 0},
        {"negative term", -12, -100, 1000, 0, 0},
        {"not finite", std::numeric_limits<double>::infinity(), -1, 1, 0, 0},
        {"nan", 12, std::nan(""), 1000, 0, 0},
        {"rate beyond any double", 1, -1e300, 1e-300, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expect_invalid_argument([&] { rate(c.nper, c.pmt, c.pv, c.fv, c.due); });
    }
}

TEST(Rate, IgnoresAPoorGuessAndStaysCheap) {
    // The search is bracketed: a guess far off costs steps, never the answer.
    for (double guess : {-0.999, -0.5, 0.0, 0.1, 10.0, 1e6}) {
        SCOPED_TRACE(guess);
        EXPECT_NEAR(rate(12, -2800, 10000, 0, 0, guess), 0.2630061, 1e-7);
    }
    // Typical loans settle in a handful of evaluations of the relation.
    const RateCase typical[] = {{"24 at 2 %", 24, -528.71, 10000, 0, 0},
                                {"24 at 2 % due at start", 24, -518.34, 10000, 0, 1},
                                {"12 at 0.5 %", 12, -860.66, 10000, 0, 0},
                                {"360 at 0.8 %", 360, -2200, 250000, 0, 0},
                                {"60 at 30 %", 60, -3000, 10000, 0, 0}};
    for (const auto& c : typical) {
        SCOPED_TRACE(c.name);
        EXPECT_LE(solve_rate(c.nper, c.pmt, c.pv, c.fv, c.due).evaluations, 20);
    }
}

TEST(Annuity, NoResultIsAnErrorNeverInfinityOrNan) {
    expect_invalid_argument([] { payment(0.02, 0, -10000, 0, 0); });
    expect_invalid_argument([] { payment(0, 0, -10000, 0, 0); });
    // An instalment that does not exceed a month's interest never pays the loan.
    for (double instalment : {0.0, 100.0, 200.0}) {
        SCOPED_TRACE(instalment);
        expect_invalid_argument([&] { periods(0.02, -instalment, 10000, 0, 0); });
    }
    expect_invalid_argument([] { periods(0, 0, 10000, 0, 0); });
    expect_invalid_argument([] { present_value(-1.5, 12, -100, 0, 0); });
    expect_invalid_argument([] { payment(std::nan(""), 12, -100, 0, 0); });
    expect_invalid_argument([] { present_value(0.5, 12, -1e308, 0, 0); });
}

} // namespace
} // namespace vantelo
