/*
 * Lays out an even grid of thumbnail slots in single precision, checking each count and coordinate
 * against 16-bit limits. It also draws one page of slots, either through drawSelection or with the
 * empty-slot picture, and sets the same bold 10-point black Arial on the offscreen, main and
 * background pictures.
 */
#include "workspace/slotgrid.h"

#include "core/numeric.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tv::workspace {

namespace {

int nearest(double v) { return clampToInt(v); }

constexpr qint64 kMax16 = std::numeric_limits<qint16>::max();

bool fits16(double v) { return std::isfinite(v) && v >= std::numeric_limits<qint16>::min() && v <= kMax16; }

}  // namespace

std::optional<GridLayout> evenGridLayout(const GridShape& s, float tw, float th) {
    GridLayout g;
    g.rects.resize(1);
    // A thumbnail of no size has no grid (the least gaps alone would otherwise divide by zero or
    // give columns of no width).
    if (!(tw > 0.0f) || !(th > 0.0f) || !std::isfinite(tw) || !std::isfinite(th)) return g;

    // For example, W = 500, tw = 90 and gx = 10 give cols = Int(500 / 100) = 5 and gapX = (500 -
    // 450) / 6 ≈ 8.33.
    const double cols = std::floor(double(s.width / (tw + s.leastGapX)));
    const double rows = std::floor(double(s.height / (th + s.leastGapY)));
    // A NaN or out-of-range count returns nothing rather than wrapping in the qint16 cast.
    if (!fits16(cols) || !fits16(rows)) return std::nullopt;
    g.cols = qint16(std::max(0.0, cols));
    g.rows = qint16(std::max(0.0, rows));
    // This is a page plus a spare row. It is summed in 64 bits, so the 16-bit check sees the true
    // value.
    const qint64 needed = qint64(g.rows) * g.cols + g.cols;
    if (needed > kMax16) return std::nullopt;

    g.gapX = (s.width - float(g.cols) * tw) / float(g.cols + 1);
    g.gapY = (s.height - float(g.rows) * th) / float(g.rows + 1);
    const float x0 = s.left + g.gapX;
    const float y0 = s.top + g.gapY;
    const double margin = std::floor(double(g.gapX / 2.0f)) + s.ringAdjust;
    if (!fits16(margin)) return std::nullopt;
    g.frameMarginX = qint16(margin);
    g.frameMarginY = 4;
    g.slotsNeeded = qint16(needed);

    // Element 0 stays a zero rectangle, so slot numbers index the vector directly from 1.
    g.rects.resize(size_t(g.rows) * size_t(g.cols) + 1);
    for (int r = 0; r < g.rows; ++r)
        for (int c = 0; c < g.cols; ++c) {
            const float x = x0 + float(c) * (tw + g.gapX);
            const float y = y0 + float(r) * (th + g.gapY);
            if (!fits16(x) || !fits16(y) || !fits16(tw) || !fits16(th)) return std::nullopt;
            g.rects[size_t(r * g.cols + c + 1)] = {qint16(nearest(x)), qint16(nearest(y)), qint16(nearest(tw)),
                                                   qint16(nearest(th))};
        }
    return g;
}

void drawPageSlots(Workspace& ws, gdi::Surface& target, const SlotPane& pane, int pageSlots, int offset, int count,
                   int liftedSlot) {
    // Slots past count and the lifted slot get the slide background. pane.rects must hold at least
    // pageSlots + 1 entries.
    for (int k = 1; k <= pageSlots; ++k) {
        if (offset + k <= count && k != liftedSlot) {
            drawSelection(target.image, k, pane, ws.skin);
        } else {
            const SlotRect& r = (*pane.rects)[size_t(k)];
            gdi::bitBlt(target.image, r.x, r.y, r.width, r.height, ws.skin.slideBackground, 0, 0);
        }
    }
}

void useHintFont(Workspace& ws) {
    for (gdi::Surface* s : {&ws.picOffscreen, &ws.picMain, &ws.picBackground}) {
        s->text.fontName = QStringLiteral("Arial");
        s->text.bold = true;
        s->text.pointSize = 10;
        s->text.colour = 0;
    }
}

}  // namespace tv::workspace
