#include "platform/mail.h"

#include "platform/messagebox.h"
#include "platform/processes.h"
#include "platform/x11windows.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <memory>
#include <set>

namespace tv {
namespace {

// How often a run is looked at.
constexpr int kWatchPollMs = 100;

XdgEmail g_xdgEmail;
MailProgram* g_program = nullptr;
std::function<bool()> g_lateReportGate;
int g_watchedRuns = 0;

// The exit status the wrapper wrote, once it is whole ("<number>\n").
std::optional<int> readStatus(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray bytes = f.readAll();
    if (!bytes.endsWith('\n')) return std::nullopt;
    bool ok = false;
    const int status = bytes.trimmed().toInt(&ok);
    return ok ? std::optional<int>(status) : std::nullopt;
}

// The session of a running process, 0 when it cannot be read.
qint64 sessionOf(qint64 pid) {
    const std::optional<ProcessFacts> facts = processFacts(pid);
    return facts ? facts->session : 0;
}

// xdg-email's own refusals, given before it started any mail program; and the shell's, when
// xdg-email itself cannot be run.
bool refusedByXdgEmail(int status) {
    return status == 1 || status == 2 || status == 3 || status == 5 || status == 126 || status == 127;
}

// Between the program's own doings: no dialog, box or menu is up, and no wait of the program's
// own runs (each of them runs a local event loop), and the program's gate lets it.
bool mayReportNow() {
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget()) return false;
    if (QThread::currentThread()->loopLevel() > 1) return false;
    return !g_lateReportGate || g_lateReportGate();
}

// One run of xdg-email, from its start until its outcome is known (and, for a failure, told).
class MailRun final : public QObject {
public:
    MailRun(std::unique_ptr<QTemporaryDir> dir, std::unique_ptr<X11Windows> windows)
        : QObject(QCoreApplication::instance()), dir_(std::move(dir)), windows_(std::move(windows)) {
        ++g_watchedRuns;
        // The windows on the screen before the run: a mail program's window is a new one.
        if (windows_->connected())
            for (const TopWindow& w : windows_->topLevelWindows()) others_.insert(w.id);
    }
    ~MailRun() override { --g_watchedRuns; }

    QString statusPath() const { return dir_->filePath(QStringLiteral("status")); }
    // The run was started as process `pid`, in a session of its own (startDetached makes one):
    // the processes of that session are the run's, the mail program's among them.
    void started(qint64 pid) {
        const qint64 session = sessionOf(pid);
        session_ = session != sessionOf(QCoreApplication::applicationPid()) ? session : 0;
    }

    // Watched from its start, by itself: the hand-over is given `handOverMs` before a mail
    // program's own failure may be one the user met after its window.
    void watch(std::function<void()> lateFailure, int handOverMs) {
        lateFailure_ = std::move(lateFailure);
        age_.setRemainingTime(handOverMs);
        connect(&timer_, &QTimer::timeout, this, [this] { tick(); });
        timer_.start(kWatchPollMs);
    }

private:
    MailRunState step() {
        MailRunFacts facts;
        facts.status = readStatus(statusPath());
        // In a Wayland session a mail program's window need not be an X window: a window seen
        // counts, but none seen says nothing.
        facts.windowsWatched = windows_->connected() && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
        facts.withinWait = !age_.hasExpired();
        if (!windowSeen_ && windows_->connected()) windowSeen_ = newWindowOfTheRun();
        facts.windowSeen = windowSeen_;
        return judgeMailRun(facts);
    }

