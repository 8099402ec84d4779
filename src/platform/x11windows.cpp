/*
 * Wraps one Xlib connection, opened by the constructor and closed by the destructor, behind the
 * X11Windows methods, each of which does nothing and reports failure or an empty result when no
 * connection was opened. Windows are found by reading the root's _NET_CLIENT_LIST or by walking
 * the root's children with XQueryTree; titles come from _NET_WM_NAME, then WM_NAME, and owning
 * processes from _NET_WM_PID. Other programs' windows get client messages or direct move and raise
 * requests, while covers and press catchers are override-redirect windows this connection makes
 * itself. The stack watch keeps state between calls: waitForStackChange selects root substructure
 * events once, and endStackWatch deselects them and drops what is queued.
 */
#include "platform/x11windows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace tv {
namespace {

// display_ is kept as void* so the header needs no Xlib; every use casts it back here.
Display* dpy(void* d) { return static_cast<Display*>(d); }

// X errors (a window that vanished between listing and asking) must not end the program.
int ignoreXError(Display*, XErrorEvent*) { return 0; }

// The 32-bit items of a window's property of the given type, at most `most` of them; nothing
// when the property is missing or of another kind.
std::optional<std::vector<unsigned long>> longs(Display* d, Window w, Atom property, Atom type, long most) {
    Atom actual = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::optional<std::vector<unsigned long>> out;
    // A property atom of None, from an only-if-exists lookup that found no atom, gives nothing
    // without a server request; `most` counts 32-bit units, and a missing property fails the
    // format check.
    if (property != None &&
        XGetWindowProperty(d, w, property, 0, most, False, type, &actual, &format, &count, &after, &data) == Success &&
        data && format == 32) {
        // Xlib hands format-32 items back as an array of C longs, one per item, even where long is
        // 64 bits wide, so they are read as unsigned long.
        const auto* items = reinterpret_cast<const unsigned long*>(data);
        out.emplace(items, items + count);
    }
    // Freed whenever Xlib gave data back, also when the format check rejected it.
    if (data) XFree(data);
    return out;
}

// A window this process made, marked with this process's id as its other windows are, shown
// above all others; 0 when it was not made.
Window showOwnWindow(Display* d, Window w) {
    // A zero id from the caller is passed through as the failure value, with nothing set or
    // mapped.
    if (!w) return 0;
    // _NET_WM_PID is a format-32 CARDINAL, which Xlib takes as an array of longs, so the id is
    // widened to unsigned long first.
    const unsigned long pid = static_cast<unsigned long>(getpid());
    XChangeProperty(d, w, XInternAtom(d, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
    // Maps and raises to the top of the stack in one request; both callers make override-redirect
    // windows, which no window manager holds back.
    XMapRaised(d, w);
    // Waits until the server has processed the requests, so the window is up and any error has
    // passed the ignoring handler before the id is returned.
    XSync(d, False);
    return w;
}

}  // namespace

X11Windows::X11Windows(const QString& display) {
    const QByteArray name = display.toLocal8Bit();
    // An empty name passes null, which makes Xlib use the DISPLAY environment variable.
    display_ = XOpenDisplay(display.isEmpty() ? nullptr : name.constData());
    // Xlib's error handler is process-wide, so this one covers every X connection in the process
    // from here on.
    if (display_) XSetErrorHandler(ignoreXError);
}

X11Windows::~X11Windows() {
    if (display_) XCloseDisplay(dpy(display_));
}

QString X11Windows::titleOf(unsigned long window) const {
    Display* d = dpy(display_);
    // Both atoms are interned with creation allowed, so they are never None here.
    const Atom netWmName = XInternAtom(d, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // Reads up to 1024 32-bit units, 4096 bytes, of the UTF-8 name; a longer title is cut there.
    if (XGetWindowProperty(d, window, netWmName, 0, 1024, False, utf8, &type, &format, &count, &after, &data) ==
            Success &&
        data) {
        const QString title = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<int>(count));
        XFree(data);
        // An empty _NET_WM_NAME falls through to WM_NAME instead of giving an empty title.
        if (!title.isEmpty()) return title;
    }
    char* name = nullptr;
    // The older WM_NAME, decoded in the local 8-bit encoding; an empty QString when the window has
    // neither name.
    if (XFetchName(d, window, &name) && name) {
        const QString title = QString::fromLocal8Bit(name);
        XFree(name);
        return title;
    }
    return QString();
}

std::vector<TopWindow> X11Windows::topLevelWindows() const {
    std::vector<TopWindow> result;
    if (!display_) return result;
    Display* d = dpy(display_);
    const Window root = DefaultRootWindow(d);
    // Interned only-if-exists: when no EWMH window manager ever ran, the atom is None and longs
    // gives nothing, so the root's children are listed instead; a client list that exists is
    // returned as it is, even when empty.
    if (const auto clients = longs(d, root, XInternAtom(d, "_NET_CLIENT_LIST", True), XA_WINDOW, 65536)) {
        for (const unsigned long w : *clients) result.push_back({w, titleOf(w)});
        return result;
    }
    Window rootReturn = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(d, root, &rootReturn, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count; ++i) {
            XWindowAttributes attrs;
            // Only viewable children that leave placement to the window manager; override-redirect
            // windows such as menus and covers are left out here.
            if (XGetWindowAttributes(d, children[i], &attrs) && attrs.map_state == IsViewable &&
                !attrs.override_redirect)
                result.push_back({children[i], titleOf(children[i])});
        }
        if (children) XFree(children);
    }
    return result;
}

std::vector<TopWindow> X11Windows::windowsWithTitleContaining(const QString& part) const {
    std::vector<TopWindow> found;
    for (const TopWindow& w : topLevelWindows())
        if (w.title.contains(part, Qt::CaseSensitive)) found.push_back(w);
    return found;
}

namespace {

// Sends a 32-bit client message about `window` to `target` with the given event mask.
bool sendClientMessage(Display* d, Window target, long mask, Window window, const char* type, long l0, long l1,
                       long l3 = 0) {
    // Value-initialized, so data.l[2] and every slot not set stay 0.
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = window;
    ev.xclient.message_type = XInternAtom(d, type, False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = l0;
    ev.xclient.data.l[1] = l1;
    ev.xclient.data.l[3] = l3;
    // Nonzero says only that Xlib could convert and queue the event, not that it was delivered or
    // acted on.
    const bool sent = XSendEvent(d, target, False, mask, &ev) != 0;
    // Pushes the request out without waiting for a reply, unlike XSync.
    XFlush(d);
    return sent;
}

}  // namespace

bool X11Windows::closeWindow(std::uint64_t id) const {
    if (!display_) return false;
    Display* d = dpy(display_);
    // Sent to the window itself with no event mask, which delivers it to the client that made the
    // window; l[0] names the WM_DELETE_WINDOW protocol and l[1] is the timestamp.
    return sendClientMessage(d, id, NoEventMask, id, "WM_PROTOCOLS",
                             static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False)), CurrentTime);
}

