/*
 * Carries out the workspace's pixel rules on 32-bit pixels, read and written row by row through
 * scan lines. The transfers clip every span to both pictures, and applyRop combines pixels. A
 * source that is the destination is read through memmove ordering or a snapshot copy. Stretches
 * map destination columns and rows to source ones by integer division. Rectangles and thick lines
 * are built from fillRect bands and from offset copies of one line. For text, placeText splits,
 * wraps, strips prefixes from and positions the lines once; drawText, textBox and drawTextOver all
 * work from that placing, so a box that is put back matches the pixels that are painted.
 */
#include "workspace/gdi.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace tv::gdi {

namespace {

constexpr QRgb kBlack = 0xff000000u;
constexpr QRgb kWhite = 0xffffffffu;

// Inversion and XOR would clear the 0xff alpha byte that RGB32 pixels carry, so it is set back.
// AND and OR of two such pixels keep it.
inline QRgb applyRop(Rop rop, QRgb d, QRgb s) {
    switch (rop) {
    case Rop::SrcCopy: return s;
    case Rop::NotSrcCopy: return ~s | 0xff000000u;
    case Rop::SrcAnd: return d & s;
    case Rop::SrcPaint: return d | s;
    case Rop::SrcInvert: return (d ^ s) | 0xff000000u;
    case Rop::Blackness: return kBlack;
    case Rop::Whiteness: return kWhite;
    case Rop::DstInvert: return ~d | 0xff000000u;
    }
    return d;
}

// scanLine detaches a shared picture before handing out a writable row; crow reads without
// detaching.
inline QRgb* row(QImage& img, int y) { return reinterpret_cast<QRgb*>(img.scanLine(y)); }
inline const QRgb* crow(const QImage& img, int y) { return reinterpret_cast<const QRgb*>(img.constScanLine(y)); }

// Every drawing writes four-byte pixels row by row: only a picture in the drawing format takes it.
bool drawable(const QImage& dst) { return !dst.isNull() && dst.format() == kPictureFormat; }

// The part [lo, hi) of 0..extent-1 whose destination (at + i) and source (from + i) both lie
// inside their pictures.
void clipSpan(int at, int from, int extent, int dstSize, int srcSize, int& lo, int& hi) {
    // Example: at -3, from 2, extent 10, with pictures 100 and 8 wide, give lo 3 and hi 6, so
    // destination 0..2 takes source 5..7.
    lo = std::max({0, -at, -from});
    hi = std::min({extent, dstSize - at, srcSize - from});
}

}  // namespace

QImage newPicture(int width, int height, ColorRef fill) {
    if (width < 1 || height < 1) return QImage();
    QImage img(width, height, kPictureFormat);
    img.fill(toQRgb(fill));
    return img;
}

QImage asPicture(const QImage& image) {
    if (image.isNull() || image.format() == kPictureFormat) return image;
    if (image.hasAlphaChannel()) {
        // Transparent parts show white, as a picture box shows a transparent picture on its own
        // (default white) background.
        QImage out(image.size(), kPictureFormat);
        out.fill(kWhite);
        QPainter p(&out);
        p.drawImage(0, 0, image);
        p.end();
        return out;
    }
    return image.convertToFormat(kPictureFormat);
}

bool ropWithoutSource(Rop rop) {
    return rop == Rop::Blackness || rop == Rop::Whiteness || rop == Rop::DstInvert;
}

bool patBlt(QImage& dst, int x, int y, int w, int h, Rop rop) {
    // Invalid calls give false. An operation that needs a source is refused here; bitBlt and
    // stretchBlt route only the source-less ones to this function.
    if (!drawable(dst) || w < 1 || h < 1 || !ropWithoutSource(rop)) return false;
    const int x0 = std::max(x, 0), x1 = std::min(x + w, dst.width());
    const int y0 = std::max(y, 0), y1 = std::min(y + h, dst.height());
    // A block wholly outside the picture draws nothing, yet it still counts as done.
    if (x0 >= x1 || y0 >= y1) return true;
    for (int yy = y0; yy < y1; ++yy) {
        QRgb* d = row(dst, yy);
        if (rop == Rop::DstInvert) {
            for (int xx = x0; xx < x1; ++xx) d[xx] = applyRop(rop, d[xx], 0);
        } else {
            std::fill(d + x0, d + x1, rop == Rop::Blackness ? kBlack : kWhite);
        }
    }
    return true;
}

