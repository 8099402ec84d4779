// What a save cut short leaves, told by its name alone: only the names the engine and LibreOffice's
// safe save make are ever removed, never a user's file that merely looks alike.
#include "platform/office/leftovers.h"
#include "support/test_util.h"

#include <QDir>
#include <QFileInfo>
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

// In the program's scratch folder: the save-beside files of any target, and LibreOffice's own.
const Name kInScratch[] = {
    {".tmpa7.bmp.0a1b2c3d.tmp", true},
    {".tmpa6.bmp.99999999.tmp", true},
    {".talk.ppt.0a1b2c3d.tmp", true},
    {"lu1042xikv.tmp", true},
    {"lu2173112345.tmp", true},
    {"lu9a.tmp", true},
    {"lu1042xikvabc.tmp", false},  // more than six letters after the process number
    {"lu.tmp", false},
    {"luxikv.tmp", false},  // no process number
    {"lu1042XIKV.tmp", false},
    {"lu1042xikv.tmp.bak", false},
    {"alu1042xikv.tmp", false},
    {"tmpa7.bmp", false},  // the working copy itself (the shut-down deletes it by name)
    {"tmp01.dat", false},
    {".tmpa7.bmp.0A1B2C3D.tmp", false},
    {".tmpa7.bmp.tmp", false},
    {".0a1b2c3d.tmp", false},  // no name before the digits
    {"keep.txt", false},
    {".hidden", false},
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
        EXPECT_TRUE(isScratchLeftover(written));
    }
}

TEST(Leftovers, TheScratchFolderLosesOnlyWhatSavesLeft) {
    for (const Name& n : kInScratch) EXPECT_EQ(isScratchLeftover(n.file), n.leftover) << n.file;

    // On disk: the files of both tables in one folder, and a folder named like a leftover.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QStringList all;
    for (const Name& n : kInScratch) all << n.file;
    for (const Name& n : kBesideTalk) all << n.file;
    all.removeDuplicates();
    for (const QString& f : all) ASSERT_TRUE(tvtest::writeAll(dir.filePath(f), "x")) << f.toStdString();
    ASSERT_TRUE(QDir(dir.path()).mkdir("lu77abc.tmp"));

    const auto expectLeft = [&](const std::function<bool(const QString&)>& removed) {
        for (const QString& f : all) EXPECT_EQ(QFileInfo::exists(dir.filePath(f)), !removed(f)) << f.toStdString();
        EXPECT_TRUE(QFileInfo(dir.filePath("lu77abc.tmp")).isDir());
    };
    // A save of talk.ppt takes its own unfinished saves away, nothing else.
    EXPECT_EQ(removeTemporariesBeside(QFileInfo(dir.filePath("talk.ppt"))), 3);
    expectLeft([](const QString& f) { return isTemporaryBeside(f, "talk.ppt"); });
    // The scratch folder's sweep takes the rest of the leftovers.
    EXPECT_EQ(removeScratchLeftovers(dir.path()), 9);
    expectLeft([](const QString& f) { return isScratchLeftover(f); });
}

}  // namespace
