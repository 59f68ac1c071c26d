#include "calc/annuity.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>

#include "calc/errors.h"

namespace vantelo {
namespace {

// Rates are searched as x = log(1 + r), which maps r > −1 onto the whole line; beyond
// these bounds (1 + r)^1 is no longer a positive finite double.
constexpr double min_log_rate = -745.0;
constexpr double max_log_rate = 709.0;
constexpr int max_iterations = 200;

[[noreturn]] void no_result(const std::string& detail) {
    throw RuntimeError(ErrorKind::InvalidArgument, detail);
}

std::string describe_arguments(const char* name, std::initializer_list<double> values) {
    std::ostringstream out;
    out.precision(17);
    out << name << '(';
    const char* separator = "";
    for (double v : values) {
        out << separator << v;
        separator = ", ";
    }
    out << ')';
    return out.str();
}

void require_finite(const char* name, std::initializer_list<double> values) {
    for (double v : values) {
        if (!std::isfinite(v)) {
            no_result(describe_arguments(name, values) + ": argument not finite");
        }
    }
}

double finite_result(double result, const char* name, std::initializer_list<double> values) {
    if (!std::isfinite(result)) {
        no_result(describe_arguments(name, values) + ": no finite result");
    }
    return result;
}

// Growth over the term, split so that neither part overflows: with u = n·log1p(r),
// (1+r)^n − 1 = expm1(u). For u ≤ 0 the relation is used as it stands; for u > 0 it is
// divided by (1+r)^n, which keeps every term finite and leaves its sign.
struct Growth {
    bool scaled;     // the relation was divided by (1+r)^n
    double compound; // (1+r)^n, or 1/(1+r)^n when scaled
    double factor;   // ((1+r)^n − 1)/r, or that divided by (1+r)^n when scaled
};

Growth growth(double rate, double nper) {
    const double u = nper * std::log1p(rate);
    if (u <= 0) {
        return {false, std::exp(u), std::expm1(u) / rate};
    }
    return {true, std::exp(-u), -std::expm1(-u) / rate};
}

double due_factor(double rate, int due) {
    return due != 0 ? 1.0 + rate : 1.0;
}

} // namespace

double present_value(double rate, double nper, double pmt, double fv, int due) {
    const auto args = {rate, nper, pmt, fv, static_cast<double>(due)};
    require_finite("present_value", args);
    if (rate == 0) {
        return finite_result(-fv - pmt * nper, "present_value", args);
    }
    const Growth g = growth(rate, nper);
    const double annuity = pmt * due_factor(rate, due) * g.factor;
    const double pv = g.scaled ? -(fv * g.compound + annuity) : -(fv + annuity) / g.compound;
    return finite_result(pv, "present_value", args);
}

double payment(double rate, double nper, double pv, double fv, int due) {
    const auto args = {rate, nper, pv, fv, static_cast<double>(due)};
    require_finite("payment", args);
    if (rate == 0) {
        return finite_result(-(pv + fv) / nper, "payment", args);
    }
    const Growth g = growth(rate, nper);
    const double owed = g.scaled ? pv + fv * g.compound : pv * g.compound + fv;
    return finite_result(-owed / (due_factor(rate, due) * g.factor), "payment", args);
}

double periods(double rate, double pmt, double pv, double fv, int due) {
    const auto args = {rate, pmt, pv, fv, static_cast<double>(due)};
    require_finite("periods", args);
    if (rate == 0) {
        return finite_result(-(pv + fv) / pmt, "periods", args);
    }
    // (1+r)^n = (c − fv)/(c + pv) with c = pmt·(1+r·t)/r, written as 1 + (−fv − pv)/(c + pv)
    // so that log1p keeps the precision of small rates.
    const double c = pmt * due_factor(rate, due) / rate;
    const double n = std::log1p((-fv - pv) / (c + pv)) / std::log1p(rate);
    return finite_result(n, "periods", args);
}

namespace {

// The relation at x = log(1 + r) over inputs scaled to at most 1 in size; only its sign
// and its zeros matter. Divided by (1+r)^n where that grows, so it stays finite.
struct Relation {
    double nper, pmt, pv, fv;
    int due;
    int* evaluations;

    double operator()(double x) const {
        ++*evaluations;
        if (x == 0) {
            return pv + pmt * nper + fv;
        }
        const double rate = std::expm1(x);
        const Growth g = growth(rate, nper);
        const double annuity = pmt * g.factor * (due != 0 ? 1.0 + rate : 1.0);
        return g.scaled ? pv + annuity + fv * g.compound : pv * g.compound + annuity + fv;
    }
};

// log(expm1(y)) for y > 0 without overflow.
double log_expm1(double y) {
    return y > 30 ? y + std::log1p(-std::exp(-y)) : std::log(std::expm1(y));
}

// For a level annuity of m > 0 payments due at the end of each period, the present-value
// factor a(x) = (1 − e^(−m·x))/(e^x − 1) falls from +∞ to 0 as x = log(1+r) rises: one
// root of log a(x) = log k for every k > 0. log a is convex (for whole m a sum of
// exponentials, e^(−x) + … + e^(−m·x)), with slope −m far left, −1 far right and
// −(m+1)/2 at x = 0: its tangents there bound the root from the left, so Newton started
// at the largest of their roots climbs to the root from one side without overshooting.
struct LogAnnuity {
    double m;
    double log_k;
    int* evaluations;

