// The drawing layer's pixel rules: block transfers and stretches (also from a picture onto
// itself), rectangles without their right and bottom edges, lines without their last point, and
// text with its ampersand prefixes.
#include "workspace/gdi.h"
#include "workspace_fixtures.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <vector>

using namespace tv::gdi;
using wstest::at;

namespace {

// A picture whose every pixel has its own colour: red = x, green = y.
QImage numbered(int w, int h) {
    QImage img = newPicture(w, h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.setPixel(x, y, toQRgb(rgb(x, y, 0)));
    return img;
}

// The set of pixels of a given colour, as "x,y" strings in row order.
std::vector<QString> pixelsOf(const QImage& img, ColorRef c) {
    std::vector<QString> out;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (at(img, x, y) == c) out.push_back(QStringLiteral("%1,%2").arg(x).arg(y));
    return out;
}

constexpr ColorRef kGrey = rgb(9, 9, 9);

}  // namespace

TEST(GdiColours, WindowsValuesAreBlueGreenRed) {
    EXPECT_EQ(rgb(170, 0, 0), 0x0000AAu);
    EXPECT_EQ(rgb(136, 136, 221), 0xDD8888u);
    EXPECT_EQ(toQRgb(0xFF0000u), qRgb(0, 0, 255));
    EXPECT_EQ(fromQRgb(qRgb(66, 6, 6)), rgb(66, 6, 6));
}

TEST(GdiBitBlt, CopiesTheBlockAndLeavesWhatFallsOutsideEitherPicture) {
    const QImage src = numbered(6, 5);
    QImage dst = newPicture(8, 8, kGrey);
    // Destination partly left of the picture, source partly below its picture.
    ASSERT_TRUE(bitBlt(dst, -1, 4, 4, 4, src, 2, 3));
    // dst (0,4) <- src (3,3); dst (2,5) <- src (5,4); rows of src beyond 4 do not exist.
    EXPECT_EQ(at(dst, 0, 4), rgb(3, 3, 0));
    EXPECT_EQ(at(dst, 2, 5), rgb(5, 4, 0));
    EXPECT_EQ(at(dst, 0, 6), kGrey);  // source row 5 is outside the source
    EXPECT_EQ(at(dst, 3, 4), kGrey);  // the block is 4 wide from -1: columns -1..2 only
    EXPECT_EQ(pixelsOf(dst, kGrey).size(), size_t(64 - 6));
}

TEST(GdiBitBlt, BlackAndWhiteNeedNoSourceAndEmptyBlocksDrawNothing) {
    QImage dst = newPicture(5, 5, kGrey);
    EXPECT_TRUE(patBlt(dst, 1, 1, 2, 3, Rop::Blackness));
    EXPECT_EQ(pixelsOf(dst, 0).size(), 6u);
    EXPECT_TRUE(bitBlt(dst, 3, 0, 2, 2, QImage(), 0, 0, Rop::Whiteness));
    EXPECT_EQ(pixelsOf(dst, 0xFFFFFF).size(), 4u);
    EXPECT_FALSE(bitBlt(dst, 0, 0, 0, 5, dst, 0, 0));
    EXPECT_FALSE(stretchBlt(dst, 0, 0, 5, 5, dst, 0, 0, 0, 1));
    EXPECT_EQ(pixelsOf(dst, kGrey).size(), 15u);
}

TEST(GdiBitBlt, OntoItselfReadsTheSourceAsItWasBefore) {
    // Overlapping moves in all four directions give what a copy through a second picture gives.
    const struct { int x, y, sx, sy; } moves[] = {{2, 1, 0, 0}, {0, 0, 2, 1}, {1, 0, 0, 2}, {0, 2, 1, 0}};
    for (const auto& m : moves) {
        const QImage original = numbered(7, 6);
        QImage expected = original.copy();
        bitBlt(expected, m.x, m.y, 5, 4, original, m.sx, m.sy);
        QImage self = original.copy();
        bitBlt(self, m.x, m.y, 5, 4, self, m.sx, m.sy);
        EXPECT_EQ(self, expected) << m.x << "," << m.y << " from " << m.sx << "," << m.sy;
        QImage inverted = original.copy();
        QImage invertedExpected = original.copy();
        bitBlt(invertedExpected, m.x, m.y, 5, 4, original, m.sx, m.sy, Rop::SrcInvert);
        bitBlt(inverted, m.x, m.y, 5, 4, inverted, m.sx, m.sy, Rop::SrcInvert);
        EXPECT_EQ(inverted, invertedExpected);
    }
}

TEST(GdiBitBlt, SourcesOfOtherFormatsAreReadByTheirPixels) {
    // A picture as it was loaded (three bytes a pixel, another byte order, an alpha channel)
    // draws as the same picture in the drawing format does.
    const QImage original = numbered(6, 5);
    for (const QImage::Format format : {QImage::Format_RGB888, QImage::Format_BGR888, QImage::Format_RGBA8888,
                                        QImage::Format_ARGB32, QImage::Format_Grayscale8}) {
        const QImage src = original.convertToFormat(format);
        const QImage asPicture = src.convertToFormat(QImage::Format_RGB32);
        QImage copied = newPicture(9, 8, kGrey), expected = copied.copy();
        EXPECT_TRUE(bitBlt(copied, 1, 2, 6, 5, src, 0, 0)) << format;
        bitBlt(expected, 1, 2, 6, 5, asPicture, 0, 0);
        EXPECT_EQ(copied, expected) << format;
        QImage stretched = newPicture(13, 11, kGrey), stretchedExpected = stretched.copy();
        EXPECT_TRUE(stretchBlt(stretched, 0, 0, 12, 10, src, 0, 0, 6, 5)) << format;
        stretchBlt(stretchedExpected, 0, 0, 12, 10, asPicture, 0, 0, 6, 5);
        EXPECT_EQ(stretched, stretchedExpected) << format;
    }
}

TEST(GdiBitBlt, APictureOfAnotherFormatIsNotDrawnOn) {
    // Every drawing writes four-byte pixels: a destination of another layout is left alone
    // rather than written past its rows.
    const QImage original = numbered(6, 5).convertToFormat(QImage::Format_RGB888);
    QImage dst = original.copy();
    EXPECT_FALSE(bitBlt(dst, 0, 0, 6, 5, numbered(6, 5), 0, 0));
    EXPECT_FALSE(stretchBlt(dst, 0, 0, 6, 5, numbered(3, 3), 0, 0, 3, 3));
    EXPECT_FALSE(patBlt(dst, 0, 0, 6, 5, Rop::Blackness));
    fillRect(dst, {0, 0, 6, 5}, kGrey);
    rectangle(dst, {0, 0, 6, 5}, Pen{}, Brush{Brush::Style::Solid, kGrey});
    line(dst, 0, 0, 5, 4, Pen{});
    EXPECT_EQ(dst, original);
}

TEST(GdiStretchBlt, NearestNeighbourTakesSourcePixelFloorOfIndexTimesRatio) {
    const QImage src = numbered(3, 2);
    QImage dst = newPicture(6, 4, kGrey);
    // Enlarged twice each way: every source pixel becomes a 2 x 2 block.
    stretchBlt(dst, 0, 0, 6, 4, src, 0, 0, 3, 2);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) EXPECT_EQ(at(dst, x, y), rgb(x / 2, y / 2, 0)) << x << "," << y;

