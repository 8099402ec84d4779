// The main window over the in-memory engine: load, first activation, the toolbar and menus, the
// access level, opening a library item, and shut-down.
#include "app/aboutbox.h"
#include "app/helpwindow.h"
#include "app/mainwindow.h"
#include "core/numeric.h"
#include "core/settings.h"
#include "document/kvp_file.h"
#include "powerpoint/filecommands.h"
#include "library/librarytreewidget.h"
#include "support/window_frames.h"
#include "support/fake_engine.h"
#include "support/window_fixture.h"
#include "ui/pleasewait.h"
#include "workspace/mainpicture.h"
#include "support/scripted_files.h"
#include "support/scripted_messages.h"
#include "support/small_volume.h"
#include "support/test_util.h"

#include <QAction>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTextBrowser>
#include <QTimer>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <QThread>
#include "platform/office/threaded_engine.h"

#include <atomic>
#include <stdexcept>

namespace {

// The fake engine, watched after the window has let go of it.
struct EngineWatch {
    bool quit = false;
    bool destroyed = false;
    int startCalls = 0;
    int savedAsks = 0;  // isSaved() calls
};

class WatchedEngine : public tvtest::FakeOfficeEngine {
public:
    explicit WatchedEngine(EngineWatch& w) : watch_(w) {}
    ~WatchedEngine() override { watch_.destroyed = true; }
    tv::office::Result<> start() override {
        ++watch_.startCalls;
        if (startError) return tv::office::Result<>::failure("the profile cannot be written", startError);
        return FakeOfficeEngine::start();
    }
    tv::office::Result<> quit() override {
        watch_.quit = true;
        return FakeOfficeEngine::quit();
    }
    tv::office::Result<tv::office::PresentationId> add() override {
        if (onAdd) onAdd();
        return FakeOfficeEngine::add();
    }
    tv::office::Result<tv::office::PresentationId> open(const QString& path,
                                                        const tv::office::OpenOptions& options = {}) override {
        if (onOpen) onOpen();
        return FakeOfficeEngine::open(path, options);
    }
    tv::office::Result<bool> isSaved(tv::office::PresentationId p) override {
        ++watch_.savedAsks;
        return FakeOfficeEngine::isSaved(p);
    }
    tv::office::Result<> exportSlide(tv::office::PresentationId p, int index, const QString& path,
                                     QSize pixels) override {
        if (onExport) onExport();
        return FakeOfficeEngine::exportSlide(p, index, path, pixels);
    }

    // What happens when the window gets to these calls: events it lets run, or a failure.
    std::function<void()> onAdd;
    std::function<void()> onExport;
    std::function<void()> onOpen;
    // A start fails with this error number (kErrDiskFull: no room for the office's working files).
    qint32 startError = 0;

private:
    EngineWatch& watch_;
};

class MainWindowTest : public tvtest::WindowSuite {
public:
    // `prepare` sees the engine as the window's load creates it (and may throw, as a failing
    // creation would).
    std::unique_ptr<tv::MainWindow> makeWindow(bool engineStarts = true,
                                               std::function<void(WatchedEngine&)> prepare = {}) {
        auto w = std::make_unique<tv::MainWindow>(context, [this, engineStarts, prepare](const QString&) {
            auto e = std::make_unique<WatchedEngine>(watch);
            e->setStartFails(!engineStarts);
            engine = e.get();
            if (prepare) prepare(*e);
            return std::unique_ptr<tv::office::OfficeEngine>(std::move(e));
        });
        // The library-root question: take the suggestion.
        w->setRootQuestion([](tv::LibraryRoot&, tv::PathsRecord&) {});
        return w;
    }

    // A loaded window of `size` on screen, set up as on its first activation.
    std::unique_ptr<tv::MainWindow> windowOnScreen(QSize size) {
        auto w = makeWindow();
        EXPECT_TRUE(tvtest::loadAndShow(*w, size));
        return w;
    }

    // A window on screen with "talk.ppt" of three slides open in the bank.
    QString talkDeck() const { return appPath + "/library/Powerpoint Presentations/talk.ppt"; }
    std::unique_ptr<tv::MainWindow> windowWithTalkInTheBank() {
        QDir().mkpath(QFileInfo(talkDeck()).path());
        EXPECT_TRUE(tvtest::FakeOfficeEngine::writeDeckFile(talkDeck(), {"One", "Two", "Three"}));
        auto w = windowOnScreen(QSize(1400, 900));
        w->openPPT(talkDeck());
        EXPECT_EQ(w->document().bank.pane.count, 3);
        return w;
    }

    // The exit codes the window asked the program to end with, in order.
    const std::vector<int>& endings(tv::MainWindow& w) {
        QObject::connect(&w, &tv::MainWindow::endRequested, [this](int code) { ended_.push_back(code); });
        return ended_;
    }

    EngineWatch watch;
    WatchedEngine* engine = nullptr;

private:
    std::vector<int> ended_;
};

TEST_F(MainWindowTest, LoadStartsTheEngineWithAnEmptyOnScreenShow) {
    auto w = makeWindow();
    ASSERT_TRUE(w->load());
    EXPECT_EQ(watch.startCalls, 1);
    EXPECT_EQ(w->windowTitle(), "Tessavue v.4.0.3");
    const auto show = w->showPresentation();
    ASSERT_TRUE(show);
    EXPECT_EQ(engine->presentations().size(), 1);
    EXPECT_EQ(*engine->slideCount(show), 0);
    EXPECT_EQ(*engine->slideSize(show), tv::office::kSlideSizeOnScreen);
    EXPECT_EQ(w->document().show.pane.capacity, 50);
    EXPECT_TRUE(QFileInfo(appPath + "/thumbnails/custom").isDir());
    // The import buttons wait for a folder of the library.
    for (int i = tv::kButtonAddPpt; i <= tv::kButtonAddPic; ++i) EXPECT_FALSE(w->toolbarButton(i)->isEnabled());
}

TEST_F(MainWindowTest, StoredSizesBeyondTheScreensGiveWayToTheFirstRunPlacementAndTheDefaults) {
    // A damaged or foreign preferences file: a window of a billion twips and thumbnails that
    // leave no slot on any screen.
    tv::PreferencesRecord prefs;
    prefs.windowLeft = 0;
    prefs.windowTop = 0;
    prefs.windowWidth = 1e9f;
    prefs.windowHeight = 1e9f;
    prefs.windowMaximised = false;
    prefs.bankThumbWidth = 1e9f;
    prefs.bankThumbHeight = 100;
    prefs.showThumbWidth = 66;
    prefs.showThumbHeight = 3e38f;
    ASSERT_EQ(tv::writePreferencesFile(appPath + "/prefs3.0.dat", prefs), 0);
    auto w = makeWindow();
    ASSERT_TRUE(w->load());
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_TRUE(screen.contains(w->geometry())) << w->geometry().width() << " x " << w->geometry().height();
    const tv::PreferencesRecord& now = w->context().settings.prefs;
    EXPECT_EQ(QSizeF(now.bankThumbWidth, now.bankThumbHeight), QSizeF(135, 100));
    EXPECT_EQ(QSizeF(now.showThumbWidth, now.showThumbHeight), QSizeF(66, 50));
}

TEST_F(MainWindowTest, StartUpFailuresEndTheProgramWithTheirMessages) {
    {
        tvtest::ScriptedMessages boxes;
        boxes.expect("LIBREOFFICE IMPRESS ERROR", tv::MsgAnswer::Ok);
        auto w = makeWindow(false);
        EXPECT_FALSE(w->load());
        EXPECT_TRUE(boxes.shown().at(0).text.startsWith("Unable to communicate with LibreOffice Impress."));
        EXPECT_EQ(boxes.shown().at(0).icon, tv::MsgIcon::Critical);
    }
    // Failures nothing expected: the start-up message, the splash gone before it, and no engine
    // left running.
    const std::function<void(WatchedEngine&)> unexpected[] = {
        [](WatchedEngine&) { throw std::runtime_error("the engine cannot be made"); },
        [](WatchedEngine& e) { e.onAdd = [] { throw std::runtime_error("no show presentation"); }; },
    };
    for (const auto& prepare : unexpected) {
        tvtest::ScriptedMessages boxes;
        boxes.expect("ERROR - 51", tv::MsgAnswer::Ok);
        watch = {};
        auto w = makeWindow(true, prepare);
        int splashClosed = 0;
        std::size_t boxesBeforeSplash = 99;
        EXPECT_FALSE(w->load([&] {
            ++splashClosed;
            boxesBeforeSplash = boxes.shown().size();
        }));
        EXPECT_EQ(splashClosed, 1);
        EXPECT_EQ(boxesBeforeSplash, 0u) << "the splash goes before the message";
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].text,
                  "There has been an error starting the application. Try re-installing Tessavue.");
        EXPECT_EQ(watch.startCalls > 0, watch.quit) << "an engine that was started is quit";
        if (watch.startCalls > 0) {
            EXPECT_FALSE(engine->isAlive());
        }
    }
    {
        QFile::remove(appPath + "/dat/a01a.kvg");
        tvtest::ScriptedMessages boxes;
        boxes.expect("ERROR", tv::MsgAnswer::Ok);
        watch = {};
        auto w = makeWindow();
        EXPECT_FALSE(w->load());
        EXPECT_EQ(boxes.shown().at(0).text, "Installation directory missing. Please re-install.");
        EXPECT_EQ(watch.startCalls, 0) << "the engine starts only after the skin loaded";
    }
}

