#pragma once
// The picture import: the chosen pictures become slides of a picture presentation (".kv4"),
// a new one or one that already exists (its slides stay and the new ones follow).
#include "platform/office/engine.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace tv {

struct PictureImportResult {
    bool saved = false;     // the presentation was written (with what was placed)
    bool existed = false;   // the presentation was there before the import
    qint32 saveError = 0;   // why it was not written, as an error number (core/fileutil.h saveFailureOf), else 0
    int placed = 0;         // pictures placed
    QStringList leftOut;    // the pictures that could not be placed (passed over), in the order chosen
    bool stopped = false;   // Esc stopped the walk before a picture
    bool engineLost = false;
    // The presentation could not be opened (or, a new one, made), so nothing was placed: why, as
    // the file's own error number (core/fileutil.h readFailureOf) when it has one, and the engine's
    // words.
    bool unopened = false;
    qint32 openError = 0;
    QString openMessage;
};

// Places each picture on a new slide of `target` under the please-wait window, in order. Before
// every picture but the first, `cancelled` (Esc on the main picture) is asked: it stops the walk
// there, keeping what was placed. A picture that cannot be placed is passed over, the last one
// too, and named in leftOut. The presentation is saved when a picture was placed, and left as it
// was otherwise: a new one is then not written at all, so no empty picture presentation is made.
// It is always closed, and the please-wait window taken away.
PictureImportResult importPictures(office::OfficeEngine& engine, const QString& target, const QStringList& pictures,
                                   bool embedFonts, const std::function<bool()>& cancelled);

// The message that names the pictures an import left out of `target`, "" when it left none out.
// At most `listed` of them are named, one a line, the others counted.
QString leftOutPicturesText(const QString& target, const PictureImportResult& result, int listed = 15);

// The message of a picture presentation that could not be written, naming it; the error report
// adds the cause line for the result's saveError.
QString unsavedPicturesText(const QString& target);

// The message of a picture presentation that could not be opened or made, naming it and saying
// that no picture went in; the error report adds the cause line for the result's openError.
QString unopenedPicturesText(const QString& target, const PictureImportResult& result);

}  // namespace tv
