/*
 * Paints the application's built-in pictures with QPainter. These are the window's design scene
 * and the frame, bar and logo cuts taken from it, plus the empty slot, padlocks, pager keys,
 * splash, application icon, toolbar icons and link badges. The scene is drawn once into a
 * function-local static, and every cut copies from that cache and converts to opaque RGB32.
 * Toolbar and badge drawings go through IconPainter, which maps a unit grid to pixels.
 * shippedFiles gathers the pictures with their file names and storage kinds, and bmpWithAlpha
 * encodes an image as a 32-bit bitmap that keeps its alpha.
 */
#include "workspace/skinart.h"

#include "core/numeric.h"

#include <QColor>
#include <QDataStream>
#include <QFont>
#include <QFontMetricsF>
#include <QIODevice>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace tv::workspace::art {

namespace {

// The palette: a light steel window, deep blue panels, a graphite logo and a blue accent.
const QColor kFrameTopEdge(0xa9, 0xb2, 0xbf);
const QColor kFrameTop(0xe1, 0xe6, 0xec);
const QColor kFrameBase(0xc9, 0xd0, 0xda);
const QColor kFrameBottom(0xb7, 0xbf, 0xcb);
const QColor kPanel(0x1a, 0x29, 0x40);
const QColor kPanelSheen(0x25, 0x39, 0x57);
const QColor kPanelBorder(0x0c, 0x15, 0x24);
const QColor kPanelHighlight(0x33, 0x4a, 0x6d);
const QColor kEmptySlot(0x25, 0x38, 0x5a);
const QColor kAccent(0x3b, 0x82, 0xf6);
const QColor kAccentLight(0x7d, 0xb4, 0xff);
const QColor kAccentDark(0x1d, 0x5f, 0xd1);
const QColor kGraphiteTop(0x3a, 0x42, 0x50);
const QColor kGraphiteBottom(0x1f, 0x24, 0x2c);
const QColor kGraphiteEdge(0x14, 0x18, 0x1f);
const QColor kGraphiteHighlight(0x55, 0x5f, 0x70);

// Design geometry (pixels of the design picture).
const QRectF kLibraryCard(8, 52, 189, 301);   // x 8..196, y 52..352; the tree sits at 12..191, 62..348
const QRectF kBankCard(205, 27, 426, 310);    // x 205..630, y 27..336; the bank panel is 211..624, 26..335
const QRectF kShowCard(14, 359, 617, 101);    // x 14..630, y 359..459; the show panel is 20..624, 360..454
constexpr double kCardRadius = 7;
constexpr int kBarTop = 48;                   // the bar pictures are rows 48..61
constexpr int kBarHeight = 14;
constexpr int kLogoWidth = 180;
constexpr int kLogoHeight = 48;

QColor mix(const QColor& a, const QColor& b, double t) {
    // t is clamped to 0..1, so values outside give one of the two ends. Each channel, alpha
    // included, moves linearly from a to b; t 0.5 gives the midpoint of every channel.
    t = std::clamp(t, 0.0, 1.0);
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t), float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t), float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

// The window background: a top band fading into the flat base, a slightly darker bottom band.
QColor backgroundAt(int y) {
    // Row 0 is a one-pixel edge. Rows 1..39 fade from kFrameTop (t 0 at row 1) to kFrameBase (t 1
    // at row 39). The last 16 rows fade from base at kDesignHeight-16 to kFrameBottom on the last
    // row, where t is 15/15.
    if (y == 0) return kFrameTopEdge;
    if (y < 40) return mix(kFrameTop, kFrameBase, (y - 1) / 39.0);
    if (y >= kDesignHeight - 16) return mix(kFrameBase, kFrameBottom, (y - (kDesignHeight - 16)) / 15.0);
    return kFrameBase;
}

void paintBackground(QPainter& p, const QRect& area) {
    // Each one-pixel row gets the colour of its absolute y, so painting any part of the scene
    // yields the same rows as painting it whole.
    for (int y = area.top(); y <= area.bottom(); ++y) p.fillRect(QRect(area.left(), y, area.width(), 1), backgroundAt(y));
}

QImage canvas(int w, int h) {
    // The canvas starts fully transparent; callers that want an opaque result paint or fill every
    // pixel themselves.
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

QPainterPath roundedPath(const QRectF& r, double radius) {
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    return path;
}

// A soft shadow under a card: a few translucent layers, most of it below the card.
void paintShadow(QPainter& p, const QRectF& r, double radius) {
    p.setPen(Qt::NoPen);
    // Each layer widens the card by its left, top, right and bottom offsets and uses a radius one
    // larger. The first reaches 3 rows below the card, the second 2 and the third is shifted 1
    // down, so the overlapping layers build up darkest just under the bottom edge.
    const struct { double dx0, dy0, dx1, dy1; int alpha; } layers[] = {
        {-1, 0, 1, 3, 16}, {0, 0, 0, 2, 26}, {0, 1, 0, 1, 36}};
    for (const auto& l : layers) {
        p.setBrush(QColor(10, 20, 35, l.alpha));
        p.drawRoundedRect(r.adjusted(l.dx0, l.dy0, l.dx1, l.dy1), radius + 1, radius + 1);
    }
}

// A deep blue panel's shadow and body; returns the body's outline.
QPainterPath paintCardBody(QPainter& p, const QRectF& r) {
    // The shadow is painted first so the body covers it wherever the two overlap.
    paintShadow(p, r, kCardRadius);
    const QPainterPath path = roundedPath(r, kCardRadius);
    p.setPen(Qt::NoPen);
    p.setBrush(kPanel);
    p.drawPath(path);
    return path;
}

// A band of a vertical gradient over the card's top rows, inside its outline.
void paintCardBand(QPainter& p, const QPainterPath& outline, const QRectF& r, int rows, const QColor& top,
                   const QColor& bottom) {
    p.save();
    // Clipping to the rounded outline keeps the rectangular fill out of the card's corners.
    p.setClipPath(outline);
    // The gradient runs from the card's top to `rows` pixels lower; for the bank card with 22 rows
    // that is y 27..49.
    QLinearGradient band(0, r.top(), 0, r.top() + rows);
    band.setColorAt(0, top);
    band.setColorAt(1, bottom);
    p.fillRect(QRectF(r.left(), r.top(), r.width(), rows), band);
    p.restore();
}

void paintCardBorder(QPainter& p, const QRectF& r) {
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kPanelBorder, 1));
    // The half-pixel inset centres the 1-pixel pen on the card's outermost pixels instead of
    // straddling the edge, and the radius shrinks by the same half pixel to stay concentric.
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), kCardRadius - 0.5, kCardRadius - 0.5);
}

