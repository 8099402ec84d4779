#pragma once
// Dropping slides of the bank into the show: the selected bank slides are copied by the office
// engine from the bank presentation into the show presentation at the drop position, their
// records are inserted into the show pane, their thumbnails exported and drawn, and their bank
// groups recreated as show groups.
//
// Copying: slides that follow each other in the bank are copied by one engine call, up to
// kCopyChunk of them at a time (each engine call costs about as much as copying several slides;
// the limit keeps Cancel answering within one short call). The slides of a chunk are then taken
// into the records one at a time.
//
// Consistency: a slide's record, picture and group shift are made only after the engine has
// copied it. Whatever stops the adding (Cancel in the please-wait window, an ordinary engine
// failure, a lost engine), the show's records, pictures, groups and the engine's slides describe
// the same slides in the same order: records behind the insert position are never left shifted
// over a gap. Cancel stops before the next slide is taken: copies of the current chunk not yet
// taken are deleted from the show presentation again (should the engine refuse a delete, the
// copies left are taken in after all and the refusal is reported). A chunk whose copy fails is
// not taken at all.
//
// Thumbnail files: a new slide's file is "thumbnail<N>.jpg" in the program's show thumbnail
// folder (platform/scratchfolder.h), where N
// is the slide's position when no live show record uses that name, else the next number that no
// live show record uses. Files are never renamed when slides move; a record keeps its own file,
// and no two live records share one. Intro slides carried along from the bank get the same kind
// of name with "i" before ".jpg", and their records name that file.
//
// Only a lost engine goes to the host's rebuild; an ordinary failure is reported in a message.
#include "document/model.h"
#include "platform/office/engine.h"
#include "platform/scratchfolder.h"

#include <QElapsedTimer>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>
#include <set>
#include <vector>

namespace tv {

class BankOpener;

// The drag state of the main picture at the release. dragSlot and showSlot are visible slots,
// 1-based within the visible page of their pane; 0 is none. A completed drop sets both to 0.
// dragSlot is the pressed slide's slot on its pane's page now: 0 or less, or past the page, when
// the pane paged it out of sight during the drag. `position`, when above 0, is the show position
// the slides land in front of (counted before the drop), as the pointer showed it during the
// drag; 0 leaves it to be worked out from showSlot.
struct DropState {
    QString dragSource;  // "bank", "show" or "" (no drag)
    int dragSlot = 0;
    int showSlot = 0;
    int position = 0;
};

// What the bank shows now, as the adding needs it. fromOpener() reads it from the bank opener.
struct BankSide {
    office::PresentationId presentation;
    QString docType;       // "ppt", "doc", "xls", "htm"
    QString itemFolder;    // folder of the item last opened into the bank
    QString itemFile;      // its file name with extension
    bool viewingBin = false;
    QSize thumbnailSize;   // the bank thumbnail size of the preferences, whole pixels

    static BankSide fromOpener(const BankOpener& opener);
};

// What dropping slides asks of the main window.
class AssemblyHost {
public:
    virtual ~AssemblyHost() = default;
    // The show's presentation in the engine.
    virtual office::PresentationId showPresentation() = 0;
    // The size of the show's thumbnail pictures (the show grid's slot pictures).
    virtual QSize showThumbnailSize() = 0;
    // previewSlot := 0, previewPane := "".
    virtual void clearPreview() = 0;
    // The main window disabled with the hourglass (true), or enabled with the default pointer.
    virtual void setBusy(bool busy) = 0;
    virtual void enableControls(bool enabled) = 0;
    // The engine was lost: start it again and rebuild the show from its records.
    virtual void rebuild() = 0;
    // The bank item's template has not been offered yet; and: it has been dealt with now.
    virtual bool templateOfferPending() = 0;
    virtual void templateOfferDone() = 0;
    // The linking prompt for slides of a Word ("doc"), Excel ("xls") or web ("htm") item: shown
    // unless the user asked not to be asked again for that kind. Returns whether such slides
    // stay linked to their source (the remembered or the new answer); nothing when the question
    // was closed without an answer (Esc, the close box), which adds no slides.
    virtual std::optional<bool> linkSlides(const QString& docType) = 0;
    // All show thumbnails made again (after a template was applied to the show).
    virtual void redoShowThumbnails() = 0;
    // The moving road: a drag that started in the show. The host runs it whole.
    virtual void moveWithinShow(DropState& drop, int x, int y) = 0;
    // The show counter drawn again (copied to the screen layers).
    virtual void redrawShowCounter() = 0;
    // The common ending's drawing: the full repaint, the show grid in the three picture layers,
    // the show's page markers and its buttons.
    virtual void redrawAfterDrop() = 0;
};

class ShowAssembler {
public:
    enum class Outcome {
        Ignored,      // nothing to do (no drag, a show drag onto its own slot, ...)
        Moved,        // handed to the moving road
        Declined,     // "ADD OTHER USER'S SLIDES" answered No, or the linking question closed
                      // without an answer: nothing changed
        Added,        // every selected slide was added
        Cancelled,    // Cancel in the please-wait window: the slides added so far stay
        Failed,       // an ordinary failure stopped the adding (reported); the show is consistent
        EngineLost,   // handed to the rebuild
    };

