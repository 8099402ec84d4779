/*
 * Records, for each top-level window a display gets while the watch runs, the titles it shows
 * while mapped. A thread of the watch's own opens its own connection and asks the root for
 * SubstructureNotify. On each new child of the root, it asks that window for its structure and
 * property events. Maps, unmaps and changes of _NET_WM_NAME or WM_NAME then update a per-window
 * record under one mutex. The constructor waits until the thread knows whether the display opened,
 * and stop() ends the loop, joins the thread and only then reads the records, in the order the
 * windows were created.
 */
#include "support/title_watch.h"

#include "support/screen_watch.h"

#include <atomic>
#include <future>
#include <map>
#include <mutex>
#include <thread>

#include <poll.h>
// Xlib's macros clash with names in GoogleTest and Qt: include it last.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace tvtest {

namespace {

// Installed as Xlib's error handler, which is one per process: X errors are dropped, such as one
// for a window destroyed before its events were selected or its attributes read, so the loop runs
// on.
int ignoreXError(Display*, XErrorEvent*) { return 0; }


}  // namespace

struct TitleWatch::State {
    // The record kept per X window. mapped follows its current map state, everMapped decides
    // whether stop() reports it, and seen gathers what is reported. Window here is
    // TitleWatch::Window; the X id type is written ::Window.
    struct Watched {
        bool mapped = false;
        bool everMapped = false;
        Window seen;
    };
    std::thread thread;
    // Set by stop(). The loop looks at it after each poll, which waits at most 20 ms.
    std::atomic<bool> stopping{false};
    bool connected = false;
    std::mutex mutex;
    std::map<::Window, Watched> windows;
    // Ids in creation order, each listed once; windows holds a record for every id listed here.
    std::vector<::Window> order;

    // Reads the title only of a window mapped now, and appends it unless it is empty or equal to
    // the last one kept: titles A, A, B, A give A, B, A. The pid is asked for at each title kept
    // while it is still 0.
    void note(Display* d, ::Window w) {
        std::lock_guard<std::mutex> lock(mutex);
        Watched& watched = windows[w];
        if (!watched.mapped) return;
        const QString title = xWindowTitle(d, w);
        if (title.isEmpty() || (!watched.seen.titles.isEmpty() && watched.seen.titles.last() == title)) return;
        watched.seen.titles << title;
        if (!watched.seen.pid) watched.seen.pid = xWindowPid(d, w);
    }

    void run(Display* d) {
        const ::Window root = DefaultRootWindow(d);
        const Atom netName = XInternAtom(d, "_NET_WM_NAME", False);
        XSelectInput(d, root, SubstructureNotifyMask);
        XSync(d, False);
        const int fd = ConnectionNumber(d);
        while (!stopping) {
            while (XPending(d) > 0) {
                XEvent e;
                XNextEvent(d, &e);
                switch (e.type) {
                case CreateNotify: {
                    const XCreateWindowEvent& c = e.xcreatewindow;
                    if (c.parent != root || c.override_redirect) break;
                    {
                        std::lock_guard<std::mutex> lock(mutex);
                        // A create for an id already known is ignored, so order keeps each id
                        // once.
                        if (windows.count(c.window)) break;
                        windows[c.window].seen.id = c.window;
                        order.push_back(c.window);
                    }
                    // Events are asked for only after the window is recorded, so its maps and name
                    // changes find a record. What happened before this call is read from its
                    // attributes below.
                    XSelectInput(d, c.window, StructureNotifyMask | PropertyChangeMask);
                    // Mapped before the watch asked for its events: its title now is its first.
                    XWindowAttributes a;
                    if (XGetWindowAttributes(d, c.window, &a) && a.map_state != IsUnmapped) {
                        {
                            std::lock_guard<std::mutex> lock(mutex);
                            windows[c.window].mapped = windows[c.window].everMapped = true;
                        }
                        note(d, c.window);
                    }
                    break;
                }
                case MapNotify: {
                    const ::Window w = e.xmap.window;
                    {
                        std::lock_guard<std::mutex> lock(mutex);
                        auto it = windows.find(w);
                        // The root's SubstructureNotify and the window's StructureNotify both
                        // deliver this map. Only the window's own copy, whose event is the window
                        // itself, is taken, and windows not recorded are skipped.
                        if (it == windows.end() || e.xmap.event != w) break;
                        it->second.mapped = it->second.everMapped = true;
                    }
                    note(d, w);
                    break;
                }
                case UnmapNotify: {
                    std::lock_guard<std::mutex> lock(mutex);
                    auto it = windows.find(e.xunmap.window);
                    if (it != windows.end() && e.xunmap.event == e.xunmap.window) it->second.mapped = false;
                    break;
                }
                case PropertyNotify:
                    // note() ignores windows not mapped now, so a name changed while hidden adds
                    // no title.
                    if (e.xproperty.atom == netName || e.xproperty.atom == XA_WM_NAME) note(d, e.xproperty.window);
                    break;
                default: break;
                }
            }
            // Sleeps until the connection has data or 20 ms pass, so stopping is seen even when no
            // events come.
            pollfd p{fd, POLLIN, 0};
            ::poll(&p, 1, 20);
        }
    }
};

TitleWatch::TitleWatch(const QString& display) : state_(std::make_unique<State>()) {
    std::promise<bool> opened;
    std::future<bool> ready = opened.get_future();
    State* s = state_.get();
    const QByteArray name = display.toLocal8Bit();
    // The display is opened on the thread that uses it; the promise tells the constructor whether
    // it opened.
    s->thread = std::thread([s, name, &opened] {
        Display* d = XOpenDisplay(name.constData());
        opened.set_value(d != nullptr);
        if (!d) return;
        XSetErrorHandler(ignoreXError);
        s->run(d);
        XCloseDisplay(d);
    });
    // Blocks until the thread has tried the display. On failure the thread returns at once and
    // connected stays false.
    s->connected = ready.get();
}

TitleWatch::~TitleWatch() { stop(); }

bool TitleWatch::connected() const { return state_->connected; }

// The destructor calls this too; a second call finds the thread already joined and only builds the
// list again.
std::vector<TitleWatch::Window> TitleWatch::stop() {
    state_->stopping = true;
    if (state_->thread.joinable()) state_->thread.join();
    std::lock_guard<std::mutex> lock(state_->mutex);
    std::vector<Window> seen;
    for (::Window w : state_->order) {
        const State::Watched& watched = state_->windows[w];
        if (watched.everMapped) seen.push_back(watched.seen);
    }
    return seen;
}

}  // namespace tvtest
