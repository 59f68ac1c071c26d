#include <QAccessible>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QTranslator>
#include <QWindow>
#include <QtTest>
#include <algorithm>
#include <memory>

// moc cannot read the UTF-8 identifiers of the window's controls; it needs none of these.
#ifndef Q_MOC_RUN
#include "calc/errors.h"
#include "calc/table.h"
#include "procedures/help.h"
#include "procedures/window.h"
#include "tests/support/box_closer.h"
#include "tests/support/conventions.h"
#include "tests/support/dark_palette.h"
#include "ui/controls.h"
#include "ui/main_window.h"
#include "ui/message_box.h"
#include "ui/platform.h"
#include "ui/system.h"
#endif

Q_DECLARE_METATYPE(vantelo::Separators)

namespace vantelo {
namespace {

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
              realBoxes
                  ? MessagePresenter(execMessageBox)
                  : MessagePresenter([this](QWidget*, const QString& text, const QString& title) {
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
bool showActive(QWidget& window) {
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

// Makes a box the window that takes the keys. Bare X servers activate none by themselves,
// and Qt counts a box as active while its parent is.
bool makeActive(QWidget* box) {
    box->activateWindow();
    return QTest::qWaitFor([box] { return QApplication::activeWindow() == box; }, 5000);
}

// When a box closes, the window manager gives the activation back to the window; the
// offscreen platform and a bare X server have none to do it.
bool reactivate(QWidget& window) {
    return showActive(window);
}

// The offscreen platform warns once for every real box it shows.
void expectRealBox() {
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
        QTest::ignoreMessage(QtWarningMsg, "This plugin does not support propagateSizeHints()");
    }
}

QWidget* focused() {
    return QApplication::focusWidget();
}

QString focusedName() {
    return focused() != nullptr ? focused()->objectName() : QStringLiteral("(none)");
}

void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(focused(), static_cast<Qt::Key>(key), modifiers);
}

void type(const QString& text) {
    QTest::keyClicks(focused(), text);
}

const QString header = QStringLiteral("Meses               Prestações                   Total");

// The option of the mode group that is checked, or "(none)".
QString checkedOption(Harness& h) {
    for (Control option :
         {Control::Option1, Control::Option2, Control::Option3, Control::Option4}) {
        if (h.window.is_checked(option)) {
            return QString::fromUtf8(control_name(option).data());
        }
    }
    return QStringLiteral("(none)");
}

bool inBrazilianPortuguese() {
    const QLocale locale = QLocale::system();
    return locale.language() == QLocale::Portuguese && locale.territory() == QLocale::Brazil;
}

// The clipboard as another program reads it: on X, through xclip, which asks this
// program for it while the test keeps handling events; elsewhere, as Qt holds it.
QString clipboardSeenFromOutside() {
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
    if (!QTest::qWaitFor([&] { return reader.state() == QProcess::NotRunning; }, 10000)) {
        reader.kill();
        reader.waitForFinished();
        return QStringLiteral("(xclip did not finish)");
    }
    return QString::fromUtf8(reader.readAllStandardOutput());
}

// What a screen reader is told: the accessibility events of the window as Qt sends them to
// the platform's bridge, each with what the reader asks of the interface it names. Set
// VANTELO_PRINT_ACCESSIBILITY to print them as they come.
struct HeardEvent {
    QAccessible::Event type;
    QString object;
    QAccessible::Role role;
    QString name, description;
    int caret = -1;
    QString line; // at the caret, for a caret move
};

class AccessibilityLog {
public:
    AccessibilityLog() {
        events().clear();
        QAccessible::installUpdateHandler(record);
    }

    // Qt sends the events only while its bridge to the screen readers is active, which
    // needs the accessibility bus: tests/ui/accessibility_test.sh runs these tests with one.
    static bool bridgeActive() {
        return qEnvironmentVariableIsSet("VANTELO_ACCESSIBILITY_BRIDGE") &&
               QTest::qWaitFor([] { return QAccessible::isActive(); }, 5000);
    }
    ~AccessibilityLog() { QAccessible::installUpdateHandler(nullptr); }
    AccessibilityLog(const AccessibilityLog&) = delete;
    AccessibilityLog& operator=(const AccessibilityLog&) = delete;

    static QList<HeardEvent>& events() {
        static QList<HeardEvent> heard;
        return heard;
    }
    // The events about the widget named so, of the type.
    static QList<HeardEvent> about(const QString& object, QAccessible::Event type) {
        QList<HeardEvent> found;
        for (const HeardEvent& event : events()) {
            if (event.object == object && event.type == type) {
                found << event;
            }
        }
        return found;
    }

private:
    static void record(QAccessibleEvent* event) {
        QAccessibleInterface* accessible = event->accessibleInterface();
        if (accessible == nullptr) {
            return;
        }
        HeardEvent heard{event->type(),
                         event->object() != nullptr ? event->object()->objectName() : QString(),
                         accessible->role(),
                         accessible->text(QAccessible::Name),
                         accessible->text(QAccessible::Description),
                         -1,
                         QString()};
        if (event->type() == QAccessible::TextCaretMoved) {
            heard.caret = static_cast<QAccessibleTextCursorEvent*>(event)->cursorPosition();
            if (QAccessibleTextInterface* text = accessible->textInterface()) {
                int start = 0, end = 0;
                heard.line =
                    text->textAtOffset(heard.caret, QAccessible::LineBoundary, &start, &end);
            }
        }
        if (qEnvironmentVariableIsSet("VANTELO_PRINT_ACCESSIBILITY")) {
            qInfo().noquote()
                << "event" << Qt::hex << int(heard.type) << Qt::dec << heard.object << "role"
                << Qt::hex << int(heard.role) << Qt::dec << "name:" << heard.name
                << "| description:" << heard.description
                << (heard.caret >= 0
                        ? QStringLiteral("| caret %1, line: %2").arg(heard.caret).arg(heard.line)
                        : QString());
        }
        events() << heard;
    }
};

} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { qtTranslated_ = installQtTranslations(*qApp, QLocale::system()); }

    void cleanup() {
        // No window or box may outlive its test.
        QTRY_VERIFY(QApplication::topLevelWidgets().isEmpty());
    }

