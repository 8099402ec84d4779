/*
 * Row-based scroll arithmetic for the bank and show panes, and the Paging controller that moves
 * them. Free functions turn an offset, count, rows and columns into a scroll bar state or a
 * pager's next offset. Paging takes the grid size from the Workspace and the offset and count from
 * the workspace host, and stores a new offset there. It then redraws the pane and calls the
 * paneMoved callback. press, dragOver, timeout and endWait share active_ and overButton_ and drive
 * the WaitTimer.
 */
#include "workspace/paging.h"

#include "workspace/hotspots.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tv::workspace {

namespace {

// lastRowStart is the index whose row must end up as the page's last row. Example with rows 3 and
// cols 4: for count 25 the bank passes 24 and gets Int(24 / 4) - 2 = 4, and the show passes 25 and
// also gets 4. For count 24 the bank gets 3 and the show 4, one extra row for the drop place.
ScrollBarState scrollBar(int offset, int count, int rows, int cols, int lastRowStart) {
    ScrollBarState s;
    if (rows <= 0 || cols <= 0) return s;
    // The product is taken in 64 bits so a large grid cannot overflow. When the slides fit one
    // page, max stays 0 and the bar is disabled.
    if (qint64(rows) * cols < count) s.max = std::max(0, int(std::floor(double(lastRowStart) / cols)) - (rows - 1));
    s.enabled = s.max > 0;
    s.value = std::clamp(int(std::floor(double(offset) / cols)), 0, s.max);
    return s;
}

// Offsets are stored as qint16, so results outside these bounds are refused rather than wrapped.
constexpr int kMin16 = std::numeric_limits<qint16>::min();
constexpr int kMax16 = std::numeric_limits<qint16>::max();

}  // namespace

ScrollBarState bankScrollBar(int offset, int count, int rows, int cols) {
    return scrollBar(offset, count, rows, cols, count - 1);
}

ScrollBarState showScrollBar(int offset, int count, int rows, int cols) {
    return scrollBar(offset, count, rows, cols, count);
}

std::optional<Pager> pagerOfHotSpot(int hotSpot) {
    switch (hotSpot) {
    case kBankBackHotSpot: return Pager::BankBack;
    case kBankForwardHotSpot: return Pager::BankForward;
    case kShowBackHotSpot: return Pager::ShowBack;
    case kShowForwardHotSpot: return Pager::ShowForward;
    default: return std::nullopt;
    }
}

int hotSpotOfPager(Pager pager) {
    switch (pager) {
    case Pager::BankBack: return kBankBackHotSpot;
    case Pager::BankForward: return kBankForwardHotSpot;
    case Pager::ShowBack: return kShowBackHotSpot;
    case Pager::ShowForward: return kShowForwardHotSpot;
    }
    return 0;
}

Pane paneOfPager(Pager pager) {
    return pager == Pager::BankBack || pager == Pager::BankForward ? Pane::Bank : Pane::Show;
}

std::optional<qint16> pagedOffset(Pager pager, int offset, int count, int rows, int cols) {
    if (rows <= 0 || cols <= 0) return std::nullopt;
    // Example with rows 3, cols 4, page 12 and count 24: the bank steps forward from 8 (8 < 12)
    // but not from 12. The show also steps from 12 (12 <= 12) to 16, leaving an empty last row as
    // a drop target.
    const qint64 page = qint64(rows) * cols;
    qint64 next = offset;
    switch (pager) {
    case Pager::BankForward:
        if (!(offset < count - page)) return std::nullopt;
        next = qint64(offset) + cols;
        break;
    case Pager::ShowForward:
        if (!(offset <= count - page)) return std::nullopt;
        next = qint64(offset) + cols;
        break;
    case Pager::BankBack:
    case Pager::ShowBack:
        if (!(offset >= cols)) return std::nullopt;
        next = qint64(offset) - cols;
        break;
    }
    if (next < kMin16 || next > kMax16) return std::nullopt;
    return qint16(next);
}

std::optional<qint16> offsetOfScrollValue(int value, int cols) {
    if (cols <= 0) return std::nullopt;
    const qint64 offset = qint64(value) * cols;
    if (offset < kMin16 || offset > kMax16) return std::nullopt;
    return qint16(offset);
}

