#include "ui/icon.h"

#include <QEvent>
#include <QMetaObject>
#include <QWidget>

// The resources live in a static library: nothing else would pull them into the program.
static void initResources() {
    Q_INIT_RESOURCE(vantelo);
}

namespace vantelo {

namespace {

// A window manager shows the icon once the window is on screen: the images are decoded once
// the window has drawn itself, not while it is built, before anything shows.
class IconAfterFirstPaint : public QObject {
public:
    explicit IconAfterFirstPaint(QWidget* window) : QObject(window), window_(window) {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::Paint) {
            window_->removeEventFilter(this);
            // Queued: the paint and its flush to the screen come first.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    window_->setWindowIcon(programIcon());
                    deleteLater();
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    QWidget* window_;
};

} // namespace

QIcon programIcon() {
    initResources();
    QIcon icon;
    // First: of two images of one size, Qt shows the one added last.
    icon.addFile(QStringLiteral(":/icons/vantelo-32-2.png"), QSize(32, 32));
    icon.addFile(QStringLiteral(":/icons/vantelo-32-16.png"), QSize(32, 32));
    icon.addFile(QStringLiteral(":/icons/vantelo-16-16.png"), QSize(16, 16));
    // The title bar, the task bar and Alt+Tab ask for larger images on a scaled display
    // (24 and 48 pixels at 150 %); each size has its own, none is a blurred enlargement.
    // Given with their sizes, they are read only when asked for.
    for (const int size : {20, 24, 40, 48, 64, 128, 256}) {
        icon.addFile(QStringLiteral(":/icons/vantelo-%1.png").arg(size), QSize(size, size));
    }
    return icon;
}

void showIconAfterFirstPaint(QWidget* window) {
    new IconAfterFirstPaint(window);
}

} // namespace vantelo
