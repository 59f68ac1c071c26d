#pragma once

// A contract checked as a lender must state it: the payment plan (Tabela Price or SAC), the
// IOF, and the custo efetivo total (CET), from the contract's terms.
//
// Conventions
// - Money is held in whole cents (std::int64_t). Every figure, given or computed, must lie
//   within ±max_contract_cents (R$ 10 trilhões), so that it and the sums below are whole
//   numbers that a double holds exactly.
// - Rates are fractions: 0.009489 for 0,9489 % a month.
// - Dates: instalment k (k = 1..n) falls due k − 1 months after the first, on the first's day
//   of the month, clamped to the month's end (a first instalment on 31 January gives 28 or 29
//   February, 31 March, 30 April...). Days between dates are calendar days.
// - Interest: instalments a month apart accrue one month's interest, i. The first period
//   counts the whole calendar months from the contract date to the first due date plus the
//   days left over as thirtieths of a month, e (15/02 to 16/03 is 1 + 1/30), so that a later
//   first due date never accrues less. Shorter than a month, it accrues (1 + i)^e − 1 of the
//   amount financed. Longer (a carência), the interest of all but its last month,
//   (1 + i)^(e − 1) − 1 of the amount financed, is added to the balance a month before the
//   first instalment (the plan's Incorporation), and the first instalment accrues a month's
//   interest on that balance. A first instalment due on the contract date is an Entrada: it
//   accrues nothing. The Price instalment is the level one that repays the amount financed
//   under exactly these periods: A·(1+i)^e/(1 + a(n − 1)), with a(m) = (1 − (1+i)^−m)/i.
// - The plan, in cents: each row's interest is the balance times the rate (the first row's,
//   times its period's), rounded to cents half away from zero; amortisation = instalment −
//   interest; the balance after a row is the one before less its amortisation, the
//   carência's interest added; the last instalment takes the balance, which so closes at
//   0,00. SAC amortises the balance in n equal parts, rounded to cents so that they add
//   up (the first k repay k/n of it, rounded): each within a cent of the others. Price: the level
//   instalment rounded to cents, the same from row to row, the last taking what rounding
//   leaves. Rounding's half cents would grow with the interest to the end (R$ 32 after 420
//   months at 1 %, millions after 600 at 3 %): where they would leave the last instalment
//   more than R$ 0,50 (or a quarter of the instalment) from the others, the instalment is
//   fixed again on the balance and the instalments left, once rounding has moved that level
//   a cent from it (see price_instalment). So the last stays within cents of the others, no
//   instalment is 0,00 and no amortisation negative. Terms whose instalments would be less
//   than a cent (SAC: whose amortisations) are refused.
// - IOF stated in reais (as contracts print it) is taken as it is, financed or paid at
//   signing; its rows' parts are spread as a computed IOF's would be, by the rates given.
// - IOF (computed): the additional rate on the whole amount financed, plus the daily rate on
//   each instalment's amortisation for the days from the contract to its due date, at most
//   max_days. The amortisations are the plan's before rounding to cents, shares of the amount
//   financed (a capitalised carência's interest is spread over them in proportion), so the
//   IOF is the amount financed times one rate and is rounded to cents once. The IOF of each
//   row is that row's part, the rows rounded so that they add up to the total.
//   Financed IOF is charged on the whole amount financed, itself included: it is the least
//   whole number of cents x with x = round((B + x)·rate), B the rest of the amount financed,
//   found exactly (no approximation of a single addition).
// - Amounts: valor financiado = valor liberado + the fees, insurance and IOF that are financed.
//   What the client receives at the contract date is the valor liberado less the fees,
//   insurance and IOF paid at signing (the central bank's example: 1.000 less 50 and 10
//   paid at signing, 940 received).
// - CET: the annual rate that equates what the client receives at the contract date with the
//   instalments at their dates, each discounted by (1 + CET a.a.)^(days/365); an instalment
//   due on the contract date (an Entrada) is netted off what is received. The monthly CET is
//   (1 + CET a.a.)^(1/12) − 1, never the annual one divided by 12.

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "calc/errors.h"

namespace vantelo {

// R$ 10 trilhões, in cents: 1e15, below 2^53, so sums of a few such figures stay exact.
inline constexpr std::int64_t max_contract_cents = 1'000'000'000'000'000;
inline constexpr int max_contract_instalments = 600;
// 100 % a month. Above it a cent of rounding in the balance grows to more than R$ 0,50 in the
// last instalment in a single month, and no plan in cents keeps level; no lender's rate comes
// near it.
inline constexpr double max_contract_monthly_rate = 1.0;

enum class AmountKind {
    Released, // valor liberado ao cliente
    Financed, // valor financiado: the credit the plan repays, financed costs included
};

enum class AmortisationSystem { Price, Sac };

enum class CostPayment {
    AtSigning, // paid by the client at the contract date
    Financed,  // added to the amount financed
};

struct Cost {
    std::int64_t cents = 0;
    CostPayment payment = CostPayment::AtSigning;

