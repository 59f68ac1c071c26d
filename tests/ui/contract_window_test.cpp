#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>
#include <algorithm>
#include <chrono>

// moc cannot read the UTF-8 identifiers of the main window's controls; it needs none of
// these.
#ifndef Q_MOC_RUN
#include "procedures/contract.h"
#include "procedures/window.h"
#include "tests/support/box_closer.h"
#include "tests/support/conventions.h"
#include "tests/support/dark_palette.h"
#include "tests/support/patience.h"
#include "ui/command_line.h"
#include "ui/contract_window.h"
#include "ui/controls.h"
#include "ui/host.h"
#include "ui/main_window.h"
#endif

namespace vantelo {
namespace {

using C = ContractControl;

constexpr std::chrono::year_month_day today{std::chrono::year{2024}, std::chrono::January,
                                            std::chrono::day{15}};

struct Shown {
    QString text;
    QString title;
};

// The program's host for the locale the test runs under, with a fixed day, boxes recorded
// instead of shown, and a save dialog that answers with the path set here.
struct Host {
    Host() {
        host = contractHostFor(QLocale::system());
        host.today = [] { return today; };
        host.present = [this](QWidget*, const QString& text, const QString& title, BoxKind) {
            boxes.append({text, title});
        };
        host.chooseSaveFile = [this](QWidget*, const QString& suggested) {
            suggestedName = suggested;
            return savePath;
        };
    }

    const Separators& separators() const { return host.locale.separators; }
    // A number written with en_US separators, in the locale's.
    QString number(const char* en_us) const {
        return QString::fromStdString(test_support::with_separators(separators(), en_us));
    }
    QString date(int y, unsigned m, unsigned d) const {
        return QString::fromStdString(format_date(
            {std::chrono::year{y}, std::chrono::month{m}, std::chrono::day{d}}, host.locale.dates));
    }

    QList<Shown> boxes;
    QString suggestedName;
    QString savePath;
    ContractHost host;
};

struct Harness : Host {
    Harness() : window(host) {}

    template <typename Widget = QWidget>
    Widget* get(ContractControl control) {
        return qobject_cast<Widget*>(window.control(control));
    }
    QString textOf(ContractControl control) {
        if (auto* label = get<QLabel>(control)) {
            return label->text();
        }
        if (auto* status = get<QStatusBar>(control)) {
            return status->currentMessage();
        }
        return get<QLineEdit>(control)->text();
    }
    QTableView* plan() { return get<QTableView>(C::Plano); }

    ContractCheckWindow window;
};

// Bare X servers activate no window by themselves, and focus events need an active one.
bool showActive(QWidget& window) {
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window, test_support::patience_ms);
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

// Tab to the next control, which must be the one named, and type the text over what it
// holds (Tab selects a field's whole text).
void tabAndType(const char* name, const QString& text = {}) {
    press(Qt::Key_Tab);
    QCOMPARE(focusedName(), QString::fromLatin1(name));
    if (!text.isEmpty()) {
        QTest::keyClicks(focused(), text);
    }
}

// The central bank's example of the CET, typed with the keyboard only from the first
// control: R$ 1.000,00 at 0,9489 % a month in 5 instalments, R$ 50,00 of fees and R$ 10,00
// of IOF paid at signing, signed on 15/01/2024; then Calcular by the space bar.
void typeCentralBankExample(Harness& h, const char* instalments = "5") {
    QCOMPARE(focusedName(), QStringLiteral("tipoValor"));
    tabAndType("valor", QStringLiteral("1000"));
    tabAndType("taxa", h.number("0.9489"));
    tabAndType("parcelas", QString::fromLatin1(instalments));
    tabAndType("sistema");
    tabAndType("dataContratacao");
    tabAndType("primeiraParcela");
    tabAndType("tarifas", QStringLiteral("50"));
    tabAndType("pagamentoTarifas");
    tabAndType("seguro");
    tabAndType("pagamentoSeguro");
    tabAndType("iof");
    press(Qt::Key_Down); // "informado em R$": the rates leave the tab order
    tabAndType("pagamentoIof");
    press(Qt::Key_Up); // "pago no ato"
    tabAndType("valorIof", QStringLiteral("10"));
    tabAndType("cetInformadoMensal");
    tabAndType("cetInformadoAnual", h.number("44.08"));
    tabAndType("calcular");
    press(Qt::Key_Space);
}

// What identifies a control of the main window as the user meets it.
QString describe(QWidget* widget) {
    QString text;
    if (auto* box = qobject_cast<QGroupBox*>(widget)) {
        text = box->title();
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        text = button->text();
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
        text = label->text();
    } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        text = edit->text();
    }
    QRect place = widget->geometry();
    return QStringLiteral("%1 %2 [%3] %4,%5 %6x%7 %8 %9 %10 %11")
        .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName(), text)
        .arg(place.x())
        .arg(place.y())
        .arg(place.width())
        .arg(place.height())
        .arg(widget->font().toString())
        .arg(widget->isEnabled())
        .arg(int(widget->focusPolicy()))
        .arg(widget->accessibleDescription());
}

