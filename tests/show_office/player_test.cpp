// Playing a deck on one monitor with the real engine and the real show process: the copy with
// its black lead-in slide, the range from the slide asked for, a go-to-slide click that lands on
// its slide and those whose slide is not in the show or before the range played, the follow loop
// that ends with the show, and the played file left as it was.
#include "platform/office/engine_factory.h"
#include "platform/office/show_office.h"
#include "presenting/player.h"
#include "presenting/x11desktop.h"
#include "support/scripted_messages.h"
#include "support/small_volume.h"
#include "support/test_util.h"
#include "support/xserver.h"
#include "show_fixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <csignal>
#include <functional>
#include <iterator>
#include <gtest/gtest.h>

namespace {

using tv::presenting::Player;
using tvtest::kSlideColours;

QColor centrePixel(const QString& display) { return tvtest::screenPixel(display, 512, 384); }

class PlayerTest : public tvtest::XServerSuite<1024, 768> {
protected:
    void SetUp() override {
        XServerSuite::SetUp();
        if (HasFatalFailure()) return;
        qputenv("DISPLAY", server->display().toLocal8Bit());
        engine = tv::office::createLibreOfficeEngine(dir.path());
        ASSERT_TRUE(engine->start());
        deck = dir.filePath("deck.ppt");
        ASSERT_TRUE(tvtest::makeColouredDeck(*engine, deck));
        host.monitorList = {tv::MonitorInfo{}, tv::MonitorInfo{QRect(0, 0, 1024, 768), QRect(0, 0, 1024, 768), true}};
        desktop = std::make_unique<tv::presenting::X11Desktop>(server->display());
        player = std::make_unique<Player>(*engine, tvtest::showOfficeMaker(dir.path(), server->display(), showOffice),
                                          *desktop, *desktop, host, dir.path(), tv::scratchPathsFor(dir.path(), true, 0),
                                          "Tessavue");
    }
    void TearDown() override {
        player.reset();
        if (engine) (void)engine->quit();
    }

    // Runs `step` every 100 ms while the player plays, until it returns true.
    void whilePlaying(std::function<bool()> step) {
        auto* timer = new QTimer;
        timer->setInterval(100);
        QObject::connect(timer, &QTimer::timeout, [timer, step] {
            if (step()) timer->deleteLater();
        });
        timer->start();
    }