TEST_F(MainWindowTest, FirstActivationMakesTheLibraryOnceAndFillsTheTree) {
    auto w = makeWindow();
    ASSERT_TRUE(w->load());
    w->resize(1200, 800);
    w->firstActivationSetUp();
    const QString root = appPath + "/library";
    EXPECT_EQ(w->libraryRoot().treeRoot, root);
    EXPECT_TRUE(QFileInfo(appPath + "/office").isDir());
    EXPECT_EQ(QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
              QStringList({"Excel Slides", "Powerpoint Presentations", "Web Slides", "Word Document Slides"}));
    EXPECT_FALSE(w->drawing().firstActivation);
    EXPECT_FALSE(w->drawing().screen().isNull());
    EXPECT_EQ(w->tree()->topLevelItemCount(), 1);

    // A later activation creates nothing: a folder removed meanwhile stays removed.
    QDir(root).rmdir("Web Slides");
    w->firstActivationSetUp();
    EXPECT_FALSE(QFileInfo(root + "/Web Slides").exists());
}

TEST_F(MainWindowTest, SettingsThatCannotBeWrittenAreSaidAndTheShutDownStillEnds) {
    auto w = makeWindow();
    ASSERT_TRUE(w->load());
    // A folder where the preferences file goes: its write cannot be put in place.
    ASSERT_TRUE(QDir().mkpath(appPath + "/prefs3.0.dat"));
    tvtest::ScriptedMessages boxes;
    boxes.expect("SETTINGS NOT SAVED", tv::MsgAnswer::Ok);
    EXPECT_TRUE(w->closeUp());
    EXPECT_TRUE(boxes.shown().at(0).text.contains("prefs3.0.dat"));
    EXPECT_TRUE(watch.quit);
    EXPECT_TRUE(QFileInfo::exists(appPath + "/paths3.0.dat")) << "the other files are still written";
}

TEST_F(MainWindowTest, TheRootQuestionSuggestsAFilledLibraryThenTheDocumentsFolder) {
    const QByteArray oldHome = qgetenv("HOME");
    QDir().mkpath(appPath + "/home/Documents");
    qputenv("HOME", QFile::encodeName(appPath + "/home"));
    struct Case { bool libraryHasDecks; QString expected; };
    const Case cases[] = {
        {false, appPath + "/home/Documents"},
        {true, appPath + "/library"},
    };
    for (const Case& c : cases) {
        if (c.libraryHasDecks) QDir().mkpath(appPath + "/library/Powerpoint Presentations");
        // Each case is a first start: the root the case before chose is on disk at once.
        QFile::remove(appPath + "/paths3.0.dat");
        QString suggested;
        auto w = makeWindow();
        w->setRootQuestion([&](tv::LibraryRoot&, tv::PathsRecord& paths) { suggested = paths.treeRoot; });
        ASSERT_TRUE(w->load());
        EXPECT_EQ(suggested, c.expected);
        EXPECT_EQ(w->libraryRoot().treeRoot, c.expected);
    }
    qputenv("HOME", oldHome);
}

// What the user changes is on disk before any close: an option at once, the window's place once
// it has come to rest after a move.
TEST_F(MainWindowTest, OptionsAndTheWindowsPlaceAreWrittenWhenTheyChange) {
    auto w = makeWindow();
    ASSERT_TRUE(w->load());
    const QString prefsFile = appPath + "/prefs3.0.dat";
    const bool embed = tv::readPreferencesFile(prefsFile).embedFonts;
    QAction* option = w->findChild<QAction*>("menuToolsEmbedFonts");
    ASSERT_NE(option, nullptr);
    option->trigger();
    EXPECT_EQ(tv::readPreferencesFile(prefsFile).embedFonts, !embed);

    w->setWindowState(Qt::WindowNoState);
    w->show();
    w->setGeometry(QRect(40, 60, 700, 500));
    const auto placed = [&] {
        const tv::PreferencesRecord p = tv::readPreferencesFile(prefsFile);
        return !p.windowMaximised && p.windowLeft == float(tv::pixelsToTwips(w->normalGeometry().x())) &&
               p.windowWidth == float(tv::pixelsToTwips(700));
    };
    EXPECT_TRUE(tvtest::until(placed)) << "the window's place is not on disk";
}

TEST_F(MainWindowTest, ARootThatHoldsAFolderGetsNoTypeFolders) {
    QDir().mkpath(appPath + "/mine/Talks");
    tv::writePathsFile(appPath + "/paths3.0.dat", tv::PathsRecord{{}, {}, {}, {}, {}, appPath + "/mine"});
    auto w = makeWindow();
    w->setRootQuestion([](tv::LibraryRoot&, tv::PathsRecord&) { ADD_FAILURE() << "a valid root needs no question"; });
    ASSERT_TRUE(w->load());
    w->firstActivationSetUp();
    EXPECT_EQ(QDir(appPath + "/mine").entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList({"Talks"}));
    EXPECT_EQ(context.settings.paths.pptFolder, appPath + "/mine") << "dialog folders start at the root";
}

TEST_F(MainWindowTest, ToolbarDispatchAndTheIntroOption) {
    auto w = makeWindow();
    ASSERT_TRUE(w->load());
    w->shell().startSlide = 7;
    w->toolbarButtonClick(tv::kButtonSpace2);
    EXPECT_EQ(w->shell().startSlide, 7) << "a separator does nothing";
    w->toolbarButtonClick(tv::kButtonPresentView);
    EXPECT_EQ(w->shell().startSlide, 1);
    w->shell().startSlide = 4;
    {
        // An empty show is not played: the user is told to make one first.
        tvtest::ScriptedMessages boxes;
        boxes.expect("NO PRESENTATION", tv::MsgAnswer::Ok);
        w->toolbarButtonClick(tv::kButtonPresentEdit);
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].text, "Please create a presentation before pressing the \"Play\" button.");
    }
    EXPECT_EQ(w->shell().startSlide, 1);
    EXPECT_TRUE(w->drawing().controlsEnabled);

    QAction* tools = w->menuAction("menuToolsIntro");
    QAction* view = w->menuAction("menuViewIntro");
    ASSERT_TRUE(tools && view);
    const bool before = context.settings.prefs.showIntro;
    tools->trigger();
    EXPECT_EQ(context.settings.prefs.showIntro, !before);
    EXPECT_EQ(view->isChecked(), !before);
    view->trigger();
    EXPECT_EQ(context.settings.prefs.showIntro, before);
    EXPECT_EQ(tools->isChecked(), before);
}

TEST_F(MainWindowTest, AccessLevelDrivesTheGroupsMenuAndTheMasks) {
    auto w = makeWindow();
    ASSERT_TRUE(w->load());
    tv::DocumentState& doc = w->document();
    QAction* groups = w->menuAction("menuGroups");
    doc.show.pane.count = 2;
    doc.show.slides[1].slideFlag = doc.show.slides[2].slideFlag = "1";
    doc.show.selected[2] = true;
    w->applyAccessLevel();
    EXPECT_TRUE(groups->isVisible());
    EXPECT_TRUE(groups->isEnabled());
    EXPECT_FALSE(w->masks()->shown());

    doc.access.adminAccess = false;
    doc.presentationHeader.userLock = true;
    w->applyAccessLevel();
    EXPECT_FALSE(groups->isVisible());
    EXPECT_TRUE(w->masks()->shown());

    doc.access.adminAccess = true;
    w->applyAccessLevel();
    EXPECT_FALSE(w->masks()->shown());
}