bool bitBlt(QImage& dst, int x, int y, int w, int h, const QImage& src, int sx, int sy, Rop rop) {
    if (ropWithoutSource(rop)) return patBlt(dst, x, y, w, h, rop);
    if (!drawable(dst) || w < 1 || h < 1) return false;
    // A null source leaves the destination as it is and is still reported as done.
    if (src.isNull()) return true;
    // A source of another layout is read through a copy in the drawing format. (A source that
    // is the destination itself is in that format already.)
    if (src.format() != kPictureFormat) return bitBlt(dst, x, y, w, h, asPicture(src), sx, sy, rop);

    int i0, i1, j0, j1;
    // i and j are offsets within the w x h block. After clipping, x+i and sx+i lie inside dst and
    // src for every i in [i0, i1).
    clipSpan(x, sx, w, dst.width(), src.width(), i0, i1);
    clipSpan(y, sy, h, dst.height(), src.height(), j0, j1);
    if (i0 >= i1 || j0 >= j1) return true;

    if (&src == &dst) {
        if (rop == Rop::SrcCopy) {
            // Rows in an order that reads every source row before it is overwritten; memmove
            // handles the overlap within a row.
            const bool upward = y > sy;
            const size_t bytes = size_t(i1 - i0) * sizeof(QRgb);
            for (int k = 0; k < j1 - j0; ++k) {
                const int j = upward ? j1 - 1 - k : j0 + k;
                QRgb* d = row(dst, y + j);
                const QRgb* s = crow(dst, sy + j);
                std::memmove(d + x + i0, s + sx + i0, bytes);
            }
            return true;
        }
        // For the other operations, the clipped source block is copied aside and transferred from
        // that separate picture at the block's clipped origin. The snapshot's own bounds then clip
        // nothing further.
        const QImage snapshot = dst.copy(sx + i0, sy + j0, i1 - i0, j1 - j0);
        return bitBlt(dst, x + i0, y + j0, i1 - i0, j1 - j0, snapshot, 0, 0, rop);
    }

    for (int j = j0; j < j1; ++j) {
        QRgb* d = row(dst, y + j) + x;
        const QRgb* s = crow(src, sy + j) + sx;
        if (rop == Rop::SrcCopy) {
            std::memcpy(d + i0, s + i0, size_t(i1 - i0) * sizeof(QRgb));
        } else {
            for (int i = i0; i < i1; ++i) d[i] = applyRop(rop, d[i], s[i]);
        }
    }
    return true;
}

