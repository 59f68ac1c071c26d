#include "procedures/help.h"

#include <array>
#include <string_view>

#include "procedures/trap.h"

namespace vantelo {

namespace {

constexpr std::string_view cr = "\r";

constexpr std::array<std::string_view, 7> instructions = {
    "Mude de um campo para outro usando a tecla TAB",
    "Na moldura CALCULAR escolha o que voce deseja fazer",
    "Na moldura DADOS digite os dados, deixando em branco o campo que deseja calcular",
    "O resultado aparece no campo que deixou em branco",
    "Na moldura MAIS RESULTADOS aparece outros resultados",
    "O botão TABELA mostra uma simulação de financiamento com vários meses diferentes",
    "O botão LIMPAR limpa todos os campos",
};

// The credits: who made the program, and where to write to.
constexpr std::string_view author = "Equipe Vantelo";
constexpr std::string_view maker = "Vantelo Sistemas Financeiros";
constexpr std::string_view contact = "contato@vantelo.example.com";

} // namespace

std::string help_text() {
    std::string text;
    for (std::string_view line : instructions) {
        text.append(line).append(cr);
    }
    // Two empty lines before the credits.
    text.append(cr).append(cr);
    text.append("AUTOR:    ").append(author).append(cr);
    text.append("EMPRESA:  ").append(maker).append("*****E-mail:").append(contact);
    return text;
}

void Ajuda_Click(Window& window) {
    run_trapped(window, [&] { window.message_box(help_text(), command_title, BoxKind::Help); });
}

} // namespace vantelo
