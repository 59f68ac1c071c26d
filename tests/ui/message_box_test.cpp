#include <QApplication>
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
#include "procedures/help.h"
#include "tests/support/failure_cases.h"
#include "ui/message_box.h"
#include "ui/platform.h"
#endif

namespace vantelo {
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
                    const auto box = makeMessageBox(nullptr, text, QStringLiteral("Vantelo"));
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

    // The table and the help keep their lines: no line is broken, and the box stays on the
    // screen, the text scrolling sideways only where the screen is too narrow for it.
    void tableAndHelpKeepTheirLines() {
        for (const QString& text :
             {displayText(instalment_table("10.000,00", "2,00", 0, pt_br_separators)),
              displayText(help_text())}) {
            const auto box = makeMessageBox(nullptr, text, QStringLiteral("Vantelo 3.0"));
            box->show();
            QVERIFY(QTest::qWaitForWindowExposed(box.get()));
            const QTextEdit* view = boxTextView(box.get());
            QVERIFY(view != nullptr);
            for (QTextBlock block = view->document()->firstBlock(); block.isValid();
                 block = block.next()) {
                QCOMPARE(block.layout()->lineCount(), 1);
            }
            QVERIFY(box->rect().contains(view->geometry()));
            QVERIFY(box->frameGeometry().width() <= box->screen()->availableGeometry().width());
        }
    }
};

} // namespace
} // namespace vantelo

QTEST_MAIN(vantelo::MessageBoxTest)
#include "message_box_test.moc"
