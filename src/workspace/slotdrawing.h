#pragma once
// One occupied thumbnail slot of the bank or the show, drawn completely onto one picture: the
// coloured rings of the groups that hold the slide, the ring of the intro and ending slides, the
// thin dark border, the thumbnail, the padlock of the edit flag, the red frame of a selected
// slide and the cross of the intro and ending slides. The grids call it for every visible slot
// that holds a slide; the mouse handlers call it for slots whose selection changed. Nothing is
// copied between pictures here: the caller draws onto each picture it wants changed.
//
// The rings lie (marginX, marginY) outside the slot rectangle. The bank's groups are coloured by
// their number (four colours in turn) and the colour is written back into the group's record;
// the show's groups keep the colour they were made with.
#include "document/model.h"
#include "workspace/gdi.h"
#include "workspace/layout.h"
#include "workspace/skin.h"
#include "workspace/workspace.h"

#include <QImage>
#include <optional>
#include <vector>

namespace tv::workspace {

// The colours of the frames (0x00BBGGRR).
constexpr gdi::ColorRef kBankGroupColours[4] = {
    gdi::rgb(170, 0, 0),      // groups 4, 8, 12, ...
    gdi::rgb(0, 170, 170),    // groups 1, 5, 9, ...
    gdi::rgb(170, 0, 170),    // groups 2, 6, 10, ...
    gdi::rgb(136, 136, 221),  // groups 3, 7, 11, ...
};
constexpr gdi::ColorRef kBorderGrey = gdi::rgb(68, 68, 68);
constexpr gdi::ColorRef kIntroRed = gdi::rgb(255, 0, 0);  // also the selection frame
constexpr gdi::ColorRef kEndingBlue = gdi::rgb(0, 0, 255);

// The colour of bank group g (g from 1): colour g mod 4 of the table.
gdi::ColorRef bankGroupColour(int g);

// What is drawn around and over the slide in one slot, worked out from the pane alone.
struct SlotMarks {
    std::vector<int> groups;                  // the groups holding the slide, in drawing order
    std::optional<gdi::ColorRef> markerRing;  // the intro or ending ring
    bool hasSlide = false;                    // the slot holds a slide (thumbnail, padlock, ...)
    bool padlockOpen = false;                 // the slide's edit flag is "1"
    bool selected = false;
    std::optional<gdi::ColorRef> cross;       // the intro or ending cross
};
// Slide s of the pane (s = offset + slot).
SlotMarks slotMarks(const PaneModel& pane, int s);

// What the slot drawing reads of one pane.
struct SlotPane {
    Pane pane = Pane::Bank;
    PaneModel* model = nullptr;                  // the bank's group colours are written here
    const std::vector<SlotRect>* rects = nullptr;  // the visible slots, from index 1
    qint16 marginX = 0;
    qint16 marginY = 4;
    const std::vector<QImage>* pictures = nullptr;  // the thumbnails, slide i in element i
};

// drawSelection: draws visible slot `slot` (from 1) of the pane onto dst. A slot number outside
// the slot rectangles, or a pane without a model, draws nothing.
void drawSelection(QImage& dst, int slot, const SlotPane& pane, const Skin& skin);

}  // namespace tv::workspace
