#include "calc/rate_search.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "calc/annuity.h"
#include "calc/errors.h"

namespace vantelo {
namespace {

// A loan whose rate is known: the payment comes from it.
struct Known {
    const char* name;
    double rate, nper, pv, fv;
    int due;
    int most_evaluations; // for any start, either sign
};

// In the manner of QuantLib's solver tests: each root found from no guess and from guesses
// on either side of it, on the relation and on its negation (all amounts with the other
// sign), which turns a falling objective into a rising one; and a bound on the cost, as
// Boost's tests keep.
TEST(RateSearch, FindsTheRootRisingOrFallingFromEitherSide) {
    const Known cases[] = {
        {"level loan, 24 at 2 %", 0.02, 24, 10000, 0, 0, 15},
        {"level loan due at start, 360 at 0.8 %", 0.008, 360, 250000, 0, 1, 15},
        {"level loan at -3 %", -0.03, 36, 1000, 0, 1, 15},
        {"level loan at 500 %", 5, 12, 10000, 0, 0, 15},
        {"with a balloon", 0.01, 10, 1000, -500, 0, 60},
        {"saving towards a sum at 0.5 %", 0.005, 120, 0, 20000, 1, 60},
        {"a fraction of a payment due at start at 4 %", 0.04, 0.5, 500, 0, 1, 60},
    };
    for (const auto& c : cases) {
        const double pmt = payment(c.rate, c.nper, c.pv, c.fv, c.due);
        for (double sign : {1.0, -1.0}) {
            for (std::optional<double> guess :
                 {std::optional<double>(), std::optional(c.rate / 2 - 0.5), std::optional(0.0),
                  std::optional(2 * c.rate + 0.5)}) {
                SCOPED_TRACE(testing::Message()
                             << c.name << ", sign " << sign << ", guess " << guess.value_or(NAN));
                const RateSearch search =
                    solve_rate(c.nper, sign * pmt, sign * c.pv, sign * c.fv, c.due, guess);
                EXPECT_NEAR(search.rate, c.rate, 1e-13 * std::fabs(c.rate));
                EXPECT_GT(search.evaluations, 0);
                EXPECT_LE(search.evaluations, c.most_evaluations);
            }
        }
    }
}

TEST(RateSearch, AZeroRateIsExact) {
    // A level loan paid back at no interest takes no evaluation; other signs search for a
    // second rate, which this balloon does not have.
    const RateSearch level = solve_rate(12, -100, 1200, 0, 0);
    EXPECT_EQ(level.rate, 0.0);
    EXPECT_EQ(level.evaluations, 0);
    const RateSearch balloon = solve_rate(10, -100, 500, 500, 0);
    EXPECT_EQ(balloon.rate, 0.0);
    EXPECT_LE(balloon.evaluations, 60);
}

// One amount of 1, two payments of 2.5 and a future value: (1+r)² − 2.5·(2+r) + fv, whose
// rates a and b have a + b = 0.5 and fv = 2.5 + (1+a)(1+b). Close pairs, where the relation
// barely dips below zero between them, and the double root 0.25 where it only touches.
TEST(RateSearch, FindsBothOfTwoRatesAndChoosesTheNearest) {
    const double pairs[][2] = {{0.25, 0.25}, {0.245, 0.255}, {0.24, 0.26}, {0.235, 0.265},
                               {0.23, 0.27}, {0.22, 0.28},   {-0.5, 1},    {0.05, 0.45}};
    for (const auto& [a, b] : pairs) {
        const double fv = 2.5 + (1 + a) * (1 + b);
        SCOPED_TRACE(testing::Message() << "rates " << a << " and " << b << ", fv " << fv);
        // Without a guess the one nearest 10 %; with one, the one nearest it.
        const double nearest_ten = std::fabs(a - 0.1) <= std::fabs(b - 0.1) ? a : b;
        const RateSearch search = solve_rate(2, -2.5, 1, fv, 0);
        EXPECT_NEAR(search.rate, nearest_ten, 1e-7);
        EXPECT_LE(search.evaluations, 60);
        EXPECT_NEAR(rate(2, -2.5, 1, fv, 0, b + 0.5), b, 1e-7);
        EXPECT_NEAR(rate(2, -2.5, 1, fv, 0, a - 0.5), a, 1e-7);
        EXPECT_NEAR(rate(2, -2.5, 1, fv, 0, -3), a, 1e-7); // a guess below −100 % counts too
    }
    // The double root, found as the turning point that touches zero, to the digits of x.
    EXPECT_NEAR(rate(2, -2.5, 1, 4.0625, 0), 0.25, 1e-14);
}

TEST(RateSearch, AGuessThatIsNotFiniteIsAnInvalidArgument) {
    for (double guess : {NAN, INFINITY, -INFINITY}) {
        try {
            rate(24, -528.71, 10000, 0, 0, guess);
            ADD_FAILURE() << "a rate for the guess " << guess;
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.kind(), ErrorKind::InvalidArgument);
        }
    }
}

// The numbers in a failed search's what(): "f[a,b] -> [fa,fb] after N evaluations".
struct Failure {
    double a = NAN, b = NAN, fa = NAN, fb = NAN;
    int evaluations = -1;
};

Failure failure_of(double nper, double pmt, double pv, double fv, int due,
                   const std::string& expected) {
    Failure failure;
    try {
        solve_rate(nper, pmt, pv, fv, due);
        ADD_FAILURE() << "gave a rate";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.kind(), ErrorKind::InvalidArgument);
        EXPECT_STREQ(e.description(), describe(ErrorKind::InvalidArgument));
        const std::string what = e.what();
        const std::size_t at = what.find(expected + ": f[");
        EXPECT_NE(at, std::string::npos) << what;
        if (at != std::string::npos) {
            EXPECT_EQ(std::sscanf(what.c_str() + at + expected.size(),
                                  ": f[%lf,%lf] -> [%lf,%lf] after %d evaluations", &failure.a,
                                  &failure.b, &failure.fa, &failure.fb, &failure.evaluations),
                      5)
                << what;
        }
    }
    return failure;
}

