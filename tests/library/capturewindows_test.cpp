// The capture windows over a browser of the test's own: the address box and its check, the
// progress bar, the buttons, the capture's messages, the destination dialog, and the import of
// web pages that opens the captured presentation from the tree.
#include "core/errornumbers.h"
#include "core/errortext.h"
#include "library/capturedestination.h"
#include "library/librarydialogs.h"
#include "library/librarytree.h"
#include "library/librarytreewidget.h"
#include "library/webcapturewindow.h"
#include "library/webimport.h"
#include "library_fixture.h"
#include "powerpoint/sourcelink.h"
#include "support/fake_engine.h"
#include "support/scripted_messages.h"
#include "support/test_util.h"
#include "support/window_frames.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QCoreApplication>
#include <QKeyEvent>
#include <gtest/gtest.h>

namespace tv::capture {
namespace {

using tvtest::ScriptedMessages;

// Sends a Return press and then its release straight to the widget through sendEvent, so every
// handler has run by the time this returns, and the window need not be on screen or hold focus.
void pressReturn(QWidget* w) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &release);
}

// Stands in for a real browser: each command is logged in calls, a navigation also stores its
// address in where, and location() reports where, so a test can set where directly to act as a
// followed link without any navigation being logged.
class FakeBrowser : public BrowserView {
public:
    // The view is a QLabel held through a QPointer: if the label is reparented into a window and
    // deleted with it, the pointer turns null and the delete in the destructor does nothing, so
    // the label is freed only once either way.
    FakeBrowser() : view_(new QLabel) {}
    ~FakeBrowser() override { delete view_.data(); }
    QWidget* widget() override { return view_; }
    void navigate(const QString& address) override {
        // The "go " prefix is the form the tests compare against, e.g. "go " plus the home page
        // address.
        calls << "go " + address;
        where = address;
    }
    void back() override { calls << "back"; }
    void forward() override { calls << "forward"; }
    void reload() override { calls << "reload"; }
    QString location() const override { return where; }
    // Each grab gives the same 320 by 200 dark green page, so a capture always has a picture to
    // write.
    QImage grabPage() override {
        QImage page(320, 200, QImage::Format_RGB32);
        page.fill(Qt::darkGreen);
        return page;
    }

    QStringList calls;
    QString where;

private:
    QPointer<QLabel> view_;
};

// Stands in for the import host: fields set by the fixture are returned as they are,
// closeBankForCapture only counts its calls in bankClosed, and enableControls writes controls, so
// a test can tell whether the import turned the controls off and back on.
class Host : public WebImportHost {
public:
    office::OfficeEngine* captureEngine() override { return engine; }
    CaptureSelection captureSelection() override { return selection; }
    void closeBankForCapture() override { ++bankClosed; }
    void captureEngineLost() override {}
    bool controlsEnabled() override { return controls; }
    void enableControls(bool enabled) override { controls = enabled; }
    QWidget* captureParent() override { return nullptr; }
    QString libraryTreeRoot() override { return root; }
    CaptureWindowSettings captureSettings() override { return {appPath, false}; }

    office::OfficeEngine* engine = nullptr;
    CaptureSelection selection;
    QString root, appPath;
    bool controls = true;
    int bankClosed = 0;
};

