#pragma once

namespace vantelo::test_support {

// How long a window test waits for what the window system does in its own time (a window
// shown or made active, the focus moved): a hang guard only, far above what it takes on a
// busy machine or under Wine. A wait that succeeds returns as soon as it does.
inline constexpr int patience_ms = 120000;

} // namespace vantelo::test_support
