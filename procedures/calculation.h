#pragma once

#include "calc/numbers.h"
#include "procedures/window.h"

namespace vantelo {

// The click of Calcular: tests the four modes in order, validates the checked mode's
// three inputs (a message titled "Vantelo 3.0" and the focus on the first field that is
// no number), solves for the fourth, writes it by its picture, writes the summary line,
// enables Tabela and gives it the focus. A run-time error shows its description in a box
// with no title of its own and ends the command; what was written before it stays.
void Calcular_Click(Window& window, const Separators& separators);

// The summary line from the four data fields as they stand:
// Total=<months × instalment>****Juros=<total as shown − amount>****Taxa Anual=<rate>.
// Has no trap: errors reach the caller.
void exibirResultados(Window& window, const Separators& separators);

} // namespace vantelo
