// Moving show slides within the show, over the fake engine: the order in the engine, the
// records, the pictures, the groups and markers, and what failures leave behind.
#include "powerpoint/showmover.h"

#include "support/fake_engine.h"
#include "support/scripted_messages.h"

#include <QImage>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

using tv::DropState;
using tv::ShowMover;
using Outcome = tv::ShowMover::Outcome;
using tv::office::PresentationId;
using tv::office::Result;

// A host double that notes every host call in `log`, so that tests can check both which calls
// happened and their order. It hands back the presentation that makeShow creates, and answers true
// to any linkSlides request.
class Host : public tv::AssemblyHost {
public:
    PresentationId show;
    QStringList log;

    PresentationId showPresentation() override { return show; }
    // 4 x 3 is the same size as the pictures that makeShow paints.
    QSize showThumbnailSize() override { return {4, 3}; }
    void clearPreview() override { log << "clearPreview"; }
    void setBusy(bool busy) override { log << (busy ? "busy" : "idle"); }
    void enableControls(bool enabled) override { log << (enabled ? "controlsOn" : "controlsOff"); }
    void rebuild() override { log << "rebuild"; }
    bool templateOfferPending() override { return false; }
    void templateOfferDone() override {}
    std::optional<bool> linkSlides(const QString&) override { return true; }
    void redoShowThumbnails() override { log << "redoShowThumbnails"; }
    // This only notes the call, so any reordering the tests see must come from ShowMover itself
    // and not from the host.
    void moveWithinShow(DropState&, int, int) override { log << "moveWithinShow"; }
    void redrawShowCounter() override { log << "redrawShowCounter"; }
    void redrawAfterDrop() override { log << "redrawAfterDrop"; }
};

// The fake engine whose moveSlides call number `breakOn` fails or loses the engine.
class Engine : public tvtest::FakeOfficeEngine {
public:
    int breakOn = 0;
    bool loseOnBreak = false;
    int moves = 0;
    // Each call adds one to `moves`, and only the call whose number equals `breakOn` is broken.
    // Because the count is at least 1 after the increment, a `breakOn` of 0 never breaks anything.
    // When `loseOnBreak` is set, the engine is lost before the result is returned, so any later
    // engine call also sees it as gone.
    Result<> moveSlides(PresentationId p, int first, int last, int to) override {
        if (++moves == breakOn) {
            if (loseOnBreak) {
                loseEngine();
                return Result<>::lostEngine("gone");
            }
            return Result<>::failure("the paste was refused");
        }
        return FakeOfficeEngine::moveSlides(p, first, last, to);
    }
};

// Slide numbers start at 1, and both ends belong to the group, so {3, 4} covers S3 and S4.
struct Group {
    int first, last;
};

class MoverTest : public ::testing::Test {
protected:
    Engine engine;
    tv::DocumentState doc;
    std::vector<QImage> pictures;
    Host host;

    // Each test starts with the engine running and the document model allocated, before makeShow
    // fills in any slides.
    void SetUp() override {
        ASSERT_TRUE(engine.start().ok());
        tv::allocateModel(doc);
    }

    // A show of `count` slides "S1".."Sn": engine slides, records with their own thumbnail
    // files, and pictures of a red level 10 x i.
    void makeShow(int count) {
        const auto p = engine.add();
        ASSERT_TRUE(p.ok());
        host.show = *p;
        tv::ensureSlideCapacity(doc.show, count);
        // Slide numbers index this vector directly, so it needs count + 1 entries, and entry 0
        // stays a null image.
        pictures.assign(std::size_t(count + 1), QImage());
        for (int i = 1; i <= count; ++i) {
            ASSERT_TRUE(engine.addSlide(host.show, i).ok());
            ASSERT_TRUE(engine.setSlideName(host.show, i, QString("S%1").arg(i)).ok());
            doc.show.slides[std::size_t(i)].slideName = QString("S%1").arg(i);
            doc.show.slides[std::size_t(i)].thumbnailPath = QString("/app/thumbnails/custom/thumbnail%1.jpg").arg(i);
            QImage picture(4, 3, QImage::Format_RGB32);
            // The red level records which slide a picture belongs to. For example, S3 is painted
            // red 30, so a picture found at any slot can be traced back to its slide.
            picture.fill(QColor(10 * i, 0, 0));
            pictures[std::size_t(i)] = picture;
        }
        // The pane count is set last, and every loop in the fixture stops at it.
        doc.show.pane.count = count;
    }

