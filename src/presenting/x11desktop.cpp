#include "presenting/x11desktop.h"

#include "presenting/showlog.h"

#include <QFileInfo>
#include <QProcess>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace tv::presenting {

// Raises the curtain, from a thread and a display connection of its own, while one is drawn: at
// once when any other window is made, mapped or restacked, and every 10 ms besides. A window
// manager keeps its own windows below one that keeps it out, but one that restacks its windows
// carelessly could lift the office's window over the curtain for a moment, and a window that
// keeps the manager out (a pop-up or small helper window of the office's) is made above every
// window: it stands over the curtain until the curtain is raised again.
class X11Desktop::Raiser {
public:
    explicit Raiser(const QString& display) : x_(display), thread_([this] { run(); }) {}
    ~Raiser() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    // What to raise from now on (nothing: the curtain is lifted).
    void keep(std::vector<std::uint64_t> curtain) {
        {
            std::lock_guard lock(mutex_);
            curtain_ = std::move(curtain);
        }
        wake_.notify_all();
    }

private:
    void run() {
        std::unique_lock lock(mutex_);
        while (!stop_) {
            if (curtain_.empty()) {
                x_.endStackWatch();
                wake_.wait(lock);
                continue;
            }
            const std::vector<std::uint64_t> curtain = curtain_;
            lock.unlock();
            for (std::uint64_t w : curtain) x_.raise(w);
            (void)x_.waitForStackChange(10, curtain);
            lock.lock();
        }
    }

    X11Windows x_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<std::uint64_t> curtain_;
    bool stop_ = false;
    std::thread thread_;
};

X11Desktop::X11Desktop(const QString& display) : x_(display), raiser_(std::make_unique<Raiser>(display)) {
    // The window kept in sight may move or go: the opening follows it.
    follower_.setInterval(25);
    QObject::connect(&follower_, &QTimer::timeout, [this] {
        pass(takePresses(false));
        const QRect opening = x_.framedGeometry(inSight_) & curtainArea_;
        if (!curtain_.empty() && opening != opening_) hang(opening);
    });
}

X11Desktop::~X11Desktop() { liftCurtain(); }

void X11Desktop::drawCurtain(const QRect& area, std::uint64_t inSight) {
    if (!curtain_.empty() && area == curtainArea_ && inSight == inSight_) {
        for (std::uint64_t w : curtain_) x_.raise(w);
        return;
    }
    liftCurtain();
    curtainArea_ = area;
    inSight_ = inSight;
    openingClosed_ = false;
    hang(inSight ? x_.framedGeometry(inSight) & area : QRect());
    if (curtain_.empty()) {
        qCInfo(showLog, "show: no curtain could be drawn over the show's monitor");
        return;
    }
    if (inSight) follower_.start();
}

void X11Desktop::hang(const QRect& opening) {
    // Black over all of the area but the opening: above it, below it, and left and right of it.
    const QRect a = curtainArea_;
    std::vector<QRect> parts;
    if (opening.isEmpty()) {
        parts.push_back(a);
    } else {
        parts.push_back(QRect(QPoint(a.left(), a.top()), QPoint(a.right(), opening.top() - 1)));
        parts.push_back(QRect(QPoint(a.left(), opening.bottom() + 1), QPoint(a.right(), a.bottom())));
        parts.push_back(QRect(QPoint(a.left(), opening.top()), QPoint(opening.left() - 1, opening.bottom())));
        parts.push_back(QRect(QPoint(opening.right() + 1, opening.top()), QPoint(a.right(), opening.bottom())));
    }
    // The new curtain goes up before the old one comes down: no moment without one. Over the
    // opening, the catcher of the presses there: the show's window comes up over the window kept
    // in sight before its first slide, and a press aimed at that window (Cancel) while it does
    // stays the program's. What the old catcher took is passed on before it goes.
    std::vector<std::uint64_t> hung;
    for (const QRect& part : parts)
        if (!part.isEmpty())
            if (const std::uint64_t w = x_.createCover(part)) hung.push_back(w);
    const std::uint64_t catcher = opening.isEmpty() || openingClosed_ ? 0 : x_.createPressCatcher(opening);
    if (catcher) hung.push_back(catcher);
    const std::vector<QPoint> presses = takePresses(true);
    for (std::uint64_t w : curtain_) x_.destroyCover(w);
    curtain_ = std::move(hung);
    catcher_ = catcher;
    opening_ = opening;
    raiser_->keep(curtain_);
    pass(presses);
}

std::vector<QPoint> X11Desktop::takePresses(bool andClose) {
    if (!catcher_) return {};
    const std::uint64_t catcher = catcher_;
    if (andClose) {
        // Taken away first: every press the display gave it came before, and is taken below.
        catcher_ = 0;
        std::erase(curtain_, catcher);
        raiser_->keep(curtain_);
        x_.destroyCover(catcher);
    }
    return x_.takePresses(catcher);
}

void X11Desktop::pass(const std::vector<QPoint>& presses) {
    if (onPress_)
        for (const QPoint& at : presses) onPress_(at);
}

void X11Desktop::closeOpening() {
    openingClosed_ = true;
    pass(takePresses(true));
}

void X11Desktop::liftCurtain() {
    follower_.stop();
    const std::vector<QPoint> presses = takePresses(true);
    raiser_->keep({});
    for (std::uint64_t w : curtain_) x_.destroyCover(w);
    curtain_.clear();
    curtainArea_ = QRect();
    inSight_ = 0;
    opening_ = QRect();
    pass(presses);
}

std::vector<SourceDesktop::Window> X11Desktop::windows() {
    std::vector<Window> out;
    for (const TopWindow& w : x_.topLevelWindows()) out.push_back({w.id, w.title});
    return out;
}

void X11Desktop::placeOnTop(std::uint64_t id, const QRect& area) {
    x_.placeOnTop(id, area);
    x_.keepAbove(id, true);
}

void X11Desktop::open(const QString& address, const QString& folder) {
    // The desktop's own handler; nothing is reported when it cannot open the link. A web
    // address names no folder on disk to start in ("http://host/" is none), and a handler
    // started in a folder that is not there does not start at all.
    QProcess::startDetached(QStringLiteral("xdg-open"), {address}, QFileInfo(folder).isDir() ? folder : QString());
}

std::uint64_t X11Desktop::find(const QString& title, qint64 processId) {
    for (const TopWindow& w : x_.mappedTopWindows())
        if (w.title == title && (processId == 0 || x_.processOf(w.id) == processId)) return w.id;
    return 0;
}

}  // namespace tv::presenting
