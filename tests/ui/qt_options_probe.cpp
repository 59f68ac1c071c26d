// A Qt generic plugin for the command-line test. Loaded through Qt's own -plugin option,
// it waits for the first paint of a window, prints what Qt made of the other options on the
// line (platform, style, layout direction, the first window's size, the arguments that Qt
// left over) with that window's title, and ends the program. The program carries no test
// code.
#include <QApplication>
#include <QEvent>
#include <QGenericPlugin>
#include <QPointer>
#include <QStyle>
#include <QWidget>
#include <cstdio>

namespace {

class FirstPaintProbe : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The first paint of any widget: a window that its children cover whole gets none
        // of its own.
        if (!seen_ && event->type() == QEvent::Paint && watched->isWidgetType()) {
            seen_ = true;
            window_ = static_cast<QWidget*>(watched)->window();
            // Queued: the window has painted whole by then.
            QMetaObject::invokeMethod(this, &FirstPaintProbe::report, Qt::QueuedConnection);
        }
        return false;
    }

private:
    void report() {
        const QSize size = window_ ? window_->size() : QSize();
        const QString line =
            QStringLiteral("platform=%1 style=%2 direction=%3 size=%4x%5 arguments=%6 title=%7\n")
                .arg(QGuiApplication::platformName(), QApplication::style()->name(),
                     QGuiApplication::isRightToLeft() ? QStringLiteral("right-to-left")
                                                      : QStringLiteral("left-to-right"))
                .arg(size.width())
                .arg(size.height())
                .arg(QCoreApplication::arguments().size())
                .arg(window_ ? window_->windowTitle() : QString());
        std::fputs(line.toLocal8Bit().constData(), stdout);
        std::fflush(stdout);
        QCoreApplication::quit();
    }

    bool seen_ = false;
    QPointer<QWidget> window_;
};

class QtOptionsProbePlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "qt_options_probe.json")

public:
    QObject* create(const QString&, const QString&) override {
        // The application deletes what a generic plugin creates: no parent here.
        auto* probe = new FirstPaintProbe;
        QCoreApplication::instance()->installEventFilter(probe);
        return probe;
    }
};

} // namespace

#include "qt_options_probe.moc"
