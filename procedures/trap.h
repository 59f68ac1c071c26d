#pragma once

#include <exception>
#include <optional>
#include <string>
#include <utility>

#include <string_view>

#include "calc/errors.h"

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

// A DescribedError about a field that holds no valid value: after its box, the trap gives
// that field the focus, so that the user can put it right.
template <typename Control>
class FieldError : public DescribedError {
public:
    FieldError(const RuntimeError& error, std::string sentence, Control field)
        : DescribedError(error, std::move(sentence)), field_(field) {}

    Control field() const noexcept { return field_; }

private:
    Control field_;
};

// What the error trap needs of a window whose controls are `Control`: a box that tells the
// error, and the focus on the field that an error names. Each window implements it.
template <typename Control>
class TrappingWindow {
public:
    virtual ~TrappingWindow() = default;

    // A box that tells the user why the command stopped, as the window titles its errors.
    virtual void show_error(std::string_view sentence) = 0;

    virtual void set_focus(Control control) = 0;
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
// raised it said, or else the kind's description, in the window's error box; an error that
// names a field then gives it the focus. What the command wrote before the error stays. No
// exception leaves, so a command is safe to call from an event handler.
template <typename Control, typename Command>
void run_trapped(TrappingWindow<Control>& window, Command&& command) noexcept {
    try {
        try {
            command();
        } catch (const FieldError<Control>& error) {
            try {
                window.show_error(error.sentence());
                window.set_focus(error.field());
            } catch (const RuntimeError& failure) {
                window.show_error(failure.description());
            }
        } catch (const DescribedError& error) {
            window.show_error(error.sentence());
        } catch (const RuntimeError& error) {
            window.show_error(error.description());
        } catch (const std::exception&) {
            window.show_error("Erro inesperado: a operação não pôde ser concluída.");
        }
    } catch (...) {
        // The box itself failed: nothing more can be told to the user.
    }
}

} // namespace vantelo
