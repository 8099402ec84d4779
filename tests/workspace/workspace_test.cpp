// The window's drawing: the frame built from the nine pieces, the full repaint and its three
// pictures, the show panel's own redraw, the buffer copies and the slot blanking.
#include "workspace/background.h"
#include "workspace/hotspots.h"
#include "workspace/skinart.h"
#include "workspace/workspace.h"
#include "workspace_fixtures.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <vector>

using namespace tv::workspace;
using tv::gdi::ColorRef;
using tv::gdi::rgb;
using wstest::at;
using wstest::kMagenta;
using wstest::RecordingHost;

namespace {

// Builds the design skin on the first call only and hands back that same object afterwards; each
// test copies it into its own workspace, so no test changes it for another.
const Skin& design() {
    static const Skin skin = designSkin();
    return skin;
}

// A skin whose every piece is one flat colour of its own, the design's sizes.
const ColorRef kPieceColour[9] = {rgb(200, 0, 0), rgb(0, 200, 0), rgb(0, 0, 200), rgb(200, 200, 0), rgb(0, 200, 200),
                                  rgb(200, 0, 200), rgb(100, 50, 0), rgb(0, 100, 50), rgb(50, 0, 100)};
// Keeps the design's piece sizes but paints each of the nine interface pieces flat in its
// kPieceColour entry, so a pixel's colour tells which piece, or which stretch of a piece's edge,
// covers it.
Skin flatSkin() {
    Skin s = design();
    for (int i = 0; i < 9; ++i)
        s.interface[size_t(i)] = tv::gdi::newPicture(s.interface[size_t(i)].width(), s.interface[size_t(i)].height(), kPieceColour[i]);
    return s;
}

}  // namespace

// The pieces' widths add up to the least width: 100 + 320 + 261 = 681. At 900 the extra 219 splits
// as 61 + 157 = 218, one pixel short, and the right-edge sample checks that piece 6 still reaches
// x = 899.
TEST(WindowFrame, PiecesAndStretchesLandWhereTheLayoutPutsThem) {
    // 900 x 700: library grows 61 across and 162 down, the bank 157 across and 162 down, the show
    // 58 down. Pieces are 100, 320, 261 wide and 218, 150, 111 high (the bottom-middle one 112).
    const Skin skin = flatSkin();
    const FrameGrowth g = frameGrowth(900, 700, skin.metrics());
    ASSERT_EQ(g.libraryGrow, 61);
    ASSERT_EQ(g.bankGrow, 157);
    ASSERT_EQ(g.libraryGrowHeight, 162);
    ASSERT_EQ(g.bankGrowHeight, 162);
    ASSERT_EQ(g.showGrowHeight, 58);
    // Starts from kMagenta so that a pixel the frame leaves undrawn keeps that colour and fails
    // the check.
    QImage img = tv::gdi::newPicture(900, 700, kMagenta);
    drawWindowFrame(img, skin, g);
    // Each sample names the piece whose flat colour must be found there. Across, piece 0 ends at
    // 100, the library's growth runs to 161 and piece 3 starts there, which puts x = 130 in the
    // growth and x = 166 in piece 3.
    const struct { int x, y, piece; const char* what; } points[] = {
        {0, 0, 0, "piece 0"},
        {130, 10, 0, "stretch 2: last column of piece 0 over the library's growth"},
        {559, 10, 3, "stretch 7: last column of piece 3 over the bank's growth"},
        {899, 0, 6, "piece 6 at the right edge"},
        {5, 299, 0, "stretch 1: last row of piece 0 downwards"},
        {130, 299, 0, "stretch 12: from the picture itself"},
        {166, 299, 3, "stretch 6: last row of piece 3 downwards"},
        {559, 299, 3, "stretch 14: the bank's inner area from the picture itself"},
        {644, 299, 6, "stretch 10: last row of piece 6 downwards"},
        {5, 385, 1, "piece 1 at 218 + 162"},
        {130, 385, 1, "stretch 3"},
        {166, 385, 4, "piece 4"},
        {559, 385, 4, "stretch 8"},
        {899, 385, 7, "piece 7"},
        {5, 559, 1, "stretch 4: last row of piece 1 downwards"},
        {105, 559, 1, "stretch 13: the show's inner area from one pixel"},
        {899, 560, 7, "stretch 11: last row of piece 7"},
        {5, 588, 1, "stretch 4 reaches down to piece 2"},
        {5, 589, 2, "piece 2 at 700 - 111"},
        {130, 699, 2, "stretch 5"},
        {166, 588, 1, "piece 5 is drawn a row higher, its top row under stretch 13"},
        {166, 589, 5, "piece 5"},
        {559, 699, 5, "stretch 9"},
        {899, 699, 8, "piece 8"},
    };
    // On a mismatch the sample's description and coordinates are printed.
    for (const auto& p : points)
        EXPECT_EQ(at(img, p.x, p.y), kPieceColour[p.piece]) << p.what << " at " << p.x << "," << p.y;
}

