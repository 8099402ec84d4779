// Dropping bank slides into the show, over the fake engine: order in the engine and in the
// records, thumbnails, groups, capacity, the questions, and what failures leave behind.
#include "powerpoint/showassembler.h"

#include "core/fileutil.h"
#include "ui/pleasewait.h"
#include "bank_fixture.h"
#include "support/cancel_after_repaint.h"
#include "support/cancel_on_export.h"
#include "support/counting_engine.h"
#include "support/fake_engine.h"
#include "support/quiet_assembly_host.h"
#include "platform/office/threaded_engine.h"
#include "support/scripted_messages.h"
#include "support/test_util.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <atomic>
#include <set>

namespace {

using tv::DropState;
using tv::ShowAssembler;
using Outcome = tv::ShowAssembler::Outcome;
using banktest::averageColour;
using banktest::colourDistance;
using banktest::slideColour;

// Bank slides and show slides are drawn with different hues passed to slideColour, and
// expectedColour picks one of the two from the first word of a slide's notes, so a picture's
// average colour tells which deck the slide came from.
constexpr int kBankHue = 0;
constexpr int kShowHue = 180;
// Bank thumbnails and the show's thumbnail files are made at kBankThumb, while the show's
// in-memory pictures are kShowThumb; expectThumbnailsInStep checks the pictures against kShowThumb
// and the files only by colour.
const QSize kBankThumb(40, 30);
const QSize kShowThumb(20, 15);

// Each host callback appends one word to log, so a test can compare the exact order of calls;
// pending and linkAnswer script the template offer and the link question.
class Host : public tv::AssemblyHost {
public:
    tv::office::PresentationId show;
    // True until templateOfferDone runs; tests that are not about the template offer set it false
    // so that no template hint is shown.
    bool pending = true;
    std::optional<bool> linkAnswer = true;  // nothing: the question closed without an answer
    QStringList log;

    tv::office::PresentationId showPresentation() override { return show; }
    QSize showThumbnailSize() override { return kShowThumb; }
    void clearPreview() override { log << "clearPreview"; }
    void setBusy(bool busy) override { log << (busy ? "busy" : "idle"); }
    void enableControls(bool enabled) override { log << (enabled ? "controlsOn" : "controlsOff"); }
    void rebuild() override { log << "rebuild"; }
    bool templateOfferPending() override { return pending; }
    void templateOfferDone() override { pending = false; }
    // Logs the question together with the item's document type before answering, so a test sees
    // both that it was asked and for which type.
    std::optional<bool> linkSlides(const QString& docType) override {
        log << "link:" + docType;
        return linkAnswer;
    }
    void redoShowThumbnails() override { log << "redoShowThumbnails"; }
    // Only logs: a drag within the show is handed to the host, and
    // ShowDragsAndNoDragAreNotAddedHere counts these entries.
    void moveWithinShow(DropState&, int, int) override { log << "moveWithinShow"; }
    void redrawShowCounter() override { log << "redrawShowCounter"; }
    void redrawAfterDrop() override { log << "redrawAfterDrop"; }
};

// The temporary folder holds the program folder, the bank decks under lib and the show deck; the
// fake engine is started in SetUp before any deck is opened.
class AssemblerTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString app;
    tv::ScratchPaths scratch;  // the program's own, holding its folder
    tvtest::FakeOfficeEngine engine;
    tv::DocumentState doc;
    // Index 0 is a placeholder that SetUp creates, so show slide i's picture sits at index i, just
    // as in doc.show.slides.
    std::vector<QImage> pictures;
    Host host;
    tv::BankSide bank;

