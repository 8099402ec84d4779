// Every dialog and window the program builds, as the program shows it: no control is cut by the
// edge of the window or of the control it lies in, also once the window's texts are long or
// change while it is up, and a dialog of a set form cannot be resized by the user (a window
// manager would draw its resize handle under the buttons). A new window joins the table.
// The presenter console, the capture windows and the main window are looked at in their own
// suites, with the fixtures they need; the splash is a picture with no controls.
#include "app/aboutbox.h"
#include "app/helpwindow.h"
#include "core/settings.h"
#include "document/doc_support.h"
#include "document/lifetime_dialog.h"
#include "document/password_dialogs.h"
#include "library/capturedestination.h"
#include "library/librarydialogs.h"
#include "library/libraryroot.h"
#include "powerpoint/brokenlinks.h"
#include "powerpoint/linkprompt.h"
#include "powerpoint/printdialog.h"
#include "presenting/noteswindow.h"
#include "support/window_frames.h"
#include "ui/pleasewait.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

using Look = std::function<void(QWidget&)>;

// A modeless window shown and looked at.
void shown(QWidget& window, const Look& look) {
    window.show();
    QCoreApplication::processEvents();
    look(window);
    window.close();
}

// `ask` shows the dialog modally, as the program asks its question; it is looked at once it is up,
// and closed.
void asked(QDialog& dialog, const std::function<void()>& ask, const Look& look) {
    bool looked = false;
    QTimer::singleShot(0, &dialog, [&] {
        looked = dialog.isVisible();
        if (looked) look(dialog);
        dialog.reject();
    });
    ask();
    EXPECT_TRUE(looked) << "the dialog was not shown";
}

const QString kLongName = QStringLiteral("A presentation whose name goes on and on past any width a dialog was laid out for");

struct Window {
    const char* title;
    bool resizable;  // meant to be resized by the user
    // Builds the window and shows it as the program does; `look` sees it while it is up (again
    // after a change the window goes through while it is up).
    std::function<void(const Look&)> open;
};

TEST(WindowFrames, NoWindowCutsAControlAndADialogOfASetFormCannotBeResized) {
    QTemporaryDir dir;
    const Window windows[] = {
        {"Set Tree Root", false,
         [&](const Look& look) {
             tv::LibraryRoot root;
             tv::PathsRecord paths;
             tv::setLibraryRoot(root, paths, dir.path());
             tv::LibraryRootDialog dialog(root, paths, nullptr);
             shown(dialog, look);
         }},
        {"Rename Folder", false,
         [&](const Look& look) {
             tv::RenameDialog dialog("Rename Folder", kLongName, {});
             shown(dialog, look);
         }},
        {"Import Pictures", false,
         [&](const Look& look) {
             tv::DestinationDialog dialog(tv::DestinationKind::Pictures, {"Holiday", kLongName});
             shown(dialog, look);
         }},
        {"Capture Web Pages", false,
         [&](const Look& look) {
             tv::DestinationDialog dialog(tv::DestinationKind::WebPages, {"News", kLongName});
             shown(dialog, look);
         }},
        {"Capture Web Pages", false,
         [&](const Look& look) {
             tv::capture::CaptureDestinationDialog dialog({"News", kLongName});
             shown(dialog, look);
         }},
        {"Enter Password", false,
         [&](const Look& look) {
             tv::PresentationHeader header;
             header.name = kLongName;
             tv::AccessState access;
             doctest::RecordingUi ui;
             tv::EnterPasswordDialog dialog(header, access, ui);
             shown(dialog, look);
         }},
        {"Set Password", false,
         [&](const Look& look) {
             tv::PresentationHeader header;
             tv::AccessState access;
             tv::SetPasswordDialog dialog(header, access);
             shown(dialog, [&](QWidget& w) {
                 look(w);
                 // Without protection the name and password boxes go, and the window with them.
                 auto* security = w.findChild<QCheckBox*>("chkSecurity");
                 ASSERT_NE(security, nullptr);
                 security->click();
                 QCoreApplication::processEvents();
                 look(w);
             });
         }},
        {"Set Presentation Lifetime", false,
         [&](const Look& look) {
             tv::PresentationHeader header;
             tv::LifetimeDialog dialog(header);
             shown(dialog, look);
         }},
        {"Links", false,
         [&](const Look& look) {
             tv::LinkDialog dialog;
             asked(dialog, [&] { dialog.ask("xls"); }, look);
         }},
        {"Dialog Caption", false,
         [&](const Look& look) {
             tv::BrokenLinksDialog dialog;
             const QStringList missing{"C:\\talks\\" + kLongName + ".doc", "C:\\talks\\b.xls"};
             asked(dialog, [&] { dialog.ask(missing, 0); }, look);
         }},
        {"Print Presentation", false,
         [&](const Look& look) {
             QPrinter printer;
             tv::PrintDialog dialog(40, false, printer, [](const tv::PrintRequest&) {});
             shown(dialog, look);
         }},
        {"About Tessavue", false,
         [&](const Look& look) {
             tv::AboutBox box("Tessavue");
             shown(box, look);
         }},
        {"Notes", false,
         [&](const Look& look) {
             tv::presenting::NotesWindow window(kLongName.repeated(20));
             shown(window, look);
         }},
        {"Please Wait", false,
         [&](const Look& look) {
             tv::PleaseWaitWindow window;
             window.setTexts("Preparing slides for presenting...", "Slide 1 of 40");
             shown(window, [&](QWidget& w) {
                 look(w);
                 // A longer line while it is up: the window grows to it.
                 window.setTexts(kLongName, "Slide 12 of 40");
                 window.setPercent(30);
                 QCoreApplication::processEvents();
                 look(w);
             });
         }},
        {"Tessavue Help", true,
         [&](const Look& look) {
             tv::HelpWindow window(qEnvironmentVariable("TV_APP_DIR"));
             window.navigate(tv::helpPagePath(qEnvironmentVariable("TV_APP_DIR")));
             shown(window, look);
         }},
    };
    for (const Window& entry : windows) {
        SCOPED_TRACE(entry.title);
        int looks = 0;
        entry.open([&](QWidget& w) {
            ++looks;
            EXPECT_EQ(w.windowTitle(), entry.title);
            EXPECT_EQ(tvtest::cutControls(w), QStringList()) << "at " << w.width() << "x" << w.height();
            EXPECT_EQ(tvtest::userResizable(w), entry.resizable);
        });
        EXPECT_GT(looks, 0);
    }
}

}  // namespace
