// The library's file operations over a temporary library: names, renames, deletes, moves and
// copies, and what each leaves on disk when the file system says no.
#include "library/libraryfiles.h"

#include "core/errornumbers.h"
#include "core/file_size_limit.h"
#include "library_fixture.h"
#include "support/ordinary_user.h"
#include "support/test_util.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using libtest::LibraryDir;
using tv::FileOpStatus;

// Returns the marker "<missing>" when the file cannot be opened, so a missing file fails a content
// comparison instead of matching empty contents.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Every entry under a folder, relative, sorted; hidden ones too (a stray temporary file shows).
QStringList tree(const QString& root) {
    QStringList out;
    QDir dir(root);
    // Hidden and System make dot files and other special entries show. NoDotAndDotDot keeps the
    // walk from looping on "." and "..". QDir::Name gives each folder's entries in name order.
    const auto filters = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;
    for (const QString& name : dir.entryList(filters, QDir::Name)) {
        const QString path = dir.filePath(name);
        // QFileInfo::isDir follows symbolic links, so a link to a folder is listed with a trailing
        // "/" and walked like a folder.
        if (QFileInfo(path).isDir()) {
            out << name + "/";
            // Each folder is listed as "name/" and followed at once by its own entries, prefixed
            // with that name. For example, {"A/", "A/t.ppt", "B/"}.
            for (const QString& sub : tree(path)) out << name + "/" + sub;
        } else {
            out << name;
        }
    }
    return out;
}

// Runs the rest of a scope as an ordinary user, so that permissions hold (root ignores them).
// The library is opened up to that user first.
class AsOrdinaryUser {
public:
    // `readOnly`: folders of the library made read-only for that user.
    AsOrdinaryUser(const QString& root, const QStringList& readOnly) {
        // The folders to lock are kept as full paths: the constructor locks them and the
        // destructor unlocks them.
        for (const QString& f : readOnly) readOnly_ << root + "/" + f;
        // Without root, permissions already hold for the current user. So only the listed folders
        // are locked, and no user switch happens (user_ stays empty).
        if (::geteuid() != 0) {
            for (const QString& f : readOnly_) ::chmod(QFile::encodeName(f).constData(), 0555);
            return;
        }
        // As root, every entry is first opened to everyone: folders get 0777 and files get 0666.
        // This lets the ordinary user work in a library that root created.
        tvtest::OrdinaryUser::openWayTo(root);
        for (const QString& rel : tree(root))
            ::chmod(QFile::encodeName(root + "/" + rel).constData(), rel.endsWith('/') ? 0777 : 0666);
        // The lock must come after the blanket chmod above. Otherwise that loop would set the
        // read-only folders back to 0777.
        for (const QString& f : readOnly_) ::chmod(QFile::encodeName(f).constData(), 0555);
        // The user is taken on last, because the chmod calls above act on entries that root
        // created.
        user_.emplace();
    }
    ~AsOrdinaryUser() {
        // The user is dropped before the chmod below, so the unlocking runs as the process's own
        // user again.
        user_.reset();
        // Open again, so the temporary library can be removed.
        for (const QString& f : readOnly_) ::chmod(QFile::encodeName(f).constData(), 0777);
    }
    // The object is not copyable, so the user switch and the unlock in the destructor each happen
    // once.
    AsOrdinaryUser(const AsOrdinaryUser&) = delete;
    AsOrdinaryUser& operator=(const AsOrdinaryUser&) = delete;

private:
    // Stays empty when the process is not root.
    std::optional<tvtest::OrdinaryUser> user_;
    QStringList readOnly_;
};

// A file of the library, its folders made on the way.
void put(const LibraryDir& lib, const QString& relative, const QByteArray& bytes = "x") {
    // A fatal assertion in a helper returns only from put, not from the calling test. Creating the
    // parent folder first lets nested paths such as "L/F/Sub/b.ppt" be written in one call.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(lib.at(relative)).path()));
    lib.file(relative, bytes);
}


// ---- names -----------------------------------------------------------------------------------

