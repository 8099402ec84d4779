// What a save cut short leaves, told by its name alone: only the names the engine and LibreOffice's
// safe save make are ever removed, never a user's file that merely looks alike.
#include "platform/office/leftovers.h"
#include "core/fileutil.h"
#include "support/small_volume.h"
#include "support/test_util.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

using namespace tv::office;

namespace {

struct Name {
    const char* file;
    bool leftover;
};

// Beside a user's deck "talk.ppt": only the engine's own save-beside files of that deck.
const Name kBesideTalk[] = {
    {".talk.ppt.0a1b2c3d.tmp", true},
    {".talk.ppt.00000000.tmp", true},
    {".talk.ppt.ffffffff.tmp", true},
    {".talk.ppt.0A1B2C3D.tmp", false},   // the engine writes small hex digits
    {".talk.ppt.0a1b2c3.tmp", false},    // seven digits
    {".talk.ppt.0a1b2c3d4.tmp", false},  // nine
    {".talk.ppt.0a1b2c3g.tmp", false},   // not hex
    {".talk.ppt.0a1b2c3d.tmp~", false},
    {".talk.ppt.0a1b2c3d.TMP", false},
    {"talk.ppt.0a1b2c3d.tmp", false},    // not hidden
    {".Talk.ppt.0a1b2c3d.tmp", false},   // another deck's, on a volume that tells case
    {".talk.pptx.0a1b2c3d.tmp", false},  // another deck's
    {".other.ppt.0a1b2c3d.tmp", false},
    {"..talk.ppt.0a1b2c3d.tmp", false},
    {".talk.ppt.tmp", false},
    {"talk.ppt", false},
    {"lu1042xikv.tmp", false},  // LibreOffice's: perhaps the user's own office, at work there
    {"notes.tmp", false},
};

TEST(Leftovers, OnlyTheEnginesOwnNamesBesideATargetAreItsUnfinishedSaves) {
    for (const Name& n : kBesideTalk)
        EXPECT_EQ(isTemporaryBeside(n.file, "talk.ppt"), n.leftover) << n.file;
    // A name the save writes is one it knows again, also for a target whose name had to be cut.
    for (const QString& target : {QStringLiteral("talk.ppt"), QString(300, QChar(0x00e9)) + ".ppt",
                                  QString(250, 'x') + ".ppt"}) {
        const QString written = QFileInfo(temporaryNameBeside(QFileInfo("/decks/" + target), 0x0a1b2c3du)).fileName();
        EXPECT_LE(QFile::encodeName(written).size(), 255) << written.size();
        EXPECT_TRUE(isTemporaryBeside(written, target)) << written.toStdString();
        EXPECT_FALSE(isTemporaryBeside(written, "other.ppt"));
    }
}

// LibreOffice's safe-save file of a recorded store: "lu", the office's process id, one to six
// small letters or digits (which may begin with a digit), ".tmp", written while the store could run.
TEST(Leftovers, TheOfficesSafeSaveFileIsTheStoresOnlyByProcessIdAndTime) {
    const StoreRecord record{"/decks/talk.ppt", 4242, 1'000'000'000'000, 120'000};
    const qint64 during = record.startedMs + 500;
    struct Case {
        const char* file;
        qint64 modified;
        bool ours;
    };
    const Case cases[] = {
        {"lu4242xikv.tmp", during, true},
        {"lu42421gq07.tmp", during, true},  // the letters begin with a digit
        {"lu4242a.tmp", during, true},
        {"lu4242abcdef.tmp", during, true},
        {"lu4242xikv.tmp", record.startedMs - 900, true},  // the volume's clock steps
        {"lu4242xikv.tmp", record.startedMs + record.longestMs + 900, true},
        {"lu4242xikv.tmp", record.startedMs - 5000, false},  // there before the store began
        {"lu4242xikv.tmp", record.startedMs + record.longestMs + 5000, false},  // after it could run
        {"lu4242abcdefg.tmp", during, false},  // seven letters
        {"lu4242.tmp", during, false},         // none
        {"lu4243xikv.tmp", during, false},     // another process
        {"lu1042xikv.tmp", during, false},
        {"lu4242XIKV.tmp", during, false},
        {"lu4242xikv.tmp~", during, false},
        {"xlu4242xikv.tmp", during, false},
        {".talk.ppt.0a1b2c3d.tmp", during, false},
    };
    for (const Case& c : cases) EXPECT_EQ(isSafeSaveOf(c.file, c.modified, record), c.ours) << c.file << " " << c.modified;
}

TEST(Leftovers, AStoreRecordReadsBackAsWrittenAndDamageIsNoRecord) {
    const StoreRecord record{QStringLiteral("/home/ann/Talks \u00e9t\u00e9/line\nbreak=1.ppt"), 31177, 1'765'000'000'123, 120'000};
    EXPECT_EQ(parseStoreRecord(serializeStoreRecord(record)), record);
    const QByteArray whole = serializeStoreRecord(record);
    for (const QByteArray& damaged : {QByteArray(), whole.left(whole.size() / 2), QByteArray("x") + whole,
                                      QByteArray(whole).replace("pid=31177", "pid=0"),
                                      QByteArray(whole).replace("pid=31177", "pid=3x"),
                                      QByteArray(whole).replace("target=", "tarjet=")})
        EXPECT_FALSE(parseStoreRecord(damaged).has_value()) << damaged.toStdString();
}

// A record that finds no room is not written (the store goes on without it): no empty or cut
// record is left for the cleaning to misread.
TEST(Leftovers, AStoreRecordOnAFullVolumeIsNotWritten) {
    tvtest::SmallVolume volume(16);
    if (!volume.available()) GTEST_SKIP() << "no small volume here";
    const QString records = volume.filePath("records");
    ASSERT_TRUE(QDir().mkpath(records));
    ASSERT_TRUE(volume.fill());
    const StoreRecord store{"/decks/talk.ppt", 99'999'999, QDateTime::currentMSecsSinceEpoch(), 120'000};
    EXPECT_EQ(beginStoreRecord(records, store), QString());
    EXPECT_EQ(QDir(records).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// On disk: a record whose office has ended takes its store's files beside the target away and goes
// itself; a record of an office that still runs (a store under way) is left alone, with its files.
TEST(Leftovers, RecordsOfEndedOfficesTakeTheirStoresFilesAway) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString decks = dir.filePath("decks"), records = dir.filePath("records");
    ASSERT_TRUE(QDir().mkpath(decks));
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // No process runs under an id past the kernel's largest.
    const qint64 ended = 99'999'999, running = QCoreApplication::applicationPid();
    const StoreRecord endedStore{decks + "/talk.ppt", ended, now - 2000, 120'000};
    const StoreRecord runningStore{decks + "/other.ppt", running, now - 2000, 120'000};
    ASSERT_FALSE(beginStoreRecord(records, endedStore).isEmpty());
    const QString underWay = beginStoreRecord(records, runningStore);
    ASSERT_FALSE(underWay.isEmpty());
    ASSERT_TRUE(tvtest::writeAll(records + "/store-5-damaged.rec", "nothing of a record"));
    const QStringList gone = {QStringLiteral("lu%1xikv.tmp").arg(ended), ".talk.ppt.0a1b2c3d.tmp"};
    const QStringList kept = {"talk.ppt", QStringLiteral("lu%1xikv.tmp").arg(running), ".other.ppt.0a1b2c3d.tmp",
                              "lu1042xikv.tmp", QStringLiteral("lu%1old.tmp").arg(ended)};
    for (const QString& f : gone + kept) ASSERT_TRUE(tvtest::writeAll(decks + "/" + f, "x")) << f.toStdString();
    QFile old(decks + QStringLiteral("/lu%1old.tmp").arg(ended));
    ASSERT_TRUE(old.open(QIODevice::ReadWrite));
    ASSERT_TRUE(old.setFileTime(QDateTime::fromMSecsSinceEpoch(now - 3'600'000), QFileDevice::FileModificationTime));
    old.close();

    EXPECT_EQ(removeUnfinishedStores(records), 2);
    QStringList expected = kept;
    expected.sort();
    EXPECT_EQ(QDir(decks).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
    EXPECT_EQ(QDir(records).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(underWay).fileName()});
    endStoreRecord(underWay);
    EXPECT_FALSE(QFileInfo::exists(underWay));
}

}  // namespace

namespace {

// The program's own write of a user's file: the temporary file beside it, by the names
// writeFileAtomically gives, and nothing a user would name alike.
const Name kBesideTalkKvp[] = {
    {"talk.kvp.Ab3xYz", true},
    {"talk.kvp.000000", true},
    {".tvsave-Q1w2e3", true},  // the road for a name too long for the other
    {"talk.kvp.Ab3xY", false},
    {"talk.kvp.Ab3xYz1", false},
    {"talk.kvp.Ab-xYz", false},
    {"talk.kvp.bak", false},
    {"talk.kvp", false},
    {"talk.kvp~", false},
    {"Talk.kvp.Ab3xYz", false},
    {"other.kvp.Ab3xYz", false},
    {"talk.kvpAb3xYz1", false},
    {".tvsave-Q1w2e", false},
    {"tvsave-Q1w2e3", false},
    {".tvsave-Q1w2e3.bak", false},
};

}  // namespace

TEST(Leftovers, TheProgramsOwnTemporaryFileBesideAUsersFileIsKnownByItsName) {
    for (const Name& n : kBesideTalkKvp) EXPECT_EQ(tv::isAtomicWriteTemporary(n.file, "talk.kvp"), n.leftover) << n.file;

    // What the system's safe save really names beside the target while it writes (on a volume
    // that has unnamed files it names nothing, and a kill leaves nothing there).
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QSaveFile out(dir.filePath("talk.kvp"));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    ASSERT_EQ(out.write("x"), 1);
    ASSERT_TRUE(out.flush());
    for (const QString& during : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden))
        EXPECT_TRUE(tv::isAtomicWriteTemporary(during, "talk.kvp")) << during.toStdString();
    out.cancelWriting();
}

// A record of the program's own write whose program no longer runs takes the temporary file it
// left beside the user's file away, when it was written while that write could run; a file a
// write under way in the same folder could own waits, with the record, until that one returned.
TEST(Leftovers, ARecordOfAnEndedProgramsWriteTakesItsTemporaryFileAway) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString talks = dir.filePath("talks"), records = dir.filePath("records");
    ASSERT_TRUE(QDir().mkpath(talks));
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const StoreRecord ended{talks + "/talk.kvp", 99'999'999, now - 2000, 3'600'000};
    const StoreRecord underWay{talks + "/live.kvp", QCoreApplication::applicationPid(), now - 1000, 3'600'000};
    ASSERT_FALSE(beginStoreRecord(records, ended).isEmpty());
    const QString live = beginStoreRecord(records, underWay);
    ASSERT_FALSE(live.isEmpty());
    const QStringList gone = {"talk.kvp.Ab3xYz"};
    const QStringList waiting = {".tvsave-Q1w2e3"};  // of either write, by its name
    const QStringList kept = {"talk.kvp", "talk.kvp.bak", "other.kvp.Ab3xYz", "live.kvp.Zx8Cv7", "talk.kvp.Old123"};
    for (const QString& f : gone + waiting + kept) ASSERT_TRUE(tvtest::writeAll(talks + "/" + f, "x")) << f.toStdString();
    QFile old(talks + "/talk.kvp.Old123");  // there before the write began
    ASSERT_TRUE(old.open(QIODevice::ReadWrite));
    ASSERT_TRUE(old.setFileTime(QDateTime::fromMSecsSinceEpoch(now - 7'200'000), QFileDevice::FileModificationTime));
    old.close();

    EXPECT_EQ(removeUnfinishedStores(records), 1);
    QStringList expected = waiting + kept;
    expected.sort();
    EXPECT_EQ(QDir(talks).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
    EXPECT_EQ(QDir(records).entryList(QDir::Files).size(), 2) << "the ended write's record went before its files";

    // The write under way returns: the next pass takes what waited, and the record with it.
    endStoreRecord(live);
    EXPECT_EQ(removeUnfinishedStores(records), 1);
    expected = kept;
    expected.sort();
    EXPECT_EQ(QDir(talks).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
    EXPECT_TRUE(QDir(records).entryList(QDir::Files).isEmpty());
}

// A file of an ended store that cannot be removed (its folder on a volume that is read-only now)
// keeps the record, so that it is still known as the store's: the pass once the folder may be
// written again takes it, and the record with it.
TEST(Leftovers, AStoresFileThatCannotBeRemovedKeepsItsRecordForALaterPass) {
    tvtest::SmallVolume volume(256);
    if (!volume.available()) GTEST_SKIP() << "no small volume here";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString records = dir.filePath("records");
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const StoreRecord ended{volume.filePath("talk.ppt"), 99'999'999, now - 2000, 120'000};
    const QString record = beginStoreRecord(records, ended);
    ASSERT_FALSE(record.isEmpty());
    const QString left = volume.filePath(QStringLiteral("lu%1xikv.tmp").arg(ended.writerPid));
    ASSERT_TRUE(tvtest::writeAll(left, "x"));
    ASSERT_TRUE(volume.makeReadOnly());

    EXPECT_EQ(removeUnfinishedStores(records), 0);
    EXPECT_TRUE(QFileInfo::exists(left));
    EXPECT_TRUE(QFileInfo::exists(record)) << "the record went with its store's file still there";

    ASSERT_EQ(::mount("tmpfs", QFile::encodeName(volume.path()).constData(), "tmpfs", MS_REMOUNT, nullptr), 0);
    EXPECT_EQ(removeUnfinishedStores(records), 1);
    EXPECT_FALSE(QFileInfo::exists(left));
    EXPECT_FALSE(QFileInfo::exists(record));
}
