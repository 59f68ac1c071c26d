#include "calc/rate_search.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <sstream>
#include <string>

#include "calc/annuity.h"
#include "calc/annuity_detail.h"
#include "calc/rate_objectives.h"
#include "calc/root_search.h"
#include "calc/scaled.h"

// The rate search: the entry that picks a strategy for the inputs, the three strategies,
// then the steps each takes and what they share. The functions solved are in
// calc/rate_objectives.h; the root finding, which knows nothing of loans, in
// calc/root_search.h.

namespace vantelo {
namespace {

using namespace detail;

// Rates are searched as x = log(1 + r), which maps r > −1 onto the whole line. Below
// min_log_rate (e^x < 2^−54) the rate e^x − 1 rounds to −1; above max_log_rate, the
// logarithm of the largest double rounded down, it overflows.
constexpr double min_log_rate = -54 * std::numbers::ln2;
constexpr double max_log_rate = 0x1.62e42fefa39efp+9;
// The evaluations a Newton search, or a closing by TOMS 748, may take.
constexpr int max_evaluations = default_max_evaluations;
// Of two rates, without a guess, the one nearest 10 % a period: where spreadsheets start.
constexpr double spreadsheet_start = 0.1;
// Where 0 is a rate, the relation is looked at this far from it on either side (x = ±0.5):
// one that vanishes there as well vanishes everywhere.
constexpr double beside_zero = 0.5;

// The strategies.

// No payments: one rate in closed form, or none.
RateSearch single_sum_rate(const Call& call, double nper, double pv, double fv);
// An amount and payments of opposite signs, no future value: one rate at most, found by
// safeguarded Newton on the log annuity.
RateSearch level_loan_rate(const Call& call, double nper, double pmt, double pv, int due,
                           std::optional<double> start);
// Any signs: the relation's roots isolated, and of two the one nearest the target.
RateSearch any_signs_rate(const Call& call, double nper, double pmt, double pv, double fv, int due,
                          double target);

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
    // A fraction of one payment due at the start is left to any_signs_rate.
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

namespace {

// The steps of level_loan_rate.

// A level loan as a level annuity (LogAnnuity): the amount, less the first payment where
// payments are due at the start, is worth k payments of m due at the end, and k = m·(1 + d).
struct LevelAnnuity {
    double m;
    double log_k;
    double d;
    double log1p_d; // log(k/m)
    Scaled k;
};

void refuse_level_loan_without_one_rate(const Call& call, double nper, double pmt, double pv,
                                        int due);
LevelAnnuity level_annuity(double nper, double pmt, double pv, int due);
RootBracket annuity_rate_bracket(const Call& call, Counted<LogAnnuity>& f,
                                 const LevelAnnuity& annuity);
double newton_start(const LevelAnnuity& annuity);
double newton_root(const Call& call, Counted<LogAnnuity>& f, const RootBracket& bracket,
                   double from);

// The steps of any_signs_rate.

// The relation's roots over the rates that doubles hold, as x = log(1 + r): none, one, or
// two, in order; found by RelationSearch::isolate_roots.
struct Roots {
    double x[2];
    int count = 0;
    RootBracket range; // with the relation's values at its ends, for the error when none

    void add(double root) { x[count++] = root; }
    void add(std::optional<double> root) {
        if (root) {
            add(*root);
        }
    }
};

// The search through the relation itself: its objectives, which share one count of
// evaluations, and the steps that isolate its roots.
class RelationSearch {
public:
    RelationSearch(const Call& call, const Relation& relation);
    RelationSearch(const RelationSearch&) = delete;
    RelationSearch& operator=(const RelationSearch&) = delete;

    // Where 0 is a rate: fails where the relation vanishes on both sides of it too.
    void fail_if_every_rate_fits();
    Roots isolate_roots(double start);
    [[noreturn]] void fail_for_no_root(const Roots& roots);
    int evaluations() const { return evaluations_; }

private:
    std::optional<double> monotone_root(double start, const RootBracket& range);
    double turning_point(double start, RootPoint low, RootPoint high);
    double turning_point_in_settled_form(double start, double low, double high, double turning);
    std::optional<double> root_between(RootPoint from, RootPoint end);
    std::optional<double> root_in_settled_form(double from, double end, double x);

    const ExpandedRelation& settling() const { return expanded_.objective(); }
    const ExpandedSlope& settling_slope() const { return expanded_slope_.objective().expanded; }

