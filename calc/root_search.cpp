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
                      : 1e-3 * std::max(1.0, std::fabs(guess));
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
                       int max_evaluations, int& evaluations, bool must_converge) {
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
    const auto close_enough = [width](double a, double b) {
        return b - a <=
               4 * std::numeric_limits<double>::epsilon() * std::min(std::fabs(a), std::fabs(b)) +
                   2 * width;
    };
    // The bracket is checked above: Boost's own check has nothing to report. Boost counts
    // down from the evaluations left and leaves those it spent; ours are counted as they
    // happen.
    using namespace boost::math::policies;
    const policy<domain_error<ignore_error>> no_errors;
    std::uintmax_t allowed =
        static_cast<std::uintmax_t>(std::max(1, max_evaluations - evaluations));
    const auto [a, b] = boost::math::tools::toms748_solve(
        [&](double x) { return evaluate(f, x, evaluations); }, bracket.a, bracket.b, bracket.fa,
        bracket.fb, close_enough, allowed, no_errors);
    if (a != b && !close_enough(a, b) && must_converge) {
        const double fa = evaluate(f, a, evaluations);
        const double fb = evaluate(f, b, evaluations);
        root_search_failed("no convergence", {a, b, fa, fb}, evaluations, Cause::RootNotConverged);
    }
    return a + (b - a) / 2;
}

RootFound find_root(const Function& f, const RootSearchOptions& options) {
    int evaluations = 0;
    const RootBracket bracket = bracket_root(f, options, evaluations);
    const double x =
        solve_bracketed(f, bracket, options.resolution, options.max_evaluations, evaluations);
    return {x, evaluations};
}

} // namespace vantelo