class CaptureWindows : public ::testing::Test {
protected:
    // Builds a library under a temporary folder: app/dat with two link icons saved as BMP data
    // under .kvg names, and lib/Web Slides as the folder selected in the tree, which is where
    // captures go.
    void SetUp() override {
        ASSERT_TRUE(engine.start());
        dir.folder("app/dat");
        dir.folder("lib/Web Slides");
        // The icon is 167 by 29, the size the writer's tests expect the placed link icon to keep.
        QImage icon(167, 29, QImage::Format_RGB32);
        icon.fill(Qt::yellow);
        ASSERT_TRUE(icon.save(dir.at("app/dat/l03.kvg"), "BMP"));
        ASSERT_TRUE(icon.save(dir.at("app/dat/l02.kvg"), "BMP"));
        host.engine = &engine;
        host.root = dir.at("lib");
        host.appPath = dir.at("app");
        // The selection is the open Web Slides folder, so the destination question is asked for
        // that folder and a capture named "news" lands in lib/Web Slides/news.kv3.
        host.selection = {dir.at("lib/Web Slides"), kTreeImageOpenFolder};
    }
    // Each call makes a new window around a new FakeBrowser and points browser at it; the window
    // owns the fake, so browser is only valid while that window lives and is replaced on the next
    // call.
    std::unique_ptr<WebCaptureWindow> window() {
        auto b = std::make_unique<FakeBrowser>();
        browser = b.get();
        auto w = std::make_unique<WebCaptureWindow>(host.captureSettings(), host, std::move(b));
        // Replaces the destination dialog: each question logs its folder in askedIn and returns
        // answer, where an empty optional acts as a cancelled dialog.
        w->setDestinationQuestion([this](const QString& folder) -> std::optional<QString> {
            askedIn << folder;
            return answer;
        });
        return w;
    }

    libtest::LibraryDir dir;
    tvtest::FakeOfficeEngine engine;
    Host host;
    FakeBrowser* browser = nullptr;
    // The default answer sends every capture to news.kv3 unless a test changes it before calling
    // window().
    std::optional<QString> answer = QStringLiteral("news");
    QStringList askedIn;
};

TEST_F(CaptureWindows, TheWindowStartsAtHome) {
    auto w = window();
    EXPECT_EQ(w->windowTitle(), "Web Browser");
    EXPECT_EQ(w->size(), QSize(800, 600));
    const QString home = homePageAddress(dir.at("app"));
    EXPECT_TRUE(home.endsWith("/app/dat/home.htm")) << home.toStdString();
    // Building the window navigates exactly once, to the home page under the application folder.
    EXPECT_EQ(browser->calls, QStringList{"go " + home});
    EXPECT_EQ(w->addressBox()->text(), home);
    // The home button goes home and leaves the address box as it was.
    w->addressBox()->setText("http://elsewhere.example/");
    w->toolbarAction("home")->trigger();
    EXPECT_EQ(browser->calls.last(), "go " + home);
    EXPECT_EQ(w->addressBox()->text(), "http://elsewhere.example/");
    w->toolbarAction("back")->trigger();
    w->toolbarAction("forward")->trigger();
    w->toolbarAction("refresh")->trigger();
    // mid(2) skips the first two logged calls, the home page navigation from the constructor and
    // the one from the home button, leaving only the three toolbar commands.
    EXPECT_EQ(browser->calls.mid(2), (QStringList{"back", "forward", "reload"}));
}

// The browser windows are resized by the user: at their first size and at a small one, no control
// of theirs is cut by the window's edge.
TEST_F(CaptureWindows, NoControlIsCutByTheWindowsEdge) {
    auto web = window();
    dir.folder("lib/Excel Slides");
    SpreadsheetCaptureWindow sheet(host.captureSettings(), host, std::make_unique<FakeBrowser>());
    // Both windows go through the same checks; the casts give the initializer list a single
    // element type.
    for (QWidget* w : {static_cast<QWidget*>(web.get()), static_cast<QWidget*>(&sheet)}) {
        SCOPED_TRACE(w->windowTitle().toStdString());
        EXPECT_TRUE(tvtest::userResizable(*w));
        w->show();
        // The first pass checks the window's own starting size and the second a small 420 by 300,
        // with events processed so the layout has settled before controls are measured.
        for (const QSize size : {w->size(), QSize(420, 300)}) {
            w->resize(size);
            QCoreApplication::processEvents();
            EXPECT_EQ(tvtest::cutControls(*w), QStringList()) << w->width() << "x" << w->height();
        }
        w->hide();
    }
}

