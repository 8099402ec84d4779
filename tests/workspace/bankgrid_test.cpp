// The bank grid: its layout in the bank panel, the hit test, one page drawn onto a picture, and
// the drag image that follows the pointer out of the bank.
#include "workspace/bankgrid.h"
#include "workspace/caption.h"
#include "workspace/workspace.h"
#include "workspace_fixtures.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <vector>

using namespace tv::workspace;
using tv::gdi::ColorRef;
using tv::gdi::fromQRgb;
using tv::gdi::rgb;
using wstest::at;
using wstest::RecordingHost;

namespace {

// ---- layout -----------------------------------------------------------------------------------

struct LayoutCase {
    const char* what;
    PanelRect panel;
    float tw, th;
    qint16 rows, cols, marginX, slotsNeeded;
    float gapX, gapY;
    std::vector<SlotRect> some;  // slots 1, 2, ... as far as given
    std::vector<std::pair<int, SlotRect>> picked;  // further slots by number
};

TEST(BankGridLayout, WorkedExamples) {
    const LayoutCase cases[] = {
        // The smallest window (681 x 481): the bank panel at (211, 26), 414 x 310, holds 2 x 2
        // default thumbnails; gaps (414 - 270) / 3 = 48 across and (300 - 200) / 3 down, so the
        // second row starts at 36 + 33.33 + 133.33 = 202.67.
        {"681 x 481", {211, 26, 414, 310}, 135, 100, 2, 2, 23, 6, 48.0f, 100.0f / 3,
         {{259, 69, 135, 100}, {442, 69, 135, 100}, {259, 203, 135, 100}, {442, 203, 135, 100}}, {}},
        // 1600 x 1000: the panel at (467, 26), 1076 x 694; 7 x 6 slots, gaps 16.375 and 12. The
        // fourth column lies at 483.375 + 3 x 151.375 = 937.5, which goes to the even 938.
        {"1600 x 1000", {467, 26, 1076, 694}, 135, 100, 6, 7, 7, 49, 16.375f, 12.0f,
         {{483, 48, 135, 100}, {635, 48, 135, 100}, {786, 48, 135, 100}, {938, 48, 135, 100}},
         {{7, {1392, 48, 135, 100}}, {8, {483, 160, 135, 100}}, {42, {1392, 608, 135, 100}}}},
        // A 3 x 4 page whose rows fall on halves: y 32.5 and 277.5 go to 32 and 278.
        {"3 x 4, halves to even", {100, 0, 640, 400}, 135, 100, 3, 4, 9, 16, 20.0f, 22.5f,
         {{120, 32, 135, 100}, {275, 32, 135, 100}, {430, 32, 135, 100}, {585, 32, 135, 100}, {120, 155, 135, 100}},
         {{9, {120, 278, 135, 100}}, {12, {585, 278, 135, 100}}}},
        // A width of exactly 3 x (135 + 18): three columns with gaps of 18 x 3 / 4 = 13.5 only;
        // the columns at 13.5 and 310.5 go to the even 14 and 310.
        {"exact width", {0, 0, 459, 124}, 135, 100, 1, 3, 5, 6, 13.5f, 7.0f,
         {{14, 17, 135, 100}, {162, 17, 135, 100}, {310, 17, 135, 100}}, {}},
        // Smaller thumbnails from the preferences.
        {"66 x 50 thumbnails", {211, 26, 414, 310}, 66, 50, 4, 4, 14, 20, 30.0f, 20.0f,
         {{241, 56, 66, 50}, {337, 56, 66, 50}}, {{16, {529, 266, 66, 50}}}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<GridLayout> g = bankGridLayout(c.panel, c.tw, c.th);
        ASSERT_TRUE(g);
        EXPECT_EQ(g->rows, c.rows);
        EXPECT_EQ(g->cols, c.cols);
        EXPECT_FLOAT_EQ(g->gapX, c.gapX);
        EXPECT_FLOAT_EQ(g->gapY, c.gapY);
        EXPECT_EQ(g->frameMarginX, c.marginX);
        EXPECT_EQ(g->frameMarginY, 4);
        EXPECT_EQ(g->slotsNeeded, c.slotsNeeded);
        ASSERT_EQ(g->rects.size(), size_t(c.rows * c.cols + 1));
        for (size_t i = 0; i < c.some.size(); ++i) EXPECT_EQ(g->rects[i + 1], c.some[i]) << "slot " << i + 1;
        for (const auto& [k, r] : c.picked) EXPECT_EQ(g->rects[size_t(k)], r) << "slot " << k;
    }
}

TEST(BankGridLayout, PanelsAndThumbnailsWithoutSlots) {
    // Narrower than one thumbnail and its gap: no column, so no slot at all.
    std::optional<GridLayout> g = bankGridLayout({211, 26, 150, 310}, 135, 100);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->cols, 0);
    EXPECT_EQ(g->rows, 2);
    EXPECT_EQ(g->slotsNeeded, 0);
    EXPECT_EQ(g->rects.size(), 1u);
    EXPECT_EQ(slotAt(g->rects, 0, 0, 10, 250, 100), 0);

    // Thumbnail sizes that are no size give no grid rather than a division by zero.
    for (const auto& [tw, th] : std::vector<std::pair<float, float>>{{-18, 100}, {135, -14}, {0, 0}, {-200, 100}}) {
        g = bankGridLayout({211, 26, 414, 310}, tw, th);
        ASSERT_TRUE(g) << tw << " x " << th;
        EXPECT_EQ(g->rows * g->cols, 0) << tw << " x " << th;
    }

    // A grid that a 16-bit count cannot hold is refused.
    EXPECT_FALSE(bankGridLayout({0, 0, 30000, 30000}, 1, 1));
}

// ---- hit test ---------------------------------------------------------------------------------

TEST(BankGridHitTest, SlotsUnderPoints) {
    // The 3 x 4 page above: columns at 120, 275, 430, 585; rows at 32, 155, 278; 135 x 100.
    const GridLayout g = *bankGridLayout({100, 0, 640, 400}, 135, 100);
    const struct {
        double x, y;
        int offset, count, slot;
        const char* what;
    } cases[] = {
        {120, 32, 0, 7, 1, "top left corner"},
        {255, 132, 0, 7, 1, "bottom right corner: both far edges are inside"},
        {255.5, 100, 0, 7, 0, "just past the right edge"},
        {260, 100, 0, 7, 0, "in the gap"},
        {275, 32, 0, 7, 2, "second slot"},
        {500, 200, 0, 7, 7, "slide 7 in slot 7"},
        {600, 200, 0, 7, 0, "slot 8 holds no slide of 7"},
        {200, 300, 0, 7, 0, "slot 9 holds no slide of 7"},
        {600, 200, 4, 12, 8, "slot 8 shows slide 12 of 12"},
        {600, 300, 4, 12, 0, "slot 12 would be slide 16"},
        {50, 50, 0, 7, 0, "left of the grid"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(slotAt(g.rects, g.rows * g.cols, c.offset, c.count, c.x, c.y), c.slot) << c.what;
}

// ---- the grid on the workspace ----------------------------------------------------------------

ColorRef slideColour(int i) { return rgb(40 + (i * 37) % 200, 200 - (i * 23) % 150, 60 + (i * 11) % 180); }

constexpr ColorRef kPanelFill = rgb(10, 20, 30);

// A bank of `count` flat thumbnails, each in its own colour, on pictures of `size` with the bank
// panel of the smallest window.
struct BankFixture : wstest::BankSlides {
    RecordingHost host;
    Workspace ws{&host};
    BankGrid grid{ws};

    explicit BankFixture(int count, QSize size = {681, 481}, PanelRect bank = {211, 26, 414, 310})
        : BankSlides(count, slideColour) {
        for (tv::gdi::Surface* s : {&ws.picMain, &ws.picOffscreen, &ws.picBackground}) {
            s->backColour = kPanelFill;
            s->resizeCleared(size.width(), size.height());
        }
        ws.panelRects[kBankPanel] = bank;
    }
    // The colour in the middle of visible slot k of the last layout.
    ColorRef middle(const QImage& img, int k) const {
        const SlotRect& r = ws.bankSlotRects[size_t(k)];
        return at(img, r.x + r.width / 2, r.y + r.height / 2);
    }
};

TEST(BankGridDrawing, APageShowsItsSlidesAndEmptySlotsPastTheLast) {
    // 7 slides scrolled by 2 on a 2 x 2 page, then 3 slides on it: slot k shows slide offset + k,
    // slots past the last slide the empty-slot picture.
    BankFixture f(7);
    const ColorRef empty = fromQRgb(f.ws.skin.slideBackground.pixel(0, 0));
    f.doc.bank.pane.offset = 2;
    f.grid.drawBank(f.ws.picOffscreen, f.source);
    EXPECT_EQ(f.ws.bankRows, 2);
    EXPECT_EQ(f.ws.bankCols, 2);
    EXPECT_EQ(f.ws.bankFrameMarginX, 23);
    EXPECT_EQ(f.ws.bankFrameMarginY, 4);
    EXPECT_EQ(f.ws.bankSlotRects[4], (SlotRect{442, 203, 135, 100}));
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(f.middle(f.ws.picOffscreen.image, k), slideColour(2 + k)) << k;

    f.doc.bank.pane.offset = 4;
    f.grid.drawBank(f.ws.picBackground, f.source);
    EXPECT_EQ(f.middle(f.ws.picBackground.image, 3), slideColour(7));
    EXPECT_EQ(f.middle(f.ws.picBackground.image, 4), empty);
    // The empty slot is the picture's own size from its top left: exactly the slot.
    const SlotRect& r = f.ws.bankSlotRects[4];
    EXPECT_EQ(at(f.ws.picBackground.image, r.x, r.y), empty);
    EXPECT_EQ(at(f.ws.picBackground.image, r.x + r.width - 1, r.y + r.height - 1), empty);
    EXPECT_EQ(at(f.ws.picBackground.image, r.x - 1, r.y), kPanelFill);
    EXPECT_EQ(at(f.ws.picBackground.image, r.x + r.width, r.y + r.height), kPanelFill);

    // Only the picture given is drawn on.
    EXPECT_EQ(f.middle(f.ws.picMain.image, 1), kPanelFill);
    // The scroll bar and the commands follow every drawing.
    EXPECT_EQ(f.host.scrollUpdates, 2);
    EXPECT_EQ(f.host.commandUpdates, 2);
    EXPECT_TRUE(f.host.bankHasSlides);
    EXPECT_FALSE(f.host.anySelected);
}

TEST(BankGridDrawing, AnEmptyBankDrawsNoSlotAndNoCaption) {
    BankFixture f(0);
    f.grid.drawBank(f.ws.picOffscreen, f.source);
    // Laid out all the same, so that the pagers and the hit test see the grid.
    EXPECT_EQ(f.ws.bankRows * f.ws.bankCols, 4);
    for (int y = 0; y < f.ws.picOffscreen.height(); ++y)
        for (int x = 0; x < f.ws.picOffscreen.width(); ++x)
            ASSERT_EQ(at(f.ws.picOffscreen.image, x, y), kPanelFill) << x << "," << y;
    EXPECT_FALSE(f.host.bankHasSlides);
    EXPECT_EQ(f.grid.getBankSlide(300, 100, f.doc.bank.pane), 0);
}

TEST(BankGridDrawing, CaptionOfTheItemAboveThePanel) {
    // The caption is the item's name without its extension, from 10 left of the panel at y 10;
    // the same as drawing the caption on its own.
    BankFixture f(3);
    f.source.itemName = QStringLiteral("bin.ppt");
    f.grid.drawBank(f.ws.picOffscreen, f.source);

    tv::gdi::Surface expected;
    expected.backColour = kPanelFill;
    expected.resizeCleared(681, 481);
    drawCaption(f.ws, expected, QStringLiteral("Waste Bin"), 211, 26, 414, 20);
    const QRect captionArea(201, 10, 424, 16);
    EXPECT_EQ(f.ws.picOffscreen.image.copy(captionArea), expected.image.copy(captionArea));
    EXPECT_NE(expected.image.copy(captionArea), tv::gdi::newPicture(424, 16, kPanelFill));
}

TEST(BankGridDrawing, TheSlotLiftedByABankDragIsEmpty) {
    BankFixture f(7);
    const ColorRef empty = fromQRgb(f.ws.skin.slideBackground.pixel(0, 0));
    f.ws.drag.dragSource = QStringLiteral("bank");
    f.ws.drag.dragSlot = 2;
    f.ws.drag.dragSlide = 2;
    f.ws.drag.dragging = true;
    f.grid.drawBank(f.ws.picOffscreen, f.source);
    EXPECT_EQ(f.middle(f.ws.picOffscreen.image, 1), slideColour(1));
    EXPECT_EQ(f.middle(f.ws.picOffscreen.image, 2), empty);

    // A drag out of the show, or one that has ended, lifts nothing from the bank.
    for (const auto& [source, dragging] : std::vector<std::pair<QString, bool>>{{"show", true}, {"bank", false}}) {
        f.ws.drag.dragSource = source;
        f.ws.drag.dragging = dragging;
        f.grid.drawBank(f.ws.picOffscreen, f.source);
        EXPECT_EQ(f.middle(f.ws.picOffscreen.image, 2), slideColour(2)) << source.toStdString() << dragging;
    }
}

TEST(BankGridDrawing, TheSlotArraysGrowForALargerPageAndKeepTheShowsSlots) {
    BankFixture f(60, {1600, 1000}, {467, 26, 1076, 694});
    f.ws.showSlotRects[1] = {5, 5, 66, 50};
    f.grid.drawBank(f.ws.picOffscreen, f.source);
    EXPECT_EQ(f.ws.slotsNeeded, 49);
    EXPECT_EQ(f.ws.slotCapacity, 49);
    EXPECT_EQ(f.ws.bankSlotRects.size(), 50u);
    EXPECT_EQ(f.ws.showSlotRects.size(), 50u);
    EXPECT_EQ(f.ws.showSlotRects[1], (SlotRect{5, 5, 66, 50})) << "the show's hit tests still need it";
    EXPECT_EQ(f.middle(f.ws.picOffscreen.image, 42), slideColour(42));

    // A smaller page later keeps the capacity.
    f.ws.panelRects[kBankPanel] = {211, 26, 414, 310};
    f.grid.drawBank(f.ws.picOffscreen, f.source);
    EXPECT_EQ(f.ws.slotCapacity, 49);
    EXPECT_EQ(f.ws.bankRows * f.ws.bankCols, 4);
}

TEST(BankGridDrawing, SelectionOfEitherPaneOffersTheSelectionCommands) {
    BankFixture f(3);
    f.doc.bank.selected[2] = true;
    f.grid.drawBank(f.ws.picOffscreen, f.source);
    EXPECT_TRUE(f.host.anySelected);

    f.doc.bank.selected[2] = false;
    tv::ensureSlideCapacity(f.doc.show, 2);
    f.doc.show.pane.count = 2;
    f.doc.show.selected[2] = true;
    f.grid.drawBank(f.ws.picOffscreen, f.source);
    EXPECT_TRUE(f.host.anySelected);

    f.doc.show.selected[2] = false;
    f.grid.drawBank(f.ws.picOffscreen, f.source);
    EXPECT_FALSE(f.host.anySelected);
}

TEST(BankGridHitTest, OnlyWhileTheControlsAreEnabled) {
    BankFixture f(4);
    f.grid.drawBank(f.ws.picOffscreen, f.source);
    EXPECT_EQ(f.grid.getBankSlide(442, 203, f.doc.bank.pane), 4);
    EXPECT_EQ(f.grid.getBankSlide(577, 303, f.doc.bank.pane), 4);
    f.ws.enableControls(false);
    EXPECT_EQ(f.grid.getBankSlide(442, 203, f.doc.bank.pane), 0);
}

// ---- the drag image ---------------------------------------------------------------------------

struct DragFixture : BankFixture {
    // The bank's last row ends at 303; the show's first slot 100 pixels below it.
    DragFixture() : BankFixture(7) {
        grid.drawBank(ws.picOffscreen, source);
        grid.drawBank(ws.picBackground, source);
        grid.drawBank(ws.picMain, source);
        ws.showSlotRects[1] = {230, 403, 66, 50};
        ws.drag.dragSource = QStringLiteral("bank");
        ws.drag.dragging = true;
        ws.drag.dragSlot = 1;
        ws.drag.dragSlide = 1;
        ws.drag.dragOffsetX = 20;
        ws.drag.dragOffsetY = 10;
    }
};

TEST(BankGridDrag, TheImageShrinksFromBankToShowSizeAcrossTheBand) {
    const struct {
        double y;
        float w, h;
        const char* what;
    } cases[] = {
        {250, 135, 100, "over the bank"},
        {303, 135, 100, "on the bank's last row's edge"},
        {353, 101, 75, "halfway down the band: 135 - Int(0.5 x 69), 100 - Int(0.5 x 50)"},
        {403, 66, 50, "on the show's first row's edge"},
        {430, 66, 50, "over the show"},
    };
    for (const auto& c : cases) {
        DragFixture f;
        f.grid.drawSlideBank(300, c.y, f.source);
        EXPECT_FLOAT_EQ(f.ws.drag.dragImageWidth, c.w) << c.what;
        EXPECT_FLOAT_EQ(f.ws.drag.dragImageHeight, c.h) << c.what;
    }
}

TEST(BankGridDrag, SelectedSlidesFollowInTheirArrangementAndTheReleaseTakesThemAway) {
    DragFixture f;
    f.doc.bank.selected[2] = true;  // the slide right of the pressed one
    f.grid.drawSlideBank(300, 120, f.source);
    // The pressed slide is held 20, 10 from its top left; slide 2 follows 183 pixels to the right.
    EXPECT_FLOAT_EQ(f.ws.drag.dragImageLeft, 280);
    EXPECT_FLOAT_EQ(f.ws.drag.dragImageTop, 110);
    EXPECT_FLOAT_EQ(f.ws.drag.dragImageWidth, 183 + 135);
    EXPECT_FLOAT_EQ(f.ws.drag.dragImageHeight, 100);
    EXPECT_EQ(at(f.ws.picOffscreen.image, 281, 111), slideColour(1));
    EXPECT_EQ(at(f.ws.picOffscreen.image, 280 + 183 + 5, 111), slideColour(2));
    EXPECT_EQ(at(f.ws.picMain.image, 280 + 183 + 5, 111), slideColour(2)) << "the screen shows it";
    const QRect first(280, 110, 183 + 135, 100);
    ASSERT_FALSE(f.host.changed.empty());
    EXPECT_EQ(f.host.changed.back(), first) << "the window is told where";

    // Half-way across the band both shrink, and so does the distance between them.
    f.grid.drawSlideBank(300, 353, f.source);
    EXPECT_FLOAT_EQ(f.ws.drag.dragImageWidth, std::floor(101.0 / 135 * 183) + 101);
    EXPECT_EQ(at(f.ws.picMain.image, 281, 111), at(f.ws.picBackground.image, 281, 111)) << "the old image is gone";
    // The window is told of the old image's area (now cleared) together with the new one's.
    const QRect shrunk(int(f.ws.drag.dragImageLeft), int(f.ws.drag.dragImageTop), int(f.ws.drag.dragImageWidth),
                       int(f.ws.drag.dragImageHeight));
    EXPECT_EQ(f.host.changed.back(), first | shrunk);

    // Back up over the bank: the image grows again, and the screen shows all of it.
    f.grid.drawSlideBank(300, 120, f.source);
    EXPECT_EQ(at(f.ws.picMain.image, 280 + 183 + 130, 205), slideColour(2));

    // The release: the image is taken away from the composition and the screen.
    f.ws.drag.dragging = false;
    f.grid.drawSlideBank(300, 120, f.source);
    EXPECT_EQ(f.ws.picOffscreen.image, f.ws.picBackground.image);
    EXPECT_EQ(f.ws.picMain.image, f.ws.picBackground.image);
}

TEST(BankGridDrag, WithoutAShowGridTheImageKeepsTheBankSize) {
    DragFixture f;
    f.ws.showSlotRects[1] = {};
    f.grid.drawSlideBank(300, 430, f.source);
    EXPECT_FLOAT_EQ(f.ws.drag.dragImageWidth, 135);
    EXPECT_FLOAT_EQ(f.ws.drag.dragImageHeight, 100);
}

}  // namespace