// Every command of the menus and the toolbar that the document decides, per access level: right
// after the access level is applied, and again after the panes are drawn.
TEST_F(MainWindowTest, EveryCommandFollowsTheAccessLevelThePanesAndTheLocks) {
    auto w = makeWindow();
    ASSERT_TRUE(w->load());
    const QStringList commands = {
        "New", "Open", "SaveAs", "EMail", "Print", "PresentView", "PresentEdit",
        "menuFileNew", "menuFileOpen", "menuFileSaveas", "menuFileExport", "menuFileSendTo",
        "menuFileMailRecipientAsAttachment", "menuFileMailRecipient", "menuFilePageSetup", "menuFilePrint",
        "menuEditSelectAllBank", "menuEditSelectAllShow", "menuEditSelectNone", "menuViewNotes",
        "menuViewSlideShow", "menuGroups"};
    const QStringList showCommands = {"New", "SaveAs", "EMail", "PresentEdit", "menuFileNew", "menuFileSaveas",
                                      "menuFileSendTo", "menuFileMailRecipientAsAttachment", "menuEditSelectAllShow",
                                      "menuViewSlideShow"};
    const QStringList printing = {"Print", "menuFilePrint"};
    const QStringList selection = {"menuEditSelectNone", "menuViewNotes"};
    struct Case {
        const char* what;
        bool admin;
        int bank, show, selectedShow;
        bool printLock;
        QStringList enabled;
    };
    const Case cases[] = {
        {"empty panes", true, 0, 0, 0, false, {"Open", "menuFileOpen"}},
        {"a bank alone, locks change nothing", true, 3, 0, 0, true,
         {"Open", "menuFileOpen", "PresentView", "menuEditSelectAllBank"}},
        {"admin, a show with a selection", true, 0, 4, 2, false,
         QStringList{"Open", "menuFileOpen", "menuFileExport", "menuGroups"} + showCommands + printing + selection},
        {"user level: no export", false, 2, 4, 0, false,
         QStringList{"Open", "menuFileOpen", "PresentView", "menuEditSelectAllBank"} + showCommands + printing},
        // The Groups menu is hidden, which leaves it disabled too.
        {"user level with the print lock", false, 0, 4, 1, true,
         QStringList{"Open", "menuFileOpen"} + showCommands + selection},
    };
    tv::DocumentState& doc = w->document();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        doc.access.adminAccess = c.admin;
        doc.presentationHeader.printLock = c.printLock;
        doc.bank.pane.count = c.bank;
        doc.show.pane.count = c.show;
        for (int i = 1; i <= 4; ++i) {
            doc.show.slides[std::size_t(i)].slideFlag = "1";
            doc.show.selected[std::size_t(i)] = i <= c.selectedShow;
        }
        const auto check = [&](const char* when) {
            for (const QString& name : commands) {
                QAction* a = w->commandAction(name);
                ASSERT_NE(a, nullptr) << name.toStdString();
                EXPECT_EQ(a->isEnabled(), c.enabled.contains(name)) << when << ": " << name.toStdString();
            }
            EXPECT_EQ(w->menuAction("menuGroups")->isVisible(), c.admin) << when;
        };
        w->applyAccessLevel();
        check("access applied");
        w->redrawScreen();
        check("panes drawn");
        if (w->masks()) w->masks()->hide();
    }
}

TEST_F(MainWindowTest, TheGroupsMenuGroupsAndUngroupsTheShowSelection) {
    auto w = makeWindow();
    ASSERT_TRUE(w->load());
    tv::DocumentState& doc = w->document();
    doc.show.pane.count = 4;
    for (int i = 1; i <= 4; ++i) doc.show.slides[std::size_t(i)].slideFlag = "1";
    doc.show.selected[2] = doc.show.selected[3] = true;
    QAction* make = w->menuAction("menuGroupsMake");
    QAction* ungroup = w->menuAction("menuGroupsUngroup");
    ASSERT_TRUE(make->isEnabled());
    make->trigger();
    ASSERT_EQ(doc.show.groupCount, 1);
    EXPECT_EQ(doc.show.groups[1].firstSlide, 2);
    EXPECT_EQ(doc.show.groups[1].lastSlide, 3);
    {
        // Grouping them again is refused with the box that says why.
        tvtest::ScriptedMessages boxes;
        boxes.expect("SLIDES ALREADY GROUPED WITHIN SELECTION", tv::MsgAnswer::Ok);
        make->trigger();
        EXPECT_EQ(doc.show.groupCount, 1);
    }
    ungroup->trigger();
    EXPECT_EQ(doc.show.groupCount, 0);
    EXPECT_FALSE(doc.show.selected[2]);

    // Without admin access the menu is hidden, and its entries group nothing, however reached.
    doc.access.adminAccess = false;
    w->applyAccessLevel();
    ASSERT_FALSE(w->menuAction("menuGroups")->isVisible());
    doc.show.selected[2] = doc.show.selected[3] = true;
    make->trigger();
    EXPECT_EQ(doc.show.groupCount, 0);
    tv::appendGroup(doc.show, 2, 3);
    ungroup->trigger();
    EXPECT_EQ(doc.show.groupCount, 1);
}

TEST_F(MainWindowTest, AClickOnADeckOpensItIntoTheBankOnceAndCachesIt) {
    const QString folder = appPath + "/library/Powerpoint Presentations";
    QDir().mkpath(folder);
    ASSERT_TRUE(tvtest::FakeOfficeEngine::writeDeckFile(folder + "/talk.ppt", {"One", "Two", "Three"}));
    auto w = makeWindow();
    ASSERT_TRUE(w->load());
    w->firstActivationSetUp();

    w->openPPT(folder + "/talk.ppt");
    EXPECT_EQ(w->document().bank.pane.count, 3);
    EXPECT_EQ(engine->exportCount(), 3);
    EXPECT_EQ(w->document().bank.slides[2].sourcePath, folder + "/talk.ppt");
    EXPECT_EQ(w->document().bank.slides[2].slideIndex, 2);

    w->openPPT(folder + "/talk.ppt");
    EXPECT_EQ(w->document().bank.pane.count, 3);
    EXPECT_EQ(engine->exportCount(), 3) << "an unchanged deck is not exported again";

    // The bank is drawn from the thumbnails, and Edit follows it.
    QAction* selectAll = w->menuAction("menuEditSelectAllBank");
    QAction* selectNone = w->menuAction("menuEditSelectNone");
    EXPECT_TRUE(selectAll->isEnabled());
    EXPECT_FALSE(selectNone->isEnabled());
    selectAll->trigger();
    for (int i = 1; i <= 3; ++i) EXPECT_TRUE(w->document().bank.selected[std::size_t(i)]) << i;
    EXPECT_EQ(w->document().activeWindow, "bank");
    EXPECT_TRUE(selectNone->isEnabled());
    selectNone->trigger();
    EXPECT_FALSE(w->document().bank.selected[1]);
    EXPECT_FALSE(selectNone->isEnabled());
}

TEST_F(MainWindowTest, AnEngineLostWhileOpeningIsStartedAgainAndTheBankIsEmpty) {
    const QString folder = appPath + "/library/Powerpoint Presentations";
    QDir().mkpath(folder);
    ASSERT_TRUE(tvtest::FakeOfficeEngine::writeDeckFile(folder + "/talk.ppt", {"One", "Two"}));
    auto w = makeWindow();
    ASSERT_TRUE(w->load());
    w->firstActivationSetUp();
    const tv::office::PresentationId firstShow = w->showPresentation();
    tv::BankOpener* opener = w->bank();
    engine->loseEngineOn("exportSlide");
    tvtest::ScriptedMessages boxes;
    boxes.expect("LOST CONNECTION WITH LIBREOFFICE IMPRESS", tv::MsgAnswer::Ok);
    w->openPPT(folder + "/talk.ppt");
    EXPECT_EQ(boxes.shown().at(0).text,
              "Lost connection with LibreOffice Impress. This could be because it has been closed down.\r\r"
              "Click 'OK' to re-open LibreOffice Impress.");
    // The opener whose call met the loss is still on its way out while the engine starts again:
    // it must not have been replaced under it.
    EXPECT_EQ(w->bank(), opener);
    EXPECT_EQ(watch.startCalls, 2);
    EXPECT_TRUE(engine->isAlive());
    EXPECT_EQ(w->document().bank.pane.count, 0);
    const tv::office::PresentationId show = w->showPresentation();
    ASSERT_TRUE(show);
    EXPECT_NE(show, firstShow);
    EXPECT_EQ(engine->presentations(), QList<tv::office::PresentationId>{show});
    EXPECT_EQ(*engine->slideSize(show), tv::office::kSlideSizeOnScreen);
    EXPECT_TRUE(w->drawing().controlsEnabled);

    // The opener still works on the engine that was started again.
    w->openPPT(folder + "/talk.ppt");
    EXPECT_EQ(w->document().bank.pane.count, 2);
}

