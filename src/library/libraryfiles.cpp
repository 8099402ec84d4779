/*
 * Performs the library's file operations on disk through POSIX calls: new folders, renames,
 * deletes, and verified copies and moves, together with the name checks and error numbers that the
 * dialogs and commands report. An item travels with its family. A ".doc", ".xls" or ".kv3" has a
 * companion with another extension, and the item and its companion may each have a ".kvg" sheet.
 * Renames, deletes and moves carry the family together and undo their own steps when a needed file
 * fails. Copies go through copyToTemp, which writes a temporary file in the destination folder and
 * checks it by hash before a rename puts it in place. Each operation returns a FileOpResult
 * holding either the resulting path or a status with an error number.
 */
#include "library/libraryfiles.h"

#include "core/errornumbers.h"
#include "core/fileutil.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tv {

namespace {

QByteArray nativePath(const QString& path) { return QFile::encodeName(path); }

// Examples: "talk.ppt" gives ".", "/x" gives "/", and "/a/b/c.ppt" gives "/a/b".
QString folderOf(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0) return QStringLiteral(".");
    if (slash == 0) return QStringLiteral("/");
    return path.left(slash);
}

// With no slash, lastIndexOf returns -1, so mid(0) returns the whole string.
QString fileNameOf(const QString& path) { return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1); }

QString joined(const QString& folder, const QString& name) {
    if (folder.endsWith(QLatin1Char('/'))) return folder + name;
    return folder + QLatin1Char('/') + name;
}

// lstat does not follow links, so a dangling symlink still counts as existing and is not
// overwritten as if it were free.
bool existsOnDisk(const QString& path) {
    struct stat st {};
    return ::lstat(nativePath(path).constData(), &st) == 0;
}

FileOpResult failure(FileOpStatus status, qint32 error) {
    FileOpResult r;
    r.status = status;
    r.error = error;
    return r;
}

// Only the path is set; status and error keep their defaults.
FileOpResult done(const QString& path) {
    FileOpResult r;
    r.path = path;
    return r;
}

// Any errno that maps to kErrPathFileAccess (EACCES, EPERM, EROFS, EBUSY and every unlisted one)
// becomes AccessDenied. ENOENT becomes SourceMissing. Everything else, such as a full disk,
// becomes CopyFailed.
FileOpResult fromErrno(int err) {
    const qint32 number = errorNumberForErrno(err);
    if (number == kErrPathFileAccess) return failure(FileOpStatus::AccessDenied, number);
    if (number == kErrFileNotFound) return failure(FileOpStatus::SourceMissing, number);
    return failure(FileOpStatus::CopyFailed, number);
}

