#include "calc/annuity.h"
#include "calc/rate_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <span>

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
    // interest-free one in its sixth significant digit, and that digit must be right, to two
    // units in the last place of the payment (libm's exp may round either way). A payment
    // formed with pow(1 + r, n) would be off by about 2e-14.
    const double r = 1e-12;
    const double zero_rate = payment(0, 360, -360000, 0, 0);
    const double tiny = payment(r, 360, -360000, 0, 0);
    const double ulp = std::nextafter(zero_rate, INFINITY) - zero_rate;
    EXPECT_NEAR((tiny - zero_rate) / zero_rate, 180.5 * r, 2 * ulp / zero_rate);
    EXPECT_NEAR(rate(360, -tiny, 360000, 0, 0), r, 1e-16);
}

// A closed form (payment, present value or periods) on its four doubles and a due, and the
// result it must give, to a relative tolerance.
struct ClosedFormCase {
    const char* name;
    double (*function)(double, double, double, double, int);
    double a, b, c, d;
    int due;
    double expected;
};

void expect_results(std::span<const ClosedFormCase> cases, double tolerance) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.function(c.a, c.b, c.c, c.d, c.due), c.expected,
                    tolerance * std::fabs(c.expected));
    }
}

TEST(Annuity, KeepsResultsWhoseFactorsLeaveTheDoubles) {
    // (1+r)^n, a product with the rate or a sum of amounts leaves the range of doubles on the
    // way to a result that is a normal double. Expected: the relation solved to 50 digits.
    const ClosedFormCase cases[] = {
        {"payment: (1+r)^n = 5.6e-351 before times r = 2.5e93", payment, 2.5193042437316757e+93,
         -3.7500000000001505, 9820.0000000596046, 0, 0, 1.3759092414185165e-253},
        {"payment: a growth factor of 1e-600", payment, 1e300, 1.4e-303, 1e-300, 0, 0,
         -1.0340344807220282e+300},
        {"payment at no interest: pv + fv beyond the doubles", payment, 0, 10, 1e308, 1e308, 0,
         -2e307},
        {"present value: an annuity of 1e-350 before divided by (1+r)^n", present_value, 1e100, -3,
         1e-250, 0, 0, 1.0000000000000001e-50},
        {"present value: a growth factor of 1e-600", present_value, 1e300, 1.4e-303, -1e300, 0, 0,
         9.670857390574992e-301},
        {"present value at no interest: pmt·n beyond the doubles", present_value, 0, 20, 1e307,
         -1.7e308, 0, -3e307},
        {"periods: pmt/r = 1e-400", periods, 1e100, 1e-150, 1e150, 0, 0, -4},
        {"periods: (1+r)^n = 1e-800", periods, 1e200, 1e-300, 1e300, 0, 0, -4},
        {"periods: fv·r = 1e-450", periods, 1e-150, 0, 1e150, -1e-150, 0, -6.907755278982137e+152},
        {"periods at no interest: pv + fv beyond the doubles", periods, 0, 10, 1e308, 1e308, 0,
         -2e307},
    };
    expect_results(cases, 1e-12);
}

TEST(Annuity, BelowMinus100PercentWholeTermsHaveTheRelationsResult) {
    // (1+r)^n is real for a whole n, negative for an odd one. Expected: the relation solved
    // in exact fractions.
    const ClosedFormCase cases[] = {
        {"payment: 10,000 over 2 months at -150 %", payment, -1.5, 2, -10000, 0, 0, 5000},
        {"payment over an odd term", payment, -1.5, 3, -10000, 0, 0, -1666.6666666666667},
        {"payment due at start", payment, -1.5, 2, -10000, 0, 1, -10000},
        {"payment with a future value", payment, -3, 5, -1000, 200, 0, -2927.2727272727275},
        {"payment: (1+r)^n = -2^1001, beyond the doubles", payment, -3, 1001, -1, 0, 0, -3},
        {"present value", present_value, -1.5, 2, 5000, 0, 0, -10000},
        {"present value over an odd term due at start", present_value, -2.5, 7, -100, 0, 1,
         63.51165980795611},
        {"present value: (1+r)^n = 2^1000", present_value, -3, 1000, -1, 0, 0,
         -0.33333333333333333},
        {"periods", periods, -1.5, 5000, -10000, 0, 0, 2},
        {"periods, an odd term", periods, -1.5, -1666.6666666666667, -10000, 0, 0, 3},
        {"periods with a future value", periods, -3, -2927.2727272727275, -1000, 200, 0, 5},
    };
    expect_results(cases, 1e-14);
}

TEST(Annuity, BelowMinus100PercentATermThatIsNotWholeIsAnError) {
    expect_invalid_argument([] { payment(-1.5, 2.5, -10000, 0, 0); });
    expect_invalid_argument([] { present_value(-1.5, 0.5, -100, 0, 1); });
    // At -200 % (1+r)^n is 1 for every even term: no instalment repays anything.
    expect_invalid_argument([] { payment(-2, 2, -10000, 0, 0); });
    // periods gives a term only where a whole one solves the relation: 1,666.67 is the
    // instalment of 3 months rounded to cents, and of no whole term.
    expect_invalid_argument([] { periods(-1.5, -1666.67, -10000, 0, 0); });
    // 5,000 repays 10,000 in 2 months; due at the start it asks for (1+r)^n = -0.2, which
    // no whole term gives.
    expect_invalid_argument([] { periods(-1.5, 5000, -10000, 0, 1); });
}

struct RateCase {
    const char* name;
    double nper, pmt, pv, fv;
    int due;
    std::optional<double> guess = std::nullopt;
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
        // Terms, amounts and roots near the ends of the doubles: no quantity on the way may
        // sink below them, and the search must reach a root at a scale of 1/n.
        {"a term of 8e-322", 7.8556437688758201e-322, -1.8869812176869987e+168,
         1.9224638137701307e-304, 0, 0},
        {"a term and an amount below the normal doubles", 2.3857935972027954e-319, -8591048736.375,
         1.3689419039499606e-309, 0, 0},
        {"amount − n·payment below the normal doubles", 3.2132431684231896e-272,
         -4.8125775839666344e-48, 2.3020988767972883e-319, 0, 0},
        {"a root at −8e-306 with a term of −5e303", -5.4861240687936887e+303,
         3.7310038459448753e-304, 2.0009765662415488, 7.8556437688758201e-322, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RateSearch search = solve_rate(c.nper, c.pmt, c.pv, c.fv, c.due, c.guess);
        expect_solves(c, search.rate);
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
        {"rate beyond any double, searched from a guess", 12, -2800, 2.7173714497019197e-306, 0, 0,
         0.065},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expect_invalid_argument([&] { rate(c.nper, c.pmt, c.pv, c.fv, c.due, c.guess); });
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
    expect_invalid_argument([] { present_value(-1.5, 12.5, -100, 0, 0); });
    expect_invalid_argument([] { payment(std::nan(""), 12, -100, 0, 0); });
    expect_invalid_argument([] { present_value(0.5, 12, -1e308, 0, 0); });
}

} // namespace
} // namespace vantelo
