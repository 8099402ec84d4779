// A show on the second of two monitors with the presenter console: the show window covers the
// second monitor exactly, the console follows it and steers it with its keys, and exit ends it.
// A window manager runs, as on a user's desktop.
#include "platform/office/engine_factory.h"
#include "platform/office/show_office.h"
#include "platform/windowsearch.h"
#include "platform/x11windows.h"
#include "presenting/consolewindow.h"
#include "presenting/player.h"
#include "presenting/x11desktop.h"
#include "support/scripted_messages.h"
#include "support/screen_watch.h"
#include "support/test_util.h"
#include "support/twoheads.h"
#include "support/window_manager.h"
#include "support/xserver.h"
#include "show_fixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <functional>
#include <iostream>
#include <memory>
#include <thread>
#include <gtest/gtest.h>

namespace {

using tv::presenting::Player;
using tvtest::kSlideColours;
using tvtest::nearColour;
using tvtest::screenPixel;

const QRect kLeft(0, 0, 1280, 800), kRight(1280, 0, 1280, 800);

// Two monitors side by side on an X server of their own, with a window manager; the office
// engine started; and a player whose show goes to the right-hand (second) monitor.
class TwoHeads : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.started()) << server.error().toStdString();
        manager = std::make_unique<tvtest::WindowManager>(server.display());
        ASSERT_TRUE(manager->started()) << manager->error().toStdString();
        qputenv("DISPLAY", server.display().toLocal8Bit());
        // The console's pictures, as the program ships them.
        ASSERT_TRUE(tvtest::stageSkin(dir.path()));
        engine = tv::office::createLibreOfficeEngine(dir.path());
        ASSERT_TRUE(engine->start());
        desktop = std::make_unique<tv::presenting::X11Desktop>(server.display());
        host.monitorList = {tv::MonitorInfo{}, tv::MonitorInfo{kLeft, kLeft, true}, tv::MonitorInfo{kRight, kRight, false}};
        player = std::make_unique<Player>(*engine, tvtest::showOfficeMaker(dir.path(), server.display(), shows), *desktop,
                                          *desktop, host, dir.path(), tv::scratchPathsFor(dir.path(), true, 0),
                                          "Tessavue");
    }

    tvtest::TwoHeadServer server;
    std::unique_ptr<tvtest::WindowManager> manager;
    QTemporaryDir dir;
    tvtest::ScriptedMessages boxes;  // none expected: an unexpected box fails the test instead of hanging it
    std::unique_ptr<tv::office::OfficeEngine> engine;
    std::unique_ptr<tv::presenting::X11Desktop> desktop;
    tvtest::RecordingPlayerHost host;
    tv::office::ShowOffice* shows = nullptr;
    std::unique_ptr<Player> player;
};

