// Removing show slides and clearing the show, over the fake engine: which slides go, what the
// records, pictures, files, groups and markers look like afterwards, and what failures leave.
#include "powerpoint/showremover.h"

#include "core/fileutil.h"
#include "bank_fixture.h"
#include "support/fake_engine.h"
#include "support/scripted_messages.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using tv::ShowRemover;
using Outcome = tv::ShowRemover::Outcome;
using tv::GroupRecord;

// Fails or loses the engine on the n-th deleteSlide (counted from 1), passes the others on.
class CountingEngine : public tvtest::FakeOfficeEngine {
public:
    // Number of the deleteSlide call, counted from 1, that reports an ordinary failure; the
    // default 0 never matches, because the count is already 1 on the first call.
    int failOn = 0;
    // Number of the deleteSlide call that loses the engine; 0 likewise never matches.
    int loseOn = 0;
    // Counts every deleteSlide call, including the ones that fail or lose the engine, so a failure
    // on call 3 is the third slide the remover tries.
    int deletes = 0;
    // The count goes up before either check, so the first call is number 1. Loss is checked before
    // failure, so if both are set to the same n, the loss wins.
    tv::office::Result<> deleteSlide(tv::office::PresentationId p, int index) override {
        ++deletes;
        if (deletes == loseOn) {
            // The fake is put into its lost state before the result is returned, so the remover's
            // later calls also meet a lost engine rather than only this one result.
            loseEngine();
            return tv::office::Result<>::lostEngine("gone");
        }
        if (deletes == failOn) return tv::office::Result<>::failure("slide is locked");
        // Every other call goes through to the fake's own deletion, so later slides really move
        // down and engineSlides can see the order.
        return FakeOfficeEngine::deleteSlide(p, index);
    }
};

// Stands in for the window. Each callback appends a word to log in the order it is called, so
// tests can check which window steps ran and in what sequence. show is the presentation id the
// remover reads and may replace.
class Host : public tv::RemovalHost {
public:
    tv::office::PresentationId show;
    // A grid of 2 rows of 4 gives 8 visible slots, the layout the paging cases assume.
    int rows = 2;
    int cols = 4;
    QStringList log;

    tv::office::PresentationId showPresentation() override { return show; }
    // Stores the replacement presentation so the clearing tests can compare it with the one the
    // show had before.
    void setShowPresentation(tv::office::PresentationId p) override {
        show = p;
        log << "setShow";
    }
    int showRows() override { return rows; }
    int showCols() override { return cols; }
    void redrawAfterRemoval() override { log << "redraw"; }
    void pageShowBack() override { log << "pageBack"; }
    void blankShowSlots() override { log << "blank"; }
    void redrawAfterClearing() override { log << "redrawCleared"; }
    void enableControls(bool on) override { log << (on ? "controlsOn" : "controlsOff"); }
    void rebuild() override { log << "rebuild"; }
};

