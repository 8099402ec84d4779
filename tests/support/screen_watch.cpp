#include "support/screen_watch.h"

#include <QElapsedTimer>
#include <QThread>

#include <cerrno>
#include <map>
#include <vector>

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>
// Xlib's macros clash with names in GoogleTest and Qt: include it last.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace tvtest {

namespace {

Display* dpy(void* d) { return static_cast<Display*>(d); }

int ignoreXError(Display*, XErrorEvent*) { return 0; }

constexpr int kRows = 8;     // rows read across the area
constexpr int kColumnStep = 4;  // every fourth pixel of a row

bool blackPixel(unsigned long pixel) {
    return ((pixel >> 16) & 0xff) < 40 && ((pixel >> 8) & 0xff) < 40 && (pixel & 0xff) < 40;
}

bool hasProperty(Display* d, Window w, Atom property) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const bool has = XGetWindowProperty(d, w, property, 0, 0, False, AnyPropertyType, &type, &format, &count, &after,
                                        &data) == Success &&
                     type != None;
    if (data) XFree(data);
    return has;
}

QString titleOf(Display* d, Window w) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    QString title;
    if (XGetWindowProperty(d, w, XInternAtom(d, "_NET_WM_NAME", False), 0, 1024, False,
                           XInternAtom(d, "UTF8_STRING", False), &type, &format, &count, &after, &data) == Success &&
        data)
        title = QString::fromUtf8(reinterpret_cast<const char*>(data), int(count));
    if (data) XFree(data);
    if (!title.isEmpty()) return title;
    char* name = nullptr;
    if (XFetchName(d, w, &name) && name) {
        title = QString::fromLocal8Bit(name);
        XFree(name);
    }
    return title;
}

qint64 pidOf(Display* d, Window w) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    qint64 pid = 0;
    if (XGetWindowProperty(d, w, XInternAtom(d, "_NET_WM_PID", False), 0, 1, False, XA_CARDINAL, &type, &format, &count,
                           &after, &data) == Success &&
        data && format == 32 && count == 1)
        pid = qint64(*reinterpret_cast<unsigned long*>(data));
    if (data) XFree(data);
    return pid;
}

// The client window inside a top-level window: the window manager's frame holds it; a window that
// keeps the manager out is its own client.
Window clientOf(Display* d, Window w, Atom wmState, int depth = 0) {
    if (hasProperty(d, w, wmState)) return w;
    if (depth >= 3) return None;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    Window found = None;
    if (XQueryTree(d, w, &root, &parent, &children, &count)) {
        for (unsigned int i = count; i-- > 0 && found == None;) found = clientOf(d, children[i], wmState, depth + 1);
        if (children) XFree(children);
    }
    return found;
}

struct Shown {
    Window top;
    QRect rect;
};

}  // namespace

ScreenWatch::ScreenWatch(const QString& display, const QRect& area, qint64 programPid)
    : area_(area), programPid_(programPid) {
    display_ = XOpenDisplay(display.toLocal8Bit().constData());
    if (display_) XSetErrorHandler(ignoreXError);
}

ScreenWatch::~ScreenWatch() {
    if (display_) XCloseDisplay(dpy(display_));
}

