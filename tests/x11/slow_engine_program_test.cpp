// The program with an engine made slow on purpose (TESSAVUE_SLOW_OPEN_MS): what is on the screen
// while the engine still works.
#include "support/pictures.h"
#include "support/program_fixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QThread>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
// Xlib's macros clash with names in GoogleTest: include it last.
#include <X11/Xlib.h>

namespace {

class SlowEngineProgramTest : public tvtest::ProgramSuite {
protected:
    // Into the library tree (its empty part: focusTree), then these keys, each once the one
    // before is drawn (treeKeys).
    bool keysIntoTree(std::uint64_t main, const QStringList& keys) { return focusTree(main) && treeKeys(main, keys); }

    // Pixels of a picture of the bank that are neither its ground nor an empty slot: slides drawn.
    static int slidePixels(const QImage& picture) { return tvtest::bankSlidePixelsIn(picture); }

    // Pixels of the picture darker than mid-grey: the letters of a window's text.
    static int darkPixels(const QImage& picture) {
        int n = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) n += qGray(picture.pixel(x, y)) < 100;
        return n;
    }

    // Covers `area` of the window with a red window of another client until the area shows
    // something else than it did, then takes it away; returns what the area showed while covered.
    QImage coverForAMoment(std::uint64_t window, const QRect& area) {
        Display* d = XOpenDisplay(server->display().toLocal8Bit().constData());
        if (!d) return {};
        int x = 0, y = 0;
        Window child = 0;
        XTranslateCoordinates(d, window, DefaultRootWindow(d), area.x(), area.y(), &x, &y, &child);
        XSetWindowAttributes cover;
        cover.override_redirect = True;
        cover.background_pixel = 0xff0000;
        const Window over =
            XCreateWindow(d, DefaultRootWindow(d), x, y, unsigned(area.width()), unsigned(area.height()), 0,
                          CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &cover);
        const QImage uncovered = windowPicture(window, area);
        XMapRaised(d, over);
        XSync(d, False);
        // Read once the area shows the cover, or once the window has gone (nothing to cover).
        QImage covered;
        tvtest::waitUntil(
            [&] {
                XWindowAttributes a;
                if (!XGetWindowAttributes(d, Window(window), &a) || a.map_state != IsViewable) return true;
                covered = windowPicture(window, area);
                return !covered.isNull() && tvtest::pixelDifference(covered, uncovered) > 20;
            },
            tvtest::kHangMs);
        XUnmapWindow(d, over);
        XDestroyWindow(d, over);
        XSync(d, False);
        XCloseDisplay(d);
        return covered;
    }
};