    void tick() {
        if (!failed_) {
            const MailRunState state = step();
            if (state == MailRunState::Running) return;
            if (state == MailRunState::Taken) {
                finish();
                return;
            }
            failed_ = true;
        }
        // The failure waits for a moment the program can tell it in.
        if (!mayReportNow()) return;
        timer_.stop();
        const std::function<void()> report = std::move(lateFailure_);
        finish();
        if (report) report();
    }
    void finish() {
        timer_.stop();
        deleteLater();
    }
    bool newWindowOfTheRun() {
        const qint64 own = QCoreApplication::applicationPid();
        for (const TopWindow& w : windows_->topLevelWindows()) {
            // Each window is judged once, the first time it is seen.
            if (others_.count(w.id)) continue;
            const qint64 pid = windows_->processOf(w.id);
            // A window that names no process cannot be told apart from the mail program's: a
            // mail window must never be followed by the message that no mail program took it.
            if (pid == 0) return true;
            if (pid != own && session_ > 0 && sessionOf(pid) == session_) return true;
            others_.insert(w.id);
        }
        return false;
    }

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<X11Windows> windows_;
    std::set<std::uint64_t> others_;  // the windows on the screen that are not the run's
    qint64 session_ = 0;
    bool windowSeen_ = false;
    QDeadlineTimer age_;
    bool failed_ = false;
    std::function<void()> lateFailure_;
    QTimer timer_;
};

}  // namespace

MailRunState judgeMailRun(const MailRunFacts& facts) {
    if (facts.windowSeen) return MailRunState::Taken;
    if (!facts.status) return MailRunState::Running;
    const int status = *facts.status;
    if (status == 0) return MailRunState::Taken;
    if (refusedByXdgEmail(status)) return MailRunState::Failed;
    // The mail program's own failure.
    if (facts.windowsWatched || facts.withinWait) return MailRunState::Failed;
    return MailRunState::Taken;
}

QStringList XdgEmail::arguments(const MailMessage& message) {
    QString body = message.body;
    body.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList args{QStringLiteral("--utf8"), QStringLiteral("--subject"), message.subject,
                     QStringLiteral("--body"), body};
    for (const QString& file : message.attachments) args << QStringLiteral("--attach") << file;
    return args;
}

bool XdgEmail::available() { return !QStandardPaths::findExecutable(QStringLiteral("xdg-email")).isEmpty(); }

MailRunState XdgEmail::compose(const MailMessage& message, std::function<void()> lateFailure) {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
    if (program.isEmpty()) return MailRunState::Failed;
    auto dir = std::make_unique<QTemporaryDir>();
    if (!dir->isValid()) return MailRunState::Failed;
    auto* run = new MailRun(std::move(dir), std::make_unique<X11Windows>());
    // The mail program may stay running for as long as the user writes the mail: it is started
    // apart from this program, and a small wrapper reports how xdg-email ended.
    const QString script = QStringLiteral(
        "st=\"$0\"; \"$@\"; s=$?; { echo \"$s\" > \"$st.part\" && mv \"$st.part\" \"$st\"; } 2>/dev/null");
    QStringList args{QStringLiteral("-c"), script, run->statusPath(), program};
    args += arguments(message);
    qint64 pid = 0;
    if (!QProcess::startDetached(QStringLiteral("/bin/sh"), args, QString(), &pid)) {
        delete run;
        return MailRunState::Failed;
    }
    run->started(pid);
    // The program goes on at once: the run is watched from its start, and its outcome, a
    // failure above all, is told when it comes and the program is free to tell it. Waiting here
    // would leave the user's clicks of the meantime with nowhere to go.
    run->watch(std::move(lateFailure), handOverMs_);
    return MailRunState::Running;
}

MailProgram& mailProgram() { return g_program ? *g_program : g_xdgEmail; }
void setMailProgram(MailProgram* program) { g_program = program; }

void reportNoMailProgram() {
    showMessage(QStringLiteral("The desktop's mail program could not be started. Please install a mail program "
                               "(through xdg-email) to use this feature."),
                QStringLiteral("MAIL PROGRAM NOT FOUND"), MsgIcon::Critical);
}

MailRunState sendMail(const MailMessage& message) {
    MailProgram& mail = mailProgram();
    if (!mail.available()) {
        reportNoMailProgram();
        return MailRunState::Failed;
    }
    const MailRunState state = mail.compose(message, [] { reportNoMailProgram(); });
    if (state == MailRunState::Failed) reportNoMailProgram();
    return state;
}

void setLateMailReportGate(std::function<bool()> mayReport) { g_lateReportGate = std::move(mayReport); }

int watchedMailRuns() { return g_watchedRuns; }

}  // namespace tv
