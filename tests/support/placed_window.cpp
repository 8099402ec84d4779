#include "support/placed_window.h"
#include "support/test_util.h"

#include <QElapsedTimer>
#include <QThread>
// Xlib's macros clash with names in GoogleTest and Qt: include it last.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace tvtest {

namespace {

Display* dpy(void* d) { return static_cast<Display*>(d); }

// The window's rectangle on the screen, its border left out.
QRect rootRect(Display* d, Window w) {
    XWindowAttributes attrs;
    if (!XGetWindowAttributes(d, w, &attrs)) return {};
    int x = 0, y = 0;
    Window child = 0;
    if (!XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &x, &y, &child)) return {};
    return QRect(x, y, attrs.width, attrs.height);
}

// The child of the root that holds `w` (`w` itself when it is one); None when it is gone.
Window topAncestor(Display* d, Window w) {
    const Window root = DefaultRootWindow(d);
    for (int depth = 0; depth < 16; ++depth) {
        Window rootReturn = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(d, w, &rootReturn, &parent, &children, &count)) return None;
        if (children) XFree(children);
        if (parent == root || parent == None) return w;
        w = parent;
    }
    return None;
}

template <class F>
QRect onDisplay(const QString& display, F&& read) {
    Display* d = XOpenDisplay(display.toLocal8Bit().constData());
    if (!d) return {};
    const QRect r = read(d);
    XCloseDisplay(d);
    return r;
}

}  // namespace

QRect clientGeometry(const QString& display, std::uint64_t window) {
    return onDisplay(display, [&](Display* d) { return rootRect(d, Window(window)); });
}

QRect frameGeometry(const QString& display, std::uint64_t window) {
    return onDisplay(display, [&](Display* d) {
        const Window top = topAncestor(d, Window(window));
        if (top == None) return QRect();
        // The frame's border, if it has one, is part of what the user sees.
        XWindowAttributes attrs;
        if (!XGetWindowAttributes(d, top, &attrs)) return QRect();
        return rootRect(d, top).adjusted(-attrs.border_width, -attrs.border_width, attrs.border_width,
                                         attrs.border_width);
    });
}

bool restoreFromMaximized(const QString& display, std::uint64_t window) {
    Display* d = XOpenDisplay(display.toLocal8Bit().constData());
    if (!d) return false;
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = Window(window);
    ev.xclient.message_type = XInternAtom(d, "_NET_WM_STATE", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = 0;  // remove
    ev.xclient.data.l[1] = long(XInternAtom(d, "_NET_WM_STATE_MAXIMIZED_VERT", False));
    ev.xclient.data.l[2] = long(XInternAtom(d, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
    ev.xclient.data.l[3] = 1;  // from a normal application
    const bool sent = XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
    XSync(d, False);
    XCloseDisplay(d);
    return sent;
}

PlacedWindow::PlacedWindow(const QString& display, const QString& title, const QRect& place) {
    Display* d = XOpenDisplay(display.toLocal8Bit().constData());
    if (!d) return;
    display_ = d;
    const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), place.x(), place.y(), unsigned(place.width()),
                                         unsigned(place.height()), 0, 0, WhitePixel(d, DefaultScreen(d)));
    window_ = w;
    XStoreName(d, w, title.toUtf8().constData());
    XSizeHints* hints = XAllocSizeHints();
    hints->flags = USPosition | USSize;
    hints->x = place.x();
    hints->y = place.y();
    hints->width = place.width();
    hints->height = place.height();
    XSetWMNormalHints(d, w, hints);
    XFree(hints);
    XSelectInput(d, w, StructureNotifyMask);
    XMapWindow(d, w);
    XSync(d, False);
    QElapsedTimer t;
    t.start();
    while (!shown_ && t.elapsed() < kHangMs) {
        XWindowAttributes attrs;
        shown_ = XGetWindowAttributes(d, w, &attrs) && attrs.map_state == IsViewable;
        if (!shown_) QThread::msleep(20);
    }
    // A window manager reparents the window into its frame and may move it once more as it
    // settles: wait until its place holds still.
    QRect last = rootRect(d, w);
    for (int still = 0; shown_ && still < 5 && t.elapsed() < kHangMs;) {
        QThread::msleep(40);
        const QRect now = rootRect(d, w);
        still = now == last ? still + 1 : 0;
        last = now;
    }
}

PlacedWindow::~PlacedWindow() {
    if (!display_) return;
    XDestroyWindow(dpy(display_), Window(window_));
    XCloseDisplay(dpy(display_));
}

}  // namespace tvtest
