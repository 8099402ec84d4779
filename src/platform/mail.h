#pragma once
// The user's own mail program: a new mail with a subject, a body and attached files, shown for
// the user to address and send. The program never sends mail itself. The mail program is reached
// through xdg-email; tests put a stand-in of that name first on PATH, or install their own.
#include <QString>
#include <QStringList>

namespace tv {

struct MailMessage {
    QString subject;
    QString body;             // line breaks as "\r" or "\n"
    QStringList attachments;  // full paths, each attached once, in this order
};

class MailProgram {
public:
    virtual ~MailProgram() = default;
    // A mail program can be asked for a new mail.
    virtual bool available() = 0;
    // Opens the new mail. False when no mail program took it (none is set up, or it failed).
    virtual bool compose(const MailMessage& message) = 0;
};

// xdg-email, found on PATH when asked. compose() waits for it to hand the mail over (at most
// `waitMs`; a mail program that is still starting after that counts as having taken it) and
// lets events run meanwhile.
class XdgEmail final : public MailProgram {
public:
    explicit XdgEmail(int waitMs = 5000) : waitMs_(waitMs) {}
    bool available() override;
    bool compose(const MailMessage& message) override;
    static QStringList arguments(const MailMessage& message);

private:
    int waitMs_;
};

// The mail program in use: xdg-email unless a test installed its own.
MailProgram& mailProgram();
void setMailProgram(MailProgram* program);  // nullptr restores the default

// The message of the mail commands when no mail program can take the mail (one box).
void reportNoMailProgram();

}  // namespace tv
