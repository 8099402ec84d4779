// Drags and presses as a user makes them in the running program, on a desktop with a window
// manager (openbox): show slides pressed with Ctrl and carried, the show saved and its file read
// back; the pointer over the slides after the template question is answered from the keyboard; a
// pager held down; the bank paged under a held drag, the hidden scroll bar's picture standing in
// its place.
//
// openbox maximizes the window as the program asks; each test restores it to the size the places
// are for (tvtest::kMainWindowSize), as a user would.
//
// Set TV_SCREENSHOTS to a folder to keep the pictures taken.
#include "support/pictures.h"
#include "support/placed_window.h"
#include "support/program_fixture.h"
#include "support/shown_pointer.h"
#include "support/suite_office.h"
#include "support/test_util.h"
#include "support/window_manager.h"

#include <QFileInfo>
#include <QImage>
#include <QElapsedTimer>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Places in the main window (tvtest::kMainWindowSize).
const QPoint kTree(150, 420);
const QPoint kBankFirstSlide(433, 175);
const QPoint kShowBelowTheSlots(550, 695);
const QPoint kAwayFromEverything(700, 605);
// The bank's forward pager, right of its page counter.
const QRect kBankForwardPager(896, 85, 17, 17);
const QRect kBankScrollBar(1136, 100, 15, 480);
// The show's slots: 66 x 50, the first at (27, 636), 73 pixels apart.
QRect showSlot(int k) { return QRect(27 + 73 * (k - 1), 636, 66, 50); }
// The selection frame.
const QRgb kFrameRed = qRgb(255, 0, 0);
// Bank slot k (from 1): five a row, about 151 pixels apart, rows 116 apart; the part of it compared.
QPoint bankSlot(int k) { return kBankFirstSlide + QPoint(151 * ((k - 1) % 5), 116 * ((k - 1) / 5)); }
QRect around(QPoint p) { return QRect(p.x() - 50, p.y() - 36, 100, 72); }

// The mean brightness of a picture, 0 .. 255.
double brightness(const QImage& picture) {
    if (picture.isNull()) return 0;
    double sum = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) sum += qGray(picture.pixel(x, y));
    return sum / (picture.width() * picture.height());
}

class DesktopDragProgram : public tvtest::OnDesktop<tvtest::XServer, tvtest::ProgramSuite, 1280, 900> {
protected:
    void SetUp() override {
        OnDesktop::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(makeLongDeckLibrary({{"Forty.ppt", 40}, {"Six.ppt", 6}}));
    }

