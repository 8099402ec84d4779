// Captures from a page picture to a saved slide: the destination question asked once, the
// pictures numbered, the bank closed, the target chosen from the tree's selection, and failures
// reported as failures.
#include "core/errortext.h"
#include "library/capturesession.h"
#include "library/librarytree.h"
#include "library_fixture.h"
#include "powerpoint/sourcelink.h"
#include "support/fake_engine.h"
#include "support/small_volume.h"
#include "support/test_util.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <gtest/gtest.h>

namespace tv::capture {
namespace {

// This fake host hands out the engine it was built with (null in one test), returns whatever
// selection the test sets, and counts how often the bank is closed and the engine is reported
// lost.
class Host : public CaptureHost {
public:
    explicit Host(office::OfficeEngine* e) : engine(e) {}
    office::OfficeEngine* captureEngine() override { return engine; }
    CaptureSelection captureSelection() override { return selection; }
    void closeBankForCapture() override { ++bankClosed; }
    void captureEngineLost() override { ++lost; }

    office::OfficeEngine* engine;
    CaptureSelection selection;
    int bankClosed = 0;
    int lost = 0;
};

// Each test starts the fake engine and makes app/dat with two 167×29 icons and lib/Web Slides. It
// has a 784×461 page picture and selects the Web Slides folder as an open folder.
class Capture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(engine.start());
        app.folder("app/dat");
        app.folder("lib/Web Slides");
        QImage icon(167, 29, QImage::Format_RGB32);
        icon.fill(Qt::yellow);
        // The BMP format is named because Qt would otherwise pick the format from the ".kvg"
        // extension.
        ASSERT_TRUE(icon.save(app.at("app/dat/l03.kvg"), "BMP"));
        ASSERT_TRUE(icon.save(app.at("app/dat/l02.kvg"), "BMP"));
        page = QImage(784, 461, QImage::Format_RGB32);
        page.fill(Qt::darkBlue);
        host.selection = {app.at("lib/Web Slides"), kTreeImageOpenFolder};
    }
    // The destination callback records each folder it is asked in and returns the given answer.
    // std::nullopt acts as a cancelled question, and the default answer names the presentation
    // "trip".
    WebCaptureSession session(std::optional<QString> answer = QStringLiteral("trip")) {
        return WebCaptureSession(app.at("app"), host, [this, answer](const QString& folder) {
            askedIn << folder;
            return answer;
        });
    }

    libtest::LibraryDir app;
    tvtest::FakeOfficeEngine engine;
    Host host{&engine};
    QImage page;
    QStringList askedIn;
};

TEST_F(Capture, TwoCapturesAskOnceAndFillOnePresentation) {
    WebCaptureSession s = session();
    const CaptureOutcome first = s.capture(page, "http://127.0.0.1:1/one.htm", false);
    ASSERT_EQ(first.status, CaptureStatus::Captured) << first.reason.toStdString();
    const CaptureOutcome second = s.capture(page, "http://127.0.0.1:1/two.htm", false);
    ASSERT_EQ(second.status, CaptureStatus::Captured) << second.reason.toStdString();

    // Only one question is asked, in the selected folder, even though two captures were made.
    EXPECT_EQ(askedIn, QStringList{app.at("lib/Web Slides")});
    const QString target = app.at("lib/Web Slides/trip.kv3");
    EXPECT_EQ(second.target, target);
    EXPECT_EQ(second.slides, 2);
    EXPECT_EQ(s.chosenPresentation(), "trip.kv3");
    EXPECT_EQ(s.lastWebCapturePath(), target);
    EXPECT_EQ(s.importedItemPath(), target);
    // The bank is closed once for each capture.
    EXPECT_EQ(host.bankClosed, 2);
    // The capture folder was made; the pairs are numbered 1 and 3.
    for (const char* f : {"web_1.bmp", "weblarge_1.bmp", "web_3.bmp", "weblarge_3.bmp"})
        EXPECT_TRUE(app.exists(QString("app/html/") + f)) << f;
    // The large picture keeps the page's size, and the small one is 137 wide and 80 high, from
    // smallPictureHeight(784, 461, 137).
    EXPECT_EQ(QImage(app.at("app/html/weblarge_1.bmp")).size(), QSize(784, 461));
    EXPECT_EQ(QImage(app.at("app/html/web_1.bmp")).size(), QSize(137, 80));

    const auto p = engine.open(target);
    ASSERT_TRUE(p);
    // The second slide carries the second capture's address under the link-path tag.
    EXPECT_EQ(*engine.slideTag(*p, 2, kLinkPathTag), "http://127.0.0.1:1/two.htm");
}

