#pragma once
// The office engine on a thread of its own. Every call is handed to one worker thread that owns
// the inner engine (its connection, its process, its documents) and runs the calls one at a
// time, in the order they were made. The calling thread keeps the synchronous call and the
// Result of the interface; on the GUI thread it waits in a local event loop, so the windows
// repaint, timers run and the please-wait window (and its Cancel) keeps working while the engine
// is busy.
//
// While the GUI thread waits, mouse and key input is held back and delivered after the call
// returns (as it would be with a call that blocks), unless the input policy lets it in: the
// program lets it in while its please-wait window is up, when the main window is disabled and
// only the please-wait window takes input.
//
// exportSlidesLater() hands the exports to the worker and returns at once; the GUI thread waits
// for it (as above) only when it takes the result.
//
// A call made on the GUI thread from inside such a wait (a timer, a repaint that asks the engine)
// queues behind the running call and waits for it without an event loop of its own, so waits
// never nest. A call made from the worker thread itself runs at once.
#include "platform/office/forwarding_engine.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

class QEventLoop;
class QThread;

namespace tv::office {

class ThreadedEngine final : public ForwardingEngine {
public:
    explicit ThreadedEngine(std::unique_ptr<OfficeEngine> inner);
    // Ends the inner engine on the worker thread (where it was used), then the worker.
    ~ThreadedEngine() override;
    ThreadedEngine(const ThreadedEngine&) = delete;
    ThreadedEngine& operator=(const ThreadedEngine&) = delete;

    // Whether mouse and key input reaches the windows while the GUI thread waits for a call;
    // asked at the start of each wait, and again at inputPolicyChanged(). Without a policy input
    // is held back.
    void setInputPolicy(std::function<bool()> letInputIn) { letInputIn_ = std::move(letInputIn); }
    // The policy may answer otherwise now (the please-wait window came up or went during a
    // wait): a wait under way asks it again and goes on under its new answer. Input it held back
    // so far is delivered then, when the answer lets input in. GUI thread only.
    void inputPolicyChanged();

    // The GUI thread is waiting for a call now (it runs events inside that wait).
    bool guiWaiting() const { return guiWaits_ > 0; }

    // The worker thread (for checks and tests).
    QThread* workerThread() const { return worker_; }

    Pending<QList<bool>> exportSlidesLater(PresentationId p, int first, const QStringList& jpegPaths, QSize pixels,
                                           std::stop_token stop) override;

protected:
    void invoke(const std::function<void()>& call) override;

private:
    struct Job;
    void enqueue(const std::shared_ptr<Job>& job);
    // Waits until the job has run (in a local event loop on the GUI thread when `letEventsRun`
    // and no other wait runs) and passes on what it threw.
    void await(Job& job, bool letEventsRun);
    void work();

    QThread* worker_ = nullptr;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::shared_ptr<Job>> queue_;
    bool stopping_ = false;
    int guiWaits_ = 0;  // local event loops of the GUI thread now waiting for a call
    QEventLoop* guiLoop_ = nullptr;  // the one running now
    bool askPolicyAgain_ = false;    // inputPolicyChanged() ended guiLoop_ to be run again
    std::function<bool()> letInputIn_;
};

}  // namespace tv::office
