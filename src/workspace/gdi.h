#pragma once
// The drawing layer of the workspace: block transfers, stretches, rectangles, lines and text on
// QImage pictures, with the pixel rules the window's drawing was designed around:
//   - a rectangle (left, top, right, bottom) covers left..right-1 and top..bottom-1: the right and
//     bottom edges are excluded, and a line leaves out its last point;
//   - every stretch is nearest-neighbour (colour-on-colour): destination pixel i of a span of
//     width w takes source pixel floor(i * sw / w), no blending;
//   - a transfer whose source is the destination itself reads the source as it was before the
//     transfer began, whatever the overlap;
//   - text is drawn with "&&" shown as "&" and a single "&" underlining the character after it,
//     unless the format says NoPrefix.
// Colours are Windows colour values 0x00BBGGRR. Pictures are QImage::Format_RGB32; pictures of
// other formats are converted by asPicture before they are drawn from, and are never drawn on
// (a drawing onto one does nothing, and the transfers return false).
// Parts of a transfer that fall outside the source or the destination picture are left out: the
// destination keeps its pixels there.
#include <QImage>
#include <QRect>
#include <QString>
#include <QtGlobal>

namespace tv::gdi {

using ColorRef = quint32;  // 0x00BBGGRR

constexpr ColorRef rgb(int r, int g, int b) {
    return ColorRef(r & 0xff) | (ColorRef(g & 0xff) << 8) | (ColorRef(b & 0xff) << 16);
}
constexpr QRgb toQRgb(ColorRef c) {
    return 0xff000000u | ((c & 0xffu) << 16) | (c & 0xff00u) | ((c >> 16) & 0xffu);
}
constexpr ColorRef fromQRgb(QRgb c) {
    return ColorRef((c >> 16) & 0xffu) | ColorRef(c & 0xff00u) | (ColorRef(c & 0xffu) << 16);
}

constexpr QImage::Format kPictureFormat = QImage::Format_RGB32;

// A new picture of that size filled with one colour (an empty picture for a size below 1).
QImage newPicture(int width, int height, ColorRef fill);
// The picture in the drawing format (shares the data when it already is).
QImage asPicture(const QImage& image);

enum class Rop {
    SrcCopy,     // destination = source
    NotSrcCopy,  // destination = inverted source
    SrcAnd,      // destination AND source
    SrcPaint,    // destination OR source
    SrcInvert,   // destination XOR source
    Blackness,   // destination = black (no source)
    Whiteness,   // destination = white (no source)
    DstInvert,   // destination inverted (no source)
};
// True for the operations that read no source.
bool ropWithoutSource(Rop rop);

// BitBlt: the w x h block at (sx, sy) of src onto (x, y) of dst. src may be dst itself.
// Returns false, drawing nothing, for a width or height below 1 or a null destination.
bool bitBlt(QImage& dst, int x, int y, int w, int h, const QImage& src, int sx, int sy,
            Rop rop = Rop::SrcCopy);
// The source-less operations (Blackness, Whiteness, DstInvert) over (x, y, w, h).
bool patBlt(QImage& dst, int x, int y, int w, int h, Rop rop);

// StretchBlt in colour-on-colour mode: the sw x sh block at (sx, sy) of src onto the w x h block at
// (x, y) of dst, nearest neighbour. Extents below 1 (which would mirror) draw nothing and
// return false. src may be dst itself.
bool stretchBlt(QImage& dst, int x, int y, int w, int h, const QImage& src, int sx, int sy, int sw,
                int sh, Rop rop = Rop::SrcCopy);

// A rectangle in the system's own form: right and bottom are one past the last pixel.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

struct Pen {
    enum class Style { Solid, Null };
    Style style = Style::Solid;
    int width = 1;  // 0 and 1 both give the thinnest pen, one pixel
    ColorRef colour = 0;
};

struct Brush {
    enum class Style { Solid, Hollow };
    Style style = Style::Hollow;
    ColorRef colour = 0;
};

// The pixels covered by every colour-fill of a rectangle: left..right-1, top..bottom-1.
void fillRect(QImage& dst, const Rect& rect, ColorRef colour);

// Rectangle(left, top, right, bottom) with a pen and a brush:
//  - a one-pixel pen draws the outline on the rectangle's outermost pixels (left..right-1,
//    top..bottom-1) and the brush fills what lies inside the outline;
//  - a null pen leaves the outline out and the brush fills left..right-2, top..bottom-2;
//  - a pen of width n > 1 draws a band n pixels wide centred on that outline, the extra pixel of
//    an even width lying towards the top and the left (width 2: the outline pixel and the one
//    before it);
//  - a hollow brush fills nothing.
void rectangle(QImage& dst, const Rect& rect, const Pen& pen, const Brush& brush);

// MoveTo(x0, y0) then LineTo(x1, y1): the pixels of the straight line from the first point
// towards the second, the second point itself left out. A pen of width n > 1 draws n such lines
// side by side, offset across the line's main direction as the rectangle's bands are.
void line(QImage& dst, int x0, int y0, int x1, int y1, const Pen& pen);

// The text state of a picture: its font, text colour and whether text leaves the background as
// it is (the picture boxes' default) or fills its cells with the back colour first.
struct TextStyle {
    QString fontName = QStringLiteral("Arial");
    double pointSize = 8;  // at 96 pixels per inch: 10 points give a 13-pixel font
    bool bold = false;
    bool italic = false;
    ColorRef colour = 0;
    bool transparent = true;
    ColorRef backColour = 0x00ffffff;
};
// Font height in pixels for a point size at 96 pixels per inch, rounded half away from zero.
int fontPixelSize(double pointSize);

namespace dt {
constexpr unsigned Left = 0x0;
constexpr unsigned Center = 0x1;
constexpr unsigned Right = 0x2;
constexpr unsigned VCenter = 0x4;  // single-line only
constexpr unsigned Bottom = 0x8;   // single-line only
constexpr unsigned WordBreak = 0x10;
constexpr unsigned SingleLine = 0x20;
constexpr unsigned NoClip = 0x100;
constexpr unsigned CalcRect = 0x400;
constexpr unsigned NoPrefix = 0x800;
}  // namespace dt

// DrawText: draws `text` into `rect` with the given format flags and text style; returns the
// height of the text drawn in pixels. Lines break at "\r\n", "\r" and "\n" (unless SingleLine);
// WordBreak also wraps at blanks where a line would pass the right edge (a single word wider than
// the rectangle is not split). Lines are one font height apart from the rectangle's top
// (VCenter and Bottom place a single line instead). Without NoClip nothing is drawn outside the
// rectangle. With CalcRect nothing is drawn: the rectangle's right and bottom are set to what the
// text needs.
int drawText(QImage& dst, const QString& text, Rect& rect, unsigned format, const TextStyle& style);

// The pixels DrawText may touch for the text: the box of its lines with a pixel of air on each
// side, cut to the rectangle (unless NoClip). Empty for an empty text.
Rect textBox(const QString& text, const Rect& rect, unsigned format, const TextStyle& style);

// DrawText onto the ground it is meant for: the text's box (textBox) is first copied from
// `ground` (a picture of the same coordinates holding what lies under the text, without it), so
// that a text drawn again over itself keeps its look; antialiased text drawn over its own
// earlier pixels would darken at every drawing. Returns the box. A null ground puts nothing back.
Rect drawTextOver(QImage& dst, const QImage& ground, const QString& text, Rect rect, unsigned format,
                  const TextStyle& style);

// The text cut at its end with an ellipsis ("...") so that its one line fits in `width` pixels
// in the style's font; a text that fits is given back whole, and no room gives an empty text.
QString elidedText(const QString& text, int width, const TextStyle& style);

// The text as it is shown after prefix processing ("&&" -> "&", "&x" -> "x"), and the index in it
// of the underlined character (-1 when none). With NoPrefix the text is unchanged.
QString prefixedText(const QString& text, unsigned format, int* underlineIndex = nullptr);

// A picture together with its drawing state, as the window's picture boxes hold them.
struct Surface {
    QImage image;
    TextStyle text;
    ColorRef backColour = 0;  // the colour the picture is cleared to

    int width() const { return image.width(); }
    int height() const { return image.height(); }
    // Sets the size; what lies inside both sizes is kept, new area gets the back colour.
    void resize(int width, int height);
    // Sets the size and fills the whole picture with the back colour.
    void resizeCleared(int width, int height);
    // Sets the size of a scratch picture: when the size changes its pixels are undefined until
    // drawn (nothing is spent on a picture every user paints before reading it).
    void resizeScratch(int width, int height);
    // Fills the whole picture with the back colour.
    void clear();
};

}  // namespace tv::gdi
