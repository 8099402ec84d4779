#include "ui/pleasewait.h"
#include "platform/messagebox.h"
#include "support/please_wait_watch.h"
#include "ui/ownedwindows.h"

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QMetaObject>
#include <QProgressBar>
#include <QPushButton>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

struct FakeHost : tv::BusyHost, tv::ModalSurface {
    QWidget window;
    bool enabled = true;
    int mainPictureFocus = 0, mainWindowFocus = 0;
    bool frozen = false;
    void setBusyEnabled(bool e) override {
        enabled = e;
        window.setEnabled(e);  // as the main window does: Qt disables its child windows with it
    }
    void focusMainPicture() override { ++mainPictureFocus; }
    void focusMainWindow() override { ++mainWindowFocus; }
    QWidget* busyParent() override { return &window; }
    void freeze() override { frozen = true; }
    void unfreeze() override { frozen = false; }
};

class PleaseWait : public ::testing::Test {
protected:
    void SetUp() override {
        tv::keepOwnedWindowsUsable(&host.window);  // as the main window does
        tv::setBusyHost(&host);
        tv::setModalSurface(&host);
    }
    void TearDown() override {
        tv::hidePleaseWait();
        tv::setBusyHost(nullptr);
        tv::setModalSurface(nullptr);
    }
    FakeHost host;
};

TEST_F(PleaseWait, ShowDisablesTheWindowAndUpdateDrivesTheBar) {
    tv::showPleaseWait();
    EXPECT_TRUE(tv::busyShown());
    EXPECT_FALSE(host.enabled);
    EXPECT_TRUE(host.frozen);
    tv::PleaseWaitWindow* w = tv::pleaseWaitWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Please Wait");
    EXPECT_TRUE(w->bar()->isHidden());
    EXPECT_FALSE(w->cancelButton()->isEnabled());

    EXPECT_EQ(tv::updatePleaseWait("Counting", "", 5, 0), 0);  // no total: no bar, no Cancel
    EXPECT_TRUE(w->bar()->isHidden());
    EXPECT_FALSE(w->cancelButton()->isEnabled());

    EXPECT_EQ(tv::updatePleaseWait("Please wait... importing thumbnails", "Slide 3 of 7", 3, 7), 0);
    EXPECT_EQ(w->messageLabel()->text(), "Please wait... importing thumbnails");
    EXPECT_EQ(w->progressLabel()->text(), "Slide 3 of 7");
    EXPECT_EQ(w->bar()->value(), 42);
    EXPECT_FALSE(w->bar()->isHidden());
    EXPECT_TRUE(w->cancelButton()->isEnabled());

    tv::hidePleaseWait();
    EXPECT_FALSE(tv::busyShown());
    EXPECT_TRUE(host.enabled);
    EXPECT_FALSE(host.frozen);
    EXPECT_EQ(host.mainPictureFocus, 1);
    EXPECT_EQ(tv::pleaseWaitWindow(), nullptr);
}

// From its showing to its close the window keeps its size and Cancel its place, whether a line is
// empty and whether the bar shows: a press aimed at Cancel lands on it.
TEST_F(PleaseWait, TheWindowKeepsItsSizeAndCancelItsPlaceThroughEveryUpdate) {
    tv::showPleaseWait();
    tv::PleaseWaitWindow* w = tv::pleaseWaitWindow();
    ASSERT_NE(w, nullptr);
    tv::allowPleaseWaitCancel();
    tv::letEventsRun(true);
    const QSize size = w->size();
    const QRect cancel = w->cancelButton()->geometry();
    struct Update {
        const char* message;
        const char* progress;
        int done, total;
    };
    const Update updates[] = {
        {"Setting up your presentation...", "", 0, 0},
        {"Preparing slides for presenting...", "Slide 1 of 20", 1, 20},
        {"Preparing slides for presenting...", "Slide 20 of 20", 20, 20},
        {"Starting presentation...", "", 0, 0},
        {"", "", 0, 0},
    };
    for (const Update& u : updates) {
        tv::updatePleaseWait(u.message, u.progress, u.done, u.total);
        tv::letEventsRun(true);
        EXPECT_EQ(w->size(), size) << u.message << " / " << u.progress;
        EXPECT_EQ(w->cancelButton()->geometry(), cancel) << u.message << " / " << u.progress;
    }
}

TEST_F(PleaseWait, CancelHandledInsideUpdateEndsTheBusyStateAndReportsOne) {
    tv::showPleaseWait();
    tv::updatePleaseWait("Working", "Slide 1 of 9", 1, 9);
    QMetaObject::invokeMethod(tv::pleaseWaitWindow()->cancelButton(), "click", Qt::QueuedConnection);
    EXPECT_EQ(tv::updatePleaseWait("Working", "Slide 2 of 9", 2, 9), 1);
    EXPECT_TRUE(tv::pleaseWaitCancelled());
    EXPECT_FALSE(tv::busyShown());
    EXPECT_TRUE(host.enabled);
}