    // Shrinking 7 columns to 3 drops pixels: columns floor(i * 7 / 3) = 0, 2, 4.
    const QImage wide = numbered(7, 1);
    QImage narrow = newPicture(3, 1, kGrey);
    stretchBlt(narrow, 0, 0, 3, 1, wide, 0, 0, 7, 1);
    EXPECT_EQ(at(narrow, 0, 0), rgb(0, 0, 0));
    EXPECT_EQ(at(narrow, 1, 0), rgb(2, 0, 0));
    EXPECT_EQ(at(narrow, 2, 0), rgb(4, 0, 0));

    // One pixel over an area fills it; the area past the picture's edge is left out.
    QImage area = newPicture(4, 4, kGrey);
    stretchBlt(area, 2, 2, 10, 10, src, 1, 1, 1, 1);
    EXPECT_EQ(pixelsOf(area, rgb(1, 1, 0)).size(), 4u);
}

TEST(GdiStretchBlt, OntoItselfStretchesTheCornerAsItWas) {
    // The empty-slot preparation: the top-left 5 x 5 block over the whole picture.
    QImage pic = numbered(20, 15);
    const QImage before = pic.copy();
    stretchBlt(pic, 0, 0, 20, 15, pic, 0, 0, 5, 5);
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 20; ++x)
            EXPECT_EQ(pic.pixel(x, y), before.pixel(x * 5 / 20, y * 5 / 15)) << x << "," << y;
    // A source strip stretched onto a region that covers it.
    QImage strip = numbered(10, 3);
    stretchBlt(strip, 0, 0, 10, 3, strip, 4, 1, 2, 1);
    EXPECT_EQ(at(strip, 0, 2), rgb(4, 1, 0));
    EXPECT_EQ(at(strip, 9, 0), rgb(5, 1, 0));
}

