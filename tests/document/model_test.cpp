/*
 * Tests the document model: 1-based slide and group arrays with a spare index 0, their growth,
 * group colours and lookup, selection queries, the single-owner check and pane words. Fixtures
 * come from `doctest::makeState`. Each test changes a `DocumentState` through one call and then
 * reads the arrays and counters back.
 */
#include "document/model.h"
#include "doc_support.h"

#include <gtest/gtest.h>

using namespace tv;
using doctest::makeState;

TEST(Model, LoadAllocatesFiftyOfEverythingUsedFromOne) {
    DocumentState s;
    s.activeWindow = "show";
    allocateModel(s);
    for (const PaneModel* p : {&s.bank, &s.show}) {
        EXPECT_EQ(p->pane.capacity, 50);
        EXPECT_EQ(p->slides.size(), 51u);
        EXPECT_EQ(p->selected.size(), 51u);
        EXPECT_EQ(p->groupCapacity, 50);
        EXPECT_EQ(p->groups.size(), 51u);
        EXPECT_EQ(p->pane.count, 0);
        EXPECT_EQ(p->groupCount, 0);
    }
    EXPECT_EQ(s.activeWindow, "");
    EXPECT_TRUE(s.access.adminAccess);
}

// Going from a capacity of 50 to 51 slides raises the capacity to 101. The contents and selection
// flags at the old indices are kept.
TEST(Model, TheFiftyFirstSlideRaisesTheCapacityTo101KeepingSlidesAndFlags) {
    DocumentState s = makeState(50);
    s.show.selected[50] = true;
    s.show.slides[50].slideName = "last";
    ensureSlideCapacity(s.show, 51);
    EXPECT_EQ(s.show.pane.capacity, 101);
    EXPECT_EQ(s.show.slides.size(), 102u);
    EXPECT_EQ(s.show.selected.size(), 102u);
    EXPECT_EQ(s.show.slides[50].slideName, "last");
    EXPECT_TRUE(s.show.selected[50]);
    EXPECT_EQ(s.show.slides[1].slideIndex, 1);

    // A request equal to the capacity leaves it unchanged.
    ensureSlideCapacity(s.show, 101);  // fits: nothing changes
    EXPECT_EQ(s.show.pane.capacity, 101);
    // The bank opener sets the capacity outright, also below the old one.
    setSlideCapacity(s.bank, 10 + 50);
    EXPECT_EQ(s.bank.pane.capacity, 60);
    // Setting a capacity of 60 gives 61 slots, with index 0 still spare.
    EXPECT_EQ(s.bank.slides.size(), 61u);
}

// Fifty groups fill the initial capacity. The fifty-first raises it to 101, and the old groups
// keep their slides and their `groupColour(n)`.
TEST(Model, TheFiftyFirstGroupRaisesTheGroupCapacityTo101KeepingGroups) {
    DocumentState s = makeState(200);
    for (int n = 1; n <= 50; ++n) appendGroup(s.show, 2 * n, 2 * n + 1);
    EXPECT_EQ(s.show.groupCapacity, 50);
    appendGroup(s.show, 150, 151);
    EXPECT_EQ(s.show.groupCapacity, 101);
    EXPECT_EQ(s.show.groups.size(), 102u);
    EXPECT_EQ(s.show.groupCount, 51);
    // Group n covers slides 2n..2n+1, so each record can be checked against its index.
    for (int n = 1; n <= 50; ++n) ASSERT_EQ(s.show.groups[n], (GroupRecord{2 * n, 2 * n + 1, groupColour(n)}));
    EXPECT_EQ(s.show.groups[51].firstSlide, 150);
}

// Numbers with the same last digit share a colour, and 20 gets the same colour as 4.
TEST(Model, GroupColoursFollowTheLastDigit) {
    const struct { int n; std::uint32_t colour; } cases[] = {
        {1, 0xAAAA00}, {11, 0xAAAA00}, {21, 0xAAAA00}, {31, 0xAAAA00}, {2, 0xAA00AA}, {3, 0xDD8888},
        {4, 0x0000AA}, {20, 0x0000AA}, {15, 0xAAAA88}, {25, 0xAAAA88}, {6, 0xAA88AA}, {7, 0xFF8888},
        {8, 0xAA8888}, {9, 0xDDDD88}};
    for (const auto& c : cases) EXPECT_EQ(groupColour(c.n), c.colour) << c.n;
}