// Each test gets a new temporary folder, scratch paths under it, a started CountingEngine, an
// allocated document and a picture list. Because the engine is new for each test, its counters
// start at zero.
class RemoverTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString app;
    tv::ScratchPaths scratch;  // the program's own, holding its folder
    CountingEngine engine;
    tv::DocumentState doc;
    std::vector<QImage> pictures;
    Host host;

    void SetUp() override {
        // Every path below is built from dir, so nothing further can run if the temporary folder
        // could not be made.
        ASSERT_TRUE(dir.isValid());
        app = dir.path() + "/app";
        scratch = tv::scratchPathsFor(app, true, 0);
        // Makes the thumbnails/custom folder under app before any thumbnail file is written.
        QDir().mkpath(app + "/thumbnails/custom");
        ASSERT_TRUE(engine.start().ok());
        tv::allocateModel(doc);
        // Element 0 is a placeholder, so pictures[i] belongs to show slide i, in the same 1-based
        // way as the slide records.
        pictures.resize(1);
    }

    // A show of `count` slides: engine notes "Notes <i>", records to match, a thumbnail file
    // each and a picture whose red value is the slide's original number.
    void openShow(int count) {
        // The engine gets the slides from the deck written here. The records copy the same "Notes
        // <i>" text, so engineSlides and recordSlides can decode both sides by the same rule.
        const QString path = dir.path() + "/show.ppt";
        banktest::writeDeck(path, count);
        const auto p = engine.open(path);
        ASSERT_TRUE(p.ok());
        host.show = *p;
        tv::ensureSlideCapacity(doc.show, count);
        for (int i = 1; i <= count; ++i) {
            tv::SlideRecord& r = doc.show.slides[i];
            r.sourcePath = path;
            r.slideIndex = i;
            r.notes = QString("Notes %1").arg(i);
            r.thumbnailPath = scratch.showThumbnail(i);
            QImage picture(4, 3, QImage::Format_RGB32);
            // The red value is the slide's starting number, e.g. slide 7 is qRgb(7,0,0). The exact
            // in-memory picture is pushed, not the JPG reloaded from disk, so lossy saving cannot
            // change the value pictureSlides reads.
            picture.fill(qRgb(i, 0, 0));
            // The file only needs to exist; thumbnailFilesLeft checks for its name, never its
            // pixels.
            ASSERT_TRUE(picture.save(r.thumbnailPath, "JPG"));
            pictures.push_back(picture);
        }
        // The pane count is set only after every record, file and picture is in place.
        doc.show.pane.count = count;
    }

    void select(std::initializer_list<int> slides) {
        for (int i : slides) doc.show.selected[i] = true;
    }
    void group(int first, int last) { tv::appendGroup(doc.show, first, last); }

    // Builds a new remover for every call over the fixture's shared engine, document, pictures,
    // scratch paths and host. State carries over between calls only through those objects. slot is
    // the popup slot, or 0 for the Delete key.
    Outcome remove(const QString& source, int slot) {
        ShowRemover remover(engine, doc, pictures, scratch, host);
        return remover.removeSlides(source, slot);
    }

    // The original numbers of the slides left, as the engine, the records and the pictures see them.
    QList<int> engineSlides() {
        QList<int> out;
        const int n = engine.slideCount(host.show).valueOr(-1);
        // Decodes a slide's original number from its notes: "Notes 7".mid(6) is "7", giving 7. A
        // failed notes read gives "?", which toInt turns into 0. A failed count gives -1, so the
        // list comes back empty.
        for (int i = 1; i <= n; ++i) out << engine.notesText(host.show, i).valueOr("?").mid(6).toInt();
        return out;
    }
    QList<int> recordSlides() {
        QList<int> out;
        // Reads the records up to pane.count only, so stale records past the new count are not
        // included.
        for (int i = 1; i <= doc.show.pane.count; ++i) out << doc.show.slides[i].notes.mid(6).toInt();
        return out;
    }
    QList<int> pictureSlides() {
        QList<int> out;
        // Starts at 1 to skip the placeholder and runs over the whole vector, so the list's length
        // also checks that removed pictures were erased.
        for (std::size_t i = 1; i < pictures.size(); ++i) out << qRed(pictures[i].pixel(0, 0));
        return out;
    }
    QList<int> selectedSlides() {
        QList<int> out;
        // Scans the whole selection array rather than pane.count, so a flag left past the
        // shortened show still shows up.
        for (int i = 1; i < int(doc.show.selected.size()); ++i)
            if (doc.show.selected[i]) out << i;
        return out;
    }
    QList<int> thumbnailFilesLeft(int originalCount) {
        QList<int> out;
        for (int i = 1; i <= originalCount; ++i)
            if (QFile::exists(scratch.showThumbnail(i))) out << i;
        return out;
    }
    QList<GroupRecord> groups() {
        QList<GroupRecord> out;
        // The colour is set to 0 so comparisons ignore it, matching the zero colours in the
        // expected cases.
        for (int g = 1; g <= doc.show.groupCount; ++g) out << GroupRecord{doc.show.groups[g].firstSlide,
                                                                          doc.show.groups[g].lastSlide, 0};
        return out;
    }
};

// ---- which slides go ----------------------------------------------------------------------------

struct RemoveCase {
    const char* name;
    int count;
    // The number of the first visible slot. A popup slot counts from there: with offset 8, popup
    // slot 2 means slide 10.
    int offset;
    int popupSlot;  // 0: the Delete key
    std::vector<int> selected;
    // Pairs of first and last slide, appended in order through tv::appendGroup.
    std::vector<std::pair<int, int>> groupsBefore;
    QList<int> left;
    QList<GroupRecord> groupsAfter;  // colours not compared
};