// A deep blue panel: body, a sheen over its first rows, a dark border and a light inner top edge.
void paintCard(QPainter& p, const QRectF& r, int sheenRows) {
    const QPainterPath path = paintCardBody(p, r);
    // A sheenRows of 0 or less skips the sheen; the show card uses 6 rows and the bank card 22.
    if (sheenRows > 0) paintCardBand(p, path, r, sheenRows, kPanelSheen, kPanel);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kPanelHighlight, 1));
    // The highlight covers only the straight part of the top edge, stopping kCardRadius short of
    // each end so it does not cross the rounded corners.
    p.drawLine(QPointF(r.left() + kCardRadius, r.top() + 1.5), QPointF(r.right() - kCardRadius, r.top() + 1.5));
    paintCardBorder(p, r);
}

// The library panel: a card whose top carries a blue accent band; its top lies under the bar.
void paintLibraryCard(QPainter& p) {
    const QRectF r = kLibraryCard;
    const QPainterPath path = paintCardBody(p, r);
    // A 4-row band from the light accent to the accent, then one dark accent row directly under it
    // at row 4, both clipped to the card's outline.
    paintCardBand(p, path, r, 4, kAccentLight, kAccent);
    p.save();
    p.setClipPath(path);
    p.fillRect(QRectF(r.left(), r.top() + 4, r.width(), 1), kAccentDark);
    p.restore();
    // The border is drawn last so it lies over both accent rows.
    paintCardBorder(p, r);
}

// The whole design picture, in premultiplied ARGB (opaque everywhere).
QImage designScene() {
    QImage img = canvas(kDesignWidth, kDesignHeight);
    QPainter p(&img);
    paintBackground(p, img.rect());
    // The background rows are painted before antialiasing is switched on; only the rounded cards
    // are antialiased.
    p.setRenderHint(QPainter::Antialiasing, true);
    // The library card is painted before the bank and show cards, so their shadows fall over it
    // where they meet.
    paintLibraryCard(p);
    paintCard(p, kBankCard, 22);
    paintCard(p, kShowCard, 6);
    p.end();
    return img;
}

const QImage& sceneCache() {
    // Built on the first call only and then shared, so every cut below comes from the same pixels.
    static const QImage scene = designScene();
    return scene;
}

QFont skinFont(double pixelSize, bool bold) {
    QFont f(QStringLiteral("Liberation Sans"));
    // The size is set in pixels, not points, so text scales exactly with the grid factor of the
    // icon it is drawn in.
    f.setPixelSize(clampToInt(pixelSize));
    f.setBold(bold);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

// Drawing on a grid of units, s pixels each, from an origin: the toolbar icons' 24-unit grid and
// the mark's 32-unit box.
struct IconPainter {
    QPainter& p;
    double s;
    QPointF origin{};
    // P and R turn grid units into pixels from the origin; with s 2 and origin (0,0), P(12,12) is
    // (24,24) and R(2,2,20,20) is a 40-pixel square at (4,4).
    QPointF P(double x, double y) const { return {origin.x() + x * s, origin.y() + y * s}; }
    QRectF R(double x, double y, double w, double h) const {
        return {origin.x() + x * s, origin.y() + y * s, w * s, h * s};
    }
    QPen pen(const QColor& c, double w) const {
        // Pen widths are given in grid units as well, so lines thicken with the icon's size.
        QPen pn(c, w * s);
        pn.setCapStyle(Qt::RoundCap);
        pn.setJoinStyle(Qt::RoundJoin);
        return pn;
    }
    // The path through these grid points, closed unless `closed` is false.
    QPainterPath path(const std::vector<QPointF>& points, bool closed = true) const {
        QPainterPath path;
        for (size_t i = 0; i < points.size(); ++i) {
            const QPointF at = P(points[i].x(), points[i].y());
            // The first point starts the path and each further point adds a straight segment to
            // it.
            if (i == 0) path.moveTo(at); else path.lineTo(at);
        }
        if (closed) path.closeSubpath();
        return path;
    }
    // A vertical gradient from grid row `top` to grid row `bottom`.
    QLinearGradient vertical(double top, double bottom, const QColor& from, const QColor& to) const {
        QLinearGradient g(P(0, top), P(0, bottom));
        g.setColorAt(0, from);
        g.setColorAt(1, to);
        return g;
    }
};

// The mark: two slides, the front one carrying a play triangle, in a square box.
void paintMark(QPainter& p, const QRectF& box) {
    // The mark's grid is 32 units across the box's width, so the logo's 30-pixel box gives s
    // 0.9375 and the splash's 72-pixel box gives s 2.25.
    const IconPainter ip{p, box.width() / 32.0, box.topLeft()};
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    // The back slide uses the light accent at alpha 200, so what lies under it shows faintly
    // through.
    p.setBrush(QColor(kAccentLight.red(), kAccentLight.green(), kAccentLight.blue(), 200));
    p.drawRoundedRect(ip.R(10, 3, 20, 15), 3 * ip.s, 3 * ip.s);
    QLinearGradient front(ip.R(2, 10, 22, 17).topLeft(), ip.R(2, 10, 22, 17).bottomRight());
    front.setColorAt(0, kAccent);
    front.setColorAt(1, kAccentDark);
    p.setBrush(front);
    p.drawRoundedRect(ip.R(2, 11, 23, 17), 3 * ip.s, 3 * ip.s);
    p.setBrush(Qt::white);
    // The triangle's tip is at unit (18,19.5), level with the vertical centre of the front slide,
    // which spans units 11..28.
    p.drawPath(ip.path({{11, 15}, {18, 19.5}, {11, 24}}));
    p.restore();
}

// "Tessavue" with its last three letters in the accent colour.
void paintWordmark(QPainter& p, const QPointF& baseline, double pixelSize, const QColor& main) {
    const QFont font = skinFont(pixelSize, true);
    p.save();
    p.setFont(font);
    p.setPen(main);
    p.drawText(baseline, QStringLiteral("Tessa"));
    p.setPen(kAccentLight);
    // The second part starts where the first ends, measured with the same font, so the two parts
    // read as one word.
    p.drawText(baseline + QPointF(QFontMetricsF(font).horizontalAdvance(QStringLiteral("Tessa")), 0),
               QStringLiteral("vue"));
    p.restore();
}

// A part of the design picture, opaque.
QImage designPart(int x, int y, int w, int h) {
    // The copy is converted from premultiplied ARGB to RGB32, which drops the alpha channel.
    return sceneCache().copy(x, y, w, h).convertToFormat(QImage::Format_RGB32);
}

}  // namespace

