#include "core/errornumbers.h"
#include "core/fileutil.h"
#include "support/small_volume.h"
#include "support/test_util.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

const QChar NUL(0);

TEST(FileUtil, StringHelpers) {
    struct Case { QString in, trimmed; };
    const Case trims[] = {
        {QString("abc  ") + NUL + NUL + " ", "abc"},
        {"a b  ", "a b"},
        {"   ", ""},
        {"", ""},
        {QString("a") + NUL + "b ", QString("a") + NUL + "b"},  // inner NUL stays
    };
    for (const Case& c : trims) EXPECT_EQ(tv::trimFixed(c.in), c.trimmed) << c.in.toStdString();

    EXPECT_EQ(tv::removeColon("C:\\a:b"), "C\\ab");
    EXPECT_EQ(tv::removeColon("::"), "");
    EXPECT_EQ(tv::removeColon("none"), "none");
}

TEST(FileUtil, FileTitleAndExtension) {
    struct Title { QString path, title; };
    const Title titles[] = {
        {"C:\\x\\pic.BMP", "pic"},   {"C:\\x\\pic.jpg", "pic.jpg"}, {"name", "name"},
        {"/home/u/pic.bmp", "pic"}, {"/lib/a.bmp/b", "b"},          {"/lib/mixed\\deck.ppt", "deck.ppt"},
    };
    for (const Title& c : titles) EXPECT_EQ(tv::getFileTitle(c.path), c.title) << c.path.toStdString();

    struct Ext { QString in, out; };
    const Ext exts[] = {
        {"slides.ppt", "slides"},          {"page.html", "page"},   {"a.b\\c", "a"},
        {"name.jpeg2", "name.jpeg2"},      {"archive.tar.gz", "archive.tar"},
        {"a.", "a"},                       {"noext", "noext"},      {"/lib/deck.ppt", "/lib/deck"},
    };
    for (const Ext& c : exts) EXPECT_EQ(tv::removeExtension(c.in), c.out) << c.in.toStdString();
}

TEST(FileUtil, FileNameAndFolderPath) {
    struct Case { QString path, name, folder; };
    const Case cases[] = {
        {"C:\\dir\\file.ppt", "file.ppt", "C:\\dir\\"},
        {"C:\\file", "file", "C:\\"},
        {"C:\\", "", "C:\\"},
        {"file.ppt", "file.ppt", ""},
        {"/home/u/deck.ppt", "deck.ppt", "/home/u/"},
        {"/deck.ppt", "deck.ppt", "/"},
        {"/home/u\\mixed.ppt", "mixed.ppt", "/home/u\\"},
        // Multi-selection results of an open-file dialog: folder, NUL, names separated by NULs.
        {QString("/lib/dir") + NUL + "a.ppt" + NUL + "b.ppt", QString("a.ppt") + NUL + "b.ppt", "/lib/dir/"},
        {QString("C:\\dir") + NUL + "a" + NUL + "b", QString("a") + NUL + "b", "C:\\dir\\"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tv::getFileName(c.path), c.name) << c.path.toStdString();
        EXPECT_EQ(tv::getFolderPath(c.path), c.folder) << c.path.toStdString();
    }
}

TEST(FileUtil, ThumbnailPaths) {
    const tv::BankSlideNames slide{"/lib/Talks/deck.ppt", "slide:3.jpg"};
    EXPECT_EQ(tv::getThumbnailPath("/app", "bank", "x_", "ppt", slide), "/app/thumbnails/ppt/deck/x_slide3.jpg");
    EXPECT_EQ(tv::getThumbnailPath("/app", "bank", "", "doc", {"C:\\lib\\report.ppw", "t.jpg"}),
              "/app/thumbnails/doc/report/t.jpg");
    EXPECT_EQ(tv::getThumbnailPath("/app", "Bank", "", "ppt", slide), "");
    EXPECT_EQ(tv::getThumbnailPath("/app", "show", "", "ppt", slide), "");  // the running program's own
    EXPECT_EQ(tv::appFile("/app//", "/temp/tmp.kvg"), "/app/temp/tmp.kvg");
}

TEST(FileUtil, CountFilesCountsVisiblePlainFilesMatchingThePattern) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* name : {"a.jpg", "b.jpg", "c.txt", ".hidden.jpg", "E.JPG"})
        ASSERT_TRUE(tvtest::writeAll(dir.filePath(name), "x"));
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.jpg"));

    struct Case { QString pattern; int count; };
    const Case cases[] = {{"*.jpg", 2}, {"", 4}, {"*", 4}, {"?.txt", 1}, {"*.png", 0}};
    for (const Case& c : cases) EXPECT_EQ(tv::countFiles(dir.path(), c.pattern), c.count) << c.pattern.toStdString();
    EXPECT_EQ(tv::countFiles(dir.filePath("missing")), 0);
    EXPECT_EQ(tv::countFiles(""), 0);
}