// The widths cover the least width, one below it, the 900 case with its one-pixel shortfall, and
// an extra width of 588.
TEST(WindowFrame, RightColumnStretchesContinueItsPieces) {
    // The stretched rows of the right column line up with its pieces also where the two shares
    // of the extra width do not add up to it (no extra width at all; an extra width of 588).
    for (const int width : {681, 600, 900, 1269}) {
        Workspace ws;
        ws.skin = design();
        ws.redrawBackground(width, 890);
        const FrameGrowth& g = ws.layout().growth;
        const QImage& img = ws.picOffscreen.image;
        const QImage& p6 = ws.skin.interface[6];
        const QImage& p7 = ws.skin.interface[7];
        // The right column's left edge is measured from the laid-out width, not from the window's.
        // `visible` clips the compared span when the window is narrower. If the layout keeps its
        // least width of 681 at 600, right is 420 and only 180 columns are visible.
        const int right = int(g.W) - p6.width();
        const int visible = std::min(p6.width(), width - right);
        // A row halfway down the library's growth below piece 6 must repeat piece 6's last row.
        const int stretchedRow = p6.height() + g.libraryGrowHeight / 2;
        EXPECT_EQ(img.copy(right, stretchedRow, visible, 1), p6.copy(0, p6.height() - 1, visible, 1)) << width;
        // The row just above piece 8 lies in the stretch that repeats piece 7's last row.
        const int showRow = int(g.H) - ws.skin.interface[8].height() - 1;
        EXPECT_EQ(img.copy(right, showRow, visible, 1), p7.copy(0, p7.height() - 1, visible, 1)) << width;
    }
}

TEST(WindowFrame, LeavesNoHoleAtAnySize) {
    // Whatever the size, the frame covers the whole picture up to the laid-out size.
    Workspace ws;
    ws.skin = design();
    // The surface's back colour is magenta, so any pixel the frame does not paint is counted as a
    // hole.
    ws.picOffscreen.backColour = kMagenta;
    // The sizes run below the least layout, one over it, odd sizes, and large sizes.
    const QSize sizes[] = {{600, 400}, {681, 481}, {682, 482}, {700, 470}, {800, 600},
                           {1024, 768}, {1269, 890}, {1600, 1000}, {1601, 999}, {2560, 1400}};
    for (const QSize& s : sizes) {
        ws.redrawBackground(s.width(), s.height());
        const QImage& img = ws.picOffscreen.image;
        // The picture takes the window's size even when the layout is larger, as in the 600 x 400
        // case.
        ASSERT_EQ(img.size(), s);
        int holes = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) holes += at(img, x, y) == kMagenta;
        EXPECT_EQ(holes, 0) << s.width() << "x" << s.height();
    }
}

// 600 x 400 is below the 681 x 481 least layout. The picture must be the least layout's picture
// cut to the window, with the same panel rectangles, so the layout does not shrink below its least
// size.
TEST(WindowFrame, SmallWindowIsTheMinimumLayoutCutOff) {
    Workspace small, minimum;
    small.skin = minimum.skin = design();
    small.redrawBackground(600, 400);
    minimum.redrawBackground(681, 481);
    EXPECT_EQ(small.picOffscreen.image.size(), QSize(600, 400));
    EXPECT_EQ(small.picOffscreen.image, minimum.picOffscreen.image.copy(0, 0, 600, 400));
    EXPECT_EQ(small.panelRects, minimum.panelRects);
}

