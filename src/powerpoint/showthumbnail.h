#pragma once
// A show thumbnail, made one way whichever road the slide came by (added from the bank, read
// from a file, rebuilt, made again after a template or an edit): the engine draws the slide at
// the show's own thumbnail size into the slide's thumbnail file, and the picture is read back.
// A picture of another size (an older file, an engine that rounds) is brought to the show's size
// smoothly, so every pixel takes in the lines it covers and small text stays legible.
#include "platform/office/engine.h"

#include <QImage>
#include <QSize>
#include <QString>

namespace tv {

struct ShowThumbnail {
    office::Result<> exported;  // the engine's answer: lost() when the engine went
    QImage picture;             // at the show's size; black when no picture could be had
    bool made = false;          // the picture is the slide's own
};

// Slide `index` of `presentation` exported to `path` at `size` and read back.
ShowThumbnail makeShowThumbnail(office::OfficeEngine& engine, office::PresentationId presentation, int index,
                                const QString& path, QSize size);

// A picture of a slide brought to a thumbnail size (the show's or the bank's): smoothly, so every
// pixel takes in the lines it covers; a picture of that size already is taken as it is.
QImage fitThumbnail(const QImage& picture, QSize size);

}  // namespace tv
