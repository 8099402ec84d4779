#include "powerpoint/bankopener.h"

#include "powerpoint/mediaimport.h"
#include "powerpoint/showthumbnail.h"

#include "ui/errorreport.h"
#include "core/errornumbers.h"
#include "core/errortext.h"
#include "core/fileutil.h"
#include "core/numeric.h"
#include "core/picturecodec.h"
#include "ui/pleasewait.h"
#include "document/kvp_file.h"
#include "document/kvp_load.h"
#include "document/lifetime.h"
#include "platform/messagebox.h"
#include "powerpoint/thumbcache.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QEventLoop>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QScopedValueRollback>
#include <algorithm>
#include <utility>

namespace tv {
namespace {

using office::Result;

// The hourglass for the length of an opening, restored on every way out.
class WaitPointer {
public:
    explicit WaitPointer(BankHost& host) : host_(host) { host_.setWaitPointer(true); }
    ~WaitPointer() { host_.setWaitPointer(false); }
    WaitPointer(const WaitPointer&) = delete;
    WaitPointer& operator=(const WaitPointer&) = delete;

private:
    BankHost& host_;
};

void hideBusy() {
    if (busyShown()) hidePleaseWait();
}

bool hasContent(const QString& path) {
    const QFileInfo info(path);
    return info.isFile() && info.size() > 0;
}

// A bank record as an opening prepares it: no source yet, the given edit flag.
void resetRecord(SlideRecord& r, const QString& flag) {
    r = SlideRecord();
    r.ownerName = r.ownerUserPassword = r.ownerText = r.ownerAdminPassword = kBlank;
    r.slideFlag = flag;
}

}  // namespace

BankOpener::BankOpener(office::OfficeEngine& engine, DocumentState& document, AppSettings& settings,
                       ScratchPaths scratch, BankHost& host)
    : engine_(engine), document_(document), settings_(settings), scratch_(std::move(scratch)), host_(host) {}

QSize BankOpener::thumbnailSize() const {
    // Clamped before the conversion: a preference far beyond any picture would not fit an int,
    // and ten cells of it would not fit the width of a sheet.
    const auto side = [](float v) {
        if (!(v >= 1)) return 1;  // also NaN
        return int(roundHalfEven(std::min(double(v), double(kMaxThumbnailSide))));
    };
    return {side(settings_.prefs.bankThumbWidth), side(settings_.prefs.bankThumbHeight)};
}

QString BankOpener::tempBitmapB() const { return scratch_.file(QStringLiteral("tmpb7.bmp")); }
QStringList BankOpener::exportScratchPaths() const {
    QStringList paths{scratch_.file(QStringLiteral("tmpbank.jpg"))};
    for (int i = 2; i <= 2 * kExportRun; ++i) paths << scratch_.file(QStringLiteral("tmpbank%1.jpg").arg(i));
    return paths;
}

office::Result<> BankOpener::closeBankPresentation() {
    const office::PresentationId id = std::exchange(bankPresentation_, office::PresentationId());
    if (id.isNull() || id == host_.showPresentation()) return Result<>::success();
    return engine_.close(id);
}

void BankOpener::resetBank() {
    PaneModel& bank = document_.bank;
    const int used = std::max(bank.pane.count, recordsUsed_);
    recordsUsed_ = 0;
    for (int i = 1; i <= std::min<int>(used, bank.pane.capacity); ++i) {
        resetRecord(bank.slides[std::size_t(i)], QStringLiteral("0"));
        bank.selected[std::size_t(i)] = false;
    }
    bank.pane.offset = 0;
    bank.pane.count = 0;
    bank.groupCount = 0;
    bank.introCount = 0;
    bank.endingCount = 0;
    view_.pictures.clear();
    view_.fromCache = false;
}

office::Result<> BankOpener::clearBank() {
    resetBank();
    const office::Result<> closed = closeBankPresentation();
    view_.bankItemName.clear();
    view_.bankItemFolder.clear();
    openedItem_.clear();
    host_.bankCleared();
    return closed;
}

bool BankOpener::showsItem(const QString& path) const {
    return !openedItem_.isEmpty() && document_.bank.pane.count > 0 && cleanAbsolutePath(openedItem_) == cleanAbsolutePath(path);
}

BankOpener::Outcome BankOpener::reopen() {
    if (openedItem_.isEmpty() || document_.bank.pane.count < 1) return Outcome::NotAnItem;
    return open(openedItem_);
}

BankOpener::Outcome BankOpener::engineLost() {
    hideBusy();
    bankPresentation_ = office::PresentationId();
    resetBank();
    for (const QString& f : exportScratchPaths()) QFile::remove(f);
    QFile::remove(tempBitmapB());
    host_.rebuild();
    return Outcome::EngineLost;
}

BankOpener::Outcome BankOpener::cannotOpen(const BankItem& item, const QString& path, bool missing,
                                           qint32 engineError) {
    hideBusy();
    if (closeBankPresentation().lost()) return engineLost();
    resetBank();
    if (item.kind == BankItemKind::Custom) QFile::remove(tempBitmapB());
    host_.redrawScreen();
    const QString name = QFileInfo(path).fileName();
    // A file the user may not read is neither damaged nor of another kind: the report says why.
    const qint32 unread = missing ? kErrNone : readFailureOf(path);
    if (unread != kErrNone && unread != kErrFileNotFound) {
        QString text = QStringLiteral("Unable to open \"%1\"").arg(QDir::toNativeSeparators(path));
        showError(text, unread);
    } else if (missing)
        showMessage(QStringLiteral("The file \"%1\" could not be found.\r\rIt may have been moved, renamed or deleted.")
                        .arg(path),
                    QStringLiteral("FILE NOT FOUND"), MsgIcon::Critical);
    else if (engineError == kErrPasswordProtected)
        showMessage(QStringLiteral("Sorry, \"%1\" could not be opened.\r\r%2.").arg(name, errorReasonLine(engineError)),
                    QStringLiteral("PROTECTED PRESENTATION"), MsgIcon::Critical);
    else
        showMessage(QStringLiteral("Sorry, \"%1\" could not be opened.\r\rThe file may be damaged, or it may not be "
                                   "a presentation.")
                        .arg(name),
                    QStringLiteral("INVALID PRESENTATION"), MsgIcon::Critical);
    return Outcome::Failed;
}

BankOpener::Outcome BankOpener::openPPT() { return open(host_.selectedLibraryPath()); }

BankOpener::Outcome BankOpener::open(const QString& nodePath) {
    // The please-wait window and the repaints let events run: a click that arrives meanwhile
    // must not start a second opening inside this one.
    if (opening_) return Outcome::Busy;
    const QScopedValueRollback<bool> opening(opening_, true);
    WaitPointer pointer(host_);
    if (nodePath.isEmpty() || QFileInfo(nodePath).isDir()) return Outcome::NotAnItem;
    const std::optional<BankItem> found = resolveBankItem(nodePath);
    if (!found) return Outcome::NotAnItem;
    const BankItem& item = *found;
    PaneModel& bank = document_.bank;
    // The folder an item just added came from serves its first opening only.
    const QString addedFrom =
        QFileInfo(item.filePath).absoluteFilePath() == addedItem_ ? std::exchange(addedFrom_, QString()) : QString();
    addedItem_.clear();

    // A Word or Excel document is shown through its companion presentation; the first time
    // there is none yet, and the library is asked to add the document.
    if ((item.kind == BankItemKind::WordDocument || item.kind == BankItemKind::Spreadsheet) &&
        !hasContent(item.filePath)) {
        host_.setWaitPointer(false);
        view_.currentDocType = item.docType;
        resetBank();
        if (closeBankPresentation().lost()) return engineLost();
        host_.bankCleared();
        if (item.kind == BankItemKind::Spreadsheet)
            showMessage(QStringLiteral("This appears to be the first time you have opened this Excel Spreadsheet in "
                                       "Tessavue so a few snapshots of the spreadsheet need to be made now\r\r"
                                       "Click the OK button to begin capturing snapshots of this spreadsheet"),
                        QStringLiteral("NEW EXCEL SPREADSHEET"), MsgIcon::Information);
        host_.addFileToLibrary(item.folder, item.nodeName);
        if (!hasContent(item.filePath)) return Outcome::NoCompanion;
        host_.setWaitPointer(true);
    }

    view_.currentDocType = item.docType;
    view_.importCancelled = false;
    view_.bankItemName = item.fileName;
    view_.viewingBin = item.wasteBin;
    view_.templateOfferPending = true;
    view_.bankItemFolder = item.folder;
    openedItem_ = nodePath;

    // The previous item goes: its records, its thumbnails and its presentation (only the bank's
    // own presentation is closed), then the bank's scratch files. A custom presentation's
    // working copy is written again below, so its predecessor goes first; otherwise the engine
    // closes it after a cached bank is on screen. The emptied bank is shown before a custom
    // presentation is decoded and before thumbnails are made, but not before a cached bank,
    // whose own repaint replaces the previous one.
    resetBank();
    bool shownEmpty = false;
    const auto showEmpty = [&] {
        if (!std::exchange(shownEmpty, true)) host_.bankCleared();
    };
    const auto closePrevious = [this] {
        const bool lost = closeBankPresentation().lost();
        QFile::remove(tempBitmapB());
        for (const QString& f : exportScratchPaths()) QFile::remove(f);
        return !lost;
    };
    bool previousClosed = false;
    if (item.kind == BankItemKind::Custom) {
        showEmpty();
        if (!closePrevious()) return engineLost();
        previousClosed = true;
    }

    if (!QFileInfo(item.filePath).isFile()) {
        if (!previousClosed && !closePrevious()) return engineLost();
        return cannotOpen(item, item.filePath, true);
    }
    const FileStamp stamp = getFileTimeLocal(item.filePath).value_or(FileStamp());

    if (item.ext == QLatin1String("ppt") && document_.show.pane.count == 0) {
        document_.access.adminAccess = true;
        host_.documentUi().setGroupsMenuVisible(true);
    }

    QString openPath = item.filePath;
    if (item.kind == BankItemKind::Custom) {
        DocumentUi& ui = host_.documentUi();
        const std::optional<HeaderProbe> probe = readPresentationHeader(item.filePath);
        const bool inLifetime =
            !probe || isInLifetime(probe->header.startDate, probe->header.endDate, QDate::currentDate());
        const int decoded = decodePresentation(document_, item.filePath, tempBitmapB(), Pane::Bank, true, inLifetime,
                                               ui, host_.passwordDialogs());
        recordsUsed_ = std::max(recordsUsed_, document_.presentationHeader.slideCount);
        if (ui.busyShown()) ui.hidePleaseWait();
        hideBusy();
        if (loadReported(decoded)) {
            resetBank();
            host_.redrawScreen();
            return Outcome::Refused;
        }
        if (decoded != 0) {
            resetBank();
            QFile::remove(tempBitmapB());
            host_.redrawScreen();
            QString message = QStringLiteral("The presentation \"%1\" could not be prepared for the bank.")
                                  .arg(item.fileName);
            showError(message, decoded);
            return Outcome::Failed;
        }
        openPath = tempBitmapB();
    }

    // The cache first: a sheet that is still good for this file shows the bank before the
    // engine has opened the file, which is the slow part of a cached opening.
    const int entry = findThumbnailEntry(settings_.thumbnailIndex, item.filePath, stamp, item.wasteBin);
    CachedSheet cached;
    if (entry > 0) cached = loadSheet(entry);
    // A sheet without names and notes shows its bank only once the engine has given them.
    const bool painted = cached.usable && cached.slides;
    if (!painted) showEmpty();
    if (cached.usable) cached.usable = showCachedSheet(item, cached, stamp);
    cached.reader.reset();  // the sheet file is closed before a miss writes it again
    hideBusy();

    // The engine's open takes a while: for a large file always, and for any file on a busy
    // machine or of many pictures. The please-wait window comes up at once for a large file, and
    // for any other once the engine has taken the short moment over closing the previous item and
    // opening this one, unless the cached bank is on screen already.
    const QString importing = QStringLiteral("Please wait... importing presentation");
    bool previousLost = false;
    Result<office::PresentationId> opened = Result<office::PresentationId>::failure(QString());
    Result<int> counted = Result<int>::failure(QString());
    {
        std::optional<PleaseWaitAfter> slowOpen;
        if (QFileInfo(item.filePath).size() > kLargeItemBytes) {
            showPleaseWait();
            updatePleaseWait(importing, QString(), 0, 0);
        } else if (!cached.usable) {
            slowOpen.emplace(slowOpenMs_, importing);
        }
        previousLost = !previousClosed && !closePrevious();
        // Read-only: the bank never writes the item, and libraries are often shares or archives
        // the user cannot write to (or full disks), where an opening for writing is refused.
        office::OpenOptions readOnly;
        readOnly.readOnly = true;
        if (!previousLost) opened = engine_.open(openPath, readOnly);
        if (opened.ok()) {
            bankPresentation_ = *opened;
            counted = engine_.slideCount(bankPresentation_);
        }
    }
    // The window that did not come up during the open no longer does (over the message of a
    // failure, or the rebuild's question).
    if (previousLost || opened.lost() || counted.lost()) return engineLost();
    if (!opened) return cannotOpen(item, item.filePath, false, opened.errorNumber());
    if (!counted) return cannotOpen(item, item.filePath, false);
    const int slideCount = *counted;

    // The sheet holds what the presentation has now: the cached road ends here. Anything else
    // is a miss and the thumbnails are made, under the please-wait window the open may have up
    // already: it stays, so the main window takes no click between the two.
    if (cached.usable && cached.slideCount == slideCount) {
        hideBusy();
        if (!cached.slides && !completeRecords(item, slideCount, stamp)) return engineLost();
    } else {
        bank.pane.count = 0;
        view_.pictures.clear();
        view_.fromCache = false;
        FileStamp madeStamp = stamp;
        if (item.ext == QLatin1String("ppt")) {
            // Linked media of a presentation met for the first time.
            MediaImport import(engine_, host_.documentUi(), QStringLiteral("Tessavue"), addedFrom);
            const MediaImport::Outcome media = import.run(bankPresentation_, item.filePath);
            if (media == MediaImport::Outcome::EngineLost) return engineLost();
            if (media == MediaImport::Outcome::Ended) {
                hideBusy();
                view_.importCancelled = import.importCancelled();
                resetBank();
                host_.redrawScreen();
                return Outcome::Cancelled;
            }
            madeStamp = getFileTimeLocal(item.filePath).value_or(stamp);
        }
        prepareRecords(item, slideCount);
        const Outcome made = createSheet(item, slideCount, madeStamp);
        if (made != Outcome::Opened) return made;
    }
    finish(item, slideCount);
    return Outcome::Opened;
}

void BankOpener::itemAddedFrom(const QString& itemPath, const QString& sourceFolder) {
    addedItem_ = QFileInfo(itemPath).absoluteFilePath();
    addedFrom_ = sourceFolder;
}

void BankOpener::prepareRecords(const BankItem& item, int slideCount) {
    PaneModel& bank = document_.bank;
    ensureSlideCapacity(bank, slideCount);
    recordsUsed_ = std::max(recordsUsed_, slideCount);
    // The records of a custom presentation came from its file (owners, edit flags).
    if (item.kind != BankItemKind::Custom)
        for (int i = 1; i <= slideCount; ++i) resetRecord(bank.slides[std::size_t(i)], QStringLiteral("1"));
}

void BankOpener::fillRecord(const BankItem& item, int slide, const FileStamp& stamp, const SheetSlide& names) {
    SlideRecord& r = document_.bank.slides[std::size_t(slide)];
    r.sourcePath = item.filePath;
    r.slideIndex = slide;
    r.sourceTimeHigh = stamp.high;
    r.sourceTimeLow = stamp.low;
    r.slideName = names.name;
    r.slideNumber = slideNumberFromName(r.slideName, r.slideNumber);
    r.notes = names.notes;
}

bool BankOpener::completeRecords(const BankItem& item, int slideCount, const FileStamp& stamp) {
    // All names and notes in one call; should the engine refuse it, slide by slide.
    const Result<QList<office::SlideNameAndNotes>> all = engine_.slideNamesAndNotes(bankPresentation_);
    if (all.lost()) return false;
    if (all.ok() && all->size() == slideCount) {
        for (int i = 1; i <= slideCount; ++i) {
            const office::SlideNameAndNotes& s = (*all)[i - 1];
            fillRecord(item, i, stamp, {s.name, s.notes});
        }
        return true;
    }
    for (int i = 1; i <= slideCount; ++i)
        if (!completeRecord(item, i, stamp)) return false;
    return true;
}

bool BankOpener::completeRecord(const BankItem& item, int slide, const FileStamp& stamp) {
    // A name or notes the engine cannot give stay empty; only a lost engine stops the opening.
    const Result<QString> name = engine_.slideName(bankPresentation_, slide);
    if (name.lost()) return false;
    const Result<QString> notes = engine_.notesText(bankPresentation_, slide);
    if (notes.lost()) return false;
    fillRecord(item, slide, stamp, {name.valueOr(QString()), notes.valueOr(QString())});
    return true;
}

BankOpener::CachedSheet BankOpener::loadSheet(int entry) {
    CachedSheet cached;
    const MediaBankRecord& e = settings_.thumbnailIndex[entry];
    if (e.slideCount < 0) return cached;
    cached.slideCount = e.slideCount;
    cached.reader = std::make_unique<SheetReader>();
    cached.reader->onSlowRead(slowSheetReadMs_, [] {
        if (busyShown()) return;
        showPleaseWait();
        updatePleaseWait(QStringLiteral("Please wait... importing thumbnails"), QString(), 0, 0);
    });
    // A sheet that does not fit, or whose first page does not decode, is a miss and is made again.
    if (!cached.reader->open(thumbnailSheetPath(e.itemPath), cached.slideCount, thumbnailSize())) return cached;
    // The bank's first page first; a bank never drawn yet waits for them all.
    const int page = host_.bankPageSlots();
    if (!cached.reader->readUpTo(page > 0 ? page : cached.slideCount)) return cached;
    cached.slides = std::move(cached.reader->slides);
    cached.usable = true;
    return cached;
}

bool BankOpener::showCachedSheet(const BankItem& item, CachedSheet& cached, const FileStamp& stamp) {
    PaneModel& bank = document_.bank;
    SheetReader& reader = *cached.reader;
    prepareRecords(item, cached.slideCount);
    view_.pictures = reader.pictures();
    view_.fromCache = true;
    if (cached.slides) {
        for (int i = 1; i <= cached.slideCount; ++i)
            fillRecord(item, i, stamp, (*cached.slides)[std::size_t(i - 1)]);
        bank.pane.count = cached.slideCount;
        hideBusy();
        applyAccess(item);
        host_.redrawScreen();
    }
    if (reader.slidesRead() == cached.slideCount) return true;
    // The first page reaches the screen before the rest is decoded (no input is let in). The
    // rest lies beyond the page: the screen needs no second repaint.
    if (cached.slides) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (reader.readAll()) {
        view_.pictures = reader.pictures();
        return true;
    }
    // Damaged further on: the bank the first page showed goes, and the thumbnails are made.
    hideBusy();
    bank.pane.count = 0;
    view_.pictures.clear();
    view_.fromCache = false;
    host_.bankCleared();
    return false;
}

BankOpener::Outcome BankOpener::createSheet(const BankItem& item, int slideCount, const FileStamp& stamp) {
    document_.bank.pane.count = 0;
    document_.bank.pane.offset = 0;
    if (!busyShown()) showPleaseWait();  // the media scan before may have it up already

    const QSize cell = thumbnailSize();
    // The slides are exported in runs of kExportRun; the runs alternate between the two halves of
    // the scratch files, so the next run can be exported while the pictures of the one before
    // are read.
    const QStringList scratch = exportScratchPaths();
    const auto runOf = [&](int slide) { return (slide - 1) / kExportRun; };
    const auto scratchOf = [&](int slide) -> const QString& {
        return scratch[(runOf(slide) % 2) * kExportRun + (slide - 1) % kExportRun];
    };
    const auto removeScratch = [&] {
        for (const QString& f : scratch) QFile::remove(f);
    };
    QDir().mkpath(QFileInfo(scratch[0]).absolutePath());

    // The engine exports the run after slide i while this thread decodes the picture of slide i,
    // puts it in the sheet and updates the please-wait window. One run is exported at a time:
    // the next one starts once the one before is done, and only when Cancel was not pressed
    // meanwhile. Cancel stops the run under way before its next slide.
    std::stop_source stopExports;
    const StopOnCancel cancelStopsExports(stopExports);
    const QString progress = QStringLiteral("Thumbnail %1 of %2");
    const auto cancelPressed = [&](int slide) {
        return updatePleaseWait(QStringLiteral("Creating thumbnails..."), progress.arg(slide).arg(slideCount), slide,
                                slideCount) != 0;
    };
    const auto lastOfRun = [&](int first) { return std::min(slideCount, first + kExportRun - 1); };
    const auto startExports = [&](int first) {
        // The engine removes an older picture at each path first, and only a picture it says it
        // wrote is read.
        QStringList paths;
        for (int i = first; i <= lastOfRun(first); ++i) paths << scratchOf(i);
        return engine_.exportSlidesLater(bankPresentation_, first, paths, cell, stopExports.get_token());
    };
    std::optional<office::Pending<QList<bool>>> running;
    const auto cancel = [&]() -> Outcome {
        // Cancelled: nothing is kept, the index and any older sheet stay as they were. The
        // export still running ends before the presentation is closed.
        if (running && running->take().lost()) return engineLost();
        running.reset();
        hideBusy();
        view_.importCancelled = true;
        removeScratch();
        if (closeBankPresentation().lost()) return engineLost();
        resetBank();
        if (item.kind == BankItemKind::Custom) QFile::remove(tempBitmapB());
        host_.redrawScreen();
        return Outcome::Cancelled;
    };

    if (slideCount > 0) {
        running.emplace(startExports(1));
        if (cancelPressed(1)) return cancel();
    }
    // The sheet is made and the records filled while the first run is exported; the records
    // come before any picture, so a slide whose picture fails still has its source, name and
    // notes.
    SheetBuilder builder(slideCount, cell);
    std::vector<QImage> pictures(std::size_t(slideCount) + 1);  // the bank's, cut from the sheet as it fills
    if (!completeRecords(item, slideCount, stamp)) return engineLost();
    for (int first = 1; first <= slideCount; first += kExportRun) {
        const Result<QList<bool>> exported = running->take();
        running.reset();
        if (exported.lost()) return engineLost();
        // A Cancel pressed while the engine exported has stopped the run: nothing more is made.
        if (stopExports.stop_requested()) return cancel();
        const int last = lastOfRun(first);
        if (last < slideCount) running.emplace(startExports(last + 1));
        const bool answered = exported.ok() && exported->size() == last - first + 1;
        for (int i = first; i <= last; ++i) {
            QImage picture;
            if (answered && (*exported)[i - first] && !picture.load(scratchOf(i), "JPG")) picture = QImage();
            QFile::remove(scratchOf(i));
            builder.setCell(i, picture);  // a null picture leaves the cell black
            pictures[std::size_t(i)] = builder.sheet().copy(sheetCell(i, cell));
            if (i < slideCount && (cancelPressed(i + 1) || stopExports.stop_requested())) return cancel();
        }
    }
    removeScratch();

    view_.pictures = std::move(pictures);
    // Only a complete sheet is cached; one with a black cell is made again next time.
    qint32 written = kErrNone;
    if (builder.complete()) {
        written = writeSheet(thumbnailSheetPath(item.filePath), builder.sheet(), slideCount);
        if (written == kErrNone) recordThumbnailEntry(settings_.thumbnailIndex, item.filePath, slideCount, stamp);
    }
    hideBusy();
    if (written == kErrBadFileName)
        showMessage(QStringLiteral("The thumbnails of \"%1\" cannot be kept beside it: its name is too long for the "
                                   "name of their file. They are made again each time it is opened.\r\r"
                                   "Give the presentation a shorter name to keep them.")
                        .arg(item.fileName),
                    QStringLiteral("THUMBNAILS NOT KEPT"), MsgIcon::Information);
    return Outcome::Opened;
}

qint32 BankOpener::writeSheet(const QString& path, const QImage& sheet, int slideCount) const {
    // One buffer for the picture, the names and notes, and their encoding: a sheet of a hundred
    // slides is megabytes, and each fresh copy of it costs more than the writing.
    std::vector<SheetSlide> slides;
    slides.reserve(std::size_t(slideCount));
    qint64 textBytes = 64;
    for (int i = 1; i <= slideCount; ++i) {
        const SlideRecord& r = document_.bank.slides[std::size_t(i)];
        slides.push_back({r.slideName, r.notes});
        textBytes += 8 + 2 * (r.slideName.size() + r.notes.size());
    }
    QByteArray file;
    file.reserve(qsizetype(qint64(sheet.width()) * sheet.height() * 3 + sheet.height() * 4 + 1024 + textBytes));
    QBuffer buffer(&file);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, sheetFormat(slideCount));
    writer.setQuality(100);
    if (!writer.write(sheet)) return kErrInvalidPicture;
    buffer.close();
    appendSheetSlides(file, slides);
    return writeEncodedFile(path, std::move(file));
}

