#include "ui/display_failure.h"

#include <QCoreApplication>
#include <QString>
#include <cstdio>
#include <cstdlib>

#include "ui/platform.h"

namespace vantelo {

namespace {

// The handler before the guard's, while a guard lives.
QtMessageHandler handlerBeforeGuard = nullptr;

void endOnFatalMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtFatalMsg) {
        handlerBeforeGuard(type, context, message);
        return;
    }
    // The only fatal error while the application object is built is a display or platform
    // that cannot be opened. Nothing of the program runs yet, so it ends at once.
    const QString display = displayName();
    const QString text =
        QStringLiteral("%1: não foi possível abrir a janela: a tela gráfica%2 não respondeu, ou a "
                       "plataforma gráfica pedida não está disponível.\n")
            .arg(QCoreApplication::applicationName(),
                 display.isEmpty() ? QString() : QStringLiteral(" %1").arg(display)) +
        displayFailureAdvice();
    writeText(stderr, text);
    std::fflush(stderr);
    std::_Exit(1);
}

} // namespace

DisplayFailureGuard::DisplayFailureGuard() {
    handlerBeforeGuard = qInstallMessageHandler(endOnFatalMessage);
}

DisplayFailureGuard::~DisplayFailureGuard() {
    qInstallMessageHandler(handlerBeforeGuard);
    handlerBeforeGuard = nullptr;
}

} // namespace vantelo
