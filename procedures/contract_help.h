#pragma once

#include <string>

#include "procedures/contract_window.h"

namespace vantelo {

// The window's help: what it takes and gives, and the conventions of the arithmetic, in
// lines of at most 78 characters, each ended by a lone CR, the last one by nothing.
std::string contract_help_text(const ContractLocale& locale);

// Ajuda and F1: the help in a box titled contract_box_title.
void contract_help(ContractWindow& window, const ContractLocale& locale) noexcept;

} // namespace vantelo
