#pragma once
// Slide keys: a slide named after the presentation file it came from and a running number,
// "Budget.ppt_12". The marker ".ppt_" separates the two parts; comparisons are exact.
#include "platform/office/engine.h"

#include <QString>
#include <QStringList>

namespace tv {

// The key up to and including ".ppt" (the first marker decides): "Budget.ppt_12" gives
// "Budget.ppt", "a.ppt_b.ppt_3" gives "a.ppt". A text without the marker gives its first three
// characters (the whole text when shorter).
QString getSlideName(const QString& key);

// The suffix that numbers the next slide of `fileName` among these slide names: "_" and one more
// than the highest number used by a name "<fileName>_<number>", at least "_1". Only names with
// text after the marker count, and only when that text is a number (its whole part is taken);
// "Budget.ppt_" and "Budget.ppt_x" do not count.
QString appendNumber(const QStringList& slideNames, const QString& fileName);

// The same over the slide names of an open presentation. A failing engine call is passed on.
office::Result<QString> appendNumber(office::OfficeEngine& engine, office::PresentationId presentation,
                                     const QString& fileName);

}  // namespace tv
