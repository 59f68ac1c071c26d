#pragma once

#include <stdexcept>
#include <string>

namespace vantelo {

enum class ErrorKind { TypeMismatch, InvalidArgument, Overflow };

// A run-time error of the numeric services or of a window operation. It stops the
// command where it is raised and reaches the command's trap, which shows
// description() to the user. what() carries the numbers for the developer.
class RuntimeError : public std::runtime_error {
public:
    RuntimeError(ErrorKind kind, const std::string& detail);

    ErrorKind kind() const noexcept { return kind_; }
    // The Portuguese text the user reads.
    const char* description() const noexcept;

private:
    ErrorKind kind_;
};

// The Portuguese text for an error kind.
const char* describe(ErrorKind kind) noexcept;

} // namespace vantelo