bool X11Windows::keepAbove(std::uint64_t id, bool above) const {
    if (!display_) return false;
    // Sent to the root with the substructure masks, as EWMH asks of state changes, so that the
    // window manager receives it; data.l[3] = 1 is the source indication of a normal application.
    Display* d = dpy(display_);
    // _NET_WM_STATE_ADD (1) or _REMOVE (0) of _NET_WM_STATE_ABOVE, asked of the window manager.
    return sendClientMessage(d, DefaultRootWindow(d), SubstructureRedirectMask | SubstructureNotifyMask, id,
                             "_NET_WM_STATE", above ? 1 : 0,
                             static_cast<long>(XInternAtom(d, "_NET_WM_STATE_ABOVE", False)), 1);
}

std::vector<TopWindow> X11Windows::mappedTopWindows() const {
    // Starts from the managed list and adds every viewable child of the root not yet in it,
    // override-redirect ones included.
    std::vector<TopWindow> result = topLevelWindows();
    if (!display_) return result;
    Display* d = dpy(display_);
    Window rootReturn = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(d, DefaultRootWindow(d), &rootReturn, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count; ++i) {
            XWindowAttributes attrs;
            if (!XGetWindowAttributes(d, children[i], &attrs) || attrs.map_state != IsViewable) continue;
            bool known = false;
            // Linear search over the list built so far; a child already listed by id is skipped,
            // so no window appears twice.
            for (const TopWindow& w : result) known = known || w.id == children[i];
            if (!known) result.push_back({children[i], titleOf(children[i])});
        }
        if (children) XFree(children);
    }
    return result;
}

