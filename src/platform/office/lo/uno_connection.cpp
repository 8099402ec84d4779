/*
 * Asks the office's pipe in a loop: each pass tries once through connectOnce; if nothing answered,
 * it checks whether the process still runs, then the deadline, then waits through the caller's
 * pause. A process that ended is respawned up to three times when the restart rule allows; any
 * other end, and the deadline, kill the process and return a failure. officeAnswers checks an
 * existing desktop with one call between the watchdog's arm and disarm.
 */
#include "platform/office/lo/uno_connection.h"

#include <com/sun/star/bridge/UnoUrlResolver.hpp>
#include <com/sun/star/connection/NoConnectException.hpp>
#include <com/sun/star/lang/XMultiComponentFactory.hpp>
#include <com/sun/star/uno/RuntimeException.hpp>

#include <QElapsedTimer>

namespace tv::office::lo {

Reference<css::uno::XComponentContext> connectOnce(const Reference<css::bridge::XUnoUrlResolver>& resolver,
                                                   const QString& pipe, QString& refusal) {
    refusal.clear();
    try {
        Reference<css::uno::XComponentContext> ctx(
            resolver->resolve(ou(QStringLiteral("uno:pipe,name=%1;urp;StarOffice.ComponentContext").arg(pipe))),
            UNO_QUERY_THROW);
        // A call answered: a connection the office refuses has refused by now.
        if (ctx->getServiceManager().is()) return ctx;
        // An answer without a service manager counts as a refusal, so the caller asks again and
        // can name it at the deadline.
        refusal = QStringLiteral("the office gave no service manager");
    } catch (const css::connection::NoConnectException&) {
        // Nothing listens on the pipe yet.
    } catch (const css::uno::RuntimeException& e) {
        // The bridge disposed during the call (a DisposedException, or a plain runtime exception
        // that says so).
        refusal = qs(e.Message);
        // Empty means nobody listens, so a refusal with no message still needs a text.
        if (refusal.isEmpty()) refusal = QStringLiteral("the office refused the connection");
    }
    return {};
}

Result<Reference<css::uno::XComponentContext>> connectToOffice(const Reference<css::uno::XComponentContext>& local,
                                                               OfficeProcess& process, const QString& officeName,
                                                               int timeoutMs, RestartOn restartOn,
                                                               const std::function<void()>& pause,
                                                               const std::atomic<bool>* ended) {
    using Connected = Result<Reference<css::uno::XComponentContext>>;
    constexpr int kMaxRestarts = 3;
    // The deadline spans the whole wait, respawns included; a respawn does not reset it.
    QElapsedTimer clock;
    clock.start();
    Reference<css::bridge::XUnoUrlResolver> resolver = css::bridge::UnoUrlResolver::create(local);
    int restarts = 0;
    for (;;) {
        QString refusal;
        if (Reference<css::uno::XComponentContext> ctx = connectOnce(resolver, process.pipeName(), refusal); ctx.is())
            return ctx;
        // Checked before the deadline, so a process that ended reports its exit code rather than a
        // timeout.
        if (!process.running()) {
            // With FreshProfileExit, only the restart exit code qualifies; once *ended holds, no
            // end restarts.
            const bool restart = (restartOn == RestartOn::AnyEnd || process.exitCode() == OfficeProcess::kRestartCode) &&
                                 !(ended && *ended);
            // With restarts at 0, 1 and 2 this passes; the fourth end fails, so there are at most
            // three respawns.
            if (restart && restarts++ < kMaxRestarts) {
                if (const QString err = process.respawn(); !err.isEmpty()) return Connected::failure(err);
                // The new process is asked at once, without a pause.
                continue;
            }
            const int exitCode = process.exitCode();
            process.kill();
            return Connected::failure(
                QStringLiteral("%1 ended during its start (exit code %2)").arg(officeName).arg(exitCode));
        }
        if (clock.elapsed() >= timeoutMs) {
            process.kill();
            // Milliseconds shown as seconds: 15000 gives 15, 2500 gives 2.5.
            QString message = QStringLiteral("%1 did not answer within %2 s").arg(officeName).arg(timeoutMs / 1000.0);
            // Only the last try's refusal is named.
            if (!refusal.isEmpty()) message += QStringLiteral(": ") + refusal;
            return Connected::failure(message);
        }
        pause();
    }
}

bool officeAnswers(const Reference<frame::XDesktop2>& desktop, OfficeProcess& process, Watchdog& watchdog,
                   int timeoutMs) {
    if (!desktop.is()) return false;
    // Armed before the call, so a call that hangs is ended by the watchdog; disarm comes before
    // fired() is read.
    watchdog.arm(process.pid(), timeoutMs);
    bool ok = false;
    try {
        desktop->getFrames();
        ok = true;
    } catch (...) {
    }
    watchdog.disarm();
    // The call can return after the watchdog ended the process, so success also needs fired()
    // false and a running process.
    return ok && !watchdog.fired() && process.running();
}

}  // namespace tv::office::lo