TEST(FileUtil, MakeFoldersCreatesEveryLevelUnderTheRoot) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.path() + "/";
    auto isDir = [&](const QString& rel) { return QFileInfo(dir.filePath(rel)).isDir(); };

    EXPECT_TRUE(tv::makeFolders(root, "a/b/c.htm"));
    EXPECT_TRUE(isDir("a") && isDir("a/b") && isDir("a/b/c.htm"));

    EXPECT_TRUE(tv::makeFolders(root, "a/b/d/"));  // existing levels pass; a trailing "/" adds nothing
    EXPECT_TRUE(isDir("a/b/d"));
    EXPECT_EQ(QDir(dir.filePath("a/b/d")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 0);

    EXPECT_TRUE(tv::makeFolders(dir.path(), "p\\q"));  // root without a trailing separator, "\" levels
    EXPECT_TRUE(isDir("p/q"));

    // A relative path from outside input cannot climb out of the root.
    QTemporaryDir outer;
    ASSERT_TRUE(QDir(outer.path()).mkdir("root"));
    EXPECT_TRUE(tv::makeFolders(outer.path() + "/root/", "../escape/./z"));
    EXPECT_TRUE(QFileInfo(outer.path() + "/root/escape/z").isDir());
    EXPECT_FALSE(QFileInfo::exists(outer.path() + "/escape"));

    ASSERT_TRUE(tvtest::writeAll(dir.filePath("file"), "x"));
    EXPECT_FALSE(tv::makeFolders(root, "file/sub"));  // a level that is a file: reported, no crash
    EXPECT_FALSE(tv::makeFolders("", "nowhere"));
}

TEST(FileUtil, FreeDiskSpace) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    tv::DiskSpaceInfo info;
    ASSERT_NE(tv::getFreeDiskSpace(dir.path(), info), 0);
    const QStorageInfo storage(dir.path());
    EXPECT_EQ(info.drive, dir.path());
    EXPECT_NEAR(double(info.totalKB), double(storage.bytesTotal()) / 1024, 1.0);
    // Other programs write meanwhile: the free figure only has to be of the right size.
    EXPECT_NEAR(double(info.freeKB), double(storage.bytesAvailable()) / 1024, 1024.0 * 1024);
    EXPECT_NEAR(info.usedFraction + info.freeFraction, 1.0f, 1e-5f);

    info.freeKB = 7;
    EXPECT_EQ(tv::getFreeDiskSpace(dir.filePath("missing/deeper"), info), 0);
    EXPECT_EQ(info.drive, "");
    EXPECT_EQ(info.freeKB, 0);
    EXPECT_EQ(info.totalKB, 0);

    // A volume past 2 TB saturates its KB figures but keeps true fractions.
    const tv::DiskSpaceInfo big = tv::diskSpaceFromBlocks("/big", 4096, 3ULL << 28, 1ULL << 30);  // 3 of 4 TB free
    EXPECT_EQ(big.freeKB, 2147483647);
    EXPECT_EQ(big.totalKB, 2147483647);
    EXPECT_FLOAT_EQ(big.freeFraction, 0.75f);
    EXPECT_FLOAT_EQ(big.usedFraction, 0.25f);
    const tv::DiskSpaceInfo small = tv::diskSpaceFromBlocks("/s", 512, 3, 10);  // 1.5 KB free, 5 KB total
    EXPECT_EQ(small.freeKB, 2);  // halves round to even
    EXPECT_EQ(small.totalKB, 5);
    const tv::DiskSpaceInfo empty = tv::diskSpaceFromBlocks("/e", 4096, 0, 0);
    EXPECT_EQ(empty.usedFraction, 0.0f);
    EXPECT_EQ(empty.freeFraction, 0.0f);
}

TEST(FileUtil, FileTimeComesFromStatAndMissingFilesAreDistinct) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("deck.ppt");
    ASSERT_TRUE(tvtest::writeAll(path, "slides"));
    auto setTime = [&](qint64 secs, long nsec) {
        const timespec times[2] = {{secs, nsec}, {secs, nsec}};
        return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
    };
    // 2020-01-01T00:00:00Z plus 123456700 ns, in 100 ns units since 1601.
    ASSERT_TRUE(setTime(1577836800, 123456700));
    const quint64 expected = 116444736000000000ULL + 1577836800ULL * 10000000ULL + 1234567ULL;

    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);  // read-only: still its true time
    const auto stamp = tv::getFileTimeLocal(path);
    ASSERT_TRUE(stamp.has_value());
    EXPECT_EQ(stamp->value(), expected);
    EXPECT_EQ(stamp->low, quint32(expected & 0xFFFFFFFFu));
    EXPECT_EQ(stamp->high, quint32(expected >> 32));
    EXPECT_EQ(tv::getFileTimeLocal(path), stamp);  // an unchanged file reads the same again

    ASSERT_TRUE(setTime(1577836801, 123456700));
    EXPECT_NE(tv::getFileTimeLocal(path), stamp);

    EXPECT_FALSE(tv::getFileTimeLocal(dir.filePath("missing.ppt")).has_value());
    EXPECT_FALSE(tv::getFileTimeLocal("").has_value());
    // A missing file never equals a real stamp, not even the zero one.
    EXPECT_NE(tv::getFileTimeLocal(dir.filePath("missing.ppt")), std::optional<tv::FileStamp>(tv::FileStamp{}));
}

