// The texts drawn over the window's frame without a fill of their own (the two panel titles and
// the bank's caption) look the same however often the panes are drawn again: antialiased text
// drawn over itself darkens, so each partial redraw must put back what lies under it first.
#include "workspace/background.h"
#include "workspace/caption.h"
#include "workspace/hotspots.h"
#include "workspace/layout.h"
#include "workspace/paging.h"
#include "workspace_fixtures.h"

#include <gtest/gtest.h>

namespace {

using namespace tv::workspace;
using tv::gdi::ColorRef;
using tv::gdi::rgb;

struct NoBars : PagingHost {
    void setScrollBar(Pane, const ScrollBarState&) override {}
};

struct HandTimer : WaitTimer {
    bool on = false;
    void start(int) override { on = true; }
    void stop() override { on = false; }
    bool active() const override { return on; }
};

// The whole window of 800 x 600 composed over the design skin, with a bank of 30 and a show of
// 60 slides drawn by the real grids, the pagers and the mouse wired as the main window wires them.
struct Window {
    struct Host : wstest::RecordingHost {
        Window* w = nullptr;
        void drawBank(tv::gdi::Surface& t) override { w->bankGrid.drawBank(t, w->bank.source); }
        void drawShow(tv::gdi::Surface& t) override { w->showGrid.drawShow(t, w->show.source); }
        PaneScroll paneScroll(Pane p) override {
            const tv::PaneState& s = p == Pane::Bank ? w->bank.doc.bank.pane : w->bank.doc.show.pane;
            return {qint16(s.offset), qint16(s.count)};
        }
        void setPaneOffset(Pane p, qint16 offset) override {
            (p == Pane::Bank ? w->bank.doc.bank.pane : w->bank.doc.show.pane).offset = offset;
        }
    };
    static ColorRef grey(int) { return rgb(235, 235, 235); }

    wstest::BankSlides bank{30, grey};
    wstest::ShowSlides show{60, grey};
    Host host;
    Workspace ws{&host};
    BankGrid bankGrid{ws};
    ShowGrid showGrid{ws};
    NoBars bars;
    HandTimer timer;
    Paging paging{ws, bars, timer};
    PictureMouse mouse{ws, bankGrid, showGrid};

    explicit Window(QSize size = {800, 600}) {
        host.w = this;
        host.drag = &ws.drag;
        // One document behind both panes, as the window has.
        tv::ensureSlideCapacity(bank.doc.show, 60);
        bank.doc.show.pane.count = 60;
        show.source.document = &bank.doc;
        show.doc.show.pane.count = 0;
        mouse.setSources(bank.source, show.source);
        mouse.setPaging(&paging);
        paging.setPaneMoved([this](Pane p) { mouse.paneMoved(p); });
        ws.resizeAndRedraw(size);
    }
    tv::PaneState& showPane() { return bank.doc.show.pane; }
    // The pixels of the show title's text (its rectangle also holds the show's counter and pager).
    QRect showTitle() const {
        tv::gdi::TextStyle style;
        setTitleFont(style);
        const tv::gdi::Rect r = tv::gdi::textBox(kShowTitle, ws.layout().showTitle, tv::gdi::dt::Right, style);
        return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
    }
    QRect bankCaption() const {
        const tv::gdi::Rect r = bankCaptionRect(ws);
        return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
    }
    QPointF centreOf(int hotSpot) const {
        const PanelRect& r = ws.buttonRects[size_t(hotSpot)];
        return {r.left + r.width / 2, r.top + r.height / 2};
    }
};

// What each of the three pictures shows in an area.
struct Pictures {
    QImage main, offscreen, background;
    Pictures(const Workspace& ws, const QRect& area)
        : main(ws.picMain.image.copy(area)), offscreen(ws.picOffscreen.image.copy(area)),
          background(ws.picBackground.image.copy(area)) {}
};

void expectAsDrawn(const Workspace& ws, const QRect& area, const QImage& drawn, const char* what) {
    const Pictures now(ws, area);
    EXPECT_EQ(now.main, drawn) << what << ": the screen";
    EXPECT_EQ(now.offscreen, drawn) << what << ": the composition";
    EXPECT_EQ(now.background, drawn) << what << ": the clean copy";
}

// The show paged 24 times, by every road a page takes (pager buttons, scroll bar, wheel, keys):
// its title reads as at the first drawing, on all three pictures, and so does the whole window
// once the show is back at its start.
TEST(FrameTexts, TheShowTitleKeepsItsLookThroughTwentyFourPages) {
    Window w;
    const QRect title = w.showTitle();
    ASSERT_FALSE(title.isEmpty());
    const QImage drawn = w.ws.picMain.image.copy(title);
    const QImage window = w.ws.picMain.image.copy();
    // The title is there to be kept: dark text on the frame.
    int dark = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x) dark += qGray(drawn.pixel(x, y)) < 80;
    ASSERT_GT(dark, 50);

