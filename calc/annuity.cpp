#include "calc/annuity.h"

#include <cmath>
#include <limits>
#include <sstream>
#include <string>

#include "calc/annuity_detail.h"
#include "calc/errors.h"
#include "calc/scaled.h"

namespace vantelo {
namespace detail {

void Call::require_finite() const {
    for (double v : arguments_) {
        if (!std::isfinite(v)) {
            fail("argument not finite");
        }
    }
}

void Call::fail(const std::string& why, Cause cause) const {
    std::ostringstream out;
    out.precision(17);
    out << name_ << '(';
    const char* separator = "";
    for (double v : arguments_) {
        out << separator << v;
        separator = ", ";
    }
    out << "): " << why;
    throw RuntimeError(ErrorKind::InvalidArgument, out.str(), cause);
}

double Call::finite(double result) const {
    if (std::isinf(result)) {
        fail("no finite result", Cause::BeyondRange);
    }
    if (std::isnan(result)) {
        fail("no finite result");
    }
    return result;
}

} // namespace detail

namespace {

using namespace detail;

// Growth over the term, split so that neither part overflows: with u = n·log|1+r|,
// |1+r|^n = e^u and, for r > −1, (1+r)^n − 1 = expm1(u). For u ≤ 0 the relation is used as
// it stands; for u > 0 it is divided by |1+r|^n, which keeps every term finite and leaves
// its sign. Below −100 % (1+r)^n is real only for a whole n, and negative for an odd one:
// then (1+r)^n − 1 = −(e^u + 1), with no cancellation.
struct Growth {
    double u;      // log |1+r|^n
    double sign;   // of (1+r)^n
    Scaled factor; // ((1+r)^n − 1)/r, or that divided by |1+r|^n when scaled

