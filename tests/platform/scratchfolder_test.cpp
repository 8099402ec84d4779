// Where a program keeps its scratch files, what in the scratch folders is whose, and who deletes
// it: the program holding the folder works in its own places and deletes its own names there
// (every file directly in "temp" but the lock); a second program in the same folder works in
// folders of its own under its process id and takes them away at its close; any program deletes
// what a run that has ended left under its process id; neither deletes anything of the other's.
#include "platform/office/leftovers.h"
#include "platform/scratchfolder.h"
#include "support/test_util.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

#include <unistd.h>

using tv::ScratchFolder;
using tv::ScratchName;
using tv::ScratchOwner;
using tv::ScratchPlace;

namespace {

// No process runs under an id past the kernel's largest; the test's parent runs.
constexpr qint64 kEnded = 99'999'999;
const qint64 kRunning = qint64(getppid());

struct Entry {
    ScratchPlace place;
    const char* name;
    bool folder;
    ScratchOwner owner;
    qint64 pid;
};

constexpr ScratchPlace T = ScratchPlace::Temp, O = ScratchPlace::Office, S = ScratchPlace::ShowOffice,
                       C = ScratchPlace::Companion, N = ScratchPlace::ShowThumbnails;
constexpr ScratchOwner Nobody = ScratchOwner::None, Holder = ScratchOwner::Holder, OfRun = ScratchOwner::Run;

const Entry kEntries[] = {
    // Directly in "temp": every file is the holder's scratch, whatever its name; the lock is not,
    // nor the folders.
    {T, "tmpa7.bmp", false, Holder, 0},
    {T, "tmp01.dat", false, Holder, 0},
    {T, "currentslide.jpg", false, Holder, 0},
    {T, "nextslidepreview.jpg", false, Holder, 0},
    {T, "preview.jpg", false, Holder, 0},
    {T, "playcopy.ppt", false, Holder, 0},
    {T, "tmpbank2.jpg", false, Holder, 0},
    {T, ".tmpa7.bmp.0a1b2c3d.tmp", false, Holder, 0},
    {T, "lu1042xikv.tmp", false, Holder, 0},
    {T, "keep.txt", false, Holder, 0},
    {T, ".hidden", false, Holder, 0},
    {T, "running.lock", false, Nobody, 0},
    {T, "running.lock.rmlock", false, Nobody, 0},  // QLockFile's, while it clears a dead owner's lock
    {T, "office", true, Nobody, 0},
    {T, "showoffice", true, Nobody, 0},
    {T, "stores", true, Nobody, 0},
    {T, "companion", true, Nobody, 0},
    {T, "tmpa7.bmp", true, Nobody, 0},
    // A second program's own folder, by the process id in its name.
    {T, "run-4242", true, OfRun, 4242},
    {T, "run-4242", false, Holder, 0},  // a file: directly in "temp" it is scratch like any other
    {T, "run-0", true, Nobody, 0},
    {T, "run-04242", true, Nobody, 0},
    {T, "run-99999999999", true, Nobody, 0},  // no process id
    {T, "run-4242-1", true, Nobody, 0},
    {T, "Run-4242", true, Nobody, 0},
    {T, "run-", true, Nobody, 0},
    // The office folders: a run's profiles and copies by the process id in their names.
    {O, "profile-4242-1", true, OfRun, 4242},
    {O, "profile-4242-12", true, OfRun, 4242},
    {O, "warm-4242-0a1b2.ppt", false, OfRun, 4242},
    {O, "paste-4242-0a1b2-3.odp", false, OfRun, 4242},
    {O, "profile-4242-1", false, Nobody, 0},  // a file of a profile's name
    {O, "warm-4242-0a1b2.ppt", true, Nobody, 0},
    {O, "profile-4242", true, Nobody, 0},
    {O, "profile-4242-x", true, Nobody, 0},
    {O, "profile-0-1", true, Nobody, 0},
    {O, "profile-04242-1", true, Nobody, 0},
    {O, "profile-99999999999-1", true, Nobody, 0},  // no process id
    {O, "profile--1-1", true, Nobody, 0},
    {O, "warm-0a1b2.ppt", false, Nobody, 0},  // an earlier run's, without its process id
    {O, "notes.txt", false, Nobody, 0},
    {O, "run-4242", true, Nobody, 0},  // a run's own folders stand for "temp" and the thumbnails only
    {S, "profile-31177-2", true, OfRun, 31177},
    {S, "play-31177-1.ppt", false, OfRun, 31177},
    {S, "play-31177-14.odp", false, OfRun, 31177},
    {S, "play-31177-", false, Nobody, 0},
    {S, "play-31177.ppt", false, Nobody, 0},
    {S, "Play-31177-1.ppt", false, Nobody, 0},
    {S, "xplay-31177-1.ppt", false, Nobody, 0},
    {S, "playcopy.ppt", false, Nobody, 0},
    // The companion's folder: the pictures of a document's pages, by their names alone.
    {C, "pages.pdf", false, Holder, 0},
    {C, "rendered-01.jpg", false, Holder, 0},
    {C, "rendered-7.jpg", false, Holder, 0},
    {C, "page1.jpg", false, Holder, 0},
    {C, "page12.jpg", false, Holder, 0},
    {C, "slide3.jpg", false, Holder, 0},
    {C, "pages.pdf.bak", false, Nobody, 0},
    {C, "page.jpg", false, Nobody, 0},
    {C, "page1.png", false, Nobody, 0},
    {C, "Page1.jpg", false, Nobody, 0},
    {C, "slide3.jpeg", false, Nobody, 0},
    {C, "my page1.jpg", false, Nobody, 0},
    {C, "rendered-.jpg", false, Nobody, 0},
    {C, "notes.txt", false, Nobody, 0},
    {C, "lu1042xikv.tmp", false, Nobody, 0},  // an office's: its store's record says whose
    {C, "pages.pdf", true, Nobody, 0},
    {C, "run-4242", true, Nobody, 0},
    // The show's thumbnails.
    {N, "thumbnail1.jpg", false, Holder, 0},
    {N, "thumbnail40.jpg", false, Holder, 0},
    {N, "thumbnail3i.jpg", false, Holder, 0},
    {N, "thumbnail.jpg", false, Nobody, 0},
    {N, "thumbnail1.png", false, Nobody, 0},
    {N, "Thumbnail1.jpg", false, Nobody, 0},
    {N, "thumbnail1.jpg.bak", false, Nobody, 0},
    {N, "holiday.jpg", false, Nobody, 0},
    {N, "thumbnail1.jpg", true, Nobody, 0},
    {N, "run-4242", true, OfRun, 4242},
    {N, "run-4242", false, Nobody, 0},
    {N, "run-4242x", true, Nobody, 0},
};

TEST(ScratchFolder, WhoseAnEntryIsFollowsItsPlaceAndItsName) {
    for (const Entry& e : kEntries) {
        const ScratchName n = tv::scratchOwnerOf(e.place, e.name, e.folder);
        EXPECT_EQ(n.owner, e.owner) << int(e.place) << " " << e.name << (e.folder ? "/" : "");
        if (e.owner == OfRun) {
            EXPECT_EQ(n.pid, e.pid) << e.name;
        }
    }
}

// The holder works in the folder's own places, with the names stored files and earlier runs know;
// a program without the hold in folders named with its process id below them.
TEST(ScratchFolder, TheHolderWorksInTheFoldersOwnPlacesASecondProgramInFoldersOfItsOwn) {
    struct Case {
        const char* app;
        bool holds;
        qint64 pid;
        const char* temp;
        const char* thumbnails;
    };
    const Case cases[] = {
        {"/srv/tv", true, 4242, "/srv/tv/temp", "/srv/tv/thumbnails/custom"},
        {"/srv/tv/", true, 4242, "/srv/tv/temp", "/srv/tv/thumbnails/custom"},
        {"/", true, 4242, "/temp", "/thumbnails/custom"},
        {"/srv/tv", false, 4242, "/srv/tv/temp/run-4242", "/srv/tv/thumbnails/custom/run-4242"},
        {"/srv/tv/", false, 31177, "/srv/tv/temp/run-31177", "/srv/tv/thumbnails/custom/run-31177"},
        {"/", false, 7, "/temp/run-7", "/thumbnails/custom/run-7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.app) + (c.holds ? " held" : " not held"));
        const tv::ScratchPaths p = tv::scratchPathsFor(c.app, c.holds, c.pid);
        const QString temp = c.temp, thumbnails = c.thumbnails;
        EXPECT_EQ(p.temp, temp);
        EXPECT_EQ(p.showThumbnails, thumbnails);
        EXPECT_EQ(p.file("tmpa7.bmp"), temp + "/tmpa7.bmp");
        EXPECT_EQ(p.companion(), temp + "/companion");
        EXPECT_EQ(p.showThumbnail(12), thumbnails + "/thumbnail12.jpg");
        EXPECT_EQ(p.showThumbnail(3, true), thumbnails + "/thumbnail3i.jpg");
        // The show's thumbnails, an intro slide's too, are what the sweep takes for the program's own.
        for (const QString& t : {p.showThumbnail(12), p.showThumbnail(3, true)})
            EXPECT_EQ(tv::scratchOwnerOf(ScratchPlace::ShowThumbnails, QFileInfo(t).fileName(), false).owner,
                      ScratchOwner::Holder)
                << t.toStdString();
        // What a second program's places are named is what the sweep takes for a run's own folder.
        if (!c.holds) {
            EXPECT_EQ(tv::scratchOwnerOf(ScratchPlace::Temp, QFileInfo(p.temp).fileName(), true).pid, c.pid);
            EXPECT_EQ(tv::scratchOwnerOf(ScratchPlace::ShowThumbnails, QFileInfo(p.showThumbnails).fileName(), true).pid,
                      c.pid);
        }
    }
    // No place, no path: nothing lands at the file system's top.
    const tv::ScratchPaths none;
    EXPECT_EQ(none.file("tmpb7.bmp"), "");
    EXPECT_EQ(none.companion(), "");
    EXPECT_EQ(none.showThumbnail(1), "");
}

TEST(ScratchFolder, TheHoldersNamesGoWithTheHoldARunsOnceItHasEnded) {
    const qint64 own = 500;
    const auto runs = [](qint64 pid) { return pid == 500 || pid == 600; };
    struct Case {
        ScratchName name;
        bool holds;
        bool goes;
    };
    const Case cases[] = {
        {{Nobody, 0}, true, false},       {{Nobody, 0}, false, false},
        {{Holder, 0}, true, true},      {{Holder, 0}, false, false},  // a second program's
        {{OfRun, 700}, true, true},       {{OfRun, 700}, false, true},    // ended: nobody's
        {{OfRun, 600}, true, false},      {{OfRun, 600}, false, false},   // another program's, running
        {{OfRun, own}, true, false},      {{OfRun, own}, false, false},   // its own
    };
    for (const Case& c : cases)
        EXPECT_EQ(tv::scratchGoes(c.name, c.holds, own, runs), c.goes)
            << int(c.name.owner) << " " << c.name.pid << (c.holds ? " held" : " not held");
}

// The folders of a program, as a killed run, a running program and the user left them.
class ScratchOnDisk : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        app = dir.path();
        for (const QString& f : holders + ended + others + running) ASSERT_TRUE(put(f)) << f.toStdString();
        for (const QString& d : endedProfiles + runningProfiles)
            ASSERT_TRUE(put(d + "/user/registrymodifications.xcu")) << d.toStdString();
        // The socket the ended office's single-instance pipe left in the system's temporary folder.
        pipeSocket = QStringLiteral("/tmp/OSL_PIPE_%1_%2").arg(getuid()).arg(tv::office::singleInstancePipe(
                         QUrl::fromLocalFile(app + "/" + endedProfiles.first()).toString(QUrl::FullyEncoded)));
        ASSERT_TRUE(tvtest::writeAll(pipeSocket, ""));
    }
    void TearDown() override { QFile::remove(pipeSocket); }