    const std::function<void(Window&, bool)> roads[] = {
        [](Window& v, bool on) { v.paging.press(on ? Pager::ShowForward : Pager::ShowBack), v.paging.endWait(); },
        [](Window& v, bool on) { v.paging.scrollBy(Pane::Show, on ? 1 : -1); },
        [](Window& v, bool on) { v.paging.scrolled(Pane::Show, on ? 1 : 0); },
        [](Window& v, bool on) { v.paging.scrollToEnd(Pane::Show, on); },
    };
    for (int round = 0; round < 3; ++round)
        for (const auto& road : roads) {
            road(w, true);
            ASSERT_GT(w.showPane().offset, 0) << "paged on";
            road(w, false);
            ASSERT_EQ(w.showPane().offset, 0) << "paged back";
        }
    expectAsDrawn(w.ws, title, drawn, "after 24 pages");
    EXPECT_EQ(w.ws.picMain.image, window) << "the window back at the start reads as at first";
}

// The ground under the title follows the window: resized larger and then smaller than at first,
// and paged, the show's title reads as in a window first drawn at that size.
TEST(FrameTexts, TheShowTitleKeepsItsLookAfterTheWindowChangesSize) {
    Window w;
    for (const QSize size : {QSize(1000, 700), QSize(760, 560)}) {
        SCOPED_TRACE(std::to_string(size.width()) + " x " + std::to_string(size.height()));
        w.ws.resizeAndRedraw(size);
        for (int i = 0; i < 3; ++i) {
            w.paging.press(Pager::ShowForward), w.paging.endWait();
            ASSERT_GT(w.showPane().offset, 0) << "paged on";
            w.paging.press(Pager::ShowBack), w.paging.endWait();
            ASSERT_EQ(w.showPane().offset, 0) << "paged back";
        }
        const Window fresh(size);
        const QRect title = fresh.showTitle();
        ASSERT_FALSE(title.isEmpty());
        ASSERT_EQ(w.showTitle(), title);
        expectAsDrawn(w.ws, title, fresh.ws.picMain.image.copy(title), "after six pages");
    }
}

// A drag held over the show's forward pager pages the show on under it: the title stays as drawn
// wherever the drag image goes meanwhile (its trail is put back from the composition).
TEST(FrameTexts, TheShowTitleKeepsItsLookUnderADragThatPages) {
    Window w;
    const QRect title = w.showTitle();
    const QImage drawn = w.ws.picMain.image.copy(title);
    const SlotRect& s = w.ws.bankSlotRects[1];
    const QPointF from(s.x + s.width / 2.0, s.y + s.height / 2.0);
    const QPointF pager = w.centreOf(kShowForwardHotSpot);
    ASSERT_GT(w.ws.buttonRects[kShowForwardHotSpot].width, 0);
    w.mouse.move(0, from.x(), from.y());
    w.mouse.press(kLeftButton, from.x(), from.y());
    w.mouse.move(kLeftButton, pager.x(), pager.y());
    ASSERT_TRUE(w.ws.drag.dragging);
    for (int i = 0; i < 24 && w.timer.on; ++i) w.timer.onTimeout();
    ASSERT_GT(w.showPane().offset, 0) << "the show paged under the drag";
    // The drag image crosses the whole title, then leaves it for the bank.
    for (int x = title.left() - 40; x <= title.right() + 40; x += 7) w.mouse.move(kLeftButton, x, title.center().y());
    w.mouse.move(kLeftButton, from.x(), from.y());
    expectAsDrawn(w.ws, title, drawn, "after a drag that paged");
    w.mouse.cancelDrag();
}

// The bank's caption: a right click on a bank slide (the slide pop-up menu) draws the bank again
// over its clean copy; 24 of them leave the caption as drawn.
TEST(FrameTexts, TheBankCaptionKeepsItsLookThroughRightClicks) {
    Window w;
    const QRect caption = w.bankCaption();
    ASSERT_FALSE(caption.isEmpty());
    const QImage drawn = w.ws.picMain.image.copy(caption);
    const SlotRect& s = w.ws.bankSlotRects[2];
    const QPointF at(s.x + s.width / 2.0, s.y + s.height / 2.0);
    for (int i = 0; i < 24; ++i) {
        w.mouse.move(0, at.x(), at.y());
        w.mouse.press(kRightButton, at.x(), at.y());
        w.mouse.release(kRightButton, at.x(), at.y());
    }
    ASSERT_EQ(w.host.popups.size(), 24u);
    EXPECT_EQ(w.ws.picMain.image.copy(caption), drawn);
}

}  // namespace
