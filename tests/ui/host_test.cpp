// What the host supplies: Qt's own texts in the user's language, the locale's separators, the date.

#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>
#include <algorithm>
#include <memory>

// moc cannot read the UTF-8 identifiers of the window's controls; it needs none of these.
#ifndef Q_MOC_RUN
#include "tests/ui/window_harness.h"
#include "ui/host.h"
#endif

namespace vantelo {

using namespace test_support;

class HostTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { qtTranslated_ = installQtTranslations(*qApp, QLocale::system()); }

    void cleanup() {
        // No window or box may outlive its test.
        QTRY_VERIFY_WITH_TIMEOUT(QApplication::topLevelWidgets().isEmpty(), patience_ms);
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
        QTRY_VERIFY_WITH_TIMEOUT(menu.isNull(), test_support::patience_ms); // deleted on close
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
};

} // namespace vantelo

QTEST_MAIN(vantelo::HostTest)
#include "host_test.moc"
