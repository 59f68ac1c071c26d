#pragma once

#include <exception>
#include <optional>
#include <string>

#include "calc/errors.h"
#include "procedures/window.h"

namespace vantelo {

// The error trap of a command: runs it, and on a run-time error shows describe(error), a
// command's own sentence for why it found no result, as the whole text of a box with no
// title of its own; should describe itself fail, the kind's description. What the command
// wrote before the error stays. No exception leaves, so a command is safe to call from an
// event handler.
template <typename Command, typename Describe>
void run_trapped(Window& window, Command&& command, Describe&& describe) noexcept {
    try {
        try {
            command();
        } catch (const RuntimeError& error) {
            std::string text;
            try {
                text = describe(error);
            } catch (...) {
                text = error.description();
            }
            window.message_box(text, std::nullopt);
        } catch (const std::exception&) {
            window.message_box("Erro inesperado: a operação não pôde ser concluída.", std::nullopt);
        }
    } catch (...) {
        // The box itself failed: nothing more can be told to the user.
    }
}

// The same, with the error kind's description.
template <typename Command>
void run_trapped(Window& window, Command&& command) noexcept {
    run_trapped(window, command, [](const RuntimeError& error) { return error.description(); });
}

} // namespace vantelo
