// Every picture on arbitrary doubles. The first byte picks the convention, the next eight
// are the value. Checks that a value that is not finite is refused, and that each text
// is the picture's form of a finite number that converts back to the value, to the cent.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "calc/errors.h"
#include "calc/picture.h"
#include "fuzz_support.h"

namespace vantelo::fuzzing {
namespace {

// Half a cent, and the rounding of the value's own decimal form on top.
bool within_a_cent(double shown, double value) {
    const double slack =
        4 * std::numeric_limits<double>::epsilon() * std::max(std::fabs(shown), std::fabs(value));
    return std::fabs(shown - value) <= 0.005 + slack;
}

void check_picture(const Picture& picture, double value, const Separators& s) {
    std::string text;
    try {
        text = picture.format(value, s);
    } catch (const RuntimeError& e) {
        check(!std::isfinite(value), "a finite value was refused");
        check(e.kind() == ErrorKind::Overflow, "a value that is not finite gave the wrong error");
        return;
    }
    check(std::isfinite(value), "a value that is not finite was formatted: " + text);
    check(is_picture_form(text, picture, s), "not the picture's own form: " + text);

    const bool percent = &picture == &pictures::percent;
    const std::string digits = percent ? text.substr(0, text.size() - 1) : text;
    const ParseResult parsed = parse_number(digits, s);
    if (parsed.status != ParseStatus::Ok) {
        // Only a percent near the largest double may show more than a double holds.
        check(percent && std::fabs(value) * 100 >= std::numeric_limits<double>::max() * 0.999,
              "the text does not convert: " + text);
        return;
    }
    const double shown = parsed.value;
    check(within_a_cent(shown, percent ? value * 100 : value),
          "the text does not show the value to the cent: " + text);
    // No minus sign on a value shown as zero.
    check(!(std::signbit(shown) && shown == 0) && !(text[0] == '-' && shown == 0),
          "a minus sign on zero: " + text);
}

} // namespace
} // namespace vantelo::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vantelo;
    using namespace vantelo::fuzzing;
    if (size < 1 + sizeof(double)) {
        return 0;
    }
    const Separators& s = convention(data[0]);
    double value;
    std::memcpy(&value, data + 1, sizeof value);
    for (const Picture* picture : {&pictures::amount, &pictures::plain, &pictures::rate,
                                   &pictures::percent, &pictures::table}) {
        check_picture(*picture, value, s);
    }
    return 0;
}
