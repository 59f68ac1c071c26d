#include "tests/support/plain_contract_window.h"

#include "calc/errors.h"
#include "procedures/contract_controls.h"

namespace vantelo::test_support {

namespace {

using C = ContractControl;

std::size_t at(ContractControl control) {
    return static_cast<std::size_t>(control);
}

[[noreturn]] void refuse(std::string_view operation, ContractControl control) {
    throw RuntimeError(ErrorKind::InvalidArgument, std::string(operation) + " on " +
                                                       std::string(contract_control_name(control)));
}

} // namespace

int PlainContractWindow::choice_count(ContractControl control) {
    switch (control) {
    case C::TipoValor:
    case C::Sistema:
    case C::PagamentoTarifas:
    case C::PagamentoSeguro:
    case C::PagamentoIof:
        return 2;
    case C::Iof:
        return 3;
    default:
        return 0;
    }
}

PlainContractWindow::PlainContractWindow() {
    enabled_controls.fill(true);
}

std::string PlainContractWindow::text(ContractControl control) const {
    if (choice_count(control) != 0 || control == C::Plano ||
        (at(control) >= at(C::Calcular) && at(control) <= at(C::Fechar))) {
        refuse("text", control);
    }
    return texts[at(control)];
}

void PlainContractWindow::set_text(ContractControl control, std::string_view text) {
    this->text(control); // refuses what holds no text
    texts[at(control)] = std::string(text);
}

int PlainContractWindow::choice(ContractControl control) const {
    if (choice_count(control) == 0) {
        refuse("choice", control);
    }
    return choices[at(control)];
}

void PlainContractWindow::set_choice(ContractControl control, int index) {
    if (index < 0 || index >= choice_count(control)) {
        refuse("set_choice", control);
    }
    choices[at(control)] = index;
}

void PlainContractWindow::set_plan(PlanSheet plan) {
    shown_plan = plan_cells(plan, CellUse::Screen);
    sheet = std::move(plan);
}

void PlainContractWindow::set_description(ContractControl control, std::string_view text) {
    descriptions[at(control)] = std::string(text);
}

void PlainContractWindow::set_focus(ContractControl control) {
    if (control == C::Comparacao || control == C::Situacao || control == C::VigenciaIof ||
        !enabled(control)) {
        refuse("set_focus", control);
    }
    focus = control;
}

void PlainContractWindow::set_enabled(ContractControl control, bool enabled) {
    enabled_controls[at(control)] = enabled;
}

void PlainContractWindow::message_box(std::string_view text, std::string_view title, BoxKind kind) {
    boxes.push_back({std::string(text), std::string(title), kind});
}

SaveOutcome PlainContractWindow::save_file(std::string_view suggested_name,
                                           std::string_view bytes) {
    if (!file_to_pick) {
        return {SaveOutcome::Status::Cancelled, {}, {}};
    }
    if (save_failure) {
        return {SaveOutcome::Status::Failed, *file_to_pick, *save_failure};
    }
    saved.emplace_back(std::string(suggested_name), std::string(bytes));
    return {SaveOutcome::Status::Saved, *file_to_pick, {}};
}

} // namespace vantelo::test_support
