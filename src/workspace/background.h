#pragma once
// The window background drawn from the skin: the frame of nine pieces joined by stretching
// one-pixel rows and columns (nothing is tiled, so the cost does not depend on the window size),
// the bar and the logo strip of the library column, and the two panel titles. Every transfer is a
// plain copy; every stretch is nearest-neighbour.
#include "workspace/gdi.h"
#include "workspace/layout.h"
#include "workspace/skin.h"

namespace tv::workspace {

// The whole frame: the nine pieces, then the fourteen stretches between them, in that order.
void drawWindowFrame(QImage& dst, const Skin& skin, const FrameGrowth& g);

// The middle and bottom rows of the frame only (pieces 1, 2, 4, 5, 7, 8 and the stretches that
// join them), as the show panel's own redraw paints them.
void drawShowFrame(QImage& dst, const Skin& skin, const FrameGrowth& g);

// What the bank panel's own redraw paints: pieces 3, 4, 6 and 7 and the stretches between them
// that make up the bank panel's region, its flat interior from one pixel of piece 6.
void drawBankFrame(QImage& dst, const Skin& skin, const FrameGrowth& g);

// The colour of the library panel's frame for the bank's document type (exact comparison):
// "ppt" (66, 6, 6), "doc" (11, 20, 97), "htm" (7, 62, 130), "xls" (2, 63, 39), anything else
// (0, 12, 66).
gdi::ColorRef documentTypeColour(const QString& docType);

// The bar under the logo: its left end, its right end, then the left end's last column
// stretched over the middle.
void drawBar(QImage& dst, const Skin& skin, const WindowLayout& layout);

// The logo strip's segments for the layout's centring mode.
void drawLogoStrip(QImage& dst, const Skin& skin, const WindowLayout& layout);

// The text state the titles are drawn with: "Arial", 10 points, black, not bold.
void setTitleFont(gdi::TextStyle& text);

// One panel title, right-aligned in its rectangle (a doubled ampersand shows as one), drawn onto
// `ground` (the frame without the title): the pixels the text covers are put back from it first,
// so a title drawn again looks as at first. Returns the area it drew (gdi::textBox).
gdi::Rect drawPanelTitle(gdi::Surface& dst, const QImage& ground, const QString& title, gdi::Rect rect);

}  // namespace tv::workspace