    // The program started, its window restored from maximized to the size the places are for.
    void startRestored() {
        process = start();
        window = waitForWindow(tvtest::kMainWindowTitle);
        ASSERT_NE(window, 0u);
        // Maximized (as wide as the screen) and its tree filled, then restored and set to the size.
        ASSERT_TRUE(tvtest::waitUntil([&] { return windowSize(window).width() == 1280; }, tvtest::kHangMs))
            << "the window was not maximized";
        // (At this size the tree's first row is above the band its rows are looked for in.)
        ASSERT_TRUE(waitForTreeRows(window, 1));
        ASSERT_TRUE(tvtest::restoreFromMaximized(display(), window));
        ASSERT_TRUE(tvtest::waitUntil([&] { return windowSize(window).width() != 1280; }, tvtest::kHangMs))
            << "the window was not restored";
        const QString id = QString::number(window);
        ASSERT_TRUE(xdotool({"windowsize", "--sync", id, "1180", "800"}));
        ASSERT_TRUE(xdotool({"windowmove", "--sync", id, "30", "30"}));
        ASSERT_TRUE(tvtest::waitUntil([&] { return windowSize(window) == tvtest::kMainWindowSize; }, tvtest::kHangMs))
            << "the places of this test are for another size";
        ASSERT_TRUE(waitForTreeRows(window)) << "the tree is not drawn at the window's size";
    }
    // Whether bank slot k draws a slide: most of its middle is neither the ground nor an empty slot.
    bool bankSlotDrawn(int k) { return tvtest::showsSlide(grab(around(bankSlot(k))), 2.0 / 3); }
    // A deck of `slides` slides of the library tree opened into the bank by keyboard (`keys` from
    // the tree's top), once its sheet is written and the bank draws its slides: the last of its
    // first page too (a deck opened before may have had fewer), no please-wait window and the
    // window taking input.
    void openDeck(const QStringList& keys, const QString& deck, int slides) {
        ASSERT_TRUE(focusTree(window, kTree));
        ASSERT_TRUE(treeKeys(window, QStringList{"Home"} + keys + QStringList{"Return"}));
        ASSERT_TRUE(
            tvtest::waitUntil([&] { return QFileInfo::exists(longDecksFolder() + "/" + deck + ".kvg"); }, tvtest::kHangMs))
            << deck.toStdString() << " was not opened into the bank";
        ASSERT_TRUE(tvtest::waitUntil([&] { return bankSlotDrawn(std::min(slides, 20)) && !windowShown("Please Wait"); },
                                      tvtest::kHangMs))
            << "the bank does not show " << deck.toStdString();
        ASSERT_TRUE(waitForControls(window)) << "the window does not take input";
    }
    // The end of a command that changed the show: the please-wait window gone, the show's slot k
    // drawing a slide and the window taking input.
    void showDrawn(int k) {
        ASSERT_TRUE(tvtest::waitUntil([&] { return !windowShown("Please Wait"); }, tvtest::kHangMs));
        ASSERT_TRUE(waitForPicture(window, showSlot(k), tvtest::kShowGround)) << "the show does not draw slide " << k;
        ASSERT_TRUE(waitForControls(window)) << "the window does not take input";
    }
    // Clicks `at` until `done` holds, as a user clicks again on a window that was still busy.
    bool clickUntil(QPoint at, const std::function<bool()>& done) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < tvtest::kHangMs) {
            if (!clickAt(window, at)) return false;
            if (tvtest::waitUntil(done, 3000)) return true;
        }
        return false;
    }
    bool showHas(int slides) const {
        for (int i = 1; i <= slides; ++i)
            if (!QFileInfo::exists(appDir + QString("/thumbnails/custom/thumbnail%1.jpg").arg(i))) return false;
        return true;
    }
    // Every slide of Six.ppt dragged from the bank into the show.
    void sixSlidesIntoTheShow() {
        ASSERT_NO_FATAL_FAILURE(openDeck({"Down", "Right", "Down", "Down"}, "Six.ppt", 6));
        ASSERT_TRUE(dragWholeBankOnto(window, 6, kShowBelowTheSlots)) << "the six slides did not reach the show";
        ASSERT_TRUE(showHas(6));
        ASSERT_NO_FATAL_FAILURE(showDrawn(6));
    }
    QImage grab(const QRect& area = {}) { return windowPicture(window, area); }
    void keepShot(const QString& name) {
        tvtest::keepScreenshot(grab(), name);
    }
    // The show's slots 1..n that show the selection frame.
    std::vector<int> framedShowSlots(int n) {
        const QImage shot = grab();
        std::vector<int> framed;
        for (int k = 1; k <= n; ++k) {
            const QRect r = showSlot(k);
            if (shot.pixel(r.left(), r.center().y()) == kFrameRed && shot.pixel(r.center().x(), r.top()) == kFrameRed)
                framed.push_back(k);
        }
        return framed;
    }
    // Show slot `pressed` held with Ctrl and carried to show slot `to`, let go there; true once the
    // show's slot `changes` shows another slide.
    bool ctrlDrag(int pressed, int to, int changes) {
        const QImage before = grab(showSlot(changes));
        if (dropPlaceShown(window)) return false;
        if (!xdotool({"keydown", "ctrl"}) || !carry(window, showSlot(pressed).center(), showSlot(to).center(), 80))
            return false;
        // Let go once the show draws where the slide would drop.
        const bool held = tvtest::waitUntil([&] { return dropPlaceShown(window); }, tvtest::kHangMs);
        keepShot(QString("ctrl-drag-%1-to-%2.png").arg(pressed).arg(to));
        if (!xdotool({"mouseup", "1"}) || !xdotool({"keyup", "ctrl"})) return false;
        EXPECT_TRUE(held) << "the show does not draw where the slide carried to slot " << to << " would drop";
        return held &&
               tvtest::waitUntil([&] { return tvtest::pixelDifference(grab(showSlot(changes)), before) > 0.5; },
                                 tvtest::kHangMs);
    }
    // File > Save As under `path`, and the titles of the slides of the file read back.
    QStringList savedTitles(const QString& path) {
        // Alt+F once the window takes keys: the command before has ended, its windows gone.
        if (!menuCommand(window, "alt+f", {"a"})) return {"no menu"};
        if (!saveAsUnprotected(path)) return {"nothing saved"};
        // The save ends with its windows gone and the main window's focus back.
        if (!tvtest::waitUntil([&] { return !windowShown("Please Wait"); }, tvtest::kHangMs) || !waitForFocus(window) ||
            !waitForControls(window))
            return {"the save did not end"};
        const QString presentation = folder.path() + "/" + QFileInfo(path).completeBaseName() + ".ppt";
        if (!tvtest::writeKvpPresentation(path, presentation)) return {"not a custom presentation"};
        QStringList titles;
        for (const QString& texts : tvtest::slideTextsOf(presentation)) titles << texts.section('|', 0, 0);
        return titles;
    }

    tvtest::ProgramProcess process;
    std::uint64_t window = 0;
};

