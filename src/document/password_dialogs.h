#pragma once
// The Enter Password and Set Password windows. Their OK buttons run the decisions of
// passwords.h; closing them any other way counts as Cancel.
#include "document/passwords.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tv {

// What both windows share: every way of closing them but OK (Cancel, Esc, the close box) sets
// access.dialogCancelled.
class PasswordDialog : public QDialog {
public:
    void reject() override;

protected:
    PasswordDialog(AccessState& access, QWidget* parent);
    AccessState& access_;
};

// "Enter Password": asks for the password of a protected presentation being loaded.
class EnterPasswordDialog : public PasswordDialog {
    Q_OBJECT
public:
    EnterPasswordDialog(const PresentationHeader& header, AccessState& access, DocumentUi& ui,
                        QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void okClicked();

    const PresentationHeader& header_;
    DocumentUi& ui_;
    QLineEdit* txtPassword_;
};

// "Set Password": the creator's name and a user-level password for a presentation being saved.
class SetPasswordDialog : public PasswordDialog {
    Q_OBJECT
public:
    SetPasswordDialog(PresentationHeader& header, AccessState& access, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void updateWindow();
    void okClicked();

    PresentationHeader& header_;
    QLineEdit* txtName_;
    QLineEdit* txtUserPassword_;
    QLineEdit* txtConfirmUserPassword_;
    QList<QWidget*> protectionWidgets_;
};

// The dialogs shown modally and on top over `parent` (the main window).
class WidgetPasswordDialogs : public PasswordDialogs {
public:
    explicit WidgetPasswordDialogs(QWidget* parent) : parent_(parent) {}
    void enterPassword(const PresentationHeader& header, AccessState& access, DocumentUi& ui) override;
    void setPassword(PresentationHeader& header, AccessState& access) override;

private:
    QWidget* parent_;
};

}  // namespace tv
