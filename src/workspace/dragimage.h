#pragma once
// The image of the slides being dragged, drawn at the pointer on the composition picture. Both
// grids use it: the bank's drag and the show's drag differ only in the size of one image at the
// pointer's height and where it is grabbed; the rest is here.
#include "document/model.h"
#include "workspace/layout.h"
#include "workspace/workspace.h"

#include <QImage>
#include <optional>
#include <vector>

namespace tv::workspace {

// The image of the slides dragged out of `pane` of the document, drawn at the pointer (x, y) at
// the size dragSizeAt gives there. Every slot of the page at the press (drag.pageOffsetAtPress()) whose
// slide is selected, and the pressed slot (drag.dragSlot), keep their arrangement scaled from the pressed slot's size, the pressed
// one under the pointer at the grab point. The last image (drag.dragImage*) is taken away from
// picOffscreen (restored from picBackground); while drag.dragging the thumbnails (`pictures`,
// slide i in element i) are drawn there, else only taken away. The area of the old and the new
// image goes to picMain and the host hears of it; drag.dragImage* keep the new box. Only slides
// within the pane's count take part; without a document, with the pane not laid out, or with a
// pressed slot off the page or of no size, nothing is drawn.
void drawDragImage(Workspace& ws, Pane pane, const DocumentState* doc, const std::vector<QImage>* pictures, double x,
                   double y);

// The size of one dragged thumbnail with the pointer at height y, and the grab point at that size,
// for slides dragged out of pane `home`: the bank's slot size above the bank's last row, the
// show's below the show's first row, and across the band between them a size moving from the one
// to the other (a band of no height is crossed at once). In the home pane's own size the grab is
// where the slot was pressed (drag.dragOffsetX, Y); in the other's it is scaled and rounded to the
// nearest pixel; across the band it is scaled and cut to whole pixels. While the other pane has
// no slots laid out the home pane's size holds everywhere. Nothing when the home pane has no
// slots of a size.
struct DragSize {
    double w = 0, h = 0, grabX = 0, grabY = 0;
};
std::optional<DragSize> dragSizeAt(const Workspace& ws, Pane home, double y);

}  // namespace tv::workspace
