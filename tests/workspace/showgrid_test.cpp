// The show grid: its layout in the show panel, the hit tests, the extent
// of a bank drag image, one page drawn onto a picture with its frames, the page counter's tab,
// and the show's commands.
#include "core/numeric.h"
#include "workspace/bankgrid.h"
#include "workspace/counters.h"
#include "workspace/hotspots.h"
#include "workspace/showgrid.h"
#include "workspace/workspace.h"
#include "workspace_fixtures.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <optional>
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
    std::vector<std::pair<int, SlotRect>> picked;
};

TEST(ShowGridLayout, WorkedExamples) {
    const LayoutCase cases[] = {
        // 600 x 200 at the origin: 8 x 3, gaps 8 and 12.5; rows at 12.5 and 137.5 go to the even
        // 12 and 138.
        {"600 x 200", {0, 0, 600, 200}, 66, 50, 3, 8, 6, 32, 8.0f, 12.5f,
         {{1, {8, 12, 66, 50}}, {2, {82, 12, 66, 50}}, {3, {156, 12, 66, 50}}, {4, {230, 12, 66, 50}},
          {5, {304, 12, 66, 50}}, {6, {378, 12, 66, 50}}, {7, {452, 12, 66, 50}}, {8, {526, 12, 66, 50}},
          {9, {8, 75, 66, 50}}, {17, {8, 138, 66, 50}}, {24, {526, 138, 66, 50}}}},
        // The smallest window's show panel (20, 361, 605 x 95): one row of 8, gaps 77 / 9 and 22.5;
        // the row at 383.5 goes to the even 384.
        {"681 x 481", {20, 361, 605, 95}, 66, 50, 1, 8, 6, 16, 77.0f / 9, 22.5f,
         {{1, {29, 384, 66, 50}}, {2, {103, 384, 66, 50}}, {8, {550, 384, 66, 50}}}},
        // A panel of exactly 2 x (66 + 6) across: gaps of 6 x 2 / 3 = 4 only.
        {"exact width", {0, 0, 144, 60}, 66, 50, 1, 2, 4, 4, 4.0f, 5.0f, {{1, {4, 5, 66, 50}}, {2, {74, 5, 66, 50}}}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<GridLayout> g = showGridLayout(c.panel, c.tw, c.th);
        ASSERT_TRUE(g);
        EXPECT_EQ(g->rows, c.rows);
        EXPECT_EQ(g->cols, c.cols);
        EXPECT_FLOAT_EQ(g->gapX, c.gapX);
        EXPECT_FLOAT_EQ(g->gapY, c.gapY);
        EXPECT_EQ(g->frameMarginX, c.marginX);
        EXPECT_EQ(g->frameMarginY, 4);
        EXPECT_EQ(g->slotsNeeded, c.slotsNeeded);
        EXPECT_EQ(g->rects.size(), size_t(c.rows * c.cols + 1));
        for (const auto& [n, r] : c.picked) EXPECT_EQ(g->rects[size_t(n)], r) << "slot " << n;
    }
}

TEST(ShowGridLayout, PanelsAndThumbnailsWithoutSlots) {
    // Narrower than tw + 6, lower than th + 10, a thumbnail of no size: no slots at all.
    for (const auto& [panel, tw, th] : std::vector<std::tuple<PanelRect, float, float>>{
             {{0, 0, 71, 200}, 66, 50}, {{0, 0, 600, 59}, 66, 50}, {{0, 0, 600, 200}, 0, 50}, {{0, 0, 600, 200}, 66, -3}}) {
        const std::optional<GridLayout> g = showGridLayout(panel, tw, th);
        ASSERT_TRUE(g);
        EXPECT_EQ(g->rows * g->cols, 0) << panel.width << " " << tw << " " << th;
        EXPECT_EQ(g->rects.size(), 1u);
    }
    // A grid beyond 16-bit counts is refused rather than wrapped.
    EXPECT_FALSE(showGridLayout({0, 0, 30000, 30000}, 1, 1));
}

// ---- hit tests ------------------------------------------------------------------------------------

TEST(ShowGridHitTest, ExactAndWidenedSlots) {
    // The 600 x 200 example: slot 1 is (8, 12) to (74, 62), slot 2 starts at x 82, slot 9 at
    // y 75; the widened test reaches 8 to the right and 12 (12.5 to the even) below.
    const GridLayout g = *showGridLayout({0, 0, 600, 200}, 66, 50);
    struct Case {
        const char* what;
        double x, y;
        int exact, widened;
    } cases[] = {
        {"top left corner", 8, 12, 1, 1},
        {"right and bottom edges", 74, 62, 1, 1},
        {"gap between slots 1 and 2", 78, 30, 0, 1},
        {"slot 2's left edge, inside slot 1's reach", 82, 30, 2, 1},
        {"just past slot 1's reach", 82.5, 30, 2, 2},
        {"gap below slot 1, in reach", 30, 74, 0, 1},
        {"slot 9's top edge, past slot 1's reach", 30, 75, 9, 9},
        {"leading gap left of the first column", 4, 30, 0, 0},
        {"leading gap above the first row", 30, 5, 0, 0},
        {"below the last row's reach", 30, 201, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(showSlotAt(g.rects, 24, 0, 24, false, c.x, c.y), c.exact);
        EXPECT_EQ(showSlotAt(g.rects, 24, 0, 24, false, c.x, c.y, 8, 12), c.widened);
    }
}

struct ShowFixture;

ColorRef slideColour(int i) { return rgb(40 + (i * 37) % 200, 200 - (i * 23) % 150, 60 + (i * 11) % 180); }

constexpr ColorRef kPanelFill = rgb(10, 20, 30);

// A show of `count` flat thumbnails on pictures of 620 x 420 with the show panel of the 600 x 200
// example moved down to y 200 (slot rows at 212, 275 and 338).
struct ShowFixture : wstest::ShowSlides {
    RecordingHost host;
    Workspace ws{&host};
    ShowGrid grid{ws};

    explicit ShowFixture(int count, PanelRect show = {0, 200, 600, 200}) : ShowSlides(count, slideColour) {
        for (tv::gdi::Surface* s : {&ws.picMain, &ws.picOffscreen, &ws.picBackground}) {
            s->backColour = kPanelFill;
            s->resizeCleared(620, 420);
        }
        ws.panelRects[kShowPanel] = show;
    }
    ColorRef middle(const QImage& img, int n) const {
        const SlotRect& r = ws.showSlotRects[size_t(n)];
        return at(img, r.x + r.width / 2, r.y + r.height / 2);
    }
};

TEST(ShowGridHitTest, EmptySlotsDragsAndTheControlsGate) {
    // 30 slides on the last page (offset 24): slots 1 to 6 hold slides, 7 to 24 are empty.
    ShowFixture f(30);
    f.doc.show.pane.offset = 24;
    f.grid.drawShow(f.ws.picOffscreen, f.source);
    const tv::PaneState& pane = f.doc.show.pane;
    const SlotRect s6 = f.ws.showSlotRects[6], s7 = f.ws.showSlotRects[7];
    // The place a release inserts at, over the layout just drawn.
    const auto gapAt = [&](double x, double y) {
        return showGapAt(f.ws.showSlotRects, f.ws.showCols, f.ws.showRows, pane.offset, pane.count, f.ws.drag.dragging,
                         x, y, tv::clampToInt(f.ws.showGapX), tv::clampToInt(f.ws.showGapY));
    };
    EXPECT_EQ(f.grid.getShowSlide(s6.x + 1, s6.y + 1, pane), 6);
    EXPECT_EQ(f.grid.getShowSlide(s7.x + 1, s7.y + 1, pane), 0);
    EXPECT_EQ(gapAt(s7.x + 1, s7.y + 1), 0);
    // The gap right of slot 6 is behind it: in front of slot 7.
    EXPECT_EQ(gapAt(s6.x + s6.width + 4, s6.y + 1), 7);

    // During a drag every slot of the page is a drop target, and every place past the last slide
    // is the place behind it.
    f.ws.drag.dragging = true;
    EXPECT_EQ(f.grid.getShowSlide(s7.x + 1, s7.y + 1, pane), 7);
    EXPECT_EQ(gapAt(s7.x + 1, s7.y + 1), 7);
    EXPECT_EQ(gapAt(f.ws.showSlotRects[12].x + 1, f.ws.showSlotRects[12].y + 1), 7);

    f.ws.enableControls(false);
    EXPECT_EQ(f.grid.getShowSlide(s6.x + 1, s6.y + 1, pane), 0);

    // No columns: nothing hits.
    f.ws.enableControls(true);
    f.ws.panelRects[kShowPanel] = {0, 200, 40, 200};
    f.grid.drawShow(f.ws.picOffscreen, f.source);
    EXPECT_EQ(f.ws.showCols, 0);
    EXPECT_EQ(f.grid.getShowSlide(s6.x + 1, s6.y + 1, pane), 0);
    EXPECT_EQ(gapAt(s6.x + 1, s6.y + 1), 0);
}

// ---- the extent of a bank drag image ------------------------------------------------------------

TEST(SelectionExtent, SelectedBankSlidesKeepTheirArrangementScaled) {
    // A 2 x 2 bank page of 135 x 100 slots: (20, 30), (175, 30), (20, 160), (175, 160).
    const std::vector<SlotRect> bank = {{}, {20, 30, 135, 100}, {175, 30, 135, 100}, {20, 160, 135, 100},
                                        {175, 160, 135, 100}};
    std::vector<bool> selected(10, false);
    struct Case {
        const char* what;
        int offset;
        std::vector<int> selectedSlides;
        int dragSlot;
        SelectionExtent expected;
    } cases[] = {
        // The pressed slot alone: the image at the pointer less the grab point.
        {"pressed slot only", 0, {}, 1, {290, 195, 66, 50}},
        // Slots 2 and 4 with slot 1 pressed, at 66 x 50: across Int(66 / 135 x 155) = 75, down
        // Int(50 / 100 x 130) = 65.
        {"three slots", 0, {2, 4}, 1, {290, 195, 141, 115}},
        // Pressing slot 4 puts the others up and to the left of the pointer: Int(-75.78) = -76.
        {"pressed at the bottom right", 0, {1}, 4, {214, 130, 142, 115}},
        // The flags are read through the page's offset: slide 5 is slot 3 at offset 2.
        {"scrolled", 2, {5}, 1, {290, 195, 66, 115}},
        // No pressed slot on the page: no scale, no box.
        {"no pressed slot", 0, {2}, 0, {}},
        {"pressed slot off the page", 0, {2}, 5, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::fill(selected.begin(), selected.end(), false);
        for (int s : c.selectedSlides) selected[size_t(s)] = true;
        EXPECT_EQ(selectionExtent(bank, 4, c.offset, selected, c.dragSlot, 66, 50, 10, 5, 300, 200), c.expected);
    }
}

TEST(SelectionExtent, TheGridReadsTheBankLayoutAndThePressedSlot) {
    ShowFixture f(0);
    wstest::BankSlides bank(4, slideColour);
    bank.doc.bank.selected[2] = true;
    f.ws.panelRects[kBankPanel] = {0, 0, 400, 270};  // 2 x 2 bank slots
    BankGrid bankGrid(f.ws);
    bankGrid.drawBank(f.ws.picOffscreen, bank.source);
    ASSERT_EQ(f.ws.bankRows * f.ws.bankCols, 4);
    f.ws.drag.dragSlot = 1;
    f.ws.drag.dragSlide = 1;
    const SlotRect b1 = f.ws.bankSlotRects[1], b2 = f.ws.bankSlotRects[2];
    const SelectionExtent e = f.grid.getSelectionDimensions(135, 100, 0, 0, 50, 60, bank.doc.bank);
    EXPECT_EQ(e, (SelectionExtent{50, 60, float(b2.x - b1.x + 135), 100}));
}

// ---- drawing ----------------------------------------------------------------------------------

TEST(ShowGridDrawing, APageShowsItsSlidesAndEmptySlotsPastTheLast) {
    ShowFixture f(30);
    const ColorRef empty = fromQRgb(f.ws.skin.slideBackground.pixel(0, 0));
    f.grid.drawShow(f.ws.picOffscreen, f.source);
    EXPECT_EQ(f.ws.showRows, 3);
    EXPECT_EQ(f.ws.showCols, 8);
    EXPECT_FLOAT_EQ(f.ws.showGapX, 8);
    EXPECT_FLOAT_EQ(f.ws.showGapY, 12.5f);
    EXPECT_EQ(f.ws.showFrameMarginX, 6);
    EXPECT_EQ(f.ws.showFrameMarginY, 4);
    EXPECT_EQ(f.ws.slotsNeeded, 32);
    EXPECT_EQ(f.ws.showSlotRects[24], (SlotRect{526, 338, 66, 50}));
    for (int n = 1; n <= 24; ++n) EXPECT_EQ(f.middle(f.ws.picOffscreen.image, n), slideColour(n)) << n;

    // The last page: slides 25 to 30 in slots 1 to 6, the empty-slot picture over slots 7 to 24.
    f.doc.show.pane.offset = 24;
    f.grid.drawShow(f.ws.picBackground, f.source);
    EXPECT_EQ(f.middle(f.ws.picBackground.image, 6), slideColour(30));
    for (int n = 7; n <= 24; ++n) EXPECT_EQ(f.middle(f.ws.picBackground.image, n), empty) << n;
    const SlotRect& r = f.ws.showSlotRects[7];
    EXPECT_EQ(at(f.ws.picBackground.image, r.x, r.y), empty);
    EXPECT_EQ(at(f.ws.picBackground.image, r.x + r.width - 1, r.y + r.height - 1), empty);
    EXPECT_EQ(at(f.ws.picBackground.image, r.x - 1, r.y), kPanelFill);

    // Only the picture given is drawn on; the scroll bar and the commands follow every drawing.
    EXPECT_EQ(f.middle(f.ws.picMain.image, 1), kPanelFill);
    EXPECT_EQ(f.host.showScrollUpdates, 2);
    ASSERT_EQ(f.host.showCommands.size(), 2u);
    EXPECT_TRUE(f.host.showCommands.back().showHasSlides);
}

TEST(ShowGridDrawing, ASelectedSlideGetsItsFrameAndAGroupItsRing) {
    ShowFixture f(6);
    constexpr ColorRef kGroupGreen = rgb(0, 120, 0);
    f.doc.show.selected[2] = true;
    const int g = tv::appendGroup(f.doc.show, 3, 4);
    f.doc.show.groups[size_t(g)].colour = kGroupGreen;
    f.grid.drawShow(f.ws.picOffscreen, f.source);
    const QImage& img = f.ws.picOffscreen.image;
    const auto left = [&](int n, int dx) {
        const SlotRect& r = f.ws.showSlotRects[size_t(n)];
        return at(img, r.x + dx, r.y + r.height / 2);
    };
    // The red frame on the selected slide's inner edge, none on the others.
    EXPECT_EQ(left(2, 1), kIntroRed);
    EXPECT_EQ(left(1, 1), slideColour(1));
    EXPECT_EQ(left(3, 1), slideColour(3));
    // The group's ring, in the group's own colour, in the margin outside its slides only.
    EXPECT_EQ(left(3, -4), kGroupGreen);
    EXPECT_EQ(left(4, -4), kGroupGreen);
    EXPECT_EQ(left(1, -4), kPanelFill);
    EXPECT_EQ(left(2, -4), kPanelFill);
    // The show's group keeps its colour.
    EXPECT_EQ(f.doc.show.groups[size_t(g)].colour, kGroupGreen);
}

TEST(ShowGridDrawing, TheSlotLiftedByAShowDragIsEmpty) {
    ShowFixture f(7);
    const ColorRef empty = fromQRgb(f.ws.skin.slideBackground.pixel(0, 0));
    f.ws.drag.dragSource = QStringLiteral("show");
    f.ws.drag.dragSlot = 2;
    f.ws.drag.dragSlide = 2;
    f.ws.drag.dragging = true;
    f.grid.drawShow(f.ws.picOffscreen, f.source);
    EXPECT_EQ(f.middle(f.ws.picOffscreen.image, 1), slideColour(1));
    EXPECT_EQ(f.middle(f.ws.picOffscreen.image, 2), empty);

    for (const auto& [source, dragging] : std::vector<std::pair<QString, bool>>{{"bank", true}, {"show", false}}) {
        f.ws.drag.dragSource = source;
        f.ws.drag.dragging = dragging;
        f.grid.drawShow(f.ws.picOffscreen, f.source);
        EXPECT_EQ(f.middle(f.ws.picOffscreen.image, 2), slideColour(2)) << source.toStdString() << dragging;
    }
}

TEST(ShowGridDrawing, AnEmptyShowDrawsNoSlotAndTakesTheHintFont) {
    ShowFixture f(0);
    f.doc.bank.pane.count = 3;
    f.ws.picMain.text.bold = false;
    f.grid.drawShow(f.ws.picOffscreen, f.source);
    EXPECT_EQ(f.ws.showRows * f.ws.showCols, 24);  // laid out all the same
    for (int y = 0; y < f.ws.picOffscreen.height(); ++y)
        for (int x = 0; x < f.ws.picOffscreen.width(); ++x)
            ASSERT_EQ(at(f.ws.picOffscreen.image, x, y), kPanelFill) << x << "," << y;
    for (const tv::gdi::Surface* s : {&f.ws.picOffscreen, &f.ws.picMain, &f.ws.picBackground}) {
        EXPECT_EQ(s->text.fontName, QStringLiteral("Arial"));
        EXPECT_TRUE(s->text.bold);
        EXPECT_EQ(s->text.pointSize, 10);
        EXPECT_EQ(s->text.colour, 0u);
    }
    // Of the show's commands only playing the bank is offered.
    EXPECT_EQ(f.host.showCommands.back(), (ShowCommands{.playBank = true}));
}

TEST(ShowGridDrawing, TheSlotArraysGrowForALargerPageAndKeepTheBanksSlots) {
    ShowFixture f(40, {0, 0, 620, 420});  // 8 x 7 = 56 slots, 64 needed
    f.ws.bankSlotRects[1] = {5, 5, 135, 100};
    f.grid.drawShow(f.ws.picOffscreen, f.source);
    EXPECT_EQ(f.ws.slotsNeeded, 64);
    EXPECT_EQ(f.ws.slotCapacity, 64);
    EXPECT_EQ(f.ws.showSlotRects.size(), 65u);
    EXPECT_EQ(f.ws.bankSlotRects.size(), 65u);
    EXPECT_EQ(f.ws.bankSlotRects[1], (SlotRect{5, 5, 135, 100})) << "the bank's hit tests still need it";
    EXPECT_EQ(f.middle(f.ws.picOffscreen.image, 40), slideColour(40));

    f.ws.panelRects[kShowPanel] = {0, 200, 600, 200};
    f.grid.drawShow(f.ws.picOffscreen, f.source);
    EXPECT_EQ(f.ws.slotCapacity, 64);
}

// ---- commands ---------------------------------------------------------------------------------

TEST(ShowCommandState, EachCommandFollowsItsRule) {
    struct Case {
        const char* what;
        int showCount, bankCount;
        std::optional<bool> saved;
        std::optional<QString> fullName;
        QString customFile;
        bool printLock, admin, showSelected, bankSelected;
        ShowCommands expected;
    };
    const ShowCommands filled{.playShow = true, .print = true, .showHasSlides = true, .exportShow = true};
    const auto with = [](ShowCommands c, auto change) {
        change(c);
        return c;
    };
    const Case cases[] = {
        {"empty show, empty bank", 0, 0, false, "C:/t/tmpa7.bmp", "a.kvp", false, true, false, false, {}},
        {"empty show, a bank selection", 0, 4, false, "C:/t/tmpa7.bmp", "a.kvp", false, true, false, true,
         {.playBank = true, .anySelected = true}},
        {"unsaved working copy", 3, 0, false, "C:/t/TMPA7.BMP", "a.kvp", false, true, false, false,
         with(filled, [](ShowCommands& c) { c.save = true; })},
        {"unsaved plain file", 3, 0, false, "C:/t/deck.ppt", "deck.ppt", false, true, false, false,
         with(filled, [](ShowCommands& c) { c.save = true; })},
        {"saved", 3, 0, true, "C:/t/tmpa7.bmp", "a.kvp", false, true, false, false, filled},
        {"never named", 3, 0, false, "C:/t/tmpa7.bmp", "", false, true, false, false, filled},
        {"other working file", 3, 0, false, "C:/t/tmp01.dat", "a.kvp", false, true, false, false, filled},
        {"the engine could not say", 3, 0, std::nullopt, std::nullopt, "a.kvp", false, true, false, false, filled},
        {"printing locked", 3, 0, true, "x.ppt", "a.kvp", true, true, false, false,
         with(filled, [](ShowCommands& c) { c.print = false; })},
        {"user access", 3, 0, true, "x.ppt", "a.kvp", false, false, false, false,
         with(filled, [](ShowCommands& c) { c.exportShow = false; })},
        {"a show selection", 3, 2, true, "x.ppt", "a.kvp", false, true, true, false,
         with(filled, [](ShowCommands& c) { c.groups = c.anySelected = c.playBank = true; })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        wstest::ShowSlides s(c.showCount, slideColour);
        tv::ensureSlideCapacity(s.doc.bank, c.bankCount);
        s.doc.bank.pane.count = c.bankCount;
        if (c.bankSelected) s.doc.bank.selected[1] = true;
        if (c.showSelected) s.doc.show.selected[2] = true;
        s.doc.presentationHeader.printLock = c.printLock;
        s.doc.access.adminAccess = c.admin;
        s.source.presentationSaved = c.saved;
        s.source.presentationFullName = c.fullName;
        s.source.customFileName = c.customFile;
        EXPECT_EQ(showCommandState(s.source), c.expected);
    }
}

// ---- the page counter in the window -------------------------------------------------------------

// Draws both grids into the window's composition, as the main window does.
struct GridsHost : RecordingHost {
    Workspace* ws = nullptr;
    BankGrid* bank = nullptr;
    ShowGrid* show = nullptr;
    const BankSource* bankSource = nullptr;
    const ShowSource* showSource = nullptr;
    void drawBank(tv::gdi::Surface& t) override { bank->drawBank(t, *bankSource); }
    void drawShow(tv::gdi::Surface& t) override { show->drawShow(t, *showSource); }
    PaneScroll paneScroll(Pane p) override {
        const tv::PaneState& s = p == Pane::Bank ? bankSource->document->bank.pane : showSource->document->show.pane;
        return {qint16(s.offset), qint16(s.count)};
    }
};

// The window composed over both grids, as the main window composes it.
struct GridsWindow {
    wstest::BankSlides bank;
    wstest::ShowSlides show;
    GridsHost host;
    Workspace ws{&host};
    BankGrid bankGrid{ws};
    ShowGrid showGrid{ws};
    GridsWindow(QSize size, int bankCount, int showCount) : bank(bankCount, slideColour), show(showCount, slideColour) {
        host.ws = &ws;
        host.bank = &bankGrid;
        host.show = &showGrid;
        host.bankSource = &bank.source;
        host.showSource = &show.source;
        ws.resizeAndRedraw(size);
    }
};

TEST(ShowCounter, ATabBetweenThePanelsClearOfBothGrids) {
    for (const QSize size : {QSize(681, 481), QSize(1600, 1000), QSize(1024, 700)}) {
        SCOPED_TRACE(size.width());
        GridsWindow w(size, 40, 30);
        // The same window with an empty show: no counter there.
        GridsWindow bare(size, 40, 0);
        const Workspace& ws = w.ws;

        const PanelRect c = ws.buttonRects[kShowCounterHotSpot];
        const PanelRect showPanel = ws.panelRects[kShowPanel];
        ASSERT_GT(c.width, 0);
        ASSERT_GE(c.height, 13);
        // The tab reaches the show panel's top edge and stops above the show's first rings, left
        // of the show title's right end.
        const int showRingTop = ws.showSlotRects[1].y - ws.showFrameMarginY;
        EXPECT_GE(c.top + c.height, showPanel.top);
        EXPECT_LE(c.top + c.height, float(showRingTop));
        EXPECT_GT(c.left, showPanel.left);
        EXPECT_LT(c.left + c.width, float(ws.layout().showTitle.right));
        // The last bank row's rings lie above the tab.
        const int n = ws.bankRows * ws.bankCols;
        const SlotRect last = ws.bankSlotRects[size_t(n)];
        EXPECT_LT(last.y + last.height + ws.bankFrameMarginY, c.top);

        // The counter is drawn: the panel colour fills the tab, with white text on it.
        const QImage& img = ws.screen();
        const ColorRef fill = counterBackColour(ws.skin.interface[0]);
        EXPECT_EQ(at(img, int(c.left) + 1, int(c.top)), fill);
        EXPECT_EQ(at(img, int(c.left) + 1, int(c.top + c.height) - 1), fill);
        const auto whitish = [&](int top, int height) {
            int n = 0;
            for (int y = top; y < top + height; ++y)
                for (int x = int(c.left); x < int(c.left + c.width); ++x) {
                    const QRgb p = img.pixel(x, y);
                    n += qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) > 200;
                }
            return n;
        };
        // One line of 13 pixels from the top, with text on it.
        EXPECT_GT(whitish(int(c.top), 13), 3);
        // No pixel of the digits stands above the fill: the rows over the tab read as where no
        // counter is drawn, for the show's counter as for the bank's.
        for (const int hot : {kShowCounterHotSpot, kBankCounterHotSpot}) {
            const PanelRect r = ws.buttonRects[size_t(hot)];
            const QRect above(int(r.left), int(r.top) - 4, int(r.width), 4);
            EXPECT_EQ(img.copy(above), bare.ws.screen().copy(above)) << "counter " << hot;
            int fillTop = int(r.top);
            while (fillTop > 0 && at(img, int(r.left) + 1, fillTop - 1) == fill) --fillTop;
            EXPECT_EQ(fillTop, int(r.top)) << "counter " << hot << ": the fill starts at the tab's top";
        }
        // And both grids are on screen; the bank's slots outlive the growth of the slot arrays
        // for the show's larger page.
        EXPECT_EQ(at(img, ws.showSlotRects[1].x + 30, ws.showSlotRects[1].y + 25), slideColour(1));
        EXPECT_EQ(at(img, ws.bankSlotRects[1].x + 60, ws.bankSlotRects[1].y + 50), slideColour(1));
    }
}

TEST(ShowCounter, TheTabMovesDownRatherThanReachTheBankSlots) {
    const PanelRect bankPanel{211, 26, 414, 310}, showPanel{20, 360, 605, 95};
    const tv::gdi::Rect title{281, 338, 631, 358};
    struct Case {
        const char* what;
        int bankRingBottom, showRingTop;
        float top, height;
    } cases[] = {
        {"room above the show panel", 300, 380, 343, 17},
        {"rings down to just above the full tab: it stays", 342, 380, 343, 17},
        // Rings to 352: the tab starts at 353 and runs its 17 pixels to 370, inside the show's
        // leading gap.
        {"moved into the show's gap", 352, 380, 353, 17},
        // The show's rings from 368: the fill stops there.
        {"cut at the show's rings", 352, 368, 353, 15},
        // The show's rings start above its panel's edge at most at the edge itself.
        {"cut at the show panel", 352, 350, 353, 7},
    };
    const PanelRect first = showCounterPlacement(bankPanel, showPanel, title, 0, 400);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PanelRect r = showCounterPlacement(bankPanel, showPanel, title, c.bankRingBottom, c.showRingTop);
        EXPECT_FLOAT_EQ(r.top, c.top);
        EXPECT_FLOAT_EQ(r.height, c.height);
        EXPECT_FLOAT_EQ(r.left, first.left);
        EXPECT_FLOAT_EQ(r.width, tv::workspace::kCounterWidth);
    }
}

// A show of 7 slides laid out on all three pictures, a bank row of two 135 x 100 slots above it
// (its bottom at 120, the show's first row at 212: a band of 92), and a drag out of show slot 1
// grabbed 20, 10 from its top left.
struct ShowDragFixture : ShowFixture {
    ShowDragFixture() : ShowFixture(7) {
        grid.drawShow(ws.picOffscreen, source);
        grid.drawShow(ws.picBackground, source);
        grid.drawShow(ws.picMain, source);
        ws.bankCols = 2;
        ws.bankRows = 1;
        ws.bankSlotRects[1] = {8, 20, 135, 100};
        ws.bankSlotRects[2] = {160, 20, 135, 100};
        ws.drag.dragSource = QStringLiteral("show");
        ws.drag.dragging = true;
        ws.drag.dragSlot = 1;
        ws.drag.dragSlide = 1;
        ws.drag.dragOffsetX = 20;
        ws.drag.dragOffsetY = 10;
    }
};

TEST(ShowGridDrag, TheImageGrowsFromShowToBankSizeAcrossTheBand) {
    const struct {
        double y;
        float left, top, w, h;
        const char* what;
    } cases[] = {
        {100, 300 - 41, 100 - 20, 135, 100, "over the bank: the grab point scaled, 135 / 66 x 20 and 100 / 50 x 10"},
        {120, 300 - 40, 120 - 20, 135, 100, "on the bank's last row's edge"},
        {166, 300 - 30, 166 - 15, 101, 75, "halfway down the band: 135 - Int(0.5 x 69), 100 - Int(0.5 x 50)"},
        {212, 280, 202, 66, 50, "on the show's first row's edge"},
        {300, 280, 290, 66, 50, "over the show"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ShowDragFixture f;
        f.grid.drawSlideShow(300, c.y, f.source);
        EXPECT_FLOAT_EQ(f.ws.drag.dragImageLeft, c.left);
        EXPECT_FLOAT_EQ(f.ws.drag.dragImageTop, c.top);
        EXPECT_FLOAT_EQ(f.ws.drag.dragImageWidth, c.w);
        EXPECT_FLOAT_EQ(f.ws.drag.dragImageHeight, c.h);
        EXPECT_EQ(at(f.ws.picMain.image, int(c.left) + 2, int(c.top) + 2), slideColour(1)) << "the screen shows it";
    }
}

TEST(ShowGridDrag, SelectedSlidesFollowAndTheReleaseTakesThemAway) {
    ShowDragFixture f;
    f.doc.show.selected[2] = true;  // the slide right of the pressed one, 74 pixels on
    f.doc.show.selected[9] = true;  // a stale flag past the count: no image
    f.grid.drawSlideShow(300, 300, f.source);
    EXPECT_FLOAT_EQ(f.ws.drag.dragImageLeft, 280);
    EXPECT_FLOAT_EQ(f.ws.drag.dragImageWidth, 74 + 66);
    EXPECT_FLOAT_EQ(f.ws.drag.dragImageHeight, 50);
    EXPECT_EQ(at(f.ws.picMain.image, 281, 291), slideColour(1));
    EXPECT_EQ(at(f.ws.picMain.image, 280 + 74 + 5, 291), slideColour(2));
    ASSERT_FALSE(f.host.changed.empty());
    EXPECT_EQ(f.host.changed.back(), QRect(280, 290, 74 + 66, 50));

    // Up over the bank both grow, and so does the distance between them: Int(135 / 66 x 74).
    f.grid.drawSlideShow(300, 100, f.source);
    EXPECT_FLOAT_EQ(f.ws.drag.dragImageWidth, 151 + 135);
    EXPECT_EQ(at(f.ws.picMain.image, 259 + 151 + 5, 85), slideColour(2));
    EXPECT_EQ(at(f.ws.picMain.image, 281, 291), at(f.ws.picBackground.image, 281, 291)) << "the old image is gone";

    // The release: the image is taken away from the composition and the screen.
    f.ws.drag.dragging = false;
    f.grid.drawSlideShow(300, 100, f.source);
    EXPECT_EQ(f.ws.picOffscreen.image, f.ws.picBackground.image);
    EXPECT_EQ(f.ws.picMain.image, f.ws.picBackground.image);
}

TEST(ShowGridDrag, WithoutBankSlotsTheImageKeepsTheShowSize) {
    ShowDragFixture f;
    f.ws.bankCols = 0;
    f.grid.drawSlideShow(300, 100, f.source);
    EXPECT_FLOAT_EQ(f.ws.drag.dragImageWidth, 66);
    EXPECT_FLOAT_EQ(f.ws.drag.dragImageHeight, 50);
    EXPECT_FLOAT_EQ(f.ws.drag.dragImageLeft, 280);
}

}  // namespace
