#include "powerpoint/slideeditor.h"

#include "core/errortext.h"
#include "core/fileutil.h"
#include "document/saverules.h"
#include "document/showrecords.h"
#include "platform/messagebox.h"
#include "powerpoint/filecommands.h"
#include "powerpoint/showthumbnail.h"

#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <algorithm>
#include <optional>

namespace tv {
namespace {

constexpr QSize kEditExport(320, 240);

void reportEditFailure(const QString& what, const QString& why) {
    showMessage(what + QStringLiteral("\r\r") + why, QStringLiteral("EDIT SLIDE"), MsgIcon::Critical);
}

// The editor's window went with its office process: that it has gone, and what became of the
// changes. `stored`: the file holds changes made in the window (the user saved them there);
// `lost`: changes made since the last save went with the office.
void reportEditorEnded(bool stored, bool lost) {
    QString fate;
    if (stored && lost)
        fate = QStringLiteral("The changes you saved in it before it ended are kept; those made after the last save "
                              "are lost.");
    else if (stored)
        fate = QStringLiteral("Your changes to the slide were saved before it ended, and are kept.");
    else if (lost)
        fate = QStringLiteral("Your changes to the slide had not been saved, and are lost.");
    else
        fate = QStringLiteral("You had made no changes to the slide: nothing is lost.");
    showMessage(QStringLiteral("The Edit Slide window has gone: %1 ended before the window was closed.\r\r")
                        .arg(office::officeProgramName()) +
                    fate,
                QStringLiteral("EDIT SLIDE"), MsgIcon::Critical);
}

}  // namespace

SlideEditor::SlideEditor(office::OfficeEngine& engine, DocumentState& document, FileCommands& files,
                         ScratchPaths scratch, SlideEditHost& host)
    : engine_(engine), document_(document), files_(files), scratch_(std::move(scratch)), host_(host) {}

bool SlideEditor::showReadyForEditing() {
    const office::PresentationId show = host_.panePresentation(Pane::Show);
    const office::Result<bool> saved = engine_.isSaved(show);
    const office::Result<QString> name = engine_.fullName(show);
    if (saved.lost() || name.lost()) {
        host_.rebuild();
        return false;
    }
    if (saved.valueOr(false)) return true;
    const QString lower = name.valueOr(QString()).toLower();
    if (lower == files_.scratchShowName().toLower() || !lower.contains(QLatin1String(".ppt"))) {
        const MsgAnswer answer = showMessage(
            QStringLiteral("You must save your presentation with a new name before you can edit your slides, "
                           "click OK to do this now."),
            QStringLiteral("PRESENT PRESENTATION"), MsgIcon::Question, MsgButtons::OkCancel);
        if (answer != MsgAnswer::Ok) return false;
        return files_.saveCustomPresentation() == FileCommands::Outcome::Done;
    }
    const MsgAnswer answer =
        showMessage(QStringLiteral("In order to edit your presentation, any previous changes will be saved now."),
                    QStringLiteral("PRESENT PRESENTATION"), MsgIcon::Question, MsgButtons::OkCancel);
    if (answer != MsgAnswer::Ok) return false;
    return files_.save() == FileCommands::Outcome::Done;
}

SlideEditor::Outcome SlideEditor::editSlide(Pane pane, int index) {
    const PaneModel& model = pane == Pane::Show ? document_.show : document_.bank;
    if (!host_.controlsEnabled() || index < 1 || index > model.pane.count) return Outcome::NothingToDo;
    // The bank shows the show's own file: an edit there is an edit of the show, which must not
    // write its older slides over it at its next save. It takes the show's road (changes saved
    // first, the show and the bank both following the file).
    if (pane == Pane::Bank) {
        const std::optional<bool> shared = bankShowsShowFile();
        if (!shared) return Outcome::EngineLost;
        if (*shared) pane = Pane::Show;
    }
    if (pane == Pane::Show && !showReadyForEditing()) return Outcome::Cancelled;

    const office::Result<QString> fullName = engine_.fullName(host_.panePresentation(pane));
    if (fullName.lost()) {
        host_.rebuild();
        return Outcome::EngineLost;
    }
    const QString path = fullName.valueOr(QString());
    office::ShowOffice* office = host_.editorOffice();
    if (!office) {
        reportEditFailure(QStringLiteral("The slide cannot be edited here."),
                          QStringLiteral("There is no display for the office window."));
        return Outcome::Failed;
    }
    // What the file holds now: a window closed without a change leaves it so, and the pane too.
    const QByteArray before = fileDigest(path);
    office::Result<> opened = office->start();
    if (opened.ok()) opened = office->openEditor(path, index, {host_.editorPlace(), QStringLiteral("Edit Slide")});
    if (!opened.ok()) {
        // A window half made is not left on screen for a wait that never comes.
        (void)office->quit();
        // An office that could not start for want of room names the disk as the cause.
        QString why = opened.message();
        if (opened.errorNumber() == kErrDiskFull) why += QStringLiteral("\r\r") + errorReasonLine(kErrDiskFull);
        reportEditFailure(QStringLiteral("The slide could not be opened for editing."), why);
        return Outcome::Failed;
    }

    // Modal for the program until the office window closes.
    host_.enableControls(false);
    host_.setEditing(true);
    beginModal();
    {
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            const office::Result<bool> open = office->editorOpen();
            if (!open.ok() || !*open) loop.quit();
        });
        poll.start(pollMs_);
        loop.exec();
    }
    endModal();
    host_.setEditing(false);

    // Storing, opening the file again and making the changed pictures again take the engine
    // seconds for a large show: the please-wait window comes up once they have taken the short
    // moment, and goes with them.
    std::optional<PleaseWaitAfter> updating(std::in_place, pleaseWaitAfterMs_,
                                            QStringLiteral("Please wait... updating the slides"),
                                            PleaseWaitAfter::AtEnd::Hide);
    const office::Result<> stored = office->editorSaved();
    // The window went with its office process (a crash, a kill): what the user saved there is in
    // the file; what was changed after is gone.
    const bool officeEnded = stored.lost();
    const bool changesLost = officeEnded && office->editorChangesLost();
    // Which slide each slide of the stored file was, as the editor told them apart.
    const office::Result<QList<int>> origins = office->editorOrigins();
    // The editor's office process has done its work: it ends rather than wait for the program's end.
    (void)office->quit();
    const bool unchanged = !before.isEmpty() && fileDigest(path) == before;
    if (officeEnded)
        reportEditorEnded(!unchanged, changesLost);
    else if (!stored.ok())
        reportEditFailure(QStringLiteral("Your changes to the slide could not be saved."), stored.message());
    // Every change the user made is in the file.
    const bool editKept = stored.ok() || (officeEnded && !changesLost);
    Outcome refreshed = Outcome::Unchanged;
    if (!unchanged) {
        refreshed = refresh(pane, index, path, origins);
        if (pane == Pane::Show && refreshed == Outcome::Edited) refreshed = followInBank(path);
    }
    updating.reset();
    // The rebuild is an operation of its own, with its question and its own please-wait window.
    if (refreshed == Outcome::EngineLost) {
        host_.rebuild();
        return Outcome::EngineLost;
    }
    if (unchanged) {
        host_.enableControls(true);
        host_.redrawScreen();
        return editKept ? Outcome::Unchanged : Outcome::Failed;
    }
    // The working copy of a custom presentation took the edit, not the user's file.
    if (pane == Pane::Show && (stored.ok() || officeEnded) && refreshed == Outcome::Edited && !isPptName(path))
        files_.showEditedInWorkingCopy();
    host_.enableControls(true);
    host_.redrawScreen();
    if (refreshed != Outcome::Edited) return refreshed;
    return editKept ? Outcome::Edited : Outcome::Failed;
}

