// The threaded engine: calls run on its worker, one at a time and in order, while the GUI thread
// keeps handling events; answers come back exactly as the engine behind it gives them.
#include "platform/office/threaded_engine.h"
#include "support/fake_engine.h"
#include "support/test_util.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSemaphore>
#include <QThread>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>
#include <vector>

using namespace tv::office;
using tvtest::FakeOfficeEngine;

namespace {

// Sits between the threaded engine and the fake: notes where and how many calls run at once,
// and can hold each call at a gate until the test opens it.
class ProbeEngine : public ForwardingEngine {
public:
    explicit ProbeEngine(std::unique_ptr<OfficeEngine> inner, QThread** destroyedOn = nullptr)
        : ForwardingEngine(std::move(inner)), destroyedOn_(destroyedOn) {}
    ~ProbeEngine() override {
        if (destroyedOn_) *destroyedOn_ = QThread::currentThread();
    }

    QSemaphore gate;
    std::atomic<bool> gated{false};
    std::atomic<bool> gateTimedOut{false};
    std::atomic<int> inFlight{0};
    std::atomic<int> mostInFlight{0};
    std::atomic<QThread*> lastThread{nullptr};

protected:
    void invoke(const std::function<void()>& call) override {
        lastThread = QThread::currentThread();
        const int now = ++inFlight;
        for (int most = mostInFlight; now > most && !mostInFlight.compare_exchange_weak(most, now);) {
        }
        if (gated && !gate.tryAcquire(1, 5000)) gateTimedOut = true;
        call();
        --inFlight;
    }

private:
    QThread** destroyedOn_;
};

struct Stack {
    FakeOfficeEngine* fake = nullptr;
    ProbeEngine* probe = nullptr;
    std::unique_ptr<ThreadedEngine> engine;
};

Stack makeStack(QThread** destroyedOn = nullptr) {
    Stack s;
    auto fake = std::make_unique<FakeOfficeEngine>();
    s.fake = fake.get();
    auto probe = std::make_unique<ProbeEngine>(std::move(fake), destroyedOn);
    s.probe = probe.get();
    s.engine = std::make_unique<ThreadedEngine>(std::move(probe));
    return s;
}

class PaintCounter : public QWidget {
public:
    std::function<void()> onPaint;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        ++paints;
        if (onPaint) onPaint();
    }
};

// Runs the GUI thread's events until `done` or 5 s.
template <class F>
bool processUntil(F done) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

}  // namespace

TEST(ThreadedEngine, WindowRepaintsAndTimersRunWhileACallIsBusy) {
    Stack s = makeStack();
    PaintCounter widget;
    widget.resize(120, 80);
    widget.show();
    ASSERT_TRUE(processUntil([&] { return widget.paints > 0; }));

    // The call is held until the widget has painted again, which only the GUI thread can do:
    // were it blocked in the call, the gate would time out.
    s.probe->gated = true;
    bool timerRan = false;
    widget.onPaint = [&] { s.probe->gate.release(); };
    QTimer::singleShot(0, &widget, [&] {
        timerRan = true;
        widget.update();
    });
    const Result<> started = s.engine->start();

    EXPECT_TRUE(started.ok()) << started.message().toStdString();
    EXPECT_TRUE(timerRan);
    EXPECT_FALSE(s.probe->gateTimedOut);
    EXPECT_NE(s.probe->lastThread.load(), QThread::currentThread());
    EXPECT_EQ(s.probe->lastThread.load(), s.engine->workerThread());
    widget.onPaint = nullptr;
}

