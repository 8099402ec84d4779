#pragma once
// The program's scratch folder, "temp" in the application folder, with the show's thumbnail
// folder "thumbnails/custom": what in them is whose, and the one place that deletes from them in
// bulk (at start, at close, and when the show is emptied).
//
// One program at a time holds the folder (a lock file in it that the system lets go when the
// process ends, even when it crashes). A second program started in the same folder, by another
// user of the same installation, does not hold it: it deletes nothing of the holder's, at its
// start, at its close or when it empties its show.
//
// What is whose, told by where an entry lies and by its name:
// - the program's own names, the same for every run (the working copies, the console's and the
//   quick preview's pictures, the played copy, the show's thumbnails, a companion's page
//   pictures): the holder's. Directly in "temp" that is every file but the lock: the scratch
//   folder is the program's own, nothing of the user's is kept there, and whatever a run put
//   there is scratch. In the folders below it only the names the program gives: in
//   "temp/companion" the page pictures (office/leftovers.h), in "thumbnails/custom" the show
//   thumbnails "thumbnail<n>.jpg" (and "thumbnail<n>i.jpg"). The holder deletes them at its start
//   (what the folder's last holder, a run that was killed, left) and at its close.
// - names that carry the process id of the run that made them, "<kind>-<pid>-<rest>": the office
//   profiles ("profile-<pid>-<n>" folders) and the private copies ("play-", "paste-", "warm-")
//   in "temp/office" and "temp/showoffice". They are that run's alone: any program deletes them
//   once that process no longer runs, never while it does.
// - everything else (the lock, the subfolders, a file of any other name below "temp" or among
//   the thumbnails): never deleted in bulk here. The store records ("temp/stores") and what an
//   office's store cut short left beside its target go by their own rule (office/leftovers.h).
#include <QLockFile>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>

namespace tv {

enum class ScratchPlace {
    Temp,            // appPath/temp itself
    Office,          // temp/office: the engine's office profiles and private copies
    ShowOffice,      // temp/showoffice: the show's office profiles and played copies
    Companion,       // temp/companion: a document's page pictures while its companion is made
    ShowThumbnails,  // thumbnails/custom
};

enum class ScratchOwner {
    None,    // nobody's scratch: never deleted in bulk
    Holder,  // the program's own name: the scratch of the program holding the folder
    Run,     // the scratch of the run whose process id it carries
};

struct ScratchName {
    ScratchOwner owner = ScratchOwner::None;
    qint64 pid = 0;  // for Run: the process id in the name
};

// Whose the entry `name` (a bare name; `isFolder` for a folder) in `place` is.
ScratchName scratchOwnerOf(ScratchPlace place, const QString& name, bool isFolder);

// Whether a program (holding the folder or not, its own process id `ownPid`) deletes the entry now:
// the holder's names with the hold only, a run's once that run's process no longer runs (`runs`).
bool scratchGoes(const ScratchName& name, bool holdsFolder, qint64 ownPid, const std::function<bool(qint64)>& runs);

// The name of a run's own scratch entry: "<kind>-<pid>-<rest>" with this process's id.
QString runScratchName(const QString& kind, const QString& rest);

// The folder of a place under the application folder `appPath`.
QString scratchPlaceFolder(const QString& appPath, ScratchPlace place);

// Deletes from an office folder ("temp/office" or "temp/showoffice") the entries of runs that
// have ended, a profile folder with what its office left outside it (office/leftovers.h); the
// number deleted. Any program may: they are no running program's.
int removeEndedRuns(const QString& officeFolder);

class ScratchFolder {
public:
    explicit ScratchFolder(QString appPath);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // Takes the hold of the folder when no running program has it; whether this program holds it.
    bool take();
    bool held() const { return lock_ != nullptr; }
    // The lock file goes with the hold.
    void release();

    // At start: what runs that ended left in every place, and with the hold what the folder's
    // last holder left under the program's own names.
    void clearAtStart() const { sweep(); }
    // At close: the same (with the hold every file directly in "temp" but the lock), then the hold
    // goes.
    void clearAtClose();
    // The show's thumbnail files, with the hold only.
    void deleteShowThumbnails() const;

private:
    void sweep() const;
    int sweepPlace(ScratchPlace place) const;

    QString appPath_;
    std::unique_ptr<QLockFile> lock_;
};

}  // namespace tv