// Example: without(10, {2, 5, 6, 9}) gives 1, 3, 4, 7, 8, 10, the order in which the surviving
// slides should stay.
QList<int> without(int count, std::initializer_list<int> gone) {
    QList<int> out;
    for (int i = 1; i <= count; ++i)
        if (std::find(gone.begin(), gone.end(), i) == gone.end()) out << i;
    return out;
}

class RemoveWhich : public RemoverTest, public ::testing::WithParamInterface<RemoveCase> {};

TEST_P(RemoveWhich, EngineRecordsPicturesFilesAndGroupsAgree) {
    const RemoveCase& c = GetParam();
    openShow(c.count);
    doc.show.pane.offset = c.offset;
    for (int i : c.selected) doc.show.selected[i] = true;
    for (auto [f, l] : c.groupsBefore) group(f, l);
    tvtest::ScriptedMessages messages;
    // Exactly one confirmation is scripted, answered Yes.
    messages.expect("REMOVE SLIDES", tv::MsgAnswer::Yes);

    EXPECT_EQ(remove("show", c.popupSlot), Outcome::Removed);

    EXPECT_EQ(engineSlides(), c.left);
    EXPECT_EQ(recordSlides(), c.left);
    EXPECT_EQ(pictureSlides(), c.left);
    EXPECT_EQ(thumbnailFilesLeft(c.count), c.left);
    for (int i = 1; i <= doc.show.pane.count; ++i)  // each record keeps its own file
        EXPECT_EQ(doc.show.slides[i].thumbnailPath, scratch.showThumbnail(c.left[i - 1]));
    // A successful removal leaves no slide selected.
    EXPECT_EQ(selectedSlides(), QList<int>{});
    EXPECT_EQ(groups(), c.groupsAfter);
    EXPECT_FALSE(host.log.contains("rebuild"));
    // The last log entry must be controlsOn, unless a pageBack came after it, in which case
    // controlsOn is the second to last.
    EXPECT_EQ(host.log.last() == "pageBack" ? host.log[host.log.size() - 2] : host.log.last(), "controlsOn");
}