SlideEditor::Outcome SlideEditor::refresh(Pane pane, int index, const QString& path,
                                          const office::Result<QList<int>>& origins) {
    const office::PresentationId old = host_.panePresentation(pane);
    // How the show's slides looked before the edit, while the engine still holds them so.
    QStringList before;
    if (pane == Pane::Show) {
        const office::Result<QList<office::SlideNameAndNotes>> texts = engine_.slideNamesAndNotes(old);
        const office::Result<QStringList> looks =
            texts.ok() ? slideLooks(old, *texts) : office::Result<QStringList>(texts);
        if (looks.lost()) return Outcome::EngineLost;
        before = looks.valueOr({});
    }
    // The pane's presentation opened again from the file the editor stored.
    const office::Result<> closed = engine_.close(old);
    // The show lays its slides on the on-screen size, as opening its file does.
    office::OpenOptions options;
    if (pane == Pane::Show) options.slideSize = office::kSlideSizeOnScreen;
    const office::Result<office::PresentationId> reopened =
        closed.lost() ? office::Result<office::PresentationId>(closed) : engine_.open(path, options);
    if (reopened.lost()) return Outcome::EngineLost;
    if (!reopened.ok()) {
        reportEditFailure(QStringLiteral("The presentation could not be opened again after editing."),
                          reopened.message());
        return Outcome::Failed;
    }
    host_.setPanePresentation(pane, *reopened);
    if (pane == Pane::Show) return followShow(*reopened, index, path, before, origins);

    // Slides came or went: the bank shows the whole file again, not one picture.
    const office::Result<int> count = engine_.slideCount(*reopened);
    if (count.lost()) return Outcome::EngineLost;
    if (count.ok() && *count != document_.bank.pane.count) {
        host_.reopenBank();
        return Outcome::Edited;
    }

    const QString target = scratch_.file(QStringLiteral("edit.kvg"));
    const office::Result<> exported = engine_.exportSlide(*reopened, index, target, kEditExport);
    if (exported.lost()) return Outcome::EngineLost;
    // The edit itself is stored; only its picture is missing. Say so, and keep the old picture.
    QImage picture;
    if (exported.ok()) picture.load(target, "JPEG");
    if (!picture.isNull()) host_.setPaneThumbnail(pane, index, picture);
    else
        reportEditFailure(QStringLiteral("Your changes were saved, but the slide's picture could not be made again."),
                          exported.ok() ? QStringLiteral("The picture could not be read.") : exported.message());
    QFile::remove(target);
    return Outcome::Edited;
}