    bool put(const QString& f) const {
        return QDir().mkpath(QFileInfo(app + "/" + f).path()) && tvtest::writeAll(app + "/" + f, "x");
    }
    bool there(const QString& f) const { return QFileInfo::exists(app + "/" + f); }
    // The files directly in "temp".
    QStringList inTemp() const { return QDir(app + "/temp").entryList(QDir::Files | QDir::Hidden | QDir::System); }

    QTemporaryDir dir;
    QString app, pipeSocket;
    // The names the program gives, the same in every run.
    const QStringList holders = {"temp/tmpa7.bmp",           "temp/currentslide.jpg",     "temp/preview.jpg",
                                 "temp/playcopy.ppt",        "temp/.tmpa7.bmp.0a1b2c3d.tmp", "temp/left by someone.txt",
                                 "temp/companion/pages.pdf", "temp/companion/page1.jpg",  "thumbnails/custom/thumbnail1.jpg",
                                 "thumbnails/custom/thumbnail41.jpg"};
    // A killed run's, a second program's own folders among them.
    const QStringList ended = {QStringLiteral("temp/showoffice/play-%1-1.ppt").arg(kEnded),
                               QStringLiteral("temp/office/paste-%1-0a1b2-1.odp").arg(kEnded),
                               QStringLiteral("temp/run-%1/tmpa7.bmp").arg(kEnded),
                               QStringLiteral("temp/run-%1/.~lock.tmpa7.bmp#").arg(kEnded),
                               QStringLiteral("temp/run-%1/companion/pages.pdf").arg(kEnded),
                               QStringLiteral("thumbnails/custom/run-%1/thumbnail1.jpg").arg(kEnded),
                               QStringLiteral("thumbnails/custom/run-%1/thumbnail1.jpg").arg(kEnded + 1)};
    const QStringList endedFolders = {QStringLiteral("temp/run-%1").arg(kEnded),
                                      QStringLiteral("thumbnails/custom/run-%1").arg(kEnded)};
    const QStringList endedProfiles = {QStringLiteral("temp/showoffice/profile-%1-1").arg(kEnded),
                                       QStringLiteral("temp/office/profile-%1-3").arg(kEnded)};
    // Of a program that runs, and this one's own.
    const QStringList running = {QStringLiteral("temp/showoffice/play-%1-1.ppt").arg(kRunning),
                                 QStringLiteral("temp/showoffice/play-%1-2.ppt").arg(QCoreApplication::applicationPid()),
                                 QStringLiteral("temp/run-%1/tmpa7.bmp").arg(kRunning),
                                 QStringLiteral("temp/run-%1/companion/page1.jpg").arg(kRunning),
                                 QStringLiteral("thumbnails/custom/run-%1/thumbnail1.jpg").arg(kRunning)};
    const QStringList runningProfiles = {QStringLiteral("temp/office/profile-%1-1").arg(kRunning),
                                         QStringLiteral("temp/office/profile-%1-1").arg(QCoreApplication::applicationPid())};
    // Nobody's scratch: also in the folder of a run that ended, which stays with it.
    const QStringList others = {"temp/companion/notes.txt", "temp/office/notes.txt", "thumbnails/custom/holiday.jpg",
                                "temp/stores/store-5-damaged.rec",
                                QStringLiteral("thumbnails/custom/run-%1/holiday.jpg").arg(kEnded + 1)};
};

