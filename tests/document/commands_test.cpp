/*
 * Unit tests for the document commands: selection commands, making and removing show groups, and
 * marking intro and ending slides. Each test builds a DocumentState with makeState, sets
 * selections or groups directly, runs one command, and checks the state, the panes RecordingUi saw
 * drawn, and the boxes ScriptedMessages recorded. Slides and groups are indexed from 1 in these
 * structures. A ScriptedMessages with no expectation doubles as a check that the command showed no
 * box.
 */
#include "document/commands.h"
#include "doc_support.h"
#include "support/scripted_messages.h"

#include <gtest/gtest.h>

using namespace tv;
using doctest::makeState;
using doctest::RecordingUi;
using doctest::select;
using tvtest::ScriptedMessages;

namespace {

// Walks slots 1..pane.count only, so stray flags past the count are ignored, and returns the
// selected slide numbers in ascending order.
std::vector<int> selectedSlides(const PaneModel& p) {
    std::vector<int> out;
    for (int i = 1; i <= p.pane.count; ++i)
        if (p.selected[i]) out.push_back(i);
    return out;
}

// Lists (first, last) for groups 1..groupCount in table order, so it also shows whether removal
// kept the remaining groups in sequence.
std::vector<std::pair<int, int>> liveGroups(const PaneModel& p) {
    std::vector<std::pair<int, int>> out;
    for (int j = 1; j <= p.groupCount; ++j) out.emplace_back(p.groups[j].firstSlide, p.groups[j].lastSlide);
    return out;
}

// A default press, which the commands take as a press that landed on no slide; showPress(slot) is
// a press on a visible slot of the show pane.
const PressedSlide kNoPress{};
PressedSlide showPress(int slot) { return {"show", slot}; }

}  // namespace

// With a bank of 0 slides there is nothing to select, yet the show selection must still be cleared
// and the bank made active.
TEST(SelectionCommands, SelectAllLibrarySlidesClearsTheShowEvenWithAnEmptyBank) {
    DocumentState s = makeState(3, 0);
    select(s.show, {1, 3});
    RecordingUi ui;
    selectAllBank(s, ui);
    EXPECT_TRUE(selectedSlides(s.show).empty());
    EXPECT_EQ(s.activeWindow, "bank");
    EXPECT_EQ(ui.drawn, (std::vector<Pane>{Pane::Show, Pane::Bank}));
}

// Selects slides 1..4 of the show and clears the bank selection that was set beforehand.
TEST(SelectionCommands, SelectAllPresentationSlidesSelectsTheWholeShowOnly) {
    DocumentState s = makeState(4, 5);
    select(s.bank, {2});
    RecordingUi ui;
    selectAllShow(s, ui);
    EXPECT_EQ(getSelections(s, "show"), 4);
    EXPECT_EQ(getSelections(s, "bank"), 0);
    EXPECT_FALSE(s.show.selected[5]);  // beyond the count nothing is touched
    EXPECT_EQ(s.activeWindow, "show");
    EXPECT_EQ(ui.drawn, (std::vector<Pane>{Pane::Show, Pane::Bank}));
}

// The drawn order is Bank then Show here, the reverse of the select-all commands.
TEST(SelectionCommands, SelectNoneKeepsTheActivePaneAndUndoChangesNothing) {
    DocumentState s = makeState(4, 5);
    RecordingUi ui;
    selectAllBank(s, ui);
    ui.drawn.clear();
    selectNone(s, ui);
    EXPECT_EQ(getSelections(s, "bank"), 0);
    EXPECT_EQ(s.activeWindow, "bank");
    EXPECT_EQ(ui.drawn, (std::vector<Pane>{Pane::Bank, Pane::Show}));

    select(s.show, {2});
    const DocumentState before = s;
    // Clearing a selection records nothing to undo, so undo reports false and leaves a fresh show
    // selection in place.
    EXPECT_FALSE(undoLastChange(s));
    EXPECT_EQ(s, before);
}

