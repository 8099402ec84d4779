/*
 * Bootstraps UNO once from programDir's fundamentalrc, under a mutex so concurrent first calls
 * make one context; later calls return that context, or the first failure's message, without
 * trying again.
 */
#include "platform/office/lo/uno_context.h"

#include "platform/office/lo/uno_util.h"

#include <cppuhelper/bootstrap.hxx>
#include <rtl/bootstrap.hxx>

#include <exception>
#include <mutex>

namespace tv::office::lo {

css::uno::Reference<css::uno::XComponentContext> localContext(const QString& programDir, QString& error) {
    static std::mutex mutex;
    // Held through a pointer that is never deleted, so no destructor releases the context at exit.
    static css::uno::Reference<css::uno::XComponentContext>* ctx = nullptr;
    static QString firstError;
    std::lock_guard lock(mutex);
    if (ctx) return *ctx;
    if (!firstError.isEmpty()) {
        error = firstError;
        return {};
    }
    try {
        rtl::Bootstrap::set(OUString("URE_BOOTSTRAP"), ou("vnd.sun.star.pathname:" + programDir + "/fundamentalrc"));
        ctx = new css::uno::Reference<css::uno::XComponentContext>(cppu::defaultBootstrap_InitialComponentContext());
        return *ctx;
    } catch (const css::uno::Exception& e) {
        firstError = QStringLiteral("cannot initialise UNO: %1").arg(qs(e.Message));
    } catch (const std::exception& e) {
        firstError = QStringLiteral("cannot initialise UNO: %1").arg(QString::fromLocal8Bit(e.what()));
    }
    error = firstError;
    return {};
}

}  // namespace tv::office::lo
