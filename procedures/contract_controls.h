#pragma once

#include <cstddef>
#include <iterator>
#include <string_view>

#include "procedures/contract_window.h"

namespace vantelo {

// What a field's message tells the user to type: `before`, an example written in the user's
// conventions, then `after`.
struct TypingHint {
    enum class Example {
        None,
        Money,             // `value` cents, in reais: "1.000,00"
        Number,            // `value`, with two decimals: "1,99"
        IofAdditionalRate, // the individuals' additional IOF rate, in percent: "0,38"
        IofDailyRate,      // the individuals' daily IOF rate, in percent: "0,0082"
        DateInForm, // the locale's date pattern and a date in it: "dd/mm/aaaa, como 05/03/2026"
        MostInstalments, // the most instalments a contract may have: "600"
    };
    std::string_view before;
    Example example = Example::None;
    double value = 0;
    std::string_view after;
};

// The words of a control: its object name, the caption the window shows beside it (or gives
// a screen reader, where it has none of its own on screen), the unit the window writes after
// the caption ("Tarifas (R$)"), and for a field what to type.
struct ContractControlWords {
    ContractControl control;
    std::string_view name; // ASCII, the widget's object name
    std::string_view caption;
    std::string_view unit; // "R$", "%" or nothing
    // How a message names the field where that differs from its caption. In the window the
    // IOF's two rates stand under the heading "Alíquotas do IOF (%)", so that their captions
    // leave out "do IOF"; a message stands alone and says it.
    std::string_view in_messages;
    TypingHint hint;
};

namespace contract_controls_detail {

using enum ContractControl;
using enum TypingHint::Example;

// One row per control, in the order of ContractControl.
// clang-format off
inline constexpr ContractControlWords table[] = {
    {TipoValor, "tipoValor", "Valor informado", "", "", {}},
    {Valor, "valor", "Valor liberado ao cliente", "R$", "",
     {"Digite o valor em reais, como ", Money, 1'000'000, "."}},
    {Taxa, "taxa", "Taxa de juros mensal", "%", "",
     {"Digite a taxa em por cento ao mês, como ", Number, 1.99, "."}},
    {Parcelas, "parcelas", "Nº de parcelas", "", "",
     {"Digite um número inteiro de 1 a ", MostInstalments, 0, "."}},
    {Sistema, "sistema", "Sistema", "", "", {}},
    {DataContratacao, "dataContratacao", "Data da contratação", "", "",
     {"Digite a data no formato ", DateInForm, 0, "."}},
    {PrimeiraParcela, "primeiraParcela", "Data da primeira parcela", "", "",
     {"Digite a data no formato ", DateInForm, 0, "."}},
    {Tarifas, "tarifas", "Tarifas", "R$", "",
     {"Digite o valor em reais, como ", Money, 15'000,
      ", ou deixe o campo vazio se não houver tarifas."}},
    {PagamentoTarifas, "pagamentoTarifas", "Pagamento das tarifas", "", "", {}},
    {Seguro, "seguro", "Seguro", "R$", "",
     {"Digite o valor em reais, como ", Money, 15'000,
      ", ou deixe o campo vazio se não houver seguro."}},
    {PagamentoSeguro, "pagamentoSeguro", "Pagamento do seguro", "", "", {}},
    {Iof, "iof", "IOF", "", "", {}},
    {PagamentoIof, "pagamentoIof", "Pagamento do IOF", "", "", {}},
    {ValorIof, "valorIof", "Valor do IOF", "R$", "",
     {"Digite o IOF em reais, como o contrato o informa, como ", Money, 3'814, "."}},
    {AliquotaAdicional, "aliquotaAdicional", "Alíquota adicional", "%", "Alíquota adicional do IOF",
     {"Digite a alíquota em por cento, como ", IofAdditionalRate, 0, "."}},
    {AliquotaDiaria, "aliquotaDiaria", "Alíquota diária", "%", "Alíquota diária do IOF",
     {"Digite a alíquota em por cento ao dia, como ", IofDailyRate, 0, "."}},
    {CetInformadoMensal, "cetInformadoMensal", "CET informado a.m.", "%", "",
     {"Digite o CET do contrato em por cento ao mês, como ", Number, 2.5,
      ", ou deixe o campo vazio."}},
    {CetInformadoAnual, "cetInformadoAnual", "CET informado a.a.", "%", "",
     {"Digite o CET do contrato em por cento ao ano, como ", Number, 34.49,
      ", ou deixe o campo vazio."}},
    {Calcular, "calcular", "Calcular", "", "", {}},
    {CopiarPlano, "copiarPlano", "Copiar plano", "", "", {}},
    {SalvarPlano, "salvarPlano", "Salvar CSV...", "", "", {}},
    {Ajuda, "ajuda", "Ajuda", "", "", {}},
    {Fechar, "fechar", "Fechar", "", "", {}},
    {PrimeiraPrestacao, "primeiraPrestacao", "1ª prestação", "", "", {}},
    {UltimaPrestacao, "ultimaPrestacao", "Última prestação", "", "", {}},
    {ValorFinanciado, "valorFinanciado", "Valor financiado", "", "", {}},
    {ValorLiberado, "valorLiberado", "Valor liberado", "", "", {}},
    {PagoNoAto, "pagoNoAto", "Pago no ato", "", "", {}},
    {Recebido, "recebido", "Recebido pelo cliente", "", "", {}},
    {IofTotal, "iofTotal", "IOF", "", "", {}},
    {TotalPago, "totalPago", "Total pago (inclui o pago no ato)", "", "", {}},
    {TotalJuros, "totalJuros", "Total de juros", "", "", {}},
    {CetMensal, "cetMensal", "CET a.m.", "", "", {}},
    {CetAnual, "cetAnual", "CET a.a.", "", "", {}},
    {Comparacao, "comparacao", "", "", "", {}},
    {Plano, "plano", "Plano de pagamento", "", "", {}},
    {Situacao, "situacao", "", "", "", {}},
    {VigenciaIof, "vigenciaIof", "", "", "", {}},
};
// clang-format on

// Every control once, in the enumeration's order, so that a control's row is at its index.
constexpr bool covers_every_control_in_order() {
    if (std::size(table) != contract_control_count) {
        return false;
    }
    for (std::size_t i = 0; i < std::size(table); ++i) {
        if (static_cast<std::size_t>(table[i].control) != i || table[i].name.empty()) {
            return false;
        }
    }
    return true;
}
static_assert(covers_every_control_in_order());

} // namespace contract_controls_detail

// The words of a control, for the window's labels and the messages that name a field.
constexpr const ContractControlWords& contract_control_words(ContractControl control) {
    return contract_controls_detail::table[static_cast<std::size_t>(control)];
}

// The control's name, in ASCII ("dataContratacao"): the widget's object name.
constexpr std::string_view contract_control_name(ContractControl control) noexcept {
    return contract_control_words(control).name;
}

// The caption of the amount field for the kind of amount chosen (choices::valor_liberado or
// choices::valor_financiado): the field is named by the amount it holds.
constexpr std::string_view amount_caption(int kind) {
    return kind == choices::valor_financiado
               ? "Valor financiado"
               : contract_control_words(ContractControl::Valor).caption;
}

} // namespace vantelo
