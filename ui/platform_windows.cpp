#include <QFontDatabase>
#include <io.h>
#include <windows.h>
// shellapi.h needs windows.h first.
#include <shellapi.h>

#include "ui/platform.h"

namespace vantelo {

QStringList commandLineArguments(int, char*[]) {
    // The UTF-16 command line: argv went through the ANSI code page, which loses every
    // character outside it.
    QStringList arguments;
    int count = 0;
    if (wchar_t** const words = CommandLineToArgvW(GetCommandLineW(), &count)) {
        for (int i = 0; i < count; ++i) {
            arguments << QString::fromWCharArray(words[i]);
        }
        LocalFree(words);
    }
    return arguments;
}

namespace {

// A program of the GUI subsystem starts without a console. Started from a terminal it has
// no standard handles either, unless they were redirected: then it joins the terminal's
// console for what it has to say. The shell does not wait for a GUI program, so the text
// may come after the next prompt.
void joinParentConsoleIfUnconnected() {
    static const bool joined = [] {
        const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
        const HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
        const auto unconnected = [](HANDLE handle) {
            return handle == nullptr || handle == INVALID_HANDLE_VALUE;
        };
        if (!unconnected(out) || !unconnected(err) || !AttachConsole(ATTACH_PARENT_PROCESS)) {
            return false;
        }
        std::FILE* ignored = nullptr;
        freopen_s(&ignored, "CONOUT$", "w", stdout);
        freopen_s(&ignored, "CONOUT$", "w", stderr);
        return true;
    }();
    (void)joined;
}

} // namespace

bool writeText(std::FILE* stream, const QString& text) {
    joinParentConsoleIfUnconnected();
    std::fflush(stream);
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    DWORD mode = 0;
    if (handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode)) {
        // A console shows UTF-16 as it is, whatever its code page.
        const std::wstring wide = text.toStdWString();
        DWORD written = 0;
        return WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written,
                             nullptr) != 0;
    }
    // A file or a pipe gets UTF-8.
    return std::fputs(text.toUtf8().constData(), stream) >= 0;
}

std::optional<CommandLineAnswer> refusalToStart(const QStringList&) {
    // Windows always has its desktop to open the window on.
    return std::nullopt;
}

QString displayFailureAdvice() {
    // Windows always has its desktop: what fails is the platform plug-in, missing from a
    // folder copied in part.
    return QStringLiteral("Confira se a pasta platforms, com o arquivo qwindows.dll, está na "
                          "pasta do programa, ou instale o Vantelo de novo.\n");
}

QString windowFaceFamily() {
    static const QString family = QFontDatabase::hasFamily(QStringLiteral("Microsoft Sans Serif"))
                                      ? QStringLiteral("Microsoft Sans Serif")
                                      : QStringLiteral("MS Sans Serif");
    return family;
}

} // namespace vantelo
