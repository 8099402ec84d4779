#include "platform/scratchfolder.h"

#include "core/fileutil.h"
#include "platform/office/leftovers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <limits>
#include <vector>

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

// "run-<pid>": the folder of a program that does not hold the application folder.
const QRegularExpression& runFolder() {
    static const QRegularExpression re(QStringLiteral("^run-([1-9][0-9]{0,9})$"));
    return re;
}

// The run whose process id the match's first group holds; none past the largest a process has.
ScratchName ofRun(const QRegularExpressionMatch& m) {
    if (!m.hasMatch()) return {};
    bool ok = false;
    const qint64 pid = m.captured(1).toLongLong(&ok);
    if (!ok || pid > std::numeric_limits<qint32>::max()) return {};
    return {ScratchOwner::Run, pid};
}

QString runFolderName(qint64 pid) { return QStringLiteral("run-%1").arg(pid); }

const QRegularExpression& showThumbnail() {
    static const QRegularExpression re(QStringLiteral("^thumbnail[0-9]+i?\\.jpg$"));
    return re;
}

}  // namespace

ScratchName scratchOwnerOf(ScratchPlace place, const QString& name, bool isFolder) {
    switch (place) {
    case ScratchPlace::Temp:
        // The office folders, the store records and the companion's folder are folders: what is
        // in them follows their own rules. A second program's own folder is its run's.
        if (isFolder) return ofRun(runFolder().match(name));
        if (name.startsWith(kLockName)) return {};
        return {ScratchOwner::Holder};
    case ScratchPlace::Companion:
        // The pictures of a document's pages. What the office's store of them leaves when it is
        // killed goes by the store's record (office/leftovers.h).
        if (isFolder || !office::isCompanionScratch(name)) return {};
        return {ScratchOwner::Holder};
    case ScratchPlace::ShowThumbnails:
        if (isFolder) return ofRun(runFolder().match(name));
        if (!showThumbnail().match(name).hasMatch()) return {};
        return {ScratchOwner::Holder};
    case ScratchPlace::Office:
    case ScratchPlace::ShowOffice:
        return ofRun(runEntry(isFolder).match(name));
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

QString ScratchPaths::file(const QString& name) const {
    return temp.isEmpty() ? QString() : temp + QLatin1Char('/') + name;
}

QString ScratchPaths::companion() const { return temp.isEmpty() ? QString() : office::companionScratchFolder(temp); }

QString ScratchPaths::showThumbnail(int slide, bool intro) const {
    if (showThumbnails.isEmpty()) return {};
    return showThumbnails + QStringLiteral("/thumbnail%1%2.jpg").arg(slide).arg(intro ? QStringLiteral("i") : QString());
}

ScratchPaths scratchPathsFor(const QString& appPath, bool holdsFolder, qint64 pid) {
    ScratchPaths p{appFile(appPath, QStringLiteral("temp")), appFile(appPath, QStringLiteral("thumbnails/custom"))};
    if (!holdsFolder) {
        p.temp += QLatin1Char('/') + runFolderName(pid);
        p.showThumbnails += QLatin1Char('/') + runFolderName(pid);
    }
    return p;
}

QString scratchPlaceFolder(const QString& appPath, ScratchPlace place) {
    const ScratchPaths folders = scratchPathsFor(appPath, true, 0);
    switch (place) {
    case ScratchPlace::Temp:
        return folders.temp;
    case ScratchPlace::Office:
        return folders.file(QStringLiteral("office"));
    case ScratchPlace::ShowOffice:
        return folders.file(QStringLiteral("showoffice"));
    case ScratchPlace::Companion:
        return folders.companion();
    case ScratchPlace::ShowThumbnails:
        return folders.showThumbnails;
    }
    return {};
}

namespace {

int sweepFolder(ScratchPlace place, const QString& folder, bool ownsNames);

// Deletes a run's own folder of `place` ("temp" or the show's thumbnails): the program's own names
// in it, then the folder when nothing else is left. Whether it went.
bool removeRunFolder(ScratchPlace place, const QString& folder) {
    if (place == ScratchPlace::Temp) {
        const QString companion = office::companionScratchFolder(folder);
        sweepFolder(ScratchPlace::Companion, companion, true);
        QDir().rmdir(companion);
    }
    sweepFolder(place, folder, true);
    return QDir().rmdir(folder) || !QFileInfo::exists(folder);
}

// Deletes what goes of the entries directly in `folder`, a folder of `place` (the holder's, or a
// run's own that stands for it), the program's own names there when `ownsNames`; the number
// deleted.
int sweepFolder(ScratchPlace place, const QString& folder, bool ownsNames) {
    const QDir dir(folder);
    if (!dir.exists()) return 0;
    const qint64 own = QCoreApplication::applicationPid();
    int removed = 0;
    // Hidden entries too (a save-beside file starts with a dot); links are taken for files and
    // deleted as links, never followed.
    for (const QFileInfo& entry : dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        const bool isFolder = entry.isDir() && !entry.isSymLink();
        const ScratchName name = scratchOwnerOf(place, entry.fileName(), isFolder);
        if (!scratchGoes(name, ownsNames, own, office::processRuns)) continue;
        if (!isFolder) {
            removed += QFile::remove(entry.filePath());
        } else if (place == ScratchPlace::Office || place == ScratchPlace::ShowOffice) {
            office::removeOfficeProfile(entry.filePath());
            removed += !QFileInfo::exists(entry.filePath());
        } else {
            removed += removeRunFolder(place, entry.filePath());
        }
    }
    return removed;
}

// The places a program keeps its own names in, with their folders in `paths`.
struct OwnPlace {
    ScratchPlace place;
    QString folder;
};
std::vector<OwnPlace> ownPlaces(const ScratchPaths& paths) {
    return {{ScratchPlace::Temp, paths.temp},
            {ScratchPlace::Companion, paths.companion()},
            {ScratchPlace::ShowThumbnails, paths.showThumbnails}};
}

}  // namespace

ScratchFolder::ScratchFolder(QString appPath)
    : appPath_(std::move(appPath)),
      paths_(scratchPathsFor(appPath_, false, QCoreApplication::applicationPid())) {}

ScratchFolder::~ScratchFolder() {
    // A program without the hold that ends without its close (a start that failed) leaves no
    // folder behind either.
    if (!holderPaths_) removeOwnFolders();
}

void ScratchFolder::removeOwnFolders() const {
    removeRunFolder(ScratchPlace::Temp, paths_.temp);
    removeRunFolder(ScratchPlace::ShowThumbnails, paths_.showThumbnails);
}

bool ScratchFolder::take() {
    if (lock_) return true;
    const QString temp = scratchPlaceFolder(appPath_, ScratchPlace::Temp);
    if (QDir().mkpath(temp)) {
        auto lock = std::make_unique<QLockFile>(temp + QLatin1Char('/') + kLockName);
        lock->setStaleLockTime(0);  // only an owner that no longer runs lets it go
        if (lock->tryLock(0)) {
            lock_ = std::move(lock);
            paths_ = scratchPathsFor(appPath_, true, 0);
            holderPaths_ = true;
            return true;
        }
    }
    // Another program holds the folder: this one works in folders of its own. One that cannot be
    // made fails the first write there, which says so.
    if (!holderPaths_) {
        QDir().mkpath(paths_.temp);
        QDir().mkpath(paths_.showThumbnails);
    }
    return false;
}

void ScratchFolder::release() { lock_.reset(); }

void ScratchFolder::clearAtStart() const {
    sweep();
    // A run's folders named with this process's id are what an earlier process of the same id
    // left: its names go, as the holder's start takes what the folder's last holder left.
    if (!holderPaths_)
        for (const OwnPlace& p : ownPlaces(paths_)) sweepFolder(p.place, p.folder, true);
}

void ScratchFolder::clearAtClose() {
    sweep();
    if (!holderPaths_) removeOwnFolders();
    release();
}

void ScratchFolder::deleteShowThumbnails() const {
    sweepFolder(ScratchPlace::ShowThumbnails, paths_.showThumbnails, ownsPaths());
}

void ScratchFolder::sweep() const {
    // Every place of the folder: what runs that ended left there, and with the hold the holder's
    // own names.
    for (ScratchPlace place : {ScratchPlace::Temp, ScratchPlace::Office, ScratchPlace::ShowOffice,
                               ScratchPlace::Companion, ScratchPlace::ShowThumbnails})
        sweepFolder(place, scratchPlaceFolder(appPath_, place), held());
    // The connection pipes of the offices of runs that ended, which a profile's removal leaves.
    office::removeEndedPipeSockets();
}

}  // namespace tv
