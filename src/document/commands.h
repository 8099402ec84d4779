#pragma once
// The Edit menu's selection commands and the Groups menu's commands, on the show and bank model.
#include "document/document_ui.h"
#include "document/model.h"

#include <QString>
#include <vector>

namespace tv {

// The last mouse press on the main picture: the pane word ("bank", "show", or "" when the press
// was not on a slide) and the 1-based slot on the visible page (0 = none). The workspace keeps it.
struct PressedSlide {
    QString dragSource;
    int dragSlot = 0;
};

// Select All Library Slides: every bank slide selected, every show slide cleared,
// activeWindow "bank", then the show and the bank redrawn.
void selectAllBank(DocumentState& state, DocumentUi& ui);
// Select All Presentation Slides: the mirror image.
void selectAllShow(DocumentState& state, DocumentUi& ui);
// Select None: every flag of both panes cleared, activeWindow kept; bank then show redrawn.
void selectNone(DocumentState& state, DocumentUi& ui);
// Undo: the program keeps no undo history, so there is never a level to undo.
// Returns false (nothing was undone).
bool undoLastChange(DocumentState& state);

// The show's groups and markers as the file keeps them: a Groups command changed the show when
// they differ before and after it (a command can run and leave them as they were).
struct ShowGroupMarks {
    std::vector<GroupRecord> groups;  // the live entries 1..groupCount, in order
    int introCount = 0;
    int endingCount = 0;
    bool operator==(const ShowGroupMarks&) const = default;
};
ShowGroupMarks showGroupMarks(const DocumentState& state);

// Make Group over the show's selected slides. Returns true when a group was appended
// (the screen has then been redrawn).
bool makeGroup(DocumentState& state, DocumentUi& ui, const PressedSlide& pressed);
// Ungroup the group of the first selected show slide, then compact the group array.
// Returns false when the pressed slide gates the command off.
bool ungroup(DocumentState& state, DocumentUi& ui, const PressedSlide& pressed);
// Mark the selected run that starts at slide 1 as the intro slides. Returns true when the
// marker was set.
bool groupIntroSlides(DocumentState& state);
// Mark the selected run that ends at the last slide as the ending slides.
bool groupEndingSlides(DocumentState& state);

}  // namespace tv
