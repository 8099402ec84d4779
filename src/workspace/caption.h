#pragma once
// The caption of the bank: the name of the item it shows, one line above the bank panel.
#include "workspace/gdi.h"
#include "workspace/workspace.h"

#include <QString>

namespace tv::workspace {

// The text drawn for an item name (bankCaption): "Waste Bin" for exactly "bin.ppt"; otherwise the
// name less its three-character extension, whatever dots come before it ("Budget.ppt" gives
// "Budget", "v1.2.ppt" gives "v1.2"; "report.html", ".ppt" and "a.pp" stay whole).
QString captionText(const QString& itemName);

// The caption's rectangle for a reference rectangle: from (left - 10, 10) to (left + width,
// top + height), each rounded (halves to even). Its top is always 10, whatever top is given.
gdi::Rect captionRect(float left, float top, float width, float height);

// "Arial", 10 points, black, not bold.
void setCaptionFont(gdi::TextStyle& text);

// The right edge of the room the bank's caption has: the bank panel's right edge, or short of
// the bank's page counter and its back pager (when placed), and of the bank title's text.
float captionRoomRight(const Workspace& ws, float panelRight);

// The bank's caption for the bank panel as laid out now: its rectangle (the room left of the page
// counter and the title), and the item name drawn there with drawCaption.
gdi::Rect bankCaptionRect(const Workspace& ws);
void drawBankCaption(Workspace& ws, gdi::Surface& target, const QString& itemName);

// drawCaption: sets the caption font on picMain and copies it to picOffscreen and picBackground,
// then draws the caption on `target` (one of the three) in one line, left- and top-aligned, onto
// the frame (picFrame) put back under it first, so that it keeps its look however often the bank
// is drawn again over itself; a caption longer than the rectangle is cut to it with an ellipsis.
// The name is drawn as it is: an "&" in it is shown, not taken as an underline mark. An empty
// text draws nothing.
void drawCaption(Workspace& ws, gdi::Surface& target, const QString& text, float left, float top, float width,
                 float height);

}  // namespace tv::workspace
