// The program as a user meets it: started in a folder of its own on a private X server, its
// windows found by their titles, closed the way a window manager closes them.
#include "core/settings.h"
#include "platform/office/leftovers.h"
#include "platform/scratchfolder.h"
#include "platform/x11windows.h"
#include "support/program_fixture.h"
#include "support/test_util.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// The toolbar's Present Item button.
constexpr QPoint kPresentItem(700, 45);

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
    EXPECT_TRUE(tvtest::waitUntil([&] { return QFileInfo(appDir + "/library/Web Slides").isDir(); }, tvtest::kHangMs));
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

    // Another user starts the program in the same folder (the one-program lock is each user's):
    // it runs in scratch folders of its own. It opens a deck and drags its slides into its show,
    // which makes show thumbnails and bank pictures under the names the first program's have, and
    // neither that, its start nor its close writes or deletes anything of the first program's,
    // whose show thumbnails and scratch files these stand for (each holding its own name).
    const QStringList firsts = {"thumbnails/custom/thumbnail1.jpg", "thumbnails/custom/thumbnail2.jpg",
                                "thumbnails/custom/thumbnail40.jpg", "temp/tmpa7.bmp",
                                "temp/tmpbank.jpg",                 "temp/tmpbank2.jpg",
                                "temp/currentslide.jpg",            "temp/preview.jpg",
                                "temp/companion/pages.pdf"};
    ASSERT_TRUE(QDir().mkpath(appDir + "/temp/companion"));
    for (const QString& f : firsts) ASSERT_TRUE(tvtest::writeAll(appDir + "/" + f, f.toUtf8())) << f.toStdString();
    const auto firstsUntouched = [&](const char* when) {
        for (const QString& f : firsts) {
            const QByteArray now = tvtest::readAll(appDir + "/" + f);
            EXPECT_TRUE(now == f.toUtf8()) << f.toStdString() << (now.isEmpty() ? " went " : " was written ") << when;
        }
    };
    ASSERT_TRUE(QDir().mkpath(appDir + "/library/Decks"));  // the first folder of the tree
    ASSERT_TRUE(QFile::copy(tvtest::sourceDir() + "/tests/decks/Web links.ppt", appDir + "/library/Decks/links.ppt"));
    {
        tvtest::ProgramStart otherUser;
        otherUser.env = {"TESSAVUE_INSTANCE_LOCK=" + folder.path() + "/other-user.lock"};
        auto guest = start(otherUser);
        std::uint64_t guestMain = 0;
        EXPECT_TRUE(tvtest::waitUntil(
            [&] {
                const tv::X11Windows x(display());
                for (const tv::TopWindow& w : x.topLevelWindows())
                    if (w.title == tvtest::kMainWindowTitle && x.processOf(w.id) == guest->processId()) guestMain = w.id;
                return guestMain != 0;
            },
            60000))
            << "the second user's program did not come up";
        ASSERT_NE(guestMain, 0u);
        const tv::ScratchPaths guests = tv::scratchPathsFor(appDir, false, guest->processId());
        EXPECT_TRUE(QFileInfo(guests.temp).isDir()) << "the second program has no scratch folder of its own";
        ASSERT_TRUE(openFirstTreeItem(guestMain));
        ASSERT_TRUE(tvtest::waitUntil([&] { return QFileInfo::exists(appDir + "/library/Decks/links.ppt.kvg"); }, tvtest::kHangMs))
            << "the second program did not open the deck into its bank";
        ASSERT_TRUE(waitForBankSlides(guestMain)) << "the second program's bank shows no slides";
        // All its slides dragged into its show: its show thumbnails are made in its own folder.
        const QPoint firstBankSlot(433, 188);
        ASSERT_TRUE(clickAt(guestMain, firstBankSlot));
        ASSERT_TRUE(waitForSelectedSlots(guestMain, 1));
        ASSERT_TRUE(xdotool({"key", "ctrl+a"}));
        ASSERT_TRUE(waitForSelectedSlots(guestMain, 4));
        ASSERT_TRUE(drag(guestMain, firstBankSlot, tvtest::showSlot(1).center(), 120));
        EXPECT_TRUE(tvtest::waitUntil([&] { return QFileInfo::exists(guests.showThumbnail(4)); }, tvtest::kHangMs))
            << "the second program's show got no thumbnails in its own folder";
        EXPECT_TRUE(waitForPicture(guestMain, tvtest::showSlot(4), tvtest::kShowGround))
            << "the second program's show does not draw its fourth slide";
        keepScreen("second_program_show");
        firstsUntouched("while the second program runs");

        ASSERT_TRUE(closeWindow(guestMain));
        const std::uint64_t question = waitForWindow("Save Current Presentation", 30000);
        ASSERT_NE(question, 0u) << "the second program's unsaved show was not asked about";
        ASSERT_TRUE(waitForFocus(question) && xdotool({"key", "n"}));
        ASSERT_TRUE(guest->waitForFinished(30000)) << "the second user's program did not end";
        EXPECT_EQ(guest->exitCode(), 0);
        // It leaves no folder behind.
        EXPECT_FALSE(QFileInfo::exists(guests.temp));
        EXPECT_FALSE(QFileInfo::exists(guests.showThumbnails));
    }
    firstsUntouched("after the second program closed");
    EXPECT_EQ(QDir(appDir + "/temp").entryList({"run-*"}, QDir::AllEntries | QDir::Hidden), QStringList());
    EXPECT_EQ(QDir(appDir + "/thumbnails/custom").entryList({"run-*"}, QDir::AllEntries | QDir::Hidden), QStringList());
    EXPECT_TRUE(QFileInfo::exists(appDir + "/temp/running.lock")) << "the first program's hold of its folder went";

    // The first program's close empties its scratch folder: no file is left directly in "temp".
    ASSERT_TRUE(closeWindow(main));
    ASSERT_TRUE(p->waitForFinished(30000)) << "the program did not end after its window was closed";
    EXPECT_EQ(p->exitCode(), 0);
    EXPECT_TRUE(QFileInfo(appDir + "/prefs3.0.dat").size() >= 42);
    EXPECT_TRUE(QFileInfo::exists(appDir + "/mediabank.dat"));
    const tv::PathsRecord paths = tv::readPathsFile(appDir + "/paths3.0.dat");
    EXPECT_EQ(paths.treeRoot, appDir + "/library");
    EXPECT_EQ(QDir(appDir + "/temp").entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList());
    for (const QString& f : firsts) EXPECT_FALSE(QFileInfo::exists(appDir + "/" + f)) << f.toStdString();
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
    ASSERT_TRUE(waitForFocus(question));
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
    // The question would come before the window: once the tree is filled, none came.
    ASSERT_TRUE(waitForTreeRows(back));
    EXPECT_FALSE(windowShown("Set Tree Root")) << "the root was asked for again";
    keepScreen("root_kept_after_kill");
    ASSERT_TRUE(closeWindow(back));
    ASSERT_TRUE(again->waitForFinished(30000));
    EXPECT_EQ(tv::readPathsFile(appDir + "/paths3.0.dat").treeRoot, appDir + "/library");
}

