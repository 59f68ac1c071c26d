/*
 * Keeps the window's fields. Start-up and Limpar write the date text into Resultados. Leaving
 * Financiamento, Juros or Prestação rewrites that field's text through its picture. Leaving Tabela
 * disables it and moves the focus to Limpar. lost_focus_procedure maps a control to its procedure,
 * and a window runs that procedure after the focus has moved.
 */
#include "procedures/upkeep.h"

#include "calc/picture.h"

namespace vantelo {

namespace {

// The field's own text goes to the picture, not a number read from it: a text that is no
// number comes back as it was.
void reformat(Window& window, Control field, const Picture& picture, const Separators& separators) {
    window.set_text(field, picture.format_text(window.text(field), separators));
}

} // namespace

void Form_Load(Window& window, const DateText& now) {
    window.set_text(Control::Resultados, now());
}

void Sair_Click(Window& window) {
    window.end_program();
}

void Financiamento_LostFocus(Window& window, const Separators& separators) {
    reformat(window, Control::Financiamento, pictures::amount, separators);
}

void Juros_LostFocus(Window& window, const Separators& separators) {
    reformat(window, Control::Juros, pictures::rate, separators);
}

void Prestação_LostFocus(Window& window, const Separators& separators) {
    reformat(window, Control::Prestação, pictures::amount, separators);
}

void Limpar_Click(Window& window, const DateText& now) {
    window.set_text(Control::Resultados, now());
    window.set_text(Control::Juros, "");
    window.set_text(Control::Meses, "");
    window.set_text(Control::Financiamento, "");
    window.set_text(Control::Prestação, "");
    // 0 unchecks Entrada, which is also the due value (0) that the table step reads.
    window.set_entrada(0);
    // The focus moves last. Per Window::set_focus, this runs the focus-loss procedure of the field
    // that held the focus, which now holds an empty text that its picture writes back unchanged.
    window.set_focus(Control::Entrada);
}

void Tabela_LostFocus(Window& window) {
    window.set_tabela_enabled(false);
    window.set_focus(Control::Limpar);
}

LostFocusProcedure lost_focus_procedure(Control control) noexcept {
    switch (control) {
    case Control::Financiamento:
        return Financiamento_LostFocus;
    case Control::Juros:
        return Juros_LostFocus;
    case Control::Prestação:
        return Prestação_LostFocus;
    case Control::Tabela:
        // A lambda with no captures converts to the plain function pointer. This adapts
        // Tabela_LostFocus, which takes no separators, to the LostFocusProcedure signature.
        return [](Window& window, const Separators&) { Tabela_LostFocus(window); };
    default:
        // Every other control has no focus-loss procedure, so a caller must test for nullptr
        // before calling.
        return nullptr;
    }
}

} // namespace vantelo
