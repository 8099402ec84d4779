// The threaded engine: calls run on its worker, one at a time and in order, while the GUI thread
// keeps handling events; answers come back exactly as the engine behind it gives them.
#include "platform/office/threaded_engine.h"
#include "support/fake_engine.h"
#include "support/test_util.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QtTest/QTest>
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

namespace {

// A stand-in for the main window: its Ctrl+O (a shortcut of the window, as the program's File >
// Open is) and a click on it count only while it takes input, its gate open, as the program's
// commands check; what reaches it while an operation has its gate closed is refused: lost.
class StandInWindow : public QWidget {
public:
    StandInWindow() {
        auto* open = new QAction(this);
        open->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
        addAction(open);
        QObject::connect(open, &QAction::triggered, this, [this] { ++(gateOpen ? opened : refused); });
        resize(200, 150);
    }
    // Shown with the keyboard focus; whether it got it.
    bool showFocused() {
        show();
        activateWindow();
        return processUntil([&] { return QGuiApplication::focusWindow() == windowHandle(); });
    }
    bool gateOpen = true;
    int opened = 0, refused = 0, clicks = 0, refusedClicks = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++(gateOpen ? clicks : refusedClicks); }
};

// Runs an event loop, as the program's own does (the GUI thread waits for events between its
// work), until `done` or 5 s.
template <class F>
bool runLoopUntil(F done) {
    QEventLoop loop;
    QElapsedTimer t;
    t.start();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done() || t.elapsed() > 5000) loop.quit();
    });
    poll.start(5);
    loop.exec();
    return done();
}

}  // namespace

// Input given while the GUI thread waits for a call, the window showing no sign of work, reaches
// the window once the operation that made the call has ended and the window takes input again:
// not the rest of the operation, which lets events run with its gate still closed, and not the
// disabled window while a please-wait window that came up over the wait is up. What is given
// while the please-wait window is up goes to that window alone: its Cancel takes a click, the
// disabled window drops a key.
TEST(ThreadedEngine, InputGivenDuringAWaitReachesTheWindowOnceItTakesInputAgain) {
    struct Case {
        const char* name;
        bool pleaseWait;
    };
    for (const Case& c : {Case{"over a plain wait", false}, Case{"across a please-wait window", true}}) {
        SCOPED_TRACE(c.name);
        Stack s = makeStack();
        ASSERT_TRUE(s.engine->start().ok());
        StandInWindow window;
        ASSERT_TRUE(window.showFocused());
        QWidget pleaseWait(nullptr, Qt::Tool);
        pleaseWait.setAttribute(Qt::WA_ShowWithoutActivating);
        auto* cancel = new QPushButton("Cancel", &pleaseWait);
        cancel->setGeometry(10, 10, 80, 30);
        int cancels = 0;
        QObject::connect(cancel, &QPushButton::clicked, [&] { ++cancels; });

        // The program's policies: input goes in while the please-wait window is up; held input
        // waits for it to go, and then reaches the window when it takes input.
        bool busy = false;
        s.engine->setInputPolicy([&] { return busy; });
        s.engine->setHeldInputPolicy([&](QWindow* w) {
            using Held = ThreadedEngine::HeldInput;
            if (busy) return Held::Keep;
            if (w != window.windowHandle()) return Held::Deliver;
            return window.isEnabled() && window.gateOpen ? Held::Deliver : Held::Drop;
        });

        // An operation closes its gate and makes a call, which the engine holds; meanwhile Ctrl+O
        // and a click come in.
        window.gateOpen = false;
        s.probe->gated = true;
        QTimer::singleShot(0, [&] {
            QTest::keyClick(window.windowHandle(), Qt::Key_O, Qt::ControlModifier);
            QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(60, 60));
            if (c.pleaseWait) {
                busy = true;
                window.setEnabled(false);
                pleaseWait.show();
                QTest::mouseClick(pleaseWait.windowHandle(), Qt::LeftButton, {}, cancel->geometry().center());
                QTest::keyClick(window.windowHandle(), Qt::Key_O, Qt::ControlModifier);
                pleaseWait.hide();
                window.setEnabled(true);
                window.activateWindow();  // as the window manager gives it back the focus
                busy = false;
            }
            s.probe->gate.release();
        });
        const Result<PresentationId> added = s.engine->add();
        s.probe->gated = false;
        ASSERT_TRUE(added.ok());
        EXPECT_FALSE(s.probe->gateTimedOut);
        // The rest of the operation lets events run, its gate still closed.
        QCoreApplication::processEvents();
        EXPECT_EQ(window.refused, 0) << "Ctrl+O reached the operation on its way out";
        EXPECT_EQ(window.refusedClicks, 0) << "the click reached the operation on its way out";
        window.gateOpen = true;

        // Back in the event loop, the window takes what was given, once.
        EXPECT_TRUE(runLoopUntil([&] { return window.opened > 0 && window.clicks > 0 && !s.engine->holdsInput(); }));
        EXPECT_EQ(window.opened, 1);
        EXPECT_EQ(window.clicks, 1);
        EXPECT_EQ(window.refused + window.refusedClicks, 0);
        EXPECT_EQ(cancels, c.pleaseWait ? 1 : 0) << "the please-wait window's Cancel did not take its click";
    }
}

// Held input for a window that does not take it when the GUI thread is done (its gate is closed
// for long, as during a show) is dropped there, as the window would drop it: it neither waits
// for a later moment nor keeps later input from the windows that take it.
TEST(ThreadedEngine, HeldInputForAWindowThatTakesNoneIsDroppedOnceTheWaitIsDone) {
    Stack s = makeStack();
    ASSERT_TRUE(s.engine->start().ok());
    StandInWindow window;
    ASSERT_TRUE(window.showFocused());
    s.engine->setInputPolicy([] { return false; });
    s.engine->setHeldInputPolicy([&](QWindow*) {
        return window.gateOpen ? ThreadedEngine::HeldInput::Deliver : ThreadedEngine::HeldInput::Drop;
    });
    window.gateOpen = false;
    s.probe->gated = true;
    QTimer::singleShot(0, [&] {
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(60, 60));
        s.probe->gate.release();
    });
    ASSERT_TRUE(s.engine->add().ok());
    s.probe->gated = false;
    EXPECT_TRUE(s.engine->holdsInput()) << "the click given during the wait was not held";
    EXPECT_TRUE(runLoopUntil([&] { return !s.engine->holdsInput(); }));
    window.gateOpen = true;
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(60, 60));
    EXPECT_EQ(window.clicks, 1) << "input after the wait did not reach the window at once";
    EXPECT_EQ(window.refusedClicks, 0);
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
