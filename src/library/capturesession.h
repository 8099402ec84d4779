#pragma once
// One capture from a picture of the page to a saved slide, without any widget: the destination
// question, the two capture pictures, the bank closed, the slide appended to the target
// presentation. The capture windows feed it the browser's picture and address and show the
// outcome.
#include "library/capturerules.h"
#include "platform/office/engine.h"

#include <QImage>
#include <QString>

#include <functional>
#include <optional>

namespace tv::capture {

// What a capture asks of the window around the capture windows (the main window).
class CaptureHost {
public:
    virtual ~CaptureHost() = default;
    // The engine the capture presentations are built in; nullptr when there is none.
    virtual office::OfficeEngine* captureEngine() = 0;
    // The library tree's selection.
    virtual CaptureSelection captureSelection() = 0;
    // A capture uses the engine for its own presentation: the bank's presentation is closed first
    // and the bank left empty.
    virtual void closeBankForCapture() = 0;
    // The engine was lost during a capture.
    virtual void captureEngineLost() = 0;
};

enum class CaptureStatus { Cancelled, Captured, Failed };

struct CaptureOutcome {
    CaptureStatus status = CaptureStatus::Failed;
    qint32 errorNumber = 0;  // for Failed
    QString reason;          // for Failed: what went wrong, for the user
    QString target;          // the presentation written to (or meant to be)
    int slides = 0;          // for Captured: the slides the target holds now
};

// The width of the small capture picture.
constexpr int kSmallPictureWidth = 137;

// Writes the page as the large picture (as it is) and the small picture (kSmallPictureWidth wide,
// scaled pixel by pixel, proportions kept), both as Windows bitmaps. 0 or an error number.
qint32 saveCapturePictures(const QImage& page, const CapturePictures& to);

// The web capture window's captures, one window's life long.
class WebCaptureSession {
public:
    // Asked on the first capture when no web capture presentation is selected: the name of the
    // presentation in `folder`, or nothing for Cancel.
    using DestinationQuestion = std::function<std::optional<QString>(const QString& folder)>;

    WebCaptureSession(QString appPath, CaptureHost& host, DestinationQuestion ask);

    void setDestinationQuestion(DestinationQuestion ask) { ask_ = std::move(ask); }

    CaptureOutcome capture(const QImage& page, const QString& location, bool embedFonts);

    // appPath + "/html", made when missing.
    QString captureFolder() const;
    const QString& chosenPresentation() const { return chosen_; }
    // The presentation the last capture went to (set before its slide is written), and the one
    // the last successful capture wrote.
    const QString& lastWebCapturePath() const { return lastWebCapturePath_; }
    const QString& importedItemPath() const { return importedItemPath_; }

private:
    QString appPath_;
    CaptureHost& host_;
    DestinationQuestion ask_;
    QString chosen_;
    QString lastWebCapturePath_;
    QString importedItemPath_;
};

// One capture of the spreadsheet capture window: pictures "excel_" and "excellarge_" in
// appPath + "/office", the slide appended to the workbook's ".ppx" companion (made when missing)
// with its link and tag naming the workbook.
CaptureOutcome captureSpreadsheet(const QString& appPath, const QString& workbookPath, CaptureHost& host,
                                  const QImage& page, bool embedFonts);

// The folder a selection stands for: the folder itself, or the folder of a selected item.
QString selectionFolder(const CaptureSelection& selection);

// The message of a failed capture: `lead`, then what could not be written, named (the
// presentation `kind` at the outcome's target, else the failure's own reason, which names the
// pictures' folder), then the cause line for the outcome's error number (the failure's own
// reason when the number has none).
QString captureFailureText(const QString& lead, const CaptureOutcome& outcome, const QString& kind);

}  // namespace tv::capture
