// The main window, driven by real key and mouse events: its states, its keys, its commands and its
// end.

#include <QAccessible>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QWindow>
#include <QtTest>
#include <algorithm>
#include <memory>

// moc cannot read the UTF-8 identifiers of the window's controls; it needs none of these.
#ifndef Q_MOC_RUN
#include "calc/errors.h"
#include "procedures/help.h"
#include "tests/support/box_closer.h"
#include "tests/ui/window_harness.h"
#include "ui/host.h"
#include "ui/icon.h"
#endif

namespace vantelo {

using namespace test_support;

class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() {
        // No window or box may outlive its test.
        QTRY_VERIFY_WITH_TIMEOUT(QApplication::topLevelWidgets().isEmpty(), patience_ms);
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
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("Option1"),
                                  test_support::patience_ms);
        QVERIFY(!h.get<QRadioButton>(Control::Option1)->isChecked());
    }

    // The icon comes once the window has drawn itself: the drawn images as they are, the
    // 16-colour one shown at 32 pixels, and an image of its own for each size up to 256
    // pixels, so that a scaled display never shows an enlarged one.
    void iconHasAnImageForEachSize() {
        Harness h;
        h.window.show();
        QTRY_VERIFY_WITH_TIMEOUT(!h.window.windowIcon().isNull(), test_support::patience_ms);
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

    // The icon decodes an image only once a size is asked for that it is drawn from; what it
    // draws is what Qt's own engine draws from the same images, at every size (each image's,
    // those next to it, between and beyond them), mode, state and scale.
    void iconDrawsAsQtsOwnEngine() {
        QIcon qts;
        qts.addFile(QStringLiteral(":/icons/vantelo-32-2.png"), QSize(32, 32));
        qts.addFile(QStringLiteral(":/icons/vantelo-32-16.png"), QSize(32, 32));
        qts.addFile(QStringLiteral(":/icons/vantelo-16-16.png"), QSize(16, 16));
        for (const int size : {20, 24, 40, 48, 64, 128, 256}) {
            qts.addFile(QStringLiteral(":/icons/vantelo-%1.png").arg(size), QSize(size, size));
        }
        const QIcon icon = programIcon();
        QVERIFY(!icon.isNull());
        const QSize sizes[] = {
            {1, 1},     {8, 8},     {15, 15},   {16, 16},   {17, 17}, {20, 20},   {22, 22},
            {24, 24},   {31, 31},   {32, 32},   {33, 33},   {36, 36}, {40, 40},   {47, 47},
            {48, 48},   {56, 56},   {64, 64},   {65, 65},   {96, 96}, {128, 128}, {129, 129},
            {200, 200}, {256, 256}, {257, 257}, {512, 512}, {16, 32}, {48, 20}};
        for (const QIcon::State state : {QIcon::Off, QIcon::On}) {
            for (const QIcon::Mode mode :
                 {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected}) {
                QCOMPARE(icon.availableSizes(mode, state), qts.availableSizes(mode, state));
                for (const QSize& size : sizes) {
                    QCOMPARE(icon.actualSize(size, mode, state), qts.actualSize(size, mode, state));
                    for (const qreal scale : {1.0, 1.5, 2.0}) {
                        const QPixmap drawn = icon.pixmap(size, scale, mode, state);
                        const QPixmap expected = qts.pixmap(size, scale, mode, state);
                        QCOMPARE(drawn.devicePixelRatio(), expected.devicePixelRatio());
                        QCOMPARE(drawn.toImage(), expected.toImage());
                    }
                }
            }
        }
        // Painted into a rectangle, at scale 1 and 2.
        for (const qreal scale : {1.0, 2.0}) {
            auto painted = [scale](const QIcon& painting) {
                QImage image(QSize(60, 40) * scale, QImage::Format_ARGB32_Premultiplied);
                image.setDevicePixelRatio(scale);
                image.fill(Qt::transparent);
                QPainter painter(&image);
                painting.paint(&painter, QRect(2, 3, 30, 30));
                painting.paint(&painter, QRect(34, 3, 24, 24), Qt::AlignCenter, QIcon::Disabled);
                return image;
            };
            QCOMPARE(painted(icon), painted(qts));
        }
    }

    // Tab follows the tab indexes, the four options being one stop, and passes over a
    // disabled Tabela; Shift+Tab goes back the same way.
    void tabFollowsTheTabIndexes() {
        Harness h;
        QVERIFY(showActive(h.window));
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("Option1"),
                                  test_support::patience_ms);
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
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("Option1"),
                                  test_support::patience_ms);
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
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("Option1"),
                                  test_support::patience_ms);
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
        QVERIFY(table.startsWith(tableHeader + "\n\n" + firstRow + "\n"));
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
    // Tabela stays enabled and keeps the focus. The box is plain, and its rows unbroken.
    void tabelaKeepsItsStateWhileItsBoxIsOpen() {
        Harness h(en_us_separators, /*realBoxes=*/true);
        QVERIFY(showActive(h.window));
        calculate(h);
        auto* tabela = h.get<QPushButton>(Control::Tabela);
        QCOMPARE(focused(), tabela);

        test_support::BoxCloser closer;
        expectRealBox();
        bool tabelaEnabledWhileOpen = false;
        QString title, text, accessibleText, notPlain = QStringLiteral("not seen");
        bool rowsWrapped = true;
        closer.start([&](QMessageBox* box) {
            tabelaEnabledWhileOpen = tabela->isEnabled();
            notPlain = plainBoxFaults(box);
            title = box->windowTitle();
            text = box->text();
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
        QCOMPARE(notPlain, QString());
        QVERIFY(!rowsWrapped);
        QCOMPARE(title, QStringLiteral("Vantelo 3.0"));
        QVERIFY(text.startsWith(tableHeader + "\n\n1\t"));
        QVERIFY2(accessibleText.contains(tableHeader), qPrintable(accessibleText));

        QVERIFY(tabela->isEnabled());
        QVERIFY(reactivate(h.window));
        QTRY_COMPARE_WITH_TIMEOUT(focused(), tabela, test_support::patience_ms);
        QVERIFY(tabela->isEnabled());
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
        h.window.message_box("Aviso\rcom duas linhas", std::nullopt, BoxKind::Message);
        QCOMPARE(closer.seen(), 1);
        QVERIFY(reactivate(h.window));
        QTRY_COMPARE_WITH_TIMEOUT(focused(), financiamento, test_support::patience_ms);
        QCOMPARE(financiamento->text(), QStringLiteral("10000"));

        {
            QWidget other;
            QVERIFY(showActive(other));
            QVERIFY(focused() == nullptr || !h.window.isAncestorOf(focused()));
            QCOMPARE(financiamento->text(), QStringLiteral("10000"));
        }
        QVERIFY(showActive(h.window));
        QTRY_COMPARE_WITH_TIMEOUT(focused(), financiamento, test_support::patience_ms);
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
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("Juros"),
                                  test_support::patience_ms);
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
        QTRY_COMPARE_WITH_TIMEOUT(focused(), target, test_support::patience_ms);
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
        h.window.message_box("Tipos incompatíveis", std::nullopt, BoxKind::Message);
        QCOMPARE(h.boxes.size(), 1);
        QCOMPARE(h.boxes[0].title, QStringLiteral("Vantelo"));
        QCOMPARE(h.boxes[0].text, QStringLiteral("Tipos incompatíveis"));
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
            [](QWidget*, const QString&, const QString&, BoxKind) {});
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
};

} // namespace vantelo

QTEST_MAIN(vantelo::MainWindowTest)
#include "main_window_test.moc"
