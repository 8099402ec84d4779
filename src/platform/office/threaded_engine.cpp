#include "platform/office/threaded_engine.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QMetaObject>
#include <QPointer>
#include <QThread>
#include <QWindow>

#include <exception>

namespace tv::office {

// One call handed to the worker. The caller keeps the call alive: it waits until it has run.
struct ThreadedEngine::Job {
    const std::function<void()>* call = nullptr;
    std::function<void()> owned;  // a call started for later keeps its own copy here
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    std::exception_ptr error;
    QEventLoop* loop = nullptr;  // the GUI thread's wait, to be woken when the call has run
};

// Holds the mouse and key input that comes while the GUI thread waits for a call, and delivers
// it when the GUI thread next waits for more events outside such a wait. Input is taken where
// the application hands it to a window, before the window passes it on to its widgets or its
// shortcuts, and it is delivered there again: the window finds its receiver, its shortcuts and
// its modal state as it would for input coming in then.
class ThreadedEngine::InputHold : public QObject {
public:
    explicit InputHold(ThreadedEngine& engine) : engine_(engine) {
        QCoreApplication::instance()->installEventFilter(this);
        if (QAbstractEventDispatcher* events = QAbstractEventDispatcher::instance(thread()))
            connect(events, &QAbstractEventDispatcher::aboutToBlock, this, [this] { deliver(); });
    }

    bool holds() const { return !held_.empty(); }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        // Input the application delivers again, or sends itself, goes on: only input from the
        // window system comes in spontaneously.
        if (!isInput(event->type()) || !event->spontaneous() || !receiver->isWindowType()) return false;
        // Held input stays first in line: input after it waits for it.
        if (engine_.guiWaits_ == 0 && held_.empty()) return false;
        if (engine_.letInputIn_ && engine_.letInputIn_()) return false;
        // A key press to be held comes by as a shortcut's question first: no shortcut takes it
        // now, and the press itself is held next.
        if (event->type() == QEvent::ShortcutOverride) {
            event->accept();
            return true;
        }
        // Of a run of moves only the last counts.
        if (event->type() == QEvent::MouseMove && !held_.empty() && held_.back().window == receiver &&
            held_.back().event->type() == QEvent::MouseMove)
            held_.pop_back();
        held_.push_back({static_cast<QWindow*>(receiver), std::unique_ptr<QEvent>(event->clone())});
        return true;
    }

private:
    struct Held {
        QPointer<QWindow> window;
        std::unique_ptr<QEvent> event;
    };

    static bool isInput(QEvent::Type type) {
        switch (type) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
            return true;
        default:
            return false;
        }
    }

    // The GUI thread is about to wait for events: it has done with what came before. Runs again
    // inside what a delivered input starts (a dialog's own event loop), which takes the next
    // held input then, so that input for that dialog never waits behind it.
    void deliver() {
        while (!held_.empty() && engine_.guiWaits_ == 0) {
            QWindow* window = held_.front().window;
            HeldInput way = !window ? HeldInput::Drop
                            : engine_.heldPolicy_ ? engine_.heldPolicy_(window)
                                                  : HeldInput::Deliver;
            if (way == HeldInput::Keep) return;
            // A release ends what its press began, whichever way the press went, and starts
            // nothing itself: the window has it (and drops it itself when disabled), so that
            // no key or button stays down for it.
            const QEvent::Type type = held_.front().event->type();
            if (way == HeldInput::Drop && window && (type == QEvent::KeyRelease || type == QEvent::MouseButtonRelease))
                way = HeldInput::Deliver;
            const std::unique_ptr<QEvent> event = std::move(held_.front().event);
            held_.pop_front();
            if (way == HeldInput::Deliver) QCoreApplication::sendEvent(window, event.get());
        }
    }

    ThreadedEngine& engine_;
    std::deque<Held> held_;
};