QImage frameDesign() { return sceneCache().convertToFormat(QImage::Format_RGB32); }

QImage framePiece(int index) {
    // An index outside 0..8 returns a null image.
    if (index < 0 || index > 8) return QImage();
    // Pieces are numbered column by column, so index 7 is column 2, row 1. Its x is the sum of the
    // widths of columns 0 and 1, and its y is the height of row 0.
    const int column = index / 3, rowIndex = index % 3;
    int x = 0;
    for (int c = 0; c < column; ++c) x += kColumnWidth[c];
    int y = 0;
    for (int r = 0; r < rowIndex; ++r) y += kRowHeight[r];
    int h = kRowHeight[rowIndex];
    if (index == 5) {
        // Drawn one row higher than pieces 2 and 8: one row more at its top.
        y -= 1;
        h += 1;
    }
    // For index 5 the piece starts at the sum of rows 0 and 1 minus one and is row 2's height plus
    // one.
    return designPart(x, y, kColumnWidth[column], h);
}

// The two bar halves sit side by side: the left covers x 0..99 and the right x 100..198, both rows
// kBarTop to kBarTop+kBarHeight-1.
QImage barLeft() { return designPart(0, kBarTop, 100, kBarHeight); }

QImage barRight() { return designPart(100, kBarTop, 99, kBarHeight); }

QImage logo() {
    // Drawn at x 12 of the window over the background's top rows; columns 10 and 170 are plain
    // so that the strip can be lengthened there.
    QImage img = sceneCache().copy(12, 0, kLogoWidth, kLogoHeight);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    // The pill is inset half a pixel so its 1-pixel edge lands on pixel centres. It spans rows
    // 4.5..43.5 of the 48-row strip, so the scene's background stays visible above and below it.
    const QRectF pill(0.5, 4.5, kLogoWidth - 1.0, 39);
    QLinearGradient body(0, pill.top(), 0, pill.bottom());
    body.setColorAt(0, kGraphiteTop);
    body.setColorAt(1, kGraphiteBottom);
    p.setBrush(body);
    p.setPen(QPen(kGraphiteEdge, 1));
    p.drawRoundedRect(pill, 9, 9);
    p.setPen(QPen(kGraphiteHighlight, 1));
    // The highlight stops 9 pixels from each end, the pill's corner radius.
    p.drawLine(QPointF(9, 5.5), QPointF(kLogoWidth - 9, 5.5));
    // The mark's 30-pixel box ends at x 46, and the wordmark's baseline starts at x 52 to its
    // right.
    paintMark(p, QRectF(16, 8, 30, 30));
    paintWordmark(p, QPointF(52, 32), 23, Qt::white);
    p.end();
    return img.convertToFormat(QImage::Format_RGB32);
}

QImage emptySlot() {
    // A flat 512 x 384 fill in the empty-slot colour, already opaque.
    QImage img(512, 384, QImage::Format_RGB32);
    img.fill(kEmptySlot);
    return img;
}

QImage padlock(bool closed) {
    QImage img = canvas(14, 16);
    // Filling with the panel colour before drawing leaves no transparent pixel in the result.
    img.fill(kPanel);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QColor colour = closed ? QColor(0xf2, 0xb8, 0x4b) : QColor(0x5b, 0xd0, 0x8a);
    p.setPen(QPen(colour, 1.6));
    p.setBrush(Qt::NoBrush);
    QPainterPath shackle;
    // Closed, both legs end at y 8 inside the body. Open, the arc is raised one pixel and the
    // right leg stops at 5.5, above the body's top at 7.5, leaving a visible gap.
    if (closed) {
        shackle.moveTo(4, 8);
        shackle.lineTo(4, 5.5);
        // The arc starts at 180 degrees and sweeps -180, which traces the ellipse's top half from
        // its left side to its right side.
        shackle.arcTo(QRectF(4, 2, 6, 7), 180, -180);
        shackle.lineTo(10, 8);
    } else {
        shackle.moveTo(4, 8);
        shackle.lineTo(4, 4.5);
        shackle.arcTo(QRectF(4, 1, 6, 7), 180, -180);
        shackle.lineTo(10, 5.5);
    }
    p.drawPath(shackle);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(2.5, 7.5, 9, 7), 1.5, 1.5);
    p.setBrush(kPanel);
    // The keyhole is a 2-pixel dot in the panel colour drawn over the body.
    p.drawEllipse(QRectF(6, 9.5, 2, 2));
    p.end();
    return img.convertToFormat(QImage::Format_RGB32);
}

