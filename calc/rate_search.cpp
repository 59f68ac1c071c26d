#include "calc/rate_search.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <numbers>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <utility>

#include "calc/annuity.h"
#include "calc/annuity_detail.h"
#include "calc/root_search.h"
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
// Of two rates, without a guess, the one nearest 10 % a period: where spreadsheets start.
constexpr double spreadsheet_start = 0.1;

// A value formed from terms held scaled, with the sum of their sizes, which bounds its
// rounding. The terms are divided by 2^scale; where the largest of them still lies beyond
// the normal doubles, by a further power of two that brings it to about 1, which keeps the
// value's sign, and keeps it from sinking to a zero that is no root.
struct Summed {
    double value = 0;
    double size = 0;

    // Zero within the rounding of its terms: the terms' exponentials are rounded by libm,
    // which may round two equal terms apart by a unit in the last place.
    bool vanishes() const {
        return std::fabs(value) <= 8 * std::numeric_limits<double>::epsilon() * size;
    }
};

// An objective that counts its evaluations, as a solver counts its own, in a count that
// the objectives of one search share: the objectives are plain functions of x.
template <class Objective>
class Counted {
public:
    Counted(const Objective& f, int& evaluations) : f_(f), evaluations_(&evaluations) {}

    double operator()(double x) {
        ++*evaluations_;
        return f_(x);
    }
    // The value with the sum of its terms' sizes, for an objective that gives them.
    Summed summed(double x) {
        ++*evaluations_;
        return f_.summed(x);
    }
    const Objective& objective() const { return f_; }
    int evaluations() const { return *evaluations_; }

private:
    Objective f_;
    int* evaluations_;
};

// A counted objective as the root search takes it.
template <class Objective>
Function as_function(Counted<Objective>& f) {
    return [&f](double x) { return f(x); };
}

// The error of a failed search, its numbers in what() as QuantLib's solvers give them:
// "root not bracketed: f[a,b] -> [fa,fb] after N evaluations". Ends not evaluated yet are
// evaluated for it.
template <class Objective>
[[noreturn]] void search_failed(const Call& call, const char* what, Counted<Objective>& f,
                                RootBracket bracket, Cause cause) {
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
    call.fail(out.str(), cause);
}