    bool operator==(const Cost&) const = default;
};

// The IOF's rates, with the date from which they hold.
struct IofRates {
    double additional = 0.0038; // of the amount financed, once
    double daily = 0.000082;    // of each amortisation, a day
    int max_days = 365;         // the daily rate counts at most these days
    std::chrono::year_month_day in_force_from{std::chrono::year{2022}, std::chrono::January,
                                              std::chrono::day{1}};

    bool operator==(const IofRates&) const = default;
};

// The rates for individuals (pessoa física) in force since 1 January 2022.
inline const IofRates individual_iof_rates{};

enum class IofMode {
    None,     // no IOF in this contract
    Computed, // from the rates, paid as `payment` says
    Stated,   // the amount in reais that the contract states, paid as `payment` says
};

struct IofTerms {
    IofMode mode = IofMode::Computed;
    IofRates rates = individual_iof_rates;
    CostPayment payment = CostPayment::Financed;
    std::int64_t stated_cents = 0; // with IofMode::Stated: the IOF as the contract states it

    bool operator==(const IofTerms&) const = default;
};

// A rate as a contract states it: the fraction, and the decimals its figure in percent was
// given with (2,005 % has 3), which say how precisely it is stated.
struct StatedRate {
    double rate = 0.0;
    int decimals = 2;
};

struct ContractTerms {
    AmountKind amount_kind = AmountKind::Released;
    std::int64_t amount_cents = 0; // the valor liberado or the valor financiado, as said
    double monthly_rate = 0.0;     // the contract's interest rate a month, as a fraction
    int instalments = 1;           // 1 to max_contract_instalments
    AmortisationSystem system = AmortisationSystem::Price;
    std::chrono::year_month_day contract_date;
    std::chrono::year_month_day first_due; // the contract date itself: an Entrada
    Cost fees;                             // tarifas
    Cost insurance;                        // seguro prestamista
    IofTerms iof;
    // The CET the contract states, if any: only carried for the comparison.
    std::optional<StatedRate> stated_cet_monthly;
    std::optional<StatedRate> stated_cet_annual;
};

// One row of the plan.
struct PlanRow {
    int number = 0; // nº, from 1
    std::chrono::year_month_day due;
    int days = 0; // from the contract date to the due date
    std::int64_t instalment_cents = 0;
    std::int64_t interest_cents = 0;
    std::int64_t amortisation_cents = 0;
    std::int64_t balance_cents = 0; // saldo devedor after this instalment
    std::int64_t iof_cents = 0;     // this instalment's part of the IOF

    bool operator==(const PlanRow&) const = default;
};

// A carência's interest, added to the balance a month before the first instalment: a line of
// the plan of its own, with the interest and, as a negative amortisation, the balance it adds.
struct Incorporation {
    std::chrono::year_month_day date; // a month before the first instalment
    int days = 0;                     // from the contract date
    std::int64_t interest_cents = 0;
    std::int64_t balance_cents = 0; // saldo devedor after it

    bool operator==(const Incorporation&) const = default;
};

// The plan's totals as its table shows them, a carência's line included: all the interest
// (= total_interest_cents), and the amortisations, which repay the amount financed.
struct PlanTotals {
    std::int64_t instalments_cents = 0;
    std::int64_t interest_cents = 0;
    std::int64_t amortisation_cents = 0;
    std::int64_t iof_cents = 0;

    bool operator==(const PlanTotals&) const = default;
};

struct ContractPlan {
    // The first period in months: whole months from the contract date, days over in 30ths.
    double first_period_months = 0;
    std::optional<Incorporation> incorporation; // with a carência, before the rows
    std::vector<PlanRow> rows;
    PlanTotals totals;

    // The first and the last instalment.
    std::int64_t first_instalment_cents = 0;
    std::int64_t last_instalment_cents = 0;

    std::int64_t financed_cents = 0;        // valor financiado: the credit the plan repays
    std::int64_t released_cents = 0;        // valor liberado
    std::int64_t iof_cents = 0;             // IOF in total (0 with IofMode::None)
    std::int64_t fees_cents = 0;            // tarifas, however paid
    std::int64_t insurance_cents = 0;       // seguro, however paid
    std::int64_t paid_at_signing_cents = 0; // fees, insurance and IOF paid at the contract date
    std::int64_t received_cents = 0;        // released − paid at signing: what the CET is of
    std::int64_t capitalised_interest_cents = 0; // a carência's interest added to the balance
    std::int64_t total_interest_cents = 0;       // the carência's + the rows' interest
    std::int64_t total_paid_cents = 0;           // the instalments + paid at signing

