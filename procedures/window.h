#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "procedures/trap.h"

namespace vantelo {

// The controls of the main window, by their names; each widget bears its name.
enum class Control {
    Vantelo,
    Frame1,
    Frame2,
    Frame3,
    Frame4,
    Option1,
    Option2,
    Option3,
    Option4,
    Entrada,
    Label1,
    Financiamento,
    Label2,
    Juros,
    Label3,
    Meses,
    Label4,
    Prestação,
    Resultados,
    Calcular,
    Tabela,
    Limpar,
    Ajuda,
    Sair,
};

// How many controls the window has, counting itself; Sair is the last.
inline constexpr std::size_t control_count = static_cast<std::size_t>(Control::Sair) + 1;

// The control's name, in UTF-8 ("Prestação").
std::string_view control_name(Control control) noexcept;

// The title that the commands pass to their message boxes; a box shown without a title
// bears the application title instead.
inline constexpr std::string_view command_title = "Vantelo 3.0";
inline constexpr std::string_view application_title = "Vantelo";

// What a box holds, said by the command that shows it, so that a screen reader announces it
// for what it is: a message (a sentence, or a few lines), the instalment table, or a window's
// help. The table and the helps are read line by line.
enum class BoxKind { Message, Table, Help };

// The window operations: every procedure reads and changes the window only through
// these, so the same code runs on the Qt widgets and on plain data in tests. An
// operation that cannot be done (a text written to a button, the focus moved to a
// disabled control) throws RuntimeError.
class Window : public TrappingWindow<Control> {
public:
    virtual ~Window() = default;

    // Text boxes: Financiamento, Juros, Meses, Prestação, Resultados. UTF-8.
    virtual std::string text(Control text_box) const = 0;
    virtual void set_text(Control text_box, std::string_view text) = 0;

    // The check box Entrada: 0 unchecked, 1 checked. It is also the due value.
    virtual int entrada() const = 0;
    virtual void set_entrada(int value) = 0;

    // Option1 to Option4.
    virtual bool is_checked(Control option) const = 0;

    virtual void set_tabela_enabled(bool enabled) = 0;

    // Moves the focus to the control. The control that loses it then runs its focus-loss
    // procedure (lost_focus_procedure), with the focus already on the new control. This is
    // the one place where one procedure's flow comes back into another: Calcular_Click
    // moving the focus from a field has that field rewritten by its picture, and
    // Tabela_LostFocus moving it on to Limpar does the same for the control it passed.
    void set_focus(Control control) override = 0;

    // A modal box with the OK button only and no icon; returns when the user closes it.
    // Without a title the box bears the application title. A lone CR ends a line.
    virtual void message_box(std::string_view text, std::optional<std::string_view> title,
                             BoxKind kind) = 0;

    // An error is told in a box with no title of its own.
    void show_error(std::string_view sentence) final {
        message_box(sentence, std::nullopt, BoxKind::Message);
    }

    // Ends the program at once.
    virtual void end_program() = 0;
};

} // namespace vantelo
