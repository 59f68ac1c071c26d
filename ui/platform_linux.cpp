#include <QCoreApplication>
#include <QtGlobal>
#include <algorithm>

#include "ui/platform.h"

namespace vantelo {

namespace {

using namespace Qt::StringLiterals;

// Whether the command line names the platform or the display for Qt: -platform or -display,
// with one dash or two.
bool platformNamed(const QStringList& arguments) {
    return std::any_of(arguments.begin() + std::min<qsizetype>(1, arguments.size()),
                       arguments.end(), [](const QString& argument) {
                           if (!argument.startsWith(u'-')) {
                               return false;
                           }
                           const QStringView name =
                               QStringView(argument).mid(argument.startsWith("--"_L1) ? 2 : 1);
                           return name == "platform"_L1 || name == "display"_L1;
                       });
}

} // namespace

QStringList commandLineArguments(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    return arguments;
}

bool writeText(std::FILE* stream, const QString& text) {
    return std::fputs(text.toLocal8Bit().constData(), stream) >= 0;
}

std::optional<QString> refusalToStart(const QStringList& arguments) {
    if (platformNamed(arguments) || !qEnvironmentVariable("QT_QPA_PLATFORM").isEmpty() ||
        !displayName().isEmpty() || !qEnvironmentVariable("WAYLAND_DISPLAY").isEmpty()) {
        return std::nullopt;
    }
    return u"%1: não há tela gráfica onde abrir a janela (DISPLAY e WAYLAND_DISPLAY vazios).\n"_s
               .arg(QCoreApplication::applicationName()) +
           displayFailureAdvice();
}

QString displayName() {
    return qEnvironmentVariable("DISPLAY");
}

QString displayFailureAdvice() {
    return QStringLiteral(
        "Inicie o programa numa sessão gráfica, ou numa tela virtual com xvfb-run.\n");
}

QString licenceNotice() {
    // The Debian package keeps the licence and the notices where Debian keeps every
    // package's.
    return QStringLiteral(
        "Software livre sob a GNU General Public License, versão 3 ou posterior\n"
        "(GPL-3.0-or-later), sem nenhuma garantia. A licença e os avisos estão em\n"
        "/usr/share/doc/vantelo/copyright no pacote Debian; o texto da GPL, em\n"
        "https://www.gnu.org/licenses/gpl-3.0.html.\n");
}

QString windowFaceFamily() {
    // "MS Sans Serif" is missing here. Liberation Sans (Arial's metrics) sets the window's
    // texts about as wide as it does, where the usual fallback is wide enough to clip the
    // fixed-size captions. Asked for by name, it is found at once: for a missing family Qt
    // first sorts every installed font to find its fallbacks.
    return QStringLiteral("Liberation Sans");
}

} // namespace vantelo
