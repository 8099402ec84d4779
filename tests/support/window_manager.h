#pragma once
// A window manager on a test's X server, as every user's desktop has one: openbox, which places
// new windows itself, keeps them on screen and decorates them. Ended with the object.
#include <QProcess>
#include <QString>
#include <memory>

namespace tvtest {

class WindowManager {
public:
    // Starts openbox on the display (":N") and waits until it has taken the screen; check
    // started() before use.
    explicit WindowManager(const QString& display);
    ~WindowManager();
    bool started() const { return started_; }
    QString error() const { return error_; }

private:
    std::unique_ptr<QProcess> process_;
    bool started_ = false;
    QString error_;
};

// Whether an EWMH window manager runs on the display: the root window names a check window that
// names the manager in turn.
bool windowManagerRuns(const QString& display);

}  // namespace tvtest
