#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "calc/contract.h"
#include "calc/dates.h"
#include "calc/numbers.h"
#include "procedures/trap.h"
#include "procedures/window.h"

namespace vantelo {

// The user's conventions for the contract window, from the host: the numbers' separators
// and the dates' form.
struct ContractLocale {
    Separators separators;
    DateForm dates;
};

// The controls of the window that checks a contract, in their tab order: the fields, the
// commands, the results and the plan. Each widget bears its control's name.
enum class ContractControl {
    // The contract.
    TipoValor, // choice: valor liberado ao cliente (0) or valor financiado (1)
    Valor,
    Taxa,     // taxa de juros mensal, in percent
    Parcelas, // número de parcelas
    Sistema,  // choice: Price (0) or SAC (1)
    DataContratacao,
    PrimeiraParcela, // data da primeira parcela
    // Fees, insurance and IOF.
    Tarifas,
    PagamentoTarifas, // choice: paid at signing (0) or financed (1)
    Seguro,
    PagamentoSeguro,   // choice: paid at signing (0) or financed (1)
    Iof,               // choice: computed from the rates (0), stated in reais (1), none (2)
    PagamentoIof,      // choice: paid at signing (0) or financed (1)
    ValorIof,          // the IOF in reais, as the contract states it
    AliquotaAdicional, // in percent of the amount financed
    AliquotaDiaria,    // in percent a day
    // The CET that the contract states, optional, in percent.
    CetInformadoMensal,
    CetInformadoAnual,
    // The commands.
    Calcular,
    CopiarPlano,
    SalvarPlano,
    Ajuda,
    Fechar,
    // The results: texts that only the program writes.
    PrimeiraPrestacao,
    UltimaPrestacao,
    ValorFinanciado,
    ValorLiberado,
    PagoNoAto, // fees, insurance and IOF paid at signing
    Recebido,  // what the client receives at the contract date
    IofTotal,
    TotalPago,
    TotalJuros,
    CetMensal,
    CetAnual,
    Comparacao, // the sentence on the CET
    Plano,      // the plan's table
    // Not a tab stop: the line that tells what a command did, as copying or saving the plan.
    Situacao,
    // Not a tab stop: the date from which the IOF rates offered hold.
    VigenciaIof,
};

inline constexpr std::size_t contract_control_count =
    static_cast<std::size_t>(ContractControl::VigenciaIof) + 1;

// The window's title, and the title of the boxes it shows.
inline constexpr std::string_view contract_window_title = "Conferir um contrato - Vantelo";
inline constexpr std::string_view contract_box_title = "Conferir um contrato";

// The choices, by their index in the control's list.
namespace choices {
inline constexpr int valor_liberado = 0, valor_financiado = 1;
inline constexpr int price = 0, sac = 1;
inline constexpr int no_ato = 0, financiado = 1;
inline constexpr int iof_calculado = 0, iof_informado = 1, sem_iof = 2;
} // namespace choices

// The columns of the plan, their headers as the table shows them.
inline constexpr std::size_t plan_column_count = 7;
inline constexpr std::array<std::string_view, plan_column_count> plan_headers = {
    "Nº", "Vencimento", "Prestação", "Juros", "Amortização", "Saldo devedor", "IOF"};
// The column of the due dates, the one column that holds no number.
inline constexpr std::size_t plan_due_column = 1;

// The plan as the window shows it: the contract's plan in cents and dates, the contract date
// that its row 0 stands on, and the user's conventions, in which its cells are written only as
// they are shown, copied or saved (plan_cell in procedures/contract_export.h). Empty when
// nothing has been calculated.
struct PlanSheet {
    ContractPlan figures;
    std::chrono::year_month_day contract_date{};
    ContractLocale locale;

    bool empty() const { return figures.rows.empty(); }
};

// What saving a file came to.
struct SaveOutcome {
    enum class Status { Saved, Cancelled, Failed };
    Status status = Status::Cancelled;
    std::string file;   // the file chosen, UTF-8
    std::string reason; // why it failed, in the user's language
};

// The operations of the contract window: its procedures read and change it only through
// these, so they run on the Qt widgets and on plain data alike. An operation on a control
// of another kind throws RuntimeError.
class ContractWindow : public TrappingWindow<ContractControl> {
public:
    virtual ~ContractWindow() = default;

    // The text of a field or of a result, UTF-8.
    virtual std::string text(ContractControl control) const = 0;
    virtual void set_text(ContractControl control, std::string_view text) = 0;

    // The index of the chosen item of a choice.
    virtual int choice(ContractControl control) const = 0;
    virtual void set_choice(ContractControl control, int index) = 0;

    // The plan's table.
    virtual const PlanSheet& plan() const = 0;
    virtual void set_plan(PlanSheet plan) = 0;

    // What a screen reader says of the control besides its name, when it takes the focus.
    virtual void set_description(ContractControl control, std::string_view text) = 0;

    void set_focus(ContractControl control) override = 0;

    // Whether a field takes input: the fields of an option not chosen take none.
    virtual bool enabled(ContractControl control) const = 0;
    virtual void set_enabled(ContractControl control, bool enabled) = 0;

    // A modal box with the OK button only and no icon; returns when the user closes it. A
    // lone CR ends a line.
    virtual void message_box(std::string_view text, std::string_view title, BoxKind kind) = 0;

    // An error is told in a box titled contract_box_title.
    void show_error(std::string_view sentence) final {
        message_box(sentence, contract_box_title, BoxKind::Message);
    }

    virtual void set_clipboard(std::string_view text) = 0;

    // Asks the user where to save, offering the name given, and writes the bytes there.
    virtual SaveOutcome save_file(std::string_view suggested_name, std::string_view bytes) = 0;
};

} // namespace vantelo
