// The toolkit's floor for start-up time and memory: an application with one empty window of
// the calculator's size, placed and shown as the calculator shows its own.
#include <QApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget window;
    window.setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, QSize(425, 337),
                                           window.screen()->availableGeometry()));
    window.show();
    return QApplication::exec();
}
