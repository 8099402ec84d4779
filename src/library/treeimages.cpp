/*
 * Draws the library tree's small pictures in code instead of loading them. drawTreeImage makes a
 * transparent square pixmap, turns on antialiasing and scales the painter so a 16-unit grid fills
 * the pixmap. It then hands the painter to one private draw function, chosen by the image number.
 * The three document pictures share drawDocument, which paints the page and a coloured band that
 * each caller then marks in white. treeImageIcon calls drawTreeImage at three sizes and gathers
 * the non-null pixmaps into one icon.
 */
#include "library/treeimages.h"

#include "library/librarytree.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace tv {

namespace {

// Everything is drawn on a 16-unit grid and scaled to the asked size.
void drawFolder(QPainter& p, bool open) {
    // Pen widths are in grid units and scale with the painter: 0.8 becomes 1.6 pixels at size 32.
    // The back and tab come first so the front, drawn last, covers the back's lower part.
    const QColor edge(150, 110, 20);
    p.setPen(QPen(edge, 0.8));
    p.setBrush(QColor(238, 190, 70));
    p.drawRect(QRectF(1.5, 4.5, 13, 9));                       // back
    p.drawRect(QRectF(1.5, 3, 5.5, 1.5));                      // tab
    if (open) {
        p.setBrush(QColor(255, 222, 120));
        // The open front is slanted: its top edge at y 7 reaches x 15.5, past the back's right
        // edge at 14.5, so the folder looks tipped open.
        p.drawPolygon(QPolygonF({QPointF(3.5, 7), QPointF(15.5, 7), QPointF(13.5, 13.5),
                                 QPointF(1.5, 13.5)}));
    } else {
        p.setBrush(QColor(250, 208, 95));
        // The closed front covers the back from y 6 down to its bottom at 13.5.
        p.drawRect(QRectF(1.5, 6, 13, 7.5));
    }
}

// A page with a folded corner, and a coloured band marking the application.
void drawDocument(QPainter& p, const QColor& band) {
    p.setPen(QPen(QColor(90, 90, 90), 0.8));
    p.setBrush(Qt::white);
    // The top-right corner is cut from (10.5, 1.5) to (13.5, 4.5); the two lines below draw the
    // fold's inner edges.
    p.drawPolygon(QPolygonF({QPointF(3, 1.5), QPointF(10.5, 1.5), QPointF(13.5, 4.5),
                             QPointF(13.5, 14.5), QPointF(3, 14.5)}));
    p.drawLine(QPointF(10.5, 1.5), QPointF(10.5, 4.5));
    p.drawLine(QPointF(10.5, 4.5), QPointF(13.5, 4.5));
    // The band has no outline and starts at x 1, left of the page's edge at 3, so it sticks out
    // past the page. NoPen stays set when this returns, so the presentation's disc and pie are
    // drawn without outlines.
    p.setPen(Qt::NoPen);
    p.setBrush(band);
    p.drawRect(QRectF(1, 7, 9, 6));
}

void drawPresentation(QPainter& p) {
    drawDocument(p, QColor(208, 80, 30));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(3, 8, 4, 4));               // a pie: the presentation's mark
    p.setBrush(QColor(208, 80, 30));
    // drawPie takes angles in sixteenths of a degree: 90 * 16 is a quarter turn from three o'clock
    // counter-clockwise, which fills the top-right quarter of the white disc.
    p.drawPie(QRectF(3, 8, 4, 4), 0, 90 * 16);
}

void drawWordDocument(QPainter& p) {
    drawDocument(p, QColor(40, 90, 180));
    p.setPen(QPen(Qt::white, 1));
    // y takes 8, 10 and 12, so the lines sit at 8.5, 10.5 and 12.5, inside the band's height of 7
    // to 13.
    for (int y = 8; y <= 12; y += 2) p.drawLine(QPointF(2.5, y + 0.5), QPointF(8.5, y + 0.5));
}

