#pragma once
// Moving slides within the show: a drag that started in the show and was released over it. The
// slides the drag picked up are moved, in their order, to the drop position: in the engine, in
// the show's records, thumbnail pictures, selection flags, groups and intro/ending markers. No
// thumbnail is exported again and no thumbnail file is renamed: each record keeps its own file.
//
// The slides picked up: the selected show slides and the pressed one, selected or not (a press
// with Ctrl or Shift leaves the selection as it was, and its drag carries the pressed slide all
// the same), as the drag image shows them. Intro slides never move.
//
// The drop position: a slot past the last slide is the last slide, a slot past the visible grid
// the last visible slot. Moving towards the start lands the slides in front of the slide under
// the release (in front of its group when it has one); moving towards the end lands them behind
// it (behind its group). Intro slides never move and nothing lands in front of them; slides
// from outside the ending group land in front of it.
//
// Groups: a group whose slides are all selected moves with them; a group only partly selected
// keeps its slides that stay, and its moved slides leave it. Groups passed over keep their
// slides, so no group ends up overlapping another or pointing past the show.
//
// Consistency: the engine moves one run of selected slides at a time, and the records,
// pictures and groups follow each run the engine has moved. An ordinary failure stops the move
// and is reported; the show then describes the engine's slides as they are. A lost engine goes
// to the host's rebuild, with the records describing the runs moved so far.
#include "document/model.h"
#include "platform/office/engine.h"
#include "powerpoint/showassembler.h"

#include <QImage>
#include <QString>
#include <vector>

namespace tv {

class ShowMover {
public:
    enum class Outcome {
        Ignored,     // no slide to move (none selected, the pressed one not in the show)
        Unchanged,   // the slides already stand at the drop position
        Moved,       // every slide picked up was moved
        Failed,      // an ordinary failure stopped the move (reported); the show is consistent
        EngineLost,  // handed to the rebuild
    };

    // `showPictures`: the show's thumbnail pictures, slide i in element i (element 0 unused).
    ShowMover(office::OfficeEngine& engine, DocumentState& document, std::vector<QImage>& showPictures,
              AssemblyHost& host);

    // The moving road of the drop handler. `drop` holds the grabbed and the release slot of the
    // show; `visibleSlots` is the number of slots of the visible show grid (rows x columns; 0 =
    // no bound). x and y, the release position, are not needed: the common ending repaints.
    Outcome move(DropState& drop, int x, int y, int visibleSlots = 0);

    // The slides a drag of the show that pressed show slide `pressed` moves, in show order: the
    // selected ones and the pressed one, intro slides left out.
    static std::vector<int> movedSlides(const DocumentState& document, int pressed);

    // The show position the moved slides go in front of (1 .. count + 1), with the slides
    // counted before the move; 0 when the move is not towards either side.
    static int dropPosition(const DocumentState& document, const DropState& drop, int visibleSlots);

    // The same for a release at the place in front of show slide `gap` (1 .. count + 1), the
    // pressed slide being show slide `pressed`, whatever page either stands on: a place inside a
    // group goes to the group's front when the slides move towards the start and behind it when
    // they move towards the end; nothing lands in front of the intro slides, and slides from
    // outside the ending group land in front of it. 0 on the pressed slide itself (a release there
    // is a click on it), where the moved slides would stand as they stand now, and for a pressed
    // slide that is not in the show.
    static int gapPosition(const DocumentState& document, int pressed, int gap);

private:
    office::OfficeEngine& engine_;
    DocumentState& document_;
    std::vector<QImage>& pictures_;
    AssemblyHost& host_;
};

}  // namespace tv