// rename(2) that never replaces an existing entry. 0 or errno.
int renameNoReplace(const QString& from, const QString& to) {
    const QByteArray a = nativePath(from), b = nativePath(to);
    // With RENAME_NOREPLACE, renameat2 fails with EEXIST rather than replacing an existing target,
    // all in one step.
    if (::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // A file system without the flag: test, then rename.
    if (existsOnDisk(to)) return EEXIST;
    return ::rename(a.constData(), b.constData()) == 0 ? 0 : errno;
}

// rename(2) replaces an existing target in a single step, so readers see either the old file or
// the new one.
int renameReplace(const QString& from, const QString& to) {
    return ::rename(nativePath(from).constData(), nativePath(to).constData()) == 0 ? 0 : errno;
}

bool sameFile(const QString& a, const QString& b) {
    struct stat sa {}, sb {};
    // stat follows links and compares device and inode, so two paths to one file through a symlink
    // or hard link count as the same. If either path cannot be stat'd, for example because the
    // destination does not exist yet, the answer is false.
    if (::stat(nativePath(a).constData(), &sa) != 0 || ::stat(nativePath(b).constData(), &sb) != 0) return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool sameFolder(const QString& a, const QString& b) { return sameFile(a, b); }

// Whether the current user may add and remove entries of a folder.
bool folderWritable(const QString& folder) {
    // AT_EACCESS checks with the effective ids. Both write and search permission are needed to add
    // or remove entries.
    return ::faccessat(AT_FDCWD, nativePath(folder).constData(), W_OK | X_OK, AT_EACCESS) == 0;
}

// tempPath is empty whenever the copy failed; result is only filled in that case.
struct TempCopy {
    QString tempPath;
    FileOpResult result;
};

// Copies `source` into a new temporary file of `destFolder`, reads it back and compares it with
// what was read from the source. On success the caller renames it into place; on failure
// nothing is left behind.
TempCopy copyToTemp(const QString& source, const QString& destFolder, const CopyProgress& progress) {
    TempCopy out;
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        out.result = fromErrno(existsOnDisk(source) ? EACCES : ENOENT);
        if (!existsOnDisk(source)) out.result = failure(FileOpStatus::SourceMissing, kErrFileNotFound);
        return out;
    }
    struct stat st {};
    // Only regular files are copied; a folder, pipe or device is refused as CopyFailed.
    if (::fstat(in.handle(), &st) != 0 || !S_ISREG(st.st_mode)) {
        out.result = failure(FileOpStatus::CopyFailed, kErrPathFileAccess);
        return out;
    }
    // The size from fstat drives the progress total and the final completeness check.
    const qint64 total = st.st_size;

    // The temporary file lives in the destination folder, so the caller's rename into place stays
    // on one file system. Qt replaces the XXXXXX with a unique suffix.
    QTemporaryFile tmp(joined(destFolder, QStringLiteral(".tv-copy-XXXXXX")));
    // Every return before the success path deletes the partial copy when tmp goes out of scope.
    tmp.setAutoRemove(true);
    if (!tmp.open()) {
        // The cause is inferred from checks. A folder that is not writable gives EACCES and
        // AccessDenied. A writable but missing folder gives ENOENT, reported as kErrPathNotFound.
        // Otherwise EIO is reported as kErrDiskNotReady.
        const int err = folderWritable(destFolder) ? (QDir(destFolder).exists() ? EIO : ENOENT) : EACCES;
        out.result = failure(err == EACCES ? FileOpStatus::AccessDenied : FileOpStatus::CopyFailed,
                             err == ENOENT ? kErrPathNotFound : errorNumberForErrno(err));
        return out;
    }

    // The hash is taken over the bytes as they were read from the source. It is later compared
    // with a digest of what actually landed on disk.
    QCryptographicHash readHash(QCryptographicHash::Sha256);
    QByteArray chunk;
    qint64 copied = 0;
    for (;;) {
        // The file is read in 1 MiB chunks. An empty chunk means either the end of the file or a
        // read error, which the next lines tell apart.
        chunk = in.read(1 << 20);
        if (chunk.isEmpty()) {
            if (in.error() != QFileDevice::NoError) {
                out.result = failure(FileOpStatus::CopyFailed, kErrPathFileAccess);
                return out;
            }
            break;
        }
        readHash.addData(chunk);
        // errno is cleared so that a failed write that sets none is reported as ENOSPC, that is
        // kErrDiskFull. EFBIG is folded into the same disk-full number.
        errno = 0;
        if (tmp.write(chunk) != chunk.size() || !tmp.flush()) {
            const int err = errno == 0 ? ENOSPC : errno;
            out.result = failure(FileOpStatus::CopyFailed, errorNumberForErrno(err == EFBIG ? ENOSPC : err));
            return out;
        }
        copied += chunk.size();
        // Cumulative bytes against the fstat size: a 2.5 MiB file reports 1 MiB, then 2 MiB, then
        // 2.5 MiB.
        if (progress) progress(copied, total);
    }
    // EINVAL from fsync, raised by files that cannot be synced, is not treated as a failure.
    if (::fsync(tmp.handle()) != 0 && errno != EINVAL) {
        out.result = failure(FileOpStatus::CopyFailed, errorNumberForErrno(errno));
        return out;
    }
    // A source that changed size while it was read is not a whole copy.
    if (copied != total) {
        out.result = failure(FileOpStatus::CopyFailed, kErrPathFileAccess);
        return out;
    }
    ::fchmod(tmp.handle(), st.st_mode & 0777);
    tmp.close();

    // The digest is read back from disk after close. An empty digest counts as a mismatch.
    const QByteArray written = fileDigest(tmp.fileName());
    if (written.isEmpty() || written != readHash.result()) {
        out.result = failure(FileOpStatus::CopyFailed, kErrPathFileAccess);
        return out;
    }
    // From here on the caller owns the temporary file and must either rename it into place or
    // remove it.
    tmp.setAutoRemove(false);
    out.tempPath = tmp.fileName();
    return out;
}

// An empty path is ignored, and unlink errors are dropped.
void removeQuietly(const QString& path) {
    if (!path.isEmpty()) ::unlink(nativePath(path).constData());
}

}  // namespace