// The holder's start takes what the killed run left, its own names and the entries under the
// killed run's process id, and leaves a running program's and the user's.
TEST_F(ScratchOnDisk, TheHoldersStartTakesWhatAKilledRunLeft) {
    ScratchFolder holder(app);
    ASSERT_TRUE(holder.take());
    holder.clearAtStart();
    for (const QString& f : holders + ended + endedProfiles + endedFolders) EXPECT_FALSE(there(f)) << f.toStdString();
    for (const QString& f : running + runningProfiles + others) EXPECT_TRUE(there(f)) << f.toStdString();
    EXPECT_FALSE(QFileInfo::exists(pipeSocket)) << "the ended office's pipe is left";
    EXPECT_EQ(inTemp(), QStringList{"running.lock"});
    // Its close takes every file directly in "temp", the lock with the hold.
    ASSERT_TRUE(put("temp/nextslidepreview.jpg"));
    holder.clearAtClose();
    EXPECT_FALSE(holder.held());
    EXPECT_EQ(inTemp(), QStringList());
    for (const QString& f : running + runningProfiles + others) EXPECT_TRUE(there(f)) << f.toStdString();
}

// A second program in the folder deletes nothing of the holder's at its start, when it empties
// its show, or at its close; what runs that ended left goes all the same, being no one's.
TEST_F(ScratchOnDisk, ASecondProgramDeletesNothingOfTheHolders) {
    ScratchFolder holder(app);
    ASSERT_TRUE(holder.take());
    ScratchFolder second(app);
    EXPECT_FALSE(second.take()) << "two programs hold one folder";
    second.clearAtStart();
    second.deleteShowThumbnails();
    second.clearAtClose();
    for (const QString& f : holders + running + runningProfiles + others) EXPECT_TRUE(there(f)) << f.toStdString();
    for (const QString& f : ended + endedProfiles + endedFolders) EXPECT_FALSE(there(f)) << f.toStdString();
    EXPECT_TRUE(holder.held());
    EXPECT_TRUE(there("temp/running.lock"));

    // The holder empties its show: the thumbnails go, nothing else.
    holder.deleteShowThumbnails();
    EXPECT_FALSE(there("thumbnails/custom/thumbnail1.jpg"));
    EXPECT_FALSE(there("thumbnails/custom/thumbnail41.jpg"));
    EXPECT_TRUE(there("thumbnails/custom/holiday.jpg"));
    EXPECT_TRUE(there("temp/preview.jpg"));
    // Once the holder has let go, the next program holds the folder.
    holder.release();
    EXPECT_TRUE(second.take());
}