TEST_F(Capture, CancelWritesNothing) {
    WebCaptureSession s = session(std::nullopt);
    // A cancelled question leaves the bank open, writes no picture and remembers no name, so the
    // next capture asks again.
    EXPECT_EQ(s.capture(page, "http://h/a", false).status, CaptureStatus::Cancelled);
    EXPECT_EQ(host.bankClosed, 0);
    EXPECT_FALSE(app.exists("app/html/web_1.bmp"));
    EXPECT_TRUE(s.chosenPresentation().isEmpty());
    // Asked again at the next capture.
    EXPECT_EQ(s.capture(page, "http://h/a", false).status, CaptureStatus::Cancelled);
    EXPECT_EQ(askedIn.size(), 2);
}

TEST_F(Capture, ASelectedCapturePresentationReceivesTheCaptureWithoutAQuestion) {
    const QString existing = app.at("lib/Web Slides/old.kv3");
    // The file old.kv3 is never made beforehand. Selecting it as a capture presentation still
    // makes it the target without a question, and the second capture makes it two slides.
    host.selection = {existing, kTreeImageWeb};
    WebCaptureSession s = session();
    const CaptureOutcome o = s.capture(page, "http://h/a", false);
    ASSERT_EQ(o.status, CaptureStatus::Captured) << o.reason.toStdString();
    EXPECT_TRUE(askedIn.isEmpty());
    EXPECT_EQ(o.target, existing);
    EXPECT_EQ(s.capture(page, "http://h/b", false).slides, 2);
}

TEST_F(Capture, BadNamesAndFoldersAreReportedAndAskedAgain) {
    // A name that climbs out of the folder fails with a non-zero error number and makes no file
    // above or beside the folder. It is not remembered, so the next capture asks again.
    WebCaptureSession s = session(QStringLiteral("../../outside"));
    const CaptureOutcome o = s.capture(page, "http://h/a", false);
    EXPECT_EQ(o.status, CaptureStatus::Failed);
    EXPECT_NE(o.errorNumber, 0);
    EXPECT_TRUE(s.chosenPresentation().isEmpty());
    EXPECT_FALSE(app.exists("outside.kv3"));
    EXPECT_FALSE(app.exists("lib/outside.kv3"));
    s.capture(page, "http://h/a", false);
    EXPECT_EQ(askedIn.size(), 2);

    // lib/Gone is never created, so a session aimed at it fails.
    host.selection = {app.at("lib/Gone"), kTreeImageClosedFolder};
    WebCaptureSession gone = session();
    EXPECT_EQ(gone.capture(page, "http://h/a", false).status, CaptureStatus::Failed);
}

TEST_F(Capture, PicturesThatCannotBeWrittenStopTheCaptureBeforeTheBankCloses) {
    // A plain file at app/html stops the picture folder from being made. The capture then fails
    // before the bank is closed and before any presentation is written.
    app.file("app/html", "a file where the capture folder should be");
    WebCaptureSession s = session();
    const CaptureOutcome o = s.capture(page, "http://h/a", false);
    EXPECT_EQ(o.status, CaptureStatus::Failed);
    EXPECT_NE(o.errorNumber, 0);
    // Its message names the folder the pictures could not be written in.
    EXPECT_EQ(captureFailureText("Error capturing page", o, "web capture presentation"),
              "Error capturing page\r\rThe folder " + app.at("app/html") + " could not be made.\r\r" +
                  errorReasonLine(o.errorNumber));
    EXPECT_EQ(host.bankClosed, 0);
    EXPECT_FALSE(app.exists("lib/Web Slides/trip.kv3"));
}

TEST_F(Capture, EngineFailuresAreFailures) {
    WebCaptureSession s = session();
    // Both the save and the save-as steps are set to fail, so the capture fails whichever of them
    // it takes, and it leaves no imported item.
    engine.failNext("save");
    engine.failNext("saveAs");
    const CaptureOutcome o = s.capture(page, "http://h/a", false);
    EXPECT_EQ(o.status, CaptureStatus::Failed);
    EXPECT_TRUE(s.importedItemPath().isEmpty());
    // Losing the engine while a picture is added fails the capture and tells the host exactly
    // once.
    engine.loseEngineOn("addPicture");
    EXPECT_EQ(s.capture(page, "http://h/a", false).status, CaptureStatus::Failed);
    EXPECT_EQ(host.lost, 1);
    // A host with no engine makes the capture fail rather than start.
    Host none(nullptr);
    none.selection = host.selection;
    WebCaptureSession noEngine(app.at("app"), none, [](const QString&) { return QStringLiteral("x"); });
    EXPECT_EQ(noEngine.capture(page, "http://h/a", false).status, CaptureStatus::Failed);
}

