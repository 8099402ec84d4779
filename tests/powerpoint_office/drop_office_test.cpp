// Dropping bank slides into the show over a real headless LibreOffice: runs of the bank copied
// in chunks, and Cancel in the middle of a chunk, leave the show presentation, the records and
// the pictures describing the same slides in the same order.
#include "support/suite_office.h"
#include "support/cancel_on_export.h"
#include "support/quiet_assembly_host.h"
#include "powerpoint/bank_fixture.h"

#include "core/fileutil.h"
#include "powerpoint/showassembler.h"

#include <memory>

namespace banktest {
namespace {

using Outcome = tv::ShowAssembler::Outcome;

constexpr int kDeckSlides = 20;
const QSize kBankThumb(80, 60);
const QSize kShowThumb(48, 36);

// The bank: a deck of 20 slides made through the engine, each its own background colour, with
// a bank group over slides 6..10. The show: bank slides 19 and 20, taken in as its own.
class DropOffice : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        office_ = new tvtest::SuiteOffice;
        startError_ = office_->error;
        if (!startError_.isEmpty()) return;
        deck_ = office_->dir.path() + "/lib/drop.ppt";
        writeDeckThrough(*office_->engine, deck_, kDeckSlides);
    }
    static void TearDownTestSuite() {
        delete office_;
        office_ = nullptr;
    }

    void SetUp() override {
        ASSERT_TRUE(startError_.isEmpty()) << "the office engine did not start: " << qPrintable(startError_);
        ASSERT_TRUE(appDir.isValid());
        app = appDir.path();
        QDir().mkpath(app + "/thumbnails/custom");
        engine = std::make_unique<tvtest::CancelOnExport>(*office_->engine);
        tv::office::OpenOptions readOnly;
        readOnly.readOnly = true;
        const auto b = engine->open(deck_, readOnly);
        ASSERT_TRUE(b.ok()) << qPrintable(b.message());
        bank.presentation = *b;
        bank.docType = "ppt";
        bank.itemFolder = QFileInfo(deck_).absolutePath();
        bank.itemFile = QFileInfo(deck_).fileName();
        bank.thumbnailSize = kBankThumb;
        tv::allocateModel(doc);
        tvtest::fillBankRecords(doc, deck_, kDeckSlides);
        tv::ensureGroupCapacity(doc.bank, 1);
        doc.bank.groups[1] = tv::GroupRecord{6, 10, 0xAA};
        doc.bank.groupCount = 1;

        const auto s = engine->add();
        ASSERT_TRUE(s.ok());
        host.show = *s;
        ASSERT_TRUE(engine->setSlideSize(host.show, tv::office::kSlideSizeOnScreen).ok());
        ASSERT_TRUE(engine->copySlides(bank.presentation, 19, 20, host.show, 1).ok());
        pictures.assign(1, QImage());
        for (int i = 1; i <= 2; ++i) {
            doc.show.slides[std::size_t(i)] = doc.bank.slides[std::size_t(18 + i)];
            doc.show.slides[std::size_t(i)].thumbnailPath = tv::scratchPathsFor(app, true, 0).showThumbnail(i);
            QImage picture(kShowThumb, QImage::Format_RGB32);
            picture.fill(slideColour(0, 18 + i));
            ASSERT_TRUE(picture.save(doc.show.slides[std::size_t(i)].thumbnailPath, "JPG"));
            pictures.push_back(picture);
        }
        doc.show.pane.count = 2;
    }
    void TearDown() override {
        if (tv::busyShown()) tv::hidePleaseWait();
        if (engine) {
            if (!host.show.isNull()) (void)engine->close(host.show);
            if (!bank.presentation.isNull()) (void)engine->close(bank.presentation);
        }
    }

    Outcome dropAt(int showSlot, const std::vector<int>& selection) {
        for (int s : selection) doc.bank.selected[std::size_t(s)] = true;
        tv::ShowAssembler assembler(*engine, doc, pictures, tv::scratchPathsFor(app, true, 0), host);
        tv::DropState state{"bank", selection.front(), showSlot};
        return assembler.addToPresentation(state, bank);
    }

    // The show presentation's slides (by their notes), the records and the pictures agree, and
    // the show holds `want`.
    void expectShow(const QStringList& want) {
        QStringList inEngine;
        const int n = engine->slideCount(host.show).valueOr(-1);
        for (int i = 1; i <= n; ++i) inEngine << engine->notesText(host.show, i).valueOr("?");
        QStringList inRecords;
        for (int i = 1; i <= doc.show.pane.count; ++i) inRecords << doc.show.slides[std::size_t(i)].notes;
        EXPECT_EQ(inEngine, want);
        EXPECT_EQ(inRecords, want);
        ASSERT_EQ(int(pictures.size()), doc.show.pane.count + 1);
        for (int i = 1; i <= doc.show.pane.count; ++i) {
            const int from = doc.show.slides[std::size_t(i)].notes.split(' ').value(1).toInt();
            EXPECT_EQ(pictures[std::size_t(i)].size(), kShowThumb) << i;
            EXPECT_LT(colourDistance(averageColour(pictures[std::size_t(i)]), slideColour(0, from)), 40)
                << "the picture of show slide " << i << " is not bank slide " << from;
        }
        EXPECT_EQ(host.rebuilds, 0);
        EXPECT_FALSE(tv::busyShown());
    }

    static QStringList notes(const std::vector<int>& slides) {
        QStringList out;
        for (int s : slides) out << QStringLiteral("Notes %1").arg(s);
        return out;
    }

    static inline tvtest::SuiteOffice* office_ = nullptr;
    static inline QString startError_;
    static inline QString deck_;

    QTemporaryDir appDir;
    QString app;
    std::unique_ptr<tvtest::CancelOnExport> engine;
    tv::DocumentState doc;
    std::vector<QImage> pictures;
    tvtest::QuietAssemblyHost host{kShowThumb};
    tv::BankSide bank;
};

TEST_F(DropOffice, RunsLongerThanAChunkLandInOrderWithTheirGroup) {
    // Slides 1, 3..14 (a run of twelve: one chunk and part of the next) between the show's two.
    std::vector<int> selection{1};
    for (int s = 3; s <= 14; ++s) selection.push_back(s);
    tvtest::ScriptedMessages none;
    EXPECT_EQ(dropAt(2, selection), Outcome::Added);
    expectShow(notes({19}) + notes(selection) + notes({20}));
    ASSERT_EQ(doc.show.groupCount, 1);
    EXPECT_EQ(doc.show.groups[1], (tv::GroupRecord{6, 10, 0xAA})) << "bank slides 6..10 at show slides 6..10";
}

TEST_F(DropOffice, CancelInTheMiddleOfAChunkTakesItsOtherCopiesOutAgain) {
    std::vector<int> selection;
    for (int s = 1; s <= 18; ++s) selection.push_back(s);
    engine->cancelOnExport = 11;  // the third slide of the second chunk
    tvtest::ScriptedMessages none;
    EXPECT_EQ(dropAt(2, selection), Outcome::Cancelled);
    expectShow(notes({19}) + notes({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}) + notes({20}));
    ASSERT_EQ(doc.show.groupCount, 1);
    EXPECT_EQ(doc.show.groups[1], (tv::GroupRecord{7, 11, 0xAA}));
}

}  // namespace
}  // namespace banktest