    const Call& call_;
    int evaluations_ = 0;
    Counted<Relation> f_;
    Counted<RelationSlope> slope_;
    Counted<ExpandedRelation> expanded_;
    Counted<SettledSlope> expanded_slope_;
};

long relation_scale(double pmt, double pv, double fv);
double search_start(double target);
void make_zero_exact(Roots& roots);
double nearest_root(const Roots& roots, double target);

// What the strategies share.

RateSearch rate_at_log(const Call& call, double x, int evaluations);
template <class Objective>
[[noreturn]] void search_failed(const Call& call, const char* what, Counted<Objective>& f,
                                RootBracket bracket, Cause cause);
bool pays_back_at_no_interest(double nper, double pmt, double pv, double fv);
template <class Objective>
double root_from(const Call& call, Counted<Objective>& f, RootPoint from, RootPoint end);
template <class Objective>
double estimate_from(const Call& call, Counted<Objective>& f, RootPoint from, RootPoint end);
template <class Objective>
[[noreturn]] void approach_failed(const Call& call, Counted<Objective>& f,
                                  const RootSearchResult& approach);
template <class Objective>
RealFunction as_function(Counted<Objective>& f);
template <class Objective, class Expanded>
Summed settled(Counted<Objective>& f, const Expanded& expanded, double x);
template <class Expanded>
bool settled_root(const Expanded& expanded, double x);
double closing_resolution(double nper);

// The strategies.

// pv·(1+r)^n + fv = 0 gives (1+r)^n = −fv/pv, one rate when the two have opposite signs.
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
    return rate_at_log(call, log_ratio / nper, 0);
}

// Due at the start, the first payment is the amount paid at once and the rest is an
// annuity of n − 1 payments due at the end. A rate of 0 is found exactly, without a search.
RateSearch level_loan_rate(const Call& call, double nper, double pmt, double pv, int due,
                           std::optional<double> start) {
    refuse_level_loan_without_one_rate(call, nper, pmt, pv, due);
    if (pays_back_at_no_interest(nper, pmt, pv, 0)) {
        return {0.0, 0};
    }
    const LevelAnnuity annuity = level_annuity(nper, pmt, pv, due);
    int evaluations = 0;
    Counted f(LogAnnuity{annuity.m, annuity.log_k, annuity.log1p_d, annuity.k}, evaluations);
    const RootBracket bracket = annuity_rate_bracket(call, f, annuity);
    const double x = newton_root(call, f, bracket, start.value_or(newton_start(annuity)));
    return rate_at_log(call, x, f.evaluations());
}

// Each search starts from the target (the guess, or 10 % a month). Where the payments add
// up, 0 is one of the roots, and exact, unless every rate fits.
RateSearch any_signs_rate(const Call& call, double nper, double pmt, double pv, double fv, int due,
                          double target) {
    RelationSearch search(call, {nper, pmt, pv, fv, due, relation_scale(pmt, pv, fv)});
    const bool zero_is_a_root = pays_back_at_no_interest(nper, pmt, pv, fv);
    if (zero_is_a_root) {
        search.fail_if_every_rate_fits();
    }
    Roots roots = search.isolate_roots(search_start(target));
    if (zero_is_a_root) {
        make_zero_exact(roots);
    }
    if (roots.count == 0) {
        search.fail_for_no_root(roots);
    }
    return rate_at_log(call, nearest_root(roots, target), search.evaluations());
}

// The steps of level_loan_rate.

void refuse_level_loan_without_one_rate(const Call& call, double nper, double pmt, double pv,
                                        int due) {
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
}

// amount − n·payment is rounded once, and it and d are formed scaled: a term or an amount
// near 1e-300 would leave them few digits.
LevelAnnuity level_annuity(double nper, double pmt, double pv, int due) {
    const bool starts = due != 0;
    const double payment_size = std::fabs(pmt);
    const double amount = std::fabs(pv);
    LevelAnnuity annuity;
    annuity.m = starts ? nper - 1 : nper;
    const Scaled surplus = scaled_fma(-nper, payment_size, amount);
    annuity.log_k = std::log(starts ? amount - payment_size : amount) - std::log(payment_size);
    annuity.d = to_double(surplus / scaled(payment_size) / scaled(annuity.m));
    annuity.log1p_d = std::isfinite(annuity.d) && annuity.d > -1
                          ? std::log1p(annuity.d)
                          : annuity.log_k - std::log(annuity.m);
    annuity.k = scaled(starts ? amount - payment_size : amount) / scaled(payment_size);
    return annuity;
}

// The bracket between c = log(m/k) and c/m, known before any evaluation (LogAnnuity); where
// it reaches beyond the rates that doubles hold, its end there is evaluated, and a root
// beyond it is refused. Near d = −1 (k a sliver of m) log1p(d) keeps few digits of 1 + d,
// and c is taken from log k.
RootBracket annuity_rate_bracket(const Call& call, Counted<LogAnnuity>& f,
                                 const LevelAnnuity& annuity) {
    const double m = annuity.m;
    const double c = annuity.d > -0.5 ? -annuity.log1p_d : std::log(m) - annuity.log_k;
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
    return bracket;
}

// The largest of the roots of the tangents at 0 and far out, from which Newton climbs to
// the root without overshooting where log a is convex (LogAnnuity).
double newton_start(const LevelAnnuity& annuity) {
    const double tangent_at_zero = -2 * annuity.log1p_d / (annuity.m + 1);
    const double far_right = -annuity.log_k;
    const double far_left = -annuity.log_k / annuity.m;
    return std::max({tangent_at_zero, far_right, far_left});
}

double newton_root(const Call& call, Counted<LogAnnuity>& f, const RootBracket& bracket,
                   double from) {
    RootSearchOptions options;
    options.max_evaluations = max_evaluations - f.evaluations();
    const RootSearchResult newton = search_between(
        as_function(f), [&f](double x) { return f.objective().slope(x); }, bracket,
        std::clamp(from, bracket.a, bracket.b), options);
    if (!newton.found()) {
        approach_failed(call, f, newton);
    }
    return newton.x;
}

// The steps of any_signs_rate.

// The relation and its slope scaled by the binary exponent of the inputs' size.
long relation_scale(double pmt, double pv, double fv) {
    return std::ilogb(std::max({std::fabs(pmt), std::fabs(pv), std::fabs(fv)}));
}

double search_start(double target) {
    return std::clamp(target > -1 ? std::log1p(target) : min_log_rate, min_log_rate, max_log_rate);
}

RelationSearch::RelationSearch(const Call& call, const Relation& relation)
    : call_(call), f_(relation, evaluations_),
      slope_(RelationSlope{relation.nper, relation.pmt, relation.fv, relation.due, relation.scale},
             evaluations_),
      expanded_(
          ExpandedRelation{relation.nper, relation.pmt, relation.pv, relation.fv, relation.due},
          evaluations_),
      expanded_slope_(
          SettledSlope{
              RelationSlope{relation.nper, relation.pmt, relation.fv, relation.due, relation.scale},
              ExpandedSlope{relation.nper, relation.pmt, relation.pv, relation.fv, relation.due}},
          evaluations_) {}

// With 0 a root, at most one more: a relation that also vanishes on both sides of 0
// vanishes everywhere (for one payment of 5 against a future value of 5, say).
void RelationSearch::fail_if_every_rate_fits() {
    const Summed above = f_.summed(beside_zero);
    if (above.vanishes()) {
        const Summed below = f_.summed(-beside_zero);
        if (below.vanishes()) {
            search_failed(call_, "every rate fits", f_,
                          {-beside_zero, beside_zero, below.value, above.value},
                          Cause::EveryValueFits);
        }
    }
}

// The relation's present value has at most one turning point (calc/annuity.h); its slope's
// sign at the two ends of the range tells whether it lies inside. Where it does, it is
// found as the slope's one root, and each side of it holds at most one root of the
// relation, there where the relation at the turning point and at that end differ in sign.
// A turning point where the relation is zero within the rounding of its terms is a double
// root, as (r − 0.25)² has at 0.25. Where the turning point lies outside, the relation is
// monotone over the range and has a root where its ends differ in sign. Each search starts
// from `start`, or from the turning point.
Roots RelationSearch::isolate_roots(double start) {
    Roots roots;
    const double f_low = settled(f_, settling(), min_log_rate).value;
    roots.range = {min_log_rate, max_log_rate, f_low, settled(f_, settling(), max_log_rate).value};
    const RootBracket& range = roots.range;
    const double slope_low = settled(slope_, settling_slope(), range.a).value;
    const double slope_high = settled(slope_, settling_slope(), range.b).value;
    if (!opposite(slope_low, slope_high)) {
        roots.add(monotone_root(start, range));
        return roots;
    }
    const double turning = turning_point(start, {range.a, slope_low}, {range.b, slope_high});
    const Summed at_turning = settled(f_, settling(), turning);
    if (at_turning.value == 0 || (at_turning.vanishes() && !opposite(range.fa, range.fb))) {
        roots.add(turning);
        return roots;
    }
    if (range.fa == 0 || opposite(range.fa, at_turning.value)) {
        roots.add(root_between({turning, at_turning.value}, {range.a, range.fa}));
    }
    if (range.fb == 0 || opposite(range.fb, at_turning.value)) {
        roots.add(root_between({turning, at_turning.value}, {range.b, range.fb}));
    }
    return roots;
}

void RelationSearch::fail_for_no_root(const Roots& roots) {
    search_failed(call_, "root not bracketed", f_, roots.range, Cause::NoRate);
}

// No turning point within the range: a root where the relation's ends differ in sign.
std::optional<double> RelationSearch::monotone_root(double start, const RootBracket& range) {
    if (!(range.fa == 0 || range.fb == 0 || opposite(range.fa, range.fb))) {
        return std::nullopt;
    }
    const double f_start = settled(f_, settling(), start).value;
    return opposite(f_start, range.fb) || range.fb == 0
               ? root_between({start, f_start}, {range.b, range.fb})
               : root_between({start, f_start}, {range.a, range.fa});
}

// The slope's one root, between the range's ends `low` and `high`, walked to from `start`.
// Its place only needs to fall between the relation's roots: where the evaluations run out,
// the middle of the last bracket will do.
double RelationSearch::turning_point(double start, RootPoint low, RootPoint high) {
    const double slope_start = settled(slope_, settling_slope(), start).value;
    const double turning = opposite(slope_start, high.fx)
                               ? estimate_from(call_, slope_, {start, slope_start}, high)
                               : estimate_from(call_, slope_, {start, slope_start}, low);
    if (settled_root(settling_slope(), turning)) {
        return turning;
    }
    return turning_point_in_settled_form(start, low.x, high.x, turning);
}

// A turning point that rounding placed (where the slope's terms cancel, as near −100 % with
// pmt + fv near 0), found again on the slope in the settled form; kept where that form's
// ends do not differ in sign.
double RelationSearch::turning_point_in_settled_form(double start, double low, double high,
                                                     double turning) {
    const double e_start = expanded_slope_(start);
    const double e_low = expanded_slope_(low);
    const double e_high = expanded_slope_(high);
    if (!opposite(e_low, e_high)) {
        return turning;
    }
    return opposite(e_start, e_high)
               ? estimate_from(call_, expanded_slope_, {start, e_start}, {high, e_high})
               : estimate_from(call_, expanded_slope_, {start, e_start}, {low, e_low});
}

// The one root between `from` and `end`, found on the relation and checked in the form that
// settles signs. Unconverged, the search gives the middle of its last bracket: where the
// relation's values there are all rounding (a root near 1e-147 with a term of 1e5, where it
// vanishes within its rounding for every |x| below 1e-21), that is a root within the
// rounding of its terms, which the check confirms.
std::optional<double> RelationSearch::root_between(RootPoint from, RootPoint end) {
    const double x = estimate_from(call_, f_, from, end);
    if (settled_root(settling(), x)) {
        return x;
    }
    return root_in_settled_form(from.x, end.x, x);
}

// A root that the settled form does not confirm is one that rounding made, or one found off
// its place where the relation's terms cancel (near −100 %, or where pmt + fv nearly
// cancels): the stretch is searched again on that form, from the root found, towards the
// end of the stretch whose sign differs; none where its ends do not differ.
std::optional<double> RelationSearch::root_in_settled_form(double from, double end, double x) {
    const double e_from = expanded_(from);
    const double e_end = expanded_(end);
    if (e_from == 0 || e_end == 0 || !opposite(e_from, e_end)) {
        if (e_from == 0) {
            return from;
        }
        if (e_end == 0) {
            return end;
        }
        return std::nullopt;
    }
    const double e_x = expanded_(x);
    return opposite(e_x, e_end) || e_x == 0 ? root_from(call_, expanded_, {x, e_x}, {end, e_end})
                                            : root_from(call_, expanded_, {x, e_x}, {from, e_from});
}

// The root nearest 0 is 0 itself, on which no search lands exactly.
void make_zero_exact(Roots& roots) {
    double* nearest = std::min_element(roots.x, roots.x + roots.count, [](double a, double b) {
        return std::fabs(a) < std::fabs(b);
    });
    if (nearest == roots.x + roots.count) {
        roots.add(0.0);
    } else {
        *nearest = 0;
    }
}

// Of two, the one nearest the target; the lower on a tie. A root whose rate no double
// above −1 holds is passed over for one that a double holds.
double nearest_root(const Roots& roots, double target) {
    if (roots.count == 2) {
        const auto distance = [target](double x) {
            const double r = std::expm1(x);
            return r > -1 && std::isfinite(r) ? std::fabs(r - target)
                                              : std::numeric_limits<double>::infinity();
        };
        if (distance(roots.x[1]) < distance(roots.x[0])) {
            return roots.x[1];
        }
    }
    return roots.x[0];
}

// What the strategies share.

// The rate at x, or the error where no double above −1 holds it.
RateSearch rate_at_log(const Call& call, double x, int evaluations) {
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

// The error of a failed search, its numbers in what() as QuantLib's solvers give them:
// "root not bracketed: f[a,b] -> [fa,fb] after N evaluations". Ends not evaluated yet are
// evaluated for it.
template <class Objective>
void search_failed(const Call& call, const char* what, Counted<Objective>& f, RootBracket bracket,
                   Cause cause) {
    if (std::isnan(bracket.fa)) {
        bracket.fa = f(bracket.a);
    }
    if (std::isnan(bracket.fb)) {
        bracket.fb = f(bracket.b);
    }
    call.fail(root_search_failure(what, bracket, f.evaluations(), "x = log(1 + rate)"), cause);
}

// n·pmt + pv + fv = 0, summed exactly or as the relation sums them at zero (doubles, held
// scaled so that no product sinks to a zero that is none): the rate is exactly 0, on which
// no search lands exactly.
bool pays_back_at_no_interest(double nper, double pmt, double pv, double fv) {
    return exact_sum({{pv, 1}, {pmt, nper}, {fv, 1}}).significand == 0 ||
           (scaled(pv) + scaled(pmt) * scaled(nper) + scaled(fv)).significand == 0;
}

// How a stretch of x is walked: near x = 0 the relation changes on the scale of 1/n
// (through u = n·x), and is closed in on to closing_resolution.
RootSearchOptions walk_for(double nper) {
    RootSearchOptions options;
    options.first_step = std::min(default_first_step, 1 / std::fabs(nper));
    options.resolution = closing_resolution(nper);
    options.max_evaluations = max_evaluations;
    return options;
}

// The one root between `from` and `end` (calc/root_search.h's search_between), which must
// close within the evaluations allowed.
template <class Objective>
double root_from(const Call& call, Counted<Objective>& f, RootPoint from, RootPoint end) {
    const RootSearchResult approach =
        search_between(as_function(f), from, end, walk_for(f.objective().nper));
    if (!approach.found()) {
        approach_failed(call, f, approach);
    }
    return approach.x;
}

// The same, where a place within the last bracket will do when the evaluations run out:
// its middle.
template <class Objective>
double estimate_from(const Call& call, Counted<Objective>& f, RootPoint from, RootPoint end) {
    const RootSearchResult approach =
        search_between(as_function(f), from, end, walk_for(f.objective().nper));
    if (approach.ending == RootSearchResult::Ending::NotBracketed) {
        approach_failed(call, f, approach);
    }
    return approach.x;
}

// The root search's failure as the rate's: a search that ran out of evaluations, or, where
// an objective gave a NaN, one whose ends' signs do not differ.
template <class Objective>
void approach_failed(const Call& call, Counted<Objective>& f, const RootSearchResult& approach) {
    search_failed(call, approach.what(), f, approach.bracket, Cause::Unspecified);
}

// A counted objective as the root search takes it.
template <class Objective>
RealFunction as_function(Counted<Objective>& f) {
    return [&f](double x) { return f(x); };
}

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

// Near x = 0 a bracket closes to an absolute width, above the subnormals through which
// TOMS 748 would chase a root at 0. The relation changes there on the scale of 1/n
// (through u = n·x), so with a long term the width shrinks with it.
double closing_resolution(double nper) {
    constexpr double width_for_a_short_term = 1e-300;
    return std::max(width_for_a_short_term / std::max(1.0, std::fabs(nper)),
                    std::numeric_limits<double>::denorm_min());
}

} // namespace
} // namespace vantelo
