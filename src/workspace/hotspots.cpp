/*
 * Keeps the hot-spot state tables and draws each hot spot from the skin's picture for its state.
 * initialHotSpotStates and updateShowButtons write both buttonState and buttonBaseState.
 * hoverHotSpots works out each drawn state from the resting state and the pointer, and redraws
 * only the hot spots that changed. redrawButton paints into picOffscreen, copies the rectangle to
 * picBackground and picMain, and tells the host. redrawPaneControls places the pager buttons again
 * before it draws a pane's counter and pagers, so they follow the counter's current rectangle.
 */
#include "workspace/hotspots.h"

#include "core/numeric.h"
#include "workspace/counters.h"
#include "workspace/paging.h"

#include <array>

namespace tv::workspace {

namespace {

QRect pixels(const PanelRect& r) { return panelPixels(r); }

}  // namespace

void initialHotSpotStates(Workspace& ws) {
    ws.buttonState.fill(kHotSpotDisabled);
    for (const int i : {2, 5, 10, 24, 25, 26, 27}) ws.buttonState[size_t(i)] = kHotSpotUp;
    // The resting table starts equal to the drawn one, so hoverHotSpots changes nothing until the
    // pointer lights a hot spot.
    ws.buttonBaseState = ws.buttonState;
}

void updateShowButtons(Workspace& ws, int showCount) {
    // Writing both tables keeps the state after hoverHotSpots runs. A showCount of 0 or less
    // disables 1, 3, 4 and 6, and any count of 1 or more sets them up; nothing is redrawn here.
    const qint16 state = showCount < 1 ? kHotSpotDisabled : kHotSpotUp;
    for (const int i : {1, 3, 4, 6}) {
        ws.buttonState[size_t(i)] = state;
        ws.buttonBaseState[size_t(i)] = state;
    }
}

void drawHotSpot(Workspace& ws, int i, gdi::Surface& target) {
    // The counters are drawn by the workspace's drawCounter, not from skin pictures, so they are
    // skipped.
    if (i < 0 || i >= kHotSpotCount || i == kBankCounterHotSpot || i == kShowCounterHotSpot) return;
    const int state = ws.buttonState[size_t(i)];
    // The state indexes the skin's per-state picture sets, so only 0 to 3 can be drawn.
    if (state < 0 || state > 3) return;
    const QRect r = pixels(ws.buttonRects[size_t(i)]);
    const QImage& picture = ws.skin.hotSpots[size_t(state)][size_t(i)];
    // A zero-sized rectangle, such as the one placePagerButtons leaves beside a counter that has
    // no size, draws nothing.
    if (r.width() < 1 || r.height() < 1 || picture.isNull()) return;
    gdi::bitBlt(target.image, r.x(), r.y(), r.width(), r.height(), picture, 0, 0);
}

void redrawButton(Workspace& ws, int i, bool refresh) {
    // drawHotSpot checks i itself; the check below only guards the buttonRects lookup.
    drawHotSpot(ws, i, ws.picOffscreen);
    if (!refresh || i < 0 || i >= kHotSpotCount) return;
    const QRect r = pixels(ws.buttonRects[size_t(i)]);
    if (r.width() < 1 || r.height() < 1) return;
    // Copying from picOffscreen keeps picBackground in step with picMain, so a later restore from
    // the background keeps the new state.
    for (gdi::Surface* s : {&ws.picBackground, &ws.picMain})
        gdi::bitBlt(s->image, r.x(), r.y(), r.width(), r.height(), ws.picOffscreen.image, r.x(), r.y());
    ws.host().mainPictureChanged(r);
}

void hoverHotSpots(Workspace& ws, int hotButton) {
    // Hot spots 0, 31 and 32 are never touched here.
    for (int i = 1; i <= 30; ++i) {
        const qint16 base = ws.buttonBaseState[size_t(i)];
        // Only a hot spot resting up lights. With hotButton 5 resting up, 5 becomes over and a hot
        // spot lit before falls back to up; a disabled one under the pointer stays disabled.
        const qint16 want = i == hotButton && base == kHotSpotUp ? kHotSpotOver : base;
        // Skipping unchanged hot spots keeps a pointer move from redrawing all thirty.
        if (ws.buttonState[size_t(i)] == want) continue;
        ws.buttonState[size_t(i)] = want;
        redrawButton(ws, i, true);
    }
}

void placePagerButtons(Workspace& ws) {
    const auto place = [&](int counter, int back, int forward) {
        const PanelRect& c = ws.buttonRects[size_t(counter)];
        // A counter with no size takes its pagers' rectangles away too, so they draw nothing and
        // cannot be hit.
        if (!(c.width > 0) || !(c.height > 0)) {
            ws.buttonRects[size_t(back)] = {};
            ws.buttonRects[size_t(forward)] = {};
            return;
        }
        // Centred on the counter's fill, as tall as it allows.
        const float size = std::min<float>(kPagerButtonSize, c.height);
        // With a counter 20 high, size is 17 and top is c.top + 1.5.
        const float top = c.top + (c.height - size) / 2;
        // With the counter's left at 200, the back button spans 180 to 197, and the forward button
        // starts 3 past the counter's right edge.
        ws.buttonRects[size_t(back)] = {c.left - kPagerButtonGap - size, top, size, size};
        ws.buttonRects[size_t(forward)] = {c.left + c.width + kPagerButtonGap, top, size, size};
    };
    place(kBankCounterHotSpot, kBankBackHotSpot, kBankForwardHotSpot);
    place(kShowCounterHotSpot, kShowBackHotSpot, kShowForwardHotSpot);
}

QRect redrawPaneControls(Workspace& ws, Pane pane, gdi::Surface& target) {
    const bool bank = pane == Pane::Bank;
    const int counter = bank ? kBankCounterHotSpot : kShowCounterHotSpot;
    placePagerButtons(ws);
    ws.drawCounter(bank ? CounterPane::Bank : CounterPane::Show, target);
    QRect area = pixels(ws.buttonRects[size_t(counter)]);
    const std::array<int, 2> pagers = bank ? std::array<int, 2>{kBankBackHotSpot, kBankForwardHotSpot}
                                           : std::array<int, 2>{kShowBackHotSpot, kShowForwardHotSpot};
    for (const int i : pagers) {
        drawHotSpot(ws, i, target);
        const QRect r = pixels(ws.buttonRects[size_t(i)]);
        if (!r.isEmpty()) area |= r;
    }
    // The area is clipped to the target, so a pager placed off the picture cannot make the caller
    // copy outside it.
    return area & QRect(QPoint(0, 0), target.image.size());
}

}  // namespace tv::workspace
