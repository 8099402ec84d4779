/*
 * Exports one slide through the engine, reads the file back and fits it to the given size. A black
 * picture of that size stands in when none could be read.
 */
#include "powerpoint/showthumbnail.h"

namespace tv {

ShowThumbnail makeShowThumbnail(office::OfficeEngine& engine, office::PresentationId presentation, int index,
                                const QString& path, QSize size) {
    ShowThumbnail out;
    out.exported = engine.exportSlide(presentation, index, path, size);
    QImage file;
    // The file is read only after a successful export, so a stale file left at the path is never
    // taken.
    if (out.exported.ok()) file.load(path);
    out.made = !file.isNull();
    if (out.made) {
        out.picture = fitThumbnail(file, size);
    } else {
        out.picture = QImage(size, QImage::Format_RGB32);
        out.picture.fill(Qt::black);
    }
    return out;
}

QImage fitThumbnail(const QImage& picture, QSize size) {
    if (picture.isNull() || picture.size() == size) return picture;
    return picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

}  // namespace tv
