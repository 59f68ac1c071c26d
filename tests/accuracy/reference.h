#pragma once

// The annuity relation in quadruple precision (113-bit significand, libquadmath), as the
// reference the double-precision functions are measured against. Inputs are doubles, so
// every product of two inputs is exact here; the reference's own error is some 1e-30
// relative, far below the errors it measures.

#include <quadmath.h>

#include <optional>
#include <string>

namespace vantelo::reference {

using quad = __float128;

inline std::string text(quad value) {
    char buffer[64];
    quadmath_snprintf(buffer, sizeof buffer, "%.25Qg", value);
    return buffer;
}

inline quad due_factor(quad rate, int due) {
    return due != 0 ? 1 + rate : 1;
}

// NaN where there is no finite result.
inline quad present_value(quad rate, quad nper, quad pmt, quad fv, int due) {
    if (rate == 0) {
        return -fv - pmt * nper;
    }
    const quad u = nper * log1pq(rate);
    return -(fv + pmt * due_factor(rate, due) * expm1q(u) / rate) / expq(u);
}

inline quad payment(quad rate, quad nper, quad pv, quad fv, int due) {
    if (rate == 0) {
        return -(pv + fv) / nper;
    }
    const quad u = nper * log1pq(rate);
    return -(pv * expq(u) + fv) / (due_factor(rate, due) * expm1q(u) / rate);
}

inline quad periods(quad rate, quad pmt, quad pv, quad fv, int due) {
    if (rate == 0) {
        return -(pv + fv) / pmt;
    }
    // (1+r)^n = (c − fv)/(c + pv): near 1 through log1p of its difference from 1, elsewhere
    // as the ratio itself, which near 0 a sum with 1 would wipe out.
    const quad c = pmt * due_factor(rate, due) / rate;
    const quad growth = (c - fv) / (c + pv);
    if (!(growth > 0)) {
        return nanq("");
    }
    const quad log_growth = fabsq(growth - 1) < 0.5 ? log1pq((-fv - pv) / (c + pv)) : logq(growth);
    return log_growth / log1pq(rate);
}

// The relation at x = log(1 + rate), divided by (1+r)^n where that grows so it stays
// finite over the whole scan.
struct Relation {
    quad nper, pmt, pv, fv;
    int due;

    struct Value {
        quad value;
        quad size; // the sum of the terms' magnitudes
    };

    Value terms(quad x) const {
        if (x == 0) {
            const quad annuity = pmt * nper;
            return {pv + annuity + fv, fabsq(pv) + fabsq(annuity) + fabsq(fv)};
        }
        const quad rate = expm1q(x);
        // 1 + rate as e^x below x = −1: there the sum 1 + expm1(x) would cancel.
        const quad payments = pmt * (due == 0 ? 1 : x > -1 ? 1 + rate : expq(x));
        const quad u = nper * x;
        // e^(−|u|) and its difference from 1, each from one transcendental where the other
        // follows from it without cancellation.
        const quad v = -fabsq(u);
        quad exp_v, expm1_v;
        if (v > -1) {
            expm1_v = expm1q(v);
            exp_v = 1 + expm1_v;
        } else {
            exp_v = expq(v);
            expm1_v = exp_v - 1;
        }
        if (u > 0) {
            const quad a = pv, b = payments * -expm1_v / rate, c = fv * exp_v;
            return {a + b + c, fabsq(a) + fabsq(b) + fabsq(c)};
        }
        const quad a = pv * exp_v, b = payments * expm1_v / rate, c = fv;
        return {a + b + c, fabsq(a) + fabsq(b) + fabsq(c)};
    }

    quad operator()(quad x) const { return terms(x).value; }

