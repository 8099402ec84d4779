#include "core/fileutil.h"

#include "core/errornumbers.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tv {
namespace {

bool isSeparator(QChar c) { return c == u'/' || c == u'\\'; }

int lastSeparator(const QString& path) {
    for (qsizetype i = path.size() - 1; i >= 0; --i)
        if (isSeparator(path[i])) return int(i);
    return -1;
}

// Where the name part of a path starts, split the way getFileName and getFolderPath split it:
// after the last separator, or after the first NUL that follows it. -1 when the whole text is
// the name.
int splitPoint(const QString& path) {
    int p = lastSeparator(path);
    const qsizetype nul = path.indexOf(QChar(0), p + 1);
    if (nul >= 0) p = int(nul);
    return p;
}

qint32 saturatedKB(double bytes) {
    const double kb = std::nearbyint(bytes / 1024.0);
    if (kb >= double(std::numeric_limits<qint32>::max())) return std::numeric_limits<qint32>::max();
    return qint32(kb);
}

// 100 ns intervals between 1601-01-01 and 1970-01-01.
constexpr quint64 kUnixEpochIn100ns = 116444736000000000ULL;

}  // namespace

QString trimFixed(const QString& text) {
    qsizetype end = text.size();
    while (end > 0 && (text[end - 1] == u' ' || text[end - 1] == QChar(0))) --end;
    return text.left(end);
}

QString removeColon(const QString& text) {
    QString out = text;
    out.remove(u':');
    return out;
}

QString getFileTitle(const QString& path) {
    QString t = path;
    if (t.right(4).toLower() == QLatin1String(".bmp")) t.chop(4);
    return t.mid(lastSeparator(t) + 1);
}

QString removeExtension(const QString& text) {
    const qsizetype dot = text.lastIndexOf(u'.');
    if (dot < 0) return text;
    // At most four characters after the dot count as an extension.
    if (text.size() - dot - 1 <= 4) return text.left(dot);
    return text;
}

QString getFileName(const QString& path) { return path.mid(splitPoint(path) + 1); }

QString cleanAbsolutePath(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

QString getFolderPath(const QString& path) {
    const int p = splitPoint(path);
    if (p < 0) return QString();
    QString folder = path.left(p);
    if (folder.isEmpty() || !isSeparator(folder.back())) {
        const int s = lastSeparator(folder);
        folder += isSeparator(path[p]) ? path[p] : (s >= 0 ? folder[s] : QChar(u'/'));
    }
    return folder;
}

int countFiles(const QString& folder, const QString& pattern) {
    QDir dir(folder);
    if (folder.isEmpty() || !dir.exists()) return 0;
    const QStringList filters = pattern.isEmpty() ? QStringList() : QStringList{pattern};
    // QDir::Files without QDir::Hidden lists the plain, visible files only.
    return int(dir.entryList(filters, QDir::Files | QDir::CaseSensitive).size());
}

bool makeFolders(const QString& root, const QString& relative) {
    if (root.isEmpty()) return false;  // never build from the file system's root by accident
    QString base = root;
    while (base.size() > 1 && isSeparator(base.back())) base.chop(1);
    QString accumulated = base;
    QString level;
    auto createLevel = [&] {
        if (level.isEmpty() || level == QLatin1String(".") || level == QLatin1String("..")) return;
        if (accumulated.isEmpty() || !isSeparator(accumulated.back())) accumulated += u'/';
        accumulated += level;
        QDir().mkdir(accumulated);  // an existing level is fine
    };
    for (QChar c : relative) {
        if (isSeparator(c)) {
            createLevel();
            level.clear();
        } else {
            level += c;
        }
    }
    createLevel();
    return QFileInfo(accumulated).isDir();
}

DiskSpaceInfo diskSpaceFromBlocks(const QString& path, quint64 blockSize, quint64 freeBlocks, quint64 totalBlocks) {
    DiskSpaceInfo info;
    const double freeBytes = double(freeBlocks) * double(blockSize);
    const double totalBytes = double(totalBlocks) * double(blockSize);
    info.drive = path;
    info.freeKB = saturatedKB(freeBytes);
    info.totalKB = saturatedKB(totalBytes);
    // The fractions come from the exact sizes, so they stay right when the KB figures saturate.
    if (totalBytes > 0) {
        info.usedFraction = float((totalBytes - freeBytes) / totalBytes);
        info.freeFraction = float(freeBytes / totalBytes);
    }
    return info;
}

bool volumeTooFull(const QString& path, qint64 needed) {
    struct statvfs v {};
    if (::statvfs(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), &v) != 0) return false;
    return quint64(v.f_bavail) * quint64(v.f_frsize) < quint64(std::max<qint64>(needed, 1));
}

