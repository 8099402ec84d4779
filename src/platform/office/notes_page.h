#pragma once
// Which shape of a slide's notes page holds the slide's notes. Pure logic: the LibreOffice engine
// feeds it the page's text shapes, whether it reads them one by one or in one script run, and
// reads and writes the notes through the shape it names.
//
// The notes are the notes body placeholder ("com.sun.star.presentation.NotesShape"), wherever the
// page puts it: decks made by PowerPoint list the header, footer, date and slide number
// placeholders before or after it, and those are no notes. A page without a body gives the last
// text shape that is no such placeholder (a text box someone drew there).
#include <QList>
#include <QString>

namespace tv::office {

// The shape type of the notes body placeholder.
inline constexpr const char* kNotesBodyShapeType = "com.sun.star.presentation.NotesShape";

// `textShapeTypes`: the shape type of every shape of the notes page that holds text, in the
// page's order (the page's picture of the slide may be among them). The position in that list of
// the shape that holds the notes; -1 when none does.
int notesShapeIndex(const QList<QString>& textShapeTypes);

}  // namespace tv::office