// What the drag image carries is what the drop moves: the pressed slide goes with the selected
// ones, though Ctrl leaves it unselected.
TEST_F(DesktopDragProgram, ShowSlidesPressedWithCtrlAndCarriedAreMoved) {
    ASSERT_NO_FATAL_FAILURE(startRestored());
    ASSERT_NO_FATAL_FAILURE(sixSlidesIntoTheShow());

    // Slot 2 clicked, slot 5 pressed with Ctrl and carried past the last slide.
    ASSERT_TRUE(clickUntil(showSlot(2).center(), [&] { return framedShowSlots(6) == std::vector<int>{2}; }))
        << "slot 2 is not drawn selected alone";
    ASSERT_TRUE(ctrlDrag(5, 8, 4)) << "the show did not change";
    ASSERT_NO_FATAL_FAILURE(showDrawn(6));
    keepShot("ctrl-drag-moved.png");
    EXPECT_EQ(savedTitles(appDir + "/library/moved.kvp"),
              QStringList({"Slide 1", "Slide 3", "Slide 4", "Slide 6", "Slide 2", "Slide 5"}));

    // Nothing selected: the slide pressed with Ctrl and carried in front of slot 4 moves alone.
    ASSERT_TRUE(clickUntil(showSlot(12).center(), [&] { return framedShowSlots(6).empty(); }))
        << "a show slide is still selected";
    ASSERT_TRUE(ctrlDrag(1, 4, 1)) << "the show did not change";
    ASSERT_NO_FATAL_FAILURE(showDrawn(6));
    EXPECT_EQ(savedTitles(appDir + "/library/alone.kvp"),
              QStringList({"Slide 3", "Slide 4", "Slide 1", "Slide 6", "Slide 2", "Slide 5"}));
}

