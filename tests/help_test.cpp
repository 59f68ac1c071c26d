/*
 * Checks the help text and the Ajuda_Click handler. help_text must be eleven lines joined by lone
 * carriage returns: seven instructions, two blank lines and two credit lines. The handler must
 * show that text in a message box titled command_title and leave every field of the window
 * untouched. A window whose message box throws shows how the handler turns an error into an
 * untitled message carrying the error's description.
 */
#include "procedures/help.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "calc/errors.h"
#include "procedures/window.h"
#include "tests/support/plain_window.h"

namespace vantelo {
namespace {

using test_support::MessageBoxShown;
using test_support::PlainWindow;

// Starts with one empty line, so n carriage returns give n + 1 lines, and a text ending in '\r'
// would give an empty last line; '\n' is kept as an ordinary character.
std::vector<std::string> splitOnCr(const std::string& text) {
    std::vector<std::string> lines(1);
    for (char c : text) {
        if (c == '\r') {
            lines.emplace_back();
        } else {
            lines.back() += c;
        }
    }
    return lines;
}

TEST(HelpText, HasElevenLinesEndedByLoneCarriageReturns) {
    const std::string text = help_text();
    // Ten separators with none at the end make exactly eleven lines; a '\n' anywhere would mean an
    // LF or CRLF line end.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\r'), 10);
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_NE(text.back(), '\r');

    const std::vector<std::string> lines = splitOnCr(text);
    ASSERT_EQ(lines.size(), 11u);
    const char* const instructions[] = {
        "Mude de um campo para outro usando a tecla TAB",
        "Na moldura CALCULAR escolha o que voce deseja fazer",
        "Na moldura DADOS digite os dados, deixando em branco o campo que deseja calcular",
        "O resultado aparece no campo que deixou em branco",
        "Na moldura MAIS RESULTADOS aparece outros resultados",
        "O botão TABELA mostra uma simulação de financiamento com vários meses diferentes",
        "O botão LIMPAR limpa todos os campos",
    };
    for (size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(lines[i], instructions[i]) << "line " << i + 1;
    }
    EXPECT_EQ(lines[7], "");
    EXPECT_EQ(lines[8], "");
}

TEST(HelpText, CreditsNameTheAuthorAndTheMakerWithAnAddress) {
    const std::vector<std::string> lines = splitOnCr(help_text());
    ASSERT_EQ(lines.size(), 11u);
    const std::string& author = lines[9];
    const std::string& maker = lines[10];
    // rfind with a start of 0 matches only at the very beginning, so this is a prefix test.
    ASSERT_EQ(author.rfind("AUTOR:    ", 0), 0u);
    EXPECT_GT(author.size(), std::string("AUTOR:    ").size());
    // Index 10 is the first character after the ten-character prefix, so the name must begin right
    // after the padding.
    EXPECT_NE(author[10], ' ');

    ASSERT_EQ(maker.rfind("EMPRESA:  ", 0), 0u);
    const size_t mark = maker.find("*****E-mail:");
    ASSERT_NE(mark, std::string::npos);
    // The prefix holds no asterisk, so mark lies past it and mark - 1 is in range.
    EXPECT_NE(maker[mark - 1], ' ') << "no space before the asterisks";
    const std::string address = maker.substr(mark + std::string("*****E-mail:").size());
    EXPECT_NE(address.find('@'), std::string::npos);
    EXPECT_TRUE(address.ends_with("example.com")) << address;
}

TEST(AjudaClick, ShowsTheHelpTitledAndChangesNoField) {
    PlainWindow window;
    window.financiamento = "abc";
    window.juros = "2.00";
    window.checked_option = Control::Option3;
    window.tabela_enabled = true;
    window.focus = Control::Tabela;
    // A copy taken before the clicks, compared field by field afterwards.
    const PlainWindow before = window;

    // Clicking twice checks that each click shows the box again, not only the first.
    Ajuda_Click(window);
    Ajuda_Click(window);

    const MessageBoxShown help{help_text(), std::string(command_title), BoxKind::Help};
    ASSERT_EQ(window.boxes.size(), 2u);
    EXPECT_EQ(window.boxes[0], help);
    EXPECT_EQ(window.boxes[1], help);
    EXPECT_TRUE(window.same_fields(before));
}

// A window whose next message box fails as a window operation can.
class FailingBoxWindow : public PlainWindow {
public:
    // How many of the next message_box calls throw before the window behaves as a PlainWindow.
    int failures = 1;

    void message_box(std::string_view text, std::optional<std::string_view> title,
                     BoxKind kind) override {
        if (failures > 0) {
            --failures;
            throw RuntimeError(ErrorKind::InvalidArgument, "message box refused");
        }
        PlainWindow::message_box(text, title, kind);
    }
};

// The first box, the help, throws. Ajuda_Click catches the RuntimeError and shows describe of its
// kind as an untitled plain message; that box succeeds because failures is now zero.
TEST(AjudaClick, TrapsAnErrorAndShowsItsDescriptionUntitled) {
    FailingBoxWindow window;
    EXPECT_NO_THROW(Ajuda_Click(window));
    ASSERT_EQ(window.boxes.size(), 1u);
    EXPECT_EQ(window.boxes[0].text, describe(ErrorKind::InvalidArgument));
    EXPECT_EQ(window.boxes[0].title, std::nullopt);
    EXPECT_EQ(window.boxes[0].kind, BoxKind::Message);
}

} // namespace
} // namespace vantelo
