#pragma once
// The user's own mail program: a new mail with a subject, a body and attached files, shown for
// the user to address and send. The program never sends mail itself. The mail program is reached
// through xdg-email; tests put a stand-in of that name first on PATH, or install their own.
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace tv {

struct MailMessage {
    QString subject;
    QString body;             // line breaks as "\r" or "\n"
    QStringList attachments;  // full paths, each attached once, in this order
};

// How the handing over of a mail stands.
enum class MailRunState {
    Running,  // xdg-email is still on its way: looking for a mail program, or one is starting
    Taken,    // a mail program has the mail: its window opened, or xdg-email said it did
    Failed,   // no mail program took it
};

// What is known of one run of xdg-email.
struct MailRunFacts {
    std::optional<int> status;    // its exit status, once it has ended
    bool windowSeen = false;      // a window of the run's own processes came onto the screen
    bool windowsWatched = false;  // the screen's windows are all seen (an X display, no Wayland)
    bool withinWait = true;       // the run is younger than a hand-over takes (XdgEmail's handOverMs)
};

// The one rule for a run. A window of the run is the mail program's window: the mail was taken,
// whatever status the run ends with later (the mail program's own, when the user closes it).
// Status 0 is taken. The statuses of xdg-email's own refusals, given before any mail program was
// started (1 wrong arguments, 2 an attachment missing, 3 no mail program set up, 5 no
// permission; 126 and 127 from the shell: xdg-email cannot be run), are failures whenever they
// come. Any other status is the mail program's own failure: a failure where windows are watched
// (no window came) or within the hand-over time; where no window can be seen, a mail program
// that ran past that time may have been in the user's hands, and its ending says nothing of the mail.
MailRunState judgeMailRun(const MailRunFacts& facts);

class MailProgram {
public:
    virtual ~MailProgram() = default;
    // A mail program can be asked for a new mail.
    virtual bool available() = 0;
    // Hands the mail over without making the user wait for it. Taken or Failed when that is
    // known before the call returns; Running when it is still on its way: `lateFailure` is then
    // called once, later, if it fails after all (and never when the mail was taken).
    virtual MailRunState compose(const MailMessage& message, std::function<void()> lateFailure) = 0;
};

// xdg-email, found on PATH when asked. compose() starts it and returns at once (Running, or
// Failed when it cannot be started); its run is watched in the background from its start: the
// run's exit status and the windows of its processes (those of the session it is started in).
// `handOverMs` is the time a hand-over may take: a mail program's own failure within it is a
// failure even where no window can be seen.
class XdgEmail final : public MailProgram {
public:
    explicit XdgEmail(int handOverMs = 5000) : handOverMs_(handOverMs) {}
    bool available() override;
    MailRunState compose(const MailMessage& message, std::function<void()> lateFailure) override;
    static QStringList arguments(const MailMessage& message);

private:
    int handOverMs_;
};

// The mail program in use: xdg-email unless a test installed its own.
MailProgram& mailProgram();
void setMailProgram(MailProgram* program);  // nullptr restores the default

// The message of the mail commands when no mail program can take the mail (one box).
void reportNoMailProgram();

// The one road of the mail commands to the mail program: the mail handed over, and the user told
// (reportNoMailProgram) when no mail program takes it, at once or whenever that comes out later.
// The program never waits for the mail program: the user's clicks go on working meanwhile. A
// failure that comes out later is told once the program is between its own doings: no dialog
// or box is up, no wait of its own runs, and the gate set here (the main window's: its controls
// are on) lets it.
MailRunState sendMail(const MailMessage& message);
void setLateMailReportGate(std::function<bool()> mayReport);  // nullptr: no gate of its own

// The runs of xdg-email still watched: those whose outcome is not known or not told yet.
int watchedMailRuns();

}  // namespace tv
