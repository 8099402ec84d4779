/*
 * Builds or extends a picture presentation through the office engine and words the messages that
 * report how it went. importPictures opens the target when it exists or adds a new presentation,
 * places each picture with importPicture, saves only when something was placed, and records every
 * outcome in a PictureImportResult. The three text functions read that result afterwards:
 * leftOutPicturesText lists the pictures that failed, unopenedPicturesText explains a failed open
 * or creation, and unsavedPicturesText a failed save.
 */
#include "library/pictureimport.h"

#include "core/errornumbers.h"
#include "core/fileutil.h"

#include "powerpoint/pictureslides.h"
#include "ui/pleasewait.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace tv {

PictureImportResult importPictures(office::OfficeEngine& engine, const QString& target, const QStringList& pictures,
                                   bool embedFonts, const std::function<bool()>& cancelled) {
    PictureImportResult out;
    // The please-wait display is shown before any engine call, and each return path hides it only
    // while busyShown reports it shown.
    showPleaseWait();
    office::SaveOptions options;
    options.embedTrueTypeFonts = embedFonts;

    office::PresentationId p;
    out.existed = QFileInfo::exists(target);
    if (out.existed) {
        const auto opened = engine.open(target);
        if (!opened.ok()) {
            // A lost engine and a refused file are told apart, so exactly one of engineLost and
            // unopened is set; readFailureOf gives the cause of a failed read of the existing
            // file.
            out.engineLost = opened.lost();
            out.unopened = !out.engineLost;
            out.openError = readFailureOf(target);
            out.openMessage = opened.message();
            if (busyShown()) hidePleaseWait();
            return out;
        }
        p = opened.value();
    } else {
        const auto added = engine.add();
        if (!added.ok()) {
            out.engineLost = added.lost();
            out.unopened = !out.engineLost;
            out.openMessage = added.message();
            if (busyShown()) hidePleaseWait();
            return out;
        }
        p = added.value();
        (void)engine.setSlideSize(p, office::kSlideSizeOnScreen);
    }
    (void)engine.setMasterBackground(p, Qt::black);

    const int m = int(pictures.size());
    for (int k = 1; k <= m; ++k) {
        // Cancelling is checked only from the second picture on, so the first picture is always
        // tried.
        if (k > 1 && cancelled && cancelled()) {
            out.stopped = true;
            break;
        }
        // Progress is shown only when there is more than one picture.
        if (m > 1)
            updatePleaseWait(QStringLiteral("Please wait... importing pictures"),
                             QStringLiteral("Picture %1 of %2").arg(k).arg(m), k, m);
        const office::Result<> r = importPicture(engine, p, pictures[k - 1]);
        // A lost engine ends the loop, and the later pictures are neither counted as placed nor
        // listed in leftOut.
        if (r.lost()) {
            out.engineLost = true;
            break;
        }
        if (r.ok()) ++out.placed;
        else out.leftOut << pictures[k - 1];
    }

    // A lost engine is neither saved to nor closed.
    if (!out.engineLost) {
        // With nothing placed there is nothing to keep: a new presentation is not written, so no
        // empty item appears in the library, and one that exists stays as it was.
        if (out.placed > 0) {
            // An existing file is saved in place; only a new one goes through saveAs with the font
            // option.
            const office::Result<> saved = out.existed ? engine.save(p) : engine.saveAs(p, target, options);
            out.saved = saved.ok();
            // saveError is kept only when the engine survived the save.
            if (!saved.ok() && !saved.lost()) out.saveError = saveFailureOf(target, saved.errorNumber());
            out.engineLost = saved.lost();
        }
        (void)engine.close(p);
    }
    if (busyShown()) hidePleaseWait();
    return out;
}

QString leftOutPicturesText(const QString& target, const PictureImportResult& result, int listed) {
    if (result.leftOut.isEmpty()) return QString();
    const QString name = QFileInfo(target).completeBaseName();
    QString text;
    if (result.placed > 0)
        text = QStringLiteral("These pictures could not be placed on slides and were left out of the picture "
                              "presentation \"%1\":")
                   .arg(name);
    else if (result.existed)
        text = QStringLiteral("None of the pictures could be placed on slides, so the picture presentation \"%1\" "
                              "was left as it was. These pictures were left out:")
                   .arg(name);
    else
        text = QStringLiteral("None of the pictures could be placed on slides, so the picture presentation \"%1\" "
                              "was not made. These pictures were left out:")
                   .arg(name);
    // Lines are separated by "\r".
    text += QStringLiteral("\r");
    // At least one picture is listed even when `listed` is 0 or less; with 7 left out and listed
    // at 5, five paths follow and then "and 2 more".
    const qsizetype shown = std::min<qsizetype>(result.leftOut.size(), std::max(listed, 1));
    for (qsizetype i = 0; i < shown; ++i) text += QStringLiteral("\r") + QDir::toNativeSeparators(result.leftOut[i]);
    if (result.leftOut.size() > shown) text += QStringLiteral("\rand %1 more").arg(result.leftOut.size() - shown);
    text += QStringLiteral("\r\rThey could not be read: they may be damaged, cut short, claim a size far beyond "
                           "any photo's, or be of a kind %1 does not know.")
                .arg(office::officeProgramName());
    return text;
}

QString unsavedPicturesText(const QString& target) {
    return QStringLiteral("Unable to save the picture presentation \"%1\"").arg(QDir::toNativeSeparators(target));
}

QString unopenedPicturesText(const QString& target, const PictureImportResult& result) {
    QString text = result.existed ? QStringLiteral("Unable to open the picture presentation \"%1\", so no picture "
                                                   "was added to it")
                                  : QStringLiteral("Unable to make the picture presentation \"%1\"");
    text = text.arg(QDir::toNativeSeparators(target));
    // A file that can be read but not opened as a presentation has no cause line of its own.
    if (result.openError == kErrNone && !result.openMessage.isEmpty())
        text += QStringLiteral("\r\r") + result.openMessage;
    return text;
}

}  // namespace tv