ThreadedEngine::ThreadedEngine(std::unique_ptr<OfficeEngine> inner) : ForwardingEngine(std::move(inner)) {
    const QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread()) hold_ = std::make_unique<InputHold>(*this);
    worker_ = QThread::create([this] { work(); });
    worker_->setObjectName(QStringLiteral("office engine"));
    worker_->start();
}

ThreadedEngine::~ThreadedEngine() {
    // The inner engine ends where it ran: its office process is tied to the worker thread, and
    // its connection was made there.
    std::unique_ptr<OfficeEngine> inner = releaseInner();
    const std::function<void()> end = [&inner] { inner.reset(); };
    auto job = std::make_shared<Job>();
    job->call = &end;
    enqueue(job);
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    worker_->wait();  // the worker runs every queued call before it ends
    delete worker_;
}

void ThreadedEngine::enqueue(const std::shared_ptr<Job>& job) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(job);
    }
    wake_.notify_all();
}

void ThreadedEngine::work() {
    for (;;) {
        std::shared_ptr<Job> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) return;
            job = queue_.front();
            queue_.pop_front();
        }
        try {
            (*job->call)();
        } catch (...) {
            job->error = std::current_exception();
        }
        {
            std::lock_guard lock(job->mutex);
            job->finished = true;
            // Queued: the loop belongs to the GUI thread. Should the wait end before this is
            // delivered, the loop is gone and Qt drops the call with it.
            if (job->loop) QMetaObject::invokeMethod(job->loop, &QEventLoop::quit, Qt::QueuedConnection);
        }
        job->done.notify_all();
    }
}

void ThreadedEngine::invoke(const std::function<void()>& call) {
    if (QThread::currentThread() == worker_) {
        call();
        return;
    }
    auto job = std::make_shared<Job>();
    job->call = &call;
    enqueue(job);
    await(*job, true);
}

bool ThreadedEngine::holdsInput() const { return hold_ && hold_->holds(); }

Pending<QList<bool>> ThreadedEngine::exportSlidesLater(PresentationId p, int first, const QStringList& jpegPaths,
                                                       QSize pixels, std::stop_token stop) {
    // The inner engine's exports, run on the worker in the queue's order. It is taken by
    // reference now: a job still queued when this engine ends runs before the inner engine goes.
    OfficeEngine& engine = inner();
    if (QThread::currentThread() == worker_) return engine.exportSlidesLater(p, first, jpegPaths, pixels, stop).take();
    auto result = std::make_shared<std::optional<Result<QList<bool>>>>();
    auto job = std::make_shared<Job>();
    job->owned = [&engine, result, p, first, paths = jpegPaths, pixels, stop] {
        result->emplace(engine.exportSlidesLater(p, first, paths, pixels, stop).take());
    };
    job->call = &job->owned;
    enqueue(job);
    return Pending<QList<bool>>([this, job, result](bool letEventsRun) -> Result<QList<bool>> {
        await(*job, letEventsRun);
        return std::move(**result);
    });
}

void ThreadedEngine::await(Job& job, bool letEventsRun) {
    const QCoreApplication* app = QCoreApplication::instance();
    const bool guiThread = app && QThread::currentThread() == app->thread();
    if (letEventsRun && guiThread && guiWaits_ == 0) {
        QEventLoop loop;
        bool wait = false;
        {
            std::lock_guard lock(job.mutex);
            wait = !job.finished;
            if (wait) job.loop = &loop;
        }
        if (wait) {
            // Input is held while the loop runs (InputHold); without the hold (an engine made
            // off the GUI thread) the loop keeps it back itself, until the next events run.
            ++guiWaits_;
            // Returns when the call has run, and early when the application is quitting (the
            // wait below covers that).
            loop.exec(hold_ ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
            --guiWaits_;
            std::lock_guard lock(job.mutex);
            job.loop = nullptr;
        }
    }
    {
        std::unique_lock lock(job.mutex);
        job.done.wait(lock, [&job] { return job.finished; });
    }
    if (job.error) std::rethrow_exception(job.error);
}

}  // namespace tv::office
