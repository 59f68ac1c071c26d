#pragma once

#include <QWidget>
#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <utility>

namespace vantelo {

// The control of a window that the focus has just left, as QApplication::focusChanged moves
// it to `now`, with `focused` the window's record of where it was. The window losing
// activation, or a box or a menu taking the focus, moves it to no control of the window:
// that is no loss of focus, and the record stays for when it comes back.
template <typename Control, std::size_t N, typename Focused>
std::optional<Control> controlLeft(const QWidget& window, const std::array<QWidget*, N>& controls,
                                   Focused& focused, QWidget* now) {
    if (now == nullptr || !window.isAncestorOf(now)) {
        return std::nullopt;
    }
    QWidget* const left = std::exchange(focused, now);
    if (left == nullptr || left == now) {
        return std::nullopt;
    }
    const auto slot = std::find(controls.begin(), controls.end(), left);
    if (slot == controls.end()) {
        return std::nullopt;
    }
    return static_cast<Control>(slot - controls.begin());
}

} // namespace vantelo