TEST(GdiRectangle, RightAndBottomEdgesAreExcluded) {
    struct Case {
        const char* name;
        Pen pen;
        Brush brush;
        std::vector<QString> red;   // pen pixels
        size_t blue;                // brush pixels
    };
    const ColorRef red = rgb(255, 0, 0), blue = rgb(0, 0, 255);
    const Pen thin{Pen::Style::Solid, 0, red};
    const Pen none{Pen::Style::Null, 1, red};
    const Brush solid{Brush::Style::Solid, blue};
    const Brush hollow{};
    const std::vector<QString> outline = {"2,2", "3,2", "4,2", "5,2", "2,3", "5,3", "2,4", "3,4", "4,4", "5,4"};
    const Case cases[] = {
        {"thin pen, solid brush", thin, solid, outline, 2},
        {"thin pen, hollow brush", thin, hollow, outline, 0},
        {"null pen, solid brush", none, solid, {}, 6},
    };
    for (const Case& c : cases) {
        QImage img = newPicture(9, 8, kGrey);
        rectangle(img, {2, 2, 6, 5}, c.pen, c.brush);  // covers x 2..5, y 2..4
        EXPECT_EQ(pixelsOf(img, red), c.red) << c.name;
        EXPECT_EQ(pixelsOf(img, blue).size(), c.blue) << c.name;
    }
    // The null pen's fill is one pixel short on the right and at the bottom: x 2..4, y 2..3.
    QImage img = newPicture(9, 8, kGrey);
    rectangle(img, {2, 2, 6, 5}, none, solid);
    EXPECT_EQ(pixelsOf(img, blue), (std::vector<QString>{"2,2", "3,2", "4,2", "2,3", "3,3", "4,3"}));
}

TEST(GdiRectangle, WidePenIsCentredOnTheOutlineWithTheExtraPixelBefore) {
    // A selection frame from (x + 1, y + 1) to (x + w, y + h) with a two-pixel pen stays inside
    // the w x h slot at (x, y): its band covers the slot's two outermost pixels on every side.
    QImage img = newPicture(12, 10, kGrey);
    const ColorRef red = rgb(255, 0, 0);
    rectangle(img, {3, 2, 2 + 6, 1 + 5}, Pen{Pen::Style::Solid, 2, red}, Brush{});  // slot (2,1) 6 x 5
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 12; ++x) {
            const bool inSlot = x >= 2 && x < 8 && y >= 1 && y < 6;
            const bool inner = x >= 4 && x < 6 && y >= 3 && y < 4;
            EXPECT_EQ(at(img, x, y) == red, inSlot && !inner) << x << "," << y;
        }
}

TEST(GdiLine, LeavesOutTheLastPoint) {
    QImage img = newPicture(8, 8, kGrey);
    const ColorRef red = rgb(255, 0, 0);
    line(img, 1, 1, 5, 1, Pen{Pen::Style::Solid, 1, red});
    line(img, 6, 2, 6, 4, Pen{Pen::Style::Solid, 0, red});
    line(img, 0, 5, 3, 8, Pen{Pen::Style::Solid, 1, red});
    EXPECT_EQ(pixelsOf(img, red),
              (std::vector<QString>{"1,1", "2,1", "3,1", "4,1", "6,2", "6,3", "0,5", "1,6", "2,7"}));
}

TEST(GdiText, PrefixesFollowTheSystemRules) {
    const struct { const char* in; unsigned format; const char* out; int underline; } cases[] = {
        {"Select && drag your slides from here", dt::Right, "Select & drag your slides from here", -1},
        {"&File", dt::Left, "File", 0},
        {"Save &As", dt::Left, "Save As", 5},
        {"a && b &", dt::Left, "a & b ", -1},
        {"a && b", dt::NoPrefix, "a && b", -1},
    };
    for (const auto& c : cases) {
        int underline = -2;
        EXPECT_EQ(prefixedText(QString::fromLatin1(c.in), c.format, &underline), QString::fromLatin1(c.out)) << c.in;
        EXPECT_EQ(underline, c.underline) << c.in;
    }
}

