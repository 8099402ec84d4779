#pragma once
// Other programs' top-level windows on the X display: listing them with their titles, closing
// them politely (WM_DELETE_WINDOW) and keeping one above the others. Used to find and handle the
// word-processor, spreadsheet and browser windows that a slide's links open during a show.
// Without an X display every call finds nothing and reports failure.
#include <QMargins>
#include <QRect>
#include <QString>
#include <cstdint>
#include <vector>

namespace tv {

struct TopWindow {
    std::uint64_t id = 0;
    QString title;
};

// The position and size to ask of a window so that its frame, of edges `frame`, covers `area`.
// The client area is `area` less the edges; the position is read by the window manager after
// the window's gravity (`gravity`, X's win_gravity: 1 north-west .. 9 south-east, 10 static):
// the frame's reference point goes where the asked rectangle has it, and static gravity asks
// for the client area's own place.
QRect clientRequestForFrame(const QRect& area, const QMargins& frame, int gravity);

class X11Windows {
public:
    // Opens its own connection to the display named by DISPLAY (or `display` when given).
    explicit X11Windows(const QString& display = QString());
    ~X11Windows();
    X11Windows(const X11Windows&) = delete;
    X11Windows& operator=(const X11Windows&) = delete;

    bool connected() const { return display_ != nullptr; }
    // The managed windows (_NET_CLIENT_LIST) or, with no window manager, the root's mapped children.
    std::vector<TopWindow> topLevelWindows() const;
    // Windows whose title contains `part` (case-sensitive).
    std::vector<TopWindow> windowsWithTitleContaining(const QString& part) const;
    bool closeWindow(std::uint64_t id) const;       // asks the window to close
    bool keepAbove(std::uint64_t id, bool above) const;  // _NET_WM_STATE_ABOVE, needs a window manager

    // Every mapped window at the top of the display, also those that keep the window manager
    // out (full-screen show windows without a window manager are such).
    std::vector<TopWindow> mappedTopWindows() const;
    // The process that owns the window (_NET_WM_PID), 0 when it does not say.
    std::int64_t processOf(std::uint64_t id) const;
    // The window's client area on the screen; empty when it cannot be read.
    QRect geometry(std::uint64_t id) const;
    // The edges of the frame a window manager put around the window (_NET_FRAME_EXTENTS, or else
    // measured from the frame window that holds it); none without a window manager.
    QMargins frameExtents(std::uint64_t id) const;
    // The rectangle the window takes on the screen with what the window manager put around it
    // (its frame and title bar); empty when it is not on the screen.
    QRect framedGeometry(std::uint64_t id) const;
    // Moves and sizes the window so that it, frame included, covers `r`, and raises it above
    // its siblings.
    bool placeOnTop(std::uint64_t id, const QRect& r) const;
    bool raise(std::uint64_t id) const;

    // A plain black window of the program's own over `r`, above every window there: it keeps the
    // window manager out (override-redirect), so no window manager moves, decorates or lowers it.
    // It names this process (_NET_WM_PID). 0 when it could not be made.
    std::uint64_t createCover(const QRect& r) const;
    // Takes a window made by createCover or createPressCatcher off the screen for good.
    bool destroyCover(std::uint64_t id) const;
    // An invisible window of the program's own over `r` that takes every press of a mouse button
    // there, above every window, as a cover does: what stands under it is seen, but presses reach
    // this connection and nothing under it. 0 when it could not be made.
    std::uint64_t createPressCatcher(const QRect& r) const;
    // The places (screen coordinates) of the presses of the first button `catcher` took: all that
    // the display took before this call, each once.
    std::vector<QPoint> takePresses(std::uint64_t catcher) const;

    // Waits up to `ms` for a window other than `own` to come onto the screen or change its place
    // in the stack (made, mapped, raised, moved; from the first call on); true when one did.
    bool waitForStackChange(int ms, const std::vector<std::uint64_t>& own);
    // No more watching until the next wait.
    void endStackWatch();

private:
    QString titleOf(unsigned long window) const;
    // The window's ancestor among the root's children: the window manager's frame around it, or
    // the window itself; 0 when it cannot be read.
    std::uint64_t topLevelOf(std::uint64_t id) const;
    void* display_ = nullptr;
    bool watchingStack_ = false;
};

}  // namespace tv
