#pragma once

#include <QString>
#include <QStringList>
#include <cstdio>
#include <optional>

// What differs between the systems the program runs on. Each system has its own file
// (platform_linux.cpp, platform_windows.cpp), and the build compiles only that one.
namespace vantelo {

// The command line as the system hands it to the program, the program's path first: the
// bytes of argv in the locale's encoding on Linux, the UTF-16 command line on Windows,
// where "/?" is read as --help, as Windows programs answer it.
QStringList commandLineArguments(int argc, char* argv[]);

// Writes text to standard output or standard error where the person who started the
// program reads it: on Windows the program has no console of its own, so it writes to
// the console it was started from, if any. Gives whether the text was written.
bool writeText(std::FILE* stream, const QString& text);

// Where the window cannot open at all, the message for standard error that says so before
// Qt would end the program with its own; the program then ends with exit code 1. On Linux:
// no X or Wayland display in the environment and no platform named for Qt, either by
// -platform or -display or by QT_QPA_PLATFORM. Windows always has its desktop.
std::optional<QString> refusalToStart(const QStringList& arguments);

// The name of the display the window opens on, as the system gives it (DISPLAY on Linux,
// ":0"); empty where there is none, or where the system has only the one desktop (Windows).
QString displayName();

// What the person can do when the window could not open: the line that follows the
// message that says so.
QString displayFailureAdvice();

// The lines that follow the name and version (--version): the licence, and where its text
// and the notices of what ships with the program are on this system.
QString licenceNotice();

// The family the window asks for. Its face is "MS Sans Serif"; on Windows that one is a
// bitmap face, which does not grow with the display's scale, so the scalable face of the
// same design and metrics that Windows ships is asked for where it is installed. On Linux
// it is missing, and the usual fallback (DejaVu Sans, about 13 % wider) clips the
// fixed-size captions: Liberation Sans, which has Arial's metrics, is asked for, as the
// installed face whose texts come out closest in width.
QString windowFaceFamily();

} // namespace vantelo