// Example: ENOENT becomes kErrFileNotFound, ENOTDIR becomes kErrPathNotFound, and EDQUOT becomes
// kErrDiskFull.
qint32 errorNumberForErrno(int err) {
    switch (err) {
    case 0: return kErrNone;
    case ENOENT: return kErrFileNotFound;
    case ENOTDIR: return kErrPathNotFound;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return kErrDiskFull;
    case ENODEV:
    case ENXIO: return kErrDeviceUnavailable;
    case EIO: return kErrDiskNotReady;
    default: return kErrPathFileAccess;  // EACCES, EPERM, EROFS, EBUSY, ...
    }
}

// The checks run in order, and the first fault wins. An empty or blank name fails first, then a
// slash or backslash, then a leading dot (".hidden" is DotDot), then control or reserved
// characters ("a:b" is IllegalCharacter), then length. "a/b:c" is therefore reported as Separator.
NameFault checkLibraryName(const QString& name) {
    if (name.trimmed().isEmpty()) return NameFault::Empty;
    for (QChar c : name) {
        if (c == u'/' || c == u'\\') return NameFault::Separator;
    }
    if (name.startsWith(QLatin1Char('.'))) return NameFault::DotDot;
    for (QChar c : name) {
        if (c.unicode() < 32 || c.unicode() == 127) return NameFault::IllegalCharacter;
        if (QStringLiteral(":*?\"<>|").contains(c)) return NameFault::IllegalCharacter;
    }
    // Length is measured in encoded bytes, so a multi-byte character uses up more of
    // kMaxFileNameBytes than an ASCII one.
    if (nativePath(name).size() > kMaxFileNameBytes) return NameFault::TooLong;
    return NameFault::None;
}

NameFault newFileNameFault(const QString& typed, const QString& extension) {
    QString bare = typed;
    // The extension is stripped case-insensitively: "Trip.KV4" with ".kv4" gives "Trip", and then
    // "Trip.kv4" is checked.
    if (bare.right(extension.size()).compare(extension, Qt::CaseInsensitive) == 0) bare.chop(extension.size());
    const NameFault fault = checkLibraryName(bare);
    return fault != NameFault::None ? fault : checkLibraryName(bare + extension);
}

// Separator, DotDot and IllegalCharacter share one message that names every forbidden character.
QString nameFaultText(NameFault fault) {
    switch (fault) {
    case NameFault::None: return QString();
    case NameFault::Empty: return QStringLiteral("Please type a name.");
    case NameFault::Separator:
    case NameFault::DotDot:
    case NameFault::IllegalCharacter:
        return QStringLiteral("Sorry, a name cannot begin with a full stop or hold any of the characters "
                              "/ \\ : * ? \" < > |  Please try a different name.");
    case NameFault::TooLong: return QStringLiteral("Sorry, this name is too long.  Please try a shorter name.");
    }
    return QString();
}

// The last four characters are compared lowercased, so "TALK.DOC" also gets ".ppw". Any other
// extension has no companion.
QString companionExtension(const QString& itemPath) {
    const QString ext = itemPath.right(4).toLower();
    if (ext == QLatin1String(".doc")) return QStringLiteral(".ppw");
    if (ext == QLatin1String(".xls")) return QStringLiteral(".ppx");
    if (ext == QLatin1String(".kv3")) return QStringLiteral(".pph");
    return QString();
}

QString companionPath(const QString& itemPath) {
    const QString ext = companionExtension(itemPath);
    if (ext.isEmpty()) return QString();
    // The name is kept up to and including its dot: "a/talk.doc" keeps "a/talk." and becomes
    // "a/talk.ppw".
    return itemPath.left(itemPath.size() - 3) + ext.mid(1);
}

QStringList itemFamily(const QString& itemPath) {
    // The order is item, companion, item sheet, companion sheet: "talk.doc" gives talk.doc,
    // talk.ppw, talk.doc.kvg and talk.ppw.kvg, while "pic.kv4" gives pic.kv4 and pic.kv4.kvg.
    // deleteLibraryItem relies on the item coming first.
    QStringList out{itemPath};
    const QString companion = companionPath(itemPath);
    if (!companion.isEmpty()) out << companion;
    out << itemPath + QStringLiteral(".kvg");
    if (!companion.isEmpty()) out << companion + QStringLiteral(".kvg");
    return out;
}

