#pragma once

#include "calc/numbers.h"
#include "procedures/window.h"

namespace vantelo {

// The click of Tabela: the instalment and the total for every term from 1 to 20 months,
// for the amount, the rate and Entrada in the window, in one box titled "Vantelo 3.0".
// A run-time error shows its description instead, and nothing of the table.
void tabela_Click(Window& window, const Separators& separators);

} // namespace vantelo
