/*
 * Gives each Control its name through one switch with a case for every enumerator.
 */
#include "procedures/window.h"

namespace vantelo {

// Each return is a view of a string literal, which lives for the whole program, so the view never
// dangles.
std::string_view control_name(Control control) noexcept {
    switch (control) {
    case Control::Vantelo:
        return "Vantelo";
    case Control::Frame1:
        return "Frame1";
    case Control::Frame2:
        return "Frame2";
    case Control::Frame3:
        return "Frame3";
    case Control::Frame4:
        return "Frame4";
    case Control::Option1:
        return "Option1";
    case Control::Option2:
        return "Option2";
    case Control::Option3:
        return "Option3";
    case Control::Option4:
        return "Option4";
    case Control::Entrada:
        return "Entrada";
    case Control::Label1:
        return "Label1";
    case Control::Financiamento:
        return "Financiamento";
    case Control::Label2:
        return "Label2";
    case Control::Juros:
        return "Juros";
    case Control::Label3:
        return "Label3";
    case Control::Meses:
        return "Meses";
    case Control::Label4:
        return "Label4";
    // This literal is UTF-8, so the view's size is 11 bytes for 9 characters: ç and ã take two
    // bytes each.
    case Control::Prestação:
        return "Prestação";
    case Control::Resultados:
        return "Resultados";
    case Control::Calcular:
        return "Calcular";
    case Control::Tabela:
        return "Tabela";
    case Control::Limpar:
        return "Limpar";
    case Control::Ajuda:
        return "Ajuda";
    case Control::Sair:
        return "Sair";
    }
    // Reached only for a value outside the enumerators, such as
    // static_cast<Control>(control_count). It gives an empty view instead of a name.
    return "";
}

} // namespace vantelo
