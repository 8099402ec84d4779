// Linked media of a library presentation met for the first time: counted, offered for copying
// beside the presentation, and the links pointed at whole copies only.
#include "file_fixture.h"

#include "powerpoint/mediaimport.h"

using namespace tv;
using filetest::FileTest;

namespace {

// Each test builds its own library item through makeItem and then runs MediaImport on it. The item
// field keeps the path of the last item made, and a second makeItem writes over that same path.
class MediaImportTest : public FileTest {
protected:
    // A library item of two slides whose slides link the given files (one per slide), opened
    // read-only as the bank opens every item.
    office::PresentationId makeItem(const QStringList& links) {
        // The item always lives in the library folder, which is also where the copy test expects
        // the copied media to land.
        item = user("library/item.ppt");
        QDir().mkpath(user("library"));
        banktest::writeDeck(item, 2, 80);
        // The links are added through a writable open, then saved and closed, so the read-only
        // open below sees them from disk.
        auto opened = engine.open(item);
        EXPECT_TRUE(opened.ok());
        for (int i = 0; i < links.size(); ++i)
            EXPECT_TRUE(engine.addMediaLink(*opened, i + 1, links[i], QRectF(0, 0, 10, 10)).ok());
        EXPECT_TRUE(engine.save(*opened).ok());
        EXPECT_TRUE(engine.close(*opened).ok());
        office::OpenOptions readOnly;
        readOnly.readOnly = true;
        const auto bank = engine.open(item, readOnly);
        EXPECT_TRUE(bank.ok());
        // If the open fails, the test is already marked failed and a default id is returned.
        return bank.valueOr(office::PresentationId{});
    }
    // The last shape of a slide is taken to be the one makeItem added; a slide with no shapes
    // gives an empty string.
    QString linkOf(office::PresentationId p, int slide) {
        const auto shapes = engine.shapes(p, slide).valueOr({});
        return shapes.isEmpty() ? QString() : shapes.last().mediaSource;
    }
    QString item;
};

}  // namespace

TEST_F(MediaImportTest, NoLinkedMediaAsksNothingAndLeavesTheItemAlone) {
    office::PresentationId p = makeItem({});
    // The item's bytes are kept so the test can show that run neither saved nor rewrote the file.
    const QByteArray before = tvtest::readAll(item);
    // The counters are reset after makeItem, so its own save and close calls are not counted
    // against run.
    engine.resetCounters();
    MediaImport import(engine, host, "Tessavue");
    EXPECT_EQ(import.run(p, item), MediaImport::Outcome::Continue);
    EXPECT_EQ(engine.calls("save"), 0);
    EXPECT_EQ(engine.calls("close"), 0);
    EXPECT_EQ(tvtest::readAll(item), before);
    EXPECT_FALSE(import.mediaFound());
}

TEST_F(MediaImportTest, CopiesOfSameNamedFilesStayApartAndTheItemKeepsTheNewLinks) {
    QDir().mkpath(user("a"));
    QDir().mkpath(user("b"));
    // The two files share a name but differ in size and content, so a copy that overwrote the
    // other would fail the content checks below.
    ASSERT_TRUE(tvtest::writeAll(user("a/clip.avi"), QByteArray(1536, 'a')));
    ASSERT_TRUE(tvtest::writeAll(user("b/clip.avi"), QByteArray(1024, 'b')));
    office::PresentationId p = makeItem({user("a/clip.avi"), user("b/clip.avi")});
    boxes.expect("LINKED MEDIA FOUND IN PRESENTATION", MsgAnswer::Yes);
    MediaImport import(engine, host, "Tessavue");
    ASSERT_EQ(import.run(p, item), MediaImport::Outcome::Continue);
    // The two files total 1536 + 1024 = 2560 bytes, shown as 2K, which means whole kilobytes
    // rounded down; 512 bytes likewise shows as 0K.
    EXPECT_TRUE(boxes.shown()[0].text.startsWith("This presentation contains approx 2K of linked media"));
    EXPECT_TRUE(boxes.shown()[0].text.contains("Would you like to copy these external files to Tessavue?"));
    const QString first = linkOf(p, 1), second = linkOf(p, 2);
    EXPECT_EQ(QFileInfo(first).absolutePath(), QFileInfo(user("library")).absoluteFilePath());
    EXPECT_EQ(QFileInfo(second).absolutePath(), QFileInfo(user("library")).absoluteFilePath());
    EXPECT_EQ(tvtest::readAll(first), QByteArray(1536, 'a'));
    EXPECT_EQ(tvtest::readAll(second), QByteArray(1024, 'b'));
    // The links are in the item on disk: opened afresh, it names the copies.
    ASSERT_TRUE(engine.close(p).ok());
    const auto again = engine.open(item);
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(linkOf(*again, 1), first);
    EXPECT_EQ(linkOf(*again, 2), second);
}

