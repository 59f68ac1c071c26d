/*
 * Tests for the Calcular command and the summary line, run on a PlainWindow that stands in for the
 * form. Each test fills the four field texts through with_fields, sets the checked option, the
 * Entrada value and the focus, then calls Calcular_Click or exibirResultados with a set of
 * separators. Afterwards it inspects the message boxes, the field texts, the summary, whether
 * Tabela is enabled and where the focus went. Cases are written in en_US form, and with_separators
 * converts them so each one also runs in the other convention.
 */
#include "procedures/calculation.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "calc/errors.h"
#include "tests/support/conventions.h"
#include "tests/support/failure_cases.h"
#include "tests/support/plain_window.h"

namespace vantelo {
namespace {

using test_support::both_conventions;
using test_support::calcular_failures;
using test_support::FailureCase;
using test_support::MessageBoxShown;
using test_support::PlainWindow;
using test_support::with_fields;
using test_support::with_separators;

// One worked example: the checked option, the four field texts in en_US form (the solved one may
// be empty or junk), Entrada, the control that receives the answer and the exact text it must
// show.
struct Solve {
    const char* name;
    Control mode;
    const char *financiamento, *juros, *meses, *prestação;
    int entrada;
    Control solved;
    const char* written;
};

// The worked examples, en_US texts; each runs in both conventions.
const Solve worked[] = {
    {"instalment", Control::Option4, "10,000.00", "2.00", "24", "", 0, Control::Prestação,
     "528.71"},
    {"instalment due at start", Control::Option4, "10,000.00", "2.00", "24", "", 1,
     Control::Prestação, "518.34"},
    {"amount", Control::Option1, "", "2.00", "24", "528.71", 0, Control::Financiamento, "9,999.98"},
    {"months", Control::Option3, "10,000.00", "2.00", "", "500.00", 0, Control::Meses, "25.80"},
    {"rate", Control::Option2, "10,000.00", "", "24", "528.71", 0, Control::Juros, "2.00"},
    {"rate below one", Control::Option2, "10,000.00", "", "12", "860.66", 0, Control::Juros, ".50"},
    {"zero rate", Control::Option4, "1,200.00", "0", "12", "", 0, Control::Prestação, "100.00"},
    {"instalment at a rate below -100 %", Control::Option4, "10,000.00", "-150.00", "2", "", 0,
     Control::Prestação, "5000.00"},
    // Typed texts, and the texts the program itself writes, are inputs alike.
    {"typed numbers", Control::Option4, "10000", "2", "24", "junk", 0, Control::Prestação,
     "528.71"},
    {"fractional months", Control::Option4, "10,000.00", "2.00", "25.80", "", 0, Control::Prestação,
     "499.94"},
};

// Builds the form as it is just before a click on Calcular, with every text converted to the
// convention under test.
PlainWindow window_for(const Solve& c, const Separators& s) {
    PlainWindow w = with_fields(with_separators(s, c.financiamento), with_separators(s, c.juros),
                                with_separators(s, c.meses), with_separators(s, c.prestação));
    // A summary line that does not begin with "Total=" lets the test show that the run replaced
    // it.
    w.resultados = "01/02/2026 10:00:00";
    w.entrada_value = c.entrada;
    w.checked_option = c.mode;
    w.focus = Control::Calcular;
    return w;
}

// Every worked case must leave no box, write the expected text into the solved field, rewrite the
// summary, enable Tabela and move the focus to Tabela.
TEST(Calcular, SolvesEachModeInBothConventions) {
    for (const auto& convention : both_conventions) {
        for (const auto& c : worked) {
            SCOPED_TRACE(std::string(convention.name) + " " + c.name);
            const Separators& s = convention.separators;
            PlainWindow w = window_for(c, s);
            Calcular_Click(w, s);
            // The text after << is evaluated only when the expectation fails, so front() is
            // reached only when a box was actually shown.
            EXPECT_TRUE(w.boxes.empty()) << w.boxes.front().text;
            EXPECT_EQ(w.text(c.solved), with_separators(s, c.written));
            EXPECT_EQ(w.resultados.substr(0, 6), "Total=");
            EXPECT_TRUE(w.tabela_enabled);
            EXPECT_EQ(w.focus, Control::Tabela);
        }
    }
}

// 24 instalments of 528.71 total 12,689.04, and 2,689.04 of that is interest. The annual rate is
// 1.02^12 − 1 = 0.26824, shown as 26.82%.
TEST(Calcular, WritesTheSummaryOfTheTypicalUse) {
    for (const auto& convention : both_conventions) {
        SCOPED_TRACE(convention.name);
        const Separators& s = convention.separators;
        PlainWindow w = window_for(worked[0], s);
        Calcular_Click(w, s);
        EXPECT_EQ(w.resultados,
                  with_separators(s, "Total=12,689.04****Juros=2,689.04****Taxa Anual=26.82%"));
    }
}

TEST(Calcular, TheSolvedTextsAreValidInputsOfTheNextRun) {
    // 9,999.98 with its grouping and .50 without a leading zero convert back.
    for (const auto& convention : both_conventions) {
        SCOPED_TRACE(convention.name);
        const Separators& s = convention.separators;
        PlainWindow w = window_for(worked[2], s); // amount: writes 9,999.98
        Calcular_Click(w, s);
        // Option4 now solves the instalment from the 9,999.98 the first run wrote into
        // Financiamento; at 2 % over 24 months that is 528.7099, shown as 528.71.
        w.checked_option = Control::Option4;
        Calcular_Click(w, s);
        EXPECT_EQ(w.prestação, with_separators(s, "528.71"));
        w = window_for(worked[5], s); // rate: writes .50
        Calcular_Click(w, s);
        // Option3 solves the term from the .50 the rate run wrote into Juros; with 10,000.00 and
        // 860.66 it gives 12 months again.
        w.checked_option = Control::Option3;
        Calcular_Click(w, s);
        EXPECT_EQ(w.meses, with_separators(s, "12.00"));
        EXPECT_TRUE(w.boxes.empty());
    }
}

// Financiamento holds the unformatted "10000". Whether the run succeeds or stops at the invalid
// rate, it must end up showing 10,000.00 in the convention's form.
TEST(Calcular, TheFieldThatItMovesTheFocusFromIsRewrittenByItsPicture) {
    // The focus still in Financiamento as typed: the command reads the typed text, and
    // moving the focus to Tabela, or to the field found invalid, has Financiamento rewritten.
    struct Case {
        const char* name;
        const char* juros;
        const char* prestação; // as written by the command
        const char* box;       // the validation message, if any
        Control focus;
    };
    // The solved case ends with the focus on Tabela. The invalid case leaves Prestação empty,
    // shows the validation box and moves the focus to Juros.
    const Case cases[] = {
        {"solved", "2.00", "528.71", nullptr, Control::Tabela},
        {"invalid rate", "", "", "Juros Inválidos", Control::Juros},
    };
    for (const auto& convention : both_conventions) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(convention.name) + " " + c.name);
            const Separators& s = convention.separators;
            PlainWindow w = with_fields("10000", with_separators(s, c.juros), "24", "");
            // Unlike window_for, this form also carries the convention, because the rewritten
            // Financiamento is compared in that convention's form.
            w.separators = s;
            w.checked_option = Control::Option4;
            w.focus = Control::Financiamento;
            Calcular_Click(w, s);
            EXPECT_EQ(w.financiamento, with_separators(s, "10,000.00"));
            EXPECT_EQ(w.prestação, with_separators(s, c.prestação));
            EXPECT_EQ(w.focus, c.focus);
            if (c.box != nullptr) {
                // Validation messages carry the program's title; run-time errors, checked further
                // down, show no title.
                EXPECT_EQ(w.boxes, (std::vector<MessageBoxShown>{{c.box, "Vantelo 3.0"}}));
            } else {
                EXPECT_TRUE(w.boxes.empty());
            }
        }
    }
}

