/*
 * Constructor binds and listens before the thread starts, so a request can reach the socket as
 * soon as url() is used. serve() runs on that thread and answers one connection at a time, closing
 * each after one reply. requests() reads the path log under the mutex the thread writes it with.
 */
#pragma once
// A small HTTP server on 127.0.0.1 for the program tests: it serves fixed pages from memory on a
// port of its own choosing, on a thread of its own, and stops when destroyed.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <thread>

namespace tvtest {

class LoopbackHttp {
public:
    explicit LoopbackHttp(QHash<QString, QByteArray> pages) : pages_(std::move(pages)) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the kernel pick a free port, which getsockname reads back into `a`.
        a.sin_port = 0;
        socklen_t len = sizeof a;
        // Any failed step leaves port_ at 0 and starts no thread, so running() is false.
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd_, 16) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            return;
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~LoopbackHttp() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        // Closed only after the join, so the thread never polls a closed socket.
        if (fd_ >= 0) ::close(fd_);
    }

    bool running() const { return port_ != 0; }
    QString url(const QString& path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(port_).arg(path); }
    // The paths asked for so far, in order.
    QStringList requests() {
        std::lock_guard<std::mutex> lock(mutex_);
        return requests_;
    }

private:
    void serve() {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            // The 100 ms wait is how the loop notices stop_ from the destructor; timeouts and
            // errors just poll again.
            if (::poll(&p, 1, 100) <= 0) continue;
            const int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) continue;
            QByteArray request;
            char buf[4096];
            // Reads only up to the blank line that ends the headers, never a body; 2 s of silence
            // or a closed peer ends the read with what came.
            while (!request.contains("\r\n\r\n")) {
                pollfd q{c, POLLIN, 0};
                if (::poll(&q, 1, 2000) <= 0) break;
                const ssize_t n = ::read(c, buf, sizeof buf);
                if (n <= 0) break;
                request.append(buf, n);
            }
            // "GET /a?b=1 HTTP/1.1" gives target "/a?b=1" and path "/a"; a line without a space
            // gives an empty path, logged and answered 404.
            const QList<QByteArray> first = request.left(request.indexOf("\r\n")).split(' ');
            const QString target = first.size() >= 2 ? QString::fromLatin1(first[1]) : QString();
            const QString path = target.section(u'?', 0, 0);  // the query does not choose the page
            {
                std::lock_guard<std::mutex> lock(mutex_);
                requests_ << path;
            }
            const bool found = pages_.contains(path);
            const QByteArray body = found ? pages_.value(path) : QByteArray("not here");
            const QByteArray head = QByteArray(found ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 404 Not Found\r\n") +
                                    "Content-Type: text/html; charset=utf-8\r\nContent-Length: " +
                                    QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n";
            const QByteArray reply = head + body;
            qsizetype sent = 0;
            while (sent < reply.size()) {
                // A short write resumes at the new offset; a failed one drops the rest.
                const ssize_t n = ::write(c, reply.constData() + sent, size_t(reply.size() - sent));
                if (n <= 0) break;
                sent += n;
            }
            ::close(c);
        }
    }

    QHash<QString, QByteArray> pages_;
    int fd_ = -1;
    quint16 port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::mutex mutex_;
    QStringList requests_;
};

}  // namespace tvtest
