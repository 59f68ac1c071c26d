#pragma once

// What the annuity functions and the rate search share: the checks and error messages of a
// call, and the relation's growth factor held scaled.

#include <array>
#include <cmath>
#include <limits>
#include <string>

#include "calc/errors.h"
#include "calc/scaled.h"

namespace vantelo::detail {

// An argument below this (a term or a rate near 1e-300), through the few factors it meets,
// may sink below the normal doubles and lose its digits: there the first term of the
// function's series is taken, equal to it in every digit a double holds.
inline constexpr double tiny_argument = 1e-280;

// How far apart, relative to their size, results that exact arithmetic makes equal may
// come out: libm's exp, expm1 and log are good to an ulp or so, and a few roundings follow.
inline constexpr double libm_rounding = 8 * std::numeric_limits<double>::epsilon();

// A call of an annuity function, named with its arguments in its errors' what().
class Call {
public:
    Call(const char* name, const std::array<double, 5>& arguments)
        : name_(name), arguments_(arguments) {}

    // Throws the invalid-argument error when an argument is not finite.
    void require_finite() const;
    // Throws the invalid-argument error, what() the call and why.
    [[noreturn]] void fail(const std::string& why, Cause cause = Cause::Unspecified) const;
    // The result when finite, else the invalid-argument error.
    double finite(double result) const;

private:
    const char* name_;
    std::array<double, 5> arguments_;
};

// ((1+r)^n − 1)/r, or, for u > 0, that divided by (1+r)^n, from u = n·log(1+r). Where u would
// sink below the normal doubles (a term or a rate near 1e-300) and lose its digits, the
// factor is its limit n·log(1+r)/r, to which it is then equal in every digit a double
// holds.
inline Scaled growth_factor(double u, double nper, double log1p_rate, double rate) {
    if (std::fabs(u) < tiny_argument) {
        return scaled(nper) * (scaled(log1p_rate) / scaled(rate));
    }
    return scaled(u > 0 ? -std::expm1(-u) : std::expm1(u)) / scaled(rate);
}

} // namespace vantelo::detail
