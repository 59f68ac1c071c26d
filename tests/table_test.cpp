/*
 * Checks the instalment table that tabela_Click shows, under both separator conventions and both
 * due dates. It checks the text byte for byte against a fixed table for 1,000.00 at 2 %, and the
 * layout of the header and rows. It also covers rounding, the numeric rows from instalment_rows,
 * zero and tiny rates, and rates below -100 %. Errors must appear as untitled boxes that leave
 * every field unchanged.
 */
#include "procedures/table.h"

#include <gtest/gtest.h>

#include <string>

#include "calc/errors.h"
#include "calc/table.h"
#include "tests/support/conventions.h"
#include "tests/support/plain_window.h"

namespace vantelo {
namespace {

using test_support::both_conventions;
using test_support::MessageBoxShown;
using test_support::PlainWindow;
using test_support::with_separators;

// The header is compared as raw UTF-8 bytes, so its accented letters count double in size().
const std::string header = "Meses               Prestações                   Total";

// A row of the table: the term, TAB and 12 spaces, the instalment, TAB and 13 spaces, the
// total, CR LF.
std::string row(int months, const std::string& instalment, const std::string& total) {
    // With months 2, instalment "515.05" and total "1,030.10", this gives "2\t" + 12 spaces +
    // "515.05\t" + 13 spaces + "1,030.10\r\n".
    return std::to_string(months) + "\t" + std::string(12, ' ') + instalment + "\t" +
           std::string(13, ' ') + total + "\r\n";
}

// Instalment and total per term, for 1,000.00 at 2 % a month, due at the end of each month
// and at its start.
struct Shown {
    // Texts are written with en_US separators; expected_table converts them with with_separators
    // for the convention under test.
    const char *instalment, *total;
};
struct Term {
    int months;
    Shown at_end, at_start;
};
// Each total is the term times the shown instalment: at term 2 due at the end, 2 × 515.05 =
// 1,030.10.
const Term terms[] = {
    {1, {"1,020.00", "1,020.00"}, {"1,000.00", "1,000.00"}},
    {2, {"515.05", "1,030.10"}, {"504.95", "1,009.90"}},
    {3, {"346.75", "1,040.25"}, {"339.96", "1,019.88"}},
    {4, {"262.62", "1,050.48"}, {"257.47", "1,029.88"}},
    {5, {"212.16", "1,060.80"}, {"208.00", "1,040.00"}},
    {6, {"178.53", "1,071.18"}, {"175.03", "1,050.18"}},
    {7, {"154.51", "1,081.57"}, {"151.48", "1,060.36"}},
    {8, {"136.51", "1,092.08"}, {"133.83", "1,070.64"}},
    {9, {"122.52", "1,102.68"}, {"120.11", "1,080.99"}},
    {10, {"111.33", "1,113.30"}, {"109.14", "1,091.40"}},
    {11, {"102.18", "1,123.98"}, {"100.17", "1,101.87"}},
    {12, {"94.56", "1,134.72"}, {"92.71", "1,112.52"}},
    {13, {"88.12", "1,145.56"}, {"86.39", "1,123.07"}},
    {14, {"82.60", "1,156.40"}, {"80.98", "1,133.72"}},
    {15, {"77.83", "1,167.45"}, {"76.30", "1,144.50"}},
    {16, {"73.65", "1,178.40"}, {"72.21", "1,155.36"}},
    {17, {"69.97", "1,189.49"}, {"68.60", "1,166.20"}},
    {18, {"66.70", "1,200.60"}, {"65.39", "1,177.02"}},
    {19, {"63.78", "1,211.82"}, {"62.53", "1,188.07"}},
    {20, {"61.16", "1,223.20"}, {"59.96", "1,199.20"}},
};

std::string expected_table(int due, const Separators& s) {
    // The header ends in CR CR LF, unlike the rows, which end in CR LF.
    std::string text = header + "\r\r\n";
    for (const Term& term : terms) {
        // Any non-zero Entrada value selects the figures due at the start of each month.
        const Shown& shown = due != 0 ? term.at_start : term.at_end;
        text +=
            row(term.months, with_separators(s, shown.instalment), with_separators(s, shown.total));
    }
    return text;
}

TEST(Tabela, ShowsTheWholeTableByteForByte) {
    for (const auto& convention : both_conventions) {
        for (int due : {0, 1}) {
            SCOPED_TRACE(std::string(convention.name) + (due ? " at start" : " at end"));
            const Separators& s = convention.separators;
            PlainWindow w;
            w.financiamento = with_separators(s, "1,000.00");
            w.juros = with_separators(s, "2.00");
            // Meses and Prestação hold non-numbers, so the table can only succeed if it reads
            // neither of them.
            w.meses = "whatever";
            w.prestação = "ignored";
            w.entrada_value = due;
            w.checked_option = Control::Option2;
            w.tabela_enabled = true;
            w.focus = Control::Tabela;
            // The copy is taken before the click so same_fields can compare every field except the
            // boxes.
            const PlainWindow before = w;
            tabela_Click(w, s);
            ASSERT_EQ(w.boxes.size(), 1u);
            EXPECT_EQ(w.boxes[0].title, "Vantelo 3.0");
            EXPECT_EQ(w.boxes[0].text, expected_table(due, s));
            EXPECT_EQ(w.boxes[0].kind, BoxKind::Table);
            // The table writes nothing and keeps Tabela and the focus as they were.
            EXPECT_TRUE(w.same_fields(before));
        }
    }
}

TEST(Tabela, LayoutOfHeaderAndRows) {
    const std::string text = instalment_table("1,000.00", "2.00", 0, en_us_separators);
    // The header has 54 characters but 56 bytes.
    EXPECT_EQ(header.size(), 56u); // 54 characters; "ç" and "õ" take two bytes in UTF-8
    EXPECT_EQ(text.substr(header.size(), 3), "\r\r\n");
    // The 16 bytes are "1", TAB, 12 spaces and "1,", the start of "1,020.00".
    EXPECT_EQ(text.substr(header.size() + 3, 16), "1\t            1,");
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    EXPECT_NE(text.find("\r\n10\t"), std::string::npos);
    // Terms are written without leading zeros, so term 1 never appears as "01".
    EXPECT_EQ(text.find("\r\n01"), std::string::npos);
}

TEST(Tabela, RoundsTowardMinusInfinityAfterAddingHalfACent) {
    // A negative amount gives negative rows: −2.004 + 0.005 → −1.999 → floor −200 → −2.00.
    const std::string text = instalment_table("-2.004", "0.0001", 1, en_us_separators);
    EXPECT_NE(text.find("\r\n" + row(1, "-2.00", "-2.00")), std::string::npos) << text;
    // The total is n times the rounded instalment: 3 × 346.75, not 3 × 346.7547.
    const std::string rows = instalment_table("1000", "2", 0, en_us_separators);
    EXPECT_NE(rows.find("\r\n" + row(3, "346.75", "1,040.25")), std::string::npos);
}

TEST(InstalmentRows, HoldEachTermWithItsRoundedFigures) {
    // This works on numbers rather than texts: the rate is a fraction, 0.02 for 2 %, and rows[2]
    // is term 3.
    const InstalmentRows rows = instalment_rows(1000, 0.02, 0);
    EXPECT_EQ(rows.front(), (TableRow{1, 1020, 1020}));
    EXPECT_EQ(rows[2], (TableRow{3, 346.75, 1040.25})); // 3 × 346.75, not 3 × 346.7547
    EXPECT_EQ(rows.back(), (TableRow{20, 61.16, 1223.2}));
}

TEST(Tabela, AZeroRateShowsTheInterestFreeTable) {
    // Interest-free instalments are ordinary: the table is amount ÷ n, not nothing.
    for (const char* zero : {"0", ".00", "-0"}) {
        SCOPED_TRACE(zero);
        PlainWindow w;
        w.financiamento = "1,200.00";
        w.juros = zero;
        tabela_Click(w, en_us_separators);
        ASSERT_EQ(w.boxes.size(), 1u);
        EXPECT_EQ(w.boxes[0].title, "Vantelo 3.0");
        const std::string& text = w.boxes[0].text;
        EXPECT_NE(text.find("\r\n" + row(1, "1,200.00", "1,200.00")), std::string::npos);
        EXPECT_NE(text.find("\r\n" + row(3, "400.00", "1,200.00")), std::string::npos);
        // 1,200.00 ÷ 7 = 171.428…, shown as 171.43, and 7 × 171.43 = 1,200.01, so the total shows
        // the rounding.
        EXPECT_NE(text.find("\r\n" + row(7, "171.43", "1,200.01")), std::string::npos);
    }
    // A tiny rate is no zero rate.
    PlainWindow w;
    w.financiamento = "1,000.00";
    w.juros = "0.0001";
    tabela_Click(w, en_us_separators);
    ASSERT_EQ(w.boxes.size(), 1u);
    // At 0.0001 % the interest on 1,000.00 over two months is below half a cent, so the instalment
    // still shows as 500.00.
    EXPECT_NE(w.boxes[0].text.find("\r\n" + row(2, "500.00", "1,000.00")), std::string::npos);
}

TEST(Tabela, ARateBelowMinus100PercentGivesEveryWholeTermItsInstalment) {
    // At -150 % (1+r)^n = (-0.5)^n: 10,000 is repaid by -5,000 in one month, by 5,000 in two.
    const std::string text = instalment_table("10,000.00", "-150.00", 0, en_us_separators);
    EXPECT_NE(text.find("\r\n1\t            -5,000.00\t             -5,000.00\r\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\r\n2\t            5,000.00\t             10,000.00\r\n"),
              std::string::npos);
    // At term 3, (-0.5)^3 = -0.125, so 10,000 × -1.5 × -0.125 ÷ (-0.125 - 1) = -1,666.67, and 3 ×
    // -1,666.67 = -5,000.01.
    EXPECT_NE(text.find("\r\n3\t            -1,666.67\t             -5,000.01\r\n"),
              std::string::npos);
}

TEST(Tabela, ErrorsShowTheirDescriptionWithoutTitleAndNoTable) {
    struct Case {
        const char* name;
        const char *financiamento, *juros;
        const char* description;
    };
    // A bad rate is reported before a bad amount: letters in Juros win over an empty
    // Financiamento. A valid zero rate lets the empty amount be reported. At -200 %, (1 + r)^2 =
    // 1, so term 2 has no instalment.
    const Case cases[] = {
        {"empty rate", "1000", "", "O campo Juros está vazio."},
        {"rate of letters, amount empty", "", "abc", "O campo Juros não contém um número."},
        {"empty amount", "", "2.00", "O campo Financiamento está vazio."},
        {"zero rate, empty amount", "", "0", "O campo Financiamento está vazio."},
        {"amount of letters", "abc", "2", "O campo Financiamento não contém um número."},
        {"amount beyond a double", "1e309", "2",
         "O campo Financiamento passa do maior número que o programa calcula."},
        {"rows beyond a double", "1e307", "2",
         "As prestações da tabela passam do maior número que o programa calcula."},
        {"rate of -200 %: no instalment repays in 2 months", "1,000.00", "-200",
         "Com juros de -200.00 % ao mês, as prestações de 2 meses se anulam: nenhuma prestação "
         "paga 1,000.00."},
        {"rate of -200 % and no amount: every instalment pays it", "0", "-200",
         "Com juros de -200.00 % ao mês, as prestações de 2 meses se anulam: qualquer prestação "
         "paga 0.00, e não há um só resultado."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlainWindow w;
        w.financiamento = c.financiamento;
        w.juros = c.juros;
        w.tabela_enabled = true;
        w.focus = Control::Tabela;
        const PlainWindow before = w;
        tabela_Click(w, en_us_separators);
        ASSERT_EQ(w.boxes.size(), 1u);
        // The expected box takes the default Message kind and no title.
        EXPECT_EQ(w.boxes[0], (MessageBoxShown{c.description, std::nullopt}));
        EXPECT_TRUE(w.same_fields(before));
    }
}

TEST(TabelaClick, ADescriptionWritesItsNumbersByTheLocale) {
    PlainWindow w;
    w.financiamento = "1.000,00";
    w.juros = "-200,00";
    // Inputs use pt_BR separators, and the rate and amount inside the description come back in
    // that form.
    tabela_Click(w, pt_br_separators);
    ASSERT_EQ(w.boxes.size(), 1u);
    EXPECT_EQ(w.boxes[0].text, "Com juros de -200,00 % ao mês, as prestações de 2 meses se anulam: "
                               "nenhuma prestação paga 1.000,00.");
}

} // namespace
} // namespace vantelo
