#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QtTest>
#include <memory>

// moc cannot read the UTF-8 identifiers of the window's controls; it needs none of these.
#ifndef Q_MOC_RUN
#include "calc/numbers.h"
#include "calc/table.h"
#include "procedures/contract.h"
#include "procedures/help.h"
#include "tests/support/box_closer.h"
#include "tests/support/failure_cases.h"
#include "tests/ui/window_harness.h"
#include "ui/message_box.h"
#include "ui/platform.h"
#endif

namespace vantelo {

using namespace test_support;

namespace {

// Faces a box may be drawn in: the system's default, the window's own, and a wide one at
// sizes that stand for other systems' message fonts (Segoe UI 9 pt is narrower than
// DejaVu Sans 9 pt).
QList<QFont> boxFaces() {
    QList<QFont> faces{QApplication::font()};
    for (const auto& [family, points] :
         {std::pair{windowFaceFamily(), 9.0}, std::pair{QStringLiteral("DejaVu Sans"), 9.0},
          std::pair{QStringLiteral("DejaVu Sans"), 10.0}}) {
        QFont font(family);
        font.setPointSizeF(points);
        faces << font;
    }
    return faces;
}

// What is wrong with how the box shows its text: the view's width and height must hold the
// whole laid-out text and no more, nothing scrolls, and the box lies within the screen's
// width with the view in it.
QString whatIsHidden(const QMessageBox& box, const QString& text) {
    const QTextEdit* view = boxTextView(&box);
    if (view == nullptr) {
        return QStringLiteral("no text view");
    }
    const QTextDocument* document = view->document();
    const QRect screen = box.screen()->availableGeometry();
    QStringList hidden;
    if (document->toPlainText() != text) {
        hidden << QStringLiteral("the view holds another text");
    }
    if (document->size().width() > view->viewport()->width() + 0.5 ||
        document->size().height() > view->viewport()->height() + 0.5) {
        hidden << QStringLiteral("text %1×%2 in a view of %3×%4")
                      .arg(document->size().width())
                      .arg(document->size().height())
                      .arg(view->viewport()->width())
                      .arg(view->viewport()->height());
    }
    if (view->viewport()->height() > document->size().height() + view->fontMetrics().height()) {
        hidden << QStringLiteral("a view taller than its text");
    }
    if (view->horizontalScrollBar()->isVisible() || view->verticalScrollBar()->isVisible()) {
        hidden << QStringLiteral("a scroll bar");
    }
    if (!box.rect().contains(view->geometry())) {
        hidden << QStringLiteral("the view reaches out of the box");
    }
    if (box.frameGeometry().width() > screen.width()) {
        hidden << QStringLiteral("a box %1 wide on a screen %2 wide")
                      .arg(box.frameGeometry().width())
                      .arg(screen.width());
    }
    return hidden.join(QStringLiteral("; "));
}

class MessageBoxTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() {
        // No window or box may outlive its test.
        QTRY_VERIFY_WITH_TIMEOUT(QApplication::topLevelWidgets().isEmpty(), patience_ms);
    }

    void initTestCase() {
        const QScreen* screen = QGuiApplication::primaryScreen();
        qInfo("Screen %dx%d logical pixels at %g device pixels each",
              screen->availableGeometry().width(), screen->availableGeometry().height(),
              screen->devicePixelRatio());
    }