// A capture presentation that cannot be written is told by the cause its folder gives (a
// read-only one is access denied, not a path that is not found; a full one is no room) and
// leaves no file behind, not even an empty one.
TEST_F(Capture, APresentationThatCannotBeWrittenSaysWhyAndLeavesNoFile) {
    // Each case pairs a volume state with the error number it must be reported as.
    const struct {
        const char* volume;
        bool readOnly;
        qint32 error;
    } cases[] = {
        {"read-only", true, kErrPermissionDenied},
        {"full", false, kErrDiskFull},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.volume);
        const QString folder = app.at(QStringLiteral("lib/") + c.volume);
        app.folder(QStringLiteral("lib/") + c.volume);
        tvtest::SmallVolume volume(32, folder);
        // The test is skipped where no small volume can be made.
        if (!volume.available()) GTEST_SKIP() << "no small volume here";
        if (c.readOnly) {
            ASSERT_TRUE(volume.makeReadOnly());
        } else {
            ASSERT_TRUE(volume.fill());
        }
        host.selection = {folder, kTreeImageOpenFolder};
        WebCaptureSession s = session();
        const CaptureOutcome o = s.capture(page, "http://h/a", false);
        EXPECT_EQ(o.status, CaptureStatus::Failed);
        EXPECT_EQ(o.errorNumber, c.error) << o.reason.toStdString();
        EXPECT_EQ(captureFailureText("Error capturing page", o, "web capture presentation"),
                  "Error capturing page\r\rUnable to save the web capture presentation \"" +
                      QDir::toNativeSeparators(volume.filePath("trip.kv3")) + "\"\r\r" + errorReasonLine(c.error));
        // The failed save leaves no file at all, not even an empty one.
        EXPECT_FALSE(QFileInfo::exists(volume.filePath("trip.kv3")));
        EXPECT_TRUE(s.importedItemPath().isEmpty());
    }
}

// Spreadsheet captures go to the workbook's .ppx companion beside it. Their pictures go to
// app/office and are numbered 1 and 3. Shape 2 of the new slide clicks through to the workbook,
// and the slide's link-path tag names it.
TEST_F(Capture, SpreadsheetCapturesGoToTheWorkbooksCompanion) {
    app.folder("lib/Excel Slides");
    const QString workbook = app.at("lib/Excel Slides/sales.xls");
    const CaptureOutcome first = captureSpreadsheet(app.at("app"), workbook, host, page, false);
    ASSERT_EQ(first.status, CaptureStatus::Captured) << first.reason.toStdString();
    const CaptureOutcome second = captureSpreadsheet(app.at("app"), workbook, host, page, false);
    ASSERT_EQ(second.status, CaptureStatus::Captured) << second.reason.toStdString();
    EXPECT_EQ(second.target, app.at("lib/Excel Slides/sales.ppx"));
    EXPECT_EQ(second.slides, 2);
    for (const char* f : {"excel_1.bmp", "excellarge_1.bmp", "excel_3.bmp", "excellarge_3.bmp"})
        EXPECT_TRUE(app.exists(QString("app/office/") + f)) << f;
    const auto p = engine.open(second.target);
    ASSERT_TRUE(p);
    const auto icon = engine.shape(*p, 2, 2);
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->click.address, workbook);
    EXPECT_EQ(*engine.slideTag(*p, 2, kLinkPathTag), workbook);
    // The companion is closed so that it can be opened and counted again below.
    ASSERT_TRUE(engine.close(*p));

    // A failing step is a failure, and the companion keeps its two slides.
    engine.failNext("addSlide");
    // A failing addSlide, an empty workbook path and a workbook in a missing folder each fail. The
    // open below confirms the companion still holds its two slides.
    EXPECT_EQ(captureSpreadsheet(app.at("app"), workbook, host, page, false).status, CaptureStatus::Failed);
    EXPECT_EQ(captureSpreadsheet(app.at("app"), "", host, page, false).status, CaptureStatus::Failed);
    EXPECT_EQ(captureSpreadsheet(app.at("app"), app.at("nowhere/book.xls"), host, page, false).status,
              CaptureStatus::Failed);
    const auto again = engine.open(second.target);
    ASSERT_TRUE(again);
    EXPECT_EQ(*engine.slideCount(*again), 2);
}

}  // namespace
}  // namespace tv::capture
