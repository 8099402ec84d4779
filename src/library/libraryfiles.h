#pragma once
// The library's files on disk: new folders, renaming, deleting, moving and copying items with the
// files that travel with them. No widget and no office engine here; the tree commands
// (librarycommands.h) ask the questions and show the messages, these functions only act and
// say what came of it.
//
// An item is a library file (".ppt", ".kvp", ".doc", ".xls", ".kv3", ".kv4"). Beside it, under
// its name, may stand its companion presentation (".ppw" beside a ".doc", ".ppx" beside an
// ".xls", ".pph" beside a ".kv3") and the thumbnail sheets of the item and of its companion
// ("talk.ppt.kvg", "report.ppw.kvg"). Renaming, moving and deleting an item takes all of them
// along.
//
// Rules kept by every function: a user's file is never lost. A copy is written to a temporary
// file in the destination folder, read back and compared, and only then renamed to its name; a
// source is deleted only after every copy is complete; a refused operation leaves everything as
// it was.
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>

namespace tv {

enum class FileOpStatus {
    Done,
    NameExists,     // the name is taken in that folder
    InvalidName,    // see checkLibraryName
    AccessDenied,   // the file system refused: no permission, a read-only folder or volume
    HasSubfolders,  // a folder holding folders is not deleted
    SourceMissing,  // the file to copy, move or rename is not there
    CopyFailed,     // the copy could not be written or did not read back the same
    SameFile,       // source and destination are one file, or the item is already there
};

struct FileOpResult {
    FileOpStatus status = FileOpStatus::Done;
    qint32 error = 0;  // the error number (core/errornumbers.h) of a failure; 0 when done
    QString path;      // what the operation made: the new folder, the renamed or copied path
    bool ok() const { return status == FileOpStatus::Done; }
};

// What is wrong with a name typed for a file or folder.
enum class NameFault {
    None,
    Empty,             // nothing, only blanks, or only the extension
    Separator,         // "/" or "\": the name would reach into another folder
    DotDot,            // "." or "..", or a name that starts with "." (hidden, never listed)
    IllegalCharacter,  // a control character or one of  : * ? " < > |
    TooLong,           // more than kMaxFileNameBytes on disk
};
NameFault checkLibraryName(const QString& name);
// What is wrong with a name typed for a new file that takes `extension` (".kv3", ...) unless it
// ends in it already (any letter case): the name without the extension must be a name, and the
// file's whole name must fit.
NameFault newFileNameFault(const QString& typed, const QString& extension);
// The sentence a refused name is answered with.
QString nameFaultText(NameFault fault);

// ".ppw" for a ".doc", ".ppx" for an ".xls", ".pph" for a ".kv3" (any letter case), else "".
QString companionExtension(const QString& itemPath);
// The companion's path: the item's path with its last three characters replaced; "" when the
// kind has none.
QString companionPath(const QString& itemPath);
// Every file that belongs to an item, the item first: the item, its companion, the item's
// sheet and the companion's sheet (whether they exist or not).
QStringList itemFamily(const QString& itemPath);

// "New folder" followed by the first number from 1 that no name in `taken` (compared without
// regard to case) and no entry of `parentFolder` on disk uses.
QString nextNewFolderName(const QString& parentFolder, const QStringList& taken);
// Creates that folder in `parentFolder`. `path` is the new folder.
FileOpResult createNewFolder(const QString& parentFolder, const QStringList& taken);

// The file name a rename gives: the typed text, with the item's extension (the last four
// characters of its old name, compared exactly) appended when the text does not already end in
// it. A folder keeps the typed text as it is.
QString renamedFileName(const QString& oldPath, const QString& typed, bool isFolder);

// What is wrong with `name` (a renamedFileName) as the new name of a folder or item: Empty when
// it is no name at all (nothing, or only blanks, before an item's extension), else the fault
// checkLibraryName finds; NameFault::None when it may be used.
NameFault renamedNameFault(const QString& name, bool isFolder);

// Renames a folder or an item within its folder. An item takes its companion and the sheets
// along. Refused as NameExists when the new path is the old one, is in `takenPaths`, or any of
// the new names exists on disk; as InvalidName for a bad typed name. When the companion cannot
// follow, the item is renamed back (AccessDenied). A sheet that cannot follow is dropped: it is
// a cache and is made again.
FileOpResult renameLibraryEntry(const QString& oldPath, const QString& typed, bool isFolder,
                                const QStringList& takenPaths = {});

// Deletes an item with its companion and its sheets. When the item itself cannot be deleted,
// nothing is (AccessDenied). A missing item is SourceMissing; its leftovers are removed.
FileOpResult deleteLibraryItem(const QString& itemPath);

// Deletes a folder and the files in it. Checked first: a folder holding a folder is refused
// (HasSubfolders) and a folder whose files or whose own entry cannot be removed is refused
// (AccessDenied); either way nothing at all is deleted.
FileOpResult deleteLibraryFolder(const QString& folder);

// Called as a copy goes on with the bytes written so far and the total.
using CopyProgress = std::function<void(qint64 done, qint64 total)>;

// Copies `source` to `dest` (replacing it) through a temporary file beside `dest` that is read
// back, compared and renamed over `dest` only when whole. SameFile when both name one file:
// nothing is written, so the file is never truncated. On failure `dest` is as it was before.
FileOpResult copyFileVerified(const QString& source, const QString& dest, const CopyProgress& progress = {});

// Moves an item with its companion and sheets into `destFolder`. A rename where both lie on one
// file system; otherwise every file is copied and verified first, and the sources are deleted
// only when all copies are in place. NameExists (nothing done) when the item or its companion
// exists in `destFolder` and `overwrite` is false; SameFile when the item is already there.
// `path` is the item's new path.
FileOpResult moveLibraryItem(const QString& itemPath, const QString& destFolder, bool overwrite,
                             const CopyProgress& progress = {});

// A file added to the library this large (bytes) or larger is copied under the please-wait window.
constexpr qint64 kPleaseWaitCopyBytes = 2000001;
// Whether adding a file of this size from this folder shows the please-wait window: above
// 2,000,000 bytes, or from a floppy drive ("a:" or "b:").
bool addShowsPleaseWait(qint64 sourceBytes, const QString& sourceFolder);

// The error number of a failed system call's errno.
qint32 errorNumberForErrno(int err);

}  // namespace tv