// The rate at x, or the error where no double above −1 holds it.
RateSearch found(const Call& call, double x, int evaluations) {
    const double r = std::expm1(x);
    if (!(r > -1) || !std::isfinite(r)) {
        std::ostringstream out;
        out.precision(17);
        out << "the root x = " << x << " gives no rate above -1 after " << evaluations
            << " evaluations, x = log(1 + rate)";
        call.fail(out.str(), Cause::BeyondRange);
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
        call.fail("no rate, or every rate, fits",
                  pv + fv == 0 && (nper == 0 || pv == 0) ? Cause::EveryValueFits : Cause::NoRate);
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

template <std::size_t N>
Summed sum_of(Scaled (&terms)[N], long scale) {
    constexpr long none = std::numeric_limits<long>::min();
    long top = none;
    for (Scaled& term : terms) {
        term.exponent -= scale;
        if (term.significand != 0) {
            top = std::max(top, term.exponent);
        }
    }
    if (top == none) {
        return {};
    }
    // In range: the largest term is normal and the sum of a few cannot overflow.
    const bool in_range = top > std::numeric_limits<double>::min_exponent &&
                          top < std::numeric_limits<double>::max_exponent - 2;
    Summed sum;
    for (Scaled& term : terms) {
        if (!in_range) {
            term.exponent -= top;
        }
        const double value = to_double(term);
        sum.value += value;
        sum.size += std::fabs(value);
    }
    return sum;
}

// The relation at x = log(1 + r); only its sign and its zeros matter. Divided by (1+r)^n
// where that grows, and by 2^scale, which brings the inputs to at most 2 in size, so that
// its terms stay in range for most inputs. 1 + r is taken as e^x and n·log(1+r) as n·x:
// formed from r they would collapse near −100 %.
struct Relation {
    double nper, pmt, pv, fv;
    int due;
    long scale;

    double operator()(double x) const { return summed(x).value; }

    Summed summed(double x) const {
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
        return sum_of(terms, scale);
    }
};

// A value held scaled over a size held scaled, as a Summed: the value in units of the size.
Summed relative_to(Scaled value, Scaled size) {
    if (size.significand == 0) {
        return {};
    }
    const long shift = std::clamp(value.exponent - size.exponent, -4000L, 4000L);
    return {std::ldexp(value.significand, static_cast<int>(shift)), size.significand};
}

// e^(a·x), a = of_n·n + plus, with its coefficient: a sum of exact products of the inputs.
struct Power {
    int of_n = 0, plus = 0;
    Product coefficient[8] = {};
    int count = 0;

    // Adds m·(of_pv·pv + of_pmt·pmt + of_fv·fv) for m = ±1 or ±n: exact products.
    void add(const double (&inputs)[3], const int (&of)[3], double m) {
        for (int j = 0; j < 3; ++j) {
            if (of[j] != 0) {
                coefficient[count++] = {inputs[j], of[j] * m};
            }
        }
    }
};

// Σ c·e^(a·x) over four powers whose coefficients sum to 0, in a form whose terms cancel
// only where the sum does. With the exponents in rising order b_0 ≤ … ≤ b_3 of a·x, by parts,
// Σ C_i·e^(b_(i−1))·(e^(b_i − b_(i−1)) − 1), C_i the sum of the coefficients from the i-th on,
// summed exactly: every factor but C_i is positive and formed from a difference of exponents
// through expm1, so that near x = 0 too, where all the exponentials are near 1, nothing
// cancels that the sum does not. Divided by e^(b_0); its size weighs each term by the
// rounding that its exponentials take from their arguments.
Summed sum_by_parts(Power (&powers)[4], double nper, double x) {
    // b − a, rounded once, and (b − a)·x, rounded twice. Beyond 2^20 it is clamped, as
    // scaled_exp clamps: a term that far below another is lost in it anyway.
    const auto difference = [nper](const Power& from, const Power& to) {
        return (to.of_n - from.of_n) * nper + (to.plus - from.plus);
    };
    const auto rise = [&difference, x](const Power& from, const Power& to) {
        return std::clamp(difference(from, to) * x, -0x1p20, 0x1p20);
    };
    for (int i = 1; i < 4; ++i) {
        for (int j = i; j > 0 && rise(powers[j - 1], powers[j]) < 0; --j) {
            std::swap(powers[j - 1], powers[j]);
        }
    }
    Scaled value;
    Scaled size;
    Scaled below = scaled(1); // e^(b_(i−1) − b_0)
    double below_exponent = 0;
    for (int i = 1; i < 4; ++i) {
        Product tail[24];
        std::size_t count = 0;
        for (int k = i; k < 4; ++k) {
            for (int j = 0; j < powers[k].count; ++j) {
                tail[count++] = powers[k].coefficient[j];
            }
        }
        const double gap = rise(powers[i - 1], powers[i]);
        // e^gap − 1, which is the gap itself, held scaled, where the gap would sink below
        // the normal doubles (a term near 1e-319) and lose its digits.
        const Scaled up = std::fabs(gap) < 1e-280
                              ? scaled(difference(powers[i - 1], powers[i])) * scaled(x)
                          : gap < 700 ? scaled(std::expm1(gap))
                                      : scaled_exp(gap);
        const Scaled term = exact_sum(std::span<const Product>(tail, count)) * below * up;
        value = value + term;
        // An exponential of a y rounded twice is off by up to 2 ulps of y relative to it.
        const double weight = 1 + (std::fabs(gap) + below_exponent) / 2;
        size = size + Scaled{std::fabs(term.significand), term.exponent} * scaled(weight);
        below = below * scaled_exp(gap);
        below_exponent += std::fabs(gap);
    }
    return relative_to(value, size);
}

// The coefficients of the relation times r = e^x − 1 as a sum of four exponentials,
// E(x) = Σ c·e^(a·x) over a = 0, 1, n and n + 1, as whole combinations of pv, pmt and fv:
//     due at the end:   −(pmt + fv), fv, pmt − pv, pv;
//     due at the start: −fv, fv − pmt, −pv, pv + pmt.
struct Coefficients {
    int of[4][3]; // [power][pv, pmt, fv]
};

Coefficients coefficients(int due) {
    if (due != 0) {
        return {{{0, 0, -1}, {0, -1, 1}, {-1, 0, 0}, {1, 1, 0}}};
    }
    return {{{0, -1, -1}, {0, 0, 1}, {-1, 1, 0}, {1, 0, 0}}};
}

// The relation in a form whose terms cancel only where the relation does, which settles the
// signs that Relation leaves to rounding: E(x) summed by parts, over r. Relation rounds
// pv·(1+r)^n and the payments' growth apart, and where their coefficient cancels (pv + pmt =
// 0 due at the start: 1 + r − √(1+r) over r for half a period) or the constant one does
// (pmt + fv = 0 near −100 %), it is left with their rounding, a zero that is none.
struct ExpandedRelation {
    double nper, pmt, pv, fv;
    int due;

    double operator()(double x) const { return summed(x).value; }

    Summed summed(double x) const {
        if (x == 0) {
            return relative_to(exact_sum({{pv, 1}, {pmt, nper}, {fv, 1}}),
                               scaled(std::fabs(pv)) +
                                   scaled(std::fabs(pmt)) * scaled(std::fabs(nper)) +
                                   scaled(std::fabs(fv)));
        }
        const double inputs[3] = {pv, pmt, fv};
        const Coefficients c = coefficients(due);
        Power powers[4];
        const int of_n[4] = {0, 0, 1, 1};
        const int plus[4] = {0, 1, 0, 1};
        for (int k = 0; k < 4; ++k) {
            powers[k].of_n = of_n[k];
            powers[k].plus = plus[k];
            powers[k].add(inputs, c.of[k], 1);
        }
        Summed sum = sum_by_parts(powers, nper, x);
        if (x < 0) { // r has the sign of x
            sum.value = -sum.value;
        }
        return sum;
    }
};

// The slope's sign in the same form. H' = e^(−n·x)·(R' − n·R) for the relation R = E/(e^x − 1),
// and (e^x − 1)²·(R' − n·R) = Σ c·((a − n − 1)·e^((a+1)·x) − (a − n)·e^(a·x)) =
//     n·c_0 − ((n + 1)·c_0 − (n − 1)·c_1)·e^x − n·c_1·e^(2x) − (c_n + c_(n+1))·e^((n+1)·x),
// whose coefficients sum to 0 too. Near x = 0, where it vanishes twice over, only the slope
// that RelationSlope forms keeps its digits: this one settles signs away from there.
struct ExpandedSlope {
    double nper, pmt, pv, fv;
    int due;

    Summed summed(double x) const {
        if (x == 0) {
            return {};
        }
        const double inputs[3] = {pv, pmt, fv};
        const Coefficients c = coefficients(due);
        Power powers[4];
        powers[0].add(inputs, c.of[0], nper);
        powers[1].plus = 1;
        powers[1].add(inputs, c.of[0], -nper);
        powers[1].add(inputs, c.of[0], -1);
        powers[1].add(inputs, c.of[1], nper);
        powers[1].add(inputs, c.of[1], -1);
        powers[2].plus = 2;
        powers[2].add(inputs, c.of[1], -nper);
        powers[3].of_n = 1;
        powers[3].plus = 1;
        powers[3].add(inputs, c.of[2], -1);
        powers[3].add(inputs, c.of[3], -1);
        return sum_by_parts(powers, nper, x);
    }
};

// The slope of log |a(x)| for the annuity factor a(x) = (1 − e^(−m·x))/(e^x − 1), m ≠ 0:
// m/(e^(m·x) − 1) + 1/(e^(−x) − 1), −(m+1)/2 at x = 0.
double log_annuity_slope(double m, double x) {
    if (std::fabs(m * x) < 1e-4 && std::fabs(x) < 1e-4) {
        // Series near 0, where the two terms below cancel.
        return -(m + 1) / 2 + (m * m - 1) * x / 12;
    }
    // m/(e^(m·x) − 1) is 1/x where m·x sinks below the normal doubles.
    const double first = std::fabs(m * x) < 1e-280 ? 1 / x : m / std::expm1(m * x);
    return first + 1 / std::expm1(-x);
}

// 1 + σ, the slope of log |e^x·a(x)| for payments due at the start: m/(e^(m·x) − 1) −
// 1/(e^x − 1), formed so: 1 + σ would lose it all for a large x, where it is about −e^(−x).
double start_slope(double m, double x) {
    if (std::fabs(m * x) < 1e-4 && std::fabs(x) < 1e-4) {
        return (1 - m) / 2 + (m * m - 1) * x / 12;
    }
    const double first = std::fabs(m * x) < 1e-280 ? 1 / x : m / std::expm1(m * x);
    return first - 1 / std::expm1(x);
}

// The slope of the relation's present value H(x) = e^(−n·x)·(the relation) = pv + fv·e^(−n·x)
// + pmt·D(x)·a(x), D = e^x due at the start and 1 at the end: H' = −n·fv·e^(−n·x) +
// pmt·D·a·(t + σ) with t = 1 due at the start, 0 at the end, σ the slope of log |a|. Times
// e^(n·x) where n·x ≤ 0 and by 2^scale, as the relation is: only its sign and zero matter.
// e^(n·x)·H' = −n·fv − pmt·χ(e^x), and χ is monotone (calc/annuity.h), so it changes sign
// at most once: at the relation's one turning point.
struct RelationSlope {
    double nper, pmt, fv;
    int due;
    long scale;

    double operator()(double x) const { return summed(x).value; }

    Summed summed(double x) const {
        const double u = nper * x;
        const Scaled payments =
            scaled(pmt) * scaled(due != 0 ? std::exp(x) : 1.0) *
            scaled(due != 0 ? start_slope(nper, x) : log_annuity_slope(nper, x));
        const Scaled factor = x == 0 ? scaled(nper) : growth_factor(u, nper, x, std::expm1(x));
        Scaled terms[2];
        terms[0] = scaled(-nper) * scaled(fv) * (u <= 0 ? scaled(1) : scaled_exp(-u));
        terms[1] = payments * factor;
        return sum_of(terms, scale);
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
//
// With a term beyond 2^64 the root may lie where |x| < 2^−64 and m·|x| > 1 (1e300 payments
// of 1e4 for 1e300 at 1e-296 a period): there log |x| and log k, beyond 44 in size, agree in
// all but their last few digits, and their rounding, an ulp of that size, would be many ulps
// of x. The equation is then log(a·|x|) = log(k·|x|), whose right side is one logarithm of
// a number near 1, and a·|x| = (1 − e^(−m·x))·|x|/(e^x − 1) with log(|x|/|e^x − 1|) = −x/2 to
// the precision of a double.
struct LogAnnuity {
    double m;
    double log_k;   // log k
    double log1p_d; // log(k/m)
    Scaled k;

    double operator()(double x) const {
        if (std::fabs(x) * std::max(m, 1.0) <= 1) {
            return -(m + 1) * x / 2 + log_sinhc(m * x) - log_sinhc(x) - log1p_d;
        }
        if (std::fabs(x) < 0x1p-64) {
            const double log_term = x > 0 ? std::log(-std::expm1(-m * x)) : log_expm1(-m * x);
            return log_term - x / 2 - log_of(scaled(std::fabs(x)) * k);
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

    double slope(double x) const { return log_annuity_slope(m, x); }
};

// Near x = 0 a bracket closes to an absolute width. The relation changes there on the scale
// of 1/n (through u = n·x), so with a long term the width shrinks with it.
double closing_resolution(double nper) {
    return std::max(1e-300 / std::max(1.0, std::fabs(nper)),
                    std::numeric_limits<double>::denorm_min());
}

bool opposite(double a, double b) {
    return (a > 0 && b < 0) || (a < 0 && b > 0);
}

// The root search's failure as the rate's: a search that ran out of evaluations, or, where
// an objective gave a NaN, one whose ends' signs do not differ.
template <class Objective>
[[noreturn]] void approach_failed(const Call& call, Counted<Objective>& f,
                                  const RootApproach& approach) {
    search_failed(
        call, approach.outcome == RootApproach::RanOut ? "no convergence" : "root not bracketed", f,
        approach.bracket, Cause::Unspecified);
}

// How a stretch of x is walked: near x = 0 the relation changes on the scale of 1/n
// (through u = n·x), and is closed in on to closing_resolution.
RootWalk walk_for(double nper) {
    return {1 / std::fabs(nper), closing_resolution(nper), max_evaluations};
}

// The one root between `from` and `end` (calc/root_search.h's walk_and_close), which must
// close within the evaluations allowed.
template <class Objective>
double root_from(const Call& call, Counted<Objective>& f, RootPoint from, RootPoint end) {
    const RootApproach approach =
        walk_and_close(as_function(f), from, end, walk_for(f.objective().nper));
    if (approach.outcome != RootApproach::Closed) {
        approach_failed(call, f, approach);
    }
    return approach.x;
}

// The same, where a place within the last bracket will do when the evaluations run out:
// its middle.
template <class Objective>
double estimate_from(const Call& call, Counted<Objective>& f, RootPoint from, RootPoint end) {
    const RootApproach approach =
        walk_and_close(as_function(f), from, end, walk_for(f.objective().nper));
    if (approach.outcome == RootApproach::NotBracketed) {
        approach_failed(call, f, approach);
    }
    return approach.x;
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
        call.fail("one payment equal to the amount leaves the rate undetermined",
                  Cause::EveryValueFits);
    }
    if (m == 0 || (starts && amount <= payment_size)) {
        call.fail("no rate gives this payment", Cause::NoRate);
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
    int evaluations = 0;
    const Scaled k = scaled(starts ? amount - payment_size : amount) / scaled(payment_size);
    Counted f(LogAnnuity{m, log_k, log1p_d, k}, evaluations);

    // The bracket between c = log(m/k) and c/m; where it reaches beyond the rates that
    // doubles hold, its end there is evaluated, and a root beyond it is refused. Near
    // d = −1 (k a sliver of m) log1p(d) keeps few digits of 1 + d, and c is taken from log k.
    const double c = d > -0.5 ? -log1p_d : std::log(m) - log_k;
    const double low = std::min(c, c / m);
    const double high = std::max(c, c / m);
    RootBracket bracket{std::clamp(low, min_log_rate, max_log_rate),
                        std::clamp(high, min_log_rate, max_log_rate)};
    if (bracket.a != low) {
        bracket.fa = f(bracket.a);
    }
    if (bracket.b != high) {
        bracket.fb = bracket.b == bracket.a && !std::isnan(bracket.fa) ? bracket.fa : f(bracket.b);
    }
    // The one rate lies beyond those that doubles hold.
    if (bracket.fa < 0 || bracket.fb > 0) {
        search_failed(call, "root not bracketed", f, bracket, Cause::BeyondRange);
    }

    const double tangent_at_zero = -2 * log1p_d / (m + 1);
    const double far_right = -log_k;
    const double far_left = -log_k / m;
    const double from = start.value_or(std::max({tangent_at_zero, far_right, far_left}));
    const RootApproach newton = safeguarded_newton(
        as_function(f), [&f](double x) { return f.objective().slope(x); }, bracket,
        std::clamp(from, bracket.a, bracket.b), max_evaluations - f.evaluations());
    if (newton.outcome != RootApproach::Closed) {
        approach_failed(call, f, newton);
    }
    return found(call, newton.x, f.evaluations());
}

// The relation's roots over the rates that doubles hold, as x = log(1 + r): none, one, or
// two, in order. Its present value has at most one turning point (calc/annuity.h); its
// slope's sign at the two ends of the range tells whether it lies inside. Where it does,
// it is found as the slope's one root, and each side of it holds at most one root of the
// relation, there where the relation at the turning point and at that end differ in sign.
// A turning point where the relation is zero within the rounding of its terms is a double
// root, as (r − 0.25)² has at 0.25. Where the turning point lies outside, the relation is
// monotone over the range and has a root where its ends differ in sign. Each search starts
// from `start`, or from the turning point.
struct Roots {
    double x[2];
    int count = 0;
    RootBracket range; // with the relation's values at its ends, for the error when none

    void add(double root) { x[count++] = root; }
};

// The relation or its slope at x, and where it vanishes within the rounding of its terms,
// its value in the form that settles the sign (where that has one): not counted, as it is no
// step of the search.
template <class Objective, class Expanded>
Summed settled(Counted<Objective>& f, const Expanded& expanded, double x) {
    const Summed value = f.summed(x);
    if (!value.vanishes()) {
        return value;
    }
    const Summed sure = expanded.summed(x);
    return sure.size == 0 ? value : sure;
}

// Whether the form that settles signs has a root at x: it vanishes there within the rounding
// of its terms, or changes sign across the width to which a search closes in. Not counted.
template <class Expanded>
bool settled_root(const Expanded& expanded, double x) {
    const Summed at = expanded.summed(x);
    if (at.vanishes()) {
        return true;
    }
    const double width = closed_width(std::fabs(x), closing_resolution(expanded.nper));
    const Summed below = expanded.summed(x - width);
    const Summed above = expanded.summed(x + width);
    return below.vanishes() || above.vanishes() || opposite(below.value, above.value);
}

// The slope as RelationSlope forms it, and where that vanishes within the rounding of its
// terms, as ExpandedSlope does, each over its size: the objective on which a turning point
// that rounding may have placed is found again. ExpandedSlope alone would not do near
// x = 0, where it vanishes twice over and keeps no digits.
struct SettledSlope {
    RelationSlope ordinary;
    ExpandedSlope expanded;
    double nper = expanded.nper;

    double operator()(double x) const {
        Summed value = ordinary.summed(x);
        if (value.vanishes()) {
            const Summed sure = expanded.summed(x);
            if (sure.size != 0) {
                value = sure;
            }
        }
        return value.size == 0 ? 0 : value.value / value.size;
    }
};

// The one root between `from` and `end`, found on the relation and checked in the form that
// settles signs. A root that form does not confirm is one that rounding made, or one found
// off its place where the relation's terms cancel (near −100 %, or where pmt + fv nearly
// cancels): the stretch is then searched again on that form, from the root found, towards
// the end of the stretch whose sign differs; none where its ends do not differ.
std::optional<double> root_between(const Call& call, Counted<Relation>& f,
                                   Counted<ExpandedRelation>& expanded, double from, double f_from,
                                   double end, double f_end) {
    // Unconverged, the search gives the middle of its last bracket: where the relation's
    // values there are all rounding (a root near 1e-147 with a term of 1e5, where it vanishes
    // within its rounding for every |x| below 1e-21), that is a root within the rounding of
    // its terms, which the check below confirms.
    const double x = estimate_from(call, f, {from, f_from}, {end, f_end});
    if (settled_root(expanded.objective(), x)) {
        return x;
    }
    const double e_from = expanded(from);
    const double e_end = expanded(end);
    if (e_from == 0 || e_end == 0 || !opposite(e_from, e_end)) {
        if (e_from == 0) {
            return from;
        }
        if (e_end == 0) {
            return end;
        }
        return std::nullopt;
    }
    const double e_x = expanded(x);
    return opposite(e_x, e_end) || e_x == 0 ? root_from(call, expanded, {x, e_x}, {end, e_end})
                                            : root_from(call, expanded, {x, e_x}, {from, e_from});
}

Roots isolate_roots(const Call& call, Counted<Relation>& f, Counted<RelationSlope>& slope,
                    Counted<ExpandedRelation>& expanded, Counted<SettledSlope>& expanded_slope,
                    double start) {
    Roots roots;
    const ExpandedRelation& settling = expanded.objective();
    const ExpandedSlope& settling_slope = expanded_slope.objective().expanded;
    const double f_low = settled(f, settling, min_log_rate).value;
    roots.range = {min_log_rate, max_log_rate, f_low, settled(f, settling, max_log_rate).value};
    const RootBracket& range = roots.range;
    const auto add = [&roots](std::optional<double> root) {
        if (root) {
            roots.add(*root);
        }
    };
    const double slope_low = settled(slope, settling_slope, range.a).value;
    const double slope_high = settled(slope, settling_slope, range.b).value;
    if (!opposite(slope_low, slope_high)) {
        if (range.fa == 0 || range.fb == 0 || opposite(range.fa, range.fb)) {
            const double f_start = settled(f, settling, start).value;
            add(opposite(f_start, range.fb) || range.fb == 0
                    ? root_between(call, f, expanded, start, f_start, range.b, range.fb)
                    : root_between(call, f, expanded, start, f_start, range.a, range.fa));
        }
        return roots;
    }
    const double slope_start = settled(slope, settling_slope, start).value;
    double turning = opposite(slope_start, slope_high)
                         ? estimate_from(call, slope, {start, slope_start}, {range.b, slope_high})
                         : estimate_from(call, slope, {start, slope_start}, {range.a, slope_low});
    if (!settled_root(settling_slope, turning)) {
        // A turning point that rounding placed (where the slope's terms cancel, as near
        // −100 % with pmt + fv near 0), found again on the slope in the settled form.
        const double e_start = expanded_slope(start);
        const double e_low = expanded_slope(range.a);
        const double e_high = expanded_slope(range.b);
        if (opposite(e_low, e_high)) {
            turning = opposite(e_start, e_high)
                          ? estimate_from(call, expanded_slope, {start, e_start}, {range.b, e_high})
                          : estimate_from(call, expanded_slope, {start, e_start}, {range.a, e_low});
        }
    }
    const Summed at_turning = settled(f, settling, turning);
    if (at_turning.value == 0 || (at_turning.vanishes() && !opposite(range.fa, range.fb))) {
        roots.add(turning);
        return roots;
    }
    if (range.fa == 0 || opposite(range.fa, at_turning.value)) {
        add(root_between(call, f, expanded, turning, at_turning.value, range.a, range.fa));
    }
    if (range.fb == 0 || opposite(range.fb, at_turning.value)) {
        add(root_between(call, f, expanded, turning, at_turning.value, range.b, range.fb));
    }
    return roots;
}

// Any signs, through the relation itself: its roots isolated, and of two the one nearest
// the target (the guess, or 10 % a month); where the payments add up, 0 is one of them,
// and exact, unless every rate fits.
RateSearch any_signs_rate(const Call& call, double nper, double pmt, double pv, double fv, int due,
                          double target) {
    // The inputs' size, whose binary exponent scales the relation.
    const long scale = std::ilogb(std::max({std::fabs(pmt), std::fabs(pv), std::fabs(fv)}));
    int evaluations = 0;
    Counted f(Relation{nper, pmt, pv, fv, due, scale}, evaluations);
    Counted slope(RelationSlope{nper, pmt, fv, due, scale}, evaluations);
    Counted expanded(ExpandedRelation{nper, pmt, pv, fv, due}, evaluations);
    Counted expanded_slope(SettledSlope{RelationSlope{nper, pmt, fv, due, scale},
                                        ExpandedSlope{nper, pmt, pv, fv, due}},
                           evaluations);
    const bool zero_is_a_root = pays_back_at_no_interest(nper, pmt, pv, fv);
    if (zero_is_a_root) {
        // With 0 a root, at most one more: a relation that also vanishes on both sides of 0
        // vanishes everywhere (for one payment of 5 against a future value of 5, say).
        const Summed above = f.summed(0.5);
        if (above.vanishes()) {
            const Summed below = f.summed(-0.5);
            if (below.vanishes()) {
                search_failed(call, "every rate fits", f, {-0.5, 0.5, below.value, above.value},
                              Cause::EveryValueFits);
            }
        }
    }
    const double start =
        std::clamp(target > -1 ? std::log1p(target) : min_log_rate, min_log_rate, max_log_rate);
    Roots roots = isolate_roots(call, f, slope, expanded, expanded_slope, start);
    if (zero_is_a_root) {
        // The root nearest 0 is 0 itself, on which no search lands exactly.
        double* nearest = std::min_element(roots.x, roots.x + roots.count, [](double a, double b) {
            return std::fabs(a) < std::fabs(b);
        });
        if (nearest == roots.x + roots.count) {
            roots.add(0.0);
        } else {
            *nearest = 0;
        }
    }
    if (roots.count == 0) {
        search_failed(call, "root not bracketed", f, roots.range, Cause::NoRate);
    }
    // Of two, the one nearest the target; the lower on a tie. A root whose rate no double
    // above −1 holds is passed over for one that a double holds.
    double chosen = roots.x[0];
    if (roots.count == 2) {
        const auto distance = [target](double x) {
            const double r = std::expm1(x);
            return r > -1 && std::isfinite(r) ? std::fabs(r - target)
                                              : std::numeric_limits<double>::infinity();
        };
        if (distance(roots.x[1]) < distance(roots.x[0])) {
            chosen = roots.x[1];
        }
    }
    return found(call, chosen, evaluations);
}

} // namespace

RateSearch solve_rate(double nper, double pmt, double pv, double fv, int due,
                      std::optional<double> guess) {
    const Call call("rate", {nper, pmt, pv, fv, static_cast<double>(due)});
    call.require_finite();
    if (guess && !std::isfinite(*guess)) {
        call.fail("the guess is not finite");
    }
    if (pmt == 0) {
        return single_sum_rate(call, nper, pv, fv);
    }
    if (nper == 0) {
        call.fail("every rate or none fits: the rate is not determined",
                  pv + fv == 0 ? Cause::EveryValueFits : Cause::NoRate);
    }
    const bool level_loan = fv == 0 && nper > 0 && pv != 0 && (pv > 0) != (pmt > 0);
    if (level_loan && !(due != 0 && nper < 1)) {
        // One rate at most: the guess only starts the search.
        std::optional<double> start;
        if (guess && *guess > -1) {
            start = std::log1p(*guess);
        }
        return level_loan_rate(call, nper, pmt, pv, due, start);
    }
    return any_signs_rate(call, nper, pmt, pv, fv, due, guess.value_or(spreadsheet_start));
}

double rate(double nper, double pmt, double pv, double fv, int due, std::optional<double> guess) {
    return solve_rate(nper, pmt, pv, fv, due, guess).rate;
}

} // namespace vantelo
