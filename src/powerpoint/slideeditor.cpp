#include "powerpoint/slideeditor.h"

#include "core/fileutil.h"
#include "document/saverules.h"
#include "platform/messagebox.h"
#include "powerpoint/filecommands.h"
#include "powerpoint/showthumbnail.h"

#include <QEventLoop>
#include <QFile>
#include <QTimer>

namespace tv {
namespace {

constexpr QSize kEditExport(320, 240);

void reportEditFailure(const QString& what, const QString& why) {
    showMessage(what + QStringLiteral("\r\r") + why, QStringLiteral("EDIT SLIDE"), MsgIcon::Critical);
}

}  // namespace

SlideEditor::SlideEditor(office::OfficeEngine& engine, DocumentState& document, FileCommands& files,
                         QString appPath, SlideEditHost& host)
    : engine_(engine), document_(document), files_(files), appPath_(std::move(appPath)), host_(host) {}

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
    office::Result<> opened = office->start();
    if (opened.ok()) opened = office->openEditor(path, index, {host_.editorPlace(), QStringLiteral("Edit Slide")});
    if (!opened.ok()) {
        // A window half made is not left on screen for a wait that never comes.
        (void)office->quit();
        reportEditFailure(QStringLiteral("The slide could not be opened for editing."), opened.message());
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

    const office::Result<> stored = office->editorSaved();
    // The editor's office process has done its work: it ends rather than wait for the program's end.
    (void)office->quit();
    if (!stored.ok())
        reportEditFailure(QStringLiteral("Your changes to the slide could not be saved."), stored.message());
    const Outcome refreshed = refresh(pane, index, path);
    // The working copy of a custom presentation took the edit, not the user's file.
    if (pane == Pane::Show && stored.ok() && refreshed == Outcome::Edited && !isPptName(path))
        files_.showEditedInWorkingCopy();
    if (refreshed != Outcome::EngineLost) {
        host_.enableControls(true);
        host_.redrawScreen();
    }
    if (refreshed != Outcome::Edited) return refreshed;
    return stored.ok() ? Outcome::Edited : Outcome::Failed;
}

SlideEditor::Outcome SlideEditor::refresh(Pane pane, int index, const QString& path) {
    // The pane's presentation opened again from the file the editor stored.
    const office::PresentationId old = host_.panePresentation(pane);
    const office::Result<> closed = engine_.close(old);
    const office::Result<office::PresentationId> reopened =
        closed.lost() ? office::Result<office::PresentationId>(closed) : engine_.open(path);
    if (reopened.lost()) {
        host_.rebuild();
        return Outcome::EngineLost;
    }
    if (!reopened.ok()) {
        reportEditFailure(QStringLiteral("The presentation could not be opened again after editing."),
                          reopened.message());
        return Outcome::Failed;
    }
    host_.setPanePresentation(pane, *reopened);

    const QString target = pane == Pane::Show ? document_.show.slides[std::size_t(index)].thumbnailPath
                                              : appFile(appPath_, QStringLiteral("temp/edit.kvg"));
    if (target.isEmpty()) return Outcome::Edited;  // no thumbnail file: the old picture stays
    // A show slide's picture is made as every show thumbnail is; the bank's is brought down to
    // its size by the bank.
    office::Result<> exported;
    QImage picture;
    if (pane == Pane::Show) {
        const ShowThumbnail thumbnail = makeShowThumbnail(engine_, *reopened, index, target, host_.showThumbnailSize());
        exported = thumbnail.exported;
        if (thumbnail.made) picture = thumbnail.picture;
    } else {
        exported = engine_.exportSlide(*reopened, index, target, kEditExport);
        if (exported.ok()) picture.load(target, "JPEG");
    }
    if (exported.lost()) {
        host_.rebuild();
        return Outcome::EngineLost;
    }
    // The edit itself is stored; only its picture is missing. Say so, and keep the old picture.
    if (!picture.isNull()) host_.setPaneThumbnail(pane, index, picture);
    else
        reportEditFailure(QStringLiteral("Your changes were saved, but the slide's picture could not be made again."),
                          exported.ok() ? QStringLiteral("The picture could not be read.") : exported.message());
    if (pane == Pane::Bank) QFile::remove(target);
    return Outcome::Edited;
}

}  // namespace tv
