/*
 * Turns a window size and the skin's picture sizes into a WindowLayout. frameGrowth measures how
 * far the window exceeds the frame's design size and shares that out by fixed ratios. The panels,
 * logo segments, bar, controls and titles are all derived from that one FrameGrowth, so
 * windowLayout computes it first. keepOnRowBoundary and centredLabelPosition stand apart: one for
 * pane scroll offsets, one for the message label.
 */
#include "workspace/layout.h"

#include "core/numeric.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tv::workspace {

float shareRatio(int a, int b) { return static_cast<float>(double(a) / double(b)); }

int growShare(double extra, float ratio) {
    // Both factors fit in a double's mantissa together, so the product is exact.
    return int(intFloor(extra * double(ratio)));
}

FrameGrowth frameGrowth(double width, double height, const SkinMetrics& s) {
    FrameGrowth g;
    // h(0)+h(1)+h(2) is the first column of frame pieces stacked; w(0)+w(3)+w(6) is the top row
    // side by side.
    g.extraHeight = height - (s.h(0) + s.h(1) + s.h(2));
    g.extraWidth = width - (s.w(0) + s.w(3) + s.w(6));
    if (g.extraWidth < 0) g.extraWidth = 0;
    // A window 100 pixels shorter than the design still gets an extraHeight of 2, not -100.
    if (g.extraHeight < 2) g.extraHeight = 2;
    // W positions the scroll bars and the titles; the shares use the extras, not W or H.
    g.W = std::max(width, double(kMinimumLayoutWidth));
    g.H = std::max(height, double(kMinimumLayoutHeight));
    // With an extraWidth of 100, the library gets floor(27.89) = 27 and the bank floor(72.10) =
    // 72, so flooring can lose a pixel of the extra.
    g.libraryGrow = growShare(g.extraWidth, shareRatio(164, 588));
    g.bankGrow = growShare(g.extraWidth, shareRatio(424, 588));
    g.bankGrowHeight = growShare(g.extraHeight, shareRatio(303, 411));
    g.libraryGrowHeight = growShare(g.extraHeight, shareRatio(283, 386));
    g.showGrowHeight = growShare(g.extraHeight, shareRatio(103, 386));
    return g;
}

std::array<PanelRect, 4> panelRects(const FrameGrowth& g) {
    std::array<PanelRect, 4> r{};
    // Each panel is its design size less 10 plus its growth; a libraryGrow of 27 makes the library
    // panel 193 wide.
    r[kLibraryPanel] = {20, 65, float(g.libraryGrow + 176 - 10), float(g.libraryGrowHeight + 282 - 10)};
    r[kBankPanel] = {float(g.libraryGrow + 206 + 5), 26, float(g.bankGrow + 424 - 10),
                     float(g.bankGrowHeight + 320 - 10)};
    // The show panel spans both columns, so it widens by the library's and the bank's growth.
    r[kShowPanel] = {20, float(g.bankGrowHeight + 355 + 5), float(g.libraryGrow + g.bankGrow + 615 - 10),
                     float(g.showGrowHeight + 104 - 10 + 1)};
    return r;
}

std::vector<LogoSegment> logoSegments(int centreMode, int L, int D, int G) {
    switch (centreMode) {
    case 1: {
        const int Dh = int(intFloor(D / 2.0)), Gh = int(intFloor(G / 2.0));
        // The right-hand lengthening runs from the end of the logo's body up to its right edge.
        // Drawn 2 x Gh + Dh + 2 wide it would pass that edge by Gh + 1 columns and, being drawn
        // after it, wipe out the rounded right end of any logo narrower than 180 (and reach past
        // the strip); it stops at the edge instead, which for a logo of 180 is the same picture.
        const int rightStart = L + 3 + D + 2 * Gh;
        const int bodyEnd = L + 2 + Dh + Gh;
        // With L 180 and D and G both 0, the body goes at 22 and the right end at 183, and the
        // lengthening at 182 is min(2, 1) = 1 column wide.
        return {
            {22 + Dh + Gh, L - 20, 10, L - 20},
            {rightStart, 10, L - 10, 10},
            {12, 10, 0, 10},
            {bodyEnd, std::min(2 * Gh + Dh + 2, rightStart - bodyEnd), L - 10, 1},
            {22, Dh + 1 + Gh, 10, 1},
        };
    }
    // The whole logo is drawn once at D + 13 + G, so it moves right by the library growth and the
    // gap.
    case 2:
        return {
            {12, 10, 0, 10},
            {D + 13 + G, L, 0, L},
            {22, D + 1 + G, 10, 1},
        };
    // The left end is drawn at 12 and the last 10 columns at L + 3 + D + G; column L - 10 is
    // stretched across the space between.
    default:
        return {
            {12, L - 10, 0, L - 10},
            {L + 3 + D + G, 10, L - 10, 10},
            {L + 2, D + 1 + G, L - 10, 1},
        };
    }
}

