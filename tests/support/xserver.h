#pragma once
// A private virtual X server for one test program: Xvfb on a free display number (-displayfd),
// so suites running in parallel never collide. Ended with the fixture, or with the test process
// when that ends first (a crash, an abort, a kill).
#include <QColor>
#include <QImage>
#include <QRect>
#include <QProcess>
#include <QString>
#include <gtest/gtest.h>
#include <cstdint>
#include <cstdlib>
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
    // The server's process number; 0 when it did not start.
    qint64 processId() const { return process_->processId(); }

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

// The colour of the display's pixel at (x, y) of its root window; invalid when it cannot be read.
QColor screenPixel(const QString& display, int x, int y);
// The display's root window within `area`; null when it cannot be read.
QImage screenArea(const QString& display, const QRect& area);

// The window that holds the keyboard focus; 0 when none does (the focus is on none, on the
// pointer's root or on the root itself) or the display cannot be opened.
std::uint64_t focusedWindow(const QString& display);
// Whether the keyboard focus is on `window` or on a window inside it.
bool focusWithin(const QString& display, std::uint64_t window);

// Whether two colours differ by less than 40 in each of red, green and blue: a slide's background
// as the screen shows it.
inline bool nearColour(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40 && std::abs(a.blue() - b.blue()) < 40;
}

}  // namespace tvtest