TEST(LibraryNames, RefusedNames) {
    // Expected fault for each name. "../up" must report Separator, not DotDot, and ".hidden"
    // counts as DotDot because it starts with a dot. A name of only spaces counts as Empty, and
    // 256 characters is TooLong.
    const struct { QString name; tv::NameFault fault; } cases[] = {
        {"Report", tv::NameFault::None},
        {"Q3 results (final)", tv::NameFault::None},
        {"Über", tv::NameFault::None},
        {"", tv::NameFault::Empty},
        {"   ", tv::NameFault::Empty},
        {"a/b", tv::NameFault::Separator},
        {"a\\b", tv::NameFault::Separator},
        {"../up", tv::NameFault::Separator},
        {"..", tv::NameFault::DotDot},
        {".", tv::NameFault::DotDot},
        {".hidden", tv::NameFault::DotDot},
        {"a:b", tv::NameFault::IllegalCharacter},
        {"what?", tv::NameFault::IllegalCharacter},
        {"a*", tv::NameFault::IllegalCharacter},
        {"<x>", tv::NameFault::IllegalCharacter},
        {"tab\there", tv::NameFault::IllegalCharacter},
        {QString(256, 'x'), tv::NameFault::TooLong},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(tv::checkLibraryName(c.name), c.fault);
        // Every fault has a message, and only None has an empty one.
        EXPECT_EQ(tv::nameFaultText(c.fault).isEmpty(), c.fault == tv::NameFault::None);
    }
}

// Numbering starts at 1. The names passed in are tree names, and "new FOLDER1" blocks 1, so the
// comparison ignores case.
TEST(LibraryNames, NewFolderTakesTheFirstFreeNumber) {
    LibraryDir lib;
    lib.folder("L");
    EXPECT_EQ(tv::nextNewFolderName(lib.at("L"), {}), "New folder1");
    EXPECT_EQ(tv::nextNewFolderName(lib.at("L"), {"New folder1"}), "New folder2");
    EXPECT_EQ(tv::nextNewFolderName(lib.at("L"), {"new FOLDER1", "New folder2"}), "New folder3");
    // One that is on disk but not in the tree yet is seen too.
    lib.folder("L/New folder1");
    EXPECT_EQ(tv::nextNewFolderName(lib.at("L"), {}), "New folder2");

    // createNewFolder makes the folder on disk and returns its path, so the next call moves on
    // from 2 to 3.
    const tv::FileOpResult first = tv::createNewFolder(lib.at("L"), {});
    ASSERT_TRUE(first.ok());
    EXPECT_EQ(first.path, lib.at("L/New folder2"));
    EXPECT_TRUE(QFileInfo(first.path).isDir());
    EXPECT_EQ(tv::createNewFolder(lib.at("L"), {}).path, lib.at("L/New folder3"));
    // A parent folder that does not exist reports CopyFailed, not SourceMissing.
    EXPECT_EQ(tv::createNewFolder(lib.at("missing"), {}).status, FileOpStatus::CopyFailed);
}

TEST(LibraryNames, CompanionsAndSheets) {
    // The order is item, companion, item sheet, companion sheet. A .doc pairs with .ppw, and every
    // member has a ".kvg" sheet.
    EXPECT_EQ(tv::itemFamily("/l/Report.doc"),
              QStringList({"/l/Report.doc", "/l/Report.ppw", "/l/Report.doc.kvg", "/l/Report.ppw.kvg"}));
    // The extension ".XLS" is matched in any case, yet kept as written in the family's names. It
    // pairs with .ppx.
    EXPECT_EQ(tv::itemFamily("/l/Sheet.XLS"),
              QStringList({"/l/Sheet.XLS", "/l/Sheet.ppx", "/l/Sheet.XLS.kvg", "/l/Sheet.ppx.kvg"}));
    EXPECT_EQ(tv::itemFamily("/l/web.kv3"), QStringList({"/l/web.kv3", "/l/web.pph", "/l/web.kv3.kvg", "/l/web.pph.kvg"}));
    // A .ppt or a .kvp has no companion: only the item and its sheet.
    EXPECT_EQ(tv::itemFamily("/l/talk.ppt"), QStringList({"/l/talk.ppt", "/l/talk.ppt.kvg"}));
    EXPECT_EQ(tv::itemFamily("/l/show.kvp"), QStringList({"/l/show.kvp", "/l/show.kvp.kvg"}));
}

// ---- rename ----------------------------------------------------------------------------------

struct RenameCase {
    const char* what;
    // An entry ending in "/" is made as a folder; any other is a file whose contents are its own
    // name.
    QStringList before;   // files under L
    QString old;          // the entry renamed
    bool folder;
    QString typed;
    // Relative to L here; the loop turns them into full paths before the call.
    QStringList taken;    // other tree paths, relative to L
    FileOpStatus status;
    // Compared after sorting against the full listing, so any leftover or extra file fails the
    // case.
    QStringList after;    // the whole of L afterwards
};