QImage pagerButton(bool forward, int state, int size) {
    // A round-cornered key of the panel's blue with an arrow: white at rest, the accent's light
    // blue under the pointer, pressed a shade darker and one pixel lower, greyed when disabled.
    const int n = std::max(8, size);
    QImage img = canvas(n, n);
    img.fill(kFrameBase);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    // State 0 is disabled, 1 down, 2 over, and any other value is drawn as the resting key.
    const bool down = state == 1, over = state == 2, disabled = state == 0;
    const QRectF key(0.5, 0.5, n - 1.0, n - 1.0);
    QLinearGradient body(0, 0, 0, n);
    // Down darkens both ends of the gradient, while over lightens only its top.
    body.setColorAt(0, down ? kPanel : over ? kPanelHighlight : kPanelSheen);
    body.setColorAt(1, down ? kPanelBorder : kPanel);
    p.setPen(QPen(disabled ? kPanelHighlight : over ? kAccent : kPanelBorder, 1));
    p.setBrush(body);
    p.drawRoundedRect(key, 3.5, 3.5);
    const double shift = down ? 1.0 : 0.0;
    // The arrow's centre is nudged 0.75 pixel toward the side it points to, and pressing moves it
    // one pixel lower.
    const double cx = n / 2.0 + (forward ? 0.75 : -0.75), cy = n / 2.0 + shift;
    // The arrow's half-height is 22% of the key's size; for n 16, a is 3.52 and the arrow stands
    // about 7 pixels tall.
    const double a = n * 0.22;
    QPainterPath arrow;
    if (forward) {
        arrow.moveTo(cx - a * 0.8, cy - a);
        arrow.lineTo(cx + a * 0.9, cy);
        arrow.lineTo(cx - a * 0.8, cy + a);
    } else {
        arrow.moveTo(cx + a * 0.8, cy - a);
        arrow.lineTo(cx - a * 0.9, cy);
        arrow.lineTo(cx + a * 0.8, cy + a);
    }
    arrow.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(disabled ? kPanelHighlight : over ? kAccentLight : QColor(Qt::white));
    p.drawPath(arrow);
    p.end();
    return img.convertToFormat(QImage::Format_RGB32);
}

QImage splash() {
    const int W = 520, H = 320;
    QImage img = canvas(W, H);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    // The gradient runs from the top-left corner to a point 40% along the bottom edge, giving a
    // slanted fade.
    QLinearGradient bg(0, 0, W * 0.4, H);
    bg.setColorAt(0, QColor(0x1d, 0x2f, 0x4c));
    bg.setColorAt(1, QColor(0x0b, 0x14, 0x22));
    p.fillRect(img.rect(), bg);
    // A radial glow near the top right, fading from alpha 70 at its centre to nothing at a radius
    // of 60% of the width.
    QRadialGradient glow(QPointF(W * 0.78, H * 0.1), W * 0.6);
    glow.setColorAt(0, QColor(59, 130, 246, 70));
    glow.setColorAt(1, QColor(59, 130, 246, 0));
    p.fillRect(img.rect(), glow);
    // A few faint slide outlines in the background.
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 4; ++i) {
        // Each outline steps 34 pixels right and 26 down and is a little more opaque: alpha 26,
        // 34, 42 and 50.
        p.setPen(QPen(QColor(125, 180, 255, 26 + 8 * i), 1.2));
        p.drawRoundedRect(QRectF(300 + i * 34, 40 + i * 26, 150, 108), 6, 6);
    }
    paintMark(p, QRectF(48, 92, 72, 72));
    paintWordmark(p, QPointF(132, 148), 52, Qt::white);
    p.setFont(skinFont(16, false));
    p.setPen(QColor(0xc6, 0xd3, 0xe6));
    p.drawText(QPointF(50, 200), QStringLiteral("Build and give presentations"));
    p.drawText(QPointF(50, 222), QStringLiteral("from the slides you already have"));
    p.fillRect(QRectF(50, 252, 420, 1), QColor(125, 180, 255, 60));
    p.setFont(skinFont(12, false));
    p.setPen(QColor(0x8f, 0xa3, 0xbf));
    p.drawText(QPointF(50, 276), QStringLiteral("Starting\u2026"));
    p.setPen(QPen(QColor(0x0c, 0x15, 0x24), 1));
    // The half-pixel inset puts the 1-pixel frame on the image's outermost pixels.
    p.drawRect(QRectF(0.5, 0.5, W - 1, H - 1));
    p.end();
    return img.convertToFormat(QImage::Format_RGB32);
}

QImage appIcon(int size) {
    QImage img = canvas(size, size);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    // The icon is laid out on a 64-unit grid; size 256 gives s 4, a 240-pixel rounded square at
    // (8,8) and a 176-pixel mark.
    const double s = size / 64.0;
    QLinearGradient bg(0, 0, 0, size);
    bg.setColorAt(0, QColor(0x24, 0x37, 0x56));
    bg.setColorAt(1, QColor(0x12, 0x1d, 0x2f));
    p.setPen(Qt::NoPen);
    p.setBrush(bg);
    p.drawRoundedRect(QRectF(2 * s, 2 * s, 60 * s, 60 * s), 13 * s, 13 * s);
    paintMark(p, QRectF(10 * s, 10 * s, 44 * s, 44 * s));
    p.end();
    // The result stays premultiplied ARGB, so the corners outside the rounded square remain
    // transparent.
    return img;
}

