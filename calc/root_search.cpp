#include "calc/root_search.h"

#include <boost/math/policies/policy.hpp>
#include <boost/math/tools/toms748_solve.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>

namespace vantelo {
namespace {

bool opposite(double a, double b) {
    return (a > 0 && b < 0) || (a < 0 && b > 0);
}

// Whether [a, b] has closed, as TOMS 748 is told to close it.
bool closed(double a, double b, double resolution) {
    return b - a <= closed_width(std::min(std::fabs(a), std::fabs(b)), resolution);
}

} // namespace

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

namespace {

// A stretch walked from `near` in `direction` (+1 or −1), where f changes sign between
// `near` and `far` or is 0 at `far`.
struct Stretch {
    RootPoint near;
    RootPoint far;
    double direction;
};

// From `from` towards `end` in steps growing threefold from `first_step`, to the first point
// where f's sign differs from the one before, or is 0: the stretch from that one before.
// After a dozen steps (a step of 500 from one of 1e-3) the rest of the way is taken at once.
Stretch step_towards(const Function& f, RootPoint from, RootPoint end, double first_step) {
    constexpr int most_steps = 12;
    const double direction = end.x > from.x ? 1 : -1;
    Stretch stretch{from, end, direction};
    int steps = 0;
    for (double step = first_step;; step *= 3) {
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

// A stretch across 0 walked again from 0, towards the end whose sign differs from f(0):
// f changes fastest there.
RootApproach walk_again_from_zero(const Function& f, const Stretch& stretch, const RootWalk& walk) {
    const RootPoint zero{0.0, f(0.0)};
    return opposite(zero.fx, stretch.far.fx) || zero.fx == 0
               ? walk_and_close(f, zero, stretch.far, walk)
               : walk_and_close(f, zero, stretch.near, walk);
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
// solved.
RootApproach close_walked(const Function& f, const RootBracket& bracket, const RootWalk& walk) {
    if (bracket.a == bracket.b && opposite(bracket.fa, bracket.fb)) {
        return {RootApproach::Closed, bracket.a, bracket};
    }
    if ((bracket.fa > 0) == (bracket.fb > 0) || !(bracket.a < bracket.b)) {
        return {RootApproach::NotBracketed, bracket.a, bracket};
    }
    const RootBracket reached =
        close_in(f, bracket, walk.resolution, static_cast<std::uintmax_t>(walk.max_evaluations));
    const double x = reached.a + (reached.b - reached.a) / 2;
    if (!closed(reached.a, reached.b, walk.resolution) && reached.a != reached.b) {
        return {RootApproach::RanOut, x, reached};
    }
    return {RootApproach::Closed, x, reached};
}

// f at x, counted; a NaN ends the search, as no sign can be read from it.
double evaluate(const Function& f, double x, int& evaluations) {
    ++evaluations;
    const double value = f(x);
    if (std::isnan(value)) {
        root_search_failed("the function is not a number", {x, x, value, value}, evaluations,
                           Cause::RootNotBracketed);
    }
    return value;
}

} // namespace

void root_search_failed(const char* what, const RootBracket& bracket, int evaluations,
                        Cause cause) {
    std::ostringstream out;
    out.precision(17);
    out << what << ": f[" << bracket.a << "," << bracket.b << "] -> [" << bracket.fa << ","
        << bracket.fb << "] after " << evaluations << " evaluations";
    throw RuntimeError(ErrorKind::InvalidArgument, out.str(), cause);
}

RootBracket bracket_root(const Function& f, const RootSearchOptions& options, int& evaluations) {
    if (!(options.low <= options.high) || std::isnan(options.guess)) {
        root_search_failed("no interval to search", {options.low, options.high}, evaluations,
                           options.not_bracketed);
    }
    const double guess = std::clamp(options.guess, options.low, options.high);
    const double f_guess = evaluate(f, guess, evaluations);
    if (f_guess == 0) {
        return {guess, guess, 0, 0};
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
    double step = options.first_step > 0 && std::isfinite(options.first_step)
                      ? options.first_step
                      : default_first_step * std::max(1.0, std::fabs(guess));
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
                return {above, next_above, f_above, value};
            }
            above = next_above;
            f_above = value;
        }
        const double next_below = std::max(options.low, guess - step);
        if (down && next_below < below && evaluations < options.max_evaluations) {
            const double value = evaluate(f, next_below, evaluations);
            if (value == 0 || opposite(value, f_guess)) {
                return {next_below, below, value, f_below};
            }
            below = next_below;
            f_below = value;
        }
        step *= 3;
    }
    root_search_failed("root not bracketed", {below, above, f_below, f_above}, evaluations,
                       options.not_bracketed);
}

double solve_bracketed(const Function& f, const RootBracket& bracket, double resolution,
                       int max_evaluations, int& evaluations) {
    if (bracket.fa == 0) {
        return bracket.a;
    }
    if (bracket.fb == 0) {
        return bracket.b;
    }
    if (!opposite(bracket.fa, bracket.fb) || !(bracket.a < bracket.b)) {
        root_search_failed("root not bracketed", bracket, evaluations, Cause::RootNotBracketed);
    }
    const double width = std::max(resolution, std::numeric_limits<double>::denorm_min());
    // Boost counts down from the evaluations left; ours are counted as they happen.
    const auto allowed = static_cast<std::uintmax_t>(std::max(1, max_evaluations - evaluations));
    const RootBracket reached =
        close_in([&](double x) { return evaluate(f, x, evaluations); }, bracket, width, allowed);
    const double a = reached.a;
    const double b = reached.b;
    if (a != b && !closed(a, b, width)) {
        const double fa = evaluate(f, a, evaluations);
        const double fb = evaluate(f, b, evaluations);
        root_search_failed("no convergence", {a, b, fa, fb}, evaluations, Cause::RootNotConverged);
    }
    return a + (b - a) / 2;
}

double closed_width(double size, double resolution) {
    // 4 ulps: the rounding of f's terms can leave the sign undecided across that much.
    constexpr double rounding = 4 * std::numeric_limits<double>::epsilon();
    return rounding * size + 2 * resolution;
}

RootBracket close_in(const Function& f, const RootBracket& bracket, double resolution,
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

RootApproach walk_and_close(const Function& f, RootPoint from, RootPoint end,
                            const RootWalk& walk) {
    if (from.fx == 0) {
        return {RootApproach::Closed, from.x, {}};
    }
    const Stretch stretch = step_towards(f, from, end, std::min(default_first_step, walk.scale));
    if (stretch.far.fx == 0) {
        return {RootApproach::Closed, stretch.far.x, {}};
    }
    if (from.x != 0 && straddles_zero(stretch)) {
        return walk_again_from_zero(f, stretch, walk);
    }
    return close_walked(f, in_rising_order(stretch), walk);
}

RootFound find_root(const Function& f, const RootSearchOptions& options) {
    int evaluations = 0;
    const RootBracket bracket = bracket_root(f, options, evaluations);
    const double x =
        solve_bracketed(f, bracket, options.resolution, options.max_evaluations, evaluations);
    return {x, evaluations};
}

} // namespace vantelo
