// The web capture as a user meets it: the program started on a private X server, pages served
// from a loopback server, two pages captured into a new web capture presentation that then opens
// in the bank; the saved presentation read back through the real office engine.
#include "core/settings.h"
#include "library/capturerules.h"
#include "platform/office/engine_factory.h"
#include "platform/x11windows.h"
#include "support/test_util.h"
#include "support/xserver.h"
#include "loopback_http.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

class WebCaptureProgram : public tvtest::XServerSuite<1280, 900> {
protected:
    void SetUp() override {
        XServerSuite::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(folder.isValid());
        appDir = folder.path() + "/app";
        QDir().mkpath(folder.path() + "/home");
        const QString staged = qEnvironmentVariable("TV_APP_DIR");
        program = staged + "/tessavue";
        ASSERT_TRUE(QFileInfo(program).isExecutable());
        QDir().mkpath(appDir + "/dat");
        for (const QFileInfo& f : QDir(staged + "/dat").entryInfoList(QDir::Files))
            QFile::copy(f.filePath(), appDir + "/dat/" + f.fileName());
        ASSERT_TRUE(QFileInfo::exists(appDir + "/dat/home.htm")) << "the home page is not staged";
    }

    void start() {
        process.reset(new QProcess);
        process->setWorkingDirectory(appDir);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", server->display());
        env.insert("HOME", folder.path() + "/home");
        env.insert("XDG_RUNTIME_DIR", folder.path());
        env.insert("TESSAVUE_INSTANCE_LOCK", folder.path() + "/instance.lock");
        env.remove("QT_QPA_PLATFORM");
        env.remove("QTWEBENGINE_DISABLE_SANDBOX");  // the program decides
        process->setProcessEnvironment(env);
        process->setProcessChannelMode(QProcess::ForwardedOutputChannel);
        process->start(program, {});
        ASSERT_TRUE(process->waitForStarted(5000));
    }
    void TearDown() override {
        if (process && process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished(5000);
        }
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
    bool windowShown(const QString& title) { return waitForWindow(title, 0) != 0; }
    bool closeWindow(std::uint64_t id) { return tv::X11Windows(server->display()).closeWindow(id); }
    bool xdotool(const QStringList& args) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", server->display());
        p.setProcessEnvironment(env);
        p.start("xdotool", args);
        return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }
    template <class Pred>
    static bool waitUntil(Pred pred, int timeoutMs) {
        QElapsedTimer t;
        t.start();
        while (!pred()) {
            if (t.elapsed() > timeoutMs) return false;
            QThread::msleep(100);
        }
        return true;
    }

    // Goes to a page in the capture window, waits until the page was served and drawn, captures.
    void captureAt(std::uint64_t browser, tvtest::LoopbackHttp& http, const QString& path) {
        const int before = int(http.requests().count(path));
        ASSERT_TRUE(xdotool({"windowfocus", "--sync", QString::number(browser)}));
        ASSERT_TRUE(xdotool({"key", "ctrl+a"}));
        ASSERT_TRUE(xdotool({"type", "--delay", "5", http.url(path)}));
        ASSERT_TRUE(xdotool({"key", "Return"}));
        ASSERT_TRUE(waitUntil([&] { return http.requests().count(path) > before; }, 20000)) << "not served";
        QThread::msleep(2500);  // the page is drawn
        ASSERT_TRUE(xdotool({"key", "ctrl+shift+c"}));
    }

    QTemporaryDir folder;
    QString appDir, program;
    std::unique_ptr<QProcess> process;
};

QByteArray page(const char* colour, const char* heading) {
    return QByteArray("<html><body style='margin:0;background:") + colour + "'><h1 style='color:white'>" + heading +
           "</h1></body></html>";
}

