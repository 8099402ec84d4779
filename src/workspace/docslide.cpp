/*
 * Draws one page of a paged text document as a slide, and shapes a window with a hole.
 * drawDocSlide uses DocumentPages in a fixed order: setZoom with the fitting zoom, renderPage,
 * then zoom() read back for the letterbox. An implementation that changes the zoom is therefore
 * centred by the zoom it actually used. TextDocumentPages draws a page by scaling a painter and
 * clipping it to that page's band of the QTextDocument. punchHoleRegion gives the shape, and
 * punchHole applies it and centres the window on its screen.
 */
#include "workspace/docslide.h"

#include "core/numeric.h"

#include "workspace/gdi.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTextDocument>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace tv::workspace {

int fittingZoom(QSize picture, QSizeF page) {
    // A page of no width or height gives 100 and keeps the division below from being by zero.
    if (page.width() <= 0 || page.height() <= 0) return 100;
    // A 640 x 480 picture and an 816 x 1056 page give Int(78.43) = 78 and Int(45.45) = 45, so the
    // zoom is 45.
    const int zx = floorToInt(100.0 * picture.width() / page.width());
    const int zy = floorToInt(100.0 * picture.height() / page.height());
    return std::min(zx, zy);
}

Letterbox letterbox(QSize picture, QSizeF page, int zoomPercent) {
    Letterbox l;
    l.upright = page.width() <= page.height();
    // Centred by the page's drawn size: the extent of the page at the zoom it was drawn with.
    const double extent = l.upright ? picture.width() : picture.height();
    // Continuing that example, the upright page is drawn 0.45 x 816 = 367.2 wide in 640, so the
    // shift is Int(136.4) = 136.
    const double drawn = zoomPercent / 100.0 * (l.upright ? page.width() : page.height());
    // A page drawn larger than the picture would give a negative shift, held at 0.
    l.shift = std::max(0, floorToInt((extent - drawn) / 2));
    return l;
}

void drawDocSlide(QImage& picture, int page, DocumentPages& document) {
    if (picture.isNull()) return;
    picture = gdi::asPicture(picture);
    const QSizeF pageSize = document.pageSize();
    document.setZoom(fittingZoom(picture.size(), pageSize));
    document.renderPage(picture, page);

    // The zoom is read back from the document rather than taken from the fitted value.
    const Letterbox l = letterbox(picture.size(), pageSize, document.zoom());
    const int w = picture.width(), h = picture.height(), d = l.shift;
    if (d < 1) return;
    if (l.upright) {
        // The page, drawn from the top left corner, is moved by d within the same picture; the two
        // bands then blacken d columns on each side.
        gdi::bitBlt(picture, d, 0, w - d, h, picture, 0, 0);
        gdi::patBlt(picture, 0, 0, d, h, gdi::Rop::Blackness);
        gdi::patBlt(picture, w - d, 0, d, h, gdi::Rop::Blackness);
    } else {
        gdi::bitBlt(picture, 0, d, w, h - d, picture, 0, 0);
        gdi::patBlt(picture, 0, 0, w, d, gdi::Rop::Blackness);
        gdi::patBlt(picture, 0, h - d, w, d, gdi::Rop::Blackness);
    }
}

QSizeF TextDocumentPages::pageSize() const { return doc_.pageSize(); }

void TextDocumentPages::renderPage(QImage& picture, int page) {
    // The whole picture is whitened first, so everything outside the page stays white.
    picture.fill(Qt::white);
    const QSizeF size = doc_.pageSize();
    if (size.width() <= 0 || size.height() <= 0 || page < 1) return;
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    const double scale = zoom_ / 100.0;
    p.scale(scale, scale);
    // Page n is the nth band of page height in document coordinates; with pages 1056 high, page 3
    // starts at 2112 and is translated up to the top.
    const QRectF pageRect(0, (page - 1) * size.height(), size.width(), size.height());
    p.translate(0, -pageRect.top());
    p.setClipRect(pageRect);
    doc_.drawContents(&p, pageRect);
}

QRegion punchHoleRegion(QSize window) {
    const int w = window.width(), h = window.height();
    const QRegion whole(0, 0, w, h);
    // For 800 x 600, the ellipse's box is at (200, 150) and is 400 x 300.
    const QRegion hole(w / 4, h / 4, w * 3 / 4 - w / 4, h * 3 / 4 - h / 4, QRegion::Ellipse);
    return whole.subtracted(hole);
}

void punchHole(QWidget& window) {
    const QSize size = window.size();
    window.setMask(punchHoleRegion(size));
    // In Qt, changing the flags of a visible widget hides it, which is why show() comes last.
    window.setWindowFlags(window.windowFlags() | Qt::WindowStaysOnTopHint);
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect s = screen->geometry();
        // On a 1920 x 1080 screen at the origin, an 800 x 600 window goes to (560, 240).
        window.move(s.x() + s.width() / 2 - size.width() / 2, s.y() + s.height() / 2 - size.height() / 2);
    }
    window.resize(size);
    window.show();
}

}  // namespace tv::workspace
