#pragma once
// A private virtual X server for one test program: Xvfb on a free display number (-displayfd),
// so suites running in parallel never collide. Ended with the fixture.
#include <QProcess>
#include <QString>
#include <memory>

namespace tvtest {

class XServer {
public:
    // Starts Xvfb with one screen of the given size; check started() before use.
    explicit XServer(int width = 1280, int height = 1024);
    ~XServer();
    bool started() const { return !display_.isEmpty(); }
    QString display() const { return display_; }  // ":N"
    QString error() const { return error_; }

private:
    std::unique_ptr<QProcess> process_;
    QString display_;
    QString error_;
};

}  // namespace tvtest