WindowLayout windowLayout(double width, double height, const SkinMetrics& s, int centreMode) {
    WindowLayout l;
    l.growth = frameGrowth(width, height, s);
    const FrameGrowth& g = l.growth;
    l.panels = panelRects(g);

    const int L = s.logo.width(), HL = s.logo.height();
    const int D = g.libraryGrow;
    // A logo 150 wide gives a gap of 30; any logo 180 or wider gives 0.
    l.logoGap = std::max(0, 180 - L);
    l.logoHeight = HL;
    l.logo = logoSegments(centreMode, L, D, l.logoGap);

    l.bar0 = QPoint(0, HL);
    l.bar1 = QPoint(l.logoGap + 19 + L + D - s.bar1.width(), HL);
    l.barMiddle = QRect(s.bar0.width(), HL, l.logoGap + D, s.bar0.height());

    const int W = clampToInt(g.W);
    l.controls.tree = QRect(12, s.bar0.height() + HL, D + 180, g.libraryGrowHeight + 335 - HL);
    const int scrollWidth = 18;
    // The scroll bars sit 28 in from the laid-out width; W 681 puts them at 635.
    const int scrollLeft = W - (scrollWidth + 28);
    l.controls.scrollBank = QRect(scrollLeft, 8, scrollWidth, int(l.panels[kBankPanel].height) + 24);
    l.controls.scrollShow = QRect(scrollLeft, g.libraryGrowHeight + 353, scrollWidth, g.showGrowHeight + 103);

    l.bankTitle = bankTitleRect(g);
    l.showTitle = showTitleRect(g, s);
    return l;
}

namespace {
// W 681 gives 281, so a title runs from 281 to 631.
int titleLeft(const FrameGrowth& g) { return int(intFloor(g.W - 400)); }
}  // namespace

gdi::Rect bankTitleRect(const FrameGrowth& g) { return {titleLeft(g), 10, titleLeft(g) + 350, 30}; }

gdi::Rect showTitleRect(const FrameGrowth& g, const SkinMetrics& s) {
    const int top = s.h(0) + g.bankGrowHeight + 120;
    return {titleLeft(g), top, titleLeft(g) + 350, top + 20};
}

std::optional<qint16> keepOnRowBoundary(qint16 offset, qint16 count, qint16 rows, qint16 cols) {
    if (cols <= 0) return offset;
    const auto fits = [](double v) {
        return v >= std::numeric_limits<qint16>::min() && v <= std::numeric_limits<qint16>::max();
    };
    double off = offset;
    const double c = cols;
    // An offset of 7 with 4 columns becomes 4.
    if (off / c != std::floor(off / c)) off = std::floor(off / c) * c;
    const double page = double(rows) * c;
    // off > 0 leaves a pane at its start alone. With count 20, 3 rows and 4 columns, offset 14
    // becomes 12, and because 20 - 12 <= 8 it is pulled back to 8.
    if (double(count) - off <= page - c && off > 0) {
        off = double(count) - page;
        if (!fits(off)) return std::nullopt;
        // Rounding up here lets only the last row be short. With count 19 and the same page, 7
        // becomes 8.
        if (off / c != std::floor(off / c)) off = std::floor(off / c) * c + c;
        // A count smaller than a page would start before 0.
        if (off < 0) off = 0;
    }
    if (!fits(off)) return std::nullopt;
    return static_cast<qint16>(off);
}

QPoint centredLabelPosition(QSize picture, QSize label) {
    // A label wider than the picture gets a negative position; 120 on 100 gives -10.
    return QPoint(int(intFloor((picture.width() - label.width()) / 2.0)),
                  int(intFloor((picture.height() - label.height()) / 2.0)));
}

}  // namespace tv::workspace
