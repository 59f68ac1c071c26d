#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "calc/numbers.h"
#include "procedures/window.h"

namespace vantelo {

// The kind by its name in a test's failure, where GoogleTest would print its bytes.
inline void PrintTo(BoxKind kind, std::ostream* out) {
    switch (kind) {
    case BoxKind::Message:
        *out << "BoxKind::Message";
        break;
    case BoxKind::Table:
        *out << "BoxKind::Table";
        break;
    case BoxKind::Help:
        *out << "BoxKind::Help";
        break;
    }
}

} // namespace vantelo

namespace vantelo::test_support {

// A box as a procedure showed it; the kind a test leaves out is a message's.
struct MessageBoxShown {
    std::string text;
    std::optional<std::string> title;
    BoxKind kind = BoxKind::Message;

    bool operator==(const MessageBoxShown&) const = default;
};

// The window's fields held as plain data, with every message box shown. It behaves as
// the real window does where the procedures can tell: writing to a control that is no
// text box, or focusing a disabled Tabela, throws; moving the focus runs the focus-loss
// procedure of the control that loses it, with the separators given here, under the trap
// the real window runs it in.
class PlainWindow : public Window {
public:
    Separators separators = en_us_separators;
    std::string financiamento, juros, meses, prestação, resultados;
    int entrada_value = 0;
    std::optional<Control> checked_option; // at most one of Option1..Option4
    bool tabela_enabled = false;
    std::optional<Control> focus;
    std::vector<MessageBoxShown> boxes;
    bool ended = false;

    std::string text(Control text_box) const override;
    void set_text(Control text_box, std::string_view text) override;
    int entrada() const override { return entrada_value; }
    void set_entrada(int value) override { entrada_value = value; }
    bool is_checked(Control option) const override;
    void set_tabela_enabled(bool enabled) override { tabela_enabled = enabled; }
    void set_focus(Control control) override;
    void message_box(std::string_view text, std::optional<std::string_view> title,
                     BoxKind kind) override;
    void end_program() override { ended = true; }

    // Every field but the boxes, for "nothing changed" checks.
    bool same_fields(const PlainWindow& other) const;

private:
    std::string* text_box(Control control);
};

// A window whose four data fields hold the given texts.
inline PlainWindow with_fields(const std::string& financiamento, const std::string& juros,
                               const std::string& meses, const std::string& prestação) {
    PlainWindow w;
    w.financiamento = financiamento;
    w.juros = juros;
    w.meses = meses;
    w.prestação = prestação;
    return w;
}

} // namespace vantelo::test_support
