// The lifetime sweep after an addition: what is listed, what is removed and when, and the
// question about the linked media of a removed presentation.
#include "library/librarysweep.h"

#include "document/kvp_file.h"
#include "library_fixture.h"
#include "support/fake_engine.h"
#include "support/scripted_messages.h"
#include "support/test_util.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

using libtest::LibraryDir;
using tv::MsgAnswer;

// Every lifetime below is judged against this day. With day-month-year strings, an end of 14032024
// is one day past and a start of 16032024 is one day ahead.
const QDate kToday(2024, 3, 15);

// A whole custom presentation: its record block with the lifetime, then the presentation part,
// scrambled as the program writes it.
QByteArray customFile(const QString& start, const QString& end, bool remove, const QByteArray& presentation) {
    tv::PresentationHeader plain;
    plain.name = QStringLiteral("Author");
    plain.adminPassword = tv::kNoAdminPassword;
    plain.startDate = start;
    plain.endDate = end;
    plain.removeWhenExpired = remove;
    tv::RecordBlock block;
    block.header = tv::storedHeader(plain);
    block.slides.resize(1);
    block.groups.resize(1);
    return tv::scramblePresentation(tv::writeRecordBlock(block), presentation);
}

// The fake office engine is started first. Three folders are laid out: app/library/ppt is the
// media store, app/temp holds the scratch bitmap, and L is the folder being swept.
class Sweep : public ::testing::Test {
protected:
    void SetUp() override {
        // The engine has to be running before presentationLinking can add, save and close
        // presentations through it.
        ASSERT_TRUE(engine.start().ok());
        QDir().mkpath(lib.at("app/library/ppt"));
        QDir().mkpath(lib.at("app/temp"));
        QDir().mkpath(lib.at("L"));
        ctx.engine = &engine;
        ctx.scratchPath = lib.at("app/temp/tmpb7.bmp");
        ctx.mediaStore = lib.at("app/library/ppt");
        ctx.today = kToday;
        // Admin access is off by default; the listing test switches it on for its first sweep.
        ctx.adminAccess = false;
        ctx.thumbnailIndex = &index;
    }

    // A presentation whose one slide links these media files.
    QByteArray presentationLinking(const QStringList& media) {
        // The presentation is built in the engine and saved to made.ppt, and its bytes are
        // returned. Each call overwrites the same file.
        auto p = engine.add();
        EXPECT_TRUE(p.ok());
        EXPECT_TRUE(engine.addSlide(*p, 1).ok());
        for (const QString& m : media) EXPECT_TRUE(engine.addMediaLink(*p, 1, m, QRectF(0, 0, 100, 100)).ok());
        const QString out = lib.at("made.ppt");
        EXPECT_TRUE(engine.saveAs(*p, out).ok());
        EXPECT_TRUE(engine.close(*p).ok());
        return tvtest::readAll(out);
    }

    LibraryDir lib;
    tvtest::FakeOfficeEngine engine;
    tv::ThumbnailIndex index;
    tv::SweepContext ctx;
};

// The folder mixes the possible cases. a.ppt has no header; b.kvp has no lifetime; c.kvp is inside
// its lifetime. d.kvp is expired without removal; e.kvp is expired with removal asked; f.kvp has
// not started yet; notes.txt is not a presentation.
TEST_F(Sweep, ListsWhatMayBeShownAndRemovesOnlyWithoutAdminAccess) {
    lib.file("L/a.ppt");
    lib.file("L/b.kvp", libtest::kvpFile("", "", true));
    lib.file("L/c.kvp", libtest::kvpFile("01012024", "31122024", true));
    lib.file("L/d.kvp", libtest::kvpFile("01012020", "14032024", false));  // expired, kept
    lib.file("L/e.kvp", customFile("01012020", "14032024", true, presentationLinking({})));
    lib.file("L/e.kvp.kvg", "sheet");
    lib.file("L/f.kvp", libtest::kvpFile("16032024", "31122024", true));  // not started yet
    lib.file("L/notes.txt");

    // With admin access, the expired e.kvp is left on disk even though its header asks for
    // removal.
    ctx.adminAccess = true;
    tv::SweepResult r = tv::sweepLibraryFolder(lib.at("L"), ctx, "Tessavue");
    EXPECT_EQ(r.listed, QStringList({"a.ppt", "b.kvp", "c.kvp"}));
    EXPECT_TRUE(r.removed.isEmpty());
    EXPECT_TRUE(lib.exists("L/e.kvp"));

    ctx.adminAccess = false;
    r = tv::sweepLibraryFolder(lib.at("L"), ctx, "Tessavue");
    EXPECT_EQ(r.listed, QStringList({"a.ppt", "b.kvp", "c.kvp"}));
    EXPECT_EQ(r.removed, QStringList({lib.at("L/e.kvp")}));
    EXPECT_FALSE(lib.exists("L/e.kvp"));
    // The removed presentation's .kvg companion goes with it.
    EXPECT_FALSE(lib.exists("L/e.kvp.kvg"));
    for (const char* kept : {"L/d.kvp", "L/f.kvp", "L/b.kvp", "L/c.kvp"}) EXPECT_TRUE(lib.exists(kept)) << kept;
}