    // Order matters: the scratch paths and folders exist before any thumbnail is saved, and the
    // engine runs before openBank or openShow open a deck.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        app = dir.path() + "/app";
        scratch = tv::scratchPathsFor(app, true, 0);
        QDir().mkpath(app + "/thumbnails/custom");
        ASSERT_TRUE(engine.start().ok());
        tv::allocateModel(doc);
        pictures.resize(1);
    }

    // A test that fails midway can leave the please-wait window up; hiding it here keeps it from
    // reaching the next test.
    void TearDown() override {
        if (tv::busyShown()) tv::hidePleaseWait();
    }

    // The bank: `count` slides of a deck saved under `fileName`, each with notes "Notes <i>".
    void openBank(int count, const QString& fileName = "bank.ppt", int recordCount = -1) {
        // Writes `count` slides to a deck under lib, opens it, and fills bank records; recordCount
        // lets the records claim more slides than the deck has, and -1 means as many as `count`.
        const QString path = dir.path() + "/lib/" + fileName;
        banktest::writeDeck(path, count, kBankHue);
        const auto p = engine.open(path);
        ASSERT_TRUE(p.ok());
        bank.presentation = *p;
        bank.docType = "ppt";
        bank.itemFolder = dir.path() + "/lib";
        bank.itemFile = fileName;
        bank.thumbnailSize = kBankThumb;
        tvtest::fillBankRecords(doc, path, recordCount < 0 ? count : recordCount);
    }

    // The show: `count` slides of its own (notes "Show <i>"), records, files and pictures to match.
    void openShow(int count) {
        // With no slides, a new empty presentation is added to the engine rather than a deck being
        // written.
        const QString path = dir.path() + "/show.ppt";
        if (count > 0) {
            banktest::writeDeck(path, count, kShowHue);
            const auto p = engine.open(path);
            ASSERT_TRUE(p.ok());
            host.show = *p;
        } else {
            const auto p = engine.add();
            ASSERT_TRUE(p.ok());
            host.show = *p;
        }
        // Every show slide gets the same notes in the engine and in its record, plus a JPEG
        // thumbnail file and a scaled picture of its colour, so untouched show slides pass
        // expectThumbnailsInStep like new ones.
        for (int i = 1; i <= count; ++i) {
            ASSERT_TRUE(engine.setNotesText(host.show, i, QString("Show %1").arg(i)).ok());
            tv::SlideRecord& r = doc.show.slides[i];
            r.sourcePath = path;
            r.slideIndex = i;
            r.notes = QString("Show %1").arg(i);
            r.thumbnailPath = scratch.showThumbnail(i);
            QImage file(kBankThumb, QImage::Format_RGB32);
            file.fill(slideColour(kShowHue, i));
            ASSERT_TRUE(file.save(r.thumbnailPath, "JPG", 100));
            pictures.push_back(file.scaled(kShowThumb));
        }
        // Set after the records are filled, since recordNotes and expectThumbnailsInStep only read
        // slides 1..count.
        doc.show.pane.count = count;
    }

    // Marks bank slides by their 1-based index; nothing is cleared here, so selections add up
    // until a drop clears them.
    void select(std::initializer_list<int> slides) {
        for (int i : slides) doc.bank.selected[i] = true;
    }

    // A count the engine cannot give becomes -1 and yields an empty list; a slide whose notes
    // cannot be read shows as "?", so either case differs from recordNotes.
    QStringList engineNotes() {
        QStringList out;
        const int n = engine.slideCount(host.show).valueOr(-1);
        for (int i = 1; i <= n; ++i) out << engine.notesText(host.show, i).valueOr("?");
        return out;
    }
    QStringList recordNotes() const {
        QStringList out;
        for (int i = 1; i <= doc.show.pane.count; ++i) out << doc.show.slides[i].notes;
        return out;
    }

    // The colour a show slide should show: its notes say which deck and slide it came from.
    static QColor expectedColour(const QString& notes) {
        // For example "Show 2" splits into "Show" and "2" and gives show hue, slide 2; "Notes 3"
        // gives bank hue, slide 3.
        const QStringList parts = notes.split(' ');
        const int i = parts.value(1).toInt();
        return slideColour(parts.value(0) == "Show" ? kShowHue : kBankHue, i);
    }

    // Every show slide's picture and thumbnail file show that slide, and no two records share a file.
    void expectThumbnailsInStep() {
        // Checked before indexing, so a short pictures vector fails the test instead of reading
        // past its end.
        ASSERT_GE(int(pictures.size()), doc.show.pane.count + 1);
        std::set<QString> files;
        for (int i = 1; i <= doc.show.pane.count; ++i) {
            const tv::SlideRecord& r = doc.show.slides[i];
            const QColor want = expectedColour(r.notes);
            SCOPED_TRACE(QString("slide %1 (%2)").arg(i).arg(r.notes).toStdString());
            ASSERT_FALSE(pictures[i].isNull());
            EXPECT_EQ(pictures[i].size(), kShowThumb);
            // Colours are compared within a distance of 40 because JPEG saving and scaling shift
            // the average colour slightly.
            EXPECT_LT(colourDistance(averageColour(pictures[i]), want), 40);
            QImage file(r.thumbnailPath);
            ASSERT_FALSE(file.isNull()) << r.thumbnailPath.toStdString();
            EXPECT_LT(colourDistance(averageColour(file), want), 40);
            // Paths are cleaned before insertion so that two spellings of the same file still
            // count as shared.
            EXPECT_TRUE(files.insert(QDir::cleanPath(r.thumbnailPath)).second) << "shared file";
        }
    }

    // A fresh assembler is built for each drop, so nothing carries between drops except doc,
    // pictures and host.
    Outcome drop(int dragSlot, int showSlot, DropState* state = nullptr) {
        ShowAssembler assembler(engine, doc, pictures, scratch, host);
        DropState local{"bank", dragSlot, showSlot};
        DropState& d = state ? *state : local;
        // A passed state is overwritten with the drop's values first, so the test reads afterwards
        // only what the assembler left in it, e.g. both slots reset to 0 after Added.
        if (state) d = local;
        return assembler.addToPresentation(d, bank);
    }
};

// ---- the order of the slides ------------------------------------------------------------------

struct OrderCase {
    // showSlot may lie past the last slide, as with 7 for an empty show or 9 for three slides, and
    // the slides then land behind the last.
    const char* name;
    int showSlides;
    int showSlot;
    QStringList expected;
};

class DropOrder : public AssemblerTest, public ::testing::WithParamInterface<OrderCase> {};

