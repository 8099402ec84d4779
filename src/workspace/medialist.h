#pragma once
// The presentation list of the library panel (panelRects element 0): rows 18 pixels high from
// the panel's top, scrolled by pptListOffset entries. Its row hit test, and the hover refresh
// that puts the clean picture of the panel back on the screen after a pointer move.
#include "workspace/layout.h"
#include "workspace/workspace.h"

namespace tv::workspace {

constexpr int kMediaListRowHeight = 18;

// getPPTIndex: the row (from 1) under the point, or 0 when the point is on no row that holds an
// entry. Row i covers, both edges inside, x from the panel's left to its right and y from
// top + (i - 1) x 18 to 18 below that (each rounded, halves to even); a point on the line between
// two rows belongs to the lower one. There are Int(height / 18) + 1 rows; a row whose entry
// (offset + row) is past the list's entries gives 0.
int mediaListRowAt(const PanelRect& list, int listOffset, int entryCount, double x, double y);

// highlightMenuPPT: with the controls enabled, the list redraws itself (it draws nothing of its
// own yet) and the library panel's rectangle is copied from picBackground to picMain. Returns
// whether it ran; the caller then gives the main picture the default pointer.
bool highlightMenuPPT(Workspace& ws);

}  // namespace tv::workspace
