/*
 * Builds the Portuguese help text of the contract window and shows it in a message box.
 * contract_help_text passes each paragraph through wrapped, which breaks it at blanks by counting
 * UTF-8 characters rather than bytes, so accented letters count once. The figures in the text come
 * from the calc constants and are written with the locale's separators and date form: the
 * instalment limit, the IOF rates, their start date and day cap, and the money examples. The help
 * therefore changes with them.
 */
#include "procedures/contract_help.h"

#include <algorithm>
#include <string_view>

#include "calc/contract.h"
#include "calc/money.h"
#include "procedures/contract_writers.h"
#include "procedures/trap.h"

namespace vantelo {

using namespace contract_writers;

namespace {

// The characters of a UTF-8 text: its bytes less the continuation bytes.
std::size_t characters(std::string_view text) {
    // A UTF-8 continuation byte has the form 10xxxxxx, so counting the bytes whose top two bits
    // are not 10 counts one per code point: "ção" is 5 bytes and 3 characters.
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// A paragraph broken at blanks into lines of at most `width` characters, each ended by a
// lone CR; the lines after the first of an item ("- ...") stand under its text.
std::string wrapped(std::string_view paragraph, std::size_t width = 78) {
    // An item's following lines start with two blanks, so they stand under the text after "- "
    // rather than under the dash.
    const std::string indent = paragraph.starts_with("- ") ? "  " : "";
    std::string text;
    std::string line;
    std::size_t at = 0;
    while (at < paragraph.size()) {
        // For the last word find returns npos, and min clamps it to the size so substr takes the
        // rest of the paragraph.
        const std::size_t blank = std::min(paragraph.find(' ', at), paragraph.size());
        const std::string_view word = paragraph.substr(at, blank - at);
        // A line that is empty or holds only the indent takes the next word whatever its length,
        // so a word longer than width makes one over-long line instead of looping forever.
        // Example: with width 78, a 75-character line and a 3-character word give 75 + 1 + 3 = 79,
        // so the line is ended first.
        if (!line.empty() && line != indent && characters(line) + 1 + characters(word) > width) {
            text += line + "\r";
            line = indent;
        } else if (!line.empty() && line != indent) {
            line += ' ';
        }
        line += word;
        // This skips exactly one blank; once at passes the size the loop ends.
        at = blank + 1;
    }
    // An empty paragraph never enters the loop and yields a lone CR, which is how line("") makes a
    // blank line between sections.
    return text + line + "\r";
}

} // namespace

std::string contract_help_text(const ContractLocale& locale) {
    const Separators& s = locale.separators;
    const IofRates& iof = individual_iof_rates;
    std::string text;
    // Every paragraph goes through wrapped, so each one, headings included, ends with its own CR.
    const auto line = [&](const std::string& content) { text += wrapped(content); };
    line("Esta janela confere um contrato de empréstimo ou financiamento: monta o plano de "
         "pagamento e calcula o custo efetivo total (CET), com tarifas, seguro e IOF.");
    line("");
    line("O QUE INFORMAR");
    line("- O valor liberado ao cliente ou o valor financiado (escolha qual), a taxa de juros "
         "mensal, o número de parcelas (1 a " +
         std::to_string(max_contract_instalments) +
         ") e o sistema: Price (prestações iguais) "
         "ou SAC (amortizações iguais).");
    line("- A data da contratação e a da primeira parcela. Uma primeira parcela mais de um mês "
         "depois é uma carência: seus juros se somam ao saldo. Na mesma data da contratação, "
         "ela é uma entrada. As parcelas seguintes vencem no mesmo dia de cada mês, ou no "
         "último dia dos meses mais curtos.");
    line("- Tarifas e seguro, cada um pago no ato ou financiado, e o IOF, pago no ato ou "
         "financiado: calculado pelas alíquotas, informado em reais como o contrato o mostra, "
         "ou nenhum. Os valores podem ser colados do contrato, com R$ e %. As alíquotas "
         "sugeridas são as de pessoa física em vigor desde " +
         format_date(iof.in_force_from, locale.dates) + ": " + rate_field(iof.additional, s) +
         " % do crédito mais " + rate_field(iof.daily, s) +
         " % ao dia sobre a amortização de cada parcela, contados os dias da contratação ao "
         "vencimento, no máximo " +
         std::to_string(iof.max_days) + ".");
    line("- Se quiser, o CET que o contrato informa, ao mês e/ou ao ano, para comparar.");
    line("- Ao sair de um campo, o valor é reescrito no formato do seu idioma (10000 vira " +
         write_money(1'000'000, s) + "); um texto que não é um valor fica como foi digitado.");
    line("");
    line("O QUE O PROGRAMA MOSTRA");
    line("- Pago no ato: as tarifas, o seguro e o IOF pagos no ato e, se a primeira parcela "
         "vence na data da contratação, essa parcela. Recebido pelo cliente: o valor liberado "
         "menos o pago no ato. Total pago: as parcelas mais o pago no ato.");
    line("- Com o CET do contrato, uma frase diz se ele confere com o calculado, nas casas "
         "decimais que o contrato usa, e, se não confere, o que os números explicam: a "
         "contagem dos dias (cada mês como 1/12 do ano), tarifas, seguro ou IOF deixados fora "
         "do CET, ou quanto de custos no ato o CET informado corresponderia.");
    line("");
    line("COMO O PROGRAMA CALCULA");
    line("- Valores em centavos: a prestação e os juros de cada parcela são arredondados aos "
         "centavos, e a última parcela fica com a diferença, para o saldo fechar em " +
         write_money(0, s) +
         ". No Price a prestação é a mesma todo mês; num prazo longo, em que o "
         "arredondamento cresceria com os juros, ela é refeita sobre o saldo e as parcelas que "
         "faltam (muda um centavo) sempre que a última ficaria a mais de " +
         write_money(50, s) + " das outras.");
    line("- Parcelas a um mês uma da outra rendem os juros de um mês. O primeiro período conta "
         "os meses inteiros desde a contratação mais os dias que sobram em trinta avos de mês, "
         "e (de 15/02 a 16/03, e = 1 + 1/30): rende (1 + i)^e - 1, de modo que uma primeira "
         "parcela mais tarde nunca rende menos.");
    line("- Numa carência (primeira parcela a mais de um mês), os juros de todos os meses menos "
         "o último se somam ao saldo um mês antes da primeira parcela: o plano os mostra numa "
         "linha sem número, com a amortização negativa, e os totais do plano são os "
         "resultados.");
    line("- IOF financiado incide também sobre si mesmo: é calculado sobre todo o valor "
         "financiado.");
    line("- CET: a taxa anual que iguala o que o cliente recebe na contratação às parcelas nas "
         "suas datas, com expoentes dias/365. O CET mensal é (1 + CET anual)^(1/12) - 1, "
         "nunca o anual dividido por 12.");
    line("");
    line("TECLAS");
    line("- TAB passa de um campo a outro; Enter num campo ou o botão Calcular mostra os "
         "resultados e leva ao plano, e um leitor de tela lê o CET.");
    line("- No plano, as setas percorrem as parcelas; Ctrl+C copia o plano inteiro, em colunas "
         "separadas por tabulação, para colar numa planilha. Ctrl+S ou Salvar CSV grava o "
         "plano num arquivo para planilhas. O botão direito do mouse (ou a tecla de menu) no "
         "plano oferece os dois; uma linha ao lado dos botões diz o que foi copiado ou salvo.");
    line("- F1 mostra esta ajuda. Na janela principal, F2 ou o menu de contexto abrem esta "
         "janela com o financiamento, os juros (com as casas decimais que dão a mesma "
         "prestação), os meses e a entrada de lá.");
    // Each paragraph ends with a CR and text is never empty here, so this removes only the final
    // CR that wrapped added.
    text.pop_back(); // the last line ends with nothing
    return text;
}

// Both building the text and showing the box run inside run_trapped, since this function is
// noexcept.
void contract_help(ContractWindow& window, const ContractLocale& locale) noexcept {
    run_trapped(window, [&] {
        window.message_box(contract_help_text(locale), contract_box_title, BoxKind::Help);
    });
}

} // namespace vantelo
