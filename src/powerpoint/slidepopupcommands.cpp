/*
 * Thin wrappers over the office engine for the slide pop-up menu: probing and toggling the
 * visibility of a slide's second shape, and exporting a slide picture for the preview. Engine
 * failures are returned as results, and the probe turns them into LinkShape::Unknown.
 */
#include "powerpoint/slidepopupcommands.h"

#include <QFile>

namespace tv {

LinkShape probeLinkShape(office::OfficeEngine& engine, office::PresentationId presentation, int slide) {
    const office::Result<int> count = engine.shapeCount(presentation, slide);
    // A failed count maps to Unknown rather than None, so the caller can tell "no link" from
    // "could not ask".
    if (!count.ok()) return LinkShape::Unknown;
    if (count.value() != 2) return LinkShape::None;
    const office::Result<office::ShapeInfo> shape = engine.shape(presentation, slide, 2);
    if (!shape.ok()) return LinkShape::Unknown;
    // Both a hyperlink click and a non-empty address are needed. Any other click kind counts as no
    // link.
    if (shape->click.kind != office::ClickKind::Hyperlink || shape->click.address.isEmpty()) return LinkShape::None;
    return shape->visible ? LinkShape::Visible : LinkShape::Hidden;
}

office::Result<> switchLinkShape(office::OfficeEngine& engine, office::PresentationId presentation, int slide,
                                 bool ticked) {
    // Shape 2 is the same shape probeLinkShape reads. A ticked entry hides it and an unticked one
    // shows it.
    return engine.setShapeVisible(presentation, slide, 2, !ticked);
}

office::Result<QImage> slidePreviewPicture(office::OfficeEngine& engine, office::PresentationId presentation, int slide,
                                           QSize pixels, const QString& path) {
    // An old picture never stands in for a failed export.
    QFile::remove(path);
    const office::Result<> exported = engine.exportSlide(presentation, slide, path, pixels);
    if (!exported.ok()) return office::Result<QImage>(exported);
    QImage picture;
    // A successful export alone does not prove the file is a readable picture, so both a failed
    // load and a null image are reported as failures.
    if (!picture.load(path) || picture.isNull())
        return office::Result<QImage>::failure(QStringLiteral("the exported picture could not be read"));
    return picture;
}

}  // namespace tv