TEST_F(TwoHeads, TheShowCoversTheSecondMonitorAndTheConsoleSteersIt) {
    const QString deck = dir.filePath("deck.ppt");
    ASSERT_TRUE(tvtest::makeColouredDeck(*engine, deck, {{1, "Open with the question"}, {3, "The numbers"}}));
    const QByteArray before = tvtest::readAll(deck);

    const QString shots = qEnvironmentVariable("TV_SHOTS");
    int stage = 0;
    QRect showGeometry;
    QString counterAtStart, notesAtStart, counterAfterNext;
    bool largeAtStart = false, smallOnSlideWithoutNotes = false, nextDisabledAtEnd = false, endPictureAtEnd = false;
    QColor rightAtStart, rightAfterNext, leftDuringShow;
    QStringList officeWindowsOnFirst;  // windows of the show's office process seen on the first monitor
    QElapsedTimer clock;
    clock.start();
    const auto key = [](QWidget* w, int k) {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &press);
    };
    QTimer timer;
    timer.setInterval(150);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* console = qobject_cast<tv::presenting::ConsoleWindow*>(QApplication::activeModalWidget());
        if (clock.elapsed() > 90000) {
            if (console) key(console, Qt::Key_X);
            timer.stop();
            return;
        }
        if (!console || console->model().counter.isEmpty()) return;
        const auto& m = console->model();
        switch (stage) {
        case 0: {
            if (!nearColour(screenPixel(server.display(), 1920, 400), kSlideColours[0])) return;
            tv::X11Windows x(server.display());
            for (const tv::TopWindow& w : x.mappedTopWindows()) {
                if (w.title.startsWith("Presenting: ")) showGeometry = x.geometry(w.id);
                if (shows && x.processOf(w.id) == shows->processId() && x.geometry(w.id).intersects(kLeft))
                    officeWindowsOnFirst << w.title;
            }
            counterAtStart = m.counter;
            notesAtStart = m.notes;
            largeAtStart = m.notesLarge;
            rightAtStart = screenPixel(server.display(), 1920, 400);
            leftDuringShow = screenPixel(server.display(), 640, 400);
            if (!shots.isEmpty()) {
                QProcess::execute("import", {"-display", server.display(), "-window", "root", shots + "/15-two-heads.png"});
                console->grab().save(shots + "/15-console-start.png");
            }
            key(console, Qt::Key_Right);
            stage = 1;
            return;
        }
        case 1:
            if (m.counter != "2 of 4") return;
            counterAfterNext = m.counter;
            smallOnSlideWithoutNotes = !m.notesLarge && m.notes == "No notes available for this slide.";
            if (!nearColour(screenPixel(server.display(), 1920, 400), kSlideColours[1])) return;
            rightAfterNext = screenPixel(server.display(), 1920, 400);
            key(console->notesBox(), Qt::Key_PageDown);  // a key in the notes box acts once
            stage = 5;
            return;
        case 5:
            if (m.counter != "3 of 4") return;
            key(console, Qt::Key_Space);
            stage = 2;
            return;
        case 2:
            if (m.counter != "4 of 4") return;
            nextDisabledAtEnd = !m.enabled[tv::presenting::kNext];
            endPictureAtEnd = m.nextIsEnd;
            if (!shots.isEmpty()) console->grab().save(shots + "/15-console-end.png");
            key(console, Qt::Key_B);
            stage = 3;
            return;
        case 3:
            if (m.counter != "3 of 4") return;
            key(console, Qt::Key_X);
            stage = 4;
            timer.stop();
            return;
        }
    });
    timer.start();
    const Player::Outcome outcome = player->playFile(deck, 1);
    EXPECT_EQ(outcome, Player::Outcome::Played);
    EXPECT_EQ(stage, 4);
    EXPECT_EQ(showGeometry, kRight) << "the show window does not cover the second monitor exactly";
    EXPECT_EQ(counterAtStart, "1 of 4");
    EXPECT_EQ(notesAtStart, "Open with the question");
    EXPECT_TRUE(largeAtStart);
    EXPECT_TRUE(nearColour(rightAtStart, kSlideColours[0]));
    EXPECT_FALSE(nearColour(leftDuringShow, kSlideColours[0])) << "the show spilled onto the first monitor";
    EXPECT_TRUE(officeWindowsOnFirst.isEmpty()) << "the office shows " << officeWindowsOnFirst.join(", ").toStdString()
                                                << " beside the console";
    EXPECT_EQ(counterAfterNext, "2 of 4");
    EXPECT_TRUE(smallOnSlideWithoutNotes);
    EXPECT_TRUE(nearColour(rightAfterNext, kSlideColours[1]));
    EXPECT_TRUE(nextDisabledAtEnd);
    EXPECT_TRUE(endPictureAtEnd);
    EXPECT_TRUE(host.controls);
    EXPECT_EQ(tvtest::readAll(deck), before) << "the played file changed";
    EXPECT_TRUE(engine->presentations().isEmpty());
    (void)engine->quit();
}


