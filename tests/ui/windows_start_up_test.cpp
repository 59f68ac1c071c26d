#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>

#include "ui/platform.h"

// Run with --print-arguments FILE ARG...: writes the command line as the program reads it,
// one argument a line, to FILE, and ends.
namespace {

int printArguments(int argc, char* argv[]) {
    const QStringList arguments = vantelo::commandLineArguments(argc, argv);
    QFile file(arguments.value(2));
    if (!file.open(QIODevice::WriteOnly)) {
        return 1;
    }
    file.write(arguments.mid(3).join(u'\n').toUtf8());
    return 0;
}

} // namespace

class WindowsStartUpTest : public QObject {
    Q_OBJECT

private slots:
    // On Linux an empty DISPLAY and WAYLAND_DISPLAY mean there is nowhere to open the
    // window; Windows has neither, and always has its desktop.
    void startsWithoutDisplayVariables() {
        qunsetenv("DISPLAY");
        qunsetenv("WAYLAND_DISPLAY");
        qunsetenv("QT_QPA_PLATFORM");
        QVERIFY(!vantelo::refusalToStart({QStringLiteral("vantelo.exe")}).has_value());
    }

    void readsTheCommandLine_data() {
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<QStringList>("read");
        // Arguments outside the ANSI code page (Greek, Cyrillic, CJK) arrive whole, as the
        // UTF-16 command line holds them, spaces and quotes included.
        const QStringList utf16 = {QStringLiteral("taxa π"), QStringLiteral("данные"),
                                   QStringLiteral("分期"), QStringLiteral("opção \"entrada\"")};
        QTest::newRow("outside the ANSI code page") << utf16 << utf16;
        // "/?" alone is how Windows asks a program for its help: read as --help. Within
        // another argument it stays as typed.
        QTest::newRow("/?") << QStringList{QStringLiteral("/?"), QStringLiteral("a/?"),
                                           QStringLiteral("/??")}
                            << QStringList{QStringLiteral("--help"), QStringLiteral("a/?"),
                                           QStringLiteral("/??")};
    }

    void readsTheCommandLine() {
        QFETCH(QStringList, sent);
        QFETCH(QStringList, read);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("arguments.txt"));
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    QStringList{QStringLiteral("--print-arguments"), file} + sent);
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitCode(), 0);
        QFile written(file);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(written.readAll()).split(u'\n'), read);
    }

    // The face the window asks for is the one it gets, never a fallback.
    void windowFaceIsInstalled() {
        QVERIFY2(QFontDatabase::hasFamily(vantelo::windowFaceFamily()),
                 qPrintable(vantelo::windowFaceFamily()));
        if (QFontDatabase::hasFamily(QStringLiteral("Microsoft Sans Serif"))) {
            QCOMPARE(vantelo::windowFaceFamily(), QStringLiteral("Microsoft Sans Serif"));
        }
    }
};

int main(int argc, char* argv[]) {
    if (argc > 2 && qstrcmp(argv[1], "--print-arguments") == 0) {
        return printArguments(argc, argv);
    }
    QApplication app(argc, argv);
    WindowsStartUpTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "windows_start_up_test.moc"