// A small deck opened for the first time while the engine takes seconds to open it: the
// please-wait window comes up while the engine still opens, painted, and paints again what
// another window uncovered; a click on another deck of the tree meanwhile is not taken up once
// the opening is done. A deck whose thumbnails are cached is on screen at once (bank and
// caption) although the engine takes seconds to open it, and the window repaints what another
// window uncovered while the engine is still busy with that open.
TEST_F(SlowEngineProgramTest, ASlowOpeningShowsThePleaseWaitWindowAndACachedDeckIsOnScreenAtOnce) {
    const QString folder = appDir + "/library/Powerpoint Presentations";
    ASSERT_TRUE(makeDecks(folder));
    const QStringList decks = QDir(folder).entryList({"*.ppt"}, QDir::Files, QDir::Name);
    ASSERT_GE(decks.size(), 2);
    ASSERT_TRUE(useLibraryRoot(appDir + "/library"));
    const auto sheetMade = [&](int deck) {
        return tvtest::waitUntil([&] { return QFileInfo::exists(folder + "/" + decks[deck] + ".kvg"); }, tvtest::kHangMs);
    };

    // What this test proves is timed: the engine's open cannot return before kOpenDelayMs after
    // the key that asked for it, so what the screen shows before then shows while the engine is
    // busy. Those bounds are that proof, not waits for readiness; everything else waits for states.
    constexpr int kOpenDelayMs = 8000;
    tvtest::ProgramStart how;
    how.env << "TESSAVUE_SLOW_OPEN_MS=" + QString::number(kOpenDelayMs);
    auto p = start(how);
    const std::uint64_t main = waitForWindow(tvtest::kMainWindowTitle);
    ASSERT_NE(main, 0u);
    ASSERT_TRUE(waitForTreeRows(main));
    const QSize size = windowSize(main);
    ASSERT_FALSE(size.isEmpty());
    // The bank's slides, and the strip above them with the caption and the slide counter.
    const QRect bank(size.width() * 35 / 100, size.height() * 20 / 100, size.width() * 60 / 100,
                     size.height() * 40 / 100);
    const QRect caption(size.width() * 28 / 100, size.height() * 10 / 100, size.width() * 67 / 100,
                        size.height() * 3 / 100);

    // The first two decks, each opened for the first time (slowly); then the first again.
    // The folder selected and opened (its decks drawn below it), then its first deck selected.
    const std::size_t rowsBefore = treeRows(main).size();
    ASSERT_TRUE(keysIntoTree(main, {"Home", "Down", "Right"}));
    std::optional<int> folderRow;
    ASSERT_TRUE(tvtest::waitUntil(
        [&] {
            return treeRows(main).size() >= rowsBefore + std::size_t(decks.size()) &&
                   (folderRow = selectedTreeRow(main)).has_value();
        },
        tvtest::kHangMs))
        << "the folder is not drawn selected and open";
    ASSERT_TRUE(xdotool({"key", "Down"}));
    std::optional<int> firstRow;
    ASSERT_TRUE(tvtest::waitUntil([&] { return (firstRow = selectedTreeRow(main)) > folderRow; }, tvtest::kHangMs))
        << "the first deck is not drawn selected";
    ASSERT_TRUE(folderRow && firstRow && *firstRow > *folderRow);
    const int secondRow = *firstRow + (*firstRow - *folderRow);  // the second deck's row
    ASSERT_TRUE(xdotool({"key", "Return"}));
    QElapsedTimer sinceOpened;
    sinceOpened.start();
    // The window is up before the engine's open ends (the thumbnails only follow it, the sheet
    // last), with its message painted: dark letters on its light face.
    const QString firstSheet = folder + "/" + decks[0] + ".kvg";
    std::uint64_t wait = 0;
    ASSERT_TRUE(tvtest::waitUntil([&] { return (wait = waitForWindow("Please Wait", 0)) || QFileInfo::exists(firstSheet); },
                                  tvtest::kHangMs));
    ASSERT_NE(wait, 0u) << "no please-wait window while the engine opened the deck";
    const qint64 waitShownAfter = sinceOpened.elapsed();
    RecordProperty("pleaseWaitShownAfterMs", int(waitShownAfter));
    EXPECT_LT(waitShownAfter, kOpenDelayMs) << "the please-wait window came after the engine's open could have ended";
    const QSize waitSize = windowSize(wait);
    const QRect waitFace(0, 0, waitSize.width(), waitSize.height() / 2);
    QImage painted;
    tvtest::waitUntil([&] { return darkPixels(painted = windowPicture(wait, waitFace)) > 30 || !windowShown("Please Wait"); },
                      tvtest::kHangMs);
    ASSERT_GT(darkPixels(painted), 30) << "the please-wait window shows no message";
    // Covered by another window for a moment, then uncovered: its face and message are painted
    // again before the engine's open can have ended (kOpenDelayMs after the key at the least).
    const QImage waitCovered = coverForAMoment(wait, waitFace);
    EXPECT_GT(tvtest::pixelDifference(waitCovered, painted), 20) << "the covering window did not cover the please-wait window";
    const auto redPixels = [](const QImage& picture) {
        int n = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) n += picture.pixelColor(x, y) == QColor(Qt::red);
        return n;
    };
    qint64 waitRepaintedAfter = -1;
    while (sinceOpened.elapsed() < kOpenDelayMs - 200) {
        const qint64 readAt = sinceOpened.elapsed();
        const QImage now = windowPicture(wait, waitFace);
        if (!now.isNull() && redPixels(now) == 0 && darkPixels(now) > 30) {
            waitRepaintedAfter = readAt;
            break;
        }
        QThread::msleep(5);
    }
    RecordProperty("pleaseWaitRepaintedAfterMs", int(waitRepaintedAfter));
    EXPECT_GE(waitRepaintedAfter, 0) << "the uncovered please-wait window was not repainted while the engine opened "
                                     << "(it came up " << waitShownAfter << " ms after the key)";
    // The user clicks the second deck while the window is up: the busy window drops the click.
    ASSERT_TRUE(clickAt(main, {150, secondRow}));
    ASSERT_TRUE(sheetMade(0));
    // The first deck's bank as the program leaves it once the opening is over: its slides drawn
    // (the picture taken is the one looked at), the window taking input again.
    ASSERT_TRUE(waitForBankSlides(main)) << "the first deck's slides are not drawn";
    QImage firstBank, firstCaption;
    ASSERT_TRUE(tvtest::waitUntil(
        [&] {
            if (!controlsEnabled(main) || windowShown("Please Wait")) return false;
            firstBank = windowPicture(main, bank);
            firstCaption = windowPicture(main, caption);
            return slidePixels(firstBank) > 5000;
        },
        tvtest::kHangMs))
        << "the first deck's slides are not drawn";
    // The bank's first slide clicked after the opening: once it is drawn selected, the program
    // has taken every input made before, the click on the second deck too.
    const QPoint bankFirstSlide(433, 175);
    ASSERT_TRUE(clickUntilSelected(main, bankFirstSlide, QRect(bankFirstSlide - QPoint(72, 55), QSize(144, 110))));
    EXPECT_EQ(selectedTreeRow(main), firstRow) << "a click made during the opening was taken up after it";
    ASSERT_TRUE(keysIntoTree(main, {"Down", "Return"}));
    ASSERT_TRUE(sheetMade(1));
    // The second deck's bank and caption drawn, and the program idle again.
    ASSERT_TRUE(tvtest::waitUntil(
        [&] {
            return tvtest::pixelDifference(windowPicture(main, bank), firstBank) > 5 &&
                   tvtest::pixelDifference(windowPicture(main, caption), firstCaption) > 0.5 &&
                   !windowShown("Please Wait");
        },
        tvtest::kHangMs))
        << "the second deck's bank and caption are not drawn, or look as the first deck's";

    ASSERT_TRUE(keysIntoTree(main, {"Up"}));
    ASSERT_TRUE(xdotool({"key", "Return"}));
    QElapsedTimer sinceKey;
    sinceKey.start();
    qint64 shownAfter = -1;
    double bankDiff = 255, captionDiff = 255;
    QImage nowBank;
    // Whatever shows before the engine's delayed open can have returned comes from the sheet.
    while (sinceKey.elapsed() < kOpenDelayMs) {
        // The time the screen was read, not the time the comparison ended.
        const qint64 readAt = sinceKey.elapsed();
        nowBank = windowPicture(main, bank);
        const QImage nowCaption = windowPicture(main, caption);
        bankDiff = tvtest::pixelDifference(nowBank, firstBank);
        captionDiff = tvtest::pixelDifference(nowCaption, firstCaption);
        if (bankDiff < 3 && captionDiff < 0.5) {
            shownAfter = readAt;
            break;
        }
        QThread::msleep(1);
    }
    RecordProperty("cachedBankShownAfterMs", int(shownAfter));
    if (shownAfter < 0) {
        tvtest::keepScreenshot(firstBank, "slow-first-bank.png");
        tvtest::keepScreenshot(nowBank, "slow-cached-bank.png");
    }
    ASSERT_GE(shownAfter, 0) << "the cached deck's bank and caption did not appear while the engine opened it (the "
                             << "bank differs from the first by " << bankDiff << ", the caption by " << captionDiff << ")";

    // Another window over the bank, then away: the bank is painted again before the engine's
    // open (kOpenDelayMs after the key at the least) can have returned.
    const QImage covered = coverForAMoment(main, bank);
    EXPECT_GT(tvtest::pixelDifference(covered, firstBank), 20) << "the covering window did not cover the bank";
    qint64 repaintedAfter = -1;
    while (sinceKey.elapsed() < kOpenDelayMs - 500) {
        if (tvtest::pixelDifference(windowPicture(main, bank), firstBank) < 3) {
            repaintedAfter = sinceKey.elapsed();
            break;
        }
        QThread::msleep(5);
    }
    EXPECT_GE(repaintedAfter, 0) << "the uncovered bank was not repainted while the engine was busy";

    ASSERT_TRUE(closeWindow(main));
    ASSERT_TRUE(p->waitForFinished(tvtest::kHangMs));
    EXPECT_EQ(p->exitCode(), 0);
}

}  // namespace