// The same script against the fake directly and through the threaded engine: every value,
// status and message must come back the same, failures and a lost engine included.
TEST(ThreadedEngine, AnswersAsTheEngineBehindIt) {
    QTemporaryDir dir;
    const QString deck = dir.filePath("talk.ppt");
    ASSERT_TRUE(FakeOfficeEngine::writeDeckFile(deck, {"One", "Two", "Three"}, {"n1", "n2", "n3"}));

    auto script = [&](OfficeEngine& e, FakeOfficeEngine& fake) {
        QStringList log;
        auto note = [&log](const char* what, const auto& r) {
            log << QStringLiteral("%1 %2 %3").arg(what).arg(int(r.status())).arg(r.message());
        };
        note("start", e.start());
        log << QStringLiteral("alive %1").arg(e.isAlive());
        const Result<PresentationId> p = e.open(deck);
        note("open", p);
        log << QStringLiteral("id %1 open %2").arg(p.valueOr({}).value).arg(e.presentations().size());
        const Result<int> n = e.slideCount(*p);
        note("count", n);
        log << QString::number(n.valueOr(-1));
        const Result<QString> name = e.slideName(*p, 2);
        log << name.valueOr("?") << e.notesText(*p, 3).valueOr("?") << e.shape(*p, 2, 1).valueOr({}).text;
        note("out of range", e.slideName(*p, 9));
        note("missing file", e.open(dir.filePath("none.ppt")));
        fake.failNext("exportSlide", "disk full");
        note("export", e.exportSlide(*p, 1, dir.filePath("x.jpg"), QSize(40, 30)));
        fake.loseEngine();
        note("lost", e.slideCount(*p));
        log << QStringLiteral("alive %1").arg(e.isAlive());
        note("restart", e.start());
        return log;
    };

    FakeOfficeEngine direct;
    const QStringList expected = script(direct, direct);
    Stack s = makeStack();
    const QStringList got = script(*s.engine, *s.fake);
    EXPECT_EQ(got, expected);
    // The script reached what it means to compare.
    EXPECT_TRUE(expected.contains(QStringLiteral("Two")));
    EXPECT_TRUE(expected.contains(QStringLiteral("n3")));
    EXPECT_TRUE(expected.filter("disk full").size() == 1);
    EXPECT_TRUE(expected.filter(QStringLiteral("lost %1").arg(int(Status::EngineLost))).size() == 1);
}

TEST(ThreadedEngine, CallsRunOneAtATimeInTheOrderEachCallerMadeThem) {
    Stack s = makeStack();
    ASSERT_TRUE(s.engine->start().ok());
    constexpr int kThreads = 4;
    constexpr int kSlides = 40;
    std::vector<PresentationId> decks;
    for (int t = 0; t < kThreads; ++t) decks.push_back(*s.engine->add());

    // Each caller appends slides one after another: an insert at `i` only works once the slide
    // before it is there, and the names show the order they arrived in.
    std::atomic<int> failures{0};
    std::vector<std::thread> callers;
    for (int t = 0; t < kThreads; ++t)
        callers.emplace_back([&, t] {
            for (int i = 1; i <= kSlides; ++i) {
                if (!s.engine->addSlide(decks[t], i).ok()) ++failures;
                if (!s.engine->setSlideName(decks[t], i, QStringLiteral("t%1-%2").arg(t).arg(i)).ok()) ++failures;
            }
        });
    // The GUI thread calls at the same time.
    for (int i = 0; i < 50; ++i) EXPECT_TRUE(s.engine->isSaved(decks[0]).ok());
    for (std::thread& c : callers) c.join();

    EXPECT_EQ(failures, 0);
    EXPECT_EQ(s.probe->mostInFlight, 1);
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(s.engine->slideCount(decks[t]).valueOr(-1), kSlides);
        for (int i = 1; i <= kSlides; ++i)
            EXPECT_EQ(s.engine->slideName(decks[t], i).valueOr("?"), QStringLiteral("t%1-%2").arg(t).arg(i));
    }
}

TEST(ThreadedEngine, ACallFromInsideAWaitQueuesBehindTheRunningOne) {
    Stack s = makeStack();
    ASSERT_TRUE(s.engine->start().ok());
    const PresentationId p = *s.engine->add();
    ASSERT_TRUE(s.engine->addSlide(p, 1).ok());

    // While the GUI thread waits for the first call, a timer makes a second one: it must neither
    // deadlock nor overtake the first.
    s.probe->gated = true;
    std::optional<Result<int>> nested;
    QTimer::singleShot(0, [&] {
        s.probe->gate.release(2);  // the running call and the nested one
        nested.emplace(s.engine->slideCount(p));
    });
    const Result<> added = s.engine->addSlide(p, 2);
    s.probe->gated = false;

    EXPECT_TRUE(added.ok());
    ASSERT_TRUE(nested.has_value());
    EXPECT_EQ(nested->valueOr(-1), 2);  // it saw the slide the first call added
    EXPECT_FALSE(s.probe->gateTimedOut);
    EXPECT_EQ(s.probe->mostInFlight, 1);
}