    // State: a new window. Expected: the date in Resultados, empty data, nothing checked,
    // Tabela greyed out, the focus on Option1, no maximise box.
    void startsInItsInitialState() {
        Harness h;
        QCOMPARE(h.textOf(Control::Resultados), QStringLiteral("05/03/2026 14:07:01"));
        QCOMPARE(h.clockCalls, 1);
        for (Control field :
             {Control::Financiamento, Control::Juros, Control::Meses, Control::Prestação}) {
            QVERIFY(h.textOf(field).isEmpty());
        }
        QVERIFY(!h.get<QCheckBox>(Control::Entrada)->isChecked());
        for (Control option :
             {Control::Option1, Control::Option2, Control::Option3, Control::Option4}) {
            QVERIFY(!h.get<QRadioButton>(option)->isChecked());
        }
        QVERIFY(!h.get(Control::Tabela)->isEnabled());
        QCOMPARE(h.window.windowTitle(), QStringLiteral("Vantelo 3.0"));
        QCOMPARE(h.window.objectName(), QStringLiteral("Vantelo"));
        QVERIFY(!(h.window.windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(h.window.windowFlags() & Qt::WindowMinimizeButtonHint);
        QVERIFY(h.window.windowFlags() & Qt::WindowCloseButtonHint);
        QVERIFY(h.boxes.isEmpty());

        QVERIFY(showActive(h.window));
        QTRY_COMPARE(focusedName(), QStringLiteral("Option1"));
        QVERIFY(!h.get<QRadioButton>(Control::Option1)->isChecked());
    }

    // The icon comes once the window has drawn itself: the drawn images as they are, the
    // 16-colour one shown at 32 pixels, and an image of its own for each size up to 256
    // pixels, so that a scaled display never shows an enlarged one.
    void iconHasAnImageForEachSize() {
        Harness h;
        h.window.show();
        QTRY_VERIFY(!h.window.windowIcon().isNull());
        const QIcon icon = h.window.windowIcon();
        QCOMPARE(icon.availableSizes(), (QList<QSize>{{32, 32},
                                                      {32, 32},
                                                      {16, 16},
                                                      {20, 20},
                                                      {24, 24},
                                                      {40, 40},
                                                      {48, 48},
                                                      {64, 64},
                                                      {128, 128},
                                                      {256, 256}}));
        auto pixels = [](const QImage& image) {
            return image.convertToFormat(QImage::Format_ARGB32);
        };
        QCOMPARE(pixels(icon.pixmap(QSize(32, 32)).toImage()),
                 pixels(QImage(QStringLiteral(":/icons/vantelo-32-16.png"))));
        QCOMPARE(pixels(icon.pixmap(QSize(16, 16)).toImage()),
                 pixels(QImage(QStringLiteral(":/icons/vantelo-16-16.png"))));
        for (const int size : {24, 48, 256}) {
            const QImage image = icon.pixmap(QSize(size, size)).toImage();
            QCOMPARE(image.size(), QSize(size, size));
            QCOMPARE(pixels(image),
                     pixels(QImage(QStringLiteral(":/icons/vantelo-%1.png").arg(size))));
        }
    }

    void controlsStandWhereTheWindowIsDrawn_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("container");
        QTest::addColumn<QRect>("twips"); // left, top, width, height
        QTest::addColumn<qreal>("points");
        QTest::addColumn<bool>("bold");
        auto row = [](const char* name, const char* container, QRect twips, qreal points,
                      bool bold) {
            QTest::newRow(name) << QString::fromUtf8(name) << QString::fromUtf8(container) << twips
                                << points << bold;
        };
        row("Frame1", "Vantelo", {120, 0, 4695, 975}, 9.75, true);
        row("Frame2", "Vantelo", {120, 960, 4695, 3135}, 9.75, true);
        row("Frame3", "Vantelo", {120, 4200, 6135, 735}, 9.75, true);
        row("Frame4", "Vantelo", {5040, 0, 1335, 4095}, 9.75, true);
        row("Option1", "Frame1", {240, 240, 2055, 375}, 9.75, false);
        row("Option2", "Frame1", {2760, 240, 1695, 375}, 9.75, false);
        row("Option3", "Frame1", {240, 600, 1935, 240}, 9.75, false);
        row("Option4", "Frame1", {2760, 600, 1695, 255}, 9.75, false);
        row("Entrada", "Frame2", {120, 360, 2055, 375}, 12, false);
        row("Label1", "Frame2", {120, 945, 1695, 300}, 12, false);
        row("Financiamento", "Frame2", {1920, 840, 2535, 420}, 12, true);
        row("Label2", "Frame2", {120, 1540, 1575, 255}, 12, false);
        row("Juros", "Frame2", {1920, 1417, 2535, 420}, 12, true);
        row("Label3", "Frame2", {120, 2090, 1455, 255}, 12, false);
        row("Meses", "Frame2", {1920, 1968, 2535, 420}, 12, true);
        row("Label4", "Frame2", {120, 2640, 1575, 255}, 12, false);
        row("Prestação", "Frame2", {1920, 2520, 2535, 420}, 12, true);
        row("Resultados", "Frame3", {120, 240, 5895, 435}, 12, false);
        row("Calcular", "Frame4", {120, 360, 1095, 495}, 12, false);
        row("Tabela", "Frame4", {120, 1110, 1095, 495}, 12, false);
        row("Limpar", "Frame4", {120, 1860, 1095, 495}, 12, false);
        row("Ajuda", "Frame4", {120, 2610, 1095, 495}, 12, false);
        row("Sair", "Frame4", {120, 3360, 1095, 495}, 12, false);
    }

    // Twips become device-independent pixels at 15 to 1; a larger window moves nothing.
    void controlsStandWhereTheWindowIsDrawn() {
        QFETCH(QString, name);
        QFETCH(QString, container);
        QFETCH(QRect, twips);
        QFETCH(qreal, points);
        QFETCH(bool, bold);
        auto px = [](int value) { return qRound(value / 15.0); };
        const QRect expected(px(twips.x()), px(twips.y()), px(twips.width()), px(twips.height()));

        Harness h;
        QCOMPARE(h.window.size(), QSize(425, 337));
        QCOMPARE(h.window.findChildren<QWidget*>(name).size(), 1);
        auto* widget = h.window.findChild<QWidget*>(name);
        QVERIFY(widget != nullptr);
        QCOMPARE(widget->parentWidget()->objectName(), container);
        QCOMPARE(widget->geometry(), expected);
        QVERIFY(widget->isVisibleTo(&h.window));
        QCOMPARE(widget->font().family(), windowFaceFamily());
        QCOMPARE(widget->font().pointSizeF(), points);
        QCOMPARE(widget->font().bold(), bold);
        QVERIFY(!widget->font().italic() && !widget->font().underline() &&
                !widget->font().strikeOut());
#ifdef Q_OS_WIN
        // Windows has the face itself, or its scalable twin.
        QCOMPARE(QFontInfo(widget->font()).family(), windowFaceFamily());
#else
        // Liberation Sans stands in for the missing face, with its metrics.
        QCOMPARE(QFontInfo(widget->font()).family(), QStringLiteral("Liberation Sans"));
#endif

        QVERIFY(showActive(h.window));
        h.window.resize(700, 520);
        QTRY_COMPARE(h.window.size(), QSize(700, 520));
        QCOMPARE(widget->geometry(), expected);
    }

    void frameCaptionsAreRedAndReadable_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    // The frame captions are red, at least 4.5:1 against the frame's background as drawn,
    // in the light theme and a dark one; nothing inside the frames is red.
    void frameCaptionsAreRedAndReadable() {
        QFETCH(bool, dark);
        Harness h;
        if (dark) {
            h.window.setPalette(test_support::darkPalette());
        }
        QVERIFY(showActive(h.window));
        const QColor background = h.window.palette().color(QPalette::Window);
        auto isRed = [](const QColor& c) { return c.red() - std::max(c.green(), c.blue()) >= 100; };
        auto redPixels = [&](QWidget* widget, double* bestContrast) {
            const QImage image = widget->grab().toImage();
            int count = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    const QColor c = image.pixelColor(x, y);
                    if (isRed(c)) {
                        ++count;
                        if (bestContrast != nullptr) {
                            *bestContrast = std::max(*bestContrast, contrastRatio(c, background));
                        }
                    }
                }
            }
            return count;
        };
        for (Control frame : {Control::Frame1, Control::Frame2, Control::Frame3, Control::Frame4}) {
            double contrast = 0;
            QVERIFY2(redPixels(h.get(frame), &contrast) > 20, control_name(frame).data());
            QVERIFY2(contrast >= 4.5, qPrintable(QString::number(contrast)));
            if (qEnvironmentVariableIsSet("VANTELO_PRINT_CONTRAST")) {
                qInfo("%s on %s: caption %s, %.2f:1", control_name(frame).data(),
                      qPrintable(background.name()), qPrintable(captionRed(background).name()),
                      contrast);
            }
        }
        for (Control inside :
             {Control::Option1, Control::Entrada, Control::Label1, Control::Calcular}) {
            QCOMPARE(redPixels(h.get(inside), nullptr), 0);
        }
    }

