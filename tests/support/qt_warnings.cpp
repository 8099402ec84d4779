/*
 * Installs a Qt message handler that turns warnings, critical and fatal messages into a failure of
 * the running test. Outside a test it prints them to stderr instead. Every message still goes on
 * to the handler that was installed before.
 */
#include "support/qt_warnings.h"

#include <QString>
#include <QtGlobal>
#include <gtest/gtest.h>

#include <cstdio>

namespace tvtest {
namespace {

QtMessageHandler g_previous = nullptr;

// Matches the offscreen platform's notices of operations it does not carry out.
bool isPlatformNotice(const QString& message) { return message.startsWith("This plugin does not support"); }

void failOnWarning(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (isPlatformNotice(message)) return;
    if (type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg) {
        // `ADD_FAILURE` needs a running test; between tests there is none.
        if (::testing::UnitTest::GetInstance()->current_test_info() != nullptr)
            ADD_FAILURE() << "Qt warning: " << message.toStdString();
        else
            std::fprintf(stderr, "Qt warning outside a test: %s\n", qPrintable(message));
    }
    if (g_previous) g_previous(type, context, message);
}

}  // namespace

void failTestsOnQtWarnings() { g_previous = qInstallMessageHandler(failOnWarning); }

}  // namespace tvtest
