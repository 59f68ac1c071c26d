#pragma once

#include <exception>
#include <optional>
#include <string>
#include <utility>

#include "calc/errors.h"
#include "procedures/window.h"

namespace vantelo {

// A run-time error with the sentence that the user reads, given by the step of a command
// that raised it, which knows why: a conversion names its field, a solve knows its values.
class DescribedError : public RuntimeError {
public:
    DescribedError(const RuntimeError& error, std::string sentence)
        : RuntimeError(error), sentence_(std::move(sentence)) {}

    const std::string& sentence() const noexcept { return sentence_; }

private:
    std::string sentence_;
};

// Runs a step of a command and returns what it returns. A run-time error leaves it as a
// DescribedError with describe(error); should describe itself fail, the error goes on as it
// came, with its kind's description.
template <typename Step, typename Describe>
decltype(auto) described(Step&& step, Describe&& describe) {
    try {
        return step();
    } catch (const DescribedError&) {
        throw;
    } catch (const RuntimeError& error) {
        std::string sentence;
        try {
            sentence = describe(error);
        } catch (...) {
            throw error;
        }
        throw DescribedError(error, std::move(sentence));
    }
}

// The error trap of a command: runs it, and on a run-time error shows what the step that
// raised it said, or else the kind's description, as the whole text of a box with no title
// of its own. What the command wrote before the error stays. No exception leaves, so a
// command is safe to call from an event handler.
template <typename Command>
void run_trapped(Window& window, Command&& command) noexcept {
    try {
        try {
            command();
        } catch (const DescribedError& error) {
            window.message_box(error.sentence(), std::nullopt, BoxKind::Message);
        } catch (const RuntimeError& error) {
            window.message_box(error.description(), std::nullopt, BoxKind::Message);
        } catch (const std::exception&) {
            window.message_box("Erro inesperado: a operação não pôde ser concluída.", std::nullopt,
                               BoxKind::Message);
        }
    } catch (...) {
        // The box itself failed: nothing more can be told to the user.
    }
}

} // namespace vantelo
