#include "platform/office/threaded_engine.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QThread>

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

ThreadedEngine::ThreadedEngine(std::unique_ptr<OfficeEngine> inner) : ForwardingEngine(std::move(inner)) {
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

void ThreadedEngine::inputPolicyChanged() {
    if (!guiLoop_ || askPolicyAgain_) return;
    askPolicyAgain_ = true;
    guiLoop_->quit();
}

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
            ++guiWaits_;
            guiLoop_ = &loop;
            for (;;) {
                askPolicyAgain_ = false;
                const bool input = letInputIn_ && letInputIn_();
                // Returns when the call has run, when the policy is to be asked again, and early
                // when the application is quitting (the wait below covers that).
                loop.exec(input ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
                if (!askPolicyAgain_) break;
                std::lock_guard lock(job.mutex);
                if (job.finished) break;
            }
            guiLoop_ = nullptr;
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
