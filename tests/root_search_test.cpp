#include "calc/root_search.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>

#include "calc/errors.h"

namespace vantelo {
namespace {

struct Case {
    const char* name;
    double root;
    RealFunction f; // rises through the root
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
                    if (hint) {
                        options.monotone = sign > 0 ? Monotone::Rising : Monotone::Falling;
                    }
                    const RealFunction& rising = c.f;
                    const RootSearchResult root = search_from_guess(
                        [&](double x) { return sign * rising(x); }, guess, options);
                    ASSERT_TRUE(root.found()) << root.what();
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
    const RootSearchResult root = search_from_guess(
        [&calls](double x) {
            ++calls;
            return std::log(x + 2);
        },
        3, {.low = -1.5});
    EXPECT_NEAR(root.x, -1, 1e-15);
    EXPECT_EQ(root.evaluations, calls);
}

TEST(RootSearch, StaysWithinItsInterval) {
    // log is not defined below 0: the interval keeps the search off it.
    RootSearchOptions options;
    options.low = 1e-300;
    options.high = 1e6;
    const RootSearchResult root = search_from_guess(
        [](double x) {
            EXPECT_GT(x, 0);
            EXPECT_LE(x, 1e6);
            return std::log(x) - std::log(0.25);
        },
        50, options);
    EXPECT_NEAR(root.x, 0.25, 1e-15);
}

// A search that ends without a root says how, and its error carries the bracket, the values
// at its ends and the evaluations, with the cause its ending names.
TEST(RootSearch, FailsWithTheNumbers) {
    using Ending = RootSearchResult::Ending;
    struct Failure {
        const char* name;
        RealFunction f;
        double guess;
        RootSearchOptions options;
        Ending ending;
        Cause cause;
        const char* message_start;
    };
    RootSearchOptions bounded;
    bounded.low = -10;
    bounded.high = 10;
    RootSearchOptions few;
    few.max_evaluations = 5;
    // Bracketed after 8 of the 10 evaluations, too few left for TOMS 748 to close on a jump;
    // the values at the last bracket's ends are evaluated for the error.
    RootSearchOptions few_to_close;
    few_to_close.monotone = Monotone::Rising;
    few_to_close.max_evaluations = 10;
    RootSearchOptions empty;
    empty.low = 1;
    empty.high = -1;
    const Failure failures[] = {
        {"no root in the interval", [](double x) { return x * x + 1; }, 0, bounded,
         Ending::NotBracketed, Cause::RootNotBracketed,
         "root not bracketed: f[-10,10] -> [101,101] after "},
        {"out of evaluations", [](double x) { return x - 1e9; }, 0, few, Ending::NotBracketed,
         Cause::RootNotBracketed, "root not bracketed: f["},
        {"not a number",
         [](double x) { return x > 1 ? NAN : x - 5; },
         0,
         {},
         Ending::NotANumber,
         Cause::RootNotBracketed,
         "the function is not a number: f["},
        {"out of evaluations closing in", [](double x) { return x < 0.3 ? -1.0 : 1.0; }, 0,
         few_to_close, Ending::RanOut, Cause::RootNotConverged, "no convergence: f["},
        {"no interval", [](double x) { return x; }, 0, empty, Ending::NoInterval,
         Cause::RootNotBracketed, "no interval to search: f[1,-1] -> [nan,nan] after 0 "},
    };
    for (const Failure& c : failures) {
        SCOPED_TRACE(c.name);
        int calls = 0;
        const RootSearchResult result = search_from_guess(
            [&](double x) {
                ++calls;
                return c.f(x);
            },
            c.guess, c.options);
        EXPECT_EQ(result.ending, c.ending);
        EXPECT_EQ(result.evaluations, calls);
        try {
            (void)result.root();
            ADD_FAILURE() << "no error";
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.kind(), ErrorKind::InvalidArgument);
            EXPECT_EQ(e.cause(), c.cause);
            const std::string what = e.what();
            EXPECT_EQ(what.rfind(c.message_start, 0), 0u) << what;
            EXPECT_NE(what.find(" evaluations"), std::string::npos) << what;
        }
    }
    EXPECT_EQ(root_search_failure("no convergence", {1, 2, -0.5, 0.25}, 7, "x = log(1 + rate)"),
              "no convergence: f[1,2] -> [-0.5,0.25] after 7 evaluations, x = log(1 + rate)");
}

// Between two ends with a first step as wide as the stretch, TOMS 748 closes in on it at
// once; a zero at an end is that end, found without an evaluation.
TEST(RootSearch, SolvesBetweenTwoEndsAndRefusesThemWithoutAChangeOfSign) {
    const RealFunction f = [](double x) { return std::cos(x); };
    const RootSearchOptions whole_stretch{.first_step = 1};
    const RootSearchResult root =
        search_between(f, {1, std::cos(1.0)}, {2, std::cos(2.0)}, whole_stretch);
    ASSERT_TRUE(root.found());
    EXPECT_NEAR(root.x, std::acos(0.0), 1e-15);
    EXPECT_LE(root.evaluations, 12);
    for (const auto& [from, end, at] : {std::tuple{RootPoint{1, 0.0}, RootPoint{2, -1}, 1.0},
                                        std::tuple{RootPoint{1, 1}, RootPoint{2, 0.0}, 2.0}}) {
        const RootSearchResult at_end = search_between(f, from, end, whole_stretch);
        EXPECT_TRUE(at_end.found());
        EXPECT_EQ(at_end.x, at);
        EXPECT_EQ(at_end.evaluations, 0);
    }
    EXPECT_EQ(search_between(f, {0, 1}, {1, std::cos(1.0)}, whole_stretch).ending,
              RootSearchResult::Ending::NotBracketed);
}

// A walk's start may carry a value that the caller settled in a surer form than f. Where f,
// rounding there, gives it the other sign, the change of sign is at the start itself, which
// a first step below its ulp lands back on: the walk has closed there.
TEST(RootSearch, AWalkClosesOnItsStartWhereFRoundsItToTheOtherSign) {
    int evaluations = 0;
    // 1 − x, rounded below 0 at 1, where the caller's form gives 1e-20.
    const RealFunction f = [&evaluations](double x) {
        ++evaluations;
        return x == 1 ? -1e-17 : 1 - x;
    };
    const RootSearchResult root = search_between(f, {1, 1e-20}, {3, -2}, {.first_step = 1e-20});
    EXPECT_TRUE(root.found());
    EXPECT_EQ(root.x, 1);
    EXPECT_EQ(evaluations, 1);
    EXPECT_EQ(root.evaluations, 1);
}

} // namespace
} // namespace vantelo
