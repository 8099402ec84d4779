/*
 * Shows either the workspace's live picture or a deep copy taken by freeze(), painting black
 * wherever neither covers.
 */
#include "app/mainpicture.h"

#include <QPaintEvent>
#include <QPainter>

namespace tv {

MainPicture::MainPicture(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
}

void MainPicture::setPicture(const QImage* picture) {
    // Only the pointer is kept, so the image must live as long as it is set here.
    picture_ = picture;
    update();
}

void MainPicture::freeze() {
    frozenCopy_ = picture_ ? picture_->copy() : QImage();
    frozen_ = true;
    update();
}

void MainPicture::unfreeze() {
    frozen_ = false;
    frozenCopy_ = QImage();
    update();
}

void MainPicture::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    const QImage* shown = frozen_ ? &frozenCopy_ : picture_;
    const QRect r = event->rect();
    if (shown && !shown->isNull()) {
        // Image pixels map one-to-one to widget pixels, so only the exposed rectangle is copied.
        p.drawImage(r.topLeft(), *shown, r);
        // Whatever the picture does not cover (a resize not yet drawn) stays black.
        const QRegion rest = QRegion(r).subtracted(QRegion(shown->rect()));
        for (const QRect& part : rest) p.fillRect(part, Qt::black);
    } else {
        p.fillRect(r, Qt::black);
    }
}

}  // namespace tv
