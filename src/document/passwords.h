#pragma once
// Passwords of custom presentations: what the Enter Password and Set Password dialogs decide
// when OK is pressed, and the interface through which the loader and the save command show them.
// The decisions are plain functions so the widget dialogs and the tests' scripted dialogs share
// them.
#include "document/document_ui.h"
#include "document/model.h"
#include "document/presentation_header.h"

#include <QString>

namespace tv {

// The prompt of Enter Password: user level only when the presentation has no admin password.
QString enterPasswordInstruction(const PresentationHeader& header);

// Enter Password's OK with the typed text. A wrong text (or the sentinel "NaDa") shows
// "INCORRECT PASSWORD ENTERED" and returns false: the dialog stays open. The admin password
// grants admin access (with the message "ADMIN ACCESS") and shows the admin menus; the user
// password takes admin access away and hides them. Both remember the password and the
// presentation's name, clear dialogCancelled and return true: the dialog closes.
// Comparisons are exact; the stored passwords are compared without their padding.
bool acceptEnteredPassword(const QString& typed, const PresentationHeader& header, AccessState& access,
                           DocumentUi& ui);

// Set Password's OK. Refuses, with a message and false (the dialog stays open): an empty name
// or one that would be stored as nothing but spaces, empty password boxes, passwords that differ,
// a password longer than the 10 characters the file keeps, characters the file cannot hold
// (outside Windows-1252, or control characters), and a name or password that would leave the
// file unprotected or could never be typed again ("blank", "NaDa", a trailing space).
// On success the header takes the name (cut to 40 characters), the user password, the admin
// sentinel "NaDa" and the header text "blank"; the password is remembered and true returned.
bool acceptNewPassword(const QString& name, const QString& password, const QString& confirmation,
                       PresentationHeader& header, AccessState& access);

// The two dialogs as the loader and the save command see them. Each is modal; when it returns,
// either its OK logic above has accepted (and set the state) or access.dialogCancelled is true.
class PasswordDialogs {
public:
    virtual ~PasswordDialogs() = default;
    virtual void enterPassword(const PresentationHeader& header, AccessState& access, DocumentUi& ui) = 0;
    virtual void setPassword(PresentationHeader& header, AccessState& access) = 0;
};

}  // namespace tv
