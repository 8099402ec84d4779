#include "powerpoint/filecommands.h"

#include "core/errornumbers.h"
#include "core/errortext.h"
#include "core/fileutil.h"
#include "document/kvp_file.h"
#include "document/kvp_load.h"
#include "document/saverules.h"
#include "document/showrecords.h"
#include "platform/filedialogs.h"
#include "platform/messagebox.h"
#include "platform/office/leftovers.h"
#include "powerpoint/mediacopies.h"
#include "powerpoint/showsession.h"
#include "powerpoint/showthumbnail.h"
#include "ui/errorreport.h"
#include "ui/pleasewait.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <algorithm>
#include <optional>

namespace tv {
namespace {

const QString kSaveFailed = QStringLiteral("Failed to save your presentation to disk");
// The longest a custom presentation file takes to encode and write.
constexpr qint64 kLongestEncodingMs = 3600 * 1000;


office::SaveOptions saveOptions(const AppSettings& settings) {
    office::SaveOptions o;
    o.format = office::SaveFormat::Ppt;
    o.embedTrueTypeFonts = settings.prefs.embedFonts;
    return o;
}

std::optional<qint64> fileLength(const QString& path) { return MediaCopies::fileLength(path); }

}  // namespace

FileCommands::FileCommands(office::OfficeEngine& engine, DocumentState& document, ShowSession& show,
                           AppSettings& settings, QString appPath, QString productName, DocumentUi& ui,
                           PasswordDialogs& dialogs, FileCommandsHost& host)
    : engine_(engine),
      document_(document),
      show_(show),
      settings_(settings),
      appPath_(std::move(appPath)),
      productName_(std::move(productName)),
      ui_(ui),
      dialogs_(dialogs),
      host_(host),
      today_([] { return QDate::currentDate(); }) {}

QString FileCommands::tempBitmapA() const { return show_.scratchPaths().file(QStringLiteral("tmpa7.bmp")); }
QString FileCommands::tempBitmapB() const { return show_.scratchPaths().file(QStringLiteral("tmpa6.bmp")); }
QString FileCommands::scratchShowName() const { return show_.scratchPaths().file(QStringLiteral("tmp01.dat")); }

// ---- busy and failure --------------------------------------------------------------------------

void FileCommands::beginBusy(const QString& message) {
    letEventsRun(true);
    host_.enableControls(false);
    ui_.showPleaseWait();
    ui_.updatePleaseWait(message, QString(), 0, 0);
}

void FileCommands::endBusy() {
    if (ui_.busyShown()) ui_.hidePleaseWait();
    host_.enableControls(true);
}

FileCommands::Outcome FileCommands::saveFailed(const QString& target, qint32 reported, bool lost) {
    if (ui_.busyShown()) ui_.hidePleaseWait();
    host_.enableControls(true);
    // Not a disk matter: the office engine went away while it wrote.
    if (lost) return lostEngine(true);
    QString text = kSaveFailed;
    showError(text, saveFailureOf(target, reported));
    return Outcome::Failed;
}

FileCommands::Outcome FileCommands::lostEngine(bool whileSaving) {
    if (ui_.busyShown()) ui_.hidePleaseWait();
    host_.enableControls(true);
    // The rebuild's one question says what happened, and what each answer does with the show.
    if (whileSaving)
        host_.rebuildAfterLostSave();
    else
        host_.rebuild();
    return Outcome::EngineLost;
}

// ---- the save road ----------------------------------------------------------------------------

FileCommands::Outcome FileCommands::saveCustomPresentation() {
    if (document_.show.pane.count < 1 || !host_.controlsEnabled()) return Outcome::NothingToDo;
    const Outcome outcome = savePPT(true);
    ui_.redrawBackground();
    return outcome;
}

FileCommands::Outcome FileCommands::exportPresentation() {
    if (document_.show.pane.count < 1 || !host_.controlsEnabled()) return Outcome::NothingToDo;
    const MsgAnswer answer =
        showMessage(QStringLiteral("You are about to export your presentation as a Powerpoint file, which will "
                                   "remove all KV group, security and date limits.\r\rAre you sure you want to do this?"),
                    QStringLiteral("EXPORT TO PPT"), MsgIcon::Information, MsgButtons::YesNo);
    if (answer == MsgAnswer::No) return Outcome::Cancelled;
    const Outcome outcome = savePPT(false);
    ui_.redrawBackground();
    return outcome;
}

bool FileCommands::askPasswordProtection() {
    PresentationHeader& header = document_.presentationHeader;
    bool showDialog = true;
    if (offersPasswordQuestion(document_)) {
        const MsgAnswer answer = showMessage(QStringLiteral("Would you like to password protect this presentation?"),
                                             QStringLiteral("PASSWORD PROTECTION"), MsgIcon::Question,
                                             MsgButtons::YesNoCancel);
        if (answer == MsgAnswer::Cancel) return false;
        if (answer == MsgAnswer::No) {
            header.name = QString(kNameWidth, QLatin1Char(' '));
            header.userPassword = QString(kPasswordWidth, QLatin1Char(' '));
            header.adminPassword = QString(kPasswordWidth, QLatin1Char(' '));
            header.headerText = QString(kHeaderTextWidth, QLatin1Char(' '));
            showDialog = false;
        }
    }
    if (showDialog) {
        beginModal();
        dialogs_.setPassword(header, document_.access);
        endModal();
        if (document_.access.dialogCancelled) {
            document_.access.dialogCancelled = false;
            return false;
        }
    }
    return true;
}

FileCommands::Outcome FileCommands::savePPT(bool customSave, const QString& offeredFile) {
    letEventsRun(true);
    if (document_.show.pane.count < 1) return Outcome::NothingToDo;

    // What a failed save puts back: the show stays as it was in the program.
    const PresentationHeader headerBefore = document_.presentationHeader;
    const AccessState accessBefore = document_.access;
    const auto restore = [&] {
        document_.presentationHeader = headerBefore;
        document_.access = accessBefore;
    };

    QString name;
    for (;;) {
        if (customSave && !askPasswordProtection()) return Outcome::Cancelled;

        FileDialogRequest request;
        request.title = QStringLiteral("Save Custom Presentation");
        request.fileTitle = offeredFile.isEmpty() ? QStringLiteral("Presentation title") : getFileName(offeredFile);
        request.filters = dialogFilters(saveFilterList(customSave, document_));
        request.folder = offeredFile.isEmpty() ? settings_.paths.presentationFolder : getFolderPath(offeredFile);
        beginModal();
        name = fileDialogs().saveFileName(request);
        endModal();
        if (name.isEmpty()) return Outcome::Cancelled;

        if (isPptName(name)) customSave = false;
        settings_.paths.presentationFolder = getFolderPath(name);
        if (QFileInfo::exists(name)) {
            host_.clearBank();
            const MsgAnswer answer =
                showMessage(name + QStringLiteral(" already exists.  Do you want to overwrite it?"),
                            QStringLiteral("FILE EXISTS"), MsgIcon::None, MsgButtons::YesNo);
            if (answer != MsgAnswer::Yes) continue;  // the whole pass again, as the save now stands
        }
        break;
    }

    const Outcome media = prepareMedia(name);
    if (media != Outcome::Done) {
        if (media == Outcome::Failed || media == Outcome::EngineLost) restore();
        return media;
    }

    const Outcome written = customSave ? writeCustomFile(name) : writePlainFile(name, false);
    if (written != Outcome::Done) {
        restore();
        return written;
    }
    letEventsRun(true);
    host_.fileWritten();
    return Outcome::Done;
}

FileCommands::Outcome FileCommands::writeCustomFile(const QString& name) {
    const office::PresentationId show = show_.presentation();
    // A file whose lifetime has ended is hidden by the library, or deleted by it: never written so
    // without the user knowing.
    const QString expired = expiredSaveQuestion(document_.presentationHeader, today_());
    if (!expired.isEmpty()) {
        const MsgAnswer answer =
            showMessage(expired, QStringLiteral("PRESENTATION EXPIRED"), MsgIcon::Question, MsgButtons::YesNoCancel);
        if (answer == MsgAnswer::Cancel) return Outcome::Cancelled;
        if (answer == MsgAnswer::Yes) dropLifetime(document_.presentationHeader);
    }
    // The file carries the show's own groups and markers, which the show's commands keep.
    document_.presentationHeader.groupCount = document_.show.groupCount;
    document_.presentationHeader.introCount = document_.show.introCount;
    document_.presentationHeader.endingCount = document_.show.endingCount;
    beginBusy(QStringLiteral("Please wait... Saving presentation"));
    const office::Result<> saved = engine_.saveAs(show, tempBitmapA(), saveOptions(settings_));
    if (!saved.ok()) return saveFailed(tempBitmapA(), saved.errorNumber(), saved.lost());
    // From here the engine calls its copy saved: only a whole custom file makes the show saved.
    show_.setFileBehindWorkingCopy(true);
    ui_.updatePleaseWait(QStringLiteral("Please wait... Encoding presentation"), QString(), 0, 0);
    // Recorded while it runs: a program killed in the middle leaves its temporary file beside the
    // user's file, and the next start takes it away by this record.
    const QString record = office::beginStoreRecord(
        office::storeRecordsFolder(appPath_),
        {QFileInfo(name).absoluteFilePath(), QCoreApplication::applicationPid(), QDateTime::currentMSecsSinceEpoch(),
         kLongestEncodingMs});
    const int encoded = encodePresentation(document_, tempBitmapA(), name, &ui_);
    office::endStoreRecord(record);
    if (encoded != 0) return saveFailed(name, encoded, false);
    show_.setFileBehindWorkingCopy(false);
    showWrittenTo(name);
    endBusy();
    customFileName_ = name;
    customFolder_ = getFolderPath(name);
    host_.showWrittenOver(name);
    return Outcome::Done;
}

void FileCommands::showWrittenTo(const QString& name) {
    // The scratch copies hold slides of the show only until they are written again, and the file
    // written over no longer holds what it held: the slides that lived there live in `name` now.
    const QStringList written{tempBitmapA(), tempBitmapB(), scratchShowName(), name};
    pointShowSlidesAt(document_.show, written, name, getFileTimeLocal(name));
}

FileCommands::Outcome FileCommands::writePlainFile(const QString& name, bool inPlace) {
    const office::PresentationId show = show_.presentation();
    beginBusy(inPlace ? QStringLiteral("Please wait... Saving presentation")
                      : QStringLiteral("Please wait... Exporting presentation"));
    const office::Result<> saved = inPlace ? engine_.save(show) : engine_.saveAs(show, name, saveOptions(settings_));
    if (!saved.ok()) return saveFailed(name, saved.errorNumber(), saved.lost());
    show_.setFileBehindWorkingCopy(false);
    // The show lives in a file without dates now: a custom file saved from it later has none.
    dropLifetime(document_.presentationHeader);
    showWrittenTo(name);
    endBusy();
    customFileName_ = name;
    customFolder_ = getFolderPath(name);
    host_.showWrittenOver(name);
    return Outcome::Done;
}

FileCommands::Outcome FileCommands::prepareMedia(const QString& name) {
    const office::PresentationId show = show_.presentation();
    const QString folder = getFolderPath(name);
    DiskSpaceInfo space;
    if (!getFreeDiskSpace(folder.isEmpty() ? QStringLiteral(".") : folder, space)) space.freeKB = 0;

    const QString fallbackFolder = appFile(appPath_, QStringLiteral("library/ppt/"));
    const auto cancelled = [this] {
        if (ui_.busyShown()) ui_.hidePleaseWait();
        showMessage(QStringLiteral("Save cancelled"), QStringLiteral("CANCELLED"), MsgIcon::Information,
                    MsgButtons::Ok);
        return Outcome::Cancelled;
    };
    // A link whose file is missing or empty goes to the library's copy, when that copy is there.
    const auto usableLink = [&](const QString& link) -> QString {
        const auto length = fileLength(link);
        if (length && *length > 0) return link;
        const QString fallback = fallbackFolder + getFileTitle(link);
        const auto fallbackLength = fileLength(fallback);
        return (fallbackLength && *fallbackLength > 0) ? fallback : link;
    };

    const office::Result<int> count = engine_.slideCount(show);
    if (count.lost()) return lostEngine(true);
    const int n = count.valueOr(0);

    struct MediaShape {
        int slide;
        int shape;
        QString link;
    };
    std::vector<MediaShape> media;
    qint64 totalBytes = 0;
    ui_.showPleaseWait();
    for (int i = 1; i <= n; ++i) {
        if (ui_.updatePleaseWait(QStringLiteral("Scanning for external media..."),
                                 QStringLiteral("Slide %1 of %2").arg(i).arg(n), i, n))
            return cancelled();
        const office::Result<QList<office::ShapeInfo>> shapes = engine_.shapes(show, i);
        if (shapes.lost()) return lostEngine(true);
        if (!shapes.ok()) continue;
        for (int j = 1; j <= shapes->size(); ++j) {
            const office::ShapeInfo& s = (*shapes)[j - 1];
            if (s.type != office::ShapeType::Media || s.mediaSource.isEmpty()) continue;
            QString link = s.mediaSource;
            const QString usable = usableLink(link);
            if (usable != link) {
                const office::Result<> moved = engine_.setMediaSource(show, i, j, usable);
                if (moved.lost()) return lostEngine(true);
                if (moved.ok()) link = usable;
            }
            media.push_back({i, j, link});
            totalBytes += fileLength(link).value_or(0);
        }
    }
    if (media.empty()) {
        if (ui_.busyShown()) ui_.hidePleaseWait();
        return Outcome::Done;
    }

    if (ui_.busyShown()) ui_.hidePleaseWait();
    const qint64 totalK = mediaKilobytes(totalBytes);
    bool copy = false;
    if (mediaQuestion(totalK, space.freeKB) == MediaQuestion::LowSpace) {
        const MsgAnswer answer = showMessage(lowSpaceQuestionText(totalK, space.freeKB, productName_),
                                             QStringLiteral("LINKED MEDIA FOUND IN PRESENTATION"),
                                             MsgIcon::Question, MsgButtons::YesNo);
        if (answer != MsgAnswer::Yes) return Outcome::Cancelled;
    } else {
        const MsgAnswer answer = showMessage(copyQuestionText(totalK), QStringLiteral("LINKED MEDIA FOUND IN PRESENTATION"),
                                             MsgIcon::Question, MsgButtons::YesNoCancel);
        if (answer == MsgAnswer::Cancel) return Outcome::Cancelled;
        copy = answer == MsgAnswer::Yes;
    }
    if (!copy) return Outcome::Done;

    // The copies: each source once; a link goes to a copy only when the whole copy is there.
    MediaCopies copies(folder);
    // While a document added to the library came from another folder, the media of the same
    // names there are copied instead, into the saved file's folder for that kind of document, and
    // the links go to those copies. The folder is made only when there is something to put in it;
    // when it cannot be made, the media are copied as ever.
    std::vector<QString> fromAdded(media.size());
    bool anyFromAdded = false;
    for (std::size_t k = 0; k < media.size(); ++k) {
        fromAdded[k] = MediaCopies::sameNameIn(addFileFolder_, media[k].link);
        anyFromAdded = anyFromAdded || !fromAdded[k].isEmpty();
    }
    std::optional<MediaCopies> addedCopies;
    if (anyFromAdded) {
        const QString addedCopiesFolder = QDir(folder).filePath(addFileDocType_);
        if (QDir().mkpath(addedCopiesFolder)) addedCopies.emplace(addedCopiesFolder);
    }
    ui_.showPleaseWait();
    int lastSlide = 0;
    for (std::size_t k = 0; k < media.size(); ++k) {
        const MediaShape& m = media[k];
        if (m.slide != lastSlide) {
            lastSlide = m.slide;
            if (ui_.updatePleaseWait(QStringLiteral("Copying media files..."),
                                     QStringLiteral("Slide %1 of %2").arg(m.slide).arg(n), m.slide, n))
                return cancelled();
        }
        QString target;
        if (addedCopies && !fromAdded[k].isEmpty()) target = addedCopies->copyOf(fromAdded[k]);
        if (target.isEmpty()) target = copies.copyOf(m.link);
        if (target.isEmpty() || target == m.link) continue;  // not copied: the link stays with the original
        const office::Result<> relinked = engine_.setMediaSource(show, m.slide, m.shape, target);
        if (relinked.lost()) return lostEngine(true);
    }
    if (ui_.busyShown()) ui_.hidePleaseWait();
    return Outcome::Done;
}

// ---- File > Save --------------------------------------------------------------------------------

FileCommands::Outcome FileCommands::save() {
    letEventsRun(true);
    if (document_.show.pane.count < 1) return Outcome::NothingToDo;
    const office::Result<QString> fullName = engine_.fullName(show_.presentation());
    if (fullName.lost()) return lostEngine();
    switch (quickSaveRoad(fullName.valueOr(QString()), customFileName_, document_)) {
    case QuickSaveRoad::SaveInPlace:
        return writePlainFile(fullName.value(), true);
    case QuickSaveRoad::FileChangeGroups:
    case QuickSaveRoad::FileChangeSecurity:
        tellFileChange();
        return saveCustomPresentation();
    case QuickSaveRoad::WriteCustomFile: {
        const Outcome o = writeCustomFile(customFileName_);
        if (o == Outcome::Done) host_.fileWritten();
        return o;
    }
    case QuickSaveRoad::SaveAs:
        return saveCustomPresentation();
    }
    return Outcome::NothingToDo;
}

void FileCommands::tellFileChange() {
    showMessage(fileChangeText(document_.show.groupCount >= 1), QStringLiteral("FILE CHANGE"), MsgIcon::Information,
                MsgButtons::Ok);
}

// ---- the offers ---------------------------------------------------------------------------------

bool FileCommands::isSavedUnderName() {
    if (document_.show.pane.count < 1 || customFileName_.isEmpty() || show_.fileBehindWorkingCopy()) return false;
    const office::PresentationId show = show_.presentation();
    const office::Result<bool> saved = engine_.isSaved(show);
    const office::Result<QString> name = engine_.fullName(show);
    return saved.valueOr(false) && name.ok() && name->compare(scratchShowName(), Qt::CaseInsensitive) != 0;
}

void FileCommands::showEditedInWorkingCopy() { show_.setFileBehindWorkingCopy(true); }

void FileCommands::showGroupsChanged() {
    // Only the custom file carries them: the working copy in the engine is as it was, so the
    // engine's saved flag cannot tell.
    if (document_.show.pane.count >= 1) show_.setFileBehindWorkingCopy(true);
}

void FileCommands::fileAddedFrom(const QString& itemPath, const QString& sourceFolder, const QString& docType) {
    const QString ext = QFileInfo(itemPath).suffix().toLower();
    const bool presentation = ext == QLatin1String("ppt") || ext == QLatin1String("kvp");
    addFileFolder_ = presentation ? QString() : sourceFolder;
    addFileDocType_ = docType.isEmpty() ? QStringLiteral("ppt") : docType;
}

bool FileCommands::saveShowForUse() {
    if (isSavedUnderName()) return true;
    saveCustomPresentation();
    return isSavedUnderName();
}

bool FileCommands::offerSaveBeforeNew() { return offerSave(Offer::New); }
bool FileCommands::offerSaveBeforeOpen() { return offerSave(Offer::Open); }
bool FileCommands::offerSaveBeforeClose() { return offerSave(Offer::Close); }

bool FileCommands::offerSave(Offer offer, bool afterRebuild) {
    const office::PresentationId show = show_.presentation();
    if (!show || document_.show.pane.count < 1) return true;
    const office::Result<bool> saved = engine_.isSaved(show);
    const office::Result<QString> fullName = engine_.fullName(show);
    if (saved.lost() || fullName.lost()) {
        // Nothing of the show can be saved now; the rebuild offers to recover it. A close goes
        // on once that is answered: a cleared show has nothing to save, and a recovered one is
        // offered for saving as any other; an engine lost again there is not asked about again.
        host_.rebuild();
        return offer == Offer::Close && (afterRebuild || offerSave(offer, true));
    }
    const QString name = fullName.valueOr(QString());
    const bool scratch = name.compare(scratchShowName(), Qt::CaseInsensitive) == 0;
    bool unsaved = !saved.valueOr(true) || show_.fileBehindWorkingCopy();
    if (offer != Offer::Open) unsaved = unsaved || scratch;
    if (!unsaved) return true;

    const MsgAnswer answer =
        offer == Offer::Close
            ? showMessage(QStringLiteral("Would you like to save changes to your presentation?"),
                          QStringLiteral("Save Current Presentation"), MsgIcon::Question, MsgButtons::YesNo)
            : showMessage(QStringLiteral("There have been changes made to the current presentation.\r\r"
                                         "Would you like to save changes?"),
                          QStringLiteral("UNSAVED CHANGES"), MsgIcon::Question, MsgButtons::YesNoCancel);
    if (answer == MsgAnswer::Cancel) return false;
    if (answer != MsgAnswer::Yes) return true;

    if (!name.toLower().contains(QLatin1String(".ppt")) || scratch) {
        // The save road with its dialog; a cancelled or failed save keeps the show. A show that
        // has a file of its own is offered that file, not a new one beside it.
        const QString offered = !scratch && isKvpName(customFileName_) ? customFileName_ : QString();
        return savePPT(true, offered) == Outcome::Done;
    }
    if (!plainFileHoldsShow(document_)) {
        // Saved in place, its plain file would lose the groups or the owners' settings.
        tellFileChange();
        return savePPT(true) == Outcome::Done;
    }
    const Outcome o = writePlainFile(name, true);
    if (o != Outcome::Done) return false;
    showMessage(QStringLiteral("Your presentation has been saved"), QStringLiteral("Presentation Saved"),
                MsgIcon::Information, MsgButtons::Ok);
    return true;
}

// ---- opening and starting anew ------------------------------------------------------------------

QString FileCommands::freeWorkingCopy() {
    const QString a = tempBitmapA();
    const QString b = tempBitmapB();
    const QString current = engine_.fullName(show_.presentation()).valueOr(QString());
    return cleanAbsolutePath(current) == cleanAbsolutePath(a) ? b : a;
}

FileCommands::Outcome FileCommands::openCustomPresentation() {
    if (!host_.controlsEnabled()) return Outcome::NothingToDo;
    letEventsRun(true);
    if (!offerSave(Offer::Open)) return Outcome::Cancelled;

    host_.enableControls(false);
    FileDialogRequest request;
    request.title = QStringLiteral("Open Custom Presentation");
    request.filters = dialogFilters(openFilterList());
    request.folder = settings_.paths.presentationFolder;
    beginModal();
    const QString path = fileDialogs().openFileName(request);
    endModal();
    if (path.isEmpty()) {
        host_.enableControls(true);
        return Outcome::Cancelled;
    }
    settings_.paths.presentationFolder = getFolderPath(path);
    const Outcome outcome = openFile(path);
    host_.enableControls(true);
    return outcome;
}

FileCommands::Outcome FileCommands::openFile(const QString& path) {
    const bool kvp = isKvpName(path);
    // Everything the file decides is settled on a copy of the model first.
    DocumentState trial = document_;
    trial.bank.pane.count = 0;  // the bank is let go below, never by the check
    QString presentationFile = path;
    letEventsRun(true);
    // Every road that refuses the file after the check leaves the old show as it was: the menus
    // the password step may have switched follow it again, and the message names the user's file.
    const auto keepOldShow = [&] {
        // A password given for the file is remembered as any password given, also when the file
        // is refused after all (its lifetime has ended): the next file of its owner does not ask
        // for it again.
        if (!trial.access.currentPassword.isEmpty()) {
            document_.access.currentPassword = trial.access.currentPassword;
            document_.access.passwordOwnerName = trial.access.passwordOwnerName;
        }
        if (ui_.busyShown()) ui_.hidePleaseWait();
        ui_.setAdminMenusVisible(document_.access.adminAccess);
        host_.applyAccessLevel();
        ui_.redrawScreen();
    };
    // The engine's own reason follows as a detail; it names the file it was given, which for a
    // custom file is the scratch copy, so the user's file is named there instead.
    const auto cannotOpen = [&](const QString& why, QString engineReason) {
        if (kvp) {
            QFile::remove(presentationFile);  // the scratch copy the check wrote
            const QString scratch = QFileInfo(presentationFile).absoluteFilePath();
            engineReason.replace(QUrl::fromLocalFile(scratch).toString(), QUrl::fromLocalFile(path).toString());
            engineReason.replace(scratch, QDir::toNativeSeparators(path));
            engineReason.replace(presentationFile, QDir::toNativeSeparators(path));
        }
        keepOldShow();
        QString text = QStringLiteral("The presentation \"%1\" could not be opened.\r\r%2")
                           .arg(QDir::toNativeSeparators(path), why);
        if (!engineReason.isEmpty()) text += QStringLiteral("\r\rThe office engine says: ") + engineReason;
        showMessage(text, office::officeErrorTitle(), MsgIcon::Critical, MsgButtons::Ok);
        return Outcome::Failed;
    };
    if (kvp) {
        bool inLifetime = true;
        if (const auto probe = readPresentationHeader(path))
            inLifetime = openLifetimeInside(probe->blockLength, probe->header.startDate, probe->header.endDate, today_());
        presentationFile = freeWorkingCopy();
        ui_.showPleaseWait();
        ui_.updatePleaseWait(QStringLiteral("Decoding presentation"), QString(), 0, 0);
        const int loaded = decodePresentation(trial, path, presentationFile, Pane::Show, true, inLifetime, ui_, dialogs_);
        if (loadReported(loaded)) {
            keepOldShow();
            return Outcome::Cancelled;
        }
        if (loaded != 0) {
            keepOldShow();
            QString text = QStringLiteral("The presentation \"%1\" could not be opened: its slides could not be "
                                          "written to the program's temporary folder.")
                               .arg(QDir::toNativeSeparators(path));
            showError(text, loaded);
            return Outcome::Failed;
        }
    } else {
        trial.access.adminAccess = true;
    }

    ui_.showPleaseWait();
    ui_.updatePleaseWait(QStringLiteral("Opening presentation..."), QString(), 0, 0);
    // Laid on the on-screen slide size as it opens: a file of another page size is not changed by
    // being opened, so a show just opened has nothing to save.
    office::OpenOptions options;
    options.slideSize = office::kSlideSizeOnScreen;
    const office::Result<office::PresentationId> opened = engine_.open(presentationFile, options);
    if (opened.lost()) return lostEngine();
    // A file the user may not read is neither damaged nor of another kind: the report says why.
    if (const qint32 unread = kvp || opened.ok() ? kErrNone : readFailureOf(path); unread != kErrNone) {
        keepOldShow();
        QString text = QStringLiteral("Unable to open \"%1\"").arg(QDir::toNativeSeparators(path));
        showError(text, unread);
        return Outcome::Failed;
    }
    if (opened.errorNumber() == kErrPasswordProtected)
        return cannotOpen(errorReasonLine(kErrPasswordProtected) + QLatin1Char('.'), QString());
    if (!opened.ok())
        return cannotOpen(kvp ? QStringLiteral("The file may be damaged: its slides cannot be read.")
                              : QStringLiteral("The file may be damaged, or it may not be a presentation."),
                          opened.message());
    const office::PresentationId fresh = *opened;
    const office::Result<int> counted = engine_.slideCount(fresh);
    if (counted.lost()) return lostEngine();
    if (!counted.ok()) {
        if (engine_.close(fresh).lost()) return lostEngine();
        return cannotOpen(QStringLiteral("Its slides cannot be counted."), counted.message());
    }
    const int n = *counted;
    // The header's slide count says what the file's ranges may reach; the slides the presentation
    // really holds are what the show gets. Markers or groups beyond those are damage, refused as
    // the record block's own ranges beyond its count are: carried on, they would be written back
    // into a file that no longer opens.
    if (kvp && rangesBeyondSlides(n, trial.show.introCount, trial.show.endingCount, trial.show.groups,
                                  trial.show.groupCount)) {
        if (engine_.close(fresh).lost()) return lostEngine();
        QFile::remove(presentationFile);  // the scratch copy the check wrote
        keepOldShow();
        reportInvalidPresentation(ui_);
        return Outcome::Cancelled;
    }

    // The file is good: the old show and the bank go.
    host_.clearBank();
    const office::PresentationId old = show_.presentation();
    show_.setPresentation(fresh);
    if (old) {
        if (engine_.close(old).lost()) return lostEngine();
    }
    show_.deleteThumbnailFiles();

    PaneModel& show = document_.show;
    if (kvp) {
        document_.presentationHeader = trial.presentationHeader;
        document_.access = trial.access;
        show.groups = trial.show.groups;
        show.groupCapacity = trial.show.groupCapacity;
        show.groupCount = trial.show.groupCount;
        show.introCount = trial.show.introCount;
        show.endingCount = trial.show.endingCount;
    } else {
        // A plain presentation has no header, groups, markers, lifetime or locks of its own.
        resetShowDocument(document_);
        document_.access.adminAccess = true;
    }
    const QString admin = document_.access.adminAccess ? QStringLiteral("1") : QStringLiteral("0");
    const int headerSlides = kvp ? trial.presentationHeader.slideCount : 0;
    const std::optional<FileStamp> stamp = getFileTimeLocal(path);
    ensureSlideCapacity(show, n);
    for (int i = 1; i < int(show.slides.size()); ++i) {
        SlideRecord& r = show.slides[std::size_t(i)];
        show.selected[std::size_t(i)] = false;
        if (i > n) {
            r = SlideRecord{};
            continue;
        }
        SlideRecord record;
        if (kvp && i <= headerSlides) {
            const SlideRecord& decoded = trial.show.slides[std::size_t(i)];
            record.ownerName = decoded.ownerName;
            record.ownerUserPassword = decoded.ownerUserPassword;
            record.ownerAdminPassword = decoded.ownerAdminPassword;
            record.ownerText = decoded.ownerText;
            record.slideFlag = decoded.slideFlag;
        } else {
            record.ownerName = record.ownerUserPassword = record.ownerAdminPassword = record.ownerText = kBlank;
            record.slideFlag = kvp ? admin : QStringLiteral("1");
        }
        // The slide's true source: a rebuild takes it from this file again.
        record.sourcePath = path;
        record.slideIndex = i;
        record.slideNumber = i;
        record.thumbnailPath = show_.scratchPaths().showThumbnail(i);
        record.slideName = engine_.slideName(fresh, i).valueOr(QString());
        record.notes = engine_.notesText(fresh, i).valueOr(QString());
        if (stamp) {
            record.sourceTimeHigh = stamp->high;
            record.sourceTimeLow = stamp->low;
        }
        r = record;
    }
    show.pane.count = n;
    show.pane.offset = 0;
    show.pane.spare1 = show.pane.spare2 = 0;
    customFileName_ = path;
    customFolder_ = getFolderPath(path);
    show_.setFileBehindWorkingCopy(false);
    show_.thumbnails().assign(std::size_t(n) + 1, QImage());

    const Thumbs thumbs = makeShowThumbnails(fresh, n);
    if (thumbs == Thumbs::Lost) return lostEngine();
    if (ui_.busyShown()) ui_.hidePleaseWait();
    if (thumbs == Thumbs::Cancelled) {
        // The show goes, and an empty one that works takes its place.
        const ShowRemover::Outcome cleared = show_.clearPresentation();
        resetShowDocument(document_);
        show_.deleteThumbnailFiles();
        customFileName_.clear();
        host_.applyAccessLevel();
        ui_.redrawScreen();
        return cleared == ShowRemover::Outcome::EngineLost ? Outcome::EngineLost : Outcome::Cancelled;
    }
    ui_.setAdminMenusVisible(document_.access.adminAccess);
    host_.applyAccessLevel();
    ui_.redrawScreen();
    return Outcome::Done;
}

FileCommands::Thumbs FileCommands::makeShowThumbnails(office::PresentationId presentation, int count) {
    QDir().mkpath(show_.scratchPaths().showThumbnails);
    const QSize showSize = host_.showThumbnailSize();
    std::vector<QImage>& pictures = show_.thumbnails();
    for (int i = 1; i <= count; ++i) {
        if (ui_.updatePleaseWait(QStringLiteral("Opening slides..."), QStringLiteral("Slide %1 of %2").arg(i).arg(count),
                                 i, count))
            return Thumbs::Cancelled;
        const ShowThumbnail thumbnail =
            makeShowThumbnail(engine_, presentation, i, document_.show.slides[std::size_t(i)].thumbnailPath, showSize);
        if (thumbnail.exported.lost()) return Thumbs::Lost;
        pictures[std::size_t(i)] = thumbnail.picture;
    }
    return Thumbs::Done;
}

FileCommands::Outcome FileCommands::newPresentation() {
    if (document_.show.pane.count == 0 || !host_.controlsEnabled()) return Outcome::NothingToDo;
    letEventsRun(true);
    if (!offerSave(Offer::New)) return Outcome::Cancelled;
    const ShowRemover::Outcome cleared = show_.clearPresentation();
    if (cleared == ShowRemover::Outcome::EngineLost) return Outcome::EngineLost;
    if (cleared != ShowRemover::Outcome::Cleared) return Outcome::Failed;  // reported; the show is kept
    show_.deleteThumbnailFiles();
    resetShowDocument(document_);
    document_.access.currentPassword.clear();
    document_.access.passwordOwnerName.clear();
    // The creator holds every right over a show of their own.
    document_.access.adminAccess = true;
    // A new show never writes over the file of the old one without a dialog.
    customFileName_.clear();
    customFolder_.clear();
    host_.clearBank();
    ui_.setAdminMenusVisible(true);
    host_.applyAccessLevel();
    ui_.redrawBackground();
    ui_.redrawScreen();
    return Outcome::Done;
}

void FileCommands::showEmptied() {
    PaneModel& show = document_.show;
    for (int i = 1; i < int(show.slides.size()); ++i) {
        show.slides[std::size_t(i)] = SlideRecord{};
        show.selected[std::size_t(i)] = false;
    }
    show.pane.count = show.pane.offset = 0;
    show_.thumbnails().assign(1, QImage());
    show_.deleteThumbnailFiles();
    show_.setFileBehindWorkingCopy(false);
    resetShowDocument(document_);
    document_.access.adminAccess = true;
    customFileName_.clear();
    customFolder_.clear();
}

}  // namespace tv
