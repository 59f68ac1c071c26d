/*
 * Runs the contract window's procedures on a PlainContractWindow, whose texts, choices, focus,
 * boxes, descriptions, shown plan, clipboard and saved files the tests read directly, and checks
 * each outcome against literal texts. A test builds its window with loaded or
 * central_bank_example, which run contract_load and then set texts and choices. It calls
 * contract_iof_chosen after changing the Iof choice and then runs one command with a
 * ContractLocale: contract_calculate, contract_take_main_values, contract_field_left,
 * contract_copy_plan, contract_save_plan or contract_help. Plan cells are read by index in the
 * column order the TSV header gives: Nº, Vencimento, Prestação, Juros, Amortização, Saldo devedor,
 * IOF. A refused input is checked as the box it shows and the control that then holds the focus.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "calc/dates.h"
#include "calc/money.h"
#include "procedures/contract.h"
#include "tests/support/conventions.h"
#include "tests/support/plain_contract_window.h"

namespace vantelo {
namespace {

using C = ContractControl;
using std::chrono::year_month_day;
using test_support::PlainContractWindow;

// Builds a calendar date from plain numbers so that cases read as year, month and day; month and
// day are unsigned because std::chrono::month and std::chrono::day are built from unsigned values.
constexpr year_month_day date(int y, unsigned m, unsigned d) {
    return {std::chrono::year{y}, std::chrono::month{m}, std::chrono::day{d}};
}

// Each locale pairs number separators with a date form: pt_br writes 1.000,00 and 05/03/2026,
// en_us writes 1,000.00 and 3/5/2026, as the tests below expect.
const ContractLocale pt_br{pt_br_separators, pt_br_dates};
const ContractLocale en_us{en_us_separators, en_us_dates};

// --- The window as it opens ---

PlainContractWindow loaded(const ContractLocale& locale = pt_br,
                           year_month_day today = date(2026, 1, 31)) {
    // Starts from a default window and lets contract_load fill it as opening the window does, so
    // the loaded dates, IOF rates and choices are in place before a test changes any field.
    PlainContractWindow w;
    contract_load(w, locale, today);
    return w;
}

// Opening on 31/01/2026 dates the contract that day and the first instalment a month later, fills
// the individual's IOF rates and zero fees, and shows no box.
TEST(ContractLoad, DatesTodayAndAMonthLaterWithTheIndividualsIofRates) {
    PlainContractWindow w = loaded();
    EXPECT_EQ(w[C::DataContratacao], "31/01/2026");
    EXPECT_EQ(w[C::PrimeiraParcela], "28/02/2026"); // clamped to February's end
    // The IOF rates come written with the locale's decimal separator; the en_US window below gets
    // 0.38 for the same rate.
    EXPECT_EQ(w[C::AliquotaAdicional], "0,38");
    EXPECT_EQ(w[C::AliquotaDiaria], "0,0082");
    EXPECT_EQ(w[C::Tarifas], "0,00");
    // The IOF starts computed and financed; the RefusedTerms cases rely on these defaults without
    // setting them.
    EXPECT_EQ(w.choice(C::Iof), choices::iof_calculado);
    EXPECT_EQ(w.choice(C::PagamentoIof), choices::financiado);
    EXPECT_FALSE(w.enabled(C::ValorIof)); // only a stated IOF takes an amount
    EXPECT_EQ(w[C::VigenciaIof], "Alíquotas de pessoa física em vigor desde 01/01/2022; a "
                                 "diária conta no máximo 365 dias.");
    // After opening, the focus rests on the TipoValor choice.
    EXPECT_EQ(w.focus, C::TipoValor);
    EXPECT_TRUE(w.boxes.empty());

    // In en_US the month comes first and leading zeros are dropped: 5 March 2026 is 3/5/2026, and
    // a month later it is 4/5/2026.
    PlainContractWindow us = loaded(en_us, date(2026, 3, 5));
    EXPECT_EQ(us[C::DataContratacao], "3/5/2026");
    EXPECT_EQ(us[C::PrimeiraParcela], "4/5/2026");
    EXPECT_EQ(us[C::AliquotaAdicional], "0.38");
}

// --- Calculation ---

// The central bank's example of the CET on the calendar: R$ 1.000,00 at 0,9489 % a month in
// 5 instalments, R$ 50,00 of fees and R$ 10,00 of IOF paid at signing, signed on 15/01/2024.
PlainContractWindow central_bank_example(const ContractLocale& locale = pt_br) {
    using test_support::with_separators;
    // Signs on 15/01/2024 so that the plan's dates and day counts are the example's; the locale is
    // passed on so that every typed number below uses its separators.
    PlainContractWindow w = loaded(locale, date(2024, 1, 15));
    // with_separators turns a literal written with comma groups and a point decimal into the
    // locale's form, so one example serves both locales: "1,000.00" becomes "1.000,00" in pt_br.
    w[C::Valor] = with_separators(locale.separators, "1,000.00");
    w[C::Taxa] = with_separators(locale.separators, "0.9489");
    w[C::Parcelas] = "5";
    w[C::Tarifas] = with_separators(locale.separators, "50.00");
    // The Iof and PagamentoIof choices are set before contract_iof_chosen, and ValorIof is typed
    // only after it; every test here keeps that order whenever it changes the IOF choice.
    w.set_choice(C::Iof, choices::iof_informado);
    w.set_choice(C::PagamentoIof, choices::no_ato);
    contract_iof_chosen(w);
    w[C::ValorIof] = with_separators(locale.separators, "10.00");
    return w;
}

// The example's results: an instalment of 205,73, and 60,00 paid at signing (50,00 of fees plus
// 10,00 of IOF), which leaves 940,00 received out of the 1.000,00.
TEST(ContractCalculate, CentralBanksExampleGivesItsPlanAndCet) {
    PlainContractWindow w = central_bank_example();
    contract_calculate(w, pt_br);
    // gtest evaluates the streamed text only when the assertion fails, so front() is never called
    // on an empty list; on failure the message shows the box that stopped the calculation.
    ASSERT_TRUE(w.boxes.empty()) << w.boxes.front().text;
    EXPECT_EQ(w[C::PrimeiraPrestacao], "205,73");
    EXPECT_EQ(w[C::ValorFinanciado], "1.000,00");
    EXPECT_EQ(w[C::PagoNoAto], "60,00");
    EXPECT_EQ(w[C::Recebido], "940,00");
    EXPECT_EQ(w[C::IofTotal], "10,00");
    EXPECT_EQ(w[C::CetMensal], "3,09 %");
    EXPECT_EQ(w[C::CetAnual], "44,08 %");
    EXPECT_EQ(w[C::Comparacao], "O CET deste contrato é de 3,09 % ao mês e 44,08 % ao ano. "
                                "Informe o CET que o contrato declara para compará-los.");

    // Row 0 carries the contract date and the opening balance, followed by one row per instalment:
    // 1 + 5 = 6.
    ASSERT_EQ(w.shown_plan.rows.size(), 6u);
    // Row 0 in column order: number 0, the contract date, empty instalment, interest and
    // amortisation cells, the balance of 1.000,00, and an empty IOF cell.
    EXPECT_EQ(w.shown_plan.rows[0],
              (PlanTable::Row{"0", "15/01/2024", "", "", "", "1.000,00", ""}));
    // Column 1 is the due date, a month after 15/01/2024; column 2 is the instalment.
    EXPECT_EQ(w.shown_plan.rows[1][1], "15/02/2024");
    EXPECT_EQ(w.shown_plan.rows[1][2], "205,73");
    // Column 5 of the last row is the balance, which the fifth instalment brings to zero.
    EXPECT_EQ(w.shown_plan.rows[5][5], "0,00");
    // The totals follow the same column indexes, with the label in the first cell.
    EXPECT_EQ(w.shown_plan.totals[0], "Total");
    EXPECT_EQ(w.shown_plan.totals[4], "1.000,00"); // the amortisations repay the credit

    // The plan takes the focus, and a screen reader hears the CET with it.
    EXPECT_EQ(w.focus, C::Plano);
    // Descriptions are indexed by the control's number; rfind from position 0 can match only at
    // the start, so comparing the result with 0 checks that the description opens with the CET
    // sentence.
    EXPECT_EQ(w.descriptions[static_cast<std::size_t>(C::Plano)].rfind(
                  "CET de 3,09 % ao mês e 44,08 % ao ano. ", 0),
              0u);
}

// The same example in en_US: results come with comma groups and a point decimal, and plan dates
// come in month/day/year form.
TEST(ContractCalculate, ResultsInTheLocalesSeparators) {
    PlainContractWindow w = central_bank_example(en_us);
    w[C::DataContratacao] = "1/15/2024";
    w[C::PrimeiraParcela] = "2/15/2024";
    contract_calculate(w, en_us);
    ASSERT_TRUE(w.boxes.empty()) << w.boxes.front().text;
    EXPECT_EQ(w[C::ValorFinanciado], "1,000.00");
    EXPECT_EQ(w[C::CetAnual], "44.08 %");
    EXPECT_EQ(w.shown_plan.rows[1][1], "2/15/2024");
}

// The stated CET beside the computed one (3,09 % a.m., 44,08 % a.a.). A screen reader hears
// the computed CET first and then the comparison, each figure once.
TEST(ContractCalculate, ComparesTheStatedCetInAPlainSentence) {
    // Each case gives the stated monthly and annual CET as typed, the sentence expected in
    // Comparacao, and what the plan's description says.
    struct Case {
        const char* name;
        const char* monthly;
        const char* annual;
        const char* sentence;
        const char* spoken;
    };
    // An empty pair asks for the stated CET, and a figure equal at its own decimals agrees.
    // Otherwise the gap is given in points. The annual 46,5 has one decimal, so the computed 44,08
    // is shown as 44,1 and the gap is 2,4.
    const Case cases[] = {
        {"none", "", "",
         "O CET deste contrato é de 3,09 % ao mês e 44,08 % ao ano. Informe o CET que o "
         "contrato declara para compará-los.",
         "CET de 3,09 % ao mês e 44,08 % ao ano. Informe o CET que o contrato declara para "
         "compará-los."},
        {"agrees", "3,09", "44,08",
         "O CET a.m. informado no contrato, 3,09 %, confere com o calculado. O CET a.a. "
         "informado no contrato, 44,08 %, confere com o calculado.",
         "CET de 3,09 % ao mês e 44,08 % ao ano. O CET a.m. informado no contrato confere com "
         "o calculado. O CET a.a. informado no contrato confere com o calculado."},
        {"understated, monthly only", "2,50", "",
         "O CET a.m. informado no contrato, 2,50 %, é menor que o calculado, 3,09 %: 0,59 ponto "
         "percentual a menos. O CET a.m. informado corresponderia a R$ 15,98 a menos de custos "
         "no ato.",
         "CET de 3,09 % ao mês e 44,08 % ao ano. O CET a.m. informado no contrato, 2,50 %, é "
         "menor que o calculado: 0,59 ponto percentual a menos. O CET a.m. informado "
         "corresponderia a R$ 15,98 a menos de custos no ato."},
        {"overstated, annual only", "", "46,5",
         "O CET a.a. informado no contrato, 46,5 %, é maior que o calculado, 44,1 %: 2,4 "
         "pontos percentuais a mais. O CET a.a. informado corresponderia a R$ 3,82 a mais de "
         "custos no ato.",
         "CET de 3,09 % ao mês e 44,08 % ao ano. O CET a.a. informado no contrato, 46,5 %, é "
         "maior que o calculado: 2,4 pontos percentuais a mais. O CET a.a. informado "
         "corresponderia a R$ 3,82 a mais de custos no ato."},
    };
    // Every case starts from a fresh example window, so no stated CET from an earlier case is left
    // in its fields.
    for (const Case& c : cases) {
        // SCOPED_TRACE adds the case name to every failure reported inside the loop body.
        SCOPED_TRACE(c.name);
        PlainContractWindow w = central_bank_example();
        w[C::CetInformadoMensal] = c.monthly;
        w[C::CetInformadoAnual] = c.annual;
        contract_calculate(w, pt_br);
        ASSERT_TRUE(w.boxes.empty()) << w.boxes.front().text;
        EXPECT_EQ(w[C::Comparacao], c.sentence);
        // What is spoken is the description of Plano, the control that takes the focus after a
        // successful calculation.
        const std::string& spoken = w.descriptions[static_cast<std::size_t>(C::Plano)];
        EXPECT_EQ(spoken, c.spoken);
        // find and rfind return the same position only when the figure occurs at most once; the
        // exact comparison above already shows it occurs, so this flags a second mention.
        for (const std::string figure : {"3,09 %", "44,08 %"}) {
            EXPECT_EQ(spoken.find(figure), spoken.rfind(figure)) << figure << " said twice";
        }
    }
}

// A stated CET agrees where it equals the computed one at the decimals the contract gives,
// and otherwise is set beside it at those decimals: R$ 10.000,00 at 2 % in 12, without IOF,
// costs 2,0086 % a month on the calendar.
TEST(ContractCalculate, ComparesTheStatedCetAtItsOwnDecimals) {
    // Only the stated monthly CET changes; every case must report the same two-decimal result in
    // CetMensal.
    struct Case {
        const char* stated;
        const char* sentence;
    };
    // The computed 2,0086 % is 2,01 at two decimals, 2,009 at three and 2 at none. A stated figure
    // agrees when it matches at its own decimals, and a trailing % is accepted, as "2,009 %"
    // shows.
    const Case cases[] = {
        {"2,01", "O CET a.m. informado no contrato, 2,01 %, confere com o calculado."},
        {"2,009 %", "O CET a.m. informado no contrato, 2,009 %, confere com o calculado."},
        {"2", "O CET a.m. informado no contrato, 2 %, confere com o calculado."},
        {"2,005",
         "O CET a.m. informado no contrato, 2,005 %, é menor que o calculado, 2,009 %: 0,004 "
         "ponto percentual a menos. O CET a.m. informado corresponderia a R$ 2,20 a menos de "
         "custos no ato."},
        // Cut rather than rounded: too close to say more than the difference.
        {"2,008",
         "O CET a.m. informado no contrato, 2,008 %, é menor que o calculado, 2,009 %: 0,001 "
         "ponto percentual a menos."},
        {"2,0200",
         "O CET a.m. informado no contrato, 2,0200 %, é maior que o calculado, 2,0086 %: "
         "0,0114 ponto percentual a mais. O CET a.m. informado corresponderia a R$ 6,96 a mais "
         "de custos no ato."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stated);
        // A fresh window signed on 15/01/2025 for each case; the calendar count from this date
        // gives the 2,0086 %.
        PlainContractWindow w = loaded(pt_br, date(2025, 1, 15));
        // set_text, not an assignment of the literal: MinGW's GCC 12 at -O3 warns of an
        // overlapping copy in the inlined assignment (-Wrestrict, a false positive).
        w.set_text(C::Valor, "10.000,00");
        // "2" is the monthly rate in percent, so 2 % a month.
        w.set_text(C::Taxa, "2");
        w.set_text(C::Parcelas, "12");
        // No IOF, so the CET reflects only the interest and the calendar; contract_iof_chosen
        // follows the choice as usual.
        w.set_choice(C::Iof, choices::sem_iof);
        contract_iof_chosen(w);
        w.set_text(C::CetInformadoMensal, c.stated);
        contract_calculate(w, pt_br);
        ASSERT_TRUE(w.boxes.empty()) << w.boxes.front().text;
        // CetMensal keeps two decimals whatever the number of decimals in the stated figure.
        EXPECT_EQ(w[C::CetMensal], "2,01 %");
        EXPECT_EQ(w[C::Comparacao], c.sentence);
    }
}

// The monthly CET typed in the annual box, or the annual in the monthly one, is said to be
// so, without advice on charges.
TEST(ContractCalculate, RecognisesACetTypedInTheOtherPeriodsBox) {
    // 3,09 is the computed monthly CET, typed here into the annual box.
    PlainContractWindow w = central_bank_example();
    w[C::CetInformadoAnual] = "3,09";
    contract_calculate(w, pt_br);
    EXPECT_EQ(w[C::Comparacao],
              "O CET a.a. informado no contrato, 3,09 %, confere com o CET ao mês calculado, não "
              "com o ao ano, 44,08 %: parece o CET ao mês digitado no campo do CET ao ano.");
    EXPECT_EQ(w.descriptions[static_cast<std::size_t>(C::Plano)],
              "CET de 3,09 % ao mês e 44,08 % ao ano. O CET a.a. informado no contrato confere "
              "com o CET ao mês, não com o ao ano: parece o CET ao mês digitado no campo do CET "
              "ao ano.");

    // 44,1 is the annual CET at one decimal, so the computed monthly CET is shown at one decimal
    // too, as 3,1.
    w[C::CetInformadoAnual] = "";
    w[C::CetInformadoMensal] = "44,1";
    contract_calculate(w, pt_br);
    EXPECT_EQ(w[C::Comparacao],
              "O CET a.m. informado no contrato, 44,1 %, confere com o CET ao ano calculado, não "
              "com o ao mês, 3,1 %: parece o CET ao ano digitado no campo do CET ao mês.");
}

// Advice on a stated CET that differs, only where a computation supports it: the CET with
// equal months (3,08 % a.m., 43,93 % a.a.), without the charges (0,95 % a.m. on the
// calendar), only the interest (12,00 % a.a. in equal months), or else the costs at signing
// the stated figure implies, unless it is within its last decimal. Charges are named only
// where the contract has them.
TEST(ContractCalculate, AdvisesOnlyWhereTheNumbersSupportIt) {
    // Each case sets the fees text, the IOF choice, and the stated monthly and annual CET, and
    // gives the full expected sentence; sentence is a std::string so the shared parts can be
    // concatenated.
    struct Case {
        const char* name;
        const char* fees;
        int iof;
        const char* monthly;
        const char* annual;
        std::string sentence;
    };
    // Appended when counting each month as 1/12 of a year gives the stated figure; it starts with
    // a space because it follows the comparison sentence.
    const std::string day_count =
        " A diferença vem da contagem dos dias, não de um custo: contado cada mês como 1/12 do "
        "ano, como alguns credores fazem, o CET calculado é o que o contrato informa.";
    const std::string lower_308 = "O CET a.m. informado no contrato, 3,08 %, é menor que o "
                                  "calculado, 3,09 %: 0,01 ponto percentual a menos.";
    // The advice depends on which calculation matches the figure: equal months (3,08 / 43,93), no
    // charges (0,95 a month), interest alone (12,00 a year), or else the cost at signing the
    // figure implies. A gap within the last decimal, as 3,089 against 3,090, gets no advice.
    const Case cases[] = {
        {"equal months a.m.", "50,00", choices::iof_informado, "3,08", "", lower_308 + day_count},
        {"equal months, both said once", "50,00", choices::iof_informado, "3,08", "43,93",
         lower_308 +
             " O CET a.a. informado no contrato, 43,93 %, é menor que o calculado, 44,08 %: 0,15 "
             "ponto percentual a menos." +
             day_count},
        {"without the fees and the IOF", "50,00", choices::iof_informado, "0,95", "",
         "O CET a.m. informado no contrato, 0,95 %, é menor que o calculado, 3,09 %: 2,14 "
         "pontos percentuais a menos. O CET do contrato parece não contar as tarifas e o IOF: "
         "sem eles, o CET calculado é o que o contrato informa."},
        {"without the fees", "50,00", choices::sem_iof, "0,95", "",
         "O CET a.m. informado no contrato, 0,95 %, é menor que o calculado, 2,72 %: 1,77 ponto "
         "percentual a menos. O CET do contrato parece não contar as tarifas: sem elas, o CET "
         "calculado é o que o contrato informa."},
        {"the interest rate", "50,00", choices::iof_informado, "", "12,00",
         "O CET a.a. informado no contrato, 12,00 %, é menor que o calculado, 44,08 %: 32,08 "
         "pontos percentuais a menos. O CET do contrato parece ser só a taxa de juros: sem as "
         "tarifas e o IOF, e contado cada mês como 1/12 do ano, o CET calculado é o que o "
         "contrato informa."},
        {"no charges: no word of them", "0", choices::sem_iof, "0,90", "",
         "O CET a.m. informado no contrato, 0,90 %, é menor que o calculado, 0,95 %: 0,05 ponto "
         "percentual a menos. O CET a.m. informado corresponderia a R$ 1,52 a menos de custos "
         "no ato."},
        {"no charges, equal months", "0", choices::sem_iof, "", "12,00",
         "O CET a.a. informado no contrato, 12,00 %, é menor que o calculado, 12,04 %: 0,04 "
         "ponto percentual a menos." +
             day_count},
        {"within the last decimal", "50,00", choices::iof_informado, "3,089", "",
         "O CET a.m. informado no contrato, 3,089 %, é menor que o calculado, 3,090 %: 0,001 "
         "ponto percentual a menos."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlainContractWindow w = central_bank_example();
        // Fees replace the example's 50,00; with "0" and no IOF the contract has no charges, so no
        // advice may name any.
        w[C::Tarifas] = c.fees;
        // The choice changes before contract_iof_chosen and the stated CETs are typed after it,
        // the order the other tests keep.
        w.set_choice(C::Iof, c.iof);
        contract_iof_chosen(w);
        w[C::CetInformadoMensal] = c.monthly;
        w[C::CetInformadoAnual] = c.annual;
        contract_calculate(w, pt_br);
        ASSERT_TRUE(w.boxes.empty()) << w.boxes.front().text;
        EXPECT_EQ(w[C::Comparacao], c.sentence);
    }
}

// Past a million percent the CET is said in words: its digits there would mean nothing.
TEST(ContractCalculate, AnAbsurdCetIsWrittenWithTheDigitsThatAreTrue) {
    // 989,99 of fees plus the 10,00 IOF take 999,99 at signing, leaving one cent received, which
    // drives the CET beyond a million percent.
    PlainContractWindow w = central_bank_example();
    w[C::Tarifas] = "989,99"; // 0,01 received
    contract_calculate(w, pt_br);
    ASSERT_TRUE(w.boxes.empty()) << w.boxes.front().text;
    EXPECT_EQ(w[C::CetAnual], "mais de 1.000.000 %");
    EXPECT_EQ(w[C::CetMensal], "mais de 1.000.000 %");
    EXPECT_EQ(w[C::Comparacao],
              "O CET deste contrato é de mais de 1.000.000 % ao mês e mais de 1.000.000 % ao "
              "ano. Informe o CET que o contrato declara para compará-los.");
    EXPECT_EQ(w.descriptions[static_cast<std::size_t>(C::Plano)],
              "CET de mais de 1.000.000 % ao mês e mais de 1.000.000 % ao ano. Informe o CET que "
              "o contrato declara para compará-los.");

    // "2e9" is read as a number in exponent form. Since both the stated and the computed monthly
    // CET exceed the limit, the sentence says only that, while the annual 50 is still compared
    // with the words.
    w[C::CetInformadoAnual] = "50";
    w[C::CetInformadoMensal] = "2e9";
    contract_calculate(w, pt_br);
    EXPECT_EQ(w[C::Comparacao],
              "O CET a.m. informado no contrato e o calculado passam ambos de 1.000.000 %. O CET "
              "a.a. informado no contrato, 50 %, é menor que o calculado, mais de 1.000.000 %.");
}

// Every field that holds no valid value is named in its box, which says what it takes, and
// gets the focus; nothing of an earlier result stays.
TEST(ContractCalculate, NamesTheFieldAtFault) {
    // Each case types one text into one control, and names the control that must take the focus
    // and the entire box text.
    struct Case {
        const char* name;
        ContractControl control;
        const char* text;
        ContractControl focus;
        const char* message;
    };
    // One field at a time breaks the example. A text of spaces counts as empty, and "1,000.00" is
    // no number in pt_br because its separators are en_US's. Tenths of a cent, zero, and amounts
    // beyond 10.000.000.000.000,00 are refused, and so are rates outside 0 to 100 % and instalment
    // counts outside 1 to 600.
    const Case cases[] = {
        {"amount empty", C::Valor, " ", C::Valor,
         "O campo Valor liberado ao cliente está vazio. Digite o valor em reais, como "
         "10.000,00."},
        {"amount no number", C::Valor, "mil", C::Valor,
         "O campo Valor liberado ao cliente não contém um número (\"mil\"). Digite o valor em "
         "reais, como 10.000,00."},
        {"amount in the other locale", C::Valor, "1,000.00", C::Valor,
         "O campo Valor liberado ao cliente não contém um número (\"1,000.00\"). Digite o "
         "valor em reais, como 10.000,00."},
        {"amount with tenths of a cent", C::Valor, "1.000,005", C::Valor,
         "O campo Valor liberado ao cliente tem mais de duas casas decimais: os valores são em "
         "reais e centavos. Digite o valor em reais, como 10.000,00."},
        {"amount with a third decimal, large", C::Valor, "12.345,678", C::Valor,
         "O campo Valor liberado ao cliente tem mais de duas casas decimais: os valores são em "
         "reais e centavos. Digite o valor em reais, como 10.000,00."},
        {"amount zero", C::Valor, "0", C::Valor,
         "O campo Valor liberado ao cliente precisa ser maior que zero."},
        {"amount beyond the largest", C::Valor, "99999999999999999999", C::Valor,
         "O campo Valor liberado ao cliente passa de 10.000.000.000.000,00, o maior valor que o "
         "programa calcula. Digite o valor em reais, como 10.000,00."},
        {"rate empty", C::Taxa, "", C::Taxa,
         "O campo Taxa de juros mensal está vazio. Digite a taxa em por cento ao mês, como "
         "1,99."},
        {"rate negative", C::Taxa, "-1", C::Taxa,
         "O campo Taxa de juros mensal precisa ser de 0 a 100 % ao mês."},
        {"rate above 100 % a month", C::Taxa, "1e300", C::Taxa,
         "O campo Taxa de juros mensal precisa ser de 0 a 100 % ao mês."},
        {"rate beyond a double", C::Taxa, "1e999", C::Taxa,
         "O campo Taxa de juros mensal passa do maior número que o programa calcula. Digite a "
         "taxa em por cento ao mês, como 1,99."},
        {"instalments not whole", C::Parcelas, "24,5", C::Parcelas,
         "O campo Nº de parcelas precisa ser um número inteiro de 1 a 600, e 24,5 não é."},
        {"instalments 601", C::Parcelas, "601", C::Parcelas,
         "O campo Nº de parcelas precisa ser um número inteiro de 1 a 600, e 601 não é."},
        {"instalments 0", C::Parcelas, "0", C::Parcelas,
         "O campo Nº de parcelas precisa ser um número inteiro de 1 a 600, e 0 não é."},
        {"contract date", C::DataContratacao, "31/02/2024", C::DataContratacao,
         "O campo Data da contratação não contém uma data válida (\"31/02/2024\"). Digite a "
         "data no formato dd/mm/aaaa, como 05/03/2026."},
        {"first due empty", C::PrimeiraParcela, "", C::PrimeiraParcela,
         "O campo Data da primeira parcela está vazio. Digite a data no formato dd/mm/aaaa, "
         "como 05/03/2026."},
        {"first due before the contract", C::PrimeiraParcela, "14/01/2024", C::PrimeiraParcela,
         "A data da primeira parcela, 14/01/2024, é anterior à data da contratação, "
         "15/01/2024. A primeira parcela vence na data da contratação (uma entrada) ou depois "
         "dela."},
        {"fees negative", C::Tarifas, "-5", C::Tarifas, "O campo Tarifas não pode ser negativo."},
        {"insurance no number", C::Seguro, "dez reais", C::Seguro,
         "O campo Seguro não contém um número (\"dez reais\"). Digite o valor em reais, como "
         "150,00, ou deixe o campo vazio se não houver seguro."},
        {"IOF amount empty", C::ValorIof, "", C::ValorIof,
         "O campo Valor do IOF está vazio. Digite o IOF em reais, como o contrato o informa, "
         "como 38,14."},
        {"IOF amount negative", C::ValorIof, "-1", C::ValorIof,
         "O campo Valor do IOF não pode ser negativo."},
        {"additional rate empty", C::AliquotaAdicional, "", C::AliquotaAdicional,
         "O campo Alíquota adicional do IOF está vazio. Digite a alíquota em por cento, como "
         "0,38."},
        {"daily rate negative", C::AliquotaDiaria, "-0,0082", C::AliquotaDiaria,
         "O campo Alíquota diária do IOF não pode ser negativo."},
        {"stated monthly CET at -100 %", C::CetInformadoMensal, "-100", C::CetInformadoMensal,
         "O campo CET informado a.m. precisa ser maior que -100,00 %."},
        {"stated annual CET no number", C::CetInformadoAnual, "44 por cento", C::CetInformadoAnual,
         "O campo CET informado a.a. não contém um número (\"44 por cento\"). Digite o CET do "
         "contrato "
         "em por cento ao ano, como 34,49, ou deixe o campo vazio."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the example, which calculates without a box.
        PlainContractWindow w = central_bank_example();
        contract_calculate(w, pt_br); // a result that must not outlive the error
        ASSERT_TRUE(w.boxes.empty());
        // The example states its IOF, so the rate fields are read only after switching to a
        // computed IOF; with no IOF they are not read at all, as a later test shows.
        if (c.control == C::AliquotaAdicional || c.control == C::AliquotaDiaria) {
            w.set_choice(C::Iof, choices::iof_calculado);
            contract_iof_chosen(w);
        }
        // The faulty text goes into the field under test, replacing the example's valid value.
        w[c.control] = c.text;
        // Clearing the focus ensures the check below sees the focus set by the failing
        // calculation, not one left from before.
        w.focus.reset();
        contract_calculate(w, pt_br);
        // Exactly one box: the field at fault stops the calculation before any other check
        // reports.
        ASSERT_EQ(w.boxes.size(), 1u);
        EXPECT_EQ(w.boxes[0].text, c.message);
        // Every box carries contract_box_title as its title.
        EXPECT_EQ(w.boxes[0].title, std::string(contract_box_title));
        EXPECT_EQ(w.focus, c.focus);
        // The plan and CET from the earlier successful calculation must be gone.
        EXPECT_TRUE(w.shown_plan.empty());
        EXPECT_EQ(w[C::CetMensal], "");
    }
}

// Terms that each field takes but the arithmetic refuses: the box names the field at fault
// with the values that make it so, and that field takes the focus. Each case changes a
// contract of R$ 10.000,00 at 1,99 % in 12, signed on 05/03/2026, IOF computed and financed.
TEST(ContractCalculate, RefusedTermsNameTheFieldAtFaultWithItsValues) {
    // Each case gives the texts and choices that change the base contract, the control that must
    // take the focus, and the box text.
    struct Case {
        const char* name;
        std::vector<std::pair<ContractControl, const char*>> texts;
        std::vector<std::pair<ContractControl, int>> choices;
        ContractControl focus;
        const char* message;
    };
    // The messages carry the arithmetic: 0,38 % plus 1 % a day for 365 days is 365,38 %, and 60 %
    // plus 0,0082 × 365 ≈ 2,99 % is 62,99 %. From 05/03/2026 to 05/03/2036 is 3.653 days (ten
    // years and three 29 Februaries). Twelve monthly instalments from 05/03/9999 would end past
    // 31/12/9999.
    const Case cases[] = {
        {"daily IOF rate of 1 %",
         {{C::AliquotaDiaria, "1"}},
         {},
         C::AliquotaDiaria,
         "As alíquotas do IOF, 0,38 % do crédito mais 1,00 % ao dia por até 365 dias, somam "
         "365,38 % do valor financiado: o IOF precisa ficar abaixo da metade dele. Confira o "
         "campo Alíquota diária do IOF."},
        {"additional IOF rate of 60 %",
         {{C::AliquotaAdicional, "60"}},
         {},
         C::AliquotaAdicional,
         "As alíquotas do IOF, 60,00 % do crédito mais 0,0082 % ao dia por até 365 dias, somam "
         "62,99 % do valor financiado: o IOF precisa ficar abaixo da metade dele. Confira o "
         "campo Alíquota adicional do IOF."},
        {"additional IOF rate negative",
         {{C::AliquotaAdicional, "-0,38"}},
         {},
         C::AliquotaAdicional,
         "O campo Alíquota adicional do IOF não pode ser negativo."},
        {"first due in 9999, 1 instalment",
         {{C::PrimeiraParcela, "05/03/9999"}, {C::Parcelas, "1"}},
         {},
         C::PrimeiraParcela,
         "Com a primeira parcela em 05/03/9999, 2.912.078 dias depois da contratação, os juros "
         "da carência passariam de 10.000.000.000.000,00, o maior valor que o programa calcula. "
         "Confira a data da primeira parcela."},
        {"first due in 9999, 12 instalments",
         {{C::PrimeiraParcela, "05/03/9999"}},
         {},
         C::PrimeiraParcela,
         "Com a primeira parcela em 05/03/9999 e 12 parcelas, a última venceria depois de "
         "31/12/9999, a última data que o programa conhece. Confira a data da primeira parcela "
         "e o número de parcelas."},
        {"Price at 50 % with ten years of carência",
         {{C::Taxa, "50"}, {C::PrimeiraParcela, "05/03/2036"}},
         {},
         C::PrimeiraParcela,
         "Com a primeira parcela em 05/03/2036, 3.653 dias depois da contratação, os juros da "
         "carência passariam de 10.000.000.000.000,00, o maior valor que o programa calcula. "
         "Confira a data da primeira parcela."},
        {"an amount too large for its interest",
         {{C::Valor, "9.000.000.000.000,00"}, {C::Taxa, "2"}, {C::Parcelas, "600"}},
         {},
         C::Valor,
         "Com o valor liberado de 9.000.000.000.000,00 à taxa de 2,00 % ao mês em 600 parcelas, "
         "um valor do contrato (uma prestação, os juros ou o saldo) passaria de "
         "10.000.000.000.000,00, o maior que o programa calcula. Confira o valor e a taxa de "
         "juros."},
        {"financed fees that pass the largest amount",
         {{C::Valor, "1.000.000.000.000,00"}, {C::Tarifas, "9.500.000.000.000,00"}},
         {{C::PagamentoTarifas, choices::financiado}},
         C::Tarifas,
         "Com as tarifas de 9.500.000.000.000,00, um valor do contrato (o valor financiado, uma "
         "prestação, os juros ou o saldo) passaria de 10.000.000.000.000,00, o maior que o "
         "programa calcula. Confira o campo Tarifas."},
        {"insurance that passes the largest amount",
         {{C::Valor, "1.000.000.000.000,00"}, {C::Seguro, "9.500.000.000.000,00"}},
         {{C::PagamentoSeguro, choices::financiado}},
         C::Seguro,
         "Com o seguro de 9.500.000.000.000,00, um valor do contrato (o valor financiado, uma "
         "prestação, os juros ou o saldo) passaria de 10.000.000.000.000,00, o maior que o "
         "programa calcula. Confira o campo Seguro."},
        {"a stated IOF that passes the largest amount",
         {{C::Valor, "1.000.000.000.000,00"}, {C::ValorIof, "9.500.000.000.000,00"}},
         {{C::Iof, choices::iof_informado}},
         C::ValorIof,
         "Com o IOF de 9.500.000.000.000,00, um valor do contrato (o valor financiado, uma "
         "prestação, os juros ou o saldo) passaria de 10.000.000.000.000,00, o maior que o "
         "programa calcula. Confira o campo Valor do IOF."},
    };
    // The base contract: 10.000,00 at 1,99 % in 12, signed on 05/03/2026.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlainContractWindow w = loaded(pt_br, date(2026, 3, 5));
        w[C::Valor] = "10.000,00";
        w[C::Taxa] = "1,99";
        w[C::Parcelas] = "12";
        // Choices go in before contract_iof_chosen, as elsewhere; a stated IOF must be chosen
        // before its amount is typed below.
        for (const auto& [control, choice] : c.choices) {
            w.set_choice(control, choice);
        }
        contract_iof_chosen(w);
        // The texts go in after the choices and overwrite the base values, such as Taxa or
        // Parcelas.
        for (const auto& [control, text] : c.texts) {
            w[control] = text;
        }
        contract_calculate(w, pt_br);
        ASSERT_EQ(w.boxes.size(), 1u);
        EXPECT_EQ(w.boxes[0].text, c.message);
        EXPECT_EQ(w.focus, c.focus);
        // A refused calculation leaves no plan on show.
        EXPECT_TRUE(w.shown_plan.empty());
    }
}

// Every cause by which the arithmetic refuses terms names a field, among them those the
// plan finds in the amounts it works out (no window reaches them with the fields above).
TEST(ContractTermsProblem, EachCauseNamesAField) {
    // The window supplies the locale and field names for the messages; the terms are filled in
    // directly.
    PlainContractWindow w = loaded(pt_br, date(2026, 3, 5));
    // Terms built by hand reach causes no window input can: 5 cents in 12 instalments, and a first
    // instalment ten years after signing.
    ContractTerms terms;
    terms.amount_cents = 5;
    terms.instalments = 12;
    terms.contract_date = date(2026, 3, 5);
    terms.first_due = date(2036, 3, 5);
    // Wraps the cause in a RuntimeError and asks contract_terms_problem which field it names and
    // with what message, drawing figures from terms and the window.
    const auto problem = [&](Cause cause) {
        return contract_terms_problem(RuntimeError(ErrorKind::InvalidArgument, "", cause), w, terms,
                                      pt_br);
    };
    // 0,05 is amount_cents = 5 written as money; divided over 12 instalments, each falls below one
    // cent.
    const std::optional<ContractFieldProblem> below_a_cent = problem(Cause::InstalmentBelowOneCent);
    ASSERT_TRUE(below_a_cent);
    EXPECT_EQ(below_a_cent->control, C::Parcelas);
    EXPECT_EQ(below_a_cent->message,
              "Com 0,05 em 12 parcelas, cada parcela seria menor que 0,01, o menor valor em "
              "reais. Confira o número de parcelas e o valor.");
    // The 3.653 days come from the terms' dates, 05/03/2026 to 05/03/2036.
    const std::optional<ContractFieldProblem> carencia = problem(Cause::CarenciaBeyondRange);
    ASSERT_TRUE(carencia);
    EXPECT_EQ(carencia->control, C::PrimeiraParcela);
    EXPECT_EQ(carencia->message,
              "Com a primeira parcela em 05/03/2036, 3.653 dias depois da contratação, os juros "
              "da carência passariam de 10.000.000.000.000,00, o maior valor que o programa "
              "calcula. Confira a data da primeira parcela.");
    // For these causes only the presence of a field problem is checked, not its text.
    for (const Cause cause :
         {Cause::ContractAmountNotPositive, Cause::ContractRateOutOfRange,
          Cause::ContractInstalmentsOutOfRange, Cause::ContractDateInvalid, Cause::FirstDueInvalid,
          Cause::FirstDueBeforeContract, Cause::DueBeyondCalendar, Cause::FeesNegative,
          Cause::InsuranceNegative, Cause::IofRatesOutOfRange, Cause::NothingReleased,
          Cause::StatedCetOutOfRange, Cause::IofNegative}) {
        // The cause is traced by its number, as it has no printable name here.
        SCOPED_TRACE(static_cast<int>(cause));
        EXPECT_TRUE(problem(cause));
    }
    // RootNotConverged names no field: contract_terms_problem returns an empty optional for it.
    EXPECT_FALSE(problem(Cause::RootNotConverged));
}

TEST(ContractCalculate, NamesTheFinancedAmountAndTheFieldsAnIofNoneIgnores) {
    PlainContractWindow w = central_bank_example();
    // Choices are indexed by the control's number; writing this slot selects valor_financiado,
    // after which the amount field is named Valor financiado in its box.
    w.choices[static_cast<std::size_t>(C::TipoValor)] = choices::valor_financiado;
    w[C::Valor] = "";
    contract_calculate(w, pt_br);
    ASSERT_EQ(w.boxes.size(), 1u);
    // rfind at 0 checks only the start of the message, since the rest is the usual advice for an
    // amount.
    EXPECT_EQ(w.boxes[0].text.rfind("O campo Valor financiado está vazio.", 0), 0u);

    // Without IOF its rates are not read.
    w = central_bank_example();
    // With no IOF selected, its rates are left unread, so "x" in a rate field raises no box and
    // the IOF total is zero.
    w.choices[static_cast<std::size_t>(C::Iof)] = choices::sem_iof;
    w[C::AliquotaAdicional] = "x";
    contract_calculate(w, pt_br);
    EXPECT_TRUE(w.boxes.empty());
    EXPECT_EQ(w[C::IofTotal], "0,00");
}

TEST(ContractCalculate, FinancedCostsThatUseUpTheAmountAreNamed) {
    PlainContractWindow w = central_bank_example();
    w.choices[static_cast<std::size_t>(C::TipoValor)] = choices::valor_financiado;
    // A financed amount of 1.000,00 with 1.000,00 of financed fees leaves nothing to release to
    // the client.
    w[C::Tarifas] = "1.000,00";
    w.choices[static_cast<std::size_t>(C::PagamentoTarifas)] = choices::financiado;
    contract_calculate(w, pt_br);
    ASSERT_EQ(w.boxes.size(), 1u);
    EXPECT_EQ(w.boxes[0].text, "O valor financiado, 1.000,00, não cobre as tarifas financiadas: "
                               "nada sobraria para liberar ao cliente.");
    // The focus goes to the amount, which the financed costs would use up, not to the fees.
    EXPECT_EQ(w.focus, C::Valor);

    // Only the costs financed are named.
    w.boxes.clear();
    // Fees of 600,00 and insurance of 500,00 alone pass the 1.000,00, and the IOF is computed and
    // financed too, so all three are listed.
    w[C::Tarifas] = "600,00";
    w[C::Seguro] = "500,00";
    w.set_choice(C::PagamentoSeguro, choices::financiado);
    w.set_choice(C::Iof, choices::iof_calculado);
    w.set_choice(C::PagamentoIof, choices::financiado);
    contract_iof_chosen(w);
    contract_calculate(w, pt_br);
    ASSERT_EQ(w.boxes.size(), 1u);
    EXPECT_EQ(w.boxes[0].text, "O valor financiado, 1.000,00, não cobre as tarifas, o seguro e o "
                               "IOF financiados: nada sobraria para liberar ao cliente.");
}

// Fees paid at signing that take all the client receives leave a plan but no CET: a box says
// why, and so do the results and what a screen reader hears.
TEST(ContractCalculate, ContractWithoutCetSaysWhy) {
    PlainContractWindow w = central_bank_example();
    // 990,00 of fees plus the 10,00 of IOF make 1.000,00 paid at signing, the entire amount
    // released, so nothing is received.
    w[C::Tarifas] = "990,00";
    contract_calculate(w, pt_br);
    ASSERT_EQ(w.boxes.size(), 1u);
    // Copied by value because the window is reassigned further down.
    const std::string why = w.boxes[0].text;
    EXPECT_EQ(why.rfind("Este contrato não tem CET: o cliente não recebe nada na data da "
                        "contratação.",
                        0),
              0u)
        << why;
    EXPECT_EQ(why, "Este contrato não tem CET: o cliente não recebe nada na data da "
                   "contratação. Do valor liberado, 1.000,00, saem 1.000,00 pagos no ato, e não "
                   "sobra nada. Sem crédito recebido, não há custo a medir.");
    // CetMensal says the CET does not exist rather than being left empty.
    EXPECT_EQ(w[C::CetMensal], "não existe");
    EXPECT_EQ(w[C::Comparacao], why);
    EXPECT_EQ(w.descriptions[static_cast<std::size_t>(C::Plano)], why);
    // The plan is still computed and shown: row 0 and five instalments.
    EXPECT_EQ(w.shown_plan.rows.size(), 6u);
    EXPECT_EQ(w.focus, C::Plano);

    // More paid at signing than released, and an Entrada besides.
    w = central_bank_example();
    // 995,00 + 10,00 = 1.005,00 at signing, plus an Entrada of 203,80, is 1.208,80, which is
    // 208,80 more than the 1.000,00 released.
    w[C::Tarifas] = "995,00";
    w[C::PrimeiraParcela] = w[C::DataContratacao];
    contract_calculate(w, pt_br);
    ASSERT_EQ(w.boxes.size(), 1u);
    EXPECT_EQ(w.boxes[0].text, "Este contrato não tem CET: na data da contratação, o cliente paga "
                               "mais do que recebe. Do valor liberado, 1.000,00, saem 1.005,00 "
                               "pagos no ato e a parcela de entrada, 203,80: 208,80 a mais do que "
                               "ele recebe. Sem crédito recebido, não há custo a medir.");
}

// A single instalment due on the contract date, with the IOF financed: the client receives
// 10.000,00 and pays 10.038,14 at once (and a fee at signing besides), so he receives
// nothing and the sentence says what he pays beyond what he receives.
TEST(ContractCalculate, OneInstalmentAtSigningPaysMoreThanItReceives) {
    struct Case {
        const char* fees;
        const char* why;
    };
    // The single instalment of 10.038,14 is due on the contract date, so 38,14 more than the
    // 10.000,00 is paid at once; adding 10,00 of fees makes 48,14.
    const Case cases[] = {
        {"0,00", "Este contrato não tem CET: na data da contratação, o cliente paga mais do que "
                 "recebe. Do valor liberado, 10.000,00, sai a parcela única, 10.038,14, que vence "
                 "nesse dia: 38,14 a mais do que ele recebe. Sem crédito recebido, não há custo a "
                 "medir."},
        {"10,00", "Este contrato não tem CET: na data da contratação, o cliente paga mais do que "
                  "recebe. Do valor liberado, 10.000,00, saem 10,00 pagos no ato e a parcela "
                  "única, 10.038,14, que vence nesse dia: 48,14 a mais do que ele recebe. Sem "
                  "crédito recebido, não há custo a medir."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fees);
        // Each case starts from a fresh window signed on 05/03/2026, with the IOF computed and
        // financed from the defaults.
        PlainContractWindow w = loaded(pt_br, date(2026, 3, 5));
        w[C::Valor] = "10.000,00";
        w[C::Taxa] = "1,99";
        w[C::Parcelas] = "1";
        w[C::PrimeiraParcela] = "05/03/2026";
        w[C::Tarifas] = c.fees;
        contract_calculate(w, pt_br);
        ASSERT_EQ(w.boxes.size(), 1u);
        EXPECT_EQ(w.boxes[0].text, c.why);
        EXPECT_EQ(w[C::Comparacao], c.why);
        EXPECT_EQ(w[C::CetMensal], "não existe");
        // The IOF is still computed and shown even though there is no CET.
        EXPECT_EQ(w[C::IofTotal], "38,14");
    }
}

TEST(ContractCalculate, SacGivesTheFirstAndTheLastInstalment) {
    PlainContractWindow w = central_bank_example();
    // The SAC choice is written straight into its slot, as TipoValor is above.
    w.choices[static_cast<std::size_t>(C::Sistema)] = choices::sac;
    contract_calculate(w, pt_br);
    ASSERT_TRUE(w.boxes.empty()) << w.boxes.front().text;
    // 1.000,00 in 5 amortisations of 200,00; the first also pays a month's interest, 9,49.
    EXPECT_EQ(w[C::PrimeiraPrestacao], "209,49");
    // Column 4 is the amortisation, equal in every SAC row.
    EXPECT_EQ(w.shown_plan.rows[1][4], "200,00");
    EXPECT_EQ(w.shown_plan.rows[5][4], "200,00");
}

// A first instalment on the contract date is paid at signing with the charges: the client takes
// home the valor liberado less both, what the CET measures. The total paid counts it once.
TEST(ContractCalculate, EntradaIsPaidAtSigning) {
    PlainContractWindow w = central_bank_example();
    // Copying the contract date into the first due date makes the first instalment an Entrada.
    w[C::PrimeiraParcela] = w[C::DataContratacao];
    contract_calculate(w, pt_br);
    ASSERT_TRUE(w.boxes.empty()) << w.boxes.front().text;
    ASSERT_EQ(w.shown_plan.rows[1][2], "203,80"); // the Entrada
    EXPECT_EQ(w[C::PagoNoAto], "263,80");         // 50,00 + 10,00 + 203,80
    EXPECT_EQ(w[C::Recebido], "736,20");          // 1.000,00 − 263,80
    // Reads a money text back to cents with pt_br separators, refusing anything above
    // max_contract_cents.
    const auto cents = [](const std::string& text) {
        return read_money(text, pt_br_separators, max_contract_cents).cents;
    };
    // The 6'000 cents are the 50,00 of fees and the 10,00 of IOF; the Entrada is already among the
    // instalment totals and is not added again.
    EXPECT_EQ(cents(w[C::TotalPago]), cents(w.shown_plan.totals[2]) + 6'000);
}

TEST(ContractCalculate, PlanOf600InstalmentsOpensAndClosesItsBalance) {
    PlainContractWindow w = central_bank_example();
    // 600 is the largest instalment count the Parcelas field accepts.
    w[C::Parcelas] = "600";
    contract_calculate(w, pt_br);
    ASSERT_TRUE(w.boxes.empty()) << w.boxes.front().text;
    // Row 0 plus 600 instalment rows.
    ASSERT_EQ(w.shown_plan.rows.size(), 601u);
    EXPECT_EQ(w.shown_plan.rows.back()[0], "600");
    // 600 months after 15/01/2024 is 15/01/2074.
    EXPECT_EQ(w.shown_plan.rows.back()[1], "15/01/2074");
    EXPECT_EQ(w.shown_plan.rows.back()[5], "0,00");
}

// A cell of money as the plan shows it, in cents.
std::int64_t cents_of(const std::string& cell) {
    // Parses a plan cell back to cents using pt_br separators, bounded by the largest contract
    // amount.
    return read_money(cell, pt_br_separators, max_contract_cents).cents;
}

// With a carência, every centavo is on a row: its interest on a line of its own, before the
// first instalment, that adds it to the balance; each row's balance is the one before less
// its amortisation; the totals are the results. The carência's 1.040,81 (six months: 05/03
// to 05/09/2026), a consignado's first instalment 45 days away and a single payment a year
// away were in no row, column or result: the plan's interest fell short of the total and
// its amortisations passed the amount financed.
TEST(ContractCalculate, ACarenciasInterestIsOnARowAndThePlanAddsUp) {
    struct Case {
        const char* name;
        const char* parcelas;
        const char* first_due;
        const char* incorporated_on;
        const char* incorporated;
    };
    // The carência line is dated a month before the first due date: 05/08/2026 for a first
    // instalment on 05/09/2026.
    const Case cases[] = {
        {"six months to the first", "4", "05/09/2026", "05/08/2026", "1.040,81"},
        {"a consignado's 45 days", "12", "19/04/2026", "19/03/2026", "92,84"},
        {"one payment a year away", "1", "05/03/2027", "05/02/2027", "2.433,74"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case: 10.000,00 at 2 % a month without IOF, signed on 05/03/2026, with the first
        // instalment further away than a month.
        PlainContractWindow w = loaded(pt_br, date(2026, 3, 5));
        w[C::Valor] = "10.000,00";
        w[C::Taxa] = "2";
        w[C::Parcelas] = c.parcelas;
        w[C::PrimeiraParcela] = c.first_due;
        w.set_choice(C::Iof, choices::sem_iof);
        contract_iof_chosen(w);
        contract_calculate(w, pt_br);
        ASSERT_TRUE(w.boxes.empty()) << w.boxes.front().text;
        const std::vector<PlanTable::Row>& rows = w.shown_plan.rows;
        // Row 0, the carência line and one row per instalment: 4 + 2 = 6 in the first case.
        ASSERT_EQ(rows.size(), std::stoul(c.parcelas) + 2);
        // The carência row has no number and no instalment, its interest in Juros, and the same
        // amount negated as amortisation. The balance therefore grows: 10.000,00 + 1.040,81 =
        // 11.040,81.
        EXPECT_EQ(rows[1],
                  (PlanTable::Row{
                      "", c.incorporated_on, "", c.incorporated, "-" + std::string(c.incorporated),
                      write_money(1'000'000 + cents_of(c.incorporated), pt_br_separators), ""}));
        // Sums in cents, compared with the totals and results after the loop.
        std::int64_t interest = 0;
        std::int64_t amortisation = 0;
        std::int64_t instalments = 0;
        // Starts at row 1 so that every row has a previous balance; row 0 holds the opening one.
        for (std::size_t k = 1; k < rows.size(); ++k) {
            SCOPED_TRACE(testing::Message() << "row " << k);
            // Previous balance less this row's amortisation gives this balance; on the carência
            // row the negative amortisation adds the interest.
            EXPECT_EQ(cents_of(rows[k][5]), cents_of(rows[k - 1][5]) - cents_of(rows[k][4]));
            // Only instalment rows have a Prestação, and each must equal its interest plus its
            // amortisation.
            if (!rows[k][2].empty()) {
                EXPECT_EQ(cents_of(rows[k][2]), cents_of(rows[k][3]) + cents_of(rows[k][4]));
                instalments += cents_of(rows[k][2]);
            }
            interest += cents_of(rows[k][3]);
            amortisation += cents_of(rows[k][4]);
        }
        // The plan must close at zero, and each total must equal the sum of its column and the
        // matching result.
        EXPECT_EQ(rows.back()[5], "0,00");
        EXPECT_EQ(cents_of(w.shown_plan.totals[2]), instalments);
        EXPECT_EQ(cents_of(w.shown_plan.totals[3]), interest);
        EXPECT_EQ(cents_of(w.shown_plan.totals[4]), amortisation);
        EXPECT_EQ(w.shown_plan.totals[3], w[C::TotalJuros]);
        EXPECT_EQ(w.shown_plan.totals[4], w[C::ValorFinanciado]);
        EXPECT_EQ(instalments, cents_of(w[C::TotalPago]));
        // What is copied and saved holds the carência's line too.
        contract_copy_plan(w, pt_br);
        // Copying fills the clipboard only because a plan is on show.
        ASSERT_TRUE(w.clipboard);
        // The copied carência line has an empty number cell, so its date sits between tabs and is
        // followed by the empty instalment cell.
        EXPECT_NE(w.clipboard->find(std::string("\t") + c.incorporated_on + "\t\t"),
                  std::string::npos);
    }
}

// --- From the main window ---

TEST(ContractMainValues, CompleteValuesAreCalculatedAtOnce) {
    PlainContractWindow w = loaded(pt_br, date(2026, 3, 5));
    // The values are, in order: amount, rate, months, instalment and the Entrada flag; complete
    // values are calculated at once.
    contract_take_main_values(w, pt_br, {"10.000,00", "2,00", "24", "", true});
    // The main window's amount is taken as the financed amount.
    EXPECT_EQ(w.choice(C::TipoValor), choices::valor_financiado);
    EXPECT_EQ(w[C::Valor], "10.000,00");
    EXPECT_EQ(w[C::Taxa], "2,00");
    EXPECT_EQ(w[C::Parcelas], "24");
    // With Entrada the first instalment falls due on the contract date.
    EXPECT_EQ(w[C::PrimeiraParcela], "05/03/2026");
    EXPECT_TRUE(w.boxes.empty());
    // Row 0 plus 24 instalments.
    ASSERT_EQ(w.shown_plan.rows.size(), 25u);
    EXPECT_EQ(w.shown_plan.rows[1][1], "05/03/2026");
    EXPECT_EQ(w.focus, C::Plano);

    // The same values without Entrada move the first instalment to a month after signing.
    contract_take_main_values(w, pt_br, {"10.000,00", "2,00", "24", "", false});
    EXPECT_EQ(w[C::PrimeiraParcela], "05/04/2026");
}

// The main window keeps nothing but its texts, and writes the rate it solves for with two
// decimals: the rate is solved again from its Financiamento, Meses and Prestação, so that the
// same loan gives the same instalment here.
TEST(ContractMainValues, RateSolvedByTheMainWindowGivesItsInstalment) {
    struct Case {
        const char* name;
        ContractLocale locale;
        MainWindowValues values;
        const char* rate;       // as Taxa holds it
        const char* instalment; // the contract's
    };
    // Some typed rates give way to a solved one and some stand. 6,11 becomes 6,1104, which gives
    // 600,00 where 6,11 would give 599,99. In contrast 2,50, 6,110, and rates with no usable
    // Prestação stay as typed.
    const Case cases[] = {
        {"6,11 % would give 599,99",
         pt_br,
         {"5.000,00", "6,11", "12", "600,00", false},
         "6,1104",
         "600,00"},
        {"with Entrada", pt_br, {"5.000,00", "7,45", "12", "600,00", true}, "7,4503", "600,00"},
        {"in en_US", en_us, {"5,000.00", "6.11", "12", "600.00", false}, "6.1104", "600.00"},
        {"two decimals are enough",
         pt_br,
         {"10.000,00", "2,00", "24", "528,71", false},
         "2,00",
         "528,71"},
        {"Juros typed apart from the Prestação",
         pt_br,
         {"10.000,00", "2,50", "24", "528,71", false},
         "2,50",
         "559,13"},
        {"Juros with more decimals than the main window writes",
         pt_br,
         {"5.000,00", "6,110", "12", "600,00", false},
         "6,110",
         "599,99"},
        {"no Prestação", pt_br, {"10.000,00", "2,00", "24", "", false}, "2,00", "528,71"},
        {"Prestação no number", pt_br, {"10.000,00", "2,00", "24", "x", false}, "2,00", "528,71"},
        {"no rate for these",
         pt_br,
         {"10.000,00", "2,00", "24", "-528,71", false},
         "2,00",
         "528,71"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // rate_from_main_window alone produces the Taxa text; the same values then go through the
        // window, which must show that text and its instalment.
        EXPECT_EQ(rate_from_main_window(c.values, c.locale.separators), c.rate);
        PlainContractWindow w = loaded(c.locale, date(2026, 3, 5));
        contract_take_main_values(w, c.locale, c.values);
        ASSERT_TRUE(w.boxes.empty()) << w.boxes.front().text;
        EXPECT_EQ(w[C::Taxa], c.rate);
        EXPECT_EQ(w[C::PrimeiraPrestacao], c.instalment);
    }
}

TEST(ContractMainValues, IncompleteValuesWaitWithoutABox) {
    PlainContractWindow w = loaded();
    // The rate is missing, so nothing is calculated and no box is shown.
    contract_take_main_values(w, pt_br, {"10.000,00", "", "24", "", false});
    EXPECT_TRUE(w.boxes.empty());
    EXPECT_TRUE(w.shown_plan.empty());
    // The focus goes to Taxa, the field still empty.
    EXPECT_EQ(w.focus, C::Taxa);
}

// --- Fields rewritten on leaving them ---

TEST(ContractFieldLeft, RewritesValidTextsInTheLocalesFormAndLeavesTheRest) {
    struct Case {
        const char* name;
        ContractLocale locale;
        ContractControl field;
        const char* typed;
        const char* rewritten;
    };
    // Amounts get the locale's groups and two decimals. Rates drop groups and a trailing %,
    // keeping every decimal but at least two. Dates take the locale's form. Unreadable texts,
    // instalment counts and results stay as typed.
    const Case cases[] = {
        {"amount", pt_br, C::Valor, "10000", "10.000,00"},
        {"amount pasted from a contract", pt_br, C::Tarifas, "R$ 60.000", "60.000,00"},
        {"amount with one decimal", pt_br, C::Seguro, " 1234,5 ", "1.234,50"},
        {"negative amount", pt_br, C::ValorIof, "-5", "-5,00"},
        {"amount in en_US", en_us, C::Valor, "10000.5", "10,000.50"},
        {"amount with a third decimal", pt_br, C::Valor, "1.000,005", "1.000,005"},
        {"amount in the other locale", pt_br, C::Valor, "1,000.00", "1,000.00"},
        {"amount beyond the largest", pt_br, C::Valor, "99999999999999999999",
         "99999999999999999999"},
        {"amount no number", pt_br, C::Tarifas, "dez reais", "dez reais"},
        {"amount empty", pt_br, C::Seguro, "", ""},
        {"rate", pt_br, C::Taxa, "2", "2,00"},
        {"rate keeps every decimal", pt_br, C::Taxa, "1,234567891234", "1,234567891234"},
        {"rate pasted with %", pt_br, C::CetInformadoAnual, "44,08 %", "44,08"},
        {"rate with leading zeros and no integer", pt_br, C::AliquotaAdicional, ",5", "0,50"},
        {"rate 007", pt_br, C::AliquotaDiaria, "007", "7,00"},
        {"rate with digit groups", pt_br, C::CetInformadoMensal, "1.234,5", "1234,50"},
        {"rate negative zero", pt_br, C::Taxa, "-0", "0,00"},
        {"rate negative", pt_br, C::Taxa, "-1,5", "-1,50"},
        {"rate in en_US", en_us, C::Taxa, "0.9489%", "0.9489"},
        {"rate with an exponent", pt_br, C::Taxa, "1e-3", "1e-3"},
        {"rate no number", pt_br, C::Taxa, "abc", "abc"},
        {"date", pt_br, C::DataContratacao, "5/3/26", "05/03/2026"},
        {"date with dashes", pt_br, C::PrimeiraParcela, "05-03-2026", "05/03/2026"},
        {"date in en_US", en_us, C::DataContratacao, "03/05/2026", "3/5/2026"},
        {"date that does not exist", pt_br, C::DataContratacao, "31/02/2024", "31/02/2024"},
        {"instalments are not rewritten", pt_br, C::Parcelas, "24,0", "24,0"},
        {"a result is not rewritten", pt_br, C::TotalPago, "10000", "10000"},
    };
    // Each case types into a freshly loaded window of its locale.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlainContractWindow w = loaded(c.locale);
        w[c.field] = c.typed;
        // Clearing the focus lets the check below show that leaving a field moves no focus.
        w.focus.reset();
        contract_field_left(w, c.locale, c.field);
        EXPECT_EQ(w[c.field], c.rewritten);
        // Even an unreadable text raises no box when its field is left; the error is reported on
        // calculation.
        EXPECT_TRUE(w.boxes.empty());
        EXPECT_FALSE(w.focus);
    }
    // On a choice there is nothing to rewrite, and nothing is told.
    PlainContractWindow w = loaded();
    // Leaving a choice control changes nothing and shows no box.
    contract_field_left(w, pt_br, C::Sistema);
    EXPECT_TRUE(w.boxes.empty());
}

// What the rewriting writes is read back as the same value.
TEST(ContractFieldLeft, RewrittenTextsCalculateAsTyped) {
    PlainContractWindow typed = central_bank_example();
    // Texts in accepted forms that the rewriting changes: a currency sign, a trailing % and a
    // short date.
    typed[C::Valor] = "R$ 1000";
    typed[C::Taxa] = "0,9489 %";
    typed[C::DataContratacao] = "15/1/24";
    // A copy, so one window calculates the texts as typed and the other as rewritten.
    PlainContractWindow left = typed;
    // Leaving each field rewrites it in the copy.
    for (ContractControl field : {C::Valor, C::Taxa, C::DataContratacao}) {
        contract_field_left(left, pt_br, field);
    }
    EXPECT_EQ(left[C::Valor], "1.000,00");
    contract_calculate(typed, pt_br);
    contract_calculate(left, pt_br);
    ASSERT_TRUE(typed.boxes.empty() && left.boxes.empty());
    // Rewriting must not change what is calculated: same plan, same annual CET.
    EXPECT_EQ(left.shown_plan, typed.shown_plan);
    EXPECT_EQ(left[C::CetAnual], typed[C::CetAnual]);
}

// --- The plan as text ---

PlanSheet small_plan(const ContractLocale& locale) {
    // The example with 10.000,00 in 2 instalments, dated in the locale's form through format_date.
    PlainContractWindow w = central_bank_example(locale);
    w[C::Parcelas] = "2";
    w[C::Valor] = test_support::with_separators(locale.separators, "10,000.00");
    w[C::DataContratacao] = format_date(date(2024, 1, 15), locale.dates);
    w[C::PrimeiraParcela] = format_date(date(2024, 2, 15), locale.dates);
    contract_calculate(w, locale);
    // EXPECT rather than ASSERT, since a gtest ASSERT returns and can only be used in a function
    // returning void.
    EXPECT_TRUE(w.boxes.empty());
    // The window's plan as a PlanSheet, the input for the text writers.
    return w.plan();
}

// TSV writes amounts without groups, using the locale's decimal separator: 10000,00. The totals
// add the rows: 5071,28 × 2 = 10142,56, and interest 94,89 + 47,67 = 142,56. The IOF's 10,00
// splits into 4,19 and 5,81.
TEST(ContractPlanText, TabSeparatedWithoutDigitGroups) {
    EXPECT_EQ(plan_as_tsv(small_plan(pt_br)),
              "Nº\tVencimento\tPrestação\tJuros\tAmortização\tSaldo devedor\tIOF\n"
              "0\t15/01/2024\t\t\t\t10000,00\t\n"
              "1\t15/02/2024\t5071,28\t94,89\t4976,39\t5023,61\t4,19\n"
              "2\t15/03/2024\t5071,28\t47,67\t5023,61\t0,00\t5,81\n"
              "Total\t\t10142,56\t142,56\t10000,00\t\t10,00\n");
    EXPECT_EQ(plan_as_tsv(small_plan(en_us)),
              "Nº\tVencimento\tPrestação\tJuros\tAmortização\tSaldo devedor\tIOF\n"
              "0\t1/15/2024\t\t\t\t10000.00\t\n"
              "1\t2/15/2024\t5071.28\t94.89\t4976.39\t5023.61\t4.19\n"
              "2\t3/15/2024\t5071.28\t47.67\t5023.61\t0.00\t5.81\n"
              "Total\t\t10142.56\t142.56\t10000.00\t\t10.00\n");
}

TEST(ContractPlanText, CsvBySemicolonsWithDecimalCommaInPtBr) {
    // Three leading bytes that plan_as_csv writes before the header.
    const std::string bom = "\xEF\xBB\xBF";
    // pt_br separates with semicolons because the comma is its decimal separator; en_US uses
    // commas, and both end lines with CR LF.
    EXPECT_EQ(plan_as_csv(small_plan(pt_br)),
              bom + "Nº;Vencimento;Prestação;Juros;Amortização;Saldo devedor;IOF\r\n"
                    "0;15/01/2024;;;;10000,00;\r\n"
                    "1;15/02/2024;5071,28;94,89;4976,39;5023,61;4,19\r\n"
                    "2;15/03/2024;5071,28;47,67;5023,61;0,00;5,81\r\n"
                    "Total;;10142,56;142,56;10000,00;;10,00\r\n");
    EXPECT_EQ(plan_as_csv(small_plan(en_us)),
              bom + "Nº,Vencimento,Prestação,Juros,Amortização,Saldo devedor,IOF\r\n"
                    "0,1/15/2024,,,,10000.00,\r\n"
                    "1,2/15/2024,5071.28,94.89,4976.39,5023.61,4.19\r\n"
                    "2,3/15/2024,5071.28,47.67,5023.61,0.00,5.81\r\n"
                    "Total,,10142.56,142.56,10000.00,,10.00\r\n");
}

// A cell that holds the delimiter (a date written with commas) is quoted, a quote in it
// doubled, and a group separator of several bytes (a narrow no-break space) leaves no trace.
TEST(ContractPlanText, CsvQuotesWhatHoldsTheDelimiterOrAQuote) {
    PlanSheet plan;
    plan.contract_date = date(2024, 1, 15);
    // 100'050 cents is 1.000,50, the amount in every cell below.
    plan.figures.financed_cents = 100'050;
    plan.figures.rows.push_back({1, date(2024, 2, 15), 31, 100'050, 0, 100'050, 0, 0});
    // Totals of instalments, interest, amortisation and IOF in cents.
    plan.figures.totals = {100'050, 0, 100'050, 0};
    // A locale with a decimal comma, a narrow no-break space as the group separator, and a date
    // form that joins parts with commas.
    plan.locale = {{",", "\u202F"}, {DateForm::Order::DayMonthYear, ",", true}};
    // On screen the amount is grouped; in the CSV below the group separator is absent, so 1000,50.
    EXPECT_EQ(plan_cell(plan, 1, 2, CellUse::Screen), "1\u202F000,50");
    EXPECT_EQ(plan_as_csv(plan), "\xEF\xBB\xBF"
                                 "Nº;Vencimento;Prestação;Juros;Amortização;Saldo devedor;IOF\r\n"
                                 "0;15,01,2024;;;;1000,50;\r\n"
                                 "1;15,02,2024;1000,50;0,00;1000,50;0,00;0,00\r\n"
                                 "Total;;1000,50;0,00;1000,50;;0,00\r\n");
    // en_US numbers with ", " between date parts: the comma is now the CSV delimiter, so the date
    // cell must be quoted.
    plan.locale = {en_us_separators, {DateForm::Order::MonthDayYear, ", ", false}};
    std::string csv = plan_as_csv(plan);
    // Compares from row 1 on, skipping the leading bytes, the header and row 0.
    EXPECT_EQ(csv.substr(csv.find("\r\n1,") + 2),
              "1,\"2, 15, 2024\",1000.50,0.00,1000.50,0.00,0.00\r\n"
              "Total,,1000.50,0.00,1000.50,,0.00\r\n");
    // With a quote as the date separator, the cell is quoted and each quote in it doubled.
    plan.locale.dates.separator = "\"";
    csv = plan_as_csv(plan);
    EXPECT_NE(csv.find("\r\n1,\"2\"\"15\"\"2024\",1000.50,"), std::string::npos) << csv;
}

TEST(ContractPlanText, CopyAndSaveTheShownPlan) {
    PlainContractWindow w = central_bank_example();
    contract_copy_plan(w, pt_br);
    contract_save_plan(w, pt_br);
    // One box per command, since neither can run before a calculation has produced a plan.
    ASSERT_EQ(w.boxes.size(), 2u);
    EXPECT_EQ(w.boxes[0].text, "Ainda não há plano para copiar: clique em Calcular primeiro.");
    EXPECT_EQ(w.boxes[1].text, "Ainda não há plano para salvar: clique em Calcular primeiro.");
    EXPECT_FALSE(w.clipboard);
    EXPECT_TRUE(w.saved.empty());

    // Failed commands leave the status line empty.
    EXPECT_EQ(w[C::Situacao], "");

    // Each done is told on the status line, which a new calculation clears.
    w.boxes.clear();
    // Calculating first gives both commands a plan.
    contract_calculate(w, pt_br);
    contract_copy_plan(w, pt_br);
    // The clipboard holds exactly the TSV of the shown plan.
    EXPECT_EQ(w.clipboard, plan_as_tsv(w.plan()));
    // The headers, row 0, 5 instalments and the totals.
    EXPECT_EQ(w[C::Situacao], "Plano copiado: 8 linhas, para colar numa planilha.");
    contract_save_plan(w, pt_br);
    // One file written, with the CSV of the shown plan as its content.
    ASSERT_EQ(w.saved.size(), 1u);
    EXPECT_EQ(w.saved[0].first, "plano-de-pagamento.csv");
    EXPECT_EQ(w.saved[0].second, plan_as_csv(w.plan()));
    EXPECT_EQ(w[C::Situacao], "Plano salvo em plano.csv.");
    // A new calculation clears the status line.
    contract_calculate(w, pt_br);
    EXPECT_EQ(w[C::Situacao], "");

    // The status line is set by hand so the cancelled save can be seen to leave it unchanged.
    w[C::Situacao] = "Plano salvo em plano.csv.";
    w.file_to_pick.reset(); // the user cancels
    contract_save_plan(w, pt_br);
    // No file is added, no box is shown, and the status line is unchanged.
    EXPECT_EQ(w.saved.size(), 1u);
    EXPECT_TRUE(w.boxes.empty());
    EXPECT_EQ(w[C::Situacao], "Plano salvo em plano.csv.");

    w.file_to_pick = "/somente-leitura/plano.csv";
    // Makes the save fail with this reason; the box shows the picked path and the reason.
    w.save_failure = "Permissão negada";
    contract_save_plan(w, pt_br);
    ASSERT_EQ(w.boxes.size(), 1u);
    EXPECT_EQ(w.boxes[0].text,
              "Não foi possível salvar o plano em /somente-leitura/plano.csv: Permissão negada");
    // A failed save keeps the earlier status text.
    EXPECT_EQ(w[C::Situacao], "Plano salvo em plano.csv.");

    // A calculation that fails leaves no word of an earlier plan.
    w[C::Valor] = "";
    // The empty amount makes this calculation fail, which also clears the status line.
    contract_calculate(w, pt_br);
    EXPECT_EQ(w[C::Situacao], "");
}

// --- Help ---

TEST(ContractHelp, StatesTheConventions) {
    // The help text as contract_help shows it in its box.
    const std::string help = contract_help_text(pt_br);
    // Its lines fit a box of 78 characters; the conventions are read across them.
    std::string unwrapped;
    std::size_t start = 0;
    // <= so that the text after the last '\r' is checked as well, even when it is empty.
    while (start <= help.size()) {
        // find returns npos when no '\r' remains, and min turns that into the end of the text.
        const std::size_t end = std::min(help.find('\r', start), help.size());
        const std::string line = help.substr(start, end - start);
        // Counts bytes other than UTF-8 continuation bytes (those matching 10xxxxxx), so each
        // accented letter counts once against the 78.
        const auto characters = std::count_if(line.begin(), line.end(), [](char c) {
            return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        });
        EXPECT_LE(characters, 78) << line;
        // Leading spaces are dropped and lines joined with one space, so a convention broken
        // across lines still matches as one phrase.
        unwrapped += ' ' + line.substr(std::min(line.find_first_not_of(' '), line.size()));
        start = end + 1;
    }
    // Each phrase must appear somewhere in the joined text.
    for (const char* convention : {
             "arredondados aos centavos, e a última parcela fica com a diferença",
             "rende (1 + i)^e - 1",
             "refeita sobre o saldo e as parcelas que faltam",
             "linha sem número",
             "expoentes dias/365",
             "(1 + CET anual)^(1/12) - 1, nunca o anual dividido por 12",
             "vigor desde 01/01/2022: 0,38 % do crédito mais 0,0082 % ao dia",
             "no máximo 365",
             "IOF financiado incide também sobre si mesmo",
             "Ctrl+C",
             "F1",
         }) {
        EXPECT_NE(unwrapped.find(convention), std::string::npos) << convention;
    }
    PlainContractWindow w = loaded();
    // contract_help shows exactly the text that contract_help_text returns.
    contract_help(w, pt_br);
    ASSERT_EQ(w.boxes.size(), 1u);
    EXPECT_EQ(w.boxes[0].text, help);
}

// A window operation that fails is told in a box; nothing leaves the procedure.
TEST(ContractTrap, FailingOperationIsToldInABox) {
    // A window whose set_plan throws, to show that contract_load catches the error.
    class Failing : public PlainContractWindow {
        void set_plan(PlanSheet) override {
            throw RuntimeError(ErrorKind::InvalidArgument, "set_plan", Cause::Unspecified);
        }
    } w;
    // Loading calls set_plan, which throws here; the trap turns the error into a box holding
    // describe of its kind.
    contract_load(w, pt_br, date(2024, 1, 15));
    ASSERT_EQ(w.boxes.size(), 1u);
    EXPECT_EQ(w.boxes[0].text, describe(ErrorKind::InvalidArgument));
}

// Each command says what its box holds: the help is read as a help, line by line; every
// other box, the trap's included, is a message.
TEST(ContractBoxKind, TheHelpIsAHelpAndEveryOtherBoxAMessage) {
    // Throws from set_plan like Failing above, so the trap's own box can be checked for its kind.
    class FailingPlan : public PlainContractWindow {
        void set_plan(PlanSheet) override {
            throw RuntimeError(ErrorKind::InvalidArgument, "set_plan", Cause::Unspecified);
        }
    };
    // Each case runs one command on the example window, which must show one box of the given kind.
    struct Case {
        const char* name;
        std::function<void(PlainContractWindow&)> command;
        BoxKind kind;
    };
    // Only the help box is of kind Help; boxes for a field at fault, no CET, no plan and a failed
    // save are all Message.
    const Case cases[] = {
        {"help", [](PlainContractWindow& w) { contract_help(w, pt_br); }, BoxKind::Help},
        {"a field at fault",
         [](PlainContractWindow& w) {
             w[C::Valor] = "";
             contract_calculate(w, pt_br);
         },
         BoxKind::Message},
        {"no CET",
         [](PlainContractWindow& w) {
             w[C::Tarifas] = "995,00";
             w[C::PrimeiraParcela] = w[C::DataContratacao];
             contract_calculate(w, pt_br);
         },
         BoxKind::Message},
        {"no plan to copy", [](PlainContractWindow& w) { contract_copy_plan(w, pt_br); },
         BoxKind::Message},
        {"no plan to save", [](PlainContractWindow& w) { contract_save_plan(w, pt_br); },
         BoxKind::Message},
        {"saving failed",
         [](PlainContractWindow& w) {
             contract_calculate(w, pt_br);
             w.save_failure = "Permissão negada";
             contract_save_plan(w, pt_br);
         },
         BoxKind::Message},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh example window per case, so boxes from an earlier case are not counted.
        PlainContractWindow w = central_bank_example();
        c.command(w);
        ASSERT_EQ(w.boxes.size(), 1u);
        EXPECT_EQ(w.boxes[0].kind, c.kind);
    }
    FailingPlan trapped;
    // The trap's box is also a Message.
    contract_load(trapped, pt_br, date(2024, 1, 15));
    ASSERT_EQ(trapped.boxes.size(), 1u);
    EXPECT_EQ(trapped.boxes[0].kind, BoxKind::Message);
}

// An error that names a field, raised by any command under the trap: its box, then the
// field takes the focus; a field that cannot take it is told in a box of its own.
TEST(ContractTrap, FieldErrorIsToldAndItsFieldTakesTheFocus) {
    // The sentence that the thrown ContractFieldError carries, shown as the first box in both
    // cases.
    const std::string sentence = "O campo Tarifas não contém um número (\"x\").";
    const std::string title(contract_box_title);
    struct Case {
        const char* name;
        bool enabled;
        std::vector<test_support::MessageBoxShown> boxes;
        std::optional<ContractControl> focus;
    };
    // An enabled field takes the focus after the box. A disabled one leaves the focus unset, and a
    // second box gives describe of the error's kind.
    const Case cases[] = {
        {"field enabled", true, {{sentence, title}}, C::Tarifas},
        {"field disabled",
         false,
         {{sentence, title}, {describe(ErrorKind::InvalidArgument), title}},
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A bare window: only Tarifas's enabled state matters here.
        PlainContractWindow w;
        w.set_enabled(C::Tarifas, c.enabled);
        // run_trapped runs the lambda under the trap; the error carries its sentence and the
        // control to focus.
        run_trapped(w, [&] {
            throw ContractFieldError(RuntimeError(ErrorKind::InvalidArgument, "tarifas"), sentence,
                                     C::Tarifas);
        });
        EXPECT_EQ(w.boxes, c.boxes);
        EXPECT_EQ(w.focus, c.focus);
    }
}

} // namespace
} // namespace vantelo
