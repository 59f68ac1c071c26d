#pragma once

// Finding where a continuous function of one double changes sign, whatever it measures:
// the machinery under the contract's CET and the annuity rate search. Two searches, in the
// manner of the one-dimensional solvers of QuantLib and Boost.Math: one from a guess, which
// steps out to a bracket, and one between two ends, which walks from one end towards the
// other; both close in by TOMS 748 (Alefeld, Potra and Shi, "Algorithm 748: enclosing zeros
// of continuous functions", 1995, as Boost.Math gives it), or, between two ends of a
// function with a slope, by safeguarded Newton. A search does not throw: it tells how it
// ended, and the caller turns a failure into its own error with root_search_failure's text.

#include <functional>
#include <limits>
#include <string>
#include <string_view>

namespace vantelo {

// A real function of one real variable: what is searched for a root.
using RealFunction = std::function<double(double)>;

// An interval [a, b] with the function's values at its ends (NaN where not evaluated).
struct RootBracket {
    double a = 0.0;
    double b = 0.0;
    double fa = std::numeric_limits<double>::quiet_NaN();
    double fb = std::numeric_limits<double>::quiet_NaN();
};

// A point with the function's value there.
struct RootPoint {
    double x = 0.0;
    double fx = 0.0;
};

// What is known of the function beforehand: a monotone one is stepped out from the guess
// only towards its root, as the sign at the guess tells.
enum class Monotone { Unknown, Rising, Falling };

// The first step out where nothing tells the scale on which f changes.
inline constexpr double default_first_step = 1e-3;

// The evaluations a search may take where not told otherwise: far more than closing on one
// double takes (a few dozen), so that only a search that stalls reaches it.
inline constexpr int default_max_evaluations = 200;

struct RootSearchOptions {
    // The first step out from where the search starts, on the scale on which the function
    // changes there; each further step is three times the one before. Where not positive
    // and finite: 1e-3 of the start's size, and at least 1e-3.
    double first_step = default_first_step;
    // From a guess: the function is evaluated only within [low, high], its ends included.
    // Between two ends, the ends bound the search.
    double low = -std::numeric_limits<double>::max();
    double high = std::numeric_limits<double>::max();
    // From a guess: steps out only towards the root. Between two ends, their signs tell.
    Monotone monotone = Monotone::Unknown;
    // The bracket is closed when no wider than closed_width of its nearer end, which keeps a
    // root near 0 from being chased through the subnormal doubles.
    double resolution = std::numeric_limits<double>::denorm_min();
    // From a guess: all the evaluations, the steps out included. Between two ends: those of
    // the closing in, after the walk's steps (25 at most).
    int max_evaluations = default_max_evaluations;
};

// How a search ended: at a root, or why not, with the numbers for the error.
struct RootSearchResult {
    enum class Ending {
        Root,
        RanOut,       // the evaluations ran out before the bracket closed
        NotBracketed, // no change of sign found (between two ends: also where f gave a NaN)
        NotANumber,   // from a guess: f gave a NaN, at bracket.a
        NoInterval,   // from a guess: low above high, or a guess that is NaN
    };
    Ending ending = Ending::Root;
    // The root; where the evaluations ran out, the middle of the last bracket; else
    // bracket.a.
    double x = 0.0;
    // Where the search stopped, for the error.
    RootBracket bracket;
    // Of the function, all of them (from a guess, the two that the error of a search that ran
    // out reports at the ends of its last bracket included).
    int evaluations = 0;

    bool found() const { return ending == Ending::Root; }
    // How root_search_failure's text opens for this ending: "no convergence", "root not
    // bracketed", "the function is not a number" or "no interval to search"; "" for a root.
    const char* what() const;
    // x where found, else RuntimeError InvalidArgument with root_search_failure's text and
    // Cause::RootNotConverged where the evaluations ran out, Cause::RootNotBracketed otherwise.
    double root(std::string_view label = {}) const;
};

// A root of f, searched for from `guess`, clamped into [low, high]: stepped out from it on
// both sides (or, of a monotone function, on the side of the root) to a change of sign,
// then closed in on by TOMS 748.
RootSearchResult search_from_guess(const RealFunction& f, double guess,
                                   const RootSearchOptions& options);

// The one change of sign between `from` and `end`, where f has opposite signs or is zero at
// an end: walked to from `from` in steps growing threefold from options.first_step, a dozen
// at most before the rest of the way is taken at once, then closed in on by TOMS 748. A
// bracket found near `from` keeps TOMS 748 off the many bisections that a wide stretch would
// cost. A bracket across 0 is walked again from 0, where f changes on that scale: a root
// near 1e-306 with a first step of 1e-303 lies far below where TOMS 748 would get from a
// bracket of width 1. Where a step below an ulp of `from` lands back on it and f there has
// the other sign than from.fx (a value the caller settled in a surer form than f), `from` is
// the root. A NaN from f is not caught: it ends the search as RanOut or NotBracketed.
RootSearchResult search_between(const RealFunction& f, RootPoint from, RootPoint end,
                                const RootSearchOptions& options);

// The same by safeguarded Newton (after Numerical Recipes' rtsafe), for a falling f with its
// slope, from `start` inside `ends`, where f(a) ≥ 0 ≥ f(b) (values not yet known may be
// NaN): the sign of f at each point tells on which side of the root it lies, so the bracket
// shrinks with every evaluation; a step that leaves it, or that does not halve the step
// before last, becomes a bisection. Done when a step is within 2 ulps of where it lands or
// the bracket has closed on neighbouring doubles. Of the options only max_evaluations
// counts; the slope is taken as free.
RootSearchResult search_between(const RealFunction& f, const RealFunction& slope, RootBracket ends,
                                double start, const RootSearchOptions& options);

// The failure with the numbers, as QuantLib's solvers state it, and the variable searched
// where it is not the caller's own: "<what>: f[a,b] -> [fa,fb] after N evaluations" and
// ", <label>".
std::string root_search_failure(std::string_view what, const RootBracket& bracket, int evaluations,
                                std::string_view label = {});

// How wide a bracket around numbers of this size may be and count as closed: 4 ulps of them,
// which rounding in f can leave undecided, plus twice the resolution.
double closed_width(double size, double resolution);

// Whether a and b have opposite signs, neither of them zero (nor NaN).
inline bool opposite(double a, double b) {
    return (a > 0 && b < 0) || (a < 0 && b > 0);
}

} // namespace vantelo