    // On light, dark and mid-grey backgrounds the caption stays red and reaches 4.5:1,
    // and where pure red does, it stays pure red.
    void captionRedReachesTheContrast_data() {
        QTest::addColumn<QColor>("background");
        QTest::addColumn<QColor>("expected"); // invalid: any red that reaches 4.5:1
        QTest::newRow("white") << QColor(Qt::white) << QColor();
        QTest::newRow("light grey") << QColor(0xef, 0xef, 0xef) << QColor();
        QTest::newRow("beige") << QColor(0xd4, 0xd0, 0xc8) << QColor();
        QTest::newRow("dark grey") << QColor(0x35, 0x35, 0x35) << QColor();
        QTest::newRow("blue-grey") << QColor(0x31, 0x36, 0x3b) << QColor();
        QTest::newRow("black") << QColor(Qt::black) << QColor(Qt::red);
        QTest::newRow("pale yellow") << QColor(0xff, 0xff, 0xe0) << QColor();
    }

    void captionRedReachesTheContrast() {
        QFETCH(QColor, background);
        QFETCH(QColor, expected);
        const QColor red = captionRed(background);
        QVERIFY2(contrastRatio(red, background) >= 4.5, qPrintable(red.name()));
        QCOMPARE(red.hue(), 0);
        QCOMPARE(red.red(), std::max({red.red(), red.green(), red.blue()}));
        if (expected.isValid()) {
            QCOMPARE(red, expected);
        }
    }

    // The caption starts at the left edge and the box stands at the right edge.
    void entradaHasItsBoxAtTheRight() {
        Harness h;
        QVERIFY(showActive(h.window));
        auto* entrada = h.get<QCheckBox>(Control::Entrada);
        const QImage image = entrada->grab().toImage();
        const QColor background = image.pixelColor(image.width() / 2, 1);
        auto inkInColumns = [&](int from, int to) {
            for (int x = from; x < to; ++x) {
                for (int y = 0; y < image.height(); ++y) {
                    if (image.pixelColor(x, y) != background) {
                        return true;
                    }
                }
            }
            return false;
        };
        QVERIFY(inkInColumns(0, 8));                                   // the caption
        QVERIFY(inkInColumns(image.width() - 16, image.width()));      // the box
        QVERIFY(!inkInColumns(image.width() / 2, image.width() - 24)); // the gap

        // A click anywhere on it checks it, and runs nothing.
        QTest::mouseClick(entrada, Qt::LeftButton, {}, QPoint(4, entrada->height() / 2));
        QVERIFY(entrada->isChecked());
        QCOMPARE(h.window.entrada(), 1);
        QVERIFY(h.boxes.isEmpty());
    }

    // Tab follows the tab indexes, the four options being one stop, and passes over a
    // disabled Tabela; Shift+Tab goes back the same way.
    void tabFollowsTheTabIndexes() {
        Harness h;
        QVERIFY(showActive(h.window));
        QTRY_COMPARE(focusedName(), QStringLiteral("Option1"));
        const QStringList forward = {"Entrada",   "Financiamento", "Juros",    "Meses",
                                     "Prestação", "Resultados",    "Calcular", "Limpar",
                                     "Ajuda",     "Sair",          "Option1"};
        QStringList visited;
        for (int i = 0; i < forward.size(); ++i) {
            press(Qt::Key_Tab);
            visited << focusedName();
        }
        QCOMPARE(visited, forward);

        QStringList backward;
        for (int i = 0; i < forward.size(); ++i) {
            press(Qt::Key_Backtab, Qt::ShiftModifier);
            backward << focusedName();
        }
        QStringList expectedBack = forward;
        std::reverse(expectedBack.begin(), expectedBack.end());
        expectedBack.removeFirst();
        expectedBack << QStringLiteral("Option1");
        QCOMPARE(backward, expectedBack);
        // Taking the focus by Tab checks no option.
        QCOMPARE(checkedOption(h), QStringLiteral("(none)"));
        QVERIFY(h.boxes.isEmpty());
    }

