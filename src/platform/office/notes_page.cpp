#include "platform/office/notes_page.h"

namespace tv::office {

namespace {

// Shapes of a notes page whose text is never the notes: the placeholders the notes master puts
// on every page, and the page's picture of the slide.
bool neverNotes(const QString& type) {
    static const QLatin1String kinds[] = {
        QLatin1String("com.sun.star.presentation.HeaderShape"),
        QLatin1String("com.sun.star.presentation.FooterShape"),
        QLatin1String("com.sun.star.presentation.DateTimeShape"),
        QLatin1String("com.sun.star.presentation.SlideNumberShape"),
        QLatin1String("com.sun.star.presentation.PageShape"),
    };
    for (const QLatin1String& k : kinds)
        if (type == k) return true;
    return false;
}

}  // namespace

int notesShapeIndex(const QList<QString>& textShapeTypes) {
    const QLatin1String body(kNotesBodyShapeType);
    for (int i = 0; i < textShapeTypes.size(); ++i)
        if (textShapeTypes[i] == body) return i;
    for (int i = int(textShapeTypes.size()) - 1; i >= 0; --i)
        if (!neverNotes(textShapeTypes[i])) return i;
    return -1;
}

}  // namespace tv::office