// The window is disabled while a drop asks its question; answered from the keyboard, the pointer
// has not moved, and over the slides it is still the hand.
TEST_F(DesktopDragProgram, ThePointerOverTheSlidesAfterTheTemplateQuestionIsAnsweredFromTheKeyboard) {
    ASSERT_NO_FATAL_FAILURE(startRestored());
    // The first slide of Six.ppt into the empty show (its template comes without a question).
    ASSERT_NO_FATAL_FAILURE(openDeck({"Down", "Right", "Down", "Down"}, "Six.ppt", 6));
    ASSERT_TRUE(drag(window, kBankFirstSlide, kShowBelowTheSlots));
    ASSERT_TRUE(tvtest::waitUntil([&] { return showHas(1); }, tvtest::kHangMs)) << "the slide did not reach the show";
    ASSERT_NO_FATAL_FAILURE(showDrawn(1));

    // The pointers the window shows over a slide and beside the slides: each read once the
    // program has set it, when it has come to differ from the other.
    ASSERT_TRUE(moveTo(window, kAwayFromEverything));
    const tvtest::ShownPointer away = tvtest::shownPointer(display());
    ASSERT_FALSE(away.picture.isNull()) << "the pointer cannot be read";
    ASSERT_TRUE(moveTo(window, showSlot(1).center()));
    ASSERT_TRUE(moveTo(window, showSlot(1).center() + QPoint(3, 0)));
    tvtest::ShownPointer hand;
    ASSERT_TRUE(tvtest::waitUntil([&] { return (hand = tvtest::shownPointer(display())) != away; }, tvtest::kHangMs))
        << "the pointer over a slide is the one beside the slides";
    ASSERT_TRUE(moveTo(window, kAwayFromEverything));
    tvtest::ShownPointer arrow;
    ASSERT_TRUE(tvtest::waitUntil([&] { return (arrow = tvtest::shownPointer(display())) != hand; }, tvtest::kHangMs))
        << "the pointer beside the slides is the one over a slide";

    // A slide of Forty.ppt dropped on the show's first slot: the template question.
    ASSERT_NO_FATAL_FAILURE(openDeck({"Down", "Down"}, "Forty.ppt", 40));
    ASSERT_TRUE(drag(window, kBankFirstSlide, showSlot(1).center()));
    const std::uint64_t hint = waitForWindow("HINT", tvtest::kHangMs);
    ASSERT_NE(hint, 0u) << "the template was not offered";
    ASSERT_TRUE(waitForFocus(hint));
    ASSERT_TRUE(xdotool({"key", "n"}));
    ASSERT_TRUE(tvtest::waitUntil([&] { return !windowShown("HINT") && showHas(2); }, tvtest::kHangMs))
        << "the slide did not reach the show";
    ASSERT_NO_FATAL_FAILURE(showDrawn(2));

    // The pointer moved over the slides, never across another window.
    ASSERT_TRUE(moveTo(window, showSlot(1).center() + QPoint(3, 0)));
    ASSERT_TRUE(moveTo(window, showSlot(2).center()));
    tvtest::ShownPointer shown;
    tvtest::waitUntil(
        [&] {
            shown = tvtest::shownPointer(display());
            return shown == hand;
        },
        tvtest::kHangMs);
    EXPECT_EQ(shown.name, hand.name);
    EXPECT_TRUE(shown == hand) << "the pointer over the slides is not the hand";
}