TEST(LibraryRename, Table) {
    // Notable rows: "report.PPT" gains ".ppt" because the extension match is case-sensitive. The
    // stale "b.ppt.kvg" is removed when a.ppt becomes b.ppt. Typing the current base name counts
    // as a clash, and nothing moves.
    const RenameCase cases[] = {
        {"an item keeps its extension and takes its sheet", {"talk.ppt", "talk.ppt.kvg", "other.ppt"},
         "talk.ppt", false, "Report", {}, FileOpStatus::Done, {"Report.ppt", "Report.ppt.kvg", "other.ppt"}},
        {"the extension typed is not doubled", {"talk.ppt"}, "talk.ppt", false, "Report.ppt", {},
         FileOpStatus::Done, {"Report.ppt"}},
        {"the extension compares exactly", {"talk.ppt"}, "talk.ppt", false, "report.PPT", {},
         FileOpStatus::Done, {"report.PPT.ppt"}},
        {"a document takes its companion and both sheets",
         {"doc.doc", "doc.ppw", "doc.doc.kvg", "doc.ppw.kvg"}, "doc.doc", false, "Minutes", {},
         FileOpStatus::Done, {"Minutes.doc", "Minutes.doc.kvg", "Minutes.ppw", "Minutes.ppw.kvg"}},
        {"a web capture takes its companion", {"w.kv3", "w.pph"}, "w.kv3", false, "Pages", {},
         FileOpStatus::Done, {"Pages.kv3", "Pages.pph"}},
        {"a stale sheet under the new name goes", {"a.ppt", "b.ppt.kvg"}, "a.ppt", false, "b", {},
         FileOpStatus::Done, {"b.ppt"}},
        {"a folder appends nothing", {"F/x.ppt"}, "F", true, "Renamed", {}, FileOpStatus::Done,
         {"Renamed/", "Renamed/x.ppt"}},
        {"the unchanged name exists", {"talk.ppt", "talk.ppt.kvg"}, "talk.ppt", false, "talk", {},
         FileOpStatus::NameExists, {"talk.ppt", "talk.ppt.kvg"}},
        {"a name the tree holds exists", {"talk.ppt"}, "talk.ppt", false, "b", {"b.ppt"},
         FileOpStatus::NameExists, {"talk.ppt"}},
        {"a name on disk exists", {"a.ppt", "b.ppt"}, "a.ppt", false, "b", {}, FileOpStatus::NameExists,
         {"a.ppt", "b.ppt"}},
        {"a companion left under the new name is not overwritten", {"a.doc", "a.ppw", "b.ppw"}, "a.doc",
         false, "b", {}, FileOpStatus::NameExists, {"a.doc", "a.ppw", "b.ppw"}},
        {"a folder name on disk exists", {"F/", "G/"}, "F", true, "G", {}, FileOpStatus::NameExists, {"F/", "G/"}},
        {"an empty name", {"talk.ppt"}, "talk.ppt", false, "", {}, FileOpStatus::InvalidName, {"talk.ppt"}},
        {"only the extension", {"talk.ppt"}, "talk.ppt", false, ".ppt", {}, FileOpStatus::InvalidName, {"talk.ppt"}},
        {"a path into another folder", {"F/", "talk.ppt"}, "talk.ppt", false, "F/x", {}, FileOpStatus::InvalidName,
         {"F/", "talk.ppt"}},
        {"a climb out of the library", {"talk.ppt"}, "talk.ppt", false, "../../x", {}, FileOpStatus::InvalidName,
         {"talk.ppt"}},
        {"a folder named ..", {"F/"}, "F", true, "..", {}, FileOpStatus::InvalidName, {"F/"}},
        {"a character no file name holds", {"talk.ppt"}, "talk.ppt", false, "a|b", {}, FileOpStatus::InvalidName,
         {"talk.ppt"}},
        {"an item that is gone", {}, "gone.ppt", false, "x", {}, FileOpStatus::SourceMissing, {}},
    };
    for (const RenameCase& c : cases) {
        SCOPED_TRACE(c.what);
        LibraryDir lib;
        lib.folder("L");
        for (const QString& f : c.before) {
            // File contents equal their names, so a swapped rename would show in the contents.
            if (f.endsWith('/')) lib.folder("L/" + f);
            else put(lib, "L/" + f, f.toUtf8());
        }
        QStringList taken;
        for (const QString& t : c.taken) taken << lib.at("L/" + t);
        // taken holds full paths, the same form as the path of the entry renamed.
        const tv::FileOpResult r = tv::renameLibraryEntry(lib.at("L/" + c.old), c.typed, c.folder, taken);
        EXPECT_EQ(r.status, c.status);
        QStringList expected = c.after;
        expected.sort();
        EXPECT_EQ(tree(lib.at("L")), expected);
        // A path is checked only on success: a refused rename returns no path to look at.
        if (r.ok()) {
            EXPECT_TRUE(QFileInfo::exists(r.path));
        }
    }
}

