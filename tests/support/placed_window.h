#pragma once
// A plain window on a test's X server, left at a place of the test's choosing as a user leaves
// the program's main window there; and the frame a window manager put around any window.
#include <QRect>
#include <QString>
#include <cstdint>

namespace tvtest {

class PlacedWindow {
public:
    // Maps a window titled `title` whose client area asks for `place` (as the user's own
    // position, which a window manager honours), and waits until it shows; check shown().
    PlacedWindow(const QString& display, const QString& title, const QRect& place);
    ~PlacedWindow();
    PlacedWindow(const PlacedWindow&) = delete;
    PlacedWindow& operator=(const PlacedWindow&) = delete;

    bool shown() const { return shown_; }
    std::uint64_t id() const { return window_; }

private:
    void* display_ = nullptr;
    std::uint64_t window_ = 0;
    bool shown_ = false;
};

// Asks the window manager to take the window out of its maximized state (_NET_WM_STATE), as the
// user's restore button does; false when the request could not be sent.
bool restoreFromMaximized(const QString& display, std::uint64_t window);

// The window's client area on the screen; empty when it cannot be read.
QRect clientGeometry(const QString& display, std::uint64_t window);
// The window's outer rectangle: the window manager's frame around it (the child of the root that
// holds it), or its own without a window manager; empty when it cannot be read.
QRect frameGeometry(const QString& display, std::uint64_t window);

}  // namespace tvtest

// Readable places in GoogleTest failure messages.
#include <ostream>
QT_BEGIN_NAMESPACE
inline void PrintTo(const QPoint& p, std::ostream* os) { *os << '(' << p.x() << ", " << p.y() << ')'; }
inline void PrintTo(const QSize& s, std::ostream* os) { *os << s.width() << " x " << s.height(); }
inline void PrintTo(const QRect& r, std::ostream* os) {
    *os << r.width() << " x " << r.height() << " at (" << r.x() << ", " << r.y() << ')';
}
QT_END_NAMESPACE