    void select(std::initializer_list<int> slides) {
        for (int i : slides) doc.show.selected[std::size_t(i)] = true;
    }
    void addGroups(const std::vector<Group>& groups) {
        for (const Group& g : groups) tv::appendGroup(doc.show, g.first, g.last);
    }

    // The names are read from the engine itself. If slideCount fails the result is empty, and a
    // name that can't be read shows as "?".
    QString engineOrder() {
        QStringList names;
        const auto n = engine.slideCount(host.show);
        for (int i = 1; n.ok() && i <= *n; ++i) names << engine.slideName(host.show, i).valueOr("?");
        return names.join(' ');
    }
    // This reads only the records, so comparing it with engineOrder shows whether the two have
    // drifted apart.
    QString recordOrder() const {
        QStringList names;
        for (int i = 1; i <= doc.show.pane.count; ++i) names << doc.show.slides[std::size_t(i)].slideName;
        return names.join(' ');
    }
    // Each record keeps its own thumbnail file, and each picture its slide.
    void expectRecordsKeepTheirFiles() const {
        for (int i = 1; i <= doc.show.pane.count; ++i) {
            const QString name = doc.show.slides[std::size_t(i)].slideName;
            // Dropping the leading "S" gives back the original slide number, so "S12" becomes 12,
            // and that number is then checked against both the file path and the picture's red
            // level.
            const int number = name.mid(1).toInt();
            EXPECT_EQ(doc.show.slides[std::size_t(i)].thumbnailPath,
                      QString("/app/thumbnails/custom/thumbnail%1.jpg").arg(number))
                << "slide " << i;
            EXPECT_EQ(qRed(pictures[std::size_t(i)].pixel(0, 0)), 10 * number) << "picture " << i;
        }
    }
    // Groups are listed in their stored order, not sorted. So "6-7 3-4" means group 1 now covers
    // slides 6-7, which shows that a move renumbers each group where it stands.
    QString groups() const {
        QStringList out;
        for (int g = 1; g <= doc.show.groupCount; ++g)
            out << QString("%1-%2").arg(doc.show.groups[std::size_t(g)].firstSlide).arg(
                       doc.show.groups[std::size_t(g)].lastSlide);
        return out.join(' ');
    }
    bool anySelected() const {
        for (int i = 1; i <= doc.show.pane.count; ++i)
            if (doc.show.selected[std::size_t(i)]) return true;
        return false;
    }
};

// The slots are positions in the visible pane, and adding `offset` gives the slide number: in
// WithOffset, drag slot 5 + 4 is S9, and drop slot 2 + 4 is where S9 ends up. A `visibleSlots` of
// 6 keeps a drop at slot 8 from going past position 6. `intro` and `ending` seed the document's
// counts, and `endingAfter` is the ending count expected after the move.
struct MoveCase {
    const char* name;
    int count;
    int offset;
    std::vector<int> selected;
    std::vector<Group> groups;
    int dragSlot, showSlot, visibleSlots;
    const char* order;
    const char* groupsAfter;
    int intro = 0, ending = 0, endingAfter = 0;
};

class MoveTable : public MoverTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MoveTable, EngineRecordsPicturesAndGroupsAgree) {
    const MoveCase& c = GetParam();
    makeShow(c.count);
    doc.show.pane.offset = c.offset;
    doc.show.introCount = c.intro;
    doc.show.endingCount = c.ending;
    addGroups(c.groups);
    for (int i : c.selected) doc.show.selected[std::size_t(i)] = true;
    tvtest::ScriptedMessages messages;
    // The two numbers are the pressed slot and the slot where the drop happens.
    DropState drop{"show", c.dragSlot, c.showSlot};

    ShowMover mover(engine, doc, pictures, host);
    // Every row in the table is expected to move something.
    EXPECT_EQ(mover.move(drop, 0, 0, c.visibleSlots), Outcome::Moved);

