#include "powerpoint/mediacopies.h"

#include "core/fileutil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace tv {
namespace {

// Copies a whole file: written beside the target and renamed over it only when complete.
bool copyWhole(const QString& source, const QString& target) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) return false;
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly)) return false;
    char buffer[1 << 16];
    for (;;) {
        const qint64 n = in.read(buffer, sizeof buffer);
        if (n < 0) {
            out.cancelWriting();
            return false;
        }
        if (n == 0) break;
        if (out.write(buffer, n) != n) {
            out.cancelWriting();
            return false;
        }
    }
    // What reached the file is checked before it may replace anything (a full volume can cut a
    // write short without the write call saying so).
    if (!out.flush() || out.size() != in.size()) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}

}  // namespace

std::optional<qint64> MediaCopies::fileLength(const QString& path) {
    if (path.isEmpty()) return std::nullopt;
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile()) return std::nullopt;
    return info.size();
}

QString MediaCopies::sameNameIn(const QString& folder, const QString& link) {
    if (folder.isEmpty()) return {};
    const QString candidate = QDir(folder).filePath(getFileTitle(link));
    return fileLength(candidate) ? candidate : QString();
}

QString MediaCopies::copyOf(const QString& rawSource) {
    const QString source = QFileInfo(rawSource).absoluteFilePath();
    if (!fileLength(source)) return {};
    if (const auto known = copies_.constFind(source); known != copies_.constEnd()) return *known;
    const QFileInfo info(source);
    const QString base = info.completeBaseName();
    const QString suffix = info.suffix().isEmpty() ? QString() : QStringLiteral(".") + info.suffix();
    QString target;
    for (int k = 1; k < 1000; ++k) {
        const QString candidate = QDir(folder_).absoluteFilePath(
            k == 1 ? info.fileName() : QStringLiteral("%1 (%2)%3").arg(base).arg(k).arg(suffix));
        if (taken_.contains(candidate.toLower())) continue;  // another source of this run has it
        if (QFileInfo(candidate).absoluteFilePath() == source) {
            target = candidate;  // the file lies in the folder already
            break;
        }
        if (QFileInfo::exists(candidate)) {
            // An earlier copy of the same file is used again; another file of that name is kept.
            const QByteArray digest = fileDigest(source);
            if (!digest.isEmpty() && fileDigest(candidate) == digest) {
                target = candidate;
                break;
            }
            continue;
        }
        if (copyWhole(source, candidate)) target = candidate;
        break;
    }
    if (target.isEmpty()) return {};
    copies_.insert(source, target);
    taken_.insert(target.toLower(), source);
    return target;
}

}  // namespace tv