    QTemporaryDir dir;
    QString deck;
    tvtest::RecordingPlayerHost host;
    std::unique_ptr<tv::office::OfficeEngine> engine;
    std::unique_ptr<tv::presenting::X11Desktop> desktop;
    std::unique_ptr<Player> player;
    tv::office::ShowOffice* showOffice = nullptr;
};

TEST_F(PlayerTest, PlaysFromASlideOnOneMonitorAndFollowsUntilTheShowEnds) {
    // Slide 3 goes back to slide 2 when the square in its top left corner is clicked: the played
    // copy, with its black lead-in slide, keeps the click going to that slide. The squares beside
    // it on slide 2 go to a slide that was deleted, which is in no show, and to slide 1, before
    // the range played from slide 2: their clicks do nothing.
    {
        const auto p = engine->open(deck);
        ASSERT_TRUE(p.ok());
        const auto square = engine->addRectangle(*p, 3, QRectF(20, 20, 100, 80), Qt::white);
        ASSERT_TRUE(square.ok());
        ASSERT_TRUE(engine->setClickAction(*p, 3, *square, {tv::office::ClickKind::GotoSlide, {}, 2}).ok());
        const auto nowhere = engine->addRectangle(*p, 2, QRectF(160, 20, 100, 80), Qt::white);
        ASSERT_TRUE(nowhere.ok());
        ASSERT_TRUE(engine->addSlide(*p, 5).ok());
        ASSERT_TRUE(engine->setClickAction(*p, 2, *nowhere, {tv::office::ClickKind::GotoSlide, {}, 5}).ok());
        ASSERT_TRUE(engine->deleteSlide(*p, 5).ok());
        const auto gone = engine->shape(*p, 2, *nowhere);
        ASSERT_TRUE(gone.ok());
        ASSERT_EQ(gone->click, (tv::office::ClickAction{tv::office::ClickKind::GotoSlide, {}, 0}));
        const auto early = engine->addRectangle(*p, 2, QRectF(300, 20, 100, 80), Qt::white);
        ASSERT_TRUE(early.ok());
        ASSERT_TRUE(engine->setClickAction(*p, 2, *early, {tv::office::ClickKind::GotoSlide, {}, 1}).ok());
        ASSERT_TRUE(engine->save(*p).ok());
        ASSERT_TRUE(engine->close(*p).ok());
    }
    const QByteArray before = tvtest::readAll(deck);
    // The squares on slide 2 whose clicks do nothing, where they are on screen (the slide fills
    // the screen, 1.42 pixels a point).
    const struct {
        int x, y;
        const char* target;
    } stays[] = {{300, 85, "a deleted slide"}, {497, 85, "slide 1, before the range played"}};
    int stage = 0;
    int settled = 0;
    std::size_t clicked = 0;  // of `stays`
    QString strayed;  // where the show went after a click that goes nowhere
    QElapsedTimer clock, pressed;
    clock.start();
    qint64 showPid = 0;
    whilePlaying([&] {
        if (!showPid && showOffice) showPid = showOffice->processId();
        const QColor c = centrePixel(server->display());
        if (stage == 0 && tvtest::nearColour(c, kSlideColours[1])) {  // the first slide asked for, past the black one
            if (const QString shots = qEnvironmentVariable("TV_SHOTS"); !shots.isEmpty())
                QProcess::execute("import", {"-display", server->display(), "-window", "root", shots + "/15-one-monitor.png"});
            // Into the show window once it has the keyboard: a press before goes elsewhere.
            EXPECT_TRUE(tvtest::keyToShowWindow(server->display(), "Right"))
                << "the show window did not take the keyboard";
            pressed.start();
            stage = 1;
        } else if (stage == 1 && tvtest::nearColour(c, kSlideColours[2])) {
            // On screen (the follower sees it within its interval): the square clicked, within
            // the show's picture of slide 3 (the slide fills the screen, 1.42 pixels a point).
            QProcess::execute("xdotool", {"mousemove", "100", "85", "click", "1"});
            pressed.start();
            stage = 2;
        } else if (stage == 2 && pressed.elapsed() > 5000 && tvtest::nearColour(c, kSlideColours[2])) {
            QProcess::execute("xdotool", {"mousemove", "100", "85", "click", "1"});
            pressed.start();
        } else if (stage == 2 && tvtest::nearColour(c, kSlideColours[1])) {
            stage = 3;  // back on slide 2, where the show has just taken a click
        } else if (stage == 3 && ++settled >= 3) {
            // A square that goes nowhere: the show stays on slide 2, the follower with it. (When
            // the show passed the click on, it was on slide 3 within a tenth of a second; when it
            // went to slide 1, outside the show, the follower took the show for ended.)
            const auto& square = stays[clicked];
            QProcess::execute("xdotool", {"mousemove", QString::number(square.x), QString::number(square.y), "click", "1"});
            pressed.start();
            stage = 4;
        } else if (stage == 4) {
            const auto running = showOffice->running();  // a call turned away (busy) is no answer
            const bool ended = running.lost() || (running.ok() && !*running);
            if (ended || !tvtest::nearColour(c, kSlideColours[1]) || player->showPosition() != 2) {
                strayed = QStringLiteral("the click to %1: position %2, %3, centre %4")
                              .arg(stays[clicked].target)
                              .arg(player->showPosition())
                              .arg(ended ? "ended" : "running")
                              .arg(c.name());
                stage = 5;
            } else if (pressed.elapsed() > 600) {
                stage = ++clicked < std::size(stays) ? 3 : 5;
            }
        }
        if (stage == 5 || clock.elapsed() > 60000) {
            QProcess::execute("xdotool", {"key", "Escape"});
            return true;
        }
        return false;
    });
    const Player::Outcome outcome = player->playFile(deck, 2);
    EXPECT_EQ(outcome, Player::Outcome::Played);
    EXPECT_EQ(stage, 5) << "the show did not show the slides asked for";
    EXPECT_EQ(strayed, QString()) << "a click that goes nowhere moved the show";
    EXPECT_EQ(clicked, std::size(stays));
    EXPECT_EQ(player->showPosition(), 2);
    EXPECT_EQ(player->lastShowPosition(), 4) << "the position of the deck's last slide, played from slide 2";
    EXPECT_EQ(host.disables, 1);
    EXPECT_EQ(host.enables, 1);
    EXPECT_TRUE(host.controls);
    EXPECT_EQ(host.hatched, 1);
    EXPECT_EQ(tvtest::readAll(deck), before) << "the played file changed";
    EXPECT_TRUE(engine->presentations().isEmpty()) << "the play copy is left open";
    EXPECT_FALSE(QFile::exists(dir.path() + "/temp/playcopy.odp"));
    // The show's office process has ended with the show.
    ASSERT_GT(showPid, 0);
    EXPECT_FALSE(QFile::exists(QString("/proc/%1").arg(showPid))) << "the finished show's office process is left running";
}

TEST_F(PlayerTest, AKilledShowProcessEndsTheShowWithAMessage) {
    tvtest::ScriptedMessages boxes;
    boxes.expect("SLIDE SHOW", tv::MsgAnswer::Ok);
    bool killed = false;
    whilePlaying([&] {
        if (showOffice && showOffice->processId() > 0 && tvtest::nearColour(centrePixel(server->display()), kSlideColours[0])) {
            ::kill(pid_t(showOffice->processId()), SIGKILL);
            killed = true;
            return true;
        }
        return false;
    });
    const Player::Outcome outcome = player->playFile(deck, 1);
    EXPECT_TRUE(killed);
    EXPECT_EQ(outcome, Player::Outcome::ShowLost);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(host.controls);
    EXPECT_EQ(host.rebuilds, 0) << "the engine that holds the show is not touched";
    EXPECT_TRUE(engine->isAlive());
    EXPECT_TRUE(engine->presentations().isEmpty());
}

// The show's office finds no room for its working files: the message says that the disk is full.
TEST_F(PlayerTest, AShowOfficeWithNoRoomForItsWorkingFilesSaysTheDiskIsFull) {
    const QString scratch = dir.path() + "/temp/showoffice";
    ASSERT_TRUE(QDir().mkpath(scratch));
    tvtest::SmallVolume volume(256, scratch);
    if (!volume.available()) GTEST_SKIP() << "a small volume cannot be mounted here";
    ASSERT_TRUE(volume.fill());
    tvtest::ScriptedMessages boxes;
    boxes.expect("SLIDE SHOW", tv::MsgAnswer::Ok);
    EXPECT_EQ(player->playFile(deck, 1), Player::Outcome::Failed);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "Your presentation could not be prepared for playing.\r\r"
                                     "This is because you do not have enough disk space");
    EXPECT_TRUE(host.controls);
    EXPECT_TRUE(engine->presentations().isEmpty()) << "the play copy is left open";
}

}  // namespace
