// The contract's plan and CET on arbitrary terms. The input, little-endian, missing bytes 0:
//   byte 0       flags: 1 SAC, 2 valor financiado, 4 fees financed, 8 insurance financed,
//                16 and 32 the IOF (0 none, 1 paid at signing, 2 or 3 financed), 64 the
//                rate's double as it is, 128 the IOF's rates from the input
//   bytes 1–8    the amount in cents (int64), within R$ 10 bilhões unless byte 59 is odd
//   bytes 9–16   the monthly rate: a double, or a uint64 mapped onto 0 to 30 %
//   bytes 17–18  the instalments (uint16) modulo 640: 0 and beyond 600 included
//   bytes 19–22  the contract date, days from 1 January 2000 (int32) modulo 4 000 000
//   bytes 23–26  the first due date, days after the contract (int32) modulo 40 000
//   bytes 27–34  fees, 35–42 insurance, in cents (int64) modulo R$ 100 milhões
//   bytes 43–50  the IOF's additional rate, 51–58 its daily rate (doubles), 59–60 its
//                most days (int16); where byte 59 has bit 2, an IOF (if any) stated in
//                reais, bytes 61–68 (int64) modulo R$ 100 milhões
// Checks that plan_contract gives a plan or a RuntimeError and nothing else; that a plan
// keeps its books (a carência's interest added to the balance a month before the first
// instalment, instalment = interest + amortisation, the balance closing at 0,00, totals that
// are the results, the rows' IOF adding up, financed IOF a fixed point) with every figure
// within its range, no instalment 0,00 and no amortisation negative, and a Price plan level:
// its last instalment within R$ 0,50 (a quarter, for instalments under R$ 2,00) of the one
// before, give or take the last rows' rounding; and that contract_cet gives a NoCetError, a
// CET beyond the doubles, or a finite CET that is a root of the dated flows: evaluated in
// extended precision, their present value changes sign within a few units in the last place
// of it.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <sstream>
#include <string>

#include "calc/contract.h"
#include "calc/dates.h"
#include "calc/errors.h"
#include "fuzz_support.h"

