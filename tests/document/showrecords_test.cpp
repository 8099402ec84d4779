// Records, groups and markers brought into step with the slides a rebuilt show really holds.
#include "doc_support.h"
#include "document/showrecords.h"

#include <gtest/gtest.h>

using namespace tv;

namespace {

// A show of six slides (slide i from source slide 10 + i), slides 2 to 4 a group, the intro
// slides 1 and 2, the ending slides 5 and 6, and slide `selected` selected.
DocumentState sixSlides(int selected) {
    DocumentState s = doctest::makeState(6);
    for (int i = 1; i <= 6; ++i) s.show.slides[std::size_t(i)].slideIndex = 10 + i;
    appendGroup(s.show, 2, 4);
    s.show.groups[1].colour = 0;
    s.show.introCount = 2;
    s.show.endingCount = 5;
    s.show.selected[std::size_t(selected)] = true;
    return s;
}

}  // namespace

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
        DocumentState s = sixSlides(6);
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

TEST(ShowRecords, SlidesGoneAndNewTakeTheirRecordsGroupsAndMarkersAlong) {
    struct Case {
        const char* what;
        std::vector<int> origin;  // the old slide of each new one (0: new)
        GroupRecord group;        // was 2..4
        int intro;                // was 2
        int ending;               // was 5 (5..6)
    };
    const Case cases[] = {
        {"nothing moved", {0, 1, 2, 3, 4, 5, 6}, {2, 4, 0}, 2, 5},
        {"slide 4 gone", {0, 1, 2, 3, 5, 6}, {2, 3, 0}, 2, 4},
        {"a new slide after the first", {0, 1, 0, 2, 3, 4, 5, 6}, {3, 5, 0}, 3, 6},
        {"a new slide inside the group", {0, 1, 2, 3, 0, 4, 5, 6}, {2, 5, 0}, 2, 6},
        {"a new last slide", {0, 1, 2, 3, 4, 5, 6, 0}, {2, 4, 0}, 2, 5},
        {"slide 2 gone, a new one in its place", {0, 1, 0, 3, 4, 5, 6}, {3, 4, 0}, 1, 5},
        {"the ending gone, two new", {0, 1, 2, 3, 4, 0, 0}, {2, 4, 0}, 2, 0},
        {"all gone, one new", {0, 0}, {0, 0, 0}, 0, 0},
    };
    for (const Case& c : cases) {
        DocumentState s = sixSlides(3);
        const int n = int(c.origin.size()) - 1;
        EXPECT_EQ(followShowSlides(s.show, c.origin), n) << c.what;
        EXPECT_EQ(s.show.pane.count, n) << c.what;
        EXPECT_EQ(s.show.groups[1], c.group) << c.what;
        EXPECT_EQ(s.show.introCount, c.intro) << c.what;
        EXPECT_EQ(s.show.endingCount, c.ending) << c.what;
        // Within the slides: a group, the intro and the ending reach no slide past the last.
        EXPECT_LE(s.show.groups[1].lastSlide, n) << c.what;
        EXPECT_LE(s.show.introCount, n) << c.what;
        EXPECT_LE(s.show.endingCount, n) << c.what;
        for (int j = 1; j <= n; ++j) {
            const int i = c.origin[std::size_t(j)];
            EXPECT_EQ(s.show.slides[std::size_t(j)].slideIndex, i ? 10 + i : 0) << c.what << ", slide " << j;
            EXPECT_EQ(s.show.selected[std::size_t(j)], i == 3) << c.what << ", slide " << j;
        }
        for (int j = n + 1; j <= 6; ++j) EXPECT_EQ(s.show.slides[std::size_t(j)], SlideRecord{}) << c.what;
    }
}