TEST_F(MediaImportTest, CancelOnTheOfferEndsTheOpenAndChangesNothing) {
    ASSERT_TRUE(tvtest::writeAll(user("small.wav"), QByteArray(512, 's')));
    office::PresentationId p = makeItem({user("small.wav")});
    const QByteArray before = tvtest::readAll(item);
    boxes.expect("LINKED MEDIA FOUND IN PRESENTATION", MsgAnswer::Cancel);
    MediaImport import(engine, host, "Tessavue");
    EXPECT_EQ(import.run(p, item), MediaImport::Outcome::Ended);
    EXPECT_TRUE(boxes.shown()[0].text.startsWith("This presentation contains approx 0K"));  // 512 bytes: 0K
    // After Cancel, p tests false, so run reset the caller's presentation id as well as ending the
    // open.
    EXPECT_FALSE(p);
    // Cancelling at the offer is not the same as cancelling the import: importCancelled stays
    // false here, unlike a cancel during the scan.
    EXPECT_FALSE(import.importCancelled());
    EXPECT_EQ(tvtest::readAll(item), before);
    EXPECT_FALSE(QFileInfo::exists(user("library/small.wav")));
}

TEST_F(MediaImportTest, CancelDuringTheScanSaysSo) {
    ASSERT_TRUE(tvtest::writeAll(user("clip.avi"), QByteArray(100, 'x')));
    office::PresentationId p = makeItem({user("clip.avi")});
    // The host is set to cancel at the step named Scanning, so the only box expected is CANCELLED,
    // not the offer.
    host.cancelOn = "Scanning";
    boxes.expect("CANCELLED", MsgAnswer::Ok);
    MediaImport import(engine, host, "Tessavue");
    EXPECT_EQ(import.run(p, item), MediaImport::Outcome::Ended);
    EXPECT_EQ(boxes.shown()[0].text, "Import cancelled");
    EXPECT_TRUE(import.importCancelled());
}

TEST_F(MediaImportTest, AMissingFileIsTakenFromTheFolderTheItemIsAddedFrom) {
    QDir().mkpath(user("source"));
    ASSERT_TRUE(tvtest::writeAll(user("source/movie.mpg"), QByteArray(3000, 'm')));
    office::PresentationId p = makeItem({user("gone/movie.mpg")});
    // Answering No to copying still lets the broken link be repaired from the source folder.
    boxes.expect("LINKED MEDIA FOUND IN PRESENTATION", MsgAnswer::No);
    // The fourth argument is the folder the item is added from; the missing movie.mpg is found
    // there by its file name.
    MediaImport import(engine, host, "Tessavue", user("source"));
    ASSERT_EQ(import.run(p, item), MediaImport::Outcome::Continue);
    EXPECT_EQ(QFileInfo(linkOf(p, 1)).absoluteFilePath(), QFileInfo(user("source/movie.mpg")).absoluteFilePath());
    // Without the folder the broken link stays as it is and nothing is asked.
    office::PresentationId q = makeItem({user("gone/other.mpg")});
    MediaImport plain(engine, host, "Tessavue");
    ASSERT_EQ(plain.run(q, item), MediaImport::Outcome::Continue);
    EXPECT_EQ(linkOf(q, 1), user("gone/other.mpg"));
}

// The media of all slides come from one engine call; from an engine that refuses it they are read
// slide by slide. Either way the broken link of slide 2 is the one set again.
TEST_F(MediaImportTest, MediaAreFoundInOneCallOrSlideBySlide) {
    QDir().mkpath(user("source"));
    ASSERT_TRUE(tvtest::writeAll(user("source/movie.mpg"), QByteArray(3000, 'm')));
    ASSERT_TRUE(tvtest::writeAll(user("sound.wav"), QByteArray(2000, 's')));
    // The false pass uses the single mediaShapes call. The true pass makes that call fail once, so
    // the import falls back to reading shapes slide by slide.
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "slide by slide" : "one call");
        office::PresentationId p = makeItem({user("sound.wav"), user("gone/movie.mpg")});
        engine.resetCounters();
        if (refused) engine.failNext("mediaShapes");
        boxes.expect("LINKED MEDIA FOUND IN PRESENTATION", MsgAnswer::No);
        MediaImport import(engine, host, "Tessavue", user("source"));
        ASSERT_EQ(import.run(p, item), MediaImport::Outcome::Continue);
        EXPECT_EQ(engine.calls("shapes") > 0, refused);
        EXPECT_TRUE(import.mediaFound());
        // The working link on slide 1 is left as it was, because No was answered to the copy
        // offer.
        EXPECT_EQ(linkOf(p, 1), user("sound.wav"));
        EXPECT_EQ(QFileInfo(linkOf(p, 2)).absoluteFilePath(), QFileInfo(user("source/movie.mpg")).absoluteFilePath());
        ASSERT_TRUE(engine.close(p).ok());
    }
}