// Each case is tried both through Enter in the address box and through the Go button; the expected
// number of navigations includes the home page load from the constructor.
TEST_F(CaptureWindows, GoChecksTheAddressFirst) {
    struct Case {
        const char* text;
        bool navigates;
        bool invalid;
    } cases[] = {
        {"ab", false, false},
        {"c:\\pages\\a.htm", false, true},
        {"http://127.0.0.1:8000/a.htm", true, false},
    };
    for (const Case& c : cases) {
        auto w = window();
        ScriptedMessages boxes;
        // A file path is refused once for Enter and once for Go, so two messages are expected.
        if (c.invalid) boxes.expect(kInvalidAddressTitle, MsgAnswer::Ok).expect(kInvalidAddressTitle, MsgAnswer::Ok);
        w->addressBox()->setText(c.text);
        EXPECT_TRUE(w->goButton()->isEnabled());
        pressReturn(w->addressBox());  // Enter acts as Go
        w->goButton()->click();
        // A valid address gives 3 calls, home plus one from Enter and one from Go; any other case
        // stays at the single home page call.
        EXPECT_EQ(browser->calls.size(), c.navigates ? 3 : 1) << c.text;
        if (c.invalid) {
            ASSERT_EQ(boxes.shown().size(), 2u) << c.text;
            // The message shows kExampleAddress as the form to use, not the text that was typed.
            EXPECT_EQ(boxes.shown()[0].text, invalidAddressText(kExampleAddress));
            EXPECT_EQ(boxes.shown()[0].icon, MsgIcon::Critical);
            boxes.clear();
        }
    }
    // With the address box empty, Go is disabled.
    auto w = window();
    w->addressBox()->clear();
    EXPECT_FALSE(w->goButton()->isEnabled());
}

TEST_F(CaptureWindows, ProgressBar) {
    auto w = window();
    // The bar stays hidden until a download begins and then starts at 0.
    EXPECT_FALSE(w->progressBar()->isVisibleTo(w.get()));
    browser->downloadBegin();
    EXPECT_TRUE(w->progressBar()->isVisibleTo(w.get()));
    EXPECT_EQ(w->progressBar()->value(), 0);
    // Each tuple is progress, maximum and the value shown: 40/100 gives 40, a negative progress
    // gives 0, 150/100 is held at 100, and a maximum of 0 gives 0 instead of dividing by zero.
    for (auto [p, m, shown] : {std::tuple{40, 100, 40}, {-1, 100, 0}, {150, 100, 100}, {5, 0, 0}}) {
        browser->progressChange(p, m);
        EXPECT_EQ(w->progressBar()->value(), shown) << p << "/" << m;
    }
}

// A capture records the page the browser is on, taken from location(), so the second capture adds
// a second slide to the same presentation, and only the first capture asks for a destination.
TEST_F(CaptureWindows, CapturesGoWhereThePageIsNotWhereTheBoxSays) {
    auto w = window();
    ScriptedMessages boxes;
    boxes.expect(kPageCapturedTitle, MsgAnswer::Ok).expect(kPageCapturedTitle, MsgAnswer::Ok);
    w->addressBox()->setText("http://127.0.0.1:1/start.htm");
    // Setting where without navigating is a followed link: the address box still says start.htm.
    browser->where = "http://127.0.0.1:1/followed-link.htm";
    w->toolbarAction("capture")->trigger();
    browser->where = "http://127.0.0.1:1/second.htm";
    w->toolbarAction("capture")->trigger();
    EXPECT_TRUE(boxes.allAnswered());
    EXPECT_EQ(boxes.shown().at(0).text, kPageCapturedText);
    EXPECT_EQ(askedIn.size(), 1);
    const QString target = dir.at("lib/Web Slides/news.kv3");
    EXPECT_EQ(w->session().lastWebCapturePath(), target);
    const auto p = engine.open(target);
    ASSERT_TRUE(p);
    // Each slide's link tag holds the page that was showing when it was captured, not the text in
    // the address box.
    EXPECT_EQ(*engine.slideTag(*p, 1, kLinkPathTag), "http://127.0.0.1:1/followed-link.htm");
    EXPECT_EQ(*engine.slideTag(*p, 2, kLinkPathTag), "http://127.0.0.1:1/second.htm");
}