namespace {

const QColor kPaper(0xfb, 0xfc, 0xfe);
const QColor kPaperEdge(0x7b, 0x88, 0x9b);
const QColor kLineGrey(0xa7, 0xb3, 0xc4);
const QColor kOutlineGrey(0x4b, 0x5a, 0x70);

void page(IconPainter& ip, const QColor& edge) {
    ip.p.setPen(ip.pen(edge, 1.2));
    ip.p.setBrush(kPaper);
    // The page outline has its top-right corner cut from (14.5,2.5) to (19.5,7.5). The fold is an
    // open three-point path, filled in a lighter grey over that corner.
    ip.p.drawPath(ip.path({{5, 2.5}, {14.5, 2.5}, {19.5, 7.5}, {19.5, 21.5}, {5, 21.5}}));
    ip.p.setBrush(QColor(0xdf, 0xe5, 0xee));
    ip.p.drawPath(ip.path({{14.5, 2.5}, {14.5, 7.5}, {19.5, 7.5}}, false));
}

void badgeCircle(IconPainter& ip, double cx, double cy, double r, const QColor& fill) {
    ip.p.setPen(ip.pen(Qt::white, 1.2));
    ip.p.setBrush(fill);
    // The circle is given by its centre and radii, all in grid units scaled by s.
    ip.p.drawEllipse(ip.P(cx, cy), r * ip.s, r * ip.s);
}

void letterTile(IconPainter& ip, const QColor& fill, const QString& letter) {
    ip.p.setPen(ip.pen(fill.darker(140), 1));
    ip.p.setBrush(ip.vertical(2, 22, fill.lighter(118), fill.darker(112)));
    ip.p.drawRoundedRect(ip.R(2.5, 3.5, 19, 17), 3.5 * ip.s, 3.5 * ip.s);
    ip.p.setPen(Qt::white);
    // The letter's size follows the grid, 13 units, which is 26 pixels at s 2.
    ip.p.setFont(skinFont(13 * ip.s, true));
    ip.p.drawText(ip.R(2.5, 3.5, 19, 17), Qt::AlignCenter, letter);
}

// A round button of the whole icon: a vertical gradient, outlined unless `edge` is NoPen.
void roundButton(IconPainter& ip, const QColor& top, const QColor& bottom, const QPen& edge) {
    ip.p.setPen(edge);
    ip.p.setBrush(ip.vertical(2, 22, top, bottom));
    ip.p.drawEllipse(ip.R(2, 2, 20, 20));
}

// The white "x" over the middle of a round button.
void cross(IconPainter& ip, double width) {
    ip.p.setPen(ip.pen(Qt::white, width));
    ip.p.drawLine(ip.P(8.5, 8.5), ip.P(15.5, 15.5));
    ip.p.drawLine(ip.P(15.5, 8.5), ip.P(8.5, 15.5));
}

void arrow(IconPainter& ip, bool left, const QColor& colour) {
    // The button has no outline. d is -1 for left and 1 for right, so the shaft runs from 12-5d to
    // 12+5d and both head strokes lead back from the tip.
    roundButton(ip, colour.lighter(120), colour, Qt::NoPen);
    ip.p.setPen(ip.pen(Qt::white, 2.4));
    const double d = left ? -1 : 1;
    ip.p.drawLine(ip.P(12 - 5 * d, 12), ip.P(12 + 5 * d, 12));
    ip.p.drawLine(ip.P(12 + 5 * d, 12), ip.P(12 + 0.5 * d, 7.5));
    ip.p.drawLine(ip.P(12 + 5 * d, 12), ip.P(12 + 0.5 * d, 16.5));
}

void playTriangle(IconPainter& ip, double cx, double cy, double size, const QColor& colour) {
    ip.p.setPen(Qt::NoPen);
    ip.p.setBrush(colour);
    // The triangle spans from cx-0.38·size to cx+0.55·size, so its bulk sits right of cx and it
    // looks centred in its circle.
    ip.p.drawPath(ip.path({{cx - size * 0.38, cy - size * 0.5}, {cx + size * 0.55, cy}, {cx - size * 0.38, cy + size * 0.5}}));
}

void globe(IconPainter& ip, const QRectF& unitBox) {
    // unitBox is in grid units; b is the same box in pixels.
    const QRectF b = ip.R(unitBox.x(), unitBox.y(), unitBox.width(), unitBox.height());
    // The gradient's centre is shifted up and left of the globe's centre, so the light spot sits
    // toward the upper left.
    QRadialGradient g(b.center() - QPointF(b.width() * 0.2, b.height() * 0.25), b.width() * 0.75);
    g.setColorAt(0, QColor(0x8c, 0xc4, 0xff));
    g.setColorAt(1, QColor(0x1d, 0x6f, 0xd8));
    ip.p.setPen(ip.pen(QColor(0x16, 0x55, 0xa8), 1));
    ip.p.setBrush(g);
    ip.p.drawEllipse(b);
    ip.p.setPen(ip.pen(QColor(255, 255, 255, 190), 1));
    ip.p.setBrush(Qt::NoBrush);
    // The meridian ring is an ellipse 44% of the globe's width, centred on it.
    ip.p.drawEllipse(QRectF(b.center().x() - b.width() * 0.22, b.top(), b.width() * 0.44, b.height()));
    ip.p.drawLine(QPointF(b.left(), b.center().y()), QPointF(b.right(), b.center().y()));
    ip.p.drawLine(QPointF(b.center().x(), b.top()), QPointF(b.center().x(), b.bottom()));
    const double dy = b.height() * 0.27;
    // Two parallels sit 27% of the height above and below the equator, each shortened by 10% of
    // the width at both sides.
    for (const double y : {b.center().y() - dy, b.center().y() + dy})
        ip.p.drawLine(QPointF(b.left() + b.width() * 0.1, y), QPointF(b.right() - b.width() * 0.1, y));
}

// Each known key is drawn on the 24-unit grid and returns true; an unknown key draws nothing and
// returns false.
bool paintIcon(IconPainter& ip, const QString& key) {
    QPainter& p = ip.p;
    if (key == QLatin1String("new")) {
        page(ip, kPaperEdge);
        badgeCircle(ip, 17.5, 17.5, 5, QColor(0x22, 0xa0, 0x5a));
        p.setPen(ip.pen(Qt::white, 1.6));
        p.drawLine(ip.P(17.5, 15), ip.P(17.5, 20));
        p.drawLine(ip.P(15, 17.5), ip.P(20, 17.5));
    } else if (key == QLatin1String("open")) {
        const QColor edge(0xb7, 0x7a, 0x12);
        p.setPen(ip.pen(edge, 1));
        p.setBrush(QColor(0xe8, 0xa7, 0x32));
        p.drawPath(ip.path({{2.5, 5}, {9, 5}, {11, 7}, {19.5, 7}, {19.5, 19.5}, {2.5, 19.5}}));
        p.setBrush(kPaper);
        p.setPen(ip.pen(kPaperEdge, 0.8));
        p.drawRect(ip.R(5, 8.5, 12, 8));
        p.setBrush(ip.vertical(10, 20, QColor(0xff, 0xd0, 0x6a), QColor(0xf0, 0xae, 0x35)));
        p.setPen(ip.pen(edge, 1));
        p.drawPath(ip.path({{5, 10.5}, {22.5, 10.5}, {19.5, 19.5}, {2.5, 19.5}}));
    } else if (key == QLatin1String("save")) {
        const QColor blue(0x25, 0x4f, 0x9c);
        p.setPen(ip.pen(QColor(0x1b, 0x3a, 0x73), 1));
        p.setBrush(ip.vertical(3, 21, QColor(0x4a, 0x7f, 0xd4), blue));
        p.drawPath(ip.path({{3.5, 3.5}, {17.5, 3.5}, {20.5, 6.5}, {20.5, 20.5}, {3.5, 20.5}}));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xe9, 0xee, 0xf5));
        p.drawRect(ip.R(7, 3.5, 9, 6));
        p.setBrush(blue);
        p.drawRect(ip.R(12.5, 4.5, 2, 4));
        p.setBrush(kPaper);
        p.drawRoundedRect(ip.R(6, 12.5, 12, 8), 1 * ip.s, 1 * ip.s);
        p.setPen(ip.pen(kLineGrey, 0.8));
        p.drawLine(ip.P(8, 15), ip.P(16, 15));
        p.drawLine(ip.P(8, 17.5), ip.P(16, 17.5));
    } else if (key == QLatin1String("email")) {
        p.setPen(ip.pen(kOutlineGrey, 1.1));
        p.setBrush(kPaper);
        p.drawRoundedRect(ip.R(2.5, 5.5, 19, 13), 1.5 * ip.s, 1.5 * ip.s);
        p.setPen(ip.pen(kAccent, 1.4));
        p.setBrush(Qt::NoBrush);
        p.drawPath(ip.path({{3.5, 6.5}, {12, 13}, {20.5, 6.5}}, false));
        p.setPen(ip.pen(kLineGrey, 1));
        p.drawLine(ip.P(3.5, 17.5), ip.P(9, 12.5));
        p.drawLine(ip.P(20.5, 17.5), ip.P(15, 12.5));
    } else if (key == QLatin1String("print")) {
        p.setPen(ip.pen(kPaperEdge, 1));
        p.setBrush(kPaper);
        p.drawRect(ip.R(6.5, 2.5, 11, 7));
        p.setPen(ip.pen(QColor(0x2e, 0x35, 0x40), 1));
        p.setBrush(ip.vertical(8, 18, QColor(0x6b, 0x77, 0x88), QColor(0x43, 0x4d, 0x5c)));
        p.drawRoundedRect(ip.R(2.5, 8.5, 19, 9), 2 * ip.s, 2 * ip.s);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x5b, 0xd0, 0x8a));
        p.drawEllipse(ip.R(17, 10.5, 2, 2));
        p.setPen(ip.pen(kPaperEdge, 1));
        p.setBrush(kPaper);
        p.drawRect(ip.R(6.5, 14.5, 11, 7));
        p.setPen(ip.pen(kLineGrey, 0.8));
        p.drawLine(ip.P(8.5, 17), ip.P(15.5, 17));
        p.drawLine(ip.P(8.5, 19.3), ip.P(13.5, 19.3));
    } else if (key == QLatin1String("ppt")) {
        letterTile(ip, QColor(0xd4, 0x4a, 0x1c), QStringLiteral("P"));
    } else if (key == QLatin1String("word")) {
        letterTile(ip, QColor(0x2b, 0x5f, 0xb8), QStringLiteral("W"));
    } else if (key == QLatin1String("excel")) {
        letterTile(ip, QColor(0x1f, 0x8a, 0x4c), QStringLiteral("X"));
    } else if (key == QLatin1String("web")) {
        globe(ip, QRectF(2.5, 2.5, 19, 19));
    } else if (key == QLatin1String("pic")) {
        p.setPen(ip.pen(kOutlineGrey, 1.1));
        p.setBrush(QColor(0xd9, 0xec, 0xff));
        p.drawRoundedRect(ip.R(2.5, 4.5, 19, 15), 1.5 * ip.s, 1.5 * ip.s);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xf5, 0xb9, 0x42));
        p.drawEllipse(ip.R(14.5, 6.5, 4, 4));
        p.setBrush(QColor(0x2f, 0x9e, 0x5b));
        p.drawPath(ip.path({{3, 19}, {9, 11}, {13, 16}, {15.5, 13.5}, {21, 19}}));
    } else if (key == QLatin1String("present_view")) {
        p.setPen(ip.pen(kOutlineGrey, 1.1));
        p.setBrush(ip.vertical(3, 16, QColor(0x2b, 0x3c, 0x57), QColor(0x16, 0x22, 0x35)));
        p.drawRoundedRect(ip.R(2.5, 3.5, 19, 13), 1.5 * ip.s, 1.5 * ip.s);
        p.setPen(ip.pen(kOutlineGrey, 1.6));
        p.drawLine(ip.P(12, 16.5), ip.P(12, 19.5));
        p.drawLine(ip.P(8, 20.5), ip.P(16, 20.5));
        playTriangle(ip, 12, 10, 7, kAccentLight);
    } else if (key == QLatin1String("present_edit")) {
        roundButton(ip, QColor(0x4c, 0xd3, 0x7f), QColor(0x17, 0x8f, 0x4a), ip.pen(QColor(0x11, 0x6b, 0x37), 1));
        playTriangle(ip, 12.6, 12, 9, Qt::white);
    } else if (key == QLatin1String("back") || key == QLatin1String("forward")) {
        arrow(ip, key == QLatin1String("back"), QColor(0x2d, 0x6c, 0xd6));
    } else if (key == QLatin1String("capture")) {
        p.setPen(ip.pen(QColor(0x2e, 0x35, 0x40), 1));
        p.setBrush(ip.vertical(6, 20, QColor(0x6b, 0x77, 0x88), QColor(0x3a, 0x43, 0x51)));
        p.drawRoundedRect(ip.R(2.5, 6.5, 19, 13), 2.5 * ip.s, 2.5 * ip.s);
        p.drawRect(ip.R(8, 4.5, 7, 2.5));
        p.setBrush(QColor(0x1c, 0x22, 0x2b));
        p.setPen(ip.pen(QColor(0xd9, 0xe2, 0xee), 1.2));
        p.drawEllipse(ip.P(12, 13), 4.2 * ip.s, 4.2 * ip.s);
        p.setPen(Qt::NoPen);
        p.setBrush(kAccentLight);
        p.drawEllipse(ip.P(12, 13), 2 * ip.s, 2 * ip.s);
    } else if (key == QLatin1String("refresh")) {
        const QColor green(0x22, 0xa0, 0x5a);
        p.setPen(ip.pen(green, 2.4));
        p.setBrush(Qt::NoBrush);
        // Arc angles are in sixteenths of a degree: the arc starts at 40 degrees and runs 290,
        // leaving a 70-degree gap on the right where the arrowhead is drawn.
        p.drawArc(ip.R(4.5, 4.5, 15, 15), 40 * 16, 290 * 16);
        p.setPen(Qt::NoPen);
        p.setBrush(green);
        p.drawPath(ip.path({{14, 2.5}, {20.5, 5.5}, {15, 10}}));
    } else if (key == QLatin1String("stop")) {
        std::vector<QPointF> corners;
        for (int i = 0; i < 8; ++i) {
            // Eight corners lie 45 degrees apart on a circle of radius 9.8 around (12,12).
            // Starting at 22.5 degrees gives the octagon flat top, bottom and side edges.
            const double a = (22.5 + 45.0 * i) * M_PI / 180.0;
            corners.emplace_back(12 + 9.8 * std::cos(a), 12 + 9.8 * std::sin(a));
        }
        p.setPen(ip.pen(QColor(0x9b, 0x1c, 0x1c), 1));
        p.setBrush(QColor(0xdc, 0x3b, 0x3b));
        p.drawPath(ip.path(corners));
        cross(ip, 2.2);
    } else if (key == QLatin1String("home")) {
        p.setPen(ip.pen(QColor(0x1b, 0x3a, 0x73), 1));
        p.setBrush(QColor(0x3b, 0x74, 0xd9));
        // The house outline runs from the roof peak through both eaves, which stick out past the
        // walls at x 5 and 19.
        p.drawPath(ip.path({{12, 3}, {21.5, 11.5}, {19, 11.5}, {19, 20.5}, {5, 20.5}, {5, 11.5}, {2.5, 11.5}}));
        p.setPen(Qt::NoPen);
        p.setBrush(kPaper);
        p.drawRoundedRect(ip.R(10, 14, 4, 6.5), 0.8 * ip.s, 0.8 * ip.s);
    } else if (key == QLatin1String("close")) {
        roundButton(ip, kGraphiteHighlight, kGraphiteBottom, ip.pen(kGraphiteEdge, 1));
        cross(ip, 2.4);
    } else {
        return false;
    }
    return true;
}

}  // namespace

