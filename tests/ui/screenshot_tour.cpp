// Drives the window through the typical use on a real X server and saves what the user
// sees: the window after Calcular, the table's box and the help box; then the contract
// window opened from it by F2, with its plan of 24 instalments (the window, and the whole
// screen to show what of it lies off the screen), one of 420 copied and its help; last, an
// error box with one of the longest sentences.
// scripts/screenshot.sh runs it on Xvfb with a window manager, so the title bars show.

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QScreen>
#include <QTableView>
#include <QtTest>
#include <cstdio>

#include "tests/support/box_closer.h"
#include "tests/support/conventions.h"
#include "tests/support/dark_palette.h"
#include "ui/contract_window.h"
#include "ui/host.h"
#include "ui/main_window.h"
#include "ui/platform.h"

namespace {

bool save(QWidget* window, const QString& path) {
    QTest::qWait(300); // let the window manager draw the frame
    const QRect frame = window->frameGeometry();
    const QPixmap shot =
        window->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
    if (!shot.save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

// The whole screen, to see what of a window lies off it.
bool saveScreen(QScreen* screen, const QString& path) {
    QTest::qWait(300);
    if (!screen->grabWindow(0).save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

void press(Qt::Key key) {
    QTest::keyClick(QApplication::focusWidget(), key);
}

// Clicks the button and saves its box while it is open.
bool shootBox(QWidget* button, const QString& path) {
    vantelo::test_support::BoxCloser closer;
    bool saved = false;
    closer.start(
        [&](QMessageBox* box) { saved = QTest::qWaitForWindowExposed(box) && save(box, path); });
    QTest::mouseClick(button, Qt::LeftButton);
    return closer.seen() == 1 && saved;
}

// A dark theme as the desktop's dark themes colour a window, on the Fusion style.
void useDarkTheme() {
    QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication::setPalette(vantelo::test_support::darkPalette());
}

} // namespace

// Usage: screenshot_tour [OUTPUT_DIR [dark]]
int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (argc > 2 && QByteArray(argv[2]) == "dark") {
        useDarkTheme();
    }
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    QDir().mkpath(out.path());

    const QLocale locale = QLocale::system();
    vantelo::MainWindow window(vantelo::separatorsOf(locale), [locale] {
        return vantelo::dateText(locale, QDateTime::currentDateTime()).toStdString();
    });
    window.show();
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window)) {
        std::fprintf(stderr, "the window did not become active\n");
        return 1;
    }

    // The typical use: mode Prestação, 10000 at 2 % for 24 months.
    press(Qt::Key_Up); // round to the last option, Prestação, which the arrow checks
    press(Qt::Key_Tab);
    press(Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("10000"));
    press(Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("2"));
    press(Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("24"));
    QTest::mouseClick(window.control(vantelo::Control::Calcular), Qt::LeftButton);

    bool ok = save(&window, out.filePath(QStringLiteral("window.png")));
    ok = shootBox(window.control(vantelo::Control::Tabela), out.filePath("table.png")) && ok;
    ok = shootBox(window.control(vantelo::Control::Ajuda), out.filePath("help.png")) && ok;

    // The contract window from the main window's key, calculated with its values.
    vantelo::offerContractWindow(window, vantelo::contractHostFor(locale));
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window)) {
        std::fprintf(stderr, "the window did not become active again\n");
        return 1;
    }
    press(vantelo::contractWindowKey);
    vantelo::ContractCheckWindow* contract = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* contractWindow = dynamic_cast<vantelo::ContractCheckWindow*>(widget)) {
            contract = contractWindow;
        }
    }
    if (contract == nullptr || !QTest::qWaitForWindowActive(contract)) {
        std::fprintf(stderr, "the contract window did not open\n");
        return 1;
    }
    ok = save(contract, out.filePath(QStringLiteral("contract.png"))) && ok;
    ok = saveScreen(contract->screen(), out.filePath(QStringLiteral("contract-screen.png"))) && ok;
    contract->set_text(vantelo::ContractControl::Parcelas, "420");
    contract->set_text(
        vantelo::ContractControl::Tarifas,
        vantelo::test_support::with_separators(vantelo::separatorsOf(locale), "850.00"));
    contract->set_choice(vantelo::ContractControl::PagamentoTarifas, vantelo::choices::financiado);
    QTest::mouseClick(contract->control(vantelo::ContractControl::Calcular), Qt::LeftButton);
    // Copied, as the status line then says.
    QTest::mouseClick(contract->control(vantelo::ContractControl::CopiarPlano), Qt::LeftButton);
    ok = save(contract, out.filePath(QStringLiteral("contract-420.png"))) && ok;
    ok = shootBox(contract->control(vantelo::ContractControl::Ajuda),
                  out.filePath(QStringLiteral("contract-help.png"))) &&
         ok;

    // Back in the main window, one of the longest sentences of an error box: mode Meses with
    // Entrada, an instalment below the balance's interest.
    using vantelo::Control;
    qobject_cast<QAbstractButton*>(window.control(Control::Option3))->setChecked(true);
    qobject_cast<QAbstractButton*>(window.control(Control::Entrada))->setChecked(true);
    const auto type = [&window, &locale](Control field, double value) {
        auto* edit = qobject_cast<QLineEdit*>(window.control(field));
        edit->setText(value == 0 ? QString() : locale.toString(value, 'f', 2));
    };
    type(Control::Financiamento, 10000);
    type(Control::Juros, 2);
    type(Control::Meses, 0);
    type(Control::Prestação, 196);
    ok = shootBox(window.control(Control::Calcular), out.filePath("error.png")) && ok;
    window.close();
    return ok ? 0 : 1;
}
