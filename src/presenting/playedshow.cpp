/*
 * Adapts the show's office process and the engine's played copy to the console's ConsoleShow
 * interface. Console slide numbers are turned into copy slides, and each read is cached per slide.
 * Lost results set the flags passed in by reference, which the caller checks after the show.
 */
#include "presenting/playedshow.h"

#include <cstdlib>
#include <iterator>

namespace tv::presenting {

PlayedShow::PlayedShow(office::OfficeEngine& engine, office::ShowOffice& shows, int S, int count,
                       office::PresentationId copy, QString tempDir, bool& lost, bool& engineLost)
    : engine_(engine), shows_(shows), S_(S), count_(count), copy_(copy), temp_(std::move(tempDir)), lost_(lost),
      engineLost_(engineLost) {}

std::optional<int> PlayedShow::position() {
    // A lost process stays lost: later reads return nothing without asking it again.
    if (lost_) return std::nullopt;
    // One call a read (the console reads every cycle): the position fails once the show has ended.
    const office::Result<int> p = shows_.position();
    if (p.lost()) lost_ = true;
    if (!p.ok()) return std::nullopt;
    return *p;
}

QString PlayedShow::notes(int slide) {
    if (!notes_.count(slide)) {
        const office::Result<QString> n = engine_.notesText(copy_, copySlide(slide));
        checkEngine(n);
        // A failed read is cached too, as empty notes, so it is not retried.
        notes_[slide] = n.valueOr(QString());
    }
    return notes_[slide];
}

int PlayedShow::shapeCount(int slide) {
    if (!shapes_.count(slide)) {
        const office::Result<int> n = engine_.shapeCount(copy_, copySlide(slide));
        checkEngine(n);
        shapes_[slide] = n.valueOr(0);
    }
    return shapes_[slide];
}

QString PlayedShow::linkAddress(int slide) {
    if (!links_.count(slide)) {
        QString address;
        // Only shape 2 is read; a slide with fewer shapes caches an empty address.
        if (shapeCount(slide) >= 2) {
            const office::Result<office::ShapeInfo> s = engine_.shape(copy_, copySlide(slide), 2);
            checkEngine(s);
            if (s.ok() && s->click.kind != office::ClickKind::None) address = s->click.address;
        }
        links_[slide] = address;
    }
    return links_[slide];
}

QImage PlayedShow::picture(int slide, QSize size) {
    const auto key = std::make_tuple(slide, size.width(), size.height());
    if (const auto kept = pictures_.find(key); kept != pictures_.end()) return kept->second;
    // Keep the neighbourhood of this slide only: a long show holds a handful of pictures.
    for (auto it = pictures_.begin(); it != pictures_.end();)
        it = std::abs(std::get<0>(it->first) - slide) > 3 ? pictures_.erase(it) : std::next(it);
    // Only the current-slide size writes currentslide.jpg, and every other size shares
    // nextslidepreview.jpg, so each export overwrites the previous file of its kind; the loaded
    // image is what is kept.
    const bool current = size == QSize(ConsoleGeometry::kCurrentW, ConsoleGeometry::kCurrentH);
    const QString path = temp_ + (current ? QStringLiteral("/currentslide.jpg") : QStringLiteral("/nextslidepreview.jpg"));
    const office::Result<> r = engine_.exportSlide(copy_, copySlide(slide), path, size);
    checkEngine(r);
    QImage img;
    // Failures are not cached, so the next request exports again.
    if (!r.ok() || !img.load(path)) return QImage();
    pictures_[key] = img;
    return img;
}

// Fills all three caches for a slide ahead of the console's reads.
void PlayedShow::prepare(int slide, QSize size) {
    (void)picture(slide, size);
    (void)notes(slide);
    (void)linkAddress(slide);
}

}  // namespace tv::presenting
