#pragma once

// Finding where a continuous function of one double changes sign: a bracket stepped out
// from a guess, then closed in on by TOMS 748 (Alefeld, Potra and Shi, "Algorithm 748:
// enclosing zeros of continuous functions", 1995, as Boost.Math gives it). The function is
// anything callable on a double; the search knows nothing of what it measures.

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

struct RootSearchOptions {
    double guess = 0.0;
    // The first step out from the guess, on the scale on which the function changes there;
    // each further step is three times the one before.
    double first_step = 1e-3;
    // The function is evaluated only within [low, high], its ends included.
    double low = -std::numeric_limits<double>::max();
    double high = std::numeric_limits<double>::max();
    // The bracket is closed when no wider than 4 ulps of its ends plus twice this width,
    // which keeps a root near 0 from being chased through the subnormal doubles.
    double resolution = std::numeric_limits<double>::denorm_min();
    Monotone monotone = Monotone::Unknown;
    int max_evaluations = 200;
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
// Returns the middle of the bracket it closes, or, with must_converge false, of the one
// it reached when the evaluations ran out. Fails as find_root does.
double solve_bracketed(const Function& f, const RootBracket& bracket, double resolution,
                       int max_evaluations, int& evaluations, bool must_converge = true);

// The failure with the numbers, as QuantLib's solvers state it:
// "<what>: f[a,b] -> [fa,fb] after N evaluations".
[[noreturn]] void root_search_failed(const char* what, const RootBracket& bracket, int evaluations,
                                     Cause cause);

} // namespace vantelo
