// Records, groups and markers brought into step with the slides a rebuilt show really holds.
#include "doc_support.h"
#include "document/showrecords.h"

#include <gtest/gtest.h>

using namespace tv;

TEST(ShowRecords, KeptSlidesCloseUpWithTheirGroupsAndMarkers) {
    struct Case {
        const char* what;
        std::vector<int> dropped;
        int count;
        GroupRecord group;  // was 2..4
        int intro;          // was 2
        int ending;         // was 5 (5..6)
    };
    const Case cases[] = {
        {"all kept", {}, 6, {2, 4, 0}, 2, 5},
        {"inside the group", {3}, 5, {2, 3, 0}, 2, 4},
        {"group's first slide", {2}, 5, {2, 3, 0}, 1, 4},
        {"whole group", {2, 3, 4}, 3, {0, 0, 0}, 1, 2},
        {"first ending slide", {5}, 5, {2, 4, 0}, 2, 5},
        {"whole ending", {5, 6}, 4, {2, 4, 0}, 2, 0},
        {"everything", {1, 2, 3, 4, 5, 6}, 0, {0, 0, 0}, 0, 0},
    };
    for (const Case& c : cases) {
        DocumentState s = doctest::makeState(6);
        for (int i = 1; i <= 6; ++i) s.show.slides[std::size_t(i)].slideIndex = 10 + i;
        appendGroup(s.show, 2, 4);
        s.show.groups[1].colour = 0;
        s.show.introCount = 2;
        s.show.endingCount = 5;
        s.show.selected[6] = true;
        std::vector<bool> kept(7, true);
        for (int d : c.dropped) kept[std::size_t(d)] = false;
        EXPECT_EQ(keepShowSlides(s.show, kept), c.count) << c.what;
        EXPECT_EQ(s.show.pane.count, c.count) << c.what;
        EXPECT_EQ(s.show.groups[1], c.group) << c.what;
        EXPECT_EQ(s.show.introCount, c.intro) << c.what;
        EXPECT_EQ(s.show.endingCount, c.ending) << c.what;
        // The records keep their order and the dropped ones are gone.
        int next = 1;
        for (int i = 1; i <= 6; ++i) {
            if (!kept[std::size_t(i)]) continue;
            EXPECT_EQ(s.show.slides[std::size_t(next)].slideIndex, 10 + i) << c.what;
            EXPECT_EQ(s.show.selected[std::size_t(next)], i == 6) << c.what;
            ++next;
        }
        for (int i = c.count + 1; i <= 6; ++i) EXPECT_EQ(s.show.slides[std::size_t(i)], SlideRecord{}) << c.what;
    }
}
