#include "calc/contract.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "calc/annuity.h"
#include "calc/dates.h"
#include "calc/errors.h"

namespace vantelo {
namespace {

using namespace std::chrono_literals;
using std::chrono::year_month_day;

constexpr year_month_day date(int y, unsigned m, unsigned d) {
    return {std::chrono::year{y}, std::chrono::month{m}, std::chrono::day{d}};
}

// A contract with no fees, no insurance and no IOF, first instalment a month after.
ContractTerms plain_terms(std::int64_t cents, double rate, int n,
                          AmortisationSystem system = AmortisationSystem::Price) {
    ContractTerms t;
    t.amount_cents = cents;
    t.monthly_rate = rate;
    t.instalments = n;
    t.system = system;
    t.contract_date = date(2024, 3, 15);
    t.first_due = add_months(t.contract_date, 1);
    t.iof.mode = IofMode::None;
    return t;
}

// Σ instalment·(1 + annual)^(−days/365) − received, over the sum of its terms' sizes, in
// extended precision: near 0 at the CET.
long double relative_residual(const ContractPlan& plan, double annual) {
    long double sum = -static_cast<long double>(plan.received_cents);
    long double size = static_cast<long double>(plan.received_cents);
    for (const PlanRow& row : plan.rows) {
        const long double term = row.instalment_cents *
                                 std::pow(1.0L + annual, -static_cast<long double>(row.days) / 365);
        sum += term;
        size += term;
    }
    return sum / size;
}

// The bookkeeping every plan keeps, whatever its terms: a carência's interest adds to the
// balance; each row's instalment is its interest plus its amortisation, the balance falls by
// the amortisation and closes at 0,00; the totals are the rows' and the carência's, their
// interest all the interest and their amortisations the amount financed; the rows' IOF adds
// up to the IOF; no instalment is 0,00 and no amortisation negative.
void expect_books_balance(const ContractPlan& plan) {
    std::int64_t balance = plan.financed_cents;
    PlanTotals totals;
    EXPECT_EQ(plan.capitalised_interest_cents,
              plan.incorporation ? plan.incorporation->interest_cents : 0);
    if (plan.incorporation) {
        balance += plan.incorporation->interest_cents;
        EXPECT_EQ(plan.incorporation->balance_cents, balance);
        totals.interest_cents += plan.incorporation->interest_cents;
        totals.amortisation_cents -= plan.incorporation->interest_cents;
    }
    for (const PlanRow& row : plan.rows) {
        SCOPED_TRACE(testing::Message() << "row " << row.number);
        EXPECT_EQ(row.instalment_cents, row.interest_cents + row.amortisation_cents);
        balance -= row.amortisation_cents;
        EXPECT_EQ(row.balance_cents, balance);
        EXPECT_GE(row.instalment_cents, 1);
        EXPECT_GE(row.amortisation_cents, 0);
        EXPECT_GE(row.iof_cents, 0);
        totals.instalments_cents += row.instalment_cents;
        totals.interest_cents += row.interest_cents;
        totals.amortisation_cents += row.amortisation_cents;
        totals.iof_cents += row.iof_cents;
    }
    EXPECT_EQ(plan.rows.back().balance_cents, 0);
    EXPECT_EQ(totals, plan.totals);
    EXPECT_EQ(totals.amortisation_cents, plan.financed_cents);
    EXPECT_EQ(plan.total_interest_cents, totals.interest_cents);
    EXPECT_EQ(plan.total_paid_cents, totals.instalments_cents + plan.paid_at_signing_cents);
    EXPECT_EQ(plan.received_cents, plan.released_cents - plan.paid_at_signing_cents);
}

// The central bank's example of the CET (its answers on the CET, Resolução CMN 3.517/2007):
// R$ 1.000,00 at 12 % a year (0,9489 % a month) in 5 monthly instalments of 205,73, with
// R$ 50,00 of fees and R$ 10,00 of IOF paid at signing, so that 940,00 are received: with
// equal monthly periods the CET is 43,93 % a year and 3,08 % a month.
TEST(ContractCet, CentralBanksExampleWithEqualMonthlyPeriods) {
    std::vector<DatedFlow> flows{{0, 940}};
    for (int k = 1; k <= 5; ++k) {
        flows.push_back({k / 12.0, -205.73});
    }
    const Cet cet = annual_rate_of_flows(flows);
    EXPECT_EQ(std::round(cet.annual * 1e4), 4393); // 43,93 %
    EXPECT_EQ(std::round(cet.monthly * 1e4), 308); // 3,08 %
    EXPECT_NEAR(cet.monthly, 0.0308130136, 1e-10);
    EXPECT_NEAR(cet.annual, std::pow(1 + cet.monthly, 12) - 1, 4e-15);
}

// The same contract on the calendar, signed on 15 January 2024: instalments 31, 60, 91, 121
// and 152 days after it, where equal periods put them 30,4 days apart (365/12). February is
// short, so the instalments fall a little earlier on average than equal periods put them,
// and the rate that discounts them to 940,00 is higher: 44,08 % a year, 3,09 % a month.
TEST(ContractCet, CentralBanksExampleOnTheCalendar) {
    ContractTerms t = plain_terms(100000, 0.009489, 5);
    t.contract_date = date(2024, 1, 15);
    t.first_due = date(2024, 2, 15);
    t.fees = {5000, CostPayment::AtSigning};
    t.iof.mode = IofMode::Computed;
    t.iof.rates.additional = 0.01; // 10,00 on the credit: the example's IOF
    t.iof.rates.daily = 0;
    t.iof.payment = CostPayment::AtSigning;
    const ContractPlan plan = plan_contract(t);
    expect_books_balance(plan);
    EXPECT_EQ(plan.iof_cents, 1000);
    EXPECT_EQ(plan.financed_cents, 100000);
    EXPECT_EQ(plan.received_cents, 94000);
    EXPECT_EQ(plan.first_instalment_cents, 20573);
    EXPECT_EQ(plan.rows[3].instalment_cents, 20573);
    const std::vector<int> days{31, 60, 91, 121, 152};
    for (std::size_t k = 0; k < days.size(); ++k) {
        EXPECT_EQ(plan.rows[k].days, days[k]);
    }
    const Cet cet = contract_cet(plan);
    EXPECT_LT(std::fabs(relative_residual(plan, cet.annual)), 1e-15L);
    EXPECT_EQ(std::round(cet.annual * 1e4), 4408);
    EXPECT_EQ(std::round(cet.monthly * 1e4), 309);
    EXPECT_NEAR(cet.monthly, std::expm1(std::log1p(cet.annual) / 12), 1e-17);
}

// IOF for individuals on a single repayment N days after the contract: 0,38 % plus
// 0,0082 % a day, the days capped at 365. The discount of a R$ 10.000,00 bill for 30 days
// (alfredo.com.br) uses the companies' daily rate of 0,0041 %: 50,30.
TEST(ContractIof, OnASingleRepayment) {
    struct Case {
        const char* name;
        std::int64_t cents;
        int days;
        double daily;
        std::int64_t iof;
    };
    const Case cases[] = {
        {"100.000 for 180 days", 10000000, 180, 0.000082, 185600},
        {"100.000 for 365 days", 10000000, 365, 0.000082, 337300},
        {"100.000 for 400 days: capped at 365", 10000000, 400, 0.000082, 337300},
        {"the same day: the additional rate only", 10000000, 0, 0.000082, 38000},
        {"10.000 for 30 days at the companies' rate", 1000000, 30, 0.000041, 5030},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ContractTerms t = plain_terms(c.cents, 0.02, 1);
        t.contract_date = date(2023, 12, 31);
        t.first_due =
            year_month_day{std::chrono::sys_days{t.contract_date} + std::chrono::days{c.days}};
        t.iof = {IofMode::Computed, individual_iof_rates, CostPayment::AtSigning};
        t.iof.rates.daily = c.daily;
        const ContractPlan plan = plan_contract(t);
        EXPECT_EQ(plan.iof_cents, c.iof);
        EXPECT_EQ(plan.rows[0].iof_cents, c.iof);
        EXPECT_EQ(plan.financed_cents, c.cents);
        EXPECT_EQ(plan.received_cents, c.cents - c.iof);
    }
}

// Financed IOF is charged on the whole amount financed, its own amount included: on
// R$ 100.000,00 for 365 days not 3.373,00 but x = 3,373 % of (100.000 + x), 3.490,74.
TEST(ContractIof, FinancedIsAFixedPointExactToTheCent) {
    ContractTerms single = plain_terms(10000000, 0.02, 1);
    single.first_due = date(2025, 3, 15); // 365 days
    single.iof = {IofMode::Computed, individual_iof_rates, CostPayment::Financed};
    const ContractPlan plan = plan_contract(single);
    EXPECT_EQ(plan.iof_cents, 349074);
    EXPECT_EQ(plan.financed_cents, 10349074);
    EXPECT_EQ(plan.released_cents, 10000000);
    EXPECT_EQ(plan.received_cents, 10000000);

    struct Case {
        const char* name;
        std::int64_t cents;
        int n;
        double rate;
        AmortisationSystem system;
        std::int64_t financed_fees;
    };
    const Case cases[] = {
        {"one cent", 1, 1, 0.02, AmortisationSystem::Price, 0},
        {"a car in 48", 4500000, 48, 0.0179, AmortisationSystem::Price, 0},
        {"with financed fees", 1234567, 24, 0.03, AmortisationSystem::Sac, 98765},
        {"600 instalments", 30000000, 600, 0.008, AmortisationSystem::Sac, 0},
        {"near the largest amount", 900'000'000'000'000, 12, 0.01, AmortisationSystem::Price, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ContractTerms t = plain_terms(c.cents, c.rate, c.n, c.system);
        t.fees = {c.financed_fees, CostPayment::Financed};
        t.iof = {IofMode::Computed, individual_iof_rates, CostPayment::Financed};
        const ContractPlan p = plan_contract(t);
        expect_books_balance(p);
        const std::int64_t base = c.cents + c.financed_fees;
        EXPECT_EQ(p.financed_cents, base + p.iof_cents);
        // x = round((base + x)·rate), and no smaller x is.
        EXPECT_EQ(p.iof_cents, std::llround(static_cast<double>(p.financed_cents) * p.iof_rate));
        if (p.iof_cents > 0) {
            EXPECT_GT(std::llround(static_cast<double>(p.financed_cents - 1) * p.iof_rate),
                      p.iof_cents - 1);
        }
        // The same credit stated as the amount financed gives the same IOF.
        ContractTerms stated = t;
        stated.amount_kind = AmountKind::Financed;
        stated.amount_cents = p.financed_cents;
        const ContractPlan q = plan_contract(stated);
        EXPECT_EQ(q.iof_cents, p.iof_cents);
        EXPECT_EQ(q.released_cents, c.cents);
    }
}

// Textbook plans worked by hand: Price on R$ 1.000,00 at 1 % a month in 12 (88,85), and SAC
// on R$ 1.200,00 at 1 % in 12 (amortisation 100,00, interest 12,00 down to 1,00).
TEST(ContractPlan, TextbookPriceAndSac) {
    const ContractPlan price = plan_contract(plain_terms(100000, 0.01, 12));
    expect_books_balance(price);
    EXPECT_EQ(price.first_instalment_cents, 8885);
    EXPECT_EQ(price.rows[0].interest_cents, 1000);
    EXPECT_EQ(price.rows[0].amortisation_cents, 7885);
    EXPECT_EQ(price.rows[0].balance_cents, 92115);
    EXPECT_EQ(price.totals.instalments_cents, 11 * 8885 + price.last_instalment_cents);
    EXPECT_LE(std::abs(price.last_instalment_cents - 8885), 2);

    const ContractPlan sac = plan_contract(plain_terms(120000, 0.01, 12, AmortisationSystem::Sac));
    expect_books_balance(sac);
    for (const PlanRow& row : sac.rows) {
        EXPECT_EQ(row.amortisation_cents, 10000);
        EXPECT_EQ(row.interest_cents, (13 - row.number) * 100);
    }
    EXPECT_EQ(sac.first_instalment_cents, 11200);
    EXPECT_EQ(sac.last_instalment_cents, 10100);
    EXPECT_EQ(sac.total_interest_cents, 7800);
}

// The first period's length, in whole months from the contract date and days over as
// thirtieths: a month apart accrues i; an Entrada accrues nothing and the Price instalment
// is the one due at the start; a shorter period accrues (1 + i)^e − 1; a longer one, a
// carência, adds the interest of all but its last month to the balance a month before the
// first instalment, which accrues a month's interest on it.
TEST(ContractPlan, FirstPeriodOfAnyLength) {
    const double i = 0.02;
    const int n = 10;
    const std::int64_t amount = 1000000;
    const double a = 1000000.0;
    const auto annuity = [i](int m) { return (1 - std::pow(1 + i, -m)) / i; };
    struct Case {
        const char* name;
        year_month_day first_due;
        int days;
        double months; // e
        std::optional<year_month_day> incorporated;
    };
    const year_month_day contract = date(2024, 1, 10);
    const Case cases[] = {
        {"a month", date(2024, 2, 10), 31, 1, std::nullopt},
        {"entrada", contract, 0, 0, std::nullopt},
        {"20 days", date(2024, 1, 30), 20, 20 / 30.0, std::nullopt},
        {"a month and a day", date(2024, 2, 11), 32, 1 + 1 / 30.0, date(2024, 1, 11)},
        {"carência of three months", date(2024, 4, 10), 91, 3, date(2024, 3, 10)},
        {"a year and five days", date(2025, 1, 15), 371, 12 + 5 / 30.0, date(2024, 12, 15)},
    };
    for (const Case& c : cases) {
        for (AmortisationSystem system : {AmortisationSystem::Price, AmortisationSystem::Sac}) {
            SCOPED_TRACE(testing::Message()
                         << c.name << (system == AmortisationSystem::Price ? ", Price" : ", SAC"));
            ContractTerms t = plain_terms(amount, i, n, system);
            t.contract_date = contract;
            t.first_due = c.first_due;
            const ContractPlan plan = plan_contract(t);
            expect_books_balance(plan);
            EXPECT_EQ(plan.rows[0].days, c.days);
            ASSERT_EQ(plan.incorporation.has_value(), c.incorporated.has_value());
            std::int64_t start = amount;
            if (c.incorporated) {
                EXPECT_EQ(plan.incorporation->date, *c.incorporated);
                EXPECT_EQ(plan.incorporation->interest_cents,
                          std::llround(a * (std::pow(1 + i, c.months - 1) - 1)));
                start = plan.incorporation->balance_cents;
                EXPECT_EQ(plan.rows[0].interest_cents,
                          std::llround(static_cast<double>(start) * i));
            } else {
                EXPECT_EQ(plan.rows[0].interest_cents,
                          std::llround(a * (std::pow(1 + i, c.months) - 1)));
            }
            if (system == AmortisationSystem::Price) {
                EXPECT_EQ(plan.first_instalment_cents,
                          std::llround(a * std::pow(1 + i, c.months) / (1 + annuity(n - 1))));
            } else {
                EXPECT_EQ(plan.rows[0].amortisation_cents,
                          std::llround(static_cast<double>(start) / n));
            }
            // Later rows accrue one month's interest on the balance.
            EXPECT_EQ(plan.rows[1].interest_cents,
                      std::llround(static_cast<double>(plan.rows[0].balance_cents) * i));
        }
    }
    // With a month apart and an Entrada, the instalments of the annuity functions.
    ContractTerms month = plain_terms(amount, i, n);
    EXPECT_EQ(plan_contract(month).first_instalment_cents, std::llround(payment(i, n, -a, 0, 0)));
    month.first_due = month.contract_date;
    EXPECT_EQ(plan_contract(month).first_instalment_cents, std::llround(payment(i, n, -a, 0, 1)));
}

// A later first due date never accrues less: over every first due date from the contract
// date to 14 months after it (the 15th, so that months of 28 to 31 days all come by), the
// first period's interest and the instalment never fall. A month and a day (15/02/2025 to
// 16/03) accrued less than a month when the period was its days over 30. (The CET may still
// fall a little from one day to the next: the later instalments keep the first's day of the
// month, so that 28/02 to 01/03 moves each of them three or four days later.)
TEST(ContractPlan, ALaterFirstDueNeverAccruesLess) {
    for (AmortisationSystem system : {AmortisationSystem::Price, AmortisationSystem::Sac}) {
        ContractTerms t = plain_terms(1000000, 0.02, 12, system);
        t.contract_date = date(2025, 2, 15);
        std::int64_t interest_before = -1;
        std::int64_t instalment_before = -1;
        for (int days = 1; days <= 425; ++days) {
            SCOPED_TRACE(testing::Message() << days << " days");
            t.first_due =
                year_month_day{std::chrono::sys_days{t.contract_date} + std::chrono::days{days}};
            const ContractPlan plan = plan_contract(t);
            const std::int64_t interest =
                plan.capitalised_interest_cents + plan.rows[0].interest_cents;
            EXPECT_GE(interest, interest_before);
            EXPECT_GE(plan.first_instalment_cents, instalment_before);
            interest_before = interest;
            instalment_before = plan.first_instalment_cents;
        }
    }
    // The reviewer's case: 15/03, 16/03, 17/03.
    ContractTerms t = plain_terms(1000000, 0.02, 12);
    t.contract_date = date(2025, 2, 15);
    std::int64_t first_interest[3];
    for (unsigned d = 15; d <= 17; ++d) {
        t.first_due = date(2025, 3, d);
        const ContractPlan plan = plan_contract(t);
        first_interest[d - 15] = plan.capitalised_interest_cents + plan.rows[0].interest_cents;
    }
    EXPECT_EQ(first_interest[0], 20000);
    EXPECT_NEAR(static_cast<double>(first_interest[1]), 1e6 * (std::pow(1.02, 1 + 1 / 30.0) - 1),
                1);
    EXPECT_GT(first_interest[2], first_interest[1]);
}

// Later instalments on the first's day of the month, clamped to the month's end, leap
// years included; a first on the 29th of February keeps the 29th where there is one.
TEST(ContractPlan, DueDatesClampToTheMonthsEnd) {
    ContractTerms t = plain_terms(100000, 0.01, 14);
    t.contract_date = date(2023, 12, 31);
    t.first_due = date(2024, 1, 31);
    const ContractPlan plan = plan_contract(t);
    const year_month_day expected[] = {date(2024, 1, 31),  date(2024, 2, 29),  date(2024, 3, 31),
                                       date(2024, 4, 30),  date(2024, 5, 31),  date(2024, 6, 30),
                                       date(2024, 7, 31),  date(2024, 8, 31),  date(2024, 9, 30),
                                       date(2024, 10, 31), date(2024, 11, 30), date(2024, 12, 31),
                                       date(2025, 1, 31),  date(2025, 2, 28)};
    for (std::size_t k = 0; k < plan.rows.size(); ++k) {
        EXPECT_EQ(plan.rows[k].due, expected[k]) << "row " << k + 1;
    }
    EXPECT_EQ(plan.rows.back().days, 425);
    // From 31 January the next month's 29th February is a month later: one month's interest.
    ContractTerms leap = plain_terms(100000, 0.01, 3);
    leap.contract_date = date(2024, 1, 31);
    leap.first_due = date(2024, 2, 29);
    EXPECT_EQ(plan_contract(leap).rows[0].interest_cents, 1000);
}

// A Price plan's instalments stay level: within a few cents of the first, the last within
// R$ 0,50 (or a quarter of an instalment) of the one before it.
void expect_level(const ContractPlan& plan) {
    const std::int64_t first = plan.first_instalment_cents;
    for (std::size_t k = 0; k + 1 < plan.rows.size(); ++k) {
        EXPECT_LE(std::abs(plan.rows[k].instalment_cents - first), 5) << "row " << k + 1;
    }
    if (plan.rows.size() > 1) {
        const std::int64_t before = plan.rows[plan.rows.size() - 2].instalment_cents;
        EXPECT_LE(std::abs(plan.last_instalment_cents - before),
                  std::min<std::int64_t>(50, before / 4));
    }
}

// Long Price plans, where the instalment's rounding grows with the interest to the end: it
// made 0,00 instalments (600 at 2 %, IOF financed), negative amortisations and a last
// instalment of 9.512.725,25 (600 at 3 %, an Entrada), and moved the last by R$ 32 after 420
// months at 1 %. The instalment is fixed again where it must be, by a cent, and rarely.
TEST(ContractPlan, LongPricePlansStayLevel) {
    struct Case {
        const char* name;
        std::int64_t cents;
        double rate;
        int n;
        bool entrada;
        IofMode iof;
        int most_changes;
    };
    const Case cases[] = {
        {"600 at 2 %, IOF financed", 10'000'000, 0.02, 600, false, IofMode::Computed, 12},
        {"600 at 3 %, an Entrada", 1'002'516, 0.03, 600, true, IofMode::None, 12},
        {"420 at 1 %", 10'000'000, 0.01, 420, false, IofMode::None, 4},
        {"24 at 2 %: as before, the last takes the rounding", 1'000'000, 0.02, 24, false,
         IofMode::None, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ContractTerms t = plain_terms(c.cents, c.rate, c.n);
        t.first_due = c.entrada ? t.contract_date : add_months(t.contract_date, 1);
        t.iof.mode = c.iof;
        const ContractPlan plan = plan_contract(t);
        expect_books_balance(plan);
        expect_level(plan);
        int changes = 0;
        for (std::size_t k = 1; k < plan.rows.size(); ++k) {
            changes += plan.rows[k].instalment_cents != plan.rows[k - 1].instalment_cents;
        }
        EXPECT_LE(changes, c.most_changes);
    }
}

// Plans across the range of their terms keep their books, and the CET they give is a root
// of their dated flows.
TEST(ContractPlan, KeepsItsBooksAcrossTheRange) {
    struct Case {
        const char* name;
        std::int64_t cents;
        double rate;
        int n;
        int first_due_months; // 0: an Entrada; 3: a carência of two months
    };
    const Case cases[] = {
        {"one instalment", 100000, 0.02, 1, 1},
        {"600 instalments", 50000000, 0.007, 600, 1},
        {"600 at 15 %", 50000000, 0.15, 600, 1},
        {"zero rate", 100001, 0, 7, 1},
        {"a few reais over many months", 60000, 0, 600, 1},
        {"a few reais at a high rate", 1200, 0.05, 12, 1},
        {"entrada of two", 100000, 0.03, 2, 0},
        {"carência", 2500000, 0.015, 36, 3},
        {"carência, 600", 2500000, 0.015, 600, 3},
        {"large", 500'000'000'000'000, 0.001, 24, 1},
    };
    for (const Case& c : cases) {
        for (AmortisationSystem system : {AmortisationSystem::Price, AmortisationSystem::Sac}) {
            SCOPED_TRACE(testing::Message()
                         << c.name << (system == AmortisationSystem::Price ? ", Price" : ", SAC"));
            ContractTerms t = plain_terms(c.cents, c.rate, c.n, system);
            t.first_due = add_months(t.contract_date, c.first_due_months);
            t.fees = {c.cents / 50, CostPayment::Financed};
            t.insurance = {c.cents / 100, CostPayment::AtSigning};
            t.iof = {IofMode::Computed, individual_iof_rates, CostPayment::Financed};
            const ContractPlan plan = plan_contract(t);
            ASSERT_EQ(plan.rows.size(), static_cast<std::size_t>(c.n));
            expect_books_balance(plan);
            if (system == AmortisationSystem::Price) {
                expect_level(plan);
            }
            try {
                const Cet cet = contract_cet(plan);
                EXPECT_LT(std::fabs(relative_residual(plan, cet.annual)), 1e-14L);
                EXPECT_NEAR(cet.monthly, std::expm1(std::log1p(cet.annual) / 12),
                            1e-15 * (1 + cet.monthly));
                // Costs only add to the rate, where amounts are not so small that the
                // interest rounds away.
                if (c.cents >= 100000) {
                    EXPECT_GE(cet.monthly, c.rate - 1e-12);
                }
                EXPECT_LE(cet.evaluations, 40);
            } catch (const NoCetError& e) {
                // Only where an Entrada takes what is received.
                EXPECT_EQ(c.first_due_months, 0) << e.what();
            }
        }
    }
}

TEST(ContractCet, WhereThereIsNone) {
    // One instalment, an Entrada: the whole credit is paid back on the day it is received.
    ContractTerms entrada = plain_terms(100000, 0.02, 1);
    entrada.first_due = entrada.contract_date;
    const ContractPlan paid_at_once = plan_contract(entrada);
    try {
        (void)contract_cet(paid_at_once);
        ADD_FAILURE() << "no error";
    } catch (const NoCetError& e) {
        EXPECT_EQ(e.cause(), Cause::CetNothingReceived);
        EXPECT_EQ(e.received(), 0);
        EXPECT_EQ(e.repaid(), 0);
    }
    // Fees paid at signing as large as what is released.
    ContractTerms fees = plain_terms(100000, 0.02, 12);
    fees.fees = {100000, CostPayment::AtSigning};
    try {
        (void)contract_cet(plan_contract(fees));
        ADD_FAILURE() << "no error";
    } catch (const NoCetError& e) {
        EXPECT_EQ(e.cause(), Cause::CetNothingReceived);
        EXPECT_EQ(e.received(), 0);
        EXPECT_GT(e.repaid(), 100000);
    }
    // Flows that do not pay back what is received, and flows that exactly do.
    const DatedFlow short_flows[] = {{0, 1000}, {0.5, -400}, {1, -500}};
    try {
        (void)annual_rate_of_flows(short_flows);
        ADD_FAILURE() << "no error";
    } catch (const NoCetError& e) {
        EXPECT_EQ(e.cause(), Cause::CetNotRepaid);
        EXPECT_EQ(e.received(), 1000);
        EXPECT_EQ(e.repaid(), 900);
    }
    const DatedFlow even[] = {{0, 1000}, {0.5, -400}, {1, -600}};
    EXPECT_EQ(annual_rate_of_flows(even).annual, 0.0);
    // No interest and no costs: a CET of exactly 0.
    const Cet none = contract_cet(plan_contract(plain_terms(123456, 0, 9)));
    EXPECT_EQ(none.annual, 0.0);
    EXPECT_EQ(none.monthly, 0.0);
}

// One instalment due on the contract date: the client receives the valor liberado and pays
// it back at once with the financed IOF (and any fee at signing), so he receives nothing and
// there is no CET. All flows fall at the start, so only the first, what is received, can say
// which sign is received: the net amount has the sign of what is paid.
TEST(ContractCet, AllAtTheStartReceivesWhatTheFirstFlowSays) {
    ContractTerms t = plain_terms(1'000'000, 0.0199, 1);
    t.first_due = t.contract_date;
    t.iof.mode = IofMode::Computed;
    t.iof.payment = CostPayment::Financed;
    for (const std::int64_t fee : {0, 1000}) {
        SCOPED_TRACE(fee);
        t.fees = {fee, CostPayment::AtSigning};
        const ContractPlan plan = plan_contract(t);
        ASSERT_EQ(plan.iof_cents, 3814);
        ASSERT_EQ(plan.rows[0].instalment_cents, 1'003'814);
        try {
            (void)contract_cet(plan);
            ADD_FAILURE() << "no error";
        } catch (const NoCetError& e) {
            EXPECT_EQ(e.cause(), Cause::CetNothingReceived) << e.what();
            EXPECT_EQ(e.received(), -3814 - fee); // paid beyond what is received
            EXPECT_EQ(e.repaid(), 0);
        }
    }
    // The same with the signs the other way round, and a first flow of nothing received.
    const auto cause_and_received = [](std::span<const DatedFlow> flows) {
        try {
            (void)annual_rate_of_flows(flows);
        } catch (const NoCetError& e) {
            return std::pair{e.cause(), e.received()};
        }
        return std::pair{Cause::Unspecified, 0.0};
    };
    const DatedFlow paid_positive[] = {{0, -100}, {0, 103}};
    EXPECT_EQ(cause_and_received(paid_positive), std::pair(Cause::CetNothingReceived, -3.0));
    const DatedFlow nothing_first[] = {{0, 0}, {0, 5}};
    EXPECT_EQ(cause_and_received(nothing_first), std::pair(Cause::CetNothingReceived, -5.0));
    const DatedFlow nothing_first_paid[] = {{0, 0}, {0, -5}};
    EXPECT_EQ(cause_and_received(nothing_first_paid), std::pair(Cause::CetNothingReceived, -5.0));
    // Less paid at once than received still has no later flow to repay the rest.
    const DatedFlow short_at_once[] = {{0, 100}, {0, -60}};
    EXPECT_EQ(cause_and_received(short_at_once), std::pair(Cause::CetNotRepaid, 40.0));
}

// Published rates checked through the flows. The cheque especial of a large bank
// (naoseiinvestir.com, 2021): 8 % a month with IOF of 0,38 % plus 0,0082 % a day, CET 8,63 %
// a month and 169,90 % a year: R$ 100 for 30 days repaid with the interest and the IOF, one
// twelfth of a year later.
TEST(ContractCet, PublishedChequeEspecial) {
    const DatedFlow flows[] = {{0, 100},
                               {1 / 12.0, -(100 * 1.08 + 100 * (0.0038 + 0.000082 * 30))}};
    const Cet cet = annual_rate_of_flows(flows);
    EXPECT_EQ(std::round(cet.monthly * 1e4), 863);
    EXPECT_EQ(std::round(cet.annual * 1e4), 16990);
    EXPECT_EQ(cet.evaluations, 0); // one date: a closed form
}

TEST(ContractTerms, EachFieldOutOfItsRangeNamesItsCause) {
    struct Case {
        const char* name;
        void (*change)(ContractTerms&);
        ErrorKind kind;
        Cause cause;
    };
    const Case cases[] = {
        {"amount 0", [](ContractTerms& t) { t.amount_cents = 0; }, ErrorKind::InvalidArgument,
         Cause::ContractAmountNotPositive},
        {"amount beyond R$ 10 trilhões",
         [](ContractTerms& t) { t.amount_cents = max_contract_cents + 1; }, ErrorKind::Overflow,
         Cause::ContractBeyondRange},
        {"negative rate", [](ContractTerms& t) { t.monthly_rate = -0.001; },
         ErrorKind::InvalidArgument, Cause::ContractRateOutOfRange},
        {"rate not a number", [](ContractTerms& t) { t.monthly_rate = NAN; },
         ErrorKind::InvalidArgument, Cause::ContractRateOutOfRange},
        {"rate infinite", [](ContractTerms& t) { t.monthly_rate = INFINITY; },
         ErrorKind::InvalidArgument, Cause::ContractRateOutOfRange},
        {"rate above 100 % a month", [](ContractTerms& t) { t.monthly_rate = 1.0001; },
         ErrorKind::InvalidArgument, Cause::ContractRateOutOfRange},
        {"no instalment", [](ContractTerms& t) { t.instalments = 0; }, ErrorKind::InvalidArgument,
         Cause::ContractInstalmentsOutOfRange},
        {"601 instalments", [](ContractTerms& t) { t.instalments = 601; },
         ErrorKind::InvalidArgument, Cause::ContractInstalmentsOutOfRange},
        {"29 February 2023", [](ContractTerms& t) { t.contract_date = date(2023, 2, 29); },
         ErrorKind::InvalidArgument, Cause::ContractDateInvalid},
        {"first due in year 10000", [](ContractTerms& t) { t.first_due = date(10000, 1, 1); },
         ErrorKind::InvalidArgument, Cause::FirstDueInvalid},
        {"first due before the contract", [](ContractTerms& t) { t.first_due = date(2024, 3, 14); },
         ErrorKind::InvalidArgument, Cause::FirstDueBeforeContract},
        {"negative fees", [](ContractTerms& t) { t.fees.cents = -1; }, ErrorKind::InvalidArgument,
         Cause::FeesNegative},
        {"negative insurance", [](ContractTerms& t) { t.insurance.cents = -1; },
         ErrorKind::InvalidArgument, Cause::InsuranceNegative},
        {"IOF daily rate not a number",
         [](ContractTerms& t) {
             t.iof.mode = IofMode::Computed;
             t.iof.rates.daily = NAN;
         },
         ErrorKind::InvalidArgument, Cause::IofRatesOutOfRange},
        {"IOF rates adding up to 50 %",
         [](ContractTerms& t) {
             t.iof.mode = IofMode::Computed;
             t.iof.rates.additional = 0.5;
             t.iof.rates.daily = 0;
         },
         ErrorKind::InvalidArgument, Cause::IofRatesOutOfRange},
        {"financed costs use up the amount financed",
         [](ContractTerms& t) {
             t.amount_kind = AmountKind::Financed;
             t.fees = {t.amount_cents - 10, CostPayment::Financed};
             t.insurance = {10, CostPayment::Financed};
         },
         ErrorKind::InvalidArgument, Cause::NothingReleased},
        {"instalments beyond R$ 10 trilhões",
         [](ContractTerms& t) {
             t.amount_cents = max_contract_cents / 2;
             t.monthly_rate = 0.1;
             t.instalments = 600;
         },
         ErrorKind::Overflow, Cause::ContractBeyondRange},
        {"a carência of centuries at 50 % a month",
         [](ContractTerms& t) {
             t.monthly_rate = 0.5;
             t.first_due = date(2424, 3, 15);
         },
         ErrorKind::Overflow, Cause::CarenciaBeyondRange},
        {"the last due date after 9999",
         [](ContractTerms& t) {
             t.monthly_rate = 0;
             t.first_due = date(9999, 3, 5);
         },
         ErrorKind::InvalidArgument, Cause::DueBeyondCalendar},
        {"a stated IOF below zero",
         [](ContractTerms& t) {
             t.iof.mode = IofMode::Stated;
             t.iof.stated_cents = -1;
         },
         ErrorKind::InvalidArgument, Cause::IofNegative},
        {"Price instalments below a cent",
         [](ContractTerms& t) {
             t.amount_cents = 599;
             t.monthly_rate = 0;
             t.instalments = 600;
         },
         ErrorKind::InvalidArgument, Cause::InstalmentBelowOneCent},
        {"SAC amortisations below a cent",
         [](ContractTerms& t) {
             t.amount_cents = 599;
             t.monthly_rate = 0.05;
             t.instalments = 600;
             t.system = AmortisationSystem::Sac;
         },
         ErrorKind::InvalidArgument, Cause::InstalmentBelowOneCent},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ContractTerms t = plain_terms(100000, 0.02, 12);
        c.change(t);
        try {
            (void)plan_contract(t);
            ADD_FAILURE() << "no error";
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.kind(), c.kind) << e.what();
            EXPECT_EQ(e.cause(), c.cause) << e.what();
        }
    }
}

TEST(ContractNumbers, Cents) {
    EXPECT_EQ(to_cents(1.005), 101); // by its decimal form, not the double just below it
    EXPECT_EQ(to_cents(0.29), 29);
    EXPECT_EQ(to_cents(-2.675), -268);
    EXPECT_EQ(to_cents(1234567.891), 123456789);
    EXPECT_EQ(to_cents(1e-9), 0);
    EXPECT_EQ(to_cents(1e13), 1'000'000'000'000'000);
    EXPECT_THROW((void)to_cents(1.0000000000001e13), RuntimeError);
    EXPECT_THROW((void)to_cents(NAN), RuntimeError);
}

// A stated CET is compared at the decimals the contract gives it with: 2,01 % agrees with
// 2,0086 %, 2,005 % does not and differs by 0,004 point at 3 decimals; a figure cut rather
// than rounded (2,008 %) is within its last decimal.
TEST(ContractCetComparison, AtTheStatedDecimals) {
    struct Case {
        const char* name;
        double computed;
        StatedRate stated;
        bool agrees;
        int decimals;
        double difference_points;
        bool within_last_decimal;
    };
    const Case cases[] = {
        {"2 decimals agree", 0.020086, {0.0201, 2}, true, 2, 0, true},
        {"3 decimals differ", 0.020086, {0.02005, 3}, false, 3, -0.004, false},
        {"3 decimals cut", 0.020086, {0.02008, 3}, false, 3, -0.001, true},
        {"whole percent agrees", 0.020086, {0.02, 0}, true, 0, 0, true},
        {"central bank a.a.", 0.4393244816635058, {0.4393, 2}, true, 2, 0, true},
        {"central bank a.a. lower", 0.4393244816635058, {0.40, 2}, false, 2, -3.93, false},
        {"decimals beyond the sixth", 0.020086, {0.02008600001, 11}, true, 6, 0, true},
        {"above the computed", 0.0308, {0.0312, 2}, false, 2, 0.04, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RateComparison r = compare_rate(c.computed, c.stated);
        EXPECT_EQ(r.agrees, c.agrees);
        EXPECT_EQ(r.decimals, c.decimals);
        EXPECT_NEAR(r.difference_points, c.difference_points, 1e-12);
        EXPECT_EQ(r.within_last_decimal, c.within_last_decimal);
    }
    const Cet cet{0.4393244816635058, 0.03081301358963151, 0};
    const CetComparison both = compare_cet(cet, StatedRate{0.0308, 2}, StatedRate{0.40, 2});
    ASSERT_TRUE(both.monthly && both.annual);
    EXPECT_TRUE(both.monthly->agrees);
    EXPECT_FALSE(both.annual->agrees);
    EXPECT_FALSE(compare_cet(cet, std::nullopt, std::nullopt).monthly);
    EXPECT_THROW((void)compare_cet(cet, StatedRate{-1.0, 2}, std::nullopt), RuntimeError);
    EXPECT_THROW((void)compare_rate(0.03, {NAN, 2}), RuntimeError);
}

// The central bank's example counted the ways a stated CET may have been: as the norm says
// (3,09 % a month on the calendar), with equal monthly periods (3,08 %, as the central bank
// counts it), and without the fees and the IOF, on the calendar or in equal months (the
// interest rate itself, 0,9489 %).
TEST(ContractCetComparison, TheCetCountedOtherWays) {
    ContractTerms t = plain_terms(100000, 0.009489, 5);
    t.contract_date = date(2024, 1, 15);
    t.first_due = date(2024, 2, 15);
    t.fees = {5000, CostPayment::AtSigning};
    t.iof.mode = IofMode::Stated;
    t.iof.stated_cents = 1000;
    t.iof.payment = CostPayment::AtSigning;
    const ContractPlan plan = plan_contract(t);
    const Cet norm = contract_cet_as(plan, CetReceived::AfterCharges, CetTime::CalendarDays);
    EXPECT_EQ(norm.annual, contract_cet(plan).annual);
    const Cet equal_months = contract_cet_as(plan, CetReceived::AfterCharges, CetTime::EqualMonths);
    EXPECT_EQ(std::round(equal_months.annual * 1e4), 4393);
    EXPECT_EQ(std::round(equal_months.monthly * 1e4), 308);
    const Cet interest =
        contract_cet_as(plan, CetReceived::WholeAmountFinanced, CetTime::EqualMonths);
    EXPECT_NEAR(interest.monthly, 0.009489, 2e-6); // the rate, but for the cents' rounding
    const Cet calendar_interest =
        contract_cet_as(plan, CetReceived::WholeAmountFinanced, CetTime::CalendarDays);
    EXPECT_GT(calendar_interest.monthly, interest.monthly);
    EXPECT_LT(calendar_interest.monthly, norm.monthly);

    // A first period of 45 days (15/01 to 29/02) counts 1 + 14/30 months; an Entrada none.
    t.first_due = date(2024, 2, 29);
    const ContractPlan carencia = plan_contract(t);
    const Cet carencia_interest =
        contract_cet_as(carencia, CetReceived::WholeAmountFinanced, CetTime::EqualMonths);
    EXPECT_NEAR(carencia_interest.monthly, 0.009489, 2e-6);
    t.first_due = t.contract_date;
    const ContractPlan entrada = plan_contract(t);
    EXPECT_NEAR(
        contract_cet_as(entrada, CetReceived::WholeAmountFinanced, CetTime::EqualMonths).monthly,
        0.009489, 2e-6);

    // At the CET the instalments are worth what is received; at a lower rate more.
    EXPECT_NEAR(present_value_of_instalments(plan, norm.annual), 94000, 1e-6);
    EXPECT_NEAR(present_value_of_instalments(plan, 0), 102865, 0.5);
    EXPECT_THROW((void)present_value_of_instalments(plan, -1), RuntimeError);
}

} // namespace
} // namespace vantelo