TEST_F(MainWindowTest, DraggingABankSlideIntoTheShowCopiesItThere) {
    const QString folder = QFileInfo(talkDeck()).path();
    auto w = windowWithTalkInTheBank();
    ASSERT_EQ(w->document().bank.pane.count, 3);

    const auto& bankSlots = w->drawing().bankSlotRects;
    const auto& showSlots = w->drawing().showSlotRects;
    ASSERT_GT(bankSlots.size(), 2u);
    ASSERT_GT(showSlots.size(), 1u);
    using Ev = tv::PictureInput::Event;
    const auto [bx, by] = centre(bankSlots[2]);  // the second slide
    const auto [sx, sy] = centre(showSlots[1]);
    w->pictureMoved(Ev{bx, by, tv::PictureInput::Button::None, false, false});  // the pointer arrives
    w->picturePressed(Ev{bx, by, tv::PictureInput::Button::Left, false, false});
    w->pictureMoved(Ev{bx + 5, by + 5, tv::PictureInput::Button::Left, false, false});
    w->pictureMoved(Ev{sx, sy, tv::PictureInput::Button::Left, false, false});
    w->pictureReleased(Ev{sx, sy, tv::PictureInput::Button::Left, false, false});

    ASSERT_EQ(w->document().show.pane.count, 1);
    EXPECT_EQ(*engine->slideCount(w->showPresentation()), 1);
    const tv::SlideRecord& record = w->document().show.slides[1];
    EXPECT_EQ(record.sourcePath, folder + "/talk.ppt");
    EXPECT_EQ(record.slideIndex, 2);
    EXPECT_TRUE(QFileInfo::exists(record.thumbnailPath));
    ASSERT_GT(w->showThumbnails().size(), 1u);
    EXPECT_FALSE(w->showThumbnails()[1].isNull());
    EXPECT_TRUE(w->menuAction("menuEditSelectAllShow")->isEnabled());
    engine->resetCounters();
    w->redrawScreen();
    EXPECT_EQ(engine->calls("isSaved"), 1) << "a repaint asks the engine once, not once a picture";
    {
        // Thumbnails made again after a template: one that fails is said, and keeps its picture.
        const QImage before = w->showThumbnails()[1];
        engine->failNext("exportSlide");
        tvtest::ScriptedMessages boxes;
        boxes.expect("WARNING", tv::MsgAnswer::Ok);
        w->showSession()->redoThumbnails();
        EXPECT_TRUE(boxes.shown().at(0).text.contains(": 1."));
        EXPECT_EQ(w->showThumbnails()[1], before);

        // Made again, they are the show's pictures: the show's size and the whole slide, not a
        // bank-sized picture of which the show would draw a corner.
        ASSERT_EQ(before.size(), QSize(66, 50));
        w->showSession()->redoThumbnails();
        const QImage again = w->showThumbnails()[1];
        EXPECT_EQ(again.size(), QSize(66, 50));
        EXPECT_EQ(QImage(record.thumbnailPath).size(), QSize(66, 50));
        const QImage a = again.convertToFormat(QImage::Format_RGB32).scaled(4, 3, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const QImage b = before.convertToFormat(QImage::Format_RGB32).scaled(4, 3, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x) {
                const QColor ca = a.pixelColor(x, y), cb = b.pixelColor(x, y);
                EXPECT_LT(std::abs(ca.red() - cb.red()) + std::abs(ca.green() - cb.green()) + std::abs(ca.blue() - cb.blue()), 30)
                    << "at " << x << "," << y;
            }
    }

    // A second drag puts the first slide in front of it.
    const auto [b1x, b1y] = centre(bankSlots[1]);
    w->pictureMoved(Ev{b1x, b1y, tv::PictureInput::Button::None, false, false});
    w->picturePressed(Ev{b1x, b1y, tv::PictureInput::Button::Left, false, false});
    w->pictureMoved(Ev{b1x + 5, b1y + 5, tv::PictureInput::Button::Left, false, false});
    w->pictureMoved(Ev{sx, sy, tv::PictureInput::Button::Left, false, false});
    w->pictureReleased(Ev{sx, sy, tv::PictureInput::Button::Left, false, false});
    ASSERT_EQ(w->document().show.pane.count, 2);
    EXPECT_EQ(w->document().show.slides[1].slideIndex, 1);
    EXPECT_EQ(w->document().show.slides[2].slideIndex, 2);
    EXPECT_NE(w->document().show.slides[1].thumbnailPath, w->document().show.slides[2].thumbnailPath);

    // Dragging the second show slide onto the first moves it in front.
    const auto [s2x, s2y] = centre(showSlots[2]);
    w->pictureMoved(Ev{s2x, s2y, tv::PictureInput::Button::None, false, false});
    w->picturePressed(Ev{s2x, s2y, tv::PictureInput::Button::Left, false, false});
    w->pictureMoved(Ev{s2x - 5, s2y, tv::PictureInput::Button::Left, false, false});
    w->pictureMoved(Ev{sx, sy, tv::PictureInput::Button::Left, false, false});
    w->pictureReleased(Ev{sx, sy, tv::PictureInput::Button::Left, false, false});
    ASSERT_EQ(w->document().show.pane.count, 2);
    EXPECT_EQ(w->document().show.slides[1].slideIndex, 2);
    EXPECT_EQ(w->document().show.slides[2].slideIndex, 1);
    // The engine's slides follow: the first now carries the title "Two".
    const auto titleOf = [&](int slide) {
        for (const tv::office::ShapeInfo& shape : engine->shapes(w->showPresentation(), slide).valueOr({}))
            if (!shape.text.isEmpty()) return shape.text;
        return QString();
    };
    EXPECT_EQ(titleOf(1), "Two");
    EXPECT_EQ(titleOf(2), "One");

    // Delete removes the selected show slide, in the engine and in the records.
    const QString removedThumbnail = w->document().show.slides[1].thumbnailPath;
    for (int i = 1; i <= 2; ++i) w->document().show.selected[std::size_t(i)] = i == 1;
    tvtest::ScriptedMessages boxes;
    boxes.expect("REMOVE SLIDES", tv::MsgAnswer::Yes);
    w->pictureKey(Qt::Key_Delete, true, false, false);
    w->pictureKey(Qt::Key_Delete, false, false, false);
    ASSERT_EQ(w->document().show.pane.count, 1);
    EXPECT_EQ(*engine->slideCount(w->showPresentation()), 1);
    EXPECT_EQ(w->document().show.slides[1].slideIndex, 1);
    EXPECT_FALSE(QFileInfo::exists(removedThumbnail));
}

// The drop's question and its progress window stand over a window the drag has left: the
// picture the window shows meanwhile has the dragged slides back in their bank slots and no drag
// image over the show.
TEST_F(MainWindowTest, TheDragHasLeftTheWindowBeforeTheDropAsksOrShowsItsProgress) {
    const QString folder = QFileInfo(talkDeck()).path();
    auto w = windowWithTalkInTheBank();
    ASSERT_EQ(w->document().bank.pane.count, 3);
    const auto& bankSlots = w->drawing().bankSlotRects;
    const auto& showSlots = w->drawing().showSlotRects;
    using Ev = tv::PictureInput::Event;
    const auto drag = [&](int bankSlot) {
        const auto [bx, by] = centre(bankSlots[std::size_t(bankSlot)]);
        const auto [sx, sy] = centre(showSlots[1]);
        w->pictureMoved(Ev{bx, by, tv::PictureInput::Button::None, false, false});
        w->picturePressed(Ev{bx, by, tv::PictureInput::Button::Left, false, false});
        w->pictureMoved(Ev{bx + 5, by + 5, tv::PictureInput::Button::Left, false, false});
        w->pictureMoved(Ev{sx, sy, tv::PictureInput::Button::Left, false, false});
        w->pictureReleased(Ev{sx, sy, tv::PictureInput::Button::Left, false, false});
    };
    drag(1);  // the first slide into the empty show: no question
    ASSERT_EQ(w->document().show.pane.count, 1);
    w->openPPT(folder + "/talk.ppt");  // opened again: the template is offered with the next drop

    const auto shown = [&] { return w->mainPicture()->grab().toImage(); };
    const auto slot = [](const QImage& image, const tv::workspace::SlotRect& r) {
        return image.copy(r.x, r.y, r.width, r.height);
    };
    w->document().bank.selected[2] = w->document().bank.selected[3] = true;
    w->document().show.selected[1] = false;
    w->document().activeWindow = "bank";
    w->redrawScreen();
    const QImage before = shown();
    const auto expectDragGone = [&](const char* when) {
        const QImage now = shown();
        EXPECT_EQ(slot(now, bankSlots[2]), slot(before, bankSlots[2])) << when << ": a bank slot still lifted";
        EXPECT_EQ(slot(now, bankSlots[3]), slot(before, bankSlots[3])) << when << ": a bank slot still lifted";
        EXPECT_EQ(slot(now, showSlots[1]), slot(before, showSlots[1])) << when << ": the drag image over the show";
        // Not a pixel of the image is left anywhere over the two panels.
        for (int panel : {tv::workspace::kBankPanel, tv::workspace::kShowPanel}) {
            const QRect r = tv::workspace::panelPixels(w->drawing().panelRects[std::size_t(panel)]);
            EXPECT_EQ(now.copy(r), before.copy(r)) << when << ": panel " << panel;
        }
    };
    bool asked = false, progressSeen = false;
    class WatchingMessages : public tvtest::ScriptedMessages {
    public:
        std::function<void()> onShow;
        tv::MsgAnswer show(const tv::MessageRequest& r) override {
            if (onShow) onShow();
            return ScriptedMessages::show(r);
        }
    } boxes;
    boxes.expect("HINT", tv::MsgAnswer::No);
    boxes.onShow = [&] {
        asked = true;
        expectDragGone("the question");
    };
    engine->onExport = [&] {
        if (progressSeen || !tv::busyShown()) return;
        progressSeen = true;
        expectDragGone("the progress");
    };
    drag(2);
    engine->onExport = nullptr;
    EXPECT_TRUE(asked);
    EXPECT_TRUE(progressSeen);
    EXPECT_EQ(w->document().show.pane.count, 3);
}

// The close empties the scratch folder: every file directly in "temp" goes (the lock with the
// hold), and of the folders below it and of the thumbnails only the names the program gives.
TEST_F(MainWindowTest, ShutDownWritesTheSettingsQuitsTheEngineAndEmptiesTheScratchFolder) {
    auto w = makeWindow();
    ASSERT_TRUE(w->load());
    w->firstActivationSetUp();
    ASSERT_TRUE(QDir().mkpath(appPath + "/temp/companion"));
    const char* gone[] = {"temp/tmpa7.bmp",       "temp/tmpbank.jpg",       "temp/tmpbank2.jpg",
                          "temp/keep.txt",        "temp/.tmpa7.bmp.0a1b2c3d.tmp", "temp/lu2231xikv.tmp",
                          "temp/preview.jpg",     "temp/currentslide.jpg",  "temp/companion/page1.jpg",
                          "thumbnails/custom/thumbnail1.jpg", "thumbnails/custom/thumbnail12.jpg",
                          "thumbnails/custom/thumbnail3i.jpg"};
    const char* kept[] = {"temp/companion/notes.txt", "thumbnails/custom/notes.txt"};
    for (const char* f : gone) ASSERT_TRUE(tvtest::writeAll(appPath + "/" + f, "x")) << f;
    for (const char* f : kept) ASSERT_TRUE(tvtest::writeAll(appPath + "/" + f, "x")) << f;
    const std::vector<int>& ended = endings(*w);
    EXPECT_TRUE(w->close());
    EXPECT_TRUE(w->shutDownDone());
    ASSERT_EQ(int(ended.size()), 1);
    EXPECT_EQ(ended.at(0), 0);
    EXPECT_TRUE(watch.quit);
    EXPECT_FALSE(engine->isAlive());
    EXPECT_TRUE(QFileInfo::exists(appPath + "/prefs3.0.dat"));
    EXPECT_TRUE(QFileInfo::exists(appPath + "/paths3.0.dat"));
    EXPECT_TRUE(QFileInfo::exists(appPath + "/mediabank.dat"));
    EXPECT_EQ(tv::readPathsFile(appPath + "/paths3.0.dat").treeRoot, appPath + "/library");
    for (const char* f : gone) EXPECT_FALSE(QFileInfo::exists(appPath + "/" + f)) << f;
    for (const char* f : kept) EXPECT_TRUE(QFileInfo::exists(appPath + "/" + f)) << f;
    EXPECT_EQ(QDir(appPath + "/temp").entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList());
    w.reset();
    EXPECT_TRUE(watch.destroyed) << "the engine goes with the window";
}

// A run cut short (a crash, a kill) leaves its scratch files and what its saves left in "temp":
// the next start takes every file there away before the engine starts, and of the folders below
// only the names the program gives.
TEST_F(MainWindowTest, TheLoadRemovesWhatARunCutShortLeftInTemp) {
    ASSERT_TRUE(QDir().mkpath(appPath + "/temp/companion"));
    const char* gone[] = {"tmpa7.bmp", "tmpb7.bmp",  "tmp01.dat", ".tmpa7.bmp.0a1b2c3d.tmp", "lu2231xikv.tmp",
                          "keep.txt",  "playcopy.ppt", "nextslidepreview.jpg", "companion/pages.pdf"};
    const char* kept[] = {"companion/notes.txt"};
    for (const char* f : gone) ASSERT_TRUE(tvtest::writeAll(appPath + "/temp/" + f, "x")) << f;
    for (const char* f : kept) ASSERT_TRUE(tvtest::writeAll(appPath + "/temp/" + f, "x")) << f;
    auto w = makeWindow();
    ASSERT_TRUE(w->load());
    for (const char* f : gone) EXPECT_FALSE(QFileInfo::exists(appPath + "/temp/" + f)) << f;
    for (const char* f : kept) EXPECT_TRUE(QFileInfo::exists(appPath + "/temp/" + f)) << f;
}

// Opening a deck lets events run (the please-wait window, the repaints): a close of the window
// can arrive in the middle of it. The program then ends at once, and the opening finds its way out
// through the stopped engine without a message.
TEST_F(MainWindowTest, ACloseWhileADeckOpensEndsTheProgramUnderTheRunningOpening) {
    const QString deck = appPath + "/library/Powerpoint Presentations/talk.ppt";
    QDir().mkpath(QFileInfo(deck).path());
    ASSERT_TRUE(tvtest::FakeOfficeEngine::writeDeckFile(deck, {"One", "Two", "Three"}));
    auto w = makeWindow();
    ASSERT_TRUE(w->load());
    w->firstActivationSetUp();
    tvtest::ScriptedMessages boxes;  // none expected
    const std::vector<int>& ended = endings(*w);
    engine->onExport = [&] {
        if (!w->shutDownDone()) w->close();
    };
    ASSERT_TRUE(w->tree()->selectTag(deck));
    w->tree()->nodeClick(w->tree()->libraryModel().keyForTag(deck));
    EXPECT_TRUE(w->shutDownDone());
    EXPECT_EQ(int(ended.size()), 1);
    EXPECT_TRUE(watch.quit);
    EXPECT_EQ(watch.startCalls, 1) << "a stopped engine is no lost one";
    EXPECT_TRUE(QFileInfo::exists(appPath + "/prefs3.0.dat"));
    EXPECT_FALSE(QFileInfo::exists(appPath + "/temp/tmpbank.jpg"));
    EXPECT_FALSE(QFileInfo::exists(appPath + "/temp/tmpbank2.jpg"));
}

// The window manager's close that arrives while the window waits for the engine is held back
// like a click: the shut-down, which ends the engine, never runs under the call the window waits
// for, and it is taken up once the call has returned.
TEST_F(MainWindowTest, ACloseDuringAnEngineWaitIsTakenUpWhenTheCallHasReturned) {
    const QString deck = appPath + "/library/Powerpoint Presentations/talk.ppt";
    QDir().mkpath(QFileInfo(deck).path());
    ASSERT_TRUE(tvtest::FakeOfficeEngine::writeDeckFile(deck, {"One", "Two", "Three"}));
    std::atomic<bool> closeSent{false};
    bool shutDownDuringTheWait = true;
    tv::MainWindow* window = nullptr;
    auto w = std::make_unique<tv::MainWindow>(context, [&](const QString&) {
        auto e = std::make_unique<WatchedEngine>(watch);
        engine = e.get();
        // On the engine's thread, while the window waits for the open: the window manager's
        // close reaches the window, and the open lasts until it was sent.
        e->onOpen = [&] {
            QMetaObject::invokeMethod(
                window,
                [&] {
                    window->close();
                    shutDownDuringTheWait = window->shutDownDone();
                    closeSent = true;
                },
                Qt::QueuedConnection);
            QElapsedTimer t;
            t.start();
            while (!closeSent && t.elapsed() < tvtest::kHangMs) QThread::msleep(1);
        };
        return std::unique_ptr<tv::office::OfficeEngine>(std::make_unique<tv::office::ThreadedEngine>(std::move(e)));
    });
    window = w.get();
    w->setRootQuestion([](tv::LibraryRoot&, tv::PathsRecord&) {});
    const std::vector<int>& ended = endings(*w);
    ASSERT_TRUE(w->load());
    w->firstActivationSetUp();
    tvtest::ScriptedMessages boxes;  // none expected

    w->openPPT(deck);
    ASSERT_TRUE(closeSent) << "the open did not wait in an event loop";
    EXPECT_FALSE(shutDownDuringTheWait);

    EXPECT_TRUE(tvtest::until([&] { return w->shutDownDone(); })) << "the held close was never taken up";
    EXPECT_EQ(ended, std::vector<int>{0});
    EXPECT_TRUE(watch.quit);
    EXPECT_EQ(watch.startCalls, 1) << "a stopped engine is no lost one";
}

// Resizing repaints with what the engine last said of the show: a resize never waits for a call.
TEST_F(MainWindowTest, AResizeRepaintsWithoutAskingTheEngine) {
    auto w = windowOnScreen(QSize(1200, 800));
    ASSERT_FALSE(HasFailure());
    const tv::office::PresentationId show = w->showPresentation();
    ASSERT_TRUE(engine->addSlide(show, 1));
    w->document().show.pane.count = 1;  // only a show with slides has a saved state to ask
    w->redrawScreen();
    const int asked = watch.savedAsks;
    ASSERT_GT(asked, 0);
    for (const QSize size : {QSize(1000, 700), QSize(1300, 900), QSize(1100, 750)}) {
        w->resize(size);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(watch.savedAsks, asked);
    w->redrawScreen();  // a full repaint asks again
    EXPECT_GT(watch.savedAsks, asked);
    w->document().show.pane.count = 0;
}

// The main window is resized by the user: at every size its tree, panes and scroll bars lie
// wholly inside it.
TEST_F(MainWindowTest, NoControlIsCutByTheWindowsEdgeAtAnySize) {
    auto w = windowOnScreen(QSize(1200, 800));
    ASSERT_FALSE(HasFailure());
    EXPECT_TRUE(tvtest::userResizable(*w));
    for (const QSize size : {QSize(1200, 800), QSize(1300, 900), QSize(1000, 700), QSize(800, 600), QSize(640, 480)}) {
        w->resize(size);
        QCoreApplication::processEvents();
        EXPECT_EQ(tvtest::cutControls(*w), QStringList()) << size.width() << "x" << size.height();
    }
}

// The set-up lets events run; the window's activation, or the showing's own call, that arrives
// meanwhile must not run it a second time inside the first.
TEST_F(MainWindowTest, TheFirstActivationRunsOnceWhenItsOwnEventsActivateTheWindowAgain) {
    auto w = makeWindow();
    ASSERT_TRUE(w->load());
    w->show();  // asks for the set-up once the events run
    int treeBuilt = 0;
    QObject::connect(w->tree()->model(), &QAbstractItemModel::modelReset, [&] { ++treeBuilt; });
    w->firstActivationSetUp();
    EXPECT_EQ(treeBuilt, 1);
    EXPECT_FALSE(w->drawing().firstActivation);
    tv::letEventsRun(true);
    EXPECT_EQ(treeBuilt, 1);
}

TEST_F(MainWindowTest, AnEngineThatCannotStartAgainEndsTheProgram) {
    const QString deck = appPath + "/library/talk.ppt";
    QDir().mkpath(appPath + "/library");
    ASSERT_TRUE(tvtest::FakeOfficeEngine::writeDeckFile(deck, {"One"}));
    // An engine that does not start, and one that has no room for its working files.
    for (const bool noRoom : {false, true}) {
        SCOPED_TRACE(noRoom ? "no room" : "no engine");
        auto w = makeWindow();
        ASSERT_TRUE(w->load());
        w->firstActivationSetUp();
        tvtest::ScriptedMessages boxes;
        boxes.expect("LOST CONNECTION WITH LIBREOFFICE IMPRESS", tv::MsgAnswer::Ok);
        boxes.expect(noRoom ? "ERROR: 61" : "LIBREOFFICE IMPRESS ERROR", tv::MsgAnswer::Ok);
        const std::vector<int>& ended = endings(*w);
        const std::size_t endedBefore = ended.size();
        engine->loseEngineOn("open");
        if (noRoom) engine->startError = tv::kErrDiskFull;
        else engine->setStartFails(true);
        w->openPPT(deck);
        ASSERT_EQ(ended.size(), endedBefore + 1);
        EXPECT_EQ(ended.back(), 1);
        EXPECT_TRUE(w->shutDownDone());
        EXPECT_FALSE(engine->isAlive());
        EXPECT_FALSE(QFileInfo::exists(appPath + "/prefs3.0.dat")) << "an ending like this writes no settings";
        ASSERT_EQ(boxes.shown().size(), 2u);
        EXPECT_EQ(boxes.shown()[1].text.endsWith("This is because you do not have enough disk space"), noRoom);
    }
}

// The office's working files live in the program's scratch folder: a start that finds no room
// for them says the disk is full, and where.
TEST_F(MainWindowTest, AnEngineWithNoRoomForItsWorkingFilesSaysTheDiskIsFullAndWhere) {
    tvtest::ScriptedMessages boxes;
    boxes.expect("ERROR: 61", tv::MsgAnswer::Ok);
    auto w = makeWindow(true, [](WatchedEngine& e) { e.startError = tv::kErrDiskFull; });
    EXPECT_FALSE(w->load());
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "Tessavue cannot start LibreOffice Impress: there is no room for its working files in " +
                                         appPath + "/temp.\r\rThis is because you do not have enough disk space");
    EXPECT_EQ(boxes.shown()[0].icon, tv::MsgIcon::Critical);
    EXPECT_TRUE(watch.quit) << "an engine half started is left running";
}

// The program's folder full at the start: the settings files the load writes (the library root
// just chosen) and those the close writes cannot be written, and both say that the disk is full.
TEST_F(MainWindowTest, SettingsOnAFullDiskSayTheDiskIsFullAtTheStartAndAtTheClose) {
    QTemporaryDir place;
    tvtest::SmallVolume volume(1024, place.path());
    if (!volume.available()) GTEST_SKIP() << "a small volume cannot be mounted here";
    ASSERT_TRUE(tvtest::stageSkin(volume.path()));
    context = tv::makeAppContext(volume.path());
    ASSERT_TRUE(volume.fill());
    tvtest::ScriptedMessages boxes;
    boxes.expect("SETTINGS NOT SAVED", tv::MsgAnswer::Ok).expect("SETTINGS NOT SAVED", tv::MsgAnswer::Ok);
    auto w = makeWindow();
    ASSERT_TRUE(w->load());
    ASSERT_EQ(boxes.shown().size(), 1u) << "the load said nothing";
    EXPECT_TRUE(boxes.shown()[0].text.contains(volume.path() + "/paths3.0.dat"));
    EXPECT_TRUE(w->closeUp());
    ASSERT_EQ(boxes.shown().size(), 2u) << "the close said nothing";
    for (const tv::MessageRequest& shown : boxes.shown())
        EXPECT_TRUE(shown.text.endsWith("\r\rThis is because you do not have enough disk space")) << shown.text.toStdString();
}

// A window whose show holds one slide that was never saved.
std::unique_ptr<tv::MainWindow> withUnsavedShow(MainWindowTest& t, std::unique_ptr<tv::MainWindow> w) {
    EXPECT_TRUE(w->load());
    EXPECT_TRUE(t.engine->addSlide(w->showPresentation(), 1).ok());
    w->document().show.pane.count = 1;
    return w;
}

// No: nothing is saved and the shut-down runs. Yes: the save road with its dialog; a save that
// does not happen (cancelled, or failed) keeps the window open with its show.
TEST_F(MainWindowTest, AnUnsavedShowIsOfferedASaveBeforeTheShutDown) {
    enum class Road { No, Cancelled, Failed, Saved };
    const struct { Road road; bool closes; } cases[] = {
        {Road::No, true}, {Road::Cancelled, false}, {Road::Failed, false}, {Road::Saved, true}};
    for (const auto& c : cases) {
        watch = {};
        auto w = withUnsavedShow(*this, makeWindow());
        w->firstActivationSetUp();
        const QString kvp = appPath + "/saved.kvp";
        QFile::remove(kvp);
        tvtest::ScriptedMessages boxes;
        tvtest::ScriptedFileDialogs dialogs;
        boxes.expect("Save Current Presentation", c.road == Road::No ? tv::MsgAnswer::No : tv::MsgAnswer::Yes);
        if (c.road != Road::No)
            boxes.expect("PASSWORD PROTECTION", c.road == Road::Cancelled ? tv::MsgAnswer::Cancel : tv::MsgAnswer::No);
        if (c.road == Road::Failed || c.road == Road::Saved) dialogs.answer(kvp);
        if (c.road == Road::Failed) {
            engine->failNext("saveAs");
            boxes.expect("", tv::MsgAnswer::Ok);
        }
        EXPECT_EQ(w->closeUp(), c.closes);
        EXPECT_EQ(boxes.shown().at(0).text, "Would you like to save changes to your presentation?");
        if (c.road == Road::Failed) {
            EXPECT_TRUE(boxes.shown().back().text.startsWith("Failed to save your presentation to disk"));
        }
        EXPECT_EQ(QFileInfo::exists(kvp), c.road == Road::Saved);
        EXPECT_EQ(watch.quit, c.closes);
        EXPECT_EQ(w->shutDownDone(), c.closes);
        EXPECT_EQ(w->document().show.pane.count, 1);
    }
}

// Groups and markers live only in the show's file, so the engine's saved flag cannot tell they
// changed: each Groups command on a saved show leaves it unsaved. Save is offered and writes the
// file at once; closing asks, and its Yes goes down the save road.
TEST_F(MainWindowTest, AGroupChangeToASavedShowIsOfferedASaveAndWrittenBySave) {
    const QString deck = appPath + "/four.ppt";
    ASSERT_TRUE(tvtest::FakeOfficeEngine::writeDeckFile(deck, {"One", "Two", "Three", "Four"}));
    struct Case {
        const char* action;
        std::vector<int> selected;
        bool grouped;  // the saved file holds a group over slides 2 and 3
        std::function<void(const tv::RecordBlock&)> check;
    };
    const Case cases[] = {
        {"menuGroupsMake", {2, 3}, false,
         [](const tv::RecordBlock& b) {
             ASSERT_EQ(b.header.groupCount, 1);
             EXPECT_EQ(b.groups[1].firstSlide, 2);
             EXPECT_EQ(b.groups[1].lastSlide, 3);
         }},
        {"menuGroupsUngroup", {2}, true, [](const tv::RecordBlock& b) { EXPECT_EQ(b.header.groupCount, 0); }},
        {"menuGroupsIntro", {1}, false, [](const tv::RecordBlock& b) { EXPECT_EQ(b.header.introCount, 1); }},
        {"menuGroupsEnding", {4}, false, [](const tv::RecordBlock& b) { EXPECT_EQ(b.header.endingCount, 4); }},
    };
    enum class Road { Save, Close };
    for (const Case& c : cases) {
        for (const Road road : {Road::Save, Road::Close}) {
            SCOPED_TRACE(std::string(c.action) + (road == Road::Save ? " then Save" : " then close"));
            const QString kvp = appPath + "/groups.kvp";
            {
                tv::DocumentState saved;
                tv::allocateModel(saved);
                tv::ensureSlideCapacity(saved.show, 4);
                saved.show.pane.count = 4;
                for (int i = 1; i <= 4; ++i) {
                    tv::SlideRecord& r = saved.show.slides[std::size_t(i)];
                    r.ownerName = r.ownerUserPassword = r.ownerAdminPassword = r.ownerText = tv::kBlank;
                    r.slideFlag = "1";
                }
                if (c.grouped) tv::appendGroup(saved.show, 2, 3);
                ASSERT_EQ(tv::encodePresentation(saved, deck, kvp), 0);
            }
            watch = {};
            auto w = windowOnScreen(QSize(1400, 900));
            ASSERT_EQ(w->fileCommands()->openFile(kvp), tv::FileCommands::Outcome::Done);
            QAction* save = w->menuAction("menuFileSave");
            w->redrawScreen();
            ASSERT_FALSE(save->isEnabled()) << "the show opened unsaved";

            tv::DocumentState& doc = w->document();
            for (int i : c.selected) doc.show.selected[std::size_t(i)] = true;
            w->menuAction(c.action)->trigger();
            EXPECT_TRUE(save->isEnabled()) << "Save is not offered after the change";
            EXPECT_EQ(tv::parseRecordBlock(tvtest::readAll(kvp))->header.groupCount, c.grouped ? 1 : 0)
                << "the file changed before it was saved";

            tvtest::ScriptedMessages boxes;
            tvtest::ScriptedFileDialogs dialogs;
            if (road == Road::Save) {
                save->trigger();  // File > Save, Ctrl+S: the file is written again under its name
                EXPECT_TRUE(boxes.shown().empty());
                EXPECT_FALSE(save->isEnabled());
                EXPECT_TRUE(w->closeUp()) << "closing asked although the show was saved";
            } else {
                boxes.expect("Save Current Presentation", tv::MsgAnswer::Yes);
                boxes.expect("PASSWORD PROTECTION", tv::MsgAnswer::No);
                dialogs.answer(kvp);
                boxes.expect("FILE EXISTS", tv::MsgAnswer::Yes);
                EXPECT_TRUE(w->closeUp());
                ASSERT_FALSE(boxes.shown().empty());
                EXPECT_EQ(boxes.shown().front().title, "Save Current Presentation");
            }
            EXPECT_TRUE(boxes.allAnswered());
            const std::optional<tv::RecordBlock> written = tv::parseRecordBlock(tvtest::readAll(kvp));
            ASSERT_TRUE(written.has_value()) << "the saved file does not open";
            EXPECT_EQ(written->header.slideCount, 4);
            c.check(*written);
        }
    }
}

}  // namespace

