/*
 * Sizes and draws the image of dragged slides as it follows the pointer. dragSizeAt picks the
 * thumbnail size for the pointer's height: the bank's first slot on the bank side and the show's
 * first slot on the show side. Between the bottom of the bank's last slot and the top of the
 * show's first slot, the size is blended from one to the other. Smaller y counts as the bank side.
 * drawDragImage places the picked slides around the pressed one and erases the previous image on
 * picOffscreen from picBackground. It then stretches the thumbnails there and copies the changed
 * area to picMain. The image bounds stored in ws.drag at the end are what the next call erases.
 */
#include "workspace/dragimage.h"

#include "core/numeric.h"

#include <algorithm>
#include <cmath>

namespace tv::workspace {

namespace {
int nearest(double v) { return clampToInt(v); }
}  // namespace

std::optional<DragSize> dragSizeAt(const Workspace& ws, Pane home, double y) {
    const int bankSlots = int(ws.bankCols) * ws.bankRows;
    const int showSlots = int(ws.showCols) * ws.showRows;
    const auto laidOut = [](const std::vector<SlotRect>& rects, int slotCount) {
        // A grid is taken as laid out when its slot count is positive, fits inside the vector and
        // its first slot has a size; for the show, a count of at least 1 is used, so its first
        // slot alone decides.
        return slotCount > 0 && size_t(slotCount) < rects.size() && rects[1].width > 0 && rects[1].height > 0;
    };
    const bool bankLaidOut = laidOut(ws.bankSlotRects, bankSlots);
    // The show's first slot is all a bank drag needs of the show.
    const bool showLaidOut = laidOut(ws.showSlotRects, std::max(showSlots, 1));
    const bool fromBank = home == Pane::Bank;
    // With its own grid not laid out there is no size, and drawDragImage draws nothing.
    if (!(fromBank ? bankLaidOut : showLaidOut)) return std::nullopt;
    const SlotRect own = fromBank ? ws.bankSlotRects[1] : ws.showSlotRects[1];
    const DragState& d = ws.drag;
    DragSize s{double(own.width), double(own.height), double(d.dragOffsetX), double(d.dragOffsetY)};
    // With the other grid missing, the image keeps its own slot size and the grab point as
    // pressed.
    if (!(fromBank ? showLaidOut : bankLaidOut)) return s;

    const SlotRect B = ws.bankSlotRects[1];
    // E is the last slot of the bank's page; its bottom is the top of the band.
    const SlotRect E = ws.bankSlotRects[size_t(bankSlots)];
    const SlotRect S = ws.showSlotRects[1];
    const int bankBottom = E.y + E.height;
    const int showTop = S.y;
    const auto scaledToNearest = [&](const SlotRect& other) {
        s.w = other.width;
        s.h = other.height;
        // The grab point keeps its place relative to the image: grabX 60 on a 135-wide slot
        // becomes 40 at 90 wide.
        s.grabX = nearest(s.w / own.width * d.dragOffsetX);
        s.grabY = nearest(s.h / own.height * d.dragOffsetY);
    };
    if (y < bankBottom) {
        if (!fromBank) scaledToNearest(B);
    } else if (y <= showTop) {
        const int band = showTop - bankBottom;
        // With the bank's bottom at 400, the show's top at 500 and y at 450, f is 0.5; E at 135 x
        // 100 and S at 90 x 67 give 135 - Int(22.5) = 113 by 100 - Int(16.5) = 84.
        const double f = band > 0 ? nearest(y - bankBottom) / double(band) : 0.0;
        s.w = nearest(E.width - std::floor(f * (E.width - S.width)));
        s.h = nearest(E.height - std::floor(f * (E.height - S.height)));
        // Inside the band the grab point is rounded down; on either side it is rounded to the
        // nearest.
        s.grabX = std::floor(s.w / own.width * d.dragOffsetX);
        s.grabY = std::floor(s.h / own.height * d.dragOffsetY);
    } else if (fromBank) {
        scaledToNearest(S);
    }
    return s;
}

void drawDragImage(Workspace& ws, Pane pane, const DocumentState* doc, const std::vector<QImage>* pictures, double x,
                   double y) {
    if (!doc) return;
    DragState& d = ws.drag;
    const bool fromBank = pane == Pane::Bank;
    const std::vector<SlotRect>& rects = fromBank ? ws.bankSlotRects : ws.showSlotRects;
    const int slotCount = fromBank ? int(ws.bankCols) * ws.bankRows : int(ws.showCols) * ws.showRows;
    // The pressed slot must lie on the page and within the rectangles held.
    if (slotCount < 1 || size_t(slotCount) >= rects.size() || d.dragSlot < 1 || d.dragSlot > slotCount) return;
    const SlotRect D = rects[size_t(d.dragSlot)];
    // A slot without size draws nothing; D's width and height also divide below.
    if (D.width < 1 || D.height < 1) return;
    const std::optional<DragSize> size = dragSizeAt(ws, pane, y);
    if (!size) return;
    const double w = size->w, h = size->h, grabX = size->grabX, grabY = size->grabY;
    const PaneModel& from = fromBank ? doc->bank : doc->show;

    // The dragged slots keep their arrangement, scaled like the thumbnails, with the pressed one
    // under the pointer at its grab point.
    struct Placed {
        int slide;
        double px, py;
    };
    std::vector<Placed> placed;
    // The page as it was at the press: the pane may have paged since, the picked-up slides not.
    for (int k = 1; k <= slotCount; ++k) {
        const int s = d.pageOffsetAtPress() + k;
        // Slide numbers index the selection flags directly; the pressed slot is always taken, even
        // when it is not selected.
        const bool selected = s <= from.pane.count && size_t(s) < from.selected.size() && from.selected[size_t(s)];
        if (!selected && k != d.dragSlot) continue;
        const SlotRect& r = rects[size_t(k)];
        // Each slot's offset from the pressed one is scaled like the thumbnail: with D.x 20, r.x
        // 173, w 113 and D.width 135, it lands Int(128.06) = 128 pixels right of the pressed
        // image.
        placed.push_back({s, (x - grabX) + std::floor(w / D.width * (r.x - D.x)), (y - grabY) + std::floor(h / D.height * (r.y - D.y))});
    }
    double minX = 0, minY = 0;
    if (!placed.empty()) {
        minX = placed.front().px;
        minY = placed.front().py;
        for (const Placed& p : placed) {
            minX = std::min(minX, p.px);
            minY = std::min(minY, p.py);
        }
    }
    double extentW = 0, extentH = 0;
    for (const Placed& p : placed) {
        extentW = std::max(extentW, w + p.px - minX);
        extentH = std::max(extentH, h + p.py - minY);
    }

    // Take the previous image away.
    d.dragImageLeft = std::max(0.0f, d.dragImageLeft);
    d.dragImageTop = std::max(0.0f, d.dragImageTop);
    // The erase covers both the last stored bounds and the pixels actually drawn last time.
    const QRect old = QRect(nearest(d.dragImageLeft), nearest(d.dragImageTop), nearest(d.dragImageWidth),
                            nearest(d.dragImageHeight)) |
                      d.dragImagePixels;
    d.dragImagePixels = QRect();
    gdi::bitBlt(ws.picOffscreen.image, old.x(), old.y(), old.width(), old.height(), ws.picBackground.image, old.x(),
                old.y());

    const int iw = nearest(w), ih = nearest(h);
    for (const Placed& p : placed) {
        const int px = nearest(p.px), py = nearest(p.py);
        // With the drag off, the slides' new places are filled from picBackground instead, so no
        // image is left.
        if (d.dragging) {
            // Slides without a thumbnail are skipped and add nothing to the drawn pixels.
            if (!pictures || size_t(p.slide) >= pictures->size()) continue;
            const QImage& pic = (*pictures)[size_t(p.slide)];
            if (pic.isNull()) continue;
            gdi::stretchBlt(ws.picOffscreen.image, px, py, iw, ih, pic, 0, 0, pic.width(), pic.height());
            d.dragImagePixels |= QRect(px, py, iw, ih);
        } else {
            gdi::bitBlt(ws.picOffscreen.image, px, py, iw, ih, ws.picBackground.image, px, py);
        }
    }

    // On screen: the old and the new image together (the whole of both, so that an image that
    // grew, coming back up from the show, is not cut at the old one's size).
    QRect changed = old | d.dragImagePixels;
    if (!placed.empty()) changed |= QRect(nearest(minX), nearest(minY), nearest(extentW), nearest(extentH));
    // Clipped to picMain, so the copy never reaches outside the picture.
    changed &= QRect(QPoint(0, 0), ws.picMain.image.size());
    if (!changed.isEmpty()) {
        gdi::bitBlt(ws.picMain.image, changed.x(), changed.y(), changed.width(), changed.height(), ws.picOffscreen.image,
                    changed.x(), changed.y());
        ws.host().mainPictureChanged(changed);
    }

    // These bounds are the area the next call erases.
    d.dragImageLeft = float(minX);
    d.dragImageTop = float(minY);
    d.dragImageWidth = float(extentW);
    d.dragImageHeight = float(extentH);
}

}  // namespace tv::workspace
