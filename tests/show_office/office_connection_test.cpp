// Connecting to a real office over its pipe: every connection the program is given has answered,
// however often it connects.
#include "platform/office/engine_factory.h"
#include "platform/office/lo/office_process.h"
#include "platform/office/lo/uno_connection.h"
#include "platform/office/lo/uno_context.h"
#include "support/test_util.h"
#include "support/window_manager.h"
#include "support/xserver.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/frame/XFrames.hpp>
#include <com/sun/star/uno/Exception.hpp>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace tvtest {
namespace {

using namespace tv::office::lo;

// The socket of the office's pipe (LibreOffice's "OSL_PIPE_<user>_<name>"), empty when there is none.
QString pipeSocket(const QString& pipeName) {
    for (const char* folder : {"/tmp", "/var/tmp"}) {
        const QDir dir(QString::fromLatin1(folder));
        const QStringList found = dir.entryList({QStringLiteral("OSL_PIPE_*_") + pipeName}, QDir::System | QDir::Files);
        if (!found.isEmpty()) return dir.filePath(found.first());
    }
    return {};
}

int connectUnix(const QByteArray& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path.constData(), sizeof addr.sun_path - 1);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0) return fd;
    if (fd >= 0) ::close(fd);
    return -1;
}

// Takes the place of the office's pipe: the first `refusals` connections are closed as soon as
// they are made (the client's bridge is disposed during its first call, as when the office refuses
// it), the later ones are passed on to the office. The office's socket is moved aside meanwhile
// and put back at the end.
class RefusingPipe {
public:
    RefusingPipe(const QString& socket, int refusals)
        : socket_(QFile::encodeName(socket)), office_(socket_ + ".office"), refusals_(refusals) {
        if (::rename(socket_.constData(), office_.constData()) != 0) return;
        listener_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strncpy(addr.sun_path, socket_.constData(), sizeof addr.sun_path - 1);
        if (::bind(listener_, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listener_, 8) != 0)
            return;
        if (::pipe(wake_) != 0) return;
        accepting_ = std::thread([this] { accept(); });
        ok_ = true;
    }
    ~RefusingPipe() {
        stop_ = true;
        if (wake_[1] >= 0) (void)::write(wake_[1], "x", 1);
        if (accepting_.joinable()) accepting_.join();
        for (std::thread& t : relays_) t.join();
        if (listener_ >= 0) ::close(listener_);
        for (int fd : wake_)
            if (fd >= 0) ::close(fd);
        ::unlink(socket_.constData());
        // The office's socket goes back while the office listens on it; an ended one's goes.
        if (const int fd = connectUnix(office_); fd >= 0) {
            ::close(fd);
            (void)::rename(office_.constData(), socket_.constData());
        } else {
            ::unlink(office_.constData());
        }
    }
    bool ok() const { return ok_; }
    int refused() const { return refused_; }

private:
    void accept() {
        while (!stop_) {
            pollfd fds[2] = {{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
            if (::poll(fds, 2, -1) <= 0 || (fds[1].revents & POLLIN)) continue;
            const int client = ::accept(listener_, nullptr, nullptr);
            if (client < 0) continue;
            if (refused_ < refusals_) {
                ++refused_;
                ::close(client);
                continue;
            }
            relays_.emplace_back([this, client] { relay(client); });
        }
    }
    // Passes bytes both ways until either side closes.
    void relay(int client) {
        const int office = connectUnix(office_);
        char buffer[65536];
        while (office >= 0 && !stop_) {
            pollfd fds[3] = {{client, POLLIN, 0}, {office, POLLIN, 0}, {wake_[0], POLLIN, 0}};
            if (::poll(fds, 3, -1) <= 0 || (fds[2].revents & POLLIN)) break;
            const int from = (fds[0].revents & (POLLIN | POLLHUP)) ? client : office;
            const int to = from == client ? office : client;
            const ssize_t n = ::read(from, buffer, sizeof buffer);
            if (n <= 0 || ::send(to, buffer, size_t(n), MSG_NOSIGNAL) != n) break;
        }
        ::close(client);
        if (office >= 0) ::close(office);
    }

    const QByteArray socket_, office_;
    const int refusals_;
    int listener_ = -1;
    int wake_[2] = {-1, -1};
    std::atomic<bool> stop_{false};
    std::atomic<int> refused_{0};
    bool ok_ = false;
    std::thread accepting_;
    std::vector<std::thread> relays_;
};

// A fresh connection right after the last one went: now and then the office refuses the first
// call on it with its bridge disposed during the call. Seen on an office on a display with an
// Impress window open and another connection held (here a refusal came within a thousand
// connections in five of six runs), never in 22000 to a headless office without a window. Each
// of a thousand connections, each dropped before the next, reaches the caller answering, and
// answers the caller's own calls.
TEST(OfficeConnection, EveryFreshConnectionAnswersItsCalls) {
    tvtest::XServer server;
    ASSERT_TRUE(server.started()) << qPrintable(server.error());
    tvtest::WindowManager windowManager(server.display());
    ASSERT_TRUE(windowManager.started()) << qPrintable(windowManager.error());
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString programDir = tv::office::LibreOfficeSettings{}.programDir;
    QString error;
    const Reference<css::uno::XComponentContext> local = localContext(programDir, error);
    ASSERT_TRUE(local.is()) << qPrintable(error);
    OfficeProcess process;
    process.setDisplay(server.display());
    error = process.start(programDir, dir.path());
    ASSERT_TRUE(error.isEmpty()) << qPrintable(error);
    const auto mine = [&] {
        return connectToOffice(local, process, QStringLiteral("LibreOffice"), kHangMs, RestartOn::AnyEnd,
                               [] { usleep(20000); });
    };
    // The program's own connection, held, with a presentation in a window.
    const auto held = mine();
    ASSERT_TRUE(held.ok()) << qPrintable(held.message());
    Reference<css::lang::XComponent> document;
    try {
        document = Reference<frame::XComponentLoader>(frame::Desktop::create(held.value()), UNO_QUERY_THROW)
                       ->loadComponentFromURL(OUString("private:factory/simpress"), OUString("_blank"), 0, {});
    } catch (const css::uno::Exception& e) {
        FAIL() << "the office opened no presentation: " << qPrintable(qs(e.Message));
    }
    ASSERT_TRUE(document.is());
    constexpr int kConnections = 1000;
    for (int i = 0; i < kConnections; ++i) {
        SCOPED_TRACE(i);
        try {
            const auto connected = mine();
            ASSERT_TRUE(connected.ok()) << qPrintable(connected.message());
            const Reference<frame::XDesktop2> desktop = frame::Desktop::create(connected.value());
            ASSERT_TRUE(desktop.is());
            EXPECT_EQ(Reference<css::container::XIndexAccess>(desktop->getFrames(), UNO_QUERY_THROW)->getCount(), 1)
                << "the presentation's window";
        } catch (const css::uno::Exception& e) {
            FAIL() << "connection " << i << " of " << kConnections << " refused a call: " << qPrintable(qs(e.Message));
        }
        ASSERT_TRUE(process.running()) << "the office ended";
    }
}

// Connections the office refuses, as a fresh connection is now and then: a few refusals are
// asked past, the connection given has answered and answers; an office that refuses every one
// until the deadline is ended, and the failure names the refusal.
TEST(OfficeConnection, ARefusedConnectionIsAskedAgainUntilTheDeadline) {
    struct Case {
        const char* what;
        int refusals;
        int timeoutMs;
        bool connects;
    };
    const Case cases[] = {
        {"refused a few times", 5, kHangMs, true},
        {"refused every time", 1 << 30, 1000, false},
    };
    const QString programDir = tv::office::LibreOfficeSettings{}.programDir;
    QString error;
    const Reference<css::uno::XComponentContext> local = localContext(programDir, error);
    ASSERT_TRUE(local.is()) << qPrintable(error);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        OfficeProcess process;
        error = process.start(programDir, dir.path());
        ASSERT_TRUE(error.isEmpty()) << qPrintable(error);
        {
            // The office listens once it has answered.
            const auto first = connectToOffice(local, process, QStringLiteral("LibreOffice"), kHangMs,
                                               RestartOn::FreshProfileExit, [] { usleep(20000); });
            ASSERT_TRUE(first.ok()) << qPrintable(first.message());
        }
        const QString socket = pipeSocket(process.pipeName());
        ASSERT_FALSE(socket.isEmpty());
        RefusingPipe refusing(socket, c.refusals);
        ASSERT_TRUE(refusing.ok()) << "the office's pipe could not be taken over";
        try {
            const auto connected = connectToOffice(local, process, QStringLiteral("LibreOffice"), c.timeoutMs,
                                                   RestartOn::FreshProfileExit, [] { usleep(20000); });
            if (c.connects) {
                ASSERT_TRUE(connected.ok()) << qPrintable(connected.message());
                EXPECT_EQ(refusing.refused(), c.refusals);
                const Reference<frame::XDesktop2> desktop = frame::Desktop::create(connected.value());
                EXPECT_EQ(Reference<css::container::XIndexAccess>(desktop->getFrames(), UNO_QUERY_THROW)->getCount(), 0);
            } else {
                ASSERT_FALSE(connected.ok());
                EXPECT_TRUE(connected.message().startsWith("LibreOffice did not answer within 1 s: "))
                    << qPrintable(connected.message());
                EXPECT_TRUE(connected.message().contains("disposed")) << qPrintable(connected.message());
                EXPECT_GE(refusing.refused(), 1);
                EXPECT_FALSE(process.running()) << "the office that never answered was left running";
            }
        } catch (const css::uno::Exception& e) {
            FAIL() << "a refusal reached the caller: " << qPrintable(qs(e.Message));
        }
    }
}

}  // namespace
}  // namespace tvtest
