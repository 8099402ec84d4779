/*
 * Makes the slide companion of a document. The office exports the pages as pictures into a scratch
 * folder. Each page is drawn centred on a grey, slide-sized canvas and added as a capture slide.
 * The presentation is then saved under a temporary name beside the companion and renamed into
 * place. A cancel is checked through the stop token and the progress callback before each page and
 * again after the save and after the close. Once the pages exist, each later path removes the
 * scratch pictures. Failures are sorted into CompanionOutcome kinds, with the file and an error
 * number where one is known.
 */
#include "library/documentcompanion.h"

#include "core/errornumbers.h"
#include "core/fileutil.h"
#include "library/capturewriter.h"
#include "platform/office/leftovers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace tv::capture {

using office::PresentationId;
using office::Result;

namespace {

// The ground around a page, as a word processor shows the desk under its pages.
const QColor kGround(0xA0, 0xA0, 0xA0);

CompanionResult failure(CompanionOutcome outcome, const QString& message) {
    CompanionResult r;
    r.outcome = outcome;
    r.message = message;
    return r;
}

// A file the making could not read or write, with the program's error number for why.
CompanionResult fileFailure(const QString& file, qint32 errorNumber, const QString& message) {
    CompanionResult r = failure(CompanionOutcome::Failed, message);
    r.errorNumber = errorNumber;
    r.file = file;
    return r;
}

CompanionResult fromEngine(const Result<>& r) {
    return failure(r.lost() ? CompanionOutcome::EngineLost : CompanionOutcome::Failed, r.message());
}

}  // namespace

