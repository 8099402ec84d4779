#include "workspace/picturemouse.h"

#include "core/numeric.h"
#include "workspace/dropplace.h"
#include "workspace/hotspots.h"
#include "workspace/paging.h"

#include <QRect>
#include <algorithm>
#include <cmath>
#include <limits>

namespace tv::workspace {

namespace {

const QString kBankWord = QStringLiteral("bank");
const QString kShowWord = QStringLiteral("show");

tv::Pane modelPane(Pane p) { return p == Pane::Bank ? tv::Pane::Bank : tv::Pane::Show; }
const QString& word(Pane p) { return p == Pane::Bank ? kBankWord : kShowWord; }

qint16 grab(double v) {
    const double r = roundHalfEven(v);
    return qint16(std::clamp<double>(r, std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max()));
}

}  // namespace

bool hotSpotKeepsSelection(int hotSpot) {
    return hotSpot == 6 || hotSpot == 14 || hotSpot == 15 || hotSpot == 16 || hotSpot == 17;
}

int hotSpotAt(const std::array<PanelRect, kHotSpotCount>& rects, double x, double y) {
    for (int i = 1; i <= 30; ++i) {
        const PanelRect& r = rects[size_t(i)];
        if (!(r.width > 0) || !(r.height > 0)) continue;
        if (r.left <= x && x <= r.left + r.width && r.top <= y && y <= r.top + r.height) return i;
    }
    return 0;
}

int PictureMouse::pageSlots(Pane pane) const {
    const int n = pane == Pane::Bank ? int(ws_.bankCols) * ws_.bankRows : int(ws_.showCols) * ws_.showRows;
    // Never past the slot rectangles that exist.
    return std::clamp(n, 0, int(rects(pane).size()) - 1);
}

const std::vector<SlotRect>& PictureMouse::rects(Pane pane) const {
    return pane == Pane::Bank ? ws_.bankSlotRects : ws_.showSlotRects;
}

bool PictureMouse::isSelected(Pane pane, int slide) {
    const std::vector<bool>& sel = model(pane).selected;
    return slide >= 1 && size_t(slide) < sel.size() && sel[size_t(slide)];
}

void PictureMouse::setSelected(Pane pane, int slide, bool value) {
    std::vector<bool>& sel = model(pane).selected;
    if (slide >= 1 && size_t(slide) < sel.size()) sel[size_t(slide)] = value;
}

void PictureMouse::setWithGroup(Pane pane, int slide, bool value, bool redraw) {
    PaneModel& m = model(pane);
    const int g = getGroup(m, slide);
    int first = slide, last = slide;
    if (g > 0) {
        first = m.groups[size_t(g)].firstSlide;
        last = m.groups[size_t(g)].lastSlide;
    }
    for (int i = first; i <= last; ++i) {
        setSelected(pane, i, value);
        if (redraw) redrawSlot(pane, i - m.pane.offset);
    }
}

void PictureMouse::redrawSlot(Pane pane, int slot) {
    if (slot < 1 || slot > pageSlots(pane)) return;
    for (gdi::Surface* target : {&ws_.picBackground, &ws_.picOffscreen}) {
        if (pane == Pane::Bank)
            bankGrid_.drawSlot(*target, slot, bank_);
        else
            showGrid_.drawSlot(*target, slot, show_);
    }
}

void PictureMouse::redrawPage(Pane pane) {
    const PaneState& p = model(pane).pane;
    for (int i = 1; i <= pageSlots(pane) && p.offset + i <= p.count; ++i) redrawSlot(pane, i);
}

// ---- press ----------------------------------------------------------------------------------------

void PictureMouse::openPopup(double x, double y) {
    // The menu takes the place of a drag that is going on (a right press while the left button
    // drags): the drag ends first, so that the menu never stands over a drag image.
    cancelDrag();
    DragState& d = ws_.drag;
    d.showSlot = 0;
    d.bankSlot = 0;
    if (!ws_.quickPreviewShown) d.bankSlot = bankGrid_.getBankSlide(x, y, doc()->bank.pane);
    d.showSlot = showGrid_.getShowSlide(x, y, doc()->show.pane);
    if (d.bankSlot < 1 && d.showSlot < 1) return;
    if (d.bankSlot > 0) {
        popupSlideOffset_ = d.bankSlot;
        popupSource_ = kBankWord;
    }
    if (d.showSlot > 0) {
        popupSlideOffset_ = d.showSlot;
        popupSource_ = kShowWord;
    }
    ws_.host().openSlidePopup(popupSource_, popupSlideOffset_, x, y);
    d.dragSlot = 0;
    d.dragSlide = 0;
    d.showSlot = 0;
}

void PictureMouse::armOn(Pane pane, int slot, double x, double y) {
    DragState& d = ws_.drag;
    ws_.host().setChildWindowsVisible(false);
    d.dragSlot = slot;
    d.dragSource = word(pane);
    d.dragSlide = model(pane).pane.offset + slot;
    const SlotRect& pressed = rects(pane)[size_t(slot)];
    d.dragOffsetX = grab(x - pressed.x);
    d.dragOffsetY = grab(y - pressed.y);

    // The box of the selected slides on the visible page.
    // Slots past the pane's last slide hold no slide, whatever flag is left there.
    const int offset = model(pane).pane.offset;
    const int count = model(pane).pane.count;
    bool any = false;
    int left = 0, top = 0, right = 0, bottom = 0;
    for (int k = 1; k <= pageSlots(pane); ++k) {
        if (offset + k > count || !isSelected(pane, offset + k)) continue;
        const SlotRect& r = rects(pane)[size_t(k)];
        if (!any) {
            left = r.x;
            top = r.y;
            right = r.x + r.width;
            bottom = r.y + r.height;
            any = true;
        }
        left = std::min(left, int(r.x));
        top = std::min(top, int(r.y));
        right = std::max(right, r.x + r.width);
        bottom = std::max(bottom, r.y + r.height);
    }
    if (any) {
        d.dragImageLeft = float(left);
        d.dragImageTop = float(top);
        d.dragImageWidth = float(right - left);
        d.dragImageHeight = float(bottom - top);
    }
}

void PictureMouse::press(int button, double x, double y) {
    WorkspaceHost& host = ws_.host();
    lastX_ = x;
    lastY_ = y;
    host.snapshotChildWindows();
    host.endTreePress();
    if (!doc()) return;
    DragState& d = ws_.drag;
    const PaneModel& show = doc()->show;

    // A left press on an intro slide of the show does nothing.
    if (button == kLeftButton && d.showSlot > 0 && d.showSlot + show.pane.offset <= show.introCount) return;
    if (button == kLeftButton) d.showSlot = showGrid_.getShowSlide(x, y, show.pane);

    if (button == kRightButton && (d.bankSlot > 0 || d.showSlot > 0)) {
        openPopup(x, y);
        return;
    }
    ws_.quickPreviewShown = false;
    if (!ws_.controlsEnabled || d.dragging) return;
    ws_.hotButton = hotSpotAt(ws_.buttonRects, x, y);

    // Arm the drag.
    d.dragMoved = 0;
    d.dragging = true;
    d.dragSlot = 0;
    d.dragSlide = 0;
    d.dragSource.clear();
    d.dropPosition = 0;
    d.insertMark = QRect();
    d.dragImageLeft = d.dragImageTop = d.dragImageWidth = d.dragImageHeight = 0;
    d.dragImagePixels = QRect();
    if (d.bankSlot > 0 && d.bankSlot <= pageSlots(Pane::Bank)) armOn(Pane::Bank, d.bankSlot, x, y);
    if (d.showSlot > 0 && d.dragSlot == 0 && d.showSlot <= pageSlots(Pane::Show)) armOn(Pane::Show, d.showSlot, x, y);
    ws_.mouseIsDown = true;

    // A press in the other pane, or beside every slide, starts a new selection there.
    const bool pressedSlide = d.dragSlot > 0;
    const bool paneChange = pressedSlide ? d.dragSource != doc()->activeWindow : !hotSpotKeepsSelection(ws_.hotButton);
    if (paneChange) {
        doc()->activeWindow = d.dragSource;
        bool bankHad = false, showHad = false;
        for (int i = 1; i <= doc()->bank.pane.count; ++i) {
            bankHad = bankHad || isSelected(Pane::Bank, i);
            setSelected(Pane::Bank, i, false);
        }
        for (int i = 1; i <= doc()->show.pane.count; ++i) {
            showHad = showHad || isSelected(Pane::Show, i);
            setSelected(Pane::Show, i, false);
        }
        if (bankHad) redrawPage(Pane::Bank);
        if (bankHad || showHad) redrawPage(Pane::Show);
    }

    // Without Shift or Ctrl a press on an unselected slide selects it alone (with its group).
    if (!ws_.ctrlDown && !ws_.shiftDown && pressedSlide) {
        const Pane pane = d.dragSource == kBankWord ? Pane::Bank : Pane::Show;
        const int s = d.dragSlide;
        if (!isSelected(pane, s)) {
            for (const Pane p : {Pane::Bank, Pane::Show}) {
                for (int i = 1; i <= model(p).pane.capacity; ++i) setSelected(p, i, false);
                if (p == pane) setWithGroup(p, s, true, false);
                redrawPage(p);
            }
        }
    }

    // A press on a pager's button pages (and pages on while it is held there).
    if (paging_ && button == kLeftButton && d.dragSlot == 0) {
        if (const std::optional<Pager> pager = pagerOfHotSpot(ws_.hotButton);
            pager && ws_.buttonBaseState[size_t(ws_.hotButton)] == kHotSpotUp) {
            ws_.buttonState[size_t(ws_.hotButton)] = kHotSpotDown;
            redrawButton(ws_, ws_.hotButton, true);
            paging_->press(*pager);
        }
    }

    host.pumpEvents();
}

// ---- move -----------------------------------------------------------------------------------------

void PictureMouse::liftDraggedSlots(Pane pane) {
    const PaneModel& m = model(pane);
    // The pressed slide where the page shows it now (nowhere when the pane paged it away).
    const int pressed = ws_.drag.pressedSlotNow(m.pane.offset);
    const int mX = pane == Pane::Bank ? ws_.bankFrameMarginX : ws_.showFrameMarginX;
    const int mY = pane == Pane::Bank ? ws_.bankFrameMarginY : ws_.showFrameMarginY;
    const QImage& empty = ws_.skin.slideBackground;
    QRect changed;
    for (int k = 1; k <= pageSlots(pane); ++k) {
        const int s = m.pane.offset + k;
        // A slot without a slide (past the count) is never lifted, whatever its stale flag says.
        if (s > m.pane.count) continue;
        if (!isSelected(pane, s) && k != pressed) continue;
        const SlotRect& r = rects(pane)[size_t(k)];
        if (!empty.isNull()) gdi::bitBlt(ws_.picBackground.image, r.x, r.y, r.width, r.height, empty, 0, 0);
        const QRect ring(r.x - mX, r.y - mY, r.width + 2 * mX, r.height + 2 * mY);
        for (gdi::Surface* target : {&ws_.picOffscreen, &ws_.picMain})
            gdi::bitBlt(target->image, ring.x(), ring.y(), ring.width(), ring.height(), ws_.picBackground.image, ring.x(),
                        ring.y());
        changed |= ring;
    }
    if (!changed.isEmpty()) ws_.host().mainPictureChanged(changed);
}

void PictureMouse::move(int buttons, double x, double y) {
    if (buttons == kRightButton) return;
    WorkspaceHost& host = ws_.host();
    lastX_ = x;
    lastY_ = y;
    if (!ws_.mouseIsDown && ws_.resetHover) {
        ws_.resetHover = false;
        host.renewChildSnapshots();
    }
    if (!ws_.controlsEnabled || !doc()) return;
    DragState& d = ws_.drag;
    if (!ws_.quickPreviewShown) d.bankSlot = bankGrid_.getBankSlide(x, y, doc()->bank.pane);
    d.showSlot = showGrid_.getShowSlide(x, y, doc()->show.pane);

    // The first move of a drag lifts the dragged slides out of the pane they came from.
    if (d.dragging && d.dragMoved == 0) {
        if (d.dragSlot > 0 && d.dragSource == kBankWord) liftDraggedSlots(Pane::Bank);
        if (d.dragSlot > 0 && d.dragSource == kShowWord) liftDraggedSlots(Pane::Show);
        d.dragMoved = 1;
    }

    ws_.hotButton = hotSpotAt(ws_.buttonRects, x, y);
    // A drag held over a pager's button pages on.
    if (d.dragging && paging_) paging_->dragOver(ws_.hotButton);

    if (d.dragging && d.dragSlot > 0) {
        followDrag(x, y);
        return;
    }
    host.setPointerShape(d.bankSlot > 0 || d.showSlot > 0 ? kSlotPointer : kDefaultPointer);
    host.highlightDocumentList();
    // Every hot spot rests again, the one under the pointer lit; a drag armed beside every slide
    // (a pager's button held down) keeps the pressed look until its release.
    if (!d.dragging) hoverHotSpots(ws_, ws_.hotButton);
}

void PictureMouse::followDrag(double x, double y) {
    DragState& d = ws_.drag;
    if (d.dragSource == kBankWord) bankGrid_.drawSlideBank(x, y, bank_);
    if (d.dragSource == kShowWord) showGrid_.drawSlideShow(x, y, show_);
    // Where a release here lands the slides: the same rule the drop follows. The mark goes with
    // the drag image (it is taken away with it).
    const ShowDropPlace place = showDropPlace(ws_, *doc(), x, y);
    d.showSlot = place.slot;
    d.dropPosition = place.position;
    d.insertMark = QRect();
    if (place.position > 0) {
        d.insertMark = drawInsertMark(ws_, place.position, doc()->show.pane.offset, y);
        if (!d.insertMark.isEmpty()) {
            d.dragImagePixels |= d.insertMark;
            const QRect& m = d.insertMark;
            gdi::bitBlt(ws_.picMain.image, m.x(), m.y(), m.width(), m.height(), ws_.picOffscreen.image, m.x(), m.y());
            ws_.host().mainPictureChanged(m);
        }
    }
    ws_.host().setPointerShape(dragPointer());
}

void PictureMouse::paneMoved(Pane pane) {
    DragState& d = ws_.drag;
    if (!doc() || !d.dragging || d.dragSlot < 1 || d.dragMoved != 1) return;
    // The slides the drag picked up stay lifted wherever the new page shows them; the image, the
    // mark and the pointer follow what now lies under the pointer.
    if (word(pane) == d.dragSource) liftDraggedSlots(pane);
    if (!ws_.quickPreviewShown) d.bankSlot = bankGrid_.getBankSlide(lastX_, lastY_, doc()->bank.pane);
    followDrag(lastX_, lastY_);
}

int PictureMouse::dragPointer() {
    const DragState& d = ws_.drag;
    // Over the pressed bank slide itself a release is a click on it (the show's own place says so
    // for a show slide).
    if (d.dragSource == kBankWord && d.bankSlot >= 1 && d.bankSlot == d.pressedSlotNow(doc()->bank.pane.offset))
        return kSlotPointer;
    return d.showSlot >= 1 ? kSlotPointer : kNoDropPointer;
}

void PictureMouse::cancelDrag() {
    if (!dragLive()) return;
    DragState& d = ws_.drag;
    const bool lifted = doc() && d.dragSlot >= 1 && d.dragMoved == 1;
    d.dragging = false;
    ws_.mouseIsDown = false;
    if (paging_) paging_->endWait();
    ws_.host().setChildWindowsVisible(true);
    // The lifted slots hold their slides again and the image's last place is restored.
    if (lifted) endDragOnScreen(lastX_, lastY_);
    d.dragSlot = 0;
    d.dragSlide = 0;
    d.dragSource.clear();
    d.dragMoved = 0;
    d.bankSlot = 0;
    d.showSlot = 0;
    d.dropPosition = 0;
    d.insertMark = QRect();
    d.dragImageLeft = d.dragImageTop = d.dragImageWidth = d.dragImageHeight = 0;
    d.dragImagePixels = QRect();
    ws_.host().setPointerShape(kDefaultPointer);
}

// ---- release --------------------------------------------------------------------------------------

void PictureMouse::endDragOnScreen(double x, double y) {
    DragState& d = ws_.drag;
    if (d.dragSlot < 1 || d.dragMoved != 1) return;
    const bool fromBank = d.dragSource == kBankWord;
    if (!fromBank && d.dragSource != kShowWord) return;
    const Pane pane = fromBank ? Pane::Bank : Pane::Show;
    redrawPage(pane);
    // With the drag off, the image's last place is restored from the clean copy.
    if (fromBank)
        bankGrid_.drawSlideBank(x, y, bank_);
    else
        showGrid_.drawSlideShow(x, y, show_);
    const QSize size = ws_.picMain.image.size();
    gdi::bitBlt(ws_.picMain.image, 0, 0, size.width(), size.height(), ws_.picOffscreen.image, 0, 0);
    ws_.host().mainPictureChanged(QRect(QPoint(0, 0), size));
}

void PictureMouse::selectionRules(Pane pane, double x, double y) {
    DragState& d = ws_.drag;
    PaneModel& m = model(pane);
    const int s = d.dragSlide;

    if (pane == Pane::Bank)
        bankGrid_.drawSlideBank(x, y, bank_);
    else
        showGrid_.drawSlideShow(x, y, show_);

    if (ws_.ctrlDown) setWithGroup(pane, s, !isSelected(pane, s), true);
    if (ws_.shiftDown) {
        const int f = getFirstSelection(*doc(), m.pane.count, modelPane(pane));
        const int hi = std::max(f, s);
        for (int i = std::max(1, std::min(f, s)); i <= hi; ++i) {
            if (getGroup(m, i) == 0 || isSelected(pane, i))
                setSelected(pane, i, true);
            else
                setWithGroup(pane, i, true, false);
        }
    }
    // The page's frames follow, except after a Ctrl toggle alone of a slide that was not moved:
    // only the toggled slots changed then.
    if (!ws_.ctrlDown || d.dragMoved == 1 || ws_.shiftDown) redrawPage(pane);

    bool anySelected = false;
    for (int i = 1; i <= doc()->bank.pane.count && !anySelected; ++i) anySelected = isSelected(Pane::Bank, i);
    for (int i = 1; i <= doc()->show.pane.count && !anySelected; ++i) anySelected = isSelected(Pane::Show, i);
    ws_.host().bankCommandsChanged(anySelected, doc()->bank.pane.count > 0);
}

void PictureMouse::release(int button, double x, double y) {
    WorkspaceHost& host = ws_.host();
    host.setChildWindowsVisible(true);
    // Every release ends a pager's wait and its repeat, whatever else it does.
    if (paging_) paging_->endWait();
    if (!doc()) return;
    DragState& d = ws_.drag;
    const PaneModel& show = doc()->show;
    // A drag of slides drops where the pointer is at the release, by the rule its pointer and mark
    // followed during the drag.
    if (button == kLeftButton && d.dragging && d.dragSlot > 0 && ws_.controlsEnabled) {
        const ShowDropPlace place = showDropPlace(ws_, *doc(), x, y);
        d.showSlot = place.slot;
        d.dropPosition = place.position;
    }

    // Over an intro slide of the show: a release whose press was passed over (no drag armed) is
    // passed over too; a drag released there drops nothing.
    const bool overIntro =
        button == kLeftButton && d.showSlot >= 1 && d.showSlot + show.pane.offset <= show.introCount;
    if (overIntro && !d.dragging) return;

    host.endPagingWait();
    // A busy window drops and selects nothing; a drag that is still live ends here all the same,
    // or its lifted slots and image would outlive it and a later click would drop its slides.
    if (!ws_.controlsEnabled) {
        cancelDrag();
        return;
    }
    ws_.activeButton = ws_.hotButton;

    if (button == kRightButton && !d.dragging) {
        const QRect bank = panelPixels(ws_.panelRects[kBankPanel]);
        gdi::bitBlt(ws_.picMain.image, bank.x(), bank.y(), bank.width(), bank.height(), ws_.picBackground.image, bank.x(),
                    bank.y());
        host.drawBank(ws_.picMain);
        host.mainPictureChanged(bank);
        return;
    }

    ws_.mouseIsDown = false;
    d.dragging = false;
    if (overIntro) d.showSlot = 0;
    if (d.showSlot >= 1) {
        endDragOnScreen(x, y);
        host.addToPresentation(x, y);
    }

    if (d.dragSlot >= 1 && d.dragSource == kBankWord) selectionRules(Pane::Bank, x, y);
    if (d.dragSlot >= 1 && d.dragSource == kShowWord) selectionRules(Pane::Show, x, y);

    // The quick preview's two hot spots are off (the preview itself goes with the next repaint).
    for (const int i : kQuickPreviewHotSpots) ws_.buttonState[size_t(i)] = ws_.buttonBaseState[size_t(i)] = kHotSpotDisabled;
    host.groupsMenuChanged(getSelections(*doc(), tv::Pane::Show) > 0);
    // A pressed button comes up again (lit while the pointer stays on it).
    hoverHotSpots(ws_, hotSpotAt(ws_.buttonRects, x, y));
    // The drag's pointer goes: the one for what lies under the pointer now, as a move would set it.
    d.dropPosition = 0;
    d.insertMark = QRect();
    d.bankSlot = ws_.quickPreviewShown ? 0 : bankGrid_.getBankSlide(x, y, doc()->bank.pane);
    d.showSlot = showGrid_.getShowSlide(x, y, doc()->show.pane);
    host.setPointerShape(d.bankSlot > 0 || d.showSlot > 0 ? kSlotPointer : kDefaultPointer);

    const QSize size = ws_.picMain.image.size();
    gdi::bitBlt(ws_.picMain.image, 0, 0, size.width(), size.height(), ws_.picOffscreen.image, 0, 0);
    host.mainPictureChanged(QRect(QPoint(0, 0), size));
}

}  // namespace tv::workspace
