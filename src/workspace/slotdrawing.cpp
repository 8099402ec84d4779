#include "workspace/slotdrawing.h"

#include <algorithm>

namespace tv::workspace {

gdi::ColorRef bankGroupColour(int g) {
    const int k = ((g % 4) + 4) % 4;
    return kBankGroupColours[k];
}

SlotMarks slotMarks(const PaneModel& pane, int s) {
    SlotMarks m;
    const int groupEnd = std::min<int>(pane.groupCount, int(pane.groups.size()) - 1);
    for (int g = 1; g <= groupEnd; ++g) {
        const GroupRecord& r = pane.groups[size_t(g)];
        if (r.firstSlide <= s && s <= r.lastSlide) m.groups.push_back(g);
    }

    const int I = pane.introCount, E = pane.endingCount, N = pane.pane.count;
    // The colour is red before the ending group and blue from it on, so that with no ending group
    // (E = 0) the intro slides are marked in blue.
    const gdi::ColorRef markerColour = s < E ? kIntroRed : kEndingBlue;
    // The ending ring leaves out the pane's last slide; its cross does not.
    if (s <= I || (s >= E && E > 0 && s < N)) m.markerRing = markerColour;
    if (s <= I || (s >= E && E > 0)) m.cross = markerColour;

    m.hasSlide = s >= 1 && s <= N;
    if (m.hasSlide) {
        m.padlockOpen = size_t(s) < pane.slides.size() && pane.slides[size_t(s)].slideFlag == QLatin1String("1");
        m.selected = size_t(s) < pane.selected.size() && pane.selected[size_t(s)];
    }
    return m;
}

namespace {

void ring(QImage& dst, int x, int y, int w, int h, int mX, int mY, gdi::ColorRef colour) {
    gdi::rectangle(dst, {x - mX, y - mY, x + w + mX, y + h + mY}, {gdi::Pen::Style::Solid, 0, colour},
                   {gdi::Brush::Style::Solid, colour});
}

void border(QImage& dst, int x, int y, int w, int h) {
    gdi::rectangle(dst, {x - 1, y - 1, x + w + 1, y + h + 1}, {gdi::Pen::Style::Solid, 1, kBorderGrey}, {});
}

}  // namespace

void drawSelection(QImage& dst, int slot, const SlotPane& p, const Skin& skin) {
    if (!p.model || !p.rects || slot < 1 || size_t(slot) >= p.rects->size()) return;
    PaneModel& model = *p.model;
    const SlotRect& r = (*p.rects)[size_t(slot)];
    const int x = r.x, y = r.y, w = r.width, h = r.height;
    const int mX = p.marginX, mY = p.marginY;
    const int s = model.pane.offset + slot;
    const SlotMarks m = slotMarks(model, s);

    // 1. Every group holding the slide, a later one over an earlier one.
    for (const int g : m.groups) {
        gdi::ColorRef colour = model.groups[size_t(g)].colour;
        if (p.pane == Pane::Bank) {
            colour = bankGroupColour(g);
            model.groups[size_t(g)].colour = colour;
        }
        ring(dst, x, y, w, h, mX, mY, colour);
        border(dst, x, y, w, h);
    }
    // 2. The intro or ending ring.
    if (m.markerRing) {
        ring(dst, x, y, w, h, mX, mY, *m.markerRing);
        border(dst, x, y, w, h);
    }
    // 3. A slot past the last slide carries the rings only.
    if (!m.hasSlide) return;

    // 4. The thumbnail.
    if (p.pictures && size_t(s) < p.pictures->size()) gdi::bitBlt(dst, x, y, w, h, (*p.pictures)[size_t(s)], 0, 0);

    // 5. The padlock in the top right corner, two pixels in (both pictures at the open one's size).
    const QImage& padlock = m.padlockOpen ? skin.padlockOpen : skin.padlockClosed;
    const int wp = skin.padlockOpen.width(), hp = skin.padlockOpen.height();
    gdi::bitBlt(dst, x + w - (wp + 2), y + 2, wp, hp, padlock, 0, 0);

    // 6. The selection frame.
    if (m.selected)
        gdi::rectangle(dst, {x + 1, y + 1, x + w, y + h}, {gdi::Pen::Style::Solid, 2, kIntroRed}, {});

    // 7. The intro or ending cross, then the border again.
    if (m.cross) {
        const gdi::Pen pen{gdi::Pen::Style::Solid, 2, *m.cross};
        gdi::line(dst, x - mX, y - mY, x + w + mX - 1, y + h + mY - 1, pen);
        // The show's second stroke starts one pixel further right than the bank's.
        const int startX = p.pane == Pane::Bank ? x + w + mX - 1 : x + w + mX;
        gdi::line(dst, startX, y - mY, x - mX + 1, y + h + mY - 1, pen);
        border(dst, x, y, w, h);
    }
}

}  // namespace tv::workspace
