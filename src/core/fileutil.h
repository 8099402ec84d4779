#pragma once
// Small path, string and file helpers shared by every window. Paths use "/" and the helpers also
// take "\" as a separator, so names that came from older files or dialogs still split right.
// Nothing here touches widgets or the office engine.
#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <optional>

namespace tv {

// The longest file name, in bytes as stored on disk, that the file systems the program writes to
// hold (one level of a path, not the whole path).
constexpr qsizetype kMaxFileNameBytes = 255;

// Removes the trailing filler (spaces and NUL characters) of a fixed-width text read from a
// record file. Inner spaces and NULs stay; a text of filler only gives "".
QString trimFixed(const QString& text);

// The text with every ":" removed.
QString removeColon(const QString& text);

// The last component of a path, with a final ".bmp" (any letter case) dropped. No other
// extension is removed.
QString getFileTitle(const QString& path);

// The text before its last "." when at most four characters follow that dot; otherwise the text
// unchanged. The dot is searched in the whole text, folders included ("a.b/c" gives "a").
QString removeExtension(const QString& text);

// Everything after the last separator. When a NUL follows that separator (a multi-selection
// result: folder, NUL, name, NUL, name...), everything after the first such NUL: the names,
// still separated by NULs.
QString getFileName(const QString& path);

// The folder part of a path (split as getFileName splits it), always ending in a separator;
// "" for a bare name. The separator appended is the one the path itself uses ("/" when none).
QString getFolderPath(const QString& path);

// The path made absolute (against the working folder) and clean ("." and ".." resolved, no doubled
// separators): two names of one file give the same text. Links are not followed.
QString cleanAbsolutePath(const QString& path);

// How many normal files (not folders, not hidden) in `folder` match the wildcard `pattern`
// ("*" and "?", case-sensitive as the file system is). An empty pattern counts every file; a
// folder that does not exist counts 0.
int countFiles(const QString& folder, const QString& pattern = QString());

// Creates every level of a relative path under `root` (which should exist already): "a/b/c.htm"
// creates root/a, root/a/b and root/a/b/c.htm. Levels are split at "/" and "\"; empty levels and
// the levels "." and ".." are passed over, so a relative path taken from outside input cannot
// climb out of the root. A level that exists already is fine. True when the whole path exists
// as a folder afterwards.
bool makeFolders(const QString& root, const QString& relative);

// Free and total space of the volume that holds a path.
struct DiskSpaceInfo {
    QString drive;           // the path asked for; "" after a failure
    qint32 freeKB = 0;       // space the user may still write, in KB (saturated at 2^31 - 1)
    qint32 totalKB = 0;      // size of the volume in KB (saturated likewise)
    float usedFraction = 0;  // (total - free) / total, from the exact sizes; 0 for an empty volume
    float freeFraction = 0;  // free / total, likewise
};

// The record for a volume of `totalBlocks` blocks of `blockSize` bytes, `freeBlocks` of them free
// to the user. Sizes beyond the signed 32-bit range of KB (2 TB) report that range's maximum.
DiskSpaceInfo diskSpaceFromBlocks(const QString& path, quint64 blockSize, quint64 freeBlocks, quint64 totalBlocks);

// Fills `info` for the volume holding `path` (any existing file or folder on it; pass the target
// folder, not a drive-letter prefix). Non-zero on success; on failure 0 and `info` zeroed.
int getFreeDiskSpace(const QString& path, DiskSpaceInfo& info);

// The volume holding the folder of `path` has less room left for the user than `needed` bytes
// (at least 1). False when the volume cannot be asked. Qt reports a full volume as an ordinary
// write error, so a failed write asks this.
bool volumeTooFull(const QString& path, qint64 needed);

// A file's last-write time as a 64-bit stamp in 100 ns units since 1601-01-01 UTC, kept as two
// 32-bit halves (low, high) the way the slide records and the thumbnail cache index store it.
// Only equality matters: a stamp tells whether a file changed since it was last read.
struct FileStamp {
    quint32 low = 0;
    quint32 high = 0;

    quint64 value() const { return (quint64(high) << 32) | low; }
    static FileStamp fromValue(quint64 v) { return {quint32(v & 0xFFFFFFFFu), quint32(v >> 32)}; }
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// The last-write time of a file, read with stat (the file is never opened, so a read-only or
// busy file still gives its true time). Nothing when the file cannot be examined (missing).
// The stamp is taken in UTC rather than in local time: the local conversion would change the
// stamp of an unchanged file whenever the clock's offset changes (daylight saving), and every
// cached set of thumbnails would then be made again for nothing.
std::optional<FileStamp> getFileTimeLocal(const QString& path);

// The two text fields of a bank slide record that name its thumbnail.
struct BankSlideNames {
    QString sourcePath;     // path of the source presentation
    QString thumbnailPath;  // the record's thumbnail field
};

// The thumbnail file of a slide:
//  "bank": appPath/thumbnails/<docType>/<title of the source without extension>/<prefix><thumbnail
//          field without colons>, the slide's fields given in `bankSlide`
//  any other pane word: "". The show's thumbnails are the running program's own: their files come
//  from its scratch places (platform/scratchfolder.h).
QString getThumbnailPath(const QString& appPath, const QString& pane, const QString& prefix = QString(),
                         const QString& docType = QString(), const BankSlideNames& bankSlide = {});

// Reads a whole file, at most `maxBytes` of it when that is not negative. On failure returns
// nothing and sets `error` (kErrFileNotFound for a missing file, kErrPathFileAccess otherwise).
QByteArray readWholeFile(const QString& path, qint32& error, qint64 maxBytes = -1);

// Writes `bytes` as the whole new content of `path` through a temporary file that is renamed over
// the old one only when everything was written: a failed write leaves the old file as it was.
// 0 or an error number: kErrDiskFull when the volume is full, kErrPathNotFound when the folder is
// missing, kErrBadFileName for a name longer than kMaxFileNameBytes, kErrPermissionDenied when the
// folder or file may not be written, kErrPathFileAccess otherwise.
qint32 writeFileAtomically(const QString& path, const QByteArray& bytes);

// Whether `fileName` (a bare name) is the temporary file writeFileAtomically writes beside a target
// named `targetName` until it renames it over the target: the target's name and "." with six
// letters or digits, or, for a name too long for that, ".tvsave-" and six letters or digits.
bool isAtomicWriteTemporary(const QString& fileName, const QString& targetName);

// Why the file at `path` cannot be read, as an error number: 0 when it opens for reading,
// kErrFileNotFound when it is not there, kErrPermissionDenied when the user may not read it,
// kErrPathNotFound when a folder on the way is not one, kErrPathFileAccess for anything else.
qint32 readFailureOf(const QString& path);

// Why a save of `target` by another writer (the office engine) failed, as an error number:
// `reported` is the writer's own word when it has one (kErrDiskFull for a full volume), and the
// name, folder and volume are asked for what it did not say. The free space is a last guess only:
// a write that failed for room gives back what it took, so the volume may well show more free than
// the save needed.
qint32 saveFailureOf(const QString& target, qint32 reported);

// A digest (SHA-256) of the file's bytes: equal digests, equal contents. Empty when the file
// cannot be read.
QByteArray fileDigest(const QString& path);

// appPath joined with a relative name ("temp/tmp.kvg"), with exactly one "/" between them.
QString appFile(const QString& appPath, const QString& relative);

}  // namespace tv