    // An arrow key that moves the focus to another option checks it, from the start when
    // none is checked; a key that moves nothing checks nothing. Tab then leaves the group
    // at once, and Shift+Tab comes back to the checked option without changing it.
    void arrowKeysCheckTheOptionTheyReach() {
        Harness h;
        QVERIFY(showActive(h.window));
        QTRY_COMPARE(focusedName(), QStringLiteral("Option1"));
        QCOMPARE(checkedOption(h), QStringLiteral("(none)"));
        // Round the group in its tab order: Right and Down forward, Left and Up back.
        const struct {
            Qt::Key key;
            const char* focus;
            const char* checked;
        } steps[] = {
            {Qt::Key_Up, "Option4", "Option4"},    {Qt::Key_Down, "Option1", "Option1"},
            {Qt::Key_Right, "Option2", "Option2"}, {Qt::Key_Right, "Option3", "Option3"},
            {Qt::Key_Left, "Option2", "Option2"},  {Qt::Key_Down, "Option3", "Option3"},
            {Qt::Key_Down, "Option4", "Option4"},
        };
        QStringList walked, expected;
        for (const auto& step : steps) {
            press(step.key);
            walked << focusedName() + QLatin1Char('/') + checkedOption(h);
            expected << QString::fromUtf8(step.focus) + QLatin1Char('/') +
                            QString::fromUtf8(step.checked);
        }
        QCOMPARE(walked, expected);

        press(Qt::Key_Tab);
        QCOMPARE(focusedName(), QStringLiteral("Entrada"));
        press(Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(focusedName(), QStringLiteral("Option4"));
        QCOMPARE(checkedOption(h), QStringLiteral("Option4"));
        // A click on a field and back by Shift+Tab changes nothing either.
        QTest::mouseClick(h.field(Control::Financiamento), Qt::LeftButton);
        press(Qt::Key_Backtab, Qt::ShiftModifier);
        press(Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(focusedName(), QStringLiteral("Option4"));
        QCOMPARE(checkedOption(h), QStringLiteral("Option4"));
        QVERIFY(h.boxes.isEmpty());
    }

    void typicalUseByKeyboard_data() {
        QTest::addColumn<Separators>("separators");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("instalment");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("firstRow");
        QTest::newRow("en_US") << separatorsOf(QLocale(QStringLiteral("en_US"))) << "10,000.00"
                               << "2.00"
                               << "528.71"
                               << "Total=12,689.04****Juros=2,689.04****Taxa Anual=26.82%"
                               << "1\t            10,200.00\t             10,200.00";
        QTest::newRow("pt_BR") << separatorsOf(QLocale(QStringLiteral("pt_BR"))) << "10.000,00"
                               << "2,00"
                               << "528,71"
                               << "Total=12.689,04****Juros=2.689,04****Taxa Anual=26,82%"
                               << "1\t            10.200,00\t             10.200,00";
    }

    // The typical use, typed: 10000, 2 and 24, the mode Prestação, Calcular, Tabela.
    void typicalUseByKeyboard() {
        QFETCH(Separators, separators);
        QFETCH(QString, amount);
        QFETCH(QString, rate);
        QFETCH(QString, instalment);
        QFETCH(QString, summary);
        QFETCH(QString, firstRow);

        Harness h(separators);
        QVERIFY(showActive(h.window));
        QTRY_COMPARE(focusedName(), QStringLiteral("Option1"));
        // The arrow keys move through the options, checking the one reached: Up from the
        // first goes round to the last, Prestação.
        press(Qt::Key_Up);
        QCOMPARE(focusedName(), QStringLiteral("Option4"));
        QVERIFY(h.window.is_checked(Control::Option4));
        for (Control other : {Control::Option1, Control::Option2, Control::Option3}) {
            QVERIFY(!h.window.is_checked(other));
        }

        press(Qt::Key_Tab); // Entrada
        press(Qt::Key_Tab);
        QCOMPARE(focusedName(), QStringLiteral("Financiamento"));
        type(QStringLiteral("10000"));
        press(Qt::Key_Tab);
        QCOMPARE(h.textOf(Control::Financiamento), amount);
        type(QStringLiteral("2"));
        press(Qt::Key_Tab);
        QCOMPARE(h.textOf(Control::Juros), rate);
        type(QStringLiteral("24"));
        press(Qt::Key_Tab);
        QCOMPARE(h.textOf(Control::Meses), QStringLiteral("24"));
        press(Qt::Key_Tab); // Resultados
        press(Qt::Key_Tab);
        QCOMPARE(focusedName(), QStringLiteral("Calcular"));
        press(Qt::Key_Space);

        QVERIFY2(h.boxes.isEmpty(), h.boxes.isEmpty() ? "" : qPrintable(h.boxes[0].text));
        QCOMPARE(h.textOf(Control::Prestação), instalment);
        QCOMPARE(h.textOf(Control::Resultados), summary);
        // The summary shows whole, at its 12 points.
        QLineEdit* resultados = h.field(Control::Resultados);
        QCOMPARE(resultados->font().pointSizeF(), 12.0);
        QVERIFY(resultados->fontMetrics().horizontalAdvance(summary) <= resultados->width() - 8);
        QVERIFY(h.get(Control::Tabela)->isEnabled());
        QCOMPARE(focusedName(), QStringLiteral("Tabela"));

        press(Qt::Key_Space);
        QCOMPARE(h.boxes.size(), 1);
        QCOMPARE(h.boxes[0].title, QStringLiteral("Vantelo 3.0"));
        const QString table = h.boxes[0].text;
        QVERIFY(!table.contains(QLatin1Char('\r')));
        QVERIFY(table.startsWith(header + "\n\n" + firstRow + "\n"));
        QCOMPARE(table.count(QLatin1Char('\n')), 22);
        QVERIFY(table.endsWith(QLatin1Char('\n')));
        // The box does not take Tabela away.
        QVERIFY(h.get(Control::Tabela)->isEnabled());
        QCOMPARE(focusedName(), QStringLiteral("Tabela"));

        // Leaving Tabela by Tab withdraws it.
        press(Qt::Key_Tab);
        QVERIFY(!h.get(Control::Tabela)->isEnabled());
        QCOMPARE(focusedName(), QStringLiteral("Limpar"));
        QCOMPARE(h.textOf(Control::Prestação), instalment);
    }

    // A click elsewhere withdraws Tabela too, and the focus goes to Limpar, not to the
    // field clicked.
    void clickAwayWithdrawsTabela() {
        Harness h;
        QVERIFY(showActive(h.window));
        calculate(h);
        QCOMPARE(focusedName(), QStringLiteral("Tabela"));
        QTest::mouseClick(h.field(Control::Juros), Qt::LeftButton);
        QVERIFY(!h.get(Control::Tabela)->isEnabled());
        QCOMPARE(focusedName(), QStringLiteral("Limpar"));
        QVERIFY(h.boxes.isEmpty());

        // Greyed out again, a click on it does nothing.
        QTest::mouseClick(h.get(Control::Tabela), Qt::LeftButton);
        QVERIFY(h.boxes.isEmpty());
        QCOMPARE(focusedName(), QStringLiteral("Limpar"));
    }

    // The table's own box is a real modal box here: while it is open and after it closes,
    // Tabela stays enabled and keeps the focus. The box is plain: OK only, no icon.
    void tabelaKeepsItsStateWhileItsBoxIsOpen() {
        Harness h(en_us_separators, /*realBoxes=*/true);
        QVERIFY(showActive(h.window));
        calculate(h);
        auto* tabela = h.get<QPushButton>(Control::Tabela);
        QCOMPARE(focused(), tabela);

        test_support::BoxCloser closer;
        expectRealBox();
        bool tabelaEnabledWhileOpen = false;
        QMessageBox::StandardButtons buttons;
        QMessageBox::Icon icon = QMessageBox::Warning;
        bool okHasIcon = true;
        QString title, text, accessibleText;
        Qt::TextFormat format = Qt::RichText;
        bool rowsWrapped = true;
        closer.start([&](QMessageBox* box) {
            tabelaEnabledWhileOpen = tabela->isEnabled();
            buttons = box->standardButtons();
            icon = box->icon();
            okHasIcon = !box->button(QMessageBox::Ok)->icon().isNull();
            title = box->windowTitle();
            text = box->text();
            format = box->textFormat();
            // Wide enough that no row of the table wraps or scrolls.
            if (QTextEdit* view = boxTextView(box)) {
                // The view's text, tab stops included, laid out without a width.
                const std::unique_ptr<QTextDocument> unwrapped(view->document()->clone());
                unwrapped->setTextWidth(-1);
                QCOMPARE(unwrapped->toPlainText(), text);
                rowsWrapped = view->width() < unwrapped->idealWidth() ||
                              view->height() < unwrapped->size().height() ||
                              view->horizontalScrollBar()->isVisible() ||
                              !box->rect().contains(view->geometry());
            }
            if (QAccessibleInterface* a = QAccessible::queryAccessibleInterface(box)) {
                accessibleText = a->text(QAccessible::Value) + a->text(QAccessible::Description) +
                                 a->text(QAccessible::Name);
                for (int i = 0; i < a->childCount(); ++i) {
                    accessibleText += a->child(i)->text(QAccessible::Name);
                }
            }
        });
        QTest::mouseClick(tabela, Qt::LeftButton);
        QCOMPARE(closer.seen(), 1);
        QVERIFY(!closer.forced());

        QVERIFY(tabelaEnabledWhileOpen);
        QCOMPARE(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(icon, QMessageBox::NoIcon);
        QVERIFY(!okHasIcon);
        QCOMPARE(format, Qt::PlainText);
        QVERIFY(!rowsWrapped);
        QCOMPARE(title, QStringLiteral("Vantelo 3.0"));
        QVERIFY(text.startsWith(header + "\n\n1\t"));
        QVERIFY2(accessibleText.contains(header), qPrintable(accessibleText));

        QVERIFY(tabela->isEnabled());
        QVERIFY(reactivate(h.window));
        QTRY_COMPARE(focused(), tabela);
        QVERIFY(tabela->isEnabled());
    }

    // The table's columns line up in every row, whatever the face: a first instalment
    // wider than the others (10.200,00 against 5.150,50) must not send its total one tab
    // stop further right. Faces and sizes beyond the window's own stand for other systems'.
    void tableColumnsLineUpInAnyFace() {
        const QFont before = QApplication::font();
        const QString faces[] = {windowFaceFamily(), QStringLiteral("DejaVu Sans")};
        const char* amounts[] = {"10,000.00", "1,000,000.00", "99.00"};
        for (const QString& face : faces) {
            for (const double points : {8.25, 9.0, 12.0}) {
                QFont font(face);
                font.setPointSizeF(points);
                QApplication::setFont(font);
                for (const char* amount : amounts) {
                    const QString text =
                        displayText(instalment_table(amount, "2.00", 0, en_us_separators));
                    const auto box = makeMessageBox(nullptr, text, QStringLiteral("Vantelo"));
                    const QTextEdit* view = boxTextView(box.get());
                    QVERIFY(view != nullptr);
                    // The x at which each row's cells start, after its first and second TAB.
                    QList<qreal> starts[2];
                    for (QTextBlock block = view->document()->firstBlock(); block.isValid();
                         block = block.next()) {
                        const QStringList cells = block.text().split(QLatin1Char('\t'));
                        if (cells.size() != 3) {
                            continue;
                        }
                        const QTextLine line = block.layout()->lineAt(0);
                        starts[0] << line.cursorToX(int(cells[0].size() + 1));
                        starts[1] << line.cursorToX(int(cells[0].size() + cells[1].size() + 2));
                    }
                    QCOMPARE(starts[0].size(), 20);
                    for (const QList<qreal>& column : starts) {
                        const auto [low, high] = std::minmax_element(column.begin(), column.end());
                        QVERIFY2(*low == *high, qPrintable(QStringLiteral("%1 %2 pt, %3: %4 to %5")
                                                               .arg(face)
                                                               .arg(points)
                                                               .arg(amount)
                                                               .arg(*low)
                                                               .arg(*high)));
                    }
                }
            }
        }
        QApplication::setFont(before);
    }

    void everyBoxCopiesItsSelectionOrWholeText_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("closeKey");
        QTest::newRow("table") << "table" << int(Qt::Key_Enter);
        QTest::newRow("help") << "help" << int(Qt::Key_Escape);
        QTest::newRow("validation") << "validation" << int(Qt::Key_Return);
        QTest::newRow("error") << "error" << int(Qt::Key_Escape);
    }

    // Every kind of box, real and modal: it shows exactly its text and title with the OK
    // button only, in any locale. A drag selects part of the text while the focus stays on
    // OK, and the copy key copies that part; with nothing selected it copies the whole text,
    // lines ended by LF and TABs kept. Tab from OK puts a caret into the text, which the
    // arrow keys move line by line and Shift+Down selects by; the copy key does the same
    // there, and Enter or Esc still close the box.
    void everyBoxCopiesItsSelectionOrWholeText() {
        QFETCH(QString, kind);
        QFETCH(int, closeKey);
        Harness h(en_us_separators, /*realBoxes=*/true);
        QVERIFY(showActive(h.window));
        QString expectedTitle = QStringLiteral("Vantelo 3.0");
        QString expected;
        QWidget* trigger = nullptr;
        if (kind == QLatin1String("table")) {
            calculate(h);
            expected = displayText(instalment_table("10,000.00", "2.00", 0, en_us_separators));
            trigger = h.get(Control::Tabela);
        } else if (kind == QLatin1String("help")) {
            expected = displayText(help_text());
            trigger = h.get(Control::Ajuda);
        } else if (kind == QLatin1String("validation")) {
            QTest::mouseClick(h.get(Control::Option4), Qt::LeftButton);
            fill(h, "10000", "2 %", "24");
            expected = QStringLiteral("Juros Inválidos");
            trigger = h.get(Control::Calcular);
        } else {
            // Calcular with no mode and empty fields: the trap's box, untitled.
            expected = QStringLiteral("O campo Meses está vazio.");
            expectedTitle = QStringLiteral("Vantelo");
            trigger = h.get(Control::Calcular);
        }
        const QStringList lines = expected.split(QLatin1Char('\n'));
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));

        test_support::BoxCloser closer;
        expectRealBox();
        QString text, title, okText, dragged, copiedDrag, copiedWhole, copiedLine, copiedInText;
        QMessageBox::StandardButtons buttons;
        QMessageBox::Icon icon = QMessageBox::Warning;
        bool active = false, okFocusedFirst = false, okFocusedAfterDrag = false;
        bool caretInText = false, caretMovedALine = true, closedFromText = false;
        QSize sizeBefore, sizeAfter;
        auto copy = [] {
            QTest::keySequence(QApplication::focusWidget(), QKeySequence(QKeySequence::Copy));
            return QGuiApplication::clipboard()->text();
        };
        closer.start(
            [&](QMessageBox* box) {
                text = box->text();
                title = box->windowTitle();
                buttons = box->standardButtons();
                icon = box->icon();
                QAbstractButton* ok = box->button(QMessageBox::Ok);
                okText = ok->text();
                sizeBefore = box->size();
                active = makeActive(box);
                okFocusedFirst = QApplication::focusWidget() == ok;
                QTextEdit* view = boxTextView(box);
                if (view == nullptr) {
                    return;
                }
                // A drag over the start of the text selects it, and the focus stays on OK.
                QWidget* surface = view->viewport();
                const QPoint from(1, view->fontMetrics().height() / 2);
                QTest::mousePress(surface, Qt::LeftButton, {}, from);
                QTest::mouseMove(surface, from + QPoint(30, 0));
                QTest::mouseRelease(surface, Qt::LeftButton, {}, from + QPoint(30, 0));
                dragged = view->textCursor().selectedText();
                okFocusedAfterDrag = QApplication::focusWidget() == ok;
                copiedDrag = copy();
                // A click clears the selection: the copy key takes the whole text again.
                QTest::mouseClick(surface, Qt::LeftButton, {}, from);
                copiedWhole = copy();

                // Tab from OK reaches the text, with the caret at its start.
                press(Qt::Key_Tab);
                caretInText = focused() == view && view->textCursor().position() == 0;
                if (lines.size() > 1) {
                    press(Qt::Key_Down);
                    caretMovedALine = view->textCursor().blockNumber() == 1;
                    press(Qt::Key_Up);
                }
                press(Qt::Key_Down, Qt::ShiftModifier);
                copiedLine = copy();
                press(Qt::Key_Left);
                copiedInText = copy();
                sizeAfter = box->size();
                press(closeKey);
                closedFromText = !box->isVisible();
            },
            static_cast<Qt::Key>(closeKey));
        QTest::mouseClick(trigger, Qt::LeftButton);
        QCOMPARE(closer.seen(), 1);
        QVERIFY(!closer.forced());

        QCOMPARE(text, expected);
        QCOMPARE(title, expectedTitle);
        QCOMPARE(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(okText, QStringLiteral("OK"));
        QCOMPARE(icon, QMessageBox::NoIcon);
        QVERIFY(active);
        QVERIFY(okFocusedFirst);
        QVERIFY2(!dragged.isEmpty() && expected.startsWith(dragged), qPrintable(dragged));
        QVERIFY(okFocusedAfterDrag);
        QCOMPARE(copiedDrag, dragged);
        QCOMPARE(copiedWhole, expected);
        QVERIFY(!copiedWhole.contains(QLatin1Char('\r')));
        QVERIFY(caretInText);
        QVERIFY(caretMovedALine);
        // Shift+Down selects the first line with its line end; a one-line text, to its end.
        QCOMPARE(copiedLine, lines.size() > 1 ? lines[0] + QLatin1Char('\n') : expected);
        QCOMPARE(copiedInText, expected);
        QCOMPARE(sizeAfter, sizeBefore);
        QVERIFY(closedFromText);
        if (kind == QLatin1String("table")) {
            // Each of the 20 rows pastes into a spreadsheet as three cells.
            const QStringList pasted = copiedWhole.split(QLatin1Char('\n'));
            QCOMPARE(pasted.size(), 23); // header, empty line, 20 rows, after the last line end
            for (int row = 1; row <= 20; ++row) {
                const QStringList cells = pasted[row + 1].split(QLatin1Char('\t'));
                QCOMPARE(cells.size(), 3);
                QCOMPARE(cells[0], QString::number(row));
            }
        }
        // Another program gets the last copy from the clipboard, after the box is gone.
        QCOMPARE(clipboardSeenFromOutside(), expected);
    }

    // Qt's own texts follow the locale where Qt's translations are installed (the test
    // command installs them): under pt_BR a field's context menu reads Portuguese.
    void fieldMenuIsInTheLocaleLanguage() {
        const bool portuguese = inBrazilianPortuguese();
        if (portuguese) {
            QVERIFY2(qtTranslated_, "Qt's translations are missing: install qt6-translations-l10n");
        } else if (QLocale::system().language() != QLocale::English && qtTranslated_) {
            QSKIP("Qt's texts are checked in English and Brazilian Portuguese only");
        }
        Harness h;
        QVERIFY(showActive(h.window));
        QLineEdit* field = h.field(Control::Financiamento);
        if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
            QTest::ignoreMessage(QtWarningMsg, "This plugin does not support raise()");
            QTest::ignoreMessage(QtWarningMsg,
                                 "This plugin does not support grabbing the keyboard");
        }
        const QPoint at(4, field->height() / 2);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, field->mapToGlobal(at));
        QApplication::sendEvent(field, &event);
        QPointer<QMenu> menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu != nullptr);
        QStringList captions;
        for (const QAction* action : menu->actions()) {
            if (!action->isSeparator()) {
                captions << action->text().section(QLatin1Char('\t'), 0, 0);
            }
        }
        menu->close();
        QTRY_VERIFY(menu.isNull()); // deleted on close
        const QStringList expected =
            portuguese
                ? QStringList{"&Desfazer", "&Refazer", "Recor&tar",      "&Copiar",
                              "C&olar",    "Excluir",  "Selecionar tudo"}
                : QStringList{"&Undo", "&Redo", "Cu&t", "&Copy", "&Paste", "Delete", "Select All"};
        QCOMPARE(captions, expected);
    }

    // Without translations for the locale nothing is installed and nothing is said.
    void missingTranslationsAreNoError() {
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        const QTemporaryDir empty;
        QVERIFY(empty.isValid());
        const qsizetype translators = qApp->findChildren<QTranslator*>().size();
        QVERIFY(!installQtTranslations(*qApp, QLocale(QLocale::Portuguese, QLocale::Brazil),
                                       empty.path()));
        QCOMPARE(qApp->findChildren<QTranslator*>().size(), translators);
    }

    // A box opening, or another window taking the screen, is no loss of focus: the field
    // keeps its text as typed until the focus really moves to another control.
    void fieldKeepsItsTextWhenTheWindowLosesTheFocus() {
        Harness h(en_us_separators, /*realBoxes=*/true);
        QVERIFY(showActive(h.window));
        QLineEdit* financiamento = h.field(Control::Financiamento);
        QTest::mouseClick(financiamento, Qt::LeftButton);
        type(QStringLiteral("10000"));

        test_support::BoxCloser closer;
        expectRealBox();
        closer.start();
        h.window.message_box("Aviso\rcom duas linhas", std::nullopt);
        QCOMPARE(closer.seen(), 1);
        QVERIFY(reactivate(h.window));
        QTRY_COMPARE(focused(), financiamento);
        QCOMPARE(financiamento->text(), QStringLiteral("10000"));

        {
            QWidget other;
            QVERIFY(showActive(other));
            QVERIFY(focused() == nullptr || !h.window.isAncestorOf(focused()));
            QCOMPARE(financiamento->text(), QStringLiteral("10000"));
        }
        QVERIFY(showActive(h.window));
        QTRY_COMPARE(focused(), financiamento);
        QCOMPARE(financiamento->text(), QStringLiteral("10000"));

        QTest::mouseClick(h.field(Control::Meses), Qt::LeftButton);
        QCOMPARE(financiamento->text(), QStringLiteral("10,000.00"));
    }

    // The validation box puts the focus on the field it names and leaves its text as typed.
    void validationBoxFocusesTheField() {
        Harness h(en_us_separators, /*realBoxes=*/true);
        QVERIFY(showActive(h.window));
        QTest::mouseClick(h.get(Control::Option4), Qt::LeftButton);
        fill(h, "10000", "2 %", "24");

        test_support::BoxCloser closer;
        expectRealBox();
        QString text, title;
        closer.start([&](QMessageBox* box) {
            text = box->text();
            title = box->windowTitle();
        });
        QTest::mouseClick(h.get(Control::Calcular), Qt::LeftButton);
        QCOMPARE(closer.seen(), 1);
        QCOMPARE(text, QStringLiteral("Juros Inválidos"));
        QCOMPARE(title, QStringLiteral("Vantelo 3.0"));
        QVERIFY(reactivate(h.window));
        QTRY_COMPARE(focusedName(), QStringLiteral("Juros"));
        QCOMPARE(h.textOf(Control::Juros), QStringLiteral("2 %"));
        QCOMPARE(h.textOf(Control::Financiamento), QStringLiteral("10,000.00"));
        QVERIFY(!h.get(Control::Tabela)->isEnabled());
    }

    // Leaving Meses keeps its text; leaving a data field holding letters shows nothing.
    void leavingFieldsReformatsOnlyTheirOwn() {
        Harness h;
        QVERIFY(showActive(h.window));
        fill(h, "dez mil", "0.5", "12.5");
        QTest::mouseClick(h.field(Control::Prestação), Qt::LeftButton);
        type(QStringLiteral("945.596"));
        QTest::mouseClick(h.field(Control::Resultados), Qt::LeftButton);
        QCOMPARE(h.textOf(Control::Financiamento), QStringLiteral("dez mil"));
        QCOMPARE(h.textOf(Control::Juros), QStringLiteral(".50"));
        QCOMPARE(h.textOf(Control::Meses), QStringLiteral("12.5"));
        QCOMPARE(h.textOf(Control::Prestação), QStringLiteral("945.60"));
        QVERIFY(h.boxes.isEmpty());
    }

    // Resultados takes no typing, but shows what the program writes.
    void resultadosIsLockedToTheUser() {
        Harness h;
        QVERIFY(showActive(h.window));
        QLineEdit* resultados = h.field(Control::Resultados);
        QTest::mouseClick(resultados, Qt::LeftButton);
        type(QStringLiteral("123"));
        press(Qt::Key_Backspace);
        QCOMPARE(resultados->text(), QStringLiteral("05/03/2026 14:07:01"));
        h.window.set_text(Control::Resultados, "Total=1.00");
        QCOMPARE(resultados->text(), QStringLiteral("Total=1.00"));
    }

    void enterAndEscClickNothing_data() {
        QTest::addColumn<QString>("name");
        for (const char* name : {"Calcular", "Limpar", "Ajuda", "Sair", "Financiamento"}) {
            QTest::newRow(name) << QString::fromUtf8(name);
        }
    }

    void enterAndEscClickNothing() {
        QFETCH(QString, name);
        Harness h;
        QVERIFY(showActive(h.window));
        QTest::mouseClick(h.get(Control::Option2), Qt::LeftButton);
        auto* target = h.window.findChild<QWidget*>(name);
        target->setFocus(Qt::OtherFocusReason);
        QTRY_COMPARE(focused(), target);
        for (int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
            press(key);
        }
        QVERIFY(h.boxes.isEmpty());
        QCOMPARE(h.clockCalls, 1); // Limpar did not run
        QVERIFY(h.window.isVisible());
        QCOMPARE(focused(), target);
    }

    void limparClearsTheFields() {
        Harness h;
        QVERIFY(showActive(h.window));
        calculate(h);
        QTest::mouseClick(h.get(Control::Entrada), Qt::LeftButton);
        QVERIFY(h.window.entrada() == 1);
        QTest::mouseClick(h.get(Control::Limpar), Qt::LeftButton);

        for (Control field :
             {Control::Financiamento, Control::Juros, Control::Meses, Control::Prestação}) {
            QVERIFY(h.textOf(field).isEmpty());
        }
        QCOMPARE(h.textOf(Control::Resultados), QStringLiteral("05/03/2026 14:07:02"));
        QCOMPARE(h.window.entrada(), 0);
        QCOMPARE(focusedName(), QStringLiteral("Entrada"));
        QVERIFY(h.window.is_checked(Control::Option4));
        QVERIFY(!h.get(Control::Tabela)->isEnabled());
        QVERIFY(h.boxes.isEmpty());
    }

    void ajudaShowsTheHelp() {
        Harness h;
        QVERIFY(showActive(h.window));
        QTest::mouseClick(h.get(Control::Ajuda), Qt::LeftButton);
        QCOMPARE(h.boxes.size(), 1);
        QCOMPARE(h.boxes[0].title, QStringLiteral("Vantelo 3.0"));
        QCOMPARE(h.boxes[0].text, displayText(help_text()));
        QCOMPARE(h.boxes[0].text.count(QLatin1Char('\n')), 10);
        QVERIFY(h.boxes[0].text.contains(
            QStringLiteral("O botão LIMPAR limpa todos os campos\n\n\nAUTOR:    ")));
    }

    // A box of an error trap bears the application title.
    void untitledBoxBearsTheApplicationTitle() {
        Harness h;
        h.window.message_box("Tipos incompatíveis", std::nullopt);
        QCOMPARE(h.boxes.size(), 1);
        QCOMPARE(h.boxes[0].title, QStringLiteral("Vantelo"));
        QCOMPARE(h.boxes[0].text, QStringLiteral("Tipos incompatíveis"));
    }

    // A screen reader reads each field by its label and the result line by its frame.
    void accessibleNamesAreTheCaptions_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("spoken");
        QTest::newRow("Financiamento") << "Financiamento"
                                       << "Financiamento";
        QTest::newRow("Juros") << "Juros"
                               << "Taxa Juros";
        QTest::newRow("Meses") << "Meses"
                               << "Meses";
        QTest::newRow("Prestação") << "Prestação"
                                   << "Prestação";
        QTest::newRow("Resultados") << "Resultados"
                                    << "Mais Resultados";
        QTest::newRow("Entrada") << "Entrada"
                                 << "Entrada?";
        QTest::newRow("Option4") << "Option4"
                                 << "Prestação";
        QTest::newRow("Tabela") << "Tabela"
                                << "Tabela";
        QTest::newRow("Frame1") << "Frame1"
                                << "Calcular";
    }

    void accessibleNamesAreTheCaptions() {
        QFETCH(QString, name);
        QFETCH(QString, spoken);
        Harness h;
        auto* widget = h.window.findChild<QWidget*>(name);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        QVERIFY(accessible != nullptr);
        QCOMPARE(accessible->text(QAccessible::Name), spoken);
        // No access keys anywhere.
        for (auto* label : h.window.findChildren<QLabel*>()) {
            QVERIFY(!label->text().contains(QLatin1Char('&')));
        }
    }

    // A screen reader speaks the control that takes the focus. After Calcular that is
    // Tabela, whose description then holds the result in words; withdrawn, Tabela says when
    // it is available again. The summary line keeps its asterisks and is described without
    // them.
    void screenReaderHearsTheResultWhenTabelaTakesTheFocus() {
        if (!AccessibilityLog::bridgeActive()) {
            QSKIP("no accessibility bridge: tests/ui/accessibility_test.sh runs this test");
        }
        const Separators separators = separatorsOf(QLocale::system());
        Harness h(separators);
        const QString unavailable =
            QStringLiteral("Disponível logo depois de um cálculo, até o foco sair deste botão.");
        QAccessibleInterface* tabela =
            QAccessible::queryAccessibleInterface(h.get(Control::Tabela));
        QCOMPARE(tabela->text(QAccessible::Description), unavailable);
        QVERIFY(showActive(h.window));
        AccessibilityLog log;
        QTest::mouseClick(h.get(Control::Option4), Qt::LeftButton);
        fill(h, "10000", "2", "24");
        QTest::mouseClick(h.get(Control::Calcular), Qt::LeftButton);
        QCOMPARE(focusedName(), QStringLiteral("Tabela"));

        auto number = [&](const char* en_us) {
            return QString::fromStdString(test_support::in(separators, en_us));
        };
        const QString words =
            QStringLiteral("Prestação %1. Total %2, juros %3, taxa anual %4 %")
                .arg(number("528.71"), number("12,689.04"), number("2,689.04"), number("26.82"));
        const QList<HeardEvent> focus = AccessibilityLog::about("Tabela", QAccessible::Focus);
        QCOMPARE(focus.size(), 1);
        QCOMPARE(focus[0].role, QAccessible::Button);
        QCOMPARE(focus[0].name, QStringLiteral("Tabela"));
        QCOMPARE(focus[0].description, words);

        auto* resultados = h.field(Control::Resultados);
        QCOMPARE(resultados->text(),
                 QString::fromStdString(test_support::in(
                     separators, "Total=12,689.04****Juros=2,689.04****Taxa Anual=26.82%")));
        QAccessibleInterface* line = QAccessible::queryAccessibleInterface(resultados);
        QCOMPARE(line->text(QAccessible::Name), QStringLiteral("Mais Resultados"));
        QCOMPARE(line->text(QAccessible::Description), words.mid(words.indexOf("Total")));

        // Withdrawn: the words go, and Limpar takes the focus.
        press(Qt::Key_Tab);
        QCOMPARE(focusedName(), QStringLiteral("Limpar"));
        QVERIFY(!h.get(Control::Tabela)->isEnabled());
        QCOMPARE(tabela->text(QAccessible::Description), unavailable);
        QCOMPARE(AccessibilityLog::about("Limpar", QAccessible::Focus).size(), 1);

        // Limpar puts the date back, which reads as it is shown.
        QTest::mouseClick(h.get(Control::Limpar), Qt::LeftButton);
        QCOMPARE(line->text(QAccessible::Description), QString());
    }

    // In the table's box, Tab from OK reaches the table, named as such, and each arrow key
    // moves the caret a line, which the screen reader reads; the summary of the help box
    // likewise.
    void screenReaderReadsTheTableLineByLine() {
        if (!AccessibilityLog::bridgeActive()) {
            QSKIP("no accessibility bridge: tests/ui/accessibility_test.sh runs this test");
        }
        const Separators separators = separatorsOf(QLocale::system());
        Harness h(separators, /*realBoxes=*/true);
        QVERIFY(showActive(h.window));
        calculate(h, separators);
        const QStringList lines =
            displayText(instalment_table(h.textOf(Control::Financiamento).toStdString(),
                                         h.textOf(Control::Juros).toStdString(), 0, separators))
                .split(QLatin1Char('\n'));
        AccessibilityLog log;
        test_support::BoxCloser closer;
        expectRealBox();
        closer.start([&](QMessageBox* box) {
            if (makeActive(box)) {
                press(Qt::Key_Tab);
                for (int i = 0; i < 4; ++i) {
                    press(Qt::Key_Down);
                }
            }
        });
        QTest::mouseClick(h.get(Control::Tabela), Qt::LeftButton);
        QCOMPARE(closer.seen(), 1);
        QVERIFY(!closer.forced());

        const QList<HeardEvent> focus =
            AccessibilityLog::about("vantelo_box_text", QAccessible::Focus);
        QCOMPARE(focus.size(), 1);
        QCOMPARE(focus[0].role, QAccessible::EditableText);
        QCOMPARE(focus[0].name, QStringLiteral("Tabela de prestações"));
        QVERIFY2(focus[0].description.startsWith("Prestação e total para prazos de 1 a 20 meses"),
                 qPrintable(focus[0].description));
        QStringList heard;
        for (const HeardEvent& moved :
             AccessibilityLog::about("vantelo_box_text", QAccessible::TextCaretMoved)) {
            heard << moved.line;
        }
        // The first line at the caret's start, then one line for each arrow key.
        QVERIFY2(heard.size() >= 4, qPrintable(heard.join(" | ")));
        heard = heard.mid(heard.size() - 4);
        for (QString& text : heard) {
            text.remove(QLatin1Char('\n'));
        }
        QCOMPARE(heard, QStringList({lines[1], lines[2], lines[3], lines[4]}));
        QVERIFY(lines[2].startsWith(QStringLiteral("1\t")));
    }

    // The window's operations refuse what the real controls cannot do.
    void operationsRefuseWhatCannotBeDone() {
        Harness h;
        QVERIFY_THROWS_EXCEPTION(RuntimeError, h.window.set_text(Control::Calcular, "x"));
        QVERIFY_THROWS_EXCEPTION(RuntimeError, (void)h.window.text(Control::Label1));
        QVERIFY_THROWS_EXCEPTION(RuntimeError, (void)h.window.is_checked(Control::Entrada));
        QVERIFY_THROWS_EXCEPTION(RuntimeError, h.window.set_focus(Control::Tabela));
        QVERIFY_THROWS_EXCEPTION(RuntimeError, h.window.set_focus(Control::Label1));
        QVERIFY_THROWS_EXCEPTION(RuntimeError, h.window.set_entrada(2));
    }

    void sairEndsTheProgram() {
        Harness h;
        QVERIFY(showActive(h.window));
        fill(h, "abc", "", "x");
        auto* sair = h.get(Control::Sair);
        QTimer::singleShot(0, sair, [sair] { QTest::mouseClick(sair, Qt::LeftButton); });
        QCOMPARE(runEventLoop(), 0);
        QVERIFY(!h.window.isVisible());
        QVERIFY(h.boxes.isEmpty());
    }

    void closeBoxEndsTheProgram() {
        Harness h;
        QVERIFY(showActive(h.window));
        QWindow* handle = h.window.windowHandle();
        QTimer::singleShot(0, handle, [handle] { handle->close(); });
        QCOMPARE(runEventLoop(), 0);
        QVERIFY(!h.window.isVisible());
        QVERIFY(h.boxes.isEmpty());
    }

    // Destroying the window moves the focus away from Tabela and the fields; that must
    // reach no procedure. Nor may a focus move that comes once the destruction has begun:
    // here the window's clock, released with its other parts, moves the focus from a field
    // typed into, which its focus-loss procedure would rewrite.
    void destroyingTheWindowRunsNoProcedure() {
        auto h = std::make_unique<Harness>();
        QVERIFY(showActive(h->window));
        calculate(*h);
        QCOMPARE(focusedName(), QStringLiteral("Tabela"));
        h.reset();

        h = std::make_unique<Harness>();
        QVERIFY(showActive(h->window));
        QTest::mouseClick(h->field(Control::Financiamento), Qt::LeftButton);
        type(QStringLiteral("10000"));
        h.reset();

        QPointer<QWidget> limpar;
        bool movedWhileDestroyed = false;
        std::shared_ptr<void> moveFocusOnRelease(nullptr, [&](void*) {
            if (limpar != nullptr) {
                limpar->setFocus(Qt::OtherFocusReason);
                movedWhileDestroyed = QApplication::focusWidget() == limpar;
            }
        });
        auto window = std::make_unique<MainWindow>(
            en_us_separators, [moveFocusOnRelease] { return std::string("05/03/2026 14:07:01"); },
            [](QWidget*, const QString&, const QString&) {});
        moveFocusOnRelease.reset(); // the window's clock holds the last reference
        limpar = window->control(Control::Limpar);
        QVERIFY(showActive(*window));
        auto* financiamento = qobject_cast<QLineEdit*>(window->control(Control::Financiamento));
        QTest::mouseClick(financiamento, Qt::LeftButton);
        type(QStringLiteral("10000"));
        QStringList rewritten;
        connect(financiamento, &QLineEdit::textChanged, this,
                [&rewritten](const QString& text) { rewritten << text; });
        window.reset();
        QVERIFY(movedWhileDestroyed);
        QCOMPARE(rewritten, QStringList());
    }

    void dateTextHasSecondsInTheLocaleForm_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("expected");
        QTest::newRow("pt_BR") << "pt_BR"
                               << "05/03/2026 14:07:09";
        QTest::newRow("en_US") << "en_US"
                               << "3/5/26 2:07:09 PM";
        QTest::newRow("de_CH") << "de_CH"
                               << "05.03.26 14:07:09";
    }

    void dateTextHasSecondsInTheLocaleForm() {
        QFETCH(QString, locale);
        QFETCH(QString, expected);
        const QDateTime moment(QDate(2026, 3, 5), QTime(14, 7, 9));
        QCOMPARE(dateText(QLocale(locale), moment), expected);
    }

    // Run under LC_ALL=pt_BR.UTF-8, the system's locale reaches the window's separators.
    void separatorsComeFromTheLocale() {
        QCOMPARE(separatorsOf(QLocale(QStringLiteral("pt_BR"))), pt_br_separators);
        QCOMPARE(separatorsOf(QLocale(QStringLiteral("en_US"))), en_us_separators);
        QCOMPARE(separatorsOf(QLocale(QStringLiteral("de_CH"))), (Separators{".", "\u2019"}));
        const QByteArray lcAll = qgetenv("LC_ALL");
        if (lcAll.startsWith("pt_BR")) {
            QCOMPARE(separatorsOf(QLocale::system()), pt_br_separators);
        }
    }

