// The slide pop-up menu's entries for the slide it is opened on, the slide its commands act on,
// and where the quick preview goes.
#include "workspace/slidepopup.h"

#include <gtest/gtest.h>

namespace {

using namespace tv::workspace;

// Visible, enabled, checked of one entry, as three letters: "v.." shown, "ve." offered, "vec"
// ticked; "-" hidden.
std::string code(const PopupEntryState& s) {
    if (!s.visible) return "-";
    return std::string("v") + (s.enabled ? "e" : ".") + (s.checked ? "c" : ".");
}

std::string codes(const SlidePopupState& s) {
    std::string out;
    for (const PopupEntryState& e : s.entries) out += code(e) + " ";
    return out;
}

TEST(SlidePopup, EntriesForEachKindOfSlide) {
    PopupCommands now;        // presenting, notes and editing not part of the program yet
    PopupCommands later = now;
    later.presenting = true;
    later.edit = true;
    PopupCommands user = now;  // a presentation opened with its user-level password
    user.adminEntries = false;
    struct Case {
        const char* what;
        const char* source;
        const char* flag;
        SlideLink link;
        PopupCommands commands;
        // Play, PlayFrom, QuickPreview, ViewNotes, Break0, Link, Edit, Break1, Remove
        const char* expected;
    } cases[] = {
        {"bank", "bank", "1", SlideLink::Shown, now, "- - ve. v.. - - - - - "},
        {"show, linked and shown", "show", "1", SlideLink::Shown, now, "v.. v.. ve. v.. ve. vec v.. ve. ve. "},
        {"show, link hidden", "show", "1", SlideLink::Hidden, now, "v.. v.. ve. v.. ve. ve. v.. ve. ve. "},
        {"show, flag 0", "show", "0", SlideLink::Shown, now, "v.. v.. ve. v.. ve. - v.. ve. ve. "},
        {"show, no link", "show", "1", SlideLink::None, now, "v.. v.. ve. v.. ve. - v.. ve. ve. "},
        {"show, link query failed", "show", "1", SlideLink::Unknown, now, "v.. v.. ve. v.. ve. - v.. ve. ve. "},
        {"show with presenting and editing", "show", "1", SlideLink::None, later,
         "ve. ve. ve. v.. ve. - ve. ve. ve. "},
        {"show, flag 0 with editing", "show", "0", SlideLink::None, later, "ve. ve. ve. v.. ve. - v.. ve. ve. "},
        {"show without admin access", "show", "1", SlideLink::None, user, "v.. v.. ve. v.. ve. - - ve. ve. "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(codes(slidePopupState(c.source, c.flag, c.link, c.commands)), c.expected) << c.what;
}

TEST(SlidePopup, TheSlideACommandActsOn) {
    EXPECT_EQ(popupSlot(3, 0, 10), 3);
    EXPECT_EQ(popupSlot(8, 20, 25), 5) << "an empty slot after the last slide: the last slide";
    EXPECT_EQ(popupSlot(2, 25, 25), 0) << "an empty page: nothing";
    EXPECT_EQ(popupSlot(2, 30, 25), -5);
}

TEST(SlidePopup, QuickPreviewFitsTheBankPanelAtFourToThree) {
    // Wider than 4:3: the panel's full height, centred across.
    EXPECT_EQ(quickPreviewRect({211, 26, 800, 300}), QRect(211 + 200, 26, 400, 300));
    // Taller: the full width, centred down (h = Int(414 x 3 / 4) = 310).
    EXPECT_EQ(quickPreviewRect({211, 26, 414, 400}), QRect(211, 26 + 45, 414, 310));
    // Sizes and the room left are taken with the floor: w = Int(200 x 4 / 3) = 266, and
    // Int(145 / 2) = 72 on the left.
    EXPECT_EQ(quickPreviewRect({10, 0, 411, 200}), QRect(10 + 72, 0, 266, 200));
    EXPECT_TRUE(quickPreviewRect({0, 0, 0, 300}).isEmpty());
    EXPECT_TRUE(quickPreviewRect({0, 0, 300, 0}).isEmpty());
}

}  // namespace
