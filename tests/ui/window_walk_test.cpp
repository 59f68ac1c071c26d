#include <QApplication>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>
#include <cstdio>

// moc cannot read the UTF-8 identifiers of the window's controls; it needs none of these.
#ifndef Q_MOC_RUN
#include "tests/support/patience.h"
#include "tests/ui/walk.h"
#include "ui/host.h"
#include "ui/platform.h"
#endif

namespace vantelo::walk {
namespace {

// A walk: random actions from a seed, or the actions of a script, one a line as a failing
// walk prints them.
struct Row {
    const char* name;
    quint32 seed;
    int count;
    const char* script;
};

// clang-format off
const Row rows[] = {
    {"seed 1", 1, 500, ""},
    {"seed 2", 2, 500, ""},
    {"seed 3", 3, 500, ""},
    {"seed 4", 4, 500, ""},
    // A hurried person: a calculation, Tabela clicked twice at once, a box dismissed by Esc
    // and the other by a click on Limpar behind it, then Enter; Tab and Shift+Tab past the
    // withdrawn Tabela; typing into a field as another is reformatted; Sair.
    {"hurried", 0, 0, R"(click Option4 6,8
fill Financiamento "10000"
fill Juros "2"
fill Meses "24"
click Calcular 30,15
double-click Tabela 30,15
key Esc
click Limpar 20,10
key Enter
key Tab
key Shift+Tab
key Shift+Tab
type "1e308"
click Prestação 40,10
type "١٢"
key Tab
click Sair 20,10
key Space
)"},
};
// clang-format on

} // namespace

class WindowWalkTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        installQtTranslations(*qApp, QLocale::system());
        dropFontCoverageWarnings();
    }

    void cleanup() {
        // No window or box may outlive its walk.
        QTRY_VERIFY_WITH_TIMEOUT(QApplication::topLevelWidgets().isEmpty(),
                                 test_support::patience_ms);
    }

    void walk_data() {
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("script");
        // scripts/walk.sh: one walk given, by its seed and count or by a script in a file.
        const QByteArray seed = qgetenv("VANTELO_WALK_SEED");
        if (!seed.isEmpty()) {
            QTest::addRow("seed %s", seed.constData())
                << seed.toUInt() << qEnvironmentVariableIntValue("VANTELO_WALK_COUNT") << QString();
            return;
        }
        const QString scriptFile = qEnvironmentVariable("VANTELO_WALK_SCRIPT");
        if (!scriptFile.isEmpty()) {
            QFile file(scriptFile);
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(scriptFile));
            QTest::addRow("script %s", qPrintable(scriptFile))
                << 0u << 0 << QString::fromUtf8(file.readAll());
            return;
        }
        for (const Row& row : rows) {
            QTest::newRow(row.name) << row.seed << row.count << QString::fromUtf8(row.script);
        }
    }

    // After every action: the rules of walk_checks.h. A failure reports the rule, the seed
    // and the actions that led to it.
    void walk() {
        QFETCH(quint32, seed);
        QFETCH(int, count);
        QFETCH(QString, script);
        // Whatever Qt warns about is noise on the console.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        const Separators separators = separatorsOf(QLocale::system());

        std::optional<Walk> walk;
        if (script.isEmpty()) {
            walk.emplace(separators, seed, count);
        } else {
            std::vector<Action> actions;
            const QStringList lines = script.split(u'\n');
            for (qsizetype i = 0; i < lines.size(); ++i) {
                if (lines[i].trimmed().isEmpty() || lines[i].startsWith(u'#')) {
                    continue;
                }
                const std::optional<Action> action = parse(lines[i]);
                QVERIFY2(action, qPrintable(QStringLiteral("line %1 of the script is no action: %2")
                                                .arg(i + 1)
                                                .arg(lines[i])));
                actions.push_back(*action);
            }
            walk.emplace(separators, std::move(actions));
        }
        const Outcome outcome = walk->run();
        if (outcome.failure) {
            // In full: Qt Test shortens the message of a failure.
            std::fputs(qPrintable(*outcome.failure + u'\n'), stdout);
            std::fflush(stdout);
            QFAIL(qPrintable(outcome.failure->section(u'\n', 0, 1)));
        }
        qInfo("%d actions ran clean; the program started %d times, completed %d calculations "
              "and showed %d boxes",
              outcome.actions, outcome.starts, outcome.calculations, outcome.boxes);
    }
};

} // namespace vantelo::walk

QTEST_MAIN(vantelo::walk::WindowWalkTest)
#include "window_walk_test.moc"
