#pragma once
// The decisions of saving, opening and starting a show anew that need neither a window nor the
// office engine: which file names mean a plain presentation, the filters the dialogs offer,
// the questions about linked media and their texts, and which road File > Save takes.
#include "document/model.h"

#include <QDate>
#include <QString>
#include <QtGlobal>

namespace tv {

// A name whose last four characters are ".ppt" in any letter case: a plain presentation file.
bool isPptName(const QString& path);
// A name whose last three characters are "kvp" in any letter case: a custom presentation file.
bool isKvpName(const QString& path);

// The filter list of the save dialog, "Name|*.ext|...", the first entry selected. The custom save
// offers the plain presentation as well only while the show is one owner's presentation, has no
// group and no creator's name; the export offers the plain presentation alone.
QString saveFilterList(bool customSave, const DocumentState& state);
// The filter list of the Open dialog.
QString openFilterList();

// Whether the save offers the password question (rather than showing the password dialog at
// once): the header has no admin password, or the show is one owner's presentation.
bool offersPasswordQuestion(const DocumentState& state);

// Kilobytes of linked media for the questions: bytes / 1024 rounded to the nearest whole
// number, halves to the even neighbour.
qint64 mediaKilobytes(qint64 bytes);

enum class MediaQuestion { LowSpace, Copy };
// The low-space question only when the media need more than the free space and the free space is
// known (above 0); otherwise the copy question.
MediaQuestion mediaQuestion(qint64 totalKB, qint64 freeKB);
QString lowSpaceQuestionText(qint64 totalKB, qint64 freeKB, const QString& productName);
QString copyQuestionText(qint64 totalKB);

// Whether a plain presentation file can hold the show as it is: it has no group, and its slides
// are one owner's presentation.
bool plainFileHoldsShow(const DocumentState& state);

// What File > Save does with the show.
enum class QuickSaveRoad {
    SaveInPlace,       // a plain presentation file of one owner without groups: saved where it is
    FileChangeGroups,  // a plain presentation file that now has groups: "FILE CHANGE", then Save As
    FileChangeSecurity,// a plain presentation file whose slides are not one owner's: likewise
    WriteCustomFile,   // a custom presentation file with a name: written again without a question
    SaveAs,            // no file to save to yet: the save with its dialogs
};
QuickSaveRoad quickSaveRoad(const QString& showFullName, const QString& customFileName, const DocumentState& state);
QString fileChangeText(bool groups);

// Whether a custom presentation file is inside its lifetime today, as the open command judges
// it before loading: a file whose start date is not eight characters long, or whose block length
// is 0, counts as inside; the start and end days themselves lie inside.
bool openLifetimeInside(qint32 blockLength, const QString& startDate, const QString& endDate, const QDate& today);

// The question a custom save asks when the show's lifetime ended before `today`: the library hides
// the file it would write (and deletes it at its next listing when it asks to be removed). It
// names the dates and offers to save without them. Empty while the lifetime has not ended.
QString expiredSaveQuestion(const PresentationHeader& header, const QDate& today);
// A plain presentation file holds no lifetime: a show saved as one has none from then on.
void dropLifetime(PresentationHeader& header);

// The header of a show that starts anew (File > New, or a plain presentation opened): no name,
// no passwords, no lifetime, no locks, no groups, no intro and no ending slides.
void resetShowDocument(DocumentState& state);

}  // namespace tv
