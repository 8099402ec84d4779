/*
 * Finds which media-list row lies under a point and restores the library panel from the background
 * picture.
 */
#include "workspace/medialist.h"

#include "core/numeric.h"

#include <cmath>

namespace tv::workspace {

int mediaListRowAt(const PanelRect& list, int listOffset, int entryCount, double x, double y) {
    const auto nearest = [](double v) { return roundHalfEven(v); };
    // The +1 counts a part row at the bottom.
    const double rowsExact = std::floor(double(list.height) / kMediaListRowHeight) + 1;
    const int rows = rowsExact < 0 ? 0 : int(std::min(rowsExact, 32767.0));
    int row = 0;
    const double left = double(nearest(list.left));
    const double right = double(nearest(double(list.left) + double(list.width)));
    for (int i = 1; i <= rows; ++i) {
        const double top = double(nearest(double(i - 1) * kMediaListRowHeight + double(list.top)));
        const double bottom = top + kMediaListRowHeight;
        // Adjacent rows share an edge, and the loop keeps the last match, so a y on a border falls
        // in the lower row.
        if (left <= x && x <= right && top <= y && y <= bottom) row = i;
    }
    // A row past the last entry gives 0, as does a point outside every row.
    if (qint64(listOffset) + row > entryCount) row = 0;
    return row;
}

bool highlightMenuPPT(Workspace& ws) {
    // With the controls disabled nothing is copied, and the caller gets false.
    if (!ws.controlsEnabled) return false;
    const QRect r = panelPixels(ws.panelRects[kLibraryPanel]);
    gdi::bitBlt(ws.picMain.image, r.x(), r.y(), r.width(), r.height(), ws.picBackground.image, r.x(), r.y());
    ws.host().mainPictureChanged(r);
    return true;
}

}  // namespace tv::workspace
