#include "app/appcontext.h"
#include "app/singleinstance.h"
#include "core/errornumbers.h"
#include "core/fileutil.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <sys/resource.h>

namespace {

TEST(AppContext, EverythingLivesUnderTheCurrentDirectory) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const tv::AppContext c = tv::makeAppContext(dir.path() + "/");
    EXPECT_EQ(c.appPath, dir.path());
    EXPECT_TRUE(QFileInfo(dir.path() + "/temp").isDir());
    EXPECT_EQ(c.libraryFolder, dir.path() + "/library");
    EXPECT_EQ(tv::versionCaption("Tessavue"), "Tessavue v.4.0.3");

    // Started at the file system's root, the folder names take no second "/".
    tv::AppContext atRoot;
    atRoot.appPath = "/";
    EXPECT_EQ(atRoot.file("temp/tmpa7.bmp"), "/temp/tmpa7.bmp");
    EXPECT_EQ(atRoot.file("library"), "/library");
}

TEST(AppContextDeathTest, AFileSizeLimitFailsTheWriteInsteadOfEndingTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("prefs3.0.dat");
    // In a child: the program's start-up preparation, a small size limit, then a save that
    // passes it. The child must live to see the write reported as failed.
    EXPECT_EXIT(
        {
            std::signal(SIGXFSZ, SIG_DFL);
            tv::prepareProcess();
            rlimit limit{};
            getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = 8;
            setrlimit(RLIMIT_FSIZE, &limit);
            const qint32 error = tv::writeFileAtomically(path, QByteArray(4096, 'x'));
            const int code = error != tv::kErrNone && !QFileInfo::exists(path) ? 0 : 1;
            // The child ran this test afresh and made a folder of its own; _Exit runs no destructor.
            dir.remove();
            std::_Exit(code);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(SingleInstance, ASecondHolderIsRefusedUntilTheFirstEnds) {
    QTemporaryDir dir;
    const QString lock = dir.path() + "/instance.lock";
    {
        tv::SingleInstance first(lock);
        ASSERT_TRUE(first.acquire());
        tv::SingleInstance second(lock);
        EXPECT_FALSE(second.acquire());
    }
    tv::SingleInstance third(lock);
    EXPECT_TRUE(third.acquire());
}

}  // namespace