bool stretchBlt(QImage& dst, int x, int y, int w, int h, const QImage& src, int sx, int sy, int sw,
                int sh, Rop rop) {
    if (ropWithoutSource(rop)) return patBlt(dst, x, y, w, h, rop);
    if (!drawable(dst) || w < 1 || h < 1 || sw < 1 || sh < 1) return false;
    if (src.isNull()) return true;
    if (src.format() != kPictureFormat)
        return stretchBlt(dst, x, y, w, h, asPicture(src), sx, sy, sw, sh, rop);

    if (&src == &dst) {
        // Read the source as it was: take the part of it inside the picture aside first.
        const int cx0 = std::max(sx, 0), cy0 = std::max(sy, 0);
        const int cx1 = std::min(sx + sw, dst.width()), cy1 = std::min(sy + sh, dst.height());
        if (cx0 >= cx1 || cy0 >= cy1) return true;
        const QImage snapshot = dst.copy(cx0, cy0, cx1 - cx0, cy1 - cy0);
        // The snapshot's origin is (cx0, cy0): source coordinates shift by as much, and source
        // pixels that were outside the picture stay outside the snapshot.
        return stretchBlt(dst, x, y, w, h, snapshot, sx - cx0, sy - cy0, sw, sh, rop);
    }

    // Only the destination is clipped here. A destination pixel whose source lies outside src is
    // skipped one by one below and keeps its pixel.
    const int dx0 = std::max(0, -x), dx1 = std::min(w, dst.width() - x);
    const int dy0 = std::max(0, -y), dy1 = std::min(h, dst.height() - y);
    if (dx0 >= dx1 || dy0 >= dy1) return true;

    // Source column of every destination column (-1 where it lies outside the source).
    std::vector<int> xmap(size_t(dx1 - dx0));
    bool allInside = true;
    for (int i = dx0; i < dx1; ++i) {
        // Example: w 4, sw 2 and sx 0 map columns 0..3 to 0, 0, 1 and 1. The product is taken in
        // 64 bits so that large extents do not pass the int range.
        const int c = sx + int((qint64(i) * sw) / w);
        const bool inside = c >= 0 && c < src.width();
        xmap[size_t(i - dx0)] = inside ? c : -1;
        allInside = allInside && inside;
    }
    // With sw 1, every column maps to sx (i * 1 / w is 0 for i < w), so a row becomes a single
    // fill.
    const bool oneColumn = sw == 1 && allInside;

    int previousSourceRow = -1;
    int previousDestRow = -1;
    for (int j = dy0; j < dy1; ++j) {
        const int r = sy + int((qint64(j) * sh) / h);
        // Rows that map outside the source keep their pixels.
        if (r < 0 || r >= src.height()) continue;
        QRgb* d = row(dst, y + j);
        // Only SrcCopy may reuse the previous row, because the other operations depend on the
        // destination row's own pixels. Enlarging 2 rows to 6 reads source rows 0, 0, 0, 1, 1, 1,
        // so four of the six rows are copies.
        if (rop == Rop::SrcCopy && r == previousSourceRow) {
            // Same source row as the row just drawn: the same pixels again.
            std::memcpy(d + x + dx0, row(dst, previousDestRow) + x + dx0, size_t(dx1 - dx0) * sizeof(QRgb));
            previousDestRow = y + j;
            continue;
        }
        const QRgb* s = crow(src, r);
        if (rop == Rop::SrcCopy && oneColumn) {
            std::fill(d + x + dx0, d + x + dx1, s[sx]);
        } else {
            for (int i = dx0; i < dx1; ++i) {
                const int c = xmap[size_t(i - dx0)];
                if (c >= 0) d[x + i] = applyRop(rop, d[x + i], s[c]);
            }
        }
        previousSourceRow = r;
        previousDestRow = y + j;
    }
    return true;
}

void fillRect(QImage& dst, const Rect& rect, ColorRef colour) {
    if (!drawable(dst)) return;
    // Right and bottom are exclusive, so clamping them to the picture's width and height keeps the
    // last pixel in range.
    const int x0 = std::max(rect.left, 0), x1 = std::min(rect.right, dst.width());
    const int y0 = std::max(rect.top, 0), y1 = std::min(rect.bottom, dst.height());
    if (x0 >= x1 || y0 >= y1) return;
    const QRgb c = toQRgb(colour);
    for (int yy = y0; yy < y1; ++yy) {
        QRgb* d = row(dst, yy);
        std::fill(d + x0, d + x1, c);
    }
}

namespace {

// Widths 0 and 1, and negative ones, all give one pixel.
int penWidth(const Pen& pen) { return std::max(1, pen.width); }

// First offset of a band n pixels wide centred on a one-pixel line (the extra pixel of an even
// width before it).
int bandStart(int n) { return -(n / 2); }

}  // namespace

