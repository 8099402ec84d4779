// Scrolling and paging the grids: the scroll ranges, the pagers' step rules, the wait and the
// repeat on a timer fired by hand, the scroll bars' moves, and the controls gate over all of it.
#include "workspace/hotspots.h"
#include "workspace/paging.h"
#include "workspace_fixtures.h"

#include <gtest/gtest.h>

namespace {

using namespace tv::workspace;
using wstest::RecordingHost;

// ---- ranges and step rules ----------------------------------------------------------------------

TEST(ScrollRange, BankAndShowRanges) {
    struct Case {
        const char* what;
        bool show;
        int offset, count, rows, cols;
        ScrollBarState expected;
    } cases[] = {
        {"empty bank", false, 0, 0, 2, 4, {0, false, 0}},
        {"a bank of one page", false, 0, 8, 2, 4, {0, false, 0}},
        {"one slide more", false, 4, 9, 2, 4, {1, true, 1}},
        {"bank of 12 in 2 x 4", false, 0, 12, 2, 4, {1, true, 0}},
        {"show of 12 in 2 x 4: an empty last row", true, 8, 12, 2, 4, {2, true, 2}},
        {"show of one page", true, 0, 8, 2, 4, {0, false, 0}},
        {"60 slides, 3 x 5, on the middle page", false, 25, 60, 3, 5, {9, true, 5}},
        {"an offset past the range is shown at the end", false, 400, 60, 3, 5, {9, true, 9}},
        {"no columns (a slot wider than the pane)", false, 0, 60, 3, 0, {0, false, 0}},
        {"no rows", true, 0, 60, 0, 5, {0, false, 0}},
    };
    for (const Case& c : cases) {
        const ScrollBarState got = c.show ? showScrollBar(c.offset, c.count, c.rows, c.cols)
                                          : bankScrollBar(c.offset, c.count, c.rows, c.cols);
        EXPECT_EQ(got, c.expected) << c.what;
    }
}

TEST(ScrollRange, PagerStepRules) {
    struct Case {
        const char* what;
        Pager pager;
        int offset, count, rows, cols;
        std::optional<qint16> expected;
    } cases[] = {
        {"bank forward from the start", Pager::BankForward, 0, 30, 2, 4, 4},
        {"bank forward on its last page: no step", Pager::BankForward, 24, 30, 2, 4, std::nullopt},
        {"bank forward with one row below", Pager::BankForward, 20, 30, 2, 4, 24},
        {"show forward once more, to the empty row", Pager::ShowForward, 8, 16, 2, 4, 12},
        {"show forward past the empty row: none", Pager::ShowForward, 12, 16, 2, 4, std::nullopt},
        {"back from the second row", Pager::BankBack, 4, 30, 2, 4, 0},
        {"back with an offset below a row: none", Pager::ShowBack, 3, 30, 2, 4, std::nullopt},
        {"no columns never steps", Pager::BankForward, 0, 30, 2, 0, std::nullopt},
        {"no rows never steps", Pager::ShowBack, 8, 30, 0, 4, std::nullopt},
        {"beyond 16 bits never steps", Pager::BankForward, 32760, 32767, 1, 10, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(pagedOffset(c.pager, c.offset, c.count, c.rows, c.cols), c.expected) << c.what;
    EXPECT_EQ(offsetOfScrollValue(3, 5), 15);
    EXPECT_EQ(offsetOfScrollValue(3, 0), std::nullopt);
    EXPECT_EQ(offsetOfScrollValue(9000, 5), std::nullopt);
}

// ---- the pagers on the window --------------------------------------------------------------------

struct FakeTimer : WaitTimer {
    std::vector<int> starts;
    bool on = false;
    void start(int ms) override {
        starts.push_back(ms);
        on = true;
    }
    void stop() override { on = false; }
    bool active() const override { return on; }
    // The time runs out.
    void fire() {
        ASSERT_TRUE(on) << "the timer was not running";
        on = false;
        onTimeout();
    }
};

struct Bars : PagingHost {
    std::map<Pane, ScrollBarState> shown;
    int updates = 0;
    void setScrollBar(Pane pane, const ScrollBarState& state) override {
        shown[pane] = state;
        ++updates;
    }
};

// A window of 800 x 600 whose bank holds 60 slides in 3 x 5 and whose show holds 40 in 2 x 8.
struct PagingFixture {
    RecordingHost host;
    Workspace ws{&host};
    Bars bars;
    FakeTimer timer;
    Paging paging{ws, bars, timer};
    PagingFixture() {
        host.bank = {0, 60};
        host.show = {0, 40};
        ws.resizeAndRedraw({800, 600});
        ws.bankRows = 3;
        ws.bankCols = 5;
        ws.showRows = 2;
        ws.showCols = 8;
        host.calls.clear();
    }
    int draws(const char* what) const { return int(std::count(host.calls.begin(), host.calls.end(), QString(what))); }
};

TEST(Pagers, OneStepThenHalfASecondAndNoRepeatWithoutAHeldPress) {
    PagingFixture f;
    f.paging.press(Pager::BankForward);
    EXPECT_EQ(f.host.bank.offset, 5) << "one row of five";
    EXPECT_EQ(f.timer.starts, std::vector<int>{Paging::kFirstWaitMs});
    EXPECT_EQ(f.draws("drawBank"), 3) << "the bank drawn on all three pictures";
    f.timer.fire();
    EXPECT_EQ(f.host.bank.offset, 5) << "no drag held: the pager ends after its wait";
    EXPECT_FALSE(f.timer.active());
    EXPECT_FALSE(f.paging.activePager());
}

TEST(Pagers, AHeldPressPagesOnUntilReleasedAndADragOffTheButtonStops) {
    PagingFixture f;
    f.ws.drag.dragging = true;
    f.paging.press(Pager::ShowForward);
    EXPECT_EQ(f.host.show.offset, 8);
    f.timer.fire();  // the first wait
    EXPECT_EQ(f.host.show.offset, 16);
    EXPECT_EQ(f.timer.starts.back(), Paging::kRepeatMs);
    f.timer.fire();
    EXPECT_EQ(f.host.show.offset, 24);
    // 40 slides in 2 x 8: forward to 32 (slides 33-40 and an empty row) and no further.
    f.timer.fire();
    f.timer.fire();
    EXPECT_EQ(f.host.show.offset, 32);
    // A release ends it at once.
    f.paging.endWait();
    EXPECT_FALSE(f.timer.active());
    EXPECT_FALSE(f.paging.activePager());

    // A drag of slides over the bank's back button pages back; moved off it, the repeat stops at
    // its next turn.
    f.host.bank.offset = 30;
    f.paging.dragOver(kBankBackHotSpot);
    EXPECT_EQ(f.host.bank.offset, 25);
    f.paging.dragOver(kBankBackHotSpot);  // still there: no second start
    EXPECT_EQ(f.host.bank.offset, 25);
    f.timer.fire();
    EXPECT_EQ(f.host.bank.offset, 20);
    f.paging.dragOver(0);
    f.timer.fire();
    EXPECT_EQ(f.host.bank.offset, 20);
    EXPECT_FALSE(f.timer.active());
}

TEST(Pagers, NothingMovesWhileTheControlsAreDisabled) {
    PagingFixture f;
    f.ws.drag.dragging = true;
    f.paging.press(Pager::BankForward);
    ASSERT_EQ(f.host.bank.offset, 5);
    f.ws.enableControls(false);
    // A repeat that comes due while the window is busy ends the pager.
    f.timer.fire();
    EXPECT_EQ(f.host.bank.offset, 5);
    EXPECT_FALSE(f.timer.active());
    // No pager, no scroll bar, no wheel moves a pane.
    f.paging.press(Pager::BankForward);
    f.paging.dragOver(kShowForwardHotSpot);
    f.paging.scrollBy(Pane::Show, 2);
    f.paging.scrolled(Pane::Bank, 4);
    EXPECT_EQ(f.host.bank.offset, 5);
    EXPECT_EQ(f.host.show.offset, 0);
    EXPECT_TRUE(f.timer.starts.size() == 1);
    EXPECT_EQ(f.draws("drawBank") + f.draws("drawShow"), 3) << "only the first step drew";
    // The moved bar is put back where the pane is.
    EXPECT_EQ(f.bars.shown[Pane::Bank].value, 1);
    EXPECT_FALSE(f.paging.step(Pager::ShowForward));
}

TEST(ScrollBars, AMovedBarScrollsItsPaneByRowsAndTheCounterFollows) {
    PagingFixture f;
    const PanelRect c = f.ws.buttonRects[kBankCounterHotSpot];
    ASSERT_GT(c.width, 0);
    const QRect counter = panelPixels(c);
    const QImage before = f.ws.screen().copy(counter);
    f.paging.scrolled(Pane::Bank, 4);
    EXPECT_EQ(f.host.bank.offset, 20);
    EXPECT_EQ(f.draws("drawBank"), 3);
    EXPECT_TRUE(f.ws.resetHover);
    EXPECT_NE(f.ws.screen().copy(counter), before) << "1-15 of 60 became 21-35 of 60";
    EXPECT_EQ(f.ws.screen().copy(counter), f.ws.picBackground.image.copy(counter));

    // The wheel and the keys go through the same range: by rows, never past either end.
    f.paging.scrollBy(Pane::Bank, 3);
    EXPECT_EQ(f.host.bank.offset, 35);
    EXPECT_EQ(f.bars.shown[Pane::Bank], (ScrollBarState{9, true, 7}));
    f.paging.scrollToEnd(Pane::Bank, true);
    EXPECT_EQ(f.host.bank.offset, 45) << "the last page: slides 46-60";
    f.paging.scrollBy(Pane::Bank, 1);
    EXPECT_EQ(f.host.bank.offset, 45);
    f.paging.scrollToEnd(Pane::Bank, false);
    EXPECT_EQ(f.host.bank.offset, 0);
    // The show reaches its empty row.
    f.paging.scrollToEnd(Pane::Show, true);
    EXPECT_EQ(f.host.show.offset, 32);
    EXPECT_EQ(f.draws("drawShow"), 3);
}

TEST(ScrollBars, PagerButtonsFollowWhatTheirPaneCanDo) {
    PagingFixture f;
    f.host.bank.offset = 45;
    updatePagerButtons(f.ws);
    EXPECT_EQ(f.ws.buttonBaseState[kBankForwardHotSpot], kHotSpotDisabled) << "on the bank's last page";
    EXPECT_EQ(f.ws.buttonBaseState[kBankBackHotSpot], kHotSpotUp);
    EXPECT_EQ(f.ws.buttonBaseState[kShowBackHotSpot], kHotSpotDisabled) << "the show at its start";
    EXPECT_EQ(f.ws.buttonBaseState[kShowForwardHotSpot], kHotSpotUp);
    EXPECT_EQ(f.ws.buttonState, f.ws.buttonBaseState);
}

}  // namespace
