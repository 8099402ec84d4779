/*
 * Checks the linked movies and sounds of a presentation that has just been opened read-only into
 * the bank. The check runs in three steps. First it scans every slide's media shapes, trying one
 * bulk engine call and falling back to slide by slide. Then it repairs links whose files are
 * missing from the add-source folder, totals the linked bytes and asks whether to copy them beside
 * the item. Last, keepLinks closes the read-only presentation, writes the changed links into the
 * item file, saves it and reopens it read-only. The caller's presentation id is shared state: it
 * is cleared whenever the presentation is closed and replaced when it is reopened.
 */
#include "powerpoint/mediaimport.h"

#include "core/fileutil.h"
#include "document/saverules.h"
#include "platform/messagebox.h"
#include "powerpoint/mediacopies.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <vector>

namespace tv {

MediaImport::MediaImport(office::OfficeEngine& engine, DocumentUi& ui, QString productName, QString addFileFolder)
    : engine_(engine), ui_(ui), productName_(std::move(productName)), addFileFolder_(std::move(addFileFolder)) {}

QString MediaImport::fromAddFolder(const QString& link) const {
    return MediaCopies::sameNameIn(addFileFolder_, link);
}

bool MediaImport::openElsewhere(const QString& itemPath) {
    // The lock name is built from the item's file name in the same folder, so "a.pptx" is looked
    // for as ".~lock.a.pptx#"; only the lock file's existence is tested, not its contents.
    const QFileInfo item(itemPath);
    // A presentation an office program has open for writing has its lock file beside it.
    return QFileInfo::exists(item.dir().filePath(QStringLiteral(".~lock.%1#").arg(item.fileName())));
}

bool MediaImport::writable(const QString& itemPath) {
    // The file and its folder: a save writes beside the file and renames over it.
    const QFileInfo item(itemPath);
    return item.isWritable() && QFileInfo(item.absolutePath()).isWritable();
}

// A lost engine returns EngineLost at once without closing anything. Every other stop goes through
// end, which closes the presentation and leaves it empty.
MediaImport::Outcome MediaImport::run(office::PresentationId& presentation, const QString& itemPath) {
    // A link counts as missing when its length cannot be read or is zero, so an empty file is
    // treated like one that is absent.
    const auto missing = [](const QString& link) { return MediaCopies::fileLength(link).value_or(0) <= 0; };
    // The media shapes with a link, and the links to set in the item, in the order they are set.
    std::vector<Link> media;
    // The same shape may appear here twice, first with its repaired link and later with its copy.
    // They are applied in order, so the copy wins.
    std::vector<Link> changes;
    qint64 total = 0;
    // Cancel sets importCancelled_, but a No answer does not: both close the presentation and
    // return Ended.
    const auto end = [&](bool cancelled) {
        if (ui_.busyShown()) ui_.hidePleaseWait();
        if (cancelled) importCancelled_ = true;
        (void)engine_.close(presentation);
        presentation = {};
        return Outcome::Ended;
    };

    const office::Result<int> counted = engine_.slideCount(presentation);
    if (counted.lost()) return Outcome::EngineLost;
    // A count the engine refuses without being lost reads as zero slides, so the scan is skipped
    // and no question is asked.
    const int n = counted.valueOr(0);
    if (!ui_.busyShown()) ui_.showPleaseWait();
    // Returns true only after the user cancelled. By then the wait window is hidden and the
    // cancellation message has been shown.
    const auto scanCancelled = [&](int slide) {
        if (!ui_.updatePleaseWait(QStringLiteral("Scanning for external media..."),
                                  QStringLiteral("Slide %1 of %2").arg(slide).arg(n), slide, n))
            return false;
        if (ui_.busyShown()) ui_.hidePleaseWait();
        showMessage(QStringLiteral("Import cancelled"), QStringLiteral("CANCELLED"), MsgIcon::Information,
                    MsgButtons::Ok);
        return true;
    };

    // The media shapes of all slides in one engine call; should the engine refuse it, slide by
    // slide.
    QList<office::MediaShapeLink> links;
    if (n > 0) {
        // Progress for slide 1 is shown before the bulk call and for slide n after it, since the
        // bulk call gives no progress in between.
        if (scanCancelled(1)) return end(true);
        const office::Result<QList<office::MediaShapeLink>> all = engine_.mediaShapes(presentation);
        if (all.lost()) return Outcome::EngineLost;
        if (all.ok()) {
            links = *all;
            if (scanCancelled(n)) return end(true);
        } else {
            for (int i = 1; i <= n; ++i) {
                // Slide 1's progress was already shown before the bulk call, so the loop only
                // reports from slide 2 on.
                if (i > 1 && scanCancelled(i)) return end(true);
                const auto shapes = engine_.shapes(presentation, i);
                if (shapes.lost()) return Outcome::EngineLost;
                // A slide whose shapes the engine refuses is skipped, not treated as a failure.
                if (!shapes.ok()) continue;
                // Shape indices are 1-based for the engine and 0-based in the list, hence j - 1.
                for (int j = 1; j <= shapes->size(); ++j)
                    if ((*shapes)[j - 1].type == office::ShapeType::Media)
                        links.append({i, j, (*shapes)[j - 1].mediaSource});
            }
        }
    }
    for (const office::MediaShapeLink& m : links) {
        // This is set for embedded media too, but those add nothing to total, so they alone never
        // raise the question.
        mediaFound_ = true;
        if (m.source.isEmpty()) continue;  // stored inside the presentation
        QString link = m.source;
        if (missing(link)) {
            const QString found = fromAddFolder(link);
            if (!found.isEmpty()) {
                link = found;
                // The repaired link is also kept in media, so a later copy reads from the found
                // file rather than from the broken path.
                changes.push_back({m.slide, m.shape, found});
            }
        }
        media.push_back({m.slide, m.shape, link});
        // A link still missing after the repair attempt adds nothing. For example, files of 3000
        // and 0 bytes give a total of 3000.
        total += MediaCopies::fileLength(link).value_or(0);
    }

    // Whether the item may be written is the file's own matter: the bank opens every item
    // read-only, whatever the file allows.
    const bool canWrite = writable(itemPath) && !openElsewhere(itemPath);
    // The question is asked only when at least one linked file exists and has some length.
    if (mediaFound_ && total > 0) {
        if (ui_.busyShown()) ui_.hidePleaseWait();
        const qint64 k = mediaKilobytes(total);
        const QString folder = getFolderPath(QFileInfo(itemPath).absoluteFilePath());
        DiskSpaceInfo space;
        // A folder whose free space cannot be read is passed on as having 0 KB free.
        if (!getFreeDiskSpace(folder, space)) space.freeKB = 0;
        const QString head = QStringLiteral("This presentation contains approx %1K of linked media such as video.\r\r").arg(k);
        if (!canWrite) {
            const MsgAnswer answer = showMessage(
                head + QStringLiteral("However, the presentation is open elsewhere and you will not be able to copy these "
                                      "external files to %1 at this time.  Instead, the video will remain in it's current "
                                      "location and you must be careful to maintain the link to it.\r\r"
                                      "Do you want to continue?")
                           .arg(productName_),
                QStringLiteral("PRESENTATION OPEN ELSEWHERE"), MsgIcon::Question, MsgButtons::YesNo);
            // Yes continues without writing, so any links repaired by the scan are dropped too.
            if (answer != MsgAnswer::Yes) return end(false);
            return Outcome::Continue;  // never written: no copy, no relink, no save
        }
        bool copy = false;
        // On the low-space path a Yes still leaves copy false: only repaired links, if any, are
        // written.
        if (mediaQuestion(k, space.freeKB) == MediaQuestion::LowSpace) {
            const MsgAnswer answer = showMessage(
                head + QStringLiteral("However you only have %1K of disk space left for %2.\r\r"
                                      "If you continue with the import, the media will be linked to the original files.\r"
                                      "Otherwise you need to free more disk space, and re-import this presentation.\r\r"
                                      "Would you like to continue with the import?\r\r"
                                      "NOTE: If you only link to the files you will need to make sure you don't move or "
                                      "delete the linked files from their current location.")
                           .arg(space.freeKB)
                           .arg(productName_),
                QStringLiteral("LINKED MEDIA FOUND IN PRESENTATION"), MsgIcon::Question, MsgButtons::YesNo);
            if (answer != MsgAnswer::Yes) return end(false);
        } else {
            const MsgAnswer answer = showMessage(
                head + QStringLiteral("Would you like to copy these external files to %1?\r\r"
                                      "NOTE: If you choose 'No' you will need to make sure you don't move or delete the "
                                      "linked files from their current location.")
                           .arg(productName_),
                QStringLiteral("LINKED MEDIA FOUND IN PRESENTATION"), MsgIcon::Question, MsgButtons::YesNoCancel);
            // No continues with copy false, which keeps the original links plus any repaired ones.
            if (answer == MsgAnswer::Cancel) return end(false);
            copy = answer == MsgAnswer::Yes;
        }
        if (copy) {
            // The copies are made in the item's own folder, the same folder whose free space was
            // checked.
            MediaCopies copies(folder);
            // The wait window was hidden for the question, so it is shown again for the copy pass.
            ui_.showPleaseWait();
            int lastSlide = 0;
            for (const Link& m : media) {
                // Media are in slide order from the scan, so progress is updated once per slide,
                // not once per file.
                if (m.slide != lastSlide) {
                    lastSlide = m.slide;
                    if (ui_.updatePleaseWait(QStringLiteral("Importing media files..."),
                                             QStringLiteral("%1 of %2").arg(m.slide).arg(n), m.slide, n))
                        return end(true);
                }
                const QString target = copies.copyOf(m.link);
                if (target.isEmpty() || target == m.link) continue;  // no whole copy: the link stays
                // This entry comes after any repair entry for the same shape, so the copy's path
                // is the one left in the item.
                changes.push_back({m.slide, m.shape, target});
            }
        }
        // Declining the copy keeps the links; those that broke were repaired by the scan.
    }

    // The please-wait window stays up for the thumbnails that follow.
    if (changes.empty() || !canWrite) return Outcome::Continue;
    return keepLinks(presentation, itemPath, changes);
}

MediaImport::Outcome MediaImport::keepLinks(office::PresentationId& presentation, const QString& itemPath,
                                            const std::vector<Link>& changes) {
    // The bank's read-only presentation gives way to one that may be saved; the links are set
    // there, saved into the item, and the bank's presentation is opened again from the item.
    office::OpenOptions readOnly;
    readOnly.readOnly = true;
    // Closing the read-only presentation comes first, and the id is cleared so that no return path
    // leaves the caller holding a closed id.
    if (const auto closed = engine_.close(presentation); closed.lost()) return Outcome::EngineLost;
    presentation = {};
    QString failure;
    const office::Result<office::PresentationId> opened = engine_.open(itemPath);
    if (opened.lost()) return Outcome::EngineLost;
    if (opened.ok()) {
        const office::PresentationId item = *opened;
        for (const Link& c : changes) {
            const auto set = engine_.setMediaSource(item, c.slide, c.shape, c.link);
            if (set.lost()) return Outcome::EngineLost;
            // Only the first failure message is kept, but the remaining links are still tried.
            if (!set.ok() && failure.isEmpty()) failure = set.message();
        }
        // A single failed link means nothing is saved, so the file on disk keeps all of its old
        // links.
        if (failure.isEmpty()) {
            const auto saved = engine_.save(item);
            if (saved.lost()) return Outcome::EngineLost;
            if (!saved.ok()) failure = saved.message();
        }
        // The writable presentation is closed whether or not the save succeeded, before the
        // read-only one is opened.
        if (const auto closed = engine_.close(item); closed.lost()) return Outcome::EngineLost;
    } else {
        failure = opened.message();
    }
    if (!failure.isEmpty()) {
        // The wait window is hidden so the warning is not covered by it.
        if (ui_.busyShown()) ui_.hidePleaseWait();
        showMessage(QStringLiteral("The new links to the media files of \"%1\" could not be saved in it; the "
                                   "presentation keeps its old links.\r\r%2")
                        .arg(QFileInfo(itemPath).fileName(), failure),
                    QStringLiteral("LINKED MEDIA"), MsgIcon::Warning);
    }
    // The read-only reopen happens even after a failure, so thumbnails can continue from the
    // unchanged file.
    const auto reopened = engine_.open(itemPath, readOnly);
    if (reopened.lost()) return Outcome::EngineLost;
    // If the reopen fails, presentation stays empty and importCancelled_ stays false.
    if (!reopened.ok()) return Outcome::Ended;
    presentation = *reopened;
    return Outcome::Continue;
}

}  // namespace tv
