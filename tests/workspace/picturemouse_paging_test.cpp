// The mouse over long panes: selections never reach past a pane's last slide, and the pager
// buttons answer a press and a drag held over them.
#include "workspace/hotspots.h"
#include "workspace/paging.h"
#include "workspace_fixtures.h"

#include <gtest/gtest.h>

namespace {

using namespace tv::workspace;
using wstest::PictureFixture;

TEST(PictureMousePaging, StaleFlagsPastTheCountNeitherJoinTheDragNorAreLifted) {
    // Six bank slides on a page of eight slots; slot 7 holds no slide but a flag left set there
    // (from a longer item) and slide 2 is selected.
    PictureFixture f(6, 0);
    ASSERT_GT(f.doc.bank.pane.capacity, 7);
    f.doc.activeWindow = "bank";
    f.select(f.doc.bank, {2});
    f.doc.bank.selected[7] = true;
    const QImage emptySlotBefore = f.ws.picBackground.image.copy(
        QRect(f.ws.bankSlotRects[7].x, f.ws.bankSlotRects[7].y, f.ws.bankSlotRects[7].width, f.ws.bankSlotRects[7].height));

    const QPointF a = f.centre(Pane::Bank, 2);
    f.mouse.move(0, a.x(), a.y());
    f.mouse.press(kLeftButton, a.x(), a.y());
    const SlotRect& s2 = f.ws.bankSlotRects[2];
    EXPECT_EQ(f.ws.drag.dragImageLeft, s2.x);
    EXPECT_EQ(f.ws.drag.dragImageTop, s2.y);
    EXPECT_EQ(f.ws.drag.dragImageWidth, s2.width) << "the box holds slide 2 alone, not the empty slot 7";
    EXPECT_EQ(f.ws.drag.dragImageHeight, s2.height);
    f.mouse.move(kLeftButton, a.x() + 3, a.y() + 3);
    const SlotRect& s7 = f.ws.bankSlotRects[7];
    EXPECT_EQ(f.ws.picBackground.image.copy(QRect(s7.x, s7.y, s7.width, s7.height)), emptySlotBefore);
    f.mouse.release(kLeftButton, a.x() + 3, a.y() + 3);
}

struct FakeTimer : WaitTimer {
    bool on = false;
    void start(int) override { on = true; }
    void stop() override { on = false; }
    bool active() const override { return on; }
};

struct NoBars : PagingHost {
    void setScrollBar(Pane, const ScrollBarState&) override {}
};

// The fixture's host answers the document's scroll positions.
struct PagingPictureFixture : PictureFixture {
    struct Host : wstest::RecordingHost {
        tv::DocumentState* doc = nullptr;
        PaneScroll paneScroll(Pane p) override {
            const tv::PaneState& s = p == Pane::Bank ? doc->bank.pane : doc->show.pane;
            return {qint16(s.offset), qint16(s.count)};
        }
        void setPaneOffset(Pane p, qint16 offset) override {
            (p == Pane::Bank ? doc->bank.pane : doc->show.pane).offset = offset;
        }
    };
    Host pagingHost;
    NoBars bars;
    FakeTimer timer;
    Paging paging{ws, bars, timer};
    PagingPictureFixture(int bank, int show) : PictureFixture(bank, show) {
        pagingHost.doc = &doc;
        pagingHost.drag = &ws.drag;
        ws.setHost(&pagingHost);
        mouse.setPaging(&paging);
        // The bank's pagers beside a counter above the bank's slots.
        ws.buttonRects[kBankCounterHotSpot] = {300, 2, 104, 17};
        placePagerButtons(ws);
        updatePagerButtons(ws);
    }
    QPointF button(int hot) const {
        const PanelRect& r = ws.buttonRects[size_t(hot)];
        return {r.left + r.width / 2, r.top + r.height / 2};
    }
};

TEST(PictureMousePaging, APressOnAPagerPagesAndAReleaseEndsItsWait) {
    PagingPictureFixture f(20, 0);
    f.select(f.doc.bank, {1});
    f.doc.activeWindow = "bank";
    ASSERT_EQ(f.ws.buttonBaseState[kBankForwardHotSpot], kHotSpotUp);
    ASSERT_EQ(f.ws.buttonBaseState[kBankBackHotSpot], kHotSpotDisabled);
    const QPointF fwd = f.button(kBankForwardHotSpot);
    f.mouse.move(0, fwd.x(), fwd.y());
    f.mouse.press(kLeftButton, fwd.x(), fwd.y());
    EXPECT_EQ(f.doc.bank.pane.offset, 4);
    EXPECT_TRUE(f.timer.on);
    EXPECT_EQ(f.selected(f.doc.bank), std::vector<int>{1}) << "a press on a pager keeps the selection";
    // Held, the button stays down while its pager pages on.
    EXPECT_EQ(f.ws.buttonState[kBankForwardHotSpot], kHotSpotDown);
    f.timer.onTimeout();
    EXPECT_EQ(f.doc.bank.pane.offset, 8);
    EXPECT_EQ(f.ws.buttonState[kBankForwardHotSpot], kHotSpotDown);
    f.mouse.release(kLeftButton, fwd.x(), fwd.y());
    EXPECT_FALSE(f.timer.on);
    EXPECT_EQ(f.ws.buttonState[kBankForwardHotSpot], kHotSpotOver) << "released under the pointer";
    EXPECT_EQ(f.ws.buttonBaseState[kBankBackHotSpot], kHotSpotUp);

    // A drag of a bank slide held over the back button pages back.
    const QPointF back = f.button(kBankBackHotSpot);
    f.carry(Pane::Bank, 1, back);
    EXPECT_EQ(f.doc.bank.pane.offset, 4);
    f.mouse.release(kLeftButton, back.x(), back.y());
    EXPECT_FALSE(f.timer.on);
}

}  // namespace
