// The desktop a suite starts (an X server and its window manager) ends with the test process
// however that ends: a crash, an abort or a kill skips every destructor, and a server left behind
// would hold its display and memory for good.
#include "support/program_fixture.h"
#include "support/test_util.h"
#include "support/window_manager.h"
#include "support/xserver.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Set in the test process this test starts of itself, which holds the desktop until it is killed.
constexpr const char* kHolder = "TV_TEST_DESKTOP_HOLDER";

// Whether the process runs: it is there and not a zombie left for its parent to reap.
bool running(qint64 pid) {
    QFile stat(QString("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return false;
    const QByteArray line = stat.readAll();
    const int close = line.lastIndexOf(')');
    return close > 0 && line.size() > close + 2 && line.at(close + 2) != 'Z';
}

TEST(TestDesktop, EndsWhenTheTestProcessIsKilled) {
    if (qEnvironmentVariableIsSet(kHolder)) {
        tvtest::ManagedDesktop<tvtest::XServer> desktop(640, 480);
        ASSERT_TRUE(desktop.problem().isEmpty()) << desktop.problem().toStdString();
        std::printf("desktop %lld %lld\n", desktop.serverProcessId(), desktop.managerProcessId());
        std::fflush(stdout);
        for (;;) ::pause();
    }
    QProcess holder;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kHolder, "1");
    holder.setProcessEnvironment(env);
    holder.setProcessChannelMode(QProcess::SeparateChannels);
    holder.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=TestDesktop.EndsWhenTheTestProcessIsKilled"});
    ASSERT_TRUE(holder.waitForStarted(5000));
    qint64 server = 0, manager = 0;
    QByteArray out;
    QElapsedTimer t;
    t.start();
    while (!server && t.elapsed() < tvtest::kHangMs && holder.state() == QProcess::Running) {
        holder.waitForReadyRead(200);
        out += holder.readAllStandardOutput();
        for (const QByteArray& line : out.split('\n'))
            if (line.startsWith("desktop ") && line.split(' ').size() == 3) {
                server = line.split(' ')[1].toLongLong();
                manager = line.split(' ')[2].toLongLong();
            }
    }
    ASSERT_TRUE(server && manager) << "the holder told no desktop: " << out.toStdString()
                                   << holder.readAllStandardError().toStdString();
    EXPECT_TRUE(running(server));
    EXPECT_TRUE(running(manager));

    // Killed outright, as a crash or the kill of a hung suite ends a test process.
    ASSERT_EQ(::kill(pid_t(holder.processId()), SIGKILL), 0);
    ASSERT_TRUE(holder.waitForFinished(10000));
    const bool ended = tvtest::waitUntil([&] { return !running(server) && !running(manager); }, 10000);
    EXPECT_TRUE(ended) << "left running: " << (running(server) ? "the X server " : "")
                       << (running(manager) ? "the window manager" : "");
    if (!ended) {
        ::kill(pid_t(server), SIGKILL);
        ::kill(pid_t(manager), SIGKILL);
    }
}

}  // namespace