// A pager's button held down looks pressed while the pane pages under it, and comes up with the
// release.
TEST_F(DesktopDragProgram, APagerHeldDownLooksPressed) {
    ASSERT_NO_FATAL_FAILURE(startRestored());
    ASSERT_NO_FATAL_FAILURE(openDeck({"Down", "Right", "Down"}, "Forty.ppt", 40));
    const QRect counter(kBankForwardPager.left() - 130, kBankForwardPager.top(), 120, kBankForwardPager.height());
    const QImage firstPage = grab(counter);
    const QImage up = grab(kBankForwardPager);
    // Under the pointer, the pager is lit.
    ASSERT_TRUE(moveTo(window, kBankForwardPager.center()));
    QImage over;
    ASSERT_TRUE(tvtest::waitUntil([&] { return tvtest::pixelDifference(over = grab(kBankForwardPager), up) > 1; },
                                  tvtest::kHangMs))
        << "the pager under the pointer looks as it did before";

    // Pressed: the pictures are taken once the pager has paged and looks other than lit.
    ASSERT_TRUE(xdotool({"mousedown", "1"}));
    QImage held, pagedCounter;
    tvtest::waitUntil(
        [&] {
            held = grab(kBankForwardPager);
            pagedCounter = grab(counter);
            return tvtest::pixelDifference(pagedCounter, firstPage) > 1 && tvtest::pixelDifference(held, over) > 3;
        },
        tvtest::kHangMs);
    keepShot("pager-held.png");
    ASSERT_TRUE(xdotool({"mouseup", "1"}));
    QImage released;
    tvtest::waitUntil([&] { return tvtest::pixelDifference(released = grab(kBankForwardPager), over) < 1; },
                      tvtest::kHangMs);

    EXPECT_GT(tvtest::pixelDifference(pagedCounter, firstPage), 1) << "the pager did not page";
    EXPECT_LT(brightness(held), brightness(up) - 3) << "the held pager looks up";
    EXPECT_GT(tvtest::pixelDifference(held, over), 3) << "the held pager looks as under the pointer";
    EXPECT_LT(tvtest::pixelDifference(released, over), 1) << "the released pager does not look as under the pointer";
}

// The scroll bars step aside while a slide is dragged, their pictures standing in their places;
// the bank paged under the drag moves the picture's thumb as it moves the bar.
TEST_F(DesktopDragProgram, TheHiddenScrollBarsPictureFollowsTheBankPagedUnderADrag) {
    ASSERT_NO_FATAL_FAILURE(startRestored());
    ASSERT_NO_FATAL_FAILURE(openDeck({"Down", "Right", "Down"}, "Forty.ppt", 40));
    // Slide 4, in the first row away from the drag's image, and slide 14, two rows below it.
    const QImage firstPage = grab();
    const QImage slide4 = firstPage.copy(around(bankSlot(4))), slide14 = firstPage.copy(around(bankSlot(14)));
    ASSERT_GT(tvtest::pixelDifference(slide4, slide14), 0.5) << "slides 4 and 14 look alike: nothing to tell apart";
    const QImage before = grab(kBankScrollBar);

    // The first slide held and carried a little, two wheel notches down: slide 14 comes to stand
    // where slide 4 stood, and the bar's picture moves.
    ASSERT_TRUE(carry(window, kBankFirstSlide, kBankFirstSlide + QPoint(40, 60), 80, 4));
    ASSERT_TRUE(xdotool({"click", "5"}));
    ASSERT_TRUE(xdotool({"click", "5"}));
    QImage during;
    double paged = 255, moved = 0;
    ASSERT_TRUE(tvtest::waitUntil(
        [&] {
            during = grab(kBankScrollBar);
            paged = tvtest::pixelDifference(grab(around(bankSlot(4))), slide14);
            moved = tvtest::pixelDifference(during, before);
            return paged < 1 && moved > 1;
        },
        tvtest::kHangMs))
        << "the wheel did not page the bank and its bar's picture under the drag: slot 4 differs from slide 14 by "
        << paged << ", the bar's picture from before by " << moved;
    keepShot("bank-paged-under-a-drag.png");

    // Let go over the bank: nothing is dropped, the bar itself is back where its picture was.
    ASSERT_TRUE(xdotool({"mouseup", "1"}));
    QImage after;
    tvtest::waitUntil([&] { return tvtest::pixelDifference(after = grab(kBankScrollBar), during) < 0.5; },
                      tvtest::kHangMs);
    ASSERT_GT(tvtest::pixelDifference(after, before), 1) << "the bar did not move with the bank";
    EXPECT_LT(tvtest::pixelDifference(during, after), 0.5) << "the bar's picture during the drag stayed where it was";
}

}  // namespace
