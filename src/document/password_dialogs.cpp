#include "document/password_dialogs.h"

#include "app/fileutil.h"
#include "document/text_encoding.h"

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

QPushButton* makeButton(const QString& text, const QString& objectName, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(objectName);
    // Enter in a text box is handled by the box itself; no button presses on Enter by default.
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

QLabel* makeLabel(const QString& text, const QString& objectName, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(objectName);
    l->setWordWrap(true);
    return l;
}

QLineEdit* makeEdit(const QString& objectName, bool secret, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(objectName);
    if (secret) e->setEchoMode(QLineEdit::Password);
    return e;
}

void takeIcon(QDialog* dialog, QWidget* parent) {
    if (parent) dialog->setWindowIcon(parent->window()->windowIcon());
}

}  // namespace

// ---- Enter Password ----

EnterPasswordDialog::EnterPasswordDialog(const PresentationHeader& header, AccessState& access, DocumentUi& ui,
                                         QWidget* parent)
    : QDialog(parent), header_(header), access_(access), ui_(ui) {
    setObjectName(QStringLiteral("frmEnterPassword"));
    setWindowTitle(QStringLiteral("Enter Password"));
    takeIcon(this, parent);

    auto* frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto* ownedBy = makeLabel(QStringLiteral("This presentation is owned by:"), QStringLiteral("labPath"), frame);
    auto* labName = makeLabel(trimFixed(header.name), QStringLiteral("labName"), frame);
    QFont bold = labName->font();
    bold.setBold(true);
    labName->setFont(bold);
    auto* labInstruct = makeLabel(enterPasswordInstruction(header), QStringLiteral("labInstruct"), frame);
    auto* enterHere = makeLabel(QStringLiteral("Enter your password here:"), QStringLiteral("labPath"), frame);
    txtPassword_ = makeEdit(QStringLiteral("txtPassword"), true, frame);

    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->addWidget(ownedBy);
    frameLayout->addWidget(labName);
    frameLayout->addWidget(labInstruct);
    frameLayout->addWidget(enterHere);
    frameLayout->addWidget(txtPassword_);

    auto* ok = makeButton(QStringLiteral("OK"), QStringLiteral("OKButton"), this);
    auto* cancel = makeButton(QStringLiteral("Cancel"), QStringLiteral("CancelButton"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(buttons);

    connect(ok, &QPushButton::clicked, this, &EnterPasswordDialog::okClicked);
    connect(cancel, &QPushButton::clicked, this, &EnterPasswordDialog::reject);
    connect(txtPassword_, &QLineEdit::returnPressed, this, &EnterPasswordDialog::okClicked);
}

void EnterPasswordDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    txtPassword_->setFocus();
}

void EnterPasswordDialog::okClicked() {
    // A wrong password leaves the window open with the text as typed.
    if (acceptEnteredPassword(txtPassword_->text(), header_, access_, ui_)) accept();
}

void EnterPasswordDialog::reject() {
    access_.dialogCancelled = true;
    QDialog::reject();
}

// ---- Set Password ----

SetPasswordDialog::SetPasswordDialog(PresentationHeader& header, AccessState& access, QWidget* parent)
    : QDialog(parent), header_(header), access_(access) {
    setObjectName(QStringLiteral("frmSetUserPassword"));
    setWindowTitle(QStringLiteral("Set Password"));
    setFont(QFont(QStringLiteral("Arial")));
    takeIcon(this, parent);

    auto* label3 = makeLabel(QStringLiteral("Please choose from the following save options. Then click the OK "
                                            "button to continue..."),
                             QStringLiteral("Label3"), this);
    auto* chkSecurity = new QCheckBox(QStringLiteral("Security Protection"), this);
    chkSecurity->setObjectName(QStringLiteral("chkSecurity"));
    chkSecurity->setChecked(true);
    auto* labPrompt = makeLabel(QStringLiteral("Please enter your full name and a password for your presentation"),
                                QStringLiteral("labPrompt"), this);

    auto* frame1 = new QGroupBox(this);
    frame1->setObjectName(QStringLiteral("Frame1"));
    auto* labName = makeLabel(QStringLiteral("Your full name:"), QStringLiteral("labName"), frame1);
    txtName_ = makeEdit(QStringLiteral("txtName"), false, frame1);
    auto* f1 = new QVBoxLayout(frame1);
    f1->addWidget(labName);
    f1->addWidget(txtName_);

    auto* frame2 = new QGroupBox(this);
    frame2->setObjectName(QStringLiteral("Frame2"));
    auto* labUser = makeLabel(QStringLiteral("USER-level Password"), QStringLiteral("labUserPassword"), frame2);
    txtUserPassword_ = makeEdit(QStringLiteral("txtUserPassword"), true, frame2);
    auto* labConfirm =
        makeLabel(QStringLiteral("Re-type this password here:"), QStringLiteral("labConfirmUserPassword"), frame2);
    txtConfirmUserPassword_ = makeEdit(QStringLiteral("txtConfirmUserPassword"), true, frame2);
    auto* f2 = new QVBoxLayout(frame2);
    f2->addWidget(labUser);
    f2->addWidget(txtUserPassword_);
    f2->addWidget(labConfirm);
    f2->addWidget(txtConfirmUserPassword_);

    auto* label1 = makeLabel(QStringLiteral("Please note: You are unable to save your presentation with admin rights "
                                            "because your custom presentation contains slides that have a different "
                                            "user name and/or were opened with a user-level password."),
                             QStringLiteral("Label1"), this);

    auto* ok = makeButton(QStringLiteral("OK"), QStringLiteral("OKButton"), this);
    auto* cancel = makeButton(QStringLiteral("Cancel"), QStringLiteral("CancelButton"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label3);
    layout->addWidget(chkSecurity);
    layout->addWidget(labPrompt);
    layout->addWidget(frame1);
    layout->addWidget(frame2);
    layout->addWidget(label1);
    layout->addLayout(buttons);

    protectionWidgets_ = {labPrompt, labName, labUser, labConfirm, txtName_, txtUserPassword_,
                          txtConfirmUserPassword_, frame1, frame2};
    connect(chkSecurity, &QCheckBox::clicked, this, &SetPasswordDialog::updateWindow);
    connect(ok, &QPushButton::clicked, this, &SetPasswordDialog::okClicked);
    connect(cancel, &QPushButton::clicked, this, &SetPasswordDialog::reject);
}

void SetPasswordDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    txtName_->setFocus();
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

void SetPasswordDialog::reject() {
    access_.dialogCancelled = true;
    QDialog::reject();
}

// ---- shown modally over the main window ----

void WidgetPasswordDialogs::enterPassword(const PresentationHeader& header, AccessState& access, DocumentUi& ui) {
    EnterPasswordDialog dialog(header, access, ui, parent_);
    dialog.setWindowFlag(Qt::WindowStaysOnTopHint);
    dialog.exec();
}

void WidgetPasswordDialogs::setPassword(PresentationHeader& header, AccessState& access) {
    SetPasswordDialog dialog(header, access, parent_);
    dialog.setWindowFlag(Qt::WindowStaysOnTopHint);
    dialog.exec();
}

}  // namespace tv
