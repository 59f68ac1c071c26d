#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QtTest>
#include <functional>

namespace vantelo::test_support {

// Closes the next message box once it runs modally, by Enter or the key given, after
// letting the test look at it while it is open. A box that will not close is rejected, so
// the test fails instead of blocking.
class BoxCloser : public QObject {
public:
    using Inspect = std::function<void(QMessageBox*)>;

    void start(Inspect inspect = {}, Qt::Key closeKey = Qt::Key_Enter) {
        inspect_ = std::move(inspect);
        closeKey_ = closeKey;
        seen_ = 0;
        attempts_ = 0;
        connect(&timer_, &QTimer::timeout, this, &BoxCloser::poll, Qt::UniqueConnection);
        timer_.start(20);
    }

    // How many boxes were shown and closed since start().
    int seen() const { return seen_; }
    bool forced() const { return forced_; }

private:
    void poll() {
        // An inspection that waits for events must not see the box closed under it.
        if (inspecting_) {
            return;
        }
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible()) {
            return;
        }
        if (box != current_) {
            current_ = box;
            attempts_ = 0;
            ++seen_;
            if (inspect_) {
                inspecting_ = true;
                inspect_(box);
                inspecting_ = false;
            }
        }
        if (++attempts_ > 25) {
            forced_ = true;
            box->reject();
            return;
        }
        QTest::keyClick(box, closeKey_);
    }

    QTimer timer_;
    Inspect inspect_;
    Qt::Key closeKey_ = Qt::Key_Enter;
    bool inspecting_ = false;
    QPointer<QMessageBox> current_;
    int seen_ = 0;
    int attempts_ = 0;
    bool forced_ = false;
};

} // namespace vantelo::test_support
