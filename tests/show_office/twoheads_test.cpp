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
#include <QTimer>

#include <functional>
#include <memory>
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
                                          *desktop, host, dir.path(), "Tessavue");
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
