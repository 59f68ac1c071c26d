// The three commands over the plain-data window, on arbitrary field texts, modes and
// Entrada. The input is text: a first line of digits (convention, mode 0-4, Entrada,
// command 0-2 for Calcular_Click, tabela_Click and exibirResultados, Tabela enabled), then
// one line each for Financiamento, Juros, Meses, Prestação and Resultados.
//
// Checks that a command either completes (the solved field and the summary line in pictures'
// forms of finite numbers, Tabela enabled and holding the focus, a well-formed table) or
// shows exactly one box and changes nothing it had not already written when the error came.
#include <array>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calc/errors.h"
#include "calc/picture.h"
#include "fuzz_support.h"
#include "procedures/calculation.h"
#include "procedures/table.h"
#include "procedures/window.h"
#include "tests/support/plain_window.h"

namespace vantelo::fuzzing {
namespace {

using test_support::MessageBoxShown;
using test_support::PlainWindow;

struct Input {
    Control field;
    std::string_view message;
};

struct Mode {
    Control option;
    Control solved;
    const Picture* picture;
    std::array<Input, 3> inputs; // in the order they are validated
};

const Mode modes[] = {
    {Control::Option1,
     Control::Financiamento,
     &pictures::amount,
     {{{Control::Juros, "Juros Inválidos"},
       {Control::Meses, "Meses Inválidos"},
       {Control::Prestação, "Prestação Inválida"}}}},
    {Control::Option2,
     Control::Juros,
     &pictures::plain,
     {{{Control::Financiamento, "Financiamento Inválido"},
       {Control::Meses, "Meses Inválidos"},
       {Control::Prestação, "Prestação Inválida"}}}},
    {Control::Option3,
     Control::Meses,
     &pictures::plain,
     {{{Control::Financiamento, "Financiamento Inválido"},
       {Control::Juros, "Juros Inválidos"},
       {Control::Prestação, "Prestação Inválida"}}}},
    {Control::Option4,
     Control::Prestação,
     &pictures::plain,
     {{{Control::Financiamento, "Financiamento Inválido"},
       {Control::Juros, "Juros Inválidos"},
       {Control::Meses, "Meses Inválido"}}}},
};

// A command's sentence for why it found no result (its numbers are formed by a picture,
// which never writes an infinity or a NaN), or an error kind's own description.
bool is_error_description(std::string_view text) {
    for (ErrorKind kind :
         {ErrorKind::TypeMismatch, ErrorKind::InvalidArgument, ErrorKind::Overflow}) {
        if (text == describe(kind)) {
            return true;
        }
    }
    return text.size() > 10 && text.front() >= 'A' && text.front() <= 'Z' && text.back() == '.' &&
           text.find('\r') == std::string_view::npos;
}

// Total=<amount>****Juros=<amount>****Taxa Anual=<percent>, each a picture's form.
bool is_summary_line(std::string_view line, const Separators& s) {
    constexpr std::string_view total = "Total=", interest = "****Juros=",
                               annual = "****Taxa Anual=";
    if (line.substr(0, total.size()) != total) {
        return false;
    }
    const std::size_t at_interest = line.find(interest);
    const std::size_t at_annual = line.find(annual);
    if (at_interest == std::string_view::npos || at_annual == std::string_view::npos ||
        at_annual < at_interest) {
        return false;
    }
    const std::string_view total_text = line.substr(total.size(), at_interest - total.size());
    const std::size_t interest_start = at_interest + interest.size();
    const std::string_view interest_text = line.substr(interest_start, at_annual - interest_start);
    const std::string_view annual_text = line.substr(at_annual + annual.size());
    return is_picture_form(total_text, pictures::amount, s) &&
           is_picture_form(interest_text, pictures::amount, s) &&
           is_picture_form(annual_text, pictures::percent, s);
}

// Header, CR, CR LF, then 20 rows: n, TAB, 12 spaces, instalment, TAB, 13 spaces, total,
// CR LF; both numbers the table picture's forms.
bool is_table(std::string_view text, const Separators& s) {
    constexpr std::string_view header =
        "Meses               Prestações                   Total\r\r\n";
    if (text.substr(0, header.size()) != header) {
        return false;
    }
    text.remove_prefix(header.size());
    for (int n = 1; n <= 20; ++n) {
        const std::string start = std::to_string(n) + "\t            ";
        if (text.substr(0, start.size()) != start) {
            return false;
        }
        text.remove_prefix(start.size());
        const std::size_t tab = text.find("\t             ");
        const std::size_t end = text.find("\r\n");
        if (tab == std::string_view::npos || end == std::string_view::npos || end < tab) {
            return false;
        }
        if (!is_picture_form(text.substr(0, tab), pictures::table, s) ||
            !is_picture_form(text.substr(tab + 14, end - tab - 14), pictures::table, s)) {
            return false;
        }
        text.remove_prefix(end + 2);
    }
    return text.empty();
}

// Every field of after equals before's, but those named.
bool same_but(const PlainWindow& before, const PlainWindow& after,
              std::initializer_list<Control> changed) {
    PlainWindow expected = before;
    for (Control c : changed) {
        if (c == Control::Tabela) {
            expected.tabela_enabled = after.tabela_enabled;
            expected.focus = after.focus;
        } else {
            expected.set_text(c, after.text(c));
        }
    }
    return expected.same_fields(after);
}

void check_calcular(const PlainWindow& before, PlainWindow& w, const Separators& s) {
    Calcular_Click(w, s);
    check(w.boxes.size() <= 1, "Calcular showed more than one box");
    const Mode* mode = nullptr;
    for (const Mode& m : modes) {
        if (before.checked_option == m.option) {
            mode = &m;
        }
    }
    const Control solved = mode ? mode->solved : Control::Resultados;
    const bool solved_written = w.text(solved) != before.text(solved);
    if (mode && solved_written) {
        check(is_picture_form(w.text(solved), *mode->picture, s),
              "the solved field got a text that is no picture's form: " + w.text(solved));
    }

    if (w.boxes.empty()) {
        check(w.tabela_enabled && w.focus == Control::Tabela,
              "Calcular completed without handing the focus to Tabela");
        check(is_summary_line(w.resultados, s), "not a summary line: " + w.resultados);
        check(same_but(before, w, {solved, Control::Resultados, Control::Tabela}),
              "Calcular changed a field it does not write");
        return;
    }

    const MessageBoxShown& box = w.boxes.front();
    if (box.title) {
        // A validation message: the first input of the mode that is no number, named.
        check(mode != nullptr && *box.title == command_title, "a titled box without a mode");
        const Input* first_invalid = nullptr;
        for (const Input& input : mode->inputs) {
            if (!is_numeric(before.text(input.field), s)) {
                first_invalid = &input;
                break;
            }
        }
        check(first_invalid != nullptr && box.text == first_invalid->message,
              "a validation message that names the wrong field: " + box.text);
        check(w.focus == first_invalid->field, "the focus did not go to the invalid field");
        PlainWindow expected = before;
        expected.focus = first_invalid->field;
        check(expected.same_fields(w), "a validation message changed a field");
        return;
    }
    // A run-time error: its description alone; Resultados and Tabela as they were.
    check(is_error_description(box.text), "an error box with an unexpected text: " + box.text);
    check(mode ? same_but(before, w, {solved}) : before.same_fields(w),
          "an error left a change beyond the solved field");
}

void check_tabela(const PlainWindow& before, PlainWindow& w, const Separators& s) {
    tabela_Click(w, s);
    check(w.boxes.size() == 1, "tabela_Click did not show exactly one box");
    check(before.same_fields(w), "tabela_Click changed a field");
    const MessageBoxShown& box = w.boxes.front();
    if (box.title) {
        check(*box.title == command_title, "the table box has the wrong title");
        check(is_table(box.text, s), "a table with a malformed row");
    } else {
        check(is_error_description(box.text), "an error box with an unexpected text: " + box.text);
    }
}

void check_summary(const PlainWindow& before, PlainWindow& w, const Separators& s) {
    try {
        exibirResultados(w, s);
    } catch (const RuntimeError&) {
        check(before.same_fields(w), "exibirResultados changed a field before its error");
        return;
    }
    check(w.boxes.empty(), "exibirResultados showed a box");
    check(is_summary_line(w.resultados, s), "not a summary line: " + w.resultados);
    check(same_but(before, w, {Control::Resultados}), "exibirResultados changed another field");
}

} // namespace
} // namespace vantelo::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vantelo;
    using namespace vantelo::fuzzing;
    std::vector<std::string> lines(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == '\n' && lines.size() < 6) {
            lines.emplace_back();
        } else {
            lines.back().push_back(static_cast<char>(data[i]));
        }
    }
    lines.resize(6);
    const std::string& header = lines[0];
    const auto digit = [&](std::size_t i) -> unsigned {
        return i < header.size() ? static_cast<unsigned char>(header[i]) - '0' : 0;
    };
    const Separators& s = convention(static_cast<unsigned char>(digit(0)));
    const unsigned mode = digit(1) % 5;
    const unsigned command = digit(3) % 3;

    PlainWindow w;
    w.financiamento = lines[1];
    w.juros = lines[2];
    w.meses = lines[3];
    w.prestação = lines[4];
    w.resultados = lines[5];
    w.entrada_value = static_cast<int>(digit(2) % 2);
    if (mode != 0) {
        w.checked_option = modes[mode - 1].option;
    }
    // Tabela can only be clicked while enabled, and then holds the focus.
    w.tabela_enabled = command == 1 || digit(4) % 2 == 1;
    w.focus = command == 1 ? Control::Tabela : Control::Calcular;
    const PlainWindow before = w;

    try {
        switch (command) {
        case 0:
            check_calcular(before, w, s);
            break;
        case 1:
            check_tabela(before, w, s);
            break;
        default:
            check_summary(before, w, s);
        }
    } catch (const std::exception& e) {
        fail(std::string("an exception left a command: ") + e.what());
    }
    return 0;
}