WaitTimer::~WaitTimer() = default;
PagingHost::~PagingHost() = default;

Paging::Paging(Workspace& workspace, PagingHost& host, WaitTimer& timer) : ws_(workspace), host_(host), timer_(timer) {
    // The timer keeps a callback into this object, so each timeout of the shared timer lands in
    // timeout().
    timer_.onTimeout = [this] { timeout(); };
}

void Paging::rows(Pane pane, int& rows, int& cols) const {
    rows = pane == Pane::Bank ? ws_.bankRows : ws_.showRows;
    cols = pane == Pane::Bank ? ws_.bankCols : ws_.showCols;
}

void Paging::updateScrollBar(Pane pane) {
    int r = 0, c = 0;
    rows(pane, r, c);
    const PaneScroll scroll = ws_.host().paneScroll(pane);
    host_.setScrollBar(pane, pane == Pane::Bank ? bankScrollBar(scroll.offset, scroll.count, r, c)
                                                : showScrollBar(scroll.offset, scroll.count, r, c));
}

void Paging::scrolled(Pane pane, int value) {
    // While disabled, the bar may have been moved away from the pane's real position, so it is set
    // back from the pane.
    if (!ws_.controlsEnabled) {
        updateScrollBar(pane);
        return;
    }
    ws_.resetHover = true;
    int r = 0, c = 0;
    rows(pane, r, c);
    const std::optional<qint16> offset = offsetOfScrollValue(value, c);
    if (!offset) return;
    // A position that maps to the current offset stores and redraws nothing.
    if (*offset == ws_.host().paneScroll(pane).offset) return;
    ws_.host().setPaneOffset(pane, *offset);
    redrawPane(pane);
}

void Paging::scrollBy(Pane pane, int delta) {
    if (!ws_.controlsEnabled) return;
    int r = 0, c = 0;
    rows(pane, r, c);
    const PaneScroll scroll = ws_.host().paneScroll(pane);
    const ScrollBarState bar =
        pane == Pane::Bank ? bankScrollBar(scroll.offset, scroll.count, r, c) : showScrollBar(scroll.offset, scroll.count, r, c);
    // Example with value 3 and max 4: delta 2 gives 4 and delta -9 gives 0. At an end where the
    // value does not change, the call does nothing.
    const int value = std::clamp(bar.value + delta, 0, bar.max);
    if (value == bar.value) return;
    scrolled(pane, value);
    // scrolled does not move the bar itself, so the bar is set here to the new position.
    updateScrollBar(pane);
}

void Paging::scrollToEnd(Pane pane, bool last) {
    // kMax16 rows exceeds any range, so the clamp in scrollBy lands on 0 or max.
    scrollBy(pane, last ? kMax16 : -kMax16);
}

bool Paging::step(Pager pager) {
    if (!ws_.controlsEnabled) return false;
    const Pane pane = paneOfPager(pager);
    int r = 0, c = 0;
    rows(pane, r, c);
    const PaneScroll scroll = ws_.host().paneScroll(pane);
    const std::optional<qint16> next = pagedOffset(pager, scroll.offset, scroll.count, r, c);
    if (!next) return false;
    ws_.host().setPaneOffset(pane, *next);
    redrawPane(pane);
    return true;
}

void Paging::press(Pager pager) {
    if (!ws_.controlsEnabled) return;
    active_ = pager;
    overButton_ = true;
    step(pager);
    // The timer is armed even when the first step failed. timeout ends the repeat only on the
    // drag, the pointer or the controls.
    timer_.start(kFirstWaitMs);
}

void Paging::dragOver(int hotSpot) {
    const std::optional<Pager> pager = pagerOfHotSpot(hotSpot);
    // Leaving the buttons only clears overButton_. The timer keeps running, and its next timeout
    // ends the repeat.
    if (!pager) {
        overButton_ = false;
        return;
    }
    // The same pager only resumes, and its timer is not restarted.
    if (active_ == pager) {
        overButton_ = true;
        return;
    }
    // A different pager takes over: press replaces active_ and rearms the timer with the first
    // wait.
    press(*pager);
}

void Paging::endWait() {
    timer_.stop();
    active_.reset();
    overButton_ = false;
}