namespace {

std::int64_t pidProperty(Display* d, Window w) {
    const auto pid = longs(d, w, XInternAtom(d, "_NET_WM_PID", True), XA_CARDINAL, 1);
    // Only a property with exactly one item counts as a process id; anything else gives 0.
    return pid && pid->size() == 1 ? std::int64_t(pid->front()) : 0;
}

}  // namespace

std::int64_t X11Windows::processOf(std::uint64_t id) const {
    if (!display_) return 0;
    Display* d = dpy(display_);
    // The window's own _NET_WM_PID answers first; 0 from it means none was found.
    if (const std::int64_t pid = pidProperty(d, id)) return pid;
    // Windows that do not name their process (full-screen windows often do not) are told by
    // their connection: every window a client makes carries the client's resource base, and one
    // of the client's windows usually names the process.
    const XID mask = reinterpret_cast<_XPrivDisplay>(d)->private4;  // the resource id mask
    // Clearing the mask bits leaves the resource base: with mask 0x1FFFFF, window 0x3A00007 has
    // base 0x3A00000, shared by every id made by the same client.
    const XID base = id & ~mask;
    std::int64_t pid = 0;
    Window rootReturn = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(d, DefaultRootWindow(d), &rootReturn, &parent, &children, &count)) {
        // Stops at the first root child with the same base that names a process; the window itself
        // is skipped, since it was already asked.
        for (unsigned int i = 0; i < count && !pid; ++i)
            if ((children[i] & ~mask) == base && children[i] != id) pid = pidProperty(d, children[i]);
        if (children) XFree(children);
    }
    return pid;
}

QRect clientRequestForFrame(const QRect& area, const QMargins& frame, int gravity) {
    // Each side is kept at least 1 pixel, so a frame wider than the area still gives a usable
    // size.
    const QSize client(std::max(1, area.width() - frame.left() - frame.right()),
                       std::max(1, area.height() - frame.top() - frame.bottom()));
    // Static gravity asks for the client's own place inside the frame: area (0,0 800x600) with
    // frame left 2, top 20, right 2, bottom 2 gives (2,20 796x578).
    if (gravity == StaticGravity) return QRect(area.topLeft() + QPoint(frame.left(), frame.top()), client);
    // The column and the row of the reference point: 0 the left or top edge, 1 the middle,
    // 2 the right or bottom edge (north-west when the window names no gravity).
    const int column = gravity >= NorthWestGravity && gravity <= SouthEastGravity ? (gravity - 1) % 3 : 0;
    const int row = gravity >= NorthWestGravity && gravity <= SouthEastGravity ? (gravity - 1) / 3 : 0;
    // The frame's surplus is placed by the reference point: in the same example south-east (9)
    // gives column 2 and row 2, so (4,22); center (5) gives (2,11); north-west, or any gravity
    // outside 1..9, gives (0,0).
    const int spareX = frame.left() + frame.right(), spareY = frame.top() + frame.bottom();
    return QRect(QPoint(area.x() + spareX * column / 2, area.y() + spareY * row / 2), client);
}

QRect X11Windows::geometry(std::uint64_t id) const {
    if (!display_) return {};
    Display* d = dpy(display_);
    XWindowAttributes attrs;
    // Fails for a window that is gone; the ignoring error handler keeps that from ending the
    // program.
    if (!XGetWindowAttributes(d, id, &attrs)) return {};
    int x = 0, y = 0;
    Window child = 0;
    // Translating the origin to the root gives the client area's top-left in screen coordinates,
    // whatever the reparenting; width and height are the inside size without the border.
    if (!XTranslateCoordinates(d, id, DefaultRootWindow(d), 0, 0, &x, &y, &child)) return {};
    return QRect(x, y, attrs.width, attrs.height);
}

