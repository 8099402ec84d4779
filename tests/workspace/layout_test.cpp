// The main window's layout: the worked examples of the growth arithmetic, the placements of the
// controls and titles, the logo strip's segments and the scroll position rule.
#include "workspace/layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

using namespace tv::workspace;

namespace {

// Frame pieces whose widths sum to 681 and heights to 479, as the design skin's do.
SkinMetrics metrics(QSize logo = QSize(180, 48)) {
    SkinMetrics m;
    const int widths[3] = {100, 320, 261};
    const int heights[3] = {218, 150, 111};
    for (int i = 0; i < 9; ++i) m.pieces[size_t(i)] = QSize(widths[i / 3], heights[i % 3] + (i == 5 ? 1 : 0));
    m.logo = logo;
    m.bar0 = QSize(100, 14);
    m.bar1 = QSize(99, 14);
    return m;
}

}  // namespace

TEST(Layout, RatiosAreSinglePrecisionQuotients) {
    EXPECT_EQ(double(shareRatio(303, 411)), 0.7372262477874756);
    EXPECT_EQ(double(shareRatio(424, 588)), 0.7210884094238281);
    EXPECT_EQ(double(shareRatio(164, 588)), 0.2789115607738495);
    EXPECT_EQ(double(shareRatio(283, 386)), 0.7331606149673462);
    EXPECT_EQ(double(shareRatio(103, 386)), 0.2668393850326538);
}

TEST(Layout, WorkedExamples) {
    struct Case {
        double w, h;
        int libraryGrow, bankGrow, bankGrowHeight, libraryGrowHeight, showGrowHeight;
        double W, H;
        PanelRect library, bank, show;
    };
    const Case cases[] = {
        // Smaller than the frame: no extra width, the least extra height, laid out for 681 x 481.
        {600, 400, 0, 0, 1, 1, 0, 681, 481, {20, 65, 166, 273}, {211, 26, 414, 311}, {20, 361, 605, 95}},
        {681, 481, 0, 0, 1, 1, 0, 681, 481, {20, 65, 166, 273}, {211, 26, 414, 311}, {20, 361, 605, 95}},
        // An extra height of 411 gives the bank 302 rows, not 303; an extra width of 588 gives
        // the bank 423 columns and the library 163.
        {681 + 588, 479 + 411, 163, 423, 302, 301, 109, 1269, 890, {20, 65, 329, 573}, {374, 26, 837, 612},
         {20, 662, 1191, 204}},
        {1600, 1000, 256, 662, 384, 381, 139, 1600, 1000, {20, 65, 422, 653}, {467, 26, 1076, 694},
         {20, 744, 1523, 234}},
    };
    for (const Case& c : cases) {
        const FrameGrowth g = frameGrowth(c.w, c.h, metrics());
        EXPECT_EQ(g.libraryGrow, c.libraryGrow) << c.w << "x" << c.h;
        EXPECT_EQ(g.bankGrow, c.bankGrow) << c.w << "x" << c.h;
        EXPECT_EQ(g.bankGrowHeight, c.bankGrowHeight) << c.w << "x" << c.h;
        EXPECT_EQ(g.libraryGrowHeight, c.libraryGrowHeight) << c.w << "x" << c.h;
        EXPECT_EQ(g.showGrowHeight, c.showGrowHeight) << c.w << "x" << c.h;
        EXPECT_EQ(g.W, c.W);
        EXPECT_EQ(g.H, c.H);
        const auto r = panelRects(g);
        EXPECT_EQ(r[0], c.library) << c.w << "x" << c.h;
        EXPECT_EQ(r[1], PanelRect{}) << "element 1 is never written";
        EXPECT_EQ(r[2], c.bank) << c.w << "x" << c.h;
        EXPECT_EQ(r[3], c.show) << c.w << "x" << c.h;
    }
}

TEST(Layout, ExtraSpaceComesFromTheRealSizeWhileDrawingUsesTheRaisedOne) {
    // 680 wide: no extra width, drawn as 681. 480 high: extra height 1 raised to 2, drawn as 481.
    const FrameGrowth g = frameGrowth(680, 480, metrics());
    EXPECT_EQ(g.extraWidth, 0);
    EXPECT_EQ(g.extraHeight, 2);
    EXPECT_EQ(g.W, 681);
    EXPECT_EQ(g.H, 481);
    // 700 x 470: 19 extra columns, while the height counts as the least extra and 481.
    const FrameGrowth h = frameGrowth(700, 470, metrics());
    EXPECT_EQ(h.extraWidth, 19);
    EXPECT_EQ(h.libraryGrow, 5);
    EXPECT_EQ(h.bankGrow, 13);
    EXPECT_EQ(h.H, 481);
}

TEST(Layout, ControlsAndTitlesFollowTheGrowth) {
    const WindowLayout l = windowLayout(1600, 1000, metrics(), 0);
    EXPECT_EQ(l.controls.tree, QRect(12, 14 + 48, 256 + 180, 381 + 335 - 48));
    EXPECT_EQ(l.controls.scrollBank, QRect(1600 - 46, 8, 18, 694 + 24));
    EXPECT_EQ(l.controls.scrollShow, QRect(1600 - 46, 381 + 353, 18, 139 + 103));
    EXPECT_EQ(l.bankTitle, (tv::gdi::Rect{1200, 10, 1550, 30}));
    EXPECT_EQ(l.showTitle, (tv::gdi::Rect{1200, 218 + 384 + 120, 1550, 218 + 384 + 140}));
    EXPECT_EQ(l.bar0, QPoint(0, 48));
    EXPECT_EQ(l.bar1, QPoint(0 + 19 + 180 + 256 - 99, 48));
    EXPECT_EQ(l.barMiddle, QRect(100, 48, 256, 14));

    // Below the least size the right-hand placements use 681.
    const WindowLayout small = windowLayout(600, 400, metrics(), 0);
    EXPECT_EQ(small.controls.scrollBank.left(), 681 - 46);
    EXPECT_EQ(small.bankTitle.left, 281);
    EXPECT_EQ(small.showTitle.top, 218 + 1 + 120);
}