QString nextNewFolderName(const QString& parentFolder, const QStringList& taken) {
    // Candidates run "New folder1", "New folder2" and so on. Each is skipped if `taken` holds it
    // in any case or if anything already has that name on disk.
    for (int n = 1;; ++n) {
        const QString name = QStringLiteral("New folder%1").arg(n);
        if (taken.contains(name, Qt::CaseInsensitive)) continue;
        if (existsOnDisk(joined(parentFolder, name))) continue;
        return name;
    }
}

FileOpResult createNewFolder(const QString& parentFolder, const QStringList& taken) {
    const QString path = joined(parentFolder, nextNewFolderName(parentFolder, taken));
    if (::mkdir(nativePath(path).constData(), 0777) != 0) {
        const int err = errno;
        // ENOENT is recast as ENOTDIR, so a missing parent is reported as kErrPathNotFound with
        // the CopyFailed status.
        return fromErrno(err == ENOENT ? ENOTDIR : err);
    }
    return done(path);
}

// A folder keeps the typed name as it is. A file keeps its old four-character extension: with old
// "talk.ppt", typing "notes" or "ab" gives "notes.ppt" or "ab.ppt", while "notes.ppt" is kept
// unchanged.
QString renamedFileName(const QString& oldPath, const QString& typed, bool isFolder) {
    if (isFolder) return typed;
    const QString ext = fileNameOf(oldPath).right(4);
    if (typed.size() < 4 || typed.right(4) != ext) return typed + ext;
    return typed;
}

NameFault renamedNameFault(const QString& name, bool isFolder) {
    // Only the extension, or nothing: no name at all.
    const QString stem = isFolder ? name : name.left(name.size() - 4);
    return stem.trimmed().isEmpty() ? NameFault::Empty : checkLibraryName(name);
}

FileOpResult renameLibraryEntry(const QString& oldPath, const QString& typed, bool isFolder,
                                const QStringList& takenPaths) {
    // The source is checked first, then the name, then the duplicates; only after that is the disk
    // touched.
    if (!existsOnDisk(oldPath)) return failure(FileOpStatus::SourceMissing, kErrFileNotFound);
    const QString name = renamedFileName(oldPath, typed, isFolder);
    if (renamedNameFault(name, isFolder) != NameFault::None) return failure(FileOpStatus::InvalidName, 0);

    const QString newPath = joined(folderOf(oldPath), name);
    // Renaming to the name an entry already has is refused as NameExists, just like a path held in
    // takenPaths.
    if (newPath == oldPath || takenPaths.contains(newPath)) return failure(FileOpStatus::NameExists, 0);

    if (isFolder) {
        if (existsOnDisk(newPath)) return failure(FileOpStatus::NameExists, 0);
        const int err = renameNoReplace(oldPath, newPath);
        // Either error means the target exists; ENOTEMPTY comes from a non-empty folder already at
        // that path.
        if (err == EEXIST || err == ENOTEMPTY) return failure(FileOpStatus::NameExists, 0);
        if (err != 0) return fromErrno(err);
        return done(newPath);
    }

    const QString oldCompanion = companionPath(oldPath);
    const QString newCompanion = companionPath(newPath);
    const bool hasCompanion = !oldCompanion.isEmpty() && existsOnDisk(oldCompanion);
    // Both new names are checked before anything moves, so a taken companion name stops the rename
    // of the item as well.
    if (existsOnDisk(newPath) || (hasCompanion && existsOnDisk(newCompanion)))
        return failure(FileOpStatus::NameExists, 0);

    int err = renameNoReplace(oldPath, newPath);
    if (err == EEXIST) return failure(FileOpStatus::NameExists, 0);
    if (err != 0) return fromErrno(err);
    // If the companion cannot follow, the item is renamed back, so both keep their old names.
    if (hasCompanion) {
        err = renameNoReplace(oldCompanion, newCompanion);
        if (err != 0) {
            renameNoReplace(newPath, oldPath);
            return err == EEXIST ? failure(FileOpStatus::NameExists, 0) : fromErrno(err);
        }
    }
    // The sheets follow; a stale sheet under the new name is a cache of nothing and goes.
    const QStringList oldSheets{oldPath + QStringLiteral(".kvg"), oldCompanion + QStringLiteral(".kvg")};
    const QStringList newSheets{newPath + QStringLiteral(".kvg"), newCompanion + QStringLiteral(".kvg")};
    // Index 0 is the item's sheet and index 1 the companion's, which is skipped when the item has
    // no companion extension. A missing old sheet removes any leftover sheet under the new name. A
    // sheet that cannot be renamed is deleted instead.
    for (int i = 0; i < 2; ++i) {
        if (i == 1 && oldCompanion.isEmpty()) break;
        if (!existsOnDisk(oldSheets[i])) {
            removeQuietly(newSheets[i]);
            continue;
        }
        if (renameReplace(oldSheets[i], newSheets[i]) != 0) removeQuietly(oldSheets[i]);
    }
    return done(newPath);
}

