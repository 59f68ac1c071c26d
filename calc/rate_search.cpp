#include "calc/rate_search.h"

#include <boost/math/policies/policy.hpp>
#include <boost/math/tools/toms748_solve.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <optional>
#include <sstream>
#include <string>

#include "calc/annuity.h"
#include "calc/annuity_detail.h"
#include "calc/scaled.h"

namespace vantelo {
namespace {

using namespace detail;

// Rates are searched as x = log(1 + r), which maps r > −1 onto the whole line. Below
// min_log_rate (e^x < 2^−54) the rate e^x − 1 rounds to −1; above max_log_rate, the
// logarithm of the largest double rounded down, it overflows.
constexpr double min_log_rate = -54 * std::numbers::ln2;
constexpr double max_log_rate = 0x1.62e42fefa39efp+9;
constexpr int max_evaluations = 200;

// An objective with the count of its evaluations, kept beside it as a solver keeps its
// own: the objectives are plain functions of x.
template <class Objective>
class Counted {
public:
    explicit Counted(const Objective& f) : f_(f) {}

    double operator()(double x) {
        ++evaluations_;
        return f_(x);
    }
    const Objective& objective() const { return f_; }
    int evaluations() const { return evaluations_; }

private:
    Objective f_;
    int evaluations_ = 0;
};

// An interval of x with the objective's values at its ends; NaN for an end whose sign is
// known without an evaluation.
struct Bracket {
    double a, b;
    double fa = std::numeric_limits<double>::quiet_NaN();
    double fb = std::numeric_limits<double>::quiet_NaN();
};

// The error of a failed search, its numbers in what() as QuantLib's solvers give them:
// "root not bracketed: f[a,b] -> [fa,fb] after N evaluations". Ends not evaluated yet are
// evaluated for it.
template <class Objective>
[[noreturn]] void search_failed(const Call& call, const char* what, Counted<Objective>& f,
                                Bracket bracket) {
    if (std::isnan(bracket.fa)) {
        bracket.fa = f(bracket.a);
    }
    if (std::isnan(bracket.fb)) {
        bracket.fb = f(bracket.b);
    }
    std::ostringstream out;
    out.precision(17);
    out << what << ": f[" << bracket.a << "," << bracket.b << "] -> [" << bracket.fa << ","
        << bracket.fb << "] after " << f.evaluations() << " evaluations, x = log(1 + rate)";
    call.fail(out.str());
}

// The rate at x, or the error where no double above −1 holds it.
RateSearch found(const Call& call, double x, int evaluations) {
    const double r = std::expm1(x);
    if (!(r > -1) || !std::isfinite(r)) {
        std::ostringstream out;
        out.precision(17);
        out << "the root x = " << x << " gives no rate above -1 after " << evaluations
            << " evaluations, x = log(1 + rate)";
        call.fail(out.str());
    }
    return {r, evaluations};
}

// n·pmt + pv + fv = 0, summed exactly or as the relation sums them at zero (doubles, held
// scaled so that no product sinks to a zero that is none): the rate is exactly 0, on which
// no search lands exactly.
bool pays_back_at_no_interest(double nper, double pmt, double pv, double fv) {
    return exact_sum({{pv, 1}, {pmt, nper}, {fv, 1}}).significand == 0 ||
           (scaled(pv) + scaled(pmt) * scaled(nper) + scaled(fv)).significand == 0;
}

// No payments: pv·(1+r)^n + fv = 0 gives (1+r)^n = −fv/pv, one rate when the two have
// opposite signs.
RateSearch single_sum_rate(const Call& call, double nper, double pv, double fv) {
    if (nper == 0 || pv == 0 || fv == 0 || (pv > 0) == (fv > 0)) {
        call.fail("no rate, or every rate, fits");
    }
    const double ratio = -fv / pv;
    double log_ratio;
    if (ratio > 0.5 && ratio < 2) {
        log_ratio = std::log1p((-fv - pv) / pv); // the numerator is exact here
    } else if (ratio >= std::numeric_limits<double>::min() && std::isfinite(ratio)) {
        log_ratio = std::log(ratio);
    } else {
        log_ratio = std::log(std::fabs(fv)) - std::log(std::fabs(pv));
    }
    return found(call, log_ratio / nper, 0);
}

// The relation at x = log(1 + r); only its sign and its zeros matter. Divided by (1+r)^n
// where that grows, and by 2^scale, which brings the inputs to at most 2 in size, so that
// its terms stay in range for most inputs. 1 + r is taken as e^x and n·log(1+r) as n·x:
// formed from r they would collapse near −100 %. The terms are formed scaled; where the
// largest of them still lies beyond the normal doubles the value is divided by a power of
// two that brings it to about 1, which keeps its sign, and keeps it from sinking to a zero
// that is no root.
struct Relation {
    double nper, pmt, pv, fv;
    int due;
    long scale;

