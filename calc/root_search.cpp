#include "calc/root_search.h"

#include <boost/math/policies/policy.hpp>
#include <boost/math/tools/toms748_solve.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>

#include "calc/errors.h"

namespace vantelo {
namespace {

using Ending = RootSearchResult::Ending;

// The first step as the options give it, or, where they give none that can be taken, one
// on the scale of the start.
double first_step(const RootSearchOptions& options, double start) {
    return options.first_step > 0 && std::isfinite(options.first_step)
               ? options.first_step
               : default_first_step * std::max(1.0, std::fabs(start));
}

// Whether [a, b] has closed, as TOMS 748 is told to close it.
bool closed(double a, double b, double resolution) {
    return b - a <= closed_width(std::min(std::fabs(a), std::fabs(b)), resolution);
}

// TOMS 748 on [a, b] where f changes sign (fa and fb given, neither 0), for at most `allowed`
// evaluations of f. Returns the bracket it reached, closed to closed_width of its nearer end
// or not; the values at its ends are not kept (NaN).
RootBracket close_in(const RealFunction& f, const RootBracket& bracket, double resolution,
                     std::uintmax_t allowed) {
    // The caller has checked the bracket: Boost's own check has nothing to report.
    using namespace boost::math::policies;
    const policy<domain_error<ignore_error>> no_errors;
    const auto [a, b] = boost::math::tools::toms748_solve(
        [&f](double x) { return f(x); }, bracket.a, bracket.b, bracket.fa, bracket.fb,
        [resolution](double low, double high) { return closed(low, high, resolution); }, allowed,
        no_errors);
    return {a, b};
}

// The search from a guess.

// A NaN from f, which ends a search from a guess, as no sign can be read from it; thrown
// from within TOMS 748, which has no other way out.
struct NotANumberAt {
    double x;
    double value;
};

// f at x, counted.
double evaluate(const RealFunction& f, double x, int& evaluations) {
    ++evaluations;
    const double value = f(x);
    if (std::isnan(value)) {
        throw NotANumberAt{x, value};
    }
    return value;
}

RootSearchResult ended(Ending ending, const RootBracket& bracket, int evaluations) {
    return {ending, bracket.a, bracket, evaluations};
}

// The interval around the guess where f changes sign (or an end where it is 0), with the
// values at its ends; or how the stepping out ended.
RootSearchResult bracket_from_guess(const RealFunction& f, double guess,
                                    const RootSearchOptions& options, int& evaluations) {
    if (!(options.low <= options.high) || std::isnan(guess)) {
        return ended(Ending::NoInterval, {options.low, options.high}, evaluations);
    }
    guess = std::clamp(guess, options.low, options.high);
    const double f_guess = evaluate(f, guess, evaluations);
    if (f_guess == 0) {
        return ended(Ending::Root, {guess, guess, 0, 0}, evaluations);
    }
    // Of a monotone function the sign at the guess tells on which side the root lies.
    bool up = true;
    bool down = true;
    if (options.monotone != Monotone::Unknown) {
        const bool root_above = (f_guess < 0) == (options.monotone == Monotone::Rising);
        up = root_above;
        down = !root_above;
    }
    // The nearest points on either side where f still has the guess's sign.
    double above = guess;
    double f_above = f_guess;
    double below = guess;
    double f_below = f_guess;
    double step = first_step(options, guess);
    while (evaluations < options.max_evaluations) {
        up = up && above < options.high;
        down = down && below > options.low;
        if (!up && !down) {
            break;
        }
        // Steps that the doubles cannot tell from the last point are passed over: they only
        // grow.
        const double next_above = std::min(options.high, guess + step);
        if (up && next_above > above) {
            const double value = evaluate(f, next_above, evaluations);
            if (value == 0 || opposite(value, f_guess)) {
                return ended(Ending::Root, {above, next_above, f_above, value}, evaluations);
            }
            above = next_above;
            f_above = value;
        }
        const double next_below = std::max(options.low, guess - step);
        if (down && next_below < below && evaluations < options.max_evaluations) {
            const double value = evaluate(f, next_below, evaluations);
            if (value == 0 || opposite(value, f_guess)) {
                return ended(Ending::Root, {next_below, below, value, f_below}, evaluations);
            }
            below = next_below;
            f_below = value;
        }
        step *= 3;
    }
    return ended(Ending::NotBracketed, {below, above, f_below, f_above}, evaluations);
}

// TOMS 748 on a bracket where f changes sign; a zero at an end is that end. Where it does
// not close, the values at the ends of the last bracket are evaluated for the error.
RootSearchResult close_from_guess(const RealFunction& f, const RootBracket& bracket,
                                  const RootSearchOptions& options, int& evaluations) {
    if (bracket.fa == 0) {
        return {Ending::Root, bracket.a, bracket, evaluations};
    }
    if (bracket.fb == 0) {
        return {Ending::Root, bracket.b, bracket, evaluations};
    }
    const double width = std::max(options.resolution, std::numeric_limits<double>::denorm_min());
    // Boost counts down from the evaluations left; ours are counted as they happen.
    const auto allowed =
        static_cast<std::uintmax_t>(std::max(1, options.max_evaluations - evaluations));
    RootBracket reached =
        close_in([&](double x) { return evaluate(f, x, evaluations); }, bracket, width, allowed);
    const double x = reached.a + (reached.b - reached.a) / 2;
    if (reached.a != reached.b && !closed(reached.a, reached.b, width)) {
        reached.fa = evaluate(f, reached.a, evaluations);
        reached.fb = evaluate(f, reached.b, evaluations);
        return {Ending::RanOut, x, reached, evaluations};
    }
    return {Ending::Root, x, reached, evaluations};
}

// The search between two ends.

// A stretch walked from `near` in `direction` (+1 or −1), where f changes sign between
// `near` and `far` or is 0 at `far`.
struct Stretch {
    RootPoint near;
    RootPoint far;
    double direction;
};

// From `from` towards `end` in steps growing threefold from `first`, to the first point
// where f's sign differs from the one before, or is 0: the stretch from that one before.
// After a dozen steps (a step of 500 from one of 1e-3) the rest of the way is taken at once.
Stretch step_towards(const RealFunction& f, RootPoint from, RootPoint end, double first) {
    constexpr int most_steps = 12;
    const double direction = end.x > from.x ? 1 : -1;
    Stretch stretch{from, end, direction};
    int steps = 0;
    for (double step = first;; step *= 3) {
        const double x = from.x + direction * step;
        if (!(direction * (end.x - x) > 0) || ++steps > most_steps) {
            stretch.far = end;
            return stretch;
        }
        stretch.far = {x, f(x)};
        if (stretch.far.fx == 0 || (stretch.far.fx > 0) != (stretch.near.fx > 0)) {
            return stretch;
        }
        stretch.near = stretch.far;
    }
}

bool straddles_zero(const Stretch& stretch) {
    return (stretch.near.x < 0) != (stretch.far.x < 0) && stretch.near.x != 0 && stretch.far.x != 0;
}

RootBracket in_rising_order(const Stretch& stretch) {
    const RootPoint& near = stretch.near;
    const RootPoint& far = stretch.far;
    return stretch.direction > 0 ? RootBracket{near.x, far.x, near.fx, far.fx}
                                 : RootBracket{far.x, near.x, far.fx, near.fx};
}

// TOMS 748 on a bracket found by a walk. A bracket of one point whose ends differ in sign
// has closed on it: a step below an ulp of the start lands back on it, and f's value there
// differs in sign from the one the caller gave, settled in a surer form, only where f is
// zero within its rounding. Where its ends' signs do not differ (a NaN from f), nothing is
// solved. The evaluations are left for the caller to count.
RootSearchResult close_walked(const RealFunction& f, const RootBracket& bracket,
                              const RootSearchOptions& options) {
    if (bracket.a == bracket.b && opposite(bracket.fa, bracket.fb)) {
        return {Ending::Root, bracket.a, bracket};
    }
    if ((bracket.fa > 0) == (bracket.fb > 0) || !(bracket.a < bracket.b)) {
        return {Ending::NotBracketed, bracket.a, bracket};
    }
    const RootBracket reached = close_in(f, bracket, options.resolution,
                                         static_cast<std::uintmax_t>(options.max_evaluations));
    const double x = reached.a + (reached.b - reached.a) / 2;
    if (!closed(reached.a, reached.b, options.resolution) && reached.a != reached.b) {
        return {Ending::RanOut, x, reached};
    }
    return {Ending::Root, x, reached};
}

// The walk and its closing on f, which counts its own evaluations; a stretch across 0 is
// walked again from 0, towards the end whose sign differs from f(0): f changes fastest there.
RootSearchResult walk_and_close(const RealFunction& f, RootPoint from, RootPoint end,
                                const RootSearchOptions& options) {
    if (from.fx == 0) {
        return {Ending::Root, from.x, {}};
    }
    const Stretch stretch = step_towards(f, from, end, first_step(options, from.x));
    if (stretch.far.fx == 0) {
        return {Ending::Root, stretch.far.x, {}};
    }
    if (from.x != 0 && straddles_zero(stretch)) {
        const RootPoint zero{0.0, f(0.0)};
        return opposite(zero.fx, stretch.far.fx) || zero.fx == 0
                   ? walk_and_close(f, zero, stretch.far, options)
                   : walk_and_close(f, zero, stretch.near, options);
    }
    return close_walked(f, in_rising_order(stretch), options);
}

// The point a bisection takes: the middle, or, where the ends have one sign and differ by
// more than the digits of a double (a bracket from 1e-298 to 9 about a root at 1e-296),
// their geometric mean: halving in value would take a step for every power of two between
// the ends, a thousand, where this takes one for every halving of their count.
double bisection_point(const RootBracket& bracket) {
    constexpr double apart = 0x1p53;
    if (bracket.a > 0 && bracket.b > apart * bracket.a) {
        return std::sqrt(bracket.a) * std::sqrt(bracket.b);
    }
    if (bracket.b < 0 && bracket.a < apart * bracket.b) {
        return -(std::sqrt(-bracket.a) * std::sqrt(-bracket.b));
    }
    return bracket.a + (bracket.b - bracket.a) / 2;
}

} // namespace

const char* RootSearchResult::what() const {
    switch (ending) {
    case Ending::Root:
        return "";
    case Ending::RanOut:
        return "no convergence";
    case Ending::NotBracketed:
        return "root not bracketed";
    case Ending::NotANumber:
        return "the function is not a number";
    case Ending::NoInterval:
        return "no interval to search";
    }
    return "";
}

double RootSearchResult::root(std::string_view label) const {
    if (found()) {
        return x;
    }
    throw RuntimeError(
        ErrorKind::InvalidArgument, root_search_failure(what(), bracket, evaluations, label),
        ending == Ending::RanOut ? Cause::RootNotConverged : Cause::RootNotBracketed);
}

RootSearchResult search_from_guess(const RealFunction& f, double guess,
                                   const RootSearchOptions& options) {
    int evaluations = 0;
    try {
        const RootSearchResult bracketed = bracket_from_guess(f, guess, options, evaluations);
        if (!bracketed.found()) {
            return bracketed;
        }
        return close_from_guess(f, bracketed.bracket, options, evaluations);
    } catch (const NotANumberAt& nan) {
        return ended(Ending::NotANumber, {nan.x, nan.x, nan.value, nan.value}, evaluations);
    }
}

RootSearchResult search_between(const RealFunction& f, RootPoint from, RootPoint end,
                                const RootSearchOptions& options) {
    int evaluations = 0;
    const RealFunction counted = [&f, &evaluations](double x) {
        ++evaluations;
        return f(x);
    };
    RootSearchResult result = walk_and_close(counted, from, end, options);
    result.evaluations = evaluations;
    return result;
}

RootSearchResult search_between(const RealFunction& f, const RealFunction& slope, RootBracket ends,
                                double start, const RootSearchOptions& options) {
    // Done when a step is within 2 ulps of where it lands: rounding decides the rest.
    constexpr double settled = 2 * std::numeric_limits<double>::epsilon();
    RootBracket& bracket = ends;
    double x = start;
    double step = bracket.b - bracket.a;
    double step_before = step;
    int spent = 0;
    while (spent < options.max_evaluations) {
        const double fx = f(x);
        ++spent;
        if (fx == 0) {
            return {Ending::Root, x, bracket, spent};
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
        // Bisect where Newton's step leaves the bracket or does not halve the step before last.
        if (!(next >= bracket.a && next <= bracket.b) ||
            std::fabs(2 * fx) > std::fabs(step_before * slope_x)) {
            next = bisection_point(bracket);
        }
        step_before = step;
        step = next - x;
        // Also done when the bracket has closed on neighbouring doubles.
        if (std::fabs(step) <= settled * std::fabs(next) || next == bracket.a ||
            next == bracket.b) {
            return {Ending::Root, next, bracket, spent};
        }
        x = next;
    }
    return {Ending::RanOut, x, bracket, spent};
}

std::string root_search_failure(std::string_view what, const RootBracket& bracket, int evaluations,
                                std::string_view label) {
    std::ostringstream out;
    out.precision(17);
    out << what << ": f[" << bracket.a << "," << bracket.b << "] -> [" << bracket.fa << ","
        << bracket.fb << "] after " << evaluations << " evaluations";
    if (!label.empty()) {
        out << ", " << label;
    }
    return out.str();
}

double closed_width(double size, double resolution) {
    // 4 ulps: the rounding of f's terms can leave the sign undecided across that much.
    constexpr double rounding = 4 * std::numeric_limits<double>::epsilon();
    return rounding * size + 2 * resolution;
}

} // namespace vantelo