// One validation case: the mode, the four texts, the exact message expected and the control that
// must receive the focus.
struct Invalid {
    const char* name;
    Control mode;
    const char *financiamento, *juros, *meses, *prestação;
    const char* message;
    Control focus;
};

// Each mode checks its inputs in a fixed order and reports only the first that fails. For Option1
// all empty gives Juros Inválidos before Meses is read. The field being solved is not checked, so
// "x" in Financiamento under Option1 passes and the empty Prestação is reported. Option4 reports
// the months with the singular "Meses Inválido", and "10,00" fails because its group separator is
// misplaced.
TEST(Calcular, ReportsTheFirstInvalidInputOfTheMode) {
    const Invalid cases[] = {
        {"amount: all empty", Control::Option1, "", "", "", "", "Juros Inválidos", Control::Juros},
        {"amount: months", Control::Option1, "", "2", "x", "", "Meses Inválidos", Control::Meses},
        {"amount: instalment", Control::Option1, "x", "2", "24", "", "Prestação Inválida",
         Control::Prestação},
        {"rate: amount", Control::Option2, "", "", "", "", "Financiamento Inválido",
         Control::Financiamento},
        {"rate: months", Control::Option2, "10000", "", "", "", "Meses Inválidos", Control::Meses},
        {"rate: instalment", Control::Option2, "10000", "", "24", "abc", "Prestação Inválida",
         Control::Prestação},
        {"months: amount", Control::Option3, "1.5.0", "2", "", "500", "Financiamento Inválido",
         Control::Financiamento},
        {"months: rate", Control::Option3, "10000", "", "", "500", "Juros Inválidos",
         Control::Juros},
        {"months: instalment", Control::Option3, "10000", "2", "", "", "Prestação Inválida",
         Control::Prestação},
        {"instalment: amount", Control::Option4, "", "2", "24", "", "Financiamento Inválido",
         Control::Financiamento},
        {"instalment: rate", Control::Option4, "10000", "2%", "24", "", "Juros Inválidos",
         Control::Juros},
        {"instalment: months, singular", Control::Option4, "10000", "2", "", "", "Meses Inválido",
         Control::Meses},
        {"misplaced group separator", Control::Option4, "10,00", "2", "24", "",
         "Financiamento Inválido", Control::Financiamento},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlainWindow w = with_fields(c.financiamento, c.juros, c.meses, c.prestação);
        w.resultados = "before";
        w.checked_option = c.mode;
        w.tabela_enabled = true;
        w.focus = Control::Calcular;
        // The copy is taken before the click; only its focus is then set to the expected control,
        // so same_fields checks that nothing else moved.
        PlainWindow before = w;
        Calcular_Click(w, en_us_separators);
        ASSERT_EQ(w.boxes.size(), 1u);
        EXPECT_EQ(w.boxes[0], (MessageBoxShown{c.message, "Vantelo 3.0"}));
        EXPECT_EQ(w.focus, c.focus);
        // Nothing else changed: no field, no summary, Tabela as it was.
        before.focus = c.focus;
        EXPECT_TRUE(w.same_fields(before));
    }
}

