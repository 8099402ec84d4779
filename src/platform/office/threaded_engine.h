#pragma once
// The office engine on a thread of its own. Every call is handed to one worker thread that owns
// the inner engine (its connection, its process, its documents) and runs the calls one at a
// time, in the order they were made. The calling thread keeps the synchronous call and the
// Result of the interface; on the GUI thread it waits in a local event loop, so the windows
// repaint, timers run and the please-wait window (and its Cancel) keeps working while the engine
// is busy.
//
// While the GUI thread waits, mouse and key input is held back in the order it came, unless the
// input policy lets it in: the program lets it in while its please-wait window is up, when the
// main window is disabled and only the please-wait window takes input. Held input is delivered
// once the GUI thread has done its work and waits for more events (outside any call's wait), to
// the windows the held-input policy says take it then; input for a window that will not take it
// is dropped there, as the window would drop it (but for releases, which end what their presses
// began), and input for a window the policy keeps it for (the please-wait window is up) waits for
// the next such moment. So a key pressed while the
// window looked ready meets the window ready, not the operation that was still running.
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
class QWindow;

namespace tv::office {

class ThreadedEngine final : public ForwardingEngine {
public:
    explicit ThreadedEngine(std::unique_ptr<OfficeEngine> inner);
    // Ends the inner engine on the worker thread (where it was used), then the worker.
    ~ThreadedEngine() override;
    ThreadedEngine(const ThreadedEngine&) = delete;
    ThreadedEngine& operator=(const ThreadedEngine&) = delete;

    // Whether mouse and key input reaches the windows now, while the GUI thread waits for a call
    // or input held before is still to be delivered; asked at each input. Without a policy input
    // is held back.
    void setInputPolicy(std::function<bool()> letInputIn) { letInputIn_ = std::move(letInputIn); }
    // What becomes of held input for a window at a moment the GUI thread waits for more events.
    enum class HeldInput {
        Deliver,  // the window takes it now
        Keep,     // not yet: asked again at the next such moment
        Drop,     // the window does not take input: it would drop it
    };
    // Asked for each held input in turn. Without a policy held input is delivered.
    void setHeldInputPolicy(std::function<HeldInput(QWindow*)> policy) { heldPolicy_ = std::move(policy); }
    // Input is held now, waiting to be delivered (for checks and tests).
    bool holdsInput() const;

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
    std::function<bool()> letInputIn_;
    std::function<HeldInput(QWindow*)> heldPolicy_;
    class InputHold;
    std::unique_ptr<InputHold> hold_;  // on the GUI thread, when the engine was made there
};

}  // namespace tv::office