void rectangle(QImage& dst, const Rect& r, const Pen& pen, const Brush& brush) {
    if (!drawable(dst)) return;
    const bool hasPen = pen.style == Pen::Style::Solid;
    if (brush.style == Brush::Style::Solid) {
        // With a pen, the fill stops inside the outline: right-1 and bottom-1 are exclusive, so
        // the fill covers left+1..right-2.
        if (hasPen)
            fillRect(dst, {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, brush.colour);
        else
            fillRect(dst, {r.left, r.top, r.right - 1, r.bottom - 1}, brush.colour);
    }
    if (!hasPen || r.right - r.left < 1 || r.bottom - r.top < 1) return;
    const int n = penWidth(pen);
    const int b0 = bandStart(n);
    // R and B are the last covered column and row, and each band spans n pixels starting b0 before
    // its line. With width 2, L 10 and R 19, b0 is -1: the left band covers columns 9..10, the
    // right band 18..19, and the top and bottom bands 9..19.
    const int L = r.left, T = r.top, R = r.right - 1, B = r.bottom - 1;
    // Top and bottom bands span the outline's width plus the bands of the sides.
    fillRect(dst, {L + b0, T + b0, R + b0 + n, T + b0 + n}, pen.colour);
    fillRect(dst, {L + b0, B + b0, R + b0 + n, B + b0 + n}, pen.colour);
    fillRect(dst, {L + b0, T + b0, L + b0 + n, B + b0 + n}, pen.colour);
    fillRect(dst, {R + b0, T + b0, R + b0 + n, B + b0 + n}, pen.colour);
}

void line(QImage& dst, int x0, int y0, int x1, int y1, const Pen& pen) {
    if (!drawable(dst) || pen.style != Pen::Style::Solid) return;
    const QRgb c = toQRgb(pen.colour);
    const int n = penWidth(pen);
    const int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
    const bool mostlyHorizontal = dx >= dy;
    // A mostly horizontal line is thickened by rows above and below it, and a steeper one by
    // columns beside it. Width 3 gives offsets -1, 0 and 1.
    for (int k = bandStart(n); k < bandStart(n) + n; ++k) {
        const int ox = mostlyHorizontal ? 0 : k, oy = mostlyHorizontal ? k : 0;
        int x = x0 + ox, y = y0 + oy;
        const int ex = x1 + ox, ey = y1 + oy;
        const int stepX = x0 < x1 ? 1 : -1, stepY = y0 < y1 ? 1 : -1;
        int err = dx - dy;
        // Bresenham stepping stops on reaching the end point before plotting it, so a line from a
        // point to itself draws nothing. Points off the picture are stepped over without being
        // plotted.
        while (x != ex || y != ey) {
            if (x >= 0 && y >= 0 && x < dst.width() && y < dst.height()) row(dst, y)[x] = c;
            const int e2 = 2 * err;
            if (e2 > -dy) { err -= dy; x += stepX; }
            if (e2 < dx) { err += dx; y += stepY; }
        }
    }
}

int fontPixelSize(double pointSize) {
    // Example: 8 points give 10.67 pixels, rounded to 11; 10 points give 13.33, rounded to 13.
    const double px = pointSize * 96.0 / 72.0;
    return int(px < 0 ? std::ceil(px - 0.5) : std::floor(px + 0.5));
}

QString prefixedText(const QString& text, unsigned format, int* underlineIndex) {
    if (underlineIndex) *underlineIndex = -1;
    if (format & dt::NoPrefix) return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (ch != QLatin1Char('&')) {
            out.append(ch);
            continue;
        }
        if (i + 1 >= text.size()) break;  // a lone "&" at the end shows nothing
        const QChar next = text.at(i + 1);
        if (next == QLatin1Char('&')) {
            out.append(next);
        } else {
            // Each single & overwrites the index, so the last one is underlined. For example,
            // "&File && Co" shows "File & Co" with index 0.
            if (underlineIndex) *underlineIndex = int(out.size());
            out.append(next);
        }
        // The character after the & has already been taken, so it is skipped.
        ++i;
    }
    return out;
}