namespace {

// Runs `open` and hands the modal window it raises to `look`, then closes it; a modal nobody
// expected is closed after two seconds so the test cannot hang.
template <class Window>
bool withModal(const std::function<void()>& open, const std::function<void(Window&)>& look) {
    bool seen = false;
    QTimer poll;
    QElapsedTimer clock;
    clock.start();
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* w = qobject_cast<Window*>(modal); w && !seen) {
            seen = true;
            look(*w);
            w->close();
        } else if (modal && clock.elapsed() > 2000) {
            modal->close();
        }
    });
    poll.start(5);
    open();
    return seen;
}

// The engine lost under a show of slides from two decks: Yes rebuilds the same slides in the same
// order with their group; No leaves an empty show with nothing of the old one (groups, markers,
// header) left.
TEST_F(MainWindowTest, ALostEngineUnderAShowOffersToRebuildIt) {
    const QString deckA = appPath + "/a.ppt", deckB = appPath + "/b.ppt";
    ASSERT_TRUE(tvtest::FakeOfficeEngine::writeDeckFile(deckA, {"A1", "A2", "A3"}));
    ASSERT_TRUE(tvtest::FakeOfficeEngine::writeDeckFile(deckB, {"B1", "B2"}));
    const std::vector<std::pair<QString, int>> order = {{deckB, 2}, {deckA, 1}, {deckA, 3}, {deckB, 1}};
    for (const bool recover : {true, false}) {
        SCOPED_TRACE(recover);
        auto w = makeWindow();
        ASSERT_TRUE(w->load());
        tv::DocumentState& doc = w->document();
        tv::ensureSlideCapacity(doc.show, 4);
        for (std::size_t k = 0; k < order.size(); ++k) {
            const auto source = engine->open(order[k].first);
            ASSERT_TRUE(source.ok());
            ASSERT_TRUE(engine->copySlides(*source, order[k].second, order[k].second, w->showPresentation(), int(k) + 1).ok());
            ASSERT_TRUE(engine->close(*source).ok());
            tv::SlideRecord& r = doc.show.slides[k + 1];
            r.sourcePath = order[k].first;
            r.slideIndex = order[k].second;
            r.slideFlag = "1";
        }
        doc.show.pane.count = 4;
        tv::appendGroup(doc.show, 2, 3);
        doc.show.endingCount = 4;
        doc.presentationHeader.name = "Ann";
        tvtest::ScriptedMessages boxes;
        boxes.expect("CUSTOM PRESENTATION FAILED", recover ? tv::MsgAnswer::Yes : tv::MsgAnswer::No);
        if (recover) boxes.expect("CUSTOM PRESENTATION REBUILT", tv::MsgAnswer::Ok);
        engine->loseEngine();
        w->rebuild();
        ASSERT_TRUE(engine->isAlive());
        const tv::office::PresentationId show = w->showPresentation();
        if (recover) {
            ASSERT_EQ(doc.show.pane.count, 4);
            ASSERT_EQ(*engine->slideCount(show), 4);
            const QStringList titles{"B2", "A1", "A3", "B1"};
            for (int i = 1; i <= 4; ++i) {
                const auto shapes = engine->shapes(show, i).valueOr({});
                ASSERT_FALSE(shapes.isEmpty());
                EXPECT_EQ(shapes.first().text, titles[i - 1]) << i;
            }
            EXPECT_EQ(doc.show.groupCount, 1);
            EXPECT_EQ(doc.show.groups[1].firstSlide, 2);
            EXPECT_EQ(doc.show.groups[1].lastSlide, 3);
            EXPECT_EQ(doc.show.endingCount, 4);
            EXPECT_EQ(w->showThumbnails().size(), 5u);
        } else {
            EXPECT_EQ(doc.show.pane.count, 0);
            EXPECT_EQ(*engine->slideCount(show), 0);
            EXPECT_EQ(doc.show.groupCount, 0);
            EXPECT_EQ(doc.show.endingCount, 0);
            EXPECT_EQ(doc.presentationHeader, tv::PresentationHeader{});
        }
        if (recover) boxes.expect("Save Current Presentation", tv::MsgAnswer::No);
        EXPECT_TRUE(w->closeUp());
    }
}

