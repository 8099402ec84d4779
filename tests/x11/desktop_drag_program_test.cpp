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
#include <QThread>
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
        QThread::msleep(1500);
        ASSERT_TRUE(tvtest::restoreFromMaximized(display(), window));
        QThread::msleep(500);
        const QString id = QString::number(window);
        ASSERT_TRUE(xdotool({"windowsize", "--sync", id, "1180", "800"}));
        ASSERT_TRUE(xdotool({"windowmove", "--sync", id, "30", "30"}));
        ASSERT_TRUE(tvtest::waitUntil([&] { return windowSize(window) == tvtest::kMainWindowSize; }, 5000))
            << "the places of this test are for another size";
        QThread::msleep(1000);
    }
    // A deck of the library tree opened into the bank by keyboard (`keys` from the tree's top),
    // once its sheet is written and the bank drawn.
    void openDeck(const QStringList& keys, const QString& deck) {
        ASSERT_TRUE(clickAt(window, kTree));
        ASSERT_TRUE(xdotool(QStringList{"key", "--delay", "150", "Home"} + keys + QStringList{"Return"}));
        ASSERT_TRUE(tvtest::waitUntil([&] { return QFileInfo::exists(longDecksFolder() + "/" + deck + ".kvg"); }, 60000))
            << deck.toStdString() << " was not opened into the bank";
        QThread::msleep(1500);
    }
    bool showHas(int slides) const {
        for (int i = 1; i <= slides; ++i)
            if (!QFileInfo::exists(appDir + QString("/thumbnails/custom/thumbnail%1.jpg").arg(i))) return false;
        return true;
    }
    // Every slide of Six.ppt dragged from the bank into the show.
    void sixSlidesIntoTheShow() {
        ASSERT_NO_FATAL_FAILURE(openDeck({"Down", "Right", "Down", "Down"}, "Six.ppt"));
        ASSERT_TRUE(clickAt(window, kBankFirstSlide));
        ASSERT_TRUE(xdotool({"key", "ctrl+a"}));
        QThread::msleep(300);
        ASSERT_TRUE(drag(window, kBankFirstSlide, kShowBelowTheSlots));
        ASSERT_TRUE(tvtest::waitUntil([&] { return showHas(6); }, 60000)) << "the six slides did not reach the show";
        QThread::msleep(1000);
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
        if (!xdotool({"keydown", "ctrl"}) || !carry(window, showSlot(pressed).center(), showSlot(to).center(), 80))
            return false;
        QThread::msleep(300);
        keepShot(QString("ctrl-drag-%1-to-%2.png").arg(pressed).arg(to));
        if (!xdotool({"mouseup", "1"}) || !xdotool({"keyup", "ctrl"})) return false;
        return tvtest::waitUntil([&] { return tvtest::pixelDifference(grab(showSlot(changes)), before) > 0.5; }, 30000);
    }
    // File > Save As under `path`, and the titles of the slides of the file read back.
    QStringList savedTitles(const QString& path) {
        if (!xdotool({"key", "--window", QString::number(window), "alt+f"})) return {"no menu"};
        QThread::msleep(400);
        if (!xdotool({"key", "a"}) || !saveAsUnprotected(path)) return {"nothing saved"};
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
    ASSERT_TRUE(clickAt(window, showSlot(2).center()));
    QThread::msleep(500);
    ASSERT_EQ(framedShowSlots(6), std::vector<int>{2});
    ASSERT_TRUE(ctrlDrag(5, 8, 4)) << "the show did not change";
    QThread::msleep(1000);
    keepShot("ctrl-drag-moved.png");
    EXPECT_EQ(savedTitles(appDir + "/library/moved.kvp"),
              QStringList({"Slide 1", "Slide 3", "Slide 4", "Slide 6", "Slide 2", "Slide 5"}));

    // Nothing selected: the slide pressed with Ctrl and carried in front of slot 4 moves alone.
    ASSERT_TRUE(clickAt(window, showSlot(12).center()));
    QThread::msleep(500);
    ASSERT_TRUE(framedShowSlots(6).empty()) << "a show slide is still selected";
    ASSERT_TRUE(ctrlDrag(1, 4, 1)) << "the show did not change";
    QThread::msleep(1000);
    EXPECT_EQ(savedTitles(appDir + "/library/alone.kvp"),
              QStringList({"Slide 3", "Slide 4", "Slide 1", "Slide 6", "Slide 2", "Slide 5"}));
}

