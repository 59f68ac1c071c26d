#include "calc/annuity.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <sstream>
#include <string>
#include <utility>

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

// A number as significand·2^exponent, the significand 0 or of size in [0.5, 1). Products,
// quotients and sums of the relation's factors held so cannot leave the range of doubles
// part-way (e^−807 underflows, times a rate of 1e93 it would not), and each rounds as the
// same operation on doubles does where that stays in range: there the results are the
// same to the last bit.
struct Scaled {
    double significand = 0;
    long exponent = 0;
};

Scaled normalised(double significand, long exponent) {
    int shift = 0;
    significand = std::frexp(significand, &shift);
    return {significand, exponent + shift};
}

Scaled scaled(double value) {
    return normalised(value, 0);
}

Scaled operator-(Scaled a) {
    return {-a.significand, a.exponent};
}

Scaled operator*(Scaled a, Scaled b) {
    return normalised(a.significand * b.significand, a.exponent + b.exponent);
}

Scaled operator/(Scaled a, Scaled b) {
    return normalised(a.significand / b.significand, a.exponent - b.exponent);
}

Scaled operator+(Scaled a, Scaled b) {
    if (a.significand == 0) {
        return b;
    }
    if (b.significand == 0) {
        return a;
    }
    if (a.exponent < b.exponent) {
        std::swap(a, b);
    }
    // Past 2000 binary places the smaller one leaves no trace in the sum.
    const int gap = static_cast<int>(std::min(a.exponent - b.exponent, 2000L));
    return normalised(a.significand + std::ldexp(b.significand, -gap), a.exponent);
}

// Rounded once, to a subnormal, zero or an infinity where the number lies beyond the
// normal doubles.
double to_double(Scaled a) {
    return std::ldexp(a.significand, static_cast<int>(std::clamp(a.exponent, -4000L, 4000L)));
}

// e^u, also where it lies beyond the doubles: 2^k·e^(u − k·log 2), the reduction in two parts
// (Cody and Waite, as fdlibm's exp) so that it is exact to the precision of u. Sizes beyond
// e^±2^20 are clamped there; none of the other factors, a few doubles, comes near them.
Scaled scaled_exp(double u) {
    if (!(std::fabs(u) < 708) && std::isfinite(u)) {
        constexpr double ln2_high = 0x1.62e42feep-1; // k·ln2_high is exact for |k| < 2^21
        constexpr double ln2_low = 0x1.a39ef35793c76p-33;
        const double clamped = std::clamp(u, -0x1p20, 0x1p20);
        const double k = std::nearbyint(clamped / std::numbers::ln2);
        const double rest = (clamped - k * ln2_high) - k * ln2_low;
        return normalised(std::exp(rest), static_cast<long>(k));
    }
    return scaled(std::exp(u));
}

// Growth over the term, split so that neither part overflows: with u = n·log1p(r),
// (1+r)^n − 1 = expm1(u). For u ≤ 0 the relation is used as it stands; for u > 0 it is
// divided by (1+r)^n, which keeps every term finite and leaves its sign.
struct Growth {
    double u;      // log (1+r)^n
    Scaled factor; // ((1+r)^n − 1)/r, or that divided by (1+r)^n when scaled

    // Where (1+r)^n grows the relation is divided by it.
    bool scaled() const { return u > 0; }
};

// ((1+r)^n − 1)/r, or, for u > 0, that divided by (1+r)^n, from u = n·log(1+r). Where u would
// sink below the normal doubles (a term or a rate near 1e-300) and lose its digits, the
// factor is its limit n·log(1+r)/r, to which it is then equal in every digit a double
// holds.
Scaled growth_factor(double u, double nper, double log1p_rate, double rate) {
    if (std::fabs(u) < 1e-280) {
        return scaled(nper) * (scaled(log1p_rate) / scaled(rate));
    }
    return scaled(u > 0 ? -std::expm1(-u) : std::expm1(u)) / scaled(rate);
}

Growth growth(double rate, double nper) {
    const double log1p_rate = std::log1p(rate);
    const double u = nper * log1p_rate;
    return {u, growth_factor(u, nper, log1p_rate, rate)};
}

