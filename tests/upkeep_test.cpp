#include "procedures/upkeep.h"

#include <gtest/gtest.h>

#include <string>

#include "procedures/calculation.h"
#include "procedures/window.h"
#include "tests/support/plain_window.h"

namespace vantelo {
namespace {

using test_support::PlainWindow;

// A window that has been used: every field holds something.
PlainWindow filledWindow() {
    PlainWindow window;
    window.financiamento = "10,000.00";
    window.juros = "2.00";
    window.meses = "24";
    window.prestação = "528.71";
    window.resultados = "Total=12,689.04****Juros=2,689.04****Taxa Anual=26.82%";
    window.entrada_value = 1;
    window.checked_option = Control::Option2;
    window.tabela_enabled = true;
    window.focus = Control::Tabela;
    return window;
}

// A clock that tells each call apart, so a test sees which moment was written.
DateText countingClock(int& calls) {
    return [&calls] { return "05/03/2026 14:07:0" + std::to_string(++calls); };
}

TEST(FormLoad, WritesTheDateTextIntoResultadosOnly) {
    PlainWindow window;
    int calls = 0;
    Form_Load(window, countingClock(calls));

    PlainWindow expected;
    expected.resultados = "05/03/2026 14:07:01";
    EXPECT_TRUE(window.same_fields(expected));
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(window.boxes.empty());
}

struct ReformatCase {
    const char* name;
    void (*procedure)(Window&, const Separators&);
    Control field;
    const char* typed;
    Separators separators;
    const char* shown;
};

const ReformatCase reformat_cases[] = {
    {"amount grouped", Financiamento_LostFocus, Control::Financiamento, "10000", en_us_separators,
     "10,000.00"},
    {"amount rounded to cents", Financiamento_LostFocus, Control::Financiamento, "945.596",
     en_us_separators, "945.60"},
    {"amount in millions", Financiamento_LostFocus, Control::Financiamento, "1234567.891",
     en_us_separators, "1,234,567.89"},
    {"amount already formatted", Financiamento_LostFocus, Control::Financiamento, "10,000.00",
     en_us_separators, "10,000.00"},
    {"amount pt_BR", Financiamento_LostFocus, Control::Financiamento, "10000", pt_br_separators,
     "10.000,00"},
    {"amount with odd separators", Financiamento_LostFocus, Control::Financiamento, "1234567?5",
     Separators{"?", "~"}, "1~234~567?50"},
    {"amount empty", Financiamento_LostFocus, Control::Financiamento, "", en_us_separators, ""},
    {"amount letters", Financiamento_LostFocus, Control::Financiamento, "dez mil", en_us_separators,
     "dez mil"},
    {"amount in the other locale's form", Financiamento_LostFocus, Control::Financiamento, "1.5",
     pt_br_separators, "1.5"},
    {"rate without groups", Juros_LostFocus, Control::Juros, "1500", en_us_separators, "1500.00"},
    {"rate two decimals", Juros_LostFocus, Control::Juros, "2", en_us_separators, "2.00"},
    {"rate below one", Juros_LostFocus, Control::Juros, "0.5", en_us_separators, ".50"},
    {"rate pt_BR", Juros_LostFocus, Control::Juros, "0,5", pt_br_separators, ",50"},
    {"rate letters", Juros_LostFocus, Control::Juros, "x", en_us_separators, "x"},
    {"instalment grouped", Prestação_LostFocus, Control::Prestação, "1234.5", en_us_separators,
     "1,234.50"},
    {"instalment empty", Prestação_LostFocus, Control::Prestação, "", pt_br_separators, ""},
};

TEST(LostFocus, RewritesItsOwnFieldByItsPicture) {
    for (const ReformatCase& c : reformat_cases) {
        SCOPED_TRACE(c.name);
        PlainWindow window = filledWindow();
        ASSERT_NO_THROW(window.set_text(c.field, c.typed));
        PlainWindow expected = window;
        expected.set_text(c.field, c.shown);

        c.procedure(window, c.separators);
        EXPECT_EQ(window.text(c.field), c.shown);
        EXPECT_TRUE(window.same_fields(expected)) << "another field changed";
        EXPECT_TRUE(window.boxes.empty()) << "no text is refused on leaving a field";

        // Leaving the field again changes nothing.
        c.procedure(window, c.separators);
        EXPECT_EQ(window.text(c.field), c.shown);
    }
}

TEST(LimparClick, ClearsTheDataAndKeepsTheModeAndTabela) {
    PlainWindow window = filledWindow();
    window.focus = Control::Limpar; // the button clicked holds the focus
    int calls = 0;
    DateText clock = countingClock(calls);
    Form_Load(window, clock);
    window.resultados = "Total=12,689.04****Juros=2,689.04****Taxa Anual=26.82%";

    Limpar_Click(window, clock);

    PlainWindow expected = filledWindow();
    expected.financiamento = expected.juros = expected.meses = expected.prestação = "";
    expected.resultados = "05/03/2026 14:07:02"; // the moment of the click, not of start-up
    expected.entrada_value = 0;
    expected.focus = Control::Entrada;
    EXPECT_TRUE(window.same_fields(expected));
    EXPECT_EQ(window.resultados, expected.resultados);
    EXPECT_TRUE(window.boxes.empty());
}

TEST(TabelaLostFocus, DisablesTabelaAndFocusesLimpar) {
    PlainWindow window = filledWindow();
    window.focus = Control::Ajuda; // where the focus went from Tabela
    Tabela_LostFocus(window);

    PlainWindow expected = filledWindow();
    expected.tabela_enabled = false;
    expected.focus = Control::Limpar;
    EXPECT_TRUE(window.same_fields(expected));
}

TEST(TabelaLostFocus, TheFieldThatItPassesOnTheWayToLimparIsRewritten) {
    // Calcular writes the instalment ungrouped and leaves the focus on Tabela; a click into
    // Prestação takes it from Tabela, whose procedure moves it on to Limpar, so Prestação
    // loses it in turn and is rewritten by its picture.
    PlainWindow window;
    window.financiamento = "100,000.00";
    window.juros = "2.00";
    window.meses = "24";
    window.checked_option = Control::Option4;
    window.focus = Control::Calcular;
    Calcular_Click(window, en_us_separators);
    ASSERT_EQ(window.prestação, "5287.11");
    ASSERT_EQ(window.focus, Control::Tabela);

    window.set_focus(Control::Prestação);
    EXPECT_EQ(window.prestação, "5,287.11");
    EXPECT_FALSE(window.tabela_enabled);
    EXPECT_EQ(window.focus, Control::Limpar);
    EXPECT_TRUE(window.boxes.empty());
}

TEST(LostFocus, MovingTheFocusRunsTheProcedureOfTheControlThatLosesIt) {
    const auto typed = [] {
        PlainWindow window;
        window.separators = pt_br_separators;
        window.financiamento = "10000";
        window.juros = "2,5";
        window.meses = "24,0";
        window.prestação = "528,7";
        window.tabela_enabled = true;
        return window;
    };
    for (int i = 0; i <= static_cast<int>(Control::Sair); ++i) {
        const auto left = static_cast<Control>(i);
        SCOPED_TRACE(control_name(left));
        PlainWindow window = typed();
        window.focus = left;
        PlainWindow expected = typed();
        expected.focus = Control::Sair;
        switch (left) {
        case Control::Financiamento:
            expected.financiamento = "10.000,00";
            break;
        case Control::Juros:
            expected.juros = "2,50";
            break;
        case Control::Prestação:
            expected.prestação = "528,70";
            break;
        case Control::Tabela:
            expected.tabela_enabled = false;
            expected.focus = Control::Limpar;
            break;
        default: // Meses keeps its text as typed; the other controls have no procedure
            break;
        }
        window.set_focus(Control::Sair);
        EXPECT_TRUE(window.same_fields(expected));
        EXPECT_TRUE(window.boxes.empty());
    }
}

TEST(SairClick, EndsTheProgramWhateverTheFieldsHold) {
    PlainWindow window = filledWindow();
    window.juros = "not a number";
    Sair_Click(window);
    EXPECT_TRUE(window.ended);
    EXPECT_TRUE(window.boxes.empty());
}

} // namespace
} // namespace vantelo
