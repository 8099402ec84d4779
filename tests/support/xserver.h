#pragma once
// A private virtual X server for one test program: Xvfb on a free display number (-displayfd),
// so suites running in parallel never collide. Ended with the fixture.
#include <QProcess>
#include <QString>
#include <gtest/gtest.h>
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

// A fixture whose tests share one server of this size, started with the suite; each test fails
// at its start when the server did not come up.
template <int Width, int Height>
class XServerSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite() { server = new XServer(Width, Height); }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(server->started()) << server->error().toStdString(); }

    static inline XServer* server = nullptr;
};

}  // namespace tvtest