    double value(double x) const {
        ++*evaluations;
        double log_a;
        if (x > 0) {
            log_a = std::log(-std::expm1(-m * x)) - log_expm1(x);
        } else if (x < 0) {
            log_a = log_expm1(-m * x) - std::log(-std::expm1(x));
        } else {
            log_a = std::log(m);
        }
        return log_a - log_k;
    }

    double slope(double x) const {
        if (std::fabs(m * x) < 1e-4 && std::fabs(x) < 1e-4) {
            // Series near 0, where the two terms below cancel.
            return -(m + 1) / 2 + (m * m - 1) * x / 12;
        }
        return m / std::expm1(m * x) + 1 / std::expm1(-x);
    }
};

double newton_on_level_annuity(const LogAnnuity& f, double x) {
    // Safeguarded Newton (after Numerical Recipes' rtsafe): the bracket [lo, hi] shrinks
    // with every evaluation, and a step that leaves it becomes a bisection.
    double lo = min_log_rate;
    double hi = max_log_rate;
    for (int i = 0; i < max_iterations; ++i) {
        const double fx = f.value(x);
        if (fx == 0) {
            return x;
        }
        if (fx > 0) {
            lo = x;
        } else {
            hi = x;
        }
        double next = x - fx / f.slope(x);
        if (!(next > lo && next < hi)) {
            next = lo + (hi - lo) / 2;
        }
        if (std::fabs(next - x) <= 2e-16 * std::fabs(next) || next == x) {
            return next;
        }
        x = next;
    }
    no_result("rate: Newton search did not settle");
}

// Brent's method (after Brent, "Algorithms for Minimization without Derivatives", zeroin)
// on a bracket where f changes sign.
double brent(const Relation& f, double a, double b, double fa, double fb) {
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
        const double tol = 2 * std::numeric_limits<double>::epsilon() * std::fabs(b) + 1e-300;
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
// threefold, for the first change of sign, then close in on it.
double scan_for_root(const Relation& f, double start) {
    const double f_start = f(start);
    if (f_start == 0) {
        return start;
    }
    double previous[2] = {start, start};
    double f_previous[2] = {f_start, f_start};
    bool done[2] = {false, false};
    for (double step = 1e-3; !(done[0] && done[1]); step *= 3) {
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
            if (std::isnan(fx)) {
                continue;
            }
            if (!std::isnan(f_previous[side]) && (fx > 0) != (f_previous[side] > 0)) {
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
    const auto args = {nper, pmt, pv, fv, static_cast<double>(due)};
    require_finite("rate", args);
    RateSearch search;
    const auto result = [&](double x) {
        const double r = std::expm1(x);
        if (!(r > -1) || !std::isfinite(r)) {
            no_result(describe_arguments("rate", args) + ": the rate is beyond range");
        }
        search.rate = r;
        return search;
    };

    // Scaled so that the relation stays finite for any finite inputs.
    const double scale = std::max({std::fabs(pmt), std::fabs(pv), std::fabs(fv)});
    const bool starts = due != 0;
    const bool level_loan = fv == 0 && nper > 0 && ((pv > 0 && pmt < 0) || (pv < 0 && pmt > 0));

    if (level_loan) {
        // The amount is k payments' worth; due at the start, the first payment is the
        // amount paid at once and the rest is an annuity of n − 1 payments due at the end.
        const double payment_size = std::fabs(pmt);
        const double m = starts ? nper - 1 : nper;
        const double k =
            starts ? (std::fabs(pv) - payment_size) / payment_size : std::fabs(pv) / payment_size;
        if (m == 0 && k == 0) {
            no_result(describe_arguments("rate", args) +
                      ": one payment equal to the amount leaves the rate undetermined");
        }
        if (m > 0 && k > 0) {
            if (k == m || pv + pmt * nper == 0) {
                return result(0.0);
            }
            const LogAnnuity f{m, std::log(k), &search.evaluations};
            const double tangent_at_zero = 2 * std::log(m / k) / (m + 1);
            const double far_right = -std::log(k);
            const double far_left = -std::log(k) / m;
            double start = std::max({tangent_at_zero, far_right, far_left});
            if (guess && *guess > -1) {
                start = std::log1p(*guess);
            }
            start = std::clamp(start, min_log_rate, max_log_rate);
            return result(newton_on_level_annuity(f, start));
        }
        if (m >= 0) {
            no_result(describe_arguments("rate", args) + ": no rate gives this payment");
        }
        // A fraction of one payment due at the start: unusual, searched below.
    }

    if (scale == 0 || (nper == 0)) {
        // Every rate or none satisfies pv + fv = 0.
        no_result(describe_arguments("rate", args) + ": the rate is not determined");
    }
    const Relation f{nper, pmt / scale, pv / scale, fv / scale, due, &search.evaluations};
    if (f(0.0) == 0) {
        // Zero satisfies it; make sure the relation is not satisfied by every rate.
        if (f(0.5) == 0 && f(-0.5) == 0) {
            no_result(describe_arguments("rate", args) + ": the rate is not determined");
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
