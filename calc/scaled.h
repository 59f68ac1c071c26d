#pragma once

// Arithmetic on numbers held as a significand and a power of two, for the annuity functions
// and the rate search: the relation's factors can then be multiplied, divided and summed
// without an underflow or overflow part-way.

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <numbers>
#include <span>
#include <utility>

namespace vantelo::detail {

// A binary exponent beyond every double, subnormals included (2^±1074): ldexp gives 0 or
// an infinity there, and it fits an int.
inline constexpr long beyond_double_exponent = 4000;

// e^±2^20 bounds the sizes that scaled_exp forms: none of the other factors, a few doubles,
// comes near it.
inline constexpr double exp_argument_limit = 0x1p20;

// A number as significand·2^exponent, the significand 0 or of size in [0.5, 1). Products,
// quotients and sums of the relation's factors held so cannot leave the range of doubles
// part-way (e^−807 underflows, times a rate of 1e93 it would not), and each rounds as the
// same operation on doubles does where that stays in range: there the results are the
// same to the last bit.
struct Scaled {
    double significand = 0;
    long exponent = 0;
};

inline Scaled normalised(double significand, long exponent) {
    int shift = 0;
    significand = std::frexp(significand, &shift);
    return {significand, exponent + shift};
}

inline Scaled scaled(double value) {
    return normalised(value, 0);
}

inline Scaled operator-(Scaled a) {
    return {-a.significand, a.exponent};
}

inline Scaled operator*(Scaled a, Scaled b) {
    return normalised(a.significand * b.significand, a.exponent + b.exponent);
}

inline Scaled operator/(Scaled a, Scaled b) {
    return normalised(a.significand / b.significand, a.exponent - b.exponent);
}

inline Scaled operator+(Scaled a, Scaled b) {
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
inline double to_double(Scaled a) {
    return std::ldexp(
        a.significand,
        static_cast<int>(std::clamp(a.exponent, -beyond_double_exponent, beyond_double_exponent)));
}

// e^u, also where it lies beyond the doubles: 2^k·e^(u − k·log 2), the reduction in two parts
// (Cody and Waite, as fdlibm's exp) so that it is exact to the precision of u. Sizes beyond
// e^±2^20 are clamped there; none of the other factors, a few doubles, comes near them.
inline Scaled scaled_exp(double u) {
    if (!(std::fabs(u) < 708) && std::isfinite(u)) {
        constexpr double ln2_high = 0x1.62e42feep-1; // k·ln2_high is exact for |k| < 2^21
        constexpr double ln2_low = 0x1.a39ef35793c76p-33;
        const double clamped = std::clamp(u, -exp_argument_limit, exp_argument_limit);
        const double k = std::nearbyint(clamped / std::numbers::ln2);
        const double rest = (clamped - k * ln2_high) - k * ln2_low;
        return normalised(std::exp(rest), static_cast<long>(k));
    }
    return scaled(std::exp(u));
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
// the largest product about 2^1000. That is exact, and then no product nor rounding error
// can overflow, and none underflows unless it lies 2^2000 below the largest: not even where
// the largest cancel exactly and a product near 1e-310 is all that is left of the sum (a
// scale that made the largest about 1 would leave that one a few bits).
inline Scaled exact_sum(std::span<const Product> terms) {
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
    constexpr long headroom = 1000;
    CompensatedSum sum;
    for (const Product& t : terms) {
        if (t.a != 0 && t.b != 0) {
            // a brought to [1, 2) and b given the rest of the scale, to at most 2^1001.
            const int a_exponent = std::ilogb(t.a);
            sum.add_product(std::ldexp(t.a, -a_exponent),
                            std::ldexp(t.b, static_cast<int>(a_exponent - top + headroom)));
        }
    }
    return normalised(sum.value(), top - headroom);
}

inline Scaled exact_sum(std::initializer_list<Product> terms) {
    return exact_sum(std::span<const Product>(terms.begin(), terms.size()));
}

// a·b + c rounded once, as fma gives it, but formed at a scale that makes the larger of a·b
// and c about 1 (exact): where the result would sink below the normal doubles it keeps its
// digits.
inline Scaled scaled_fma(double a, double b, double c) {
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
inline double log_of(Scaled a) {
    const double value = to_double(a);
    if (value >= std::numeric_limits<double>::min() &&
        value <= std::numeric_limits<double>::max()) {
        return std::log(value);
    }
    // The exponent outweighs the significand's logarithm here: no cancellation.
    return std::log(a.significand) + static_cast<double>(a.exponent) * std::numbers::ln2;
}

} // namespace vantelo::detail