// Different contents in each file prove that each one was renamed to its own new name, not
// shuffled among the family.
TEST(LibraryRename, ContentsTravelWithTheirNames) {
    LibraryDir lib;
    put(lib, "a.doc", "document");
    put(lib, "a.ppw", "companion");
    put(lib, "a.doc.kvg", "sheet");
    ASSERT_TRUE(tv::renameLibraryEntry(lib.at("a.doc"), "b", false).ok());
    EXPECT_EQ(readAll(lib.at("b.doc")), "document");
    EXPECT_EQ(readAll(lib.at("b.ppw")), "companion");
    EXPECT_EQ(readAll(lib.at("b.doc.kvg")), "sheet");
}

// ---- delete ----------------------------------------------------------------------------------

TEST(LibraryDelete, AnItemGoesWithItsCompanionAndSheets) {
    // Deleting r.doc takes r.ppw and both sheets but leaves the r.xls family. Deleting s.ppt takes
    // its sheet. keep.ppt always stays.
    const struct { const char* item; QStringList after; } cases[] = {
        {"r.doc", {"keep.ppt", "r.xls", "r.xls.kvg", "s.ppt", "s.ppt.kvg"}},
        {"r.xls", {"keep.ppt", "r.doc", "r.doc.kvg", "r.ppw", "r.ppw.kvg", "s.ppt", "s.ppt.kvg"}},
        {"s.ppt", {"keep.ppt", "r.doc", "r.doc.kvg", "r.ppw", "r.ppw.kvg", "r.xls", "r.xls.kvg"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        LibraryDir lib;
        // Every file holds the default "x"; only which names survive matters here.
        for (const char* f : {"r.doc", "r.doc.kvg", "r.ppw", "r.ppw.kvg", "r.xls", "r.xls.kvg", "s.ppt",
                              "s.ppt.kvg", "keep.ppt"})
            put(lib, f);
        EXPECT_TRUE(tv::deleteLibraryItem(lib.at(c.item)).ok());
        EXPECT_EQ(tree(lib.path()), c.after);
    }
}

// A folder holding a folder is refused before anything is removed, not even its own files. A
// folder of files only goes whole, including a hidden file and a non-library .txt.
TEST(LibraryDelete, AFolderWithAFolderInsideIsRefusedWholeAndAnEmptyOneGoes) {
    LibraryDir lib;
    put(lib, "L/F/a.ppt");
    put(lib, "L/F/a.ppt.kvg");
    lib.folder("L/F/Sub");
    put(lib, "L/F/Sub/b.ppt");
    const QStringList before = tree(lib.at("L"));
    const tv::FileOpResult refused = tv::deleteLibraryFolder(lib.at("L/F"));
    EXPECT_EQ(refused.status, FileOpStatus::HasSubfolders);
    EXPECT_EQ(tree(lib.at("L")), before);  // nothing at all was deleted

    put(lib, "L/G/a.ppt");
    put(lib, "L/G/.hidden");
    put(lib, "L/G/notes.txt");
    EXPECT_TRUE(tv::deleteLibraryFolder(lib.at("L/G")).ok());
    EXPECT_FALSE(QFileInfo::exists(lib.at("L/G")));
    // Once G is gone, L lists exactly as it did before G was made.
    EXPECT_EQ(tree(lib.at("L")), before);
}

// ---- copy and move ---------------------------------------------------------------------------

TEST(LibraryCopy, OntoItselfNothingIsWritten) {
    LibraryDir lib;
    put(lib, "L/a.ppt", "precious");
    // A symbolic link to L gives a third spelling of the same file.
    ASSERT_EQ(::symlink(QFile::encodeName(lib.at("L")).constData(), QFile::encodeName(lib.at("alias")).constData()), 0);
    // The exact path, a path with "./" and a path through the link all name the source. Each must
    // be found to be the same file, so a plain string comparison of paths would not pass.
    for (const QString& dest : {lib.at("L/a.ppt"), lib.at("L/./a.ppt"), lib.at("alias/a.ppt")}) {
        SCOPED_TRACE(dest.toStdString());
        EXPECT_EQ(tv::copyFileVerified(lib.at("L/a.ppt"), dest).status, FileOpStatus::SameFile);
        EXPECT_EQ(readAll(lib.at("L/a.ppt")), "precious");
    }
    // No temporary file was left beside the original.
    EXPECT_EQ(tree(lib.at("L")), QStringList({"a.ppt"}));
}

TEST(LibraryCopy, ACopyReplacesTheDestinationWhole) {
    LibraryDir lib;
    // 3 << 20 is 3,145,728 bytes, which is 768 blocks of 4096.
    QByteArray big(3 << 20, 'x');
    // The first byte of each block holds its block number. The char cast wraps, so the marks
    // repeat every 256 blocks, but a block written out of place still differs from its neighbours.
    for (int i = 0; i < big.size(); i += 4096) big[i] = char(i / 4096);
    put(lib, "src/a.ppt", big);
    put(lib, "L/a.ppt", "older");
    std::vector<qint64> seen;
    const tv::FileOpResult r =
        tv::copyFileVerified(lib.at("src/a.ppt"), lib.at("L/a.ppt"), [&](qint64 done, qint64 total) {
            EXPECT_EQ(total, big.size());
            seen.push_back(done);
        });
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(readAll(lib.at("L/a.ppt")), big);
    EXPECT_EQ(seen.back(), big.size());
    // The old contents "older" are gone, and no side file is left.
    EXPECT_EQ(tree(lib.at("L")), QStringList({"a.ppt"}));
}

TEST(LibraryMove, OneFileSystemCarriesTheFamily) {
    LibraryDir lib;
    // Each file's contents are its own path, so a moved file shows where it came from.
    for (const char* f : {"A/r.doc", "A/r.ppw", "A/r.doc.kvg", "A/r.ppw.kvg", "A/t.ppt"}) put(lib, f, f);
    lib.folder("B");
    // The family of four moves together; t.ppt is not part of it and stays in A.
    const tv::FileOpResult r = tv::moveLibraryItem(lib.at("A/r.doc"), lib.at("B"), false);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.path, lib.at("B/r.doc"));
    EXPECT_EQ(tree(lib.path()), QStringList({"A/", "A/t.ppt", "B/", "B/r.doc", "B/r.doc.kvg", "B/r.ppw", "B/r.ppw.kvg"}));
    EXPECT_EQ(readAll(lib.at("B/r.ppw")), "A/r.ppw");

    // Into the folder it lies in: nothing to do.
    EXPECT_EQ(tv::moveLibraryItem(lib.at("A/t.ppt"), lib.at("A"), false).status, FileOpStatus::SameFile);
    EXPECT_EQ(readAll(lib.at("A/t.ppt")), "A/t.ppt");
}

TEST(LibraryMove, AClashIsAskedAboutFirst) {
    LibraryDir lib;
    put(lib, "A/r.doc", "new");
    put(lib, "A/r.ppw", "new companion");
    put(lib, "B/r.doc", "old");
    put(lib, "B/r.doc.kvg", "old sheet");
    // Without overwrite, a clash is refused, and both the source and the old destination keep
    // their contents.
    EXPECT_EQ(tv::moveLibraryItem(lib.at("A/r.doc"), lib.at("B"), false).status, FileOpStatus::NameExists);
    EXPECT_EQ(readAll(lib.at("A/r.doc")), "new");
    EXPECT_EQ(readAll(lib.at("B/r.doc")), "old");

    ASSERT_TRUE(tv::moveLibraryItem(lib.at("A/r.doc"), lib.at("B"), true).ok());
    // With overwrite, B/r.doc is replaced and r.ppw joins it. B/r.doc.kvg is removed because the
    // moved item had no sheet. A is left empty.
    EXPECT_EQ(tree(lib.path()), QStringList({"A/", "B/", "B/r.doc", "B/r.ppw"}));  // the old sheet was stale
    EXPECT_EQ(readAll(lib.at("B/r.doc")), "new");
}

// A folder on another file system than the temporary folder, when the machine has one.
QString otherFileSystem(const QString& than) {
    // Both are zeroed. The stat of `than` is not checked, so a failed call leaves st_dev at zero.
    struct stat a {}, b {};
    ::stat(QFile::encodeName(than).constData(), &a);
    for (const char* candidate : {"/dev/shm", "/run/user", "/run"}) {
        // A candidate must exist, lie on a device other than `than`, and be writable. Otherwise
        // the next one is tried.
        if (::stat(candidate, &b) == 0 && a.st_dev != b.st_dev && ::access(candidate, W_OK) == 0) return candidate;
    }
    // An empty string means no such folder; the caller skips its test.
    return QString();
}

TEST(LibraryMove, AcrossFileSystemsTheSourceGoesOnlyAfterEveryCopy) {
    LibraryDir lib;
    const QString other = otherFileSystem(lib.path());
    // The move across file systems can only be tested where a second one exists.
    if (other.isEmpty()) GTEST_SKIP() << "one file system only";
    // QTemporaryDir replaces the XXXXXX with random characters and removes the folder when `away`
    // goes out of scope.
    QTemporaryDir away(other + "/tv-move-XXXXXX");
    ASSERT_TRUE(away.isValid());
    for (const char* f : {"A/r.xls", "A/r.ppx", "A/r.xls.kvg"}) put(lib, f, f);

    ASSERT_TRUE(tv::moveLibraryItem(lib.at("A/r.xls"), away.path(), false).ok());
    // The family here has three members: there is no r.ppx.kvg to carry.
    EXPECT_EQ(tree(away.path()), QStringList({"r.ppx", "r.xls", "r.xls.kvg"}));
    EXPECT_EQ(readAll(away.path() + "/r.ppx"), "A/r.ppx");
    EXPECT_EQ(tree(lib.at("A")), QStringList());

    // The disk fills while the companion is copied: the copies go, the sources stay.
    put(lib, "A/s.doc", QByteArray(64, 'd'));
    put(lib, "A/s.ppw", QByteArray(4096, 'p'));
    {
        tvtest::FileSizeLimit limit(1024);
        ASSERT_TRUE(limit.active());
        const tv::FileOpResult r = tv::moveLibraryItem(lib.at("A/s.doc"), away.path(), false);
        EXPECT_EQ(r.status, FileOpStatus::CopyFailed);
        EXPECT_EQ(r.error, tv::kErrDiskFull);
    }
    // Both sources remain, and away holds no s.* file, so the item's copy was removed as well.
    EXPECT_EQ(tree(lib.at("A")), QStringList({"s.doc", "s.ppw"}));
    EXPECT_EQ(readAll(lib.at("A/s.ppw")), QByteArray(4096, 'p'));
    EXPECT_EQ(tree(away.path()), QStringList({"r.ppx", "r.xls", "r.xls.kvg"}));
}

// ---- faults ----------------------------------------------------------------------------------

TEST(LibraryFaults, AFullDiskDuringACopyLeavesTheOldDestination) {
    LibraryDir lib;
    put(lib, "src/big.ppt", QByteArray(8192, 'b'));
    put(lib, "L/big.ppt", "the old one");
    tv::FileOpResult r;
    {
        tvtest::FileSizeLimit limit(4096);
        ASSERT_TRUE(limit.active());
        // r is assigned inside the scope, so the limit is lifted before the checks below run.
        r = tv::copyFileVerified(lib.at("src/big.ppt"), lib.at("L/big.ppt"));
    }
    EXPECT_EQ(r.status, FileOpStatus::CopyFailed);
    EXPECT_EQ(r.error, tv::kErrDiskFull);
    EXPECT_EQ(readAll(lib.at("L/big.ppt")), "the old one");
    // The failed copy left no temporary file in L, only the old destination.
    EXPECT_EQ(tree(lib.at("L")), QStringList({"big.ppt"}));  // no half-written file left
    EXPECT_EQ(readAll(lib.at("src/big.ppt")), QByteArray(8192, 'b'));
}

TEST(LibraryFaults, ASourceThatGoesOrChangesIsNotCopied) {
    LibraryDir lib;
    lib.folder("L");
    // Gone before the copy starts.
    tv::FileOpResult r = tv::copyFileVerified(lib.at("src/gone.ppt"), lib.at("L/gone.ppt"));
    EXPECT_EQ(r.status, FileOpStatus::SourceMissing);
    EXPECT_EQ(r.error, tv::kErrFileNotFound);

    // Cut short while it is read: the copy is not whole and is not kept.
    put(lib, "src/shrinks.ppt", QByteArray(3 << 20, 's'));
    // The callback cuts the source to 100 bytes during the copy, and does so again at every later
    // report.
    r = tv::copyFileVerified(lib.at("src/shrinks.ppt"), lib.at("L/shrinks.ppt"), [&](qint64, qint64) {
        QFile::resize(lib.at("src/shrinks.ppt"), 100);
    });
    EXPECT_EQ(r.status, FileOpStatus::CopyFailed);

    // Deleted while it is read: every byte still comes from the open file, so the copy is whole.
    put(lib, "src/deleted.ppt", QByteArray(3 << 20, 'd'));
    // The file is unlinked at the first progress report. On POSIX, an open descriptor keeps
    // reading the unlinked file's data.
    r = tv::copyFileVerified(lib.at("src/deleted.ppt"), lib.at("L/deleted.ppt"),
                             [&](qint64, qint64) { QFile::remove(lib.at("src/deleted.ppt")); });
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(readAll(lib.at("L/deleted.ppt")), QByteArray(3 << 20, 'd'));
    // shrinks.ppt is absent: the failed copy above left nothing in L.
    EXPECT_EQ(tree(lib.at("L")), QStringList({"deleted.ppt"}));
}

TEST(LibraryFaults, AReadOnlyFolderRefusesAndKeepsEverything) {
    LibraryDir lib;
    for (const char* f : {"L/Locked/a.doc", "L/Locked/a.ppw", "L/Locked/a.doc.kvg", "L/Open/b.ppt"}) put(lib, f, f);
    lib.folder("L/Locked/Empty");
    lib.folder("L/Locked/Gone");
    // The lock and the user switch last until the end of the test. Locked gets 0555, and Open
    // stays writable.
    AsOrdinaryUser user(lib.path(), {"L/Locked"});
    // Taken after locking, so every operation below must leave L exactly as listed here.
    const QStringList before = tree(lib.at("L"));

    // Each operation touches Locked as source, destination or parent. Each must report
    // AccessDenied with the access error and change nothing, not even in Open.
    const struct { const char* what; std::function<tv::FileOpResult()> op; } cases[] = {
        {"rename in it", [&] { return tv::renameLibraryEntry(lib.at("L/Locked/a.doc"), "x", false); }},
        {"delete from it", [&] { return tv::deleteLibraryItem(lib.at("L/Locked/a.doc")); }},
        {"move out of it", [&] { return tv::moveLibraryItem(lib.at("L/Locked/a.doc"), lib.at("L/Open"), false); }},
        {"move into it", [&] { return tv::moveLibraryItem(lib.at("L/Open/b.ppt"), lib.at("L/Locked"), false); }},
        {"copy into it", [&] { return tv::copyFileVerified(lib.at("L/Open/b.ppt"), lib.at("L/Locked/b.ppt")); }},
        {"new folder in it", [&] { return tv::createNewFolder(lib.at("L/Locked"), {}); }},
        {"delete a folder in it", [&] { return tv::deleteLibraryFolder(lib.at("L/Locked/Gone")); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const tv::FileOpResult r = c.op();
        EXPECT_EQ(r.status, FileOpStatus::AccessDenied);
        EXPECT_EQ(r.error, tv::kErrPathFileAccess);
        EXPECT_EQ(tree(lib.at("L")), before);
    }
}

TEST(LibraryAdd, PleaseWaitAboveTwoMillionBytes) {
    // More than 2,000,000 bytes shows the wait; exactly 2,000,000 does not.
    EXPECT_FALSE(tv::addShowsPleaseWait(2000000, "/home/u"));
    EXPECT_TRUE(tv::addShowsPleaseWait(2000001, "/home/u"));
    EXPECT_FALSE(tv::addShowsPleaseWait(0, "/media"));
    // Drive-letter paths such as "A:" and "b:/decks" show it even for 10 bytes. "/media" with 0
    // bytes does not.
    EXPECT_TRUE(tv::addShowsPleaseWait(10, "A:"));
    EXPECT_TRUE(tv::addShowsPleaseWait(10, "b:/decks"));
}

}  // namespace