int getFreeDiskSpace(const QString& path, DiskSpaceInfo& info) {
    info = DiskSpaceInfo();
    if (path.isEmpty()) return 0;
    struct statvfs st {};
    if (::statvfs(QFile::encodeName(path).constData(), &st) != 0) return 0;
    const quint64 unit = st.f_frsize ? st.f_frsize : st.f_bsize;
    // f_bavail, not f_bfree: the blocks kept back for the superuser are of no use to a save.
    info = diskSpaceFromBlocks(path, unit, st.f_bavail, st.f_blocks);
    return 1;
}

std::optional<FileStamp> getFileTimeLocal(const QString& path) {
    if (path.isEmpty()) return std::nullopt;
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return std::nullopt;
    const qint64 secs = qint64(st.st_mtim.tv_sec);
    const qint64 ticks = secs * 10000000LL + qint64(st.st_mtim.tv_nsec) / 100;
    return FileStamp::fromValue(quint64(qint64(kUnixEpochIn100ns) + ticks));
}

QString getThumbnailPath(const QString& appPath, const QString& pane, const QString& prefix, const QString& docType,
                         const BankSlideNames& bankSlide) {
    if (pane == QLatin1String("bank"))
        return appFile(appPath, QStringLiteral("thumbnails/") + docType + u'/' +
                                    getFileTitle(removeExtension(bankSlide.sourcePath)) + u'/' + prefix +
                                    removeColon(bankSlide.thumbnailPath));
    return QString();
}

QByteArray readWholeFile(const QString& path, qint32& error, qint64 maxBytes) {
    error = kErrNone;
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        error = kErrFileNotFound;
        return QByteArray();
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        error = kErrPathFileAccess;
        return QByteArray();
    }
    QByteArray bytes;
    if (maxBytes < 0) {
        bytes = f.readAll();
    } else {
        // Never more room than the file holds: one read of `maxBytes` would take the whole bound
        // in memory for a file of a few bytes, at every reading. Read what the file holds, in
        // parts, up to the bound (a file that grows meanwhile is read as far as it goes).
        constexpr qint64 kPart = 1024 * 1024;
        bytes.reserve(qsizetype(std::clamp<qint64>(f.size(), 0, maxBytes)));
        while (bytes.size() < maxBytes && !f.atEnd()) {
            const qint64 left = std::max<qint64>(f.size() - f.pos(), 1);
            const QByteArray part = f.read(std::min({maxBytes - qint64(bytes.size()), left, kPart}));
            if (part.isEmpty()) break;
            bytes += part;
        }
    }
    if (f.error() != QFileDevice::NoError) {
        error = kErrPathFileAccess;
        return QByteArray();
    }
    return bytes;
}

namespace {

// Why a write of `needed` bytes to `path` failed, told alike on both roads of writeFileAtomically:
// neither QSaveFile nor a failed system call says enough, so the folder and the volume are asked.
// `noRoom` is the write's own word that the volume was full, which a quota gives and statvfs not.
qint32 writeFailureOf(const QString& path, qint64 needed, bool noRoom) {
    const QFileInfo folder(QFileInfo(path).absolutePath());
    if (!folder.isDir()) return kErrPathNotFound;
    if (!folder.isWritable()) return kErrPermissionDenied;
    if (noRoom || volumeTooFull(path, needed)) return kErrDiskFull;
    return kErrPathFileAccess;
}

qint32 writeFailureOf(const QString& path, qint64 needed, const QFileDevice& device) {
    return writeFailureOf(path, needed, device.error() == QFileDevice::ResourceError);
}

qint32 writeFailureOfErrno(const QString& path, qint64 needed, int error) {
    return writeFailureOf(path, needed, error == ENOSPC || error == EDQUOT);
}

// The save of a file whose name leaves no room for the temporary name QSaveFile would give it (the
// name and 7 more bytes): the bytes go to a short temporary name beside it, which is renamed over
// it only when they are all on disk.
qint32 writeBesideUnderShortName(const QString& path, const QByteArray& bytes) {
    const QFileInfo target(path);
    QTemporaryFile temp(target.dir().filePath(QStringLiteral(".tvsave-XXXXXX")));
    if (!temp.open()) return writeFailureOfErrno(path, bytes.size(), errno);
    if (temp.write(bytes) != bytes.size() || !temp.flush()) return writeFailureOf(path, bytes.size(), temp);
    if (::fsync(temp.handle()) != 0) return writeFailureOfErrno(path, bytes.size(), errno);
    if (temp.size() != bytes.size()) return writeFailureOf(path, bytes.size(), false);
    const QFile::Permissions rights =
        target.exists() ? QFile::permissions(path)
                        : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    temp.setPermissions(rights);
    if (::rename(QFile::encodeName(temp.fileName()).constData(), QFile::encodeName(path).constData()) != 0)
        return writeFailureOfErrno(path, bytes.size(), errno);
    temp.setAutoRemove(false);
    return kErrNone;
}

}  // namespace

