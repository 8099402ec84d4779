// A drag of slides in the main window while the panes page under it, and where a release over
// the show lands: the slides picked up at the press are the ones dropped, whatever pages or
// scrolls meanwhile (the wheel, a pager held), at the place the pointer and the insert mark show;
// the tree and the scroll bars keep their own pointer whatever the picture's drag pointer is.
#include "app/mainwindow.h"
#include "library/librarytreewidget.h"
#include "support/test_util.h"
#include "support/window_fixture.h"
#include "workspace/hotspots.h"
#include "workspace/paging.h"
#include "workspace/slotdrawing.h"

#include <QApplication>
#include <QScrollBar>
#include <QWheelEvent>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>

namespace {

using Ev = tv::PictureInput::Event;
using Button = tv::PictureInput::Button;
using tv::workspace::Pane;

class DragAcrossPagesTest : public tvtest::WindowSuite {
public:
    // The deck in the bank: more than two pages of the show on the window's screen.
    static constexpr int kSlides = 120;
    // The show's slides as the bank slides they were copied from, in show order.
    static std::vector<int> showOrder(tv::MainWindow& w) {
        std::vector<int> out;
        const tv::PaneModel& show = w.document().show;
        for (int i = 1; i <= show.pane.count; ++i) out.push_back(show.slides[std::size_t(i)].slideIndex);
        return out;
    }
    static Qt::CursorShape pointer(QWidget* widget) { return widget->cursor().shape(); }
    // One notch of the wheel turned towards the user over the picture at p, as the widget gets it.
    static void wheelDown(tv::MainWindow& w, QPointF p) {
        QWheelEvent e(p, w.mainPicture()->mapToGlobal(p), QPoint(), QPoint(0, -120), Qt::LeftButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(w.mainPicture(), &e);
    }
    static QPointF hotSpot(tv::MainWindow& w, int i) {
        const tv::workspace::PanelRect& r = w.drawing().buttonRects[std::size_t(i)];
        return {r.left + r.width / 2, r.top + r.height / 2};
    }
    // The pointer held over a pager's button: it pages at once, and again on its repeats, however
    // late a busy machine lets the pager's timer come.
    static void holdOverPager(tv::MainWindow& w, int hot) {
        const bool bankPager = hot == tv::workspace::kBankForwardHotSpot || hot == tv::workspace::kBankBackHotSpot;
        const auto offset = [&] { return bankPager ? w.document().bank.pane.offset : w.document().show.pane.offset; };
        const int cols = bankPager ? w.drawing().bankCols : w.drawing().showCols;
        const int before = offset();
        move(w, hotSpot(w, hot));
        EXPECT_EQ(std::abs(offset() - before), cols) << "the pager did not page at once";
        EXPECT_TRUE(tvtest::until([&] { return std::abs(offset() - before) >= 2 * cols; }, 120000))
            << "the pager held did not page again";
    }
    static void release(tv::MainWindow& w, QPointF p) { w.pictureReleased(Ev{p.x(), p.y(), Button::Left, false, false}); }
    // The gap right of show slot n, halfway across it, at the slot's middle height.
    static QPointF rightOf(tv::MainWindow& w, int n) {
        const auto& r = w.drawing().showSlotRects[std::size_t(n)];
        return {r.x + r.width + w.drawing().showGapX / 2.0, r.y + r.height / 2.0};
    }
};

// Bank slide 2 pressed, carried, the bank paged under it, released in the gap right of show slot
// 1: the show gets bank slide 2 alone, behind its first slide.
TEST_F(DragAcrossPagesTest, ABankSlideCarriedAcrossABankPageChangeIsTheOneDropped) {
    struct Case {
        const char* name;
        std::function<void(tv::MainWindow&)> page;
    };
    const Case cases[] = {
        {"one wheel notch over the bank",
         [](tv::MainWindow& w) { wheelDown(w, centre(w, Pane::Bank, 1)); }},
        {"the bank's forward pager held",
         [](tv::MainWindow& w) { holdOverPager(w, tv::workspace::kBankForwardHotSpot); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto w = windowWithDeck(kSlides);
        dragIntoShow(*w, 3);
        ASSERT_EQ(showOrder(*w), (std::vector<int>{1, 2, 3}));
        ASSERT_EQ(w->document().bank.pane.offset, 0);

        pressAndDrag(*w, centre(*w, Pane::Bank, 2), centre(*w, Pane::Bank, 2) + QPointF(30, 20));
        ASSERT_TRUE(w->dragLive());
        c.page(*w);
        const int offset = w->document().bank.pane.offset;
        ASSERT_GT(offset, 0) << "the bank did not page";
        EXPECT_NE(w->document().bank.selected[std::size_t(offset + 2)], true) << "the slide now in slot 2 was not picked up";

        const QPointF drop = rightOf(*w, 1);
        move(*w, drop);
        EXPECT_EQ(pointer(w->mainPicture()), Qt::PointingHandCursor);
        EXPECT_EQ(w->drawing().drag.dropPosition, 2);
        release(*w, drop);
        EXPECT_EQ(showOrder(*w), (std::vector<int>{1, 2, 2, 3})) << "exactly bank slide 2, behind show slide 1";
        EXPECT_EQ(w->document().bank.pane.offset, offset) << "the drop keeps the bank's page";
    }
}

// Show slide 2 pressed and carried while the show pages: released on a slot of the new page, it
// moves in front of the slide there; nothing else moves.
TEST_F(DragAcrossPagesTest, AShowSlideCarriedAcrossAShowPageChangeMovesWhereThePointerIs) {
    struct Case {
        const char* name;
        std::function<void(tv::MainWindow&)> page;
    };
    const Case cases[] = {
        {"one wheel notch over the show", [](tv::MainWindow& w) { wheelDown(w, centre(w, Pane::Show, 1)); }},
        {"the show's forward pager held",
         [](tv::MainWindow& w) { holdOverPager(w, tv::workspace::kShowForwardHotSpot); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto w = windowWithDeck(kSlides);
        const int page = w->drawing().showRows * w->drawing().showCols;
        ASSERT_GT(page, 0);
        // Enough show slides for the pager to step three rows past the first page.
        const int n = page + 3 * w->drawing().showCols;
        ASSERT_LE(n, kSlides) << "the deck is too small for a window of this size";
        dragIntoShow(*w, n);
        std::vector<int> order = showOrder(*w);

        click(*w, centre(*w, Pane::Show, 2));
        pressAndDrag(*w, centre(*w, Pane::Show, 2), centre(*w, Pane::Show, 2) + QPointF(20, 10));
        ASSERT_TRUE(w->dragLive());
        c.page(*w);
        const int offset = w->document().show.pane.offset;
        ASSERT_GT(offset, 0) << "the show did not page";

        const QPointF drop = centre(*w, Pane::Show, 3);
        move(*w, drop);
        EXPECT_EQ(pointer(w->mainPicture()), Qt::PointingHandCursor);
        const int target = offset + 3;  // the slide under the pointer, counted before the move
        EXPECT_EQ(w->drawing().drag.dropPosition, target);
        release(*w, drop);
        // Slide 2 now stands in front of the slide that was under the pointer.
        order.insert(order.begin() + (target - 1), 2);
        order.erase(order.begin() + 1);
        EXPECT_EQ(showOrder(*w), order);
    }
}

// Where a release over a show of two rows lands bank slide 1, against what the drag showed there:
// the insert mark between the slides (the drawn image) and the pointer. Before each release the
// show holds a full first row and two slides in the second.
TEST_F(DragAcrossPagesTest, AReleaseOverTheShowLandsWhereTheMarkAndThePointerSay) {
    enum class Mark { None, LeftOf, RightOf };
    struct Case {
        const char* name;
        // The release point, the landing position and the mark, for a show of `cols` columns.
        std::function<QPointF(const tv::workspace::Workspace&, int cols)> at;
        std::function<int(int cols)> position;  // 0: nothing added
        Mark mark;
        std::function<int(int cols)> markSlot;  // the slot the mark stands left or right of
    };
    const auto slot = [](const tv::workspace::Workspace& ws, int n) { return ws.showSlotRects[std::size_t(n)]; };
    const auto rightGap = [slot](const tv::workspace::Workspace& ws, int n) {
        return QPointF(slot(ws, n).x + slot(ws, n).width + ws.showGapX / 2.0, slot(ws, n).y + 10);
    };
    const Case cases[] = {
        {"inside slot 3", [slot](auto& ws, int) { return centre(slot(ws, 3)); }, [](int) { return 3; }, Mark::LeftOf,
         [](int) { return 3; }},
        {"the gap right of slot 3", [rightGap](auto& ws, int) { return rightGap(ws, 3); }, [](int) { return 4; },
         Mark::LeftOf, [](int) { return 4; }},
        {"the band below slot 3",
         [slot](auto& ws, int cols) {
             return QPointF(slot(ws, 3).x + slot(ws, 3).width / 2.0,
                            (slot(ws, 3).y + slot(ws, 3).height + slot(ws, 3 + cols).y) / 2.0);
         },
         [](int) { return 3; }, Mark::LeftOf, [](int) { return 3; }},
        {"right of the last column", [rightGap](auto& ws, int cols) { return rightGap(ws, cols); },
         [](int cols) { return cols + 1; }, Mark::RightOf, [](int cols) { return cols; }},
        {"past the last slide", [slot](auto& ws, int cols) { return centre(slot(ws, cols + 4)); },
         [](int cols) { return cols + 3; }, Mark::LeftOf, [](int cols) { return cols + 3; }},
        {"over the bank", [](auto& ws, int) { return centre(ws.bankSlotRects[3]); }, [](int) { return 0; }, Mark::None,
         [](int) { return 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto w = windowWithDeck(40);
        const tv::workspace::Workspace& ws = w->drawing();
        const int cols = ws.showCols;
        ASSERT_GE(ws.showRows, 2);
        ASSERT_GE(cols, 4);
        dragIntoShow(*w, cols + 2);
        const std::vector<int> before = showOrder(*w);
        const QPointF p = c.at(ws, cols);
        const int position = c.position(cols);
        click(*w, centre(*w, Pane::Show, ws.showRows * cols));  // nothing selected
        pressAndDrag(*w, centre(*w, Pane::Bank, 1), p);
        const tv::workspace::DragState& d = ws.drag;
        EXPECT_EQ(d.dropPosition, position);
        if (c.mark == Mark::None) {
            EXPECT_TRUE(d.insertMark.isEmpty());
            EXPECT_EQ(pointer(w->mainPicture()), Qt::ForbiddenCursor);
        } else {
            EXPECT_EQ(pointer(w->mainPicture()), Qt::PointingHandCursor);
            ASSERT_FALSE(d.insertMark.isEmpty());
            const tv::workspace::SlotRect r = slot(ws, c.markSlot(cols));
            const double middle = c.mark == Mark::LeftOf ? r.x - ws.showGapX / 2.0 : r.x + r.width + ws.showGapX / 2.0;
            EXPECT_NEAR(d.insertMark.center().x(), middle, 2.0);
            EXPECT_LE(d.insertMark.top(), r.y);
            EXPECT_GE(d.insertMark.bottom(), r.y + r.height - 1);
            // The mark is on the screen, in the selection's red.
            const QRgb shown = ws.picMain.image.pixel(d.insertMark.center());
            EXPECT_EQ(shown & 0xffffffu, tv::gdi::toQRgb(tv::workspace::kIntroRed) & 0xffffffu);
        }
        w->pictureReleased(Ev{p.x(), p.y(), Button::Left, false, false});
        std::vector<int> expected = before;
        if (position > 0) expected.insert(expected.begin() + (position - 1), 1);
        EXPECT_EQ(showOrder(*w), expected);
        EXPECT_TRUE(d.insertMark.isEmpty()) << "the mark outlived the drag";
    }
}

// The library tree and the scroll bars lie on the picture: they show their own pointer after a
// drag released over them and while the picture shows the slot pointer.
TEST_F(DragAcrossPagesTest, TheTreeAndTheScrollBarsKeepTheirOwnPointer) {
    auto w = windowWithDeck(40);
    QScrollBar* bar = w->scrollBar(Pane::Bank);
    ASSERT_TRUE(bar && bar->isVisible());
    QWidget* tree = w->tree();
    QWidget* viewport = w->tree()->viewport();
    const auto own = [&](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(pointer(tree), Qt::ArrowCursor);
        EXPECT_EQ(pointer(viewport), Qt::ArrowCursor);
        EXPECT_EQ(pointer(bar), Qt::ArrowCursor);
    };

    // Hovering a slide: the picture shows the slot pointer, the tree and the bar their own.
    move(*w, centre(*w, Pane::Bank, 1), Button::None);
    EXPECT_EQ(pointer(w->mainPicture()), Qt::PointingHandCursor);
    own("after a hover over a slide");

    // A drag released over the tree: nothing dropped; the picture's drag pointer goes too.
    const QPointF overTree = QPointF(tree->geometry().center());
    pressAndDrag(*w, centre(*w, Pane::Bank, 2), overTree);
    EXPECT_EQ(pointer(w->mainPicture()), Qt::ForbiddenCursor);
    w->pictureReleased(Ev{overTree.x(), overTree.y(), Button::Left, false, false});
    EXPECT_EQ(w->document().show.pane.count, 0);
    EXPECT_TRUE(tree->isVisible());
    own("after a drag released over the tree");
    EXPECT_NE(pointer(w->mainPicture()), Qt::ForbiddenCursor);

    // The same over the bank's scroll bar.
    const QPointF overBar = QPointF(bar->geometry().center());
    pressAndDrag(*w, centre(*w, Pane::Bank, 2), overBar);
    w->pictureReleased(Ev{overBar.x(), overBar.y(), Button::Left, false, false});
    EXPECT_TRUE(bar->isVisible());
    own("after a drag released over the scroll bar");
    EXPECT_NE(pointer(w->mainPicture()), Qt::ForbiddenCursor);
}

}  // namespace