    EXPECT_EQ(engineOrder(), QString(c.order));
    EXPECT_EQ(recordOrder(), QString(c.order));
    expectRecordsKeepTheirFiles();
    EXPECT_EQ(groups(), QString(c.groupsAfter));
    EXPECT_EQ(doc.show.introCount, c.intro);
    EXPECT_EQ(doc.show.endingCount, c.endingAfter);
    // A finished move clears the selection and resets both drop slots to 0.
    EXPECT_FALSE(anySelected());
    EXPECT_EQ(drop.dragSlot, 0);
    EXPECT_EQ(drop.showSlot, 0);
    // No slide is exported again: thumbnail files and pictures travel with their records.
    EXPECT_EQ(engine.exportCount(), 0);
    // The busy state and disabled controls wrap the whole move, and the redraw happens before they
    // are lifted.
    EXPECT_EQ(host.log.join(','), "busy,controlsOff,redrawAfterDrop,idle,controlsOn");
}

// Worked examples from the table. Dropping onto a group sends the slide to the group's near edge:
// S5 onto slot 4 of group 3-4 lands at position 3, in front of the group. With an intro count of
// 2, S5 dropped on slot 1 lands at position 3. With an ending count of 5, S1 dropped on slot 6
// lands at position 4, and moving S6 to the front raises the ending count to 6.
INSTANTIATE_TEST_SUITE_P(
    Moves, MoveTable,
    ::testing::Values(
        MoveCase{"OneForward", 5, 0, {2}, {}, 2, 4, 0, "S1 S3 S4 S2 S5", ""},
        MoveCase{"OneBackward", 5, 0, {4}, {}, 4, 2, 0, "S1 S4 S2 S3 S5", ""},
        MoveCase{"ThreeFromEndToStart", 6, 0, {4, 5, 6}, {}, 5, 1, 0, "S4 S5 S6 S1 S2 S3", ""},
        MoveCase{"PastTheLastSlide", 5, 0, {1}, {}, 1, 9, 0, "S2 S3 S4 S5 S1", ""},
        MoveCase{"PastTheVisibleGrid", 8, 0, {1}, {}, 1, 8, 6, "S2 S3 S4 S5 S6 S1 S7 S8", ""},
        MoveCase{"WithOffset", 10, 4, {9}, {}, 5, 2, 0, "S1 S2 S3 S4 S5 S9 S6 S7 S8 S10", ""},
        MoveCase{"OntoGroupTowardsStart", 5, 0, {5}, {{3, 4}}, 5, 4, 0, "S1 S2 S5 S3 S4", "4-5"},
        MoveCase{"OntoGroupTowardsEnd", 5, 0, {1}, {{3, 4}}, 1, 3, 0, "S2 S3 S4 S1 S5", "2-3"},
        MoveCase{"OntoGroupEndingTheShow", 5, 0, {1}, {{4, 5}}, 1, 4, 0, "S2 S3 S4 S5 S1", "3-4"},
        MoveCase{"WholeGroupTowardsEnd", 7, 0, {2, 3}, {{2, 3}, {5, 6}}, 2, 7, 0, "S1 S4 S5 S6 S7 S2 S3",
                 "6-7 3-4"},
        MoveCase{"WholeGroupTowardsStart", 7, 0, {5, 6}, {{2, 3}, {5, 6}}, 5, 1, 0, "S5 S6 S1 S2 S3 S4 S7",
                 "4-5 1-2"},
        MoveCase{"SeparateSlidesTowardsEnd", 6, 0, {1, 3, 5}, {}, 5, 6, 0, "S2 S4 S6 S1 S3 S5", ""},
        MoveCase{"SeparateSlidesTowardsStart", 6, 0, {2, 5}, {}, 5, 1, 0, "S2 S5 S1 S3 S4 S6", ""},
        MoveCase{"PartOfAGroupLeavesIt", 6, 0, {3}, {{2, 4}}, 3, 6, 0, "S1 S2 S4 S5 S6 S3", "2-3"},
        MoveCase{"NothingLandsInFrontOfTheIntro", 5, 0, {5}, {}, 5, 1, 0, "S1 S2 S5 S3 S4", "", 2},
        MoveCase{"OthersLandInFrontOfTheEnding", 6, 0, {1}, {}, 1, 6, 0, "S2 S3 S4 S1 S5 S6", "", 0, 5, 5},
        MoveCase{"EndingSlideLeavesTheEnding", 6, 0, {6}, {}, 6, 1, 0, "S6 S1 S2 S3 S4 S5", "", 0, 5, 6},
        // A press with Ctrl or Shift leaves the selection as it was: the pressed slide goes with it.
        MoveCase{"PressedSlideJoinsTheSelected", 6, 0, {2}, {}, 5, 7, 0, "S1 S3 S4 S6 S2 S5", ""},
        MoveCase{"PressedSlideAloneWithNothingSelected", 5, 0, {}, {}, 2, 4, 0, "S1 S3 S4 S2 S5", ""},
        MoveCase{"PressedSlidePagedOutOfSight", 10, 4, {}, {}, -1, 3, 0, "S1 S2 S4 S5 S6 S7 S3 S8 S9 S10", ""},
        MoveCase{"PressedSlideOfAGroupLeavesIt", 6, 0, {}, {{2, 4}}, 3, 6, 0, "S1 S2 S4 S5 S6 S3", "2-3"}),
    [](const auto& info) { return std::string(info.param.name); });