double due_factor(double rate, int due) {
    return due != 0 ? 1.0 + rate : 1.0;
}

// A sum of doubles and of exact products, rounded once at the end (error-free
// transformations after Ogita, Rump and Oishi, "Accurate sum and dot product", 2005): as
// precise as if summed in twice the precision, so a near cancellation keeps its digits.
class CompensatedSum {
public:
    void add(double value) {
        const double sum = high_ + value;
        const double back = sum - high_;
        low_ += (high_ - (sum - back)) + (value - back);
        high_ = sum;
    }
    void add_product(double a, double b) {
        const double product = a * b;
        add(product);
        low_ += std::fma(a, b, -product);
    }
    double value() const { return high_ + low_; }

private:
    double high_ = 0;
    double low_ = 0;
};

// a·b, a term of an exact sum; a plain term is a·1.
struct Product {
    double a, b;
};

// Σ a·b over exact products, brought first to a common scale: a power of two that makes
// the largest product about 1. That is exact, and then no product nor rounding error that
// matters can underflow or overflow, however far apart the sizes of the factors.
Scaled exact_sum(std::initializer_list<Product> terms) {
    constexpr long none = std::numeric_limits<long>::min();
    long top = none;
    for (const Product& t : terms) {
        if (t.a != 0 && t.b != 0) {
            top = std::max(top, static_cast<long>(std::ilogb(t.a)) + std::ilogb(t.b));
        }
    }
    if (top == none) {
        return {};
    }
    CompensatedSum sum;
    for (const Product& t : terms) {
        if (t.a != 0 && t.b != 0) {
            // a brought to [1, 2) and b given the rest of the scale, which only shrinks it:
            // b sinks below the normal doubles only in a product too small to count.
            const int a_exponent = std::ilogb(t.a);
            sum.add_product(std::ldexp(t.a, -a_exponent),
                            std::ldexp(t.b, static_cast<int>(a_exponent - top)));
        }
    }
    return normalised(sum.value(), top);
}

// a·b + c rounded once, as fma gives it, but formed at a scale that makes the larger of a·b
// and c about 1 (exact): where the result would sink below the normal doubles it keeps its
// digits.
Scaled scaled_fma(double a, double b, double c) {
    if (a == 0 || b == 0 || c == 0) {
        return scaled(a) * scaled(b) + scaled(c);
    }
    const int a_exponent = std::ilogb(a);
    const long top =
        std::max(static_cast<long>(a_exponent) + std::ilogb(b), static_cast<long>(std::ilogb(c)));
    return normalised(std::fma(std::ldexp(a, -a_exponent),
                               std::ldexp(b, static_cast<int>(a_exponent - top)),
                               std::ldexp(c, static_cast<int>(-top))),
                      top);
}

// log a, also for a beyond the doubles; NaN for a < 0, −∞ for 0.
double log_of(Scaled a) {
    const double value = to_double(a);
    if (value >= std::numeric_limits<double>::min() &&
        value <= std::numeric_limits<double>::max()) {
        return std::log(value);
    }
    // The exponent outweighs the significand's logarithm here: no cancellation.
    return std::log(a.significand) + static_cast<double>(a.exponent) * std::numbers::ln2;
}

} // namespace

double present_value(double rate, double nper, double pmt, double fv, int due) {
    const auto args = {rate, nper, pmt, fv, static_cast<double>(due)};
    require_finite("present_value", args);
    if (rate == 0) {
        return finite_result(to_double(-scaled(fv) + -(scaled(pmt) * scaled(nper))),
                             "present_value", args);
    }
    const Growth g = growth(rate, nper);
    const Scaled annuity = scaled(pmt) * scaled(due_factor(rate, due)) * g.factor;
    const Scaled pv = g.scaled() ? -(scaled(fv) * scaled_exp(-g.u) + annuity)
                                 : -((scaled(fv) + annuity) * scaled_exp(-g.u));
    return finite_result(to_double(pv), "present_value", args);
}

