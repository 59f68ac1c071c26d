#include "calc/contract.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>

#include "calc/dates.h"
#include "calc/money.h"
#include "calc/root_search.h"
#include "calc/scaled.h"

namespace vantelo {
namespace {

using std::chrono::sys_days;
using std::chrono::year_month_day;

[[noreturn]] void invalid(const std::string& what, Cause cause) {
    throw RuntimeError(ErrorKind::InvalidArgument, what, cause);
}

// A figure in cents from its exact value: rounded half away from zero, within the range
// every figure of a contract keeps. It is worked out in cents, not typed in reais, so
// std::llround does: below 2^53 a half cent is a double exactly, and rounding the binary
// value agrees with rounding its decimal form as round_to_cents does.
std::int64_t cents(double value, const char* what) {
    if (!(std::fabs(value) <= static_cast<double>(max_contract_cents))) {
        std::ostringstream out;
        out.precision(17);
        out << "contract: " << what << " of " << value << " cents is beyond " << max_contract_cents;
        throw RuntimeError(ErrorKind::Overflow, out.str(), Cause::ContractBeyondRange);
    }
    return std::llround(value);
}

std::int64_t within_range(std::int64_t value, const char* what) {
    return cents(static_cast<double>(value), what);
}

double as_double(std::int64_t value) {
    return static_cast<double>(value);
}

bool valid_date(year_month_day date) {
    return date.ok() && date.year() >= std::chrono::year{1} &&
           date.year() <= std::chrono::year{9999};
}

// (1 + i)^periods − 1 without losing a tiny rate's digits.
double growth(double rate, double periods) {
    return periods == 0 ? 0.0 : std::expm1(periods * std::log1p(rate));
}

// a(m) = (1 − (1 + i)^−m)/i, the present value of m instalments of 1 a month apart.
double annuity(double rate, int m) {
    if (m == 0) {
        return 0.0;
    }
    if (rate == 0) {
        return m;
    }
    return -std::expm1(-m * std::log1p(rate)) / rate;
}

void validate(const ContractTerms& t) {
    if (t.amount_cents <= 0) {
        invalid("contract: the amount is not above 0", Cause::ContractAmountNotPositive);
    }
    within_range(t.amount_cents, "the amount");
    if (!(t.monthly_rate >= 0 && t.monthly_rate <= max_contract_monthly_rate)) {
        invalid("contract: the monthly rate is not 0 to 100 %", Cause::ContractRateOutOfRange);
    }
    if (t.instalments < 1 || t.instalments > max_contract_instalments) {
        invalid("contract: " + std::to_string(t.instalments) + " instalments",
                Cause::ContractInstalmentsOutOfRange);
    }
    if (!valid_date(t.contract_date)) {
        invalid("contract: the contract date is no date", Cause::ContractDateInvalid);
    }
    if (!valid_date(t.first_due)) {
        invalid("contract: the first due date is no date", Cause::FirstDueInvalid);
    }
    if (sys_days{t.first_due} < sys_days{t.contract_date}) {
        invalid("contract: the first instalment falls due before the contract",
                Cause::FirstDueBeforeContract);
    }
    if (!valid_date(add_months(t.first_due, t.instalments - 1))) {
        invalid("contract: the last instalment falls due after 31/12/9999",
                Cause::DueBeyondCalendar);
    }
    if (t.fees.cents < 0) {
        invalid("contract: fees below 0", Cause::FeesNegative);
    }
    within_range(t.fees.cents, "the fees");
    if (t.insurance.cents < 0) {
        invalid("contract: insurance below 0", Cause::InsuranceNegative);
    }
    within_range(t.insurance.cents, "the insurance");
    if (t.iof.mode == IofMode::Stated) {
        if (t.iof.stated_cents < 0) {
            invalid("contract: the stated IOF is below 0", Cause::IofNegative);
        }
        within_range(t.iof.stated_cents, "the stated IOF");
    }
    if (t.iof.mode != IofMode::None) {
        const IofRates& r = t.iof.rates;
        // Below 50 % in all, financed IOF has one least fixed point and it is found in a few
        // steps (see financed_iof).
        const bool valid = r.additional >= 0 && r.daily >= 0 && r.max_days >= 0 &&
                           r.additional + r.daily * r.max_days < 0.5;
        if (!valid) {
            invalid("contract: the IOF rates are negative, not finite or add up to 50 % or more",
                    Cause::IofRatesOutOfRange);
        }
    }
}

// The first period in months: the whole calendar months from the contract date to the
// first due date, plus the days left over as thirtieths of a month. A later first due date
// never gives a shorter period: fewer than 31 days are ever left over.
double first_period_months(year_month_day contract, year_month_day first_due) {
    int months = (static_cast<int>(first_due.year()) - static_cast<int>(contract.year())) * 12 +
                 static_cast<int>(static_cast<unsigned>(first_due.month())) -
                 static_cast<int>(static_cast<unsigned>(contract.month()));
    // A contract on the 31st is a month old on the last day of a shorter month.
    if (sys_days{add_months(contract, months)} > sys_days{first_due}) {
        --months;
    }
    return months + days_between(add_months(contract, months), first_due) / 30.0;
}

// The plan's shape, independent of the amount: the periods' interest, and the amortisations
// per unit of the amount financed before rounding, for the IOF.
struct Shape {
    std::vector<year_month_day> dues;
    std::vector<int> days;
    double first_months = 0;     // the first period, in months
    double first_growth = 0;     // (1 + i)^(first period) − 1
    double capitalised_rate = 0; // of the amount financed, added to the balance before row 1
    double price_factor = 0;     // the Price instalment per unit of the amount financed
    std::vector<double> shares;  // the amortisations per unit, adding up to 1
};

Shape shape_of(const ContractTerms& t) {
    Shape s;
    const int n = t.instalments;
    const double i = t.monthly_rate;
    s.dues.reserve(static_cast<std::size_t>(n));
    s.days.reserve(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) {
        s.dues.push_back(add_months(t.first_due, k));
        s.days.push_back(days_between(t.contract_date, s.dues.back()));
    }
    s.first_months = first_period_months(t.contract_date, t.first_due);
    s.first_growth = s.first_months == 1 ? i : growth(i, s.first_months);
    if (s.first_months > 1) {
        s.capitalised_rate = growth(i, s.first_months - 1);
    }
    const double a = annuity(i, n - 1);
    s.price_factor = (1 + s.first_growth) / (1 + a);

    // The amortisations per unit of the balance at the start, 1 + c, before rounding.
    const double start = 1 + s.capitalised_rate;
    s.shares.assign(static_cast<std::size_t>(n), 1.0 / n);
    if (t.system == AmortisationSystem::Price && n > 1) {
        // The first instalment leaves price_factor·a(n − 1); the rest are a level annuity,
        // whose amortisations grow by 1 + i a month: the k-th of the m = n − 1 is the balance
        // times (1 + i)^(k − 1 − m)/(1 − (1 + i)^−m), formed so as not to overflow.
        const double left = s.price_factor * a;
        s.shares[0] = std::max(0.0, (start - left) / start);
        const int m = n - 1;
        const double log_growth = std::log1p(i);
        const double denominator = i == 0 ? m : -std::expm1(-m * log_growth);
        for (int k = 1; k <= m; ++k) {
            const double part = i == 0 ? 1.0 : std::exp((k - 1 - m) * log_growth) * i;
            s.shares[static_cast<std::size_t>(k)] = left / start * part / denominator;
        }
    }
    return s;
}

// The IOF's rate on the amount financed: the additional rate, plus the daily rate on each
// share for its days, at most max_days.
double iof_rate(const IofRates& rates, const Shape& s) {
    detail::CompensatedSum weighted_days;
    for (std::size_t k = 0; k < s.shares.size(); ++k) {
        weighted_days.add(s.shares[k] * std::min(s.days[k], rates.max_days));
    }
    return rates.additional + rates.daily * weighted_days.value();
}

// The financed IOF: the least x ≥ 0 with x = round((base + x)·rate). g(x) = round((base +
// x)·rate) never falls as x grows, and grows by at most 1 a step (the rate is below 1/2, and
// the products' rounding, at most 0.1 at 1e15, cannot add another), so g(x) − x falls by 0 or
// 1 a step from g(0) ≥ 0: the first x where it is not above 0 is a fixed point. The
// geometric series base·rate/(1 − rate) lands within a cent or two of it.
std::int64_t financed_iof(std::int64_t base, double rate) {
    const auto g = [base, rate](std::int64_t x) {
        return cents(as_double(base + x) * rate, "the IOF");
    };
    std::int64_t x = std::max<std::int64_t>(
        0, cents(std::floor(as_double(base) * rate / (1 - rate)), "the IOF"));
    for (int steps = 0; steps < 64; ++steps) {
        if (x > 0 && g(x - 1) <= x - 1) {
            --x;
        } else if (g(x) > x) {
            ++x;
        } else {
            return x;
        }
    }
    std::ostringstream out;
    out.precision(17);
    out << "contract: no fixed point of the financed IOF near " << x << " cents, base " << base
        << ", rate " << rate;
    throw RuntimeError(ErrorKind::InvalidArgument, out.str(), Cause::IofRatesOutOfRange);
}

// The rows' parts of a total in proportion to weights, rounded so that they add up to it:
// each row gets the rounded running total less the one before.
void spread_iof(ContractPlan& plan, const Shape& s, const IofRates& rates) {
    std::vector<double> running(s.shares.size());
    detail::CompensatedSum sum;
    for (std::size_t k = 0; k < s.shares.size(); ++k) {
        sum.add(s.shares[k] *
                (rates.additional + rates.daily * std::min(s.days[k], rates.max_days)));
        running[k] = sum.value();
    }
    const double whole = running.back();
    std::int64_t before = 0;
    for (std::size_t k = 0; k < running.size(); ++k) {
        std::int64_t upto = plan.iof_cents;
        if (k + 1 < running.size()) {
            upto = whole > 0
                       ? std::llround(as_double(plan.iof_cents) * std::min(1.0, running[k] / whole))
                       : 0;
        }
        plan.rows[k].iof_cents = upto - before;
        before = upto;
    }
}

// A carência's interest on the amount financed, in cents; beyond the range, an error that
// names the first due date that makes it so.
std::int64_t carencia_interest(double financed, double capitalised_rate) {
    const double interest = financed * capitalised_rate;
    if (!(interest <= static_cast<double>(max_contract_cents))) {
        std::ostringstream out;
        out.precision(17);
        out << "contract: a carência's interest of " << interest << " cents is beyond "
            << max_contract_cents;
        throw RuntimeError(ErrorKind::Overflow, out.str(), Cause::CarenciaBeyondRange);
    }
    return std::llround(interest);
}

// s(m) = ((1 + i)^m − 1)/i: what 1 a month for m months is worth at their end.
double accumulation(double rate, int m) {
    return rate == 0 ? m : std::expm1(m * std::log1p(rate)) / rate;
}

// The last instalment of a Price plan stays within this of the others (a quarter of the
// instalment where that is less).
constexpr double last_instalment_leeway_cents = 50;
// Below this, one cent is too coarse a step to wait for before the instalment is fixed again.
constexpr std::int64_t small_instalment_cents = 100;

// The Price instalment for a row that accrues a month's interest on its balance, with `left`
// instalments to go (this one included) a month apart: the one before, kept while the last
// instalment it leads to stays within the leeway. The instalment's rounding (up to half a cent) and
// each row's interest's would otherwise grow with the interest to the end, s(left) times: R$ 32
// after 420 months at 1 %, millions after 600 at 3 %. Where they would leave the last instalment
// beyond the leeway, the instalment is the level one on the balance and the instalments left,
// rounded: once rounding has moved that level a cent from it, so that a long plan's instalment
// changes rarely and by a cent, and at once for an instalment of less than R$ 1,00. It
// always covers the row's interest, so no amortisation is negative.
std::int64_t price_instalment(std::int64_t kept, std::int64_t balance, std::int64_t interest,
                              double rate, int left) {
    const double level = as_double(balance) / annuity(rate, left);
    const double drift = level - as_double(kept);
    const double at_the_end = drift == 0 ? 0 : drift * accumulation(rate, left);
    const double leeway = std::min(last_instalment_leeway_cents, as_double(kept) / 4);
    const bool drifted = kept < small_instalment_cents || std::fabs(drift) >= 1;
    if (kept < interest || (std::fabs(at_the_end) > leeway && drifted)) {
        // At least the interest: where the level is all but the interest, the two roundings
        // could otherwise part by a cent the wrong way.
        return std::max({std::int64_t{1}, interest, cents(level, "the instalment")});
    }
    return kept;
}

} // namespace

std::int64_t to_cents(double reais) {
    if (!(std::fabs(reais) * 100 <= static_cast<double>(max_contract_cents))) {
        std::ostringstream out;
        out.precision(17);
        out << "contract: R$ " << reais << " is beyond " << max_contract_cents << " cents";
        throw RuntimeError(ErrorKind::Overflow, out.str(), Cause::ContractBeyondRange);
    }
    return round_to_cents(reais).value(); // within the range checked above, they fit
}

ContractPlan plan_contract(const ContractTerms& t) {
    validate(t);
    const Shape s = shape_of(t);
    // The amount financed is at least the amount given: a carência too long for the range is
    // said before the IOF, whose rate it spoils.
    carencia_interest(as_double(t.amount_cents), s.capitalised_rate);
    const bool has_iof = t.iof.mode != IofMode::None;
    const bool computed_iof = t.iof.mode == IofMode::Computed;
    const double rate = computed_iof ? iof_rate(t.iof.rates, s) : 0.0;
    const bool iof_financed = has_iof && t.iof.payment == CostPayment::Financed;

    ContractPlan plan;
    plan.first_period_months = s.first_months;
    plan.iof_rate = rate;
    plan.fees_cents = t.fees.cents;
    plan.insurance_cents = t.insurance.cents;
    const std::int64_t financed_costs =
        (t.fees.payment == CostPayment::Financed ? t.fees.cents : 0) +
        (t.insurance.payment == CostPayment::Financed ? t.insurance.cents : 0);
    if (t.amount_kind == AmountKind::Released) {
        plan.released_cents = t.amount_cents;
        const std::int64_t base =
            within_range(t.amount_cents + financed_costs, "the amount financed");
        plan.iof_cents = !has_iof        ? 0
                         : !computed_iof ? t.iof.stated_cents
                         : iof_financed  ? financed_iof(base, rate)
                                         : cents(as_double(base) * rate, "the IOF");
        plan.financed_cents =
            within_range(base + (iof_financed ? plan.iof_cents : 0), "the amount financed");
    } else {
        plan.financed_cents = t.amount_cents;
        plan.iof_cents = !has_iof        ? 0
                         : !computed_iof ? t.iof.stated_cents
                                         : cents(as_double(t.amount_cents) * rate, "the IOF");
        plan.released_cents = t.amount_cents - financed_costs - (iof_financed ? plan.iof_cents : 0);
        if (plan.released_cents <= 0) {
            invalid("contract: the financed costs use up the amount financed",
                    Cause::NothingReleased);
        }
    }
    plan.paid_at_signing_cents =
        (t.fees.payment == CostPayment::AtSigning ? t.fees.cents : 0) +
        (t.insurance.payment == CostPayment::AtSigning ? t.insurance.cents : 0) +
        (has_iof && !iof_financed ? plan.iof_cents : 0);
    within_range(plan.paid_at_signing_cents, "the costs paid at signing");
    plan.received_cents = plan.released_cents - plan.paid_at_signing_cents;

    // The rows, in cents. A carência's interest is added to the balance a month before the
    // first instalment, which then accrues a month's interest like every later one.
    const int n = t.instalments;
    const double i = t.monthly_rate;
    const double financed = as_double(plan.financed_cents);
    plan.capitalised_interest_cents = carencia_interest(financed, s.capitalised_rate);
    std::int64_t balance =
        within_range(plan.financed_cents + plan.capitalised_interest_cents, "the balance");
    if (s.first_months > 1) {
        const year_month_day date = add_months(t.first_due, -1);
        plan.incorporation = Incorporation{date, days_between(t.contract_date, date),
                                           plan.capitalised_interest_cents, balance};
    }
    const double level = financed * s.price_factor;
    if (t.system == AmortisationSystem::Price ? level < 1 : balance < n) {
        invalid("contract: an instalment below a cent", Cause::InstalmentBelowOneCent);
    }
    std::int64_t instalment = cents(level, "the instalment");
    // SAC: the first k amortisations repay k/n of the balance, rounded to cents, so that each
    // is within a cent of an n-th and they add up to it. (2·k·B stays below 2^63: k ≤ 600,
    // B ≤ 10^15.)
    const std::int64_t sac_start = balance;
    const auto sac_repaid = [sac_start, n](int k) {
        return (2 * k * sac_start + n) / (2 * static_cast<std::int64_t>(n));
    };
    plan.rows.reserve(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) {
        PlanRow row;
        row.number = k + 1;
        row.due = s.dues[static_cast<std::size_t>(k)];
        row.days = s.days[static_cast<std::size_t>(k)];
        const bool short_first = k == 0 && s.first_months < 1;
        row.interest_cents = short_first ? cents(financed * s.first_growth, "the interest")
                                         : cents(as_double(balance) * i, "the interest");
        if (k + 1 == n) {
            row.amortisation_cents = balance;
        } else {
            // Rows a month apart on their balance: all but a first period shorter than a month
            // or an Entrada's.
            if (t.system == AmortisationSystem::Price && (k > 0 || s.first_months >= 1)) {
                instalment = price_instalment(instalment, balance, row.interest_cents, i, n - k);
            }
            row.amortisation_cents = t.system == AmortisationSystem::Price
                                         ? instalment - row.interest_cents
                                         : sac_repaid(k + 1) - sac_repaid(k);
            row.amortisation_cents = std::min(row.amortisation_cents, balance);
        }
        row.instalment_cents =
            within_range(row.interest_cents + row.amortisation_cents, "the instalment");
        balance = within_range(balance - row.amortisation_cents, "the balance");
        if (balance == 0 && k + 1 < n) {
            // A rate so high, or an amount so small, that the balance left after the first
            // instalments is worth less than a cent, though in the plan it still grows back.
            invalid("contract: the balance is paid off at instalment " + std::to_string(k + 1) +
                        " of " + std::to_string(n) + ", rounded to cents",
                    Cause::PaidOffEarly);
        }
        row.balance_cents = balance;
        plan.totals.instalments_cents += row.instalment_cents;
        plan.totals.interest_cents += row.interest_cents;
        plan.totals.amortisation_cents += row.amortisation_cents;
        plan.rows.push_back(row);
    }
    // The totals as the plan shows them, the carência's line included: all the interest,
    // and amortisations that repay the amount financed.
    plan.totals.interest_cents += plan.capitalised_interest_cents;
    plan.totals.amortisation_cents -= plan.capitalised_interest_cents;
    within_range(plan.totals.instalments_cents, "the instalments' total");
    within_range(plan.totals.interest_cents, "the interest's total");
    within_range(plan.totals.amortisation_cents, "the amortisations' total");
    plan.first_instalment_cents = plan.rows.front().instalment_cents;
    plan.last_instalment_cents = plan.rows.back().instalment_cents;
    plan.total_interest_cents = plan.totals.interest_cents;
    plan.total_paid_cents =
        within_range(plan.totals.instalments_cents + plan.paid_at_signing_cents, "the total paid");
    if (has_iof) {
        spread_iof(plan, s, t.iof.rates);
    }
    plan.totals.iof_cents = plan.iof_cents;
    return plan;
}

Cet annual_rate_of_flows(std::span<const DatedFlow> flows) {
    // What is received at the start, net of what is paid then, and the later flows, of the
    // other sign, as positive amounts.
    detail::CompensatedSum at_start;
    bool any_later = false;
    double sign = 0;
    for (const DatedFlow& flow : flows) {
        if (!std::isfinite(flow.years) || !std::isfinite(flow.amount) || flow.years < 0) {
            invalid("flows: a time or an amount is not finite, or a time is negative",
                    Cause::Unspecified);
        }
        if (flow.years == 0) {
            at_start.add(flow.amount);
        } else if (flow.amount != 0) {
            const double flow_sign = flow.amount > 0 ? 1 : -1;
            if (any_later && flow_sign != sign) {
                invalid("flows: later flows of both signs", Cause::Unspecified);
            }
            sign = flow_sign;
            any_later = true;
        }
    }
    // With no later flow the first flow, what is received, says which sign is received (the
    // net amount at the start cannot: a client who pays more at signing than he receives
    // nets to the sign of what is paid). A first flow of zero receives nothing, so the rest
    // at the start is taken as paid.
    if (!any_later) {
        const double first = flows.empty() ? 0.0 : flows.front().amount;
        sign = first > 0 ? -1 : first < 0 ? 1 : at_start.value() > 0 ? 1 : -1;
    }
    const double received = -sign * at_start.value();
    detail::CompensatedSum later;
    double first = std::numeric_limits<double>::infinity();
    double last = 0;
    detail::CompensatedSum weighted_time;
    for (const DatedFlow& flow : flows) {
        if (flow.years > 0 && flow.amount != 0) {
            later.add(sign * flow.amount);
            weighted_time.add_product(sign * flow.amount, flow.years);
            first = std::min(first, flow.years);
            last = std::max(last, flow.years);
        }
    }
    const double repaid = later.value();
    std::ostringstream numbers;
    numbers.precision(17);
    numbers << ": received " << received << ", repaid " << repaid;
    if (!(received > 0)) {
        throw NoCetError("CET: nothing received at the start" + numbers.str(),
                         Cause::CetNothingReceived, received, repaid);
    }
    // repaid − received, exactly enough to keep a rate near 0 precise.
    detail::CompensatedSum surplus_sum;
    for (const DatedFlow& flow : flows) {
        surplus_sum.add(sign * flow.amount);
    }
    const double surplus = surplus_sum.value();
    if (surplus < 0) {
        throw NoCetError("CET: the later flows do not repay what is received" + numbers.str(),
                         Cause::CetNotRepaid, received, repaid);
    }
    if (surplus == 0) {
        return {0.0, 0.0, 0};
    }
    if (!std::isfinite(repaid) || !std::isfinite(received)) {
        invalid("flows: sums beyond the largest double", Cause::Unspecified);
    }

    // Over x = log(1 + r): F(x) = (Σ a_k·(e^(−x·t_k) − 1) + (repaid − received))/repaid, each
    // term from expm1, so that near x = 0 nothing cancels but the last sum, which is exact to
    // twice the precision. F falls from +∞ to −received/repaid and is positive at 0: one root,
    // above 0. Bounds known before any evaluation: e^(−x·t) lies between e^(−x·first) and
    // e^(−x·last), so the root lies between log(repaid/received)/last and
    // log(repaid/received)/first; and by Jensen's inequality Σ a·e^(−x·t) ≥ repaid·e^(−x·t̄)
    // for the mean time t̄ of the amounts, so F is not below 0 at log(repaid/received)/t̄,
    // which starts the search close to the root and below it.
    const auto f = [&flows, sign, surplus, repaid](double x) {
        detail::CompensatedSum sum;
        for (const DatedFlow& flow : flows) {
            if (flow.years > 0 && flow.amount != 0) {
                sum.add_product(sign * flow.amount, std::expm1(-x * flow.years));
            }
        }
        sum.add(surplus);
        return sum.value() / repaid;
    };
    const double log_ratio = std::log1p(surplus / received);
    double x = 0.0;
    int evaluations = 0;
    if (first == last) {
        // One date: repaid·e^(−x·t) = received.
        x = log_ratio / first;
    } else {
        const double mean_time = weighted_time.value() / repaid;
        RootSearchOptions options;
        // The bounds a little wider than the rounding of the sums at them.
        options.low = log_ratio / last * (1 - 1e-9);
        options.high = log_ratio / first * (1 + 1e-9);
        const double guess = std::clamp(log_ratio / mean_time, options.low, options.high);
        options.first_step = std::max(guess * 1e-2, std::numeric_limits<double>::min());
        options.monotone = Monotone::Falling;
        const RootSearchResult root = search_from_guess(f, guess, options);
        x = root.root();
        evaluations = root.evaluations;
    }
    Cet cet;
    cet.annual = std::expm1(x);
    cet.monthly = std::expm1(x / 12);
    cet.evaluations = evaluations;
    if (!std::isfinite(cet.annual)) {
        std::ostringstream out;
        out.precision(17);
        out << "CET: the annual rate e^" << x << " − 1 is beyond the largest double";
        throw RuntimeError(ErrorKind::Overflow, out.str(), Cause::CetBeyondRange);
    }
    return cet;
}

Cet contract_cet(const ContractPlan& plan) {
    std::vector<DatedFlow> flows;
    flows.reserve(plan.rows.size() + 1);
    flows.push_back({0.0, as_double(plan.received_cents)});
    for (const PlanRow& row : plan.rows) {
        flows.push_back({row.days / 365.0, -as_double(row.instalment_cents)});
    }
    return annual_rate_of_flows(flows);
}

RateComparison compare_rate(double computed, const StatedRate& stated) {
    if (!std::isfinite(stated.rate) || !(stated.rate > -1)) {
        invalid("CET: a stated rate not finite or at or below -100 %", Cause::StatedCetOutOfRange);
    }
    RateComparison comparison;
    comparison.decimals = std::clamp(stated.decimals, 0, max_compared_decimals);
    // In units of the last decimal compared: 2,005 % at 3 decimals is 2005.
    const double unit = std::pow(10.0, comparison.decimals + 2);
    const double stated_units = stated.rate * unit;
    const double computed_units = computed * unit;
    comparison.agrees = std::round(stated_units) == std::round(computed_units);
    comparison.difference_points =
        (std::round(stated_units) - std::round(computed_units)) * 100 / unit;
    comparison.within_last_decimal = std::fabs(stated_units - computed_units) < 1;
    return comparison;
}

CetComparison compare_cet(const Cet& computed, const std::optional<StatedRate>& stated_monthly,
                          const std::optional<StatedRate>& stated_annual) {
    CetComparison comparison;
    if (stated_monthly) {
        comparison.monthly = compare_rate(computed.monthly, *stated_monthly);
    }
    if (stated_annual) {
        comparison.annual = compare_rate(computed.annual, *stated_annual);
    }
    return comparison;
}

Cet contract_cet_as(const ContractPlan& plan, CetReceived received, CetTime time) {
    if (plan.rows.empty()) {
        invalid("CET: a plan without instalments", Cause::Unspecified);
    }
    // The first period in months as the plan's interest counts it.
    const double first_months = plan.first_period_months;
    std::vector<DatedFlow> flows;
    flows.reserve(plan.rows.size() + 1);
    flows.push_back({0.0, as_double(received == CetReceived::AfterCharges ? plan.received_cents
                                                                          : plan.financed_cents)});
    for (const PlanRow& row : plan.rows) {
        const double years = time == CetTime::CalendarDays
                                 ? row.days / 365.0
                                 : (first_months + (row.number - 1)) / 12.0;
        flows.push_back({years, -as_double(row.instalment_cents)});
    }
    return annual_rate_of_flows(flows);
}

double present_value_of_instalments(const ContractPlan& plan, double annual) {
    if (!std::isfinite(annual) || !(annual > -1)) {
        invalid("CET: a rate not finite or at or below -100 %", Cause::Unspecified);
    }
    const double log_growth = std::log1p(annual);
    detail::CompensatedSum sum;
    for (const PlanRow& row : plan.rows) {
        const double discount = std::exp(-log_growth * row.days / 365.0);
        if (!std::isfinite(discount)) {
            return std::numeric_limits<double>::infinity(); // a rate a hair above −100 %
        }
        sum.add_product(as_double(row.instalment_cents), discount);
    }
    const double value = sum.value();
    return std::isfinite(value) ? value : std::numeric_limits<double>::infinity();
}

} // namespace vantelo