void Paging::timeout() {
    if (!active_) return;
    // Any of these ends the repeat without rearming, so the timer stays idle until the next press.
    if (!ws_.drag.dragging || !overButton_ || !ws_.controlsEnabled) {
        active_.reset();
        overButton_ = false;
        return;
    }
    step(*active_);
    timer_.start(kRepeatMs);
}

bool Paging::updatePagerButtons() {
    // The pager whose button is held down keeps its pressed look while it can still step.
    const size_t held = active_ ? size_t(hotSpotOfPager(*active_)) : 0;
    const bool down = held > 0 && ws_.buttonState[held] == kHotSpotDown;
    const bool changed = tv::workspace::updatePagerButtons(ws_);
    // The shared refresh sets every pager that can step to up. A held pager gets its pressed look
    // back, while one that became disabled stays disabled.
    if (down && ws_.buttonState[held] == kHotSpotUp) ws_.buttonState[held] = kHotSpotDown;
    return changed;
}

bool updatePagerButtons(Workspace& ws_) {
    bool changed = false;
    for (const Pager p : {Pager::BankBack, Pager::BankForward, Pager::ShowBack, Pager::ShowForward}) {
        const Pane pane = paneOfPager(p);
        const int r = pane == Pane::Bank ? ws_.bankRows : ws_.showRows;
        const int c = pane == Pane::Bank ? ws_.bankCols : ws_.showCols;
        const PaneScroll scroll = ws_.host().paneScroll(pane);
        const qint16 state = pagedOffset(p, scroll.offset, scroll.count, r, c) ? kHotSpotUp : kHotSpotDisabled;
        const size_t i = size_t(hotSpotOfPager(p));
        // Only the resting table decides the result, so resetting a pressed look counts as no
        // change.
        if (ws_.buttonBaseState[i] != state) changed = true;
        ws_.buttonState[i] = state;
        ws_.buttonBaseState[i] = state;
    }
    return changed;
}

void Paging::redrawPane(Pane pane) {
    const QSize size = ws_.mainPictureSize();
    const bool bank = pane == Pane::Bank;
    if (bank)
        ws_.redrawBankBackground(ws_.picClear, size.width(), size.height());
    else
        ws_.redrawShowBackground(ws_.picClear, size.width(), size.height());
    for (gdi::Surface* s : {&ws_.picMain, &ws_.picBackground, &ws_.picOffscreen}) {
        if (bank)
            ws_.host().drawBank(*s);
        else
            ws_.host().drawShow(*s);
    }
    // Pager states are refreshed before the controls are drawn, so the buttons show whether they
    // can step from the new offset.
    updatePagerButtons();
    // The counter and the pager buttons are drawn on the clean copy and carried from there, so
    // that a drag image on the composition never settles into the clean copy.
    QRect changed = panelPixels(ws_.panelRects[bank ? kBankPanel : kShowPanel]);
    const QRect tab = redrawPaneControls(ws_, pane, ws_.picBackground);
    for (gdi::Surface* s : {&ws_.picOffscreen, &ws_.picMain})
        gdi::bitBlt(s->image, tab.x(), tab.y(), tab.width(), tab.height(), ws_.picBackground.image, tab.x(), tab.y());
    changed |= tab;
    ws_.host().mainPictureChanged(changed);
    // The callback comes last, when every picture already shows the new page, so a held drag can
    // lift its slides again there.
    if (paneMoved_) paneMoved_(pane);
}

}  // namespace tv::workspace

#include <QTimer>

namespace tv::workspace {

struct QtWaitTimer::Impl {
    QTimer timer;
};

QtWaitTimer::QtWaitTimer() : impl_(new Impl) {
    // Single-shot matches the WaitTimer contract: each start gives at most one timeout.
    impl_->timer.setSingleShot(true);
    QObject::connect(&impl_->timer, &QTimer::timeout, [this] {
        if (onTimeout) onTimeout();
    });
}

QtWaitTimer::~QtWaitTimer() { delete impl_; }
void QtWaitTimer::start(int ms) { impl_->timer.start(ms); }
void QtWaitTimer::stop() { impl_->timer.stop(); }
bool QtWaitTimer::active() const { return impl_->timer.isActive(); }

}  // namespace tv::workspace
