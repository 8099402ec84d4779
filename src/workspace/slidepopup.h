#pragma once
// The slide pop-up menu of the main picture (a right click on a slide of the bank or the show):
// which entries it shows, ticks and offers for the slide it was opened on. Pure rules; the window
// builds the menu and asks the engine about the slide's link.
//
// Entries in menu order: "Present From Start", "Present From Slide", "Quick Slide Preview",
// "View Notes", a separator, "Link to Source File", "Edit Slide", a separator, "Remove Slide".
//   - on a bank slide: the two Present entries, the link, Edit, Remove and both separators are
//     hidden;
//   - on a show slide they are shown; Edit is offered for an editable slide ("1") only;
//   - the link entry is shown for an editable show slide whose link shape the engine reports
//     (two shapes, the second with a hyperlink click), ticked while that shape is visible; it is
//     hidden when there is no such link, and when the engine could not be asked;
//   - an entry whose command is not part of the program is shown but not offered.
#include "workspace/layout.h"

#include <QRect>
#include <QString>

#include <array>

namespace tv::workspace {

enum class PopupEntry { Play, PlayFrom, QuickPreview, ViewNotes, Break0, Link, Edit, Break1, Remove };
constexpr int kPopupEntryCount = 9;

struct PopupEntryState {
    bool visible = true;
    bool enabled = true;
    bool checked = false;
    friend bool operator==(const PopupEntryState&, const PopupEntryState&) = default;
};

// What the engine said of a show slide's link shape.
enum class SlideLink {
    Unknown,  // the engine could not be asked
    None,     // no link shape
    Shown,    // a link shape, visible
    Hidden,   // a link shape, hidden
};

// Which commands the program has.
struct PopupCommands {
    bool presenting = false;    // Present From Start, Present From Slide
    bool quickPreview = true;
    bool viewNotes = false;
    bool link = true;           // switching the link shape
    bool edit = false;          // editing a slide in place
    bool remove = true;
    bool adminEntries = true;   // full access: Edit is part of the menu
};

struct SlidePopupState {
    std::array<PopupEntryState, kPopupEntryCount> entries{};
    PopupEntryState& operator[](PopupEntry e) { return entries[size_t(e)]; }
    const PopupEntryState& operator[](PopupEntry e) const { return entries[size_t(e)]; }
    friend bool operator==(const SlidePopupState&, const SlidePopupState&) = default;
};

// The menu for a slide of `source` ("bank" or "show"); `slideFlag` and `link` are the show
// slide's (read for the show only).
SlidePopupState slidePopupState(const QString& source, const QString& slideFlag, SlideLink link,
                                const PopupCommands& commands);

// The slide a pop-up command acts on, as a visible slot: a slot past the pane's last slide means
// the last slide; 0 or less when the page holds no slide at all.
int popupSlot(int slot, int offset, int count);

// Where the quick preview goes: the largest 4:3 picture that fits the bank panel, centred in it
// (w = the panel's width and h = Int(w x 3 / 4), or, when that is too tall, h = the panel's height
// and w = Int(h x 4 / 3); then Int of half the room left on each axis). Empty for a panel of no
// size.
QRect quickPreviewRect(const PanelRect& bankPanel);

}  // namespace tv::workspace