QImage toolbarIcon(const QString& key, int size) {
    QImage img = canvas(size, size);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    // The grid has 24 units across, so size 48 gives s 2; the origin stays at the image's top-left
    // corner.
    IconPainter ip{p, size / 24.0};
    const bool known = paintIcon(ip, key);
    p.end();
    // An unknown key yields a null image instead of a blank transparent one.
    return known ? img : QImage();
}

QImage linkBadge(bool web) {
    const int W = 334, H = 58;
    QImage img = canvas(W, H);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    QLinearGradient g(0, 0, 0, H);
    g.setColorAt(0, QColor(0x25, 0x39, 0x57));
    g.setColorAt(1, QColor(0x14, 0x22, 0x37));
    p.setPen(QPen(kAccent, 2));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(1, 1, W - 2, H - 2), 12, 12);
    // With s 2 and the painter translated to (12,5), the 24-unit drawing fills a 48-pixel square
    // on the badge's left side.
    IconPainter ip{p, 2.0};
    p.save();
    p.translate(12, 5);
    // The document badge stands on the pages of Word documents and of workbooks alike: a page
    // with lines of text on it.
    if (web) {
        globe(ip, QRectF(1, 1, 22, 22));
    } else {
        page(ip, kPaperEdge);
        ip.p.setPen(ip.pen(kLineGrey, 1.2));
        // Three grey text lines across the page at rows 10.5, 13.5 and 16.5.
        for (const double y : {10.5, 13.5, 16.5}) ip.p.drawLine(ip.P(8, y), ip.P(16.5, y));
    }
    p.restore();
    p.setFont(skinFont(22, true));
    p.setPen(Qt::white);
    // The text box starts at x 68, right of the icon square, which ends at x 60.
    p.drawText(QRectF(68, 0, W - 80, H), Qt::AlignVCenter | Qt::AlignLeft,
               web ? QStringLiteral("Open web page") : QStringLiteral("Open document"));
    // A small arrow that says "follow the link".
    p.setPen(QPen(kAccentLight, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // A chevron pointing right, with its tip at (W-24, 29), half-way down the badge.
    p.drawLine(QPointF(W - 36, 22), QPointF(W - 24, 29));
    p.drawLine(QPointF(W - 24, 29), QPointF(W - 36, 36));
    p.end();
    return img;
}

QByteArray bmpWithAlpha(const QImage& image) {
    // Converting to non-premultiplied ARGB32 lets each pixel be written straight from the scanline
    // as one 32-bit word.
    const QImage img = image.convertToFormat(QImage::Format_ARGB32);
    const int w = img.width(), h = img.height();
    // Each pixel takes 4 bytes and 32-bit rows need no padding, so a 48 x 48 icon gives 9216
    // bytes.
    const quint32 pixelBytes = quint32(w) * quint32(h) * 4;
    const quint32 headerSize = 124;
    // Pixel data starts after the 14-byte file header and the 124-byte info header, at byte 138.
    const quint32 offset = 14 + headerSize;
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s.setByteOrder(QDataStream::LittleEndian);
    // File header: the two signature bytes, the total file size, two zero reserved words and the
    // pixel offset.
    s << quint8('B') << quint8('M') << quint32(offset + pixelBytes) << quint16(0) << quint16(0) << offset;
    // Info header: its own size, the width, a positive height meaning bottom-up rows, one plane,
    // 32 bits per pixel, bit-field compression, the pixel byte count, the resolutions and zero
    // palette counts.
    s << headerSize << qint32(w) << qint32(h) << quint16(1) << quint16(32) << quint32(3) /* bit fields */
      << pixelBytes << qint32(2835) << qint32(2835) << quint32(0) << quint32(0);
    s << quint32(0x00ff0000) << quint32(0x0000ff00) << quint32(0x000000ff) << quint32(0xff000000);
    s << quint32(0x73524742);  // colour space "sRGB"
    for (int i = 0; i < 9; ++i) s << quint32(0);  // end points
    s << quint32(0) << quint32(0) << quint32(0);  // gamma
    s << quint32(4) << quint32(0) << quint32(0) << quint32(0);  // intent, profile, reserved
    // A positive height means rows are stored bottom row first, so the loop walks y from h-1 down
    // to 0.
    for (int y = h - 1; y >= 0; --y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < w; ++x) s << quint32(line[x]);
    }
    return out;
}

