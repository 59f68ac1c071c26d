#pragma once

#include <string>
#include <string_view>

#include "calc/numbers.h"

namespace vantelo {

// A format picture made of "#", "0", ",", "." and "%", parsed once and applied to
// values: "." places the decimal separator, "," anywhere in the integer part turns on
// grouping by threes, "#" is a digit left out when it would be a leading zero, "0" a
// digit always shown, "%" shows the value times 100 followed by "%". Integer digits
// beyond the picture's are all written.
class Picture {
public:
    // Throws std::invalid_argument for any other character: pictures are the program's
    // own constants.
    explicit Picture(std::string_view picture);

    // Rounds half away from zero on the value's shortest decimal form (2.675 gives
    // 2.68), so the result is what a person rounding the shown number on paper would
    // write. A value that rounds to zero shows no minus sign. Throws RuntimeError
    // (Overflow) for a value that is not finite.
    std::string format(double value, const Separators& separators) const;

    // A text that converts is formatted as its number; any other text, the empty one
    // included, comes back unchanged. Never throws.
    std::string format_text(std::string_view text, const Separators& separators) const;

private:
    int min_integer_digits_ = 0;
    int min_decimals_ = 0;
    int max_decimals_ = 0;
    bool has_point_ = false;
    bool grouping_ = false;
    bool percent_ = false;
};

namespace pictures {
inline const Picture amount{"#,###,###.00"};
inline const Picture plain{"#.00"};
inline const Picture rate{"###.00"};
inline const Picture percent{"#,###.00%"};
inline const Picture table{"###,###,##0.00"};
} // namespace pictures

} // namespace vantelo