    double operator()(double x) const {
        Scaled terms[3];
        if (x == 0) {
            terms[0] = scaled(pv);
            terms[1] = scaled(pmt) * scaled(nper);
            terms[2] = scaled(fv);
        } else {
            const double rate = std::expm1(x);
            const double u = nper * x;
            const Scaled payments = scaled(pmt) * scaled(due != 0 ? std::exp(x) : 1.0);
            const Scaled factor = growth_factor(u, nper, x, rate);
            if (u <= 0) {
                terms[0] = scaled(pv) * scaled_exp(u);
                terms[1] = payments * factor;
                terms[2] = scaled(fv);
            } else {
                terms[0] = scaled(pv);
                terms[1] = payments * factor;
                terms[2] = scaled(fv) * scaled_exp(-u);
            }
        }
        constexpr long none = std::numeric_limits<long>::min();
        long top = none;
        for (Scaled& term : terms) {
            term.exponent -= scale;
            if (term.significand != 0) {
                top = std::max(top, term.exponent);
            }
        }
        if (top == none) {
            return 0;
        }
        // In range: the largest term is normal and the sum of three cannot overflow.
        const bool in_range = top > std::numeric_limits<double>::min_exponent &&
                              top < std::numeric_limits<double>::max_exponent - 1;
        double value = 0;
        for (Scaled& term : terms) {
            if (!in_range) {
                term.exponent -= top;
            }
            value += to_double(term);
        }
        return value;
    }
};

// log(expm1(y)) for y > 0 without overflow.
double log_expm1(double y) {
    return y > 30 ? y + std::log1p(-std::exp(-y)) : std::log(std::expm1(y));
}

// L(z) = log(sinh(z/2)/(z/2)): even, 0 at 0, z²/24 near it, |z|/2 − log|z| far from it.
double log_sinhc(double z) {
    const double h = std::fabs(z) / 2;
    if (h < 0.1) {
        // Its series, the sum of 2^2k·B_2k·h^2k/(2k·(2k)!): the next term is below 2e-19.
        const double h2 = h * h;
        return h2 * (1.0 / 6 +
                     h2 * (-1.0 / 180 + h2 * (1.0 / 2835 + h2 * (-1.0 / 37800 + h2 / 467775))));
    }
    if (h < 20) {
        return std::log(std::sinh(h) / h);
    }
    return h - std::log(2 * h) + std::log1p(-std::exp(-2 * h));
}

// For a level annuity of m > 0 payments due at the end of each period, the present-value
// factor a(x) = (1 − e^(−m·x))/(e^x − 1) falls from +∞ to 0 as x = log(1+r) rises: one
// root of log a(x) = log k for every k > 0. The slope of log a is (h(m·x) − h(x))/x − 1
// with h(y) = y/(e^y − 1), which falls with a slope between −1/2 and 0: so it lies between
// −1 and −m everywhere, from −m far left through −(m+1)/2 at x = 0 to −1 far right. log a
// is convex for m ≥ 1 (for whole m the log of a sum of exponentials, e^(−x) + … + e^(−m·x))
// and concave for m < 1.
//
// Two things follow. The root lies between c and c/m, c = log(m/k) the objective's value
// at 0 over the two extreme slopes: a bracket known before any evaluation. And for m ≥ 1
// the tangents at 0 and far out bound the root from the left, so Newton started at the
// largest of their roots climbs to the root from one side without overshooting.
//
// Near x = 0 the two logarithms in log a nearly cancel, and a root found from them keeps
// only the digits they share (a rate of 1e-8 would come out with 9). There the same
// equation is solved as log(a/m) = log(k/m), with log(a(x)/m) = −(m+1)·x/2 + L(m·x) − L(x)
// and log(k/m) = log1p(d) for d = (amount − n·payment)/(m·payment): every term keeps its
// relative precision, and the numerator of d is rounded once.
struct LogAnnuity {
    double m;
    double log_k;   // log k
    double log1p_d; // log(k/m)

