// A show thumbnail is made one way, whichever road the slide came by: drawn by the engine at the
// show's size into the slide's file, and that very picture shown. A road that drew it at another
// size and shrank it by dropping pixels loses a slide's small text.
#include "file_fixture.h"

#include "powerpoint/showassembler.h"
#include "powerpoint/showrebuilder.h"
#include "powerpoint/showthumbnail.h"
#include "support/pictures.h"
#include "support/quiet_assembly_host.h"

#include <functional>

using namespace tv;
using filetest::FileTest;

namespace {

class ShowThumbnailTest : public FileTest {
public:
    using FileTest::makeShow;
    using FileTest::user;

protected:
    // A deck of three title slides: their titles are the small text of a thumbnail.
    QString writeTitledDeck() {
        const QString deck = user("talk.ppt");
        EXPECT_TRUE(tvtest::FakeOfficeEngine::writeDeckFile(deck, {"Quarterly figures", "Next steps", "Questions"}));
        return deck;
    }

    // Every show slide's picture is the engine's drawing at the show's size, read from the file its
    // record names, and no show thumbnail was drawn at any other size on the way.
    void expectShowThumbnails(int count, int exportsBefore) {
        const QSize size = host.showThumbnailSize();
        ASSERT_EQ(document.show.pane.count, count);
        ASSERT_GE(int(session->thumbnails().size()), count + 1);
        const QList<tvtest::FakeExport>& exports = engine.exports();
        for (int k = exportsBefore; k < exports.size(); ++k) {
            if (exports[k].path.contains("/thumbnails/custom/")) {
                EXPECT_EQ(exports[k].pixels, size) << exports[k].path.toStdString();
            }
        }
        const tvtest::FakeDeck* deck = engine.deck(show());
        ASSERT_NE(deck, nullptr);
        for (int i = 1; i <= count; ++i) {
            const QImage picture = session->thumbnails()[std::size_t(i)].convertToFormat(QImage::Format_RGB32);
            const QImage file = QImage(document.show.slides[std::size_t(i)].thumbnailPath).convertToFormat(QImage::Format_RGB32);
            ASSERT_EQ(picture.size(), size) << "slide " << i;
            EXPECT_EQ(picture, file) << "slide " << i << ": the picture shown is not the file's";
            // The engine's own drawing at that size: within what the JPEG file keeps of it.
            const QImage drawn = engine.render(*deck, i, size).convertToFormat(QImage::Format_RGB32);
            long difference = 0;
            for (int y = 0; y < size.height(); ++y)
                for (int x = 0; x < size.width(); ++x)
                    difference += std::abs(qGray(picture.pixel(x, y)) - qGray(drawn.pixel(x, y)));
            EXPECT_LT(double(difference) / (size.width() * size.height()), 6.0) << "slide " << i;
        }
    }
};

struct Road {
    const char* name;
    std::function<void(ShowThumbnailTest&, const QString& deck)> take;
};

}  // namespace

TEST_F(ShowThumbnailTest, EveryRoadIntoTheShowMakesItsPicturesAtTheShowsSize) {
    const Road roads[] = {
        {"added from the bank",
         [](ShowThumbnailTest& t, const QString& deck) {
             const auto bank = t.engine.open(deck);
             ASSERT_TRUE(bank.ok());
             const auto fresh = t.engine.add();
             ASSERT_TRUE(fresh.ok());
             t.session->setPresentation(*fresh);
             tvtest::fillBankRecords(t.document, deck, 3);
             for (int i = 1; i <= 3; ++i) t.document.bank.selected[std::size_t(i)] = true;
             BankSide side;
             side.presentation = *bank;
             side.docType = "ppt";
             side.itemFolder = t.user("");
             side.itemFile = "talk.ppt";
             side.thumbnailSize = {96, 72};
             tvtest::QuietAssemblyHost quiet(t.host.showThumbnailSize());
             quiet.show = *fresh;
             t.session->thumbnails().assign(1, QImage());
             ShowAssembler assembler(t.engine, t.document, t.session->thumbnails(), t.session->scratchPaths(), quiet);
             DropState drop{"bank", 1, 1};
             EXPECT_EQ(assembler.addToPresentation(drop, side), ShowAssembler::Outcome::Added);
         }},
        {"File > Open",
         [](ShowThumbnailTest& t, const QString& deck) {
             t.makeShow(1, "old.ppt");
             EXPECT_EQ(t.files->openFile(deck), FileCommands::Outcome::Done);
         }},
        {"rebuilt after the engine was lost",
         [](ShowThumbnailTest& t, const QString& deck) {
             t.makeShow(3, "old.ppt");
             for (int i = 1; i <= 3; ++i) t.document.show.slides[std::size_t(i)].sourcePath = deck;
             t.engine.loseEngine();
             ASSERT_TRUE(t.engine.start().ok());
             const auto fresh = t.engine.add();
             ASSERT_TRUE(fresh.ok());
             t.session->setPresentation(*fresh);
             ShowRebuilder rebuilder(t.engine, t.document, t.session->thumbnails(), t.session->scratchPaths(),
                                     t.host.showThumbnailSize(), t.host);
             EXPECT_EQ(rebuilder.rebuild(*fresh).rebuilt, 3);
         }},
        {"made again after a template",
         [](ShowThumbnailTest& t, const QString& deck) {
             t.makeShow(3, "old.ppt");
             const auto talk = t.engine.open(deck);
             ASSERT_TRUE(talk.ok());
             t.session->setPresentation(*talk);
             t.session->redoThumbnails();
         }},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        document = DocumentState{};
        allocateModel(document);
        for (const office::PresentationId p : engine.presentations()) ASSERT_TRUE(engine.close(p).ok());
        const QString deck = writeTitledDeck();
        const int before = int(engine.exports().size());
        road.take(*this, deck);
        if (HasFatalFailure()) return;
        expectShowThumbnails(3, before);
    }
    EXPECT_TRUE(boxes.shown().empty());
}

// A picture of another size (the slide editor's, an older file) is brought down so that every
// thumbnail pixel takes in the lines it covers: one-pixel lines neither vanish nor turn solid.
TEST(ShowThumbnailFit, ALargerPictureIsBroughtDownWithNoLineLeftOut) {
    const QImage lines = tvtest::onePixelLines(QSize(320, 240));
    const QImage shown = fitThumbnail(lines, QSize(66, 50));
    ASSERT_EQ(shown.size(), QSize(66, 50));
    EXPECT_EQ(tvtest::linesLeftOut(shown), 0) << "thumbnail pixels that show one line and leave its neighbour out";
    // A picture already at the size is shown as it is.
    const QImage exact = lines.copy(0, 0, 66, 50);
    EXPECT_EQ(fitThumbnail(exact, QSize(66, 50)), exact);
}

// No picture to be had: the slot shows black, and the caller is told.
TEST_F(ShowThumbnailTest, AFailedExportGivesABlackPictureAndSaysSo) {
    makeShow(2);
    engine.failNext("exportSlide");
    const ShowThumbnail failed = makeShowThumbnail(engine, show(), 2, document.show.slides[2].thumbnailPath, {48, 36});
    EXPECT_FALSE(failed.made);
    EXPECT_FALSE(failed.exported.ok());
    ASSERT_EQ(failed.picture.size(), QSize(48, 36));
    EXPECT_EQ(failed.picture.pixel(24, 18), qRgb(0, 0, 0));
    engine.loseEngineOn("exportSlide");
    EXPECT_TRUE(makeShowThumbnail(engine, show(), 1, document.show.slides[1].thumbnailPath, {48, 36}).exported.lost());
}
