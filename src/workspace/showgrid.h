#pragma once
// The show: the custom presentation being assembled, as a grid of equal thumbnail slots in the
// show panel at the bottom of the main picture. The grid is laid out from the panel and the show
// thumbnail size; one page of it is drawn onto a picture; the hit tests say which slot lies under
// a point (exactly, or with the gaps to the right and below counted to the slot, so that a
// pointer between two thumbnails still names one); and the show's commands follow what the show
// holds.
//
// Layout (single precision, so that the slots land on the same pixels on every picture): with
// the panel's left L, top T, width W and height H and a thumbnail tw x th,
//   cols = Int(W / (tw + 6)), rows = Int(H / (th + 10))
//   gapX = (W - cols tw) / (cols + 1), gapY = (H - rows th) / (rows + 1)
//   slot (i, j) at nearest((tw + gapX) j + L + gapX), nearest((th + gapY) i + T + gapY)
// and the rings lie Int(gapX / 2) + 2 across and 4 down outside each slot.
//
// What is drawn comes from the document's show pane, the show thumbnails and the preferences'
// thumbnail size (ShowSource); what the drawing leaves for the mouse handlers, the pagers and the
// counter (the slot rectangles, rows, columns, gaps, margins) is kept in the Workspace.
#include "document/model.h"
#include "workspace/bankgrid.h"
#include "workspace/gdi.h"
#include "workspace/layout.h"
#include "workspace/slotdrawing.h"
#include "workspace/workspace.h"

#include <QImage>
#include <QSizeF>
#include <QString>
#include <optional>
#include <vector>

namespace tv {
struct PreferencesRecord;
}

namespace tv::workspace {

// ---- layout, hit tests and the drag extent: pure arithmetic -------------------------------------

// The show grid inside the show panel for a thumbnail of tw x th pixels. A thumbnail size that is
// not a positive number gives no slots (0 rows and columns). Nothing when the grid would need
// more slots than a 16-bit count holds or a slot would lie outside 16-bit pixels.
std::optional<GridLayout> showGridLayout(const PanelRect& showPanel, float tw, float th);

// The visible show slot (from 1) holding the point, all four edges inside, the lowest slot
// winning; 0 for none. Slots past the last slide (offset + slot > count) take part only while a
// drag is on, as drop targets. `reachX` and `reachY` widen every slot to the right and downwards
// (the gaps of the widened test; 0 for the exact one).
int showSlotAt(const std::vector<SlotRect>& rects, int slotCount, int offset, int count, bool dragging, double x,
               double y, int reachX = 0, int reachY = 0);

// The place between the show's slides that a release of dragged slides at (x, y) stands for: the
// visible slot the slides go in front of. A point on slot n, or in the band below it, is in front
// of n; a point in the gap right of slot n (right of the last column too), or in the band below
// that gap, is behind n, in front of n + 1; the gap left of the first column belongs to the slot
// beside it. Slots past the last slide take part only while a drag is on, and every place past
// the last slide is the place behind it (count + 1 - offset). 0 when the point is near no slot.
int showGapAt(const std::vector<SlotRect>& rects, int cols, int rows, int offset, int count, bool dragging, double x,
              double y, int gapX, int gapY);

// The box that the dragged bank slides would cover as a drag image of w x h thumbnails grabbed
// at (grabX, grabY), with the pointer at (x, y): every slot of the page whose slide is selected,
// and the pressed slot, keep their arrangement scaled by w over the pressed slot's width (and h
// over its height). Left and top are the least image positions, width and height the furthest
// reach from them. Empty (all 0) when nothing takes part, and when the pressed slot is not on the
// page or has no size (the scale could not be formed).
struct SelectionExtent {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
    friend bool operator==(const SelectionExtent&, const SelectionExtent&) = default;
};
SelectionExtent selectionExtent(const std::vector<SlotRect>& bankRects, int slotCount, int offset,
                                const std::vector<bool>& selected, int dragSlot, int w, int h, int grabX, int grabY,
                                float x, float y);

// Where the show's page counter (hot spot 19) goes: a tab of kCounterWidth x kCounterHeight in the
// band between the bank and the show panels, just left of the show title's text, ending on the
// show panel's top edge; its fill and its text start at the rectangle's top, as the bank's do.
// It never reaches up into the bank's last row of rings (`bankRingBottom`, the lowest pixel row
// they paint): the tab moves down instead, into the show's leading gap as far as the show's first
// row of rings (`showRingTop`, their highest pixel row), and is cut short only where even that
// leaves too little room.
PanelRect showCounterPlacement(const PanelRect& bankPanel, const PanelRect& showPanel, const gdi::Rect& showTitle,
                               int bankRingBottom, int showRingTop);

// ---- what the drawing reads ---------------------------------------------------------------------

struct ShowSource {
    DocumentState* document = nullptr;              // the show and bank panes, the header, the access
    const std::vector<QImage>* pictures = nullptr;  // the show thumbnails, slide i in element i
    QSizeF thumbSize{66, 50};                       // prefs.showThumbWidth x prefs.showThumbHeight
    QString customFileName;                         // empty while the show was never saved
    // What the engine says of the presentation that mirrors the show; nothing when it could not
    // be asked (then Save is not offered).
    std::optional<bool> presentationSaved;
    std::optional<QString> presentationFullName;
};
// The source as the main window holds it: the document, the show thumbnails and the preferences.
// The custom file name and the engine's answers are the caller's to fill in.
ShowSource showSource(DocumentState& document, const std::vector<QImage>* pictures, const PreferencesRecord& prefs);

// The show's commands, each offered exactly when its field is true.
struct ShowCommands {
    bool save = false;           // menuFileSave: unsaved changes, a name, a ".bmp" or ".ppt" working file
    bool playBank = false;       // toolbar button 13: the bank holds slides
    bool playShow = false;       // toolbar button 14
    bool print = false;          // menuFilePrint, toolbar button 5: the show holds slides, printing not locked
    bool showHasSlides = false;  // toolbar buttons 1, 3, 4; menuFileSaveas, menuFileSendTo,
                                 // menuFileNew, menuViewSlideShow, menuEditSelectAllShow
    bool exportShow = false;     // menuFileExport: the show holds slides and full access is held
    bool groups = false;         // menuGroups: a show slide is selected
    bool anySelected = false;    // menuEditSelectNone, menuViewNotes: a show or bank slide is selected
    friend bool operator==(const ShowCommands&, const ShowCommands&) = default;
};
ShowCommands showCommandState(const ShowSource& source);

// ---- the grid on the workspace's pictures -------------------------------------------------------

class ShowGrid {
public:
    explicit ShowGrid(Workspace& workspace) : ws_(workspace) {}