std::vector<ShippedFile> shippedFiles() {
    std::vector<ShippedFile> files;
    // The frame, bar and logo pieces are stored as EncodedPng under the same names loadSkin reads,
    // without the "dat/" folder. The remaining pictures are stored as plain PNG or BMP, and c.dat
    // as text.
    for (int i = 0; i < 9; ++i)
        files.push_back({QStringLiteral("i%1.kvg").arg(i, 2, 10, QLatin1Char('0')), Storage::EncodedPng, framePiece(i), {}});
    files.push_back({QStringLiteral("r01.kvg"), Storage::EncodedPng, barLeft(), {}});
    files.push_back({QStringLiteral("r02.kvg"), Storage::EncodedPng, barRight(), {}});
    files.push_back({QStringLiteral("a01a.kvg"), Storage::EncodedPng, logo(), {}});
    files.push_back({QStringLiteral("sp.kvg"), Storage::PlainPng, splash(), {}});
    const char* browserKeys[] = {"back", "forward", "capture", "refresh", "stop", "home", "close"};
    // The browser icons are numbered from 1, so b01.kvg holds "back" and b07.kvg holds "close".
    for (int i = 0; i < 7; ++i)
        files.push_back({QStringLiteral("b%1.kvg").arg(i + 1, 2, 10, QLatin1Char('0')), Storage::PlainPng,
                         toolbarIcon(QString::fromLatin1(browserKeys[i])), {}});
    files.push_back({QStringLiteral("l02.kvg"), Storage::PlainPng, linkBadge(false), {}});
    files.push_back({QStringLiteral("l03.kvg"), Storage::PlainPng, linkBadge(true), {}});
    const char* mainKeys[] = {"new", "open", "save", "email", "print", "ppt", "word", "excel", "web", "pic",
                              "present_view", "present_edit"};
    for (const char* key : mainKeys)
        files.push_back({QStringLiteral("icon_%1.bmp").arg(QString::fromLatin1(key)), Storage::PlainBmp,
                         toolbarIcon(QString::fromLatin1(key)), {}});
    files.push_back({QStringLiteral("tessavue.png"), Storage::PlainPng, appIcon(256), {}});
    // The only text entry carries no picture, just the bytes "centre=0" and a CR LF line ending.
    files.push_back({QStringLiteral("c.dat"), Storage::Text, {}, QByteArrayLiteral("centre=0\r\n")});
    return files;
}

}  // namespace tv::workspace::art