// Each case below is a drop that leaves the order exactly as it was.
TEST_F(MoverTest, OntoItsOwnPositionChangesNothing) {
    struct Case {
        std::vector<int> selected;
        std::vector<Group> groups;
        int drag, drop;
    };
    const std::vector<Case> cases{
        {{2, 3}, {}, 3, 2},                 // the run lands where it stands
        {{2, 3, 4}, {{2, 4}}, 2, 3},        // dropped inside its own group
        {{5}, {}, 5, 9},                    // the last slide dropped past the end
    };
    for (const Case& c : cases) {
        // The document is rebuilt for each case. The engine is kept, but makeShow adds a fresh
        // presentation, and `moves` must stay 0 across all three cases.
        doc = {};
        tv::allocateModel(doc);
        host.log.clear();
        makeShow(5);
        addGroups(c.groups);
        for (int i : c.selected) doc.show.selected[std::size_t(i)] = true;
        const QString groupsBefore = groups();
        DropState drop{"show", c.drag, c.drop};
        EXPECT_EQ(ShowMover(engine, doc, pictures, host).move(drop, 0, 0), Outcome::Unchanged);
        EXPECT_EQ(engine.moves, 0);
        EXPECT_EQ(engineOrder(), "S1 S2 S3 S4 S5");
        EXPECT_EQ(recordOrder(), "S1 S2 S3 S4 S5");
        EXPECT_EQ(groups(), groupsBefore);
        EXPECT_FALSE(anySelected());
        EXPECT_EQ(drop.dragSlot, 0);
        EXPECT_EQ(drop.showSlot, 0);
        // Even when nothing moves, the drop still ends with a redraw.
        EXPECT_TRUE(host.log.contains("redrawAfterDrop"));
    }
}

TEST_F(MoverTest, NoSlideToMoveChangesNothing) {
    // Nothing selected, and the pressed slot holds no slide of the show.
    makeShow(4);
    // Slot 0 holds no slide, and nothing is selected.
    DropState drop{"show", 0, 3};
    EXPECT_EQ(ShowMover(engine, doc, pictures, host).move(drop, 0, 0), Outcome::Ignored);
    // Only calls made during setup are allowed here, so ShowMover made no engine calls at all.
    EXPECT_EQ(engine.totalCalls() - engine.calls("start") - engine.calls("add") - engine.calls("addSlide") -
                  engine.calls("setSlideName"),
              0);
    EXPECT_EQ(recordOrder(), "S1 S2 S3 S4");
    EXPECT_EQ(drop.dragSlot, 0);
    EXPECT_EQ(drop.showSlot, 0);
    // When the drop is ignored there is no redraw, only the busy and controls bracket.
    EXPECT_EQ(host.log.join(','), "busy,controlsOff,idle,controlsOn");
}

// S1 and S5 are selected, and each is a one-slide group. The first run moves S1 to the end, then
// the second moveSlides call is refused. The records must follow that part-way state: S1's group
// becomes 6-6, and S5 shifts down to 4-4.
TEST_F(MoverTest, FailureAfterTheFirstRunLeavesTheShowAsTheEngineHasIt) {
    makeShow(6);
    addGroups({{1, 1}, {5, 5}});
    select({1, 5});
    engine.breakOn = 2;
    tvtest::ScriptedMessages messages;
    messages.expect("ERROR", tv::MsgAnswer::Ok);
    DropState drop{"show", 1, 6};
    EXPECT_EQ(ShowMover(engine, doc, pictures, host).move(drop, 0, 0), Outcome::Failed);
    EXPECT_EQ(engineOrder(), "S2 S3 S4 S5 S6 S1");
    EXPECT_EQ(recordOrder(), engineOrder());
    expectRecordsKeepTheirFiles();
    EXPECT_EQ(groups(), "6-6 4-4");
    EXPECT_FALSE(anySelected());
    ASSERT_EQ(messages.shown().size(), 1u);
    // The message shown to the user carries the engine's own failure text.
    EXPECT_TRUE(messages.shown()[0].text.contains("the paste was refused"));
    // A refused move is reported to the user, not repaired by rebuilding.
    EXPECT_FALSE(host.log.contains("rebuild"));
    EXPECT_EQ(drop.showSlot, 0);
}