std::uint64_t X11Windows::topLevelOf(std::uint64_t id) const {
    if (!display_) return 0;
    Display* d = dpy(display_);
    const Window root = DefaultRootWindow(d);
    Window top = id;
    for (;;) {
        Window rootReturn = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        // A failing query, as for a window that is gone, gives 0 rather than a partial walk.
        if (!XQueryTree(d, top, &rootReturn, &parent, &children, &count)) return 0;
        if (children) XFree(children);
        // Stops at the root's child; a parent of 0 only comes from the root itself, which is then
        // returned as its own top.
        if (parent == root || parent == 0) return top;
        top = parent;
    }
}

QRect X11Windows::framedGeometry(std::uint64_t id) const {
    if (!display_) return {};
    Display* d = dpy(display_);
    XWindowAttributes attrs;
    // The inner window must be viewable too, so a window unmapped inside a still-mapped frame
    // gives an empty rectangle.
    if (!XGetWindowAttributes(d, id, &attrs) || attrs.map_state != IsViewable) return {};
    const Window top = topLevelOf(id);
    // attrs is reused for the top window, whose x and y are relative to the root and so are screen
    // coordinates; its border is added on both sides.
    if (!top || !XGetWindowAttributes(d, top, &attrs) || attrs.map_state != IsViewable) return {};
    const int border = attrs.border_width;
    return QRect(attrs.x, attrs.y, attrs.width + 2 * border, attrs.height + 2 * border);
}

QMargins X11Windows::frameExtents(std::uint64_t id) const {
    if (!display_) return {};
    Display* d = dpy(display_);
    const auto e = longs(d, id, XInternAtom(d, "_NET_FRAME_EXTENTS", True), XA_CARDINAL, 4);
    // The property orders left, right, top, bottom, while QMargins takes left, top, right, bottom,
    // hence the indices 0, 2, 1, 3.
    if (e && e->size() == 4) return QMargins(int((*e)[0]), int((*e)[2]), int((*e)[1]), int((*e)[3]));  // l, r, t, b
    // A window manager that does not say: the frame is the child of the root that holds the
    // window.
    const Window frame = topLevelOf(id);
    // A window that is itself the root's child has no frame to measure, so no margins.
    if (!frame || frame == Window(id)) return {};
    XWindowAttributes outer;
    if (!XGetWindowAttributes(d, frame, &outer)) return {};
    const QRect client = geometry(id);
    if (client.isEmpty()) return {};
    const QRect framed(outer.x, outer.y, outer.width + 2 * outer.border_width, outer.height + 2 * outer.border_width);
    // Example: client (102,120 800x600) in a frame at (100,100 804x622) gives left 2, top 20,
    // right 2, bottom 2.
    return QMargins(client.left() - framed.left(), client.top() - framed.top(), framed.right() - client.right(),
                    framed.bottom() - client.bottom());
}

bool X11Windows::placeOnTop(std::uint64_t id, const QRect& r) const {
    if (!display_ || r.isEmpty()) return false;
    Display* d = dpy(display_);
    XSizeHints hints{};
    long supplied = 0;
    // Without a gravity in WM_NORMAL_HINTS the window is treated as north-west, the ICCCM default.
    const int gravity =
        XGetWMNormalHints(d, id, &hints, &supplied) && (hints.flags & PWinGravity) ? hints.win_gravity : NorthWestGravity;
    // The request is for the client window; the window manager places the frame from it by the
    // gravity and may still adjust it, so true says only that the requests were sent.
    const QRect asked = clientRequestForFrame(r, frameExtents(id), gravity);
    XMoveResizeWindow(d, id, asked.x(), asked.y(), unsigned(asked.width()), unsigned(asked.height()));
    XRaiseWindow(d, id);
    // Round trip, so the move, resize and raise are processed before the caller looks again.
    XSync(d, False);
    return true;
}

bool X11Windows::raise(std::uint64_t id) const {
    if (!display_) return false;
    Display* d = dpy(display_);
    XRaiseWindow(d, id);
    XSync(d, False);
    return true;
}