// Past the last slide, by each road the audience's monitor offers: a click on the slide, a key in
// the show's window, the slide's own click action (after a "last slide" action on the first slide,
// which takes the show to its last slide and no further). Each time the console's loop ends
// within 2 s of the press, the show's window goes and the show ends as played; from the press to
// the end the audience's monitor shows nothing but black or the slide: never the office's own end
// page, whose words stand beside the slide.
TEST_F(TwoHeads, PastTheLastSlideEveryRoadEndsTheShowAndTheAudienceSeesOnlyBlackOrTheSlide) {
    const QString deck = dir.filePath("roads.ppt");
    ASSERT_TRUE(tvtest::makeColouredDeck(*engine, deck));
    // A white button in the bottom right corner of the first slide (to the last slide) and of the
    // last (to the next slide).
    const QRectF button(580, 430, 120, 90);
    {
        const auto p = engine->open(deck);
        ASSERT_TRUE(p);
        using tv::office::ClickKind;
        for (const auto& [slide, kind] : {std::pair{1, ClickKind::LastSlide}, std::pair{4, ClickKind::NextSlide}}) {
            const auto shape = engine->addRectangle(*p, slide, button, Qt::white);
            ASSERT_TRUE(shape);
            ASSERT_TRUE(engine->setClickAction(*p, slide, *shape, tv::office::ClickAction{kind, {}}));
        }
        ASSERT_TRUE(engine->saveAs(*p, deck));
        ASSERT_TRUE(engine->close(*p));
    }
    // The 4:3 slide in the middle of the second monitor, and the buttons' middle there.
    const double scale = kRight.height() / 540.0;
    const QRect slide(kRight.x() + (kRight.width() - int(720 * scale)) / 2, 0, int(720 * scale), kRight.height());
    const QPoint onButton(slide.x() + int(button.center().x() * scale), int(button.center().y() * scale));

    enum class Road { Click, Key, Action };
    const struct {
        Road road;
        const char* what;
    } roads[] = {{Road::Click, "a click on the slide"}, {Road::Key, "a key in the show's window"},
                 {Road::Action, "the slide's click action"}};
    for (const auto& r : roads) {
        SCOPED_TRACE(r.what);
        const auto click = [](QPoint at) {
            QProcess::execute("xdotool", {"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"});
        };
        int stage = 0;
        bool backToTheLast = false;
        std::atomic<int> watching{0};  // 1 once the watch reads the screen, -1 when it cannot
        std::atomic<bool> over{false};
        tvtest::ScreenWatch::Report seen;
        std::thread watcher;
        QElapsedTimer clock, sincePress;
        clock.start();
        QTimer timer;
        timer.setInterval(100);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            auto* console = qobject_cast<tv::presenting::ConsoleWindow*>(QApplication::activeModalWidget());
            // A console still there well after the press, or a show that never got so far, is
            // ended with X, for the checks below to tell.
            if (clock.elapsed() > 60000 || (stage == 4 && sincePress.elapsed() > 5000)) {
                if (console)
                    QCoreApplication::postEvent(console, new QKeyEvent(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier));
                timer.stop();
                return;
            }
            if (!console || stage == 4) return;
            const QString counter = console->model().counter;
            const QColor centre = screenPixel(server.display(), kRight.center().x(), kRight.center().y());
            if (stage < 3 && counter == QString("%1 of 4").arg(stage + 1) && nearColour(centre, kSlideColours[stage])) {
                if (r.road == Road::Action && stage == 0) {
                    click(onButton);  // to the last slide
                    stage = 10;
                    return;
                }
                QKeyEvent next(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
                QCoreApplication::sendEvent(console, &next);
                ++stage;
                return;
            }
            if (stage == 10 && counter == "4 of 4" && nearColour(centre, kSlideColours[3])) {
                backToTheLast = true;
                stage = 3;
            }
            if (stage != 3 || counter != "4 of 4" || !nearColour(centre, kSlideColours[3])) return;
            // The audience's monitor watched from before the press to the end.
            watcher = std::thread([&] {
                tvtest::ScreenWatch watch(server.display(), kRight);
                watch.showSlideIn(slide.adjusted(-3, -3, 3, 3));
                if (!watch.connected()) {
                    watching = -1;
                    return;
                }
                seen = watch.watch([&](const tvtest::ScreenWatch::Frame&) {
                    watching = 1;
                    return over.load();
                }, 30000, 5);
            });
            while (!watching) QThread::msleep(5);
            sincePress.start();
            switch (r.road) {
            case Road::Click: click(kRight.center()); break;
            case Road::Key: {
                tv::X11Windows x(server.display());
                for (const tv::TopWindow& w : x.mappedTopWindows())
                    if (w.title.startsWith("Presenting: "))
                        QProcess::execute("xdotool", {"windowfocus", "--sync", QString::number(w.id)});
                QProcess::execute("xdotool", {"key", "Right"});
                break;
            }
            case Road::Action: click(onButton); break;
            }
            stage = 4;
        });
        timer.start();
        const Player::Outcome outcome = player->playFile(deck, 1);
        const qint64 ended = sincePress.isValid() ? sincePress.elapsed() : -1;
        over = true;
        if (watcher.joinable()) watcher.join();
        timer.stop();
        EXPECT_EQ(outcome, Player::Outcome::Played);
        ASSERT_EQ(stage, 4) << "the show never came to its last slide";
        std::cout << r.what << ": the show ended " << ended << " ms after the press, " << seen.frames << " frames read"
                  << std::endl;
        EXPECT_GT(player->showPosition(), 5) << "the show ended before it passed its last slide";
        if (r.road == Road::Action) {
            EXPECT_TRUE(backToTheLast) << "the first slide's action did not go to the last";
        }
        EXPECT_EQ(watching, 1) << "the screen could not be read";
        EXPECT_GT(seen.frames, 0);
        EXPECT_EQ(seen.foreignFrames, 0) << "the audience saw " << seen.firstForeign.toStdString();
        bool showLeft = false;
        tv::X11Windows x(server.display());
        for (const tv::TopWindow& w : x.mappedTopWindows()) showLeft = showLeft || w.title.startsWith("Presenting: ");
        EXPECT_FALSE(showLeft) << "the show's window is left";
        EXPECT_TRUE(host.controls);
    }
    (void)engine->quit();
}

