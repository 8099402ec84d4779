/*
 * Pure functions for the notes window: which slide's notes to read, and where its two controls go.
 */
#include "presenting/notes.h"

#include <algorithm>
#include <cmath>

namespace tv::presenting {

NotesSource notesSource(int bankOffset, int bankSlot, int bankCount, int showOffset, int showSlot, int showCount) {
    NotesSource source;
    const int b = bankOffset + bankSlot;
    if (bankSlot > 0 && b >= 1 && b <= bankCount) source = {NotesSource::Bank, b};
    const int s = showOffset + showSlot;
    // Checked after the bank, so a valid show slide overrides it; a slot of 0 means none.
    if (showSlot > 0 && s >= 1 && s <= showCount) source = {NotesSource::Show, s};
    return source;
}

NotesLayout notesLayout(QSize outer, QSize button) {
    NotesLayout l;
    l.width = std::max(outer.width(), 200);
    l.height = std::max(outer.height(), 200);
    // Example: window 241x297 with a 153x33 button gives top 224, left 44, text 233x218.
    l.buttonTop = l.height - (button.height() + 40);
    l.buttonLeft = std::floor(double(l.width - button.width())) / 2.0;
    l.textWidth = l.width - 8;
    l.textHeight = l.buttonTop - 6;
    return l;
}

}  // namespace tv::presenting
