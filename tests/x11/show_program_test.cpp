// The show as a user builds it: a first click on a folder offering the Add buttons, a deck on a
// read-only share opened into the bank and dragged
// into the show, a run of show slides chosen with Shift and one taken out with Ctrl, the chosen
// slides removed, then a slide of another deck added with its template and every show picture
// made again at the show's size.
//
// Set TV_SCREENSHOTS to a folder to keep pictures of the window at each step.
#include "support/program_fixture.h"
#include "support/small_volume.h"
#include "support/test_util.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <gtest/gtest.h>

namespace {

using tvtest::kAddPptPicture;
using tvtest::meanDifference;
using tvtest::redPixels;
using tvtest::showSlot;

// Places in the main window (tvtest::kMainWindowSize).
const QPoint kTree(150, 420);
const QPoint kTreeFirstFolder(100, 165);
const QPoint kAddWord(367, 45);
const QPoint kBankFirstSlide(433, 178), kBankSecondSlide(585, 178);
const QPoint kShowFirstRowEnd(550, 661);  // an empty slot of the show's first row
const QPoint kShowBelowTheSlots(550, 695);
// The bank's area, where slide pictures are bright and the empty panel is dark.
const QRect kBankArea(360, 120, 770, 480);
// The selection frame.
const QRgb kFrameRed = qRgb(255, 0, 0);

// Which of the show's first six slots a picture of the window draws framed as selected.
std::vector<bool> framedSlots(const QImage& shot) {
    std::vector<bool> frames;
    for (int k = 1; k <= 6; ++k) {
        const QRect r = showSlot(k);
        frames.push_back(shot.pixel(r.left(), r.center().y()) == kFrameRed &&
                         shot.pixel(r.center().x(), r.top()) == kFrameRed);
    }
    return frames;
}

int brightPixels(const QImage& picture) {
    int bright = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb px = picture.pixel(x, y);
            if (qRed(px) > 220 && qGreen(px) > 220 && qBlue(px) > 220) ++bright;
        }
    return bright;
}

class ShowProgram : public tvtest::ProgramSuite {
protected:
    void SetUp() override {
        ProgramSuite::SetUp();
        if (HasFatalFailure()) return;
        decks = appDir + "/library/Decks";
        archive = appDir + "/library/Archive";
        ASSERT_TRUE(makeDecks(decks));
        ASSERT_TRUE(QDir().mkpath(archive));
        // A share the user may read and not write: a read-only mount (file permissions do not
        // stop root).
        share = std::make_unique<tvtest::SmallVolume>(4096, archive);
        if (!share->available()) GTEST_SKIP() << "mounting a read-only share needs root";
        ASSERT_TRUE(QFile::copy(decks + "/Product Tour.ppt", archive + "/Product Tour.ppt"));
        ASSERT_TRUE(share->makeReadOnly());
        ASSERT_TRUE(useLibraryRoot(appDir + "/library"));
    }
    void TearDown() override {
        process.reset();  // the program lets go of the share before it is unmounted
        share.reset();
        ProgramSuite::TearDown();
    }

    bool moveTo(QPoint at) { return ProgramSuite::moveTo(window, at); }
    // A left click at `at`, with `modifier` ("shift", "ctrl") held when given.
    bool clickWith(QPoint at, const QString& modifier = {}) {
        if (!moveTo(at)) return false;
        if (modifier.isEmpty()) return xdotool({"click", "1"});
        return xdotool({"keydown", modifier, "click", "1", "keyup", modifier});
    }
    QImage grab() { return windowPicture(window).convertToFormat(QImage::Format_RGB32); }
    void keepShot(const QString& name) {
        tvtest::keepScreenshot(grab(), name);
    }
    // Whether the show's first six slots come to be drawn framed as `expected`; `frames` the last seen.
    bool waitForFrames(const std::vector<bool>& expected, std::vector<bool>& frames) {
        return tvtest::waitUntil([&] { return (frames = framedSlots(grab())) == expected; }, tvtest::kHangMs);
    }
    QStringList showPictures() const {
        return QDir(appDir + "/thumbnails/custom").entryList({"*.jpg"}, QDir::Files, QDir::Name);
    }

    QString decks, archive;
    std::unique_ptr<tvtest::SmallVolume> share;
    tvtest::ProgramProcess process;
    std::uint64_t window = 0;
};

