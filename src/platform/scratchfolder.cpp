#include "platform/scratchfolder.h"

#include "platform/office/leftovers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <limits>

namespace tv {
namespace {

// The lock file of the hold. QLockFile takes "<name>.rmlock" beside it while it clears a lock
// whose owner has ended: both belong to the hold, neither is scratch.
const QString kLockName = QStringLiteral("running.lock");

// "<kind>-<pid>-<rest>": an office profile folder, or a private copy of a run.
const QRegularExpression& runEntry(bool isFolder) {
    static const QRegularExpression folder(QStringLiteral("^profile-([1-9][0-9]{0,9})-[0-9]+$"));
    static const QRegularExpression file(QStringLiteral("^(?:play|paste|warm)-([1-9][0-9]{0,9})-.+$"));
    return isFolder ? folder : file;
}

const QRegularExpression& showThumbnail() {
    static const QRegularExpression re(QStringLiteral("^thumbnail[0-9]+i?\\.jpg$"));
    return re;
}

}  // namespace

ScratchName scratchOwnerOf(ScratchPlace place, const QString& name, bool isFolder) {
    switch (place) {
    case ScratchPlace::Temp:
        // The office folders, the store records and the companion's folder are folders: what is
        // in them follows their own rules.
        if (isFolder || name.startsWith(kLockName)) return {};
        return {ScratchOwner::Holder};
    case ScratchPlace::Companion:
        // The pictures of a document's pages. What the office's store of them leaves when it is
        // killed goes by the store's record (office/leftovers.h).
        if (isFolder || !office::isCompanionScratch(name)) return {};
        return {ScratchOwner::Holder};
    case ScratchPlace::ShowThumbnails:
        if (isFolder || !showThumbnail().match(name).hasMatch()) return {};
        return {ScratchOwner::Holder};
    case ScratchPlace::Office:
    case ScratchPlace::ShowOffice: {
        const QRegularExpressionMatch m = runEntry(isFolder).match(name);
        if (!m.hasMatch()) return {};
        bool ok = false;
        const qint64 pid = m.captured(1).toLongLong(&ok);
        if (!ok || pid > std::numeric_limits<qint32>::max()) return {};
        return {ScratchOwner::Run, pid};
    }
    }
    return {};
}

bool scratchGoes(const ScratchName& name, bool holdsFolder, qint64 ownPid, const std::function<bool(qint64)>& runs) {
    switch (name.owner) {
    case ScratchOwner::None:
        return false;
    case ScratchOwner::Holder:
        return holdsFolder;
    case ScratchOwner::Run:
        return name.pid != ownPid && !runs(name.pid);
    }
    return false;
}

QString runScratchName(const QString& kind, const QString& rest) {
    return QStringLiteral("%1-%2-%3").arg(kind).arg(QCoreApplication::applicationPid()).arg(rest);
}

QString scratchPlaceFolder(const QString& appPath, ScratchPlace place) {
    switch (place) {
    case ScratchPlace::Temp:
        return appPath + QStringLiteral("/temp");
    case ScratchPlace::Office:
        return appPath + QStringLiteral("/temp/office");
    case ScratchPlace::ShowOffice:
        return appPath + QStringLiteral("/temp/showoffice");
    case ScratchPlace::Companion:
        return office::companionScratchFolder(appPath + QStringLiteral("/temp"));
    case ScratchPlace::ShowThumbnails:
        return appPath + QStringLiteral("/thumbnails/custom");
    }
    return {};
}

namespace {

// Deletes what goes of the entries directly in `folder`; the number deleted.
int sweepFolder(ScratchPlace place, const QString& folder, bool holdsFolder) {
    const QDir dir(folder);
    if (!dir.exists()) return 0;
    const qint64 own = QCoreApplication::applicationPid();
    int removed = 0;
    // Hidden entries too (a save-beside file starts with a dot); links are taken for files and
    // deleted as links, never followed.
    for (const QFileInfo& entry : dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        const bool isFolder = entry.isDir() && !entry.isSymLink();
        const ScratchName name = scratchOwnerOf(place, entry.fileName(), isFolder);
        if (!scratchGoes(name, holdsFolder, own, office::processRuns)) continue;
        if (isFolder) {
            office::removeOfficeProfile(entry.filePath());
            removed += !QFileInfo::exists(entry.filePath());
        } else if (QFile::remove(entry.filePath())) {
            ++removed;
        }
    }
    return removed;
}

}  // namespace

int removeEndedRuns(const QString& officeFolder) {
    // The holder's names have no place in an office folder: without the hold only runs' entries go.
    return sweepFolder(ScratchPlace::Office, officeFolder, false);
}

ScratchFolder::ScratchFolder(QString appPath) : appPath_(std::move(appPath)) {}

ScratchFolder::~ScratchFolder() = default;

bool ScratchFolder::take() {
    if (lock_) return true;
    const QString temp = scratchPlaceFolder(appPath_, ScratchPlace::Temp);
    if (!QDir().mkpath(temp)) return false;
    auto lock = std::make_unique<QLockFile>(temp + QLatin1Char('/') + kLockName);
    lock->setStaleLockTime(0);  // only an owner that no longer runs lets it go
    if (!lock->tryLock(0)) return false;
    lock_ = std::move(lock);
    return true;
}

void ScratchFolder::release() { lock_.reset(); }

void ScratchFolder::clearAtClose() {
    sweep();
    release();
}

void ScratchFolder::deleteShowThumbnails() const {
    sweepFolder(ScratchPlace::ShowThumbnails, scratchPlaceFolder(appPath_, ScratchPlace::ShowThumbnails), held());
}

int ScratchFolder::sweepPlace(ScratchPlace place) const {
    return sweepFolder(place, scratchPlaceFolder(appPath_, place), held());
}

void ScratchFolder::sweep() const {
    for (ScratchPlace place : {ScratchPlace::Temp, ScratchPlace::Office, ScratchPlace::ShowOffice,
                               ScratchPlace::Companion, ScratchPlace::ShowThumbnails})
        sweepPlace(place);
    // The connection pipes of the offices of runs that ended, which a profile's removal leaves.
    office::removeEndedPipeSockets();
}

}  // namespace tv
