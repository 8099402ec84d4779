#pragma once
// The picture import: the chosen pictures become slides of a picture presentation (".kv4"),
// a new one or one that already exists (its slides stay and the new ones follow).
#include "platform/office/engine.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace tv {

struct PictureImportResult {
    bool saved = false;  // the presentation was written (with what was placed)
    qint32 saveError = 0;  // why it was not, as an error number (core/fileutil.h saveFailureOf), else 0
    int placed = 0;      // pictures placed
    int failed = 0;      // pictures that could not be placed (passed over)
    bool stopped = false;  // Esc stopped the walk before a picture
    bool engineLost = false;
};

// Places each picture on a new slide of `target` under the please-wait window, in order. Before
// every picture but the first, `cancelled` (Esc on the main picture) is asked: it stops the walk
// there, keeping what was placed. A picture that cannot be placed is passed over, the last one
// too: the presentation is always saved and closed, and the please-wait window taken away.
PictureImportResult importPictures(office::OfficeEngine& engine, const QString& target, const QStringList& pictures,
                                   bool embedFonts, const std::function<bool()>& cancelled);

}  // namespace tv
