#pragma once
// What an office save leaves behind when it is cut short (the office process or the program
// killed in the middle of it), and its removal. Two kinds of file, each known by a strict name:
// - the engine's own save-beside file: a save writes ".<name>.<8 hex digits>.tmp" beside its
//   target and renames it over the target once it is complete (the name cut short where the
//   whole would pass the 255 bytes a file name may have);
// - LibreOffice's own "lu<process number><up to 6 letters or digits>.tmp", which its safe save
//   writes in the target's folder. Removed from the program's scratch folder only: beside a
//   user's file it may belong to the user's own office, at work there.
// Nothing else is ever removed, and only files directly in the folder named.
#include <QFileInfo>
#include <QString>
#include <QtGlobal>

namespace tv::office {

// The file a save of `target` writes first, `random` giving its 8 hex digits.
QString temporaryNameBeside(const QFileInfo& target, quint32 random);
// The same with digits of the system's random generator.
QString temporaryNameBeside(const QFileInfo& target);

// Whether `fileName` (a bare name) is a save-beside file of a target named `targetName`.
bool isTemporaryBeside(const QString& fileName, const QString& targetName);
// Whether `fileName` (a bare name) in the program's scratch folder is left of a save cut short:
// a save-beside file of any target, or LibreOffice's own safe-save file.
bool isScratchLeftover(const QString& fileName);

// Removes the save-beside files of `target` that earlier saves left; the number removed.
int removeTemporariesBeside(const QFileInfo& target);
// Removes the files directly in the scratch folder `folder` that isScratchLeftover() names; the
// number removed.
int removeScratchLeftovers(const QString& folder);

}  // namespace tv::office