QStringList mainWindowAsSeen(MainWindow& window) {
    QStringList seen{window.windowTitle(),
                     QStringLiteral("%1x%2").arg(window.width()).arg(window.height()),
                     QString::number(int(window.windowFlags()))};
    for (std::size_t i = 0; i < control_count; ++i) {
        seen << describe(window.control(static_cast<Control>(i)));
    }
    seen << QString::number(window.findChildren<QWidget*>().size());
    // The Tab order, from the first option round to it again.
    QWidget* stop = window.control(Control::Option1);
    for (int i = 0; i < 30; ++i) {
        seen << stop->objectName();
        stop = stop->nextInFocusChain();
    }
    return seen;
}

ContractCheckWindow* openContractWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* contract = dynamic_cast<ContractCheckWindow*>(widget)) {
            return contract;
        }
    }
    return nullptr;
}

// The main window as its user leaves it after solving for the rate: 5.000,00 in 12
// instalments of 600,00, without Entrada.
#ifndef Q_MOC_RUN
void solveMainWindowRate(MainWindow& window, const Host& host) {
    window.set_text(Control::Financiamento, host.number("5,000.00").toStdString());
    window.set_text(Control::Juros, "");
    window.set_text(Control::Meses, "12");
    window.set_text(Control::Prestação, host.number("600.00").toStdString());
    window.set_entrada(0);
    qobject_cast<QAbstractButton*>(window.control(Control::Option2))->setChecked(true);
    QTest::mouseClick(window.control(Control::Calcular), Qt::LeftButton);
}
#endif

// The part of a widget that its window and the widgets it lies in (a scrolled area) leave in
// view, in the window's coordinates.
QRect partInView(const QWidget* widget) {
    const QWidget* window = widget->window();
    QRect shown(widget->mapTo(window, QPoint(0, 0)), widget->size());
    for (const QWidget* outer = widget->parentWidget(); outer != window;
         outer = outer->parentWidget()) {
        shown &= QRect(outer->mapTo(window, QPoint(0, 0)), outer->size());
    }
    return shown & window->rect();
}

// Opens the context menu of a widget as a right click at its middle does, and chooses its
// entry at the index given; the entries as the menu showed them.
QStringList chooseFromContextMenu(QWidget* widget, int entry) {
    QStringList entries;
    QTimer::singleShot(50, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr) {
            return;
        }
        for (QAction* action : menu->actions()) {
            entries << action->text();
        }
        for (int i = 0; i <= entry; ++i) {
            QTest::keyClick(menu, Qt::Key_Down);
        }
        QTest::keyClick(menu, Qt::Key_Return);
    });
    const QPoint at = widget->rect().center();
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &click);
    return entries;
}

// A main window with the offer of the contract window, its four values filled in.
struct MainHarness : Host {
    MainHarness()
        : window(
              separators(), [] { return std::string("15/01/2024 10:00:00"); },
              [](QWidget*, const QString&, const QString&, BoxKind) {}) {
        offerContractWindow(window, host);
        window.set_text(Control::Financiamento, number("10,000.00").toStdString());
        window.set_text(Control::Juros, number("2.00").toStdString());
        window.set_text(Control::Meses, "24");
        window.set_entrada(1);
    }
    MainWindow window;
};

} // namespace

class ContractWindowTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() {
        // No window or box may outlive its test.
        QTRY_VERIFY_WITH_TIMEOUT(QApplication::topLevelWidgets().isEmpty(),
                                 test_support::patience_ms);
    }

    // State: a new window. Expected: its title, today and a month later in the locale's date
    // form, the IOF rates with the date they hold from, nothing calculated, the focus on the
    // first control.
    void startsWithTodaysContract() {
        Harness h;
        QCOMPARE(h.window.windowTitle(), QStringLiteral("Conferir um contrato - Vantelo"));
        QCOMPARE(h.textOf(C::DataContratacao), h.date(2024, 1, 15));
        QCOMPARE(h.textOf(C::PrimeiraParcela), h.date(2024, 2, 15));
        QCOMPARE(h.textOf(C::AliquotaAdicional), h.number("0.38"));
        QCOMPARE(h.textOf(C::AliquotaDiaria), h.number("0.0082"));
        QVERIFY(h.textOf(C::VigenciaIof).contains(h.date(2022, 1, 1)));
        QCOMPARE(h.plan()->model()->rowCount(), 0);
        QVERIFY(h.boxes.isEmpty());
        QVERIFY(showActive(h.window));
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("tipoValor"),
                                  test_support::patience_ms);
        h.window.close();
    }

    // Keyboard only, from the first control to Calcular: the results, the CET compared with
    // the one stated, and the plan holding the focus.
    void keyboardOnlyCalculation() {
        Harness h;
        QVERIFY(showActive(h.window));
        typeCentralBankExample(h);
        QVERIFY2(h.boxes.isEmpty(), qPrintable(h.boxes.value(0).text));
        QCOMPARE(h.textOf(C::PrimeiraPrestacao), h.number("205.73"));
        QCOMPARE(h.textOf(C::Recebido), h.number("940.00"));
        QCOMPARE(h.textOf(C::IofTotal), h.number("10.00"));
        QCOMPARE(h.textOf(C::CetMensal), h.number("3.09") + QStringLiteral(" %"));
        QCOMPARE(h.textOf(C::CetAnual), h.number("44.08") + QStringLiteral(" %"));
        QCOMPARE(h.textOf(C::Comparacao),
                 QStringLiteral("O CET a.a. informado no contrato, %1 %, confere com o calculado.")
                     .arg(h.number("44.08")));
        QCOMPARE(focusedName(), QStringLiteral("plano"));
        QCOMPARE(h.plan()->model()->rowCount(), 7); // row 0, 5 instalments, the totals
        QCOMPARE(h.plan()->currentIndex().row(), 0);

        // From the plan, Tab leaves the table; the arrows walk it.
        press(Qt::Key_Down);
        QCOMPARE(h.plan()->currentIndex().row(), 1);
        press(Qt::Key_Tab);
        QVERIFY(focusedName() != QStringLiteral("plano"));
        h.window.close();
    }

    // Enter in a field calculates, and a field without a valid value is named in a box and
    // takes the focus.
    void enterCalculatesAndABoxNamesTheField() {
        Harness h;
        QVERIFY(showActive(h.window));
        tabAndType("valor", QStringLiteral("1000"));
        tabAndType("taxa", QStringLiteral("abc"));
        press(Qt::Key_Return);
        QCOMPARE(h.boxes.size(), 1);
        QVERIFY2(h.boxes[0].text.startsWith(
                     QStringLiteral("O campo Taxa de juros mensal não contém um número")),
                 qPrintable(h.boxes[0].text));
        QCOMPARE(h.boxes[0].title, QStringLiteral("Conferir um contrato"));
        QTRY_COMPARE_WITH_TIMEOUT(focusedName(), QStringLiteral("taxa"), test_support::patience_ms);
        h.window.close();
    }

    // Ctrl+C on the plan copies it all as tab-separated text, numbers without digit groups.
    void copyKeyCopiesThePlan() {
        Harness h;
        QVERIFY(showActive(h.window));
        typeCentralBankExample(h);
        QGuiApplication::clipboard()->clear();
        press(Qt::Key_C, Qt::ControlModifier);
        const QString copied = QGuiApplication::clipboard()->text();
        QCOMPARE(copied, QString::fromStdString(plan_as_tsv(h.window.plan())));
        const QStringList lines = copied.split(QLatin1Char('\n'));
        QCOMPARE(lines[0], QStringLiteral("Nº\tVencimento\tPrestação\tJuros\tAmortização\tSaldo "
                                          "devedor\tIOF"));
        QCOMPARE(lines[1],
                 QStringLiteral("0\t%1\t\t\t\t%2\t").arg(h.date(2024, 1, 15), h.number("1000.00")));
        QVERIFY2(lines[7].startsWith(QStringLiteral("Total\t\t")), qPrintable(lines[7]));
        // The status line says so, as a status bar whose name a screen reader announces.
        QAccessibleInterface* status = QAccessible::queryAccessibleInterface(h.get(C::Situacao));
        QCOMPARE(status->role(), QAccessible::StatusBar);
        QCOMPARE(status->text(QAccessible::Name),
                 QStringLiteral("Plano copiado: 8 linhas, para colar numa planilha."));

        // The button does the same.
        QGuiApplication::clipboard()->clear();
        QTest::mouseClick(h.get(C::CopiarPlano), Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), copied);
        h.window.close();
    }

    // Ctrl+S saves the plan as CSV where the user says: semicolons and decimal commas in
    // pt_BR, commas and points in en_US.
    void saveKeyWritesTheCsv() {
        Harness h;
        QTemporaryDir folder;
        h.savePath = folder.filePath(QStringLiteral("plano.csv"));
        QVERIFY(showActive(h.window));
        typeCentralBankExample(h);
        press(Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(h.suggestedName, QStringLiteral("plano-de-pagamento.csv"));
        QFile file(h.savePath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QCOMPARE(bytes.toStdString(), plan_as_csv(h.window.plan()));
        const QString delimiter = h.separators().decimal == "," ? ";" : ",";
        const QString firstRow =
            QStringList{"1", h.date(2024, 2, 15), h.number("205.73"), ""}.join(delimiter);
        QVERIFY2(bytes.contains(firstRow.toUtf8()), bytes.constData());
        QVERIFY(h.boxes.isEmpty());
        QCOMPARE(h.textOf(C::Situacao),
                 QStringLiteral("Plano salvo em %1.").arg(QDir::toNativeSeparators(h.savePath)));

        // A folder that cannot be written is told in a box.
        h.savePath = folder.filePath(QStringLiteral("não existe/plano.csv"));
        QTest::mouseClick(h.get(C::SalvarPlano), Qt::LeftButton);
        QCOMPARE(h.boxes.size(), 1);
        QVERIFY2(h.boxes[0].text.startsWith(QStringLiteral("Não foi possível salvar o plano em ")),
                 qPrintable(h.boxes[0].text));
        h.window.close();
    }

    // The plan's context menu offers its commands, each done by its procedure.
    void planMenuCopiesAndSaves() {
        Harness h;
        QTemporaryDir folder;
        h.savePath = folder.filePath(QStringLiteral("plano.csv"));
        QVERIFY(showActive(h.window));
        typeCentralBankExample(h);
        QWidget* rows = h.plan()->viewport();
        QGuiApplication::clipboard()->clear();
        const QStringList entries = chooseFromContextMenu(rows, 0);
        const QString copy = QKeySequence(QKeySequence::Copy).toString(QKeySequence::NativeText);
        const QString save = QKeySequence(QKeySequence::Save).toString(QKeySequence::NativeText);
        QCOMPARE(entries, QStringList({QStringLiteral("Copiar plano\t") + copy,
                                       QStringLiteral("Salvar CSV...\t") + save}));
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QString::fromStdString(plan_as_tsv(h.window.plan())));
        chooseFromContextMenu(rows, 1);
        QFile file(h.savePath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll().toStdString(), plan_as_csv(h.window.plan()));
        QVERIFY(h.boxes.isEmpty());
        h.window.close();
    }

    // Leaving a field rewrites it in the locale's form, as the main window does; a text that
    // holds no value stays as typed, and no box is shown.
    void leavingAFieldRewritesIt() {
        Harness h;
        QVERIFY(showActive(h.window));
        tabAndType("valor", QStringLiteral("R$ 60000"));
        tabAndType("taxa", QStringLiteral("abc"));
        QCOMPARE(h.textOf(C::Valor), h.number("60,000.00"));
        tabAndType("parcelas");
        QCOMPARE(h.textOf(C::Taxa), QStringLiteral("abc"));
        QVERIFY(h.boxes.isEmpty());
        // Not while a box has the focus; by the mouse too.
        h.get<QLineEdit>(C::Tarifas)->setText(QStringLiteral("50"));
        press(Qt::Key_Return); // a box names the rate, which keeps its text
        QCOMPARE(h.boxes.size(), 1);
        QCOMPARE(h.textOf(C::Taxa), QStringLiteral("abc"));
        QTest::mouseClick(h.get(C::Tarifas), Qt::LeftButton);
        QTest::mouseClick(h.get(C::Seguro), Qt::LeftButton);
        QCOMPARE(h.textOf(C::Tarifas), h.number("50.00"));
        h.window.close();
    }

    // On the smallest screen the window is made for, 800 × 600 (ctest runs this program on
    // one), opened from the main window with a plan of 24 instalments: every field, command
    // and result is on the screen and whole, not scrolled away, and the plan shows a few
    // rows with its totals. On a larger screen the same holds.
    void everythingInViewOnASmallScreen() {
        Harness h;
        h.window.takeMainWindowValues(
            {h.number("10,000.00").toStdString(), h.number("2.00").toStdString(), "24", "", false});
        QVERIFY(showActive(h.window));
        QVERIFY2(h.boxes.isEmpty(), qPrintable(h.boxes.value(0).text));
        const QRect screen = h.window.screen()->availableGeometry();
        QVERIFY2(screen.contains(h.window.frameGeometry()),
                 qPrintable(QStringLiteral("frame %1,%2 %3x%4, window %5,%6 %7x%8")
                                .arg(h.window.frameGeometry().x())
                                .arg(h.window.frameGeometry().y())
                                .arg(h.window.frameGeometry().width())
                                .arg(h.window.frameGeometry().height())
                                .arg(h.window.geometry().x())
                                .arg(h.window.geometry().y())
                                .arg(h.window.width())
                                .arg(h.window.height())));
        for (std::size_t i = 0; i < contract_control_count; ++i) {
            QWidget* widget = h.window.control(static_cast<ContractControl>(i));
            const QRect place(widget->mapToGlobal(QPoint(0, 0)), widget->size());
            const QRect inView = partInView(widget);
            QVERIFY2(widget->isVisible() && screen.contains(place) &&
                         inView.size() == widget->size(),
                     qPrintable(QStringLiteral("%1 at %2,%3 %4x%5, in view %6x%7")
                                    .arg(widget->objectName())
                                    .arg(place.x())
                                    .arg(place.y())
                                    .arg(place.width())
                                    .arg(place.height())
                                    .arg(inView.width())
                                    .arg(inView.height())));
        }
        QTableView* plan = h.plan();
        const int wholeRows = plan->viewport()->height() / plan->rowHeight(0);
        qInfo("Screen %dx%d, window %dx%d, %d rows of the plan in view", screen.width(),
              screen.height(), h.window.frameGeometry().width(), h.window.frameGeometry().height(),
              wholeRows);
        QVERIFY2(wholeRows >= 5, qPrintable(QString::number(wholeRows)));
        const auto* totals = h.window.findChild<QTableView*>(QStringLiteral("totaisPlano"));
        QVERIFY(totals != nullptr && totals->isVisible());
        QCOMPARE(partInView(totals).size(), totals->size());
        QCOMPARE(totals->model()->index(0, 0).data().toString(), QStringLiteral("Total"));
        QCOMPARE(totals->model()->index(0, 2).data().toString(), h.number("12,689.07"));

        // Scrolled to its end, the plan's own last row shows the totals, and the line gives way.
        plan->scrollToBottom();
        QTRY_VERIFY_WITH_TIMEOUT(!totals->isVisible(), test_support::patience_ms);
        const int last = plan->model()->rowCount() - 1;
        QVERIFY(plan->rowViewportPosition(last) + plan->rowHeight(last) <=
                plan->viewport()->height());
        plan->scrollToTop();
        QTRY_VERIFY_WITH_TIMEOUT(totals->isVisible(), test_support::patience_ms);
        h.window.close();
    }

    // F1 and the button show the help, which states the conventions.
    void helpByF1AndByItsButton() {
        Harness h;
        QVERIFY(showActive(h.window));
        press(Qt::Key_F1);
        QTest::mouseClick(h.get(C::Ajuda), Qt::LeftButton);
        QCOMPARE(h.boxes.size(), 2);
        QCOMPARE(h.boxes[0].text, displayText(contract_help_text(h.host.locale)));
        QCOMPARE(h.boxes[1].text, h.boxes[0].text);
        QVERIFY(
            h.boxes[0].text.simplified().contains(QStringLiteral("(1 + CET anual)^(1/12) - 1")));
        h.window.close();
    }

    // A screen reader announces the help's box as it announces the main window's help: by
    // the name Ajuda and the hint that it reads line by line, not as a message.
    void helpBoxIsAnnouncedAsTheMainWindowsHelp() {
        Host real;
        real.host.present = execMessageBox;
        MainWindow main(
            real.separators(), [] { return std::string("x"); }, execMessageBox);
        ContractCheckWindow contract(real.host);
        QStringList announced;
        const std::pair<QWidget*, QWidget*> helps[] = {{&main, main.control(Control::Ajuda)},
                                                       {&contract, contract.control(C::Ajuda)}};
        for (const auto& [window, button] : helps) {
            QVERIFY(showActive(*window));
            test_support::BoxCloser closer;
            closer.start([&](QMessageBox* box) {
                QTextEdit* view = boxTextView(box);
                QAccessibleInterface* text =
                    view != nullptr ? QAccessible::queryAccessibleInterface(view) : nullptr;
                announced << (text != nullptr ? text->text(QAccessible::Name) + " | " +
                                                    text->text(QAccessible::Description)
                                              : QStringLiteral("no text view"));
            });
            if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
                QTest::ignoreMessage(QtWarningMsg,
                                     "This plugin does not support propagateSizeHints()");
            }
            QTest::mouseClick(button, Qt::LeftButton);
            QCOMPARE(closer.seen(), 1);
            QVERIFY(!closer.forced());
        }
        const QString help = QStringLiteral("Ajuda | Leia linha a linha com as setas.");
        QCOMPARE(announced, QStringList({help, help}));
    }

    // A plan of 420 instalments fills the table, whose last rows are the last instalment and
    // the totals.
    void longPlanFillsTheTable() {
        Harness h;
        QVERIFY(showActive(h.window));
        typeCentralBankExample(h, "420");
        QVERIFY2(h.boxes.isEmpty(), qPrintable(h.boxes.value(0).text));
        QAbstractItemModel* model = h.plan()->model();
        QCOMPARE(model->rowCount(), 422);
        QCOMPARE(model->index(420, 0).data().toString(), QStringLiteral("420"));
        QCOMPARE(model->index(420, 5).data().toString(), h.number("0.00"));
        QCOMPARE(model->index(421, 0).data().toString(), QStringLiteral("Total"));
        h.window.close();
    }

    // The plan as a screen reader finds it: a table named by its frame, each cell read with
    // its column's header, the CET in the table's description; each result named by its
    // caption.
    void screenReaderFindsThePlanWithItsHeaders() {
        Harness h;
        QVERIFY(showActive(h.window));
        typeCentralBankExample(h);
        QAccessibleInterface* table = QAccessible::queryAccessibleInterface(h.plan());
        QVERIFY(table != nullptr && table->tableInterface() != nullptr);
        QCOMPARE(table->text(QAccessible::Name), QStringLiteral("Plano de pagamento"));
        // The CET first, then the comparison with the one stated, each figure said once.
        QCOMPARE(table->text(QAccessible::Description),
                 QStringLiteral("CET de %1 % ao mês e %2 % ao ano. O CET a.a. informado no "
                                "contrato confere com o calculado.")
                     .arg(h.number("3.09"), h.number("44.08")));
        QAccessibleTableInterface* cells = table->tableInterface();
        QCOMPARE(cells->rowCount(), 7);
        QCOMPARE(cells->columnCount(), 7);
        QAccessibleInterface* due = cells->cellAt(1, 1);
        QCOMPARE(due->text(QAccessible::Name), h.date(2024, 2, 15));
        const QList<QAccessibleInterface*> header = due->tableCellInterface()->columnHeaderCells();
        // Qt 6.4 makes the header cells anew for each call and keeps none: handed to Qt's
        // cache of interfaces, they are deleted with it.
        for (QAccessibleInterface* cell : header) {
            if (QAccessible::uniqueId(cell) == 0) {
                QAccessible::registerAccessibleInterface(cell);
            }
        }
        QCOMPARE(header.size(), 1);
        QCOMPARE(header[0]->text(QAccessible::Name), QStringLiteral("Vencimento"));

        const std::pair<ContractControl, const char*> named[] = {
            {C::CetMensal, "CET a.m."},
            {C::CetAnual, "CET a.a."},
            {C::Recebido, "Recebido pelo cliente"},
            {C::TotalPago, "Total pago (inclui o pago no ato)"},
            {C::Valor, "Valor liberado ao cliente (R$)"},
            {C::CetInformadoAnual, "CET informado a.a. (%)"},
        };
        for (const auto& [control, name] : named) {
            QAccessibleInterface* field = QAccessible::queryAccessibleInterface(h.get(control));
            QCOMPARE(field->text(QAccessible::Name), QString::fromUtf8(name));
        }
        // The amount is named by the kind chosen.
        h.get<QComboBox>(C::TipoValor)->setCurrentIndex(choices::valor_financiado);
        QCOMPARE(QAccessible::queryAccessibleInterface(h.get(C::Valor))->text(QAccessible::Name),
                 QStringLiteral("Valor financiado (R$)"));
        h.window.close();
    }

    // What a screen reader is told after Calcular, with Qt's bridge active: the plan takes
    // the focus, described by the CET, and each arrow key a cell with its text.
    void screenReaderHearsTheCetWhenThePlanTakesTheFocus() {
        if (!qEnvironmentVariableIsSet("VANTELO_ACCESSIBILITY_BRIDGE") ||
            !QTest::qWaitFor([] { return QAccessible::isActive(); }, test_support::patience_ms)) {
            QSKIP("no accessibility bridge: tests/ui/accessibility_test.sh runs this test");
        }
        Harness h;
        QVERIFY(showActive(h.window));
        static QStringList heard;
        heard.clear();
        QAccessible::installUpdateHandler([](QAccessibleEvent* event) {
            QAccessibleInterface* accessible = event->accessibleInterface();
            if (accessible != nullptr && event->type() == QAccessible::Focus) {
                heard << QStringLiteral("%1 | %2 | %3")
                             .arg(accessible->text(QAccessible::Name),
                                  accessible->text(QAccessible::Description))
                             .arg(int(accessible->role()), 0, 16);
                if (qEnvironmentVariableIsSet("VANTELO_PRINT_ACCESSIBILITY")) {
                    qInfo().noquote() << "focus:" << heard.last();
                }
            }
        });
        typeCentralBankExample(h);
        press(Qt::Key_Down);
        press(Qt::Key_Right);
        QAccessible::installUpdateHandler(nullptr);
        const QString cet = QStringLiteral("CET de %1 % ao mês e %2 % ao ano. ")
                                .arg(h.number("3.09"), h.number("44.08"));
        const auto plan = std::find_if(heard.begin(), heard.end(), [](const QString& event) {
            return event.startsWith(QStringLiteral("Plano de pagamento | "));
        });
        QVERIFY2(plan != heard.end(), qPrintable(heard.join(QLatin1Char('\n'))));
        QVERIFY2(plan->contains(cet), qPrintable(*plan));
        QVERIFY2(heard.last().startsWith(h.date(2024, 2, 15) + QStringLiteral(" | ")),
                 qPrintable(heard.join(QLatin1Char('\n'))));
        h.window.close();
    }

    // With Qt's bridge active, what the status line says reaches the screen reader: the
    // status bar's name changes to it, which the reader announces.
    void screenReaderHearsTheStatusLine() {
        if (!qEnvironmentVariableIsSet("VANTELO_ACCESSIBILITY_BRIDGE") ||
            !QTest::qWaitFor([] { return QAccessible::isActive(); }, test_support::patience_ms)) {
            QSKIP("no accessibility bridge: tests/ui/accessibility_test.sh runs this test");
        }
        Harness h;
        QVERIFY(showActive(h.window));
        typeCentralBankExample(h);
        static QStringList heard;
        heard.clear();
        QAccessible::installUpdateHandler([](QAccessibleEvent* event) {
            QAccessibleInterface* accessible = event->accessibleInterface();
            if (accessible != nullptr && event->type() == QAccessible::NameChanged &&
                accessible->role() == QAccessible::StatusBar) {
                heard << accessible->text(QAccessible::Name);
            }
        });
        press(Qt::Key_C, Qt::ControlModifier);
        QAccessible::installUpdateHandler(nullptr);
        QCOMPARE(heard,
                 QStringList{QStringLiteral("Plano copiado: 8 linhas, para colar numa planilha.")});
        h.window.close();
    }

    // F2 on the main window opens the contract window once, with its Financiamento, Juros,
    // Meses and Entrada, calculated at once.
    void mainWindowKeyOpensItWithTheMainValues() {
        MainHarness m;
        QVERIFY(showActive(m.window));
        QVERIFY(openContractWindow() == nullptr); // built only when it opens
        press(contractWindowKey);
        ContractCheckWindow* contract = openContractWindow();
        QVERIFY(contract != nullptr);
        QVERIFY(QTest::qWaitForWindowActive(contract, test_support::patience_ms));
        auto text = [contract](ContractControl control) {
            return QString::fromStdString(contract->text(control));
        };
        QCOMPARE(contract->choice(C::TipoValor), choices::valor_financiado);
        QCOMPARE(text(C::Valor), m.number("10,000.00"));
        QCOMPARE(text(C::Taxa), m.number("2.00"));
        QCOMPARE(text(C::Parcelas), QStringLiteral("24"));
        QCOMPARE(text(C::PrimeiraParcela), m.date(2024, 1, 15)); // Entrada: on the day
        QCOMPARE(plan_cells(contract->plan(), CellUse::Screen).rows.size(), 25u);
        QCOMPARE(focusedName(), QStringLiteral("plano"));

        // Again from the main window: the same window, with the values as they are now.
        m.window.set_entrada(0);
        QVERIFY(showActive(m.window));
        press(contractWindowKey);
        QCOMPARE(openContractWindow(), contract);
        QCOMPARE(text(C::PrimeiraParcela), m.date(2024, 2, 15));

        // Closing the main window closes it too.
        m.window.close();
        QTRY_VERIFY_WITH_TIMEOUT(openContractWindow() == nullptr, test_support::patience_ms);
    }

    // The rate the main window solved for is carried so that it gives the same instalment:
    // 5.000,00 in 12 of 600,00 is 6,11 % there, whose instalment is 599,99; 6,1104 % here.
    void mainWindowRateGivesItsInstalment() {
        MainHarness m;
        QVERIFY(showActive(m.window));
        solveMainWindowRate(m.window, m);
        QCOMPARE(QString::fromStdString(m.window.text(Control::Juros)), m.number("6.11"));
        QVERIFY(showActive(m.window));
        press(contractWindowKey);
        ContractCheckWindow* contract = openContractWindow();
        QVERIFY(contract != nullptr);
        QCOMPARE(QString::fromStdString(contract->text(C::Taxa)), m.number("6.1104"));
        QCOMPARE(QString::fromStdString(contract->text(C::PrimeiraPrestacao)), m.number("600.00"));
        m.window.close();
        QTRY_VERIFY_WITH_TIMEOUT(openContractWindow() == nullptr, test_support::patience_ms);
    }

    // The context menu of the window (here by the keyboard's menu key on an option) has the
    // entry that opens the contract window.
    void mainWindowMenuOpensIt() {
        MainHarness m;
        QVERIFY(showActive(m.window));
        QString entries;
        QTimer::singleShot(50, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (menu == nullptr) {
                return;
            }
            for (QAction* action : menu->actions()) {
                entries += action->text() + QLatin1Char('\t') +
                           action->shortcut().toString(QKeySequence::NativeText);
            }
            QTest::keyClick(menu, Qt::Key_Down);
            QTest::keyClick(menu, Qt::Key_Return);
        });
        QWidget* option = m.window.control(Control::Option1);
        const QPoint at = option->rect().center();
        QContextMenuEvent event(QContextMenuEvent::Keyboard, at, option->mapToGlobal(at));
        QApplication::sendEvent(option, &event);
        QCOMPARE(entries, QStringLiteral("Conferir um contrato...\tF2"));
        QTRY_VERIFY_WITH_TIMEOUT(openContractWindow() != nullptr, test_support::patience_ms);
        QCOMPARE(openContractWindow()->text(C::Parcelas), std::string("24"));
        m.window.close();
        QTRY_VERIFY_WITH_TIMEOUT(openContractWindow() == nullptr, test_support::patience_ms);
    }

    // The offer adds no control to the main window and changes none: every control's kind,
    // name, caption, place, font, state and description, the window's title, size and flags,
    // and the Tab order are those of a main window without it.
    void mainWindowIsUnchanged() {
        Host plain;
        MainWindow without(
            plain.separators(), [] { return std::string("x"); },
            [](QWidget*, const QString&, const QString&, BoxKind) {});
        MainHarness m;
        m.window.set_text(Control::Financiamento, "");
        m.window.set_text(Control::Juros, "");
        m.window.set_text(Control::Meses, "");
        m.window.set_entrada(0);
        m.window.set_text(Control::Resultados, "x");
        QCOMPARE(mainWindowAsSeen(m.window), mainWindowAsSeen(without));
    }

    // --cet opens the contract window alone; without it the calculator opens.
    void commandLineAsksForTheContractWindow() {
        QVERIFY(contractWindowRequested({QStringLiteral("vantelo"), QStringLiteral("--cet")}));
        QVERIFY(contractWindowRequested({QStringLiteral("vantelo"), QStringLiteral("-style"),
                                         QStringLiteral("Fusion"), QStringLiteral("-cet")}));
        QVERIFY(!contractWindowRequested({QStringLiteral("vantelo")}));
        QVERIFY(!answerCommandLine({QStringLiteral("vantelo"), QStringLiteral("--cet")}));
        const auto help = answerCommandLine({QStringLiteral("vantelo"), QStringLiteral("--help")});
        QVERIFY(help && help->output.contains(QStringLiteral("  --cet ")));
    }

    // The locale's date form as the contract window writes and reads its dates: where the
    // locale's short date has a four-digit year, the same text as Qt's.
    void dateFormComesFromTheLocale() {
        using Order = DateForm::Order;
        const std::pair<const char*, DateForm> forms[] = {
            {"pt_BR", pt_br_dates},
            {"en_US", en_us_dates},
            {"de_DE", {Order::DayMonthYear, ".", true}},
            {"hu_HU", {Order::YearMonthDay, ". ", true}},
            {"zh_CN", {Order::YearMonthDay, "/", false}},
            {"C", {Order::YearMonthDay, "-", true}},
        };
        for (const auto& [name, form] : forms) {
            QVERIFY2(dateFormOf(QLocale(QString::fromLatin1(name))) == form, name);
        }
        const QDate day(2026, 3, 5);
        for (const char* name : {"pt_BR", "fr_FR", "sv_SE", "ja_JP", "zh_CN"}) {
            const QLocale locale(QString::fromLatin1(name));
            QCOMPARE(QString::fromStdString(format_date(toYearMonthDay(day), dateFormOf(locale))),
                     locale.toString(day, QLocale::ShortFormat));
        }
    }

    // In a dark theme the frames' captions keep a readable red and every text its contrast.
    void darkThemeKeepsTheCaptionsReadable() {
        const QPalette saved = QApplication::palette();
        QApplication::setPalette(test_support::darkPalette());
        {
            Harness h;
            const QList<QGroupBox*> frames = h.window.findChildren<QGroupBox*>();
            QCOMPARE(frames.size(), 4);
            for (QGroupBox* frame : frames) {
                const QColor background = frame->palette().color(frame->backgroundRole());
                QVERIFY2(contrastRatio(captionRed(background), background) >= 4.5,
                         qPrintable(frame->title()));
            }
            auto* field = h.get(C::Valor);
            QVERIFY(contrastRatio(field->palette().color(QPalette::Text),
                                  field->palette().color(QPalette::Base)) >= 4.5);
        }
        QApplication::setPalette(saved);
    }
};

} // namespace vantelo

QTEST_MAIN(vantelo::ContractWindowTest)
#include "contract_window_test.moc"