TEST_F(ShowProgram, AReadOnlyDeckShiftAndCtrlInTheShowAndTheShowPicturesAfterATemplate) {
    QFile original(decks + "/Product Tour.ppt");
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray deckBytes = original.readAll();

    process = start();
    window = waitForWindow(tvtest::kMainWindowTitle, tvtest::kHangMs);
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(tvtest::waitUntil([&] { return grab().size() == tvtest::kMainWindowSize; }, tvtest::kHangMs));
    ASSERT_TRUE(waitForTreeRows(window)) << "the library tree was not filled";
    ASSERT_EQ(grab().size(), tvtest::kMainWindowSize) << "the places of this test are for another size";
    ASSERT_LT(brightPixels(grab().copy(kBankArea)), 200) << "the bank is not empty at the start";

    // The first click into the window, on a folder, offers the Add buttons; an import dialog
    // closed again leaves them offered.
    ASSERT_EQ(redPixels(grab().copy(kAddPptPicture)), 0) << "Add PPT is offered before a folder is chosen";
    ASSERT_TRUE(clickWith(kTreeFirstFolder));
    EXPECT_TRUE(tvtest::waitUntil([&] { return redPixels(grab().copy(kAddPptPicture)) > 20; }, tvtest::kHangMs))
        << "a first click on a folder did not offer the Add buttons";
    // The window's activation follows that click: once the window has the keyboard, an Add
    // button pressed after it still acts (its dialog comes), and once the dialog has closed (the
    // toolbar is drawn grey while it is up) Add PPT is still drawn red.
    ASSERT_TRUE(waitForFocus(window));
    ASSERT_TRUE(clickWith(kAddWord));
    const std::uint64_t importWord = waitForWindow("Import Word Document", tvtest::kHangMs);
    EXPECT_NE(importWord, 0u) << "the window's activation took the Add buttons back: Add Word did not act";
    if (importWord) {
        ASSERT_TRUE(waitForFocus(importWord));
        ASSERT_TRUE(xdotool({"key", "Escape"}));
        EXPECT_TRUE(tvtest::waitUntil([&] { return !windowShown("Import Word Document"); }, tvtest::kHangMs));
        EXPECT_TRUE(tvtest::waitUntil([&] { return redPixels(grab().copy(kAddPptPicture)) > 20; }, tvtest::kHangMs))
            << "the window's activation took the Add buttons back";
        // Add PPT pressed after that still acts: its dialog comes, and Escape closes it.
        ASSERT_TRUE(clickWith(kAddPptPicture.center()));
        const std::uint64_t importPpt = waitForWindow("Import Powerpoint Presentation", tvtest::kHangMs);
        EXPECT_NE(importPpt, 0u) << "closing the import dialog took the Add buttons back: Add PPT did not act";
        if (importPpt) {
            ASSERT_TRUE(waitForFocus(importPpt));
            ASSERT_TRUE(xdotool({"key", "Escape"}));
            EXPECT_TRUE(
                tvtest::waitUntil([&] { return !windowShown("Import Powerpoint Presentation"); }, tvtest::kHangMs));
        }
    }

    // The deck on the read-only share (the tree: the root, "Archive", opened, its deck).
    ASSERT_TRUE(focusTree(window, kTree));
    ASSERT_TRUE(treeKeys(window, {"Home", "Down", "Right", "Down", "Return"}));
    EXPECT_TRUE(tvtest::waitUntil(
        [&] { return brightPixels(grab().copy(kBankArea)) > 20000 && !windowShown("Please Wait"); }, tvtest::kHangMs))
        << "the read-only deck's slides are not in the bank";
    EXPECT_FALSE(windowShown("INVALID PRESENTATION"));
    keepShot("show-readonly-deck-in-bank.png");
    QFile shared(archive + "/Product Tour.ppt");
    ASSERT_TRUE(shared.open(QIODevice::ReadOnly));
    EXPECT_EQ(shared.readAll(), deckBytes) << "the deck on the share changed";

    // All six of its slides into the show.
    // The click selects the first slide, and Ctrl+A the rest: each drawn before the next step.
    ASSERT_TRUE(clickWith(kBankFirstSlide));
    ASSERT_TRUE(waitForSelectedSlots(window, 1, kBankArea)) << "the click did not select the bank's first slide";
    ASSERT_TRUE(xdotool({"key", "ctrl+a"}));
    ASSERT_TRUE(waitForSelectedSlots(window, 6, kBankArea)) << "Ctrl+A did not select the bank's six slides";
    ASSERT_TRUE(drag(window, kBankFirstSlide, kShowBelowTheSlots));
    ASSERT_TRUE(tvtest::waitUntil([&] { return showPictures().size() == 6; }, tvtest::kHangMs))
        << "the six slides did not reach the show: " << showPictures().join(", ").toStdString();
    ASSERT_TRUE(waitForPicture(window, showSlot(6), tvtest::kShowGround)) << "the show does not draw its sixth slide";
    ASSERT_TRUE(tvtest::waitUntil([&] { return !windowShown("Please Wait"); }, tvtest::kHangMs));

    // Slide 1, Shift on slide 4 (the run 1 to 4), Ctrl on slide 2 (taken out again).
    std::vector<bool> frames;
    ASSERT_TRUE(clickWith(showSlot(1).center()));
    ASSERT_TRUE(waitForFrames({true, false, false, false, false, false}, frames)) << "a click did not select slide 1";
    ASSERT_TRUE(clickWith(showSlot(4).center(), "shift"));
    ASSERT_TRUE(waitForFrames({true, true, true, true, false, false}, frames)) << "Shift did not select the run 1 to 4";
    ASSERT_TRUE(clickWith(showSlot(2).center(), "ctrl"));
    waitForFrames({true, false, true, true, false, false}, frames);
    EXPECT_EQ(frames, (std::vector<bool>{true, false, true, true, false, false}))
        << "the show's selection frames after a click, Shift and Ctrl";
    keepShot("show-shift-and-ctrl.png");

    // Delete removes the three chosen slides, and only them.
    ASSERT_TRUE(moveTo(showSlot(5).center()));
    ASSERT_TRUE(xdotool({"key", "Delete"}));
    const std::uint64_t remove = waitForWindow("REMOVE SLIDES", tvtest::kHangMs);
    ASSERT_NE(remove, 0u);
    ASSERT_TRUE(waitForFocus(remove));
    ASSERT_TRUE(xdotool({"key", "Return"}));
    EXPECT_TRUE(tvtest::waitUntil([&] { return !windowShown("REMOVE SLIDES"); }, tvtest::kHangMs));
    EXPECT_TRUE(tvtest::waitUntil(
        [&] { return showPictures() == QStringList({"thumbnail2.jpg", "thumbnail5.jpg", "thumbnail6.jpg"}); },
        tvtest::kHangMs))
        << showPictures().join(", ").toStdString();
    // The show draws its three slides and no fourth, and the program takes input again.
    EXPECT_TRUE(tvtest::waitUntil(
        [&] {
            const QImage shot = grab();
            return brightPixels(shot.copy(showSlot(3))) > 300 && brightPixels(shot.copy(showSlot(4))) < 50 &&
                   !windowShown("Please Wait");
        },
        tvtest::kHangMs))
        << "the show does not draw its three slides";

    // A slide of another deck: the tree's "Decks" (below the open "Archive"), its first deck.
    ASSERT_TRUE(focusTree(window, kTree));
    ASSERT_TRUE(treeKeys(window, {"Home", "Down", "Down", "Down", "Right", "Down", "Return"}));
    ASSERT_TRUE(tvtest::waitUntil([&] { return QFileInfo::exists(decks + "/Company Overview.ppt.kvg"); }, tvtest::kHangMs))
        << "the second deck was not opened";
    // Its sheet is written just before the bank is drawn: the drag starts from a painted slot.
    ASSERT_TRUE(tvtest::waitUntil(
        [&] {
            return brightPixels(grab().copy(QRect(kBankSecondSlide - QPoint(40, 30), QSize(80, 60)))) > 1500 &&
                   !windowShown("Please Wait");
        },
        tvtest::kHangMs))
        << "the second deck's slides are not in the bank";
    ASSERT_TRUE(drag(window, kBankSecondSlide, kShowFirstRowEnd));
    // The template is offered; the drag has left the window by then.
    const std::uint64_t hint = waitForWindow("HINT", tvtest::kHangMs);
    ASSERT_NE(hint, 0u);
    {
        // The question's window may reach the screen a moment before the window under it has
        // repainted; the repaint follows without any other input.
        int overShow = 0, inSlot = 0;
        tvtest::waitUntil(
            [&] {
                const QImage asked = grab();
                overShow = brightPixels(asked.copy(QRect(kShowFirstRowEnd - QPoint(20, 20), QSize(40, 40))));
                inSlot = brightPixels(asked.copy(QRect(kBankSecondSlide - QPoint(40, 30), QSize(80, 60))));
                return overShow < 100 && inSlot > 1500;
            },
            tvtest::kHangMs);
        EXPECT_LT(overShow, 100) << "the drag image still stands over the show";
        EXPECT_GT(inSlot, 1500) << "the dragged bank slot is still empty";
        keepShot("show-template-question.png");
    }
    ASSERT_TRUE(waitForFocus(hint));
    ASSERT_TRUE(xdotool({"key", "Return"}));  // Yes
    ASSERT_TRUE(tvtest::waitUntil([&] { return showPictures().size() == 4; }, tvtest::kHangMs))
        << showPictures().join(", ").toStdString();

    // Every picture of the show, made again after the template, is at the show's size and is
    // the one the show's slot shows: the whole slide, not a corner of a larger picture. The
    // pictures are made again one after another and the show drawn after them: once the please-
    // wait window has gone, the show's four slots each show one of the four pictures.
    const auto bestDifference = [&](const QImage& shot, const QStringList& pictures, int k) {
        const QImage onScreen = shot.copy(showSlot(k));
        double best = 255;
        for (const QString& name : pictures)
            best = std::min(best, meanDifference(onScreen, QImage(appDir + "/thumbnails/custom/" + name)
                                                               .convertToFormat(QImage::Format_RGB32)));
        return best;
    };
    QImage shot;
    QStringList pictures;
    tvtest::waitUntil(
        [&] {
            if (windowShown("Please Wait")) return false;
            shot = grab();
            pictures = showPictures();
            for (int k = 1; k <= 4; ++k)
                if (bestDifference(shot, pictures, k) >= 6) return false;
            return true;
        },
        tvtest::kHangMs);
    keepShot("show-after-template.png");
    for (const QString& name : pictures) {
        const QImage picture = QImage(appDir + "/thumbnails/custom/" + name).convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(picture.size(), tvtest::kShowSlotSize) << name.toStdString();
    }
    for (int k = 1; k <= 4; ++k)
        EXPECT_LT(bestDifference(shot, pictures, k), 6) << "show slot " << k << " shows none of the show's pictures";
}

}  // namespace