TEST_F(CaptureWindows, CaptureButtonRefusesLocalPathsAndReportsFailures) {
    auto w = window();
    ScriptedMessages boxes;
    boxes.expect(kInvalidAddressTitle, MsgAnswer::Ok);
    // A local path is refused before the destination is asked and before any picture folder
    // (app/html) is made.
    w->addressBox()->setText("d:/page.htm");
    w->toolbarAction("capture")->trigger();
    EXPECT_TRUE(askedIn.isEmpty());
    EXPECT_FALSE(dir.exists("app/html"));

    // A failing addSlide is reported under the file-access error title, and the message names the
    // target presentation in native separators, followed by the cause.
    boxes.expect(pageCaptureErrorTitle(kErrPathFileAccess), MsgAnswer::Ok);
    w->addressBox()->setText("http://h/a");
    engine.failNext("addSlide");
    w->toolbarAction("capture")->trigger();
    ASSERT_EQ(boxes.shown().size(), 2u);
    // The message names the presentation that could not be written, with the cause.
    EXPECT_EQ(boxes.shown()[1].text, kPageCaptureErrorText + "\r\rUnable to save the web capture presentation \"" +
                                         QDir::toNativeSeparators(dir.at("lib/Web Slides/news.kv3")) + "\"\r\r" +
                                         errorReasonLine(kErrPathFileAccess));

    // A cancelled destination: nothing is said and nothing written.
    answer.reset();
    auto again = window();
    // No message is expected here, and an empty shown() proves the cancelled capture stayed
    // silent.
    ScriptedMessages silent;
    again->addressBox()->setText("http://h/a");
    again->toolbarAction("capture")->trigger();
    EXPECT_TRUE(silent.shown().empty());
}

// The spreadsheet window reports its outcome in three stages: a failure before any workbook is
// set, a success once one is set, and a failure when the engine's setClickAction fails.
TEST_F(CaptureWindows, SpreadsheetCaptureReportsWhatHappened) {
    dir.folder("lib/Excel Slides");
    auto b = std::make_unique<FakeBrowser>();
    FakeBrowser* fake = b.get();
    SpreadsheetCaptureWindow w(host.captureSettings(), host, std::move(b));
    EXPECT_EQ(w.windowTitle(), "Excel Capture");
    ScriptedMessages boxes;
    // No workbook named yet: a failure, said as one.
    boxes.expect(kSpreadsheetCaptureFailedTitle, MsgAnswer::Ok);
    w.toolbarAction("capture")->trigger();
    // Setting the spreadsheet only navigates to the sheet address given, once.
    w.setSpreadsheet(dir.at("lib/Excel Slides/sales.xls"), "file:///sheet.htm");
    EXPECT_EQ(fake->calls, QStringList{"go file:///sheet.htm"});
    boxes.expect(kSpreadsheetCapturedTitle, MsgAnswer::Ok);
    w.toolbarAction("capture")->trigger();
    boxes.expect(kSpreadsheetCaptureFailedTitle, MsgAnswer::Ok);
    engine.failNext("setClickAction");
    w.toolbarAction("capture")->trigger();
    EXPECT_TRUE(boxes.allAnswered());
    int successes = 0;
    // Exactly one of the three messages reports success, and it is the second one shown.
    for (const MessageRequest& r : boxes.shown()) successes += r.title == kSpreadsheetCapturedTitle;
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(boxes.shown().at(1).text, kSpreadsheetCapturedText);
    fake->progressChange(3, 4);
    // Progress is kept as a percentage: 3 of 4 gives 75.
    EXPECT_EQ(w.lastProgress(), 75);
}

