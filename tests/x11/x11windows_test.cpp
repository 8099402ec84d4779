#include "platform/windowsearch.h"
#include "platform/x11windows.h"
#include "support/xserver.h"

#include <gtest/gtest.h>
#include <unistd.h>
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
    XEvent ev;
    bool gotDelete = false;
    for (int i = 0; i < 50 && !gotDelete; ++i) {
        while (XPending(d)) {
            XNextEvent(d, &ev);
            if (ev.type == ClientMessage &&
                static_cast<Atom>(ev.xclient.data.l[0]) == XInternAtom(d, "WM_DELETE_WINDOW", False))
                gotDelete = true;
        }
        if (!gotDelete) usleep(10000);
    }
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

TEST(X11WindowsNoDisplay, ReportsNothingWithoutADisplay) {
    tv::X11Windows windows(":987654");
    EXPECT_FALSE(windows.connected());
    EXPECT_TRUE(windows.topLevelWindows().empty());
    EXPECT_FALSE(windows.closeWindow(1));
}

}  // namespace
