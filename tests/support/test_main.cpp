// Test main: Qt runs offscreen unless a suite sets its own platform, and any Qt warning fails
// the running test.
#include <QApplication>
#include <QByteArray>
#include <QtGlobal>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {

QtMessageHandler g_previous = nullptr;

// The offscreen platform says so for window operations it leaves out (raise, size hints);
// those are facts of the test platform, not faults of the program.
bool isPlatformNotice(const QString& message) {
    return message.startsWith("This plugin does not support");
}

void failOnWarning(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (isPlatformNotice(message)) return;
    if (type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg) {
        if (::testing::UnitTest::GetInstance()->current_test_info() != nullptr)
            ADD_FAILURE() << "Qt warning: " << message.toStdString();
        else
            std::fprintf(stderr, "Qt warning outside a test: %s\n", qPrintable(message));
    }
    if (g_previous) g_previous(type, context, message);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen platform has no fonts configured unless fontconfig finds them; keep it quiet.
    qputenv("QT_LOGGING_RULES", "qt.qpa.fonts.warning=false");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    g_previous = qInstallMessageHandler(failOnWarning);
    return RUN_ALL_TESTS();
}
