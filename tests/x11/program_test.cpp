// The program as a user meets it: started in a folder of its own on a private X server, its
// windows found by their titles, closed the way a window manager closes them.
#include "core/settings.h"
#include "support/program_fixture.h"
#include "support/test_util.h"

#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

namespace {

class ProgramTest : public tvtest::ProgramSuite {
protected:
    // Pixels of the window's right-hand area (where the bank is) that are nearly white: the skin
    // has none there, slide pictures have many.
    int brightBankPixels(std::uint64_t window) {
        const QSize size = windowSize(window);
        if (size.isEmpty()) return -1;
        const int x0 = size.width() * 35 / 100, x1 = size.width() * 95 / 100;
        const int y0 = size.height() * 20 / 100, y1 = size.height() * 60 / 100;
        const QImage bank = windowPicture(window, QRect(x0, y0, x1 - x0, y1 - y0));
        if (bank.isNull()) return -1;
        int bright = 0;
        for (int y = 0; y < bank.height(); ++y)
            for (int x = 0; x < bank.width(); ++x) {
                const QRgb px = bank.pixel(x, y);
                if (qRed(px) > 235 && qGreen(px) > 235 && qBlue(px) > 235) ++bright;
            }
        return bright;
    }
};

TEST_F(ProgramTest, FirstRunMakesItsFoldersAndClosingWritesTheSettings) {
    auto p = start();
    const std::uint64_t question = waitForWindow("Set Tree Root");
    ASSERT_NE(question, 0u) << "the library-root question did not appear";
    EXPECT_TRUE(QFileInfo(appDir + "/temp").isDir());
    // Its folder list shows the suggested root's place highlighted (the folder it will be made
    // in), not the file system's top with nothing chosen.
    const auto highlighted = [&] {
        const QImage picture = windowPicture(question);
        int n = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const QRgb px = picture.pixel(x, y);
                n += qBlue(px) > 150 && qRed(px) < 110 && qBlue(px) - qRed(px) > 80;
            }
        return n;
    };
    EXPECT_TRUE(tvtest::waitUntil([&] { return highlighted() > 500; }, 5000)) << "no folder is highlighted in the list";
    ASSERT_TRUE(closeWindow(question));  // no choice made: the suggested root stays

    const std::uint64_t main = waitForWindow(tvtest::kMainWindowTitle);
    ASSERT_NE(main, 0u);
    QElapsedTimer t;
    t.start();
    while (!QFileInfo(appDir + "/library/Web Slides").isDir() && t.elapsed() < 10000) QThread::msleep(50);
    for (const char* f : {"library", "office", "thumbnails/custom", "library/Powerpoint Presentations",
                          "library/Word Document Slides", "library/Excel Slides", "library/Web Slides"})
        EXPECT_TRUE(QFileInfo(appDir + "/" + f).isDir()) << f;
    ASSERT_TRUE(officeRunsUnder(appDir)) << "the program runs without its office process";

    // A second start while this one runs says so and ends.
    auto second = start();
    const std::uint64_t already = waitForWindow("TESSAVUE ALREADY OPEN", 15000);
    EXPECT_NE(already, 0u);
    if (already) closeWindow(already);
    EXPECT_TRUE(second->waitForFinished(15000));

    ASSERT_TRUE(closeWindow(main));
    ASSERT_TRUE(p->waitForFinished(30000)) << "the program did not end after its window was closed";
    EXPECT_EQ(p->exitCode(), 0);
    EXPECT_TRUE(QFileInfo(appDir + "/prefs3.0.dat").size() >= 42);
    EXPECT_TRUE(QFileInfo::exists(appDir + "/mediabank.dat"));
    const tv::PathsRecord paths = tv::readPathsFile(appDir + "/paths3.0.dat");
    EXPECT_EQ(paths.treeRoot, appDir + "/library");
    EXPECT_FALSE(QFileInfo::exists(appDir + "/temp/tmpa7.bmp"));
    EXPECT_FALSE(officeRunsUnder(appDir)) << "an office process outlived the program";
}

// The program on a desktop with a window manager, as a user has it.
class ProgramOnDesktop : public tvtest::OnDesktop<tvtest::XServer> {};