FileOpResult deleteLibraryItem(const QString& itemPath) {
    const QStringList family = itemFamily(itemPath);
    // A missing item still has its leftover family removed before SourceMissing is returned.
    if (!existsOnDisk(itemPath)) {
        for (const QString& f : family) removeQuietly(f);
        return failure(FileOpStatus::SourceMissing, kErrFileNotFound);
    }
    // The item goes first; the companion and sheets are removed only after that succeeds, and
    // their own failures are ignored.
    if (::unlink(nativePath(itemPath).constData()) != 0) return fromErrno(errno);
    for (qsizetype i = 1; i < family.size(); ++i) removeQuietly(family[i]);
    return done(itemPath);
}

FileOpResult deleteLibraryFolder(const QString& folder) {
    const QFileInfo info(folder);
    if (!info.isDir()) return failure(FileOpStatus::SourceMissing, kErrPathNotFound);
    const QDir dir(folder);
    const QDir::Filters all = QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;
    // Subfolders, hidden ones included, stop the delete; only files are removed below.
    if (!dir.entryList(QDir::Dirs | all).isEmpty()) return failure(FileOpStatus::HasSubfolders, kErrPathFileAccess);
    // Removing entries needs write access to the folder itself, removing the folder write access
    // to the one above it; both are asked before anything goes.
    const QString parent = folderOf(QDir::cleanPath(info.absoluteFilePath()));
    if (!folderWritable(folder) || !folderWritable(parent)) return failure(FileOpStatus::AccessDenied, kErrPathFileAccess);

    // Hidden and system files go too. An entry that vanished in the meantime (ENOENT) is not an
    // error.
    for (const QString& name : dir.entryList(QDir::Files | all)) {
        if (::unlink(nativePath(dir.filePath(name)).constData()) != 0 && errno != ENOENT) return fromErrno(errno);
    }
    if (::rmdir(nativePath(folder).constData()) != 0) return fromErrno(errno);
    return done(folder);
}

FileOpResult copyFileVerified(const QString& source, const QString& dest, const CopyProgress& progress) {
    if (!existsOnDisk(source)) return failure(FileOpStatus::SourceMissing, kErrFileNotFound);
    // Copying a file onto itself is refused. Without this check the rename would replace the
    // source with a copy of itself. A destination that does not exist yet is never the same file.
    if (sameFile(source, dest)) return failure(FileOpStatus::SameFile, 0);
    TempCopy copy = copyToTemp(source, folderOf(dest), progress);
    if (copy.tempPath.isEmpty()) return copy.result;
    // The verified copy replaces any existing destination in one step.
    const int err = renameReplace(copy.tempPath, dest);
    if (err != 0) {
        removeQuietly(copy.tempPath);
        return fromErrno(err);
    }
    return done(dest);
}

