#include "platform/office/engine_factory.h"
#include "platform/office/show_office.h"
#include "platform/windowsearch.h"
#include "platform/x11windows.h"
#include "support/flat_deck.h"
#include "support/test_util.h"
#include "support/xserver.h"
#include "show_fixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>
#include <QTemporaryDir>

#include <csignal>
#include <gtest/gtest.h>

namespace {

using tv::office::ShowOffice;
using tv::office::ShowSettings;
using tvtest::kSlideColours;

// Waits (on a timer) until the centre of the screen shows `colour`; false after `ms`, which only
// a hang reaches.
bool screenShows(const QString& display, const QColor& colour, int ms = 300000) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        if (tvtest::nearColour(tvtest::screenPixel(display, 512, 384), colour)) return true;
        QEventLoop loop;
        QTimer::singleShot(30, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return false;
}

// The titles of the office's windows on screen.
QStringList officeWindowsShown(const QString& display, qint64 writerPid) {
    tv::X11Windows windows(display);
    QStringList shown;
    for (const tv::TopWindow& w : windows.mappedTopWindows())
        if (windows.processOf(w.id) == writerPid) shown << w.title;
    return shown;
}

// Lets the office's events run for `ms` (a window it maps shows up meanwhile).
void settle(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

class ShowOfficeTest : public tvtest::XServerSuite<1024, 768> {
protected:
    static void SetUpTestSuite() {
        XServerSuite::SetUpTestSuite();
        dir = new QTemporaryDir;
        // The deck of four coloured slides, made by the headless engine.
        auto engine = tv::office::createLibreOfficeEngine(dir->path());
        if (!engine->start()) return;
        if (tvtest::makeColouredDeck(*engine, dir->filePath("deck.ppt"))) deck = dir->filePath("deck.ppt");
        (void)engine->quit();
    }
    static void TearDownTestSuite() {
        delete dir;
        dir = nullptr;
        XServerSuite::TearDownTestSuite();
    }
    void SetUp() override {
        XServerSuite::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_FALSE(deck.isEmpty()) << "the fixture deck could not be made";
        tv::office::ShowOfficeSettings s;
        s.appPath = dir->path();
        s.display = server->display();
        office = tv::office::createLibreOfficeShowOffice(s);
        qputenv("DISPLAY", server->display().toLocal8Bit());
        auto started = office->start();
        ASSERT_TRUE(started) << started.message().toStdString();
    }
    void TearDown() override {
        if (office) (void)office->quit();
    }

    static inline QTemporaryDir* dir = nullptr;
    static inline QString deck;
    std::unique_ptr<ShowOffice> office;
};

TEST_F(ShowOfficeTest, PlaysARangeOfACopyFollowsItAndEndsIt) {
    const QByteArray before = tvtest::readAll(deck);
    auto opened = office->openShow(deck);
    ASSERT_TRUE(opened) << opened.message().toStdString();
    EXPECT_EQ(office->slideCount().valueOr(0), 4);
    // The document's window is hidden once loaded: only the show is ever seen of the copy.
    settle(300);
    const QStringList beforeShow = officeWindowsShown(server->display(), office->processId());
    EXPECT_TRUE(beforeShow.isEmpty()) << "on screen before the show: " << beforeShow.join(", ").toStdString();

    ShowSettings settings;
    settings.firstSlide = 2;
    settings.lastSlide = 4;
    // A closing slide must lie outside the range, in the deck, and be played at least once.
    for (const auto& [closing, repeats] : {std::pair{3, 1}, std::pair{5, 1}, std::pair{1, 0}}) {
        ShowSettings wrong = settings;
        wrong.closingSlide = closing;
        wrong.closingRepeats = repeats;
        EXPECT_FALSE(office->configure(wrong)) << "closing slide " << closing << " played " << repeats << " times";
    }
    settings.closingSlide = 1;  // played twice after the range
    settings.closingRepeats = 2;
    ASSERT_TRUE(office->configure(settings));
    auto started = office->startShow();
    ASSERT_TRUE(started) << started.message().toStdString();
    EXPECT_TRUE(office->running().valueOr(false));
    EXPECT_EQ(office->position().valueOr(0), 1);
    EXPECT_TRUE(screenShows(server->display(), kSlideColours[1])) << "the range's first slide is not on screen";

    // The show window carries the show title and belongs to the show's own process.
    const QString title = office->documentTitle().valueOr(QString());
    tv::X11Windows windows(server->display());
    std::uint64_t showWindow = 0;
    for (const tv::TopWindow& w : windows.mappedTopWindows())
        if (w.title == tv::slideShowWindowTitle(title)) showWindow = w.id;
    ASSERT_NE(showWindow, 0u) << title.toStdString();
    EXPECT_EQ(windows.processOf(showWindow), office->processId());
    EXPECT_EQ(windows.geometry(showWindow), QRect(0, 0, 1024, 768));

    ASSERT_TRUE(office->next());
    EXPECT_EQ(office->position().valueOr(0), 2);
    EXPECT_TRUE(screenShows(server->display(), kSlideColours[2]));
    ASSERT_TRUE(office->gotoPosition(3));
    EXPECT_EQ(office->position().valueOr(0), 3);
    EXPECT_TRUE(screenShows(server->display(), kSlideColours[3]));
    // Past the range the closing slide, twice, and the show still runs.
    for (int p : {4, 5}) {
        ASSERT_TRUE(office->next());
        EXPECT_EQ(office->position().valueOr(0), p);
        EXPECT_TRUE(screenShows(server->display(), kSlideColours[0])) << "position " << p;
    }
    EXPECT_TRUE(office->running().valueOr(false));
    EXPECT_FALSE(office->gotoPosition(6)) << "position past the closing slides";
    ASSERT_TRUE(office->gotoPosition(3));
    ASSERT_TRUE(office->previous());
    EXPECT_EQ(office->position().valueOr(0), 2);

    ASSERT_TRUE(office->endShow());
    EXPECT_FALSE(office->running().valueOr(true));
    EXPECT_FALSE(office->position()) << "no position once the show has ended";
    EXPECT_FALSE(office->next()) << "no call reaches an ended show";
    // Nothing of the office comes back on screen when the show ends.
    settle(500);
    const QStringList afterShow = officeWindowsShown(server->display(), office->processId());
    EXPECT_TRUE(afterShow.isEmpty()) << "on screen after the show: " << afterShow.join(", ").toStdString();
    ASSERT_TRUE(office->closeShow());
    EXPECT_TRUE(office->isAlive());
    EXPECT_EQ(tvtest::readAll(deck), before) << "the played file changed";
    EXPECT_TRUE(QDir(dir->path() + "/temp/showoffice").entryList({"play-*"}, QDir::Files).isEmpty())
        << "the scratch copy is left behind";

    // A second show in the same process, over the whole deck, ended by the presenter.
    ASSERT_TRUE(office->openShow(deck));
    ASSERT_TRUE(office->configure(ShowSettings{}));
    ASSERT_TRUE(office->startShow());
    EXPECT_TRUE(screenShows(server->display(), kSlideColours[0]));
    // Esc in the show window ends the show; the office notices.
    ASSERT_TRUE(tvtest::keyToShowWindow(server->display(), "Escape")) << "the show window did not take the keyboard";
    QElapsedTimer t;
    t.start();
    while (office->running().valueOr(false) && t.elapsed() < 300000) {
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
    EXPECT_FALSE(office->running().valueOr(true));
    EXPECT_TRUE(office->closeShow());
}

// A slide's builds come in one per step forward, as clicks on the show bring them in, and the
// step after the last goes to the next slide; a slide gone to afresh has none of them in.
TEST_F(ShowOfficeTest, AStepForwardBringsInTheSlidesNextBuildBeforeTheNextSlide) {
    const QString builds = dir->filePath("builds.ppt");
    ASSERT_TRUE(tvtest::makeBuildsDeck(builds, dir->filePath("builds-maker")));
    ASSERT_TRUE(office->openShow(builds));
    ASSERT_TRUE(office->configure(ShowSettings{}));
    ASSERT_TRUE(office->startShow());
    const QRect screen(0, 0, 1024, 768);
    // Until a hang: the show draws a step a moment after it was taken.
    const auto shows = [&](int position, int buildsIn) {
        int seen = -2;
        const bool reached = tvtest::until(
            [&] {
                if (office->position().valueOr(0) != position) return false;
                seen = tvtest::buildsShown(tvtest::screenArea(server->display(), screen),
                                           tvtest::buildsDeckSlideOn(screen));
                return seen == buildsIn;
            });
        return reached ? ::testing::AssertionSuccess()
                       : ::testing::AssertionFailure() << "at position " << office->position().valueOr(0) << ", " << seen
                                                       << " builds shown; wanted position " << position << " with "
                                                       << buildsIn;
    };
    ASSERT_TRUE(shows(1, 0));
    for (const int slide : {2, 5}) {
        SCOPED_TRACE(slide);
        ASSERT_TRUE(office->gotoPosition(slide));
        ASSERT_TRUE(shows(slide, 0));
        for (int in = 1; in <= tvtest::kBuildsPerSlide; ++in) {
            ASSERT_TRUE(office->next());
            ASSERT_TRUE(shows(slide, in)) << "step " << in;
        }
        ASSERT_TRUE(office->next());
        ASSERT_TRUE(shows(slide + 1, 0)) << "the step after the last build";
        // Back to the slide afresh: its builds start again from none.
        ASSERT_TRUE(office->gotoPosition(slide));
        ASSERT_TRUE(shows(slide, 0));
        ASSERT_TRUE(office->next());
        ASSERT_TRUE(shows(slide, 1));
    }
    ASSERT_TRUE(office->endShow());
    EXPECT_TRUE(office->closeShow());
}

TEST_F(ShowOfficeTest, AFileThatIsNoPresentationIsRefused) {
    const QString text = dir->filePath("notes.txt");
    ASSERT_TRUE(tvtest::writeAll(text, "not a presentation"));
    auto r = office->openShow(text);
    EXPECT_TRUE(r.failed());
    EXPECT_FALSE(office->openShow(dir->filePath("missing.ppt")).ok());
    EXPECT_FALSE(office->startShow()) << "no show without a document";
    EXPECT_TRUE(office->isAlive());
}

TEST_F(ShowOfficeTest, AKilledProcessEndsTheShowAsALostEngine) {
    ASSERT_TRUE(office->openShow(deck));
    ASSERT_TRUE(office->configure(ShowSettings{}));
    ASSERT_TRUE(office->startShow());
    const qint64 pid = office->processId();
    ASSERT_GT(pid, 0);
    ::kill(pid_t(pid), SIGKILL);
    QElapsedTimer t;
    t.start();
    tv::office::Result<bool> r = office->running();
    while (r.ok() && t.elapsed() < 5000) {
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
        r = office->running();
    }
    EXPECT_TRUE(r.lost());
    EXPECT_FALSE(office->isAlive());
    EXPECT_TRUE(office->closeShow().lost());
    EXPECT_TRUE(office->start()) << "a lost process can be started again";
    EXPECT_TRUE(office->isAlive());
}

}  // namespace