bool isAtomicWriteTemporary(const QString& fileName, const QString& targetName) {
    // The six characters QTemporaryFile puts in place of its "XXXXXX".
    static const QRegularExpression tail(QStringLiteral("^[A-Za-z0-9]{6}$"));
    if (fileName.startsWith(QLatin1String(".tvsave-")))
        return tail.match(fileName.mid(8)).hasMatch();
    return !targetName.isEmpty() && fileName.size() == targetName.size() + 7 && fileName.startsWith(targetName) &&
           fileName.at(targetName.size()) == QLatin1Char('.') && tail.match(fileName.right(6)).hasMatch();
}

qint32 writeFileAtomically(const QString& path, const QByteArray& bytes) {
    constexpr qsizetype kSaveFileSuffixBytes = 7;  // QSaveFile's ".XXXXXX"
    if (path.isEmpty()) return kErrPathNotFound;
    if (!QFileInfo(QFileInfo(path).absolutePath()).isDir()) return kErrPathNotFound;
    const qsizetype nameBytes = QFile::encodeName(QFileInfo(path).fileName()).size();
    if (nameBytes > kMaxFileNameBytes) return kErrBadFileName;
    if (nameBytes + kSaveFileSuffixBytes > kMaxFileNameBytes) return writeBesideUnderShortName(path, bytes);
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) return writeFailureOf(path, bytes.size(), out);
    // A write cut short (a full disk, a file size limit) can still let commit() succeed with a
    // truncated file when the shortfall only shows while the buffer is flushed, so flush here and
    // check what actually reached the file before it may replace the old one.
    if (out.write(bytes) != bytes.size() || !out.flush() || out.size() != bytes.size()) {
        const qint32 error = writeFailureOf(path, bytes.size(), out);
        out.cancelWriting();
        return error;
    }
    if (!out.commit()) return writeFailureOf(path, bytes.size(), out);
    return kErrNone;
}

QString appFile(const QString& appPath, const QString& relative) {
    QString base = appPath;
    while (!base.isEmpty() && isSeparator(base.back())) base.chop(1);
    qsizetype start = 0;
    while (start < relative.size() && isSeparator(relative[start])) ++start;
    return base + u'/' + relative.mid(start);
}

qint32 readFailureOf(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
        return kErrNone;
    }
    switch (errno) {
    case ENOENT: return kErrFileNotFound;
    case EACCES:
    case EPERM: return kErrPermissionDenied;
    case ENOTDIR: return kErrPathNotFound;
    default: return kErrPathFileAccess;
    }
}

qint32 saveFailureOf(const QString& target, qint32 reported) {
    constexpr qint64 kNearlyFullBytes = 1024 * 1024;  // what a save that failed there most likely needed
    const QFileInfo info(target);
    if (QFile::encodeName(info.fileName()).size() > kMaxFileNameBytes) return kErrBadFileName;
    const QFileInfo folder(info.absolutePath());
    if (!folder.isDir()) return kErrPathNotFound;
    if (!folder.isWritable()) return kErrPermissionDenied;
    if (reported == kErrDiskFull || volumeTooFull(target, kNearlyFullBytes)) return kErrDiskFull;
    return reported > 0 ? reported : qint32(kErrPathFileAccess);
}

QByteArray fileDigest(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&f)) return {};
    return hash.result();
}

}  // namespace tv
