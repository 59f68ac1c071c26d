// What a screen reader is told, through Qt's bridge to it: tests/ui/accessibility_test.sh runs
// these with the accessibility bus; elsewhere they are skipped.

#include <QAccessible>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTextBlock>
#include <QTextEdit>
#include <QtTest>
#include <algorithm>
#include <memory>

// moc cannot read the UTF-8 identifiers of the window's controls; it needs none of these.
#ifndef Q_MOC_RUN
#include "calc/table.h"
#include "tests/support/box_closer.h"
#include "tests/ui/window_harness.h"
#include "ui/host.h"
#endif

namespace vantelo {

using namespace test_support;

namespace {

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
               QTest::qWaitFor([] { return QAccessible::isActive(); }, test_support::patience_ms);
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
        QList<HeardEvent> matching;
        for (const HeardEvent& event : events()) {
            if (event.object == object && event.type == type) {
                matching << event;
            }
        }
        return matching;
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

class ScreenReaderTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() {
        // No window or box may outlive its test.
        QTRY_VERIFY_WITH_TIMEOUT(QApplication::topLevelWidgets().isEmpty(), patience_ms);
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
            return QString::fromStdString(test_support::with_separators(separators, en_us));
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
                 QString::fromStdString(test_support::with_separators(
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
};

} // namespace vantelo

QTEST_MAIN(vantelo::ScreenReaderTest)
#include "screen_reader_test.moc"