    // `showPictures`: the show's thumbnail pictures, slide i in element i (element 0 unused).
    ShowAssembler(office::OfficeEngine& engine, DocumentState& document, std::vector<QImage>& showPictures,
                  ScratchPaths scratch, AssemblyHost& host);

    // At most this many bank slides go into one engine copy.
    static constexpr int kCopyChunk = 8;

    // The drop handler of the show: called by the main picture's mouse release when showSlot > 0.
    // x and y (the release position) are handed on to the moving road.
    Outcome addToPresentation(DropState& drop, const BankSide& bank, int x = 0, int y = 0);

    // The common ending of a drop (also for the moving road): repaint, controls back on, the
    // drag state cleared.
    void finishDrop(DropState& drop);
    // The same ending for any drop road that holds only the host.
    static void finishDrop(AssemblyHost& host, DropState& drop);

    // The insert position for a release over visible show slot `showSlot`: behind the last
    // slide at most, never inside a show group (in front of it instead). 1-based show position.
    static int insertPosition(const DocumentState& document, int showSlot);

private:
    enum class Step { Ok, Failed, Lost };
    Outcome addFromBank(DropState& drop, const BankSide& bank);
    bool otherOwnerDeclined(const BankSide& bank, bool& lost);
    // Copies bank slides first..first+count-1 to show positions dest.. in one engine call
    // (Failed: reported through failure_; the show presentation is as it was).
    Step copyRun(const BankSide& bank, int first, int count, int dest);
    // Takes the engine's copy of bank slide `bankIndex`, now show slide `dest`, into the records:
    // the record, the shifted groups and ending marker, the thumbnail file and picture (with
    // `hideLink`, made once the slide's link picture is hidden).
    Step insertSlide(int bankIndex, int dest, bool intro, bool hideLink);
    // Deletes the copies at show positions first..first+count-1 that were not taken in. Whatever
    // the engine refuses to delete is taken in (via `takeIn`) and reported among the problems.
    template <class TakeIn>
    Step dropUntaken(int first, int count, TakeIn takeIn);
    // Cancel pressed: the please-wait window is brought up to date (texts, bar, pending events)
    // when a Cancel is waiting or the eye would notice, else left alone.
    bool cancelRequested(int k, int n);
    // Hides the link picture of a slide from a document, workbook or web page (Failed: reported
    // among the problems; the slide stays).
    Step hideLinkIcon(int dest);
    Outcome lost(DropState& drop);
    void reportProblems();

    office::OfficeEngine& engine_;
    DocumentState& document_;
    std::vector<QImage>& pictures_;
    ScratchPaths scratch_;
    AssemblyHost& host_;
    office::PresentationId show_;
    QString failure_;        // the ordinary failure that stopped the adding
    QStringList problems_;   // failures that did not stop it (thumbnails, link icons, template)
    QElapsedTimer shown_;    // since the please-wait window was last brought up to date
};

}  // namespace tv
