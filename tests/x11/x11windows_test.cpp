#include "platform/windowsearch.h"
#include "platform/x11windows.h"
#include "presenting/x11desktop.h"
#include "support/placed_window.h"
#include "support/program_fixture.h"
#include "support/screen_watch.h"
#include "support/twoheads.h"
#include "support/window_manager.h"
#include "support/xserver.h"

#include <QProcess>
#include <gtest/gtest.h>
// Xlib's macros (None, Bool, Status) clash with names in GoogleTest: include it last.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

class X11WindowsTest : public tvtest::XServerSuite<800, 600> {
protected:
    void SetUp() override {
        XServerSuite::SetUp();
        if (HasFatalFailure()) return;
        d = XOpenDisplay(server->display().toLocal8Bit().constData());
        ASSERT_NE(d, nullptr);
    }
    void TearDown() override {
        if (d) XCloseDisplay(d);
    }

    Window makeWindow(const char* title) {
        Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 100, 100, 0, 0, 0);
        XStoreName(d, w, title);
        Atom del = XInternAtom(d, "WM_DELETE_WINDOW", False);
        XSetWMProtocols(d, w, &del, 1);
        XMapWindow(d, w);
        XSync(d, False);
        return w;
    }

    Display* d = nullptr;
};

TEST_F(X11WindowsTest, FindsWindowsByCaseSensitiveTitlePart) {
    const Window a = makeWindow("Start page - Windows Internet Explorer");
    const Window b = makeWindow("notes - windows internet explorer");
    const Window c = makeWindow("report.doc - LibreOffice Writer");
    tv::X11Windows windows(server->display());
    ASSERT_TRUE(windows.connected());

    const auto found = windows.windowsWithTitleContaining("Internet Explorer");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].id, a);
    EXPECT_EQ(found[0].title, "Start page - Windows Internet Explorer");
    EXPECT_EQ(windows.windowsWithTitleContaining("LibreOffice Writer").size(), 1u);
    EXPECT_TRUE(windows.windowsWithTitleContaining("Calc").empty());
    for (Window w : {a, b, c}) XDestroyWindow(d, w);
    XSync(d, False);
}

TEST_F(X11WindowsTest, CloseSendsDeleteWindowToTheOwner) {
    const Window w = makeWindow("Sheet1 - LibreOffice Calc");
    XSelectInput(d, w, StructureNotifyMask);
    tv::X11Windows windows(server->display());
    ASSERT_TRUE(windows.closeWindow(w));
    const Atom deleteWindow = XInternAtom(d, "WM_DELETE_WINDOW", False);
    bool gotDelete = false;
    tvtest::waitUntil(
        [&] {
            XEvent ev;
            while (XPending(d)) {
                XNextEvent(d, &ev);
                if (ev.type == ClientMessage && static_cast<Atom>(ev.xclient.data.l[0]) == deleteWindow)
                    gotDelete = true;
            }
            return gotDelete;
        },
        tvtest::kHangMs);
    EXPECT_TRUE(gotDelete);
    XDestroyWindow(d, w);
}

TEST_F(X11WindowsTest, SlideShowWindowCountsOnlyWithTwoMonitorsAndTheExactTitle) {
    const Window show = makeWindow("Presenting: Deck");
    tv::X11Windows windows(server->display());
    EXPECT_EQ(tv::findSlideShowWindow(windows, "Deck", 2), 2);
    EXPECT_EQ(tv::findSlideShowWindow(windows, "deck", 2), 1);
    EXPECT_EQ(tv::findSlideShowWindow(windows, "Deck", 1), 1);
    EXPECT_EQ(tv::findSlideShowWindow(tv::X11Windows(":987654"), "Deck", 2), 0);
    XDestroyWindow(d, show);
    XSync(d, False);
}

// A small window that keeps the window manager out, made while the curtain is drawn (as a helper
// window of the office's may be), is made above every window: the curtain covers it again, and
// lifted, shows it. (How soon is the screen-reading program tests' to hold, on a whole start.)
TEST_F(X11WindowsTest, TheCurtainCoversAWindowMadeOverIt) {
    const QRect area(0, 0, 800, 600);
    tv::presenting::X11Desktop desktop(server->display());
    desktop.drawCurtain(area, 0);
    tvtest::ScreenWatch watch(server->display(), area);
    ASSERT_TRUE(watch.connected());
    EXPECT_TRUE(watch.read().foreign.isEmpty()) << "the curtain is not black";
    XSetWindowAttributes attrs{};
    attrs.override_redirect = True;
    attrs.background_pixel = 0xc0c0c0;
    attrs.border_pixel = 0xffffff;
    const Window speck = XCreateWindow(d, DefaultRootWindow(d), 0, 584, 14, 14, 1, CopyFromParent, InputOutput,
                                       CopyFromParent, CWOverrideRedirect | CWBackPixel | CWBorderPixel, &attrs);
    XMapWindow(d, speck);
    XSync(d, False);
    QString last;
    (void)watch.watch(
        [&](const tvtest::ScreenWatch::Frame& f) {
            last = f.foreign;
            return f.foreign.isEmpty();
        },
        tvtest::kHangMs, 1);
    EXPECT_TRUE(last.isEmpty()) << "the window made over the curtain stays over it: " << last.toStdString();
    desktop.liftCurtain();
    XSync(d, False);
    EXPECT_TRUE(tvtest::waitUntil([&] { return !watch.read().foreign.isEmpty(); }, tvtest::kHangMs))
        << "the window made is not seen once the curtain is lifted";
    XDestroyWindow(d, speck);
    XSync(d, False);
}

