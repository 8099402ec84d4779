#pragma once
// The show as the window works with it: the show's presentation in the engine, its thumbnail
// pictures, and the commands that change it (dropping bank slides in, moving slides within it,
// removing and clearing, making its thumbnails again). The window hands its pointer and key
// events here through the workspace and draws what this holds.
#include "document/model.h"
#include "platform/office/engine.h"
#include "platform/scratchfolder.h"
#include "powerpoint/showassembler.h"
#include "powerpoint/showremover.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <optional>
#include <vector>

namespace tv {

class BankOpener;

// What the show's commands ask of the window that shows them.
class ShowUi {
public:
    virtual ~ShowUi() = default;
    virtual void redrawScreen() = 0;
    virtual void redrawShowCounter() = 0;
    virtual void enableControls(bool enabled) = 0;
    virtual void setBusy(bool busy) = 0;
    // The engine was lost in the middle of a command: start it again and rebuild.
    virtual void rebuild() = 0;
    virtual void clearPreview() = 0;
    // The visible show grid.
    virtual int showRows() = 0;
    virtual int showCols() = 0;
    // The show's buffers copied and the window drawn after the show was cleared.
    virtual void redrawAfterClearing() = 0;
    // Whether slides of a document ("doc", "xls", "htm") keep their link to it in the show;
    // nothing when the user closed the question without an answer.
    virtual std::optional<bool> linkSlides(const QString& docType) = 0;
    // The show's thumbnail size of the preferences, whole pixels.
    virtual QSize showThumbnailSize() = 0;
    // Clearing's first look: the visible show slots wiped away on the screen (the window is
    // drawn again after the clearing).
    virtual void wipeShowSlots() { redrawScreen(); }
};

// What the engine says of the show's presentation, as a repaint needs it.
struct ShowEngineState {
    std::optional<bool> saved;
    std::optional<QString> fullName;
};

class ShowSession : private AssemblyHost, private RemovalHost {
public:
    // `scratch`: the program's scratch folder, whose places hold the show's thumbnail files and
    // the working copies.
    ShowSession(office::OfficeEngine& engine, DocumentState& document, const ScratchFolder& scratch, ShowUi& ui);

    office::PresentationId presentation() const { return presentation_; }
    void setPresentation(office::PresentationId p) { presentation_ = p; }
    // This program's scratch places (platform/scratchfolder.h).
    const ScratchPaths& scratchPaths() const { return scratch_.paths(); }
    // The bank the drops come from; none while no engine runs.
    void setBank(BankOpener* bank) { bank_ = bank; }

    // Slide i's picture in element i (element 0 unused).
    std::vector<QImage>& thumbnails() { return thumbnails_; }
    const std::vector<QImage>& thumbnails() const { return thumbnails_; }

    // A drag released over the show: bank slides are added, show slides moved.
    ShowAssembler::Outcome drop(DropState& drop, int x, int y);
    // Delete: the selected show slides are removed.
    ShowRemover::Outcome removeSelection();
    // The pop-up menu's "Remove Slide" on the show slide in visible slot `slot` (0: the first
    // selected one).
    ShowRemover::Outcome removeFromPopup(int slot);
    // The pictures follow the slides as followShowSlides moved the records: picture j becomes
    // the picture of old slide origin[j], an empty one where that is 0.
    void followPictures(const std::vector<int>& origin);
    // The show's thumbnails exported again at the show's size (after a template was applied).
    void redoThumbnails();

    // Saved flag and file name of the show's presentation; nothing is asked of the engine while
    // the show is empty.
    ShowEngineState engineState();
    // The show holds changes that were never saved, or lives in the scratch file `scratchPath`.
    bool isUnsaved(const QString& scratchPath);
    // Deletes the show's thumbnail files by the names the program gives them ("thumbnail<n>.jpg")
    // in this program's own place, nothing else: a second program in the same folder leaves the
    // first's alone (platform/scratchfolder.h).
    void deleteThumbnailFiles() const;
    // Empties the show into a new, empty presentation (the records, pictures and groups go).
    ShowRemover::Outcome clearPresentation();
    // The show's file on disk is behind its working copy: a save failed after the engine had
    // already stored the working copy, or the slide editor stored only the working copy. The
    // show counts as unsaved until its file is written again, whatever the engine's saved flag
    // says.
    void setFileBehindWorkingCopy(bool behind) { fileBehind_ = behind; }
    bool fileBehindWorkingCopy() const { return fileBehind_; }

    // One row back when the last page of the show has emptied.
    static void pageBack(PaneState& show, int cols);

private:
    // AssemblyHost
    office::PresentationId showPresentation() override { return presentation_; }
    QSize showThumbnailSize() override { return ui_.showThumbnailSize(); }
    void clearPreview() override { ui_.clearPreview(); }
    void setBusy(bool busy) override { ui_.setBusy(busy); }
    void enableControls(bool enabled) override { ui_.enableControls(enabled); }
    void rebuild() override { ui_.rebuild(); }
    bool templateOfferPending() override;
    void templateOfferDone() override;
    std::optional<bool> linkSlides(const QString& docType) override { return ui_.linkSlides(docType); }
    void redoShowThumbnails() override { redoThumbnails(); }
    void moveWithinShow(DropState& drop, int x, int y) override;
    void redrawShowCounter() override { ui_.redrawShowCounter(); }
    void redrawAfterDrop() override { ui_.redrawScreen(); }
    // RemovalHost
    void setShowPresentation(office::PresentationId p) override { presentation_ = p; }
    int showRows() override { return ui_.showRows(); }
    int showCols() override { return ui_.showCols(); }
    void redrawAfterRemoval() override { ui_.redrawScreen(); }
    void pageShowBack() override;
    void blankShowSlots() override { ui_.wipeShowSlots(); }
    void redrawAfterClearing() override { ui_.redrawAfterClearing(); }

    office::OfficeEngine& engine_;
    DocumentState& document_;
    const ScratchFolder& scratch_;
    ShowUi& ui_;
    BankOpener* bank_ = nullptr;
    office::PresentationId presentation_;
    std::vector<QImage> thumbnails_;
    bool fileBehind_ = false;
};

}  // namespace tv