    // drawShow: lays the grid out in the show panel (panelRects element 3), stores the slots,
    // gaps, margins, rows and columns in the workspace, places the show's page counter (hot spot
    // 19), and draws one page onto `target`: every slot that holds a slide through drawSelection,
    // the empty-slot picture in the slots past the last slide and in the slot a show drag lifted.
    // An empty show draws nothing into its slots. Then asks the host to follow the grid with the
    // scroll bar and the show's commands. A grid that cannot be counted keeps the last layout
    // and draws no slot; the commands still follow. When the page needs more slots than the
    // arrays hold, both arrays grow, and the bank's last page of slots is kept in them.
    void drawShow(gdi::Surface& target, const ShowSource& source);

    // getShowSlide: the visible show slot under the point (pixels of the main picture), from 1;
    // during a drag empty slots count too. 0 when none, and always 0 while the controls are off.
    int getShowSlide(double x, double y, const PaneState& show) const;

    // getSelectionDimensions: the box of the drag image of the selected bank slides (see
    // selectionExtent), over the bank's last layout and the drag's pressed slot.
    SelectionExtent getSelectionDimensions(int w, int h, int grabX, int grabY, float x, float y,
                                           const PaneModel& bank) const;

    // One slot of the show drawn onto a picture, as the grid draws it.
    void drawSlot(gdi::Surface& target, int slot, const ShowSource& source);

    // drawSlideShow: the drag image of the dragged show slides at the pointer (drawDragImage):
    // bank size over the bank, show size over the show, and across the band between the grids a
    // size moving from the one to the other. With no bank slots laid out the show's size is used
    // everywhere. With the drag off, the last image is taken away.
    void drawSlideShow(double x, double y, const ShowSource& source);

private:
    SlotPane slotPane(const ShowSource& source) const;

    Workspace& ws_;
};

}  // namespace tv::workspace
