#pragma once
// Where a release of dragged slides over the show puts them. One rule answers for the pointer
// during the drag, the mark drawn between the show's slides and the drop itself, so that a
// release lands where the mark and the pointer said it would.
//
// The place comes from the pointer (showGapAt: a point on a slot is in front of it, a point in
// the gap right of a slot is behind it); the drop's own rules then apply: slides from the bank
// are added in front of that place, or in front of the group it falls inside
// (ShowAssembler::insertPosition); slides moved within the show follow ShowMover::gapPosition.
// Nothing lands in front of the show's intro slides.
#include "document/model.h"
#include "workspace/workspace.h"

#include <QRect>

namespace tv::workspace {

struct ShowDropPlace {
    int slot = 0;        // the visible show slot handed to the drop; 0: a release here drops nothing
    int position = 0;    // the show position the slides land in front of, counted before the drop
    bool click = false;  // a release here is a click on the pressed show slide itself
    friend bool operator==(const ShowDropPlace&, const ShowDropPlace&) = default;
};

// The place for the workspace's drag (drag.dragSource, drag.dragSlide) with the pointer at
// (x, y), over the show's last layout and the document's show. No place while the controls are
// off or no slide is dragged.
ShowDropPlace showDropPlace(const Workspace& ws, const DocumentState& doc, double x, double y);

// The mark between two show slides that says where a drop at show position `position` lands:
// a bar in the gap in front of that slide, or behind the slide before it when the pointer (at
// height y) is in that slide's row. Drawn on picOffscreen; the caller carries it to the screen.
// Returns its pixels, empty when the position is not on the show's page.
QRect drawInsertMark(Workspace& ws, int position, int offset, double y);

}  // namespace tv::workspace