    // Where |1+r|^n grows the relation is divided by it.
    bool scaled() const { return u > 0; }
};

Growth growth(const Call& call, double rate, double nper) {
    if (rate < -1) {
        if (std::trunc(nper) != nper) {
            call.fail("a rate below -100 % has no real growth over a term that is not whole",
                      Cause::TermNotWhole);
        }
        // −1 − r is exact for |r| < 2^53: log|1+r| keeps its digits near −200 %, where it is 0.
        const double log_base = std::log(-1 - rate);
        const double u = nper * log_base;
        if (std::fmod(nper, 2) != 0) {
            return {u, -1, scaled(-(1 + std::exp(-std::fabs(u)))) / scaled(rate)};
        }
        return {u, 1, growth_factor(u, nper, log_base, rate)};
    }
    const double log1p_rate = std::log1p(rate);
    const double u = nper * log1p_rate;
    return {u, 1, growth_factor(u, nper, log1p_rate, rate)};
}

double due_factor(double rate, int due) {
    return due != 0 ? 1.0 + rate : 1.0;
}

// Below −100 % (1+r)^n is real only for a whole n: negative for an odd one, positive for an
// even one. The term the logarithms give is taken when it lies within their rounding of a
// whole number of the parity the sign of (1+r)^n asks, 0 only when it is exactly 0 (not a
// term that sinks below the doubles); any other gives the error.
double whole_term(const Call& call, Scaled n, bool negative_growth) {
    const double value = to_double(n);
    const double whole = std::round(value);
    const bool within_rounding = whole != 0
                                     ? std::fabs(value - whole) <= libm_rounding * std::fabs(whole)
                                     : n.significand == 0;
    if (!within_rounding || (std::fmod(whole, 2) != 0) != negative_growth) {
        call.fail("no whole term fits at a rate below -100 %", Cause::NoWholeTerm);
    }
    return whole;
}

} // namespace

double present_value(double rate, double nper, double pmt, double fv, int due) {
    const Call call("present_value", {rate, nper, pmt, fv, static_cast<double>(due)});
    call.require_finite();
    if (rate == 0) {
        return call.finite(to_double(-scaled(fv) + -(scaled(pmt) * scaled(nper))));
    }
    // pv = −(fv + annuity)/(1+r)^n, with (1+r)^n = sign·e^u.
    const Growth g = growth(call, rate, nper);
    const Scaled annuity = scaled(pmt) * scaled(due_factor(rate, due)) * g.factor;
    const Scaled sign = scaled(g.sign);
    const Scaled pv = g.scaled() ? -(scaled(fv) * scaled_exp(-g.u) + annuity) * sign
                                 : -((scaled(fv) + annuity) * scaled_exp(-g.u)) * sign;
    return call.finite(to_double(pv));
}

double payment(double rate, double nper, double pv, double fv, int due) {
    const Call call("payment", {rate, nper, pv, fv, static_cast<double>(due)});
    call.require_finite();
    if (nper == 0) {
        call.fail("no payment repays over no term", Cause::NoInstalment);
    }
    if (rate == 0) {
        return call.finite(to_double(-(scaled(pv) + scaled(fv)) / scaled(nper)));
    }
    // pmt = −(pv·(1+r)^n + fv)/(due factor·growth factor), with (1+r)^n = sign·e^u.
    const Growth g = growth(call, rate, nper);
    const Scaled signed_pv = scaled(pv) * scaled(g.sign);
    const Scaled owed = g.scaled() ? signed_pv + scaled(fv) * scaled_exp(-g.u)
                                   : signed_pv * scaled_exp(g.u) + scaled(fv);
    // Payments that add up to nothing at this rate, such as an even term at −200 %, where
    // (1+r)^n = 1, or due at the start at −100 %: no payment repays.
    const Scaled per_payment = scaled(due_factor(rate, due)) * g.factor;
    if (per_payment.significand == 0) {
        call.fail("the payments add up to nothing at this rate", Cause::NoInstalment);
    }
    const Scaled pmt = -owed / per_payment;
    return call.finite(to_double(pmt));
}

double periods(double rate, double pmt, double pv, double fv, int due) {
    const Call call("periods", {rate, pmt, pv, fv, static_cast<double>(due)});
    call.require_finite();
    if (pmt == 0 && (rate == 0 || (pv == 0 && fv == 0))) {
        if (exact_sum({{pv, 1}, {fv, 1}}).significand == 0) {
            call.fail("every term fits", Cause::EveryValueFits);
        }
        if (rate == 0) {
            call.fail("no payment, no interest: no term repays", Cause::NeverRepaid);
        }
    }
    if (rate == 0) {
        return call.finite(to_double(-(scaled(pv) + scaled(fv)) / scaled(pmt)));
    }

    // The relation times r gives (1+r)^n = N/D, N = pmt·(1+r·t) − fv·r, D = pmt·(1+r·t) + pv·r,
    // and (1+r)^n − 1 = q = r·(−(pv + fv)/D). D nearly cancels when the payment barely
    // covers the interest, so N and D are summed from exact products, each sum at a scale
    // of its own: N and D may lie a thousand binary places apart.
    const double rate_if_starts = due != 0 ? rate : 0;
    const Scaled numerator = exact_sum({{pmt, 1}, {pmt, rate_if_starts}, {-fv, rate}});
    const Scaled denominator = exact_sum({{pmt, 1}, {pmt, rate_if_starts}, {pv, rate}});
    // Above −100 % (1+r)^n is positive: where N/D is not, no term fits, the payment
    // never covering the interest (D = 0 where it just covers it).
    if (rate > -1 && (denominator.significand == 0 || numerator.significand == 0 ||
                      (numerator.significand > 0) != (denominator.significand > 0))) {
        call.fail("no term repays: the payment does not outgrow the interest", Cause::NeverRepaid);
    }
    if (denominator.significand == 0) {
        call.fail("no whole term fits at a rate below -100 %", Cause::NoWholeTerm);
    }
    const Scaled ratio = -exact_sum({{pv, 1}, {fv, 1}}) / denominator;
    const double q = to_double(scaled(rate) * ratio);
    const double log_base = rate > -1 ? std::log1p(rate) : std::log(-1 - rate);
    Scaled growth = numerator / denominator;
    const bool negative_growth = growth.significand < 0;
    Scaled n;
    if (std::fabs(q) < 0.5) {
        // n = log1p(q)/log|1+r|, taken apart so that a tiny q (a tiny rate times a tiny
        // ratio) cannot sink below the doubles and with it a term that would not.
        const double log1p_q_over_q = q == 0 ? 1 : std::log1p(q) / q;
        n = scaled(log1p_q_over_q) * ratio * scaled(rate / log_base);
    } else {
        // Far from 1, (1+r)^n itself: near 0 the sum 1 + q would lose what log needs. Below
        // −100 % its size: its sign goes with the parity of the term.
        if (rate < -1) {
            growth.significand = std::fabs(growth.significand);
        }
        n = scaled(log_of(growth)) / scaled(log_base);
    }
    if (rate < -1) {
        return whole_term(call, n, negative_growth);
    }
    return call.finite(to_double(n));
}

} // namespace vantelo