    // Every sentence that Calcular can show, in both conventions and every face, is read
    // whole: it wraps within a box no wider than Qt's own would be on this screen, and no
    // part of it hides behind a scroll bar or the box's edge.
    void everyFailureSentenceIsShownWhole() {
        const QFont before = QApplication::font();
        int shown = 0;
        for (const QFont& face : boxFaces()) {
            QApplication::setFont(face);
            for (const test_support::FailureCase& c : test_support::calcular_failures) {
                for (const char* sentence : {c.sentence(true), c.sentence(false)}) {
                    const QString text = QString::fromUtf8(sentence);
                    const auto box =
                        makeMessageBox(nullptr, text, QStringLiteral("Vantelo"), BoxKind::Message);
                    box->show();
                    QVERIFY(QTest::qWaitForWindowExposed(box.get()));
                    const QString hidden = whatIsHidden(*box, text);
                    QVERIFY2(hidden.isEmpty(), qPrintable(QStringLiteral("%1 %2 pt: %3: %4")
                                                              .arg(face.family())
                                                              .arg(face.pointSizeF())
                                                              .arg(text, hidden)));
                    // Qt's box is at most 500 pixels wide when it wraps; ours, no wider.
                    QVERIFY2(box->width() <= std::max(500, box->minimumSizeHint().width()),
                             qPrintable(QString::number(box->width())));
                    box->hide();
                    ++shown;
                }
            }
        }
        QApplication::setFont(before);
        QVERIFY(shown > 0);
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
                    const auto box =
                        makeMessageBox(nullptr, text, QStringLiteral("Vantelo"), BoxKind::Table);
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

    // Every kind of box, real and modal: it is plain and shows exactly its text and title,
    // in any locale. A drag selects part of the text while the focus stays on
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
        QString text, title, dragged, copiedDrag, copiedWhole, copiedLine, copiedInText;
        QString notPlain = QStringLiteral("not seen");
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
                notPlain = plainBoxFaults(box);
                QAbstractButton* ok = box->button(QMessageBox::Ok);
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
        QCOMPARE(notPlain, QString());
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
            QCOMPARE(pasted.size(),
                     23); // tableHeader, empty line, 20 rows, after the last line end
            for (int row = 1; row <= 20; ++row) {
                const QStringList cells = pasted[row + 1].split(QLatin1Char('\t'));
                QCOMPARE(cells.size(), 3);
                QCOMPARE(cells[0], QString::number(row));
            }
        }
        // Another program gets the last copy from the clipboard, after the box is gone.
        QCOMPARE(clipboardSeenFromOutside(), expected);
    }

    // The table and the helps keep their lines: no line is broken, and the box stays on the
    // screen, the text scrolling sideways only where the screen is too narrow for it, and down
    // where it is too short (the contract window's help on 800×600 was taller than the screen,
    // its OK button out of reach).
    void tableAndHelpKeepTheirLines() {
        const ContractLocale pt_br{pt_br_separators, pt_br_dates};
        const std::pair<QString, BoxKind> boxes[] = {
            {displayText(instalment_table("10.000,00", "2,00", 0, pt_br_separators)),
             BoxKind::Table},
            {displayText(help_text()), BoxKind::Help},
            {displayText(contract_help_text(pt_br)), BoxKind::Help}};
        for (const auto& [text, kind] : boxes) {
            const auto box = makeMessageBox(nullptr, text, QStringLiteral("Vantelo 3.0"), kind);
            box->show();
            QVERIFY(QTest::qWaitForWindowExposed(box.get()));
            const QTextEdit* view = boxTextView(box.get());
            QVERIFY(view != nullptr);
            for (QTextBlock block = view->document()->firstBlock(); block.isValid();
                 block = block.next()) {
                QCOMPARE(block.layout()->lineCount(), 1);
            }
            QVERIFY(box->rect().contains(view->geometry()));
            const QRect screen = box->screen()->availableGeometry();
            QVERIFY(box->frameGeometry().width() <= screen.width());
            QVERIFY2(box->frameGeometry().height() <= screen.height(),
                     qPrintable(QStringLiteral("a box %1 high on a screen %2 high")
                                    .arg(box->frameGeometry().height())
                                    .arg(screen.height())));
            // All of it can be read: scrolled where it does not fit.
            QVERIFY(view->verticalScrollBar()->maximum() == 0 ||
                    view->verticalScrollBar()->isVisible());
        }
    }
};

} // namespace
} // namespace vantelo

QTEST_MAIN(vantelo::MessageBoxTest)
#include "message_box_test.moc"
