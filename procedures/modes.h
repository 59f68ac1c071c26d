#pragma once

#include <array>

#include "calc/picture.h"
#include "procedures/window.h"

namespace vantelo {

// A field a mode reads, with the message that names it when its text is no number.
struct ModeInput {
    Control field;
    const char* message;
};

// One of the window's four modes: the option that chooses it and the quantity it solves for
// from the other three.
struct Mode {
    Control option;
    Control solved;                  // the field the result is written to
    std::array<ModeInput, 3> inputs; // in the order they are checked
    const Picture* result;           // the picture the result is written by
    const char* quantity;            // what it solves for, as a sentence names it
    const char* unit;                // after the solved figure when it is read out
};

// The modes in the order Calcular tests them. Only the amount solved for keeps its digit
// groups; the other results are written plain.
inline constexpr std::array<Mode, 4> modes{{
    {Control::Option1,
     Control::Financiamento,
     {{{Control::Juros, "Juros Inválidos"},
       {Control::Meses, "Meses Inválidos"},
       {Control::Prestação, "Prestação Inválida"}}},
     &pictures::amount,
     "O financiamento",
     ""},
    {Control::Option2,
     Control::Juros,
     {{{Control::Financiamento, "Financiamento Inválido"},
       {Control::Meses, "Meses Inválidos"},
       {Control::Prestação, "Prestação Inválida"}}},
     &pictures::plain,
     "A taxa de juros",
     " %"},
    {Control::Option3,
     Control::Meses,
     {{{Control::Financiamento, "Financiamento Inválido"},
       {Control::Juros, "Juros Inválidos"},
       {Control::Prestação, "Prestação Inválida"}}},
     &pictures::plain,
     "O número de meses",
     ""},
    {Control::Option4,
     Control::Prestação,
     {{{Control::Financiamento, "Financiamento Inválido"},
       {Control::Juros, "Juros Inválidos"},
       {Control::Meses, "Meses Inválido"}}},
     &pictures::plain,
     "A prestação",
     ""},
}};

// The mode its option chooses; the last for a control that chooses none.
constexpr const Mode& mode_of(Control option) {
    for (const Mode& mode : modes) {
        if (mode.option == option) {
            return mode;
        }
    }
    return modes.back();
}

} // namespace vantelo