// A run-time error shows its description with no title. If the error comes after the solve, the
// solved field keeps what was written; the summary, Tabela and the focus stay as they were.
TEST(Calcular, ARunTimeErrorShowsItsDescriptionWithoutTitleAndKeepsWhatWasWritten) {
    struct Case {
        const char* name;
        Control mode;
        const char *financiamento, *juros, *meses, *prestação;
        const char* description;
        Control solved;
        // Where the error came after the solve: the start and the length of the text that
        // the solved field keeps. Otherwise nothing is written.
        const char* written_start;
        std::size_t written_size;
    };
    // "zero months" fails before anything is written. In the last case 1e300 at 2 % gives an
    // instalment of about 2e298, which is written, and then 1e10 times it overflows the summary.
    // That instalment has 299 integer digits, and the 3 covers the characters after them.
    const Case cases[] = {
        {"no number of months repays it", Control::Option3, "10,000.00", "2.00", "7", "200.00",
         "Os juros do primeiro mês sobre 10,000.00 a 2.00 % são 200.00: uma prestação de 200.00 "
         "não passa deles, e a dívida nunca termina. Uma prestação de pelo menos 200.01 a quita.",
         Control::Meses, nullptr, 0},
        {"zero months", Control::Option4, "10000", "2", "0", "",
         "Com 0 meses não há prestação que pague 10,000.00. Informe um prazo de pelo menos 1 mês.",
         Control::Prestação, nullptr, 0},
        // 1e10 months of 2e298 is beyond a double: the summary fails after the solve.
        {"summary beyond a double", Control::Option4, "1e300", "2", "1e10", "",
         "O total (Meses vezes Prestação) passa do maior número que o programa calcula.",
         Control::Prestação, "2000", 299 + 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlainWindow w = with_fields(c.financiamento, c.juros, c.meses, c.prestação);
        w.resultados = "before";
        w.checked_option = c.mode;
        w.focus = Control::Calcular;
        PlainWindow expected = w;
        Calcular_Click(w, en_us_separators);
        // nullopt as the title separates run-time errors from the titled validation boxes.
        EXPECT_EQ(w.boxes, (std::vector<MessageBoxShown>{{c.description, std::nullopt}}));
        if (c.written_start != nullptr) {
            const std::string written = w.text(c.solved);
            EXPECT_TRUE(written.starts_with(c.written_start)) << written;
            EXPECT_EQ(written.size(), c.written_size);
            // Only the solved field is allowed to differ, so the expected form takes over its text
            // before the whole comparison.
            expected.set_text(c.solved, written);
        }
        // The summary line, Tabela and the focus stay as they were.
        EXPECT_TRUE(w.same_fields(expected));
    }
}

// With no option checked, no mode is solved and only the summary runs. On the empty start-up
// fields it fails at Meses, so the form stays as it was apart from the box.
TEST(Calcular, WithNoModeCheckedOnlyTheSummaryRuns) {
    PlainWindow w; // the empty fields of start-up
    w.resultados = "12/12/2026 10:00:00";
    w.focus = Control::Calcular;
    PlainWindow before = w;
    Calcular_Click(w, en_us_separators);
    ASSERT_EQ(w.boxes.size(), 1u);
    EXPECT_EQ(w.boxes[0], (MessageBoxShown{"O campo Meses está vazio.", std::nullopt}));
    EXPECT_TRUE(w.same_fields(before));

    // With the fields filled the summary succeeds: 12 × 945.60 = 11,347.20, and minus 10,000.00
    // that leaves 1,347.20 of interest.
    w.financiamento = "10,000.00";
    w.juros = "2.00";
    w.meses = "12";
    w.prestação = "945.60";
    // Clearing the boxes leaves the next check seeing only this run's messages.
    w.boxes.clear();
    Calcular_Click(w, en_us_separators);
    EXPECT_TRUE(w.boxes.empty());
    EXPECT_EQ(w.resultados, "Total=11,347.20****Juros=1,347.20****Taxa Anual=26.82%");
    EXPECT_TRUE(w.tabela_enabled);
    EXPECT_EQ(w.focus, Control::Tabela);
}

// One summary case: the four texts as shown and the exact line expected from them.
struct Summary {
    const char* name;
    const char *financiamento, *juros, *meses, *prestação;
    const char* line;
};

// The summary uses the texts as displayed. 11.27 months of 1,000.00 total 11,270.00. At −1 % a
// month, 12 × 800.00 = 9,600.00 gives interest of −400.00, and 0.99^12 − 1 = −0.1136. Zero and
// figures below one are written without a leading zero, as .00 and .50.
TEST(ExibirResultados, WritesTheLineFromTheFieldsAsShown) {
    const Summary cases[] = {
        // 12 × 945.60 as shown, not 12 × 945.5959662 (11,347.15).
        {"total from the shown instalment", "10,000.00", "2.00", "12", "945.60",
         "Total=11,347.20****Juros=1,347.20****Taxa Anual=26.82%"},
        {"fractional months used as shown", "10,000.00", "2.00", "11.27", "1,000.00",
         "Total=11,270.00****Juros=1,270.00****Taxa Anual=26.82%"},
        {"zero rate", "1,200.00", ".00", "12", "100.00",
         "Total=1,200.00****Juros=.00****Taxa Anual=.00%"},
        {"figures below one", ".50", "0", "1", "1.00",
         "Total=1.00****Juros=.50****Taxa Anual=.00%"},
        {"total below the amount", "10,000.00", "-1.00", "12", "800.00",
         "Total=9,600.00****Juros=-400.00****Taxa Anual=-11.36%"},
    };
    for (const auto& convention : both_conventions) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(convention.name) + " " + c.name);
            const Separators& s = convention.separators;
            PlainWindow w =
                with_fields(with_separators(s, c.financiamento), with_separators(s, c.juros),
                            with_separators(s, c.meses), with_separators(s, c.prestação));
            exibirResultados(w, s);
            EXPECT_EQ(w.resultados, with_separators(s, c.line));
        }
    }
}

