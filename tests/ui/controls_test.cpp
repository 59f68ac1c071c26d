// The controls as the table builds them: where each stands, its caption's colour and face, its name
// for a screen reader.

#include <QAccessible>
#include <QCheckBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <algorithm>
#include <memory>

// moc cannot read the UTF-8 identifiers of the window's controls; it needs none of these.
#ifndef Q_MOC_RUN
#include "tests/support/dark_palette.h"
#include "tests/ui/window_harness.h"
#include "ui/controls.h"
#include "ui/platform.h"
#endif

namespace vantelo {

using namespace test_support;

// Checks the main window's controls as the harness builds them: their geometry in twips, their
// fonts, their caption colour and how a screen reader names them. Each test builds a fresh
// Harness, finds controls by object name or through the Control enum, and either reads their
// properties or grabs them as images and inspects the pixels. Data-driven tests run once per row,
// and Qt Test calls cleanup after every test function and row, so each test starts with no
// top-level widgets left over from another.
class ControlsTest : public QObject {
    Q_OBJECT

private slots:
    // The wait polls the event loop for up to patience_ms, so widgets deleted later through
    // deleteLater get their chance to go before the check fails.
    void cleanup() {
        // No window or box may outlive its test.
        QTRY_VERIFY_WITH_TIMEOUT(QApplication::topLevelWidgets().isEmpty(), patience_ms);
    }

    void controlsStandWhereTheWindowIsDrawn_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("container");
        QTest::addColumn<QRect>("twips"); // left, top, width, height
        QTest::addColumn<qreal>("points");
        QTest::addColumn<bool>("bold");
        auto row = [](const char* name, const char* container, QRect twips, qreal points,
                      bool bold) {
            // The row tag doubles as the object name, so a failure report names the control that
            // stood wrong.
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
        // Rounding is to the nearest pixel, not truncation: Juros's top 1417 gives 94.47 and so
        // 94, and Label2's top 1540 gives 102.67 and so 103.
        auto px = [](int value) { return qRound(value / 15.0); };
        // For Frame1, {120, 0, 4695, 975} becomes {8, 0, 313, 65}.
        const QRect expected(px(twips.x()), px(twips.y()), px(twips.width()), px(twips.height()));

        Harness h;
        // 425 × 337 is 6375 × 5055 twips at the same ratio.
        QCOMPARE(h.window.size(), QSize(425, 337));
        // Counting first makes sure the name is unique, so findChild cannot return some other
        // control of the same name.
        QCOMPARE(h.window.findChildren<QWidget*>(name).size(), 1);
        auto* widget = h.window.findChild<QWidget*>(name);
        QVERIFY(widget != nullptr);
        // The direct parent must be the named frame, not just some ancestor, because geometry() is
        // relative to that parent.
        QCOMPARE(widget->parentWidget()->objectName(), container);
        QCOMPARE(widget->geometry(), expected);
        // isVisibleTo holds before the window is shown and fails only if the control or a
        // container between it and the window is hidden.
        QVERIFY(widget->isVisibleTo(&h.window));
        QCOMPARE(widget->font().family(), windowFaceFamily());
        QCOMPARE(widget->font().pointSizeF(), points);
        QCOMPARE(widget->font().bold(), bold);
        QVERIFY(!widget->font().italic() && !widget->font().underline() &&
                !widget->font().strikeOut());
        // The face the platform asks for is installed and is the one drawn: on Windows the
        // face itself or its scalable twin, on Linux the stand-in with its metrics.
        QCOMPARE(QFontInfo(widget->font()).family(), windowFaceFamily());

        QVERIFY(showActive(h.window));
        h.window.resize(700, 520);
        // The window system may apply the resize asynchronously, so the size is polled instead of
        // read once.
        QTRY_COMPARE_WITH_TIMEOUT(h.window.size(), QSize(700, 520), test_support::patience_ms);
        // An unchanged geometry after the resize shows that no layout stretches or moves the
        // controls.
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
        // The palette is read after any dark palette is set, so contrast is measured against the
        // background actually in use.
        const QColor background = h.window.palette().color(QPalette::Window);
        // Red must beat the larger of green and blue by at least 100: (200, 90, 60) counts, but an
        // antialiased edge such as (255, 180, 180) gives only 75 and does not.
        auto isRed = [](const QColor& c) { return c.red() - std::max(c.green(), c.blue()) >= 100; };
        // Only the most contrasting red pixel is kept, so pale antialiased edges cannot drag the
        // result below the threshold.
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
            // More than 20 red pixels rules out a stray dot passing for a caption, and the frame's
            // name is the failure message.
            QVERIFY2(redPixels(h.get(frame), &contrast) > 20, control_name(frame).data());
            QVERIFY2(contrast >= 4.5, qPrintable(QString::number(contrast)));
            // Setting this variable prints each frame's background, caption colour and contrast,
            // even when the test passes.
            if (qEnvironmentVariableIsSet("VANTELO_PRINT_CONTRAST")) {
                qInfo("%s on %s: caption %s, %.2f:1", control_name(frame).data(),
                      qPrintable(background.name()), qPrintable(captionRed(background).name()),
                      contrast);
            }
        }
        // These controls stand in for the contents of the frames: an option, the check box, a
        // label and a button. Each must have no pixel at all that passes isRed.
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
        // QColor::hue() gives -1 for greys, so this also rules out a colourless caption.
        QCOMPARE(red.hue(), 0);
        // Red must be the strongest channel, so a darkened or lightened caption still reads as red
        // and not as another hue.
        QCOMPARE(red.red(), std::max({red.red(), red.green(), red.blue()}));
        // An invalid expected colour means any red that passes the two checks above is accepted.
        // Only black pins the exact colour, to pure red.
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
        // The middle of the top pixel row is taken as background. This assumes that spot lies in
        // the gap between caption and box, clear of both.
        const QColor background = image.pixelColor(image.width() / 2, 1);
        // Any pixel that differs from the sampled background in columns [from, to) counts as ink.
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
        // The gap ends 24 pixels before the right edge, leaving a margin so the box's own edge is
        // not mistaken for ink in the gap.
        QVERIFY(!inkInColumns(image.width() / 2, image.width() - 24)); // the gap

        // A click anywhere on it checks it, and runs nothing.
        QTest::mouseClick(entrada, Qt::LeftButton, {}, QPoint(4, entrada->height() / 2));
        QVERIFY(entrada->isChecked());
        // The window's own entrada() reports the checked state as 1.
        QCOMPARE(h.window.entrada(), 1);
        // An empty boxes list means the click opened no box, in line with "runs nothing".
        QVERIFY(h.boxes.isEmpty());
    }

    // A screen reader reads each field by its label and the result line by its frame.
    void accessibleNamesAreTheCaptions_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("spoken");
        // The spoken name can differ from the object name, as with Juros and Option4, so both
        // columns are kept.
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
        // A null interface would mean the widget was not found or has no accessibility support,
        // and the check below catches either case.
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        QVERIFY(accessible != nullptr);
        QCOMPARE(accessible->text(QAccessible::Name), spoken);
        // No access keys anywhere.
        for (auto* label : h.window.findChildren<QLabel*>()) {
            QVERIFY(!label->text().contains(QLatin1Char('&')));
        }
    }
};

} // namespace vantelo

// QTEST_MAIN creates the application object that the widgets need and runs every private slot as a
// test.
QTEST_MAIN(vantelo::ControlsTest)
#include "controls_test.moc"
