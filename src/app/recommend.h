#pragma once
// Help > "Send Tessavue to a Friend": a new mail that recommends the program, for the user to
// address and send. Nothing is attached.
#include "platform/mail.h"

namespace tv {

// The subject and the body of the recommendation.
MailMessage recommendationMail();

// The whole command: the mail in the user's mail program, or one message when none takes it
// (also when that comes out after the command returned).
void recommendProgram();

}  // namespace tv