    // −1, 0 or 1, with a value lost in the rounding of its own terms taken as 0.
    int sign(quad x) const {
        const Value v = terms(x);
        if (fabsq(v.value) <= static_cast<quad>(1e-30) * v.size) {
            return 0;
        }
        return v.value > 0 ? 1 : -1;
    }
};

enum class RateKind { Found, None, Undetermined, Several };

struct RateRoot {
    RateKind kind = RateKind::None;
    quad x = 0; // log(1 + rate)
    quad rate() const { return expm1q(x); }
};

// Illinois regula falsi on a bracket [a, b] where f changes sign; bisects when the
// bracket stops shrinking, so it always ends.
inline quad refine(const Relation& f, quad a, quad b, quad fa, quad fb) {
    int side = 0;
    for (int i = 0; i < 400; ++i) {
        const quad width = fabsq(b - a);
        if (width <= static_cast<quad>(1e-28) * fmaxq(fabsq(a), fabsq(b)) ||
            width < ldexpq(1, -13000)) {
            break;
        }
        quad c = (i % 8 == 7) ? a + (b - a) / 2 : b - fb * (b - a) / (fb - fa);
        if (!(c > fminq(a, b) && c < fmaxq(a, b))) {
            c = a + (b - a) / 2;
        }
        const quad fc = f(c);
        if (fc == 0) {
            return c;
        }
        if ((fc > 0) == (fb > 0)) {
            b = c;
            fb = fc;
            if (side == -1) {
                fa /= 2;
            }
            side = -1;
        } else {
            a = c;
            fa = fc;
            if (side == 1) {
                fb /= 2;
            }
            side = 1;
        }
    }
    return fabsq(fa) < fabsq(fb) ? a : b;
}

// Every root above −100 %: the relation is sampled at 0 and at ±1e-14·100^k out to
// x = 800 and down to the x where (1+r)^n would leave quadruple precision's range (any
// root of double inputs lies far inside both). A sample whose value is lost in the
// rounding of its terms tells no sign; a root is a change of sign between neighbouring
// samples that tell one, refined on their bracket. A relation that tells no sign anywhere
// is undetermined; more than one change of sign is reported, not guessed between.
inline RateRoot rate(quad nper, quad pmt, quad pv, quad fv, int due) {
    const Relation f{nper, pmt, pv, fv, due};
    if (f(0) == 0 && f.sign(1) == 0 && f.sign(-1) == 0) {
        return {RateKind::Undetermined, 0};
    }
    if (f(0) == 0) {
        return {RateKind::Found, 0};
    }
    constexpr int steps = 9;
    const quad lowest = -fminq(800, 11000 / fabsq(nper));
    quad xs[2 * steps + 1];
    int signs[2 * steps + 1];
    int count = 0;
    const auto sample = [&](quad x) {
        if (count == 0 || x != xs[count - 1]) {
            signs[count] = f.sign(x);
            xs[count++] = x;
        }
    };
    for (int k = steps - 1; k >= 0; --k) {
        sample(fmaxq(lowest, -static_cast<quad>(1e-14) * powq(100, k)));
    }
    sample(0);
    for (int k = 0; k < steps; ++k) {
        sample(fminq(800, static_cast<quad>(1e-14) * powq(100, k)));
    }
    RateRoot root;
    int roots = 0;
    int told = 0;
    int last = -1; // the last sample that told a sign
    for (int i = 0; i < count; ++i) {
        if (signs[i] == 0) {
            continue;
        }
        ++told;
        if (last >= 0 && signs[i] != signs[last]) {
            root = {RateKind::Found, refine(f, xs[last], xs[i], f(xs[last]), f(xs[i]))};
            ++roots;
        }
        last = i;
    }
    if (told == 0) {
        return {RateKind::Undetermined, 0};
    }
    if (roots > 1) {
        return {RateKind::Several, root.x};
    }
    return root;
}

// The slope of the relation at x, by a central difference in quadruple precision.
inline quad slope(const Relation& f, quad x) {
    const quad h = static_cast<quad>(1e-12) * fmaxq(fabsq(x), static_cast<quad>(1e-12));
    return (f(x + h) - f(x - h)) / (2 * h);
}

// The root of a relation moved by a few ulps, near the root x0 of the unmoved one whose
// slope there is given: the move is so small that one Newton step lands within the
// square of it, far below what it measures.
inline quad moved_rate(const Relation& moved, quad x0, quad slope_at_x0) {
    return x0 - moved(x0) / slope_at_x0;
}

} // namespace vantelo::reference