// The library root chosen at the first start is on disk at once: killed before any close, the
// program starts again into its library without asking for the root.
TEST_F(ProgramOnDesktop, TheLibraryRootChosenIsKeptWhenTheProgramIsKilled) {
    auto p = start();
    const std::uint64_t question = waitForWindow("Set Tree Root");
    ASSERT_NE(question, 0u) << "the library-root question did not appear";
    QThread::msleep(500);
    keepScreen("root_question");
    ASSERT_TRUE(closeWindow(question));  // the suggested root, the application's library
    const std::uint64_t main = waitForWindow(tvtest::kMainWindowTitle);
    ASSERT_NE(main, 0u);
    EXPECT_TRUE(tvtest::waitUntil([&] { return tv::readPathsFile(appDir + "/paths3.0.dat").treeRoot == appDir + "/library"; },
                                  5000))
        << "the root is not on disk while the program runs";
    p->kill();  // a crash: no close, no shut-down
    ASSERT_TRUE(p->waitForFinished(10000));
    EXPECT_EQ(p->exitStatus(), QProcess::CrashExit);
    EXPECT_TRUE(tvtest::waitUntil([&] { return !officeRunsUnder(appDir); }, 10000));

    auto again = start();
    const std::uint64_t back = waitForWindow(tvtest::kMainWindowTitle);
    ASSERT_NE(back, 0u) << "the program did not come back";
    QThread::msleep(2000);
    EXPECT_FALSE(windowShown("Set Tree Root")) << "the root was asked for again";
    keepScreen("root_kept_after_kill");
    ASSERT_TRUE(closeWindow(back));
    ASSERT_TRUE(again->waitForFinished(30000));
    EXPECT_EQ(tv::readPathsFile(appDir + "/paths3.0.dat").treeRoot, appDir + "/library");
}

TEST_F(ProgramTest, ChoosingADeckInTheTreeShowsItsSlidesInTheBank) {
    const QString decks = appDir + "/library/Powerpoint Presentations";
    ASSERT_TRUE(makeDecks(decks));
    const QStringList made = QDir(decks).entryList({"*.ppt"}, QDir::Files, QDir::Name);
    ASSERT_FALSE(made.isEmpty());
    ASSERT_TRUE(useLibraryRoot(appDir + "/library"));

    auto p = start();
    const std::uint64_t main = waitForWindow(tvtest::kMainWindowTitle);
    ASSERT_NE(main, 0u);
    QThread::msleep(1500);
    EXPECT_LT(brightBankPixels(main), 200) << "the empty bank should show no slides";

    // Into the tree, then by keyboard: the root, its folder, open it, its first deck, Enter.
    ASSERT_TRUE(openFirstTreeItem(main));

    const QString sheet = decks + "/" + made.first() + ".kvg";
    QElapsedTimer t;
    t.start();
    while (!QFileInfo::exists(sheet) && t.elapsed() < 30000) QThread::msleep(100);
    ASSERT_TRUE(QFileInfo::exists(sheet)) << "the first deck was not opened into the bank";
    QThread::msleep(1000);
    EXPECT_GT(brightBankPixels(main), 5000) << "the bank shows no slide pictures";

    ASSERT_TRUE(closeWindow(main));
    ASSERT_TRUE(p->waitForFinished(30000));
    EXPECT_EQ(p->exitCode(), 0);
    // The cache index remembers the deck for the next start.
    const tv::ThumbnailIndex index = tv::readThumbnailIndexFile(appDir + "/mediabank.dat");
    ASSERT_EQ(index.count(), 1);
    EXPECT_EQ(index[1].itemPath, decks + "/" + made.first());
}

TEST_F(ProgramTest, MissingSkinEndsWithTheInstallationMessage) {
    QFile::remove(appDir + "/dat/a01a.kvg");
    auto p = start();
    const std::uint64_t box = waitForWindow("ERROR", 20000);
    ASSERT_NE(box, 0u);
    closeWindow(box);
    ASSERT_TRUE(p->waitForFinished(15000));
    EXPECT_NE(p->exitCode(), 0);
    EXPECT_FALSE(officeRunsUnder(appDir));
}

TEST_F(ProgramTest, AnEngineThatCannotStartEndsWithTheEngineMessage) {
    tvtest::ProgramStart how;
    how.env = {"TESSAVUE_OFFICE_DIR=" + folder.path() + "/no-office-here"};
    auto p = start(how);
    const std::uint64_t box = waitForWindow("LIBREOFFICE IMPRESS ERROR", 30000);
    ASSERT_NE(box, 0u);
    closeWindow(box);
    ASSERT_TRUE(p->waitForFinished(15000));
    EXPECT_NE(p->exitCode(), 0);
}

}  // namespace
