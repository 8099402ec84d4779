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

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>
// Xlib's macros clash with names in GoogleTest and Qt: include it last.
#include <X11/Xlib.h>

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
        QElapsedTimer t;
        t.start();
        for (int still = 0; still < 5 && t.elapsed() < tvtest::kHangMs;) {
            const QRect now = tvtest::frameGeometry(display(), window);
            still = now == last ? still + 1 : 0;
            last = now;
            QThread::msleep(100);
        }
        return last;
    }

    // Whether the black curtain the program hangs over the show's monitor is up: a window of its
    // own that keeps the window manager out and covers the second monitor. The program lifts it
    // at the very end of a show, right before it takes input again.
    bool curtainShown() const {
        for (const UnmanagedWindow& w : unmanagedWindows())
            if (w.place.contains(kSecond)) return true;
        return false;
    }

    QString titles() const {
        QStringList all;
        for (const tv::TopWindow& w : tv::X11Windows(display()).topLevelWindows()) all << '"' + w.title + '"';
        return all.join(", ");
    }

};

TEST_F(EditProgramOnTwoMonitors, AfterAShowTheEditorIsCalledEditSlideAndTakesTheMainWindowsPlace) {
    auto p = start();
    const std::uint64_t main = waitForWindow(tvtest::kMainWindowTitle, tvtest::kHangMs);
    ASSERT_NE(main, 0u);
    // openbox maximizes the window as the program asks, over the whole first monitor; the user
    // restores it to the size the places are for and leaves it away from the corner.
    ASSERT_TRUE(tvtest::waitUntil([&] { return windowSize(main).width() == kFirst.width(); }, tvtest::kHangMs))
        << "the main window was not maximized";
    ASSERT_TRUE(tvtest::restoreFromMaximized(display(), main));
    ASSERT_TRUE(tvtest::waitUntil([&] { return windowSize(main).width() < kFirst.width(); }, tvtest::kHangMs))
        << "the main window was not restored";
    ASSERT_TRUE(xdotool({"windowsize", "--sync", QString::number(main), "1180", "700"}));
    ASSERT_TRUE(xdotool({"windowmove", "--sync", QString::number(main), "70", "45"}));
    tvtest::waitUntil([&] { return windowSize(main) == QSize(1180, 700); }, tvtest::kHangMs);
    ASSERT_EQ(windowSize(main), QSize(1180, 700)) << "the places of this test are for another size";
    const QString decks = longDecksFolder();
    ASSERT_TRUE(openFirstTreeItem(main));
    ASSERT_TRUE(tvtest::waitUntil([&] { return QFileInfo::exists(decks + "/Four.ppt.kvg"); }, tvtest::kHangMs))
        << "the deck was not opened into the bank";
    ASSERT_TRUE(waitForBankSlides(main)) << "the bank does not show the deck's slides";

    // The bank's first slide into the show, and the show saved under a name.
    ASSERT_TRUE(drag(main, kFirstBankSlot, kFirstShowSlot, 120));
    ASSERT_TRUE(tvtest::waitUntil([&] { return QFileInfo::exists(appDir + "/thumbnails/custom/thumbnail1.jpg"); },
                                  tvtest::kHangMs))
        << "the slide did not reach the show";
    // The show draws the slide (its slots stand 100 pixels higher in a window 100 pixels lower
    // than the one tvtest::showSlot is for) and the program takes clicks again.
    ASSERT_TRUE(waitForPicture(main, tvtest::showSlot(1).translated(0, -100), tvtest::kShowGround))
        << "the show does not draw the slide";
    ASSERT_TRUE(tvtest::waitUntil([&] { return !windowShown("Please Wait"); }, tvtest::kHangMs));
    const QString kvp = appDir + "/library/talk.kvp";
    ASSERT_TRUE(clickAt(main, kSaveAs));
    ASSERT_TRUE(saveAsUnprotected(kvp)) << "nothing was saved";
    // The save dialog gone and the main window back with the keyboard: the save has ended.
    ASSERT_TRUE(tvtest::waitUntil(
        [&] { return !windowShown("Save Custom Presentation") && !windowShown("Please Wait"); }, tvtest::kHangMs));
    ASSERT_TRUE(waitForFocus(main));

    // Played on the second monitor, with the console on the first; X ends it.
    ASSERT_TRUE(clickAt(main, kPresentShow));
    const std::uint64_t console = waitForWindow("Slideshow Controller", tvtest::kHangMs);
    ASSERT_NE(console, 0u) << "the show did not start";
    // The please-wait window stays until the console is drawn and takes keys.
    ASSERT_TRUE(tvtest::waitUntil([&] { return !windowShown("Please Wait"); }, tvtest::kHangMs));
    ASSERT_TRUE(xdotool({"windowfocus", "--sync", QString::number(console)}));
    ASSERT_TRUE(waitForFocus(console));
    ASSERT_TRUE(xdotool({"key", "x"}));
    ASSERT_TRUE(tvtest::waitUntil([&] { return !windowShown("Slideshow Controller"); }, tvtest::kHangMs))
        << "the show did not end";
    // The show's end: its monitor black until the show's office process has gone, then the
    // curtain lifted and the main window taking input again.
    ASSERT_TRUE(tvtest::waitUntil([&] { return !curtainShown(); }, tvtest::kHangMs)) << "the curtain stays";

    // The main window where the user left it, away from the corner; its frame and client area as
    // the user sees them.
    const QRect mainFrame = settledFrame(main);
    const QRect mainClient = tvtest::clientGeometry(display(), main);
    ASSERT_NE(mainFrame, mainClient) << "openbox put no frame around the main window";
    ASSERT_NE(mainFrame.topLeft(), QPoint(0, 0));
    ASSERT_TRUE(kFirst.contains(mainFrame));

    // Edit Slide from the show slide's pop-up menu (second entry from its end).
    ASSERT_TRUE(clickAt(main, kFirstShowSlot, "3"));
    ASSERT_TRUE(waitForMenu()) << "the show slide's pop-up menu did not come";
    keepScreen("edit-slide-popup");
    ASSERT_TRUE(xdotool({"key", "--delay", "150", "Up", "Up", "Return"}));
    const std::uint64_t editor = waitForWindow("Edit Slide", tvtest::kHangMs);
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
    EXPECT_TRUE(tvtest::waitUntil([&] { return !windowShown("Edit Slide"); }, tvtest::kHangMs));
}

}  // namespace
