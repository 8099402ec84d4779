// The show kept as a file, as a user does it in the program: a deck opened from the tree, a
// slide dragged into the show, File > Save As a ".kvp", the program closed and started again,
// File > Open of that file: the show is back with its slide and thumbnail.
#include "core/settings.h"
#include "document/kvp_file.h"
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

namespace {

class FileProgram : public tvtest::XServerSuite<1280, 900> {
protected:
    void SetUp() override {
        XServerSuite::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(folder.isValid());
        appDir = folder.path() + "/app";
        QDir().mkpath(appDir + "/dat");
        QDir().mkpath(folder.path() + "/home");
        const QString staged = qEnvironmentVariable("TV_APP_DIR");
        program = staged + "/tessavue";
        ASSERT_TRUE(QFileInfo(program).isExecutable());
        for (const QFileInfo& f : QDir(staged + "/dat").entryInfoList(QDir::Files))
            QFile::copy(f.filePath(), appDir + "/dat/" + f.fileName());
        const QString makedecks = qEnvironmentVariable("TV_MAKEDECKS");
        ASSERT_TRUE(QFileInfo(makedecks).isExecutable()) << "the example deck maker is not built";
        decks = appDir + "/library/Decks";
        QProcess make;
        make.setProcessChannelMode(QProcess::ForwardedChannels);
        make.start(makedecks, {decks});
        ASSERT_TRUE(make.waitForFinished(120000));
        ASSERT_EQ(make.exitCode(), 0);
        ASSERT_EQ(tv::writePathsFile(appDir + "/paths3.0.dat", tv::PathsRecord{{}, {}, {}, {}, {}, appDir + "/library"}),
                  0);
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

    Process start() {
        Process p(new QProcess);
        p->setWorkingDirectory(appDir);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", server->display());
        env.insert("HOME", folder.path() + "/home");
        env.insert("XDG_RUNTIME_DIR", folder.path());
        env.insert("TESSAVUE_INSTANCE_LOCK", folder.path() + "/instance.lock");
        env.remove("QT_QPA_PLATFORM");
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(program, {});
        EXPECT_TRUE(p->waitForStarted(5000));
        return p;
    }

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

    bool xdotool(const QStringList& args) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", server->display());
        p.setProcessEnvironment(env);
        p.start("xdotool", args);
        return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

    QSize windowSize(std::uint64_t window) {
        Display* d = XOpenDisplay(server->display().toLocal8Bit().constData());
        if (!d) return {};
        XWindowAttributes a;
        QSize size;
        if (XGetWindowAttributes(d, window, &a)) size = QSize(a.width, a.height);
        XCloseDisplay(d);
        return size;
    }

    static bool waitFor(const std::function<bool()>& condition, int timeoutMs) {
        QElapsedTimer t;
        t.start();
        while (!condition() && t.elapsed() < timeoutMs) QThread::msleep(100);
        return condition();
    }

    QTemporaryDir folder;
    QString appDir, decks, program;
};

TEST_F(FileProgram, ASavedShowOpensAgainAfterARestart) {
    auto p = start();
    std::uint64_t main = waitForWindow("Tessavue v.4.0.3");
    ASSERT_NE(main, 0u);
    QThread::msleep(1500);
    const QString id = QString::number(main);

    // The first deck of the tree into the bank, by keyboard.
    ASSERT_TRUE(xdotool({"mousemove", "--window", id, "150", "420", "click", "1"}));
    ASSERT_TRUE(xdotool({"key", "--delay", "150", "Home", "Down", "Right", "Down", "Return"}));
    const QStringList made = QDir(decks).entryList({"*.ppt"}, QDir::Files, QDir::Name);
    ASSERT_FALSE(made.isEmpty());
    ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(decks + "/" + made.first() + ".kvg"); }, 30000));
    QThread::msleep(1000);

    // Its first slide dragged into the show.
    const QSize size = windowSize(main);
    const int bx = size.width() * 375 / 1000, by = size.height() * 214 / 1000;
    const int sx = size.width() * 19 / 100, sy = size.height() * 855 / 1000;
    ASSERT_TRUE(xdotool({"mousemove", "--window", id, QString::number(bx), QString::number(by)}));
    ASSERT_TRUE(xdotool({"mousedown", "1"}));
    for (int s = 1; s <= 8; ++s) {
        QThread::msleep(120);
        ASSERT_TRUE(xdotool({"mousemove", "--window", id, QString::number(bx + (sx - bx) * s / 8),
                             QString::number(by + (sy - by) * s / 8)}));
    }
    QThread::msleep(300);
    ASSERT_TRUE(xdotool({"mouseup", "1"}));
    ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(appDir + "/thumbnails/custom/thumbnail1.jpg"); }, 30000))
        << "the slide did not reach the show";
    QThread::msleep(1000);

    // File > Save As: no protection, a name typed in the dialog.
    ASSERT_TRUE(xdotool({"key", "--window", id, "alt+f"}));
    QThread::msleep(400);
    ASSERT_TRUE(xdotool({"key", "a"}));
    const std::uint64_t question = waitForWindow("PASSWORD PROTECTION", 15000);
    ASSERT_NE(question, 0u);
    ASSERT_TRUE(xdotool({"key", "n"}));
    ASSERT_NE(waitForWindow("Save Custom Presentation", 15000), 0u);
    const QString kvp = appDir + "/library/kept.kvp";
    QThread::msleep(500);
    ASSERT_TRUE(xdotool({"key", "ctrl+a"}));
    ASSERT_TRUE(xdotool({"type", "--delay", "30", kvp}));
    ASSERT_TRUE(xdotool({"key", "Return"}));
    ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(kvp); }, 30000)) << "nothing was saved";
    const auto header = tv::readPresentationHeader(kvp);
    ASSERT_TRUE(header.has_value());
    EXPECT_EQ(header->header.slideCount, 1);

    // Closed: the show is saved, so nothing is asked.
    ASSERT_TRUE(tv::X11Windows(server->display()).closeWindow(main));
    ASSERT_TRUE(p->waitForFinished(30000));
    EXPECT_EQ(p->exitCode(), 0);
    EXPECT_FALSE(QFileInfo::exists(appDir + "/thumbnails/custom/thumbnail1.jpg"));

    // Started again: File > Open brings the show back.
    p = start();
    main = waitForWindow("Tessavue v.4.0.3");
    ASSERT_NE(main, 0u);
    QThread::msleep(1500);
    // Into the window (the tree takes the focus), then Ctrl+O.
    ASSERT_TRUE(xdotool({"mousemove", "--window", QString::number(main), "150", "420", "click", "1"}));
    QThread::msleep(300);
    ASSERT_TRUE(xdotool({"key", "ctrl+o"}));
    ASSERT_NE(waitForWindow("Open Custom Presentation", 15000), 0u);
    QThread::msleep(500);
    ASSERT_TRUE(xdotool({"key", "ctrl+a"}));
    ASSERT_TRUE(xdotool({"type", "--delay", "30", kvp}));
    ASSERT_TRUE(xdotool({"key", "Return"}));
    ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(appDir + "/thumbnails/custom/thumbnail1.jpg"); }, 30000))
        << "the show was not opened again";
    EXPECT_FALSE(QFileInfo::exists(appDir + "/thumbnails/custom/thumbnail2.jpg"));
    QThread::msleep(500);
    ASSERT_TRUE(tv::X11Windows(server->display()).closeWindow(main));
    ASSERT_TRUE(p->waitForFinished(30000));
    EXPECT_EQ(p->exitCode(), 0);
}

}  // namespace
