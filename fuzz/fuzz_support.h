#pragma once

// What the fuzz targets share: the separator conventions they try, a check that stops the
// run with a message (libFuzzer keeps the input that did it), and the test that a text is
// what a picture writes for a finite number.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "calc/numbers.h"
#include "calc/picture.h"

namespace vantelo::fuzzing {

// Real conventions, multi-byte ones among them, and an odd pair that no hard-coded
// separator or leak of the process locale could pass.
inline const Separators conventions[] = {
    {".", ","},           // en_US
    {",", "."},           // pt_BR
    {",", "\u202F"},      // fr_FR: narrow no-break space
    {",", "\u00A0"},      // no-break space
    {".", "\u2019"},      // de_CH: right single quotation mark
    {"\u066B", "\u066C"}, // Arabic decimal and thousands separators
    {"?", "~"},
};
inline constexpr std::size_t convention_count = sizeof conventions / sizeof conventions[0];

inline const Separators& convention(unsigned char selector) {
    return conventions[selector % convention_count];
}

[[noreturn]] inline void fail(const std::string& what) {
    std::fprintf(stderr, "\nFUZZ CHECK FAILED: %s\n", what.c_str());
    std::abort();
}

inline void check(bool condition, const std::string& what) {
    if (!condition) {
        fail(what);
    }
}

// True when text is exactly what the picture writes for the finite number it converts to:
// no "inf" or "nan", no stray character, nothing a later conversion would misread.
//
// A percent text is no number (its "%" sees to that); its digits are the value's decimal
// form shifted two places, which past 17 significant digits need not be the shortest form
// of any double. Of it is asked that the digits convert, or lie beyond the range of a
// double, and that they are written as the amount picture writes them (grouped, two
// decimals, no leading zero).
inline bool is_picture_form(std::string_view text, const Picture& picture, const Separators& s) {
    if (&picture == &pictures::percent) {
        if (text.empty() || text.back() != '%') {
            return false;
        }
        text.remove_suffix(1);
        const ParseResult number = parse_number(text, s);
        if (number.status == ParseStatus::NotANumber) {
            return false;
        }
        const std::string_view zero_point = text.substr(0, text.find(s.decimal));
        const bool leading_zero = zero_point == "0" || zero_point == "-0";
        const std::size_t point = text.rfind(s.decimal);
        return !leading_zero && point != std::string_view::npos &&
               text.size() - point - s.decimal.size() == 2;
    }
    const ParseResult number = parse_number(text, s);
    if (number.status != ParseStatus::Ok || !std::isfinite(number.value)) {
        return false;
    }
    return picture.format(number.value, s) == text;
}

} // namespace vantelo::fuzzing
