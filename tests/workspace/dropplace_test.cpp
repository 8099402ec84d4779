// Where a release of dragged slides over the show lands them: the place the pointer names between
// the slides, then the drop's own rules (groups, intro slides, the dragged slides' own place).
#include "workspace/dropplace.h"
#include "workspace_fixtures.h"

#include <gtest/gtest.h>

namespace {

using namespace tv::workspace;
using wstest::PictureFixture;

// The show of PictureFixture: 2 rows of 8 slots; six slides, slide 1 an intro slide, slides 3 and
// 4 a group.
struct ShowPlaceFixture : PictureFixture {
    ShowPlaceFixture() : PictureFixture(8, 6) {
        doc.show.introCount = 1;
        tv::ensureGroupCapacity(doc.show, 1);
        doc.show.groupCount = 1;
        doc.show.groups[1] = tv::GroupRecord{3, 4, 0};
        ws.drag.dragging = true;
    }
    const SlotRect& slot(int n) const { return ws.showSlotRects[size_t(n)]; }
    QPointF inside(int n) const { return centre(Pane::Show, n); }
    QPointF rightOf(int n) const { return {slot(n).x + slot(n).width + ws.showGapX / 2.0, slot(n).y + 5.0}; }
    QPointF below(int n) const { return {slot(n).x + 5.0, slot(n).y + slot(n).height + ws.showGapY / 2.0}; }
    QPointF leftOf1() const { return {slot(1).x - ws.showGapX / 2.0, slot(1).y + 5.0}; }
};

TEST(ShowDropPlace, ThePointerNamesAPlaceAndTheDropsRulesApply) {
    struct Case {
        const char* name;
        const char* source;
        int pressed;  // the pressed slide
        QPointF (*at)(const ShowPlaceFixture&);
        ShowDropPlace expected;
    };
    const Case cases[] = {
        // From the bank: in front of the place, in front of a group the place falls inside.
        {"bank: on slot 2", "bank", 1, [](const ShowPlaceFixture& f) { return f.inside(2); }, {2, 2, false}},
        {"bank: right of slot 2", "bank", 1, [](const ShowPlaceFixture& f) { return f.rightOf(2); }, {3, 3, false}},
        {"bank: below slot 2", "bank", 1, [](const ShowPlaceFixture& f) { return f.below(2); }, {2, 2, false}},
        {"bank: right of slot 3, inside the group", "bank", 1,
         [](const ShowPlaceFixture& f) { return f.rightOf(3); }, {4, 3, false}},
        {"bank: right of the last slide", "bank", 1, [](const ShowPlaceFixture& f) { return f.rightOf(6); },
         {7, 7, false}},
        {"bank: an empty slot past the last slide", "bank", 1,
         [](const ShowPlaceFixture& f) { return f.inside(12); }, {7, 7, false}},
        {"bank: on the intro slide", "bank", 1, [](const ShowPlaceFixture& f) { return f.inside(1); }, {}},
        {"bank: left of the first column", "bank", 1, [](const ShowPlaceFixture& f) { return f.leftOf1(); }, {}},
        {"bank: right of the intro slide", "bank", 1, [](const ShowPlaceFixture& f) { return f.rightOf(1); },
         {2, 2, false}},
        // Moved within the show: towards the start in front of the place, towards the end behind
        // what stands before it; a group passed into is passed whole.
        {"show 5: on slot 2", "show", 5, [](const ShowPlaceFixture& f) { return f.inside(2); }, {2, 2, false}},
        {"show 5: right of slot 3, inside the group", "show", 5,
         [](const ShowPlaceFixture& f) { return f.rightOf(3); }, {4, 3, false}},
        {"show 2: right of slot 3, inside the group", "show", 2,
         [](const ShowPlaceFixture& f) { return f.rightOf(3); }, {4, 5, false}},
        {"show 2: past the last slide", "show", 2, [](const ShowPlaceFixture& f) { return f.inside(10); },
         {7, 7, false}},
        {"show 5: on itself", "show", 5, [](const ShowPlaceFixture& f) { return f.inside(5); }, {5, 0, true}},
        {"show 5: right of itself", "show", 5, [](const ShowPlaceFixture& f) { return f.rightOf(5); }, {5, 0, true}},
        {"show 5: on the intro slide", "show", 5, [](const ShowPlaceFixture& f) { return f.inside(1); }, {}},
        {"show 5: over the bank", "show", 5, [](const ShowPlaceFixture& f) { return f.centre(Pane::Bank, 2); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShowPlaceFixture f;
        f.ws.drag.dragSource = QString::fromLatin1(c.source);
        f.ws.drag.dragSlide = c.pressed;
        f.ws.drag.dragSlot = c.pressed;
        const QPointF p = c.at(f);
        EXPECT_EQ(showDropPlace(f.ws, f.doc, p.x(), p.y()), c.expected);
    }
}

// A press with Ctrl or Shift leaves the selection as it was: the drag carries the selected slides
// and the pressed one, and the place is theirs. A place where they would stand as they stand is a
// click on the pressed slide.
TEST(ShowDropPlace, TheSelectedSlidesGoWithThePressedOne) {
    struct Case {
        const char* name;
        std::vector<int> selected;
        int pressed;
        QPointF (*at)(const ShowPlaceFixture&);
        ShowDropPlace expected;
        int ending = 0;
    };
    const Case cases[] = {
        {"2 selected, 5 pressed: right of 5", {2}, 5, [](const ShowPlaceFixture& f) { return f.rightOf(5); },
         {6, 6, false}},
        {"2 selected, 5 pressed: past the last slide", {2}, 5, [](const ShowPlaceFixture& f) { return f.inside(10); },
         {7, 7, false}},
        {"6 selected, 2 pressed: right of 6", {6}, 2, [](const ShowPlaceFixture& f) { return f.rightOf(6); },
         {7, 7, false}},
        {"nothing selected, 5 pressed: right of 5", {}, 5, [](const ShowPlaceFixture& f) { return f.rightOf(5); },
         {5, 0, true}},
        {"5 and 6 selected, 6 pressed: on slot 5", {5, 6}, 6, [](const ShowPlaceFixture& f) { return f.inside(5); },
         {6, 0, true}},
        // The pressed slide comes from outside the ending group, so they land in front of it.
        {"ending 6 selected, 2 pressed: right of 6", {6}, 2, [](const ShowPlaceFixture& f) { return f.rightOf(6); },
         {7, 6, false}, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShowPlaceFixture f;
        f.doc.show.endingCount = c.ending;
        for (const int i : c.selected) f.doc.show.selected[size_t(i)] = true;
        f.ws.drag.dragSource = QStringLiteral("show");
        f.ws.drag.dragSlide = c.pressed;
        f.ws.drag.dragSlot = c.pressed;
        const QPointF p = c.at(f);
        EXPECT_EQ(showDropPlace(f.ws, f.doc, p.x(), p.y()), c.expected);
    }
}

// The place is the show's place, whatever page either pane shows: a pressed show slide paged out
// of sight still moves, counted by its place in the show.
TEST(ShowDropPlace, APressedSlideOffThePageStillMoves) {
    ShowPlaceFixture f;
    tv::ensureSlideCapacity(f.doc.show, 30);
    f.doc.show.pane.count = 30;
    f.doc.show.pane.offset = 16;
    f.ws.drag.dragSource = QStringLiteral("show");
    f.ws.drag.dragSlide = 2;
    f.ws.drag.dragSlot = 2;
    const QPointF p = f.inside(3);
    EXPECT_EQ(showDropPlace(f.ws, f.doc, p.x(), p.y()), (ShowDropPlace{3, 19, false}));
    // The controls off: no place.
    f.ws.enableControls(false);
    EXPECT_EQ(showDropPlace(f.ws, f.doc, p.x(), p.y()), ShowDropPlace{});
}

}  // namespace
