#include "calc/rate_objectives.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <span>
#include <utility>

#include "calc/annuity_detail.h"
#include "calc/scaled.h"

namespace vantelo::detail {
namespace {

// Within this of 0, in x and in m·x, a slope's two terms nearly cancel, and its series near
// 0 is taken.
constexpr double series_reach = 1e-4;

// The terms over 2^scale, summed as Summed describes.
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

// A value held scaled over a size held scaled, as a Summed: the value in units of the size.
Summed relative_to(Scaled value, Scaled size) {
    if (size.significand == 0) {
        return {};
    }
    const long shift =
        std::clamp(value.exponent - size.exponent, -beyond_double_exponent, beyond_double_exponent);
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
        return std::clamp(difference(from, to) * x, -exp_argument_limit, exp_argument_limit);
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
        const Scaled up = std::fabs(gap) < tiny_argument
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

// The slope of log |a(x)| for the annuity factor a(x) = (1 − e^(−m·x))/(e^x − 1), m ≠ 0:
// m/(e^(m·x) − 1) + 1/(e^(−x) − 1), −(m+1)/2 at x = 0.
double log_annuity_slope(double m, double x) {
    if (std::fabs(m * x) < series_reach && std::fabs(x) < series_reach) {
        // Series near 0, where the two terms below cancel.
        return -(m + 1) / 2 + (m * m - 1) * x / 12;
    }
    // m/(e^(m·x) − 1) is 1/x where m·x sinks below the normal doubles.
    const double first = std::fabs(m * x) < tiny_argument ? 1 / x : m / std::expm1(m * x);
    return first + 1 / std::expm1(-x);
}

// 1 + σ, the slope of log |e^x·a(x)| for payments due at the start: m/(e^(m·x) − 1) −
// 1/(e^x − 1), formed so: 1 + σ would lose it all for a large x, where it is about −e^(−x).
double start_slope(double m, double x) {
    if (std::fabs(m * x) < series_reach && std::fabs(x) < series_reach) {
        return (1 - m) / 2 + (m * m - 1) * x / 12;
    }
    const double first = std::fabs(m * x) < tiny_argument ? 1 / x : m / std::expm1(m * x);
    return first - 1 / std::expm1(x);
}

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

} // namespace

Summed Relation::summed(double x) const {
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

Summed ExpandedRelation::summed(double x) const {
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

Summed ExpandedSlope::summed(double x) const {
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

Summed RelationSlope::summed(double x) const {
    const double u = nper * x;
    const Scaled payments = scaled(pmt) * scaled(due != 0 ? std::exp(x) : 1.0) *
                            scaled(due != 0 ? start_slope(nper, x) : log_annuity_slope(nper, x));
    const Scaled factor = x == 0 ? scaled(nper) : growth_factor(u, nper, x, std::expm1(x));
    Scaled terms[2];
    terms[0] = scaled(-nper) * scaled(fv) * (u <= 0 ? scaled(1) : scaled_exp(-u));
    terms[1] = payments * factor;
    return sum_of(terms, scale);
}

double SettledSlope::operator()(double x) const {
    Summed value = ordinary.summed(x);
    if (value.vanishes()) {
        const Summed sure = expanded.summed(x);
        if (sure.size != 0) {
            value = sure;
        }
    }
    return value.size == 0 ? 0 : value.value / value.size;
}

double LogAnnuity::operator()(double x) const {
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
    const bool tiny_term = std::fabs(m * x) < tiny_argument;
    double log_a;
    if (x > 0) {
        log_a =
            (tiny_term ? std::log(m) + std::log(x) : std::log(-std::expm1(-m * x))) - log_expm1(x);
    } else {
        log_a =
            (tiny_term ? std::log(m) + std::log(-x) : log_expm1(-m * x)) - std::log(-std::expm1(x));
    }
    return log_a - log_k;
}

double LogAnnuity::slope(double x) const {
    return log_annuity_slope(m, x);
}

} // namespace vantelo::detail
