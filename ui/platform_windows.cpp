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
    // "programa /?" is how Windows asks a program for its help.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("/?")) {
            arguments[i] = QStringLiteral("--help");
        }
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

std::optional<QString> refusalToStart(const QStringList&) {
    // Windows always has its desktop to open the window on.
    return std::nullopt;
}

QString displayName() {
    // The one desktop has no name to give.
    return {};
}

QString displayFailureAdvice() {
    // Windows always has its desktop: what fails is the platform plug-in, missing from a
    // folder copied in part.
    return QStringLiteral("Confira se a pasta platforms, com o arquivo qwindows.dll, está na "
                          "pasta do programa, ou instale o Vantelo de novo.\n");
}

QString licenceNotice() {
    // The licences and notices are installed beside the program, in the folder the zip
    // and the installer both make.
    QString folder = QStringLiteral("licencas");
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) {
            break;
        }
        if (length < path.size()) {
            path.resize(length);
            const QString program = QString::fromStdWString(path);
            folder = program.left(program.lastIndexOf(u'\\') + 1) + folder;
            break;
        }
        path.resize(path.size() * 2);
    }
    return QStringLiteral("Software livre sob a GNU General Public License, versão 3 ou posterior\n"
                          "(GPL-3.0-or-later), sem nenhuma garantia. As licenças e os avisos do\n"
                          "Vantelo, do Qt e das bibliotecas que o acompanham estão em:\n") +
           folder + u'\n';
}

QString windowFaceFamily() {
    static const QString family = QFontDatabase::hasFamily(QStringLiteral("Microsoft Sans Serif"))
                                      ? QStringLiteral("Microsoft Sans Serif")
                                      : QStringLiteral("MS Sans Serif");
    return family;
}

} // namespace vantelo