// Over the place of the window it keeps in sight, the curtain takes the presses for the program,
// also once another window has come up over that place (the show's, before its first slide): a
// press there, taken by the display just before the opening closes, is handed over as the
// opening closes; a press on the black is not, nor one after the opening has closed.
TEST_F(X11WindowsTest, TheCurtainsOpeningTakesThePressesOnTheWindowInSightWhateverComesOverIt) {
    const QRect area(0, 0, 800, 600);
    const Window inSight = XCreateSimpleWindow(d, DefaultRootWindow(d), 300, 200, 200, 100, 0, 0, 0xffffff);
    XStoreName(d, inSight, "Please Wait");
    XMapWindow(d, inSight);
    XSync(d, False);
    tv::presenting::X11Desktop desktop(server->display());
    std::vector<QPoint> passed;
    desktop.passPresses([&](QPoint at) { passed.push_back(at); });
    desktop.drawCurtain(area, inSight);
    const Window over = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 800, 600, 0, 0, 0);
    XMapRaised(d, over);
    XSync(d, False);
    // The curtain is raised over the new window again.
    const auto onTop = [&] {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        Window top = 0;
        if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count) && count) top = children[count - 1];
        if (children) XFree(children);
        return top;
    };
    ASSERT_TRUE(tvtest::waitUntil([&] { return onTop() != over; }, tvtest::kHangMs)) << "the curtain was not raised again";
    const auto press = [&](QPoint at) {
        QProcess xdotool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", server->display());
        xdotool.setProcessEnvironment(env);
        xdotool.start("xdotool", {"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"});
        return xdotool.waitForFinished(10000) && xdotool.exitCode() == 0;
    };
    ASSERT_TRUE(press({20, 20}));    // the black
    ASSERT_TRUE(press({450, 280}));  // where the window in sight is
    desktop.closeOpening();
    EXPECT_EQ(passed, std::vector<QPoint>{QPoint(450, 280)});
    ASSERT_TRUE(press({460, 280}));
    desktop.liftCurtain();
    EXPECT_EQ(passed, std::vector<QPoint>{QPoint(450, 280)}) << "a press after the opening closed was handed over";
    for (Window w : {over, inSight}) XDestroyWindow(d, w);
    XSync(d, False);
}

// A source window the console keeps on the show's monitor is a window of another program, framed
// by the window manager: the window with its frame fits the monitor, title bar and bottom edge on
// the screen, wherever it stood and whatever size it had.
TEST(X11WindowsManaged, ASourceWindowWithItsFrameFitsTheMonitorItIsPutOn) {
    tvtest::ManagedDesktop<tvtest::TwoHeadServer> desktop;
    ASSERT_TRUE(desktop.problem().isEmpty()) << desktop.problem().toStdString();
    const QRect second(1280, 0, 1280, 800);
    for (const QRect& start : {QRect(100, 120, 500, 300), QRect(1500, 200, 1400, 900)}) {
        SCOPED_TRACE(::testing::PrintToString(start));
        const tvtest::PlacedWindow source(desktop.display(), "talk.doc - LibreOffice Writer", start);
        ASSERT_TRUE(source.shown());
        tv::X11Windows x(desktop.display());
        const QMargins frame = x.frameExtents(source.id());
        ASSERT_GT(frame.top(), 0) << "openbox put no title bar on the window";
        tv::presenting::X11Desktop links(desktop.display());
        links.placeOnTop(source.id(), second);
        // The window manager moves the frame and the window inside it one after the other.
        tvtest::waitUntil(
            [&] {
                return tvtest::frameGeometry(desktop.display(), source.id()) == second &&
                       tvtest::clientGeometry(desktop.display(), source.id()) == second.marginsRemoved(frame);
            },
            tvtest::kHangMs);
        EXPECT_EQ(tvtest::frameGeometry(desktop.display(), source.id()), second);
        EXPECT_EQ(tvtest::clientGeometry(desktop.display(), source.id()), second.marginsRemoved(frame));
        EXPECT_EQ(x.frameExtents(source.id()), frame);
    }
}

TEST(X11WindowsNoDisplay, ReportsNothingWithoutADisplay) {
    tv::X11Windows windows(":987654");
    EXPECT_FALSE(windows.connected());
    EXPECT_TRUE(windows.topLevelWindows().empty());
    EXPECT_FALSE(windows.closeWindow(1));
}

}  // namespace
