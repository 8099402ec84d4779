/*
 * Lays out the show grid, hit-tests its slots and the gaps between them, sizes a drag image of
 * bank slides, places the show's page-counter tab and works out which show commands are offered.
 * The free functions are pure arithmetic over what they are passed. drawShow runs the layout,
 * copies the slot rectangles, gaps, margins, rows and columns into the Workspace, draws one page,
 * places the counter and then notifies the host. getShowSlide and getSelectionDimensions read
 * those stored workspace values, so they follow whatever the last drawShow (or bank layout) left
 * there.
 */
#include "workspace/showgrid.h"

#include "workspace/hotspots.h"

#include "core/numeric.h"
#include "core/settings.h"
#include "workspace/background.h"
#include "workspace/dragimage.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tv::workspace {

namespace {

constexpr qint64 kMax16 = std::numeric_limits<qint16>::max();

// NaN and infinities fail; the range is inclusive, so 32767 fits and 32768 does not.
bool fits16(double v) { return std::isfinite(v) && v >= std::numeric_limits<qint16>::min() && v <= kMax16; }

// The width of the show title's text as the title drawing writes it.
int showTitleTextWidth() {
    // Uses the same title style as the title drawing, so the measured width matches the drawn
    // text; the 100000-wide box leaves the single line room to run.
    gdi::TextStyle title;
    setTitleFont(title);
    QImage none;
    gdi::Rect measured{0, 0, 100000, 0};
    gdi::drawText(none, kShowTitle, measured, gdi::dt::CalcRect | gdi::dt::SingleLine, title);
    return measured.width();
}

}  // namespace

std::optional<GridLayout> showGridLayout(const PanelRect& panel, float tw, float th) {
    // A thumbnail wider or taller than 16-bit pixels has no grid, even one of no slots.
    const bool sized = tw > 0.0f && th > 0.0f && std::isfinite(tw) && std::isfinite(th);
    // Only a positive, finite size is range-checked; an unsized thumbnail goes on to
    // evenGridLayout, which gives a grid of no slots instead of nothing. A tw of 40000 returns
    // nothing here.
    if (sized && (!fits16(tw) || !fits16(th))) return std::nullopt;
    return evenGridLayout({panel.left, panel.top, panel.width, panel.height, 6.0f, 10.0f, 2}, tw, th);
}

int showSlotAt(const std::vector<SlotRect>& rects, int slotCount, int offset, int count, bool dragging, double x,
               double y, int reachX, int reachY) {
    // Element 0 of rects is unused; slots count from 1, bounded by both the slot count and the
    // vector's size.
    for (int n = 1; n <= slotCount && size_t(n) < rects.size(); ++n) {
        // With offset 10 and count 12, slot 3 stands for slide 13 and is skipped unless a drag is
        // on.
        if (offset + n > count && !dragging) continue;
        const SlotRect& r = rects[size_t(n)];
        // Edges are inclusive, so a point on an edge shared by two slots goes to the lower slot,
        // the first found.
        if (r.x <= x && x <= double(r.x) + r.width + reachX && r.y <= y && y <= double(r.y) + r.height + reachY)
            return n;
    }
    return 0;
}

int showGapAt(const std::vector<SlotRect>& rects, int cols, int rows, int offset, int count, bool dragging, double x,
              double y, int gapX, int gapY) {
    if (cols < 1 || rows < 1) return 0;
    const int slotCount = cols * rows;
    // With count 12 and offset 10 this is 3, so every place past slide 12 clamps to slot 3.
    const int behindLast = count + 1 - offset;
    for (int n = 1; n <= slotCount && size_t(n) < rects.size(); ++n) {
        if (offset + n > count && !dragging) continue;
        const SlotRect& r = rects[size_t(n)];
        // Only first-column slots claim the gap on their left; other slots leave it to their left
        // neighbour's right gap.
        const double left = (n - 1) % cols == 0 ? double(r.x) - gapX : double(r.x);
        const double right = double(r.x) + r.width;
        if (!(left <= x && x <= right + gapX && r.y <= y && y <= double(r.y) + r.height + gapY)) continue;
        // A point right of slot 2's right edge but within its gap gives 3, the place behind slot
        // 2.
        const int gap = x > right ? n + 1 : n;
        return std::max(1, std::min(gap, behindLast));
    }
    return 0;
}

