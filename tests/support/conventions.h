#pragma once

#include <string>

#include "calc/numbers.h"
#include "procedures/window.h"

namespace vantelo::testing_support {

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
inline std::string in(const Separators& separators, const std::string& en_us_text) {
    return separators == pt_br_separators ? swap_separators(en_us_text) : en_us_text;
}

// A window whose four data fields hold the given texts.
inline PlainWindow with_fields(const std::string& financiamento, const std::string& juros,
                               const std::string& meses, const std::string& prestação) {
    PlainWindow w;
    w.financiamento = financiamento;
    w.juros = juros;
    w.meses = meses;
    w.prestação = prestação;
    return w;
}

struct Convention {
    const char* name;
    Separators separators;
};

inline const Convention both_conventions[] = {{"en_US", en_us_separators},
                                              {"pt_BR", pt_br_separators}};

} // namespace vantelo::testing_support