ScreenWatch::Frame ScreenWatch::read() {
    Frame frame;
    if (!display_) {
        frame.foreign = "no display";
        return frame;
    }
    Display* d = dpy(display_);
    const Window root = DefaultRootWindow(d);
    const Atom wmState = XInternAtom(d, "WM_STATE", False);
    XGrabServer(d);
    // The pixels first, then what is on top where they are not black: one moment of the screen.
    struct Point {
        int x, y;
        unsigned long pixel;
    };
    std::vector<Point> coloured;
    const QPoint centre = area_.center();
    for (int row = 0; row <= kRows; ++row) {
        // kRows rows across, and one more through the centre.
        const int y = row < kRows ? area_.top() + (2 * row + 1) * area_.height() / (2 * kRows) : centre.y();
        XImage* image = XGetImage(d, root, area_.left(), y, unsigned(area_.width()), 1, AllPlanes, ZPixmap);
        if (!image) continue;
        for (int x = 0; x < area_.width(); x += kColumnStep) {
            const unsigned long pixel = XGetPixel(image, x, 0);
            if (!blackPixel(pixel)) coloured.push_back({area_.left() + x, y, pixel});
        }
        if (row == kRows) {
            const unsigned long pixel = XGetPixel(image, centre.x() - area_.left(), 0);
            frame.centre = QColor(int((pixel >> 16) & 0xff), int((pixel >> 8) & 0xff), int(pixel & 0xff));
        }
        XDestroyImage(image);
    }
    std::vector<Shown> stack;  // the viewable windows, top first
    if (!coloured.empty()) {
        Window rootReturn = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(d, root, &rootReturn, &parent, &children, &count)) {
            for (unsigned int i = count; i-- > 0;) {
                XWindowAttributes a;
                if (!XGetWindowAttributes(d, children[i], &a) || a.map_state != IsViewable || a.c_class == InputOnly)
                    continue;
                stack.push_back({children[i], QRect(a.x, a.y, a.width + 2 * a.border_width, a.height + 2 * a.border_width)});
            }
            if (children) XFree(children);
        }
    }
    struct Client {
        QString title;
        qint64 pid;
    };
    std::map<Window, Client> clients;
    const auto clientAt = [&](QPoint at) -> const Client* {
        for (const Shown& s : stack) {
            if (!s.rect.contains(at)) continue;
            auto it = clients.find(s.top);
            if (it == clients.end()) {
                const Window c = clientOf(d, s.top, wmState);
                const Window named = c != None ? c : s.top;
                it = clients.emplace(s.top, Client{titleOf(d, named), pidOf(d, named)}).first;
            }
            return &it->second;
        }
        return nullptr;
    };
    const auto isShow = [](const Client* c) { return c && c->title.startsWith(QLatin1String("Presenting: ")); };
    frame.showAtCentre = isShow(clientAt(centre));
    for (const Point& p : coloured) {
        const Client* c = clientAt(QPoint(p.x, p.y));
        if (isShow(c) || (programPid_ && (!c || c->pid == programPid_))) continue;
        frame.foreign = QStringLiteral("#%1 at %2,%3 of %4")
                            .arg(p.pixel & 0xffffff, 6, 16, QLatin1Char('0'))
                            .arg(p.x)
                            .arg(p.y)
                            .arg(c ? QStringLiteral("\"%1\"").arg(c->title) : QStringLiteral("the desktop"));
        break;
    }
    XUngrabServer(d);
    XSync(d, False);
    return frame;
}

ScreenWatch::Report ScreenWatch::watch(const std::function<bool(const Frame&)>& done, int timeoutMs, int everyMs,
                                       const std::function<void()>& between) {
    Report report;
    // The office, the program and the X server keep every processor busy while a show starts: the
    // watch goes before them where it may (real-time, then a raised priority), or it wakes late.
    const id_t thread = id_t(gettid());
    int policy = 0;
    sched_param oldParam{};
    pthread_getschedparam(pthread_self(), &policy, &oldParam);
    sched_param rt{};
    rt.sched_priority = 1;
    const bool realTime = pthread_setschedparam(pthread_self(), SCHED_FIFO, &rt) == 0;
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, thread);
    const bool raised = !realTime && errno == 0 && setpriority(PRIO_PROCESS, thread, -10) == 0;
    QElapsedTimer clock;
    clock.start();
    qint64 lastStart = -1, lastEnd = -1;
    bool lastForeign = false;
    for (;;) {
        const qint64 at = clock.elapsed();
        if (lastStart >= 0) {
            report.longestGapMs = std::max(report.longestGapMs, at - lastEnd);
            if (at - lastEnd > 20) ++report.lateReads;
            if (lastForeign) report.foreignMs += at - lastStart;
        }
        lastStart = at;
        const Frame f = read();
        lastEnd = clock.elapsed();
        report.longestAnswerMs = std::max(report.longestAnswerMs, lastEnd - at);
        ++report.frames;
        lastForeign = !f.foreign.isEmpty();
        if (lastForeign) {
            if (!report.foreignFrames) report.firstForeign = QStringLiteral("%1 after %2 ms").arg(f.foreign).arg(at);
            ++report.foreignFrames;
        }
        if (between) between();
        if (done(f) || clock.elapsed() >= timeoutMs) break;
        const qint64 next = at + everyMs - clock.elapsed();
        if (next > 0) QThread::msleep(static_cast<unsigned long>(next));
    }
    if (lastForeign) report.foreignMs += clock.elapsed() - lastStart;
    if (realTime) pthread_setschedparam(pthread_self(), policy, &oldParam);
    if (raised) setpriority(PRIO_PROCESS, thread, nice);
    return report;
}

ScreenWatch::Report& operator+=(ScreenWatch::Report& sum, const ScreenWatch::Report& r) {
    if (!sum.foreignFrames && r.foreignFrames) sum.firstForeign = r.firstForeign;
    sum.frames += r.frames;
    sum.foreignFrames += r.foreignFrames;
    sum.foreignMs += r.foreignMs;
    sum.longestGapMs = std::max(sum.longestGapMs, r.longestGapMs);
    sum.longestAnswerMs = std::max(sum.longestAnswerMs, r.longestAnswerMs);
    sum.lateReads += r.lateReads;
    return sum;
}

}  // namespace tvtest
