#pragma once

// What the window tests share: the window with a fixed clock and its boxes recorded or real,
// the waits for what the window system does in its own time, keys, and the common steps.
// moc cannot read the UTF-8 identifiers of the window's controls: include this header only
// where moc does not look (inside #ifndef Q_MOC_RUN).

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QtTest>
#include <string>
#include <utility>

#include "procedures/window.h"
#include "tests/support/conventions.h"
#include "tests/support/patience.h"
#include "ui/main_window.h"
#include "ui/message_box.h"

Q_DECLARE_METATYPE(vantelo::Separators)

namespace vantelo::test_support {

struct Shown {
    QString text;
    QString title;
};

// The window with a fixed clock that counts its calls, and either a presenter that only
// records the boxes or the real modal one.
struct Harness {
    explicit Harness(Separators separators = en_us_separators, bool realBoxes = false)
        : window(
              std::move(separators),
              [this] { return "05/03/2026 14:07:0" + std::to_string(++clockCalls); },
              realBoxes ? MessagePresenter(execMessageBox)
                        : MessagePresenter(
                              [this](QWidget*, const QString& text, const QString& title, BoxKind) {
                                  boxes.append({text, title});
                              })) {}

    template <typename Widget = QWidget>
    Widget* get(Control control) {
        return qobject_cast<Widget*>(window.control(control));
    }
    QLineEdit* field(Control control) { return get<QLineEdit>(control); }
    QString textOf(Control control) { return field(control)->text(); }

    QList<Shown> boxes;
    int clockCalls = 0;
    MainWindow window;
};

// Bare X servers activate no window by themselves, and focus events need an active one.
inline bool showActive(QWidget& window) {
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window, patience_ms);
}

// Makes a box the window that takes the keys. Bare X servers activate none by themselves,
// and Qt counts a box as active while its parent is.
inline bool makeActive(QWidget* box) {
    box->activateWindow();
    return QTest::qWaitFor([box] { return QApplication::activeWindow() == box; }, patience_ms);
}

// When a box closes, the window manager gives the activation back to the window; the
// offscreen platform and a bare X server have none to do it.
inline bool reactivate(QWidget& window) {
    return showActive(window);
}

// The offscreen platform warns once for every real box it shows.
inline void expectRealBox() {
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
        QTest::ignoreMessage(QtWarningMsg, "This plugin does not support propagateSizeHints()");
    }
}

inline QWidget* focused() {
    return QApplication::focusWidget();
}

inline QString focusedName() {
    return focused() != nullptr ? focused()->objectName() : QStringLiteral("(none)");
}

inline void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(focused(), static_cast<Qt::Key>(key), modifiers);
}

inline void type(const QString& text) {
    QTest::keyClicks(focused(), text);
}

// The first line of the table's box.
inline const QString tableHeader =
    QStringLiteral("Meses               Prestações                   Total");

// The option of the mode group that is checked, or "(none)".
inline QString checkedOption(Harness& h) {
    for (Control option :
         {Control::Option1, Control::Option2, Control::Option3, Control::Option4}) {
        if (h.window.is_checked(option)) {
            return QString::fromUtf8(control_name(option).data());
        }
    }
    return QStringLiteral("(none)");
}

inline bool inBrazilianPortuguese() {
    const QLocale locale = QLocale::system();
    return locale.language() == QLocale::Portuguese && locale.territory() == QLocale::Brazil;
}

// The clipboard as another program reads it: on X, through xclip, which asks this
// program for it while the test keeps handling events; elsewhere, as Qt holds it.
inline QString clipboardSeenFromOutside() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        return QGuiApplication::clipboard()->text();
    }
    const QString xclip = QStandardPaths::findExecutable(QStringLiteral("xclip"));
    if (xclip.isEmpty()) {
        return QStringLiteral("(xclip is not installed)");
    }
    QProcess reader;
    reader.start(xclip,
                 {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-o")});
    if (!QTest::qWaitFor([&] { return reader.state() == QProcess::NotRunning; }, patience_ms)) {
        reader.kill();
        reader.waitForFinished();
        return QStringLiteral("(xclip did not finish)");
    }
    return QString::fromUtf8(reader.readAllStandardOutput());
}

// What keeps a box from being plain: OK alone, captioned OK, no icon on the box or on its
// button (the style would give it one on a real display), plain text. Empty when it is.
inline QString plainBoxFaults(QMessageBox* box) {
    QStringList faults;
    if (box->standardButtons() != QMessageBox::StandardButtons(QMessageBox::Ok)) {
        faults << QStringLiteral("buttons other than OK");
    } else if (box->button(QMessageBox::Ok)->text() != QStringLiteral("OK")) {
        faults << QStringLiteral("OK captioned ") + box->button(QMessageBox::Ok)->text();
    } else if (!box->button(QMessageBox::Ok)->icon().isNull()) {
        faults << QStringLiteral("an icon on OK");
    }
    if (box->icon() != QMessageBox::NoIcon) {
        faults << QStringLiteral("an icon");
    }
    if (box->textFormat() != Qt::PlainText) {
        faults << QStringLiteral("text that is not plain");
    }
    return faults.join(QStringLiteral(", "));
}

// Fills the three inputs of the mode Prestação by mouse and keyboard.
inline void fill(Harness& h, const char* amount, const char* rate, const char* months) {
    const std::pair<Control, const char*> inputs[] = {
        {Control::Financiamento, amount}, {Control::Juros, rate}, {Control::Meses, months}};
    for (const auto& [field, text] : inputs) {
        QTest::mouseClick(h.field(field), Qt::LeftButton);
        type(QString::fromUtf8(text));
    }
}

inline void calculate(Harness& h, const Separators& separators = en_us_separators) {
    QTest::mouseClick(h.get(Control::Option4), Qt::LeftButton);
    fill(h, "10000", "2", "24");
    QTest::mouseClick(h.get(Control::Calcular), Qt::LeftButton);
    QCOMPARE(h.textOf(Control::Prestação),
             QString::fromStdString(with_separators(separators, "528.71")));
}

// Runs the program's event loop until the last window closes; a watchdog ends it
// with 99 instead.
inline int runEventLoop() {
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    watchdog.start(patience_ms);
    return QApplication::exec();
}

} // namespace vantelo::test_support
