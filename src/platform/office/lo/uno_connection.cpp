#include "platform/office/lo/uno_connection.h"

#include <com/sun/star/bridge/UnoUrlResolver.hpp>
#include <com/sun/star/bridge/XUnoUrlResolver.hpp>
#include <com/sun/star/connection/NoConnectException.hpp>

#include <QElapsedTimer>

namespace tv::office::lo {

Result<Reference<css::uno::XComponentContext>> connectToOffice(const Reference<css::uno::XComponentContext>& local,
                                                               OfficeProcess& process, const QString& officeName,
                                                               int timeoutMs, RestartOn restartOn,
                                                               const std::function<void()>& pause,
                                                               const std::atomic<bool>* ended) {
    using Connected = Result<Reference<css::uno::XComponentContext>>;
    constexpr int kMaxRestarts = 3;
    const QString url = QStringLiteral("uno:pipe,name=%1;urp;StarOffice.ComponentContext").arg(process.pipeName());
    QElapsedTimer clock;
    clock.start();
    Reference<css::bridge::XUnoUrlResolver> resolver = css::bridge::UnoUrlResolver::create(local);
    int restarts = 0;
    for (;;) {
        try {
            return Reference<css::uno::XComponentContext>(resolver->resolve(ou(url)), UNO_QUERY_THROW);
        } catch (const css::connection::NoConnectException&) {
        }
        if (!process.running()) {
            const bool restart = (restartOn == RestartOn::AnyEnd || process.exitCode() == OfficeProcess::kRestartCode) &&
                                 !(ended && *ended);
            if (restart && restarts++ < kMaxRestarts) {
                if (const QString err = process.respawn(); !err.isEmpty()) return Connected::failure(err);
                continue;
            }
            const int exitCode = process.exitCode();
            process.kill();
            return Connected::failure(
                QStringLiteral("%1 ended during its start (exit code %2)").arg(officeName).arg(exitCode));
        }
        if (clock.elapsed() >= timeoutMs) {
            process.kill();
            return Connected::failure(
                QStringLiteral("%1 did not answer within %2 s").arg(officeName).arg(timeoutMs / 1000.0));
        }
        pause();
    }
}

bool officeAnswers(const Reference<frame::XDesktop2>& desktop, OfficeProcess& process, Watchdog& watchdog,
                   int timeoutMs) {
    if (!desktop.is()) return false;
    watchdog.arm(process.pid(), timeoutMs);
    bool ok = false;
    try {
        desktop->getFrames();
        ok = true;
    } catch (...) {
    }
    watchdog.disarm();
    return ok && !watchdog.fired() && process.running();
}

}  // namespace tv::office::lo
