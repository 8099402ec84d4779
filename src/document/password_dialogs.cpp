/*
 * Builds the Enter Password and Set Password windows as forms over the checks in passwords.h. Each
 * OK handler passes the typed text to acceptEnteredPassword or acceptNewPassword and closes with
 * accept only when that returns true; otherwise the window stays open. PasswordDialog holds the
 * shared AccessState and overrides reject, so any close other than OK records the cancel there.
 * WidgetPasswordDialogs creates each dialog on the stack with the main window as parent and runs
 * it modally above other windows. Its methods return nothing: the caller reads the outcome
 * afterwards from AccessState and the header.
 */
#include "document/password_dialogs.h"

#include "core/fileutil.h"
#include "document/dialog_parts.h"
#include "document/text_encoding.h"
#include "ui/elidedlabel.h"
#include "ui/formsize.h"

#include <QCheckBox>
#include <QFont>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tv {
namespace {

QLineEdit* makeEdit(const QString& objectName, bool secret, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(objectName);
    // Password echo mode masks what is typed.
    if (secret) e->setEchoMode(QLineEdit::Password);
    return e;
}

// Enter in a text box is handled by the box itself: no button is pressed by Enter.
QPushButton* addOkCancel(QDialog* dialog, QVBoxLayout* layout) {
    const OkCancelRow buttons = makeOkCancelRow(dialog, false);
    layout->addLayout(buttons.row);
    return buttons.ok;
}

// Shown modally and on top of every window.
template <class Dialog, class... Args>
void showOnTop(Args&&... args) {
    // The forwarded arguments build the dialog, which lives only until exec returns.
    Dialog dialog(std::forward<Args>(args)...);
    // The flag is set before exec, so it is already in place when the window is first shown.
    dialog.setWindowFlag(Qt::WindowStaysOnTopHint);
    // The exec result is not needed: an accepted OK leaves its effect in AccessState or the
    // header, and any other close sets dialogCancelled.
    dialog.exec();
}

}  // namespace

PasswordDialog::PasswordDialog(AccessState& access, QWidget* parent) : QDialog(parent), access_(access) {
    // The window takes the icon of the window it opens over.
    takeParentIcon(this, parent);
}

void PasswordDialog::reject() {
    // The flag is set before the base class closes the window; only the accept paths in
    // passwords.cpp clear it again.
    access_.dialogCancelled = true;
    QDialog::reject();
}

// ---- Enter Password ----

EnterPasswordDialog::EnterPasswordDialog(const PresentationHeader& header, AccessState& access, DocumentUi& ui,
                                         QWidget* parent)
    : PasswordDialog(access, parent), header_(header), ui_(ui) {
    setObjectName(QStringLiteral("frmEnterPassword"));
    setWindowTitle(QStringLiteral("Enter Password"));

    // The owner's name as the file gives it, however long: elided in its middle, whole in its tooltip.
    auto* labName = new ElidedLabel(trimFixed(header.name), this);
    labName->setObjectName(QStringLiteral("labName"));
    // Only the owner's name is bold, taken from the label's own font so that its other settings
    // are kept.
    QFont bold = labName->font();
    bold.setBold(true);
    labName->setFont(bold);
    txtPassword_ = makeEdit(QStringLiteral("txtPassword"), true, this);
    auto* frame = makeGroup(QStringLiteral("Frame1"), this,
                            {makeLabel(QStringLiteral("This presentation is owned by:"), QStringLiteral("labPath"), this),
                             labName,
                             makeLabel(enterPasswordInstruction(header), QStringLiteral("labInstruct"), this),
                             makeLabel(QStringLiteral("Enter your password here:"), QStringLiteral("labPath"), this),
                             txtPassword_});

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    QPushButton* ok = addOkCancel(this, layout);

    connect(ok, &QPushButton::clicked, this, &EnterPasswordDialog::okClicked);
    // Enter in the password box runs the same check as OK.
    connect(txtPassword_, &QLineEdit::returnPressed, this, &EnterPasswordDialog::okClicked);
    setFormSize(this);
}

void EnterPasswordDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Focus is set after the base showEvent, so the box gets it each time the window appears.
    txtPassword_->setFocus();
}

void EnterPasswordDialog::okClicked() {
    // A wrong password leaves the window open with the text as typed.
    if (acceptEnteredPassword(txtPassword_->text(), header_, access_, ui_)) accept();
}

