// Presses, moves and releases on the main picture: selections, the active pane, the drag state,
// the drop and what is drawn.
#include "workspace_fixtures.h"
#include "workspace/hotspots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using tv::workspace::kLeftButton;
using tv::workspace::kMiddleButton;
using tv::workspace::kRightButton;
using tv::workspace::Pane;
using wstest::ColorRef;
using wstest::PictureFixture;

namespace {

// The quick preview's two hot spots, lit as they are while a preview is on.
void previewHotSpotsUp(tv::workspace::Workspace& ws) {
    // Sets both the current and the base state of each quick preview hot spot to Up, as while a
    // preview is shown. This lets a test see whether a later release disables them.
    for (const int i : tv::workspace::kQuickPreviewHotSpots)
        ws.buttonState[size_t(i)] = ws.buttonBaseState[size_t(i)] = tv::workspace::kHotSpotUp;
}
// True only when every quick preview hot spot's current state is Disabled. The base state is not
// checked.
bool previewHotSpotsOff(const tv::workspace::Workspace& ws) {
    return std::all_of(tv::workspace::kQuickPreviewHotSpots.begin(), tv::workspace::kQuickPreviewHotSpots.end(),
                       [&](int i) { return ws.buttonState[size_t(i)] == tv::workspace::kHotSpotDisabled; });
}

using Slides = std::vector<int>;

// With 12 bank and 5 show slides the bank is laid out 2 x 4 and the show 2 x 8. Later cases rely
// on this: show slot 10 lies under slot 2, and slots 9 and 12 lie in the second row.
TEST(PictureMouseLayout, TheFixtureHasTheGridsItNeeds) {
    PictureFixture f(12, 5);
    EXPECT_EQ(f.ws.bankRows, 2);
    EXPECT_EQ(f.ws.bankCols, 4);
    EXPECT_EQ(f.ws.showRows, 2);
    EXPECT_EQ(f.ws.showCols, 8);
}

// ---- press and release without movement -------------------------------------------------------------

struct ClickCase {
    // Slide numbers are 1-based and equal bank slots, because the pane offset stays 0 in these
    // cases.
    const char* name;
    bool ctrl, shift;
    Slides before;        // bank slides selected before the click
    Slides group;         // a bank group (first, last), or empty
    int slot;             // the bank slot clicked (offset 0)
    Slides after;
};

// Examples: with slide 3 selected, Shift on slot 7 selects 3..7. With nothing selected the run
// starts at slide 1. With Ctrl and Shift and slide 2 selected, slot 5 is toggled on first and then
// 2..5 is run. Each case builds a new fixture of 8 bank and 3 show slides.
TEST(PictureMouseClick, BankClicksWithAndWithoutModifiers) {
    const ClickCase cases[] = {
        {"plain click selects the slide alone", false, false, {2, 3}, {}, 5, {5}},
        {"plain click on a selected slide keeps the run", false, false, {2, 3, 6}, {}, 3, {2, 3, 6}},
        {"plain click on a grouped slide selects its group", false, false, {1}, {3, 5}, 4, {3, 4, 5}},
        {"ctrl adds an unselected slide", true, false, {2}, {}, 6, {2, 6}},
        {"ctrl takes a selected slide away", true, false, {2, 6}, {}, 6, {2}},
        {"ctrl deselects a whole group from one selected member", true, false, {3, 4, 5, 8}, {3, 5}, 4, {8}},
        {"ctrl selects a whole group from a partly selected one", true, false, {2, 3}, {3, 5}, 4, {2, 3, 4, 5}},
        {"shift selects the run from the first selected slide", false, true, {3}, {}, 7, {3, 4, 5, 6, 7}},
        {"shift backwards from the first selected slide", false, true, {6}, {}, 2, {2, 3, 4, 5, 6}},
        {"shift with nothing selected runs from the first slide", false, true, {}, {}, 3, {1, 2, 3}},
        {"shift through a group pulls in its members past the run", false, true, {1}, {3, 6}, 4, {1, 2, 3, 4, 5, 6}},
        {"ctrl and shift: toggle, then the run", true, true, {2}, {}, 5, {2, 3, 4, 5}},
    };
    for (const ClickCase& c : cases) {
        SCOPED_TRACE(c.name);
        PictureFixture f(8, 3);
        f.doc.activeWindow = QStringLiteral("bank");
        f.select(f.doc.bank, {});
        for (int s : c.before) f.doc.bank.selected[size_t(s)] = true;
        // Registers slides group[0]..group[1] as one bank group, so a click on any member acts on
        // all of them.
        if (!c.group.empty()) tv::appendGroup(f.doc.bank, c.group[0], c.group[1]);
        f.ws.ctrlDown = c.ctrl;
        f.ws.shiftDown = c.shift;
        f.click(Pane::Bank, c.slot);
        EXPECT_EQ(f.selected(f.doc.bank), c.after);
        EXPECT_FALSE(f.doc.bank.selected[0]);
        // A bank click never drops and leaves no drag or button down, but the press's source and
        // slot stay in the drag state. The slot is still there because no completed drop cleared
        // it.
        EXPECT_TRUE(f.host.drops.empty());
        EXPECT_EQ(f.doc.activeWindow, "bank");
        EXPECT_FALSE(f.ws.drag.dragging);
        EXPECT_FALSE(f.ws.mouseIsDown);
        EXPECT_EQ(f.ws.drag.dragSource, "bank");
        EXPECT_EQ(f.ws.drag.dragSlot, c.slot);
    }
}

// The press draws the red selection frame only into the composition and the clean copy. The
// release puts it on the screen.
TEST(PictureMouseClick, TheSelectionFrameReachesTheScreenOnTheRelease) {
    PictureFixture f(8, 3);
    const QPointF p = f.centre(Pane::Bank, 2);
    const auto& r = f.ws.bankSlotRects[2];
    const ColorRef before = wstest::at(f.ws.picMain.image, r.x, r.y);
    f.mouse.move(0, p.x(), p.y());
    f.mouse.press(kLeftButton, p.x(), p.y());
    // The press draws into the clean copy and the composition, not onto the screen.
    EXPECT_EQ(wstest::at(f.ws.picMain.image, r.x, r.y), before);
    EXPECT_EQ(wstest::at(f.ws.picOffscreen.image, r.x, r.y), tv::workspace::kIntroRed);
    EXPECT_EQ(wstest::at(f.ws.picBackground.image, r.x, r.y), tv::workspace::kIntroRed);
    f.mouse.release(kLeftButton, p.x(), p.y());
    EXPECT_EQ(wstest::at(f.ws.picMain.image, r.x, r.y), tv::workspace::kIntroRed);
    // The release reports to the host a 640 x 450 rectangle from the origin as changed, which
    // covers the frame drawn at slot 2.
    EXPECT_EQ(f.host.changed.back(), QRect(0, 0, 640, 450));
}

// Slide 3's flag is set without its frame being drawn. The frame staying undrawn after a Ctrl
// click on slot 6 shows that only the toggled slot was redrawn, not the whole page.
TEST(PictureMouseClick, CtrlClickWithoutMovementRedrawsOnlyTheToggledSlot) {
    PictureFixture f(8, 3);
    f.doc.activeWindow = QStringLiteral("bank");
    // Slide 3 is selected in the flags but its frame was never drawn.
    f.select(f.doc.bank, {3});
    f.ws.ctrlDown = true;
    f.click(Pane::Bank, 6);
    const auto& r3 = f.ws.bankSlotRects[3];
    const auto& r6 = f.ws.bankSlotRects[6];
    EXPECT_EQ(wstest::at(f.ws.picMain.image, r6.x, r6.y), tv::workspace::kIntroRed);
    EXPECT_NE(wstest::at(f.ws.picMain.image, r3.x, r3.y), tv::workspace::kIntroRed);
}

// When both modifiers are held, the Shift run 1..4 still gets every frame, not only the slot Ctrl
// toggled.
TEST(PictureMouseClick, AShiftRunGetsItsFramesEvenWithCtrlHeld) {
    PictureFixture f(8, 3);
    f.doc.activeWindow = QStringLiteral("bank");
    f.select(f.doc.bank, {1});
    f.ws.ctrlDown = f.ws.shiftDown = true;
    f.click(Pane::Bank, 4);
    for (int slot = 1; slot <= 4; ++slot) {
        const auto& r = f.ws.bankSlotRects[size_t(slot)];
        EXPECT_EQ(wstest::at(f.ws.picMain.image, r.x, r.y), tv::workspace::kIntroRed) << slot;
    }
}

// A click in the other pane clears the old pane's selection and makes the new pane the active
// window. A Ctrl click into the show still clears the bank.
TEST(PictureMouseClick, ClickingInOnePaneClearsTheOther) {
    PictureFixture f(8, 6);
    f.doc.activeWindow = QStringLiteral("show");
    f.select(f.doc.show, {2, 3});
    f.click(Pane::Bank, 1);
    EXPECT_EQ(f.doc.activeWindow, "bank");
    EXPECT_EQ(f.selected(f.doc.show), Slides{});
    EXPECT_EQ(f.selected(f.doc.bank), Slides{1});

    f.ws.ctrlDown = true;  // a pane change clears even with Ctrl held
    f.click(Pane::Show, 4);
    EXPECT_EQ(f.doc.activeWindow, "show");
    EXPECT_EQ(f.selected(f.doc.bank), Slides{});
    EXPECT_EQ(f.selected(f.doc.show), Slides{4});
    // The last value the host received for the groups menu is true after the show selection.
    EXPECT_EQ(f.host.groupsMenu.back(), true);
}

// The click on show slot 3 selects the whole group 2..4. A show press and release on the same slot
// is passed to the host as a drop on slot 3.
TEST(PictureMouseClick, AShowClickSelectsTheSlideAndItsGroup) {
    PictureFixture f(4, 8);
    tv::appendGroup(f.doc.show, 2, 4);
    f.click(Pane::Show, 3);
    EXPECT_EQ(f.selected(f.doc.show), (Slides{2, 3, 4}));
    EXPECT_EQ(f.doc.activeWindow, "show");
    EXPECT_EQ(f.ws.drag.dragSource, "show");
    // A click on the same slide is a drop on the press's own slot: the host is asked and
    // decides that nothing moves.
    ASSERT_EQ(f.host.drops.size(), 1u);
    EXPECT_EQ(f.host.drops[0].showSlot, 3);
}

// (630, 280) lies beside every bank slot in this layout. A press there starts a drag with no
// source and slot 0, and clears the active window and the bank selection. Its release drops
// nothing and reports that nothing is selected.
TEST(PictureMouseClick, APressBesideEverySlideClearsBothSelections) {
    PictureFixture f(8, 6);
    f.doc.activeWindow = QStringLiteral("bank");
    f.select(f.doc.bank, {1, 2});
    f.mouse.move(0, 630, 280);
    f.mouse.press(kLeftButton, 630, 280);
    EXPECT_TRUE(f.ws.drag.dragging);
    EXPECT_EQ(f.ws.drag.dragSlot, 0);
    EXPECT_EQ(f.ws.drag.dragSource, "");
    EXPECT_EQ(f.doc.activeWindow, "");
    EXPECT_EQ(f.selected(f.doc.bank), Slides{});
    f.mouse.release(kLeftButton, 630, 280);
    EXPECT_FALSE(f.ws.drag.dragging);
    EXPECT_TRUE(f.host.drops.empty());
    EXPECT_EQ(f.host.anySelected, false);
}

// With offset 4 the second bank slot shows slide 6: the selection is kept by slide number, offset
// plus slot.
TEST(PictureMouseClick, AScrolledPageSelectsBySlideNumber) {
    PictureFixture f(12, 3);
    f.doc.bank.pane.offset = 4;
    f.redraw();
    f.click(Pane::Bank, 2);
    EXPECT_EQ(f.selected(f.doc.bank), Slides{6});
}

// ---- drags -------------------------------------------------------------------------------------------

TEST(PictureMouseDrag, ABankDragDropsAtTheShowSlotUnderThePointer) {
    // The host completes the drop here, so the release clears the pressed slot.
    PictureFixture f(8, 6);
    f.host.dropCompletes = true;
    const QPointF a = f.centre(Pane::Bank, 2), b = f.centre(Pane::Show, 4);
    f.mouse.move(0, a.x(), a.y());
    f.mouse.press(kLeftButton, a.x(), a.y());
    // The press hides the child windows (one call with false), and the release shows them again.
    EXPECT_EQ(f.host.childWindowsShown, std::vector<bool>{false});
    EXPECT_EQ(f.ws.drag.dragMoved, 0);
    // Grabbed 67.5 right of the slot's left: halves go to the even whole number.
    EXPECT_EQ(a.x() - f.ws.bankSlotRects[2].x, 67.5);
    EXPECT_EQ(f.ws.drag.dragOffsetX, 68);
    EXPECT_EQ(f.ws.drag.dragOffsetY, 50);
    f.mouse.move(kLeftButton, b.x(), b.y());
    // The first move marks the drag as moved, and showSlot records the show slot under the
    // pointer.
    EXPECT_EQ(f.ws.drag.dragMoved, 1);
    EXPECT_EQ(f.ws.drag.showSlot, 4);
    // The pressed slot is lifted out of the clean copy; its image hangs at the pointer.
    const auto& r = f.ws.bankSlotRects[2];
    // The clean copy no longer shows slide 2 in its slot. The composition shows slide 2's colour
    // at the pointer, where its image hangs.
    EXPECT_NE(wstest::at(f.ws.picBackground.image, r.x + 5, r.y + 5), PictureFixture::bankColour(2));
    EXPECT_EQ(wstest::at(f.ws.picOffscreen.image, int(b.x()), int(b.y())), PictureFixture::bankColour(2));
    EXPECT_TRUE(f.host.drops.empty());

    // The count is saved so the test can check that the release triggers no command update. The
    // completed drop set dragSlot to 0, so the selection rules that would update commands do not
    // run.
    const int commandUpdates = f.host.commandUpdates;
    previewHotSpotsUp(f.ws);
    f.mouse.release(kLeftButton, b.x(), b.y());
    // The drop disables the quick preview hot spots that previewHotSpotsUp had set to Up.
    EXPECT_TRUE(previewHotSpotsOff(f.ws)) << "the drop leaves the quick preview on";
    ASSERT_EQ(f.host.drops.size(), 1u);
    EXPECT_EQ(f.host.drops[0].showSlot, 4);
    EXPECT_EQ(f.host.drops[0].source, "bank");
    EXPECT_EQ(f.host.drops[0].x, b.x());
    EXPECT_FALSE(f.ws.drag.dragging);
    EXPECT_FALSE(f.ws.mouseIsDown);
    EXPECT_EQ(f.host.childWindowsShown.back(), true);
    // The completed drop cleared the pressed slot: no selection rule ran.
    EXPECT_EQ(f.ws.drag.dragSlot, 0);
    EXPECT_EQ(f.host.commandUpdates, commandUpdates);
}

// A drag released over the bank drops nothing. On release Ctrl still toggles the start slide 1
// off, leaving slide 2 selected.
TEST(PictureMouseDrag, BankSlidesReleasedOverTheBankAreNotDropped) {
    PictureFixture f(8, 6);
    f.select(f.doc.bank, {1, 2});
    f.doc.activeWindow = QStringLiteral("bank");
    f.ws.ctrlDown = true;
    f.dragTo(Pane::Bank, 1, Pane::Bank, 6);
    EXPECT_TRUE(f.host.drops.empty());
    // The Ctrl rule still applies to the drag's start slide.
    EXPECT_EQ(f.selected(f.doc.bank), Slides{2});
    // After a moved drag the whole page is drawn again: the lifted slot holds its slide.
    const auto& r = f.ws.bankSlotRects[1];
    EXPECT_EQ(wstest::at(f.ws.picMain.image, r.x + 5, r.y + 5), PictureFixture::bankColour(1));
}

// A show slide dragged onto the bank makes no drop. The show keeps its 6 slides and its selection
// of slide 3.
TEST(PictureMouseDrag, ShowSlidesDraggedOutOfTheShowStay) {
    PictureFixture f(8, 6);
    f.dragTo(Pane::Show, 3, Pane::Bank, 2);
    EXPECT_TRUE(f.host.drops.empty());
    EXPECT_EQ(f.selected(f.doc.show), Slides{3});
    EXPECT_EQ(f.doc.show.pane.count, 6);
}

// carry presses on show slot 3 and moves to the bank slot's centre. The image drawn at the pointer
// takes the bank slot's width, not the show slot's.
TEST(PictureMouseDrag, AShowDragCarriesTheSlidesImageAtThePointer) {
    PictureFixture f(8, 6);
    const QPointF b = f.centre(Pane::Bank, 2);
    f.carry(Pane::Show, 3, b);
    // Over the bank the show slide is drawn at the bank's size under the pointer.
    EXPECT_EQ(wstest::at(f.ws.picMain.image, int(b.x()), int(b.y())), PictureFixture::showColour(3));
    EXPECT_FLOAT_EQ(f.ws.drag.dragImageWidth, float(f.ws.bankSlotRects[1].width));
    f.mouse.release(tv::workspace::kLeftButton, b.x(), b.y());
    EXPECT_EQ(wstest::at(f.ws.picMain.image, int(b.x()), int(b.y())), PictureFixture::bankColour(2))
        << "the release takes the image away";
}

TEST(PictureMouseDrag, AShowDragWithinTheShowDropsAtTheNewSlot) {
    PictureFixture f(8, 6);
    f.dragTo(Pane::Show, 2, Pane::Show, 5);
    ASSERT_EQ(f.host.drops.size(), 1u);
    EXPECT_EQ(f.host.drops[0].showSlot, 5);
    EXPECT_EQ(f.host.drops[0].source, "show");
}

// The show is empty. A pointer in the gap right of the first slot still resolves to show slot 1,
// and the drop goes there.
TEST(PictureMouseDrag, AnEmptyShowTakesADropBetweenItsSlots) {
    PictureFixture f(8, 0);
    const auto& s1 = f.ws.showSlotRects[1];
    // In the gap to the right of the first slot.
    const double gx = s1.x + s1.width + 2, gy = s1.y + s1.height / 2.0;
    f.carry(Pane::Bank, 1, QPointF(gx, gy));
    EXPECT_EQ(f.ws.drag.showSlot, 1);
    f.mouse.release(kLeftButton, gx, gy);
    ASSERT_EQ(f.host.drops.size(), 1u);
    EXPECT_EQ(f.host.drops[0].showSlot, 1);
}

// Where a drag of bank slide 1 is released, what the pointer said there and where the drop went
// (0: no drop).
TEST(PictureMouseDrag, ThePointerSaysWhetherAReleaseDrops) {
    // at gives the release point in the case's own fixture. pointer is the value the host must
    // last have received after the move, and dropSlot is the show slot expected in the drop.
    struct Case {
        const char* name;
        std::function<QPointF(const PictureFixture&)> at;
        int pointer;
        int dropSlot;
    };
    // Captures pane and slot by value and returns a function, so each case works out the point
    // from its own freshly laid-out fixture.
    const auto& centre = [](Pane pane, int slot) { return [=](const PictureFixture& f) { return f.centre(pane, slot); }; };
    const Case cases[] = {
        {"its own bank slot", centre(Pane::Bank, 1), 99, 0},
        {"another bank slot", centre(Pane::Bank, 3), 12, 0},
        {"a show slide", centre(Pane::Show, 2), 99, 2},
        // Every place past the last slide is the place behind it.
        {"an empty show slot", centre(Pane::Show, 12), 99, 7},
        {"the band between the show's rows, under slot 2",
         [](const PictureFixture& f) {
             // Halfway between the bottom of show slot 2 and the top of slot 10, the slot under it
             // in the 8-column show grid.
             const auto& r = f.ws.showSlotRects[2];
             return QPointF(r.x + r.width / 2.0, (r.y + r.height + f.ws.showSlotRects[10].y) / 2.0);
         },
         99, 2},
        {"above the show's first row",
         [](const PictureFixture& f) { return QPointF(f.centre(Pane::Show, 2).x(), f.ws.showSlotRects[2].y - 2); }, 12,
         0},
        {"beside the bank's slots", [](const PictureFixture&) { return QPointF(630, 280); }, 12, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PictureFixture f(8, 6);
        f.host.dropCompletes = true;
        const QPointF a = f.centre(Pane::Bank, 1), p = c.at(f);
        f.mouse.move(0, a.x(), a.y());
        // Hovering over bank slide 1 before the press already gives the host the value 99.
        EXPECT_EQ(f.host.pointers.back(), 99) << "over a slide before the press";
        f.mouse.press(kLeftButton, a.x(), a.y());
        f.mouse.move(kLeftButton, p.x(), p.y());
        EXPECT_EQ(f.host.pointers.back(), c.pointer);
        f.mouse.release(kLeftButton, p.x(), p.y());
        // A zero dropSlot means the release must make no drop at all.
        if (c.dropSlot == 0) {
            EXPECT_TRUE(f.host.drops.empty());
        } else {
            ASSERT_EQ(f.host.drops.size(), 1u);
            EXPECT_EQ(f.host.drops[0].showSlot, c.dropSlot);
        }
    }
}

// Moving show slides: a show of one slide takes no move, and an intro slide takes no drop.
TEST(PictureMouseDrag, ThePointerRefusesMovesTheShowDoesNotTake) {
    // The show's slide count and intro count, the show slot dragged, the show slot held over, and
    // the pointer value expected there.
    struct Case {
        const char* name;
        int showCount, introCount, from, over, pointer;
    };
    for (const Case& c : {Case{"a slide of a longer show", 6, 0, 2, 5, 99}, Case{"the only slide", 1, 0, 1, 4, 12},
                          Case{"onto an intro slide", 6, 2, 4, 1, 12}}) {
        SCOPED_TRACE(c.name);
        PictureFixture f(8, c.showCount);
        // With introCount 2 the first two show slides are intro slides, so moving slide 4 over
        // slide 1 is held over an intro slide.
        f.doc.show.introCount = c.introCount;
        f.carry(Pane::Show, c.from, f.centre(Pane::Show, c.over));
        EXPECT_EQ(f.host.pointers.back(), c.pointer);
    }
}

// A release while the window is busy ends the drag it finds: the lifted slot holds its slide
// again and no later click drops the slide that was dragged.
TEST(PictureMouseBusy, AReleaseWhileBusyEndsTheDragWithoutADrop) {
    PictureFixture f(8, 6);
    f.host.dropCompletes = true;
    const QPointF b = f.centre(Pane::Show, 4);
    f.carry(Pane::Bank, 2, b);
    // The controls are turned off between the carry and the release. The release must still end
    // the drag, reset the pointer to 0, put slot 2 back and take the image off show slot 4.
    f.ws.enableControls(false);
    f.mouse.release(kLeftButton, b.x(), b.y());
    f.ws.enableControls(true);
    EXPECT_FALSE(f.ws.drag.dragging);
    EXPECT_FALSE(f.ws.mouseIsDown);
    EXPECT_EQ(f.host.childWindowsShown.back(), true);
    EXPECT_EQ(f.host.pointers.back(), 0);
    const auto& r = f.ws.bankSlotRects[2];
    EXPECT_EQ(wstest::at(f.ws.picMain.image, r.x + 5, r.y + 5), PictureFixture::bankColour(2));
    EXPECT_EQ(wstest::at(f.ws.picMain.image, int(b.x()), int(b.y())), PictureFixture::showColour(4));
    // A click on an empty show slot afterwards.
    f.click(Pane::Show, 9);
    for (const auto& drop : f.host.drops) EXPECT_EQ(drop.source, "") << "the ended drag's slides were dropped";
    EXPECT_EQ(f.selected(f.doc.bank), Slides{});
}

TEST(PictureMouseDrag, ARightPressOverASlideDuringADragEndsTheDragAndOpensThePopup) {
    PictureFixture f(8, 6);
    const QPointF b = f.centre(Pane::Bank, 4);
    f.carry(Pane::Bank, 1, b);
    ASSERT_EQ(wstest::at(f.ws.picMain.image, int(b.x()), int(b.y())), PictureFixture::bankColour(1));
    f.mouse.press(kRightButton, b.x(), b.y());
    // The right press leaves the selection from the drag's start, slide 1, and opens the popup for
    // bank slot 4, where the pointer is.
    EXPECT_EQ(f.selected(f.doc.bank), Slides{1});
    ASSERT_EQ(f.host.popups.size(), 1u);
    EXPECT_EQ(f.host.popups[0].slot, 4);
    EXPECT_EQ(f.ws.drag.dragSlot, 0);
    EXPECT_FALSE(f.ws.drag.dragging);
    EXPECT_FALSE(f.ws.mouseIsDown);
    // The menu stands over the panes as they are: slot 1 holds its slide, no image at the pointer.
    const auto& r = f.ws.bankSlotRects[1];
    EXPECT_EQ(wstest::at(f.ws.picMain.image, r.x + 5, r.y + 5), PictureFixture::bankColour(1));
    EXPECT_EQ(wstest::at(f.ws.picMain.image, int(b.x()), int(b.y())), PictureFixture::bankColour(4));
    // The left release that follows over the show carries no slides to drop.
    const QPointF s = f.centre(Pane::Show, 2);
    f.mouse.move(kLeftButton, s.x(), s.y());
    f.mouse.release(kLeftButton, s.x(), s.y());
    for (const auto& drop : f.host.drops) EXPECT_EQ(drop.source, "") << "a drop for the ended drag";
}

// A drop may ask a question or show its progress, and the window freezes what the screen shows
// then: by the drop the screen holds no drag image and every lifted slot holds its slide again.
TEST(PictureMouseDrag, TheDragHasLeftTheScreenWhenTheDropBegins) {
    struct Case {
        const char* name;
        Pane from;
        int fromSlot, toSlot;  // toSlot is a show slot
    };
    const Case cases[] = {
        {"bank slides into the show", Pane::Bank, 2, 4},
        {"show slides within the show", Pane::Show, 2, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PictureFixture f(8, 6);
        // Two neighbouring slides are selected so both are lifted, and onDrop checks that both are
        // back.
        f.select(c.from == Pane::Bank ? f.doc.bank : f.doc.show, {c.fromSlot, c.fromSlot + 1});
        f.doc.activeWindow = c.from == Pane::Bank ? QStringLiteral("bank") : QStringLiteral("show");
        const auto colour = [&](Pane pane, int slide) {
            return pane == Pane::Bank ? PictureFixture::bankColour(slide) : PictureFixture::showColour(slide);
        };
        const auto& rects = c.from == Pane::Bank ? f.ws.bankSlotRects : f.ws.showSlotRects;
        const QPointF target = f.centre(Pane::Show, c.toSlot);
        bool dropped = false;
        // Runs while the host handles the drop, so it sees the screen as it is at that moment
        // rather than after the release returns.
        f.host.onDrop = [&] {
            dropped = true;
            const QImage& screen = f.ws.picMain.image;
            for (int slide : {c.fromSlot, c.fromSlot + 1}) {
                const auto& r = rects[size_t(slide)];
                EXPECT_EQ(wstest::at(screen, r.x + 5, r.y + 5), colour(c.from, slide)) << "slot " << slide << " still lifted";
            }
            EXPECT_EQ(wstest::at(screen, int(target.x()), int(target.y())), PictureFixture::showColour(c.toSlot))
                << "the drag image is still on the screen";
        };
        // Lifted and drawn at the pointer while the drag goes on.
        f.carry(c.from, c.fromSlot, target);
        const auto& lifted = rects[size_t(c.fromSlot)];
        // Confirms the slot really was lifted before the release, so the check inside onDrop
        // proves that the lifted slot was put back.
        ASSERT_NE(wstest::at(f.ws.picMain.image, lifted.x + 5, lifted.y + 5), colour(c.from, c.fromSlot));
        f.mouse.release(kLeftButton, target.x(), target.y());
        EXPECT_TRUE(dropped);
    }
}

// A middle press during a drag leaves the dragged slot, the moved flag and the selection as they
// were.
TEST(PictureMouseDrag, AMiddleButtonPressDuringADragChangesNothing) {
    PictureFixture f(8, 6);
    const QPointF b = f.centre(Pane::Bank, 4);
    f.carry(Pane::Bank, 1, b);
    f.mouse.press(kMiddleButton, b.x(), b.y());
    EXPECT_EQ(f.ws.drag.dragSlot, 1);
    EXPECT_EQ(f.ws.drag.dragMoved, 1);
    EXPECT_EQ(f.selected(f.doc.bank), Slides{1});
}

// ---- intro slides ------------------------------------------------------------------------------------

TEST(PictureMouseIntro, APressAndReleaseOnAnIntroSlideDoNothing) {
    PictureFixture f(8, 6);
    f.doc.show.introCount = 2;
    f.select(f.doc.show, {5});
    f.doc.activeWindow = QStringLiteral("show");
    // Show slot 2 is an intro slide, so the click keeps slide 5 selected, starts no drag and ends
    // no paging wait. The child windows are shown once, by the release.
    f.click(Pane::Show, 2);
    EXPECT_EQ(f.selected(f.doc.show), Slides{5});
    EXPECT_FALSE(f.ws.drag.dragging);
    EXPECT_TRUE(f.host.drops.empty());
    EXPECT_FALSE(f.host.called("endPagingWait"));
    EXPECT_EQ(f.host.childWindowsShown, std::vector<bool>{true});
}

// The bank drag onto intro slot 1 ends without a drop. Slide 3 stays selected and its slot is
// drawn again.
TEST(PictureMouseIntro, ADragReleasedOverAnIntroSlideEndsWithoutADrop) {
    PictureFixture f(8, 6);
    f.doc.show.introCount = 2;
    f.dragTo(Pane::Bank, 3, Pane::Show, 1);
    EXPECT_TRUE(f.host.drops.empty());
    EXPECT_FALSE(f.ws.drag.dragging);
    EXPECT_FALSE(f.ws.mouseIsDown);
    EXPECT_EQ(f.selected(f.doc.bank), Slides{3});
    // The lifted slot is back on screen.
    const auto& r = f.ws.bankSlotRects[3];
    EXPECT_EQ(wstest::at(f.ws.picMain.image, r.x + 5, r.y + 5), PictureFixture::bankColour(3));
}

// ---- right button, busy window ------------------------------------------------------------------------

TEST(PictureMouseRight, ARightPressOverASlideOpensThePopup) {
    PictureFixture f(8, 6);
    f.select(f.doc.bank, {1});
    f.doc.activeWindow = QStringLiteral("bank");
    struct Case {
        Pane pane;
        int slot;
        const char* source;
    };
    // Both panes are tested on one fixture, with a right release after each press, so the second
    // popup starts from the state the first one left.
    for (const Case& c : {Case{Pane::Bank, 3, "bank"}, Case{Pane::Show, 5, "show"}}) {
        const QPointF p = f.centre(c.pane, c.slot);
        f.mouse.move(0, p.x(), p.y());
        f.mouse.press(kRightButton, p.x(), p.y());
        ASSERT_FALSE(f.host.popups.empty());
        EXPECT_EQ(f.host.popups.back().source, c.source);
        EXPECT_EQ(f.host.popups.back().slot, c.slot);
        // The mouse keeps the popup's source and slot for the menu command that follows.
        EXPECT_EQ(f.mouse.popupSource(), c.source);
        EXPECT_EQ(f.mouse.popupSlideOffset(), c.slot);
        EXPECT_FALSE(f.ws.drag.dragging);
        EXPECT_EQ(f.ws.drag.dragSlot, 0);
        EXPECT_EQ(f.ws.drag.showSlot, 0);
        f.mouse.release(kRightButton, p.x(), p.y());
    }
    // Neither right press changed the bank selection or made a drop.
    EXPECT_EQ(f.selected(f.doc.bank), Slides{1});
    EXPECT_TRUE(f.host.drops.empty());
}

// While the quick preview is shown over the bank, a right press there opens no popup and leaves
// the preview shown.
TEST(PictureMouseRight, WhileTheQuickPreviewCoversTheBankOnlyTheShowOpensThePopup) {
    PictureFixture f(8, 6);
    const QPointF p = f.centre(Pane::Bank, 3);
    f.mouse.move(0, p.x(), p.y());
    f.ws.quickPreviewShown = true;
    f.mouse.press(kRightButton, p.x(), p.y());
    EXPECT_TRUE(f.host.popups.empty());
    EXPECT_TRUE(f.ws.quickPreviewShown);
}

// A right release with no drag draws the bank, reports 620 x 270 from the origin as changed, and
// leaves the quick preview hot spots as they were.
TEST(PictureMouseRight, ARightReleaseWithoutADragRedrawsTheBankOnScreen) {
    PictureFixture f(8, 6);
    previewHotSpotsUp(f.ws);
    f.mouse.release(kRightButton, 10, 10);
    EXPECT_FALSE(previewHotSpotsOff(f.ws));
    EXPECT_TRUE(f.host.called("drawBank"));
    EXPECT_EQ(f.host.changed.back(), QRect(0, 0, 620, 270));
}

// A move with only the right button down changes neither the hovered bank slot nor the pointer.
// The next move with no button down records slot 3.
TEST(PictureMouseRight, MovesWithTheRightButtonAloneChangeNothing) {
    PictureFixture f(8, 6);
    const QPointF p = f.centre(Pane::Bank, 3);
    f.mouse.move(kRightButton, p.x(), p.y());
    EXPECT_EQ(f.ws.drag.bankSlot, 0);
    EXPECT_TRUE(f.host.pointers.empty());
    f.mouse.move(0, p.x(), p.y());
    EXPECT_EQ(f.ws.drag.bankSlot, 3);
}

// With the controls off, the press starts no drag and the release selects nothing. The release
// still ends the paging wait and shows the child windows, and the hot spots stay enabled.
TEST(PictureMouseBusy, WithTheControlsOffNothingIsSelectedOrDropped) {
    PictureFixture f(8, 6);
    const QPointF a = f.centre(Pane::Bank, 2);
    f.mouse.move(0, a.x(), a.y());
    f.ws.enableControls(false);
    previewHotSpotsUp(f.ws);
    f.mouse.press(kLeftButton, a.x(), a.y());
    EXPECT_FALSE(f.ws.drag.dragging);
    f.mouse.release(kLeftButton, a.x(), a.y());
    EXPECT_FALSE(previewHotSpotsOff(f.ws));
    EXPECT_EQ(f.selected(f.doc.bank), Slides{});
    EXPECT_TRUE(f.host.called("endPagingWait"));
    EXPECT_EQ(f.host.childWindowsShown, std::vector<bool>{true});
}

// A pending hover reset renews the snapshots only while no button is down. This happens even with
// the controls off, and it clears resetHover. With the controls off, no hot spot is highlighted.
TEST(PictureMouseBusy, TheHoverSnapshotsRenewOnlyWhileNoButtonIsDown) {
    PictureFixture f(8, 6);
    f.ws.resetHover = true;
    f.ws.mouseIsDown = true;
    f.mouse.move(0, 5, 5);
    EXPECT_FALSE(f.host.called("renewSnapshots"));
    f.host.calls.clear();
    f.ws.mouseIsDown = false;
    f.ws.enableControls(false);
    f.mouse.move(0, 5, 5);
    EXPECT_TRUE(f.host.called("renewSnapshots"));
    EXPECT_FALSE(f.ws.resetHover);
    EXPECT_FALSE(f.host.called("highlight"));
}

// ---- hot spots ------------------------------------------------------------------------------------------

TEST(PictureMouseHotSpots, TheFirstRectangleHoldingThePointWins) {
    // Zero-initialised rectangles contain no point, so only the ones set below can match.
    std::array<tv::workspace::PanelRect, tv::workspace::kHotSpotCount> rects{};
    EXPECT_EQ(tv::workspace::hotSpotAt(rects, 0, 0), 0);  // unset rectangles hold nothing
    rects[4] = {10, 10, 20, 20};
    rects[7] = {25, 25, 20, 20};
    rects[31] = {0, 0, 100, 100};  // past the 30 that are looked at
    struct Case {
        double x, y;
        int hot;
    };
    // Edges are inclusive: rectangle 4 covers 10..30 and rectangle 7 covers 25..45. (30, 30) lies
    // in both, and 4 wins because it is checked first. (46, 46) and (9.5, 20) lie in neither. Slot
    // 31 covers every point, yet it is never returned.
    for (const Case& c : {Case{10, 10, 4}, Case{30, 30, 4}, Case{31, 31, 7}, Case{45, 45, 7}, Case{46, 46, 0},
                          Case{9.5, 20, 0}})
        EXPECT_EQ(tv::workspace::hotSpotAt(rects, c.x, c.y), c.hot) << c.x << "," << c.y;
}

// Hovering over the rectangle set for hot spot 15 makes it the hot button, and the press and
// release make it the active button. The show selection and the active window are kept.
TEST(PictureMouseHotSpots, APressOnAShowButtonKeepsTheSelection) {
    PictureFixture f(8, 6);
    f.select(f.doc.show, {2});
    f.doc.activeWindow = QStringLiteral("show");
    f.ws.buttonRects[15] = {600, 280, 20, 15};
    f.mouse.move(0, 610, 285);
    EXPECT_EQ(f.ws.hotButton, 15);
    f.mouse.press(kLeftButton, 610, 285);
    f.mouse.release(kLeftButton, 610, 285);
    EXPECT_EQ(f.selected(f.doc.show), Slides{2});
    EXPECT_EQ(f.doc.activeWindow, "show");
    EXPECT_EQ(f.ws.activeButton, 15);
}

}  // namespace