// When the very first move is refused, the records, files and groups all stay as they were.
TEST_F(MoverTest, FirstMoveRefusedLeavesEverythingInPlace) {
    makeShow(4);
    addGroups({{2, 3}});
    select({2, 3});
    engine.breakOn = 1;
    tvtest::ScriptedMessages messages;
    messages.expect("ERROR", tv::MsgAnswer::Ok);
    DropState drop{"show", 2, 4};
    EXPECT_EQ(ShowMover(engine, doc, pictures, host).move(drop, 0, 0), Outcome::Failed);
    EXPECT_EQ(engineOrder(), "S1 S2 S3 S4");
    EXPECT_EQ(recordOrder(), "S1 S2 S3 S4");
    expectRecordsKeepTheirFiles();
    EXPECT_EQ(groups(), "2-3");
}

// The engine now has 5 slides while the records have 4, so the counts disagree and the move is
// refused before any moveSlides call.
TEST_F(MoverTest, ShowOutOfStepWithTheEngineIsNotMoved) {
    makeShow(4);
    ASSERT_TRUE(engine.addSlide(host.show, 5).ok());
    select({1});
    tvtest::ScriptedMessages messages;
    messages.expect("ERROR", tv::MsgAnswer::Ok);
    DropState drop{"show", 1, 4};
    EXPECT_EQ(ShowMover(engine, doc, pictures, host).move(drop, 0, 0), Outcome::Failed);
    EXPECT_EQ(engine.moves, 0);
    EXPECT_EQ(recordOrder(), "S1 S2 S3 S4");
}

TEST_F(MoverTest, LostEngineGoesToTheRebuildWithRecordsOfTheMovesMade) {
    struct Case {
        int breakOn;
        const char* order;
    };
    // With breakOn 1 nothing has moved yet. With breakOn 2 the first run, S1 to the end, has
    // already been applied.
    for (const Case& c : {Case{1, "S1 S2 S3 S4 S5 S6"}, Case{2, "S2 S3 S4 S5 S6 S1"}}) {
        doc = {};
        tv::allocateModel(doc);
        host.log.clear();
        // The engine object is shared across the cases, so its call count is reset and it is
        // restarted after the previous case lost it.
        engine.moves = 0;
        ASSERT_TRUE(engine.start().ok());
        makeShow(6);
        select({1, 5});
        engine.breakOn = c.breakOn;
        engine.loseOnBreak = true;
        tvtest::ScriptedMessages messages;
        DropState drop{"show", 1, 6};
        EXPECT_EQ(ShowMover(engine, doc, pictures, host).move(drop, 0, 0), Outcome::EngineLost);
        EXPECT_EQ(recordOrder(), QString(c.order));
        expectRecordsKeepTheirFiles();
        // Losing the engine shows no message; the host rebuilds instead, between idle and
        // controlsOn.
        EXPECT_TRUE(messages.shown().empty());
        EXPECT_EQ(host.log.join(','), "busy,controlsOff,idle,rebuild,controlsOn");
        EXPECT_FALSE(anySelected());
    }
}

// Losing the engine at slideCount, which happens before any move, still ends in a rebuild, with
// the records untouched and no redraw.
TEST_F(MoverTest, SlideCountLostGoesToTheRebuild) {
    makeShow(3);
    select({1});
    engine.loseEngineOn("slideCount");
    DropState drop{"show", 1, 3};
    EXPECT_EQ(ShowMover(engine, doc, pictures, host).move(drop, 0, 0), Outcome::EngineLost);
    EXPECT_EQ(recordOrder(), "S1 S2 S3");
    EXPECT_TRUE(host.log.contains("rebuild"));
    EXPECT_FALSE(host.log.contains("redrawAfterDrop"));
}

}  // namespace
