// Costs of the arithmetic on plain data. The figures that matter: a rate solve should
// take at most 20 evaluations of the relation on typical loans (reported as the
// "evaluations" counter), a whole tabela_Click well under 20 µs, and a contract of 600
// instalments checked (plan, IOF and CET) well under a millisecond, its CET in at most 20
// evaluations of the dated flows.
#include <benchmark/benchmark.h>

#include "calc/annuity.h"
#include "calc/contract.h"
#include "calc/dates.h"
#include "calc/numbers.h"
#include "calc/picture.h"
#include "calc/rate_search.h"
#include "procedures/calculation.h"
#include "procedures/table.h"
#include "procedures/window.h"
#include "tests/support/plain_window.h"

namespace vantelo {
namespace {

using test_support::PlainWindow;

void BM_ParseNumber(benchmark::State& state) {
    const char* texts[] = {"10000", "1,234,567.89", ".50", "-9,999.98"};
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(parse_number(texts[i++ % 4], en_us_separators));
    }
}
BENCHMARK(BM_ParseNumber);

void BM_ParseNumberPtBr(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(parse_number("1.234.567,89", pt_br_separators));
    }
}
BENCHMARK(BM_ParseNumberPtBr);

void BM_Picture(benchmark::State& state, const Picture* picture) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(picture->format(1234567.891, en_us_separators));
    }
}
BENCHMARK_CAPTURE(BM_Picture, amount, &pictures::amount);
BENCHMARK_CAPTURE(BM_Picture, plain, &pictures::plain);
BENCHMARK_CAPTURE(BM_Picture, rate, &pictures::rate);
BENCHMARK_CAPTURE(BM_Picture, percent, &pictures::percent);
BENCHMARK_CAPTURE(BM_Picture, table, &pictures::table);

void BM_Payment(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(payment(0.02, 24, -10000, 0, 0));
    }
}
BENCHMARK(BM_Payment);

void BM_PresentValue(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(present_value(0.02, 24, -528.71, 0, 0));
    }
}
BENCHMARK(BM_PresentValue);

void BM_Periods(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(periods(0.02, -500, 10000, 0, 0));
    }
}
BENCHMARK(BM_Periods);

struct Loan {
    double nper, pmt, pv;
};
// Typical loans: consumer credit, a car, a mortgage, and the hard cases of high rates.
const Loan typical_loans[] = {{24, -528.71, 10000}, {12, -860.66, 10000}, {48, -950, 30000},
                              {360, -2200, 250000}, {12, -2800, 10000},   {20, -5000, 1000}};

// Due at the start the amount must exceed one instalment for a rate to exist.
const Loan typical_loans_at_start[] = {{24, -518.34, 10000}, {12, -845, 10000},  {48, -930, 30000},
                                       {360, -2180, 250000}, {12, -2800, 10000}, {20, -900, 1000}};

void BM_Rate(benchmark::State& state) {
    const int due = static_cast<int>(state.range(0));
    const auto& loans = due == 0 ? typical_loans : typical_loans_at_start;
    std::size_t i = 0;
    long evaluations = 0;
    int worst = 0;
    for (auto _ : state) {
        const Loan& l = loans[i++ % std::size(loans)];
        const RateSearch found = solve_rate(l.nper, l.pmt, l.pv, 0, due);
        benchmark::DoNotOptimize(found.rate);
        evaluations += found.evaluations;
        worst = std::max(worst, found.evaluations);
    }
    state.counters["evaluations"] =
        benchmark::Counter(static_cast<double>(evaluations), benchmark::Counter::kAvgIterations);
    state.counters["worst_evaluations"] = worst;
}
BENCHMARK(BM_Rate)->Arg(0)->Arg(1)->ArgName("entrada");

PlainWindow filled_window(Control mode) {
    PlainWindow w;
    w.financiamento = "10,000.00";
    w.juros = "2.00";
    w.meses = "24";
    w.prestação = "528.71";
    w.checked_option = mode;
    return w;
}

void BM_Calcular(benchmark::State& state) {
    const Control modes[] = {Control::Option1, Control::Option2, Control::Option3,
                             Control::Option4};
    const PlainWindow start = filled_window(modes[state.range(0) - 1]);
    for (auto _ : state) {
        PlainWindow w = start;
        Calcular_Click(w, en_us_separators);
        benchmark::DoNotOptimize(w.resultados);
    }
}
BENCHMARK(BM_Calcular)->DenseRange(1, 4)->ArgName("option");

void BM_Tabela(benchmark::State& state) {
    PlainWindow w = filled_window(Control::Option4);
    w.entrada_value = static_cast<int>(state.range(0));
    for (auto _ : state) {
        w.boxes.clear();
        tabela_Click(w, en_us_separators);
        benchmark::DoNotOptimize(w.boxes);
    }
}
BENCHMARK(BM_Tabela)->Arg(0)->Arg(1)->ArgName("entrada")->Unit(benchmark::kMicrosecond);

// A mortgage-like contract of 600 instalments with fees, insurance and financed IOF, the
// first after a carência of two months.
ContractTerms long_contract(AmortisationSystem system) {
    ContractTerms t;
    t.amount_cents = 45000000;
    t.monthly_rate = 0.0085;
    t.instalments = 600;
    t.system = system;
    t.contract_date = std::chrono::year_month_day{std::chrono::year{2024}, std::chrono::January,
                                                  std::chrono::day{31}};
    t.first_due = add_months(t.contract_date, 3);
    t.fees = {250000, CostPayment::Financed};
    t.insurance = {180000, CostPayment::AtSigning};
    t.iof = {IofMode::Computed, individual_iof_rates, CostPayment::Financed};
    return t;
}

void BM_ContractPlan(benchmark::State& state) {
    const ContractTerms t = long_contract(static_cast<AmortisationSystem>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(plan_contract(t));
    }
}
BENCHMARK(BM_ContractPlan)->Arg(0)->Arg(1)->ArgName("sac")->Unit(benchmark::kMicrosecond);

void BM_ContractCet(benchmark::State& state) {
    const ContractPlan plan =
        plan_contract(long_contract(static_cast<AmortisationSystem>(state.range(0))));
    int evaluations = 0;
    for (auto _ : state) {
        const Cet cet = contract_cet(plan);
        benchmark::DoNotOptimize(cet.annual);
        evaluations = cet.evaluations;
    }
    state.counters["evaluations"] = evaluations;
}
BENCHMARK(BM_ContractCet)->Arg(0)->Arg(1)->ArgName("sac")->Unit(benchmark::kMicrosecond);

void BM_ContractWhole(benchmark::State& state) {
    const ContractTerms t = long_contract(AmortisationSystem::Price);
    for (auto _ : state) {
        const ContractPlan plan = plan_contract(t);
        benchmark::DoNotOptimize(contract_cet(plan).annual);
    }
}
BENCHMARK(BM_ContractWhole)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace vantelo

BENCHMARK_MAIN();
