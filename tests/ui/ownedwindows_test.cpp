// The questions and dialogs over the main window, each shown twice over it while it is disabled as
// the busy state disables it: each time the window is up, usable, and takes its answer from a
// click. The first time the main window was disabled before the window came; the second time it
// was enabled and disabled again in between, and once more while the window was up (a busy state
// that began under it), which is what Qt disables a window's own windows with.
#include "app/aboutbox.h"
#include "document/lifetime_dialog.h"
#include "document/password_dialogs.h"
#include "library/capturedestination.h"
#include "library/librarydialogs.h"
#include "library/libraryroot.h"
#include "platform/messagebox.h"
#include "powerpoint/brokenlinks.h"
#include "powerpoint/linkprompt.h"
#include "powerpoint/printdialog.h"
#include "presenting/noteswindow.h"
#include "ui/ownedwindows.h"

#include "../document/doc_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

namespace {

// What was seen of the window once it was up.
struct Seen {
    bool up = false;        // a modal window came
    bool owned = false;     // over the main window
    bool enabled = false;   // and enabled
    bool answered = false;  // the click on its answer closed it
};

// The main window's stand-in: the watch on it, as the main window has it, and shown.
class OwnedWindows : public ::testing::Test {
protected:
    void SetUp() override {
        tv::keepOwnedWindowsUsable(&main);
        main.resize(600, 400);
        main.show();
        main.activateWindow();
        QApplication::processEvents();
    }

    // Runs `ask`, which shows a window modally over the main window; once the window is up
    // (and, with `disableUnder`, the main window enabled and disabled again under it), clicks
    // its button captioned `button` ("&" left out). A window that took nothing is closed, so the
    // test goes on to say so.
    Seen answer(const QString& button, bool disableUnder, const std::function<void()>& ask) {
        Seen seen;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w || seen.up) return;
            seen.up = true;
            poll.stop();
            for (QWidget* p = w->parentWidget(); p && !seen.owned; p = p->parentWidget()) seen.owned = p == &main;
            if (disableUnder) {
                main.setEnabled(true);
                main.setEnabled(false);
            }
            seen.enabled = w->isEnabled();
            for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
                if (b->text().remove('&') == button && b->isVisible()) {
                    b->click();
                    break;
                }
            seen.answered = !w->isVisible();
            if (w->isVisible()) {
                if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
                else w->close();
            }
        });
        poll.start();
        ask();
        return seen;
    }

    QWidget main;
};

// Only windows come back: the main window's own controls stay disabled, and so does a window
// the program disabled itself; a window made over a control inside the main window is one of its
// windows too.
TEST_F(OwnedWindows, OnlyTheWindowsComeBackAndNotOneDisabledOnItsOwn) {
    auto* control = new QWidget(&main);
    auto* overControl = new QDialog(control);
    auto* question = new QDialog(&main);
    auto* disabledItself = new QDialog(&main);
    auto* inQuestion = new QWidget(question);
    disabledItself->setEnabled(false);
    for (int time = 1; time <= 2; ++time) {
        SCOPED_TRACE(time);
        main.setEnabled(false);
        EXPECT_FALSE(control->isEnabled());
        EXPECT_TRUE(overControl->isEnabled());
        EXPECT_TRUE(question->isEnabled());
        EXPECT_TRUE(inQuestion->isEnabled());
        EXPECT_FALSE(disabledItself->isEnabled());
        main.setEnabled(true);
        EXPECT_TRUE(control->isEnabled());
        EXPECT_FALSE(disabledItself->isEnabled());
    }
    // A window made while the main window is disabled is usable as well.
    main.setEnabled(false);
    auto* later = new QDialog(&main);
    EXPECT_TRUE(later->isEnabled());
    main.setEnabled(true);
}

TEST_F(OwnedWindows, EveryQuestionAndDialogOverTheDisabledMainWindowTakesItsAnswerEachTime) {
    QTemporaryDir dir;
    doctest::RecordingUi ui;
    tv::PresentationHeader header;
    tv::AccessState access;
    QPrinter printer;
    // The Links window is made once and kept for the run.
    QPointer<tv::LinkDialog> links;
    const struct Kind {
        const char* name;
        const char* button;
        std::function<void()> ask;
    } kinds[] = {
        {"Links", "Link to original Word page",
         [&] {
             if (!links) links = new tv::LinkDialog(&main);
             links->ask("doc");
         }},
        {"broken links", "Skip",
         [&] { tv::BrokenLinksDialog(&main).ask({"/gone/report.doc"}, 0); }},
        {"Enter Password", "Cancel",
         [&] { tv::WidgetPasswordDialogs(&main).enterPassword(header, access, ui); }},
        {"Set Password", "Cancel", [&] { tv::WidgetPasswordDialogs(&main).setPassword(header, access); }},
        {"Lifetime", "Cancel", [&] { tv::LifetimeDialog(header, &main).exec(); }},
        {"picture destination", "Cancel",
         [&] { tv::WidgetLibraryDialogs(&main).askDestination(tv::DestinationKind::Pictures, {"Holiday"}); }},
        {"web destination", "Cancel",
         [&] { tv::WidgetLibraryDialogs(&main).askDestination(tv::DestinationKind::WebPages, {"News"}); }},
        {"capture destination", "Cancel", [&] { tv::capture::askCaptureDestination(dir.path(), &main); }},
        {"Rename", "Cancel",
         [&] { tv::WidgetLibraryDialogs(&main).askName("Rename", "talk", [](const QString&) { return true; }); }},
        {"import file dialog", "Cancel",
         [&] { tv::WidgetLibraryDialogs(&main).askFiles("Import Word Document", {"Document (*.doc)"}, dir.path(), false); }},
        {"Set Tree Root", "Cancel",
         [&] {
             tv::LibraryRoot root{dir.path(), dir.path() + "/"};
             tv::PathsRecord paths;
             tv::LibraryRootDialog(root, paths, nullptr, &main).exec();
         }},
        {"notes", "Close Notes", [&] { tv::presenting::NotesWindow("Open with the question", &main).exec(); }},
        {"print", "Close",
         [&] { tv::PrintDialog(3, false, printer, [](const tv::PrintRequest&) {}, &main).exec(); }},
        {"About", "OK", [&] { tv::showAbout("Tessavue", &main); }},
        {"message box", "Yes",
         [&] {
             main.activateWindow();  // a box stands over the active window
             QApplication::processEvents();
             tv::showMessage("Do you want to add this slide(s)?", "QUESTION", tv::MsgIcon::Question,
                             tv::MsgButtons::YesNo);
         }},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        for (int time = 1; time <= 2; ++time) {
            SCOPED_TRACE(time == 1 ? "the first time" : "the second time");
            if (time == 2) main.setEnabled(true);  // the work between two questions
            main.setEnabled(false);
            const Seen seen = answer(k.button, time == 2, k.ask);
            ASSERT_TRUE(seen.up) << "no window came";
            EXPECT_TRUE(seen.owned) << "the window does not stand over the main window";
            EXPECT_TRUE(seen.enabled) << "the window was disabled with the main window";
            EXPECT_TRUE(seen.answered) << "the click on " << k.button << " was not taken";
            EXPECT_FALSE(main.isEnabled()) << "the main window stays disabled for the work";
        }
        main.setEnabled(true);
    }
    delete links;
}

}  // namespace