std::uint64_t X11Windows::createCover(const QRect& r) const {
    if (!display_ || r.isEmpty()) return 0;
    Display* d = dpy(display_);
    const int screen = DefaultScreen(d);
    XSetWindowAttributes attrs{};
    // Override-redirect keeps the window manager from framing or moving it; the black background
    // shows as soon as it is mapped, with no drawing by this program.
    attrs.override_redirect = True;
    attrs.background_pixel = BlackPixel(d, screen);
    attrs.border_pixel = BlackPixel(d, screen);
    // Border width 0, with the parent's depth and visual.
    const Window w = XCreateWindow(d, DefaultRootWindow(d), r.x(), r.y(), unsigned(r.width()), unsigned(r.height()), 0,
                                   CopyFromParent, InputOutput, CopyFromParent,
                                   CWOverrideRedirect | CWBackPixel | CWBorderPixel, &attrs);
    return showOwnWindow(d, w);
}

bool X11Windows::waitForStackChange(int ms, const std::vector<std::uint64_t>& own) {
    if (!display_) return false;
    Display* d = dpy(display_);
    // Selected on the first wait only and kept until endStackWatch; XSelectInput replaces this
    // connection's earlier event mask on the root.
    if (!watchingStack_) {
        XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
        XSync(d, False);
        watchingStack_ = true;
    }
    // Drains every queued event, those about this program's own windows included, and reports
    // whether a create, map, configure (which covers restacking) or reparent concerned another
    // window.
    const auto changed = [&] {
        bool any = false;
        while (XPending(d) > 0) {
            XEvent e;
            XNextEvent(d, &e);
            Window w = None;
            switch (e.type) {
            case CreateNotify: w = e.xcreatewindow.window; break;
            case MapNotify: w = e.xmap.window; break;
            case ConfigureNotify: w = e.xconfigure.window; break;
            case ReparentNotify: w = e.xreparent.window; break;
            default: break;
            }
            // Events for windows in `own` are read and dropped without counting.
            if (w != None && std::find(own.begin(), own.end(), std::uint64_t(w)) == own.end()) any = true;
        }
        return any;
    };
    // Events already queued answer at once, without waiting.
    if (changed()) return true;
    pollfd fd{ConnectionNumber(d), POLLIN, 0};
    // A timeout or poll error gives false; otherwise the arrived events are judged once, so events
    // only about own windows give false without waiting out the rest of `ms`.
    if (poll(&fd, 1, ms) <= 0) return false;
    return changed();
}

void X11Windows::endStackWatch() {
    if (!display_ || !watchingStack_) return;
    Display* d = dpy(display_);
    XSelectInput(d, DefaultRootWindow(d), NoEventMask);
    XSync(d, True);  // and the events not yet read go
    watchingStack_ = false;
}

std::uint64_t X11Windows::createPressCatcher(const QRect& r) const {
    if (!display_ || r.isEmpty()) return 0;
    Display* d = dpy(display_);
    XSetWindowAttributes attrs{};
    attrs.override_redirect = True;
    // Selecting button presses in its own attributes makes this connection the one that receives
    // them.
    attrs.event_mask = ButtonPressMask;
    // An InputOnly window must have border width 0 and depth 0 or the server refuses it; it draws
    // nothing, so what lies beneath stays visible.
    const Window w = XCreateWindow(d, DefaultRootWindow(d), r.x(), r.y(), unsigned(r.width()), unsigned(r.height()), 0,
                                   0, InputOnly, CopyFromParent, CWOverrideRedirect | CWEventMask, &attrs);
    return showOwnWindow(d, w);
}

std::vector<QPoint> X11Windows::takePresses(std::uint64_t catcher) const {
    std::vector<QPoint> presses;
    if (!display_ || !catcher) return presses;
    Display* d = dpy(display_);
    // The round trip brings in every event the display made before it.
    XSync(d, False);
    XEvent e;
    // Takes each queued press on the catcher in order without blocking; presses of other buttons
    // are taken off the queue too but not returned, and x_root and y_root are screen coordinates.
    while (XCheckWindowEvent(d, catcher, ButtonPressMask, &e))
        if (e.xbutton.button == Button1) presses.emplace_back(e.xbutton.x_root, e.xbutton.y_root);
    return presses;
}

bool X11Windows::destroyCover(std::uint64_t id) const {
    if (!display_ || !id) return false;
    Display* d = dpy(display_);
    // Serves both kinds of window made here; the sync makes it gone from the screen before the
    // call returns.
    XDestroyWindow(d, id);
    XSync(d, False);
    return true;
}

}  // namespace tv
