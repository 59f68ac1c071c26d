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
#include "calc/rate_objectives.h"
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