// Three groups already exist, so the new run 2..4 becomes entry 4 and takes that entry's colour.
TEST(MakeGroup, AppendsTheSelectedRunWithTheColourOfItsNumber) {
    DocumentState s = makeState(12);
    appendGroup(s.show, 6, 7);
    appendGroup(s.show, 8, 9);
    appendGroup(s.show, 10, 11);
    select(s.show, {2, 3, 4});
    RecordingUi ui;
    ScriptedMessages boxes;
    EXPECT_TRUE(makeGroup(s, ui, showPress(2)));
    EXPECT_EQ(s.show.groupCount, 4);
    EXPECT_EQ(s.show.groups[4], (GroupRecord{2, 4, 0x0000AA}));
    EXPECT_EQ(ui.screenRedraws, 1);
    EXPECT_TRUE(boxes.shown().empty());
}

// The selection 2,3,5 breaks after 3; answering Yes groups only the first run, 2..3, while No
// leaves the state and the screen unchanged.
TEST(MakeGroup, AGapAsksWhetherToGroupTheFirstRun) {
    for (MsgAnswer answer : {MsgAnswer::Yes, MsgAnswer::No}) {
        DocumentState s = makeState(6);
        select(s.show, {2, 3, 5});
        RecordingUi ui;
        ScriptedMessages boxes;
        boxes.expect("GAP WITHIN SELECTION", answer);
        const bool made = makeGroup(s, ui, showPress(2));
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].text,
                  "You can only group slides that are in an uninterrupted sequence in the presentation.\r\r"
                  "Would you like to group the first set of slides found in your selection?");
        EXPECT_EQ(boxes.shown()[0].buttons, MsgButtons::YesNo);
        EXPECT_EQ(boxes.shown()[0].icon, MsgIcon::None);
        if (answer == MsgAnswer::Yes) {
            EXPECT_TRUE(made);
            EXPECT_EQ(liveGroups(s.show), (std::vector<std::pair<int, int>>{{2, 3}}));
        } else {
            EXPECT_FALSE(made);
            EXPECT_EQ(s.show.groupCount, 0);
            EXPECT_EQ(ui.screenRedraws, 0);
        }
    }
}

// Slide 6 already belongs to group 6..7, so the whole request is refused and nothing changes.
TEST(MakeGroup, RefusesASelectionHoldingAGroupedSlide) {
    DocumentState s = makeState(8);
    appendGroup(s.show, 6, 7);
    select(s.show, {2, 3, 4, 5, 6});
    const DocumentState before = s;
    RecordingUi ui;
    ScriptedMessages boxes;
    boxes.expect("SLIDES ALREADY GROUPED WITHIN SELECTION", MsgAnswer::Ok);
    EXPECT_FALSE(makeGroup(s, ui, showPress(2)));
    EXPECT_EQ(boxes.shown()[0].text,
              "You can only make a group of 'un-grouped' slides. Please make another selection.");
    EXPECT_EQ(boxes.shown()[0].icon, MsgIcon::Information);
    EXPECT_EQ(s, before);
}

