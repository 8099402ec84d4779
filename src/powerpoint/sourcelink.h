#pragma once
// The source link of a slide made from a Word document, an Excel workbook or a web page: the
// slide holds its content and, as its second and last shape, the link picture whose click opens
// the source. The source is named twice, by that click's address and by the slide's "linkpath"
// tag, from which a show takes its links: whatever points a source elsewhere (a document moved in
// the library, a broken link fixed) points both.
#include "platform/office/engine.h"

#include <QList>
#include <QString>

namespace tv {

// The slide tag that keeps the source of a slide's link.
inline const QString kLinkPathTag = QStringLiteral("linkpath");
// The link picture's place among the slide's shapes, from 1.
inline constexpr int kSourceLinkShape = 2;

// Whether a slide of these shapes carries a source link: two shapes, the second a picture with a
// click action.
bool carriesSourceLink(const QList<office::ShapeInfo>& shapes);

// Points the source link of `slide`, whose shapes are `shapes` (carriesSourceLink), at `source`:
// the link picture's click (its kind kept) and the "linkpath" tag (a tag of that name in other
// letters replaced).
office::Result<> repointSourceLink(office::OfficeEngine& engine, office::PresentationId p, int slide,
                                   const QList<office::ShapeInfo>& shapes, const QString& source);

}  // namespace tv