SlideEditor::Outcome SlideEditor::followShow(office::PresentationId p, int index, const QString& path,
                                             const QStringList& before, const office::Result<QList<int>>& origins) {
    const office::Result<QList<office::SlideNameAndNotes>> texts = engine_.slideNamesAndNotes(p);
    const office::Result<QStringList> after = texts.ok() ? slideLooks(p, *texts) : office::Result<QStringList>(texts);
    if (after.lost()) return Outcome::EngineLost;
    PaneModel& show = document_.show;
    const int oldCount = show.pane.count;
    const office::Result<int> counted = engine_.slideCount(p);
    if (counted.lost()) return Outcome::EngineLost;
    const int n = counted.ok() ? *counted : after.ok() ? int(after->size()) : oldCount;
    // Which slide each one was, as the editor told them apart by the marks it gave them. When it
    // could not tell, the slides are taken by their places.
    std::vector<int> origin(std::size_t(n) + 1, 0);
    if (origins.ok() && int(origins->size()) == n) {
        for (int j = 1; j <= n; ++j) {
            const int i = (*origins)[j - 1];
            origin[std::size_t(j)] = i >= 1 && i <= oldCount ? i : 0;
        }
    } else {
        for (int j = 1; j <= std::min(n, oldCount); ++j) origin[std::size_t(j)] = j;
    }
    // Pictures made again: the new slides, the slide the editor opened at, and those whose
    // pictures could show a change.
    std::vector<bool> remake(std::size_t(n) + 1, false);
    for (int j = 1; j <= n; ++j) {
        const int i = origin[std::size_t(j)];
        remake[std::size_t(j)] = i == 0 || i == index || !after.ok() || int(before.size()) != oldCount ||
                                 before.value(i - 1) != after->value(j - 1);
    }

    followShowSlides(show, origin);
    host_.followShowPictures(origin);
    // The file the editor stored holds the show's slides in show order, as the show now has
    // them: the show's own file (for a custom presentation its working copy, not the user's file,
    // until the next save). A slide new to the show lives there and nowhere else, and any other
    // slide may have been changed there: every record names that file at its slide's place, so a
    // rebuild brings each slide back as the editor stored it.
    for (int j = 1; j <= n; ++j) {
        SlideRecord& r = show.slides[std::size_t(j)];
        if (origin[std::size_t(j)] == 0) {
            r.sourcePath = path;
            r.slideIndex = r.slideNumber = j;
            r.ownerName = r.ownerUserPassword = r.ownerAdminPassword = r.ownerText = kBlank;
            r.slideFlag = QStringLiteral("1");
            r.thumbnailPath = freeShowThumbnailPath(show, scratch_, j);
        }
        if (texts.ok() && j <= texts->size()) {
            r.slideName = (*texts)[j - 1].name;
            r.notes = (*texts)[j - 1].notes;
        }
    }

    pointEveryShowSlideAt(show, path, getFileTimeLocal(path));

    QStringList failed;
    for (int j = 1; j <= n; ++j) {
        if (!remake[std::size_t(j)]) continue;
        const ShowThumbnail thumbnail =
            makeShowThumbnail(engine_, p, j, show.slides[std::size_t(j)].thumbnailPath, host_.showThumbnailSize());
        if (thumbnail.exported.lost()) return Outcome::EngineLost;
        if (!thumbnail.made) failed << QString::number(j);
        // A slide whose picture failed keeps its old one; a new slide has none to keep and is black.
        if (thumbnail.made || origin[std::size_t(j)] == 0) host_.setPaneThumbnail(Pane::Show, j, thumbnail.picture);
    }
    // The edit itself is stored; only pictures are missing. Say so.
    if (!failed.isEmpty())
        reportEditFailure(QStringLiteral("Your changes were saved, but the pictures of these slides could not be made "
                                         "again: ") + failed.join(QStringLiteral(", ")) + QLatin1Char('.'),
                          QStringLiteral("They show the slides as they were before."));
    return Outcome::Edited;
}

