#pragma once
// Taking slides out of the show: removing the selected show slides (the Delete key and the slide
// pop-up's Remove entry) and clearing the whole show (the document's new and open commands).
//
// Removing: the target slide (the pop-up's slot, else the first selected show slide) is confirmed
// with the user; a target inside a show group removes exactly that group, any other target is
// removed with everything else selected in the show. The slides are deleted in the engine one at
// a time from the last to the first, and each slide's record, selection flag, picture, thumbnail
// file, groups and markers are brought into step right after the engine has deleted it. So
// whatever stops the removal (an ordinary engine failure, a lost engine), the show's records,
// pictures, groups and the engine's slides describe the same slides in the same order; the
// slides not removed after an ordinary failure stay selected.
//
// Groups: a group that held a removed slide is emptied (0, 0) and stays in the list; every group
// behind a removed slide moves down with its slides. Markers: the intro count loses every removed
// intro slide; the ending marker follows its first slide, and goes to 0 when no slide of the
// ending group is left.
//
// Thumbnail files: a removed record's file is deleted when it lies in the program's own show
// thumbnail folder (platform/scratchfolder.h) and no remaining show record names it; no other file
// is touched or renamed.
//
// Clearing: a new, empty, on-screen-sized presentation is made first and becomes the show's; only
// then are the records, pictures and groups emptied, the files the cleared records named deleted
// and the old presentation closed. When no new presentation can be made, nothing changes.
// The intro and ending markers, the selection flags and the header are left to the callers.
//
// Only a lost engine goes to the host's rebuild; an ordinary failure is reported in a message.
#include "document/model.h"
#include "platform/office/engine.h"
#include "platform/scratchfolder.h"

#include <QImage>
#include <QString>
#include <vector>

namespace tv {

// What removing and clearing ask of the main window.
class RemovalHost {
public:
    virtual ~RemovalHost() = default;
    // The show's presentation in the engine, and the new one that replaces it after clearing.
    virtual office::PresentationId showPresentation() = 0;
    virtual void setShowPresentation(office::PresentationId presentation) = 0;
    // Rows and columns of the show grid last drawn (showRows, showCols).
    virtual int showRows() = 0;
    virtual int showCols() = 0;
    // After a removal: the show grid drawn into picBackground, picOffscreen and picMain, the show
    // pages updated and the full repaint.
    virtual void redrawAfterRemoval() = 0;
    // The show pager one row back (when the offset is at least one row) followed by its
    // half-second hold, which a mouse release on the main picture ends early.
    virtual void pageShowBack() = 0;
    // Clearing's first look: every visible show slot painted with the empty-slot picture in
    // picOffscreen, then the zoom-in effect over slots 1 to rows x columns.
    virtual void blankShowSlots() = 0;
    // Clearing's end: the show panel copied into picBackground and picOffscreen, the full repaint.
    virtual void redrawAfterClearing() = 0;
    virtual void enableControls(bool enabled) = 0;
    // The engine was lost: start it again and rebuild the show from its records.
    virtual void rebuild() = 0;
};

class ShowRemover {
public:
    enum class Outcome {
        Ignored,     // the pop-up was opened over the bank: nothing to do
        NoTarget,    // no show slide chosen ("UNABLE TO REMOVE SLIDE(S)"): nothing changed
        Declined,    // "REMOVE SLIDES" answered No: nothing changed
        Removed,     // every chosen slide was removed
        Cleared,     // the show is empty and has a new presentation
        Failed,      // an ordinary failure stopped it (reported); the show is consistent
        EngineLost,  // handed to the rebuild
    };

    // `showPictures`: the show's thumbnail pictures, slide i in element i (element 0 unused).
    ShowRemover(office::OfficeEngine& engine, DocumentState& document, std::vector<QImage>& showPictures,
                ScratchPaths scratch, RemovalHost& host);

    // removeSlides: `popupSource` is the pane word of the removal ("show" to remove anything);
    // `popupSlideOffset` the visible show slot the pop-up was opened on (1 = first visible slot),
    // 0 for the Delete key, which removes the selection.
    Outcome removeSlides(const QString& popupSource, int popupSlideOffset);

    // clearPresentation.
    Outcome clearPresentation();

private:
    enum class Step { Ok, Failed, Lost };
    // Deletes show slide i in the engine and takes it out of records, pictures, groups, markers.
    Step removeOne(int i);
    void deleteThumbnailFile(const QString& path) const;
    bool isOwnThumbnail(const QString& path) const;
    void reportFailure(const QString& text, const QString& reason);

    office::OfficeEngine& engine_;
    DocumentState& document_;
    std::vector<QImage>& pictures_;
    ScratchPaths scratch_;
    RemovalHost& host_;
    office::PresentationId show_;
    QString failure_;
};

}  // namespace tv
