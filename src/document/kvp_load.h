#pragma once
// Loading a custom presentation file into the bank or the show.
#include "document/document_ui.h"
#include "document/model.h"
#include "document/passwords.h"

#include <QByteArray>
#include <QString>

namespace tv {

constexpr int kLoadRefused = -1;  // the password question was cancelled, or the presentation expired
constexpr int kLoadInvalid = 1;   // the file is not a valid custom presentation
constexpr int kLoadUnreadable = 2;  // the file cannot be read (the user may not, say)

// Whether a load's result was told to the user already by the load itself (a refusal, an invalid
// or an unreadable file); any other result but 0 is an error number for the caller to report.
inline bool loadReported(int result) {
    return result == kLoadRefused || result == kLoadInvalid || result == kLoadUnreadable;
}

// The message of a file that is not a valid custom presentation ("INVALID PRESENTATION"), the
// please-wait window hidden first. Returns kLoadInvalid.
int reportInvalidPresentation(DocumentUi& ui);

// Reads the ".kvp" file `kvpPath` into the pane: restores the header into presentationHeader
// (texts decoded), settles the access level (asking for the password when askPassword is true
// and the file is protected), refuses a presentation outside its lifetime (inLifetime false)
// unless the admin password is held, restores the pane's groups and markers, writes the embedded
// presentation to `outPath` (temporary file, then renamed) and marks each slide's owner and
// edit flag.
//
// Returns kLoadRefused, kLoadInvalid or kLoadUnreadable (each after its own message box, the last
// an error report naming the file; the model is then left as it was, except that a cancelled
// question empties the bank and the header and access state hold what the refusal saw), 0 when
// loaded, or the error number of writeFileAtomically when outPath could not be written
// (kErrDiskFull for a full volume; the model is loaded all the same). Nothing is written to
// outPath on a refusal.
// The please-wait window shown while decoding is left up for the caller to hide.
int decodePresentation(DocumentState& state, const QString& kvpPath, const QString& outPath, Pane pane,
                       bool askPassword, bool inLifetime, DocumentUi& ui, PasswordDialogs& dialogs);

// The same over the file's bytes already in memory.
int decodePresentationBytes(DocumentState& state, const QByteArray& file, const QString& outPath, Pane pane,
                            bool askPassword, bool inLifetime, DocumentUi& ui, PasswordDialogs& dialogs);

}  // namespace tv
