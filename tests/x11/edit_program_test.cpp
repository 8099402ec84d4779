// Edit Slide in the running program on a user's desktop of two monitors with a window manager
// (openbox): a slide dragged into the show, the show saved and played on the second monitor, the
// main window then left away from the first monitor's corner. The office window that Edit Slide
// opens is called "Edit Slide" and takes the main window's place on the first monitor, though the
// office's last window was on the second.
//
// Set TV_SCREENSHOTS to a folder to keep the screen as the editor shows.
#include "platform/x11windows.h"
#include "support/placed_window.h"
#include "support/program_fixture.h"
#include "support/test_util.h"
#include "support/twoheads.h"

#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

namespace {

const QRect kFirst(0, 0, 1280, 800), kSecond(1280, 0, 1280, 800);
// Places in the main window as it opens on a monitor of 1280 x 800 (1180 x 700).
const QPoint kFirstBankSlot(433, 188), kFirstShowSlot(60, 578), kSaveAs(129, 45), kPresentShow(770, 45);

class EditProgramOnTwoMonitors : public tvtest::OnDesktop<tvtest::TwoHeadServer> {
protected:
    void SetUp() override {
        OnDesktop::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(makeLongDeckLibrary({{"Four.ppt", 4}}));
    }

    // The window's frame once it has held still for half a second (a window manager moves a
    // window in steps); empty when it is gone.
    QRect settledFrame(std::uint64_t window) const {
        QRect last;
        for (int still = 0, tries = 0; still < 5 && tries < 100; ++tries) {
            const QRect now = tvtest::frameGeometry(display(), window);
            still = now == last ? still + 1 : 0;
            last = now;
            QThread::msleep(100);
        }
        return last;
    }

    QString titles() const {
        QStringList all;
        for (const tv::TopWindow& w : tv::X11Windows(display()).topLevelWindows()) all << '"' + w.title + '"';
        return all.join(", ");
    }

};

TEST_F(EditProgramOnTwoMonitors, AfterAShowTheEditorIsCalledEditSlideAndTakesTheMainWindowsPlace) {
    auto p = start();
    const std::uint64_t main = waitForWindow(tvtest::kMainWindowTitle);
    ASSERT_NE(main, 0u);
    QThread::msleep(1500);
    // openbox maximizes the window as the program asks; the user restores it to the size the
    // places are for and leaves it away from the corner.
    ASSERT_TRUE(tvtest::restoreFromMaximized(display(), main));
    QThread::msleep(500);
    ASSERT_TRUE(xdotool({"windowsize", "--sync", QString::number(main), "1180", "700"}));
    ASSERT_TRUE(xdotool({"windowmove", "--sync", QString::number(main), "70", "45"}));
    QThread::msleep(1000);
    ASSERT_EQ(windowSize(main), QSize(1180, 700)) << "the places of this test are for another size";
    const QString decks = longDecksFolder();
    ASSERT_TRUE(openFirstTreeItem(main));
    ASSERT_TRUE(tvtest::waitUntil([&] { return QFileInfo::exists(decks + "/Four.ppt.kvg"); }, 60000))
        << "the deck was not opened into the bank";
    QThread::msleep(1500);

    // The bank's first slide into the show, and the show saved under a name.
    ASSERT_TRUE(drag(main, kFirstBankSlot, kFirstShowSlot, 120));
    ASSERT_TRUE(tvtest::waitUntil([&] { return QFileInfo::exists(appDir + "/thumbnails/custom/thumbnail1.jpg"); }, 30000))
        << "the slide did not reach the show";
    QThread::msleep(1000);
    const QString kvp = appDir + "/library/talk.kvp";
    ASSERT_TRUE(clickAt(main, kSaveAs));
    ASSERT_TRUE(saveAsUnprotected(kvp)) << "nothing was saved";
    QThread::msleep(1000);

    // Played on the second monitor, with the console on the first; X ends it.
    ASSERT_TRUE(clickAt(main, kPresentShow));
    const std::uint64_t console = waitForWindow("Slideshow Controller", 90000);
    ASSERT_NE(console, 0u) << "the show did not start";
    QThread::msleep(2000);
    ASSERT_TRUE(xdotool({"windowfocus", "--sync", QString::number(console)}));
    ASSERT_TRUE(xdotool({"key", "x"}));
    ASSERT_TRUE(tvtest::waitUntil([&] { return !windowShown("Slideshow Controller"); }, 30000)) << "the show did not end";
    QThread::msleep(2000);

    // The main window where the user left it, away from the corner; its frame and client area as
    // the user sees them.
    const QRect mainFrame = settledFrame(main);
    const QRect mainClient = tvtest::clientGeometry(display(), main);
    ASSERT_NE(mainFrame, mainClient) << "openbox put no frame around the main window";
    ASSERT_NE(mainFrame.topLeft(), QPoint(0, 0));
    ASSERT_TRUE(kFirst.contains(mainFrame));

    // Edit Slide from the show slide's pop-up menu (second entry from its end).
    ASSERT_TRUE(clickAt(main, kFirstShowSlot, "3"));
    QThread::msleep(600);
    keepScreen("edit-slide-popup");
    ASSERT_TRUE(xdotool({"key", "--delay", "150", "Up", "Up", "Return"}));
    const std::uint64_t editor = waitForWindow("Edit Slide", 90000);
    if (!editor) keepScreen("edit-slide-missing");
    ASSERT_NE(editor, 0u) << "no window called \"Edit Slide\"; the screen shows: " << titles().toStdString();
    const QRect frame = settledFrame(editor);
    const QRect client = tvtest::clientGeometry(display(), editor);
    keepScreen("edit-slide-program");
    // Its window manager's frame has the main window's frame's top left corner, its client area
    // the main window's client area's; it stays on the first monitor.
    EXPECT_EQ(frame.topLeft(), mainFrame.topLeft());
    EXPECT_EQ(client, mainClient);
    EXPECT_TRUE(kFirst.contains(frame)) << "the editor is not on the main window's monitor";
    // No window of the office's names the working file.
    for (const tv::TopWindow& w : tv::X11Windows(display()).topLevelWindows())
        EXPECT_FALSE(w.title.contains("LibreOffice")) << w.title.toStdString();

    ASSERT_TRUE(closeWindow(editor));
    EXPECT_TRUE(tvtest::waitUntil([&] { return !windowShown("Edit Slide"); }, 30000));
}

}  // namespace
