// The web capture as a user meets it: the program started on a private X server, pages served
// from a loopback server, two pages captured into a new web capture presentation that then opens
// in the bank; the saved presentation read back through the real office engine.
#include "library/capturerules.h"
#include "platform/office/engine_factory.h"
#include "powerpoint/sourcelink.h"
#include "support/program_fixture.h"
#include "support/test_util.h"
#include "loopback_http.h"

#include <QDateTime>
#include <QDir>
#include <QImage>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace {

using tvtest::kHangMs;

class WebCaptureProgram : public tvtest::ProgramSuite {
protected:
    void SetUp() override {
        ProgramSuite::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(QFileInfo::exists(appDir + "/dat/home.htm")) << "the home page is not staged";
    }

    void startProgram() {
        tvtest::ProgramStart how;
        how.unset = {"QTWEBENGINE_DISABLE_SANDBOX"};  // the program decides
        // Under AddressSanitizer: Qt WebEngine's own library deletes with another size than it
        // allocated (~WebContentsAdapter), so that one check is off for the program that runs the
        // browser, as for the browser's suite (tests/webengine/CMakeLists.txt); every other report
        // stays fatal.
        const QString asan = qEnvironmentVariable("ASAN_OPTIONS");
        how.env = {"ASAN_OPTIONS=" + (asan.isEmpty() ? QString() : asan + ':') + "new_delete_type_mismatch=0"};
        // Its output and its errors (the browser's, a sanitizer's report) reach the test's.
        how.channels = QProcess::ForwardedChannels;
        process = start(how);
    }

    // The program's end once its main window was closed: in time, of its own accord and with no
    // error.
    void expectEnd() {
        ended = true;
        ASSERT_TRUE(process->waitForFinished(kHangMs)) << "the program did not end";
        EXPECT_EQ(process->exitStatus(), QProcess::NormalExit) << "the program crashed";
        EXPECT_EQ(process->exitCode(), 0) << "the program ended with an error";
    }

    // A program that ended before the test looked for its end (a crash under the capture window,
    // an error exit) is a failure of the test, however far the test got.
    void TearDown() override {
        if (process && !ended) process->waitForFinished(0);  // takes in an end not yet seen
        if (process && !ended && process->state() == QProcess::NotRunning) {
            if (process->exitStatus() == QProcess::CrashExit)
                ADD_FAILURE() << "the program crashed during the test (its output is above)";
            else if (process->exitCode() != 0)
                ADD_FAILURE() << "the program ended with " << process->exitCode() << " during the test";
        }
        ProgramSuite::TearDown();
    }

    // Goes to a page in the capture window, waits until the page was served and drawn (its
    // ground, `colour`, over a good part of the window), captures.
    void captureAt(std::uint64_t browser, tvtest::LoopbackHttp& http, const QString& path, QRgb colour) {
        const int before = int(http.requests().count(path));
        ASSERT_TRUE(xdotool({"windowfocus", "--sync", QString::number(browser)}));
        ASSERT_TRUE(typeInto(browser, http.url(path)));
        ASSERT_TRUE(xdotool({"key", "Return"}));
        ASSERT_TRUE(tvtest::waitUntil([&] { return http.requests().count(path) > before; }, kHangMs)) << "not served";
        ASSERT_TRUE(tvtest::waitUntil([&] { return pageDrawn(browser, colour); }, kHangMs)) << "the page is not drawn";
        ASSERT_TRUE(waitForFocus(browser));
        ASSERT_TRUE(xdotool({"key", "ctrl+shift+c"}));
    }

    // Whether the window shows a page of ground `colour` on a third of its pixels at least.
    bool pageDrawn(std::uint64_t window, QRgb colour) const {
        const QImage picture = windowPicture(window);
        if (picture.isNull()) return false;
        int ground = 0;
        for (int y = 0; y < picture.height(); y += 2)
            for (int x = 0; x < picture.width(); x += 2) {
                const QRgb px = picture.pixel(x, y);
                ground += std::abs(qRed(px) - qRed(colour)) <= 8 && std::abs(qGreen(px) - qGreen(colour)) <= 8 &&
                          std::abs(qBlue(px) - qBlue(colour)) <= 8;
            }
        return ground * 4 * 3 >= picture.width() * picture.height();
    }

    tvtest::ProgramProcess process;
    bool ended = false;  // expectEnd has looked at the program's end
};

