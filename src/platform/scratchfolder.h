#pragma once
// The program's scratch folder, "temp" in the application folder, with the show's thumbnail
// folder "thumbnails/custom": where a program keeps its scratch files, what in them is whose, and
// the one place that deletes from them in bulk (at start, at close, and when the show is emptied).
//
// One program at a time holds the folder (a lock file in it that the system lets go when the
// process ends, even when it crashes). A second program started in the same folder, by another
// user of the same installation, does not hold it: it works in folders of its own,
// "temp/run-<pid>" and "thumbnails/custom/run-<pid>" under its process id, so that neither
// program ever writes, reads or deletes a scratch file of the other. Every path of a scratch file
// or a show thumbnail comes from ScratchPaths.
//
// What is whose, told by where an entry lies and by its name:
// - the program's own names, the same for every run (the working copies, the console's and the
//   quick preview's pictures, the played copy, the show's thumbnails, a companion's page
//   pictures): those of the program whose places they lie in, the holder's in the folder's own
//   places. Directly in "temp" (or a run's folder) that is every file but the lock: the scratch
//   folder is the program's own, nothing of the user's is kept there, and whatever a run put
//   there is scratch. In the folders below it only the names the program gives: in
//   "companion" the page pictures (office/leftovers.h), in "thumbnails/custom" the show
//   thumbnails "thumbnail<n>.jpg" (and "thumbnail<n>i.jpg"). A program deletes them in its own
//   places at its start (what the last program there, a run that was killed, left) and at its
//   close.
// - names that carry the process id of the run that made them: the office profiles
//   ("profile-<pid>-<n>" folders) and the private copies ("play-", "paste-", "warm-") in
//   "temp/office" and "temp/showoffice", "<kind>-<pid>-<rest>"; a second program's own folders,
//   "run-<pid>" in "temp" and in "thumbnails/custom". They are that run's alone: any program
//   deletes them once that process no longer runs, never while it does; a run's folder goes with
//   the program's own names in it, and stays when anything else is left there.
// - everything else (the lock, the other subfolders, a file of any other name below "temp" or
//   among the thumbnails): never deleted in bulk here. The store records ("temp/stores") and what
//   an office's store cut short left beside its target go by their own rule (office/leftovers.h).
#include <QLockFile>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>

namespace tv {

// Where one program keeps its scratch files: the working copies, the played copy, the console's
// and the previews' pictures, a companion's page pictures ("companion" below it), and the show's
// thumbnails. Places left empty give no paths ("").
struct ScratchPaths {
    QString temp;            // appPath/temp, or appPath/temp/run-<pid>
    QString showThumbnails;  // appPath/thumbnails/custom, or appPath/thumbnails/custom/run-<pid>

    // The scratch file `name` ("tmpa7.bmp").
    QString file(const QString& name) const;
    // The folder where a document's pages are pictured while its companion is made.
    QString companion() const;
    // The show thumbnail "thumbnail<slide>.jpg", or an intro slide's "thumbnail<slide>i.jpg".
    QString showThumbnail(int slide, bool intro = false) const;

    friend bool operator==(const ScratchPaths&, const ScratchPaths&) = default;
};

// The scratch places of a program in the application folder `appPath` (a trailing "/" is
// ignored): the folder's own for the program holding it, else the folders "run-<pid>" of its
// process id `pid` below them.
ScratchPaths scratchPathsFor(const QString& appPath, bool holdsFolder, qint64 pid);

enum class ScratchPlace {
    Temp,            // appPath/temp itself
    Office,          // temp/office: the engine's office profiles and private copies
    ShowOffice,      // temp/showoffice: the show's office profiles and played copies
    Companion,       // temp/companion: a document's page pictures while its companion is made
    ShowThumbnails,  // thumbnails/custom
};

enum class ScratchOwner {
    None,    // nobody's scratch: never deleted in bulk
    Holder,  // the program's own name: the scratch of the program whose place it lies in, the
             // holder's in the folder's own places
    Run,     // the scratch of the run whose process id it carries
};

struct ScratchName {
    ScratchOwner owner = ScratchOwner::None;
    qint64 pid = 0;  // for Run: the process id in the name
};

// Whose the entry `name` (a bare name; `isFolder` for a folder) in `place` is. A run's own folder
// follows the rules of the place it stands for: what lies in "temp/run-<pid>" is told as what lies
// in "temp".
ScratchName scratchOwnerOf(ScratchPlace place, const QString& name, bool isFolder);

// Whether a program (holding the folder or not, its own process id `ownPid`) deletes the entry now:
// the holder's names with the hold only, a run's once that run's process no longer runs (`runs`).
bool scratchGoes(const ScratchName& name, bool holdsFolder, qint64 ownPid, const std::function<bool(qint64)>& runs);

// The name of a run's own scratch entry: "<kind>-<pid>-<rest>" with this process's id.
QString runScratchName(const QString& kind, const QString& rest);

// The folder of a place under the application folder `appPath`, the holder's where it has one.
QString scratchPlaceFolder(const QString& appPath, ScratchPlace place);

class ScratchFolder {
public:
    explicit ScratchFolder(QString appPath);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // Takes the hold of the folder when no running program has it; whether this program holds it.
    // Without the hold the program's own folders are made.
    bool take();
    bool held() const { return lock_ != nullptr; }
    // The lock file goes with the hold.
    void release();

    // This program's scratch places: the folder's own once it holds the folder, its own run's
    // folders until then and without the hold. They stay what take() made them for the rest of
    // the run.
    const ScratchPaths& paths() const { return paths_; }

    // At start: what runs that ended left in every place, and what the last program there left
    // under the program's own names in this program's places.
    void clearAtStart() const;
    // At close: the same (with the hold every file directly in "temp" but the lock); without the
    // hold the program's own folders go (also when the program ends without its close). Then the
    // hold goes.
    void clearAtClose();
    // The show's thumbnail files, in this program's own place.
    void deleteShowThumbnails() const;

private:
    void sweep() const;
    // A program's own folders without the hold: the program's names in them, then the folders.
    void removeOwnFolders() const;
    // Whether the program's own names in paths() are this program's to delete.
    bool ownsPaths() const { return !holderPaths_ || held(); }

    QString appPath_;
    std::unique_ptr<QLockFile> lock_;
    ScratchPaths paths_;
    bool holderPaths_ = false;  // paths_ are the folder's own, the holder's
};

}  // namespace tv
