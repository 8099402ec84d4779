/*
 * Keeps the show's presentation, its pictures (element i for slide i, element 0 unused) and a flag
 * for a file behind its working copy. Each command builds a short-lived ShowAssembler, ShowMover
 * or ShowRemover over the same engine, document, pictures and scratch places, with this session as
 * its host. Those helpers call back through the private host overrides, which pass on to ShowUi or
 * to presentation_. A drop needs a bank set first.
 */
#include "powerpoint/showsession.h"

#include "platform/messagebox.h"
#include "powerpoint/bankopener.h"
#include "powerpoint/showmover.h"
#include "powerpoint/showthumbnail.h"

#include <QStringList>
#include <algorithm>

namespace tv {

ShowSession::ShowSession(office::OfficeEngine& engine, DocumentState& document, const ScratchFolder& scratch,
                         ShowUi& ui)
    : engine_(engine), document_(document), scratch_(scratch), ui_(ui) {}

ShowAssembler::Outcome ShowSession::drop(DropState& drop, int x, int y) {
    // With no bank set there is nothing to take slides from, so the drop is ignored.
    if (!bank_) return ShowAssembler::Outcome::Ignored;
    ShowAssembler assembler(engine_, document_, thumbnails_, scratch_.paths(), *this);
    return assembler.addToPresentation(drop, BankSide::fromOpener(*bank_), x, y);
}

void ShowSession::moveWithinShow(DropState& drop, int x, int y) {
    ShowMover mover(engine_, document_, thumbnails_, *this);
    // The mover is given the visible grid's slot count, e.g. 3 rows by 4 columns gives 12.
    mover.move(drop, x, y, ui_.showRows() * ui_.showCols());
}

ShowRemover::Outcome ShowSession::removeSelection() {
    ShowRemover remover(engine_, document_, thumbnails_, scratch_.paths(), *this);
    return remover.removeSlides("show", 0);
}

ShowRemover::Outcome ShowSession::removeFromPopup(int slot) {
    ShowRemover remover(engine_, document_, thumbnails_, scratch_.paths(), *this);
    return remover.removeSlides("show", slot);
}

bool ShowSession::templateOfferPending() { return bank_ && bank_->view().templateOfferPending; }

void ShowSession::templateOfferDone() {
    if (bank_) bank_->templateOfferDone();
}

void ShowSession::followPictures(const std::vector<int>& origin) {
    // Sized at least 1 so element 0 exists even for an empty origin. An origin of 0 or one past
    // the old pictures leaves an empty picture. E.g. origin {0,2,1} gives picture 1 the old
    // picture 2, and picture 2 the old picture 1.
    std::vector<QImage> followed(std::max<std::size_t>(origin.size(), 1));
    for (std::size_t j = 1; j < origin.size(); ++j) {
        const int i = origin[j];
        if (i >= 1 && std::size_t(i) < thumbnails_.size()) followed[j] = std::move(thumbnails_[std::size_t(i)]);
    }
    thumbnails_ = std::move(followed);
}

void ShowSession::redoThumbnails() {
    if (!presentation_) return;
    // The show's own thumbnail size, whatever the bank's is: these are the show's pictures.
    const QSize size = ui_.showThumbnailSize();
    QStringList failed;
    // Stops at the show's count or the picture vector's end, whichever comes first.
    for (int i = 1; i <= document_.show.pane.count && i < int(thumbnails_.size()); ++i) {
        const QString path = document_.show.slides[std::size_t(i)].thumbnailPath;
        if (path.isEmpty()) continue;
        const ShowThumbnail thumbnail = makeShowThumbnail(engine_, presentation_, i, path, size);
        // A lost engine goes to the rebuild at once, with no warning. Pictures already made stay
        // in place.
        if (thumbnail.exported.lost()) {
            ui_.rebuild();
            return;
        }
        // A slide whose export failed keeps its old picture.
        if (thumbnail.made) thumbnails_[std::size_t(i)] = thumbnail.picture;
        else failed << QString::number(i);
    }
    if (!failed.isEmpty())
        showMessage("The thumbnails of these slides could not be made again: " + failed.join(", ") +
                        ". They show the slides as they were before.",
                    "WARNING", MsgIcon::Warning, MsgButtons::Ok);
}

ShowEngineState ShowSession::engineState() {
    ShowEngineState state;
    // Only a show with slides can be saved; an empty one costs no engine call.
    if (presentation_ && document_.show.pane.count >= 1) {
        // Each field stays empty when its engine call fails. A file behind the working copy counts
        // as unsaved, whatever the engine says.
        if (const office::Result<bool> saved = engine_.isSaved(presentation_); saved.ok())
            state.saved = saved.value() && !fileBehind_;
        if (const office::Result<QString> name = engine_.fullName(presentation_); name.ok())
            state.fullName = name.value();
    }
    return state;
}

bool ShowSession::isUnsaved(const QString& scratchPath) {
    if (!presentation_) return false;
    const office::Result<bool> saved = engine_.isSaved(presentation_);
    const office::Result<QString> name = engine_.fullName(presentation_);
    // An engine that cannot answer counts as saved, with no name. A name equal to the scratch
    // path, ignoring case, means the show was never saved under a name of its own.
    return fileBehind_ || !saved.valueOr(true) || name.valueOr(QString()).compare(scratchPath, Qt::CaseInsensitive) == 0;
}

void ShowSession::deleteThumbnailFiles() const { scratch_.deleteShowThumbnails(); }

ShowRemover::Outcome ShowSession::clearPresentation() {
    ShowRemover remover(engine_, document_, thumbnails_, scratch_.paths(), *this);
    const ShowRemover::Outcome outcome = remover.clearPresentation();
    // Only a completed clear resets the flag, since the new presentation has no file to be behind.
    if (outcome == ShowRemover::Outcome::Cleared) fileBehind_ = false;
    return outcome;
}

void ShowSession::pageBack(PaneState& show, int cols) {
    // Columns are at least 1. E.g. count 8, offset 8, cols 4 gives offset 4. An offset still
    // inside the count, or 0, stays as it is.
    cols = std::max(1, cols);
    if (show.offset > 0 && show.offset >= show.count) show.offset = std::max(0, show.offset - cols);
}

void ShowSession::pageShowBack() {
    // The half-second wait of paging comes with the paging buttons.
    pageBack(document_.show.pane, ui_.showCols());
    ui_.redrawScreen();
}

}  // namespace tv
