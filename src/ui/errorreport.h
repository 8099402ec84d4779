#pragma once
// The main window's one message for failed file and disk operations: the caller's sentence, a
// reason line for the error numbers that mean a disk or path problem, and "ERROR: <number>" as
// the title.
#include "core/errortext.h"

#include <QString>

namespace tv {

// Appends the reason line (after two carriage returns) to `message`, so the caller's text holds
// what was shown, then shows it in a critical box with an OK button through the message-box
// seam, bracketed by beginModal/endModal.
void showError(QString& message, qint32 errorNumber);

}  // namespace tv
