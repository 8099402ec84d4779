/*
 * Works out the slide pop-up menu's entry states, the slot a pop-up command acts on and where the
 * quick preview goes. All three are pure functions of their arguments, so the window can call them
 * in any order.
 */
#include "workspace/slidepopup.h"

#include <cmath>

namespace tv::workspace {

SlidePopupState slidePopupState(const QString& source, const QString& slideFlag, SlideLink link,
                                const PopupCommands& commands) {
    SlidePopupState s;
    const bool show = source == QLatin1String("show");
    const bool editable = slideFlag == QLatin1String("1");
    // Every entry starts visible, enabled and unticked; only these seven follow the pane, so Quick
    // Slide Preview and View Notes stay visible on a bank slide.
    for (const PopupEntry e : {PopupEntry::Play, PopupEntry::PlayFrom, PopupEntry::Break0, PopupEntry::Link,
                               PopupEntry::Edit, PopupEntry::Break1, PopupEntry::Remove})
        s[e].visible = show;

    s[PopupEntry::Play].enabled = commands.presenting;
    s[PopupEntry::PlayFrom].enabled = commands.presenting;
    s[PopupEntry::QuickPreview].enabled = commands.quickPreview;
    s[PopupEntry::ViewNotes].enabled = commands.viewNotes;
    s[PopupEntry::Remove].enabled = commands.remove;

    PopupEntryState& edit = s[PopupEntry::Edit];
    edit.visible = show && commands.adminEntries;
    edit.enabled = editable && commands.edit;

    PopupEntryState& l = s[PopupEntry::Link];
    const bool hasLink = link == SlideLink::Shown || link == SlideLink::Hidden;
    l.visible = show && hasLink && editable;
    l.checked = link == SlideLink::Shown;
    l.enabled = commands.link;
    return s;
}

// For example, slot 5 with offset 10 and count 12 gives 12 - 10 = 2, the slot of the last slide.
int popupSlot(int slot, int offset, int count) {
    if (offset + slot > count) return count - offset;
    return slot;
}

QRect quickPreviewRect(const PanelRect& p) {
    if (!(p.width > 0) || !(p.height > 0)) return {};
    double w = p.width;
    double h = std::floor(double(p.width) * 3 / 4);
    // For a 400 x 200 panel, h = 300 is too tall, so h = 200, w = 266, x = 67 and y = 0.
    if (h > p.height) {
        h = p.height;
        w = std::floor(double(p.height) * 4 / 3);
    }
    const double x = std::floor((p.width - w) / 2);
    const double y = std::floor((p.height - h) / 2);
    return QRect(int(std::floor(p.left + x)), int(std::floor(p.top + y)), int(w), int(h));
}

}  // namespace tv::workspace
