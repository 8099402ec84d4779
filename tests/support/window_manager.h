#pragma once
// A window manager on a test's X server, as every user's desktop has one: openbox, which places
// new windows itself, keeps them on screen and decorates them. Ended with the object, or with the
// test process when that ends first.
#include <QProcess>
#include <QString>
#include <memory>
#include <utility>

namespace tvtest {

class WindowManager {
public:
    // Starts openbox on the display (":N") and waits until it has taken the screen; check
    // started() before use.
    explicit WindowManager(const QString& display);
    ~WindowManager();
    bool started() const { return started_; }
    QString error() const { return error_; }
    // The manager's process number; 0 when it did not start.
    qint64 processId() const { return process_->processId(); }

private:
    std::unique_ptr<QProcess> process_;
    bool started_ = false;
    QString error_;
};

// Whether an EWMH window manager runs on the display: the root window names a check window that
// names the manager in turn.
bool windowManagerRuns(const QString& display);

// A test's desktop: an X server of the given kind with openbox running on it, both ended with the
// object. problem() is empty when both came up, else it says which did not.
template <class Server>
class ManagedDesktop {
public:
    template <class... Args>
    explicit ManagedDesktop(Args&&... serverArgs) : server_(std::make_unique<Server>(std::forward<Args>(serverArgs)...)) {
        if (server_->started()) manager_ = std::make_unique<WindowManager>(server_->display());
    }
    ~ManagedDesktop() {
        manager_.reset();  // the manager before the server it runs on
    }
    QString display() const { return server_->display(); }
    // The process numbers of the server and of the manager; 0 for one that did not start.
    qint64 serverProcessId() const { return server_->processId(); }
    qint64 managerProcessId() const { return manager_ ? manager_->processId() : 0; }
    QString problem() const {
        if (!server_->started()) return server_->error();
        return manager_->started() ? QString() : manager_->error();
    }

private:
    std::unique_ptr<Server> server_;
    std::unique_ptr<WindowManager> manager_;
};

}  // namespace tvtest