namespace {

QFont fontFor(const TextStyle& style) {
    QFont font(style.fontName);
    // Small point sizes can round to 0 pixels, so the font is kept at least one pixel high.
    font.setPixelSize(std::max(1, fontPixelSize(style.pointSize)));
    font.setBold(style.bold);
    font.setItalic(style.italic);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

QStringList splitLines(const QString& text, bool singleLine) {
    if (singleLine) {
        QString t = text;
        // SingleLine drops the line breaks rather than showing them.
        t.remove(QLatin1Char('\r'));
        t.remove(QLatin1Char('\n'));
        return {t};
    }
    QStringList lines;
    QString current;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (ch == QLatin1Char('\r') || ch == QLatin1Char('\n')) {
            lines.append(current);
            current.clear();
            // A CR directly followed by LF counts as one break, not two.
            if (ch == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n')) ++i;
        } else {
            current.append(ch);
        }
    }
    // The last line is added even when it is empty. An empty text gives one empty line, and a text
    // ending in a break gives a trailing empty line.
    lines.append(current);
    return lines;
}

// Greedy wrapping at blanks: a line ends at the last blank before the text would pass maxWidth.
QStringList wrapLine(const QString& line, const QFontMetrics& fm, unsigned format, int maxWidth) {
    QStringList out;
    // Widths are measured as shown, after prefix processing, so "&&" counts as one character.
    const auto shownWidth = [&](const QString& s) { return fm.horizontalAdvance(prefixedText(s, format)); };
    if (shownWidth(line) <= maxWidth) return {line};
    // The line is split at single blanks. Two blanks in a row give an empty word, which is kept as
    // a blank in the joined line.
    const QStringList words = line.split(QLatin1Char(' '));
    QString current;
    bool started = false;
    for (const QString& word : words) {
        if (!started) {
            current = word;
            started = true;
            continue;
        }
        const QString candidate = current + QLatin1Char(' ') + word;
        // A word that does not fit starts a new line, even when it alone is wider than maxWidth.
        if (shownWidth(candidate) <= maxWidth) {
            current = candidate;
        } else {
            out.append(current);
            current = word;
        }
    }
    out.append(current);
    return out;
}

}  // namespace

QString elidedText(const QString& text, int width, const TextStyle& style) {
    if (width <= 0) return QString();
    return QFontMetrics(fontFor(style)).elidedText(text, Qt::ElideRight, width);
}

namespace {

// One line of a text as DrawText places it: what is shown, where, how wide.
struct PlacedLine {
    QString shown;
    // Index of the underlined character in shown; -1 when there is none.
    int underline = -1;
    // The top-left of the line's cell and its advance width, in pixels.
    int x = 0, y = 0, width = 0;
};

struct PlacedText {
    QFont font;
    int lineHeight = 0;
    int ascent = 0;
    int height = 0;  // of all the lines
    std::vector<PlacedLine> lines;
};

PlacedText placeText(const QString& text, const Rect& rect, unsigned format, const TextStyle& style) {
    PlacedText t;
    t.font = fontFor(style);
    const QFontMetrics fm(t.font);
    // Every line is one font height tall; the ascent puts the baseline below a line's top.
    t.lineHeight = fm.height();
    t.ascent = fm.ascent();
    const bool singleLine = format & dt::SingleLine;

    QStringList lines;
    for (const QString& l : splitLines(text, singleLine)) {
        if ((format & dt::WordBreak) && !singleLine)
            lines.append(wrapLine(l, fm, format, rect.width()));
        else
            lines.append(l);
    }
    // The height counts every line, including those that fall outside the rectangle.
    t.height = t.lineHeight * int(lines.size());

    int y = rect.top;
    // Example: a rectangle with top 0 and height 20 and a 13-pixel line start the line at 3;
    // integer division drops the half pixel.
    if (singleLine && (format & dt::VCenter)) y = rect.top + (rect.height() - t.lineHeight) / 2;
    else if (singleLine && (format & dt::Bottom)) y = rect.bottom - t.lineHeight;
    for (const QString& l : lines) {
        PlacedLine line;
        line.shown = prefixedText(l, format, &line.underline);
        line.width = fm.horizontalAdvance(line.shown);
        line.x = rect.left;
        if (format & dt::Right) line.x = rect.right - line.width;
        else if (format & dt::Center) line.x = rect.left + (rect.width() - line.width) / 2;
        line.y = y;
        t.lines.push_back(line);
        y += t.lineHeight;
    }
    return t;
}

// Paints text placed by placeText, clipped to `rect` unless NoClip.
void paintPlaced(QImage& dst, const PlacedText& t, const Rect& rect, unsigned format, const TextStyle& style) {
    QPainter p(&dst);
    p.setFont(t.font);
    p.setPen(QColor::fromRgb(toQRgb(style.colour)));
    p.setRenderHint(QPainter::TextAntialiasing, true);
    if (!(format & dt::NoClip)) p.setClipRect(QRect(rect.left, rect.top, rect.width(), rect.height()));

    const QFontMetrics fm(t.font);
    for (const PlacedLine& l : t.lines) {
        // An opaque style fills each line's cell with the back colour before the glyphs are drawn.
        if (!style.transparent)
            p.fillRect(QRect(l.x, l.y, l.width, t.lineHeight), QColor::fromRgb(toQRgb(style.backColour)));
        p.drawText(QPoint(l.x, l.y + t.ascent), l.shown);
        if (l.underline >= 0) {
            // The underline spans the advance of the underlined character, one pixel high, one row
            // below the baseline.
            const int ux0 = l.x + fm.horizontalAdvance(l.shown.left(l.underline));
            const int ux1 = l.x + fm.horizontalAdvance(l.shown.left(l.underline + 1));
            p.fillRect(QRect(ux0, l.y + t.ascent + 1, ux1 - ux0, 1), QColor::fromRgb(toQRgb(style.colour)));
        }
    }
    p.end();
}

// The pixels painting the placed text may touch (see textBox).
Rect boxOf(const PlacedText& t, const Rect& rect, unsigned format) {
    QRect box;
    // A pixel of air on each side: antialiased glyphs may reach a little past their advance.
    for (const PlacedLine& l : t.lines)
        if (l.width > 0) box |= QRect(l.x - 1, l.y, l.width + 2, t.lineHeight);
    if (!(format & dt::NoClip)) box &= QRect(rect.left, rect.top, rect.width(), rect.height());
    if (box.isEmpty()) return {};
    // QRect's right and bottom are inclusive, so one is added to give Rect's exclusive form.
    return {box.left(), box.top(), box.right() + 1, box.bottom() + 1};
}

}  // namespace

int drawText(QImage& dst, const QString& text, Rect& rect, unsigned format, const TextStyle& style) {
    const PlacedText t = placeText(text, rect, format, style);
    // CalcRect only measures: rect's right is set to the widest line and its bottom to the text
    // height, whether or not dst is null.
    if (format & dt::CalcRect) {
        int widest = 0;
        for (const PlacedLine& l : t.lines) widest = std::max(widest, l.width);
        rect.right = rect.left + widest;
        rect.bottom = rect.top + t.height;
        return t.height;
    }
    // A null picture paints nothing, but the height is still returned.
    if (!dst.isNull()) paintPlaced(dst, t, rect, format, style);
    return t.height;
}

Rect textBox(const QString& text, const Rect& rect, unsigned format, const TextStyle& style) {
    return boxOf(placeText(text, rect, format, style), rect, format);
}

Rect drawTextOver(QImage& dst, const QImage& ground, const QString& text, Rect rect, unsigned format,
                  const TextStyle& style) {
    format &= ~dt::CalcRect;
    // Placed once: the box put back and the text painted are of the same placing.
    const PlacedText t = placeText(text, rect, format, style);
    const Rect box = boxOf(t, rect, format);
    if (box.width() > 0 && box.height() > 0 && !ground.isNull())
        bitBlt(dst, box.left, box.top, box.width(), box.height(), ground, box.left, box.top);
    if (!dst.isNull()) paintPlaced(dst, t, rect, format, style);
    return box;
}

void Surface::resize(int width, int height) {
    // An unchanged size keeps the picture and its pixels.
    if (width == image.width() && height == image.height()) return;
    QImage next = newPicture(width, height, backColour);
    // bitBlt clips the copy to the smaller of the two sizes; asPicture reads an image of another
    // format through the drawing format.
    if (!next.isNull() && !image.isNull()) bitBlt(next, 0, 0, image.width(), image.height(), asPicture(image), 0, 0);
    image = next;
}

void Surface::resizeCleared(int width, int height) {
    if (width != image.width() || height != image.height())
        image = newPicture(width, height, backColour);
    else
        clear();
}

void Surface::resizeScratch(int width, int height) {
    if (width == image.width() && height == image.height()) return;
    // A size below 1 gives a null picture; otherwise the new pixels are left unset.
    image = (width < 1 || height < 1) ? QImage() : QImage(width, height, kPictureFormat);
}

void Surface::clear() {
    if (image.isNull()) return;
    if (!image.isDetached()) {
        // Shared with another picture: start a fresh one rather than copy what is thrown away.
        image = newPicture(image.width(), image.height(), backColour);
        return;
    }
    image.fill(toQRgb(backColour));
}

}  // namespace tv::gdi
