#pragma once
// The hot spots: buttons drawn on the main picture, numbered 0 to 32, each with a rectangle
// (buttonRects), a state it is drawn in (buttonState) and a resting state (buttonBaseState).
// States: 0 disabled, 1 down, 2 over, 3 up. The pictures come from the skin, one per state.
//
// The hot spots this window places: 18 and 19 hold the page counters of the bank and the show,
// and beside each counter two pager buttons, back on its left and forward on its right (16 and
// 17 for the bank, 14 and 15 for the show). The others have no rectangle and draw nothing.
#include "workspace/workspace.h"

#include <QRect>
#include <QtGlobal>
#include <array>

namespace tv::workspace {

constexpr qint16 kHotSpotDisabled = 0;
constexpr qint16 kHotSpotDown = 1;
constexpr qint16 kHotSpotOver = 2;
constexpr qint16 kHotSpotUp = 3;

// The quick preview's two hot spots: off again with every left release.
inline constexpr std::array<int, 2> kQuickPreviewHotSpots{12, 13};

// The states a window starts with: hot spots 2, 5, 10 and 24 to 27 up, every other one of 1 to 30
// disabled; 0, 31 and 32 disabled. The same for both tables.
void initialHotSpotStates(Workspace& ws);

// Hot spots 1, 3, 4 and 6 follow the show: disabled while it holds no slide, up otherwise (in both
// tables).
void updateShowButtons(Workspace& ws, int showCount);

// Hot spot i in its current state onto `target` (the skin's picture of that state, from its top
// left corner at the rectangle's size). The counters (18, 19) and hot spots without a picture or
// without a rectangle draw nothing.
void drawHotSpot(Workspace& ws, int i, gdi::Surface& target);
// Hot spot i into picOffscreen; with `refresh` its rectangle is carried on to picBackground and
// picMain.
void redrawButton(Workspace& ws, int i, bool refresh);

// Every hot spot 1 to 30 back to its resting state, except the one under the pointer, which is
// lit (over) when it rests up; each hot spot whose state changed is drawn again on all three
// pictures.
void hoverHotSpots(Workspace& ws, int hotButton);

// The pager buttons placed beside the two counters (after the counters' rectangles are set).
void placePagerButtons(Workspace& ws);

// A pane's counter and its two pager buttons drawn onto `target`; the area they cover.
QRect redrawPaneControls(Workspace& ws, Pane pane, gdi::Surface& target);

// The width and height of a counter: room for "9999-9999 of 9999" on one line.
constexpr float kCounterWidth = 104;
constexpr float kCounterHeight = 17;
constexpr int kPagerButtonSize = 17;
constexpr int kPagerButtonGap = 3;

}  // namespace tv::workspace
