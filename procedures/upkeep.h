#pragma once

#include <functional>
#include <string>

#include "calc/numbers.h"
#include "procedures/window.h"

namespace vantelo {

// The present moment as the date text: the locale's short date with the time of day,
// seconds included. The host supplies it, so tests can fix the clock.
using DateText = std::function<std::string()>;

// The small procedures that keep the window's fields. None traps an error: a failing
// window operation reaches the caller.

// At start-up: the date text into Resultados.
void Form_Load(Window& window, const DateText& now);

// Ends the program at once, whatever the fields hold.
void Sair_Click(Window& window);

// On leaving a data field: its text rewritten by its picture. A text that is no number
// (the empty one included) is written back unchanged and reported only when a command
// reads it.
void Financiamento_LostFocus(Window& window, const Separators& separators);
void Juros_LostFocus(Window& window, const Separators& separators);
void Prestação_LostFocus(Window& window, const Separators& separators);

// Clears the data fields, a fresh date text into Resultados, Entrada unchecked, the focus
// on Entrada. The checked mode and the state of Tabela stay as they are.
void Limpar_Click(Window& window, const DateText& now);

// Tabela is offered only while it holds the focus after a calculation: on leaving it,
// it is disabled and the focus goes to Limpar.
void Tabela_LostFocus(Window& window);

// A procedure that runs when its control loses the focus.
using LostFocusProcedure = void (*)(Window& window, const Separators& separators);

// The focus-loss procedure of a control: Financiamento, Juros, Prestação and Tabela have
// one; for every other control, nullptr. Every window runs it through this lookup.
LostFocusProcedure lost_focus_procedure(Control control) noexcept;

} // namespace vantelo