void drawSpreadsheet(QPainter& p) {
    drawDocument(p, QColor(30, 130, 60));
    p.setPen(QPen(Qt::white, 0.8));
    // One horizontal and two vertical white lines split the band (x 1 to 10, y 7 to 13) into six
    // cells.
    p.drawLine(QPointF(1, 10), QPointF(10, 10));
    p.drawLine(QPointF(4, 7), QPointF(4, 13));
    p.drawLine(QPointF(7, 7), QPointF(7, 13));
}

void drawWebPage(QPainter& p) {
    p.setPen(QPen(QColor(20, 70, 150), 0.9));
    p.setBrush(QColor(90, 160, 230));
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(5, 1.5, 6, 13));
    p.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
    // The latitude lines are cut to 2.8 to 13.2: the circle (centre 8, radius 6.5) is about 5.7
    // units wide on each side at y 4.8 and 11.2, so they end just inside it.
    p.drawLine(QPointF(2.8, 4.8), QPointF(13.2, 4.8));
    p.drawLine(QPointF(2.8, 11.2), QPointF(13.2, 11.2));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 160, 70));
    p.drawEllipse(QRectF(3.5, 5.5, 4, 3.5));         // land
}

void drawPointer(QPainter& p) {
    p.setPen(QPen(Qt::black, 0.9));
    p.setBrush(Qt::white);
    p.drawPolygon(QPolygonF({QPointF(3, 1.5), QPointF(3, 13), QPointF(6, 10.2), QPointF(8.3, 14.5),
                             QPointF(10, 13.7), QPointF(7.8, 9.6), QPointF(11.5, 9.6)}));
}

void drawSlide(QPainter& p) {
    p.setPen(QPen(QColor(60, 60, 60), 0.8));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(1.5, 3, 13, 10));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 70, 150));
    p.drawRect(QRectF(2, 3.5, 12, 2.5));             // title bar
    p.setBrush(QColor(150, 150, 150));
    p.drawRect(QRectF(3.5, 7.5, 6, 1));              // body lines
    p.drawRect(QRectF(3.5, 9.5, 8, 1));
    p.setBrush(QColor(200, 60, 60));
    p.drawRect(QRectF(11, 7, 2, 4.5));               // the program's own mark
}

void drawPicture(QPainter& p) {
    p.setPen(QPen(QColor(60, 60, 60), 0.8));
    p.setBrush(QColor(170, 215, 245));
    p.drawRect(QRectF(1.5, 2.5, 13, 11));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(250, 210, 60));
    p.drawEllipse(QRectF(9.5, 4, 3, 3));             // sun
    p.setBrush(QColor(70, 140, 60));
    p.drawPolygon(QPolygonF({QPointF(2, 13), QPointF(6, 7), QPointF(9, 11), QPointF(11, 9),
                             QPointF(14, 13)}));
}

}  // namespace

QPixmap drawTreeImage(int image, int size) {
    // A null pixmap comes back for a number outside 1 to kTreeImageCount and for a size of zero or
    // less; treeImageIcon relies on this to skip unknown numbers.
    if (image < 1 || image > kTreeImageCount || size <= 0) return {};
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The scale maps the 16-unit grid onto the pixmap: at size 24 the factor is 1.5, so grid point
    // 16 lands on pixel 24.
    p.scale(size / 16.0, size / 16.0);
    switch (image) {
    case kTreeImageClosedFolder: drawFolder(p, false); break;
    case kTreeImagePpt: drawPresentation(p); break;
    case kTreeImageDoc: drawWordDocument(p); break;
    case kTreeImageOpenFolder: drawFolder(p, true); break;
    case kTreeImageXls: drawSpreadsheet(p); break;
    case kTreeImageWeb: drawWebPage(p); break;
    case kTreeImagePointer: drawPointer(p); break;
    case kTreeImageKvp: drawSlide(p); break;
    case kTreeImagePictures: drawPicture(p); break;
    default: break;
    }
    // Painting is finished before the pixmap is copied out to the caller.
    p.end();
    return pm;
}

QIcon treeImageIcon(int image) {
    QIcon icon;
    // For an unknown number every size gives a null pixmap, nothing is added and the icon stays
    // null.
    for (int size : {16, 24, 32}) {
        const QPixmap pm = drawTreeImage(image, size);
        if (!pm.isNull()) icon.addPixmap(pm);
    }
    return icon;
}

}  // namespace tv