// A wait asks its input policy again when told that the answer may have changed (the please-wait
// window came up, or went), and goes on waiting for its call under the new answer, with the
// GUI thread's events running; outside a wait the news changes nothing.
TEST(ThreadedEngine, AWaitAsksItsInputPolicyAgainWhenItMayHaveChanged) {
    Stack s = makeStack();
    bool letIn = false;
    std::vector<bool> answers;
    s.engine->setInputPolicy([&] {
        answers.push_back(letIn);
        return letIn;
    });
    s.engine->inputPolicyChanged();
    s.probe->gated = true;
    QTimer::singleShot(0, [&] {
        letIn = true;
        s.engine->inputPolicyChanged();
        QTimer::singleShot(20, [&] {
            letIn = false;
            s.engine->inputPolicyChanged();
            QTimer::singleShot(20, [&] { s.probe->gate.release(); });
        });
    });
    const Result<> started = s.engine->start();
    s.probe->gated = false;

    EXPECT_TRUE(started.ok());
    EXPECT_FALSE(s.probe->gateTimedOut) << "the wait ended before its call had run";
    EXPECT_EQ(answers, (std::vector<bool>{false, true, false}));
    EXPECT_FALSE(s.engine->guiWaiting());
    s.engine->inputPolicyChanged();
    EXPECT_TRUE(s.engine->add().ok());
}

// A started export returns while the worker still runs it; taking it waits with the GUI
// thread's events running, and a call made meanwhile runs after it.
TEST(ThreadedEngine, AStartedExportRunsOnTheWorkerWhileTheCallerGoesOn) {
    QTemporaryDir dir;
    const QString deck = dir.filePath("talk.ppt");
    ASSERT_TRUE(FakeOfficeEngine::writeDeckFile(deck, {"One", "Two"}));
    Stack s = makeStack();
    ASSERT_TRUE(s.engine->start().ok());
    const Result<PresentationId> p = s.engine->open(deck);
    ASSERT_TRUE(p.ok());

    s.probe->gated = true;
    const QString one = dir.filePath("one.jpg");
    Pending<QList<bool>> started = s.engine->exportSlidesLater(*p, 1, {one}, QSize(40, 30), {});
    EXPECT_FALSE(QFileInfo::exists(one)) << "the export waits at the gate on the worker";
    EXPECT_EQ(s.fake->exportCount(), 0);

    bool timerRan = false;
    QTimer::singleShot(0, [&] {
        timerRan = true;
        s.probe->gate.release();
    });
    const Result<QList<bool>> taken = started.take();
    EXPECT_TRUE(taken.ok()) << taken.message().toStdString();
    EXPECT_EQ(taken.valueOr({}), QList<bool>{true});
    EXPECT_TRUE(timerRan) << "taking the export let the GUI thread's events run";
    EXPECT_EQ(QImage(one).size(), QSize(40, 30));
    EXPECT_EQ(s.probe->lastThread.load(), s.engine->workerThread());

    // Two started, then a synchronous call: it comes back only after both ran.
    s.probe->gate.release(3);
    Pending<QList<bool>> second = s.engine->exportSlidesLater(*p, 2, {dir.filePath("two.jpg")}, QSize(40, 30), {});
    Pending<QList<bool>> third = s.engine->exportSlidesLater(*p, 9, {dir.filePath("none.jpg")}, QSize(40, 30), {});
    EXPECT_EQ(s.engine->slideCount(*p).valueOr(-1), 2);
    EXPECT_EQ(s.fake->exportCount(), 2);
    EXPECT_TRUE(second.take().ok());
    EXPECT_TRUE(third.take().failed());
    s.probe->gated = false;
    EXPECT_FALSE(s.probe->gateTimedOut);
    EXPECT_EQ(s.probe->mostInFlight, 1);
}

TEST(ThreadedEngine, EndsTheEngineBehindItOnItsWorker) {
    QThread* destroyedOn = nullptr;
    QThread* worker = nullptr;
    {
        Stack s = makeStack(&destroyedOn);
        ASSERT_TRUE(s.engine->start().ok());
        worker = s.engine->workerThread();
    }
    EXPECT_EQ(destroyedOn, worker);
    EXPECT_NE(destroyedOn, QThread::currentThread());
}