TEST_F(CaptureWindows, DestinationDialogAnswers) {
    dir.file("lib/Web Slides/trip.kv3");
    dir.file("lib/Web Slides/talk.v2.kv3");
    dir.file("lib/Web Slides/deck.ppt");
    // Only .kv3 files are listed, by name without the last extension and sorted, so "talk.v2"
    // comes before "trip" and deck.ppt is left out.
    const QStringList existing = existingCapturePresentations(dir.at("lib/Web Slides"));
    EXPECT_EQ(existing, (QStringList{"talk.v2", "trip"}));

    CaptureDestinationDialog d(existing);
    EXPECT_EQ(d.windowTitle(), "Capture Web Pages");
    EXPECT_FALSE(d.okButton()->isEnabled());
    // With the name box empty, Return neither accepts nor rejects, and result() stays 0.
    pressReturn(d.nameBox());  // nothing typed: nothing happens
    EXPECT_EQ(d.result(), 0);
    // Choosing row 1 ("trip") copies it into the name box, which enables OK.
    d.list()->setCurrentRow(1);
    EXPECT_EQ(d.nameBox()->text(), "trip");
    EXPECT_TRUE(d.okButton()->isEnabled());
    {
        ScriptedMessages boxes;
        boxes.expect("PRESENTATION EXISTS", MsgAnswer::No);
        d.okClicked();
        // Answering No to the existing-presentation question leaves the dialog undecided, neither
        // accepted nor rejected.
        EXPECT_EQ(d.result(), 0) << "No leaves the dialog open";
        EXPECT_TRUE(d.chosen().isEmpty());
        EXPECT_EQ(boxes.shown().at(0).text,
                  "A presentation called trip already exists. Would you like to add your new captures to it?");
        boxes.expect("PRESENTATION EXISTS", MsgAnswer::Yes);
        d.okClicked();
        EXPECT_EQ(d.result(), int(QDialog::Accepted));
        EXPECT_EQ(d.chosen(), "trip");
    }
    // A name that differs only in case is new: no question.
    CaptureDestinationDialog other(existing);
    // Names are compared to the existing list with case counted, so TRIP passes straight through
    // without the question.
    other.nameBox()->setText("TRIP");
    ScriptedMessages none;
    pressReturn(other.nameBox());
    EXPECT_EQ(other.chosen(), "TRIP");
    EXPECT_TRUE(none.shown().empty());
    // Closing the window is Cancel.
    CaptureDestinationDialog closed(existing);
    closed.nameBox()->setText("new one");
    closed.show();
    closed.close();
    EXPECT_EQ(closed.result(), int(QDialog::Rejected));
    EXPECT_TRUE(closed.chosen().isEmpty());
}

// The names neither destination dialog takes: each is refused with the invalid-name message and
// the dialog stays open, with nothing chosen.
TEST_F(CaptureWindows, BothDestinationDialogsRefuseNamesThatMakeNoListedFile) {
    // 252 characters plus a four-character extension (.kv3 or .kv4) makes a 256-character file
    // name.
    const QString tooLong(252, QChar('n'));  // with the extension, longer than a file name may be
    const QString invalidText = "Sorry, a name cannot begin with a full stop or hold any of the characters / \\ : * ? "
                                "\" < > |  Please try a different name.";
    // "<extension>" stands for the dialog's own extension, so a name made only of that extension
    // is treated as empty.
    const struct { QString typed; QString text; } refused[] = {
        {".hidden", invalidText},
        {".hidden.kv3", invalidText},
        {"..", invalidText},
        {"../evil", invalidText},
        {"sub/name", invalidText},
        {"sub\\name", invalidText},
        {"   ", "Please type a name."},
        {"<extension>", "Please type a name."},  // only the dialog's own extension
        {tooLong, "Sorry, this name is too long.  Please try a shorter name."},
    };
    using Maker = std::function<std::unique_ptr<QDialog>(QLineEdit*&, std::function<void()>&, std::function<QString()>&)>;
    const std::pair<QString, Maker> dialogs[] = {
            {".kv3",
            [](QLineEdit*& box, std::function<void()>& ok, std::function<QString()>& chosen) {
                auto d = std::make_unique<CaptureDestinationDialog>(QStringList{"trip"});
                box = d->nameBox();
                // The lambdas hold raw pointers into the dialog, so they are valid only while the
                // returned unique_ptr lives.
                ok = [p = d.get()] { p->okClicked(); };
                chosen = [p = d.get()] { return p->chosen(); };
                return std::unique_ptr<QDialog>(std::move(d));
            }},
            {".kv4", [](QLineEdit*& box, std::function<void()>& ok, std::function<QString()>& chosen) {
                auto d = std::make_unique<DestinationDialog>(DestinationKind::Pictures, QStringList{"trip"});
                box = d->nameBox();
                ok = [p = d.get()] { p->okClicked(); };
                chosen = [p = d.get()] { return p->chosen(); };
                return std::unique_ptr<QDialog>(std::move(d));
            }},
        };
    for (const auto& [extension, make] : dialogs) {
        for (const auto& r : refused) {
            QLineEdit* box = nullptr;
            std::function<void()> ok;
            std::function<QString()> chosen;
            auto d = make(box, ok, chosen);
            SCOPED_TRACE(d->windowTitle().toStdString() + ": \"" + r.typed.left(20).toStdString() + "\"");
            ScriptedMessages boxes;
            boxes.expect("INVALID NAME", MsgAnswer::Ok);
            box->setText(r.typed == "<extension>" ? extension : r.typed);
            ok();
            ASSERT_EQ(boxes.shown().size(), 1u);
            EXPECT_EQ(boxes.shown()[0].text, r.text);
            // A refused name leaves the dialog not accepted.
            EXPECT_NE(d->result(), int(QDialog::Accepted));
            EXPECT_TRUE(chosen().isEmpty());
        }
        // A plain name passes, in both.
        QLineEdit* box = nullptr;
        std::function<void()> ok;
        std::function<QString()> chosen;
        auto d = make(box, ok, chosen);
        ScriptedMessages none;
        // An inner dot is allowed; only a leading one is refused.
        box->setText("spring.talk");
        ok();
        EXPECT_EQ(chosen(), "spring.talk");
        EXPECT_TRUE(none.shown().empty());
    }
}

