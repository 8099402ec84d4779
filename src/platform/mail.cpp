#include "platform/mail.h"

#include "platform/messagebox.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <optional>

namespace tv {
namespace {

XdgEmail g_xdgEmail;
MailProgram* g_program = nullptr;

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

}  // namespace

QStringList XdgEmail::arguments(const MailMessage& message) {
    QString body = message.body;
    body.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList args{QStringLiteral("--utf8"), QStringLiteral("--subject"), message.subject,
                     QStringLiteral("--body"), body};
    for (const QString& file : message.attachments) args << QStringLiteral("--attach") << file;
    return args;
}

bool XdgEmail::available() { return !QStandardPaths::findExecutable(QStringLiteral("xdg-email")).isEmpty(); }

bool XdgEmail::compose(const MailMessage& message) {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
    if (program.isEmpty()) return false;
    QTemporaryDir dir;
    if (!dir.isValid()) return false;
    const QString statusPath = dir.filePath(QStringLiteral("status"));
    // The mail program may stay running for as long as the user writes the mail: it is started
    // apart from this program, and a small wrapper reports how xdg-email ended.
    const QString script = QStringLiteral(
        "st=\"$0\"; \"$@\"; s=$?; { echo \"$s\" > \"$st.part\" && mv \"$st.part\" \"$st\"; } 2>/dev/null");
    QStringList args{QStringLiteral("-c"), script, statusPath, program};
    args += arguments(message);
    if (!QProcess::startDetached(QStringLiteral("/bin/sh"), args)) return false;

    std::optional<int> status;
    QEventLoop loop;
    QTimer poll;
    const QDeadlineTimer deadline(waitMs_);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        status = readStatus(statusPath);
        if (status || deadline.hasExpired()) loop.quit();
    });
    poll.start(20);
    loop.exec();
    // Still running at the deadline: the mail program has the mail and the user is at it.
    return !status || *status == 0;
}

MailProgram& mailProgram() { return g_program ? *g_program : g_xdgEmail; }
void setMailProgram(MailProgram* program) { g_program = program; }

void reportNoMailProgram() {
    showMessage(QStringLiteral("The desktop's mail program could not be started. Please install a mail program "
                               "(through xdg-email) to use this feature."),
                QStringLiteral("MAIL PROGRAM NOT FOUND"), MsgIcon::Critical);
}

}  // namespace tv