    double operator()(double x) const {
        if (std::fabs(x) * std::max(m, 1.0) <= 1) {
            return -(m + 1) * x / 2 + log_sinhc(m * x) - log_sinhc(x) - log1p_d;
        }
        // log(1 − e^(−m·x)) for x > 0, log(e^(−m·x) − 1) for x < 0: both are log(m·|x|) where
        // m·|x| (a term near 1e-320) sinks below the normal doubles, and are taken as
        // log m + log |x| there, which keeps the digits that m·|x| would lose.
        const bool tiny_term = std::fabs(m * x) < 1e-280;
        double log_a;
        if (x > 0) {
            log_a = (tiny_term ? std::log(m) + std::log(x) : std::log(-std::expm1(-m * x))) -
                    log_expm1(x);
        } else {
            log_a = (tiny_term ? std::log(m) + std::log(-x) : log_expm1(-m * x)) -
                    std::log(-std::expm1(x));
        }
        return log_a - log_k;
    }

    double slope(double x) const {
        if (std::fabs(m * x) < 1e-4 && std::fabs(x) < 1e-4) {
            // Series near 0, where the two terms below cancel.
            return -(m + 1) / 2 + (m * m - 1) * x / 12;
        }
        // m/(e^(m·x) − 1) is 1/x where m·x sinks below the normal doubles.
        const double first = std::fabs(m * x) < 1e-280 ? 1 / x : m / std::expm1(m * x);
        return first + 1 / std::expm1(-x);
    }
};

// Safeguarded Newton (after Numerical Recipes' rtsafe) on a falling objective, from x inside
// a bracket with f(a) ≥ 0 ≥ f(b): the sign of f at each point tells on which side of the
// root it lies, so the bracket shrinks with every evaluation; a step that leaves it, or
// that does not halve the step before last, becomes a bisection.
double safeguarded_newton(const Call& call, Counted<LogAnnuity>& f, Bracket bracket, double x) {
    double step = bracket.b - bracket.a;
    double step_before = step;
    while (f.evaluations() < max_evaluations) {
        const double fx = f(x);
        if (fx == 0) {
            return x;
        }
        if (fx > 0) {
            bracket.a = x;
            bracket.fa = fx;
        } else {
            bracket.b = x;
            bracket.fb = fx;
        }
        const double slope = f.objective().slope(x);
        double next = x - fx / slope;
        if (!(next >= bracket.a && next <= bracket.b) ||
            std::fabs(2 * fx) > std::fabs(step_before * slope)) {
            next = bracket.a + (bracket.b - bracket.a) / 2;
        }
        step_before = step;
        step = next - x;
        // Done when the step is within the precision of x, or when the bracket has closed
        // on neighbouring doubles and rounding decides nothing more.
        if (std::fabs(step) <= 2 * std::numeric_limits<double>::epsilon() * std::fabs(next) ||
            next == bracket.a || next == bracket.b) {
            return next;
        }
        x = next;
    }
    search_failed(call, "no convergence", f, bracket);
}

// A level loan: an amount and payments of opposite signs, no future value. Due at the
// start, the first payment is the amount paid at once and the rest is an annuity of
// n − 1 payments due at the end; a fraction of one payment due at the start is left to
// any_signs_rate.
RateSearch level_loan_rate(const Call& call, double nper, double pmt, double pv, int due,
                           std::optional<double> start) {
    const bool starts = due != 0;
    const double payment_size = std::fabs(pmt);
    const double amount = std::fabs(pv);
    const double m = starts ? nper - 1 : nper;
    if (m == 0 && amount == payment_size) {
        call.fail("one payment equal to the amount leaves the rate undetermined");
    }
    if (m == 0 || (starts && amount <= payment_size)) {
        call.fail("no rate gives this payment");
    }
    if (pays_back_at_no_interest(nper, pmt, pv, 0)) {
        return {0.0, 0};
    }
    // The amount is k payments' worth. amount − n·payment is rounded once, and it and d are
    // formed scaled: a term or an amount near 1e-300 would leave them few digits.
    const Scaled surplus = scaled_fma(-nper, payment_size, amount);
    const double log_k = std::log(starts ? amount - payment_size : amount) - std::log(payment_size);
    const double d = to_double(surplus / scaled(payment_size) / scaled(m));
    const double log1p_d = std::isfinite(d) && d > -1 ? std::log1p(d) : log_k - std::log(m);
    Counted f(LogAnnuity{m, log_k, log1p_d});

    // The bracket between c = log(m/k) and c/m; where it reaches beyond the rates that
    // doubles hold, its end there is evaluated, and a root beyond it is refused. Near
    // d = −1 (k a sliver of m) log1p(d) keeps few digits of 1 + d, and c is taken from log k.
    const double c = d > -0.5 ? -log1p_d : std::log(m) - log_k;
    const double low = std::min(c, c / m);
    const double high = std::max(c, c / m);
    Bracket bracket{std::clamp(low, min_log_rate, max_log_rate),
                    std::clamp(high, min_log_rate, max_log_rate)};
    if (bracket.a != low) {
        bracket.fa = f(bracket.a);
    }
    if (bracket.b != high) {
        bracket.fb = bracket.b == bracket.a && !std::isnan(bracket.fa) ? bracket.fa : f(bracket.b);
    }
    if (bracket.fa < 0 || bracket.fb > 0) {
        search_failed(call, "root not bracketed", f, bracket);
    }

    const double tangent_at_zero = -2 * log1p_d / (m + 1);
    const double far_right = -log_k;
    const double far_left = -log_k / m;
    const double from = start.value_or(std::max({tangent_at_zero, far_right, far_left}));
    const double x = safeguarded_newton(call, f, bracket, std::clamp(from, bracket.a, bracket.b));
    return found(call, x, f.evaluations());
}

// TOMS 748 (Alefeld, Potra and Shi, "Algorithm 748: enclosing zeros of continuous
// functions", 1995, as Boost.Math gives it) on a bracket where f changes sign.
double bracketed_solve(const Call& call, Counted<Relation>& f, const Bracket& bracket) {
    if ((bracket.fa > 0) == (bracket.fb > 0) || !(bracket.a < bracket.b)) {
        search_failed(call, "root not bracketed", f, bracket);
    }
    // Near x = 0 the bracket closes to an absolute width. The relation changes there on the
    // scale of 1/n (through u = n·x), so with a long term the width shrinks with it.
    const double resolution = std::max(1e-300 / std::max(1.0, std::fabs(f.objective().nper)),
                                       std::numeric_limits<double>::denorm_min());
    const auto close_enough = [resolution](double a, double b) {
        return b - a <=
               4 * std::numeric_limits<double>::epsilon() * std::min(std::fabs(a), std::fabs(b)) +
                   2 * resolution;
    };
    // The bracket is checked above: Boost's own check has nothing to report.
    using namespace boost::math::policies;
    const policy<domain_error<ignore_error>> no_errors;
    std::uintmax_t evaluations = max_evaluations; // the most allowed; Boost leaves those spent
    const auto [a, b] = boost::math::tools::toms748_solve(
        [&f](double x) { return f(x); }, bracket.a, bracket.b, bracket.fa, bracket.fb, close_enough,
        evaluations, no_errors);
    if (!close_enough(a, b) && a != b) {
        search_failed(call, "no convergence", f, {a, b});
    }
    return a + (b - a) / 2;
}

// Any other signs: scan outward from the start on both sides, in steps growing threefold,
// for the first change of sign, then close in on it. The first step is no wider than 1/n,
// the scale on which the relation changes near zero with a long term.
double scan_and_solve(const Call& call, Counted<Relation>& f, double start) {
    const double f_start = f(start);
    if (f_start == 0) {
        return start;
    }
    // The points reached on each side, above and below the start.
    Bracket reached{start, start, f_start, f_start};
    bool done_above = false;
    bool done_below = false;
    for (double step = std::min(1e-3, 1 / std::fabs(f.objective().nper));
         !(done_above && done_below); step *= 3) {
        if (!done_above) {
            const double x = std::min(start + step, max_log_rate);
            done_above = x == max_log_rate;
            const double fx = f(x);
            if (fx == 0) {
                return x;
            }
            if ((fx > 0) != (reached.fb > 0)) {
                return bracketed_solve(call, f, {reached.b, x, reached.fb, fx});
            }
            reached.b = x;
            reached.fb = fx;
        }
        if (!done_below) {
            const double x = std::max(start - step, min_log_rate);
            done_below = x == min_log_rate;
            const double fx = f(x);
            if (fx == 0) {
                return x;
            }
            if ((fx > 0) != (reached.fa > 0)) {
                return bracketed_solve(call, f, {x, reached.a, fx, reached.fa});
            }
            reached.a = x;
            reached.fa = fx;
        }
    }
    search_failed(call, "root not bracketed", f, reached);
}

// Any signs, through the relation itself: zero when the payments add up, unless every
// rate fits; otherwise a scan for a change of sign.
RateSearch any_signs_rate(const Call& call, double nper, double pmt, double pv, double fv, int due,
                          std::optional<double> start) {
    // The inputs' size, whose binary exponent scales the relation.
    const double scale = std::max({std::fabs(pmt), std::fabs(pv), std::fabs(fv)});
    Counted f(Relation{nper, pmt, pv, fv, due, std::ilogb(scale)});
    if (pays_back_at_no_interest(nper, pmt, pv, fv)) {
        const double above = f(0.5);
        if (above == 0) {
            const double below = f(-0.5);
            if (below == 0) {
                search_failed(call, "every rate fits", f, {-0.5, 0.5, below, above});
            }
        }
        return {0.0, f.evaluations()};
    }
    const double x =
        scan_and_solve(call, f, std::clamp(start.value_or(0.0), min_log_rate, max_log_rate));
    return found(call, x, f.evaluations());
}

} // namespace

RateSearch solve_rate(double nper, double pmt, double pv, double fv, int due,
                      std::optional<double> guess) {
    const Call call("rate", {nper, pmt, pv, fv, static_cast<double>(due)});
    call.require_finite();
    std::optional<double> start;
    if (guess && *guess > -1 && std::isfinite(*guess)) {
        start = std::log1p(*guess);
    }
    if (pmt == 0) {
        return single_sum_rate(call, nper, pv, fv);
    }
    if (nper == 0) {
        call.fail("every rate or none fits: the rate is not determined");
    }
    const bool level_loan = fv == 0 && nper > 0 && pv != 0 && (pv > 0) != (pmt > 0);
    if (level_loan && !(due != 0 && nper < 1)) {
        return level_loan_rate(call, nper, pmt, pv, due, start);
    }
    return any_signs_rate(call, nper, pmt, pv, fv, due, start);
}

double rate(double nper, double pmt, double pv, double fv, int due, std::optional<double> guess) {
    return solve_rate(nper, pmt, pv, fv, due, guess).rate;
}

} // namespace vantelo