TEST(GdiText, DoubledAmpersandDrawsAsOneRightAlignedAndClipped) {
    TextStyle style;
    style.pointSize = 10;
    QImage a = newPicture(420, 40, 0xFFFFFF);
    QImage b = a.copy();
    Rect r{20, 10, 370, 30};
    drawText(a, QStringLiteral("Sort, save && present your slides from here"), r, dt::Right, style);
    Rect r2 = r;
    drawText(b, QStringLiteral("Sort, save & present your slides from here"), r2, dt::Right | dt::NoPrefix, style);
    EXPECT_EQ(a, b);
    // The ink ends against the rectangle's right edge and nothing lies outside the rectangle.
    int rightmost = -1;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (at(a, x, y) != 0xFFFFFF) {
                EXPECT_TRUE(x >= r.left && x < r.right && y >= r.top && y < r.bottom) << x << "," << y;
                rightmost = std::max(rightmost, x);
            }
    EXPECT_GE(rightmost, r.right - 3);
    EXPECT_LT(rightmost, r.right);

    // A text wider than its rectangle is cut at the edge.
    QImage c = newPicture(100, 30, 0xFFFFFF);
    Rect narrow{10, 0, 40, 20};
    drawText(c, QStringLiteral("A long caption without an end"), narrow, dt::Left, style);
    for (int y = 0; y < c.height(); ++y)
        for (int x = 40; x < c.width(); ++x) ASSERT_EQ(at(c, x, y), 0xFFFFFFu) << x << "," << y;
}

TEST(GdiText, LineBreaksAndWordBreakingStackLinesOneFontHeightApart) {
    TextStyle style;
    style.pointSize = 8;
    Rect probe{0, 0, 200, 0};
    QImage nothing;
    const int lineHeight = drawText(nothing, QStringLiteral("X"), probe, dt::CalcRect, style);
    ASSERT_GT(lineHeight, 8);

    // The page counter's text: three lines centred in a narrow box.
    QImage img = newPicture(60, 80, 0);
    style.colour = 0xFFFFFF;
    Rect box{0, 0, 60, 80};
    const int h = drawText(img, QStringLiteral("13-24\r of \r30"), box, dt::Center | dt::WordBreak, style);
    EXPECT_EQ(h, 3 * lineHeight);
    // Ink in each of the three line bands, none below them.
    for (int line = 0; line < 3; ++line) {
        bool ink = false;
        for (int y = line * lineHeight; y < (line + 1) * lineHeight && !ink; ++y)
            for (int x = 0; x < 60 && !ink; ++x) ink = at(img, x, y) != 0;
        EXPECT_TRUE(ink) << "line " << line;
    }
    for (int y = 3 * lineHeight; y < 80; ++y)
        for (int x = 0; x < 60; ++x) ASSERT_EQ(at(img, x, y), 0u);

    // Word breaking wraps at blanks when a line would pass the right edge.
    Rect wrap{0, 0, 60, 0};
    EXPECT_EQ(drawText(img, QStringLiteral("aaaaaaa bbbbbbb ccccccc"), wrap, dt::WordBreak | dt::CalcRect, style) /
                  lineHeight,
              3);
    EXPECT_LE(wrap.right, 60);
    Rect single{0, 0, 60, 0};
    EXPECT_EQ(drawText(img, QStringLiteral("one\rtwo"), single, dt::SingleLine | dt::CalcRect, style), lineHeight);
}

// A text drawn onto its ground: the text's box holds every pixel the drawing touches, and the
// text drawn again and again over itself keeps the look of its first drawing (drawn straight
// over itself, antialiased text darkens).
TEST(GdiText, DrawnOverItsGroundATextKeepsItsLook) {
    // A ground with a pattern of its own, so that anything not put back shows.
    QImage ground = newPicture(240, 60, 0);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 240; ++x) ground.setPixel(x, y, toQRgb(rgb(150 + x % 60, 170 + y % 50, 200)));
    TextStyle style;
    style.pointSize = 10;
    const struct {
        const char* text;
        unsigned format;
    } cases[] = {
        {"Sort, save && present", dt::Right},
        {"Budget (W) jg", dt::Left | dt::NoPrefix},
        {"13-24\r of \r30", dt::Center | dt::WordBreak},
        {"&File and more", dt::Left},  // underlined F
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromLatin1(c.text);
        const Rect rect{20, 5, 220, 55};
        QImage once = ground.copy();
        Rect r = rect;
        drawText(once, text, r, c.format, style);
        ASSERT_NE(once, ground) << "the text is drawn";

        // Every pixel that the drawing changed lies in the text's box.
        const Rect box = textBox(text, rect, c.format, style);
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 240; ++x)
                if (once.pixel(x, y) != ground.pixel(x, y)) {
                    ASSERT_TRUE(x >= box.left && x < box.right && y >= box.top && y < box.bottom) << x << "," << y;
                }

        QImage over = ground.copy(), straight = ground.copy();
        for (int i = 0; i < 24; ++i) {
            EXPECT_EQ(drawTextOver(over, ground, text, rect, c.format, style), box);
            Rect again = rect;
            drawText(straight, text, again, c.format, style);
        }
        EXPECT_EQ(over, once);
        EXPECT_NE(straight, once) << "text drawn over itself darkens";
    }
}