// The grounds of the two pages served.
constexpr QRgb kPageOne = 0xffb03020, kPageTwo = 0xff2050b0;

QByteArray page(const char* colour, const char* heading) {
    return QByteArray("<html><body style='margin:0;background:") + colour + "'><h1 style='color:white'>" + heading +
           "</h1></body></html>";
}

TEST_F(WebCaptureProgram, TwoPagesBecomeTwoLinkedSlidesOfANewCapturePresentation) {
    tvtest::LoopbackHttp http({{"/one.htm", page("#b03020", "Page one")}, {"/two.htm", page("#2050b0", "Page two")}});
    ASSERT_TRUE(http.running());
    const QString library = appDir + "/library";
    // A folder two levels below the root, whose items the tree has not listed at its start.
    QDir().mkpath(library + "/Web Slides/2024");
    ASSERT_TRUE(useLibraryRoot(library));

    startProgram();
    const std::uint64_t main = waitForWindow(tvtest::kMainWindowTitle, kHangMs);
    ASSERT_NE(main, 0u);
    // The folder in the tree (the third row once the first folder is open), then Import > Web
    // Pages (the second entry of that menu).
    ASSERT_TRUE(openFirstTreeItem(main));
    std::optional<int> folderRow;
    ASSERT_TRUE(tvtest::waitUntil(
        [&] {
            const std::vector<int> rows = treeRows(main);
            folderRow = selectedTreeRow(main);
            return rows.size() >= 3 && folderRow && std::abs(*folderRow - rows[2]) < 6;
        },
        kHangMs))
        << "the folder is not selected";
    ASSERT_TRUE(menuCommand(main, "alt+i", {"Down", "Return"})) << "Import > Web Pages could not be chosen";
    const std::uint64_t browser = waitForWindow("Web Browser", kHangMs);
    ASSERT_NE(browser, 0u) << "the capture window did not open";

    captureAt(browser, http, "/one.htm", kPageOne);
    if (HasFatalFailure()) return;
    const std::uint64_t destination = waitForWindow("Capture Web Pages", kHangMs);
    ASSERT_NE(destination, 0u) << "the first capture did not ask where to";
    ASSERT_TRUE(xdotool({"windowfocus", "--sync", QString::number(destination)}));
    ASSERT_TRUE(typeInto(destination, "trip"));
    ASSERT_TRUE(xdotool({"key", "Return"}));
    std::uint64_t done = waitForWindow(tv::capture::kPageCapturedTitle, kHangMs);
    ASSERT_NE(done, 0u) << "the first capture was not reported";
    ASSERT_TRUE(closeWindow(done));
    ASSERT_TRUE(tvtest::waitUntil([&] { return !windowShown(tv::capture::kPageCapturedTitle); }, kHangMs));

    captureAt(browser, http, "/two.htm", kPageTwo);
    if (HasFatalFailure()) return;
    done = waitForWindow(tv::capture::kPageCapturedTitle, kHangMs);
    ASSERT_NE(done, 0u) << "the second capture was not reported";
    EXPECT_FALSE(windowShown("Capture Web Pages")) << "the second capture asked again";
    ASSERT_TRUE(closeWindow(done));
    ASSERT_TRUE(tvtest::waitUntil([&] { return !windowShown(tv::capture::kPageCapturedTitle); }, kHangMs));

    // Closing the window opens the new presentation from the tree: its thumbnails are made, and
    // its row, just below its folder's, is the one selected.
    ASSERT_TRUE(closeWindow(browser));
    const QString target = library + "/Web Slides/2024/trip.kv3";
    EXPECT_TRUE(tvtest::waitUntil([&] { return QFileInfo::exists(target + ".kvg"); }, kHangMs))
        << "the captured presentation was not opened in the bank";
    ASSERT_TRUE(waitForBankSlides(main)) << "the bank does not show the captured presentation";
    std::optional<int> itemRow;
    tvtest::waitUntil(
        [&] {
            itemRow = selectedTreeRow(main);
            return itemRow && *itemRow > *folderRow + 5 && *itemRow < *folderRow + 40;
        },
        kHangMs);
    ASSERT_TRUE(itemRow.has_value()) << "no row is selected after the capture";
    EXPECT_GT(*itemRow, *folderRow + 5) << "the captured presentation is not the row selected";
    EXPECT_LT(*itemRow, *folderRow + 40) << "the captured presentation is not the row selected";

    // A slide of it into the show, and the show saved with Save As: the tree keeps its open
    // folders and its selection.
    // The bank's first slot; the show pane runs along the window's bottom.
    ASSERT_TRUE(dragBankSlide(main, QPoint(433, 188), QPoint(120, windowSize(main).height() - 110)));
    const std::uint64_t links = waitForWindow("Links", kHangMs);
    ASSERT_NE(links, 0u) << "the linking question was not asked";
    ASSERT_TRUE(waitForFocus(links));
    ASSERT_TRUE(xdotool({"key", "Return"}));  // keep the link to the page
    ASSERT_TRUE(tvtest::waitUntil([&] { return QFileInfo::exists(appDir + "/thumbnails/custom/thumbnail1.jpg"); }, kHangMs))
        << "the slide did not reach the show";
    // The drop is over once the show draws the slide and the please-wait window has gone.
    const QRect slot = tvtest::showSlot(1).translated(0, windowSize(main).height() - tvtest::kMainWindowSize.height());
    ASSERT_TRUE(waitForPicture(main, slot, tvtest::kShowGround)) << "the show does not draw the slide";
    ASSERT_TRUE(tvtest::waitUntil([&] { return !windowShown("Please Wait"); }, kHangMs));
    ASSERT_TRUE(clickAt(main, {129, 45}));
    const QString kvp = folder.path() + "/captured.kvp";
    ASSERT_TRUE(saveAsUnprotected(kvp)) << "nothing was saved";
    ASSERT_TRUE(tvtest::waitUntil([&] { return !windowShown("Please Wait"); }, kHangMs));
    tvtest::waitUntil([&] { return selectedTreeRow(main) == itemRow; }, kHangMs);
    EXPECT_EQ(selectedTreeRow(main), itemRow) << "the save lost the tree's open folders or its selection";
    for (const char* f : {"web_1.bmp", "weblarge_1.bmp", "web_3.bmp", "weblarge_3.bmp"})
        EXPECT_TRUE(QFileInfo::exists(appDir + "/html/" + f)) << f;

    ASSERT_TRUE(closeWindow(main));
    expectEnd();
    if (HasFatalFailure()) return;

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
        EXPECT_EQ(*engine->slideTag(*p, i, tv::kLinkPathTag), addresses[i - 1]);
    }
    (void)engine->quit();
}

