#include "platform/office/lo/uno_connection.h"

#include <com/sun/star/bridge/UnoUrlResolver.hpp>
#include <com/sun/star/bridge/XUnoUrlResolver.hpp>
#include <com/sun/star/connection/NoConnectException.hpp>

#include <QElapsedTimer>

namespace tv::office::lo {

OfficeConnection connectToOffice(const Reference<css::uno::XComponentContext>& local, OfficeProcess& process,
                                 int timeoutMs, RestartOn restartOn, const std::function<void()>& pause) {
    constexpr int kMaxRestarts = 3;
    OfficeConnection out;
    const QString url = QStringLiteral("uno:pipe,name=%1;urp;StarOffice.ComponentContext").arg(process.pipeName());
    QElapsedTimer clock;
    clock.start();
    Reference<css::bridge::XUnoUrlResolver> resolver = css::bridge::UnoUrlResolver::create(local);
    int restarts = 0;
    for (;;) {
        try {
            out.context.set(resolver->resolve(ou(url)), UNO_QUERY_THROW);
            return out;
        } catch (const css::connection::NoConnectException&) {
        }
        if (!process.running()) {
            const bool restart = restartOn == RestartOn::AnyEnd || process.exitCode() == OfficeProcess::kRestartCode;
            if (restart && restarts++ < kMaxRestarts) {
                if (const QString err = process.respawn(); !err.isEmpty()) {
                    out.failure = OfficeConnection::Failure::Restart;
                    out.restartError = err;
                    return out;
                }
                continue;
            }
            out.failure = OfficeConnection::Failure::Ended;
            out.exitCode = process.exitCode();
            process.kill();
            return out;
        }
        if (clock.elapsed() >= timeoutMs) {
            out.failure = OfficeConnection::Failure::TimedOut;
            process.kill();
            return out;
        }
        pause();
    }
}

}  // namespace tv::office::lo
