/*
 * Tests setting and entering presentation passwords, as plain functions and through their dialogs.
 * `ScriptedMessages` scripts each message box by title and answer and records what was shown.
 * `RecordingUi` records whether admin menus were shown. Headers built by `protectedHeader` hold
 * padded fields, as decoded from a file, so the comparisons must ignore that filler. The tests
 * check that a refused or cancelled attempt changes neither the header nor the access state.
 */
#include "document/password_dialogs.h"
#include "document/passwords.h"
#include "document/text_encoding.h"
#include "doc_support.h"
#include "support/scripted_messages.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace tv;
using doctest::RecordingUi;
using tvtest::ScriptedMessages;

namespace {

// Name, user and admin passwords are padded to their stored widths of 20, 10 and 10.
PresentationHeader protectedHeader(const QString& user, const QString& admin) {
    PresentationHeader h;
    h.name = fixedWidth("Owner", 20);  // as decoded from a file, padding included
    h.userPassword = fixedWidth(user, 10);
    h.adminPassword = fixedWidth(admin, 10);
    return h;
}

}  // namespace

// Each refusal shows one critical box with the expected title and leaves the header and access
// state untouched.
TEST(SetPassword, RefusesWhatWouldBeLostOrLeaveTheFileOpen) {
    const struct { const char* what; QString name, password, confirmation; const char* title; } cases[] = {
        {"empty name", "", "pw", "pw", "EMPTY NAME BOX"},
        {"name of spaces", "     ", "pw", "pw", "EMPTY NAME BOX"},
        {"name whose stored part is spaces", QString(20, ' ') + "Ann", "pw", "pw", "EMPTY NAME BOX"},
        {"empty password", "Ann", "", "", "EMPTY PASSWORD BOXES"},
        {"empty confirmation", "Ann", "pw", "", "EMPTY PASSWORD BOXES"},
        {"passwords differ", "Ann", "pw", "PW", "ACCESS-LEVEL PASSWORDS DO NOT MATCH"},
        {"eleven characters", "Ann", "abcdefghijk", "abcdefghijk", "PASSWORD TOO LONG"},
        {"outside Windows-1252", "Ann", QString::fromUtf8("пароль"), QString::fromUtf8("пароль"), "INVALID CHARACTERS"},
        {"control character", "Ann", "pw\t1", "pw\t1", "INVALID CHARACTERS"},
        {"name outside Windows-1252", QString::fromUtf8("Анна"), "pw", "pw", "INVALID CHARACTERS"},
        {"name blank", "blank", "pw", "pw", "INVALID NAME"},
        {"password blank", "Ann", "blank", "blank", "INVALID PASSWORD"},
        {"the sentinel", "Ann", "NaDa", "NaDa", "INVALID PASSWORD"},
        {"trailing space", "Ann", "pw ", "pw ", "INVALID PASSWORD"},
        {"only spaces", "Ann", "   ", "   ", "INVALID PASSWORD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PresentationHeader h;
        h.name = "kept";
        // The current password is pre-set so the test can show that a refusal does not overwrite
        // it.
        AccessState access;
        access.currentPassword = "old";
        ScriptedMessages boxes;
        boxes.expect(c.title, MsgAnswer::Ok);
        EXPECT_FALSE(acceptNewPassword(c.name, c.password, c.confirmation, h, access));
        EXPECT_EQ(boxes.shown().at(0).icon, MsgIcon::Critical);
        EXPECT_EQ(h.name, "kept");
        EXPECT_EQ(access.currentPassword, "old");
    }
}

// `headerText` and `dialogCancelled` are pre-set so the test can show that a successful set
// overwrites them.
TEST(SetPassword, StoresTheNameThePasswordAndTheSentinel) {
    PresentationHeader h;
    h.headerText = "other";
    AccessState access;
    access.dialogCancelled = true;
    ScriptedMessages boxes;
    // The 51-character name is cut to its first 40 characters.
    const QString longName = QString("Anne-Marie ") + QString(40, 'x');
    // Non-ASCII letters inside Windows-1252 are accepted, and ten characters fits exactly.
    ASSERT_TRUE(acceptNewPassword(longName, "Pässwört10", "Pässwört10", h, access));
    EXPECT_EQ(h.name, longName.left(40));
    EXPECT_EQ(h.userPassword, "Pässwört10");
    EXPECT_EQ(h.adminPassword, "NaDa");
    // Setting a password also resets `headerText` to "blank".
    EXPECT_EQ(h.headerText, "blank");
    EXPECT_EQ(access.currentPassword, QString("Pässwört10").leftJustified(20));  // as the file stores it
    EXPECT_FALSE(access.dialogCancelled);
    // Leading spaces survive the file (only trailing filler is trimmed).
    ASSERT_TRUE(acceptNewPassword("Ann", "  lead", "  lead", h, access));
}

// The user password gives user access with no box. The admin password shows an ADMIN ACCESS box
// and reveals the admin menus. Any other text, including case or trailing-space variants, is
// refused with a box.
TEST(EnterPassword, DecidesTheAccessLevelFromTheTypedText) {
    const struct { const char* what; QString user, admin, typed; bool accepted; bool admin_; const char* box; } cases[] = {
        {"user password", "u1", "a1", "u1", true, false, nullptr},
        {"admin password", "u1", "a1", "a1", true, true, "ADMIN ACCESS"},
        {"wrong", "u1", "a1", "x", false, false, "INCORRECT PASSWORD ENTERED"},
        {"case matters", "u1", "a1", "U1", false, false, "INCORRECT PASSWORD ENTERED"},
        {"typed trailing space", "u1", "a1", "u1 ", false, false, "INCORRECT PASSWORD ENTERED"},
        {"sentinel typed", "u1", "NaDa", "NaDa", false, false, "INCORRECT PASSWORD ENTERED"},
        {"no admin password", "u1", "NaDa", "u1", true, false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const PresentationHeader h = protectedHeader(c.user, c.admin);
        AccessState access;
        // The access flags start opposite to the expected outcome, so the test proves they are
        // written.
        access.adminAccess = !c.admin_;
        access.dialogCancelled = true;
        RecordingUi ui;
        ScriptedMessages boxes;
        if (c.box) boxes.expect(c.box, MsgAnswer::Ok);
        EXPECT_EQ(acceptEnteredPassword(c.typed, h, access, ui), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(access.adminAccess, c.admin_);
            EXPECT_EQ(ui.adminMenusVisible, c.admin_);
            EXPECT_EQ(access.currentPassword, c.typed);
            EXPECT_EQ(access.passwordOwnerName, "Owner");
            EXPECT_FALSE(access.dialogCancelled);
        } else {
            // A refusal records no password and never touches the admin menus.
            EXPECT_EQ(access.currentPassword, "");
            EXPECT_FALSE(ui.adminMenusVisible.has_value());
        }
    }
    // The instruction text depends on whether an admin password exists, meaning the field is not
    // the sentinel.
    EXPECT_EQ(enterPasswordInstruction(protectedHeader("u", "NaDa")),
              "Please your user-level password for this presentation");
    EXPECT_EQ(enterPasswordInstruction(protectedHeader("u", "a")),
              "Please enter either your user-level or admin-level password for this presentation");
}

// A wrong entry shows the box and keeps the dialog open with its text as typed. Return in the line
// edit then accepts it.
TEST(PasswordWindows, EnterPasswordAcceptsOnOkOrEnterAndStaysOpenWhenWrong) {
    const PresentationHeader h = protectedHeader("userpw", "NaDa");
    AccessState access;
    RecordingUi ui;
    EnterPasswordDialog dialog(h, access, ui);
    EXPECT_EQ(dialog.windowTitle(), "Enter Password");
    EXPECT_EQ(dialog.findChild<QLabel*>("labName")->text(), "Owner");
    EXPECT_EQ(dialog.findChild<QLabel*>("labInstruct")->text(), "Please your user-level password for this presentation");
    auto* text = dialog.findChild<QLineEdit*>("txtPassword");
    auto* ok = dialog.findChild<QPushButton*>("OKButton");
    ASSERT_TRUE(text && ok);
    {
        ScriptedMessages boxes;
        boxes.expect("INCORRECT PASSWORD ENTERED", MsgAnswer::Ok);
        text->setText("wrong");
        ok->click();
        // A result of 0 here means the dialog is still open, not that it was rejected.
        EXPECT_EQ(dialog.result(), 0);
        EXPECT_EQ(text->text(), "wrong");  // left as typed
    }
    text->setText("userpw");
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(text, &enter);  // Enter in the box acts as OK
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(access.adminAccess);
    EXPECT_EQ(access.currentPassword, "userpw");
}

// The loop runs once using the Cancel buttons and once using `reject()`, which is what Esc and the
// close box trigger.
TEST(PasswordWindows, CancelAndTheCloseBoxReportCancelled) {
    // Both windows, closed by their Cancel button or by Esc or the close box (reject).
    const PresentationHeader h = protectedHeader("userpw", "adminpw");
    RecordingUi ui;
    for (const bool button : {true, false}) {
        AccessState enterAccess, setAccess;
        PresentationHeader header;
        EnterPasswordDialog enter(h, enterAccess, ui);
        SetPasswordDialog set(header, setAccess);
        // The result is set to -1 first, because a fresh dialog already reports 0, which equals
        // Rejected.
        for (QDialog* d : {static_cast<QDialog*>(&enter), static_cast<QDialog*>(&set)}) {
            d->setResult(-1);
            if (button)
                d->findChild<QPushButton*>("CancelButton")->click();
            else
                d->reject();
            EXPECT_EQ(d->result(), QDialog::Rejected) << d->objectName().toStdString() << button;
        }
        EXPECT_TRUE(enterAccess.dialogCancelled) << button;
        EXPECT_TRUE(setAccess.dialogCancelled) << button;
        // The header passed to `SetPasswordDialog` must still equal a default one after
        // cancelling.
        EXPECT_EQ(header, PresentationHeader{}) << button;
    }
}

// The first OK fails on a case-only mismatch and keeps the dialog open. The second OK, after the
// confirmation is corrected, accepts and fills the header.
TEST(PasswordWindows, SetPasswordFillsTheHeaderOnOk) {
    PresentationHeader header;
    AccessState access;
    SetPasswordDialog dialog(header, access);
    EXPECT_EQ(dialog.windowTitle(), "Set Password");
    dialog.findChild<QLineEdit*>("txtName")->setText("Ann Smith");
    dialog.findChild<QLineEdit*>("txtUserPassword")->setText("secret");
    dialog.findChild<QLineEdit*>("txtConfirmUserPassword")->setText("secreT");
    auto* ok = dialog.findChild<QPushButton*>("OKButton");
    {
        ScriptedMessages boxes;
        boxes.expect("ACCESS-LEVEL PASSWORDS DO NOT MATCH", MsgAnswer::Ok);
        ok->click();
        EXPECT_EQ(dialog.result(), 0);
        // The message separates its lines with two carriage returns.
        EXPECT_EQ(boxes.shown().at(0).text,
                  "Your access level passwords do not match.\r\rPlease make sure the re-type password is the same "
                  "as the access password.");
    }
    dialog.findChild<QLineEdit*>("txtConfirmUserPassword")->setText("secret");
    ok->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(header.name, "Ann Smith");
    EXPECT_EQ(header.userPassword, "secret");
    EXPECT_EQ(header.adminPassword, "NaDa");
    // The current password is kept padded to 20 characters, matching the stored form.
    EXPECT_EQ(access.currentPassword, QString("secret").leftJustified(20));
    EXPECT_FALSE(access.dialogCancelled);
}
