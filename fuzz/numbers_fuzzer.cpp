// Text to number under several separator conventions. The first byte picks the
// convention ('0' en_US, '1' pt_BR, and so on in the order of fuzz_support.h), the rest is
// the text. Checks that the numeric test and the conversion are one rule, that the
// conversion fails with the right error, and that every picture's text for the number
// converts back to the number it shows.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "calc/errors.h"
#include "calc/numbers.h"
#include "calc/picture.h"
#include "fuzz_support.h"

namespace vantelo::fuzzing {
namespace {

const Picture* const all_pictures[] = {&pictures::amount, &pictures::plain, &pictures::rate,
                                       &pictures::percent, &pictures::table};

// The same text in another convention, or nothing when the text holds any character
// that could mean something else there.
std::optional<std::string> translated(std::string_view en_us_text, const Separators& to) {
    std::string out;
    for (char c : en_us_text) {
        if (c == '.') {
            out += to.decimal;
        } else if (c == ',') {
            out += to.group;
        } else if ((c >= '0' && c <= '9') || c == '-' || c == '+' || c == 'e' || c == 'E') {
            out += c;
        } else {
            return std::nullopt;
        }
    }
    return out;
}

void check_conversion(std::string_view text, const Separators& s) {
    const ParseResult parsed = parse_number(text, s);
    check(is_numeric(text, s) == (parsed.status == ParseStatus::Ok),
          "the numeric test and the conversion disagree");
    try {
        const double value = to_number(text, s);
        check(parsed.status == ParseStatus::Ok, "to_number converted a text parse_number refused");
        check(std::isfinite(value), "a conversion gave a value that is not finite");
        check(value == parsed.value, "to_number and parse_number gave different values");
    } catch (const RuntimeError& e) {
        check(parsed.status != ParseStatus::Ok, "to_number threw on a text that converts");
        const ErrorKind expected = parsed.status == ParseStatus::OutOfRange
                                       ? ErrorKind::Overflow
                                       : ErrorKind::TypeMismatch;
        check(e.kind() == expected, "to_number threw the wrong kind of error");
    }

    for (const Picture* picture : all_pictures) {
        const std::string reformatted = picture->format_text(text, s);
        if (parsed.status != ParseStatus::Ok) {
            check(reformatted == text, "format_text changed a text that does not convert");
        } else {
            check(reformatted == picture->format(parsed.value, s),
                  "format_text and format disagree");
            check(is_picture_form(reformatted, *picture, s),
                  "a picture wrote a text that does not convert back to itself: " + reformatted);
        }
    }
}

} // namespace
} // namespace vantelo::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vantelo;
    using namespace vantelo::fuzzing;
    if (size == 0) {
        return 0;
    }
    // An ASCII digit picks the convention, so that seeds read as text.
    const Separators& s = convention(static_cast<unsigned char>(data[0] - '0'));
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    check_conversion(text, s);

    // A text written with en_US separators means the same in every convention once its
    // separators are swapped: a hard-coded "." or "," would show here.
    if (&s == &conventions[0]) {
        const ParseResult original = parse_number(text, s);
        for (const Separators& other : conventions) {
            if (const auto other_text = translated(text, other)) {
                const ParseResult there = parse_number(*other_text, other);
                check(there.status == original.status &&
                          (original.status != ParseStatus::Ok || there.value == original.value),
                      "the same number reads differently in another convention: " + *other_text);
            }
        }
    }
    return 0;
}
