#pragma once

#include <string>

#include "calc/numbers.h"

namespace vantelo::test_support {

// The same text in the other convention: "10,000.00" becomes "10.000,00".
inline std::string swap_separators(std::string text) {
    for (char& c : text) {
        if (c == '.') {
            c = ',';
        } else if (c == ',') {
            c = '.';
        }
    }
    return text;
}

// A text written with en_US separators, in the given convention.
inline std::string with_separators(const Separators& separators, const std::string& en_us_text) {
    return separators == pt_br_separators ? swap_separators(en_us_text) : en_us_text;
}

struct Convention {
    const char* name;
    Separators separators;
};

inline const Convention both_conventions[] = {{"en_US", en_us_separators},
                                              {"pt_BR", pt_br_separators}};

} // namespace vantelo::test_support
