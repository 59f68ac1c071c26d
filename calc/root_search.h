#pragma once

// Finding where a continuous function of one double changes sign, whatever it measures:
// the machinery under the contract's CET and the annuity rate search. A root is bracketed
// (stepped out from a guess, or walked to from one end of a stretch known to hold one) and
// closed in on by TOMS 748 (Alefeld, Potra and Shi, "Algorithm 748: enclosing zeros of
// continuous functions", 1995, as Boost.Math gives it), or, for a function with a slope,
// by safeguarded Newton.

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>

#include "calc/errors.h"

namespace vantelo {

// An interval [a, b] with the function's values at its ends.
struct RootBracket {
    double a = 0.0;
    double b = 0.0;
    double fa = std::numeric_limits<double>::quiet_NaN();
    double fb = std::numeric_limits<double>::quiet_NaN();
};

// What is known of the function beforehand: a monotone one is stepped out from the guess
// only towards its root, as the sign at the guess tells.
enum class Monotone { Unknown, Rising, Falling };

// The first step out from a guess where nothing tells the scale on which f changes there.
inline constexpr double default_first_step = 1e-3;

// The evaluations a search may take where not told otherwise: far more than closing on one
// double takes (a few dozen), so that only a search that stalls reaches it.
inline constexpr int default_max_evaluations = 200;

struct RootSearchOptions {
    double guess = 0.0;
    // The first step out from the guess, on the scale on which the function changes there;
    // each further step is three times the one before.
    double first_step = default_first_step;
    // The function is evaluated only within [low, high], its ends included.
    double low = -std::numeric_limits<double>::max();
    double high = std::numeric_limits<double>::max();
    // The bracket is closed when no wider than 4 ulps of its ends plus twice this width,
    // which keeps a root near 0 from being chased through the subnormal doubles.
    double resolution = std::numeric_limits<double>::denorm_min();
    Monotone monotone = Monotone::Unknown;
    int max_evaluations = default_max_evaluations;
    // The error's cause where no change of sign is found, for the caller's message.
    Cause not_bracketed = Cause::RootNotBracketed;
};

struct RootFound {
    double x = 0.0;
    int evaluations = 0; // of the function, all of them
};

using Function = std::function<double(double)>;

// A root of f, found from options.guess. Throws RuntimeError InvalidArgument where none is
// bracketed within [low, high] and the evaluations allowed (options.not_bracketed), where
// TOMS 748 does not close in within them (Cause::RootNotConverged), or where f gives a NaN
// (Cause::RootNotBracketed); what() carries the bracket, the values at its ends and the
// evaluations spent.
RootFound find_root(const Function& f, const RootSearchOptions& options);

// The interval around options.guess where f changes sign (or an end where it is 0), with
// the values at its ends; fails as find_root does. `evaluations` counts those spent.
RootBracket bracket_root(const Function& f, const RootSearchOptions& options, int& evaluations);

// TOMS 748 on a bracket where f changes sign, fa and fb given; a zero at an end is that end.
// Returns the middle of the bracket it closes; fails as find_root does.
double solve_bracketed(const Function& f, const RootBracket& bracket, double resolution,
                       int max_evaluations, int& evaluations);

// The failure with the numbers, as QuantLib's solvers state it:
// "<what>: f[a,b] -> [fa,fb] after N evaluations".
[[noreturn]] void root_search_failed(const char* what, const RootBracket& bracket, int evaluations,
                                     Cause cause);

// How wide a bracket around numbers of this size may be and count as closed: 4 ulps of them,
// which rounding in f can leave undecided, plus twice the resolution.
double closed_width(double size, double resolution);

// TOMS 748 on [a, b] where f changes sign (fa and fb given, neither 0), for at most `allowed`
// evaluations of f, which counts them itself where anyone keeps a count. Returns the
// bracket it reached, closed to closed_width of its nearer end or not; the values at its
// ends are not kept (NaN).
RootBracket close_in(const Function& f, const RootBracket& bracket, double resolution,
                     std::uintmax_t allowed);

// A point with the function's value there.
struct RootPoint {
    double x = 0.0;
    double fx = 0.0;
};

// How a search on a stretch known to hold a root ended. Where it did not close, `bracket`
// is where it stopped, NaN for a value at an end that was not evaluated.
struct RootApproach {
    enum Outcome { Closed, RanOut, NotBracketed };
    Outcome outcome = Closed;
    double x = 0.0; // the root; where the evaluations ran out, the middle of the last bracket
    RootBracket bracket;
};

// How a stretch is walked: the function changes fastest near 0, on the width `scale`, and
// is closed in on to `resolution` (as RootSearchOptions has it) with at most
// `max_evaluations` for each closing.
struct RootWalk {
    double scale = 1.0;
    double resolution = std::numeric_limits<double>::denorm_min();
    int max_evaluations = default_max_evaluations;
};

// The one change of sign between `from` and `end`, where f has opposite signs or is zero at
// an end: walked to from `from` in steps growing threefold, the first no wider than the
// walk's scale (nor than default_first_step), a dozen of them at most before the rest of
// the way is taken at once, then closed in on. A bracket found near `from` keeps TOMS 748
// off the many bisections that a wide stretch would cost. A bracket across 0 is walked
// again from 0, where f changes on that scale: a root near 1e-306 with a scale of 1e-303
// lies far below where TOMS 748 would get from a bracket of width 1. Where a step below an
// ulp of `from` lands back on it and f there has the other sign than from.fx (a value the
// caller settled in a surer form than f), `from` is the root. f counts its own
// evaluations; a NaN from it is not caught here.
RootApproach walk_and_close(const Function& f, RootPoint from, RootPoint end, const RootWalk& walk);

// The point a bisection of the bracket takes: its middle, or, where its ends have one sign
// and lie more than the digits of a double apart, their geometric mean.
double bisection_point(const RootBracket& bracket);

// Safeguarded Newton (after Numerical Recipes' rtsafe) on a falling function with its
// slope, from x inside a bracket with f(a) ≥ 0 ≥ f(b) (values not yet known may be NaN):
// the sign of f at each point tells on which side of the root it lies, so the bracket
// shrinks with every evaluation; a step that leaves it, or that does not halve the step
// before last, becomes a bisection. At most `allowed` evaluations of f, which counts its
// own; the slope is taken as free.
template <class F, class Slope>
RootApproach safeguarded_newton(const F& f, const Slope& slope, RootBracket bracket, double x,
                                int allowed) {
    // Done when a step is within 2 ulps of where it lands: rounding decides the rest.
    constexpr double settled = 2 * std::numeric_limits<double>::epsilon();
    double step = bracket.b - bracket.a;
    double step_before = step;
    for (int spent = 0; spent < allowed; ++spent) {
        const double fx = f(x);
        if (fx == 0) {
            return {RootApproach::Closed, x, bracket};
        }
        if (fx > 0) {
            bracket.a = x;
            bracket.fa = fx;
        } else {
            bracket.b = x;
            bracket.fb = fx;
        }
        const double slope_x = slope(x);
        double next = x - fx / slope_x;
        if (!(next >= bracket.a && next <= bracket.b) ||
            std::fabs(2 * fx) > std::fabs(step_before * slope_x)) {
            next = bisection_point(bracket);
        }
        step_before = step;
        step = next - x;
        // Also done when the bracket has closed on neighbouring doubles.
        if (std::fabs(step) <= settled * std::fabs(next) || next == bracket.a ||
            next == bracket.b) {
            return {RootApproach::Closed, next, bracket};
        }
        x = next;
    }
    return {RootApproach::RanOut, x, bracket};
}

} // namespace vantelo
