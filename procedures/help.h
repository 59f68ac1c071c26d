#pragma once

#include <string>

#include "procedures/window.h"

namespace vantelo {

// The help text: seven lines of instructions, two empty lines and the credits, each line
// ended by a lone CR (no line feed), the last one by nothing.
std::string help_text();

// The click of Ajuda: the help text in a box titled "Vantelo 3.0". A run-time error shows
// its description instead, in a box with no title of its own.
void Ajuda_Click(Window& window);

} // namespace vantelo
