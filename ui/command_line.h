#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace vantelo {

// What the program says on its command line instead of opening its window.
struct CommandLineAnswer {
    int exitCode = 0;
    QString output; // for standard output
    QString error;  // for standard error
};

// Reads the command line, the program's path first, before the application object
// exists, so that the answers need no display. Qt's own options (-platform, -style,
// -reverse...) are passed over as Qt itself reads them, for the application object to
// take afterwards. Gives nothing when a window is to run (the calculator, or with --cet the
// window that checks a contract); otherwise the usage (--help, -h), the name and version of
// QCoreApplication (--version, -v), or, for an unknown option or a stray argument, a message for
// standard error and exit code 2.
std::optional<CommandLineAnswer> answerCommandLine(const QStringList& arguments);

// Whether the command line asks for the contract window (--cet) in place of the calculator;
// read from the same arguments as answerCommandLine, once it has given nothing.
bool contractWindowRequested(const QStringList& arguments);

// Writes the answer's texts to standard output and standard error; gives its exit code.
int deliver(const CommandLineAnswer& answer);

} // namespace vantelo
