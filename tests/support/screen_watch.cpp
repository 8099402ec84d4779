#include "support/screen_watch.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QImage>

#include <algorithm>
#include <cerrno>
#include <map>
#include <vector>

#include <pthread.h>
#include <sched.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/resource.h>
#include <unistd.h>
// Xlib's macros clash with names in GoogleTest and Qt: include it last.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/sync.h>

namespace tvtest {

namespace {

Display* dpy(void* d) { return static_cast<Display*>(d); }

int ignoreXError(Display*, XErrorEvent*) { return 0; }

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
    if (!display_) return;
    Display* d = dpy(display_);
    XSetErrorHandler(ignoreXError);
    int events = 0, errors = 0, major = 0, minor = 0;
    if (!XSyncQueryExtension(d, &events, &errors) || !XSyncInitialize(d, &major, &minor)) return;
    int count = 0;
    XSyncSystemCounter* counters = XSyncListSystemCounters(d, &count);
    for (int i = 0; i < count; ++i)
        if (QLatin1String(counters[i].name) == QLatin1String("SERVERTIME")) serverTime_ = counters[i].counter;
    if (counters) XSyncFreeSystemCounterList(counters);
    // First in the server's queue once it wakes: ahead of every other program's requests.
    XSyncSetPriority(d, None, 1000);
}

ScreenWatch::~ScreenWatch() {
    if (image_) {
        XImage* image = static_cast<XImage*>(image_);
        if (shared_) {
            auto* info = static_cast<XShmSegmentInfo*>(shm_);
            XShmDetach(dpy(display_), info);
            XSync(dpy(display_), False);
            shmdt(info->shmaddr);
            image->data = nullptr;
            delete info;
        }
        XDestroyImage(image);
    }
    if (display_) XCloseDisplay(dpy(display_));
}

bool ScreenWatch::readArea() {
    Display* d = dpy(display_);
    const Window root = DefaultRootWindow(d);
    if (!image_ && XShmQueryExtension(d)) {
        const int screen = DefaultScreen(d);
        auto* info = new XShmSegmentInfo{};
        XImage* image = XShmCreateImage(d, DefaultVisual(d, screen), unsigned(DefaultDepth(d, screen)), ZPixmap, nullptr,
                                        info, unsigned(area_.width()), unsigned(area_.height()));
        if (image) info->shmid = shmget(IPC_PRIVATE, size_t(image->bytes_per_line) * size_t(image->height), IPC_CREAT | 0600);
        if (image && info->shmid >= 0) {
            info->shmaddr = image->data = static_cast<char*>(shmat(info->shmid, nullptr, 0));
            info->readOnly = False;
            const bool attached = info->shmaddr != reinterpret_cast<char*>(-1) && XShmAttach(d, info);
            XSync(d, False);
            shmctl(info->shmid, IPC_RMID, nullptr);  // gone once both sides let go of it
            if (attached && XShmGetImage(d, root, image, area_.left(), area_.top(), AllPlanes)) {
                image_ = image;
                shm_ = info;
                shared_ = true;
                return true;
            }
            if (attached) XShmDetach(d, info);
            if (info->shmaddr != reinterpret_cast<char*>(-1)) shmdt(info->shmaddr);
        }
        if (image) {
            image->data = nullptr;
            XDestroyImage(image);
        }
        delete info;
        shm_ = nullptr;
    }
    if (shared_) return XShmGetImage(d, root, static_cast<XImage*>(image_), area_.left(), area_.top(), AllPlanes);
    // Without shared memory: the area over the connection, frame by frame.
    if (image_) XDestroyImage(static_cast<XImage*>(image_));
    image_ = XGetImage(d, root, area_.left(), area_.top(), unsigned(area_.width()), unsigned(area_.height()), AllPlanes,
                       ZPixmap);
    return image_ != nullptr;
}

unsigned long ScreenWatch::pixelAt(int x, int y) const { return XGetPixel(static_cast<XImage*>(image_), x, y); }

void ScreenWatch::saveFrame(const QString& name) const {
    const QString shots = qEnvironmentVariable("TV_SHOTS");
    if (shots.isEmpty() || !image_) return;
    QImage picture(area_.size(), QImage::Format_RGB32);
    for (int y = 0; y < area_.height(); ++y)
        for (int x = 0; x < area_.width(); ++x) picture.setPixel(x, y, QRgb(pixelAt(x, y) | 0xff000000u));
    picture.save(QStringLiteral("%1/%2-%3.png").arg(shots, name).arg(QDateTime::currentMSecsSinceEpoch()));
}

qint64 ScreenWatch::serverNow() {
    XSyncValue value;
    if (!XSyncQueryCounter(dpy(display_), serverTime_, &value)) return 0;
    return (qint64(XSyncValueHigh32(value)) << 32) | qint64(XSyncValueLow32(value));
}

void ScreenWatch::releaseFor(int ms) {
    Display* d = dpy(display_);
    XUngrabServer(d);
    // The server sets this connection aside until its clock has run `ms` on, serving the others,
    // and takes up the grab that follows the moment it wakes it: however late this thread runs.
    XSyncWaitCondition wait{};
    wait.trigger.counter = serverTime_;
    wait.trigger.value_type = XSyncRelative;
    XSyncIntToValue(&wait.trigger.wait_value, ms);
    wait.trigger.test_type = XSyncPositiveComparison;
    XSyncIntToValue(&wait.event_threshold, 0x7fffffff);  // no event: the grab that follows says it woke
    XSyncAwait(d, &wait, 1);
    XGrabServer(d);
}

ScreenWatch::Frame ScreenWatch::read() {
    if (!display_) {
        Frame frame;
        frame.foreign = "no display";
        return frame;
    }
    Display* d = dpy(display_);
    XGrabServer(d);
    const Frame frame = readHeld();
    XUngrabServer(d);
    XSync(d, False);
    return frame;
}

ScreenWatch::Frame ScreenWatch::readHeld() {
    Frame frame;
    Display* d = dpy(display_);
    const Window root = DefaultRootWindow(d);
    const Atom wmState = XInternAtom(d, "WM_STATE", False);
    // The pixels first, then what is on top where they are not black: one moment of the screen.
    const QPoint centre = area_.center();
    if (!readArea()) {
        frame.foreign = QStringLiteral("the screen could not be read");
        return frame;
    }
    {
        const unsigned long pixel = pixelAt(centre.x() - area_.left(), centre.y() - area_.top());
        frame.centre = QColor(int((pixel >> 16) & 0xff), int((pixel >> 8) & 0xff), int(pixel & 0xff));
    }
    std::vector<Shown> stack;  // the viewable windows, top first
    {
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
    const auto clientOfShown = [&](const Shown& s) -> const Client* {
        auto it = clients.find(s.top);
        if (it == clients.end()) {
            const Window c = clientOf(d, s.top, wmState);
            const Window named = c != None ? c : s.top;
            it = clients.emplace(s.top, Client{xWindowTitle(d, named), xWindowPid(d, named)}).first;
        }
        return &it->second;
    };
    const auto clientAt = [&](QPoint at) -> const Client* {
        for (const Shown& s : stack)
            if (s.rect.contains(at)) return clientOfShown(s);
        return nullptr;
    };
    const auto isShow = [](const Client* c) { return c && c->title.startsWith(QLatin1String("Presenting: ")); };
    frame.showAtCentre = isShow(clientAt(centre));
    if (probe_.x() >= 0)
        if (const Client* c = clientAt(probe_)) frame.probeTitle = c->title;
    frame.showUp = isShow(clientAt(area_.topLeft() + QPoint(8, 8)));
    if (!followed_.isEmpty()) {
        // The followed window, found by its title down the stack, is in sight when it is the
        // window on top at its own middle; the show's window there counts as the show up.
        for (const Shown& s : stack) {
            const Window c = clientOf(d, s.top, wmState);
            if (xWindowTitle(d, c != None ? c : s.top) != followed_) continue;
            const Shown* top = nullptr;
            for (const Shown& t : stack)
                if (!top && t.rect.contains(s.rect.center())) top = &t;
            frame.followedInSight = top && top->top == s.top;
            frame.showUp = frame.showUp || isShow(clientAt(s.rect.center()));
            break;
        }
    }
    // Every pixel of the area. The window on top at each column of a row is worked out once for a
    // band of rows that the same windows cross; what each window may show, once per frame.
    enum class May { Anything, BlackOutsideSlide, Nothing };
    std::vector<int> mayOf(stack.size(), -1);
    const auto may = [&](int index) {
        if (index < 0) return programPid_ ? May::Anything : May::Nothing;  // the bare desktop
        if (mayOf[std::size_t(index)] < 0) {
            const Client* c = clientOfShown(stack[std::size_t(index)]);
            mayOf[std::size_t(index)] = int(isShow(c) ? (slide_.isEmpty() ? May::Anything : May::BlackOutsideSlide)
                                                      : (programPid_ && c->pid == programPid_) ? May::Anything
                                                                                               : May::Nothing);
        }
        return May(mayOf[std::size_t(index)]);
    };
    const XImage* image = static_cast<const XImage*>(image_);
    const bool direct = image->bits_per_pixel == 32;
    std::vector<int> owner(std::size_t(area_.width()), -1);  // stack index on top, -1 for the desktop
    int bandEnd = -1;                                          // the first row the owners are not for
    for (int y = 0; y < area_.height() && frame.foreign.isEmpty(); ++y) {
        const int sy = area_.top() + y;
        if (y >= bandEnd) {
            bandEnd = area_.height();
            std::fill(owner.begin(), owner.end(), -1);
            for (int i = int(stack.size()); i-- > 0;) {
                const QRect& r = stack[std::size_t(i)].rect;
                if (sy < r.top()) bandEnd = std::min(bandEnd, r.top() - area_.top());
                if (sy > r.bottom()) continue;
                bandEnd = std::min(bandEnd, r.bottom() + 1 - area_.top());
                if (sy < r.top()) continue;
                const int from = std::max(r.left(), area_.left()) - area_.left();
                const int to = std::min(r.right(), area_.right()) - area_.left();
                for (int x = from; x <= to; ++x) owner[std::size_t(x)] = i;
            }
        }
        const auto* row = reinterpret_cast<const quint32*>(image->data + std::ptrdiff_t(y) * image->bytes_per_line);
        for (int x = 0; x < area_.width(); ++x) {
            const unsigned long pixel = direct ? row[x] : pixelAt(x, y);
            if (blackPixel(pixel)) continue;
            const int index = owner[std::size_t(x)];
            const May m = may(index);
            const QPoint at(area_.left() + x, sy);
            if (m == May::Anything || (m == May::BlackOutsideSlide && slide_.contains(at))) continue;
            const Client* c = index >= 0 ? clientOfShown(stack[std::size_t(index)]) : nullptr;
            frame.foreign = QStringLiteral("#%1 at %2,%3 of %4%5")
                                .arg(pixel & 0xffffff, 6, 16, QLatin1Char('0'))
                                .arg(at.x())
                                .arg(at.y())
                                .arg(c ? QStringLiteral("\"%1\"").arg(c->title) : QStringLiteral("the desktop"))
                                .arg(m == May::BlackOutsideSlide ? QStringLiteral(", beside the slide") : QString());
            break;
        }
    }
    return frame;
}

ScreenWatch::Report ScreenWatch::watch(const std::function<bool(const Frame&)>& done, int timeoutMs, int everyMs,
                                       const std::function<void()>& between) {
    Report report;
    if (!connected()) {
        report.firstForeign = QStringLiteral("the screen cannot be watched");
        ++report.foreignFrames;
        return report;
    }
    Display* d = dpy(display_);
    // The office, the program and the X server keep every processor busy while a show starts. A
    // watch that runs late only holds the screen still the longer; it goes before them where it
    // may (real-time, then a raised priority), so that the program under watch is held up little.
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
    XGrabServer(d);
    qint64 lastHeld = -1, released = -1;  // the server's times: the last frame's, and its release
    bool lastForeign = false;
    for (;;) {
        // Held: from here to the next release nothing on the screen changes.
        const qint64 held = serverNow();
        const qint64 readAt = clock.elapsed();
        if (lastHeld >= 0) {
            report.longestGapMs = std::max(report.longestGapMs, held - released);
            if (held - released > 20) ++report.lateReads;
            if (lastForeign) report.foreignMs += held - lastHeld;
        }
        lastHeld = held;
        const Frame f = readHeld();
        ++report.frames;
        lastForeign = !f.foreign.isEmpty();
        if (lastForeign) {
            if (!report.foreignFrames) {
                report.firstForeign = QStringLiteral("%1 after %2 ms").arg(f.foreign).arg(readAt);
                saveFrame(QStringLiteral("screen-watch-foreign"));
            }
            ++report.foreignFrames;
        }
        if (between) between();
        const bool finished = done(f) || clock.elapsed() >= timeoutMs;
        report.longestHoldMs = std::max(report.longestHoldMs, clock.elapsed() - readAt);
        if (finished) break;
        released = serverNow();
        releaseFor(everyMs);
    }
    XUngrabServer(d);
    XSync(d, False);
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
    sum.longestHoldMs = std::max(sum.longestHoldMs, r.longestHoldMs);
    sum.lateReads += r.lateReads;
    return sum;
}

namespace {

// Window property `name` of `type`, read whole up to `longs` 32-bit units, handed to `use` as X
// gives it (its format in bits and its number of items); `use` is not called when it is unset.
template <class Use>
void readXProperty(Display* d, unsigned long w, const char* name, Atom type, long longs, Use use) {
    Atom actual = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, w, XInternAtom(d, name, False), 0, longs, False, type, &actual, &format, &count, &after,
                           &data) == Success &&
        data)
        use(data, format, count);
    if (data) XFree(data);
}

}  // namespace

QString xWindowTitle(Display* d, unsigned long w) {
    QString title;
    readXProperty(d, w, "_NET_WM_NAME", XInternAtom(d, "UTF8_STRING", False), 1024,
                  [&](const unsigned char* data, int, unsigned long count) {
                      title = QString::fromUtf8(reinterpret_cast<const char*>(data), int(count));
                  });
    if (!title.isEmpty()) return title;
    char* name = nullptr;
    if (XFetchName(d, w, &name) && name) {
        title = QString::fromLocal8Bit(name);
        XFree(name);
    }
    return title;
}

qint64 xWindowPid(Display* d, unsigned long w) {
    qint64 pid = 0;
    readXProperty(d, w, "_NET_WM_PID", XA_CARDINAL, 1, [&](const unsigned char* data, int format, unsigned long count) {
        if (format == 32 && count == 1) pid = qint64(*reinterpret_cast<const unsigned long*>(data));
    });
    return pid;
}

}  // namespace tvtest