private:
    bool qtTranslated_ = false;

    // Fills the three inputs of the mode Prestação by mouse and keyboard.
    static void fill(Harness& h, const char* amount, const char* rate, const char* months) {
        const std::pair<Control, const char*> inputs[] = {
            {Control::Financiamento, amount}, {Control::Juros, rate}, {Control::Meses, months}};
        for (const auto& [field, text] : inputs) {
            QTest::mouseClick(h.field(field), Qt::LeftButton);
            type(QString::fromUtf8(text));
        }
    }

    static void calculate(Harness& h, const Separators& separators = en_us_separators) {
        QTest::mouseClick(h.get(Control::Option4), Qt::LeftButton);
        fill(h, "10000", "2", "24");
        QTest::mouseClick(h.get(Control::Calcular), Qt::LeftButton);
        QCOMPARE(h.textOf(Control::Prestação),
                 QString::fromStdString(test_support::in(separators, "528.71")));
    }

    // Runs the program's event loop until the last window closes; a watchdog ends it
    // with 99 instead.
    static int runEventLoop() {
        QTimer watchdog;
        watchdog.setSingleShot(true);
        connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        watchdog.start(5000);
        return QApplication::exec();
    }
};

} // namespace vantelo

QTEST_MAIN(vantelo::MainWindowTest)
#include "main_window_test.moc"