SelectionExtent selectionExtent(const std::vector<SlotRect>& bankRects, int slotCount, int offset,
                                const std::vector<bool>& selected, int dragSlot, int w, int h, int grabX, int grabY,
                                float x, float y) {
    SelectionExtent e;
    if (dragSlot < 1 || dragSlot > slotCount || size_t(dragSlot) >= bankRects.size()) return e;
    const SlotRect D = bankRects[size_t(dragSlot)];
    // Guards the division by the pressed slot's size below.
    if (D.width < 1 || D.height < 1) return e;

    struct Placed {
        double px, py;
    };
    std::vector<Placed> placed;
    for (int n = 1; n <= slotCount && size_t(n) < bankRects.size(); ++n) {
        const int s = offset + n;
        const bool isSelected = s >= 0 && size_t(s) < selected.size() && selected[size_t(s)];
        // The pressed slot takes part even when its slide is not selected.
        if (!isSelected && n != dragSlot) continue;
        const SlotRect& b = bankRects[size_t(n)];
        // Each slot's offset from the pressed slot is scaled to image size and floored, then
        // shifted by the pointer less the grab point; with w 66, a pressed slot 132 wide and an
        // offset of 150, the image lands 75 right of the pressed slot's image.
        placed.push_back({std::floor(double(w) / D.width * (b.x - D.x)) + double(x - float(grabX)),
                          std::floor(double(h) / D.height * (b.y - D.y)) + double(y - float(grabY))});
    }
    // The pressed slot passed the checks above and is always placed, so placed is never empty
    // here.
    double left = placed.front().px, top = placed.front().py;
    for (const Placed& p : placed) {
        left = std::min(left, p.px);
        top = std::min(top, p.py);
    }
    float width = 0, height = 0;
    for (const Placed& p : placed) {
        // Width and height are the furthest image edge measured from the least left and top.
        width = std::max(width, float(w + p.px - left));
        height = std::max(height, float(h + p.py - top));
    }
    return {float(left), float(top), width, height};
}

PanelRect showCounterPlacement(const PanelRect& bankPanel, const PanelRect& showPanel, const gdi::Rect& showTitle,
                               int bankRingBottom, int showRingTop) {
    // One line of text; room on its right for the forward pager.
    constexpr float kWidth = kCounterWidth, kHeight = kCounterHeight, kGap = 12 + kPagerButtonSize + kPagerButtonGap;
    // The tab ends kGap left of the title text, which is right-aligned at showTitle.right.
    const float left = float(showTitle.right - showTitleTextWidth()) - kGap - kWidth;
    // A full tab (its fill and its text from the same top, as the bank's) ending on the show
    // panel's edge.
    float top = showPanel.top - kHeight;
    // It stays below the bank's rings and inside the bank panel's reach; pushed down, the tab goes
    // on into the show's leading gap as far as its first rings.
    const float lowestTop = std::max(float(bankRingBottom + 1), bankPanel.top);
    // The tab fits wholly above the show panel without touching the bank's rings or leaving the
    // bank panel.
    if (top >= lowestTop) return {left, top, kWidth, kHeight};
    top = lowestTop;
    // Pushed down, the fill stops at the show's first ring row, or at the show panel's top when
    // the rings start above it.
    const float fillBottom = std::min(top + kHeight, std::max(float(showRingTop), showPanel.top));
    // Clamped so that a tab with no room left has zero height rather than a negative one.
    return {left, top, kWidth, std::max(0.0f, fillBottom - top)};
}

ShowSource showSource(DocumentState& document, const std::vector<QImage>* pictures, const PreferencesRecord& prefs) {
    ShowSource s;
    s.document = &document;
    s.pictures = pictures;
    // The custom file name and the engine's answers stay at their defaults for the caller to fill
    // in.
    s.thumbSize = QSizeF(prefs.showThumbWidth, prefs.showThumbHeight);
    return s;
}

ShowCommands showCommandState(const ShowSource& source) {
    ShowCommands c;
    if (!source.document) return c;
    const DocumentState& doc = *source.document;
    const bool hasSlides = doc.show.pane.count > 0;
    const QString name = source.presentationFullName.value_or(QString());
    // The ending is compared lowercased, so "SHOW.PPT" counts as ".ppt".
    const QString ending = name.right(4).toLower();
    // Save needs every condition at once; a presentationSaved the engine could not answer rules it
    // out.
    c.save = hasSlides && source.presentationSaved.has_value() && !*source.presentationSaved &&
             !source.customFileName.isEmpty() && source.presentationFullName.has_value() &&
             (ending == QLatin1String(".bmp") || ending == QLatin1String(".ppt"));
    c.playBank = doc.bank.pane.count != 0;
    c.playShow = hasSlides;
    c.print = hasSlides && !doc.presentationHeader.printLock;
    c.showHasSlides = hasSlides;
    c.exportShow = hasSlides && doc.access.adminAccess;
    c.groups = hasSlides && getSelections(doc, tv::Pane::Show) > 0;
    c.anySelected = getFirstSelection(doc, doc.show.pane.count, tv::Pane::Show) != 0 ||
                    getFirstSelection(doc, doc.bank.pane.count, tv::Pane::Bank) != 0;
    return c;
}

