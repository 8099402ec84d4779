#pragma once
// The bank: the slides of the library item that is open, as a grid of equal thumbnail slots in
// the bank panel. The grid is laid out from the panel and the bank thumbnail size; one page of
// it is drawn onto a picture; the hit test says which slot lies under a point; and while slides
// are dragged out of the bank their image follows the pointer, shrinking to the show's size as
// it crosses the band between the two grids.
//
// Layout (all in single precision, as the slots must land on the same pixels on every picture):
// with the panel's left L, top T + 10, width W and height H - 10 and a thumbnail tw x th,
//   cols = Int(W / (tw + 18)), rows = Int(H / (th + 14))     (gaps of at least 18 and 14)
//   gapX = (W - cols tw) / (cols + 1), gapY = (H - rows th) / (rows + 1)
//   slot (r, c) at nearest(L + gapX + c (tw + gapX)), nearest(T + gapY + r (th + gapY))
// and the rings lie Int(gapX / 2) - 1 across and 4 down outside each slot.
//
// What is drawn comes from the document's bank pane, the thumbnails the bank opener made and the
// preferences' thumbnail size (BankSource); what the drawing leaves for the mouse handlers and
// the pagers (the slot rectangles, rows, columns, margins) is kept in the Workspace.
#include "document/model.h"
#include "workspace/gdi.h"
#include "workspace/layout.h"
#include "workspace/slotdrawing.h"
#include "workspace/slotgrid.h"
#include "workspace/workspace.h"

#include <QImage>
#include <QSizeF>
#include <QString>
#include <optional>
#include <vector>

namespace tv {
struct BankView;
struct PreferencesRecord;
}  // namespace tv

namespace tv::workspace {

// ---- layout and hit test: pure arithmetic -----------------------------------------------------

// The bank grid inside the bank panel for a thumbnail of tw x th pixels. A thumbnail size that
// is not a positive number gives no slots (0 rows and columns). Nothing when the grid would need
// more slots than a 16-bit count holds.
std::optional<GridLayout> bankGridLayout(const PanelRect& bankPanel, float tw, float th);

// The visible slot (from 1) holding the point, both edges of a slot inside; slots past the
// pane's last slide (offset + slot > count) never hit; the lowest slot wins. 0 for none.
int slotAt(const std::vector<SlotRect>& rects, int slotCount, int offset, int count, double x, double y);

// ---- what the drawing reads ---------------------------------------------------------------------

struct BankSource {
    DocumentState* document = nullptr;            // the bank pane (its group colours are written)
    const std::vector<QImage>* pictures = nullptr;  // the bank thumbnails, slide i in element i
    QString itemName;                             // the shown item's file name, for the caption
    QString currentDocType;                       // "ppt", "doc", "xls", "htm" or ""
    QSizeF thumbSize{135, 100};                   // prefs.bankThumbWidth x prefs.bankThumbHeight
    int documentListEntries = 0;                  // entries of the document list
    bool messageHold = false;                     // an item is being opened or a file added
};
// The source as the main window holds it: the document, the bank opener's view (nullptr while
// there is no opener) and the preferences.
BankSource bankSource(DocumentState& document, const BankView* view, const PreferencesRecord& prefs);

// ---- the grid on the workspace's pictures -------------------------------------------------------

class BankGrid {
public:
    explicit BankGrid(Workspace& workspace) : ws_(workspace) {}

    // drawBank: lays the grid out in the bank panel (panelRects element 2), stores the slots,
    // margins, rows and columns in the workspace, and draws one page onto `target`: the item's
    // caption, every slot that holds a slide through drawSelection, and the empty-slot picture
    // in the slots past the last slide and in the slot a bank drag lifted. An empty bank draws
    // nothing into its slots. Then asks the host to follow the grid with the scroll bar and the
    // selection commands.
    void drawBank(gdi::Surface& target, const BankSource& source);

    // getBankSlide: the visible bank slot under the point (pixels of the main picture), from 1;
    // 0 when none, and always 0 while the controls are disabled.
    int getBankSlide(double x, double y, const PaneState& bank) const;

    // drawSlideBank: the drag image of the dragged bank slides at the pointer. While the drag is
    // on, the slides are drawn at the pointer on picOffscreen (bank size over the bank, show size
    // over the show, in between across the band); with the drag off, the last image is taken
    // away. The changed area goes to picMain.
    void drawSlideBank(double x, double y, const BankSource& source);

    // One slot of the bank drawn onto a picture, as the grid draws it.
    void drawSlot(gdi::Surface& target, int slot, const BankSource& source);

private:
    SlotPane slotPane(const BankSource& source) const;

    Workspace& ws_;
};

}  // namespace tv::workspace
