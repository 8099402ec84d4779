/*
 * Lays the bank grid out, hit-tests it and draws it, by filling the arithmetic and drawing helpers
 * shared with the show from the bank's own fields. drawBank is the one place that writes the grid
 * the workspace keeps: slot rectangles, margins, rows, columns and slotsNeeded. getBankSlide and
 * the drag image read those fields later, so they follow the grid of the last successful drawBank.
 * slotPane bundles the bank's model, rectangles, margins and thumbnails for drawPageSlots and
 * drawSelection, so a single slot is drawn exactly as the full page draws it.
 */
#include "workspace/bankgrid.h"

#include "core/settings.h"
#include "powerpoint/bankopener.h"
#include "workspace/caption.h"
#include "workspace/dragimage.h"

#include <algorithm>

namespace tv::workspace {

std::optional<GridLayout> bankGridLayout(const PanelRect& panel, float tw, float th) {
    // The 10 pixels taken off the top and the height keep the caption line clear of the slots; 18
    // and 14 are the least horizontal and vertical gaps the grid keeps.
    return evenGridLayout({panel.left, panel.top + 10.0f, panel.width, panel.height - 10.0f, 18.0f, 14.0f, -1}, tw, th);
}

int slotAt(const std::vector<SlotRect>& rects, int slotCount, int offset, int count, double x, double y) {
    // Slot k reads element k, so element 0 is never used; the size check stops at the rectangles
    // actually held even when slotCount is larger.
    for (int k = 1; k <= slotCount && size_t(k) < rects.size(); ++k) {
        // Once offset + k passes count, every later k does too, so the rest of the loop only
        // skips: with offset 12 and count 15, slot 4 (slide 16) never hits.
        if (offset + k > count) continue;
        const SlotRect& r = rects[size_t(k)];
        if (r.x <= x && x <= r.x + r.width && r.y <= y && y <= r.y + r.height) return k;
    }
    return 0;
}

BankSource bankSource(DocumentState& document, const BankView* view, const PreferencesRecord& prefs) {
    BankSource s;
    s.document = &document;
    s.thumbSize = QSizeF(prefs.bankThumbWidth, prefs.bankThumbHeight);
    // Without a view the pictures stay nullptr and the item name and document type stay empty.
    if (view) {
        s.pictures = &view->pictures;
        s.itemName = view->bankItemName;
        s.currentDocType = view->currentDocType;
    }
    return s;
}

SlotPane BankGrid::slotPane(const BankSource& source) const {
    SlotPane p;
    p.pane = Pane::Bank;
    // A source with no document gives a slot pane with a null model.
    p.model = source.document ? &source.document->bank : nullptr;
    p.rects = &ws_.bankSlotRects;
    p.marginX = ws_.bankFrameMarginX;
    p.marginY = ws_.bankFrameMarginY;
    p.pictures = source.pictures;
    return p;
}

void BankGrid::drawSlot(gdi::Surface& target, int slot, const BankSource& source) {
    drawSelection(target.image, slot, slotPane(source), ws_.skin);
}

void BankGrid::drawBank(gdi::Surface& target, const BankSource& source) {
    // Cleared on every call, before the early return below.
    ws_.quickPreviewShown = false;

    const PanelRect panel = ws_.panelRects[kBankPanel];
    const std::optional<GridLayout> layout =
        bankGridLayout(panel, float(source.thumbSize.width()), float(source.thumbSize.height()));
    // A grid that cannot be counted ends the drawing here; the last layout stays.
    if (!layout) return;

    // Stored only once the layout exists, so a failed layout leaves the hit test and the drag
    // image on the previous grid.
    ws_.bankFrameMarginX = layout->frameMarginX;
    ws_.bankFrameMarginY = layout->frameMarginY;
    ws_.slotsNeeded = layout->slotsNeeded;
    // The slot vectors are grown before the loop below writes elements 1 to pageSlots.
    ws_.ensureSlotCapacity(layout->slotsNeeded);
    // With 3 rows and 4 columns, elements 1 to 12 are copied.
    const int pageSlots = int(layout->rows) * layout->cols;
    for (int k = 1; k <= pageSlots; ++k) ws_.bankSlotRects[size_t(k)] = layout->rects[size_t(k)];

    const PaneModel* bank = source.document ? &source.document->bank : nullptr;
    const int count = bank ? bank->pane.count : 0;
    const int offset = bank ? bank->pane.offset : 0;

    if (count > 0) {
        drawBankCaption(ws_, target, source.itemName);
        const DragState& d = ws_.drag;
        const bool liftedFromBank = d.dragSource == QLatin1String("bank") && d.dragging;
        // The last argument is the lifted slot only while a drag out of the bank is on; 0 names no
        // slot.
        drawPageSlots(ws_, target, slotPane(source), pageSlots, offset, count, liftedFromBank ? d.pressedSlotNow(offset) : 0);
    }

    // An empty bank with a document type set: the font of its message, on all three pictures.
    if (source.documentListEntries > 0 && count == 0 && !source.currentDocType.isEmpty() && !source.messageHold)
        useHintFont(ws_);

    // Rows and columns are stored before the host updates its scroll bar.
    ws_.bankRows = layout->rows;
    ws_.bankCols = layout->cols;
    ws_.host().updateBankScroll();

    bool anySelected = false;
    if (source.document) {
        const DocumentState& doc = *source.document;
        // A selection in either pane counts; getFirstSelection gives 0 for none.
        anySelected = getFirstSelection(doc, doc.show.pane.count, tv::Pane::Show) != 0 ||
                      getFirstSelection(doc, doc.bank.pane.count, tv::Pane::Bank) != 0;
    }
    // The second flag tells the host whether the bank holds any slides.
    ws_.host().bankCommandsChanged(anySelected, count > 0);
}

int BankGrid::getBankSlide(double x, double y, const PaneState& bank) const {
    if (!ws_.controlsEnabled) return 0;
    // The slot count is the page of the last layout, columns times rows.
    return slotAt(ws_.bankSlotRects, int(ws_.bankCols) * ws_.bankRows, bank.offset, bank.count, x, y);
}

void BankGrid::drawSlideBank(double x, double y, const BankSource& source) {
    drawDragImage(ws_, Pane::Bank, source.document, source.pictures, x, y);
}

}  // namespace tv::workspace