TEST(Layout, LogoGapIsWhatANarrowLogoLeavesOf180) {
    EXPECT_EQ(windowLayout(800, 600, metrics(QSize(180, 48)), 0).logoGap, 0);
    EXPECT_EQ(windowLayout(800, 600, metrics(QSize(240, 48)), 0).logoGap, 0);
    EXPECT_EQ(windowLayout(800, 600, metrics(QSize(150, 40)), 0).logoGap, 30);
}

TEST(Layout, LogoSegmentsOfTheThreeCentringModes) {
    const int L = 180, D = 256, G = 0;
    EXPECT_EQ(logoSegments(0, L, D, G),
              (std::vector<LogoSegment>{{12, 170, 0, 170}, {439, 10, 170, 10}, {182, 257, 170, 1}}));
    EXPECT_EQ(logoSegments(1, L, D, G), (std::vector<LogoSegment>{{150, 160, 10, 160},
                                                                  {439, 10, 170, 10},
                                                                  {12, 10, 0, 10},
                                                                  {310, 129, 170, 1},
                                                                  {22, 129, 10, 1}}));
    EXPECT_EQ(logoSegments(2, L, D, G),
              (std::vector<LogoSegment>{{12, 10, 0, 10}, {269, 180, 0, 180}, {22, 257, 10, 1}}));
    EXPECT_EQ(logoSegments(7, L, D, G), logoSegments(0, L, D, G));
}

TEST(Layout, LogoStripCoversItsWholeLengthInEveryMode) {
    // Whatever the mode, growth and logo width, the segments together cover x 12 up to the strip's
    // end (L + 13 + D + G; centred, an odd gap loses its last column) with no gap and nothing
    // beyond, and the logo's right edge (its last 10 columns) ends the strip unharmed.
    for (int mode = 0; mode <= 2; ++mode)
        for (int L : {150, 151, 180, 200})
            for (int D : {0, 1, 2, 3, 255, 256}) {
                const int G = std::max(0, 180 - L);
                const int end = L + 13 + D + (mode == 1 ? 2 * (G / 2) : G);
                const auto segments = logoSegments(mode, L, D, G);
                // The segment that copies the logo's last column unstretched draws its right edge.
                int edgeIndex = -1;
                for (size_t i = 0; i < segments.size(); ++i)
                    if (segments[i].sourceWidth == segments[i].width && segments[i].sourceX + segments[i].sourceWidth == L)
                        edgeIndex = int(i);
                ASSERT_GE(edgeIndex, 0);
                const LogoSegment& edge = segments[size_t(edgeIndex)];
                EXPECT_EQ(edge.x + edge.width, end) << "mode " << mode << " L " << L << " D " << D;
                for (size_t i = size_t(edgeIndex) + 1; i < segments.size(); ++i)
                    EXPECT_LE(segments[i].x + segments[i].width, end - 10)
                        << "a later segment covers the right edge: mode " << mode << " L " << L << " D " << D;
                std::vector<int> covered(size_t(end + 20), 0);
                for (const LogoSegment& s : logoSegments(mode, L, D, G))
                    for (int x = s.x; x < s.x + s.width; ++x) covered[size_t(x)] = 1;
                for (int x = 0; x < int(covered.size()); ++x)
                    ASSERT_EQ(covered[size_t(x)], x >= 12 && x < end ? 1 : 0)
                        << "mode " << mode << " L " << L << " D " << D << " x " << x;
            }
}

TEST(Layout, ScrollPositionStaysOnARowBoundary) {
    struct Case {
        qint16 offset, count, rows, cols;
        std::optional<qint16> expected;
    };
    const Case cases[] = {
        {14, 20, 3, 4, 8},     // 14 -> 12, then 20 - 12 = 8 <= 8: pulled back to 20 - 12 = 8
        {7, 20, 3, 0, 7},      // no columns: untouched
        {7, 20, 3, -1, 7},
        {12, 30, 3, 4, 12},    // a full page follows: stays
        {16, 21, 3, 4, 12},    // 21 - 12 = 9 is not on a row: raised to 12
        {4, 5, 3, 4, 0},       // 5 - 12 < 0: starts at the top
        {0, 2, 3, 4, 0},       // at the top: stays even with an empty last row
        {13, 40, 2, 5, 10},    // only rounded down to the row
        {-32768, 10, 3, 3, std::nullopt},  // a row boundary below -32768 does not fit 16 bits
    };
    for (const Case& c : cases)
        EXPECT_EQ(keepOnRowBoundary(c.offset, c.count, c.rows, c.cols), c.expected)
            << c.offset << " of " << c.count << " on " << c.rows << " x " << c.cols;
}

TEST(Layout, MessageLabelIsCentredOnTheMainPicture) {
    EXPECT_EQ(centredLabelPosition(QSize(1600, 960), QSize(301, 40)), QPoint(649, 460));
    EXPECT_EQ(centredLabelPosition(QSize(200, 100), QSize(301, 41)), QPoint(-51, 29));
}
