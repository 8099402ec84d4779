/*
 * Builds the table of the program's dialogs and windows that the window suites walk through. Each
 * entry holds a title, a resizable flag and an `open` function. That function builds the window
 * with `outsideText` in its lines, shows it, hands it to `look` and closes it. A modeless window
 * goes through `shown`; a modal one goes through `asked`, where the program's own `ask` call opens
 * it.
 */
#include "support/program_windows.h"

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
#include "ui/pleasewait.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QPrinter>
#include <QTimer>
#include <gtest/gtest.h>

namespace tvtest {
namespace {

// A modeless window shown and looked at.
void shown(QWidget& window, const Look& look) {
    window.show();
    // Runs the show's pending layout and paint events, so `look` sees the window as laid out
    // rather than its state straight after `show()`.
    QCoreApplication::processEvents();
    look(window);
    window.close();
}

// `ask` shows the dialog modally, as the program asks its question; it is looked at once it is up,
// and closed.
void asked(QDialog& dialog, const std::function<void()>& ask, const Look& look) {
    bool looked = false;
    // A zero-delay timer fires only once an event loop runs. Here that is the modal loop that
    // `ask` starts, so the window is up when it fires. With `dialog` as the context, the timer is
    // dropped if the dialog is gone.
    QTimer::singleShot(0, &dialog, [&] {
        looked = dialog.isVisible();
        if (looked) look(dialog);
        // Ends the modal loop so that `ask` returns; without it the test would wait forever.
        dialog.reject();
    });
    ask();
    // Stays false if `ask` returned without running an event loop, or if the dialog was not
    // visible when the timer fired.
    EXPECT_TRUE(looked) << "the dialog was not shown";
}

}  // namespace

std::vector<ProgramWindow> programWindows(const QString& folder, const QString& outsideText) {
    // Copied once so each lambda below captures the text by value and outlives the call.
    const QString name = outsideText;
    return {
        {"Set Tree Root", false,
         [folder](const Look& look) {
             tv::LibraryRoot root;
             tv::PathsRecord paths;
             tv::setLibraryRoot(root, paths, folder);
             tv::LibraryRootDialog dialog(root, paths, nullptr);
             shown(dialog, look);
         }},
        {"Rename Folder", false,
         [name](const Look& look) {
             // The third argument is left empty.
             tv::RenameDialog dialog("Rename Folder", name, {});
             shown(dialog, look);
         }},
        {"Import Pictures", false,
         [name](const Look& look) {
             tv::DestinationDialog dialog(tv::DestinationKind::Pictures, {"Holiday", name});
             shown(dialog, look);
         }},
        {"Capture Web Pages", false,
         [name](const Look& look) {
             tv::DestinationDialog dialog(tv::DestinationKind::WebPages, {"News", name});
             shown(dialog, look);
         }},
        {"Capture Web Pages", false,
         [name](const Look& look) {
             // The table carries the title "Capture Web Pages" twice, one for each of these two
             // dialog classes, so both are looked at.
             tv::capture::CaptureDestinationDialog dialog({"News", name});
             shown(dialog, look);
         }},
        {"Enter Password", false,
         [name](const Look& look) {
             tv::PresentationHeader header;
             header.name = name;
             tv::AccessState access;
             doctest::RecordingUi ui;
             tv::EnterPasswordDialog dialog(header, access, ui);
             shown(dialog, look);
         }},
        {"Set Password", false,
         [](const Look& look) {
             tv::PresentationHeader header;
             tv::AccessState access;
             tv::SetPasswordDialog dialog(header, access);
             // The look runs twice: once as first shown, and again after protection is switched
             // off.
             shown(dialog, [&](QWidget& w) {
                 look(w);
                 // Without protection the name and password boxes go, and the window with them.
                 auto* security = w.findChild<QCheckBox*>("chkSecurity");
                 // On failure this returns from the lambda, so the second look is skipped.
                 ASSERT_NE(security, nullptr);
                 security->click();
                 // Lets the checkbox's effect on the layout take place before the window is looked
                 // at again.
                 QCoreApplication::processEvents();
                 look(w);
             });
         }},
        {"Set Presentation Lifetime", false,
         [](const Look& look) {
             tv::PresentationHeader header;
             tv::LifetimeDialog dialog(header);
             shown(dialog, look);
         }},
        {"Links", false,
         [](const Look& look) {
             tv::LinkDialog dialog;
             asked(dialog, [&] { dialog.ask("xls"); }, look);
         }},
        {"Dialog Caption", false,
         [name](const Look& look) {
             tv::BrokenLinksDialog dialog;
             // Only the first path carries the outside text; the second gives the list more than
             // one line.
             const QStringList missing{"C:\\talks\\" + name + ".doc", "C:\\talks\\b.xls"};
             asked(dialog, [&] { dialog.ask(missing, 0); }, look);
         }},
        {"Print Presentation", false,
         [](const Look& look) {
             QPrinter printer;
             tv::PrintDialog dialog(40, false, printer, [](const tv::PrintRequest&) {});
             shown(dialog, look);
         }},
        {"About Tessavue", false,
         [](const Look& look) {
             tv::AboutBox box("Tessavue");
             shown(box, look);
         }},
        {"Notes", false,
         [name](const Look& look) {
             // Repeating the text twenty times gives a notes text far longer than the window.
             tv::presenting::NotesWindow window(name.repeated(20));
             shown(window, look);
         }},
        {"Please Wait", false,
         [name](const Look& look) {
             tv::PleaseWaitWindow window;
             window.setTexts("Preparing slides for presenting...", "Slide 1 of 40");
             shown(window, [&](QWidget& w) {
                 look(w);
                 // A longer line while it is up, a name in it: the window keeps every control
                 // whole.
                 window.setTexts("Please wait... making the slides of " + name, "Slide 12 of 40");
                 window.setPercent(30);
                 QCoreApplication::processEvents();
                 look(w);
             });
         }},
        {"Tessavue Help", true,
         [](const Look& look) {
             // The only entry marked resizable; the help folder comes from `TV_APP_DIR`.
             tv::HelpWindow window(qEnvironmentVariable("TV_APP_DIR"));
             window.navigate(tv::helpPagePath(qEnvironmentVariable("TV_APP_DIR")));
             shown(window, look);
         }},
    };
}

}  // namespace tvtest