// A text that does not convert is TypeMismatch. Overflow comes from 1e200 × 1e200 for the total
// and from 1e300 % a month in the annual rate. In every case the earlier summary must survive.
TEST(ExibirResultados, FailsAtTheFirstConversionAndWritesNothing) {
    struct Case {
        const char* name;
        const char *financiamento, *juros, *meses, *prestação;
        ErrorKind kind;
    };
    const Case cases[] = {
        {"empty rate", "10000", "", "12", "945.60", ErrorKind::TypeMismatch},
        {"empty amount", "", "2", "12", "945.60", ErrorKind::TypeMismatch},
        {"letters in months", "10000", "2", "doze", "945.60", ErrorKind::TypeMismatch},
        {"total beyond a double", "1", "2", "1e200", "1e200", ErrorKind::Overflow},
        {"annual rate beyond a double", "1", "1e300", "1", "1", ErrorKind::Overflow},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlainWindow w = with_fields(c.financiamento, c.juros, c.meses, c.prestação);
        w.resultados = "before";
        // exibirResultados is called directly, so its error reaches the test as an exception
        // instead of a message box.
        try {
            exibirResultados(w, en_us_separators);
            ADD_FAILURE() << "no error";
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.kind(), c.kind);
        }
        EXPECT_EQ(w.resultados, "before");
    }
}