TEST(WindowFrame, CentringModesPlaceTheLogo) {
    // The logo's body (its wordmark) sits at the strip's left, middle or right.
    for (int mode = 0; mode <= 2; ++mode) {
        Workspace ws;
        ws.skin = design();
        ws.centreMode = mode;
        ws.redrawBackground(1200, 800);
        const int D = ws.layout().growth.libraryGrow;
        const int L = ws.skin.logo.width();
        // The expected left of the wordmark is 22 for mode 0, 22 + D/2 for mode 1 and D + 23 for
        // mode 2, where D is the library's growth at 1200 wide. The logo's 10 outer columns on
        // each side are left out of the comparison.
        const int bodyX = mode == 0 ? 12 + 10 : mode == 1 ? 22 + D / 2 : D + 13 + 10;
        EXPECT_EQ(ws.picOffscreen.image.copy(bodyX, 0, L - 20, ws.skin.logo.height()),
                  ws.skin.logo.copy(10, 0, L - 20, ws.skin.logo.height()))
            << "mode " << mode;
    }
}

// One workspace is repainted twice, first with 3 show slides and then with none. Hot spots 1, 3, 4
// and 6 must go from up to disabled in both their current and their base state, so the second
// repaint must set them again rather than keep the first result.
TEST(Repaint, TheShowsHotSpotsFollowTheShowOnEveryRepaint) {
    RecordingHost host;
    Workspace ws(&host);
    ws.skin = design();
    for (const auto& [count, state] : {std::pair{3, tv::workspace::kHotSpotUp}, std::pair{0, tv::workspace::kHotSpotDisabled}}) {
        host.show.count = qint16(count);
        ws.resizeAndRedraw(QSize(1024, 700));
        for (const int i : {1, 3, 4, 6}) {
            EXPECT_EQ(ws.buttonState[size_t(i)], state) << "hot spot " << i << ", " << count << " show slides";
            EXPECT_EQ(ws.buttonBaseState[size_t(i)], state) << "hot spot " << i << ", " << count << " show slides";
        }
    }
}

// One resize clears the quick preview flag. It leaves the screen, offscreen and background
// pictures equal, sizes the clean copy to match, shows the scroll bars, places the controls where
// the layout says and sizes the label picture to the window.
TEST(Repaint, ComposesOnceAndCopiesToTheCleanCopyAndTheScreen) {
    RecordingHost host;
    Workspace ws(&host);
    ws.skin = design();
    ws.quickPreviewShown = true;
    ws.resizeAndRedraw(QSize(1024, 700));
    EXPECT_FALSE(ws.quickPreviewShown);
    EXPECT_EQ(ws.picMain.image.size(), QSize(1024, 700));
    EXPECT_EQ(ws.picMain.image, ws.picOffscreen.image);
    EXPECT_EQ(ws.picBackground.image, ws.picOffscreen.image);
    EXPECT_EQ(ws.picClear.image.size(), QSize(1024, 700));
    EXPECT_TRUE(host.called("showScrollBars"));
    EXPECT_EQ(host.placed, ws.layout().controls);
    EXPECT_EQ(host.labelPicture, QSize(1024, 700));
    // The bank is drawn before the show.
    const auto bank = std::find(host.calls.begin(), host.calls.end(), "drawBank");
    const auto show = std::find(host.calls.begin(), host.calls.end(), "drawShow");
    // Both calls are looked up in the host's call record. The bank's entry must come first.
    EXPECT_LT(bank, show);

    // Drawing on one picture afterwards leaves the others as they were.
    tv::gdi::fillRect(ws.picMain.image, {0, 0, 10, 10}, kMagenta);
    EXPECT_NE(at(ws.picBackground.image, 0, 0), kMagenta);
    EXPECT_NE(at(ws.picOffscreen.image, 0, 0), kMagenta);
}