void BankOpener::applyAccess(const BankItem& item) {
    if (item.ext == QLatin1String("ppt") && document_.show.pane.count == 0) {
        document_.presentationHeader.printLock = false;
        document_.presentationHeader.userLock = false;
    }
    host_.applyAccessLevel();
}

void BankOpener::finish(const BankItem& item, int slideCount) {
    hideBusy();
    PaneModel& bank = document_.bank;
    bank.pane.count = slideCount;
    bank.pane.offset = 0;
    // Only a custom presentation brings intro and ending groups; its decoding set them.
    if (item.kind != BankItemKind::Custom) {
        bank.introCount = 0;
        bank.endingCount = 0;
        bank.groupCount = 0;
    }
    applyAccess(item);
    letEventsRun(true);
    host_.redrawScreen();
    letEventsRun(true);
}

void BankOpener::setPicture(int index, const QImage& picture) {
    if (index < 1 || std::size_t(index) >= view_.pictures.size()) return;
    const QSize size = view_.pictures.size() > 1 && !view_.pictures[1].isNull() ? view_.pictures[1].size()
                                                                                 : picture.size();
    // The editor's picture is larger than a thumbnail: brought down smoothly, it looks like the
    // thumbnails the engine made at their own size, not like a picture with lines left out.
    view_.pictures[std::size_t(index)] = fitThumbnail(picture, size);
}

}  // namespace tv
