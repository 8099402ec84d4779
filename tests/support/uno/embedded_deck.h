// A deck whose weight is the office's own embedded objects: spreadsheets with charts and many
// custom shapes, made at run time through a private office process of its own.
#pragma once

#include <QString>

namespace tvtest {

struct EmbeddedDeckShape {
    int slides = 68;
    // Embedded spreadsheets (Calc objects), spread over the slides; each has `sheets` sheets of
    // figures, and each sheet two charts of its figures.
    int spreadsheets = 20;
    int sheets = 3;
    // Custom shapes (stars, arrows, clouds, ...), each with a line of text, spread over the slides.
    int customShapes = 1000;
};

// Writes the deck as a ".ppt" (the office's PowerPoint 97 filter: the spreadsheets go into it as
// embedded workbooks, as in the decks PowerPoint users bring) at `path`. The office runs in
// `scratchDir` and is gone when this returns. An error text, empty on success.
QString makeEmbeddedObjectsDeck(const QString& path, const EmbeddedDeckShape& shape, const QString& scratchDir);

}  // namespace tvtest
