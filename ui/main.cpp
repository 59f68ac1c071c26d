#include <QApplication>
#include <QDateTime>
#include <QLocale>

#include "ui/main_window.h"
#include "ui/system.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vantelo"));
    QGuiApplication::setDesktopFileName(QStringLiteral("com.example.vantelo"));
    vantelo::useFontSubstitutes();

    const QLocale locale = QLocale::system();
    vantelo::MainWindow window(vantelo::separatorsOf(locale), [locale] {
        return vantelo::dateText(locale, QDateTime::currentDateTime()).toStdString();
    });
    window.show();
    return QApplication::exec();
}