TEST_F(WebCaptureProgram, TwoPagesBecomeTwoLinkedSlidesOfANewCapturePresentation) {
    tvtest::LoopbackHttp http({{"/one.htm", page("#b03020", "Page one")}, {"/two.htm", page("#2050b0", "Page two")}});
    ASSERT_TRUE(http.running());
    const QString library = appDir + "/library";
    QDir().mkpath(library + "/Web Slides");
    ASSERT_EQ(tv::writePathsFile(appDir + "/paths3.0.dat", tv::PathsRecord{{}, {}, {}, {}, {}, library}), 0);

    start();
    const std::uint64_t main = waitForWindow("Tessavue v.4.0.3");
    ASSERT_NE(main, 0u);
    QThread::msleep(1000);
    // The folder in the tree, then Import > Web Pages (the fourth entry of that menu).
    ASSERT_TRUE(xdotool({"mousemove", "--window", QString::number(main), "150", "420", "click", "1"}));
    ASSERT_TRUE(xdotool({"key", "--delay", "150", "Home", "Down", "Return"}));
    ASSERT_TRUE(xdotool({"key", "--delay", "300", "alt+i", "Down", "Down", "Down", "Return"}));
    const std::uint64_t browser = waitForWindow("Web Browser", 30000);
    ASSERT_NE(browser, 0u) << "the capture window did not open";

    captureAt(browser, http, "/one.htm");
    const std::uint64_t destination = waitForWindow("Capture Web Pages", 20000);
    ASSERT_NE(destination, 0u) << "the first capture did not ask where to";
    ASSERT_TRUE(xdotool({"windowfocus", "--sync", QString::number(destination)}));
    ASSERT_TRUE(xdotool({"type", "--delay", "20", "trip"}));
    ASSERT_TRUE(xdotool({"key", "Return"}));
    std::uint64_t done = waitForWindow(tv::capture::kPageCapturedTitle, 60000);
    ASSERT_NE(done, 0u) << "the first capture was not reported";
    ASSERT_TRUE(closeWindow(done));
    ASSERT_TRUE(waitUntil([&] { return !windowShown(tv::capture::kPageCapturedTitle); }, 10000));

    captureAt(browser, http, "/two.htm");
    done = waitForWindow(tv::capture::kPageCapturedTitle, 60000);
    ASSERT_NE(done, 0u) << "the second capture was not reported";
    EXPECT_FALSE(windowShown("Capture Web Pages")) << "the second capture asked again";
    ASSERT_TRUE(closeWindow(done));
    ASSERT_TRUE(waitUntil([&] { return !windowShown(tv::capture::kPageCapturedTitle); }, 10000));

    // Closing the window opens the new presentation from the tree: its thumbnails are made.
    ASSERT_TRUE(closeWindow(browser));
    const QString target = library + "/Web Slides/trip.kv3";
    EXPECT_TRUE(waitUntil([&] { return QFileInfo::exists(target + ".kvg"); }, 60000))
        << "the captured presentation was not opened in the bank";
    for (const char* f : {"web_1.bmp", "weblarge_1.bmp", "web_3.bmp", "weblarge_3.bmp"})
        EXPECT_TRUE(QFileInfo::exists(appDir + "/html/" + f)) << f;

    ASSERT_TRUE(closeWindow(main));
    ASSERT_TRUE(process->waitForFinished(60000));

    // The saved presentation, as the office engine reads it back.
    auto engine = tv::office::createLibreOfficeEngine(folder.path() + "/reader");
    QDir().mkpath(folder.path() + "/reader/temp");
    ASSERT_TRUE(engine->start());
    const auto p = engine->open(target);
    ASSERT_TRUE(p) << p.message().toStdString();
    ASSERT_EQ(*engine->slideCount(*p), 2);
    const QSizeF size = *engine->slideSize(*p);
    const QString addresses[] = {http.url("/one.htm"), http.url("/two.htm")};
    for (int i = 1; i <= 2; ++i) {
        const auto shapes = engine->shapes(*p, i);
        ASSERT_TRUE(shapes);
        ASSERT_EQ(shapes->size(), 2) << "slide " << i;
        const tv::office::ShapeInfo& picture = shapes->at(0);
        const tv::office::ShapeInfo& icon = shapes->at(1);
        EXPECT_EQ(picture.type, tv::office::ShapeType::Picture);
        EXPECT_NEAR(picture.geometry.left(), 0, 0.5);
        EXPECT_NEAR(picture.geometry.top(), 0, 0.5);
        EXPECT_NEAR(picture.geometry.width(), size.width(), 0.5);
        EXPECT_NEAR(picture.geometry.height(), size.height(), 0.5);
        EXPECT_EQ(icon.type, tv::office::ShapeType::Picture);
        EXPECT_NEAR(icon.geometry.left(), 0, 0.5);
        EXPECT_NEAR(icon.geometry.top(), 0, 0.5);
        EXPECT_NEAR(icon.geometry.width(), 167, 0.5);
        EXPECT_NEAR(icon.geometry.height(), 29, 0.5);
        EXPECT_EQ(icon.click.kind, tv::office::ClickKind::Hyperlink);
        EXPECT_EQ(icon.click.address, addresses[i - 1]);
        EXPECT_EQ(*engine->slideTag(*p, i, tv::capture::kLinkPathTag), addresses[i - 1]);
    }
    (void)engine->quit();
}

}  // namespace
