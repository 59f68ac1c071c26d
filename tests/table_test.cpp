#include "calc/table.h"

#include <gtest/gtest.h>

#include <string>

#include "calc/errors.h"
#include "window_fixture.h"

namespace vantelo {
namespace {

using testing_support::both_conventions;
using testing_support::in;

const std::string header = "Meses               Prestações                   Total";

// Instalment and total per term, for 1,000.00 at 2 % a month.
struct Row {
    const char *instalment, *total;
};
const Row at_end[20] = {{"1,020.00", "1,020.00"}, {"515.05", "1,030.10"}, {"346.75", "1,040.25"},
                        {"262.62", "1,050.48"},   {"212.16", "1,060.80"}, {"178.53", "1,071.18"},
                        {"154.51", "1,081.57"},   {"136.51", "1,092.08"}, {"122.52", "1,102.68"},
                        {"111.33", "1,113.30"},   {"102.18", "1,123.98"}, {"94.56", "1,134.72"},
                        {"88.12", "1,145.56"},    {"82.60", "1,156.40"},  {"77.83", "1,167.45"},
                        {"73.65", "1,178.40"},    {"69.97", "1,189.49"},  {"66.70", "1,200.60"},
                        {"63.78", "1,211.82"},    {"61.16", "1,223.20"}};
const Row at_start[20] = {{"1,000.00", "1,000.00"}, {"504.95", "1,009.90"}, {"339.96", "1,019.88"},
                          {"257.47", "1,029.88"},   {"208.00", "1,040.00"}, {"175.03", "1,050.18"},
                          {"151.48", "1,060.36"},   {"133.83", "1,070.64"}, {"120.11", "1,080.99"},
                          {"109.14", "1,091.40"},   {"100.17", "1,101.87"}, {"92.71", "1,112.52"},
                          {"86.39", "1,123.07"},    {"80.98", "1,133.72"},  {"76.30", "1,144.50"},
                          {"72.21", "1,155.36"},    {"68.60", "1,166.20"},  {"65.39", "1,177.02"},
                          {"62.53", "1,188.07"},    {"59.96", "1,199.20"}};

std::string expected_table(const Row (&rows)[20], const Separators& s) {
    std::string text = header + "\r\r\n";
    for (int n = 1; n <= 20; ++n) {
        text += std::to_string(n) + "\t" + std::string(12, ' ') + in(s, rows[n - 1].instalment) +
                "\t" + std::string(13, ' ') + in(s, rows[n - 1].total) + "\r\n";
    }
    return text;
}

TEST(Tabela, ShowsTheWholeTableByteForByte) {
    for (const auto& convention : both_conventions) {
        for (int due : {0, 1}) {
            SCOPED_TRACE(std::string(convention.name) + (due ? " at start" : " at end"));
            const Separators& s = convention.separators;
            PlainWindow w;
            w.financiamento = in(s, "1,000.00");
            w.juros = in(s, "2.00");
            w.meses = "whatever";
            w.prestação = "ignored";
            w.entrada_value = due;
            w.checked_option = Control::Option2;
            w.tabela_enabled = true;
            w.focus = Control::Tabela;
            const PlainWindow before = w;
            tabela_Click(w, s);
            ASSERT_EQ(w.boxes.size(), 1u);
            EXPECT_EQ(w.boxes[0].title, "Vantelo 3.0");
            EXPECT_EQ(w.boxes[0].text, expected_table(due ? at_start : at_end, s));
            // The table writes nothing and keeps Tabela and the focus as they were.
            EXPECT_TRUE(w.same_fields(before));
        }
    }
}

TEST(Tabela, LayoutOfHeaderAndRows) {
    const std::string text = instalment_table("1,000.00", "2.00", 0, en_us_separators);
    EXPECT_EQ(header.size(), 56u); // 54 characters; "ç" and "õ" take two bytes in UTF-8
    EXPECT_EQ(text.substr(header.size(), 3), "\r\r\n");
    EXPECT_EQ(text.substr(header.size() + 3, 16), "1\t            1,");
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    EXPECT_NE(text.find("\r\n10\t"), std::string::npos);
    EXPECT_EQ(text.find("\r\n01"), std::string::npos);
}

TEST(Tabela, RoundsTowardMinusInfinityAfterAddingHalfACent) {
    // A negative amount gives negative rows: −2.004 + 0.005 → −1.999 → floor −200 → −2.00.
    const std::string text = instalment_table("-2.004", "0.0001", 1, en_us_separators);
    EXPECT_NE(text.find("\r\n1\t            -2.00\t             -2.00\r\n"), std::string::npos)
        << text;
    // The total is n times the rounded instalment: 3 × 346.75, not 3 × 346.7547.
    const std::string rows = instalment_table("1000", "2", 0, en_us_separators);
    EXPECT_NE(rows.find("3\t            346.75\t             1,040.25\r\n"), std::string::npos);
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
        EXPECT_NE(text.find("\r\n1\t            1,200.00\t             1,200.00\r\n"),
                  std::string::npos);
        EXPECT_NE(text.find("\r\n3\t            400.00\t             1,200.00\r\n"),
                  std::string::npos);
        EXPECT_NE(text.find("\r\n7\t            171.43\t             1,200.01\r\n"),
                  std::string::npos);
    }
    // A tiny rate is no zero rate.
    PlainWindow w;
    w.financiamento = "1,000.00";
    w.juros = "0.0001";
    tabela_Click(w, en_us_separators);
    ASSERT_EQ(w.boxes.size(), 1u);
    EXPECT_NE(w.boxes[0].text.find("\r\n2\t            500.00\t             1,000.00\r\n"),
              std::string::npos);
}

TEST(Tabela, ARateBelowMinus100PercentGivesEveryWholeTermItsInstalment) {
    // At -150 % (1+r)^n = (-0.5)^n: 10,000 is repaid by -5,000 in one month, by 5,000 in two.
    const std::string text = instalment_table("10,000.00", "-150.00", 0, en_us_separators);
    EXPECT_NE(text.find("\r\n1\t            -5,000.00\t             -5,000.00\r\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\r\n2\t            5,000.00\t             10,000.00\r\n"),
              std::string::npos);
    EXPECT_NE(text.find("\r\n3\t            -1,666.67\t             -5,000.01\r\n"),
              std::string::npos);
}

TEST(Tabela, ErrorsShowTheirDescriptionWithoutTitleAndNoTable) {
    struct Case {
        const char* name;
        const char *financiamento, *juros;
        ErrorKind kind;
    };
    const Case cases[] = {
        {"empty rate", "1000", "", ErrorKind::TypeMismatch},
        {"rate of letters, amount empty", "", "abc", ErrorKind::TypeMismatch},
        {"empty amount", "", "2.00", ErrorKind::TypeMismatch},
        {"zero rate, empty amount", "", "0", ErrorKind::TypeMismatch},
        {"amount beyond a double", "1e309", "2", ErrorKind::Overflow},
        {"rows beyond a double", "1e307", "2", ErrorKind::Overflow},
        {"rate of -200 %: no instalment repays in 2 months", "1000", "-200",
         ErrorKind::InvalidArgument},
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
        EXPECT_EQ(w.boxes[0], (MessageBoxShown{describe(c.kind), std::nullopt}));
        EXPECT_TRUE(w.same_fields(before));
    }
}

} // namespace
} // namespace vantelo