// A name that makes no file of the folder, should it reach the capture: no picture is written and
// the bank is not let go.
TEST_F(CaptureWindows, ACaptureUnderARefusedNameWritesNothingAndKeepsTheBank) {
    // These names bypass the dialog by coming straight from the destination question. Each must
    // fail with the path-not-found error before anything is written or the bank is released, and
    // the checks cover a first picture, a file above the library folder, a hidden file and a
    // subfolder.
    for (const char* name : {".hidden", "../evil", "a/b", ""}) {
        SCOPED_TRACE(name);
        // The answer is set before window() is called, so each new window hands this name to the
        // capture.
        answer = QString(name);
        auto w = window();
        ScriptedMessages boxes;
        boxes.expect(pageCaptureErrorTitle(kErrPathNotFound), MsgAnswer::Ok);
        w->addressBox()->setText("http://h/a");
        w->toolbarAction("capture")->trigger();
        EXPECT_EQ(host.bankClosed, 0);
        EXPECT_FALSE(dir.exists("app/html/web_1.bmp"));
        EXPECT_FALSE(dir.exists("lib/evil.kv3"));
        EXPECT_FALSE(dir.exists("lib/Web Slides/.hidden.kv3"));
        EXPECT_FALSE(dir.exists("lib/Web Slides/a"));
    }
}

// Enter once in the address box of the window on screen: one navigation, or one message.
TEST_F(CaptureWindows, EnterInTheAddressBoxActsOnce) {
    for (const bool valid : {true, false}) {
        auto w = window();
        w->show();  // on screen the dialog has its default button, if it keeps one
        QCoreApplication::processEvents();
        w->addressBox()->setFocus();
        ScriptedMessages boxes;
        if (!valid) boxes.expect(kInvalidAddressTitle, MsgAnswer::Ok);
        w->addressBox()->setText(valid ? "http://127.0.0.1:8000/a.htm" : "c:\\pages\\a.htm");
        // Clearing the calls drops the home page navigation from the constructor, so only the
        // effect of Enter is counted.
        browser->calls.clear();
        pressReturn(w->addressBox());
        // Processing events lets any queued second handling of the key run before the counts are
        // checked.
        QCoreApplication::processEvents();
        EXPECT_EQ(browser->calls.size(), valid ? 1 : 0) << browser->calls.join(", ").toStdString();
        EXPECT_EQ(boxes.shown().size(), valid ? 0u : 1u);
        w->hide();
    }
}