TEST_F(Sweep, LinkedMediaInTheStoreAreOfferedAndCountOncePerShape) {
    const QString shared = lib.at("app/library/ppt/clip.avi");
    const QString outside = lib.at("elsewhere.avi");
    lib.file("app/library/ppt/clip.avi", QByteArray(2048, 'v'));
    lib.file("elsewhere.avi", QByteArray(9999, 'o'));
    // The store file is linked by two shapes and the outside file by one. The question at the next
    // check reports 2 × 2048 = 4096 bytes, shown as "approx 4K"; the 9999 bytes outside the store
    // are not counted.
    const QByteArray ppt = presentationLinking({shared, shared, outside});

    // Yes deletes the presentation and the media. No deletes only the presentation. Cancel keeps
    // everything and stops the sweep.
    const struct { MsgAnswer answer; bool kvpKept; bool mediaKept; bool stopped; } cases[] = {
        {MsgAnswer::Yes, false, false, false},
        {MsgAnswer::No, false, true, false},
        {MsgAnswer::Cancel, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.answer));
        // The media file is recreated each round because a Yes round deletes it.
        lib.file("app/library/ppt/clip.avi", QByteArray(2048, 'v'));
        lib.file("L/gone.kvp", customFile("01012020", "31122020", true, ppt));
        lib.file("L/later.kvp", customFile("01012020", "31122020", true, ppt));
        index.append({QString(), lib.at("L/gone.kvp"), 3, 1, 2});
        tvtest::ScriptedMessages messages;
        messages.expect("REMOVE LINKED MEDIA ALSO?", c.answer);
        // "later" links the same file: asked again only while the file is still there.
        if (c.answer == MsgAnswer::No) messages.expect("REMOVE LINKED MEDIA ALSO?", MsgAnswer::No);
        const tv::SweepResult r = tv::sweepLibraryFolder(lib.at("L"), ctx, "Tessavue");
        ASSERT_FALSE(messages.shown().empty());
        EXPECT_EQ(messages.shown()[0].text,
                  "This presentation contains approx 4K of linked media such as video that is held inside your "
                  "Tessavue installation.\r\rWould you like to delete these files too?\r\rNOTE: This does not "
                  "include linked files that are outside Tessavue, and these will be left alone.\rAlso, some "
                  "files may be in use by other presentations");
        EXPECT_EQ(r.stopped, c.stopped);
        EXPECT_EQ(lib.exists("L/gone.kvp"), c.kvpKept);
        EXPECT_EQ(lib.exists("L/later.kvp"), c.stopped);  // a cancel leaves the rest alone
        EXPECT_EQ(lib.exists("app/library/ppt/clip.avi"), c.mediaKept);
        EXPECT_TRUE(lib.exists("elsewhere.avi"));  // outside the store: never touched
        // The removed file's cache entry is emptied in place.
        const int last = index.count();
        EXPECT_EQ(index[last].itemPath.isEmpty(), !c.kvpKept);
        EXPECT_EQ(index[last].slideCount, 3);
        // Both presentations are removed so the next round starts from freshly written files.
        QFile::remove(lib.at("L/gone.kvp"));
        QFile::remove(lib.at("L/later.kvp"));
    }
}

// In kilobytes, 512 bytes is 0.5 and rounds to 0, 1536 is 1.5 and rounds to 2, and 2560 is 2.5 and
// rounds to 2. Just past that half, 2561 bytes gives 3.
TEST(SweepQuestion, KilobytesRoundHalvesToEven) {
    EXPECT_EQ(tv::linkedMediaKilobytes(4096), 4);
    EXPECT_EQ(tv::linkedMediaKilobytes(512), 0);    // half: to the even 0
    EXPECT_EQ(tv::linkedMediaKilobytes(1536), 2);   // half: to the even 2
    EXPECT_EQ(tv::linkedMediaKilobytes(2560), 2);
    EXPECT_EQ(tv::linkedMediaKilobytes(2561), 3);
}

}  // namespace
