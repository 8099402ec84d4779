#pragma once
// The mouse on the main picture: what a press, a move and a release do to the selection of the
// bank and the show, to the drag of slides between and within them, and to the picture.
//
//   press    a right press over a slide opens the slide pop-up menu; any other press arms a drag:
//            on a slide it records the pane and slot (dragSource, dragSlot), the grab point and
//            the box of the selected slides, makes the pressed pane the active one and, without
//            Shift or Ctrl, selects the pressed slide (its whole group) unless it is selected.
//   move     keeps the slots under the pointer current; the first move of a drag lifts the
//            dragged slides out of their slots, every move draws their image at the pointer and
//            follows the place in the show where a release lands them (showDropPlace: showSlot,
//            dropPosition), marking it between the slides; the pointer says whether a release
//            there drops the slides.
//   release  ends the drag; over the show the host drops the slides at the place the pointer
//            shows (worked out again at the release point, by the same rule); otherwise (or
//            when the drop did nothing) the Ctrl rule toggles the pressed slide or its group and
//            the Shift rule selects the run from the first selected slide; the pane's frames are
//            redrawn and the composition is shown.
//
// The modifier keys are the workspace's shiftDown and ctrlDown (kept by the key handlers). What
// belongs to the window (child windows, pop-up menu, pointer, drop, menus) goes through the
// WorkspaceHost. The document is the bank source's.
#include "document/model.h"
#include "workspace/bankgrid.h"
#include "workspace/showgrid.h"
#include "workspace/workspace.h"

#include <QString>

namespace tv::workspace {

// The button values of the events: one button for a press or a release; for a move, the sum of
// the buttons held.
constexpr int kLeftButton = 1;
constexpr int kRightButton = 2;
constexpr int kMiddleButton = 4;

// Hot spots over which a press beside every slide keeps the selection (the show's buttons).
bool hotSpotKeepsSelection(int hotSpot);

// The first hot spot 1 to 30 whose rectangle holds the point, edges included; 0 for none. A
// rectangle without width or height holds no point.
int hotSpotAt(const std::array<PanelRect, kHotSpotCount>& rects, double x, double y);

class PictureMouse {
public:
    PictureMouse(Workspace& workspace, BankGrid& bankGrid, ShowGrid& showGrid)
        : ws_(workspace), bankGrid_(bankGrid), showGrid_(showGrid) {}

    // What the events read and draw: the document (bank.document, also the show's), the
    // thumbnails and sizes. The window sets them before it forwards an event; without a document
    // the events do nothing but what concerns the child windows.
    void setSources(const BankSource& bank, const ShowSource& show) {
        bank_ = bank;
        show_ = show;
    }

    // The pagers a press on their buttons, or a drag held over them, starts (none: the buttons do
    // nothing).
    void setPaging(class Paging* paging) { paging_ = paging; }

    // The main picture's events, in its pixels.
    void press(int button, double x, double y);
    void move(int buttons, double x, double y);
    void release(int button, double x, double y);

    // A drag is armed: a press on the picture that no release has ended yet.
    bool dragLive() const { return ws_.drag.dragging || ws_.mouseIsDown; }
    // Ends a live drag at once, as if it had not begun: the lifted slots hold their slides again,
    // the image goes, the child windows come back and the pointer is the default one; the drag
    // state is cleared, so that no later release or click drops or selects anything for it. The
    // window calls it whenever something takes the drag's place: a modal question, the busy
    // state, a command started by a key, the window losing the focus. Nothing when no drag is live.
    void cancelDrag();
    // A pane paged or scrolled (pager, wheel, scroll bar, key): a drag of slides that is held
    // keeps the slides it picked up lifted, and its image, insert mark and pointer follow what now
    // lies under the pointer. Nothing while no drag of slides is going on.
    void paneMoved(Pane pane);

    // The slide the pop-up menu was last opened on: its visible slot and pane ("bank", "show").
    int popupSlideOffset() const { return popupSlideOffset_; }
    const QString& popupSource() const { return popupSource_; }

private:
    DocumentState* doc() const { return bank_.document; }
    PaneModel& model(Pane pane) { return doc()->pane(tv::Pane(int(pane))); }
    int pageSlots(Pane pane) const;
    const std::vector<SlotRect>& rects(Pane pane) const;
    bool isSelected(Pane pane, int slide);
    void setSelected(Pane pane, int slide, bool value);
    // Slide s and, when it is in a group, every slide of that group, set to `value`; each
    // changed slot redrawn when `redraw` is set.
    void setWithGroup(Pane pane, int slide, bool value, bool redraw);
    // One slot into picBackground and then picOffscreen; a slot off the visible page draws
    // nothing.
    void redrawSlot(Pane pane, int slot);
    // Every visible slot that holds a slide.
    void redrawPage(Pane pane);
    void armOn(Pane pane, int slot, double x, double y);
    void liftDraggedSlots(Pane pane);
    // A moved drag ends on screen before the drop: the lifted slots hold their slides again and
    // the drag image is taken away, so no question or progress window of the drop stands over
    // a picture of the drag.
    void endDragOnScreen(double x, double y);
    void selectionRules(Pane pane, double x, double y);
    // The pointer during a drag of slides: the slot pointer where a release drops the slides (or
    // is a click on the pressed slide itself), the no-drop pointer everywhere else.
    int dragPointer();
    // A held drag of slides at (x, y): its image, the show's insert mark and the pointer.
    void followDrag(double x, double y);
    void openPopup(double x, double y);

    Workspace& ws_;
    BankGrid& bankGrid_;
    ShowGrid& showGrid_;
    BankSource bank_;
    ShowSource show_;
    class Paging* paging_ = nullptr;
    int popupSlideOffset_ = 0;
    QString popupSource_;
    // Where the pointer was at the last event (the drag image is taken away from there).
    double lastX_ = 0;
    double lastY_ = 0;
};

}  // namespace tv::workspace