std::optional<bool> SlideEditor::bankShowsShowFile() {
    const office::PresentationId bank = host_.panePresentation(Pane::Bank);
    const office::PresentationId show = host_.panePresentation(Pane::Show);
    if (!bank || !show || document_.show.pane.count < 1) return false;
    const office::Result<QString> bankName = engine_.fullName(bank);
    const office::Result<QString> showName = engine_.fullName(show);
    if (bankName.lost() || showName.lost()) {
        host_.rebuild();
        return std::nullopt;
    }
    return bankName.ok() && showName.ok() && !bankName->isEmpty() &&
           cleanAbsolutePath(*bankName) == cleanAbsolutePath(*showName);
}

SlideEditor::Outcome SlideEditor::followInBank(const QString& path) {
    const office::PresentationId bank = host_.panePresentation(Pane::Bank);
    if (!bank || document_.bank.pane.count < 1) return Outcome::Edited;
    const office::Result<QString> shown = engine_.fullName(bank);
    if (shown.lost()) return Outcome::EngineLost;
    if (shown.ok() && cleanAbsolutePath(*shown) == cleanAbsolutePath(path)) host_.reopenBank();
    return Outcome::Edited;
}

office::Result<QStringList> SlideEditor::slideLooks(office::PresentationId p,
                                                   const QList<office::SlideNameAndNotes>& texts) {
    const office::Result<int> count = engine_.slideCount(p);
    if (!count.ok()) return office::Result<QStringList>(count);
    QStringList looks;
    for (int i = 1; i <= *count; ++i) {
        const office::Result<QList<office::ShapeInfo>> shapes = engine_.shapes(p, i);
        if (!shapes.ok()) return office::Result<QStringList>(shapes);
        QStringList parts;
        for (const office::ShapeInfo& s : *shapes) {
            // Whole points: the file format keeps places to a fraction of a point.
            const QRect place = s.geometry.toRect();
            parts << QStringLiteral("%1 %2,%3 %4x%5 %6 %7 %8")
                         .arg(int(s.type))
                         .arg(place.x())
                         .arg(place.y())
                         .arg(place.width())
                         .arg(place.height())
                         .arg(int(s.visible))
                         .arg(s.text, s.mediaSource);
        }
        parts << (i <= texts.size() ? texts[i - 1].notes : QString());
        looks << parts.join(QLatin1Char('\n'));
    }
    return looks;
}

}  // namespace tv
