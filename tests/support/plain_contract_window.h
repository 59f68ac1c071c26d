#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "procedures/contract_export.h"
#include "procedures/contract_window.h"
#include "tests/support/plain_window.h"

namespace vantelo::test_support {

// The contract window's fields held as plain data, with every box shown, the clipboard and
// the files saved. Like the real window it refuses what it cannot do: a text on a choice or
// a command, a choice out of its list, the focus on a control that takes none.
class PlainContractWindow : public ContractWindow {
public:
    PlainContractWindow();

    // Texts by control (empty for those that hold none), choices by control.
    std::array<std::string, contract_control_count> texts;
    std::array<int, contract_control_count> choices{};
    std::array<std::string, contract_control_count> descriptions;
    std::array<bool, contract_control_count> enabled_controls;
    PlanSheet sheet;      // the plan given
    PlanTable shown_plan; // its cells as the screen shows them
    std::optional<ContractControl> focus;
    std::vector<MessageBoxShown> boxes;
    std::optional<std::string> clipboard;

    // What the next save does: the file the user picks (nothing: the user cancels) and, where
    // it is to fail, why.
    std::optional<std::string> file_to_pick = "plano.csv";
    std::optional<std::string> save_failure;
    std::vector<std::pair<std::string, std::string>> saved; // suggested name, bytes

    std::string& operator[](ContractControl control) {
        return texts[static_cast<std::size_t>(control)];
    }

    std::string text(ContractControl control) const override;
    void set_text(ContractControl control, std::string_view text) override;
    int choice(ContractControl control) const override;
    void set_choice(ContractControl control, int index) override;
    const PlanSheet& plan() const override { return sheet; }
    void set_plan(PlanSheet plan) override;
    void set_description(ContractControl control, std::string_view text) override;
    void set_focus(ContractControl control) override;
    bool enabled(ContractControl control) const override {
        return enabled_controls[static_cast<std::size_t>(control)];
    }
    void set_enabled(ContractControl control, bool enabled) override;
    void message_box(std::string_view text, std::string_view title, BoxKind kind) override;
    void set_clipboard(std::string_view text) override { clipboard = std::string(text); }
    SaveOutcome save_file(std::string_view suggested_name, std::string_view bytes) override;

    // How many items each choice offers; 0 for a control that is no choice.
    static int choice_count(ContractControl control);
};

} // namespace vantelo::test_support
