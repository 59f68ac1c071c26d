/*
 * Gives the plain test window its behaviour: text and set_text reach the five string fields
 * through text_box, and any other control throws an InvalidArgument RuntimeError naming the
 * operation and the control. set_focus records the new control, then runs the leaving control's
 * focus-loss procedure under run_trapped. message_box only appends to boxes, and same_fields
 * compares everything else.
 */
#include "tests/support/plain_window.h"

#include <string>
#include <utility>

#include "calc/errors.h"
#include "procedures/trap.h"
#include "procedures/upkeep.h"

namespace vantelo::test_support {

namespace {

// [[noreturn]] lets is_checked's default case end without a return; the message is the operation,
// " on ", then control_name of the control.
[[noreturn]] void invalid_operation(std::string_view operation, Control control) {
    throw RuntimeError(ErrorKind::InvalidArgument,
                       std::string(operation) + " on " + std::string(control_name(control)));
}

} // namespace

// Only these five controls hold text; every other control gives nullptr, which text and set_text
// turn into the throw.
std::string* PlainWindow::text_box(Control control) {
    switch (control) {
    case Control::Financiamento:
        return &financiamento;
    case Control::Juros:
        return &juros;
    case Control::Meses:
        return &meses;
    case Control::Prestação:
        return &prestação;
    case Control::Resultados:
        return &resultados;
    default:
        return nullptr;
    }
}

std::string PlainWindow::text(Control text_box_control) const {
    // The const_cast only reuses the non-const lookup; the box is read, never written.
    const std::string* box = const_cast<PlainWindow*>(this)->text_box(text_box_control);
    if (box == nullptr) {
        invalid_operation("text", text_box_control);
    }
    return *box;
}

void PlainWindow::set_text(Control text_box_control, std::string_view new_text) {
    std::string* box = text_box(text_box_control);
    if (box == nullptr) {
        invalid_operation("set_text", text_box_control);
    }
    box->assign(new_text);
}

bool PlainWindow::is_checked(Control option) const {
    switch (option) {
    case Control::Option1:
    case Control::Option2:
    case Control::Option3:
    case Control::Option4:
        return checked_option == option;
    default:
        invalid_operation("is_checked", option);
    }
}

void PlainWindow::set_focus(Control control) {
    // A disabled Tabela throws before focus is touched, so the window keeps its old focus.
    if (control == Control::Tabela && !tabela_enabled) {
        invalid_operation("set_focus (disabled)", control);
    }
    // When the procedure runs, focus already holds the new control; nothing runs when no control
    // was focused or the same one is focused again.
    const std::optional<Control> left = std::exchange(focus, control);
    if (!left || *left == control) {
        return;
    }
    if (const LostFocusProcedure procedure = lost_focus_procedure(*left)) {
        // The procedure gets this window's separators field, so a test can run it under either
        // convention.
        run_trapped(*this, [&] { procedure(*this, separators); });
    }
}

void PlainWindow::message_box(std::string_view message, std::optional<std::string_view> title,
                              BoxKind kind) {
    boxes.push_back({std::string(message),
                     title ? std::optional<std::string>(std::string(*title)) : std::nullopt, kind});
}

bool PlainWindow::same_fields(const PlainWindow& other) const {
    // boxes and separators are left out, so a procedure that only showed a box still counts as
    // changing nothing.
    return financiamento == other.financiamento && juros == other.juros && meses == other.meses &&
           prestação == other.prestação && resultados == other.resultados &&
           entrada_value == other.entrada_value && checked_option == other.checked_option &&
           tabela_enabled == other.tabela_enabled && focus == other.focus && ended == other.ended;
}

} // namespace vantelo::test_support
