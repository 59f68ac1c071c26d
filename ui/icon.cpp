#include "ui/icon.h"

#include <QEvent>
#include <QGuiApplication>
#include <QIconEngine>
#include <QMetaObject>
#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

// The resources live in a static library: nothing else would pull them into the program.
static void initResources() {
    Q_INIT_RESOURCE(vantelo);
}

namespace vantelo {

namespace {

struct IconImage {
    QString fileName;
    QSize size;
};

int area(const QSize& size) {
    return size.width() * size.height();
}

// Qt's own engine (Qt 6.4) decodes every file as it is added, whatever size it is given.
// This one keeps each file with its size and decodes it only when a size is asked for that
// Qt's engine would draw from that image: Windows, which asks for the title bar's and the
// task bar's sizes, decodes two of them; X, which takes every size, all of them; a window
// closed before it was given its icon, none. What it draws is Qt's engine's own drawing of
// the chosen image, so every size, mode and state looks as with Qt's engine.
class ImagesBySizeEngine final : public QIconEngine {
public:
    // At least one image.
    explicit ImagesBySizeEngine(std::vector<IconImage> images)
        : images_(std::move(images)), decoded_(images_.size()) {
        Q_ASSERT(!images_.empty());
    }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        // Qt's engine lists only the images added for the mode and state asked for.
        QList<QSize> sizes;
        if (mode == QIcon::Normal && state == QIcon::Off) {
            for (const IconImage& image : images_) {
                sizes << image.size;
            }
        }
        return sizes;
    }

    // As Qt's engine answers it, from the sizes given, without decoding.
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        QSize actual = images_[bestImageFor(size)].size;
        if (actual.width() > size.width() || actual.height() > size.height()) {
            actual.scale(size, Qt::KeepAspectRatio);
        }
        return actual;
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return drawnFrom(size).pixmap(size, 1.0, mode, state);
    }

    // The images are all of scale 1: a scaled display gets the image chosen for the size in
    // device pixels, as from Qt's engine.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal) override {
        return pixmap(size, mode, state);
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        const QPaintDevice* device = painter->device();
        const qreal scale =
            device != nullptr ? device->devicePixelRatio() : qApp->devicePixelRatio();
        painter->drawPixmap(rect, scaledPixmap(rect.size() * scale, mode, state, scale));
    }

    QIconEngine* clone() const override { return new ImagesBySizeEngine(*this); }

private:
    // The image Qt's engine draws a size from: of the images at least that large the
    // smallest, or else the largest; of two of one size, the one added last.
    std::size_t bestImageFor(const QSize& size) const {
        std::size_t best = 0;
        for (std::size_t i = 1; i < images_.size(); ++i) {
            const int candidate = area(images_[i].size);
            const int current = area(images_[best].size);
            const int chosen = std::min(candidate, current) >= area(size)
                                   ? std::min(candidate, current)
                                   : std::max(candidate, current);
            if (chosen == candidate) {
                best = i;
            }
        }
        return best;
    }

    // Qt's engine holding the one image the size is drawn from, decoded the first time.
    const QIcon& drawnFrom(const QSize& size) {
        const std::size_t index = bestImageFor(size);
        if (!decoded_[index]) {
            QIcon icon;
            icon.addFile(images_[index].fileName, images_[index].size);
            decoded_[index] = std::move(icon);
        }
        return *decoded_[index];
    }

    std::vector<IconImage> images_;
    std::vector<std::optional<QIcon>> decoded_;
};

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
    // First: of two images of one size, Qt shows the one added last.
    std::vector<IconImage> images = {{QStringLiteral(":/icons/vantelo-32-2.png"), {32, 32}},
                                     {QStringLiteral(":/icons/vantelo-32-16.png"), {32, 32}},
                                     {QStringLiteral(":/icons/vantelo-16-16.png"), {16, 16}}};
    // The title bar, the task bar and Alt+Tab ask for larger images on a scaled display
    // (24 and 48 pixels at 150 %); each size has its own, none is a blurred enlargement.
    for (const int size : {20, 24, 40, 48, 64, 128, 256}) {
        images.push_back({QStringLiteral(":/icons/vantelo-%1.png").arg(size), {size, size}});
    }
    return QIcon(new ImagesBySizeEngine(std::move(images)));
}

void showIconAfterFirstPaint(QWidget* window) {
    new IconAfterFirstPaint(window);
}

} // namespace vantelo