// What a run killed mid-way left, as it left it: a run killed while its show starts (the copy it
// plays, the show office's copy and profile, the engine's profile), the show's thumbnails, the
// pictures of a document's pages, and beside a user's file the temporary file of a custom
// presentation's save with its record, and the scratch folders of a second program in the same
// folder that was killed. The next start takes them away, and nothing else: not the user's files
// that merely look alike, nor the temporary file of a write or the scratch folder another running
// program has.
TEST_F(ProgramTest, WhatARunKilledMidWayLeftGoesAtTheNextStart) {
    const QString library = appDir + "/library", decks = library + "/Decks", talks = library + "/Talks",
                  busy = library + "/Busy";
    ASSERT_TRUE(QDir().mkpath(decks));
    ASSERT_TRUE(QFile::copy(tvtest::sourceDir() + "/tests/decks/Web links.ppt", decks + "/links.ppt"));
    ASSERT_TRUE(useLibraryRoot(library));
    // The run is killed while its show starts, once the show's office has its copy to play:
    // nothing of its own ending runs, and what it holds in its folder stays.
    QStringList leftByTheKill;
    qint64 killedPid = 0;
    {
        auto killedRun = start();
        const std::uint64_t main = waitForWindow(tvtest::kMainWindowTitle);
        ASSERT_NE(main, 0u);
        ASSERT_TRUE(openFirstTreeItem(main));
        ASSERT_TRUE(tvtest::waitUntil([&] { return QFileInfo::exists(decks + "/links.ppt.kvg"); }, tvtest::kHangMs))
            << "the deck was not opened into the bank";
        ASSERT_TRUE(waitForBankSlides(main)) << "the bank shows no slides";
        ASSERT_TRUE(clickAt(main, kPresentItem));
        const QDir showOffice(appDir + "/temp/showoffice");
        ASSERT_TRUE(tvtest::waitUntil([&] { return !showOffice.entryList({"play-*"}, QDir::Files).isEmpty(); }, 60000))
            << "the show's office got no copy to play";
        killedPid = killedRun->processId();
        killedRun->kill();
        ASSERT_TRUE(killedRun->waitForFinished(10000));
        ASSERT_TRUE(tvtest::waitUntil([&] { return !officeRunsUnder(appDir); }, 10000));
        for (QDirIterator it(appDir + "/temp", QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
             it.hasNext();) {
            const QString f = it.next();
            if (QFileInfo(f).fileName() != "running.lock") leftByTheKill << f;
        }
        EXPECT_TRUE(leftByTheKill.contains(appDir + "/temp/playcopy.ppt")) << leftByTheKill.join("\n").toStdString();
        EXPECT_FALSE(showOffice.entryList({QStringLiteral("profile-%1-*").arg(killedPid)}, QDir::Dirs).isEmpty())
            << "the show's office left no profile";
    }
    ASSERT_TRUE(QDir().mkpath(talks) && QDir().mkpath(busy) && QDir().mkpath(appDir + "/thumbnails/custom") &&
                QDir().mkpath(appDir + "/temp/companion"));
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // A program process id no process has (past the kernel's largest), and one that runs: this test's.
    const qint64 killed = 99'999'999, running = QCoreApplication::applicationPid();
    ASSERT_FALSE(tv::office::beginStoreRecord(appDir + "/temp/stores",
                                              {talks + "/show.kvp", killed, now - 60'000, 3'600'000})
                     .isEmpty());
    ASSERT_FALSE(
        tv::office::beginStoreRecord(appDir + "/temp/stores", {busy + "/live.kvp", running, now - 1000, 3'600'000})
            .isEmpty());
    // A killed second program's own folders go too, a running one's stay.
    const tv::ScratchPaths killedSecond = tv::scratchPathsFor(appDir, false, killed),
                           runningSecond = tv::scratchPathsFor(appDir, false, running);
    ASSERT_TRUE(QDir().mkpath(killedSecond.companion()) && QDir().mkpath(killedSecond.showThumbnails) &&
                QDir().mkpath(runningSecond.showThumbnails));
    QStringList gone = {"thumbnails/custom/thumbnail1.jpg", "thumbnails/custom/thumbnail2.jpg",
                        "temp/companion/pages.pdf",        "temp/companion/rendered-1.jpg",
                        "temp/companion/page1.jpg",        "library/Talks/show.kvp.Ab3xYz"};
    const QStringList kept = {"thumbnails/custom/holiday.jpg", "temp/companion/notes.txt", "library/Talks/show.kvp.bak",
                              "library/Talks/show.kvp",        "library/Busy/live.kvp.Zx8Cv7"};
    for (const QString& f : gone + kept) ASSERT_TRUE(tvtest::writeAll(appDir + "/" + f, "x")) << f.toStdString();
    for (QString& f : gone) f = appDir + "/" + f;
    for (const QString& f : {killedSecond.file("tmpa7.bmp"), killedSecond.companion() + "/pages.pdf",
                             killedSecond.showThumbnail(1), runningSecond.showThumbnail(1)})
        ASSERT_TRUE(tvtest::writeAll(f, "x")) << f.toStdString();
    gone << killedSecond.temp << killedSecond.showThumbnails;
    gone += leftByTheKill;

    auto p = start();
    const std::uint64_t main = waitForWindow(tvtest::kMainWindowTitle);
    ASSERT_NE(main, 0u);
    EXPECT_TRUE(tvtest::waitUntil(
        [&] {
            for (const QString& f : gone)
                if (QFileInfo::exists(f)) return false;
            return true;
        },
        30000))
        << "a leftover of the killed run is still there";
    for (const QString& f : gone) EXPECT_FALSE(QFileInfo::exists(f)) << f.toStdString();
    for (const QString& f : kept) EXPECT_TRUE(QFileInfo::exists(appDir + "/" + f)) << f.toStdString();
    EXPECT_TRUE(QFileInfo::exists(runningSecond.showThumbnail(1))) << "a running program's show thumbnail went";
    // Nor the killed run's office profiles, which are folders.
    for (const char* folder : {"temp/office", "temp/showoffice"})
        EXPECT_EQ(QDir(appDir + "/" + folder).entryList({QStringLiteral("*-%1-*").arg(killedPid)}, QDir::AllEntries),
                  QStringList())
            << folder;
    ASSERT_TRUE(closeWindow(main));
    ASSERT_TRUE(p->waitForFinished(30000));
    EXPECT_EQ(p->exitCode(), 0);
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
    ASSERT_TRUE(waitForTreeRows(main)) << "the library tree was not filled";
    EXPECT_LT(brightBankPixels(main), 200) << "the empty bank should show no slides";

    // Into the tree, then by keyboard: the root, its folder, open it, its first deck, Enter.
    ASSERT_TRUE(openFirstTreeItem(main));

    const QString sheet = decks + "/" + made.first() + ".kvg";
    ASSERT_TRUE(tvtest::waitUntil([&] { return QFileInfo::exists(sheet); }, tvtest::kHangMs))
        << "the first deck was not opened into the bank";
    ASSERT_TRUE(waitForBankSlides(main));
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