// ---- Set Password ----

SetPasswordDialog::SetPasswordDialog(PresentationHeader& header, AccessState& access, QWidget* parent)
    : PasswordDialog(access, parent), header_(header) {
    setObjectName(QStringLiteral("frmSetUserPassword"));
    setWindowTitle(QStringLiteral("Set Password"));
    // The font is set on the whole dialog; child widgets inherit it unless they set their own.
    setFont(QFont(QStringLiteral("Arial")));

    auto* label3 = makeLabel(QStringLiteral("Please choose from the following save options. Then click the OK "
                                            "button to continue..."),
                             QStringLiteral("Label3"), this);
    auto* chkSecurity = new QCheckBox(QStringLiteral("Security Protection"), this);
    chkSecurity->setObjectName(QStringLiteral("chkSecurity"));
    // The box starts checked, and updateWindow leaves the entry widgets enabled whatever its
    // state.
    chkSecurity->setChecked(true);
    auto* labPrompt = makeLabel(QStringLiteral("Please enter your full name and a password for your presentation"),
                                QStringLiteral("labPrompt"), this);

    auto* labName = makeLabel(QStringLiteral("Your full name:"), QStringLiteral("labName"), this);
    txtName_ = makeEdit(QStringLiteral("txtName"), false, this);
    auto* frame1 = makeGroup(QStringLiteral("Frame1"), this, {labName, txtName_});

    auto* labUser = makeLabel(QStringLiteral("USER-level Password"), QStringLiteral("labUserPassword"), this);
    txtUserPassword_ = makeEdit(QStringLiteral("txtUserPassword"), true, this);
    auto* labConfirm =
        makeLabel(QStringLiteral("Re-type this password here:"), QStringLiteral("labConfirmUserPassword"), this);
    txtConfirmUserPassword_ = makeEdit(QStringLiteral("txtConfirmUserPassword"), true, this);
    auto* frame2 =
        makeGroup(QStringLiteral("Frame2"), this, {labUser, txtUserPassword_, labConfirm, txtConfirmUserPassword_});

    auto* label1 = makeLabel(QStringLiteral("Please note: You are unable to save your presentation with admin rights "
                                            "because your custom presentation contains slides that have a different "
                                            "user name and/or were opened with a user-level password."),
                             QStringLiteral("Label1"), this);

    auto* layout = new QVBoxLayout(this);
    for (QWidget* w : std::initializer_list<QWidget*>{label3, chkSecurity, labPrompt, frame1, frame2, label1})
        layout->addWidget(w);
    QPushButton* ok = addOkCancel(this, layout);

    // updateWindow enables exactly these widgets: the prompt, the labels, the three text boxes and
    // both frames.
    protectionWidgets_ = {labPrompt, labName, labUser, labConfirm, txtName_, txtUserPassword_,
                          txtConfirmUserPassword_, frame1, frame2};
    // clicked fires only on a user click, not on the setChecked call above.
    connect(chkSecurity, &QCheckBox::clicked, this, &SetPasswordDialog::updateWindow);
    connect(ok, &QPushButton::clicked, this, &SetPasswordDialog::okClicked);
    setFormSize(this);
}

void SetPasswordDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    txtName_->setFocus();
    // Runs on every show, so the entry widgets are enabled before the user can type.
    updateWindow();
}

// Protection is always asked for here: the check box does not switch the boxes off.
void SetPasswordDialog::updateWindow() {
    for (QWidget* w : protectionWidgets_) w->setEnabled(true);
}

void SetPasswordDialog::okClicked() {
    if (acceptNewPassword(txtName_->text(), txtUserPassword_->text(), txtConfirmUserPassword_->text(), header_,
                          access_))
        accept();
}

// ---- shown modally over the main window ----

void WidgetPasswordDialogs::enterPassword(const PresentationHeader& header, AccessState& access, DocumentUi& ui) {
    // parent_ goes last, matching the constructor's optional parent argument.
    showOnTop<EnterPasswordDialog>(header, access, ui, parent_);
}

void WidgetPasswordDialogs::setPassword(PresentationHeader& header, AccessState& access) {
    showOnTop<SetPasswordDialog>(header, access, parent_);
}

}  // namespace tv
