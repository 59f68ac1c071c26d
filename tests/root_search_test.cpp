#include "calc/root_search.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "calc/errors.h"

namespace vantelo {
namespace {

struct Case {
    const char* name;
    double root;
    Function f; // rises through the root
};

// In the manner of QuantLib's solver tests: each function rising and negated (falling),
// from guesses on either side of the root and on it, with and without the monotone hint,
// and a bound on the evaluations, as Boost's tests keep.
TEST(RootSearch, FindsTheRootRisingOrFallingFromEitherSide) {
    const Case cases[] = {
        {"cubic", 1.5, [](double x) { return x * x * x - 3.375; }},
        {"exponential far from the guesses", 40.0, [](double x) { return std::expm1(x - 40); }},
        {"root at 0", 0.0, [](double x) { return std::sinh(x); }},
        {"tiny root", 1e-12, [](double x) { return x - 1e-12; }},
        {"negative root", -7.25, [](double x) { return std::atan(x + 7.25); }},
    };
    for (const Case& c : cases) {
        for (double sign : {1.0, -1.0}) {
            for (double guess : {c.root - 3, c.root, c.root + 0.5, c.root + 100}) {
                for (bool hint : {false, true}) {
                    SCOPED_TRACE(testing::Message() << c.name << ", sign " << sign << ", guess "
                                                    << guess << ", hint " << hint);
                    RootSearchOptions options;
                    options.guess = guess;
                    if (hint) {
                        options.monotone = sign > 0 ? Monotone::Rising : Monotone::Falling;
                    }
                    const Function& rising = c.f;
                    const RootFound root =
                        find_root([&](double x) { return sign * rising(x); }, options);
                    EXPECT_NEAR(root.x, c.root, 1e-14 * std::max(1.0, std::fabs(c.root)));
                    EXPECT_GE(root.evaluations, 1);
                    EXPECT_LE(root.evaluations, 60);
                }
            }
        }
    }
}

TEST(RootSearch, CountsEveryEvaluation) {
    int calls = 0;
    const RootFound root = find_root(
        [&calls](double x) {
            ++calls;
            return std::log(x + 2);
        },
        {.guess = 3, .low = -1.5});
    EXPECT_NEAR(root.x, -1, 1e-15);
    EXPECT_EQ(root.evaluations, calls);
}

TEST(RootSearch, StaysWithinItsInterval) {
    // log is not defined below 0: the interval keeps the search off it.
    RootSearchOptions options;
    options.guess = 50;
    options.low = 1e-300;
    options.high = 1e6;
    const RootFound root = find_root(
        [](double x) {
            EXPECT_GT(x, 0);
            EXPECT_LE(x, 1e6);
            return std::log(x) - std::log(0.25);
        },
        options);
    EXPECT_NEAR(root.x, 0.25, 1e-15);
}

// A failure carries the bracket, the values at its ends and the evaluations, and the
// caller's cause.
TEST(RootSearch, FailsWithTheNumbers) {
    struct Failure {
        const char* name;
        Function f;
        RootSearchOptions options;
        Cause cause;
        const char* message_start;
    };
    RootSearchOptions bounded;
    bounded.low = -10;
    bounded.high = 10;
    bounded.not_bracketed = Cause::CetNotRepaid;
    RootSearchOptions few;
    few.max_evaluations = 5;
    const Failure failures[] = {
        {"no root in the interval", [](double x) { return x * x + 1; }, bounded,
         Cause::CetNotRepaid, "root not bracketed: f[-10,10] -> [101,101] after "},
        {"out of evaluations", [](double x) { return x - 1e9; }, few, Cause::RootNotBracketed,
         "root not bracketed: f["},
        {"not a number",
         [](double x) { return x > 1 ? NAN : x - 5; },
         {},
         Cause::RootNotBracketed,
         "the function is not a number: f["},
    };
    for (const Failure& c : failures) {
        SCOPED_TRACE(c.name);
        try {
            (void)find_root(c.f, c.options);
            ADD_FAILURE() << "no error";
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.kind(), ErrorKind::InvalidArgument);
            EXPECT_EQ(e.cause(), c.cause);
            const std::string what = e.what();
            EXPECT_EQ(what.rfind(c.message_start, 0), 0u) << what;
            EXPECT_NE(what.find(" evaluations"), std::string::npos) << what;
        }
    }
}

TEST(RootSearch, SolvesAGivenBracketAndRefusesOneWithoutAChangeOfSign) {
    const Function f = [](double x) { return std::cos(x); };
    int evaluations = 0;
    const double x = solve_bracketed(f, {1, 2, std::cos(1.0), std::cos(2.0)}, 0, 50, evaluations);
    EXPECT_NEAR(x, std::acos(0.0), 1e-15);
    EXPECT_LE(evaluations, 12);
    evaluations = 0;
    EXPECT_EQ(solve_bracketed(f, {1, 2, 0.0, std::cos(2.0)}, 0, 50, evaluations), 1);
    EXPECT_EQ(evaluations, 0);
    EXPECT_THROW((void)solve_bracketed(f, {0, 1, 1, std::cos(1.0)}, 0, 50, evaluations),
                 RuntimeError);
}

// A walk's start may carry a value that the caller settled in a surer form than f. Where f,
// rounding there, gives it the other sign, the change of sign is at the start itself, which
// a first step below its ulp lands back on: the walk has closed there.
TEST(RootSearch, AWalkClosesOnItsStartWhereFRoundsItToTheOtherSign) {
    int evaluations = 0;
    // 1 − x, rounded below 0 at 1, where the caller's form gives 1e-20.
    const Function f = [&evaluations](double x) {
        ++evaluations;
        return x == 1 ? -1e-17 : 1 - x;
    };
    const RootApproach approach = walk_and_close(f, {1, 1e-20}, {3, -2}, {.scale = 1e-20});
    EXPECT_EQ(approach.outcome, RootApproach::Closed);
    EXPECT_EQ(approach.x, 1);
    EXPECT_EQ(evaluations, 1);
}

} // namespace
} // namespace vantelo
