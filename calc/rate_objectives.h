#pragma once

// The functions whose roots the rate search (calc/rate_search.cpp) looks for, as functions
// of x = log(1 + r): the relation of calc/annuity.h and its slope, each in the form that
// doubles sum quickly and in one whose terms cancel only where the relation does, and a
// level loan's log annuity. Each gives its value with the sum of its terms' sizes, which
// tells a zero from rounding.

#include <cmath>
#include <limits>

#include "calc/annuity_detail.h"
#include "calc/scaled.h"

namespace vantelo::detail {

// A value formed from terms held scaled, with the sum of their sizes, which bounds its
// rounding. The terms are divided by 2^scale; where the largest of them still lies beyond
// the normal doubles, by a further power of two that brings it to about 1, which keeps the
// value's sign, and keeps it from sinking to a zero that is no root.
struct Summed {
    double value = 0;
    double size = 0;

    // Zero within the rounding of its terms: the terms' exponentials are rounded by libm,
    // which may round two equal terms apart by a unit in the last place.
    bool vanishes() const { return std::fabs(value) <= libm_rounding * size; }
};

// The relation at x = log(1 + r); only its sign and its zeros matter. Divided by (1+r)^n
// where that grows, and by 2^scale, which brings the inputs to at most 2 in size, so that
// its terms stay in range for most inputs. 1 + r is taken as e^x and n·log(1+r) as n·x:
// formed from r they would collapse near −100 %.
struct Relation {
    double nper, pmt, pv, fv;
    int due;
    long scale;

    double operator()(double x) const { return summed(x).value; }
    Summed summed(double x) const;
};

// The relation in a form whose terms cancel only where the relation does, which settles the
// signs that Relation leaves to rounding: E(x) summed by parts, over r. Relation rounds
// pv·(1+r)^n and the payments' growth apart, and where their coefficient cancels (pv + pmt =
// 0 due at the start: 1 + r − √(1+r) over r for half a period) or the constant one does
// (pmt + fv = 0 near −100 %), it is left with their rounding, a zero that is none.
struct ExpandedRelation {
    double nper, pmt, pv, fv;
    int due;

    double operator()(double x) const { return summed(x).value; }
    Summed summed(double x) const;
};

// The slope's sign in the same form. H' = e^(−n·x)·(R' − n·R) for the relation R = E/(e^x − 1),
// and (e^x − 1)²·(R' − n·R) = Σ c·((a − n − 1)·e^((a+1)·x) − (a − n)·e^(a·x)) =
//     n·c_0 − ((n + 1)·c_0 − (n − 1)·c_1)·e^x − n·c_1·e^(2x) − (c_n + c_(n+1))·e^((n+1)·x),
// whose coefficients sum to 0 too. Near x = 0, where it vanishes twice over, only the slope
// that RelationSlope forms keeps its digits: this one settles signs away from there.
struct ExpandedSlope {
    double nper, pmt, pv, fv;
    int due;

    Summed summed(double x) const;
};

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
    Summed summed(double x) const;
};

// The slope as RelationSlope forms it, and where that vanishes within the rounding of its
// terms, as ExpandedSlope does, each over its size: the objective on which a turning point
// that rounding may have placed is found again. ExpandedSlope alone would not do near
// x = 0, where it vanishes twice over and keeps no digits.
struct SettledSlope {
    RelationSlope ordinary;
    ExpandedSlope expanded;
    double nper = expanded.nper;

    double operator()(double x) const;
};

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

    double operator()(double x) const;
    double slope(double x) const;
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

} // namespace vantelo::detail
