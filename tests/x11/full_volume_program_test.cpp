// A show saved where there is no room for it, as a user does it in the program on a desktop with a
// window manager: a deck of large pictures opened from the tree, its slide dragged into the show,
// File > Save As to a folder on a small volume, as a ".ppt" and as a ".kvp". The volume has more
// free once the failed write is cleared (1.4 MB) than the program's guess of a nearly full volume,
// and still the error says the disk was full. Nothing of the save is left there.
//
// Set TV_SCREENSHOTS to a folder to keep pictures of the screen at each step.
#include "core/settings.h"
#include "platform/office/engine_factory.h"
#include "support/pictures.h"
#include "support/program_fixture.h"
#include "support/small_volume.h"
#include "support/test_util.h"
#include "support/window_manager.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <gtest/gtest.h>

namespace {

using tvtest::kHangMs;

class FullVolumeProgram : public tvtest::OnDesktop<tvtest::XServer, tvtest::ProgramSuite, 1280, 900> {
protected:
    void SetUp() override {
        OnDesktop::SetUp();
        if (HasFatalFailure()) return;
        decks = appDir + "/library/Decks";
        ASSERT_TRUE(QDir().mkpath(decks));
        ASSERT_TRUE(useLibraryRoot(appDir + "/library"));
        ASSERT_TRUE(keepFirstRunWindowSize());
        makePictureDeck(decks + "/Pictures.ppt");
    }

    // One slide of four pictures of noise, which no compression shrinks: about 4 MB.
    void makePictureDeck(const QString& path) {
        auto engine = tv::office::createLibreOfficeEngine(folder.path() + "/maker");
        ASSERT_TRUE(engine->start());
        const auto p = engine->add();
        ASSERT_TRUE(p.ok());
        ASSERT_TRUE(engine->setSlideSize(*p, tv::office::kSlideSizeOnScreen));
        ASSERT_TRUE(engine->addSlide(*p, 1));
        QImage noise = tvtest::noisePicture(QSize(1200, 900), 4242);
        for (int k = 0; k < 4; ++k) {
            noise.setPixel(k, 0, qRgb(k, k, k));
            const QString png = folder.path() + QString("/noise%1.png").arg(k);
            ASSERT_TRUE(noise.save(png));
            ASSERT_TRUE(engine->addPicture(*p, 1, png, QRectF(40 + 150 * k, 100 + 60 * k, 300, 225)));
        }
        ASSERT_TRUE(engine->saveAs(*p, path));
        (void)engine->quit();
        ASSERT_GT(QFileInfo(path).size(), 2 * 1024 * 1024);
    }