// After the show was written to a file, the records of slides that only the show's own files held
// name that file at their places, with its time; slides of other files keep their sources.
TEST(ShowRecords, AWriteOfTheShowPointsTheRecordsOfItsOwnFilesAtTheWrittenFile) {
    const QString deck = "/lib/deck.ppt", copy = "/app/temp/tmpa7.bmp", old = "/shows/show.kvp",
                  saved = "/shows/after.kvp";
    struct Slide {
        QString source;
        int index;
        bool pointed;  // pointed anew: it carries the written file's time
    };
    struct Case {
        const char* what;
        QStringList written;
        QString file;
        std::vector<Slide> expected;
    };
    // Slide 1 from the deck, slide 2 new in the working copy (its slide 4 when it was stored),
    // slide 3 from the old show file, slide 4 from the deck again.
    const std::vector<Slide> before{{deck, 7, false}, {copy, 4, false}, {old, 5, false}, {deck, 2, false}};
    const Case cases[] = {
        {"a save to a new name", {copy, saved}, saved, {{deck, 7, false}, {saved, 2, true}, {old, 5, false}, {deck, 2, false}}},
        {"a save over the old file", {copy, old}, old, {{deck, 7, false}, {old, 2, true}, {old, 3, true}, {deck, 2, false}}},
        {"the working copy alone written", {copy}, copy,
         {{deck, 7, false}, {copy, 2, true}, {old, 5, false}, {deck, 2, false}}},
        {"the same file named another way", {"/app/temp/../temp/tmpa7.bmp"}, saved,
         {{deck, 7, false}, {saved, 2, true}, {old, 5, false}, {deck, 2, false}}},
        {"nothing of the show's own", {"/elsewhere/x.ppt", ""}, saved, before},
    };
    for (const Case& c : cases) {
        DocumentState s = doctest::makeState(4);
        for (int j = 1; j <= 4; ++j) {
            SlideRecord& r = s.show.slides[std::size_t(j)];
            r.sourcePath = before[std::size_t(j - 1)].source;
            r.slideIndex = before[std::size_t(j - 1)].index;
            r.sourceTimeHigh = r.sourceTimeLow = 1;
        }
        int pointed = 0;
        for (const Slide& e : c.expected) pointed += e.pointed;
        EXPECT_EQ(pointShowSlidesAt(s.show, c.written, c.file, FileStamp{0xAAu, 0xBBu}), pointed) << c.what;
        for (int j = 1; j <= 4; ++j) {
            const SlideRecord& r = s.show.slides[std::size_t(j)];
            const Slide& e = c.expected[std::size_t(j - 1)];
            EXPECT_EQ(r.sourcePath, e.source) << c.what << ", slide " << j;
            EXPECT_EQ(r.slideIndex, e.index) << c.what << ", slide " << j;
            EXPECT_EQ(std::pair(r.sourceTimeHigh, r.sourceTimeLow), e.pointed ? std::pair(0xBBu, 0xAAu) : std::pair(1u, 1u))
                << c.what << ", slide " << j;
        }
    }
}

// The slide editor stored the show's file: any slide may have been changed there, whatever file it
// came from, so every record names the stored file at its slide's place with the file's time; a
// record of the deck would give the slide back as the deck holds it, without the edit.
TEST(ShowRecords, AStoreOfTheEditorPointsEveryRecordAtTheStoredFile) {
    const QString copy = "/app/temp/tmpa7.bmp";
    const struct {
        QString source;
        int index;
    } before[] = {{"/lib/deck.ppt", 7}, {copy, 4}, {"/shows/show.kvp", 5}, {"", 0}};
    DocumentState s = doctest::makeState(5);
    s.show.pane.count = 4;
    for (int j = 1; j <= 5; ++j) {
        SlideRecord& r = s.show.slides[std::size_t(j)];
        r.sourcePath = j <= 4 ? before[j - 1].source : QString("/lib/beyond.ppt");
        r.slideIndex = j <= 4 ? before[j - 1].index : 9;
        r.sourceTimeHigh = r.sourceTimeLow = 1;
    }
    EXPECT_EQ(pointEveryShowSlideAt(s.show, copy, FileStamp{0xAAu, 0xBBu}), 4);
    for (int j = 1; j <= 4; ++j) {
        const SlideRecord& r = s.show.slides[std::size_t(j)];
        EXPECT_EQ(r.sourcePath, copy) << "slide " << j;
        EXPECT_EQ(r.slideIndex, j) << "slide " << j;
        EXPECT_EQ(std::pair(r.sourceTimeHigh, r.sourceTimeLow), std::pair(0xBBu, 0xAAu)) << "slide " << j;
    }
    EXPECT_EQ(s.show.slides[5].sourcePath, "/lib/beyond.ppt") << "a record past the show's count was pointed";
    // A file whose time cannot be read leaves no time that a rebuild would trust.
    EXPECT_EQ(pointEveryShowSlideAt(s.show, copy, std::nullopt), 4);
    EXPECT_EQ(std::pair(s.show.slides[2].sourceTimeHigh, s.show.slides[2].sourceTimeLow), std::pair(0u, 0u));
}
