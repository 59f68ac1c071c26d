#include "calc/rate_search.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "calc/annuity.h"
#include "calc/annuity_detail.h"
#include "calc/errors.h"
#include "calc/scaled.h"

namespace vantelo {
namespace {

using namespace detail;

// Rates are searched as x = log(1 + r), which maps r > −1 onto the whole line; beyond
// these bounds (1 + r)^1 is no longer a positive finite double.
constexpr double min_log_rate = -745.0;
constexpr double max_log_rate = 709.0;
constexpr int max_iterations = 200;

[[noreturn]] void no_result(const std::string& detail) {
    throw RuntimeError(ErrorKind::InvalidArgument, detail);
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
    int* evaluations;

    double operator()(double x) const {
        ++*evaluations;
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
// root of log a(x) = log k for every k > 0. log a is convex (for whole m a sum of
// exponentials, e^(−x) + … + e^(−m·x)), with slope −m far left, −1 far right and
// −(m+1)/2 at x = 0: its tangents there bound the root from the left, so Newton started
// at the largest of their roots climbs to the root from one side without overshooting.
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
    int* evaluations;

    double value(double x) const {
        ++*evaluations;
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

double newton_on_level_annuity(const LogAnnuity& f, double x) {
    // Safeguarded Newton (after Numerical Recipes' rtsafe): f falls, so its sign tells on
    // which side of the root x lies and the bracket [lo, hi] shrinks with every
    // evaluation; a step that leaves it, or that does not halve the step before last,
    // becomes a bisection.
    double lo = min_log_rate;
    double hi = max_log_rate;
    bool below_seen = false; // a value above zero: the root lies right of it
    bool above_seen = false; // a value below zero: the root lies left of it
    double step = hi - lo;
    double step_before = step;
    for (int i = 0; i < max_iterations; ++i) {
        const double fx = f.value(x);
        if (fx == 0) {
            return x;
        }
        if (fx > 0) {
            lo = x;
            below_seen = true;
        } else {
            hi = x;
            above_seen = true;
        }
        const double slope = f.slope(x);
        double next = x - fx / slope;
        if (!(next > lo && next < hi) || std::fabs(2 * fx) > std::fabs(step_before * slope)) {
            next = lo + (hi - lo) / 2;
        }
        step_before = step;
        step = next - x;
        // Done when the step is within the precision of x, or when the bracket has closed
        // on neighbouring doubles and rounding decides nothing more.
        if (std::fabs(step) <= 2 * std::numeric_limits<double>::epsilon() * std::fabs(next) ||
            next == lo || next == hi) {
            // Closing in on an end with no change of sign seen on its side: the root may lie
            // beyond the rates a double holds. The upper end was never evaluated (the
            // search can close on it from below); its value tells.
            if ((!below_seen && next == min_log_rate) ||
                (!above_seen && next > max_log_rate - 1 && f.value(max_log_rate) > 0)) {
                no_result("rate: the rate is beyond range");
            }
            return next;
        }
        x = next;
    }
    no_result("rate: Newton search did not settle");
}

// Brent's method (after Brent, "Algorithms for Minimization without Derivatives", zeroin)
// on a bracket where f changes sign.
double brent(const Relation& f, double a, double b, double fa, double fb) {
    // Near x = 0 the bracket closes to an absolute width. The relation changes there on the
    // scale of 1/n (through u = n·x), so with a long term the width shrinks with it.
    const double resolution = std::max(1e-300 / std::max(1.0, std::fabs(f.nper)),
                                       std::numeric_limits<double>::denorm_min());
    double c = a, fc = fa, d = b - a, e = d;
    for (int i = 0; i < max_iterations; ++i) {
        if ((fb > 0) == (fc > 0)) {
            c = a;
            fc = fa;
            d = e = b - a;
        }
        if (std::fabs(fc) < std::fabs(fb)) {
            a = b;
            b = c;
            c = a;
            fa = fb;
            fb = fc;
            fc = fa;
        }
        const double tol = 2 * std::numeric_limits<double>::epsilon() * std::fabs(b) + resolution;
        const double m = (c - b) / 2;
        if (std::fabs(m) <= tol || fb == 0) {
            return b;
        }
        if (std::fabs(e) >= tol && std::fabs(fa) > std::fabs(fb)) {
            // Inverse quadratic interpolation, or the secant when only two points differ.
            double p, q;
            const double s = fb / fa;
            if (a == c) {
                p = 2 * m * s;
                q = 1 - s;
            } else {
                const double qa = fa / fc, r = fb / fc;
                p = s * (2 * m * qa * (qa - r) - (b - a) * (r - 1));
                q = (qa - 1) * (r - 1) * (s - 1);
            }
            if (p > 0) {
                q = -q;
            } else {
                p = -p;
            }
            // Accept the interpolation only if it falls well inside the bracket and
            // shrinks faster than bisection would.
            if (2 * p < std::min(3 * m * q - std::fabs(tol * q), std::fabs(e * q))) {
                e = d;
                d = p / q;
            } else {
                d = e = m;
            }
        } else {
            d = e = m;
        }
        a = b;
        fa = fb;
        b += std::fabs(d) > tol ? d : (m > 0 ? tol : -tol);
        fb = f(b);
    }
    no_result("rate: Brent search did not settle");
}

// Any other signs: scan outward from the start on both sides, in steps growing
// threefold, for the first change of sign, then close in on it. The first step is no
// wider than 1/n, the scale on which the relation changes near zero with a long term.
double scan_for_root(const Relation& f, double start) {
    const double f_start = f(start);
    if (f_start == 0) {
        return start;
    }
    double previous[2] = {start, start};
    double f_previous[2] = {f_start, f_start};
    bool done[2] = {false, false};
    for (double step = std::min(1e-3, 1 / std::fabs(f.nper)); !(done[0] && done[1]); step *= 3) {
        for (int side = 0; side < 2; ++side) {
            if (done[side]) {
                continue;
            }
            double x = side == 0 ? start + step : start - step;
            if (x >= max_log_rate || x <= min_log_rate) {
                x = side == 0 ? max_log_rate : min_log_rate;
                done[side] = true;
            }
            const double fx = f(x);
            if (fx == 0) {
                return x;
            }
            if ((fx > 0) != (f_previous[side] > 0)) {
                return brent(f, previous[side], x, f_previous[side], fx);
            }
            previous[side] = x;
            f_previous[side] = fx;
        }
    }
    no_result("rate: no change of sign over the whole range of rates");
}

} // namespace

RateSearch solve_rate(double nper, double pmt, double pv, double fv, int due,
                      std::optional<double> guess) {
    const Call call("rate", {nper, pmt, pv, fv, static_cast<double>(due)});
    call.require_finite();
    RateSearch search;
    const auto result = [&](double x) {
        const double r = std::expm1(x);
        if (!(r > -1) || !std::isfinite(r)) {
            call.fail("the rate is beyond range");
        }
        search.rate = r;
        return search;
    };

    const bool starts = due != 0;
    const bool level_loan = fv == 0 && nper > 0 && ((pv > 0 && pmt < 0) || (pv < 0 && pmt > 0));

    if (level_loan) {
        // The amount is k payments' worth; due at the start, the first payment is the
        // amount paid at once and the rest is an annuity of n − 1 payments due at the end.
        const double payment_size = std::fabs(pmt);
        const double amount = std::fabs(pv);
        const double m = starts ? nper - 1 : nper;
        if (m == 0 && amount == payment_size) {
            call.fail("one payment equal to the amount leaves the rate undetermined");
        }
        if (m > 0 && (!starts || amount > payment_size)) {
            // amount − n·payment, rounded once: zero exactly when the payments add up to
            // the amount (or do so as the program adds them). It and d are formed scaled: a
            // term or an amount near 1e-300 would leave them few digits.
            const Scaled surplus = scaled_fma(-nper, payment_size, amount);
            if (surplus.significand == 0 || pv + pmt * nper == 0) {
                return result(0.0);
            }
            const double log_k =
                std::log(starts ? amount - payment_size : amount) - std::log(payment_size);
            const double d = to_double(surplus / scaled(payment_size) / scaled(m));
            const double log1p_d = std::isfinite(d) && d > -1 ? std::log1p(d) : log_k - std::log(m);
            const LogAnnuity f{m, log_k, log1p_d, &search.evaluations};
            const double tangent_at_zero = -2 * log1p_d / (m + 1);
            const double far_right = -log_k;
            const double far_left = -log_k / m;
            double start = std::max({tangent_at_zero, far_right, far_left});
            if (guess && *guess > -1 && std::isfinite(*guess)) {
                start = std::log1p(*guess);
            }
            start = std::clamp(start, min_log_rate, max_log_rate);
            return result(newton_on_level_annuity(f, start));
        }
        if (m >= 0) {
            call.fail("no rate gives this payment");
        }
        // A fraction of one payment due at the start: unusual, searched below.
    }

    if (pmt == 0) {
        // pv·(1+r)^n + fv = 0: (1+r)^n = −fv/pv, one rate when the two have opposite signs.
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
        return result(log_ratio / nper);
    }

    // The inputs' size, whose binary exponent scales the relation.
    const double scale = std::max({std::fabs(pmt), std::fabs(pv), std::fabs(fv)});
    if (nper == 0) {
        // Every rate or none satisfies pv + fv = 0.
        call.fail("the rate is not determined");
    }
    const Relation f{nper, pmt, pv, fv, due, std::ilogb(scale), &search.evaluations};
    if (f(0.0) == 0) {
        // Zero satisfies it; make sure the relation is not satisfied by every rate.
        if (f(0.5) == 0 && f(-0.5) == 0) {
            call.fail("the rate is not determined");
        }
        return result(0.0);
    }
    double start = 0.0;
    if (guess && *guess > -1 && std::isfinite(*guess)) {
        start = std::clamp(std::log1p(*guess), min_log_rate, max_log_rate);
    }
    return result(scan_for_root(f, start));
}

double rate(double nper, double pmt, double pv, double fv, int due, std::optional<double> guess) {
    return solve_rate(nper, pmt, pv, fv, due, guess).rate;
}

} // namespace vantelo
