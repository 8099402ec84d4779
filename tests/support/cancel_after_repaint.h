// Presses the please-wait window's Cancel the way a user does in the middle of long work: once
// `ready()` holds, it asks the window to repaint, and only after the window has painted does it
// click Cancel and call `clicked()`. A window thread blocked by the work never paints, so the
// click never comes and `hasClicked()` stays false.
#pragma once

#include "ui/pleasewait.h"

#include <QEvent>
#include <QObject>
#include <QPushButton>
#include <QTimer>

#include <functional>

namespace tvtest {

class CancelAfterRepaint : public QObject {
public:
    CancelAfterRepaint(std::function<bool()> ready, std::function<void()> clicked)
        : ready_(std::move(ready)), clicked_(std::move(clicked)) {
        QObject::connect(&poll_, &QTimer::timeout, this, [this] { step(); });
        poll_.start(1);
    }
    ~CancelAfterRepaint() override { poll_.stop(); }

    bool hasClicked() const { return clicked; }

    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints_;
        return false;
    }

private:
    void step() {
        tv::PleaseWaitWindow* w = tv::pleaseWaitWindow();
        if (clicked || !w || !ready_()) return;
        if (paintsBefore_ < 0) {
            w->installEventFilter(this);
            paintsBefore_ = paints_;
            w->update();
        } else if (paints_ > paintsBefore_) {
            clicked = true;
            w->cancelButton()->click();
            clicked_();
        }
    }

    std::function<bool()> ready_;
    std::function<void()> clicked_;
    QTimer poll_;
    int paints_ = 0;
    int paintsBefore_ = -1;
    bool clicked = false;
};

}  // namespace tvtest