// A show of the first `slides` slides of a deck of three, as dragging them in makes it.
void showFromDeck(MainWindowTest& t, tv::MainWindow& w, const QString& deck, int slides) {
    ASSERT_TRUE(tvtest::FakeOfficeEngine::writeDeckFile(deck, {"One", "Two", "Three"}));
    const auto source = t.engine->open(deck);
    ASSERT_TRUE(source.ok());
    ASSERT_TRUE(t.engine->copySlides(*source, 1, slides, w.showPresentation(), 1).ok());
    ASSERT_TRUE(t.engine->close(*source).ok());
    tv::DocumentState& doc = w.document();
    tv::ensureSlideCapacity(doc.show, slides);
    for (int i = 1; i <= slides; ++i) {
        tv::SlideRecord& r = doc.show.slides[std::size_t(i)];
        r.sourcePath = deck;
        r.slideIndex = i;
        r.slideFlag = "1";
    }
    doc.show.pane.count = slides;
}

// The window closed (Alt+F4) while the engine is gone: the rebuild's question comes, and the
// close goes on after the answer. No clears the show and the program ends with nothing more
// asked; Yes rebuilds it, and the rebuilt show is offered for saving as any unsaved show.
TEST_F(MainWindowTest, AWindowClosedAfterTheEngineWasLostClosesAfterTheRebuildQuestion) {
    for (const bool recover : {false, true}) {
        SCOPED_TRACE(recover);
        watch = {};
        auto w = makeWindow();
        ASSERT_TRUE(w->load());
        w->firstActivationSetUp();
        showFromDeck(*this, *w, appPath + "/three.ppt", 2);
        const std::vector<int>& ended = endings(*w);
        const std::size_t endedBefore = ended.size();
        tvtest::ScriptedMessages boxes;
        boxes.expect("CUSTOM PRESENTATION FAILED", recover ? tv::MsgAnswer::Yes : tv::MsgAnswer::No);
        if (recover) {
            boxes.expect("CUSTOM PRESENTATION REBUILT", tv::MsgAnswer::Ok);
            boxes.expect("Save Current Presentation", tv::MsgAnswer::No);
        }
        engine->loseEngine();
        EXPECT_TRUE(w->close()) << "the window stayed open";
        EXPECT_TRUE(boxes.allAnswered());
        EXPECT_EQ(boxes.shown().size(), recover ? 3u : 1u);
        EXPECT_TRUE(w->shutDownDone());
        ASSERT_EQ(ended.size(), endedBefore + 1);
        EXPECT_EQ(ended.back(), 0);
        EXPECT_FALSE(engine->isAlive());
    }
}