// A width or height below 10, including a negative width, draws nothing, while 10 x 10 draws. The
// quick preview flag is cleared in every case, drawn or not.
TEST(Repaint, SizesBelowTenDrawNothing) {
    const struct { int w, h; bool draws; } cases[] = {{9, 500, false}, {500, 9, false}, {10, 10, true}, {-5, 300, false}};
    for (const auto& c : cases) {
        RecordingHost host;
        Workspace ws(&host);
        ws.skin = design();
        ws.quickPreviewShown = true;
        ws.savedMainWidth = qint16(c.w);
        ws.savedMainHeight = qint16(c.h);
        ws.redrawScreen();
        EXPECT_FALSE(ws.quickPreviewShown);
        EXPECT_EQ(!ws.picMain.image.isNull(), c.draws) << c.w << "x" << c.h;
        EXPECT_EQ(host.called("drawShow"), c.draws);
    }
}

// The saved height is the client bottom minus the toolbar, rounded half to even. With the mouse
// held, the sizes are not saved at all. Before the first activation the sizes are saved but
// nothing is drawn. A client only as tall as the toolbar saves a height of 0 and draws nothing.
// The hover reset is set in every case.
TEST(Repaint, PaintEventMeasuresAndRepaintsOnlyWhenAllowed) {
    struct Case {
        bool mouseDown, firstActivation;
        int right, bottom;
        double toolbar;
        qint16 savedW, savedH;
        bool draws;
    };
    const Case cases[] = {
        {false, false, 900, 700, 30.5, 900, 670, true},   // 669.5 rounds to the even 670
        {false, false, 900, 700, 31.5, 900, 668, true},   // 668.5 rounds to 668
        {true, false, 900, 700, 30, 0, 0, false},         // a held press: nothing but the hover reset
        {false, true, 900, 700, 30, 900, 670, false},     // before the first activation: measured only
        {false, false, 900, 30, 30, 900, 0, false},       // client no taller than the toolbar
    };
    for (const Case& c : cases) {
        RecordingHost host;
        Workspace ws(&host);
        ws.skin = design();
        ws.mouseIsDown = c.mouseDown;
        ws.firstActivation = c.firstActivation;
        ws.picMainPaint(c.right, c.bottom, c.toolbar);
        EXPECT_TRUE(ws.resetHover);
        EXPECT_EQ(ws.savedMainWidth, c.savedW);
        EXPECT_EQ(ws.savedMainHeight, c.savedH);
        EXPECT_EQ(!ws.picMain.image.isNull(), c.draws);
    }
}

// With 20 bank slides and 3 x 4 slots, offset 14 comes down to 8, which is 20 − 12 and a multiple
// of the 4 columns. With the show on the second window, the bank keeps offset 14, is not drawn and
// the console is reset instead. The show's offset stays 5 in both cases because its columns are 0.
TEST(Repaint, ScrollPositionsKeptOnRowsUnlessTheShowRunsOnASecondMonitor) {
    for (const int showWindow : {1, 2}) {
        RecordingHost host;
        host.showWindow = showWindow;
        host.bank = {14, 20};
        host.show = {5, 30};
        Workspace ws(&host);
        ws.skin = design();
        ws.bankRows = 3;
        ws.bankCols = 4;
        ws.showRows = 2;
        ws.showCols = 0;  // the show not laid out yet: its position is not touched
        ws.resizeAndRedraw(QSize(1024, 700));
        if (showWindow == 1) {
            EXPECT_EQ(host.bank.offset, 8);
            EXPECT_TRUE(host.called("drawBank"));
            EXPECT_FALSE(host.called("resetConsole"));
        } else {
            EXPECT_EQ(host.bank.offset, 14);
            EXPECT_FALSE(host.called("drawBank"));
            EXPECT_TRUE(host.called("resetConsole"));
        }
        EXPECT_EQ(host.show.offset, 5);
        EXPECT_TRUE(host.called("drawShow"));
    }
}

// The reference workspace has no host, so its bank panel holds only what the frame drew. The
// console case must match it pixel for pixel there.
TEST(Repaint, ConsoleCaseLeavesTheBankPanelAsTheFrameDrewIt) {
    // With the show on a second monitor the bank panel shows the skin's own fill.
    RecordingHost host;
    host.showWindow = 2;
    Workspace ws(&host);
    ws.skin = design();
    ws.resizeAndRedraw(QSize(1024, 700));
    Workspace plain;
    plain.skin = design();
    plain.resizeAndRedraw(QSize(1024, 700));
    const QRect bank = panelPixels(ws.panelRects[kBankPanel]);
    EXPECT_EQ(ws.picMain.image.copy(bank), plain.picMain.image.copy(bank));
}