double payment(double rate, double nper, double pv, double fv, int due) {
    const auto args = {rate, nper, pv, fv, static_cast<double>(due)};
    require_finite("payment", args);
    if (rate == 0) {
        return finite_result(to_double(-(scaled(pv) + scaled(fv)) / scaled(nper)), "payment", args);
    }
    const Growth g = growth(rate, nper);
    const Scaled owed = g.scaled() ? scaled(pv) + scaled(fv) * scaled_exp(-g.u)
                                   : scaled(pv) * scaled_exp(g.u) + scaled(fv);
    const Scaled pmt = -owed / (scaled(due_factor(rate, due)) * g.factor);
    return finite_result(to_double(pmt), "payment", args);
}

double periods(double rate, double pmt, double pv, double fv, int due) {
    const auto args = {rate, pmt, pv, fv, static_cast<double>(due)};
    require_finite("periods", args);
    if (rate == 0) {
        return finite_result(to_double(-(scaled(pv) + scaled(fv)) / scaled(pmt)), "periods", args);
    }
    if (pmt == 0 && pv == 0 && fv == 0) {
        no_result(describe_arguments("periods", args) + ": every term fits");
    }

    // The relation times r gives (1+r)^n = N/D, N = pmt·(1+r·t) − fv·r, D = pmt·(1+r·t) + pv·r,
    // and (1+r)^n − 1 = q = r·(−(pv + fv)/D). D nearly cancels when the payment barely
    // covers the interest, so N and D are summed from exact products, each sum at a scale
    // of its own: N and D may lie a thousand binary places apart.
    const double rate_if_starts = due != 0 ? rate : 0;
    const Scaled numerator = exact_sum({{pmt, 1}, {pmt, rate_if_starts}, {-fv, rate}});
    const Scaled denominator = exact_sum({{pmt, 1}, {pmt, rate_if_starts}, {pv, rate}});
    const Scaled ratio = -exact_sum({{pv, 1}, {fv, 1}}) / denominator;
    const double q = to_double(scaled(rate) * ratio);
    Scaled n;
    if (std::fabs(q) < 0.5) {
        // n = log1p(q)/log1p(r), taken apart so that a tiny q (a tiny rate times a tiny
        // ratio) cannot sink below the doubles and with it a term that would not.
        const double log1p_q_over_q = q == 0 ? 1 : std::log1p(q) / q;
        n = scaled(log1p_q_over_q) * ratio * scaled(rate / std::log1p(rate));
    } else {
        // Far from 1, (1+r)^n itself: near 0 the sum 1 + q would lose what log needs.
        n = scaled(log_of(numerator / denominator)) / scaled(std::log1p(rate));
    }
    return finite_result(to_double(n), "periods", args);
}

namespace {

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

    const bool starts = due != 0;
    const bool level_loan = fv == 0 && nper > 0 && ((pv > 0 && pmt < 0) || (pv < 0 && pmt > 0));

    if (level_loan) {
        // The amount is k payments' worth; due at the start, the first payment is the
        // amount paid at once and the rest is an annuity of n − 1 payments due at the end.
        const double payment_size = std::fabs(pmt);
        const double amount = std::fabs(pv);
        const double m = starts ? nper - 1 : nper;
        if (m == 0 && amount == payment_size) {
            no_result(describe_arguments("rate", args) +
                      ": one payment equal to the amount leaves the rate undetermined");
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
            no_result(describe_arguments("rate", args) + ": no rate gives this payment");
        }
        // A fraction of one payment due at the start: unusual, searched below.
    }

    if (pmt == 0) {
        // pv·(1+r)^n + fv = 0: (1+r)^n = −fv/pv, one rate when the two have opposite signs.
        if (nper == 0 || pv == 0 || fv == 0 || (pv > 0) == (fv > 0)) {
            no_result(describe_arguments("rate", args) + ": no rate, or every rate, fits");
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
        no_result(describe_arguments("rate", args) + ": the rate is not determined");
    }
    const Relation f{nper, pmt, pv, fv, due, std::ilogb(scale), &search.evaluations};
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