// Slide 6 lies in both group 2 (4..8) and group 5 (6..7), and the later group wins. Slide 14 lies
// in group 6's range, but that group has a 0 field and is skipped, giving 0. A slide in no group,
// or slide 0, also gives 0.
TEST(Model, GroupLookupTakesTheLastMatchingGroupAndSkipsEmptiedOnes) {
    DocumentState s = makeState(20);
    s.show.groupCount = 6;
    s.show.groups[1] = {1, 2, 0};
    s.show.groups[2] = {4, 8, 0};
    s.show.groups[3] = {0, 0, 0};   // emptied
    s.show.groups[4] = {10, 12, 0};
    s.show.groups[5] = {6, 7, 0};   // overlaps group 2
    s.show.groups[6] = {0, 15, 0};  // emptied: a 0 in one field is enough
    const struct { int slide; int group; } cases[] = {{6, 5}, {4, 2}, {0, 0}, {3, 0}, {11, 4}, {14, 0}, {2, 1}};
    for (const auto& c : cases) EXPECT_EQ(getShowGroup(s, c.slide), c.group) << c.slide;
    // The bank keeps its own groups, which are empty here.
    EXPECT_EQ(getBankGroup(s, 6), 0);
}

// Show slides 2 and 5 of 6 are selected, and bank slide 3 of 4.
TEST(Model, SelectionQueries) {
    DocumentState s = makeState(6, 4);
    doctest::select(s.show, {2, 5});
    doctest::select(s.bank, {3});
    EXPECT_EQ(getFirstSelection(s, 6, Pane::Show), 2);
    EXPECT_EQ(getLastSelection(s, 6, Pane::Show), 5);
    // The scan covers only slides 1..count, so a count of 4 misses slide 5.
    EXPECT_EQ(getLastSelection(s, 4, "show"), 2);  // the callers' count bounds the scan
    EXPECT_EQ(getFirstSelection(s, 0, "show"), 0);
    EXPECT_EQ(getLastSelection(s, 0, "bank"), 0);
    EXPECT_EQ(getFirstSelection(s, 4, "Bank"), 0);  // the words are case-sensitive
    EXPECT_EQ(getSelections(s, "show"), 2);
    EXPECT_EQ(getSelections(s, "bank"), 1);
    // Any word other than "show" or "bank" counts as no pane and gives 0.
    EXPECT_EQ(getSelections(s, "other"), 0);
    EXPECT_EQ(getLastSelection(s, 5000, Pane::Show), 5);  // a count past the arrays reads nothing past them
    // Zeroing the count hides the selection flags that are still set, so the count, not the flag
    // array, bounds the total.
    s.show.pane.count = 0;
    EXPECT_EQ(getSelections(s, Pane::Show), 0);
}

// An owner of "blank" in every field marks an unprotected slide. Flag "1" is open and "0" is
// locked.
TEST(Model, ShowFromOnePresentation) {
    struct Owner { QString name, user, admin, flag; };
    const Owner blank{"blank", "blank", "blank", "1"};
    const Owner ann{"Ann", "pw", "NaDa", "1"};
    const Owner bob{"Bob", "pw", "NaDa", "1"};
    const Owner annLocked{"Ann", "pw", "NaDa", "0"};
    // True needs every protected slide to have the same owner and none to be locked. Blank slides
    // may follow the owner but may not come first.
    const struct { const char* what; std::vector<Owner> slides; bool one; } cases[] = {
        {"empty show", {}, true},
        {"unprotected slides", {blank, blank}, true},
        {"one owner", {ann, ann, ann}, true},
        {"blank slides after the owner", {ann, blank, ann}, true},
        {"a locked slide", {ann, annLocked}, false},
        {"a protected slide after a blank one", {blank, ann}, false},
        {"two owners", {ann, bob}, false},
    };
    for (const auto& c : cases) {
        // Slides go into indices 1..n of the 1-based array.
        DocumentState s = makeState(static_cast<int>(c.slides.size()));
        for (std::size_t i = 0; i < c.slides.size(); ++i) {
            SlideRecord& r = s.show.slides[i + 1];
            r.ownerName = c.slides[i].name;
            r.ownerUserPassword = c.slides[i].user;
            r.ownerAdminPassword = c.slides[i].admin;
            r.slideFlag = c.slides[i].flag;
        }
        EXPECT_EQ(showFromOnePresentation(s), c.one) << c.what;
    }
}

// Pane words are exact lowercase, so "SHOW" and the empty string give no pane.
TEST(Model, PaneWords) {
    EXPECT_EQ(paneFromWord("bank"), Pane::Bank);
    EXPECT_EQ(paneFromWord("show"), Pane::Show);
    EXPECT_FALSE(paneFromWord("SHOW").has_value());
    EXPECT_FALSE(paneFromWord("").has_value());
    EXPECT_EQ(paneWord(Pane::Show), "show");
}