// Each redraw reads the modifier keys from the host again. A key the host reports as held stays
// set, and every other key is cleared. Both redrawBackground and redrawShowBackground do this.
TEST(Repaint, ReleasedModifierKeysAreCleared) {
    RecordingHost host;
    host.held[ModifierKey::Shift] = true;
    Workspace ws(&host);
    ws.skin = design();
    ws.shiftDown = ws.ctrlDown = ws.escDown = true;
    ws.redrawBackground(800, 600);
    EXPECT_TRUE(ws.shiftDown);
    EXPECT_FALSE(ws.ctrlDown);
    EXPECT_FALSE(ws.escDown);
    ws.ctrlDown = true;
    host.held[ModifierKey::Shift] = false;
    ws.redrawShowBackground(ws.picClear, 800, 600);
    EXPECT_FALSE(ws.shiftDown);
    EXPECT_FALSE(ws.ctrlDown);
}

TEST(Repaint, TitlesAreRightAlignedAgainstFiftyPixelsFromTheRight) {
    Workspace ws;
    // Flat pieces keep every frame pixel lighter than the gray threshold of 60, so only title text
    // counts as dark.
    ws.skin = flatSkin();  // flat pieces: the only dark pixels in the title rows are the text
    for (const QSize s : {QSize(1024, 700), QSize(600, 400)}) {
        ws.redrawBackground(s.width(), s.height());
        const WindowLayout& l = ws.layout();
        // The layout is at least 681 wide, so at 600 the titles sit against 631 and may fall
        // outside the window.
        const int W = std::max(s.width(), 681);
        for (const tv::gdi::Rect r : {l.bankTitle, l.showTitle}) {
            int rightmost = -1;
            for (int y = r.top; y < std::min(r.bottom, s.height()); ++y)
                for (int x = r.left; x < std::min(r.right, s.width()); ++x)
                    if (qGray(ws.picOffscreen.image.pixel(x, y)) < 60) rightmost = std::max(rightmost, x);
            // Only titles whose rectangle fits inside the window are checked. Their rightmost dark
            // pixel must lie in [W − 53, W − 50).
            if (r.right <= s.width()) {
                EXPECT_GE(rightmost, W - 53) << s.width() << " title at " << r.top;
                EXPECT_LT(rightmost, W - 50) << s.width() << " title at " << r.top;
            }
        }
    }
}

// One workspace gets a full repaint as the reference. The other has its show panel spoiled on the
// three pictures and a green clean copy, so anything the show redraw takes from the clean copy
// would show up as wrong.
TEST(ShowBackground, RepaintsTheShowPanelAsTheFullRepaintDoes) {
    // Also at the least width, where the panel's inner strip has no width of its own.
    for (const QSize s : {QSize(681, 600), QSize(640, 500), QSize(1024, 768), QSize(1269, 890), QSize(1600, 1000)}) {
        Workspace full;
        full.skin = design();
        full.resizeAndRedraw(s);

        Workspace ws;
        ws.skin = design();
        ws.resizeAndRedraw(s);
        // Spoil the show panel everywhere, and give the scratch picture a colour of its own.
        const QRect show = panelPixels(ws.panelRects[kShowPanel]);
        for (tv::gdi::Surface* p : {&ws.picMain, &ws.picOffscreen, &ws.picBackground})
            tv::gdi::fillRect(p->image, {show.left(), show.top(), show.right() + 1, show.bottom() + 1}, kMagenta);
        ws.picClear.image.fill(tv::gdi::toQRgb(rgb(0, 255, 0)));
        const QImage beforeMain = ws.picMain.image.copy();

        ws.redrawShowBackground(ws.picClear, s.width(), s.height());
        // The show redraw must leave the panel rectangles as the full repaint laid them out.
        EXPECT_EQ(ws.panelRects, full.panelRects) << s.width() << "x" << s.height();
        for (const tv::gdi::Surface* p : {&ws.picMain, &ws.picOffscreen, &ws.picBackground})
            EXPECT_EQ(p->image.copy(show), full.picOffscreen.image.copy(show)) << s.width() << "x" << s.height();
        // Nothing outside the show panel changes on the screen.
        QImage outside = ws.picMain.image.copy();
        // The panel is copied back from the screen as it was before the redraw. If the result then
        // equals that old screen, only the panel changed.
        tv::gdi::bitBlt(outside, show.x(), show.y(), show.width(), show.height(), beforeMain, show.x(), show.y());
        EXPECT_EQ(outside, beforeMain);
    }
}

