// The web capture window over the real browser: the offline copy of a page served from a
// loopback server, its pictures and scripts copied under the application's "thumbnails" folder.
#include "library/webcapturewindow.h"
#include "library/webengine/webenginebrowser.h"
#include "library/offlinecopy.h"
#include "loopback_http.h"
#include "support/test_util.h"
#include "support/xserver.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <gtest/gtest.h>

namespace {

// A capture host with no office engine: it reports no engine and an empty selection and ignores
// both notifications, so the window captures only through the browser.
class NoEngine : public tv::capture::CaptureHost {
public:
    tv::office::OfficeEngine* captureEngine() override { return nullptr; }
    tv::capture::CaptureSelection captureSelection() override { return {}; }
    void closeBankForCapture() override {}
    void captureEngineLost() override {}
};

// Polls `done` every 50 ms inside a nested event loop, so the browser's signals and callbacks keep
// being delivered while the test waits; a 30000 ms timeout allows about 600 pauses.
bool waitFor(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < timeoutMs) {
        QEventLoop pause;
        QTimer::singleShot(50, &pause, &QEventLoop::quit);
        pause.exec();
    }
    // Checked once more after the timeout, so a condition met during the last pause still counts.
    return done();
}

TEST(WebEngineCapture, OfflineCopyOfAServedPage) {
    // An 8 x 8 red PNG built in memory and served at two paths, so the copied files can be
    // compared byte for byte.
    const QByteArray png = [] {
        QImage img(8, 8, QImage::Format_RGB32);
        img.fill(Qt::red);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        img.save(&buffer, "PNG");
        return bytes;
    }();
    // The page reaches its resources in different ways: relative (img/pic.png resolves to
    // /news/img/pic.png), parent-relative with a query (../img/pic.png?v=2 resolves to
    // /img/pic.png), absolute in an object parameter, and through a script.
    tvtest::LoopbackHttp http({
        {"/news/page.htm",
         "<html><body><h1>News</h1><img src='img/pic.png'><img src='../img/pic.png?v=2'>"
         "<object><param name='movie' value='/media/intro.swf'></object>"
         "<script src='../js/app.js'></script><a href='other.htm'>more</a></body></html>"},
        {"/news/img/pic.png", png},
        {"/img/pic.png", png},
        {"/js/app.js", "var loaded = 1;"},
        {"/media/intro.swf", "FWS"},
    });
    ASSERT_TRUE(http.running());
    QTemporaryDir app;
    ASSERT_TRUE(app.isValid());
    NoEngine host;
    tv::capture::WebCaptureWindow window({app.path(), false}, host, tv::webengine::makeBrowser(nullptr));
    // The page's own process (the browser's renderer) ending under the capture is a failure,
    // told with how it ended; its error output reaches the test's.
    auto* view = qobject_cast<QWebEngineView*>(window.browser().widget());
    ASSERT_NE(view, nullptr) << "the browser's view is not a web engine view";
    QString pageProcessEnded;
    QObject::connect(view->page(), &QWebEnginePage::renderProcessTerminated,
                     [&](QWebEnginePage::RenderProcessTerminationStatus status, int exitCode) {
                         pageProcessEnded = QStringLiteral("status %1, exit code %2").arg(int(status)).arg(exitCode);
                     });
    bool loaded = false;
    // Counts only a successful load whose location contains page.htm, so a finished load of any
    // other page does not end the wait.
    window.browser().loadFinished = [&](bool ok) { loaded = ok && window.browser().location().contains("page.htm"); };
    window.show();
    window.browser().navigate(http.url("/news/page.htm"));
    // The wait also ends when the renderer process ends; the next assertion tells the two outcomes
    // apart.
    ASSERT_TRUE(waitFor([&] { return loaded || !pageProcessEnded.isEmpty(); }, 30000)) << "the page did not load";
    ASSERT_TRUE(pageProcessEnded.isEmpty()) << "the page's process ended: " << pageProcessEnded.toStdString();

    const QString html = window.scrape();
    // The copy's folder is named from the loopback address and the text after the last colon of
    // the base URL, the port.
    const QString host127 = QStringLiteral("127001_%1").arg(http.url("").section(':', -1));
    const QString root = app.path() + "/thumbnails/" + host127;
    EXPECT_EQ(tvtest::readAll(root + "/news/img/pic.png"), png);
    EXPECT_EQ(tvtest::readAll(root + "/img/pic.png"), png);
    EXPECT_EQ(tvtest::readAll(root + "/js/app.js"), "var loaded = 1;");
    EXPECT_EQ(tvtest::readAll(root + "/media/intro.swf"), "FWS");
    // The scraped HTML points pictures at the local copies, points the script at templates/app.js,
    // and leaves the link on the server, resolved against /news/.
    EXPECT_TRUE(html.contains("file://" + root + "/news/img/pic.png")) << html.toStdString();
    EXPECT_TRUE(html.contains("templates/app.js")) << html.toStdString();
    EXPECT_TRUE(html.contains(http.url("/news/other.htm"))) << html.toStdString();
    // The status bar keeps the last progress message, and the page has one script element.
    EXPECT_EQ(window.statusBar()->currentMessage(), "Capturing script element 1 of 1");
    EXPECT_TRUE(pageProcessEnded.isEmpty()) << "the page's process ended during the capture: "
                                            << pageProcessEnded.toStdString();
    window.close();
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    tv::webengine::prepareProcess();
    std::unique_ptr<tvtest::XServer> server;
    {
        // A short-lived application object starts the X server; it is destroyed before the
        // QApplication below because only one application object may exist at a time.
        QCoreApplication starter(argc, argv);
        server = std::make_unique<tvtest::XServer>(1024, 768);
    }
    if (!server->started()) {
        std::fprintf(stderr, "no X server: %s\n", qPrintable(server->error()));
        return 1;
    }
    // Points Qt's xcb platform at the server just started.
    qputenv("DISPLAY", server->display().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "xcb");
    int result = 0;
    {
        QApplication app(argc, argv);
        result = RUN_ALL_TESTS();
    }
    // The server is stopped only after the QApplication and its windows are gone.
    server.reset();
    return result;
}