// Worked cases: a popup inside group 3..5 removes only 3, 4 and 5, ignores the selected 1 and 9,
// and the group becomes 0..0. A popup outside a group also takes the selection, so slot 2 with 5,
// 6, 9 selected removes four slides. Removing 1 and 2 moves groups 3..4 and 8..9 down to 1..2 and
// 6..7. Removing 6 leaves 2..3 alone and moves 8..10 to 7..9.
INSTANTIATE_TEST_SUITE_P(
    Cases, RemoveWhich,
    ::testing::Values(
        RemoveCase{"OneSlideByPopup", 5, 0, 3, {}, {}, without(5, {3}), {}},
        RemoveCase{"PopupOutsideGroupTakesTheSelection", 10, 0, 2, {5, 6, 9}, {}, without(10, {2, 5, 6, 9}), {}},
        RemoveCase{"PopupInsideGroupTakesTheGroupOnly", 10, 0, 4, {1, 9}, {{3, 5}}, without(10, {3, 4, 5}),
                   {{0, 0, 0}}},
        RemoveCase{"DeleteWithFirstSelectionInGroup", 10, 0, 0, {3, 4, 8}, {{3, 4}}, without(10, {3, 4}),
                   {{0, 0, 0}}},
        RemoveCase{"TwoApartScrolled", 16, 8, 0, {12, 14}, {}, without(16, {12, 14}), {}},
        RemoveCase{"PopupCountsFromTheFirstVisibleSlot", 16, 8, 2, {}, {}, without(16, {10}), {}},
        RemoveCase{"SlidesBeforeGroupsMoveThemDown", 10, 0, 0, {1, 2}, {{3, 4}, {8, 9}}, without(10, {1, 2}),
                   {{1, 2, 0}, {6, 7, 0}}},
        RemoveCase{"RemovedGroupIsEmptiedOthersMove", 10, 0, 3, {}, {{3, 4}, {8, 9}}, without(10, {3, 4}),
                   {{0, 0, 0}, {6, 7, 0}}},
        RemoveCase{"EverySlide", 4, 0, 0, {1, 2, 3, 4}, {{2, 3}}, {}, {{0, 0, 0}}},
        RemoveCase{"GroupBehindStaysBehindGroupBeforeStays", 10, 0, 0, {6}, {{2, 3}, {8, 10}}, without(10, {6}),
                   {{2, 3, 0}, {7, 9, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RemoverTest, BankPopupDoesNothing) {
    openShow(4);
    select({2});
    tvtest::ScriptedMessages messages;
    // Snapshot taken so the test can prove that a bank source makes no engine call at all, not
    // even a count.
    const int callsBefore = engine.totalCalls();
    const tv::DocumentState before = doc;

    EXPECT_EQ(remove("bank", 2), Outcome::Ignored);
    EXPECT_EQ(doc, before);
    EXPECT_EQ(engine.totalCalls(), callsBefore);
    // No message was scripted, and none may be shown.
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(RemoverTest, NoTargetSaysSoAndChangesNothing) {
    // Delete with nothing selected; popup slot 5 in a four-slide show; offset 4 plus slot 2 points
    // at slide 6, which does not exist.
    struct Case { int offset; int slot; } cases[] = {{0, 0}, {0, 5}, {4, 2}};  // nothing selected; past the end
    for (const Case& c : cases) {
        // The document and pictures are rebuilt for every case, so one case's changes cannot carry
        // into the next.
        doc = {};
        tv::allocateModel(doc);
        pictures.resize(1);
        openShow(4);
        doc.show.pane.offset = c.offset;
        const tv::DocumentState before = doc;
        tvtest::ScriptedMessages messages;
        // Each case must show this one message and no confirmation.
        messages.expect("UNABLE TO REMOVE SLIDE(S)", tv::MsgAnswer::Ok);
        EXPECT_EQ(remove("show", c.slot), Outcome::NoTarget);
        EXPECT_EQ(doc, before);
        EXPECT_EQ(engineSlides(), without(4, {}));
        ASSERT_EQ(messages.shown().size(), 1u);
        EXPECT_EQ(messages.shown()[0].icon, tv::MsgIcon::Critical);
    }
}

TEST_F(RemoverTest, AnsweringNoChangesNothing) {
    openShow(5);
    select({2, 3});
    const tv::DocumentState before = doc;
    tvtest::ScriptedMessages messages;
    messages.expect("REMOVE SLIDES", tv::MsgAnswer::No);

    // Declining returns Declined and leaves the records, the engine's slides and the thumbnail
    // files as they were.
    EXPECT_EQ(remove("show", 0), Outcome::Declined);
    EXPECT_EQ(doc, before);
    EXPECT_EQ(engineSlides(), without(5, {}));
    EXPECT_EQ(thumbnailFilesLeft(5), without(5, {}));
}

// ---- markers -----------------------------------------------------------------------------------

struct MarkerCase {
    const char* name;
    // Slides selected and removed with the Delete key.
    std::vector<int> removed;
    // introCount expected afterwards; introCount is the number of opening slides, here 2 at the
    // start.
    int intro;
    // Expected value of endingCount, which holds the first ending slide (8 at the start), with 0
    // meaning no ending is left.
    int ending;
};

class RemoveMarkers : public RemoverTest, public ::testing::WithParamInterface<MarkerCase> {};

// Ten slides, intro 1-2, ending 8-10.
TEST_P(RemoveMarkers, FollowTheirSlides) {
    const MarkerCase& c = GetParam();
    openShow(10);
    doc.show.introCount = 2;
    doc.show.endingCount = 8;
    for (int i : c.removed) doc.show.selected[i] = true;
    tvtest::ScriptedMessages messages;
    messages.expect("REMOVE SLIDES", tv::MsgAnswer::Yes);

    EXPECT_EQ(remove("show", 0), Outcome::Removed);
    EXPECT_EQ(doc.show.introCount, c.intro);
    EXPECT_EQ(doc.show.endingCount, c.ending);
}

// Traces: removing 5 moves the ending start from 8 to 7. Removing 8 keeps the start at 8, because
// slide 9 slides into its place. Removing 9 and 10 also keeps 8. Removing all of 8 to 10 leaves 0.
INSTANTIATE_TEST_SUITE_P(Cases, RemoveMarkers,
                         ::testing::Values(MarkerCase{"BetweenThem", {5}, 2, 7},
                                           MarkerCase{"AnIntroSlide", {1}, 1, 7},
                                           MarkerCase{"TheWholeIntro", {1, 2}, 0, 6},
                                           MarkerCase{"FirstEndingSlide", {8}, 2, 8},
                                           MarkerCase{"LastEndingSlides", {9, 10}, 2, 8},
                                           MarkerCase{"TheWholeEnding", {8, 9, 10}, 2, 0},
                                           MarkerCase{"Everything", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- paging back ----------------------------------------------------------------------------------

struct PageCase {
    const char* name;
    int count;
    int offset;
    std::vector<int> removed;
    bool pages;
};

class RemovePaging : public RemoverTest, public ::testing::WithParamInterface<PageCase> {};

// A grid of 2 rows of 4.
TEST_P(RemovePaging, WhenTheLastVisibleRowEmpties) {
    // Each case sets the count, the scroll offset and the selection; pages says whether pageBack
    // must come after the controls are back on.
    const PageCase& c = GetParam();
    openShow(c.count);
    doc.show.pane.offset = c.offset;
    for (int i : c.removed) doc.show.selected[i] = true;
    tvtest::ScriptedMessages messages;
    messages.expect("REMOVE SLIDES", tv::MsgAnswer::Yes);

    EXPECT_EQ(remove("show", 0), Outcome::Removed);
    if (c.pages) {
        // The pager ignores its call while the controls are off.
        EXPECT_EQ(host.log.mid(host.log.size() - 3), (QStringList{"redraw", "controlsOn", "pageBack"}));
    } else {
        EXPECT_FALSE(host.log.contains("pageBack"));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RemovePaging,
                         ::testing::Values(PageCase{"RowStillHoldsSlides", 9, 4, {9}, false},
                                           PageCase{"LastRowEmptied", 9, 4, {8, 9}, true},
                                           PageCase{"AtTheTopStillHolds", 3, 0, {3}, true},
                                           PageCase{"FullPageLeft", 10, 0, {10}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- files ---------------------------------------------------------------------------------------

TEST_F(RemoverTest, OnlyFilesNoOneElseNamesInTheThumbnailFolderAreDeleted) {
    // Slides 2 and 3 are removed. Slide 2's file is still named by slide 4, and slide 3's file
    // lies outside the folder, so neither file is deleted.
    openShow(4);
    // Slide 2 shares slide 4's file; slide 3 names a file outside the show's thumbnail folder.
    doc.show.slides[2].thumbnailPath = doc.show.slides[4].thumbnailPath;
    const QString outside = dir.path() + "/keep.jpg";
    // Copies a real thumbnail so the outside file exists and the test can check that it survives.
    ASSERT_TRUE(QFile(scratch.showThumbnail(3)).copy(outside));
    doc.show.slides[3].thumbnailPath = outside;
    select({2, 3});
    tvtest::ScriptedMessages messages;
    messages.expect("REMOVE SLIDES", tv::MsgAnswer::Yes);

    EXPECT_EQ(remove("show", 0), Outcome::Removed);
    EXPECT_TRUE(QFile::exists(scratch.showThumbnail(4)));
    EXPECT_TRUE(QFile::exists(outside));
    EXPECT_TRUE(QFile::exists(scratch.showThumbnail(2)));  // named by no record: left alone
}

// ---- failures -------------------------------------------------------------------------------------

TEST_F(RemoverTest, FailureMidwayLeavesTheShowConsistent) {
    // Removal goes from the last selected slide: 8 and 7 succeed, and the third deletion, slide 5,
    // fails through failOn. What was done stays done: slides 1 to 6 remain, group 7..8 is emptied,
    // and the ending that started at 7 is gone, so endingCount becomes 0.
    openShow(8);
    doc.show.endingCount = 7;
    group(5, 5);
    group(7, 8);
    select({2, 5, 7, 8});  // removed from the last: 8, 7, then 5 fails
    engine.failOn = 3;
    tvtest::ScriptedMessages messages;
    // The confirmation comes first, then one error whose text must carry the engine's reason.
    messages.expect("REMOVE SLIDES", tv::MsgAnswer::Yes).expect("ERROR", tv::MsgAnswer::Ok);

    EXPECT_EQ(remove("show", 0), Outcome::Failed);
    const QList<int> left = without(8, {7, 8});
    EXPECT_EQ(engineSlides(), left);
    EXPECT_EQ(recordSlides(), left);
    EXPECT_EQ(pictureSlides(), left);
    EXPECT_EQ(thumbnailFilesLeft(8), left);
    // The slides that were not removed stay selected.
    EXPECT_EQ(selectedSlides(), (QList<int>{2, 5}));  // Delete can try them again
    EXPECT_EQ(groups(), (QList<GroupRecord>{{5, 5, 0}, {0, 0, 0}}));
    EXPECT_EQ(doc.show.endingCount, 0);
    EXPECT_FALSE(host.log.contains("rebuild"));
    EXPECT_TRUE(messages.shown().back().text.contains("slide is locked"));
    EXPECT_TRUE(host.log.contains("controlsOn"));
}

TEST_F(RemoverTest, EngineOutOfStepWithTheRecordsRemovesNothing) {
    openShow(5);
    // One slide too few in the records; the matching pop_back keeps pictures the same length as
    // the records, so only the engine is out of step.
    doc.show.pane.count = 4;  // the engine holds one more slide than the records say
    pictures.pop_back();
    select({2});
    tvtest::ScriptedMessages messages;
    messages.expect("REMOVE SLIDES", tv::MsgAnswer::Yes).expect("ERROR", tv::MsgAnswer::Ok);

    EXPECT_EQ(remove("show", 0), Outcome::Failed);
    // The mismatch is caught before any deletion is tried.
    EXPECT_EQ(engine.deletes, 0);
    EXPECT_EQ(engineSlides(), without(5, {}));
    EXPECT_EQ(recordSlides(), without(4, {}));
    EXPECT_FALSE(host.log.contains("rebuild"));
}

struct LostCase {
    const char* name;
    // When loseOn is 0, the fake loses the engine on the named call instead of on a counted
    // deletion.
    const char* call;  // the call that loses the engine ("deleteSlide<n>": the n-th deletion)
    int loseOn;
    // Slides go from the last selected one first, so losing on the second deletion (slide 4)
    // leaves every record except slide 6, which was already deleted.
    QList<int> recordsLeft;
};

class RemoveLost : public RemoverTest, public ::testing::WithParamInterface<LostCase> {};

TEST_P(RemoveLost, GoesToTheRebuildWithRecordsInStep) {
    const LostCase& c = GetParam();
    openShow(6);
    select({2, 4, 6});
    if (c.loseOn > 0)
        engine.loseOn = c.loseOn;
    else
        engine.loseEngineOn(c.call);
    tvtest::ScriptedMessages messages;
    messages.expect("REMOVE SLIDES", tv::MsgAnswer::Yes);

    EXPECT_EQ(remove("show", 0), Outcome::EngineLost);
    EXPECT_EQ(recordSlides(), c.recordsLeft);
    EXPECT_EQ(pictureSlides(), c.recordsLeft);
    // On loss the remover calls rebuild, then turns the controls back on. It never redraws, and no
    // message beyond the confirmation is shown.
    EXPECT_EQ(host.log.mid(host.log.size() - 2), (QStringList{"rebuild", "controlsOn"}));
    EXPECT_FALSE(host.log.contains("redraw"));
    EXPECT_EQ(messages.shown().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, RemoveLost,
                         ::testing::Values(LostCase{"CountingSlides", "slideCount", 0, without(6, {})},
                                           LostCase{"FirstDeletion", "", 1, without(6, {})},
                                           LostCase{"SecondDeletion", "", 2, without(6, {6})}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- clearing -------------------------------------------------------------------------------------

TEST_F(RemoverTest, ClearingEmptiesTheShowAndReplacesThePresentation) {
    // Runs with five slides, and with none; in the empty case the show is a bare presentation from
    // engine.add().
    for (int count : {5, 0}) {
        SCOPED_TRACE(count);
        doc = {};
        tv::allocateModel(doc);
        pictures.resize(1);
        host.log.clear();
        if (count > 0) {
            openShow(count);
        } else {
            host.show = *engine.add();
        }
        doc.show.pane.offset = count > 0 ? 4 : 0;
        group(1, 2);
        doc.show.introCount = 1;
        // Set to count so the test can show that clearing leaves this marker alone.
        doc.show.endingCount = count;
        if (count > 0) select({3});
        const tv::office::PresentationId old = host.show;

        ShowRemover remover(engine, doc, pictures, scratch, host);
        tvtest::ScriptedMessages messages;
        EXPECT_EQ(remover.clearPresentation(), Outcome::Cleared);

        EXPECT_NE(host.show, old);
        // The old presentation is closed; the engine no longer knows it.
        EXPECT_EQ(engine.deck(old), nullptr);  // closed
        EXPECT_EQ(engine.slideCount(host.show).valueOr(-1), 0);
        // The new presentation must be empty and use the on-screen slide size.
        EXPECT_EQ(engine.slideSize(host.show).valueOr({}), tv::office::kSlideSizeOnScreen);
        // Only the pane's capacity survives; every other pane field is reset to zero.
        EXPECT_EQ(doc.show.pane, (tv::PaneState{doc.show.pane.capacity, 0, 0, 0, 0}));
        EXPECT_EQ(doc.show.groupCount, 0);
        EXPECT_TRUE(doc.show.groups[1].isEmpty());
        for (int i = 1; i <= count; ++i) {
            EXPECT_EQ(doc.show.slides[i].slideIndex, 0);
            EXPECT_TRUE(doc.show.slides[i].sourcePath.isEmpty());
            EXPECT_TRUE(doc.show.slides[i].thumbnailPath.isEmpty());
        }
        // Only the placeholder picture remains.
        EXPECT_EQ(pictures.size(), 1u);
        EXPECT_EQ(thumbnailFilesLeft(count), QList<int>{});
        // Left to the callers.
        EXPECT_EQ(doc.show.introCount, 1);
        EXPECT_EQ(doc.show.endingCount, count);
        // The slots are blanked before anything else, and the cleared redraw is the last host
        // step.
        EXPECT_EQ(host.log.first(), "blank");
        EXPECT_EQ(host.log.last(), "redrawCleared");
        EXPECT_TRUE(messages.shown().empty());
    }
}

struct ClearFailCase {
    const char* name;
    const char* call;
    // Whether the named call loses the engine or only fails once.
    bool lose;
    Outcome outcome;
};

class ClearFailure : public RemoverTest, public ::testing::WithParamInterface<ClearFailCase> {};

// A failure or loss in add or setSlideSize leaves the document, the host's presentation, the
// pictures and the files as they were.
TEST_P(ClearFailure, BeforeTheNewPresentationChangesNothing) {
    const ClearFailCase& c = GetParam();
    openShow(3);
    group(1, 2);
    const tv::DocumentState before = doc;
    const tv::office::PresentationId old = host.show;
    const int decksBefore = int(engine.presentations().size());
    if (c.lose)
        engine.loseEngineOn(c.call);
    else
        engine.failNext(c.call);
    tvtest::ScriptedMessages messages;
    // An ordinary failure shows one error. A loss shows nothing here and goes to rebuild instead.
    if (!c.lose) messages.expect("ERROR", tv::MsgAnswer::Ok);

    ShowRemover remover(engine, doc, pictures, scratch, host);
    EXPECT_EQ(remover.clearPresentation(), c.outcome);
    EXPECT_EQ(doc, before);
    EXPECT_EQ(host.show, old);
    EXPECT_EQ(pictureSlides(), without(3, {}));
    EXPECT_EQ(thumbnailFilesLeft(3), without(3, {}));
    EXPECT_EQ(host.log.contains("rebuild"), c.lose);
    // The engine's slides can be checked only when the engine is still there, that is, after an
    // ordinary failure.
    if (!c.lose) {
        EXPECT_EQ(engineSlides(), without(3, {}));
        EXPECT_EQ(int(engine.presentations().size()), decksBefore);  // no half-made presentation left
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ClearFailure,
                         ::testing::Values(ClearFailCase{"AddFails", "add", false, Outcome::Failed},
                                           ClearFailCase{"SizeFails", "setSlideSize", false, Outcome::Failed},
                                           ClearFailCase{"AddLost", "add", true, Outcome::EngineLost},
                                           ClearFailCase{"SizeLost", "setSlideSize", true, Outcome::EngineLost}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RemoverTest, ClearingWhenTheOldPresentationWillNotCloseStillClears) {
    openShow(3);
    // Makes the old presentation refuse to close; clearing goes on with a warning and still ends
    // with an empty new show.
    engine.failNext("close");
    tvtest::ScriptedMessages messages;
    messages.expect("WARNING", tv::MsgAnswer::Ok);
    ShowRemover remover(engine, doc, pictures, scratch, host);
    EXPECT_EQ(remover.clearPresentation(), Outcome::Cleared);
    EXPECT_EQ(doc.show.pane.count, 0);
    EXPECT_EQ(engine.slideCount(host.show).valueOr(-1), 0);
}

}  // namespace