// Pane names match exactly and by case: "Bank" and the empty name copy nothing.
TEST(Buffers, CopyBuffersTakesThePanelFromTheScreenForExactPaneNames) {
    struct Case { const char* pane; bool bank, show; };
    const Case cases[] = {{"bank", true, false}, {"show", false, true}, {"Bank", false, false}, {"", false, false}};
    for (const Case& c : cases) {
        Workspace ws;
        ws.skin = design();
        ws.resizeAndRedraw(QSize(1024, 700));
        // Filling the screen magenta makes any pixel copied from it recognisable in the buffers.
        ws.picMain.image.fill(tv::gdi::toQRgb(kMagenta));
        ws.copyBuffers(QString::fromLatin1(c.pane));
        const QRect bank = panelPixels(ws.panelRects[kBankPanel]);
        const QRect show = panelPixels(ws.panelRects[kShowPanel]);
        for (const tv::gdi::Surface* p : {&ws.picBackground, &ws.picOffscreen}) {
            EXPECT_EQ(at(p->image, bank.left(), bank.top()) == kMagenta, c.bank) << c.pane;
            EXPECT_EQ(at(p->image, bank.right(), bank.bottom()) == kMagenta, c.bank) << c.pane;
            // The single pixels just right of the bank panel, just above the show panel and at the
            // corner must not be copied, which checks the panels' edges.
            EXPECT_EQ(at(p->image, bank.right() + 1, bank.bottom()) == kMagenta, false) << c.pane;
            EXPECT_EQ(at(p->image, show.left(), show.top()) == kMagenta, c.show) << c.pane;
            EXPECT_EQ(at(p->image, show.left(), show.top() - 1) == kMagenta, false) << c.pane;
            EXPECT_EQ(at(p->image, 0, 0) == kMagenta, false) << c.pane;
        }
    }
}

TEST(Buffers, ClearBankBlanksTheVisibleSlotsOnTheWindowsOwnSurfaceOnly) {
    for (const qint16 rows : {qint16(0), qint16(2)}) {
        Workspace ws;
        ws.skin = design();
        // A magenta slide background makes the blanked slot pixels countable on the form surface.
        ws.skin.slideBackground = tv::gdi::newPicture(200, 150, kMagenta);
        ws.resizeAndRedraw(QSize(1024, 700));
        ws.bankRows = rows;
        ws.bankCols = 3;
        // Slots are indexed from 1 and laid out three to a row, 150 apart across and 120 apart
        // down, each 135 x 100. Slot 5, for example, is at (450, 220). The slots never overlap, so
        // the pixel count below is exact.
        for (int i = 1; i <= 6; ++i) ws.bankSlotRects[size_t(i)] = SlotRect{qint16(300 + 150 * ((i - 1) % 3)), qint16(100 + 120 * ((i - 1) / 3)), 135, 100};
        const QImage main = ws.picMain.image, off = ws.picOffscreen.image, back = ws.picBackground.image;
        ws.clearBank();
        int blank = 0;
        for (int y = 0; y < ws.formSurface.height(); ++y)
            for (int x = 0; x < ws.formSurface.width(); ++x) blank += at(ws.formSurface.image, x, y) == kMagenta;
        // Only the visible rows × 3 columns are blanked: 0 rows blank nothing, and 2 rows blank 6
        // × 13 500 pixels.
        EXPECT_EQ(blank, rows * 3 * 135 * 100);
        // Blanking touches only the window's own surface. The screen, offscreen and background
        // pictures stay as they were.
        EXPECT_EQ(ws.picMain.image, main);
        EXPECT_EQ(ws.picOffscreen.image, off);
        EXPECT_EQ(ws.picBackground.image, back);
    }
}