// The same close when the engine cannot be started again for the rebuild: the program ends once,
// with the failure's exit code.
TEST_F(MainWindowTest, AWindowClosedWhenTheEngineCannotStartAgainEndsOnceWithTheFailure) {
    auto w = makeWindow();
    ASSERT_TRUE(w->load());
    showFromDeck(*this, *w, appPath + "/three.ppt", 2);
    const std::vector<int>& ended = endings(*w);
    tvtest::ScriptedMessages boxes;
    boxes.expect("CUSTOM PRESENTATION FAILED", tv::MsgAnswer::No);
    boxes.expect("LIBREOFFICE IMPRESS ERROR", tv::MsgAnswer::Ok);
    engine->loseEngine();
    engine->setStartFails(true);
    EXPECT_TRUE(w->close());
    EXPECT_TRUE(boxes.allAnswered());
    EXPECT_EQ(ended, std::vector<int>{1});
    EXPECT_TRUE(w->shutDownDone());
}

// The engine lost in the middle of a save (its scan of the slides for media, or the writing):
// one message, the rebuild's question, which says that nothing was saved; no report of a failed
// save before it. No clears the show, and no file is written.
TEST_F(MainWindowTest, ASaveCutShortByALostEngineGivesOneQuestion) {
    for (const char* call : {"shapes", "saveAs"}) {
        SCOPED_TRACE(call);
        auto w = windowOnScreen(QSize(1400, 900));
        showFromDeck(*this, *w, appPath + "/three.ppt", 3);
        w->redrawScreen();  // the commands follow the show
        const QString kvp = appPath + "/kept.kvp";
        tvtest::ScriptedMessages boxes;
        tvtest::ScriptedFileDialogs dialogs;
        boxes.expect("PASSWORD PROTECTION", tv::MsgAnswer::No);
        dialogs.answer(kvp);
        boxes.expect("CUSTOM PRESENTATION FAILED", tv::MsgAnswer::No);
        engine->loseEngineOn(call);
        w->commandAction("menuFileSaveas")->trigger();
        ASSERT_EQ(boxes.shown().size(), 2u);
        EXPECT_TRUE(boxes.shown().back().text.startsWith(
            "Your presentation was not saved: LibreOffice Impress stopped while saving it, and no file was changed."));
        EXPECT_TRUE(boxes.shown().back().text.endsWith("No clears the show."));
        EXPECT_EQ(boxes.shown().back().buttons, tv::MsgButtons::YesNo);
        EXPECT_TRUE(engine->isAlive()) << "the engine was not started again";
        EXPECT_EQ(w->document().show.pane.count, 0);
        EXPECT_FALSE(QFileInfo::exists(kvp));
    }
}