TEST(RateSearch, AFailureSaysTheBracketTheValuesAtItsEndsAndTheEvaluations) {
    // No root: the whole range scanned, the relation of one sign at both of its ends.
    const Failure none = failure_of(12, 100, 1000, 0, 0, "root not bracketed");
    EXPECT_LT(none.a, -37);
    EXPECT_GT(none.b, 709);
    EXPECT_GT(none.fa, 0);
    EXPECT_GT(none.fb, 0);
    EXPECT_GT(none.evaluations, 2);
    EXPECT_LE(none.evaluations, 40);

    // A root beyond the largest rate: the objective still above zero at the upper end.
    const Failure beyond = failure_of(1, -1e300, 1e-300, 0, 0, "root not bracketed");
    EXPECT_GT(beyond.b, 709);
    EXPECT_GT(beyond.fb, 0);
    EXPECT_EQ(beyond.evaluations, 1);

    // A root so far below −100 % that the rate rounds to −1.
    const Failure below = failure_of(1, -1e-300, 1, 0, 0, "root not bracketed");
    EXPECT_LT(below.a, -37);
    EXPECT_LT(below.fa, 0);

    // Nothing lent and one payment of 5 against a future value of 5: every rate fits.
    // Zero within the rounding of the two terms, which libm may round apart.
    const Failure every = failure_of(1, -5, 0, 5, 0, "every rate fits");
    EXPECT_LE(std::fabs(every.fa), 1e-15);
    EXPECT_LE(std::fabs(every.fb), 1e-15);
    EXPECT_EQ(every.evaluations, 2);
}

// Where the relation's terms cancel in doubles. Due at the start with the payment equal to
// minus the amount, pv·(1+r)^n and the payments' growth are equal and opposite for large r:
// 10000·(1 + r − √(1+r))/r for half a month has no root, though its terms' sum rounds to 0
// near r = 1e77. Due at the end with pmt + fv = 0 the constant ones are, and the relation
// tends to 0 at −100 %: a root there or none. No rate may come back that the relation does
// not have, and none it has may be missed. The rates are the nearest doubles to the roots
// found in 400-bit arithmetic.
struct Cancelling {
    const char* name;
    double nper, pmt, pv, fv;
    int due;
    std::optional<double> rate; // none: no rate above −100 %
};

TEST(RateSearch, TermsThatCancelMakeNoRateAndHideNone) {
    const Cancelling cases[] = {
        {"half a month due at the start", 0.5, -10000, 10000, 0, 1, std::nullopt},
        {"a quarter of a month, a cent, another due", 0.25, 0.01, -0.01, 0, 2, std::nullopt},
        {"0.9 of a month, a billion", 0.9, -1e9, 1e9, 0, -1, std::nullopt},
        {"minus half a month", -0.5, -12.5, 12.5, 0, 1, std::nullopt},
        {"tending to 0 at -100 %, a cent", 0.5, 0.01, 0.01, -0.01, 0, std::nullopt},
        {"tending to 0 at -100 %, 10000", 0.5, 10000, 10000, -10000, 0, std::nullopt},
        {"1 + r = 1e-10 with a future value", 2, -1, 1e10, 1, 0, -0.9999999999},
        {"1 + r = 1e-10, a cent against 999.99", 1.5, 0.01, -999.99, -0.01, 0, -0.9999999999},
        // A tiny rate on a term of 1e300: the search's bracket spans 300 powers of ten.
        {"1e300 months", 1e300, -10000, 1e300, 0, 0, 9.9999999999999994749523974479558e-297},
        // With 1e100 months (1+r)^n vanishes below 0 %, and the root, where fv·r = pmt·(1+r),
        // lies within 1e-100 of the relation's turning point: the search's steps, 1e-100, land
        // back on that double, where fv and the payments cancel and the relation rounds to
        // the other sign than the form that settles it.
        {"a root on the turning point, 1e100 months", 1e100, -75972707789.44159, 1e10, 5e9, 1,
         -0.93825079910873410},
        // Where the search stops: beside the relation that vanishes for every rate, it is
        // rounding alone wherever it is evaluated. Its rates, near −0.047 and −0.99998, are
        // missed; what may come back is "no rate", never a false one.
        {"rounding alone beside every rate fitting", 1 + 0x1p-52, -1000, 1000 + 0x1p-42, 4.16e-17,
         1, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            const RateSearch search = solve_rate(c.nper, c.pmt, c.pv, c.fv, c.due);
            EXPECT_EQ(search.rate, c.rate.value_or(NAN)) << "a rate where there is none";
            EXPECT_LE(search.evaluations, 60);
        } catch (const RuntimeError& e) {
            EXPECT_FALSE(c.rate) << e.what();
            EXPECT_EQ(e.cause(), Cause::NoRate) << e.what();
        }
    }
}

TEST(RateSearch, RatesUpToTheLargestDouble) {
    // One payment of 1e308 for 1 lent: a rate of 1e308, (1+r)^1 just inside the doubles.
    EXPECT_NEAR(rate(1, -1e308, 1, 0, 0), 1e308, 1e-13 * 1e308);
    EXPECT_NEAR(rate(1, -1.7e308, 1, 0, 0), 1.7e308, 1e-13 * 1.7e308);
}

} // namespace
} // namespace vantelo
