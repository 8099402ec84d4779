#pragma once
// Looking at the please-wait window while a step runs: whether it is on screen, and events run
// for a while (a step held in the middle, as the window's thread waits for the engine).
#include "ui/pleasewait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QString>
#include <QWidget>

#include <functional>

namespace tvtest {

inline bool pleaseWaitUp() {
    const tv::PleaseWaitWindow* w = tv::pleaseWaitWindow();
    return w && w->isVisible();
}

// The message of the window on screen ("" while none is up).
inline QString pleaseWaitMessage() { return pleaseWaitUp() ? tv::pleaseWaitWindow()->messageLabel()->text() : QString(); }

// Lets events run until `done` holds or `ms` have passed; whether it held.
inline bool runEventsUntil(const std::function<bool()>& done, int ms) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() >= ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// The main window as the please-wait window sees it: how often it was disabled for the window.
struct BusyCount : tv::BusyHost {
    QWidget window;
    int shown = 0;
    void setBusyEnabled(bool enabled) override { shown += enabled ? 0 : 1; }
    void focusMainPicture() override {}
    void focusMainWindow() override {}
    QWidget* busyParent() override { return &window; }
};

inline void runEvents(int ms) { runEventsUntil([] { return false; }, ms); }

}  // namespace tvtest