// The window over the disabled main window takes its Cancel, also the window that an update after
// a Cancel loaded again (hidden, the main window enabled) and the next busy state shows; an
// operation without a count may enable Cancel all the same.
TEST_F(PleaseWait, CancelStaysUsableOverTheDisabledMainWindowAlsoInAWindowLoadedAgain) {
    tv::showPleaseWait();
    tv::updatePleaseWait("Working", "Slide 1 of 9", 1, 9);
    QMetaObject::invokeMethod(tv::pleaseWaitWindow()->cancelButton(), "click", Qt::QueuedConnection);
    ASSERT_EQ(tv::updatePleaseWait("Working", "Slide 2 of 9", 2, 9), 1);
    EXPECT_EQ(tv::updatePleaseWait("Working", "", 0, 0), 0);  // loads the window again, hidden
    ASSERT_NE(tv::pleaseWaitWindow(), nullptr);

    tv::showPleaseWait();
    EXPECT_FALSE(host.window.isEnabled());
    tv::PleaseWaitWindow* w = tv::pleaseWaitWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->isEnabled()) << "the please-wait window was disabled with the main window";
    EXPECT_FALSE(w->cancelButton()->isEnabled());
    tv::allowPleaseWaitCancel();
    EXPECT_TRUE(w->cancelButton()->isEnabled());
    EXPECT_TRUE(w->bar()->isHidden());
    QMetaObject::invokeMethod(w->cancelButton(), "click", Qt::QueuedConnection);
    EXPECT_EQ(tv::updatePleaseWait("Starting", "", 0, 0), 1);
    EXPECT_TRUE(host.window.isEnabled());
}

TEST_F(PleaseWait, TheArrowStandsOverAWaitPointerWhileBusyAndTheWaitPointerComesBack) {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    tv::showPleaseWait();
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::ArrowCursor);
    tv::hidePleaseWait();
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    tv::hidePleaseWait();  // idle: leaves the caller's pointer alone
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    QGuiApplication::restoreOverrideCursor();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(PleaseWait, PlayHideFocusesTheMainWindowAndHideWhileIdleIsHarmless) {
    tv::hidePleaseWait();
    EXPECT_TRUE(host.enabled);
    EXPECT_FALSE(tv::busyShown());
    tv::showPleaseWait();
    tv::hidePleaseWaitPlay();
    EXPECT_EQ(host.mainWindowFocus, 1);
    EXPECT_TRUE(host.enabled);
    EXPECT_FALSE(tv::busyShown());
}

using AtEnd = tv::PleaseWaitAfter::AtEnd;

// A step that has run the moment brings the window up with its message over the disabled main
// window, and one done sooner brings none; at its end the guard takes down the window it brought
// up (Hide) or leaves it to the operation (KeepUp).
TEST_F(PleaseWait, AGuardBringsTheWindowUpOnlyOnceItsStepHasRunTheMoment) {
    {
        tv::PleaseWaitAfter quick(1000, "Please wait... quick", AtEnd::Hide);
        tvtest::runEvents(20);
        EXPECT_FALSE(tv::busyShown());
        EXPECT_FALSE(quick.shown());
    }
    for (const AtEnd atEnd : {AtEnd::Hide, AtEnd::KeepUp}) {
        SCOPED_TRACE(atEnd == AtEnd::Hide ? "Hide" : "KeepUp");
        {
            tv::PleaseWaitAfter slow(20, "Please wait... working", atEnd);
            ASSERT_TRUE(tvtest::runEventsUntil(&tvtest::pleaseWaitUp, 5000));
            EXPECT_EQ(tv::pleaseWaitWindow()->messageLabel()->text(), "Please wait... working");
            EXPECT_FALSE(host.enabled);
            EXPECT_TRUE(slow.shown());
        }
        EXPECT_EQ(tv::busyShown(), atEnd == AtEnd::KeepUp);
        tv::hidePleaseWait();
    }
}

// The window never stands over a question, a real message box or dialog: a moment that ends
// while one is open waits for it, and a window the guard brought up goes while a message box is
// open; after it the window comes up again while the step still runs. A window the operation
// took down itself stays down.
TEST_F(PleaseWait, AGuardNeverBringsTheWindowUpOverAQuestion) {
    struct Case {
        const char* what;
        bool dialog;     // a dialog of the program's own rather than a message box
        bool upFirst;    // the guard's window is up when the question comes
        bool takenDown;  // ... and the operation took it down before the question
        bool comesBack;
    };
    const Case cases[] = {
        {"a message box opened before the moment", false, false, false, true},
        {"a dialog opened before the moment", true, false, false, true},
        {"a message box opened over the guard's window", false, true, false, true},
        {"a message box after the operation took the window down", false, true, true, false},
    };
    constexpr int kMoment = 30;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tv::PleaseWaitAfter guard(kMoment, "Please wait... working", AtEnd::Hide);
        if (c.upFirst) {
            ASSERT_TRUE(tvtest::runEventsUntil(&tvtest::pleaseWaitUp, 5000));
        }
        if (c.takenDown) tv::hidePleaseWait();

        // The question stays open five moments, looked at all the while, then is answered.
        int looks = 0;
        bool covered = false;
        QElapsedTimer open;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal) return;
            if (!open.isValid()) open.start();
            ++looks;
            covered = covered || tvtest::pleaseWaitUp();
            if (open.elapsed() < 5 * kMoment) return;
            if (auto* box = qobject_cast<QMessageBox*>(modal)) box->button(QMessageBox::Ok)->click();
            else if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->accept();
        });
        watch.start(2);
        if (c.dialog) {
            tv::beginModal();
            QDialog dialog;
            dialog.exec();
            tv::endModal();
        } else {
            tv::showMessage("Something to answer", "QUESTION", tv::MsgIcon::Information);
        }
        watch.stop();
        EXPECT_GE(looks, 5);
        EXPECT_FALSE(covered) << "the please-wait window stood over the question";

        if (c.comesBack) {
            ASSERT_TRUE(tvtest::runEventsUntil(&tvtest::pleaseWaitUp, 5000)) << "no window after the question";
            EXPECT_EQ(tv::pleaseWaitWindow()->messageLabel()->text(), "Please wait... working");
            EXPECT_TRUE(guard.shown());
        } else {
            tvtest::runEvents(5 * kMoment);
            EXPECT_FALSE(tv::busyShown());
        }
    }
}

}  // namespace