QImage pageOnSlide(const QImage& page, QSize canvas) {
    QImage out(canvas, QImage::Format_RGB32);
    out.fill(kGround);
    if (page.isNull() || page.width() < 1 || page.height() < 1) return out;
    // The margin is a fortieth of the canvas height, at least 1: a 1080-high canvas gets 27 pixels
    // on every side.
    const int margin = std::max(1, canvas.height() / 40);
    const QSize room(std::max(1, canvas.width() - 2 * margin), std::max(1, canvas.height() - 2 * margin));
    // Fits the page inside the margins with its proportions kept, never smaller than 1 x 1. A 1000
    // x 1414 page in a room of 1866 x 1026 becomes 725 x 1026.
    const QSize fitted = page.size().scaled(room, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    QPainter painter(&out);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Centred using integer halves of the space left over on each axis.
    const QRect place(QPoint((canvas.width() - fitted.width()) / 2, (canvas.height() - fitted.height()) / 2), fitted);
    painter.drawImage(place, page);
    return out;
}

CompanionResult makeDocumentCompanion(office::OfficeEngine& engine, const CompanionJob& job, std::stop_token stop,
                                      const CompanionProgress& progress) {
    // Either a requested stop or the progress callback returning true counts as a cancel. The
    // callback receives pages done and the total.
    const auto stopped = [&](int done, int total) { return stop.stop_requested() || (progress && progress(done, total)); };
    if (!QFileInfo(job.linkIcon).isFile())
        return failure(CompanionOutcome::Failed, QStringLiteral("the picture %1 is missing").arg(job.linkIcon));
    // A document the user may not read is neither damaged nor of another kind: say so.
    if (const qint32 unread = readFailureOf(job.document); unread != kErrNone)
        return fileFailure(job.document, unread, QStringLiteral("cannot read %1").arg(job.document));
    // No engine number exists here, so saveFailureOf works out the cause from the folder's path.
    if (!QDir().mkpath(job.scratch))
        return fileFailure(job.scratch, saveFailureOf(job.scratch, kErrNone),
                           QStringLiteral("cannot make the folder %1").arg(job.scratch));
    // What an earlier making cut short left beside the companion's name.
    office::removeTemporariesBeside(QFileInfo(job.companion));
    // A cancel before the export returns with nothing made.
    if (stopped(0, 0)) return failure(CompanionOutcome::Cancelled, QString());

    // The pages as the office prints them.
    const int longSide = std::max(kCompanionPicturePixels.width(), kCompanionPicturePixels.height());
    const Result<QStringList> pages = engine.exportDocumentPages(job.document, job.scratch, longSide, stop);
    if (!pages) {
        if (pages.lost()) return failure(CompanionOutcome::EngineLost, pages.message());
        // A lost engine is checked first. After that, a failed export during a requested stop
        // counts as a cancel, not an error.
        if (stop.stop_requested()) return failure(CompanionOutcome::Cancelled, QString());
        if (pages.errorNumber() == kErrPasswordProtected)
            return failure(CompanionOutcome::PasswordProtected, pages.message());
        // The office read the document but could not write its pages into the program's folder.
        if (pages.errorNumber() != kErrNone)
            return fileFailure(job.scratch, saveFailureOf(job.scratch + QStringLiteral("/page1.jpg"), pages.errorNumber()),
                               pages.message());
        // With no error number, the document itself could not be read as pages.
        return failure(CompanionOutcome::Unreadable, pages.message());
    }
    // Copied so that cleanUp can also remove the slide pictures added below.
    QStringList scratchFiles = *pages;
    const auto cleanUp = [&] {
        for (const QString& f : scratchFiles) QFile::remove(f);
    };
    const int total = int(pages->size());

    const Result<PresentationId> added = engine.add();
    if (!added) {
        cleanUp();
        return fromEngine(added);
    }
    const PresentationId p = *added;
    Result<> step = engine.setSlideSize(p, office::kSlideSizeOnScreen);
    QString failedFile;  // the file a failed step could not write
    bool cancelled = false;
    // The loop runs only while each step succeeds, so a failed setSlideSize skips it entirely.
    for (int i = 0; step.ok() && i < total; ++i) {
        if (stopped(i, total)) {
            cancelled = true;
            break;
        }
        // A QImageReader is used so its errorString can go into the failure message.
        QImageReader reader((*pages)[i]);
        const QImage page = reader.read();
        if (page.isNull()) {
            step = Result<>::failure(QStringLiteral("cannot read the picture of page %1: %2").arg(i + 1).arg(reader.errorString()));
            break;
        }
        const QString picture = job.scratch + QStringLiteral("/slide%1.jpg").arg(i + 1);
        // Listed before it is written, so cleanUp removes a partly written file as well.
        scratchFiles << picture;
        if (!pageOnSlide(page, kCompanionPicturePixels).save(picture, "JPEG", 90)) {
            step = Result<>::failure(QStringLiteral("cannot write %1").arg(picture));
            failedFile = picture;
            break;
        }
        CaptureSlide slide;
        slide.picture = picture;
        slide.linkIcon = job.linkIcon;
        slide.source = job.document;
        const Result<int> made = addCaptureSlide(engine, p, slide);
        // A failed slide ends the loop through step.ok() on the next round, after this picture is
        // removed.
        if (!made) step = made;
        QFile::remove(picture);  // embedded now; the slides to come need room, not this file
    }
    // A last cancel check after the final page, with done equal to total.
    if (step.ok() && !cancelled && stopped(total, total)) cancelled = true;
    // Written under a name of its own beside the companion, and put in place only once a cancel
    // can no longer come: a cancel during the save or the close still leaves nothing.
    const QString written = office::temporaryNameBeside(QFileInfo(job.companion));
    if (step.ok() && !cancelled) {
        office::SaveOptions options;
        options.format = office::SaveFormat::Ppt;
        options.embedTrueTypeFonts = job.embedFonts;
        // Writes a copy to the temporary name. A failure is reported against the companion's name.
        step = engine.saveCopyAs(p, written, options);
        if (!step) failedFile = job.companion;
    }
    // The presentation is closed on every path, including a cancel or a failure.
    const Result<> closed = engine.close(p);
    cleanUp();
    // A cancel that arrives during the save or the close is still honoured, since nothing has been
    // renamed yet.
    if (step.ok() && !cancelled && !closed.lost() && stopped(total, total)) cancelled = true;
    bool placed = false;
    if (step.ok() && !cancelled && !closed.lost()) {
        // The C rename is used so that errno can tell a full disk or quota from other failures.
        placed = ::rename(QFile::encodeName(written).constData(), QFile::encodeName(job.companion).constData()) == 0;
        if (!placed) {
            const int error = errno;
            step = Result<>::failure(QStringLiteral("cannot write %1: %2").arg(job.companion, QString::fromLocal8Bit(std::strerror(error))),
                                     error == ENOSPC || error == EDQUOT ? qint32(kErrDiskFull) : qint32(kErrNone));
            failedFile = job.companion;
        }
    }
    // The temporary copy is removed on every path that did not rename it into place.
    if (!placed) QFile::remove(written);
    if (cancelled) {
        // A lost engine takes precedence over a cancel.
        if (closed.lost()) return failure(CompanionOutcome::EngineLost, closed.message());
        return failure(CompanionOutcome::Cancelled, QString());
    }
    if (!step) {
        // A step that failed on its own, followed by a close that lost the engine, is reported as
        // EngineLost.
        if (!step.lost() && closed.lost()) return failure(CompanionOutcome::EngineLost, closed.message());
        // When a file is named, the failure becomes a file failure whose number comes from that
        // file's path.
        if (!step.lost() && !failedFile.isEmpty())
            return fileFailure(failedFile, saveFailureOf(failedFile, step.errorNumber()), step.message());
        return fromEngine(step);
    }
    if (closed.lost()) return failure(CompanionOutcome::EngineLost, closed.message());
    CompanionResult result;
    result.outcome = CompanionOutcome::Made;
    // Every exported page became a slide, so the page count is the slide count.
    result.slides = total;
    return result;
}

}  // namespace tv::capture