TEST_F(MainWindowTest, TheSkinTypeMenuChecksTheChosenTypeAndRemembersIt) {
    // Two skin folders with pictures enough to be offered, and one without.
    for (const char* folder : {"Blue", "Green", "Sparse"}) QDir().mkpath(appPath + "/dat/" + folder);
    for (const char* folder : {"Blue", "Green"})
        for (int i = 0; i < 118; ++i)
            ASSERT_TRUE(tvtest::writeAll(QString("%1/dat/%2/p%3.kvg").arg(appPath, folder).arg(i), "kvg"));
    context.settings.prefs.skinName = "Green";
    auto w = makeWindow();
    ASSERT_TRUE(w->load());
    QAction* menu = w->commandAction("menuToolsSkin");
    ASSERT_TRUE(menu && menu->menu());
    ASSERT_TRUE(menu->isVisible());
    QMap<QString, QAction*> items;
    for (QAction* a : menu->menu()->actions()) items.insert(a->text(), a);
    ASSERT_EQ(items.keys(), QStringList({"Blue", "Green", "Sparse"}));
    EXPECT_FALSE(items["Sparse"]->isVisible());
    EXPECT_TRUE(items["Green"]->isChecked()) << "the type of the settings";
    EXPECT_FALSE(items["Blue"]->isChecked());

    for (const char* chosen : {"Blue", "Blue", "Green"}) {
        SCOPED_TRACE(chosen);
        items[chosen]->trigger();
        EXPECT_EQ(context.settings.prefs.skinName, chosen);
        for (const char* other : {"Blue", "Green"}) EXPECT_EQ(items[other]->isChecked(), QString(other) == chosen);
    }
}

}  // namespace

// The help page sends the user to menu entries by their path ("File > Print Your Presentation"):
// each is an entry of the window's menus as it reads (without its "&" and a closing "...").
TEST_F(MainWindowTest, EveryMenuEntryTheHelpPageNamesIsInTheMenusAsItReads) {
    QFile page(qEnvironmentVariable("TV_APP_DIR") + "/help/kv_help.htm");
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(page.readAll());
    auto w = makeWindow();
    const auto caption = [](const QAction* a) {
        QString t = a->text().remove('&');
        if (t.endsWith("...")) t.chop(3);
        return t;
    };
    static const QRegularExpression named("<i>([^<]*&gt;[^<]*)</i>");
    int paths = 0;
    for (auto m = named.globalMatch(html); m.hasNext();) {
        const QStringList path = m.next().captured(1).split("&gt;");
        ++paths;
        QList<QAction*> entries = w->menuBar()->actions();
        QString walked;
        for (const QString& step : path) {
            const QString name = step.simplified();
            walked += (walked.isEmpty() ? "" : " > ") + name;
            const auto found = std::find_if(entries.begin(), entries.end(),
                                            [&](const QAction* a) { return caption(a) == name; });
            if (found == entries.end()) {
                ADD_FAILURE() << "the help page names " << walked.toStdString() << ", which is no menu entry";
                break;
            }
            entries = (*found)->menu() ? (*found)->menu()->actions() : QList<QAction*>();
        }
    }
    EXPECT_GT(paths, 0) << "the page names no menu entry: the pattern has lost the page's form";
}

TEST_F(MainWindowTest, TheHelpMenuOpensTheHelpPageUnderItsCaptionAndTheAboutBox) {
    QDir().mkpath(appPath + "/help");
    ASSERT_TRUE(QFile::copy(qEnvironmentVariable("TV_APP_DIR") + "/help/kv_help.htm", appPath + "/help/kv_help.htm"));
    auto w = makeWindow();
    // (The FAQ entry opens the same page captioned "Tessavue FAQ"; it stays hidden.)
    struct Case { const char* entry; const char* caption; };
    for (const Case c : {Case{"menuHelpTopics", "Tessavue Help Topics"}}) {
        ASSERT_TRUE(w->menuAction(c.entry)->isEnabled());
        QString caption, page;
        bool topmost = false;
        EXPECT_TRUE(withModal<tv::HelpWindow>([&] { w->menuAction(c.entry)->trigger(); },
                                              [&](tv::HelpWindow& h) {
                                                  caption = h.windowTitle();
                                                  page = h.browser()->source().toLocalFile();
                                                  topmost = h.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
                                              }));
        EXPECT_EQ(caption, c.caption);
        EXPECT_EQ(page, appPath + "/help/kv_help.htm");
        EXPECT_TRUE(topmost);
    }
    QString version;
    EXPECT_TRUE(withModal<tv::AboutBox>([&] { w->menuAction("menuHelpAbout")->trigger(); },
                                        [&](tv::AboutBox& a) { version = a.versionLabel()->text(); }));
    EXPECT_EQ(version, "Version 4.0.3");
    EXPECT_TRUE(w->menuAction("menuHelpFriend")->isEnabled());
    EXPECT_EQ(w->menuAction("menuHelpFriend")->text(), "Send Tessavue to a Friend");
    // The Import menu's entries, in their order; pictures come through the toolbar and the tree.
    QStringList imports;
    for (QAction* a : w->menuBar()->actions())
        if (a->menu() && a->text() == "&Import")
            for (QAction* e : a->menu()->actions()) imports << e->text();
    EXPECT_EQ(imports, QStringList({"Powerpoint Presentation", "Web Pages", "Word Document", "Excel Document"}));
}
