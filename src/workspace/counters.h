#pragma once
// The page counters of the bank and the show: which slides the visible page shows and how many
// the pane holds, on one line ("13-24 of 30"), white on a box of the skin's panel
// colour, drawn into the rectangles of hot spots 18 (bank) and 19 (show).
#include "workspace/gdi.h"
#include "workspace/layout.h"

#include <QImage>
#include <QString>
#include <optional>

namespace tv::workspace {

// The counter's text: first shown slide, "-", last shown slide (cut to the count), " of " and the
// count; empty for a count of 0 or less. Nothing when
// the last slide of the page does not fit a 16-bit number.
std::optional<QString> pageCounterText(int offset, int count, int slotsPerPage);

// Which pane's counter.
enum class CounterPane { Bank, Show };

// The counter's colour box: the bottom-right pixel of frame piece 0.
gdi::ColorRef counterBackColour(const QImage& piece0);

// Draws one counter into `dst`, the bank's and the show's alike: the rectangle filled from the
// bottom-right pixel of piece 0, then the text centred in it in "Arial" 8 points, white, with
// word breaking, from the rectangle's top; the fill lies under every pixel of the text, which is
// so drawn on a fresh ground each time. `text` is the style of the picture drawn on; it is left
// in the counter's font. A rectangle of no width or height draws nothing.
void drawPageCounter(QImage& dst, gdi::TextStyle& text, const PanelRect& rect, const QImage& piece0,
                     const QString& counterText);

// Where the counters go. The bank's: a tab rising from the bank panel's top edge just left of the
// bank title's text, clear of the first row of slots at any window size. The show's: nothing yet
// (an empty rectangle draws no counter); the show grid places it.
PanelRect bankCounterRect(const WindowLayout& layout);
PanelRect showCounterRect(const WindowLayout& layout);

}  // namespace tv::workspace