// Intro slides (1..introCount) and ending slides (endingCount..n) are never grouped: a group
// holding one could be moved with it, or take other slides in front of the intro.
TEST(MakeGroup, RefusesASelectionHoldingAnIntroOrEndingSlide) {
    struct Case {
        const char* name;
        int intro, ending;
        std::vector<int> selected;
        bool made;
    };
    const Case cases[] = {
        {"the last intro slide", 2, 0, {2, 3, 4}, false},
        {"the first ending slide", 0, 7, {5, 6, 7}, false},
        {"an ending slide past a gap", 0, 7, {3, 4, 7}, false},
        {"the run between them", 2, 7, {3, 4, 5, 6}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocumentState s = makeState(8);
        s.show.introCount = c.intro;
        s.show.endingCount = c.ending;
        for (int i : c.selected) s.show.selected[i] = true;
        const DocumentState before = s;
        RecordingUi ui;
        ScriptedMessages boxes;
        if (!c.made) boxes.expect("INTRO OR ENDING SLIDES WITHIN SELECTION", MsgAnswer::Ok);
        // Slot 3 with no scroll offset is slide 3, which is ungrouped, so the press never blocks
        // these cases.
        EXPECT_EQ(makeGroup(s, ui, showPress(3)), c.made);
        if (c.made) {
            EXPECT_EQ(liveGroups(s.show), (std::vector<std::pair<int, int>>{{3, 6}}));
        } else {
            ASSERT_EQ(boxes.shown().size(), 1u);
            EXPECT_EQ(boxes.shown()[0].icon, MsgIcon::Information);
            EXPECT_EQ(s, before);
        }
    }
}

// A press on a slide whose grouped state makes the command pointless stops it with no box, no
// redraw and no state change.
TEST(GroupCommands, ThePressedSlideGatesMakeAndUngroupSilently) {
    DocumentState s = makeState(8);
    appendGroup(s.show, 3, 4);
    select(s.show, {1, 2});
    RecordingUi ui;
    ScriptedMessages boxes;  // any box would fail the test
    const DocumentState before = s;
    EXPECT_FALSE(makeGroup(s, ui, showPress(3)));   // pressed on grouped slide 3
    EXPECT_FALSE(ungroup(s, ui, showPress(6)));     // pressed on ungrouped slide 6
    // The pressed slide is slot plus pane offset: with offset 2, slot 1 is slide 3, which is
    // grouped, so makeGroup is stopped again.
    s.show.pane.offset = 2;
    EXPECT_FALSE(makeGroup(s, ui, showPress(1)));   // slot 1 after scrolling 2 is slide 3
    s.show.pane.offset = 0;
    EXPECT_EQ(s, before);
    EXPECT_EQ(ui.screenRedraws, 0);
    // A press that was not on a slide does not gate.
    EXPECT_TRUE(makeGroup(s, ui, kNoPress));
}

// The first selected slide, 4, lies in group 4..6, so only that group goes, even though slide 8 is
// in another group.
TEST(Ungroup, RemovesTheGroupOfTheFirstSelectedSlideAndClosesTheGap) {
    DocumentState s = makeState(10);
    appendGroup(s.show, 1, 2);
    appendGroup(s.show, 4, 6);
    appendGroup(s.show, 8, 9);
    select(s.show, {4, 5, 6, 8});
    RecordingUi ui;
    EXPECT_TRUE(ungroup(s, ui, showPress(5)));
    EXPECT_EQ(liveGroups(s.show), (std::vector<std::pair<int, int>>{{1, 2}, {8, 9}}));
    // Group 8..9 moves from entry 3 down to entry 2 but keeps the colour of entry 3.
    EXPECT_EQ(s.show.groups[2].colour, groupColour(3));  // the moved group keeps its colour
    // The slides of the removed group are deselected, and slide 8 stays selected.
    EXPECT_EQ(selectedSlides(s.show), std::vector<int>{8});
    EXPECT_EQ(ui.screenRedraws, 1);
}

TEST(Ungroup, KeepsEveryLiveGroupWhateverEmptyEntriesLieBetween) {
    // Emptied entries (removing slides empties the groups that held them) between live groups.
    using Layout = std::vector<GroupRecord>;
    const GroupRecord e{0, 0, 0};
    // Each layout mixes empty entries ({0,0,0}) with live groups; after compaction the live ones
    // must come first in their original order and groupCount must equal their number.
    const struct { const char* what; Layout groups; } cases[] = {
        {"two empties at the start", {e, e, {3, 4, 1}}},
        {"two empties between", {{1, 2, 1}, e, e, {5, 6, 2}}},
        {"empties around", {e, e, {3, 4, 1}, e}},
        {"three empties then two groups", {e, e, e, {3, 4, 1}, {6, 7, 2}, e}},
        {"alternating", {e, {1, 1, 1}, e, {3, 3, 2}, e, {5, 5, 3}}},
    };
    for (const auto& c : cases) {
        DocumentState s = makeState(10);
        s.show.groupCount = static_cast<int>(c.groups.size());
        Layout live;
        for (std::size_t j = 0; j < c.groups.size(); ++j) {
            s.show.groups[j + 1] = c.groups[j];
            if (!c.groups[j].isEmpty()) live.push_back(c.groups[j]);
        }
        RecordingUi ui;
        ungroup(s, ui, kNoPress);  // nothing selected: only the compaction runs
        ASSERT_EQ(s.show.groupCount, static_cast<int>(live.size())) << c.what;
        for (std::size_t j = 0; j < live.size(); ++j) EXPECT_EQ(s.show.groups[j + 1], live[j]) << c.what;
    }
}

// The intro run starts at slide 1 and ends at the first gap: 1,2,4 gives introCount 2, kept in
// both the show pane and the presentation header.
TEST(IntroAndEnding, MarkTheSelectedRunFromEachEnd) {
    {
        DocumentState s = makeState(5);
        select(s.show, {1, 2, 4});
        ScriptedMessages boxes;
        boxes.expect("GAP BETWEEN INTRO SLIDES", MsgAnswer::Ok);
        EXPECT_TRUE(groupIntroSlides(s));
        EXPECT_EQ(boxes.shown()[0].text,
                  "There are gaps in your selection.  Grouping the first part of your selection only.");
        EXPECT_EQ(s.show.introCount, 2);
        EXPECT_EQ(s.presentationHeader.introCount, 2);
    }
    {
        DocumentState s = makeState(5);
        select(s.show, {4, 5});
        ScriptedMessages boxes;
        EXPECT_TRUE(groupEndingSlides(s));
        // endingCount holds the first ending slide, not a count: selecting 4,5 of 5 slides stores
        // 4.
        EXPECT_EQ(s.show.endingCount, 4);
        EXPECT_EQ(s.presentationHeader.endingCount, 4);
    }
    {
        DocumentState s = makeState(5);
        select(s.show, {1, 3, 5});
        ScriptedMessages boxes;
        boxes.expect("GAP BETWEEN ENDING SLIDES", MsgAnswer::Ok);
        EXPECT_TRUE(groupEndingSlides(s));
        // Only the run ending at the last slide counts: 1,3,5 marks just slide 5, after the gap
        // box.
        EXPECT_EQ(s.show.endingCount, 5);
    }
}

// Slide 3 is grouped in every case, and each refusal shows exactly the box named by the case title
// and leaves the state unchanged.
TEST(IntroAndEnding, RefuseWithoutTheEndSlideOrWithAGroupedSlide) {
    const struct { const char* what; bool intro; std::vector<int> selected; const char* title; } cases[] = {
        {"intro without slide 1", true, {2, 3}, "GROUP INTRO SLIDES"},
        {"ending without the last slide", false, {3, 4}, "GROUP ENDING SLIDES"},
        {"intro over a group", true, {1, 2, 3}, "SLIDES ALREADY GROUPED WITHIN SELECTION"},
        {"grouped slide right after a gap", true, {1, 3}, "SLIDES ALREADY GROUPED WITHIN SELECTION"},
        {"ending over a group", false, {3, 4, 5}, "SLIDES ALREADY GROUPED WITHIN SELECTION"},
    };
    for (const auto& c : cases) {
        DocumentState s = makeState(5);
        appendGroup(s.show, 3, 3);
        for (int i : c.selected) s.show.selected[i] = true;
        const DocumentState before = s;
        ScriptedMessages boxes;
        boxes.expect(c.title, MsgAnswer::Ok);
        EXPECT_FALSE(c.intro ? groupIntroSlides(s) : groupEndingSlides(s)) << c.what;
        EXPECT_EQ(s, before) << c.what;
    }
    // With no slides both commands return false, and no box is expected.
    DocumentState empty = makeState(0);
    ScriptedMessages boxes;
    EXPECT_FALSE(groupIntroSlides(empty));
    EXPECT_FALSE(groupEndingSlides(empty));
}