SlotPane ShowGrid::slotPane(const ShowSource& source) const {
    SlotPane p;
    p.pane = Pane::Show;
    // Without a document the pane has no model and its slots draw as empty.
    p.model = source.document ? &source.document->show : nullptr;
    p.rects = &ws_.showSlotRects;
    p.marginX = ws_.showFrameMarginX;
    p.marginY = ws_.showFrameMarginY;
    p.pictures = source.pictures;
    return p;
}

void ShowGrid::drawSlot(gdi::Surface& target, int slot, const ShowSource& source) {
    drawSelection(target.image, slot, slotPane(source), ws_.skin);
}

void ShowGrid::drawShow(gdi::Surface& target, const ShowSource& source) {
    const PanelRect panel = ws_.panelRects[kShowPanel];
    const std::optional<GridLayout> layout =
        showGridLayout(panel, float(source.thumbSize.width()), float(source.thumbSize.height()));

    const PaneModel* show = source.document ? &source.document->show : nullptr;
    const int count = show ? show->pane.count : 0;
    const int offset = show ? show->pane.offset : 0;
    const int bankCount = source.document ? source.document->bank.pane.count : 0;

    // The bank's last row of rings, as last laid out, bounds the counter's tab.
    const int bankSlots = int(ws_.bankRows) * ws_.bankCols;
    int bankRingBottom = 0;
    // bankRingBottom stays 0 when no bank slots are laid out or the array is too short for the
    // last one.
    if (bankSlots > 0 && size_t(bankSlots) < ws_.bankSlotRects.size()) {
        const SlotRect& last = ws_.bankSlotRects[size_t(bankSlots)];
        bankRingBottom = last.y + last.height + ws_.bankFrameMarginY;
    }

    // A grid that cannot be counted keeps the last layout and draws nothing; the commands below
    // still follow the show.
    if (layout) {
        ws_.showFrameMarginX = layout->frameMarginX;
        ws_.showFrameMarginY = layout->frameMarginY;
        ws_.slotsNeeded = layout->slotsNeeded;
        // Capacity is ensured before the copy so that every index up to pageSlots exists.
        ws_.ensureSlotCapacity(layout->slotsNeeded);
        const int pageSlots = int(layout->rows) * layout->cols;
        for (int n = 1; n <= pageSlots; ++n) ws_.showSlotRects[size_t(n)] = layout->rects[size_t(n)];

        if (count > 0) {
            const DragState& d = ws_.drag;
            // A live drag started in the show passes its lifted slot so it draws empty; otherwise
            // 0 lifts nothing.
            const bool liftedFromShow = d.dragSource == QLatin1String("show") && d.dragging;
            drawPageSlots(ws_, target, slotPane(source), pageSlots, offset, count, liftedFromShow ? d.pressedSlotNow(offset) : 0);
        }

        // An empty show under a filled bank: the font of its hint.
        if (bankCount > 0 && count == 0) useHintFont(ws_);

        // Stored only on a good layout; when the layout fails, the previous rows, columns and gaps
        // remain for the hit tests.
        ws_.showRows = layout->rows;
        ws_.showCols = layout->cols;
        ws_.showGapX = layout->gapX;
        ws_.showGapY = layout->gapY;
    }

    // The page counter's tab, clear of the bank's last row of rings.
    int showRingTop = int(panel.top + panel.height);
    if (ws_.showRows > 0 && ws_.showCols > 0 && ws_.showSlotRects.size() > 1)
        showRingTop = ws_.showSlotRects[1].y - ws_.showFrameMarginY;
    ws_.buttonRects[kShowCounterHotSpot] =
        showCounterPlacement(ws_.panelRects[kBankPanel], panel, ws_.layout().showTitle, bankRingBottom, showRingTop);

    // The host is notified after every draw, even when the layout failed and nothing was drawn.
    ws_.host().updateShowScroll();
    ws_.host().showCommandsChanged(showCommandState(source));
}

int ShowGrid::getShowSlide(double x, double y, const PaneState& show) const {
    // While the controls are off no point hits a slot, even during a drag.
    if (!ws_.controlsEnabled) return 0;
    return showSlotAt(ws_.showSlotRects, int(ws_.showCols) * ws_.showRows, show.offset, show.count, ws_.drag.dragging,
                      x, y);
}


SelectionExtent ShowGrid::getSelectionDimensions(int w, int h, int grabX, int grabY, float x, float y,
                                                 const PaneModel& bank) const {
    // Measured over the bank's slot rectangles and columns, since the dragged slides are the
    // bank's.
    return selectionExtent(ws_.bankSlotRects, int(ws_.bankCols) * ws_.bankRows, bank.pane.offset, bank.selected,
                           ws_.drag.dragSlot, w, h, grabX, grabY, x, y);
}

void ShowGrid::drawSlideShow(double x, double y, const ShowSource& source) {
    drawDragImage(ws_, Pane::Show, source.document, source.pictures, x, y);
}

}  // namespace tv::workspace