    QString decks;
};

TEST_F(FullVolumeProgram, ASaveWithoutRoomSaysTheDiskIsFull) {
    const QString small = appDir + "/stick";
    ASSERT_TRUE(QDir().mkpath(small));
    tvtest::SmallVolume volume(1400, small);
    if (!volume.available()) GTEST_SKIP() << "a small volume cannot be mounted here";

    auto process = start();
    const std::uint64_t main = waitForWindow(tvtest::kMainWindowTitle, kHangMs);
    ASSERT_NE(main, 0u);
    ASSERT_TRUE(tvtest::waitUntil([&] { return windowSize(main) == tvtest::kMainWindowSize; }, kHangMs))
        << "the places of this test are for another size";
    ASSERT_TRUE(openFirstTreeItem(main));
    ASSERT_TRUE(tvtest::waitUntil([&] { return QFileInfo::exists(decks + "/Pictures.ppt.kvg"); }, kHangMs));
    ASSERT_TRUE(waitForBankSlides(main)) << "the bank does not show the deck's slide";
    const QSize size = windowSize(main);
    ASSERT_TRUE(dragBankSlide(main, {size.width() * 375 / 1000, size.height() * 214 / 1000},
                              {size.width() * 19 / 100, size.height() * 855 / 1000}));
    ASSERT_TRUE(tvtest::waitUntil([&] { return QFileInfo::exists(appDir + "/thumbnails/custom/thumbnail1.jpg"); }, kHangMs))
        << "the slide did not reach the show";
    // The drop is over once the show draws the slide and the please-wait window has gone.
    ASSERT_TRUE(waitForPicture(main, tvtest::showSlot(1), tvtest::kShowGround)) << "the show does not draw the slide";
    ASSERT_TRUE(tvtest::waitUntil([&] { return !windowShown("Please Wait"); }, kHangMs));
    keepScreen("full-volume-show");

    for (const char* ext : {"ppt", "kvp"}) {
        SCOPED_TRACE(ext);
        // File > Save As from the keyboard, once the main window takes keys.
        ASSERT_TRUE(menuCommand(main, "alt+f", {"a"})) << "File > Save As could not be chosen";
        ASSERT_TRUE(answerSaveAsUnprotected(small + "/talk." + ext));
        // A report comes: that the disk is full, or another one.
        tvtest::waitUntil([&] { return windowShown("ERROR: 61") || windowShown("ERROR: 75"); }, kHangMs);
        const std::uint64_t report = waitForWindow("ERROR: 61", 0);
        EXPECT_NE(report, 0u) << "no report that the disk is full";
        EXPECT_FALSE(windowShown("ERROR: 75"));
        keepScreen(QString("full-volume-%1").arg(ext));
        if (report) {
            ASSERT_TRUE(waitForFocus(report));
            ASSERT_TRUE(xdotool({"key", "Return"}));
            EXPECT_TRUE(tvtest::waitUntil([&] { return !windowShown("ERROR: 61"); }, kHangMs));
        }
        // The failed save's file is taken away.
        const auto left = [&] { return QDir(small).entryList(QDir::Files | QDir::Hidden | QDir::System); };
        tvtest::waitUntil([&] { return left().isEmpty(); }, kHangMs);
        EXPECT_EQ(left(), QStringList{});
        tv::DiskSpaceInfo space;
        ASSERT_TRUE(tv::getFreeDiskSpace(small, space));
        EXPECT_GT(space.freeKB, 1300) << "the volume was not left as it was";
    }

    ASSERT_TRUE(closeWindow(main));
    const std::uint64_t question = waitForWindow("Save Current Presentation", kHangMs);
    ASSERT_NE(question, 0u);
    ASSERT_TRUE(waitForFocus(question));
    ASSERT_TRUE(xdotool({"key", "n"}));
    ASSERT_TRUE(process->waitForFinished(kHangMs));
}

// The program's scratch folder on a full volume at the start: the office finds no room for its
// working files there, and the program says that the disk is full (not that the office is
// missing) and ends.
class FullFolderAtStart : public tvtest::OnDesktop<tvtest::XServer, tvtest::ProgramSuite, 1280, 900> {};

TEST_F(FullFolderAtStart, TheOfficeWithNoRoomForItsWorkingFilesSaysTheDiskIsFullAndTheProgramEnds) {
    const QString temp = appDir + "/temp";
    ASSERT_TRUE(QDir().mkpath(temp));
    tvtest::SmallVolume volume(512, temp);
    if (!volume.available()) GTEST_SKIP() << "a small volume cannot be mounted here";
    ASSERT_TRUE(volume.fill());

    auto process = start();
    tvtest::waitUntil([&] { return windowShown("ERROR: 61") || windowShown("LIBREOFFICE IMPRESS ERROR"); }, kHangMs);
    const std::uint64_t report = waitForWindow("ERROR: 61", 0);
    keepScreen("full-folder-at-start");
    ASSERT_NE(report, 0u) << (windowShown("LIBREOFFICE IMPRESS ERROR") ? "the office was said to be missing"
                                                                       : "no report that the disk is full");
    ASSERT_TRUE(waitForFocus(report));
    ASSERT_TRUE(xdotool({"key", "Return"}));
    ASSERT_TRUE(process->waitForFinished(kHangMs)) << "the program did not end";
    EXPECT_NE(process->exitCode(), 0);
    EXPECT_FALSE(officeRunsUnder(appDir)) << "an office was left running";
}

}  // namespace
