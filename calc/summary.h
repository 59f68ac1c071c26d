#pragma once

#include <string>
#include <string_view>

#include "calc/numbers.h"

namespace vantelo {

// The summary line from the four data fields' texts as shown:
//     Total=<months × instalment>****Juros=<total as shown − amount>****Taxa Anual=<rate>
// with the amounts by the amount picture and the annual rate by the percent picture.
// Throws RuntimeError: TypeMismatch for a text that is no number, Overflow for a figure
// beyond the range of a double; a failed conversion names its operand (the texts are
// converted months, instalment, amount, rate).
std::string summary_line(std::string_view amount, std::string_view rate, std::string_view months,
                         std::string_view instalment, const Separators& separators);

} // namespace vantelo
