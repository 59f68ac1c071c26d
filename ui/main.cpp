/*
 * Command-line requests are answered or refused before anything needs a display. Otherwise the Qt
 * application is built under a display-failure guard and translations are installed for the system
 * locale. Then the contract-check window or the main window is shown, and the event loop runs
 * until it ends.
 */
#include <QApplication>
#include <QDateTime>
#include <QLocale>
#include <optional>

#include "ui/command_line.h"
#include "ui/contract_window.h"
#include "ui/display_failure.h"
#include "ui/host.h"
#include "ui/main_window.h"
#include "ui/platform.h"

int main(int argc, char* argv[]) {
    QCoreApplication::setApplicationName(QStringLiteral(VANTELO_NAME));
    QCoreApplication::setApplicationVersion(QStringLiteral(VANTELO_VERSION));
    // Answered before the application object exists, which needs a display.
    const QStringList arguments = vantelo::commandLineArguments(argc, argv);
    if (const auto answer = vantelo::answerCommandLine(arguments)) {
        return vantelo::deliver(*answer);
    }
    if (const auto refusal = vantelo::refusalToStart(arguments)) {
        return vantelo::deliver({1, {}, *refusal});
    }

    vantelo::dropFontCoverageWarnings();
    // The guard is held only while QApplication is being built, and released right after.
    auto displayFailure = std::make_optional<vantelo::DisplayFailureGuard>();
    QApplication app(argc, argv);
    displayFailure.reset();
    QGuiApplication::setDesktopFileName(QStringLiteral("com.example.vantelo"));
    const QLocale locale = QLocale::system();
    vantelo::installQtTranslations(app, locale);

    if (vantelo::contractWindowRequested(arguments)) {
        vantelo::ContractCheckWindow contract(vantelo::contractHostFor(locale));
        contract.show();
        return QApplication::exec();
    }
    // The clock lambda formats the current date in the system locale each time it is called.
    vantelo::MainWindow window(vantelo::separatorsOf(locale), [locale] {
        return vantelo::dateText(locale, QDateTime::currentDateTime()).toStdString();
    });
    // The contract window, built only when the user opens it.
    vantelo::offerContractWindow(window, vantelo::contractHostFor(locale));
    window.show();
    return QApplication::exec();
}
