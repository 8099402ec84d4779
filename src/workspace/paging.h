#pragma once
// Scrolling and paging the two grids by whole rows.
//
// A pane's offset (the slides before its first visible slot) is always a multiple of its column
// count; one unit of a pane's scroll bar is one row. The bank scrolls until its last slide shows
// in the page's last row; the show scrolls one row further when its count fills the last row, so
// that the place after the last slide can be shown as the first slot of an empty row (a drop
// target).
//
// The pagers (the arrow buttons beside each page counter) page one row, then wait half a second;
// while the press that started them is held (the workspace's drag is on) and the pointer stays on
// their button, they page on every repeat interval. Waits and repeats run on a WaitTimer, which
// the window gives as a QTimer and tests give as a timer they fire by hand; nothing here loops or
// sleeps. A mouse release ends a pending wait at once.
//
// Everything here is inert while the controls are disabled: no pane moves in the middle of a
// copy, a removal or a rebuild.
#include "workspace/workspace.h"

#include <QtGlobal>

#include <functional>
#include <optional>

namespace tv::workspace {

// ---- pure arithmetic ------------------------------------------------------------------------------

// What a scroll bar shows: its range 0..max, whether it can be moved, and its position.
struct ScrollBarState {
    int max = 0;
    bool enabled = false;
    int value = 0;
    friend bool operator==(const ScrollBarState&, const ScrollBarState&) = default;
};

// The bank's scroll bar: max = Int((count - 1) / cols) - (rows - 1) while the slides need more
// than a page, else 0; value = Int(offset / cols), kept within 0..max. A grid of no rows or no
// columns gives a disabled bar at 0.
ScrollBarState bankScrollBar(int offset, int count, int rows, int cols);
// The show's: the same with Int(count / cols) in place of Int((count - 1) / cols).
ScrollBarState showScrollBar(int offset, int count, int rows, int cols);

// The four pagers and their hot spots.
enum class Pager { BankBack, BankForward, ShowBack, ShowForward };
constexpr int kShowBackHotSpot = 14;
constexpr int kShowForwardHotSpot = 15;
constexpr int kBankBackHotSpot = 16;
constexpr int kBankForwardHotSpot = 17;
std::optional<Pager> pagerOfHotSpot(int hotSpot);
int hotSpotOfPager(Pager pager);
Pane paneOfPager(Pager pager);

// The offset after one step of the pager, or nothing when the pager cannot step: the bank pages
// forward while slides remain below the page (offset < count - rows * cols), the show once more
// (offset <= count - rows * cols); both page back while offset >= cols. A grid of no rows or no
// columns never steps.
std::optional<qint16> pagedOffset(Pager pager, int offset, int count, int rows, int cols);

// The offset a scroll bar position stands for (cols x value), or nothing for a grid of no
// columns or a product beyond 16 bits.
std::optional<qint16> offsetOfScrollValue(int value, int cols);

// The hot-spot states of the four pagers follow the panes: up when the pager can step, disabled
// when not (both tables). Returns whether a resting state changed.
bool updatePagerButtons(Workspace& ws);

// ---- the timer --------------------------------------------------------------------------------------

// A one-shot timer: start() (again) arms it for `ms` milliseconds, stop() disarms it; when it
// runs out it is inactive and calls onTimeout.
class WaitTimer {
public:
    virtual ~WaitTimer();
    virtual void start(int ms) = 0;
    virtual void stop() = 0;
    virtual bool active() const = 0;
    std::function<void()> onTimeout;
};

// ---- what paging asks of the window ----------------------------------------------------------------

class PagingHost {
public:
    virtual ~PagingHost();
    // The pane's scroll bar shows this range and position (no change event follows).
    virtual void setScrollBar(Pane pane, const ScrollBarState& state) = 0;
};

// ---- the pagers and the scroll bars ------------------------------------------------------------------

class Paging {
public:
    static constexpr int kFirstWaitMs = 500;
    static constexpr int kRepeatMs = 150;

    Paging(Workspace& workspace, PagingHost& host, WaitTimer& timer);

    // The scroll bar of a pane follows its grid (after every grid layout).
    void updateScrollBar(Pane pane);

    // A scroll bar was moved to `value` (by the user): the pane's offset becomes cols x value,
    // its panel is drawn again on all three pictures and its counter follows. While the controls
    // are disabled the bar is put back where the pane is and nothing else happens.
    void scrolled(Pane pane, int value);
    // The wheel or a key: the pane's scroll position moves by `rows` rows, within its range.
    void scrollBy(Pane pane, int rows);
    // Home and End: the first or the last position of the pane.
    void scrollToEnd(Pane pane, bool last);

    // A press on a pager's button: one step, then the first wait.
    void press(Pager pager);
    // The pointer during a drag: over a pager's button it starts that pager (or keeps it
    // repeating); anywhere else the repeat stops at its next turn.
    void dragOver(int hotSpot);
    // A mouse release: a pending wait or repeat ends at once.
    void endWait();
    // One step of the pager now: false when it could not step (or the controls are disabled).
    bool step(Pager pager);

    // Called after every move of a pane's page (pager, wheel, scroll bar, key), once the pane is
    // drawn again: a drag held meanwhile follows the new page.
    void setPaneMoved(std::function<void(Pane)> paneMoved) { paneMoved_ = std::move(paneMoved); }

    // The pager that is waiting or repeating, if any.
    std::optional<Pager> activePager() const { return active_; }

    // The hot-spot states of the four pagers follow the panes: up when the pager can step,
    // disabled when not; the pager held down (pressed on its button) stays down while it can
    // step. Returns whether any resting state changed.
    bool updatePagerButtons();

private:
    void timeout();
    // The pane's panel drawn again from its background, its grid on all three pictures, its
    // counter on top; the area goes to the screen.
    void redrawPane(Pane pane);
    void rows(Pane pane, int& rows, int& cols) const;

    Workspace& ws_;
    PagingHost& host_;
    WaitTimer& timer_;
    std::optional<Pager> active_;
    bool overButton_ = false;
    std::function<void(Pane)> paneMoved_;
};

}  // namespace tv::workspace

namespace tv::workspace {

// The window's WaitTimer: a single-shot QTimer.
class QtWaitTimer : public WaitTimer {
public:
    QtWaitTimer();
    ~QtWaitTimer() override;
    void start(int ms) override;
    void stop() override;
    bool active() const override;

private:
    struct Impl;
    Impl* impl_;
};

}  // namespace tv::workspace
