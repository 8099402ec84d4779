#pragma once
// The companion presentation of a Word document or an Excel workbook (".ppw" beside a ".doc",
// ".ppx" beside an ".xls"), made the first time the document is opened: one capture slide per
// printed page (capturewriter.h), so its slides look and behave like those of the capture
// windows: the page's picture over the whole slide, the link picture at the top-left corner whose
// click opens the document, and the document's path in the slide's "linkpath" tag, which a move
// of the document re-points and the presenter console opens.
//
// A workbook gets one slide per printed page as well, as the spreadsheet prints (every sheet, with
// its own page set-up): the same road as a text document, nothing for the user to do, and the
// headless office does it alone.
//
// A page keeps its proportions: it is fitted, centred, onto a grey picture of the slide's shape,
// so a portrait page is not stretched across a 4:3 slide.
//
// The companion appears complete or not at all: the slides are made in a new presentation that
// is written beside the companion's name and renamed over it only when the whole save succeeded.
// A document the office cannot read (or reads only with a password), a cancel and any failure
// leave no companion and none of the page pictures behind. A cancel is honoured up to that rename:
// pressed after the last page, during the save or just before the rename, it still leaves nothing.
#include "platform/office/engine.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <functional>
#include <stop_token>

namespace tv::capture {

// The page pictures are made this large: twice the on-screen slide's size in points.
inline constexpr QSize kCompanionPicturePixels{1440, 1080};

struct CompanionJob {
    QString document;   // the ".doc" or ".xls"
    QString companion;  // the companion's path (libraryfiles.h companionPath)
    QString scratch;    // a folder of the program's own for the pictures; made when missing
    QString linkIcon;   // the link picture ("dat/l02.kvg")
    bool embedFonts = false;
};

enum class CompanionOutcome {
    Made,
    Unreadable,         // the office does not read the document (its message says why)
    PasswordProtected,  // the office reads it only with a password, which is never asked for
    Cancelled,          // stopped by the user
    Failed,             // anything else (the document may not be read, a picture or the companion could not be written)
    EngineLost,
};

struct CompanionResult {
    CompanionOutcome outcome = CompanionOutcome::Failed;
    int slides = 0;
    QString message;  // the engine's or the file system's reason, for a failure
    // For a failure of the files: the program's error number for it (core/errornumbers.h), and
    // the file it concerns (the document, or what could not be written).
    qint32 errorNumber = 0;
    QString file;
};

// Told how far the making is: `total` 0 while the office reads and lays out the document, then
// `done` of `total` pages made into slides. Returns true to stop.
using CompanionProgress = std::function<bool(int done, int total)>;

CompanionResult makeDocumentCompanion(office::OfficeEngine& engine, const CompanionJob& job, std::stop_token stop,
                                      const CompanionProgress& progress);

// A page's picture as its slide shows it: fitted within `canvas` less a small margin, keeping
// its proportions, centred on a grey ground.
QImage pageOnSlide(const QImage& page, QSize canvas);

}  // namespace tv::capture
