// Drags as a user makes them in the running program: a bank slide held
// while the wheel pages the bank under it, then let go over the show; a deck of the library tree
// carried onto the show. The slide dropped is the one picked up; the tree drag adds nothing and
// leaves the tree's highlight on the deck the bank shows.
//
// The window keeps the size its places are for without a window manager (openbox would give it
// the whole screen); what is checked happens inside the window.
//
// Set TV_SCREENSHOTS to a folder to keep the pictures taken.
#include "support/pictures.h"
#include "support/program_fixture.h"
#include "support/test_util.h"

#include <QFileInfo>
#include <QImage>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// Places in the main window (tvtest::kMainWindowSize): the bank shows five slides a row.
const QPoint kBankFirstSlide(433, 175);
const QPoint kBankPitch(150, 0), kBankRowPitch(0, 114);
const QPoint kShowMiddle(550, 695);
const QPoint kTreeSecondDeck(113, 201);
// The part of a bank slide compared: its middle.
QRect around(QPoint p) { return QRect(p.x() - 50, p.y() - 36, 100, 72); }
// A bank slot's whole place, its selection frame inside.
QRect slotAt(QPoint p) { return QRect(p.x() - 72, p.y() - 55, 144, 110); }


class DragPagingProgram : public tvtest::ProgramSuite {
protected:
    void SetUp() override {
        ProgramSuite::SetUp();
        if (HasFatalFailure()) return;
        decks = longDecksFolder();
        ASSERT_TRUE(makeLongDeckLibrary({{"Forty.ppt", 40}, {"Sixty.ppt", 60}}));
    }
    void startWithForty() {
        ASSERT_NO_FATAL_FAILURE(startWithFirstDeckInTheBank(process, window, decks + "/Forty.ppt.kvg"));
        // The bank's first page drawn whole, its first and last slots too.
        for (const QPoint slot : {kBankFirstSlide, kBankFirstSlide + kBankPitch * 4 + kBankRowPitch * 3})
            ASSERT_TRUE(waitForPicture(window, around(slot), tvtest::kBankEmptySlot)) << "the bank's first page is not drawn";
        ASSERT_TRUE(waitForControls(window)) << "the window does not take input";
    }
    QImage grab() { return windowPicture(window); }

    QString decks;
    tvtest::ProgramProcess process;
    std::uint64_t window = 0;
};