// The window is disabled while a drop asks its question; answered from the keyboard, the pointer
// has not moved, and over the slides it is still the hand.
TEST_F(DesktopDragProgram, ThePointerOverTheSlidesAfterTheTemplateQuestionIsAnsweredFromTheKeyboard) {
    ASSERT_NO_FATAL_FAILURE(startRestored());
    // The first slide of Six.ppt into the empty show (its template comes without a question).
    ASSERT_NO_FATAL_FAILURE(openDeck({"Down", "Right", "Down", "Down"}, "Six.ppt"));
    ASSERT_TRUE(drag(window, kBankFirstSlide, kShowBelowTheSlots));
    ASSERT_TRUE(tvtest::waitUntil([&] { return showHas(1); }, 60000)) << "the slide did not reach the show";
    QThread::msleep(1000);

    // The pointers the window shows over a slide and beside the slides.
    ASSERT_TRUE(moveTo(window, showSlot(1).center()));
    QThread::msleep(300);
    ASSERT_TRUE(moveTo(window, showSlot(1).center() + QPoint(3, 0)));
    QThread::msleep(300);
    const tvtest::ShownPointer hand = tvtest::shownPointer(display());
    ASSERT_TRUE(moveTo(window, kAwayFromEverything));
    QThread::msleep(300);
    const tvtest::ShownPointer arrow = tvtest::shownPointer(display());
    ASSERT_FALSE(hand.picture.isNull()) << "the pointer cannot be read";
    ASSERT_NE(hand, arrow) << "the pointer over a slide is the one beside the slides";

    // A slide of Forty.ppt dropped on the show's first slot: the template question.
    ASSERT_NO_FATAL_FAILURE(openDeck({"Down", "Down"}, "Forty.ppt"));
    ASSERT_TRUE(drag(window, kBankFirstSlide, showSlot(1).center()));
    const std::uint64_t hint = waitForWindow("HINT", 30000);
    ASSERT_NE(hint, 0u) << "the template was not offered";
    ASSERT_TRUE(waitForFocus(hint));
    ASSERT_TRUE(xdotool({"key", "n"}));
    ASSERT_TRUE(tvtest::waitUntil([&] { return !windowShown("HINT") && showHas(2); }, 30000))
        << "the slide did not reach the show";
    QThread::msleep(1000);

    // The pointer moved over the slides, never across another window.
    ASSERT_TRUE(moveTo(window, showSlot(1).center() + QPoint(3, 0)));
    QThread::msleep(300);
    ASSERT_TRUE(moveTo(window, showSlot(2).center()));
    tvtest::ShownPointer shown;
    tvtest::waitUntil(
        [&] {
            shown = tvtest::shownPointer(display());
            return shown == hand;
        },
        3000);
    EXPECT_EQ(shown.name, hand.name);
    EXPECT_TRUE(shown == hand) << "the pointer over the slides is not the hand";
}

// A pager's button held down looks pressed while the pane pages under it, and comes up with the
// release.
TEST_F(DesktopDragProgram, APagerHeldDownLooksPressed) {
    ASSERT_NO_FATAL_FAILURE(startRestored());
    ASSERT_NO_FATAL_FAILURE(openDeck({"Down", "Right", "Down"}, "Forty.ppt"));
    const QRect counter(kBankForwardPager.left() - 130, kBankForwardPager.top(), 120, kBankForwardPager.height());
    const QImage firstPage = grab(counter);
    const QImage up = grab(kBankForwardPager);
    ASSERT_TRUE(moveTo(window, kBankForwardPager.center()));
    QThread::msleep(400);
    const QImage over = grab(kBankForwardPager);

    ASSERT_TRUE(xdotool({"mousedown", "1"}));
    QThread::msleep(250);
    const QImage held = grab(kBankForwardPager);
    const QImage pagedCounter = grab(counter);
    keepShot("pager-held.png");
    ASSERT_TRUE(xdotool({"mouseup", "1"}));
    QThread::msleep(500);
    const QImage released = grab(kBankForwardPager);

    EXPECT_GT(tvtest::pixelDifference(pagedCounter, firstPage), 1) << "the pager did not page";
    EXPECT_LT(brightness(held), brightness(up) - 3) << "the held pager looks up";
    EXPECT_GT(tvtest::pixelDifference(held, over), 3) << "the held pager looks as under the pointer";
    EXPECT_LT(tvtest::pixelDifference(released, over), 1) << "the released pager does not look as under the pointer";
}

// The scroll bars step aside while a slide is dragged, their pictures standing in their places;
// the bank paged under the drag moves the picture's thumb as it moves the bar.
TEST_F(DesktopDragProgram, TheHiddenScrollBarsPictureFollowsTheBankPagedUnderADrag) {
    ASSERT_NO_FATAL_FAILURE(startRestored());
    ASSERT_NO_FATAL_FAILURE(openDeck({"Down", "Right", "Down"}, "Forty.ppt"));
    const QImage firstSlot = grab(QRect(kBankFirstSlide - QPoint(50, 36), QSize(100, 72)));
    const QImage before = grab(kBankScrollBar);

    // The first slide held and carried a little, two wheel notches down.
    ASSERT_TRUE(carry(window, kBankFirstSlide, kBankFirstSlide + QPoint(40, 60), 80, 4));
    ASSERT_TRUE(xdotool({"click", "5"}));
    ASSERT_TRUE(xdotool({"click", "5"}));
    ASSERT_TRUE(tvtest::waitUntil(
        [&] {
            return tvtest::pixelDifference(grab(QRect(kBankFirstSlide - QPoint(50, 36), QSize(100, 72))), firstSlot) > 1;
        },
        5000))
        << "the wheel did not page the bank under the drag";
    QThread::msleep(500);
    const QImage during = grab(kBankScrollBar);
    keepShot("bank-paged-under-a-drag.png");

    // Let go over the bank: nothing is dropped, the bar itself is back.
    ASSERT_TRUE(xdotool({"mouseup", "1"}));
    QThread::msleep(800);
    const QImage after = grab(kBankScrollBar);
    ASSERT_GT(tvtest::pixelDifference(after, before), 1) << "the bar did not move with the bank";
    EXPECT_LT(tvtest::pixelDifference(during, after), 0.5) << "the bar's picture during the drag stayed where it was";
}

}  // namespace