    // The IOF's rate on the amount financed for this plan's shape (additional + daily·days,
    // weighted by the amortisations); 0 unless the IOF is computed.
    double iof_rate = 0.0;
};

// Builds the plan for the terms. Throws RuntimeError, with a Cause that names the field:
// InvalidArgument for a field out of its range (ContractAmountNotPositive, ContractRateOutOfRange,
// ContractInstalmentsOutOfRange, ContractDateInvalid, FirstDueInvalid, FirstDueBeforeContract,
// DueBeyondCalendar, FeesNegative, InsuranceNegative, IofNegative, IofRatesOutOfRange), for a
// valor financiado that the financed costs use up (NothingReleased) or for instalments below
// a cent (InstalmentBelowOneCent) or a balance that rounding to cents pays off before the
// last instalment (PaidOffEarly); Overflow where a figure passes max_contract_cents
// (CarenciaBeyondRange for a carência's interest, ContractBeyondRange for the others). Never
// gives a nan or an infinity.
ContractPlan plan_contract(const ContractTerms& terms);

struct Cet {
    double annual = 0.0;  // CET a.a., a fraction
    double monthly = 0.0; // CET a.m. = (1 + annual)^(1/12) − 1
    int evaluations = 0;  // of the present value of the flows, by the search
};

// The CET of a plan. Throws NoCetError where there is none: nothing received at the contract
// date once an Entrada is netted off (Cause::CetNothingReceived), or instalments after it
// that add up to less than what is received (Cause::CetNotRepaid); RuntimeError Overflow
// (Cause::CetBeyondRange) where the annual rate passes the largest double.
Cet contract_cet(const ContractPlan& plan);

// A flow of money at a time in years from the start; what is received and what is paid
// with opposite signs.
struct DatedFlow {
    double years = 0.0;
    double amount = 0.0;
};

// The annual rate r > −1 at which the flows' present value, Σ amount·(1 + r)^−years, is zero,
// for flows where one amount at the start (years = 0, the first flow) is followed by later
// ones of the other sign: the CET's shape. The first flow is what is received: with no later
// flow its sign says which sign is received, and where it is zero nothing is. With their sum
// zero the rate is 0 exactly.
// Throws NoCetError as contract_cet does (the flows in place of cents), RuntimeError
// InvalidArgument for flows of another shape or not finite.
Cet annual_rate_of_flows(std::span<const DatedFlow> flows);

// The error where a contract has no CET, with the numbers that say why: what is received at
// the contract date (Entrada netted off) and what the later instalments add up to, in the
// flows' unit (cents for contract_cet).
class NoCetError : public RuntimeError {
public:
    NoCetError(const std::string& detail, Cause cause, double received, double repaid)
        : RuntimeError(ErrorKind::InvalidArgument, detail, cause), received_(received),
          repaid_(repaid) {}

    double received() const noexcept { return received_; }
    double repaid() const noexcept { return repaid_; }

private:
    double received_;
    double repaid_;
};

// A rate beside one a contract states, both in percent rounded half away from zero to the
// stated figure's decimals (at most max_compared_decimals, finer than any contract states
// and coarser than the CET's search resolves).
inline constexpr int max_compared_decimals = 6;

struct RateComparison {
    int decimals = 2;               // the decimals compared at
    bool agrees = false;            // the two rounded figures are the same
    double difference_points = 0.0; // stated − computed, of the rounded figures, in points
    // The two differ by less than one unit of the stated figure's last decimal, as a figure
    // cut rather than rounded would: too close to tell anything by.
    bool within_last_decimal = false;
};

// Throws RuntimeError InvalidArgument (Cause::StatedCetOutOfRange) for a stated rate that is
// not finite or is at or below −100 %.
RateComparison compare_rate(double computed, const StatedRate& stated);

struct CetComparison {
    std::optional<RateComparison> monthly;
    std::optional<RateComparison> annual;
};

// Each stated CET beside the computed one of its period; fails as compare_rate does.
CetComparison compare_cet(const Cet& computed, const std::optional<StatedRate>& stated_monthly,
                          const std::optional<StatedRate>& stated_annual);

// An amount in reais as whole cents, half away from zero. Throws RuntimeError Overflow
// (Cause::ContractBeyondRange) beyond ±max_contract_cents or for a value that is not finite.
std::int64_t to_cents(double reais);

// What a CET is taken to measure, for the ways a stated CET may have been computed.
enum class CetReceived {
    AfterCharges,        // what the client receives: the valor liberado less what he pays at
                         // signing (the CET as the norm defines it)
    WholeAmountFinanced, // the amount financed, as if received whole: no fees, insurance or
                         // IOF, only the plan's interest
};
enum class CetTime {
    CalendarDays, // each instalment at its days/365 years (the norm's count)
    // Every month 1/12 of a year, as some lenders count: instalment k at (p + k − 1)/12
    // years, p the first period in months as the plan's interest counts it (1 for a first
    // instalment a calendar month after the contract, days/30 otherwise).
    EqualMonths,
};

// The CET of the plan's instalments against what `received` says, in the time `time` says;
// contract_cet_as(plan, AfterCharges, CalendarDays) is contract_cet(plan). Throws as
// contract_cet.
Cet contract_cet_as(const ContractPlan& plan, CetReceived received, CetTime time);

// What the client would have to receive at the contract date for the plan's instalments to
// cost `annual` a year: their present value Σ instalment·(1 + annual)^(−days/365), in cents,
// an instalment due on the contract date counted whole. Throws RuntimeError InvalidArgument
// for a rate not finite or at or below −100 %; the value is +∞ where it passes the largest
// double.
double present_value_of_instalments(const ContractPlan& plan, double annual);

} // namespace vantelo