// Slot 3 is dragged, but all three selected bank slides 2, 3 and 4 arrive, in bank order, at the
// drop slot.
TEST_P(DropOrder, EngineRecordsAndThumbnailsAgree) {
    const OrderCase& c = GetParam();
    openBank(6);
    openShow(c.showSlides);
    select({2, 3, 4});
    tvtest::ScriptedMessages messages;
    // The template hint only comes when the show already has slides; the first drop into an empty
    // show brings the template without asking.
    if (c.showSlides > 0) messages.expect("HINT", tv::MsgAnswer::No);

    DropState state;
    EXPECT_EQ(drop(3, c.showSlot, &state), Outcome::Added);

    EXPECT_EQ(engineNotes(), c.expected);
    EXPECT_EQ(recordNotes(), c.expected);
    expectThumbnailsInStep();
    EXPECT_EQ(state.dragSlot, 0);
    EXPECT_EQ(state.showSlot, 0);
    for (int i = 1; i <= 6; ++i) EXPECT_FALSE(doc.bank.selected[i]) << i;
    for (int i = 1; i <= doc.show.pane.count; ++i) EXPECT_FALSE(doc.show.selected[i]) << i;
    // Controls are switched back on as the very last host call, after the redraw.
    EXPECT_EQ(host.log.last(), "controlsOn");
    EXPECT_TRUE(host.log.contains("redrawAfterDrop"));
    EXPECT_FALSE(tv::busyShown());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DropOrder,
    ::testing::Values(
        OrderCase{"EmptyShow", 0, 1, {"Notes 2", "Notes 3", "Notes 4"}},
        OrderCase{"EmptyShowFarSlot", 0, 7, {"Notes 2", "Notes 3", "Notes 4"}},
        OrderCase{"Middle", 3, 2, {"Show 1", "Notes 2", "Notes 3", "Notes 4", "Show 2", "Show 3"}},
        OrderCase{"Front", 3, 1, {"Notes 2", "Notes 3", "Notes 4", "Show 1", "Show 2", "Show 3"}},
        OrderCase{"BehindTheLast", 3, 9, {"Show 1", "Show 2", "Show 3", "Notes 2", "Notes 3", "Notes 4"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The name a moved slide kept must not be given to a new one: slide 1's file is thumbnail1.jpg
// and a drop in front of it must not overwrite it.
TEST_F(AssemblerTest, NewThumbnailsNeverOverwriteAMovedSlidesFile) {
    openBank(6);
    openShow(2);
    select({5});
    tvtest::ScriptedMessages messages;
    // Answered once: the first drop marks the offer done, so the second drop shows no hint.
    messages.expect("HINT", tv::MsgAnswer::No);
    EXPECT_EQ(drop(5, 1), Outcome::Added);
    select({6});
    EXPECT_EQ(drop(6, 1), Outcome::Added);
    EXPECT_EQ(recordNotes(), (QStringList{"Notes 6", "Notes 5", "Show 1", "Show 2"}));
    expectThumbnailsInStep();
    // Two exports, one per new slide: the show slides shifted back by each drop keep their
    // pictures and files.
    EXPECT_EQ(engine.exportCount(), 2) << "slides that only move are never exported again";
}

// ---- groups -----------------------------------------------------------------------------------

TEST_F(AssemblerTest, DropInsideAShowGroupGoesInFrontOfItAndShiftsIt) {
    openBank(6);
    openShow(4);
    // Show group over slides 2..3 and an ending count of 4; dropping two slides at slot 3, inside
    // the group, puts them at slot 2, so the group becomes 4..5 and the ending count 6.
    tv::ensureGroupCapacity(doc.show, 1);
    doc.show.groupCount = 1;
    doc.show.groups[1] = tv::GroupRecord{2, 3, 0x123456};
    doc.show.endingCount = 4;
    select({1, 2});
    tvtest::ScriptedMessages messages;
    messages.expect("HINT", tv::MsgAnswer::No);
    EXPECT_EQ(drop(1, 3), Outcome::Added);  // slot 3 is inside the group 2..3
    EXPECT_EQ(engineNotes(), (QStringList{"Show 1", "Notes 1", "Notes 2", "Show 2", "Show 3", "Show 4"}));
    EXPECT_EQ(recordNotes(), engineNotes());
    EXPECT_EQ(doc.show.groups[1], (tv::GroupRecord{4, 5, 0x123456}));
    EXPECT_EQ(doc.show.endingCount, 6) << "the ending group keeps its slide";
    expectThumbnailsInStep();
}

// Each bank group is mapped onto where its selected slides land in the show; unselected slides of
// a group are left out.
struct GroupCase {
    const char* name;
    std::vector<tv::GroupRecord> bankGroups;
    std::vector<int> selection;
    std::vector<tv::GroupRecord> expected;  // show groups after a drop into an empty show
};

class BankGroups : public AssemblerTest, public ::testing::WithParamInterface<GroupCase> {};

// The drop goes into an empty show at slot 1, so bank slides take show positions 1.. in selection
// order.
TEST_P(BankGroups, BecomeShowGroupsOverTheAddedSlides) {
    const GroupCase& c = GetParam();
    openBank(8);
    openShow(0);
    tv::ensureGroupCapacity(doc.bank, int(c.bankGroups.size()));
    for (std::size_t g = 0; g < c.bankGroups.size(); ++g) doc.bank.groups[g + 1] = c.bankGroups[g];
    doc.bank.groupCount = int(c.bankGroups.size());
    for (int s : c.selection) doc.bank.selected[s] = true;
    // The drag slot is the first selected slide; which selected slide is dragged does not change
    // what is added.
    EXPECT_EQ(drop(c.selection.front(), 1), Outcome::Added);
    ASSERT_EQ(doc.show.groupCount, int(c.expected.size()));
    for (std::size_t g = 0; g < c.expected.size(); ++g) EXPECT_EQ(doc.show.groups[g + 1], c.expected[g]) << g;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BankGroups,
    ::testing::Values(
        GroupCase{"WholeGroup", {{2, 4, 0xAA}}, {1, 2, 3, 4, 5}, {{2, 4, 0xAA}}},
        GroupCase{"TwoGroupsBackToBack", {{2, 3, 0xAA}, {4, 6, 0xBB}}, {2, 3, 4, 5, 6}, {{1, 2, 0xAA}, {3, 5, 0xBB}}},
        // Only part of a group selected: the show group covers what was added, not more.
        GroupCase{"PartOfAGroup", {{3, 6, 0xCC}}, {3, 4, 7}, {{1, 2, 0xCC}}},
        GroupCase{"NoGroups", {}, {2, 5}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- room -------------------------------------------------------------------------------------

TEST_F(AssemblerTest, CapacityGrowsPastFifty) {
    // The show pane starts with room for 50; dropping 60 slides must grow the pane, the records
    // and the selection flags together.
    openBank(60);
    openShow(0);
    for (int i = 1; i <= 60; ++i) doc.bank.selected[i] = true;
    ASSERT_EQ(doc.show.pane.capacity, 50);
    EXPECT_EQ(drop(1, 1), Outcome::Added);
    EXPECT_EQ(doc.show.pane.count, 60);
    EXPECT_GE(doc.show.pane.capacity, 60);
    // Strictly greater than 60 because index 0 is unused, so 60 slides need at least 61 entries.
    EXPECT_GT(int(doc.show.slides.size()), 60);
    EXPECT_GT(int(doc.show.selected.size()), 60);
    EXPECT_EQ(engine.slideCount(host.show).valueOr(-1), 60);
    EXPECT_EQ(recordNotes(), engineNotes());
    expectThumbnailsInStep();
}

// ---- failures ---------------------------------------------------------------------------------

TEST_F(AssemblerTest, LostEngineGoesToRebuildWithTheSlidesAddedSoFar) {
    // Each pass restarts the engine and resets the document, pictures, log and offer, so the two
    // lost calls are tested independently.
    for (const QString call : {"copySlides", "exportSlide"}) {
        SCOPED_TRACE(call.toStdString());
        (void)engine.quit();
        ASSERT_TRUE(engine.start().ok());
        doc = {};
        tv::allocateModel(doc);
        pictures.assign(1, QImage());
        host.log.clear();
        host.pending = true;
        openBank(6);
        openShow(2);
        select({2, 3, 4});
        // The fake engine is lost when this call is next made, partway through the drop.
        engine.loseEngineOn(call);
        DropState state;
        {
            tvtest::ScriptedMessages messages;
            messages.expect("HINT", tv::MsgAnswer::No);
            EXPECT_EQ(drop(2, 1, &state), Outcome::EngineLost);
        }
        EXPECT_EQ(host.log.count("rebuild"), 1);
        EXPECT_EQ(host.log.last(), "controlsOn");
        EXPECT_FALSE(host.log.contains("redrawAfterDrop"));
        EXPECT_FALSE(tv::busyShown());
        // A slide the engine copied before it was lost is in the records; nothing else moved.
        const QStringList expected = call == "copySlides" ? QStringList{"Show 1", "Show 2"}
                                                          : QStringList{"Notes 2", "Show 1", "Show 2"};
        // Only the records are compared, since the lost engine cannot be asked; bringing the show
        // presentation back is left to the host's rebuild.
        EXPECT_EQ(recordNotes(), expected);
        EXPECT_GE(int(pictures.size()), doc.show.pane.count + 1);
    }
}

TEST_F(AssemblerTest, FailedCopyLeavesTheShowConsistentAndSaysSo) {
    // The records claim slides 4 and 5 but the deck has 3, so with 2, 4 and 5 selected, slide 2 is
    // copied and the copy of slide 4 fails.
    openBank(3, "bank.ppt", 5);  // the bank's records claim two slides the deck does not have
    openShow(2);
    select({2, 4, 5});
    const tv::PaneState before = doc.show.pane;
    tvtest::ScriptedMessages messages;
    messages.expect("HINT", tv::MsgAnswer::No).expect("ERROR", tv::MsgAnswer::Ok);
    DropState state;
    EXPECT_EQ(drop(2, 2, &state), Outcome::Failed);
    EXPECT_EQ(engineNotes(), (QStringList{"Show 1", "Notes 2", "Show 2"}));
    EXPECT_EQ(recordNotes(), engineNotes());
    // Exactly one slide is kept: the copy that worked, not the ones that failed.
    EXPECT_EQ(doc.show.pane.count, before.count + 1);
    expectThumbnailsInStep();
    EXPECT_EQ(host.log.last(), "controlsOn");
    // The show slot is reset even though the drop failed, while the Host log shows no rebuild.
    EXPECT_EQ(state.showSlot, 0);
    EXPECT_FALSE(host.log.contains("rebuild"));
}

TEST_F(AssemblerTest, FirstCopyFailingChangesNothingButSaysSo) {
    openBank(6);
    openShow(2);
    select({2, 3});
    // The whole pane model and every picture are snapshotted so the test proves a failing first
    // copy changes nothing at all.
    const tv::PaneModel before = doc.show;
    const std::vector<QImage> picturesBefore = pictures;
    engine.failNext("copySlides");
    tvtest::ScriptedMessages messages;
    messages.expect("HINT", tv::MsgAnswer::No).expect("ERROR", tv::MsgAnswer::Ok);
    EXPECT_EQ(drop(2, 1), Outcome::Failed);
    EXPECT_EQ(doc.show, before);
    EXPECT_EQ(pictures, picturesBefore);
    EXPECT_EQ(engineNotes(), (QStringList{"Show 1", "Show 2"}));
}

// An export failure is not fatal: the slide stays with a black picture, a warning is shown, and
// the outcome is still Added.
TEST_F(AssemblerTest, FailedExportKeepsTheSlideWithABlackPictureAndWarns) {
    openBank(6);
    openShow(0);
    select({2, 3});
    engine.failNext("exportSlide");
    tvtest::ScriptedMessages messages;
    messages.expect("WARNING", tv::MsgAnswer::Ok);
    EXPECT_EQ(drop(2, 1), Outcome::Added);
    EXPECT_EQ(engineNotes(), (QStringList{"Notes 2", "Notes 3"}));
    EXPECT_EQ(recordNotes(), engineNotes());
    // Three entries: the placeholder at 0 and the two dropped slides.
    ASSERT_EQ(pictures.size(), 3u);
    EXPECT_EQ(averageColour(pictures[1]), QColor(Qt::black));
    EXPECT_LT(colourDistance(averageColour(pictures[2]), slideColour(kBankHue, 3)), 40);
}

// ---- questions --------------------------------------------------------------------------------

struct OwnerCase {
    const char* name;
    tv::MsgAnswer answer;
    Outcome outcome;
};

class OtherOwner : public AssemblerTest, public ::testing::WithParamInterface<OwnerCase> {};

// The bank item is a custom presentation's working copy, and the show slides carry an owner name
// other than the presentation header's, so the drop asks whether to add another user's slides.
TEST_P(OtherOwner, QuestionDecides) {
    const OwnerCase& c = GetParam();
    openBank(4, "tmpb7.bmp");  // a custom presentation's working copy
    openShow(2);
    for (int i = 1; i <= 2; ++i) {
        doc.show.slides[i].ownerName = "Bob";
        doc.show.slides[i].ownerUserPassword = "u";
        doc.show.slides[i].ownerAdminPassword = "a";
        doc.show.slides[i].slideFlag = "1";
    }
    doc.presentationHeader.name = "Alice";
    doc.presentationHeader.userPassword = "u";
    doc.presentationHeader.adminPassword = "a";
    host.pending = false;  // the template question is not this test's
    select({2});
    const tv::DocumentState before = doc;
    // Counters are reset after setup, so only the drop's own engine calls are counted.
    engine.resetCounters();
    tvtest::ScriptedMessages messages;
    messages.expect("ADD OTHER USER'S SLIDES", c.answer);
    DropState state;
    EXPECT_EQ(drop(3, 1, &state), c.outcome);
    // Exactly one message appears, the ownership question, since the template offer was already
    // marked done.
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].icon, tv::MsgIcon::Question);
    if (c.answer == tv::MsgAnswer::No) {
        // On No the document, both drag slots and the engine are untouched, and the host only saw
        // busy and idle with controls off and on again.
        EXPECT_EQ(doc, before);
        EXPECT_EQ(state.dragSlot, 3);
        EXPECT_EQ(state.showSlot, 1);
        EXPECT_EQ(engine.calls("copySlides"), 0);
        EXPECT_EQ(engine.exportCount(), 0);
        EXPECT_EQ(host.log, (QStringList{"clearPreview", "busy", "controlsOff", "idle", "controlsOn"}));
    } else {
        EXPECT_EQ(recordNotes(), (QStringList{"Notes 2", "Notes 3", "Show 1", "Show 2"}));
        EXPECT_EQ(recordNotes(), engineNotes());
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, OtherOwner,
                         ::testing::Values(OwnerCase{"No", tv::MsgAnswer::No, Outcome::Declined},
                                           OwnerCase{"Yes", tv::MsgAnswer::Yes, Outcome::Added}),
                         [](const auto& info) { return std::string(info.param.name); });

// A .ppt bank item never triggers the ownership question, even with differing owner names; the
// only message is the template hint.
TEST_F(AssemblerTest, SameOwnerOrPlainPresentationAsksNothing) {
    openBank(4);  // a .ppt item: never asked
    openShow(1);
    doc.show.slides[1].ownerName = "Bob";
    doc.presentationHeader.name = "Alice";
    select({1});
    tvtest::ScriptedMessages messages;
    messages.expect("HINT", tv::MsgAnswer::No);
    EXPECT_EQ(drop(1, 1), Outcome::Added);
    EXPECT_EQ(messages.shown().size(), 1u);
}

// Yes to the hint applies the template once and remakes the show thumbnails; after that the offer
// is done, so a second drop shows nothing and applies nothing.
TEST_F(AssemblerTest, TemplateIsOfferedOncePerItemAndYesRemakesThumbnails) {
    openBank(4);
    openShow(1);
    select({1});
    {
        tvtest::ScriptedMessages messages;
        messages.expect("HINT", tv::MsgAnswer::Yes);
        EXPECT_EQ(drop(1, 1), Outcome::Added);
    }
    EXPECT_EQ(engine.calls("applyTemplate"), 1);
    EXPECT_EQ(host.log.count("redoShowThumbnails"), 1);
    EXPECT_FALSE(host.pending);
    select({2});
    tvtest::ScriptedMessages none;
    EXPECT_EQ(drop(2, 1), Outcome::Added);
    EXPECT_EQ(none.shown().size(), 0u);
    EXPECT_EQ(engine.calls("applyTemplate"), 1);
}

// Into an empty show the template is applied without a question, and the show's thumbnails are not
// remade.
TEST_F(AssemblerTest, FirstDropIntoAnEmptyShowBringsTheTemplateWithoutAsking) {
    openBank(4);
    openShow(0);
    select({2});
    tvtest::ScriptedMessages none;
    EXPECT_EQ(drop(2, 1), Outcome::Added);
    EXPECT_EQ(engine.calls("applyTemplate"), 1);
    EXPECT_FALSE(host.pending);
    EXPECT_FALSE(host.log.contains("redoShowThumbnails"));
}

// ---- what is not this road's ------------------------------------------------------------------

TEST_F(AssemblerTest, ShowDragsAndNoDragAreNotAddedHere) {
    // No drag source, or a show drag onto its own slot, is Ignored; a show drag to another slot is
    // Moved and passed to the host, and neither touches the document or shows busy.
    openBank(4);
    openShow(3);
    ShowAssembler assembler(engine, doc, pictures, scratch, host);
    const tv::DocumentState before = doc;
    DropState none{"", 1, 2};
    EXPECT_EQ(assembler.addToPresentation(none, bank), Outcome::Ignored);
    DropState same{"show", 2, 2};
    EXPECT_EQ(assembler.addToPresentation(same, bank), Outcome::Ignored);
    DropState move{"show", 1, 3};
    EXPECT_EQ(assembler.addToPresentation(move, bank), Outcome::Moved);
    EXPECT_EQ(doc, before);
    EXPECT_EQ(host.log.count("moveWithinShow"), 1);
    EXPECT_FALSE(host.log.contains("busy"));
}

// ---- link icons -------------------------------------------------------------------------------

// Linked, not linked, and the question closed without an answer (Esc, the close box), which adds
// nothing.
TEST_F(AssemblerTest, UnlinkedDocumentSlidesHideTheirLinkPictureAndAQuestionClosedAddsNothing) {
    // Three passes: link refused, link accepted, and the question closed with no answer; each
    // resets the document, pictures and log and writes its bank under its own file name.
    for (const std::optional<bool> link : {std::optional<bool>(false), std::optional<bool>(true), std::optional<bool>()}) {
        SCOPED_TRACE(!link ? "closed" : *link ? "linked" : "not linked");
        doc = {};
        tv::allocateModel(doc);
        pictures.assign(1, QImage());
        host.log.clear();
        openBank(2, !link ? "c.kv3" : *link ? "a.kv3" : "b.kv3");
        // Set after openBank, which sets "ppt", so the link question is asked for a document item.
        bank.docType = "doc";
        // Slide 1 holds its page and, as shape 2, the link picture that opens the source.
        QImage icon(8, 8, QImage::Format_RGB32);
        icon.fill(Qt::blue);
        const QString iconPath = dir.path() + "/icon.png";
        ASSERT_TRUE(icon.save(iconPath));
        ASSERT_EQ(engine.shapeCount(bank.presentation, 1).valueOr(-1), 0) << "a plain fixture slide";
        // A red rectangle fills the 720 by 540 slide as shape 1, and the blue link picture covers
        // its top-left quarter as shape 2.
        ASSERT_TRUE(engine.addRectangle(bank.presentation, 1, QRectF(0, 0, 720, 540), Qt::red).ok());
        const auto pic = engine.addPicture(bank.presentation, 1, iconPath, QRectF(0, 0, 360, 270));
        ASSERT_TRUE(pic.ok());
        ASSERT_TRUE(engine.setClickAction(bank.presentation, 1, *pic,
                                          tv::office::ClickAction{tv::office::ClickKind::Hyperlink, "/x.doc"})
                        .ok());
        openShow(0);
        host.linkAnswer = link;
        select({1});
        // A closed question declines the whole drop: the log shows it asked between controls off
        // and idle, and nothing reaches the engine.
        if (!link) {
            EXPECT_EQ(drop(1, 1), Outcome::Declined);
            EXPECT_EQ(doc.show.pane.count, 0);
            EXPECT_EQ(engine.slideCount(host.show).valueOr(-1), 0);
            EXPECT_EQ(host.log, QStringList({"clearPreview", "busy", "controlsOff", "link:doc", "idle", "controlsOn"}));
            continue;
        }
        EXPECT_EQ(drop(1, 1), Outcome::Added);
        EXPECT_TRUE(host.log.contains("link:doc"));
        const auto shape = engine.shape(host.show, 1, 2);
        ASSERT_TRUE(shape.ok());
        // The copied link picture stays visible only when the answer was to link.
        EXPECT_EQ(shape->visible, *link);
        // The show's picture of the slide shows the link picture as the slide does.
        ASSERT_GE(pictures.size(), 2u);
        ASSERT_FALSE(pictures[1].isNull());
        // The pixel at (2, 2) lies inside the link picture's quarter, so it is blue when the
        // picture shows and red from the rectangle when it is hidden.
        const QColor corner = pictures[1].pixelColor(2, 2);
        EXPECT_EQ(corner.blue() > corner.red(), *link) << "the picture's corner is " << corner.name().toStdString();
    }
}

}  // namespace

namespace {

// The fake engine passed through, with one slide copy that lasts until it is released (the engine
// keeps working on its own thread while the window waits).
class HeldCopyEngine : public banktest::CountingEngine {
public:
    using CountingEngine::CountingEngine;
    // The heldCopy-th copy records where and how many slides it copies, then waits in 1 ms sleeps
    // until released or kHangMs passes, and only then copies.
    Result0 copySlides(PresentationId from, int first, int last, PresentationId into, int at) override {
        if (++copies == heldCopy) {
            heldAt = at;
            heldCount = last - first + 1;
            QElapsedTimer t;
            t.start();
            while (!released && t.elapsed() < tvtest::kHangMs) QThread::msleep(1);
        }
        return CountingEngine::copySlides(from, first, last, into, at);
    }
    // Set before the engine is handed to its thread and only read afterwards, so it needs no
    // atomic.
    int heldCopy = 0;
    // These fields are atomic because the engine thread writes them while the test thread reads
    // them.
    std::atomic<int> heldAt{0};     // where the held copy put its first slide
    std::atomic<int> heldCount{0};  // how many slides it copied
    std::atomic<int> copies{0};
    std::atomic<bool> released{false};
};

}  // namespace

// A 60-slide drop with the engine on its own thread: while the engine copies a chunk of slides,
// the please-wait window still repaints and its Cancel works; the drop stops before the next
// slide is taken, the copies of the held chunk go again, and the show keeps the slides added so
// far, engine, records and thumbnails in step.
TEST_F(AssemblerTest, ThePleaseWaitWindowRepaintsAndCancelsADropDuringAnEngineCall) {
    // All 60 bank slides are selected and the third copy is held, so Cancel is pressed while the
    // engine thread is inside that copy.
    openBank(60);
    openShow(0);
    for (int i = 1; i <= 60; ++i) doc.bank.selected[i] = true;
    auto passing = std::make_unique<HeldCopyEngine>(engine);
    // The reference stays usable after the engine is moved, since the threaded engine owns the
    // same object until it is destroyed at the end of the test.
    HeldCopyEngine& held = *passing;
    held.heldCopy = 3;
    tv::office::ThreadedEngine threaded(std::move(passing));

    // Cancel is clicked after a repaint once the third copy has started, and the same click
    // releases the held copy so the engine thread can finish.
    tvtest::CancelAfterRepaint canceller([&] { return held.copies >= 3; }, [&] { held.released = true; });
    ShowAssembler assembler(threaded, doc, pictures, scratch, host);
    DropState state{"bank", 1, 1};
    EXPECT_EQ(assembler.addToPresentation(state, bank), Outcome::Cancelled);
    // Released again in case the canceller never clicked, so the engine thread is not held until
    // the timeout.
    held.released = true;
    EXPECT_TRUE(canceller.hasClicked()) << "the please-wait window did not repaint while the engine copied";
    EXPECT_EQ(int(held.copies), 3) << "the work stops before the next slide";
    ASSERT_GT(int(held.heldAt), 1) << "the slides of the first two copies were taken";
    EXPECT_GT(int(held.heldCount), 1) << "slides next to each other in the bank are copied together";
    // The show keeps exactly the slides in front of the held copy; e.g. if it began at slot 17,
    // the show holds 16.
    EXPECT_EQ(doc.show.pane.count, held.heldAt - 1) << "no slide of the held copy is taken after Cancel";
    EXPECT_EQ(engine.slideCount(host.show).valueOr(-1), doc.show.pane.count);
    // Each slide the held copy made is deleted again, one call per slide.
    EXPECT_EQ(engine.calls("deleteSlide"), int(held.heldCount));
    EXPECT_EQ(int(pictures.size()), doc.show.pane.count + 1);
    EXPECT_EQ(recordNotes(), engineNotes());
    expectThumbnailsInStep();
    EXPECT_FALSE(tv::busyShown());
    EXPECT_EQ(host.log.last(), "controlsOn");
}

// ---- copying slides in chunks -----------------------------------------------------------------

namespace {

// The fake engine passed through, with scripted trouble: the Nth copy fails (leaving the show as
// it was, or with the copies made all the same), or the please-wait window's Cancel is pressed
// during the Nth export.
class ScriptedEngine : public tvtest::CancelOnExport {
public:
    using CancelOnExport::CancelOnExport;
    // Copies are counted from 1, so failCopy 0 never matches and every copy goes through.
    int failCopy = 0;
    bool failedCopyLeavesSlides = false;
    bool countFailsAfterFailedCopy = false;  // the show's slides cannot be counted after it
    int copies = 0;

    // With failedCopyLeavesSlides, the slides are really copied and failure is still reported, so
    // the show holds copies the assembler was told it lacks.
    Result0 copySlides(PresentationId from, int first, int last, PresentationId into, int at) override {
        if (++copies == failCopy) {
            if (failedCopyLeavesSlides) (void)CountingEngine::copySlides(from, first, last, into, at);
            return Result0::failure("the slides could not be pasted");
        }
        return CountingEngine::copySlides(from, first, last, into, at);
    }
    // Once the failing copy has been reached, counting the show's slides fails too, so the
    // assembler cannot check what the failed copy left.
    Result<int> slideCount(PresentationId p) override {
        if (countFailsAfterFailedCopy && failCopy > 0 && copies >= failCopy)
            return Result<int>::failure("the slides could not be counted");
        return CountingEngine::slideCount(p);
    }
};

// The bank: 24 slides with groups over slides 6..10 and 14..15. The show: three slides, its
// slides 2..3 a group and slide 3 the ending marker. Drops land in front of show slide 2.
class ChunkTest : public AssemblerTest {
protected:
    static constexpr int kBankSlides = 24;
    static constexpr tv::GroupRecord kShowGroup{2, 3, 0x11};

    // The bank groups 6..10 and 14..15 test groups split across chunks; the show group and the
    // ending marker test how everything behind the drop shifts.
    void SetUp() override {
        AssemblerTest::SetUp();
        openBank(kBankSlides);
        tv::ensureGroupCapacity(doc.bank, 2);
        doc.bank.groups[1] = tv::GroupRecord{6, 10, 0xAA};
        doc.bank.groups[2] = tv::GroupRecord{14, 15, 0xBB};
        doc.bank.groupCount = 2;
        openShow(3);
        tv::ensureGroupCapacity(doc.show, 1);
        doc.show.groups[1] = kShowGroup;
        doc.show.groupCount = 1;
        doc.show.endingCount = 3;
        host.pending = false;  // the template question is not these tests'
    }

    // The same drop goes through either the plain fake engine or a wrapper around it; slot 2 puts
    // the slides in front of show slide 2.
    Outcome dropThrough(tv::office::OfficeEngine& through, const std::vector<int>& selection) {
        for (int s : selection) doc.bank.selected[s] = true;
        ShowAssembler assembler(through, doc, pictures, scratch, host);
        DropState state{"bank", selection.front(), 2};
        return assembler.addToPresentation(state, bank);
    }

    // Show slides, records and pictures describe the same slides: the show's own three with the
    // `taken` bank slides between its first and second, the show group and the ending marker
    // shifted behind them.
    void expectShowHolds(const std::vector<int>& taken) {
        // For taken {3, 4, 5} the show reads Show 1, Notes 3, Notes 4, Notes 5, Show 2, Show 3,
        // the group 2..3 becomes 5..6 and the ending count 6.
        QStringList want{"Show 1"};
        for (int s : taken) want << QString("Notes %1").arg(s);
        want << "Show 2" << "Show 3";
        EXPECT_EQ(engineNotes(), want);
        EXPECT_EQ(recordNotes(), want);
        EXPECT_EQ(int(pictures.size()), doc.show.pane.count + 1);
        expectThumbnailsInStep();
        const int n = int(taken.size());
        ASSERT_GE(doc.show.groupCount, 1);
        EXPECT_EQ(doc.show.groups[1], (tv::GroupRecord{kShowGroup.firstSlide + n, kShowGroup.lastSlide + n, 0x11}));
        EXPECT_EQ(doc.show.endingCount, 3 + n);
        for (int i = 1; i <= doc.show.pane.count; ++i) EXPECT_FALSE(doc.show.selected[i]) << i;
        EXPECT_FALSE(tv::busyShown());
        EXPECT_EQ(host.log.last(), "controlsOn");
    }
};

// Inclusive at both ends; it is empty when first is greater than last.
std::vector<int> range(int first, int last) {
    std::vector<int> out;
    for (int i = first; i <= last; ++i) out.push_back(i);
    return out;
}

struct ChunkCase {
    const char* name;
    std::vector<int> selection;
    int copies;                              // engine copy calls the drop makes
    std::vector<tv::GroupRecord> newGroups;  // show groups made from bank groups, behind the show's own
};

class ChunkedDrop : public ChunkTest, public ::testing::WithParamInterface<ChunkCase> {};

// No slide is deleted again on a clean drop: each copy is taken whole.
TEST_P(ChunkedDrop, RunsOfTheBankAreCopiedTogetherAndTakenInOrder) {
    const ChunkCase& c = GetParam();
    EXPECT_EQ(dropThrough(engine, c.selection), Outcome::Added);
    expectShowHolds(c.selection);
    EXPECT_EQ(engine.calls("copySlides"), c.copies);
    EXPECT_EQ(engine.calls("deleteSlide"), 0);
    ASSERT_EQ(doc.show.groupCount, 1 + int(c.newGroups.size()));
    for (std::size_t g = 0; g < c.newGroups.size(); ++g) EXPECT_EQ(doc.show.groups[g + 2], c.newGroups[g]) << g;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChunkedDrop,
    ::testing::Values(
        ChunkCase{"OneRun", {3, 4, 5}, 1, {}},
        ChunkCase{"SeveralRuns", {2, 3, 6, 7, 8, 14}, 3, {{4, 6, 0xAA}, {7, 7, 0xBB}}},
        ChunkCase{"NothingNextToEachOther", {1, 3, 5, 7}, 4, {{5, 5, 0xAA}}},
        // 8 + 8 + 4: the bank group 6..10 straddles the first two copies.
        ChunkCase{"LongerThanAChunk", range(1, 20), 3, {{7, 11, 0xAA}, {15, 16, 0xBB}}},
        ChunkCase{"LongRunAfterAGap", [] { auto s = range(5, 22); s.insert(s.begin(), 1); return s; }(), 4,
                  {{4, 8, 0xAA}, {12, 13, 0xBB}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Fails to compile if the chunk size changes, since the copy counts above assume chunks of 8
// slides.
static_assert(ShowAssembler::kCopyChunk == 8, "the cases above count copies of 8 slides");

struct CancelCase {
    const char* name;
    int cancelOnExport;  // Cancel pressed while this slide's picture was made
    // The one refused delete is the first leftover.
    bool deleteRefused;  // the engine refuses to take the first leftover copy out again
    int taken;           // slides the show keeps
    int copies;
    int deletes;
};

class CancelledChunk : public ChunkTest, public ::testing::WithParamInterface<CancelCase> {};

// Cancel comes during the export of slide N of a 20-slide drop; slides past N that were already
// copied are deleted, so the show keeps exactly 1..N.
TEST_P(CancelledChunk, StopsBeforeTheNextSlideAndLeavesNoCopyUntaken) {
    const CancelCase& c = GetParam();
    ScriptedEngine through(engine);
    through.cancelOnExport = c.cancelOnExport;
    if (c.deleteRefused) engine.failNext("deleteSlide", "the slide is locked");
    tvtest::ScriptedMessages messages;
    if (c.deleteRefused) messages.expect("WARNING", tv::MsgAnswer::Ok);
    EXPECT_EQ(dropThrough(through, range(1, 20)), Outcome::Cancelled);
    // E.g. Cancel on slide 11: copies of 1..8 and 9..16 are made, 1..11 kept, and 12..16 deleted,
    // five calls.
    expectShowHolds(range(1, c.taken));
    EXPECT_EQ(through.copies, c.copies);
    EXPECT_EQ(engine.calls("deleteSlide"), c.deletes);
    // The bank group 6..10 covers what was kept of it.
    if (c.taken >= 6) {
        ASSERT_EQ(doc.show.groupCount, 2);
        // Bank group 6..10 lands at 7 onward; taken 8 gives 7..9 and taken 11 gives 7..11.
        EXPECT_EQ(doc.show.groups[2], (tv::GroupRecord{7, std::min(c.taken, 10) + 1, 0xAA}));
    } else {
        EXPECT_EQ(doc.show.groupCount, 1);
    }
    if (c.deleteRefused) {
        ASSERT_EQ(messages.shown().size(), 1u);
        EXPECT_TRUE(messages.shown()[0].text.contains("the slide is locked"));
    }
    // The bank selection is cleared even though the drop was cancelled.
    for (int i = 1; i <= kBankSlides; ++i) EXPECT_FALSE(doc.bank.selected[i]) << i;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CancelledChunk,
    ::testing::Values(CancelCase{"InTheMiddleOfTheFirstChunk", 5, false, 5, 1, 3},
                      CancelCase{"OnTheLastSlideOfAChunk", 8, false, 8, 1, 0},
                      CancelCase{"InTheSecondChunk", 11, false, 11, 2, 5},
                      // The last copy cannot go: the copies left are taken in after all.
                      CancelCase{"DeleteRefused", 5, true, 8, 1, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// The second copy fails cleanly: the first chunk's 8 slides stay, nothing of the second is taken,
// and a critical error quotes the engine's reason without a rebuild.
TEST_F(ChunkTest, AFailedChunkIsReportedAndNoneOfItTaken) {
    ScriptedEngine through(engine);
    through.failCopy = 2;
    tvtest::ScriptedMessages messages;
    messages.expect("ERROR", tv::MsgAnswer::Ok);
    EXPECT_EQ(dropThrough(through, range(1, 20)), Outcome::Failed);
    expectShowHolds(range(1, 8));
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_TRUE(messages.shown()[0].text.startsWith("The slide could not be added to your custom presentation."));
    EXPECT_TRUE(messages.shown()[0].text.contains("the slides could not be pasted"));
    EXPECT_EQ(messages.shown()[0].icon, tv::MsgIcon::Critical);
    EXPECT_FALSE(host.log.contains("rebuild"));
}

// An engine that says a copy failed but left copies behind, or cannot then say how many slides
// the show holds: only the rebuild from the records brings the show presentation back into
// step; the records hold the slides taken before.
class UncheckedChunk : public ChunkTest, public ::testing::WithParamInterface<bool> {};

// Both a failure that left copies and one that cannot be counted end as EngineLost with one
// rebuild and no message; the records keep only the first chunk's 8 slides.
TEST_P(UncheckedChunk, AFailedChunkThatLeftCopiesOrCannotBeCheckedGoesToTheRebuild) {
    const bool leftCopies = GetParam();
    ScriptedEngine through(engine);
    through.failCopy = 2;
    through.failedCopyLeavesSlides = leftCopies;
    through.countFailsAfterFailedCopy = !leftCopies;
    tvtest::ScriptedMessages none;
    EXPECT_EQ(dropThrough(through, range(1, 20)), Outcome::EngineLost);
    EXPECT_EQ(host.log.count("rebuild"), 1);
    EXPECT_EQ(host.log.last(), "controlsOn");
    QStringList want{"Show 1"};
    for (int s = 1; s <= 8; ++s) want << QString("Notes %1").arg(s);
    want << "Show 2" << "Show 3";
    EXPECT_EQ(recordNotes(), want);
    EXPECT_EQ(int(pictures.size()), doc.show.pane.count + 1);
    EXPECT_FALSE(tv::busyShown());
}

INSTANTIATE_TEST_SUITE_P(Cases, UncheckedChunk, ::testing::Values(true, false),
                         [](const auto& info) { return std::string(info.param ? "CopiesLeft" : "NotCounted"); });

// The bank has three intro slides and the show none, so the intros are copied to the front in one
// copy and the two selected slides in a second.
TEST_F(ChunkTest, IntroSlidesComeAlongInFrontInOneCopy) {
    doc.show.introCount = 0;
    doc.bank.introCount = 3;
    EXPECT_EQ(dropThrough(engine, {12, 13}), Outcome::Added);
    const QStringList want{"Notes 1", "Notes 2", "Notes 3", "Show 1", "Notes 12", "Notes 13", "Show 2", "Show 3"};
    EXPECT_EQ(engineNotes(), want);
    EXPECT_EQ(recordNotes(), want);
    expectThumbnailsInStep();
    EXPECT_EQ(doc.show.introCount, 3);
    EXPECT_EQ(engine.calls("copySlides"), 2);
    // The show group 2..3 moves back by five slides, three intros plus two dropped, to 7..8, and
    // the ending count goes from 3 to 8.
    EXPECT_EQ(doc.show.groups[1], (tv::GroupRecord{7, 8, 0x11}));
    EXPECT_EQ(doc.show.endingCount, 8);
    // Intro slides get thumbnail files ending in "i.jpg", apart from the numbered files of
    // ordinary show slides.
    for (int i = 1; i <= 3; ++i) EXPECT_TRUE(doc.show.slides[i].thumbnailPath.endsWith("i.jpg")) << i;
}

}  // namespace
