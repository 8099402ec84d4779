#pragma once
// The lifetime sweep that follows a file's addition to the library: the presentations of a
// folder that may be shown, and the removal of the custom presentations that have outlived
// their lifetime and ask to be removed. Removal happens only without admin access; before it,
// the user is offered to delete the media files such a presentation links inside the
// application's own library store.
#include "core/settings.h"
#include "platform/office/engine.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace tv {

struct SweepContext {
    office::OfficeEngine* engine = nullptr;  // opens a removed presentation to find its media
    QString scratchPath;   // where the presentation part of a removed ".kvp" is written
    QString mediaStore;    // linked media under this folder count as the program's own
    ThumbnailIndex* thumbnailIndex = nullptr;  // an entry of a removed file is emptied
    QDate today;
    bool adminAccess = true;
};

struct SweepResult {
    QStringList listed;   // file names that may be shown, in listing order
    QStringList removed;  // full paths of the presentations removed
    bool stopped = false; // the user cancelled the media question: the rest was not looked at
};

// The rounded kilobytes of a media total as the question shows them (halves to the even).
qint64 linkedMediaKilobytes(qint64 bytes);
// The text of the "REMOVE LINKED MEDIA ALSO?" question.
QString linkedMediaQuestion(qint64 bytes, const QString& productName);

// Walks the ".ppt" and ".kvp" files of `folder` in the library's order.
SweepResult sweepLibraryFolder(const QString& folder, SweepContext& context,
                               const QString& productName);

}  // namespace tv
