// The floor for start-up time and memory that the calculator is held to: an application
// with one window of the calculator's size that shows one label in the default font, placed
// as the calculator places its own. Unlike an empty window it finds, loads and draws a face,
// as any window with text must.
#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QStyle>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget window;
    QLabel label(QStringLiteral("Financiamento"), &window);
    label.move(8, 8);
    window.setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, QSize(425, 337),
                                           window.screen()->availableGeometry()));
    window.show();
    return QApplication::exec();
}
