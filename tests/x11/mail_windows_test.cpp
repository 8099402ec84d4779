// A mail program whose window came onto the screen has taken the mail, whatever status its run
// ends with afterwards (the mail program's own, as the user closes it); a window of another
// program that came meanwhile says nothing of the mail. Told apart by the process the window
// names: one of the run's processes (or none: it cannot be told apart), or another program's.
#include "platform/mail.h"
#include "support/test_util.h"
#include "support/scripted_messages.h"
#include "support/standin_mail.h"
#include "support/xserver.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>
#include <optional>
// Xlib's macros clash with names in GoogleTest: include it last.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

class MailWindows : public tvtest::XServerSuite<800, 600> {
protected:
    void SetUp() override {
        XServerSuite::SetUp();
        if (HasFatalFailure()) return;
        oldDisplay = qgetenv("DISPLAY");
        oldWayland = qgetenv("WAYLAND_DISPLAY");
        qputenv("DISPLAY", server->display().toLocal8Bit());
        qunsetenv("WAYLAND_DISPLAY");  // every window of this desktop is an X window
        d = XOpenDisplay(server->display().toLocal8Bit().constData());
        ASSERT_NE(d, nullptr);
        tv::setMailProgram(&shortWait);
    }
    void TearDown() override {
        tv::setMailProgram(nullptr);
        if (d) XCloseDisplay(d);
        qputenv("DISPLAY", oldDisplay);
        if (!oldWayland.isEmpty()) qputenv("WAYLAND_DISPLAY", oldWayland);
    }

    // A window mapped on the screen, naming the process `pid` (_NET_WM_PID) when one is given.
    Window mapWindow(std::optional<qint64> pid) {
        const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 10, 10, 200, 100, 0, 0, 0);
        XStoreName(d, w, "New message");
        if (pid) {
            const long value = long(*pid);
            XChangeProperty(d, w, XInternAtom(d, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&value), 1);
        }
        XMapWindow(d, w);
        XSync(d, False);
        return w;
    }

    QByteArray oldDisplay, oldWayland;
    Display* d = nullptr;
    tv::XdgEmail shortWait{300};  // a hand-over takes at most 300 ms here
};

using tvtest::until;

TEST_F(MailWindows, AWindowOfTheRunIsTheMailAndAnotherProgramsWindowIsNot) {
    struct Case {
        const char* what;
        enum { TheRun, NoProcess, AnotherProgram } names;
        bool told;
    };
    const Case cases[] = {
        {"a window of the run's mail program", Case::TheRun, false},
        {"a window that names no process", Case::NoProcess, false},
        {"a window of another program", Case::AnotherProgram, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The run is held at work while the window comes, and then ends with the status of a
        // mail program that failed.
        tvtest::StandInMail mail;
        mail.behave(4, 0);
        mail.hold();
        tvtest::ScriptedMessages boxes;
        if (c.told) boxes.expect("MAIL PROGRAM NOT FOUND", tv::MsgAnswer::Ok);
        ASSERT_EQ(tv::sendMail({QStringLiteral("Slide presentation software"), QStringLiteral("Hi,"), {}}),
                  tv::MailRunState::Running);
        ASSERT_TRUE(until([&] { return mail.lastProcess() != 0; }));
        std::optional<qint64> pid;
        if (c.names == Case::TheRun) pid = mail.lastProcess();
        if (c.names == Case::AnotherProgram) pid = 1;
        const Window w = mapWindow(pid);
        // A window of the run settles it while the run is still at work.
        if (!c.told) {
            EXPECT_TRUE(until([] { return tv::watchedMailRuns() == 0; })) << "the window did not count as the mail's";
        }
        mail.release();
        ASSERT_TRUE(until([] { return tv::watchedMailRuns() == 0; }));
        EXPECT_EQ(boxes.shown().size(), c.told ? 1u : 0u);
        XDestroyWindow(d, w);
        XSync(d, False);
        // The stand-in has ended before the next case uses another.
        ASSERT_TRUE(until([&] { return mail.ended() == 1; }));
    }
}

}  // namespace