// A deck as PowerPoint's files come in, whose notes pages list the slide number, header, footer
// and date placeholders around the notes body (tests/decks): the console shows each slide's body.
TEST_F(TwoHeads, TheConsoleShowsTheNotesBodyAmongTheNotesPagesPlaceholders) {
    const QString deck = dir.filePath("notes.ppt");  // the library knows presentations as ".ppt"
    ASSERT_TRUE(QFile::copy(tvtest::sourceDir() + "/tests/decks/Notes among placeholders.pptx", deck));
    QStringList seen;  // the notes box of slides 1 to 4, in turn
    QElapsedTimer clock;
    clock.start();
    QTimer timer;
    timer.setInterval(150);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* console = qobject_cast<tv::presenting::ConsoleWindow*>(QApplication::activeModalWidget());
        if (!console) return;
        const int k = seen.size() == 4 || clock.elapsed() > 90000 ? Qt::Key_X : Qt::Key_Right;
        if (k == Qt::Key_Right) {
            if (console->model().counter != QStringLiteral("%1 of 4").arg(seen.size() + 1)) return;
            seen << console->model().notes;
        } else {
            timer.stop();
        }
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
        QCoreApplication::sendEvent(console, &press);
    });
    timer.start();
    EXPECT_EQ(player->playFile(deck, 1), Player::Outcome::Played);
    EXPECT_EQ(seen, (QStringList{"Welcome everyone and introduce the team.", "Two numbers to remember: 12 and 40.",
                                 "No notes available for this slide.", "Questions from the floor."}));
    (void)engine->quit();
}

}  // namespace
