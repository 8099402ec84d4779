/*
 * Turns the pointer's position over the show grid into a drop place, and paints the bar that marks
 * a show position. showDropPlace reads the drag state and the show's last layout: showGapAt picks
 * a visible slot, the page offset makes it a show position, and the bank's or the mover's rules
 * give where the slides land. drawInsertMark takes such a position with the same offset and places
 * its bar beside the slot it names.
 */
#include "workspace/dropplace.h"

#include "core/numeric.h"
#include "powerpoint/showassembler.h"
#include "powerpoint/showmover.h"
#include "workspace/showgrid.h"
#include "workspace/slotdrawing.h"

#include <algorithm>
#include <cmath>

namespace tv::workspace {

ShowDropPlace showDropPlace(const Workspace& ws, const DocumentState& doc, double x, double y) {
    const DragState& d = ws.drag;
    const bool fromBank = d.dragSource == QLatin1String("bank");
    const bool fromShow = d.dragSource == QLatin1String("show");
    if (!ws.controlsEnabled || d.dragSlide < 1 || (!fromBank && !fromShow)) return {};
    const PaneState& show = doc.show.pane;
    const int gap = showGapAt(ws.showSlotRects, ws.showCols, ws.showRows, show.offset, show.count, d.dragging, x, y,
                              clampToInt(ws.showGapX), clampToInt(ws.showGapY));
    if (gap < 1) return {};
    // gap counts visible slots from 1, so adding the page offset gives a show position: gap 3 with
    // offset 8 is position 11.
    const int place = gap + show.offset;
    // In front of an intro slide nothing lands.
    if (place <= doc.show.introCount) return {};
    if (fromBank)
        return {gap, std::clamp(ShowAssembler::insertPosition(doc, gap), 1, show.count + 1), false};
    // A show of one slide has nothing to move it past.
    if (show.count <= 1) return {};
    const int position = ShowMover::gapPosition(doc, d.dragSlide, place);
    // A position of 0 from the mover makes the release a click on the dragged slide, named by its
    // visible slot. When that slide lies before the page (slot below 1), nothing happens.
    if (position == 0) {
        const int own = d.dragSlide - show.offset;
        return own >= 1 ? ShowDropPlace{own, 0, true} : ShowDropPlace{};
    }
    return {gap, position, false};
}

QRect drawInsertMark(Workspace& ws, int position, int offset, double y) {
    const int cols = ws.showCols, rows = ws.showRows;
    const int slotCount = cols * rows;
    // Slots are indexed 1..cols*rows in showSlotRects, so the list must hold more entries than
    // that.
    if (cols < 1 || rows < 1 || size_t(slotCount) >= ws.showSlotRects.size()) return {};
    const int q = position - offset;  // the visible slot the slides go in front of
    const auto rowOf = [&](int slot) { return (slot - 1) / cols; };
    const auto inRow = [&](int slot) {
        const SlotRect& r = ws.showSlotRects[size_t(slot)];
        return y < double(r.y) + r.height + ws.showGapY;
    };
    const double half = ws.showGapX / 2.0;
    const SlotRect* beside = nullptr;
    double centre = 0;
    const bool beforeOnPage = q - 1 >= 1 && q - 1 <= slotCount;
    // The bar goes behind slot q-1 when q is past the page. It also goes there when q begins a new
    // row and the pointer is still in q-1's row, above its bottom plus the vertical gap. With 4
    // columns and q = 5, the bar sits right of slot 4 while the pointer is in the first row.
    const bool behindBefore =
        beforeOnPage && (q > slotCount || (rowOf(q) != rowOf(q - 1) && inRow(q - 1)));
    if (behindBefore) {
        beside = &ws.showSlotRects[size_t(q - 1)];
        centre = beside->x + beside->width + half;
    } else if (q >= 1 && q <= slotCount) {
        beside = &ws.showSlotRects[size_t(q)];
        centre = beside->x - half;
    }
    if (!beside) return {};
    constexpr int kWidth = 3;
    const int mY = ws.showFrameMarginY;
    // The bar is 3 pixels wide around the floored centre: a centre of 102.5 gives columns
    // 101..103. It reaches the frame margin above and below the slot.
    const QRect bar(clampToInt(std::floor(centre)) - kWidth / 2, beside->y - mY, kWidth, beside->height + 2 * mY);
    gdi::rectangle(ws.picOffscreen.image, {bar.left(), bar.top(), bar.left() + bar.width(), bar.top() + bar.height()},
                   {gdi::Pen::Style::Solid, 0, kIntroRed}, {gdi::Brush::Style::Solid, kIntroRed});
    return bar & QRect(QPoint(0, 0), ws.picOffscreen.image.size());
}

}  // namespace tv::workspace
