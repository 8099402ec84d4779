#pragma once
// The notes window's logic: which slide's notes it shows, the line shown when there are none, and
// the layout of its two controls for a window size.
#include <QSize>
#include <QString>

namespace tv::presenting {

inline const QString kNoNotesSorry = QStringLiteral("Sorry, there are no notes available for this slide...");

// The text the window shows for the notes read.
inline QString notesWindowText(const QString& notes) { return notes.isEmpty() ? kNoNotesSorry : notes; }

// Which slide's notes are read: the show slide under the pointer wins over the bank slide.
struct NotesSource {
    enum Pane { None, Bank, Show } pane = None;
    int slide = 0;
};
NotesSource notesSource(int bankOffset, int bankSlot, int bankCount, int showOffset, int showSlot, int showCount);

// The layout for a window of `outer` pixels (each side taken as at least 200): the button at the
// bottom, centred (its left may end in a half pixel), the text above it over the whole width.
struct NotesLayout {
    int width = 0, height = 0;  // the sizes the layout worked with
    double buttonLeft = 0;
    int buttonTop = 0;
    int textWidth = 0;
    int textHeight = 0;
};
NotesLayout notesLayout(QSize outer, QSize button);

}  // namespace tv::presenting