// Stands in for both the tree's host and its opener; only openPPT does anything, logging each
// opened path.
struct TreeHost : LibraryTreeHost, LibraryItemOpener {
    void setImportButtonsEnabled(bool) override {}
    void enableControls(bool) override {}
    void requestHoverReset() override {}
    void openPPT(const QString& itemPath) override { opened << itemPath; }
    QStringList opened;
};

TEST_F(CaptureWindows, ImportOpensTheCapturedPresentationFromTheTree) {
    // importWebPages builds its browser through this factory, so it gets a fake already on a page;
    // browser is repointed at each one built.
    setBrowserFactory([this](QWidget*) {
        auto b = std::make_unique<FakeBrowser>();
        b->where = "http://127.0.0.1:1/page.htm";
        browser = b.get();
        return b;
    });
    LibraryTreeWidget tree;
    TreeHost treeHost;
    tree.setHost(&treeHost);
    tree.setOpener(&treeHost);
    tree.buildTree(host.root);
    ScriptedMessages boxes;
    boxes.expect(kPageCapturedTitle, MsgAnswer::Ok);
    bool controlsDuring = true;
    // The callback plays the user while the capture window is up: it reads the host's controls,
    // sets the destination, captures and closes.
    importWebPages(host, tree, [&](WebCaptureWindow& w) {
        controlsDuring = host.controls;
        w.setDestinationQuestion([](const QString&) { return QStringLiteral("found"); });
        w.addressBox()->setText("http://127.0.0.1:1/page.htm");
        w.captureClicked();
        w.reject();
    });
    // Resetting the factory stops later code from getting fakes, since browser is left pointing at
    // a fake that no longer exists.
    setBrowserFactory({});
    // The controls were off while the window was open and were turned back on afterwards.
    EXPECT_FALSE(controlsDuring);
    EXPECT_TRUE(host.controls);
    const QString target = dir.at("lib/Web Slides/found.kv3");
    // After the import, the new presentation is both selected in the tree and opened, by its full
    // path.
    EXPECT_EQ(tree.selectedTag(), target);
    EXPECT_EQ(treeHost.opened, QStringList{target});

    // Into a folder two levels below the root, which the tree has not listed yet: the capture
    // is selected and opened there, and the folder that was open stays open.
    dir.folder("lib/Talks/2024");
    dir.folder("lib/Other/Inner");
    tree.buildTree(host.root);
    // lib/Other is expanded first so the check below can see whether the import's refresh of the
    // tree keeps it expanded.
    ASSERT_TRUE(tree.expandTag(dir.at("lib/Other")));
    host.selection = {dir.at("lib/Talks/2024"), kTreeImageOpenFolder};
    treeHost.opened.clear();
    setBrowserFactory([this](QWidget*) {
        auto b = std::make_unique<FakeBrowser>();
        b->where = "http://127.0.0.1:1/page.htm";
        browser = b.get();
        return b;
    });
    boxes.expect(kPageCapturedTitle, MsgAnswer::Ok);
    importWebPages(host, tree, [&](WebCaptureWindow& w) {
        w.setDestinationQuestion([](const QString&) { return QStringLiteral("deep"); });
        w.addressBox()->setText("http://127.0.0.1:1/page.htm");
        w.captureClicked();
        w.reject();
    });
    setBrowserFactory({});
    const QString deep = dir.at("lib/Talks/2024/deep.kv3");
    EXPECT_EQ(tree.selectedTag(), deep);
    EXPECT_EQ(treeHost.opened, QStringList{deep});
    const QTreeWidgetItem* other = tree.itemForKey(tree.libraryModel().keyForTag(dir.at("lib/Other")));
    ASSERT_NE(other, nullptr);
    EXPECT_TRUE(other->isExpanded()) << "the tree lost the folders that were open";

    // With the controls off, or no browser, nothing opens.
    host.controls = false;
    bool opened = false;
    importWebPages(host, tree, [&](WebCaptureWindow& w) {
        opened = true;
        w.reject();
    });
    EXPECT_FALSE(opened);
}

}  // namespace
}  // namespace tv::capture