TEST_F(DragPagingProgram, ASlideCarriedAcrossAWheelNotchIsTheOneDropped) {
    ASSERT_NO_FATAL_FAILURE(startWithForty());
    const QPoint slide2 = kBankFirstSlide + kBankPitch;
    // The window as the bank draws slides 1, 2 and 7 (the bank can be drawn again after an opening).
    QImage before;
    ASSERT_TRUE(tvtest::waitUntil(
        [&] {
            before = grab();
            return tvtest::showsSlide(before.copy(around(kBankFirstSlide))) && tvtest::showsSlide(before.copy(around(slide2))) &&
                   tvtest::showsSlide(before.copy(around(slide2 + kBankRowPitch)));
        },
        tvtest::kHangMs));
    const QImage pressed = before.copy(around(slide2));
    const QImage below = before.copy(around(slide2 + kBankRowPitch));  // slide 7, in slot 2 after a notch
    ASSERT_GT(tvtest::pixelDifference(pressed, below), 0.5) << "slides 2 and 7 look alike: nothing to tell apart";

    // "Slide 2" held and carried a little, one wheel notch down, then on over the show.
    ASSERT_TRUE(carry(window, slide2, slide2 + QPoint(40, 60), 80, 4));
    ASSERT_TRUE(xdotool({"click", "5"}));
    // Slot 1 now shows slide 6: it differs from what it showed before (slide 1).
    ASSERT_TRUE(tvtest::waitUntil(
        [&] {
            return tvtest::pixelDifference(grab().copy(around(kBankFirstSlide)), before.copy(around(kBankFirstSlide))) >
                   0.5;
        },
        tvtest::kHangMs))
        << "the wheel did not page the bank under the drag";
    // Carried on over the show, and let go once the show draws where it would drop.
    ASSERT_FALSE(dropPlaceShown(window));
    ASSERT_TRUE(carry(window, slide2 + QPoint(40, 60), kShowMiddle, 80, 8));
    ASSERT_TRUE(tvtest::waitUntil([&] { return dropPlaceShown(window); }, tvtest::kHangMs))
        << "the show does not draw where the carried slide would drop";
    tvtest::keepScreenshot(grab(), "drag-across-a-wheel-notch.png");
    ASSERT_TRUE(xdotool({"mouseup", "1"}));

    const QString thumbnails = appDir + "/thumbnails/custom/";
    ASSERT_TRUE(tvtest::waitUntil([&] { return QFileInfo::exists(thumbnails + "thumbnail1.jpg"); }, tvtest::kHangMs))
        << "nothing reached the show";
    // A bank slide clicked after the drop: once it is drawn selected, the drop has ended.
    const QPoint slide3 = kBankFirstSlide + kBankPitch * 2;
    ASSERT_EQ(selectedSlots(window, slotAt(slide3)), 0);
    ASSERT_TRUE(clickUntilSelected(window, slide3, slotAt(slide3)));
    tvtest::keepScreenshot(grab(), "drag-across-a-wheel-notch-dropped.png");
    EXPECT_FALSE(QFileInfo::exists(thumbnails + "thumbnail2.jpg")) << "more than the slide picked up reached the show";
    // The slide in the show is slide 2, not the slide that came to stand in its slot.
    QImage added(thumbnails + "thumbnail1.jpg");
    ASSERT_FALSE(added.isNull());
    const QSize size = added.size();
    const auto scaled = [&](const QImage& bank) {
        return bank.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    };
    const QImage asAdded = added.copy(QRect(QPoint(0, 0), size));
    // The compared part of a bank slot is its middle: compare the same part of the thumbnail.
    const double toPressed = tvtest::pixelDifference(asAdded, scaled(before.copy(around(slide2).adjusted(-17, -14, 18, 14))));
    const double toBelow =
        tvtest::pixelDifference(asAdded, scaled(before.copy(around(slide2 + kBankRowPitch).adjusted(-17, -14, 18, 14))));
    EXPECT_LT(toPressed, toBelow) << "the show's slide looks more like slide 7 than slide 2";
}

TEST_F(DragPagingProgram, ADeckCarriedFromTheTreeOntoTheShowLeavesTheHighlightOnTheBanksDeck) {
    ASSERT_NO_FATAL_FAILURE(startWithForty());
    const std::optional<int> bankRow = selectedTreeRow(window);
    ASSERT_TRUE(bankRow.has_value()) << "the opened deck is not highlighted";
    QImage bankBefore;
    ASSERT_TRUE(tvtest::waitUntil([&] { return tvtest::showsSlide(bankBefore = grab().copy(around(kBankFirstSlide))); },
                                  tvtest::kHangMs));

    ASSERT_TRUE(drag(window, kTreeSecondDeck, kShowMiddle, 80));
    // A bank slide clicked after the release: once it is drawn selected, the program has taken the
    // release and ended whatever it started.
    const QPoint slide2 = kBankFirstSlide + kBankPitch;
    ASSERT_EQ(selectedSlots(window, slotAt(slide2)), 0);
    ASSERT_TRUE(clickUntilSelected(window, slide2, slotAt(slide2)));
    tvtest::keepScreenshot(grab(), "tree-deck-onto-the-show.png");
    EXPECT_EQ(selectedTreeRow(window), bankRow) << "the highlight left the deck the bank shows";
    EXPECT_LT(tvtest::pixelDifference(grab().copy(around(kBankFirstSlide)), bankBefore), 2) << "the bank changed";
    EXPECT_FALSE(QFileInfo::exists(appDir + "/thumbnails/custom/thumbnail1.jpg")) << "a slide reached the show";
}

}  // namespace
