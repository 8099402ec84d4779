#pragma once
// What the slide pop-up menu asks of the engine: whether a show slide carries a link shape (its
// second shape, with a hyperlink click action) and whether that shape shows; switching it; and
// a slide's picture for the quick preview.
#include "platform/office/engine.h"

#include <QImage>
#include <QSize>
#include <QString>

namespace tv {

enum class LinkShape {
    Unknown,  // the engine could not be asked (or failed to answer)
    None,     // not exactly two shapes, or no hyperlink address on the second
    Visible,
    Hidden,
};

LinkShape probeLinkShape(office::OfficeEngine& engine, office::PresentationId presentation, int slide);

// The link entry chosen: the second shape of the slide shown when the entry was not ticked,
// hidden when it was.
office::Result<> switchLinkShape(office::OfficeEngine& engine, office::PresentationId presentation, int slide,
                                 bool ticked);

// The slide exported at exactly `pixels` to `path` (overwritten) and read back.
office::Result<QImage> slidePreviewPicture(office::OfficeEngine& engine, office::PresentationId presentation, int slide,
                                           QSize pixels, const QString& path);

}  // namespace tv
