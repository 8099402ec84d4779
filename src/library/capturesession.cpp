/*
 * Runs one capture from page picture to saved slide. It settles the target presentation, writes
 * the small and large pictures into the program's folder, has the host close the bank, then
 * appends the slide through capturewriter and reports a CaptureOutcome. WebCaptureSession keeps
 * the chosen name across captures. The destination question is asked only while no name is held
 * and no web capture presentation is selected, and the name is dropped when no target comes of it.
 * captureSpreadsheet holds no state and writes to the workbook's companion. failed, writePictures
 * and appendTo serve both paths, and captureFailureText turns a failed outcome into the user's
 * message.
 */
#include "library/capturesession.h"

#include "core/errornumbers.h"
#include "core/errortext.h"
#include "core/fileutil.h"
#include "library/capturewriter.h"
#include "library/librarytree.h"

#include <QDir>
#include <QFileInfo>

namespace tv::capture {
namespace {

CaptureOutcome failed(qint32 error, QString reason, QString target = {}) {
    CaptureOutcome o;
    o.status = CaptureStatus::Failed;
    o.errorNumber = error;
    o.reason = std::move(reason);
    o.target = std::move(target);
    return o;
}

// Pictures numbered after the files already in `folder` (made when missing).
std::optional<CaptureOutcome> writePictures(const QImage& page, const QString& folder,
                                            CapturePictures (*names)(const QString&, int), CapturePictures& out) {
    // A null picture fails before any folder is made or any number is taken.
    if (page.isNull()) return failed(kErrInvalidPicture, QStringLiteral("The page could not be pictured."));
    if (!QDir().mkpath(folder))
        return failed(kErrPathNotFound,
                      QStringLiteral("The folder %1 could not be made.").arg(QDir::toNativeSeparators(folder)));
    // The number comes from the folder's current file count, after mkpath, so each pair follows
    // the files already there.
    out = names(folder, nextPictureNumber(folder));
    if (const qint32 e = saveCapturePictures(page, out); e != 0)
        return failed(e, QStringLiteral("The capture pictures could not be written in %1.")
                             .arg(QDir::toNativeSeparators(folder)));
    return std::nullopt;
}

CaptureOutcome appendTo(CaptureHost& host, const CaptureSlide& slide) {
    office::OfficeEngine* engine = host.captureEngine();
    if (!engine) return failed(kErrInternal, QStringLiteral("The presentation engine is not running."), slide.target);
    const office::Result<int> r = appendCaptureSlide(*engine, slide);
    // A lost engine is reported to the host before the failure is returned. The failure keeps the
    // target so the message can name it.
    if (r.lost()) {
        host.captureEngineLost();
        return failed(kErrEngineLost, r.message(), slide.target);
    }
    // The engine's own word for the cause when it has one (a full volume), else what the target's
    // name, folder and volume tell.
    if (!r) return failed(saveFailureOf(slide.target, r.errorNumber()), r.message(), slide.target);
    CaptureOutcome o;
    o.status = CaptureStatus::Captured;
    o.target = slide.target;
    // appendCaptureSlide returns the appended slide's number, count + 1, which is the slide total
    // after the capture.
    o.slides = *r;
    return o;
}

}  // namespace

qint32 saveCapturePictures(const QImage& page, const CapturePictures& to) {
    const int h = smallPictureHeight(page.width(), page.height(), kSmallPictureWidth);
    // A very wide page can scale to height 0: a 2000 x 10 page gives 10 x 137 / 2000 = 0. qMax
    // keeps the small picture at least 1 pixel high.
    const QImage small = page.scaled(kSmallPictureWidth, qMax(1, h), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    // The small picture is saved before the large one, and the loop returns on the first failed
    // save.
    for (const auto& [picture, path] : {std::pair{&small, to.small}, std::pair{&page, to.large}}) {
        if (!picture->convertToFormat(QImage::Format_RGB32).save(path, "BMP")) {
            // The failed file is removed. The error then tells a folder that exists (an access
            // failure) from one that does not.
            QFile::remove(path);
            return QFileInfo(QFileInfo(path).path()).isDir() ? kErrPathFileAccess : kErrPathNotFound;
        }
    }
    return 0;
}

QString captureFailureText(const QString& lead, const CaptureOutcome& outcome, const QString& kind) {
    QString text = lead;
    // With a target, the line names the presentation by its kind. Without one, the reason stands
    // in, and it names the pictures' folder.
    const QString what =
        outcome.target.isEmpty()
            ? outcome.reason
            : QStringLiteral("Unable to save the %1 \"%2\"").arg(kind, QDir::toNativeSeparators(outcome.target));
    if (!what.isEmpty()) text += QStringLiteral("\r\r") + what;
    // The cause line where the number has one; else the failure's own words, when not said yet.
    QString cause = errorReasonLine(outcome.errorNumber);
    // When the target line was used, the reason has not been shown yet, so it becomes the cause.
    // With no target, it was shown already and is not repeated.
    if (cause.isEmpty() && !outcome.target.isEmpty()) cause = outcome.reason;
    if (!cause.isEmpty()) text += QStringLiteral("\r\r") + cause;
    return text;
}

QString selectionFolder(const CaptureSelection& selection) {
    // An empty selection gives an empty folder, and a folder node is its own folder.
    if (selection.path.isEmpty() || isFolderImage(selection.image)) return selection.path;
    return QFileInfo(selection.path).path();
}

WebCaptureSession::WebCaptureSession(QString appPath, CaptureHost& host, DestinationQuestion ask)
    : appPath_(std::move(appPath)), host_(host), ask_(std::move(ask)) {}

// The pictures of every web capture go into this folder, not into the library folder.
QString WebCaptureSession::captureFolder() const { return appFile(appPath_, QStringLiteral("html")); }

CaptureOutcome WebCaptureSession::capture(const QImage& page, const QString& location, bool embedFonts) {
    const CaptureSelection selection = host_.captureSelection();
    if (needsDestination(selection, chosen_)) {
        // With no question set, the capture behaves as if the user cancelled.
        const std::optional<QString> answer = ask_ ? ask_(selectionFolder(selection)) : std::nullopt;
        // Cancelled carries no error number, reason or target. chosen_ stays empty, so the next
        // capture asks again.
        if (!answer) return {CaptureStatus::Cancelled, 0, {}, {}, 0};
        chosen_ = *answer;
    }
    // Where the capture goes is settled first: a capture that cannot be written writes no picture
    // and leaves the bank as it is.
    const QString target = captureTarget(selection, chosen_);
    if (target.isEmpty()) {
        chosen_.clear();  // the next capture asks again
        return failed(kErrPathNotFound, QStringLiteral("There is no library folder to capture into."));
    }
    // The presentation's folder must already exist. Unlike the pictures' folder, it is not made
    // here.
    if (!QFileInfo(QFileInfo(target).path()).isDir())
        return failed(kErrPathNotFound,
                      QStringLiteral("The folder of %1 does not exist.").arg(QDir::toNativeSeparators(target)), target);
    // From here on the name is held with its extension. The step is skipped when a web
    // presentation is selected and no name was chosen, so chosen_ stays empty and later captures
    // keep following the selection.
    if (selection.image != kTreeImageWeb || !chosen_.isEmpty()) chosen_ = withCaptureExtension(chosen_);

    CapturePictures pictures;
    // The pictures are written before the bank is closed, so a picture failure leaves the bank as
    // it was.
    if (auto failure = writePictures(page, captureFolder(), &webCapturePictures, pictures)) return *failure;
    host_.closeBankForCapture();
    // Set before the slide is written, so it names the target even when appending fails.
    // importedItemPath_ changes only on success.
    lastWebCapturePath_ = target;
    // The large picture fills the slide, the file under "dat" is the link icon, and the page
    // address is the source.
    CaptureSlide slide{target, pictures.large, appFile(appPath_, QStringLiteral("dat/l03.kvg")), location, embedFonts};
    CaptureOutcome outcome = appendTo(host_, slide);
    if (outcome.status == CaptureStatus::Captured) importedItemPath_ = target;
    return outcome;
}

CaptureOutcome captureSpreadsheet(const QString& appPath, const QString& workbookPath, CaptureHost& host,
                                  const QImage& page, bool embedFonts) {
    if (workbookPath.isEmpty()) return failed(kErrFileNotFound, QStringLiteral("No spreadsheet is being captured."));
    // The companion sits beside the workbook, so its folder is the workbook's folder.
    const QString target = spreadsheetCompanion(workbookPath);
    if (!QFileInfo(QFileInfo(target).path()).isDir())
        return failed(kErrPathNotFound,
                      QStringLiteral("The folder of %1 does not exist.").arg(QDir::toNativeSeparators(target)), target);
    CapturePictures pictures;
    // Spreadsheet pictures go into the program's "office" folder and are numbered from its files.
    if (auto failure = writePictures(page, appFile(appPath, QStringLiteral("office")), &spreadsheetCapturePictures,
                                     pictures))
        return *failure;
    host.closeBankForCapture();
    // The workbook path is the source that the slide's link and tag name.
    return appendTo(host, {target, pictures.large, appFile(appPath, QStringLiteral("dat/l02.kvg")), workbookPath,
                           embedFonts});
}

}  // namespace tv::capture
