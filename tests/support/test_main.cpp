// Test main: Qt runs offscreen unless a suite sets its own platform, and any Qt warning fails
// the running test.
#include "support/qt_warnings.h"

#include <QApplication>
#include <QByteArray>
#include <QtGlobal>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen platform has no fonts configured unless fontconfig finds them; keep it quiet.
    qputenv("QT_LOGGING_RULES", "qt.qpa.fonts.warning=false");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    tvtest::failTestsOnQtWarnings();
    return RUN_ALL_TESTS();
}
