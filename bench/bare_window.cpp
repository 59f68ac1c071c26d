// The toolkit's floor for start-up time and memory: an application with one empty window
// of the calculator's size, shown as the calculator shows its own.
#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget window;
    window.resize(425, 337);
    window.show();
    return QApplication::exec();
}
