// The program as a user meets it: started in a folder of its own on a private X server, its
// windows found by their titles, closed the way a window manager closes them.
#include "core/settings.h"
#include "platform/x11windows.h"
#include "support/test_util.h"
#include "support/xserver.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
// Xlib's macros clash with names in GoogleTest: include it last.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

class ProgramTest : public tvtest::XServerSuite<1280, 900> {
protected:
    void SetUp() override {
        XServerSuite::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(folder.isValid());
        appDir = folder.path() + "/app";
        home = folder.path() + "/home";
        QDir().mkpath(appDir);
        QDir().mkpath(home);
        const QString staged = qEnvironmentVariable("TV_APP_DIR");
        ASSERT_FALSE(staged.isEmpty());
        program = staged + "/tessavue";
        ASSERT_TRUE(QFileInfo(program).isExecutable());
        copyFolder(staged + "/dat", appDir + "/dat");
    }

    static void copyFolder(const QString& from, const QString& to) {
        QDir().mkpath(to);
        for (const QFileInfo& f : QDir(from).entryInfoList(QDir::Files))
            QFile::copy(f.filePath(), to + "/" + f.fileName());
    }

    struct Killer {
        void operator()(QProcess* p) const {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
            delete p;
        }
    };
    using Process = std::unique_ptr<QProcess, Killer>;

    Process start(const QStringList& extraEnv = {}) {
        Process p(new QProcess);
        p->setWorkingDirectory(appDir);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", server->display());
        env.insert("HOME", home);
        env.insert("XDG_RUNTIME_DIR", folder.path());
        env.insert("TESSAVUE_INSTANCE_LOCK", folder.path() + "/instance.lock");
        env.remove("QT_QPA_PLATFORM");
        for (const QString& kv : extraEnv) env.insert(kv.section('=', 0, 0), kv.section('=', 1));
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(program, {});
        EXPECT_TRUE(p->waitForStarted(5000));
        return p;
    }

    // Waits for a visible top-level window with exactly this title.
    std::uint64_t waitForWindow(const QString& title, int timeoutMs = 60000) {
        tv::X11Windows x(server->display());
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < timeoutMs) {
            for (const tv::TopWindow& w : x.topLevelWindows())
                if (w.title == title) return w.id;
            QThread::msleep(100);
        }
        return 0;
    }

    bool closeWindow(std::uint64_t id) { return tv::X11Windows(server->display()).closeWindow(id); }

    static bool officeRunsUnder(const QString& folderPath) {
        QProcess pgrep;
        pgrep.start("pgrep", {"-f", folderPath + "/temp"});
        pgrep.waitForFinished(5000);
        return !pgrep.readAllStandardOutput().trimmed().isEmpty();
    }

    // Runs xdotool (pointer and keyboard as a user would use them) on the test's display.
    bool xdotool(const QStringList& args) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", server->display());
        p.setProcessEnvironment(env);
        p.start("xdotool", args);
        return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

    // Pixels of the window's right-hand area (where the bank is) that are nearly white: the skin
    // has none there, slide pictures have many.
    int brightBankPixels(std::uint64_t window) {
        Display* d = XOpenDisplay(server->display().toLocal8Bit().constData());
        if (!d) return -1;
        XWindowAttributes a;
        int bright = -1;
        if (XGetWindowAttributes(d, window, &a)) {
            const int x0 = a.width * 35 / 100, x1 = a.width * 95 / 100;
            const int y0 = a.height * 20 / 100, y1 = a.height * 60 / 100;
            if (XImage* img = XGetImage(d, window, x0, y0, unsigned(x1 - x0), unsigned(y1 - y0), AllPlanes, ZPixmap)) {
                bright = 0;
                for (int y = 0; y < y1 - y0; ++y)
                    for (int x = 0; x < x1 - x0; ++x) {
                        const unsigned long px = XGetPixel(img, x, y);
                        const int r = int((px >> 16) & 0xff), g = int((px >> 8) & 0xff), b = int(px & 0xff);
                        if (r > 235 && g > 235 && b > 235) ++bright;
                    }
                XDestroyImage(img);
            }
        }
        XCloseDisplay(d);
        return bright;
    }

    QTemporaryDir folder;
    QString appDir, home, program;
};

TEST_F(ProgramTest, FirstRunMakesItsFoldersAndClosingWritesTheSettings) {
    auto p = start();
    const std::uint64_t question = waitForWindow("Set Tree Root");
    ASSERT_NE(question, 0u) << "the library-root question did not appear";
    EXPECT_TRUE(QFileInfo(appDir + "/temp").isDir());
    ASSERT_TRUE(closeWindow(question));  // no choice made: the suggested root stays

    const std::uint64_t main = waitForWindow("Tessavue v.4.0.3");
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

TEST_F(ProgramTest, ChoosingADeckInTheTreeShowsItsSlidesInTheBank) {
    const QString makedecks = qEnvironmentVariable("TV_MAKEDECKS");
    ASSERT_TRUE(QFileInfo(makedecks).isExecutable()) << "the example deck maker is not built";
    const QString decks = appDir + "/library/Powerpoint Presentations";
    QProcess make;
    make.setProcessChannelMode(QProcess::ForwardedChannels);
    make.start(makedecks, {decks});
    ASSERT_TRUE(make.waitForFinished(120000));
    ASSERT_EQ(make.exitCode(), 0);
    const QStringList made = QDir(decks).entryList({"*.ppt"}, QDir::Files, QDir::Name);
    ASSERT_FALSE(made.isEmpty());
    ASSERT_EQ(tv::writePathsFile(appDir + "/paths3.0.dat", tv::PathsRecord{{}, {}, {}, {}, {}, appDir + "/library"}), 0);

    auto p = start();
    const std::uint64_t main = waitForWindow("Tessavue v.4.0.3");
    ASSERT_NE(main, 0u);
    QThread::msleep(1500);
    EXPECT_LT(brightBankPixels(main), 200) << "the empty bank should show no slides";

    // Into the tree, then by keyboard: the root, its folder, open it, its first deck, Enter.
    ASSERT_TRUE(xdotool({"mousemove", "--window", QString::number(main), "150", "420", "click", "1"}));
    ASSERT_TRUE(xdotool({"key", "--delay", "150", "Home", "Down", "Right", "Down", "Return"}));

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
    auto p = start({"TESSAVUE_OFFICE_DIR=" + folder.path() + "/no-office-here"});
    const std::uint64_t box = waitForWindow("POWERPOINT ERROR", 30000);
    ASSERT_NE(box, 0u);
    closeWindow(box);
    ASSERT_TRUE(p->waitForFinished(15000));
    EXPECT_NE(p->exitCode(), 0);
}

}  // namespace
