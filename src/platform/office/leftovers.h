#pragma once
// What an office save leaves behind when it is cut short (the office process or the program
// killed in the middle of it), and its removal. Two kinds of file, each known by a strict name:
// - the engine's own save-beside file: a save writes ".<name>.<8 hex digits>.tmp" beside its
//   target and renames it over the target once it is complete (the name cut short where the
//   whole would pass the 255 bytes a file name may have);
// - LibreOffice's own "lu<process number><up to 6 letters or digits>.tmp", which its safe save
//   writes in the target's folder. Beside a user's file it may belong to the user's own office,
//   at work there: it goes only when it is known to be the program's own (see below).
// Nothing else is ever removed, and only files directly in the folder named. The program's
// scratch folder follows its own rules (platform/scratchfolder.h).
//
// Beside a user's file, LibreOffice's safe-save file goes only when it is known to be the program's
// own: every store records, before it begins, its target, the process id of the office that
// writes it and the time (a store record in the program's scratch folder, taken away when the
// store returns). A record still there when its office no longer runs names a store cut short:
// the next start of an engine, and the next store, remove what that store left beside its target,
// its save-beside files and the safe-save files named with that office's process id that were
// written while the store could have run. The program records its own writes of a user's file
// (a custom presentation) the same way, under its own process id: the temporary file such a
// write leaves when the program is killed goes likewise.
#include "platform/scratchfolder.h"

#include <QByteArray>
#include <QFileInfo>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace tv::office {

// The file a save of `target` writes first, `random` giving its 8 hex digits.
QString temporaryNameBeside(const QFileInfo& target, quint32 random);
// The same with digits of the system's random generator.
QString temporaryNameBeside(const QFileInfo& target);

// Whether `fileName` (a bare name) is a save-beside file of a target named `targetName`.
bool isTemporaryBeside(const QString& fileName, const QString& targetName);

// The folder in the program's scratch folder `scratch` where a document's pages are turned into
// pictures while its companion is made.
inline QString companionScratchFolder(const QString& scratch) { return scratch + QStringLiteral("/companion"); }
// Whether `fileName` (a bare name) in that folder is one of those pictures: "pages.pdf", and
// "rendered-<n>.jpg", "page<n>.jpg" and "slide<n>.jpg".
bool isCompanionScratch(const QString& fileName);

// Removes the save-beside files of `target` that earlier saves left; the number removed.
int removeTemporariesBeside(const QFileInfo& target);

// One store: its target file, the process that writes it (an office, or the program itself for a
// file it writes through writeFileAtomically), when it began and how long it may run at most
// (after that its writer is ended, or it is no store of that writer).
struct StoreRecord {
    QString target;
    qint64 writerPid = 0;
    qint64 startedMs = 0;  // milliseconds since the epoch, the clock file times are told in
    qint64 longestMs = 0;

    friend bool operator==(const StoreRecord&, const StoreRecord&) = default;
};

// The folder of the store records of the program in `appPath`, shared by all its offices.
inline QString storeRecordsFolder(const QString& appPath) {
    return scratchPlaceFolder(appPath, ScratchPlace::Temp) + QStringLiteral("/stores");
}

QByteArray serializeStoreRecord(const StoreRecord& record);
// Nothing for bytes that do not hold a whole record.
std::optional<StoreRecord> parseStoreRecord(const QByteArray& bytes);

// Whether `fileName` (a bare name in the target's folder, last written at `modifiedMs`) is the
// safe-save file of the recorded store: "lu", the office's process id, up to six small letters or
// digits, ".tmp", written from the store's start to its longest end (with a second either side
// for the volume's clock steps).
bool isSafeSaveOf(const QString& fileName, qint64 modifiedMs, const StoreRecord& record);

// Whether `fileName` (a bare name beside the recorded target, last written at `modifiedMs`) is the
// temporary file of the program's own write of the target (isAtomicWriteTemporary), written from
// the store's start to its longest end (with a second either side).
bool isOwnWriteOf(const QString& fileName, qint64 modifiedMs, const StoreRecord& record);

// Writes the record of a store about to begin into the folder `records` (made when missing); its
// path, or "" when it could not be written (the store goes on: only its cleaning after a crash
// is lost).
QString beginStoreRecord(const QString& records, const StoreRecord& record);
// The store returned (done or failed; the office takes its own file away then): its record goes.
void endStoreRecord(const QString& recordPath);
// For every record in `records` whose writer no longer runs: removes what its store left beside
// its target (its save-beside files, its safe-save files and the program's own temporary files),
// then the record. A record that cannot be read goes too. A file that a store under way could
// be writing as well stays, and with it the record, for a later pass; so does a file that cannot
// be removed (a folder that may not be written now). The number of files removed beside targets.
int removeUnfinishedStores(const QString& records);

// Whether process `pid` runs: it exists and is not a zombie waiting to be reaped.
bool processRuns(qint64 pid);

// LibreOffice's single-instance pipe of the profile at `profileUrl`: "SingleOfficeIPC_" and the MD5
// of the URL (its UTF-16 code units, little-endian), each byte in hex without leading zeros.
QString singleInstancePipe(const QString& profileUrl);
// Removes the sockets of the pipe named `pipeName` ("OSL_PIPE_<user>_<name>"), which LibreOffice
// puts in the system's temporary folders (not following TMPDIR) and a killed office leaves there.
void removePipeSockets(const QString& pipeName);

// An office profile folder of a run that has ended, with the socket of its single-instance pipe,
// which a killed office leaves in the system's temporary folders.
void removeOfficeProfile(const QString& profileFolder);
// The sockets of the program's offices' connection pipes ("tessavue-<pid>-<n>-<random>") of
// runs other than this one that have ended; the number removed.
int removeEndedPipeSockets();

}  // namespace tv::office
