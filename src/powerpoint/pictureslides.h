#pragma once
// Picture slides: a picture presentation (".kv4") holds one picture per slide on a black
// background. importPicture appends one such slide to an open presentation and fits the picture
// inside the slide.
#include "platform/office/engine.h"

#include <QRectF>
#include <QSizeF>
#include <QString>

namespace tv {

// Where a picture of its own size `picture` goes on a slide of `slide` size: scaled by the
// smaller of the two scale factors, so it fits whole, and centred; the offsets are whole points
// (rounded down).
QRectF fitPicture(QSizeF picture, QSizeF slide);

// Appends a blank slide with a black background to `p` holding the picture at `path`, fitted.
// A picture that claims more than kPlacedPictureMaxPixels, or a JPEG cut short
// (core/pictureclaim.h pictureFitsToPlace), fails before the office reads it, as a picture the
// office cannot read does. On failure the slide is taken out again, so a failed picture leaves no
// empty slide.
office::Result<> importPicture(office::OfficeEngine& engine, office::PresentationId p, const QString& path);

}  // namespace tv
