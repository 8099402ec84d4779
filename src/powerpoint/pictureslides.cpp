#include "powerpoint/pictureslides.h"

#include "core/pictureclaim.h"

#include <algorithm>
#include <cmath>

namespace tv {

QRectF fitPicture(QSizeF picture, QSizeF slide) {
    if (picture.width() <= 0 || picture.height() <= 0) return QRectF(QPointF(0, 0), slide);
    const double scale = std::min(slide.width() / picture.width(), slide.height() / picture.height());
    const double w = picture.width() * scale;
    const double h = picture.height() * scale;
    return QRectF(std::floor((slide.width() - w) / 2), std::floor((slide.height() - h) / 2), w, h);
}

office::Result<> importPicture(office::OfficeEngine& engine, office::PresentationId p, const QString& path) {
    // Checked before the office reads it: a header claiming a picture far beyond any photo would
    // keep the office decoding grey for seconds and hundreds of megabytes, and a JPEG cut short
    // would be placed with its missing part grey.
    if (!pictureFitsToPlace(path, kPlacedPictureMaxPixels))
        return office::Result<>::failure(QStringLiteral("cannot read the picture %1").arg(path));
    const auto count = engine.slideCount(p);
    if (!count.ok()) return count;
    const int n = count.value() + 1;
    office::Result<> r = engine.addSlide(p, n, office::SlideLayout::Blank);
    if (!r.ok()) return r;
    auto undo = [&](const office::Result<>& failure) {
        if (!failure.lost()) (void)engine.deleteSlide(p, n);
        return failure;
    };
    r = engine.setSlideBackground(p, n, Qt::black);
    if (!r.ok()) return undo(r);
    const auto shape = engine.addPicture(p, n, path, QRectF(0, 0, -1, -1));
    if (!shape.ok()) return undo(shape);
    const auto info = engine.shape(p, n, shape.value());
    if (!info.ok()) return undo(info);
    const auto size = engine.slideSize(p);
    if (!size.ok()) return undo(size);
    r = engine.setShapeGeometry(p, n, shape.value(), fitPicture(info->geometry.size(), size.value()));
    if (!r.ok()) return undo(r);
    return office::Result<>::success();
}

}  // namespace tv