namespace vantelo::fuzzing {
namespace {

using std::chrono::sys_days;
using std::chrono::year_month_day;

class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    template <class T>
    T read(std::size_t at) const {
        unsigned char bytes[sizeof(T)] = {};
        for (std::size_t k = 0; k < sizeof(T) && at + k < size_; ++k) {
            bytes[k] = data_[at + k];
        }
        T value;
        std::memcpy(&value, bytes, sizeof(T));
        return value;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
};

ContractTerms terms_of(const Reader& in) {
    const auto flags = in.read<std::uint8_t>(0);
    const auto custom = in.read<std::uint8_t>(59);
    ContractTerms t;
    t.system = (flags & 1) != 0 ? AmortisationSystem::Sac : AmortisationSystem::Price;
    t.amount_kind = (flags & 2) != 0 ? AmountKind::Financed : AmountKind::Released;
    const auto amount = in.read<std::int64_t>(1);
    t.amount_cents = (custom & 1) != 0 ? amount : amount % 1'000'000'000'000;
    t.monthly_rate = (flags & 64) != 0
                         ? in.read<double>(9)
                         : static_cast<double>(in.read<std::uint64_t>(9) % 1'000'001) * 3e-7;
    t.instalments = in.read<std::uint16_t>(17) % 640;
    t.contract_date =
        year_month_day{sys_days{std::chrono::days{10957 + in.read<std::int32_t>(19) % 4'000'000}}};
    t.first_due = year_month_day{sys_days{t.contract_date} +
                                 std::chrono::days{in.read<std::int32_t>(23) % 40'000}};
    t.fees = {in.read<std::int64_t>(27) % 10'000'000'000,
              (flags & 4) != 0 ? CostPayment::Financed : CostPayment::AtSigning};
    t.insurance = {in.read<std::int64_t>(35) % 10'000'000'000,
                   (flags & 8) != 0 ? CostPayment::Financed : CostPayment::AtSigning};
    const int iof = (flags >> 4) & 3;
    t.iof.mode = iof == 0 ? IofMode::None : (custom & 2) != 0 ? IofMode::Stated : IofMode::Computed;
    t.iof.stated_cents = in.read<std::int64_t>(61) % 10'000'000'000;
    t.iof.payment = iof == 1 ? CostPayment::AtSigning : CostPayment::Financed;
    if ((flags & 128) != 0) {
        t.iof.rates.additional = in.read<double>(43);
        t.iof.rates.daily = in.read<double>(51);
        t.iof.rates.max_days = in.read<std::int16_t>(59);
    }
    return t;
}

std::string describe(const ContractTerms& t) {
    std::ostringstream out;
    out.precision(17);
    out << "amount " << t.amount_cents << (t.amount_kind == AmountKind::Financed ? " financed" : "")
        << ", rate " << t.monthly_rate << ", n " << t.instalments
        << (t.system == AmortisationSystem::Sac ? " SAC" : " Price") << ", contract "
        << static_cast<int>(t.contract_date.year()) << "-"
        << static_cast<unsigned>(t.contract_date.month()) << "-"
        << static_cast<unsigned>(t.contract_date.day()) << ", first due after "
        << (sys_days{t.first_due} - sys_days{t.contract_date}).count() << " days, fees "
        << t.fees.cents << ", insurance " << t.insurance.cents << ", IOF "
        << (t.iof.mode == IofMode::None       ? "none"
            : t.iof.mode == IofMode::Computed ? "computed"
                                              : "stated " + std::to_string(t.iof.stated_cents))
        << " " << t.iof.rates.additional << " + " << t.iof.rates.daily << "/day to "
        << t.iof.rates.max_days << " days";
    return out.str();
}

bool in_range(std::int64_t cents) {
    return cents >= -max_contract_cents && cents <= max_contract_cents;
}

void check_books(const ContractTerms& t, const ContractPlan& plan, const std::string& what) {
    check(plan.rows.size() == static_cast<std::size_t>(t.instalments), "row count: " + what);
    std::int64_t balance = plan.financed_cents;
    PlanTotals totals;
    if (plan.incorporation) {
        const Incorporation& carencia = *plan.incorporation;
        check(carencia.interest_cents >= 0 &&
                  carencia.interest_cents == plan.capitalised_interest_cents,
              "the carência's interest: " + what);
        check(sys_days{carencia.date} == sys_days{add_months(t.first_due, -1)} &&
                  sys_days{carencia.date} >= sys_days{t.contract_date},
              "the carência's date: " + what);
        balance += carencia.interest_cents;
        check(carencia.balance_cents == balance, "the carência's balance: " + what);
        totals.interest_cents += carencia.interest_cents;
        totals.amortisation_cents -= carencia.interest_cents;
    } else {
        check(plan.capitalised_interest_cents == 0, "capitalised with no carência: " + what);
    }
    for (const PlanRow& row : plan.rows) {
        check(row.instalment_cents == row.interest_cents + row.amortisation_cents,
              "instalment is not interest + amortisation: " + what);
        balance -= row.amortisation_cents;
        check(row.balance_cents == balance, "balance: " + what);
        check(row.instalment_cents >= 1, "an instalment of 0,00 or less: " + what);
        check(row.amortisation_cents >= 0, "a negative amortisation: " + what);
        check(row.iof_cents >= 0 && row.balance_cents >= 0, "a negative figure: " + what);
        check(in_range(row.instalment_cents) && in_range(row.interest_cents) &&
                  in_range(row.balance_cents),
              "a figure out of range: " + what);
        totals.instalments_cents += row.instalment_cents;
        totals.interest_cents += row.interest_cents;
        totals.amortisation_cents += row.amortisation_cents;
        totals.iof_cents += row.iof_cents;
    }
    check(plan.rows.back().balance_cents == 0, "the balance does not close at 0: " + what);
    check(totals == plan.totals, "totals: " + what);
    check(totals.amortisation_cents == plan.financed_cents,
          "the amortisations do not repay the amount financed: " + what);
    check(totals.interest_cents == plan.total_interest_cents, "the interest's total: " + what);
    check(totals.iof_cents == plan.iof_cents, "the rows' IOF: " + what);
    check(in_range(plan.total_paid_cents) && in_range(plan.financed_cents) &&
              in_range(plan.total_interest_cents),
          "a total out of range: " + what);
    check(std::isfinite(plan.iof_rate) && plan.iof_rate >= 0 && plan.iof_rate < 0.5,
          "IOF rate: " + what);
    if (t.iof.mode == IofMode::Computed) {
        check(plan.iof_cents ==
                  std::llround(static_cast<double>(plan.financed_cents) * plan.iof_rate),
              "the IOF is not its rate on the amount financed: " + what);
    } else if (t.iof.mode == IofMode::Stated) {
        check(plan.iof_cents == t.iof.stated_cents, "the IOF is not the one stated: " + what);
    }
    check(plan.received_cents == plan.released_cents - plan.paid_at_signing_cents,
          "received: " + what);
    if (t.system == AmortisationSystem::Price && plan.rows.size() > 1) {
        const std::int64_t before = plan.rows[plan.rows.size() - 2].instalment_cents;
        const std::int64_t leeway = std::min<std::int64_t>(50, before / 4) + 2;
        check(std::llabs(plan.last_instalment_cents - before) <= leeway,
              "the last instalment strays from the others: " + what);
    }
}

// Σ instalment·e^(−x·days/365) − received, in extended precision.
long double present_value(const ContractPlan& plan, long double x) {
    long double sum = -static_cast<long double>(plan.received_cents);
    for (const PlanRow& row : plan.rows) {
        sum += row.instalment_cents * std::exp(-x * row.days / 365.0L);
    }
    return sum;
}

void check_cet(const ContractPlan& plan, const Cet& cet, const std::string& what) {
    check(std::isfinite(cet.annual) && std::isfinite(cet.monthly) && cet.annual > -1 &&
              cet.monthly > -1,
          "CET not finite: " + what);
    check(cet.evaluations <= 200, "CET evaluations: " + what);
    // The present value falls with x = log(1 + annual): it must be ≥ 0 a little below the
    // root found and ≤ 0 a little above, within the rounding of extended precision.
    const long double x = std::log1p(static_cast<long double>(cet.annual));
    const long double delta = 64 * 2.220446e-16L * std::fabs(x) + 1e-300L;
    long double size = static_cast<long double>(plan.received_cents);
    for (const PlanRow& row : plan.rows) {
        size += row.instalment_cents;
    }
    // The search evaluates the flows in doubles, each instalment's term to its rounding.
    const long double tolerance = 4 * 2.220446e-16L * size;
    check(present_value(plan, x - delta) >= -tolerance &&
              present_value(plan, x + delta) <= tolerance,
          "the CET is no root of the flows: " + what);
    // Both come from one x, whose rounding grows the rates' by up to x units in the last
    // place: (1 + annual)^(1/12) is taken back from the annual rate as it was rounded.
    const long double monthly = std::expm1(x / 12);
    const long double ulps = 4 + std::fabs(x);
    check(std::fabs(monthly - cet.monthly) <= ulps * 2.220446e-16L * (1 + std::fabs(monthly)),
          "the monthly CET is not the annual's twelfth root: " + what);
}

} // namespace
} // namespace vantelo::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vantelo;
    using namespace vantelo::fuzzing;
    const ContractTerms terms = terms_of(Reader(data, size));
    const std::string what = describe(terms);
    ContractPlan plan;
    try {
        plan = plan_contract(terms);
    } catch (const RuntimeError&) {
        return 0;
    } catch (const std::exception& e) {
        fail(std::string("plan: ") + e.what() + ": " + what);
    }
    check_books(terms, plan, what);
    try {
        check_cet(plan, contract_cet(plan), what);
    } catch (const NoCetError& e) {
        check(e.cause() == Cause::CetNothingReceived || e.cause() == Cause::CetNotRepaid,
              std::string("no CET for another cause: ") + e.what() + ": " + what);
        check(e.cause() != Cause::CetNothingReceived || e.received() <= 0,
              "nothing received, but something is: " + what);
    } catch (const RuntimeError& e) {
        check(e.cause() == Cause::CetBeyondRange, std::string("CET: ") + e.what() + ": " + what);
    } catch (const std::exception& e) {
        fail(std::string("CET: ") + e.what() + ": " + what);
    }
    return 0;
}
