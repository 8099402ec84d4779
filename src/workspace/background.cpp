#include "workspace/background.h"

#include "core/numeric.h"

#include <algorithm>

namespace tv::workspace {

namespace {

int px(double v) { return clampToInt(v); }

// A frame piece copied whole with its top left corner at (x, y).
struct PiecePlacement {
    int piece, x, y;
};

// A one-pixel row or column (sx, sy, sw, sh) of a piece, or of the picture itself (piece -1),
// stretched over (x, y, cx, cy).
struct Stretch {
    int piece;
    int sx, sy, sw, sh;
    int x, y, cx, cy;
};

// The pieces first, then the stretches that join them, in the order given.
void drawFramePart(QImage& dst, const Skin& skin, std::initializer_list<PiecePlacement> pieces,
                   std::initializer_list<Stretch> stretches) {
    for (const PiecePlacement& p : pieces) {
        const QImage& src = skin.interface[size_t(p.piece)];
        gdi::bitBlt(dst, p.x, p.y, src.width(), src.height(), src, 0, 0);
    }
    for (const Stretch& s : stretches) {
        const QImage& src = s.piece < 0 ? dst : skin.interface[size_t(s.piece)];
        gdi::stretchBlt(dst, s.x, s.y, s.cx, s.cy, src, s.sx, s.sy, s.sw, s.sh);
    }
}

}  // namespace

void drawWindowFrame(QImage& dst, const Skin& skin, const FrameGrowth& g) {
    const SkinMetrics m = skin.metrics();
    const auto w = [&](int i) { return m.w(i); };
    const auto h = [&](int i) { return m.h(i); };
    const int W = px(g.W), H = px(g.H);
    const int D = g.libraryGrow, C = g.bankGrow, A = g.bankGrowHeight, E = g.libraryGrowHeight,
              F = g.showGrowHeight;

    // The gaps between the pieces: a one-pixel edge of the piece before each gap stretched over
    // it, then the inner areas from what is already drawn.
    //
    // The middle column grows by bankGrow + 1 and the right-hand pieces stand at W - w6. The two
    // shares of the extra width are floors of products with single-precision ratios whose sum is
    // just below 1, so together they can fall two short of the extra width (at every multiple of
    // 588: 163 + 423 of 588), which would leave a one-pixel column unpainted between the middle
    // and the right pieces; and with no extra width at all the middle's growth of 1 would put the
    // right column's stretched rows one pixel right of its pieces. So the middle's stretches reach
    // at least to the right pieces, and the right column's stretches start where its pieces do.
    const int right = W - w(6);
    const auto toRight = [&](int x) { return std::max(C + 1, right - x); };
    drawFramePart(dst, skin,
                  {
                      {0, 0, 0},
                      {1, 0, h(0) + E},
                      {2, 0, H - h(2)},
                      {3, w(0) + D, 0},
                      {4, w(0) + D, h(0) + E},
                      {5, w(0) + D, H - h(2) - 1},
                      {6, right, 0},
                      {7, right, h(0) + E},
                      {8, right, H - h(2)},
                  },
                  {
                      {0, 0, h(0) - 1, w(0), 1, 0, h(0), w(0), E},
                      {0, w(0) - 1, 0, 1, h(0), w(0), 0, D, h(0)},
                      {1, w(1) - 1, 0, 1, h(1), w(1), h(0) + E, D, h(1)},
                      {1, 0, h(1) - 1, w(1), 1, 0, h(0) + h(1) + E, w(1), F + 1},
                      {2, w(2) - 1, 0, 1, h(2), w(2), H - h(2), D, h(2)},
                      {3, 0, h(3) - 1, w(3), 1, w(0) + D, h(3), w(3), E},
                      {3, w(3) - 1, 0, 1, h(3), w(0) + w(3) + D, 0, toRight(w(0) + w(3) + D), h(3)},
                      {4, w(4) - 1, 0, 1, h(4), w(1) + w(4) + D, h(3) + E, toRight(w(1) + w(4) + D), h(4)},
                      {5, w(5) - 1, 0, 1, h(5), w(2) + w(5) + D, h(3) + h(4) + E + F, toRight(w(2) + w(5) + D), h(5)},
                      {6, 0, h(6) - 1, w(6), 1, right, h(6), w(6), E},
                      {7, 0, h(7) - 1, w(7), 1, right, H - (h(8) + F + 2), w(7), F + 2},
                      {-1, w(1), h(0) - 1, D, 1, w(1), h(0), D + 2, E},
                      {-1, w(2), h(0) + h(1) + E - 1, 1, 1, w(2), h(0) + h(1) + E, w(5) + D + C + 2, F + 1},
                      {-1, w(1) + w(4) + D - 1, h(3), 1, E, w(1) + w(4) + D, h(3), toRight(w(1) + w(4) + D), A},
                  });
}

void drawShowFrame(QImage& dst, const Skin& skin, const FrameGrowth& g) {
    const SkinMetrics m = skin.metrics();
    const auto w = [&](int i) { return m.w(i); };
    const auto h = [&](int i) { return m.h(i); };
    const int width = px(g.W), height = px(g.H);
    const int B = g.bankGrow, C = g.libraryGrow, D = g.libraryGrowHeight, E = g.showGrowHeight;

    // As in the whole frame: the middle reaches the right pieces, the right column's stretch
    // starts where its pieces do.
    const int right = width - w(6);
    const auto toRight = [&](int x) { return std::max(B + 1, right - x); };
    drawFramePart(dst, skin,
                  {
                      {1, 0, h(0) + D},
                      {2, 0, height - h(2)},
                      {4, w(0) + C, h(0) + D},
                      {5, w(0) + C, height - h(2) - 1},
                      {7, right, h(0) + D},
                      {8, right, height - h(2)},
                  },
                  {
                      {1, w(2) - 1, 0, 1, h(1), w(1), h(0) + D, C, h(1)},
                      {1, 0, h(1) - 1, w(1), 1, 0, h(0) + h(1) + D, w(1), E + 1},
                      {2, w(2) - 1, 0, 1, h(2), w(2), height - h(2), C, h(2)},
                      {4, w(4) - 1, 0, 1, h(4), w(1) + w(4) + C, h(3) + D, toRight(w(1) + w(4) + C), h(4)},
                      {5, w(5) - 1, 0, 1, h(5), w(2) + w(5) + C, h(3) + h(4) + D + E, toRight(w(2) + w(5) + C), h(5)},
                      {7, 0, h(7) - 1, w(7), 1, right, height - (h(8) + E + 2), w(7), E + 2},
                      // The panel's interior from the row just above it. The strip is C wide; a
                      // window with no extra width has C = 0, and a strip of no width would leave
                      // the interior unpainted, so it is at least one pixel (the strip is of one
                      // colour either way).
                      {-1, w(2), h(0) + h(1) + D - 1, std::max(C, 1), 1, w(2), h(0) + h(1) + D, w(5) + C + B + 2, E + 1},
                  });
}

void drawBankFrame(QImage& dst, const Skin& skin, const FrameGrowth& g) {
    const SkinMetrics m = skin.metrics();
    const auto w = [&](int i) { return m.w(i); };
    const auto h = [&](int i) { return m.h(i); };
    const int W = px(g.W);
    const int D = g.libraryGrow, C = g.bankGrow, A = g.bankGrowHeight, E = g.libraryGrowHeight;

    // As in the whole frame: the middle column's stretches reach the right pieces, and the right
    // column's stretch starts where its pieces stand.
    const int right = W - w(6);
    const auto toRight = [&](int x) { return std::max(C + 1, right - x); };
    drawFramePart(dst, skin,
                  {
                      {3, w(0) + D, 0},
                      {4, w(0) + D, h(0) + E},
                      {6, right, 0},
                      {7, right, h(0) + E},
                  },
                  {
                      {3, 0, h(3) - 1, w(3), 1, w(0) + D, h(3), w(3), E},
                      {3, w(3) - 1, 0, 1, h(3), w(2) + w(5) + D, 0, toRight(w(2) + w(5) + D), h(3)},
                      {4, w(4) - 1, 0, 1, h(4), w(1) + w(4) + D, h(3) + E, toRight(w(1) + w(4) + D), h(4)},
                      {6, 0, h(6) - 1, w(6), 1, right, h(6), w(6), E},
                      {6, 0, h(6) - 1, 1, 1, w(1) + w(4) + D, h(6), toRight(w(1) + w(4) + D), A},
                  });
}

gdi::ColorRef documentTypeColour(const QString& docType) {
    if (docType == QLatin1String("ppt")) return gdi::rgb(66, 6, 6);
    if (docType == QLatin1String("doc")) return gdi::rgb(11, 20, 97);
    if (docType == QLatin1String("htm")) return gdi::rgb(7, 62, 130);
    if (docType == QLatin1String("xls")) return gdi::rgb(2, 63, 39);
    return gdi::rgb(0, 12, 66);
}

void drawBar(QImage& dst, const Skin& skin, const WindowLayout& l) {
    const QImage& left = skin.bar[0];
    const QImage& right = skin.bar[1];
    gdi::bitBlt(dst, l.bar0.x(), l.bar0.y(), left.width(), left.height(), left, 0, 0);
    gdi::bitBlt(dst, l.bar1.x(), l.bar1.y(), right.width(), right.height(), right, 0, 0);
    gdi::stretchBlt(dst, l.barMiddle.x(), l.barMiddle.y(), l.barMiddle.width(), l.barMiddle.height(), left,
                    left.width() - 1, 0, 1, left.height());
}

void drawLogoStrip(QImage& dst, const Skin& skin, const WindowLayout& l) {
    const QImage& logo = skin.logo;
    for (const LogoSegment& s : l.logo) {
        if (s.sourceWidth == s.width)
            gdi::bitBlt(dst, s.x, 0, s.width, logo.height(), logo, s.sourceX, 0);
        else
            gdi::stretchBlt(dst, s.x, 0, s.width, logo.height(), logo, s.sourceX, 0, s.sourceWidth, logo.height());
    }
}

void setTitleFont(gdi::TextStyle& text) {
    text.fontName = QStringLiteral("Arial");
    text.colour = 0;
    text.bold = false;
    text.pointSize = 10;
}

gdi::Rect drawPanelTitle(gdi::Surface& dst, const QImage& ground, const QString& title, gdi::Rect rect) {
    setTitleFont(dst.text);
    return gdi::drawTextOver(dst.image, ground, title, rect, gdi::dt::Right, dst.text);
}

}  // namespace tv::workspace