// A name too long for QSaveFile's temporary name takes another road to the disk: the same failure
// must give the same reason on both, and a failed write leaves the old file.
TEST(FileUtil, WriteFileAtomicallyGivesOneReasonPerFailureOnBothRoads) {
    enum class Fault { None, FullVolume, ReadOnlyVolume };
    const struct { const char* what; Fault fault; qint32 expected; } faults[] = {
        {"a volume with room", Fault::None, tv::kErrNone},
        {"a full volume", Fault::FullVolume, tv::kErrDiskFull},
        {"a read-only volume", Fault::ReadOnlyVolume, tv::kErrPermissionDenied},
    };
    const QString names[] = {"short.dat", QString(tv::kMaxFileNameBytes - 4, 'n') + ".dat"};
    for (const QString& name : names) {
        for (const auto& f : faults) {
            SCOPED_TRACE(std::string(f.what) + ", a name of " + std::to_string(name.size()) + " bytes");
            tvtest::SmallVolume volume(256);
            if (!volume.available()) GTEST_SKIP() << "a small volume cannot be mounted here";
            const QString path = volume.filePath(name);
            ASSERT_EQ(tv::writeFileAtomically(path, "old"), tv::kErrNone);
            if (f.fault == Fault::ReadOnlyVolume) {
                ASSERT_TRUE(volume.makeReadOnly());
            }
            const QByteArray bytes(f.fault == Fault::FullVolume ? 400 * 1024 : 1000, 'x');
            EXPECT_EQ(tv::writeFileAtomically(path, bytes), f.expected);
            EXPECT_EQ(tvtest::readAll(path), f.expected == tv::kErrNone ? bytes : QByteArray("old"));
            EXPECT_EQ(QDir(volume.path()).entryList(QDir::Files | QDir::Hidden), QStringList({name}));
        }
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_EQ(tv::writeFileAtomically(dir.filePath(QString(tv::kMaxFileNameBytes + 1, 'n')), "x"), tv::kErrBadFileName);
    EXPECT_EQ(tv::writeFileAtomically(dir.filePath("missing/x.dat"), "x"), tv::kErrPathNotFound);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}

// A read bounded far above a file's size takes no more memory than the file holds (the bound is
// for files far larger than they should be), and a bound below it reads exactly the bound.
TEST(FileUtil, ABoundedReadTakesNoMoreRoomThanTheFileHolds) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    constexpr qint64 kBound = 16 * 1024 * 1024;
    const struct {
        qint64 size;
        qint64 bound;
    } cases[] = {{0, kBound}, {10, kBound}, {300000, kBound}, {3 * 1024 * 1024 + 5, kBound}, {300000, 1000}, {10, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + " bytes read to " + std::to_string(c.bound));
        QByteArray content(qsizetype(c.size), Qt::Uninitialized);
        for (qsizetype i = 0; i < content.size(); ++i) content[i] = char(i * 7 % 251);
        const QString path = dir.filePath("file.dat");
        ASSERT_TRUE(tvtest::writeAll(path, content));
        qint32 error = -1;
        const QByteArray read = tv::readWholeFile(path, error, c.bound);
        EXPECT_EQ(error, tv::kErrNone);
        EXPECT_EQ(read, content.left(qsizetype(std::min(c.size, c.bound))));
        EXPECT_LE(read.capacity(), std::min(c.size, c.bound));
    }
}

// The cases of a full or read-only volume skip where no volume can be mounted, but never in CI:
// there the volume that cannot be mounted fails the test.
TEST(SmallVolume, AVolumeThatCannotBeMountedFailsTheTestInCI) {
    const QByteArray ci = qgetenv("CI");
    const bool hadCi = qEnvironmentVariableIsSet("CI");
    const QString nowhere = QStringLiteral("/nonexistent/tessavue/mount/point");
    for (const char* value : {"true", "1"}) {
        qputenv("CI", value);
        EXPECT_NONFATAL_FAILURE(EXPECT_FALSE(tvtest::SmallVolume(16, nowhere).available()), "cannot be mounted");
    }
    for (const char* value : {"", "0", "false"}) {
        qputenv("CI", value);
        EXPECT_FALSE(tvtest::SmallVolume(16, nowhere).available()) << value;
    }
    qunsetenv("CI");
    EXPECT_FALSE(tvtest::SmallVolume(16, nowhere).available());
    if (hadCi) qputenv("CI", ci);
}

}  // namespace