// The tree's pop-up menu: "Add New Web Page Presentation" on a folder opens the capture window,
// whose first capture asks for a new presentation in that folder; "Add More Web Pages to this
// Presentation" on a web capture presentation opens it too, and its capture goes into that one
// without a question.
TEST_F(WebCaptureProgram, TheTreesWebEntriesOpenTheCaptureWindowForTheirNode) {
    tvtest::LoopbackHttp http({{"/one.htm", page("#b03020", "Page one")}, {"/two.htm", page("#2050b0", "Page two")}});
    ASSERT_TRUE(http.running());
    const QString library = appDir + "/library";
    const QString webFolder = library + "/Web Slides";
    ASSERT_TRUE(QDir().mkpath(webFolder));
    const QString trip = webFolder + "/trip.kv3";
    ASSERT_TRUE(makeLongDeck(trip, 1));
    ASSERT_TRUE(useLibraryRoot(library));

    startProgram();
    const std::uint64_t main = waitForWindow(tvtest::kMainWindowTitle, kHangMs);
    ASSERT_NE(main, 0u);
    ASSERT_TRUE(waitForTreeRows(main)) << "the library tree shows no rows";
    const QSize size = windowSize(main);
    // A row of the tree chosen as a user does: a click on the tree's empty part, then its caption.
    const auto rowOf = [&](const QString& caption) -> int { return treeRowByCaption(main, caption).value_or(-1); };
    // The node's pop-up menu, and its entry `down` enabled entries from the top.
    const auto chooseFromPopup = [&](int row, int down) {
        if (!clickAt(main, {size.width() * 10 / 100, row}, "3") || !waitForMenu()) return false;
        QStringList keys{"key", "--delay", "150"};
        for (int i = 0; i < down; ++i) keys << "Down";
        return xdotool(keys << "Return");
    };
    const auto closeAfterCapture = [&] {
        const std::uint64_t done = waitForWindow(tv::capture::kPageCapturedTitle, kHangMs);
        ASSERT_NE(done, 0u) << "the capture was not reported";
        ASSERT_TRUE(closeWindow(done));
        ASSERT_TRUE(tvtest::waitUntil([&] { return !windowShown(tv::capture::kPageCapturedTitle); }, kHangMs));
    };

    // The folder: New Folder and the three Add entries before it are on.
    const int folderRow = rowOf("Web");
    ASSERT_GT(folderRow, 0) << "the folder is not selected";
    ASSERT_TRUE(chooseFromPopup(folderRow, 5));
    std::uint64_t browser = waitForWindow("Web Browser", kHangMs);
    ASSERT_NE(browser, 0u) << "Add New Web Page Presentation did not open the capture window";
    captureAt(browser, http, "/one.htm", kPageOne);
    if (HasFatalFailure()) return;
    const std::uint64_t destination = waitForWindow("Capture Web Pages", kHangMs);
    ASSERT_NE(destination, 0u) << "the capture did not ask for a presentation of the folder";
    ASSERT_TRUE(xdotool({"windowfocus", "--sync", QString::number(destination)}));
    ASSERT_TRUE(typeInto(destination, "fresh"));
    ASSERT_TRUE(xdotool({"key", "Return"}));
    closeAfterCapture();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(closeWindow(browser));
    ASSERT_TRUE(tvtest::waitUntil([&] { return !windowShown("Web Browser"); }, kHangMs));
    EXPECT_TRUE(QFileInfo::exists(webFolder + "/fresh.kv3")) << "the capture did not go into the folder";
    // The new presentation opens in the bank from the tree.
    EXPECT_TRUE(tvtest::waitUntil([&] { return QFileInfo::exists(webFolder + "/fresh.kv3.kvg"); }, kHangMs));
    ASSERT_TRUE(waitForBankSlides(main)) << "the bank does not show the new presentation";

    // The web capture presentation: its Add More entry is the first one on.
    const QByteArray tripBefore = tvtest::readAll(trip);
    const int tripRow = rowOf("trip");
    ASSERT_GT(tripRow, 0) << "the web capture presentation is not selected";
    ASSERT_TRUE(chooseFromPopup(tripRow, 1));
    browser = waitForWindow("Web Browser", kHangMs);
    ASSERT_NE(browser, 0u) << "Add More Web Pages to this Presentation did not open the capture window";
    captureAt(browser, http, "/two.htm", kPageTwo);
    if (HasFatalFailure()) return;
    closeAfterCapture();
    if (HasFatalFailure()) return;
    EXPECT_FALSE(windowShown("Capture Web Pages")) << "adding to the selected presentation asked where to";
    const QDateTime sheetBefore = QFileInfo(trip + ".kvg").lastModified();
    ASSERT_TRUE(closeWindow(browser));
    ASSERT_TRUE(tvtest::waitUntil([&] { return !windowShown("Web Browser"); }, kHangMs));
    // The program opens the presentation added to in the bank.
    EXPECT_TRUE(tvtest::waitUntil([&] { return QFileInfo(trip + ".kvg").lastModified() != sheetBefore; }, kHangMs));
    ASSERT_TRUE(waitForBankSlides(main)) << "the bank does not show the presentation added to";

    ASSERT_TRUE(closeWindow(main));
    expectEnd();
    if (HasFatalFailure()) return;

    auto engine = tv::office::createLibreOfficeEngine(folder.path() + "/reader");
    QDir().mkpath(folder.path() + "/reader/temp");
    ASSERT_TRUE(engine->start());
    EXPECT_NE(tvtest::readAll(trip), tripBefore);
    const struct { QString path; int slides; } written[] = {{webFolder + "/fresh.kv3", 1}, {trip, 2}};
    for (const auto& w : written) {
        SCOPED_TRACE(w.path.toStdString());
        const auto p = engine->open(w.path);
        ASSERT_TRUE(p) << p.message().toStdString();
        EXPECT_EQ(*engine->slideCount(*p), w.slides);
        const auto shapes = engine->shapes(*p, w.slides);
        ASSERT_TRUE(shapes);
        ASSERT_EQ(shapes->size(), 2);
        EXPECT_EQ(shapes->at(1).click.address, http.url(w.slides == 1 ? "/one.htm" : "/two.htm"));
    }
    (void)engine->quit();
}

}  // namespace
