// A Qt generic plugin that measures a program from outside its code: loaded only when
// QT_QPA_GENERIC_PLUGINS=firstpaint names it, it waits for the first paint of a top-level
// window, lets that paint and its flush to the screen finish, prints the wall-clock time
// and the peak resident memory so far, and ends the program. Normal runs never load it.
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QGenericPlugin>
#include <QWidget>
#include <cstdio>
#include <ctime>

namespace {

// VmHWM, the peak resident set of this process so far, in KiB.
long peakResidentKiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
        if (line.startsWith("VmHWM:")) {
            return line.mid(6).trimmed().split(' ').first().toLong();
        }
    }
    return -1;
}

class FirstPaintWatch : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!seen_ && event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->isWindow()) {
            seen_ = true;
            // Queued: runs once the whole window has painted and been flushed.
            QMetaObject::invokeMethod(this, &FirstPaintWatch::report, Qt::QueuedConnection);
        }
        return false;
    }

private:
    void report() {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        std::fprintf(stderr, "first-paint-us=%lld peak-rss-kib=%ld\n",
                     static_cast<long long>(now.tv_sec) * 1000000 + now.tv_nsec / 1000,
                     peakResidentKiB());
        std::fflush(stderr);
        QCoreApplication::quit();
    }

    bool seen_ = false;
};

class FirstPaintPlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "first_paint.json")

public:
    QObject* create(const QString&, const QString&) override {
        // The application deletes what a generic plugin creates: no parent here.
        auto* watch = new FirstPaintWatch;
        QCoreApplication::instance()->installEventFilter(watch);
        return watch;
    }
};

} // namespace

#include "first_paint_plugin.moc"
