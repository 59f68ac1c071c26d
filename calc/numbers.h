#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "calc/errors.h"

namespace vantelo {

// The locale's number separators, each a text: a group separator can be a multi-byte
// character (U+00A0 or U+202F in French, U+2019 in Swiss German). The host builds this
// once from the user's locale; nothing in calc/ reads the process locale.
struct Separators {
    std::string decimal = ".";
    std::string group = ",";

    bool operator==(const Separators&) const = default;
};

inline const Separators en_us_separators{".", ","};
inline const Separators pt_br_separators{",", "."};

enum class ParseStatus { Ok, NotANumber, OutOfRange };

struct ParseResult {
    ParseStatus status = ParseStatus::NotANumber;
    double value = 0.0;
};

// Reads a number written with the given separators: optional surrounding blanks, an
// optional sign, digits with group separators only where they form groups of three in
// the integer part ("10.000" with pt_BR separators; "1.5" is refused there), an optional
// decimal part, an optional exponent ("1e3"). Where the group separator is a no-break
// space, a plain space is taken for it too. Refuses the empty text, letters, a lone
// sign or separator, "inf" and "nan". A value beyond the range of a double gives
// OutOfRange; one too small to represent reads as zero. Never throws.
ParseResult parse_number(std::string_view text, const Separators& separators) noexcept;

// The digits of a decimal number at the start of a text, as parse_number reads them: an
// optional sign, the integer part with its groups checked and removed, and the digits after
// the decimal separator; `end` is where reading stopped (an exponent, a unit or the end).
// Nothing where the text does not start with such a number. Blanks are not skipped.
struct DecimalDigits {
    bool negative = false;
    std::string integer;
    bool decimal_separator = false; // written, with or without digits after it
    std::string fraction;
    std::size_t end = 0;
};
std::optional<DecimalDigits> read_decimal_digits(std::string_view text,
                                                 const Separators& separators);

// The text without the blanks (spaces and tabs) around it.
std::string_view without_blanks_around(std::string_view text) noexcept;

// The numeric test: true exactly when parse_number gives Ok.
bool is_numeric(std::string_view text, const Separators& separators) noexcept;

// Converts a text to a number as every operation on a field text does. Throws
// RuntimeError naming the operand: TypeMismatch when the text is no number (Cause::Blank
// when it holds nothing but blanks), Overflow when it is beyond the range of a double.
double to_number(std::string_view text, const Separators& separators,
                 Operand operand = Operand::None);

// Arithmetic of the numeric services: a result that is not finite is an Overflow
// error, never an infinity or a NaN handed on; the cause says which figure it was.
double checked(double value, const char* operation, Cause cause = Cause::BeyondRange);

} // namespace vantelo
