#include "calc/annuity.h"

#include <cmath>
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

void Call::fail(const std::string& why) const {
    std::ostringstream out;
    out.precision(17);
    out << name_ << '(';
    const char* separator = "";
    for (double v : arguments_) {
        out << separator << v;
        separator = ", ";
    }
    out << "): " << why;
    throw RuntimeError(ErrorKind::InvalidArgument, out.str());
}

double Call::finite(double result) const {
    if (!std::isfinite(result)) {
        fail("no finite result");
    }
    return result;
}

} // namespace detail

namespace {

using namespace detail;

// Growth over the term, split so that neither part overflows: with u = n·log1p(r),
// (1+r)^n − 1 = expm1(u). For u ≤ 0 the relation is used as it stands; for u > 0 it is
// divided by (1+r)^n, which keeps every term finite and leaves its sign.
struct Growth {
    double u;      // log (1+r)^n
    Scaled factor; // ((1+r)^n − 1)/r, or that divided by (1+r)^n when scaled

    // Where (1+r)^n grows the relation is divided by it.
    bool scaled() const { return u > 0; }
};

Growth growth(double rate, double nper) {
    const double log1p_rate = std::log1p(rate);
    const double u = nper * log1p_rate;
    return {u, growth_factor(u, nper, log1p_rate, rate)};
}

double due_factor(double rate, int due) {
    return due != 0 ? 1.0 + rate : 1.0;
}

} // namespace

double present_value(double rate, double nper, double pmt, double fv, int due) {
    const Call call("present_value", {rate, nper, pmt, fv, static_cast<double>(due)});
    call.require_finite();
    if (rate == 0) {
        return call.finite(to_double(-scaled(fv) + -(scaled(pmt) * scaled(nper))));
    }
    const Growth g = growth(rate, nper);
    const Scaled annuity = scaled(pmt) * scaled(due_factor(rate, due)) * g.factor;
    const Scaled pv = g.scaled() ? -(scaled(fv) * scaled_exp(-g.u) + annuity)
                                 : -((scaled(fv) + annuity) * scaled_exp(-g.u));
    return call.finite(to_double(pv));
}

double payment(double rate, double nper, double pv, double fv, int due) {
    const Call call("payment", {rate, nper, pv, fv, static_cast<double>(due)});
    call.require_finite();
    if (rate == 0) {
        return call.finite(to_double(-(scaled(pv) + scaled(fv)) / scaled(nper)));
    }
    const Growth g = growth(rate, nper);
    const Scaled owed = g.scaled() ? scaled(pv) + scaled(fv) * scaled_exp(-g.u)
                                   : scaled(pv) * scaled_exp(g.u) + scaled(fv);
    const Scaled pmt = -owed / (scaled(due_factor(rate, due)) * g.factor);
    return call.finite(to_double(pmt));
}

double periods(double rate, double pmt, double pv, double fv, int due) {
    const Call call("periods", {rate, pmt, pv, fv, static_cast<double>(due)});
    call.require_finite();
    if (rate == 0) {
        return call.finite(to_double(-(scaled(pv) + scaled(fv)) / scaled(pmt)));
    }
    if (pmt == 0 && pv == 0 && fv == 0) {
        call.fail("every term fits");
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
    return call.finite(to_double(n));
}

} // namespace vantelo
