#pragma once
// What the bank grid and the show grid share: the even grid of equal thumbnail slots laid out in a
// panel, one page of it drawn onto a picture, and the font of the hint an empty pane shows.
//
// Layout (single precision, so that the slots land on the same pixels on every picture): with
// the area's left L, top T, width W and height H, a thumbnail tw x th and the least gaps gx, gy,
//   cols = Int(W / (tw + gx)), rows = Int(H / (th + gy))
//   gapX = (W - cols tw) / (cols + 1), gapY = (H - rows th) / (rows + 1)
//   slot (r, c) at nearest(L + gapX + c (tw + gapX)), nearest(T + gapY + r (th + gapY))
// and the rings lie Int(gapX / 2) + ringAdjust across and 4 down outside each slot.
#include "workspace/gdi.h"
#include "workspace/layout.h"
#include "workspace/slotdrawing.h"
#include "workspace/workspace.h"

#include <optional>
#include <vector>

namespace tv::workspace {

struct GridLayout {
    qint16 rows = 0;
    qint16 cols = 0;
    float gapX = 0;
    float gapY = 0;
    qint16 frameMarginX = 0;
    qint16 frameMarginY = 4;
    qint16 slotsNeeded = 0;        // rows x cols + cols: a page and a spare row
    std::vector<SlotRect> rects;   // the page's slots from index 1 (element 0 stays zero)
    friend bool operator==(const GridLayout&, const GridLayout&) = default;
};

// The area and the rules of one pane's grid.
struct GridShape {
    float left = 0, top = 0, width = 0, height = 0;
    float leastGapX = 0, leastGapY = 0;
    int ringAdjust = 0;  // added to Int(gapX / 2) for the rings' reach across
};

// The grid for a thumbnail of tw x th pixels. A thumbnail size that is not a positive number gives
// no slots (0 rows and columns). Nothing when the grid would need more slots than a 16-bit count
// holds or a slot would lie outside 16-bit pixels.
std::optional<GridLayout> evenGridLayout(const GridShape& shape, float tw, float th);

// One page of a pane onto `target`: every slot that holds a slide through drawSelection, the
// empty-slot picture in the slots past the last slide and in the slot a drag lifted out of the
// pane (`liftedSlot`, 0 for none).
void drawPageSlots(Workspace& ws, gdi::Surface& target, const SlotPane& pane, int pageSlots, int offset, int count,
                   int liftedSlot);

// The font of the hint an empty pane shows, on all three pictures.
void useHintFont(Workspace& ws);

}  // namespace tv::workspace
