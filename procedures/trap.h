#pragma once

#include <exception>
#include <optional>

#include "calc/errors.h"
#include "procedures/window.h"

namespace vantelo {

// The error trap of a command: runs it, and on a run-time error shows the error's
// description as the whole text of a box with no title of its own. What the command
// wrote before the error stays. No exception leaves, so a command is safe to call from
// an event handler.
template <typename Command>
void run_trapped(Window& window, Command&& command) noexcept {
    try {
        try {
            command();
        } catch (const RuntimeError& error) {
            window.message_box(error.description(), std::nullopt);
        } catch (const std::exception&) {
            window.message_box("Erro inesperado: a operação não pôde ser concluída.", std::nullopt);
        }
    } catch (...) {
        // The box itself failed: nothing more can be told to the user.
    }
}

} // namespace vantelo
