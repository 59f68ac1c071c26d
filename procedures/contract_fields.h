#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "calc/contract.h"
#include "calc/errors.h"
#include "procedures/contract_window.h"
#include "procedures/trap.h"

namespace vantelo {

// A field of the contract window that holds no valid value: its sentence names the field and
// says what it takes, and the trap gives the field the focus.
using ContractFieldError = FieldError<ContractControl>;

// The contract's terms as the fields hold them, each field read and checked. A field that
// holds no valid value throws ContractFieldError.
ContractTerms read_terms(const ContractWindow& window, const ContractLocale& locale);

// Where plan_contract refused terms read from the window: the field at fault, which
// contract_calculate gives the focus, and the sentence that names it with the values that
// make it so; nothing for an error that no field explains.
struct ContractFieldProblem {
    ContractControl control;
    std::string message;
};
std::optional<ContractFieldProblem> contract_terms_problem(const RuntimeError& error,
                                                           const ContractWindow& window,
                                                           const ContractTerms& terms,
                                                           const ContractLocale& locale);

// A field's text in the locale's form, as contract_field_left rewrites it on leaving the
// field; nothing where it stays as it is, and for a control that is not rewritten, whose text
// is not read.
std::optional<std::string> rewritten_field_text(const ContractWindow& window, ContractControl field,
                                                const ContractLocale& locale);

} // namespace vantelo
