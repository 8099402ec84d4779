#include "support/window_manager.h"
#include "support/child_process.h"
#include "support/test_util.h"

#include <QElapsedTimer>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QThread>
// Xlib's macros clash with names in GoogleTest and Qt: include it last.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace tvtest {

namespace {

// The window a property of `w` names; None when it is missing or not a window.
Window windowProperty(Display* d, Window w, Atom property) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Window named = None;
    if (XGetWindowProperty(d, w, property, 0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) ==
            Success &&
        data) {
        if (type == XA_WINDOW && format == 32 && count == 1) named = *reinterpret_cast<Window*>(data);
        XFree(data);
    }
    return named;
}

// Whether the window manager frames a window mapped now: a small window is mapped and looked at
// until it is shown and no longer a child of the root; it goes again either way. A window mapped
// while openbox is still starting is never framed: each try maps a window of its own.
bool managesWindows(const QString& display, int timeoutMs) {
    Display* d = XOpenDisplay(display.toLocal8Bit().constData());
    if (!d) return false;
    const Window root = DefaultRootWindow(d);
    bool framed = false;
    QElapsedTimer t;
    t.start();
    // A window mapped before openbox handles windows is never framed: each try maps another,
    // and waits longer than the one before for its frame (a busy machine frames slowly).
    for (int tryMs = 300; !framed && t.elapsed() < timeoutMs; tryMs *= 2) {
        const Window w = XCreateSimpleWindow(d, root, 0, 0, 10, 10, 0, 0, 0);
        XMapWindow(d, w);
        XSync(d, False);
        QElapsedTimer attempt;
        attempt.start();
        while (!framed && attempt.elapsed() < tryMs) {
            Window rootReturn = None, parent = None;
            Window* children = nullptr;
            unsigned int count = 0;
            XWindowAttributes attrs;
            if (XQueryTree(d, w, &rootReturn, &parent, &children, &count)) {
                if (children) XFree(children);
                framed = parent != root && XGetWindowAttributes(d, w, &attrs) && attrs.map_state == IsViewable;
            }
            if (!framed) QThread::msleep(20);
        }
        XDestroyWindow(d, w);
        XSync(d, False);
    }
    XCloseDisplay(d);
    return framed;
}

}  // namespace

bool windowManagerRuns(const QString& display) {
    Display* d = XOpenDisplay(display.toLocal8Bit().constData());
    if (!d) return false;
    const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
    const Window named = windowProperty(d, DefaultRootWindow(d), check);
    // A manager that went away can leave the root's property behind: the check window must exist
    // and point to itself.
    const bool runs = named != None && windowProperty(d, named, check) == named;
    XCloseDisplay(d);
    return runs;
}

WindowManager::WindowManager(const QString& display) : process_(std::make_unique<QProcess>()) {
    const QString openbox = QStandardPaths::findExecutable("openbox");
    if (openbox.isEmpty()) {
        error_ = "openbox is not installed";
        return;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display);
    process_->setProcessEnvironment(env);
    process_->setProcessChannelMode(QProcess::MergedChannels);
    endWithTheTest(*process_);
    process_->start(openbox, {"--sm-disable"});
    if (!process_->waitForStarted(5000)) {
        error_ = "openbox did not start";
        return;
    }
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < kHangMs && process_->state() == QProcess::Running) {
        if (windowManagerRuns(display)) {
            // openbox names itself before it handles windows: a window mapped in between stays
            // unmapped. It has started once it frames a window of its own.
            started_ = managesWindows(display, kHangMs - int(t.elapsed()));
            if (!started_) error_ = "openbox took the screen but frames no window";
            return;
        }
        QThread::msleep(20);
    }
    error_ = "openbox did not take the screen: " + QString::fromLocal8Bit(process_->readAll());
}

WindowManager::~WindowManager() {
    if (process_->state() != QProcess::NotRunning) {
        process_->terminate();
        if (!process_->waitForFinished(3000)) process_->kill();
        process_->waitForFinished(1000);
    }
}

}  // namespace tvtest