// Every failure that Calcular can reach says why there is no result and, where one exists,
// what would give one, its numbers in the locale's form; advice, followed, gives a result.
TEST(Calcular, EveryFailureSaysWhyInTheLocalesNumbers) {
    // Each shared failure case runs in both conventions, and its box must hold exactly the
    // sentence for that convention.
    for (const auto& convention : both_conventions) {
        const Separators& s = convention.separators;
        for (const FailureCase& c : calcular_failures) {
            PlainWindow w =
                with_fields(with_separators(s, c.financiamento), with_separators(s, c.juros),
                            with_separators(s, c.meses), with_separators(s, c.prestação));
            w.checked_option = c.mode;
            w.entrada_value = c.entrada;
            // The sentence is picked by comparing the separators with pt_br_separators, so the
            // numbers in it match the locale being tested.
            const char* expected = c.sentence(s == pt_br_separators);
            SCOPED_TRACE(testing::Message() << convention.name << ": " << expected);
            Calcular_Click(w, s);
            EXPECT_EQ(w.boxes, (std::vector<MessageBoxShown>{{expected, std::nullopt}}));
            // Where a case gives advice, the advised text must appear in the sentence exactly when
            // the case marks it as quoted.
            if (c.follow) {
                const std::string written = with_separators(s, c.follow->en_us);
                EXPECT_EQ(std::string(expected).find(written) != std::string::npos,
                          c.follow->quoted);
                // A fresh form gets the same inputs, with the advised text put into the advised
                // field. Rerunning it must then give a result with no box.
                PlainWindow followed =
                    with_fields(with_separators(s, c.financiamento), with_separators(s, c.juros),
                                with_separators(s, c.meses), with_separators(s, c.prestação));
                followed.checked_option = c.mode;
                followed.entrada_value = c.entrada;
                followed.set_text(c.follow->field, written);
                Calcular_Click(followed, s);
                EXPECT_EQ(followed.boxes, std::vector<MessageBoxShown>{}) << "advice followed";
            }
        }
    }
}

} // namespace
} // namespace vantelo
