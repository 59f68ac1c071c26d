#pragma once

namespace vantelo {

// While it lives, Qt failing to open the display or the platform it was given (a DISPLAY
// that does not answer, a -platform that is not installed) ends the program with a clear
// message on standard error and exit code 1, as a missing display does, where Qt would
// abort with a core dump. Qt's own warnings before it, which name what failed, still go
// where they went. Hold one while the application object is built.
class DisplayFailureGuard {
public:
    DisplayFailureGuard();
    ~DisplayFailureGuard();
    DisplayFailureGuard(const DisplayFailureGuard&) = delete;
    DisplayFailureGuard& operator=(const DisplayFailureGuard&) = delete;
};

} // namespace vantelo