FileOpResult moveLibraryItem(const QString& itemPath, const QString& destFolder, bool overwrite,
                             const CopyProgress& progress) {
    if (!existsOnDisk(itemPath)) return failure(FileOpStatus::SourceMissing, kErrFileNotFound);
    // The destination must be an existing folder, and a move within one folder is refused as
    // SameFile.
    if (!QFileInfo(destFolder).isDir()) return failure(FileOpStatus::CopyFailed, kErrPathNotFound);
    if (sameFolder(folderOf(itemPath), destFolder)) return failure(FileOpStatus::SameFile, 0);

    // What goes: the item and its companion must arrive; the sheets come along when they can.
    struct Part {
        QString from;
        QString to;
        bool needed;
    };
    std::vector<Part> parts;
    // The item is always listed, even if only it exists; the other family members are listed only
    // when present. Sheets are marked not needed.
    for (const QString& f : itemFamily(itemPath)) {
        const bool needed = !f.endsWith(QLatin1String(".kvg"));
        if (f != itemPath && !existsOnDisk(f)) continue;
        parts.push_back({f, joined(destFolder, fileNameOf(f)), needed});
    }
    // Without overwrite, a needed file already at the destination refuses the whole move before
    // anything is renamed. Sheets are left to the loop below.
    if (!overwrite) {
        for (const Part& p : parts)
            if (p.needed && existsOnDisk(p.to)) return failure(FileOpStatus::NameExists, 0);
    }
    const QString newItem = joined(destFolder, fileNameOf(itemPath));

    // One file system: each file is renamed into place. Nothing needs copying.
    std::vector<const Part*> renamed;
    int err = 0;
    // A sheet that fails for any reason other than EXDEV is deleted and skipped. A needed part's
    // failure, or an EXDEV, stops the loop.
    for (const Part& p : parts) {
        err = overwrite ? renameReplace(p.from, p.to) : renameNoReplace(p.from, p.to);
        if (err != 0 && !p.needed && err != EXDEV) {
            err = 0;
            removeQuietly(p.from);  // a sheet that cannot follow is a cache of nothing
            continue;
        }
        if (err != 0) break;
        renamed.push_back(&p);
    }
    if (err == 0) {
        // A sheet of an overwritten item that the moved item has none for is stale.
        for (const QString& f : itemFamily(newItem))
            if (f.endsWith(QLatin1String(".kvg")) &&
                std::none_of(parts.begin(), parts.end(), [&](const Part& p) { return p.to == f; }))
                removeQuietly(f);
        return done(newItem);
    }
    // Parts already renamed go back in reverse order. Only an EXDEV on the very first part falls
    // through to copying.
    if (err != EXDEV || !renamed.empty()) {
        for (auto it = renamed.rbegin(); it != renamed.rend(); ++it) renameNoReplace((*it)->to, (*it)->from);
        return err == EEXIST ? failure(FileOpStatus::NameExists, 0) : fromErrno(err);
    }

    // Another file system: copy everything to temporary files in the destination and check it,
    // then put the copies in place, then delete the sources.
    std::vector<QString> temps(parts.size());
    // The copies are made first: a needed part that fails removes every temporary file made so
    // far, while a sheet that fails just leaves its slot empty.
    for (std::size_t i = 0; i < parts.size(); ++i) {
        TempCopy c = copyToTemp(parts[i].from, destFolder, progress);
        if (c.tempPath.isEmpty() && parts[i].needed) {
            for (const QString& t : temps) removeQuietly(t);
            return c.result;
        }
        temps[i] = c.tempPath;
    }
    std::vector<std::size_t> placed;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (temps[i].isEmpty()) continue;
        err = overwrite ? renameReplace(temps[i], parts[i].to) : renameNoReplace(temps[i], parts[i].to);
        if (err != 0 && parts[i].needed) {
            // Undo: the copies placed so far go; the sources were never touched.
            for (std::size_t j : placed) removeQuietly(parts[j].to);
            for (const QString& t : temps) removeQuietly(t);
            return err == EEXIST ? failure(FileOpStatus::NameExists, 0) : fromErrno(err);
        }
        // A sheet copy that cannot be placed is dropped rather than undoing the move.
        if (err != 0) removeQuietly(temps[i]);
        else placed.push_back(i);
    }
    // The sources are deleted only after every needed copy is in place.
    for (const Part& p : parts) removeQuietly(p.from);
    return done(newItem);
}

bool addShowsPleaseWait(qint64 sourceBytes, const QString& sourceFolder) {
    // The window shows for sources of at least kPleaseWaitCopyBytes, or for any source folder
    // starting with "a:" or "b:" in either case.
    const QString drive = sourceFolder.left(2).toLower();
    return sourceBytes >= kPleaseWaitCopyBytes || drive == QLatin1String("a:") || drive == QLatin1String("b:");
}

}  // namespace tv
