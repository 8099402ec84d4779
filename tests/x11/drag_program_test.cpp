// A drag as a user makes it in the running program: a bank slide held and carried over the library
// tree. The tree steps aside while the button is down, so the slide's image is seen over the
// tree's place; released there, nothing is dropped and the tree comes back as it was.
//
// Set TV_SCREENSHOTS to a folder to keep the picture taken during the drag.
#include "support/pictures.h"
#include "support/program_fixture.h"
#include "support/test_util.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// Places in the main window (tvtest::kMainWindowSize).
const QPoint kBankFirstSlide(433, 175);
const QPoint kOverTree(110, 330);
// The part of the slide's image compared: around the point it was grabbed at.
constexpr int kHalfWidth = 40, kHalfHeight = 28;

QRect around(QPoint p) { return QRect(p.x() - kHalfWidth, p.y() - kHalfHeight, 2 * kHalfWidth, 2 * kHalfHeight); }
// A bank slot's whole place, its selection frame inside.
QRect slotAt(QPoint p) { return QRect(p.x() - 72, p.y() - 55, 144, 110); }

class DragProgram : public tvtest::ProgramSuite {
protected:
    void SetUp() override {
        ProgramSuite::SetUp();
        if (HasFatalFailure()) return;
        decks = longDecksFolder();
        ASSERT_TRUE(makeLongDeckLibrary({{"Twelve.ppt", 12}}));
    }
    // The program started, its window at the size the places are for, and the deck in the bank.
    void startWithTheDeckInTheBank() {
        ASSERT_NO_FATAL_FAILURE(startWithFirstDeckInTheBank(process, window, decks + "/Twelve.ppt.kvg"));
        // The bank's slides drawn, the first and the last (slide 12, the third row's second).
        for (const QPoint slot : {kBankFirstSlide, kBankFirstSlide + QPoint(150, 232)})
            ASSERT_TRUE(waitForPicture(window, around(slot), tvtest::kBankEmptySlot)) << "the bank's slides are not drawn";
        ASSERT_TRUE(waitForControls(window)) << "the window does not take input";
    }
    QImage grab() { return windowPicture(window); }

    QString decks;
    tvtest::ProgramProcess process;
    std::uint64_t window = 0;
};

TEST_F(DragProgram, ABankSlideCarriedOverTheLibraryTreeIsSeenThere) {
    startWithTheDeckInTheBank();
    if (HasFatalFailure()) return;
    // The window as the bank draws its first slide (the bank can be drawn again after an opening).
    QImage before;
    ASSERT_TRUE(tvtest::waitUntil([&] { return tvtest::showsSlide((before = grab()).copy(around(kBankFirstSlide))); },
                                  tvtest::kHangMs));
    const QImage slide = before.copy(around(kBankFirstSlide));
    const QImage tree = before.copy(around(kOverTree));
    ASSERT_GT(tvtest::pixelDifference(slide, tree), 10) << "the slide and the tree look alike here: nothing to tell apart";

    // Held and carried over the tree.
    ASSERT_TRUE(carry(window, kBankFirstSlide, kOverTree, 80));
    double seen = 255;
    QImage during;
    tvtest::waitUntil(
        [&] {
            during = grab();
            seen = tvtest::pixelDifference(during.copy(around(kOverTree)), slide);
            return seen < 6;
        },
        tvtest::kHangMs);
    tvtest::keepScreenshot(during, "drag-over-tree.png");
    EXPECT_LT(seen, 6) << "the slide's image is not seen over the tree (it differs from it by " << seen << ")";

    // Released over the tree: nothing is dropped, the tree is back.
    ASSERT_TRUE(xdotool({"mouseup", "1"}));
    double back = 255;
    tvtest::waitUntil(
        [&] {
            back = tvtest::pixelDifference(grab().copy(around(kOverTree)), tree);
            return back < 2;
        },
        tvtest::kHangMs);
    EXPECT_LT(back, 2) << "the tree did not come back as it was";
    // Another bank slide clicked after the release: once it is drawn selected, the program has
    // taken the release and ended whatever it started.
    const QPoint slide2 = kBankFirstSlide + QPoint(150, 0);
    ASSERT_EQ(selectedSlots(window, slotAt(slide2)), 0);
    ASSERT_TRUE(clickUntilSelected(window, slide2, slotAt(slide2)));
    EXPECT_FALSE(QFileInfo::exists(appDir + "/thumbnails/custom/thumbnail1.jpg")) << "a slide reached the show";

    process.reset();
}

// The question of Ctrl+O asked while a bank slide is held over the show: answered Cancel after the
// button is let go, the drag is over; a later click on an empty show slot adds nothing.
TEST_F(DragProgram, ADragThatAQuestionInterruptsDropsNothingLater) {
    startWithTheDeckInTheBank();
    if (HasFatalFailure()) return;

    // One slide into the show: the show now has changes to save.
    const QPoint showMiddle(550, 695), emptyShowSlot(1050, 740);
    ASSERT_TRUE(drag(window, kBankFirstSlide, showMiddle, 80));
    const QString thumbnails = appDir + "/thumbnails/custom/";
    ASSERT_TRUE(tvtest::waitUntil([&] { return QFileInfo::exists(thumbnails + "thumbnail1.jpg"); }, tvtest::kHangMs));
    // The drop ends with the show drawn and the please-wait window gone.
    ASSERT_TRUE(tvtest::waitUntil([&] { return !windowShown("Please Wait"); }, tvtest::kHangMs));
    ASSERT_TRUE(waitForPicture(window, tvtest::showSlot(1), tvtest::kShowGround)) << "the show does not draw the slide";
    ASSERT_TRUE(waitForControls(window)) << "the window does not take input";

    // The next one held over the show (the show drawing where it would drop) when Ctrl+O asks
    // about those changes.
    const QPoint slide2 = kBankFirstSlide + QPoint(150, 0);
    ASSERT_FALSE(dropPlaceShown(window));
    ASSERT_TRUE(carry(window, slide2, showMiddle, 80));
    ASSERT_TRUE(tvtest::waitUntil([&] { return dropPlaceShown(window); }, tvtest::kHangMs))
        << "the show does not draw where the carried slide would drop";
    ASSERT_TRUE(waitForFocus(window));
    ASSERT_TRUE(xdotool({"key", "ctrl+o"}));
    const std::uint64_t question = waitForWindow("UNSAVED CHANGES", tvtest::kHangMs);
    ASSERT_NE(question, 0u) << "Ctrl+O asked nothing";
    ASSERT_TRUE(xdotool({"mouseup", "1"}));
    ASSERT_TRUE(waitForFocus(question));
    ASSERT_TRUE(xdotool({"key", "Escape"}));
    ASSERT_TRUE(tvtest::waitUntil([&] { return !windowShown("UNSAVED CHANGES"); }, tvtest::kHangMs));

    ASSERT_TRUE(clickAt(window, emptyShowSlot));
    // A bank slide clicked after that click: once it is drawn selected, the program has taken the
    // click on the show and ended whatever it started.
    const QPoint slide3 = kBankFirstSlide + QPoint(300, 0);
    ASSERT_EQ(selectedSlots(window, slotAt(slide3)), 0);
    ASSERT_TRUE(clickUntilSelected(window, slide3, slotAt(slide3)));
    EXPECT_FALSE(QFileInfo::exists(thumbnails + "thumbnail2.jpg")) << "the interrupted drag's slide reached the show";

    process.reset();
}

}  // namespace
