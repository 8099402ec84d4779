/*
 * Sweeps one library folder's ".ppt" and ".kvp" files in listing order, collecting those that may
 * be shown and, when admin access is off, removing custom presentations that expired and ask to be
 * removed. A removal decodes the presentation part into the scratch file and opens it with the
 * office engine to find media shapes linked inside the store. It then asks whether those media go
 * too; Cancel ends the whole sweep. The removed path's thumbnail-index entry is emptied
 * afterwards.
 */
#include "library/librarysweep.h"

#include "core/fileutil.h"
#include "document/kvp_file.h"
#include "library/libraryfiles.h"
#include "library/librarytree.h"
#include "platform/messagebox.h"
#include "ui/pleasewait.h"

#include <QFile>
#include <QFileInfo>
#include <cmath>

namespace tv {

namespace {

// The media shapes of a presentation that link a file inside the store, one entry per shape.
QStringList linkedStoreMedia(office::OfficeEngine& engine, office::PresentationId p, const QString& store) {
    QStringList out;
    const int slides = engine.slideCount(p).valueOr(0);
    // The store prefix and each source are compared in upper case, so a link matches in any letter
    // case.
    const QString prefix = store.toUpper();
    for (int s = 1; s <= slides; ++s) {
        const auto shapes = engine.shapes(p, s);
        // A slide whose shapes cannot be read is skipped; the other slides still count.
        if (!shapes.ok()) continue;
        for (const office::ShapeInfo& shape : shapes.value()) {
            if (shape.type != office::ShapeType::Media || shape.mediaSource.isEmpty()) continue;
            if (shape.mediaSource.toUpper().startsWith(prefix)) out << shape.mediaSource;
        }
    }
    return out;
}

// The presentation part of a custom presentation file, written to `scratch`. False when the
// file cannot be read or is not whole.
bool writePresentationPart(const QString& kvpPath, const QString& scratch) {
    qint32 error = 0;
    const QByteArray file = readWholeFile(kvpPath, error);
    // Any nonzero error from the read means no part is written.
    if (error != 0) return false;
    const std::optional<RecordBlock> block = parseRecordBlock(file);
    if (!block) return false;
    // The presentation bytes are taken from the file by the record block's length; an empty result
    // or a write not returning 0 counts as failure.
    const QByteArray ppt = unscramblePresentation(file, block->blockLength);
    return !ppt.isEmpty() && writeFileAtomically(scratch, ppt) == 0;
}

enum class RemoveOutcome { Removed, Stop };

RemoveOutcome removeExpired(const QString& path, SweepContext& ctx, const QString& productName,
                            SweepResult& result) {
    showPleaseWait();
    updatePleaseWait(QStringLiteral("Please wait... Decoding presentation"), QString(), 0, 0);
    // Without a scratch path nothing is decoded and the media are never looked at.
    const bool decoded = !ctx.scratchPath.isEmpty() && writePresentationPart(path, ctx.scratchPath);
    // The wait notice covers decoding only and is gone before the media question shows.
    if (busyShown()) hidePleaseWait();

    if (decoded && ctx.engine) {
        office::OfficeEngine& engine = *ctx.engine;
        const auto opened = engine.open(ctx.scratchPath, office::OpenOptions{true, false, {}});
        if (opened.ok()) {
            const QStringList media = linkedStoreMedia(engine, opened.value(), ctx.mediaStore);
            qint64 total = 0;
            // Sizes are summed per shape, so a file linked twice counts twice; a missing file adds
            // 0.
            for (const QString& m : media) total += QFileInfo(m).size();
            // When every linked file is missing or empty, no question is asked.
            if (!media.isEmpty() && total >= 1) {
                const MsgAnswer answer = showMessage(linkedMediaQuestion(total, productName),
                                                     QStringLiteral("REMOVE LINKED MEDIA ALSO?"),
                                                     MsgIcon::Question, MsgButtons::YesNoCancel);
                // Cancel returns before the presentation is deleted, so it stays on disk and in
                // neither result list.
                if (answer == MsgAnswer::Cancel) {
                    (void)engine.close(opened.value());
                    return RemoveOutcome::Stop;
                }
                // On No the media stay; on Yes each is deleted and a failed delete is ignored.
                if (answer == MsgAnswer::Yes)
                    for (const QString& m : media) QFile::remove(m);
            }
            (void)engine.close(opened.value());
        }
    }
    // The presentation asked to go: it goes even when its media could not be looked at (they
    // are then left alone).
    if (deleteLibraryItem(path).ok()) result.removed << path;
    if (ctx.thumbnailIndex) {
        ThumbnailIndex& index = *ctx.thumbnailIndex;
        // Index entries are numbered from 1; only the first entry naming the path is emptied.
        for (int i = 1; i <= index.count(); ++i) {
            if (index[i].itemPath != path) continue;
            index[i].spareText.clear();
            index[i].itemPath.clear();
            break;
        }
    }
    return RemoveOutcome::Removed;
}

}  // namespace

qint64 linkedMediaKilobytes(qint64 bytes) {
    // Example: 1536 bytes gives 1.5, shown as 2; 2560 bytes gives 2.5, also shown as 2.
    return qint64(std::nearbyint(double(bytes) / 1024.0));  // the default rounding: halves to even
}

QString linkedMediaQuestion(qint64 bytes, const QString& productName) {
    return QStringLiteral("This presentation contains approx ") + QString::number(linkedMediaKilobytes(bytes)) +
           QStringLiteral("K of linked media such as video that is held inside your ") + productName +
           QStringLiteral(" installation.\r\rWould you like to delete these files too?\r\r"
                          "NOTE: This does not include linked files that are outside ") +
           productName +
           QStringLiteral(", and these will be left alone.\rAlso, some files may be in use by other presentations");
}

SweepResult sweepLibraryFolder(const QString& folder, SweepContext& ctx, const QString& productName) {
    SweepResult result;
    // A valid date in the context fixes the comparison day; otherwise the local date is used.
    const QDate today = ctx.today.isValid() ? ctx.today : QDate::currentDate();
    for (const QString& name : listLibraryItems(folder)) {
        const QString ext = name.right(4).toLower();
        if (ext == QLatin1String(".ppt")) {
            // Plain presentations are listed without any lifetime check.
            result.listed << name;
            continue;
        }
        if (ext != QLatin1String(".kvp")) continue;
        const QString path = joinLibraryPath(folder, name);
        switch (judgeCustomPresentation(path, today)) {
        case LibraryLifetime::Shown: result.listed << name; break;
        case LibraryLifetime::BeforeStart:
        case LibraryLifetime::Expired: break;
        case LibraryLifetime::ExpiredRemove:
            // With admin access such a presentation stays on disk but out of the listing.
            if (ctx.adminAccess) break;
            if (removeExpired(path, ctx, productName, result) == RemoveOutcome::Stop) {
                result.stopped = true;
                // The names listed so far are kept; files after this one are not looked at.
                return result;
            }
            break;
        }
    }
    return result;
}

}  // namespace tv