// A second program works in folders of its own, made when it finds the folder held: what an earlier
// process of its id left there goes at its start, it empties its show there, and its close takes
// the folders away. Nothing of the holder's is touched on the way (the holder passing a running
// second's folders by is the running program's folders above).
TEST_F(ScratchOnDisk, ASecondProgramWorksInFoldersOfItsOwnAndTakesThemAwayAtItsClose) {
    ScratchFolder holder(app);
    ASSERT_TRUE(holder.take());
    EXPECT_EQ(holder.paths(), tv::scratchPathsFor(app, true, 0));
    ScratchFolder second(app);
    ASSERT_FALSE(second.take());
    const tv::ScratchPaths own = second.paths();
    EXPECT_EQ(own, tv::scratchPathsFor(app, false, QCoreApplication::applicationPid()));
    EXPECT_NE(own.temp, holder.paths().temp);
    EXPECT_TRUE(QFileInfo(own.temp).isDir());
    EXPECT_TRUE(QFileInfo(own.showThumbnails).isDir());

    // Left by an earlier process of the same id: its names go at the start, a stranger's file stays.
    const QString stale = own.showThumbnail(7);
    ASSERT_TRUE(tvtest::writeAll(stale, "old") && tvtest::writeAll(own.showThumbnails + "/holiday.jpg", "x"));
    second.clearAtStart();
    EXPECT_FALSE(QFileInfo::exists(stale));
    EXPECT_TRUE(QFileInfo::exists(own.showThumbnails + "/holiday.jpg"));
    ASSERT_TRUE(QFile::remove(own.showThumbnails + "/holiday.jpg"));

    // Its working copy, console picture, page pictures and show thumbnails, by the holder's names.
    ASSERT_TRUE(QDir().mkpath(own.companion()));
    const QStringList mine = {own.file("tmpa7.bmp"), own.file("currentslide.jpg"), own.file(".~lock.tmpa7.bmp#"),
                              own.companion() + "/pages.pdf", own.showThumbnail(1), own.showThumbnail(2)};
    for (const QString& f : mine) ASSERT_TRUE(tvtest::writeAll(f, "second")) << f.toStdString();
    second.deleteShowThumbnails();
    EXPECT_FALSE(QFileInfo::exists(own.showThumbnail(1)));
    EXPECT_FALSE(QFileInfo::exists(own.showThumbnail(2)));
    EXPECT_TRUE(QFileInfo::exists(own.file("tmpa7.bmp")));

    second.clearAtClose();
    EXPECT_FALSE(QFileInfo::exists(own.temp));
    EXPECT_FALSE(QFileInfo::exists(own.showThumbnails));
    // One whose start failed, ending without its close, leaves no folder either.
    {
        ScratchFolder failedStart(app);
        ASSERT_FALSE(failedStart.take());
        ASSERT_TRUE(tvtest::writeAll(failedStart.paths().file("tmpbank.jpg"), "x"));
    }
    EXPECT_FALSE(QFileInfo::exists(own.temp));
    EXPECT_FALSE(QFileInfo::exists(own.showThumbnails));
    for (const QString& f : holders + running + runningProfiles + others) EXPECT_TRUE(there(f)) << f.toStdString();
    EXPECT_TRUE(holder.held());
}

}  // namespace
