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
    // Into the library tree (its empty part), then these keys.
    bool treeKeys(std::uint64_t main, const QStringList& keys) {
        return clickAt(main, {150, 420}) && xdotool(QStringList{"key", "--delay", "150"} + keys);
    }

    // Pixels of the picture darker than mid-grey: the letters of a window's text.
    static int darkPixels(const QImage& picture) {
        int n = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) n += qGray(picture.pixel(x, y)) < 100;
        return n;
    }

    // Covers `area` of the window with a red window of another client for a moment, then takes it
    // away; returns what the area showed while covered.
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
        XMapRaised(d, over);
        XSync(d, False);
        QThread::msleep(150);
        const QImage covered = windowPicture(window, area);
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
        return tvtest::waitUntil([&] { return QFileInfo::exists(folder + "/" + decks[deck] + ".kvg"); }, 60000);
    };

    constexpr int kOpenDelayMs = 4000;
    tvtest::ProgramStart how;
    how.env << "TESSAVUE_SLOW_OPEN_MS=" + QString::number(kOpenDelayMs);
    auto p = start(how);
    const std::uint64_t main = waitForWindow(tvtest::kMainWindowTitle);
    ASSERT_NE(main, 0u);
    QThread::msleep(1500);
    const QSize size = windowSize(main);
    ASSERT_FALSE(size.isEmpty());
    // The bank's slides, and the strip above them with the caption and the slide counter.
    const QRect bank(size.width() * 35 / 100, size.height() * 20 / 100, size.width() * 60 / 100,
                     size.height() * 40 / 100);
    const QRect caption(size.width() * 28 / 100, size.height() * 10 / 100, size.width() * 67 / 100,
                        size.height() * 3 / 100);

    // The first two decks, each opened for the first time (slowly); then the first again.
    ASSERT_TRUE(treeKeys(main, {"Home", "Down", "Right"}));
    const std::optional<int> folderRow = selectedTreeRow(main);
    ASSERT_TRUE(xdotool({"key", "Down"}));
    const std::optional<int> firstRow = selectedTreeRow(main);
    ASSERT_TRUE(folderRow && firstRow && *firstRow > *folderRow);
    const int secondRow = *firstRow + (*firstRow - *folderRow);  // the second deck's row
    ASSERT_TRUE(xdotool({"key", "Return"}));
    QElapsedTimer sinceOpened;
    sinceOpened.start();
    // The window is up long before the engine's open ends (the thumbnails only follow it), with
    // its message painted: dark letters on its light face.
    const std::uint64_t wait = waitForWindow("Please Wait", kOpenDelayMs / 2);
    ASSERT_NE(wait, 0u) << "no please-wait window while the engine opened the deck";
    const qint64 waitShownAfter = sinceOpened.elapsed();
    RecordProperty("pleaseWaitShownAfterMs", int(waitShownAfter));
    const QSize waitSize = windowSize(wait);
    const QRect waitFace(0, 0, waitSize.width(), waitSize.height() / 2);
    QImage painted;
    for (QElapsedTimer t; !t.isValid() || t.elapsed() < 1000; QThread::msleep(20)) {
        if (!t.isValid()) t.start();
        painted = windowPicture(wait, waitFace);
        if (darkPixels(painted) > 30) break;
    }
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
    QThread::msleep(800);
    EXPECT_FALSE(windowShown("Please Wait"));
    EXPECT_EQ(selectedTreeRow(main), firstRow) << "a click made during the opening was taken up after it";
    const QImage firstBank = windowPicture(main, bank), firstCaption = windowPicture(main, caption);
    ASSERT_FALSE(firstBank.isNull());
    ASSERT_TRUE(treeKeys(main, {"Down", "Return"}));
    ASSERT_TRUE(sheetMade(1));
    QThread::msleep(800);
    ASSERT_GT(tvtest::pixelDifference(windowPicture(main, bank), firstBank), 5) << "the two decks' banks look alike";
    ASSERT_GT(tvtest::pixelDifference(windowPicture(main, caption), firstCaption), 0.5) << "the two decks' captions look alike";

    ASSERT_TRUE(treeKeys(main, {"Up"}));
    ASSERT_TRUE(xdotool({"key", "Return"}));
    QElapsedTimer sinceKey;
    sinceKey.start();
    qint64 shownAfter = -1;
    // Whatever shows before the engine's delayed open can have returned comes from the sheet.
    while (sinceKey.elapsed() < kOpenDelayMs) {
        // The time the screen was read, not the time the comparison ended.
        const qint64 readAt = sinceKey.elapsed();
        const QImage nowBank = windowPicture(main, bank), nowCaption = windowPicture(main, caption);
        if (tvtest::pixelDifference(nowBank, firstBank) < 3 && tvtest::pixelDifference(nowCaption, firstCaption) < 0.5) {
            shownAfter = readAt;
            break;
        }
        QThread::msleep(1);
    }
    RecordProperty("cachedBankShownAfterMs", int(shownAfter));
    ASSERT_GE(shownAfter, 0) << "the cached deck's bank and caption did not appear while the engine opened it";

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
    ASSERT_TRUE(p->waitForFinished(30000));
    EXPECT_EQ(p->exitCode(), 0);
}

}  // namespace
