// Editing a bank slide in place over the real engine and the display-attached office process on a
// private X server with a window manager (openbox), as a user's desktop has one: the office
// window, called "Edit Slide", opens the library file at the slide with its menu bar hidden;
// while it is open the slide's text is changed in that window's document (through the office
// process's own UNO connection, as the user's typing would change it); the window is then closed
// the way a window manager closes it. The file must hold the new text, and of the bank's
// thumbnails exactly the edited one must change. On two monitors, after a show on the second,
// the window opens in the main window's place on the first.
#include "powerpoint/file_fixture.h"

#include "platform/office/engine_factory.h"
#include "platform/office/leftovers.h"
#include "platform/office/lo/uno_connection.h"
#include "platform/office/lo/uno_context.h"
#include "platform/office/lo/uno_util.h"
#include "platform/office/show_office.h"
#include "platform/x11windows.h"
#include "document/kvp_file.h"
#include "powerpoint/showassembler.h"
#include "powerpoint/slideeditor.h"
#include "support/scripted_files.h"
#include "support/placed_window.h"
#include "support/quiet_assembly_host.h"
#include "support/suite_office.h"
#include "support/title_watch.h"
#include "support/twoheads.h"
#include "support/window_manager.h"
#include "support/xserver.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/bridge/UnoUrlResolver.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/drawing/XDrawPage.hpp>
#include <com/sun/star/drawing/XDrawPages.hpp>
#include <com/sun/star/drawing/XDrawPagesSupplier.hpp>
#include <com/sun/star/drawing/XDrawView.hpp>
#include <com/sun/star/drawing/XShape.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/frame/XLayoutManager.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/text/XTextRange.hpp>
#include <com/sun/star/util/XModifiable.hpp>

namespace {

namespace css = ::com::sun::star;
using css::uno::Reference;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;
using tv::office::lo::ou;
using tv::office::lo::qs;
using Outcome = tv::SlideEditor::Outcome;

const QString kEditorTitle = QStringLiteral("Edit Slide");

// The pipe the office process accepts UNO connections on, read from its command line.
QString acceptPipeOf(qint64 pid) {
    const QByteArray cmdline = tvtest::readAll(QStringLiteral("/proc/%1/cmdline").arg(pid));
    for (const QByteArray& arg : cmdline.split('\0')) {
        if (!arg.startsWith("--accept=pipe,name=")) continue;
        const QByteArray rest = arg.mid(int(qstrlen("--accept=pipe,name=")));
        return QString::fromUtf8(rest.left(rest.indexOf(';')));
    }
    return {};
}

// What the test saw of the editor's document while its window was open.
struct EditorSeen {
    bool found = false;
    int currentSlide = 0;      // the slide the window shows (1-based)
    bool menuBarShown = true;
    QString textBefore;        // the edited shape's text as the window opened
    QString error;
};

// The test's own UNO connection to the office process `pid`: the user's hands on its window, one
// for a whole edit. The office now and then refuses the first call on a new connection ("Binary
// URP bridge disposed during call", the office running on unharmed: 3 to 23 of 300 new
// connections to an idle office, whether the one before was still held or let go), never a call
// after it (none of 2100). So every step of an edit, the save in the window among them, goes over
// the one connection that answered while the test waited for the window's document
// (onceAnswered), not over a new one of its own.
class OfficeHands {
public:
    explicit OfficeHands(qint64 pid) : pid_(pid) {}
    // The office's desktop, connected at the first call; null, with `error` set, when the office
    // cannot be reached.
    Reference<css::frame::XDesktop2> desktop(QString& error) {
        if (desktop_.is()) return desktop_;
        Reference<css::uno::XComponentContext> local =
            tv::office::lo::localContext(QStringLiteral("/usr/lib/libreoffice/program"), error);
        if (!local.is()) return {};
        const QString pipe = acceptPipeOf(pid_);
        if (pipe.isEmpty()) {
            error = QStringLiteral("the office process names no pipe");
            return {};
        }
        // A refused connection is asked again while the office runs, as the program does.
        const Reference<css::bridge::XUnoUrlResolver> resolver = css::bridge::UnoUrlResolver::create(local);
        Reference<css::uno::XComponentContext> remote;
        QString refusal;
        QElapsedTimer t;
        t.start();
        while (!(remote = tv::office::lo::connectOnce(resolver, pipe, refusal)).is()) {
            if (::kill(pid_t(pid_), 0) != 0 || t.elapsed() > tvtest::kHangMs) {
                error = refusal.isEmpty() ? QStringLiteral("the office process does not answer") : refusal;
                return {};
            }
            usleep(20000);
        }
        desktop_ = css::frame::Desktop::create(remote);
        return desktop_;
    }

private:
    const qint64 pid_;
    Reference<css::frame::XDesktop2> desktop_;
};

// Runs `act` on the office window's document of the file `path`, as the user's hands would work
// on it; says what the window showed as it opened.
EditorSeen inOfficeWindow(OfficeHands& hands, const QString& path,
                          const std::function<void(const Reference<css::frame::XModel>&)>& act) {
    EditorSeen seen;
    try {
        Reference<css::frame::XDesktop2> desktop = hands.desktop(seen.error);
        if (!desktop.is()) return seen;
        Reference<css::container::XEnumeration> docs = desktop->getComponents()->createEnumeration();
        const QString url = tv::office::lo::fileUrl(QFileInfo(path).absoluteFilePath());
        while (docs->hasMoreElements()) {
            Reference<css::frame::XModel> model(docs->nextElement(), UNO_QUERY);
            if (!model.is() || qs(model->getURL()) != url) continue;
            seen.found = true;
            Reference<css::frame::XController> controller = model->getCurrentController();
            Reference<css::drawing::XDrawPages> pages =
                Reference<css::drawing::XDrawPagesSupplier>(model, UNO_QUERY_THROW)->getDrawPages();
            const Reference<css::drawing::XDrawPage> current =
                Reference<css::drawing::XDrawView>(controller, UNO_QUERY_THROW)->getCurrentPage();
            for (sal_Int32 i = 0; i < pages->getCount(); ++i)
                if (Reference<css::drawing::XDrawPage>(pages->getByIndex(i), UNO_QUERY) == current)
                    seen.currentSlide = int(i) + 1;
            Reference<css::frame::XLayoutManager> layout(
                Reference<css::beans::XPropertySet>(controller->getFrame(), UNO_QUERY_THROW)
                    ->getPropertyValue("LayoutManager"),
                UNO_QUERY_THROW);
            seen.menuBarShown = layout->isElementVisible("private:resource/menubar/menubar");
            if (act) act(model);
            break;
        }
    } catch (const css::uno::Exception& e) {
        seen.error = qs(e.Message);
    }
    return seen;
}

// The file system's number of the file at `path`, 0 when there is none.
ino_t inodeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

// The slide `slide` (1-based) of the office window's document.
Reference<css::drawing::XDrawPage> pageOf(const Reference<css::frame::XModel>& model, int slide) {
    Reference<css::drawing::XDrawPages> pages =
        Reference<css::drawing::XDrawPagesSupplier>(model, UNO_QUERY_THROW)->getDrawPages();
    return Reference<css::drawing::XDrawPage>(pages->getByIndex(slide - 1), UNO_QUERY_THROW);
}

// In the office window's document of `path`, replaces the text of the first shape on slide
// `slide` by `text`, marking the document changed as typing does.
EditorSeen editInOfficeWindow(OfficeHands& hands, const QString& path, int slide, const QString& text) {
    QString before;
    EditorSeen seen = inOfficeWindow(hands, path, [&](const Reference<css::frame::XModel>& model) {
        Reference<css::text::XTextRange> shape(pageOf(model, slide)->getByIndex(0), UNO_QUERY_THROW);
        before = qs(shape->getString());
        shape->setString(ou(text));
        Reference<css::util::XModifiable>(model, UNO_QUERY_THROW)->setModified(true);
    });
    seen.textBefore = before;
    return seen;
}

// In the office window's document of `path`, deletes slide `slide`, as the slide pane's Delete
// does.
EditorSeen deleteInOfficeWindow(OfficeHands& hands, const QString& path, int slide) {
    return inOfficeWindow(hands, path, [&](const Reference<css::frame::XModel>& model) {
        Reference<css::drawing::XDrawPages>(
            Reference<css::drawing::XDrawPagesSupplier>(model, UNO_QUERY_THROW)->getDrawPages(), UNO_QUERY_THROW)
            ->remove(pageOf(model, slide));
        Reference<css::util::XModifiable>(model, UNO_QUERY_THROW)->setModified(true);
    });
}

// The editor host of the main window, over a real bank opener and show: the pane's presentation
// and its pictures follow the edited file.
class PaneEditHost : public tv::SlideEditHost {
public:
    PaneEditHost(tv::BankOpener& opener, tv::ShowSession& show, tv::office::ShowOffice& office)
        : opener_(opener), show_(show), office_(office) {}
    bool controlsEnabled() override { return controls; }
    void enableControls(bool enabled) override { controls = enabled; }
    void rebuild() override { ++rebuilds; }
    void redrawScreen() override {}
    tv::office::ShowOffice* editorOffice() override { return &office_; }
    QRect editorPlace() override { return place; }
    tv::office::PresentationId panePresentation(tv::Pane pane) override {
        return pane == tv::Pane::Show ? show_.presentation() : opener_.bankPresentation();
    }
    void setPanePresentation(tv::Pane pane, tv::office::PresentationId p) override {
        if (pane == tv::Pane::Show) show_.setPresentation(p);
        else opener_.setBankPresentation(p);
    }
    QSize showThumbnailSize() override { return {66, 50}; }
    void setPaneThumbnail(tv::Pane pane, int index, const QImage& picture) override {
        if (pane == tv::Pane::Bank) opener_.setPicture(index, picture);
        else if (index >= 1 && std::size_t(index) < show_.thumbnails().size()) show_.thumbnails()[std::size_t(index)] = picture;
    }
    void followShowPictures(const std::vector<int>& origin) override { show_.followPictures(origin); }
    void setEditing(bool editing) override {
        editingNow = editing;
        if (editing && whileEditing) whileEditing();
    }
    void reopenBank() override { (void)opener_.reopen(); }

    QRect place;  // the main window's client area
    bool controls = true;
    bool editingNow = false;
    int rebuilds = 0;
    std::function<void()> whileEditing;  // runs once the program waits for the office window

private:
    tv::BankOpener& opener_;
    tv::ShowSession& show_;
    tv::office::ShowOffice& office_;
};

// The suite's X server with openbox managing it, and one headless engine for the suite.
template <class Server>
class SlideEditOffice : public ::testing::Test {
protected:
    static Server* makeServer();
    static void SetUpTestSuite() {
        server = makeServer();
        if (server->started()) windowManager = new tvtest::WindowManager(server->display());
        office_ = new tvtest::SuiteOffice;
        real_ = office_->engine.get();
        startError_ = office_->error;
    }
    static void TearDownTestSuite() {
        delete office_;
        office_ = nullptr;
        real_ = nullptr;
        delete windowManager;
        windowManager = nullptr;
        delete server;
        server = nullptr;
    }

    void SetUp() override {
        ASSERT_TRUE(server->started()) << server->error().toStdString();
        ASSERT_TRUE(windowManager && windowManager->started()) << windowManager->error().toStdString();
        ASSERT_TRUE(startError_.isEmpty()) << "the office engine did not start: " << qPrintable(startError_);
        ASSERT_TRUE(appDir.isValid() && libDir.isValid());
        ASSERT_TRUE(QDir().mkpath(appDir.path() + "/temp"));
        tv::allocateModel(document);
        const auto show = real_->add();
        ASSERT_TRUE(show.ok());
        bankHost.show = *show;
        tv::setBusyHost(&bankHost);
        opener = std::make_unique<tv::BankOpener>(*real_, document, settings,
                                                  tv::scratchPathsFor(appDir.path(), true, 0), bankHost);
        bankHost.opener = opener.get();
        ASSERT_TRUE(scratch.take());
        session = std::make_unique<tv::ShowSession>(*real_, document, scratch, fileHost);
        session->setPresentation(*show);
        files = std::make_unique<tv::FileCommands>(*real_, document, *session, settings, appDir.path(),
                                                   QStringLiteral("Tessavue"), fileHost, fileHost, fileHost);
        tv::office::ShowOfficeSettings s;
        s.appPath = appDir.path();
        s.display = server->display();
        office = tv::office::createLibreOfficeShowOffice(s);
        editHost = std::make_unique<PaneEditHost>(*opener, *session, *office);
        editor = std::make_unique<tv::SlideEditor>(*real_, document, *files, session->scratchPaths(), *editHost);
        editor->setPollInterval(50);
    }
    void TearDown() override {
        if (office) (void)office->quit();
        if (opener) (void)opener->closeBankPresentation();
        if (real_ && !bankHost.show.isNull()) (void)real_->close(bankHost.show);
        tv::hidePleaseWait();
        tv::setBusyHost(nullptr);
    }

    // A deck of `count` slides, each its own colour with its title in a text box, as .ppt.
    void makeDeck(const QString& path, int count) {
        const auto p = real_->add();
        ASSERT_TRUE(p.ok()) << qPrintable(p.message());
        ASSERT_TRUE(real_->setSlideSize(*p, tv::office::kSlideSizeOnScreen).ok());
        for (int i = 1; i <= count; ++i) {
            ASSERT_TRUE(real_->addSlide(*p, i).ok());
            ASSERT_TRUE(real_->setSlideBackground(*p, i, banktest::slideColour(0, i)).ok());
            ASSERT_TRUE(
                real_->addTextBox(*p, i, QRectF(40, 40, 640, 200), QStringLiteral("Slide %1").arg(i)).ok());
        }
        QDir().mkpath(QFileInfo(path).absolutePath());
        const auto saved = real_->saveAs(*p, path);
        ASSERT_TRUE(saved.ok()) << qPrintable(saved.message());
        ASSERT_TRUE(real_->close(*p).ok());
    }

    QStringList textsOf(tv::office::PresentationId p, int slide) {
        QStringList texts;
        for (const tv::office::ShapeInfo& s : real_->shapes(p, slide).valueOr({})) texts << s.text;
        return texts;
    }

    // The editor's office window (the office's window titled "Edit Slide"), 0 while none is
    // managed.
    std::uint64_t editorWindow() {
        tv::X11Windows windows(server->display());
        for (const tv::TopWindow& w : windows.topLevelWindows())
            if (w.title == kEditorTitle && windows.processOf(w.id) == office->processId()) return w.id;
        return 0;
    }
    // Runs `act` until the office window's document answers, 10 s at most: the window can be
    // mapped a moment before its document answers over UNO; a user would wait for it too.
    static EditorSeen onceAnswered(const std::function<EditorSeen()>& act) {
        QElapsedTimer t;
        t.start();
        for (;;) {
            EditorSeen seen = act();
            if ((seen.found && seen.error.isEmpty()) || t.elapsed() > 10000) return seen;
            pause(200);
        }
    }
    // Lets the program's event loop run for `ms`, as the program waits in its own.
    static void pause(int ms) {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    }
    void shot(const QString& name) {
        const QString shots = qEnvironmentVariable("TV_SHOTS");
        if (!shots.isEmpty())
            QProcess::execute("import", {"-display", server->display(), "-window", "root", shots + "/" + name + ".png"});
    }
    // The title of the managed window `id`, empty when it is gone.
    QString titleOf(std::uint64_t id) {
        for (const tv::TopWindow& w : tv::X11Windows(server->display()).topLevelWindows())
            if (w.id == id) return w.title;
        return {};
    }
    // The titles of the mapped windows of the office process `pid`.
    QStringList officeWindowTitles(qint64 pid) {
        tv::X11Windows windows(server->display());
        QStringList titles;
        for (const tv::TopWindow& w : windows.mappedTopWindows())
            if (windows.processOf(w.id) == pid) titles << w.title;
        return titles;
    }

    // Edits slide `index` of `pane` as the user does: the program waits in its own event loop, and
    // from there, once the office window is there, `act` runs on it; then the window is closed as
    // a window manager closes it. A window that does not come or does not close (a question of
    // the office's own in the way) fails the test instead of hanging it: the office process is
    // ended, which ends the program's wait. The office's windows are named in the failure.
    Outcome editWith(tv::Pane pane, int index, const std::function<void(std::uint64_t window)>& act) {
        bool timedOut = false, closeAsked = false;
        QStringList officeWindows;
        QTimer deadline;
        deadline.setSingleShot(true);
        QObject::connect(&deadline, &QTimer::timeout, [&] {
            timedOut = true;
            officeWindows = officeWindowTitles(office->processId());
            (void)office->quit();
        });
        editHost->whileEditing = [&] {
            deadline.start(60000);
            QTimer::singleShot(0, [&] {
                QElapsedTimer t;
                t.start();
                std::uint64_t window = 0;
                while (!(window = editorWindow()) && t.elapsed() < 20000) pause(100);
                if (!window) officeWindows = officeWindowTitles(office->processId());
                if (window) act(window);
                closeAsked = window && tv::X11Windows(server->display()).closeWindow(window);
                if (!closeAsked) (void)office->quit();  // ends the wait either way
            });
        };
        const Outcome outcome = editor->editSlide(pane, index);
        deadline.stop();
        editHost->whileEditing = nullptr;
        EXPECT_FALSE(timedOut) << "the office window did not close; the office shows: "
                               << qPrintable(officeWindows.join(QStringLiteral(", ")));
        EXPECT_TRUE(closeAsked) << "no office window called \"Edit Slide\"; the office shows: "
                                << qPrintable(officeWindows.join(QStringLiteral(", ")));
        return outcome;
    }

    static inline Server* server = nullptr;
    static inline tvtest::WindowManager* windowManager = nullptr;
    static inline tvtest::SuiteOffice* office_ = nullptr;
    static inline tv::office::OfficeEngine* real_ = nullptr;
    static inline QString startError_;

    QTemporaryDir appDir, libDir;
    tv::ScratchFolder scratch{appDir.path()};
    tv::DocumentState document;
    tv::AppSettings settings;
    banktest::RecordingHost bankHost;
    filetest::FileHost fileHost;
    tvtest::ScriptedMessages messages;
    std::unique_ptr<tv::BankOpener> opener;
    std::unique_ptr<tv::ShowSession> session;
    std::unique_ptr<tv::FileCommands> files;
    std::unique_ptr<tv::office::ShowOffice> office;
    std::unique_ptr<PaneEditHost> editHost;
    std::unique_ptr<tv::SlideEditor> editor;
};

template <>
tvtest::XServer* SlideEditOffice<tvtest::XServer>::makeServer() {
    return new tvtest::XServer(1280, 1024);
}
template <>
tvtest::TwoHeadServer* SlideEditOffice<tvtest::TwoHeadServer>::makeServer() {
    return new tvtest::TwoHeadServer;
}

using SlideEditOnOneMonitor = SlideEditOffice<tvtest::XServer>;
using SlideEditOnTwoMonitors = SlideEditOffice<tvtest::TwoHeadServer>;

TEST_F(SlideEditOnOneMonitor, ABankSlideEditedInTheOfficeWindowIsStoredAndOnlyItsThumbnailChanges) {
    const QString deck = libDir.path() + "/Decks/titles.ppt";
    makeDeck(deck, 3);
    ASSERT_EQ(opener->open(deck), tv::BankOpener::Outcome::Opened);
    ASSERT_EQ(document.bank.pane.count, 3);
    const std::vector<QImage> before = opener->view().pictures;
    ASSERT_EQ(before.size(), 4u);
    const QDateTime storedBefore = QFileInfo(deck).lastModified();

    const QString mended = QStringLiteral("MENDED TITLE WITH A MUCH LONGER LINE OF TEXT");
    EditorSeen seen;
    qint64 editPid = 0;
    QString titleAfterEdit;
    const Outcome outcome = editWith(tv::Pane::Bank, 2, [&](std::uint64_t window) {
        editPid = office->processId();
        EXPECT_FALSE(editHost->controls) << "the program takes input while editing";
        OfficeHands hands(editPid);
        seen = onceAnswered([&] { return editInOfficeWindow(hands, deck, 2, mended); });
        // The office names a changed document anew; the caption stays.
        pause(500);
        titleAfterEdit = titleOf(window);
    });
    ASSERT_TRUE(seen.error.isEmpty()) << qPrintable(seen.error);
    ASSERT_TRUE(seen.found) << "the office window holds no document of the file";
    EXPECT_EQ(outcome, Outcome::Edited);
    EXPECT_EQ(seen.currentSlide, 2) << "the window does not open at the slide";
    EXPECT_FALSE(seen.menuBarShown) << "the office's menus are shown";
    EXPECT_EQ(seen.textBefore, QStringLiteral("Slide 2"));
    EXPECT_EQ(titleAfterEdit, kEditorTitle) << "the caption changed with the edit";
    EXPECT_TRUE(editHost->controls);
    EXPECT_FALSE(editHost->editingNow);
    EXPECT_EQ(editHost->rebuilds, 0);

    // The file holds the new text; the bank follows the stored file.
    EXPECT_GT(QFileInfo(deck).lastModified(), storedBefore) << "the file was not stored";
    EXPECT_EQ(textsOf(opener->bankPresentation(), 2), QStringList{mended});
    EXPECT_EQ(textsOf(opener->bankPresentation(), 1), QStringList{QStringLiteral("Slide 1")});
    EXPECT_EQ(textsOf(opener->bankPresentation(), 3), QStringList{QStringLiteral("Slide 3")});
    {
        const auto fresh = real_->open(deck);
        ASSERT_TRUE(fresh.ok()) << qPrintable(fresh.message());
        EXPECT_EQ(textsOf(*fresh, 2), QStringList{mended}) << "the file on disk lacks the edit";
        (void)real_->close(*fresh);
    }

    // Of the thumbnails, the edited slide's alone is made again; the others stay as they were.
    const std::vector<QImage>& after = opener->view().pictures;
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after[2].size(), before[2].size());
    EXPECT_NE(after[2], before[2]) << "the edited slide's thumbnail did not change";
    EXPECT_EQ(after[1], before[1]);
    EXPECT_EQ(after[3], before[3]);

    // The office window is gone, the office has not left its Start Center open, and the office
    // process itself has ended: its work was done when the window closed.
    ASSERT_GT(editPid, 0);
    EXPECT_EQ(officeWindowTitles(editPid), QStringList{});
    EXPECT_EQ(office->processId(), 0);
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/proc/%1").arg(editPid))) << "the editor's office process is left running";
}

// The office window is called "Edit Slide" from its first frame on screen: no window of the
// office is ever seen under the name of the file it edits (a scratch name, as often as not) or of
// the office. The titles are watched from each window's first map, as the window manager is told
// of them, until the user has looked at the window for a while.
TEST_F(SlideEditOnOneMonitor, TheEditorIsCalledEditSlideFromItsFirstFrameOnScreen) {
    const QString deck = libDir.path() + "/Decks/titles.ppt";
    makeDeck(deck, 2);
    ASSERT_EQ(opener->open(deck), tv::BankOpener::Outcome::Opened);
    auto watch = std::make_unique<tvtest::TitleWatch>(server->display());
    ASSERT_TRUE(watch->connected());
    std::vector<tvtest::TitleWatch::Window> seen;
    qint64 editPid = 0;
    const Outcome outcome = editWith(tv::Pane::Bank, 2, [&](std::uint64_t) {
        editPid = office->processId();
        pause(2500);
        shot("edit-slide-title");
        seen = watch->stop();
    });
    EXPECT_EQ(outcome, Outcome::Unchanged);
    ASSERT_GT(editPid, 0);
    int editors = 0;
    for (const tvtest::TitleWatch::Window& w : seen) {
        if (w.pid != editPid || w.titles.isEmpty()) continue;
        EXPECT_EQ(w.titles, QStringList{kEditorTitle}) << "the office window's titles from its first map on: "
                                                       << qPrintable(w.titles.join(QStringLiteral(" | ")));
        editors += w.titles.contains(kEditorTitle);
    }
    EXPECT_EQ(editors, 1) << "the office showed no window called \"Edit Slide\"";
}

// The user's desktop of two monitors: a show has run on the second, so the office's last window
// was there, and the main window stands on the first, away from its corner. The editor's window
// opens in the main window's place: the window manager's frames of the two share their top left
// corner, as do their client areas, and the editor keeps the main window's size, on the first
// monitor; its caption is "Edit Slide", not the file's name.
// A show of six slides saved as a custom file. The office window first closes without a change:
// nothing is stored and the show stays saved. Then slide 4 is deleted in the office window's
// slide pane: after the window closes the show holds five slides, each with its own record and
// picture, its group and ending marker within them, and the custom file written again holds the
// five.
TEST_F(SlideEditOnOneMonitor, AShowFollowsASlideDeletedInTheOfficeWindowAndAnUnchangedCloseStoresNothing) {
    const QString deck = libDir.path() + "/Decks/six.ppt";
    makeDeck(deck, 6);
    if (HasFatalFailure()) return;
    ASSERT_EQ(files->openFile(deck), tv::FileCommands::Outcome::Done);
    ASSERT_EQ(document.show.pane.count, 6);
    tv::appendGroup(document.show, 2, 4);
    document.show.endingCount = 6;
    const QString kvp = libDir.path() + "/talk.kvp";
    {
        tvtest::ScriptedFileDialogs dialogs;
        messages.expect("PASSWORD PROTECTION", tv::MsgAnswer::No);
        dialogs.answer(kvp);
        ASSERT_EQ(files->saveCustomPresentation(), tv::FileCommands::Outcome::Done);
    }
    const QString workingCopy = real_->fullName(session->presentation()).valueOr(QString());
    ASSERT_EQ(QFileInfo(workingCopy).fileName(), "tmpa7.bmp");
    const std::vector<QImage> before = session->thumbnails();

    // Closed unchanged.
    const QByteArray unchanged = tvtest::readAll(workingCopy);
    const tv::office::PresentationId opened = session->presentation();
    EXPECT_EQ(editWith(tv::Pane::Show, 2, [](std::uint64_t) { pause(1000); }), Outcome::Unchanged);
    EXPECT_TRUE(tvtest::readAll(workingCopy) == unchanged) << "the office stored an unchanged file";
    EXPECT_EQ(session->presentation(), opened);
    EXPECT_TRUE(files->isSavedUnderName()) << "an unchanged close marked the show unsaved";

    // Slide 4 deleted.
    EditorSeen seen;
    EXPECT_EQ(editWith(tv::Pane::Show, 2,
                       [&](std::uint64_t) {
                           OfficeHands hands(office->processId());
                           seen = onceAnswered([&] { return deleteInOfficeWindow(hands, workingCopy, 4); });
                           pause(500);
                       }),
              Outcome::Edited);
    ASSERT_TRUE(seen.found && seen.error.isEmpty()) << qPrintable(seen.error);
    const tv::PaneModel& show = document.show;
    ASSERT_EQ(show.pane.count, 5);
    EXPECT_EQ(real_->slideCount(session->presentation()).valueOr(0), 5);
    for (int j = 1; j <= 5; ++j) {
        const int was = j < 4 ? j : j + 1;
        // The record went with its slide, and names the stored file at the slide's place there.
        const tv::SlideRecord& r = show.slides[std::size_t(j)];
        EXPECT_TRUE(r.thumbnailPath.endsWith(QStringLiteral("/thumbnail%1.jpg").arg(was))) << qPrintable(r.thumbnailPath);
        EXPECT_EQ(r.sourcePath, workingCopy) << "slide " << j;
        EXPECT_EQ(r.slideIndex, j) << "slide " << j;
        EXPECT_EQ(textsOf(session->presentation(), j), QStringList{QStringLiteral("Slide %1").arg(was)});
    }
    EXPECT_EQ(show.groups[1].firstSlide, 2);
    EXPECT_EQ(show.groups[1].lastSlide, 3);
    EXPECT_EQ(show.endingCount, 5);
    const std::vector<QImage>& after = session->thumbnails();
    ASSERT_EQ(after.size(), 6u);
    EXPECT_EQ(after[4], before[5]) << "slide 5's picture did not move up";
    EXPECT_EQ(after[5], before[6]);
    EXPECT_FALSE(files->isSavedUnderName());

    // Written again, the custom file holds the five slides and the group within them.
    messages.clear();
    ASSERT_EQ(files->save(), tv::FileCommands::Outcome::Done);
    const auto header = tv::readPresentationHeader(kvp);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->header.slideCount, 5);
    EXPECT_EQ(header->header.groupCount, 1);
    EXPECT_EQ(editHost->rebuilds, 0);
}

// The show's file is also the item the bank shows, and Edit Slide deletes a slide from it: the
// bank shows the file as it now is (count, slides, thumbnails), and a drag of the bank's slide at
// the deleted one's place adds the slide that is there now, not the deleted one.
TEST_F(SlideEditOnOneMonitor, TheBankFollowsAShowEditOfTheFileItShows) {
    const QString deck = libDir.path() + "/Decks/shared.ppt";
    makeDeck(deck, 4);
    if (HasFatalFailure()) return;
    ASSERT_EQ(files->openFile(deck), tv::FileCommands::Outcome::Done);
    ASSERT_EQ(opener->open(deck), tv::BankOpener::Outcome::Opened);
    ASSERT_EQ(document.bank.pane.count, 4);
    const QSize thumb = opener->view().pictures.at(1).size();

    EditorSeen seen;
    EXPECT_EQ(editWith(tv::Pane::Show, 2,
                       [&](std::uint64_t) {
                           OfficeHands hands(office->processId());
                           seen = onceAnswered([&] { return deleteInOfficeWindow(hands, deck, 3); });
                           pause(500);
                       }),
              Outcome::Edited);
    ASSERT_TRUE(seen.found && seen.error.isEmpty()) << qPrintable(seen.error);
    ASSERT_EQ(document.show.pane.count, 3);

    // The bank: three slides, each the file's, with its own record and picture.
    ASSERT_EQ(document.bank.pane.count, 3);
    ASSERT_EQ(opener->view().pictures.size(), 4u);
    for (int i = 1; i <= 3; ++i) {
        const int was = i < 3 ? i : 4;
        EXPECT_EQ(textsOf(opener->bankPresentation(), i), QStringList{QStringLiteral("Slide %1").arg(was)}) << i;
        EXPECT_EQ(document.bank.slides[std::size_t(i)].slideIndex, i);
        const QImage& picture = opener->view().pictures[std::size_t(i)];
        ASSERT_EQ(picture.size(), thumb) << i;
        EXPECT_LT(banktest::colourDistance(banktest::averageColour(picture), banktest::slideColour(0, was)), 40)
            << "bank slide " << i << " does not show the file's slide " << was;
    }

    // The bank's third slide dragged to the show's end adds "Slide 4".
    tvtest::QuietAssemblyHost quiet(fileHost.showThumbnailSize());
    quiet.show = session->presentation();
    tv::ShowAssembler assembler(*real_, document, session->thumbnails(), session->scratchPaths(), quiet);
    tv::DropState drop{"bank", 3, 4};
    ASSERT_EQ(assembler.addToPresentation(drop, tv::BankSide::fromOpener(*opener)), tv::ShowAssembler::Outcome::Added);
    ASSERT_EQ(document.show.pane.count, 4);
    EXPECT_EQ(textsOf(session->presentation(), 4), QStringList{QStringLiteral("Slide 4")});
    EXPECT_EQ(editHost->rebuilds, 0);
    EXPECT_EQ(quiet.rebuilds, 0);

    // File > Save writes the show over the file the bank shows: the bank follows it too, as the
    // main window has it do.
    fileHost.onWrittenOver = [&](const QString& path) {
        if (opener->showsItem(path)) (void)opener->reopen();
    };
    ASSERT_EQ(files->save(), tv::FileCommands::Outcome::Done);
    ASSERT_EQ(document.bank.pane.count, 4);
    EXPECT_EQ(textsOf(opener->bankPresentation(), 4), QStringList{QStringLiteral("Slide 4")});
    ASSERT_EQ(opener->view().pictures.size(), 5u);
    EXPECT_LT(banktest::colourDistance(banktest::averageColour(opener->view().pictures[4]), banktest::slideColour(0, 4)),
              40);
}

// The office window tells the slides of the file apart by the marks it gives them as it opens:
// a slide deleted, one added and one changed there, the window closed; the editor says which
// slide each stored slide was, the program's records (slide names and tags, which a .ppt cannot
// hold) follow their slides into the stored file, and they survive a save as .ppt and a reload.
// Go-to-slide clicks go through the editor too: slide 1 goes to slide 2, which is deleted there
// (a slide added in the slides' midst), and slide 3 to slide 4, while slide 3 gets a shape more
// there (its record no longer fits it: the file keeps the click).
TEST_F(SlideEditOnOneMonitor, TheEditorTellsEachStoredSlideByItsMarkAndTheRecordsFollowTheSlides) {
    const QString deck = libDir.path() + "/Decks/tagged.ppt";
    makeDeck(deck, 4);
    if (HasFatalFailure()) return;
    {
        const auto p = real_->open(deck);
        ASSERT_TRUE(p.ok()) << qPrintable(p.message());
        for (int i = 1; i <= 4; ++i) {
            ASSERT_TRUE(real_->setSlideName(*p, i, QStringLiteral("Budget.ppt_%1").arg(i)).ok());
            ASSERT_TRUE(real_->setSlideTag(*p, i, "LINKPATH", QStringLiteral("/docs/%1.doc").arg(i)).ok());
        }
        for (const auto& [from, to] : {std::pair{1, 2}, std::pair{3, 4}}) {
            const auto button = real_->addRectangle(*p, from, QRectF(40, 300, 100, 60), Qt::white);
            ASSERT_TRUE(button.ok());
            ASSERT_TRUE(real_->setClickAction(*p, from, *button, {tv::office::ClickKind::GotoSlide, {}, to}).ok());
        }
        ASSERT_TRUE(real_->save(*p).ok());
        ASSERT_TRUE(real_->close(*p).ok());
    }
    ASSERT_TRUE(office->start().ok());
    ASSERT_TRUE(office->openEditor(deck, 1, {{}, kEditorTitle}).ok());
    {
        OfficeHands hands(office->processId());
        const EditorSeen seen = onceAnswered([&] {
            return inOfficeWindow(hands, deck, [&](const Reference<css::frame::XModel>& model) {
                Reference<css::drawing::XDrawPages> pages =
                    Reference<css::drawing::XDrawPagesSupplier>(model, UNO_QUERY_THROW)->getDrawPages();
                Reference<css::text::XTextRange>(pageOf(model, 1)->getByIndex(0), UNO_QUERY_THROW)
                    ->setString("CHANGED");
                pages->remove(pageOf(model, 2));
                pages->insertNewByIndex(1);  // after slide 3, which is slide 2 now
                Reference<css::drawing::XShape> more(
                    Reference<css::lang::XMultiServiceFactory>(model, UNO_QUERY_THROW)
                        ->createInstance(ou(QStringLiteral("com.sun.star.drawing.RectangleShape"))),
                    UNO_QUERY_THROW);
                pageOf(model, 2)->add(more);
                Reference<css::util::XModifiable>(model, UNO_QUERY_THROW)->setModified(true);
            });
        });
        ASSERT_TRUE(seen.found && seen.error.isEmpty()) << qPrintable(seen.error);
    }
    std::uint64_t window = 0;
    QElapsedTimer t;
    t.start();
    while (!(window = editorWindow()) && t.elapsed() < 20000) pause(100);
    ASSERT_NE(window, 0u) << "no office window called \"Edit Slide\"";
    ASSERT_TRUE(tv::X11Windows(server->display()).closeWindow(window));
    t.restart();
    while (office->editorOpen().valueOr(false) && t.elapsed() < 30000) pause(100);
    ASSERT_TRUE(office->editorSaved().ok()) << qPrintable(office->editorSaved().message());
    const auto origins = office->editorOrigins();
    ASSERT_TRUE(origins.ok()) << qPrintable(origins.message());
    ASSERT_EQ(origins->size(), 4);
    QList<int> kept = *origins;
    kept.removeAll(0);
    EXPECT_EQ(kept, (QList<int>{1, 3, 4})) << "origins: " << origins->size();
    EXPECT_EQ(origins->count(0), 1);
    ASSERT_TRUE(office->quit().ok());

    // The stored file, opened and then saved as .ppt and opened again: each slide carries its own
    // name and tag, the added one none of the others'; slide 1's click goes to no slide (not to
    // the slide that stands in the place of its slide), slide 3's still to slide 4.
    const auto jumpOf = [&](tv::office::PresentationId p, int slide) {
        for (const tv::office::ShapeInfo& s : real_->shapes(p, slide).valueOr({}))
            if (s.click.kind == tv::office::ClickKind::GotoSlide) return s.click.slide;
        return -1;
    };
    const QString again = libDir.path() + "/Decks/again.ppt";
    for (const QString& file : {deck, again}) {
        SCOPED_TRACE(qPrintable(file));
        const auto p = real_->open(file);
        ASSERT_TRUE(p.ok()) << qPrintable(p.message());
        ASSERT_EQ(real_->slideCount(*p).valueOr(0), 4);
        for (int j = 1; j <= 4; ++j) {
            const int i = (*origins)[j - 1];
            const QString name = real_->slideName(*p, j).valueOr("?");
            const QString tag = real_->slideTag(*p, j, "linkpath").valueOr("?");
            if (i == 0) {
                EXPECT_FALSE(name.startsWith("Budget.ppt_")) << qPrintable(name);
                EXPECT_EQ(tag, QString()) << "the added slide carries another slide's tag";
                continue;
            }
            EXPECT_EQ(name, QStringLiteral("Budget.ppt_%1").arg(i)) << "slide " << j;
            EXPECT_EQ(tag, QStringLiteral("/docs/%1.doc").arg(i)) << "slide " << j;
            EXPECT_EQ(textsOf(*p, j).value(0), i == 1 ? QStringLiteral("CHANGED") : QStringLiteral("Slide %1").arg(i));
            if (i == 1) {
                EXPECT_EQ(jumpOf(*p, j), 0) << "its slide deleted";
            } else if (i == 3) {
                EXPECT_EQ(jumpOf(*p, j), origins->indexOf(4) + 1) << "a shape added to the slide";
            }
        }
        if (file == deck) {
            ASSERT_TRUE(real_->saveAs(*p, again).ok());
        }
        ASSERT_TRUE(real_->close(*p).ok());
    }
}

// An office ended while its editor window is still open (the program ending in the middle of an
// edit) stores what the user changed first: the file is the user's own.
TEST_F(SlideEditOnOneMonitor, AnOfficeEndedWhileItsEditorIsOpenStoresTheChangeFirst) {
    const QString deck = libDir.path() + "/Decks/three.ppt";
    makeDeck(deck, 3);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(office->start().ok());
    ASSERT_TRUE(office->openEditor(deck, 2, {}).ok());
    {
        OfficeHands hands(office->processId());
        const EditorSeen seen =
            onceAnswered([&] { return editInOfficeWindow(hands, deck, 2, QStringLiteral("Kept")); });
        ASSERT_TRUE(seen.found && seen.error.isEmpty()) << qPrintable(seen.error);
    }
    ASSERT_TRUE(office->quit().ok());
    EXPECT_FALSE(office->isAlive());
    const auto stored = real_->open(deck);
    ASSERT_TRUE(stored.ok()) << qPrintable(stored.message());
    EXPECT_EQ(textsOf(*stored, 2), QStringList{QStringLiteral("Kept")}) << "the edit was lost with the office";
    EXPECT_TRUE(real_->close(*stored).ok());
}

// The office is ended in the middle of no store of the user's file: an office that stalls (a
// large deck on a busy machine, a save of the user's own under way) well past the call deadline,
// in the store or before it, is waited for, and the file holds the change whole. Only an office
// that stays stalled past the store's bound (here shortened) is ended; the file is then the old
// one, whole, and the change is reported lost.
TEST_F(SlideEditOnOneMonitor, AnOfficeEndedWhileItsEditorIsOpenIsNeverEndedInTheMiddleOfAStore) {
    struct Case {
        const char* what;
        bool stallBeforeQuit;  // stalled before the program ends it, else once the store has begun
        bool hung;             // stalls for good, past the store's bound
        int storeTimeoutMs;    // 0: the office's own bound
    };
    // How long the office stalls: well past a watchdog of seconds around the store.
    constexpr int kStallMs = 12000;
    const Case cases[] = {
        {"stalled in the store", false, false, 0},
        {"busy as the program ends", true, false, 0},
        {"hung in the store", false, true, 2000},
    };
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString deck = libDir.path() + QStringLiteral("/Decks/stalled%1.ppt").arg(++k);
        makeDeck(deck, 3);
        if (HasFatalFailure()) return;
        const QByteArray before = tvtest::readAll(deck);
        const ino_t inodeBefore = inodeOf(deck);
        tv::office::ShowOfficeSettings s;
        s.appPath = appDir.path();
        s.display = server->display();
        if (c.storeTimeoutMs > 0) s.storeTimeoutMs = c.storeTimeoutMs;
        const auto editing = tv::office::createLibreOfficeShowOffice(s);
        ASSERT_TRUE(editing->start().ok());
        ASSERT_TRUE(editing->openEditor(deck, 2, {}).ok());
        {
            OfficeHands hands(editing->processId());
            const EditorSeen seen =
                onceAnswered([&] { return editInOfficeWindow(hands, deck, 2, QStringLiteral("Kept")); });
            ASSERT_TRUE(seen.found && seen.error.isEmpty()) << qPrintable(seen.error);
        }
        const pid_t pid = pid_t(editing->processId());
        ASSERT_GT(pid, 0);
        // The program records a store of the user's file as it begins it.
        const QDir records(tv::office::storeRecordsFolder(appDir.path()));
        std::atomic<bool> quitReturned{false}, stallTried{false}, stalled{false};
        std::thread staller([&] {
            if (!c.stallBeforeQuit) {
                QElapsedTimer t;
                t.start();
                while (records.entryList(QDir::Files).isEmpty() && !quitReturned && t.elapsed() < tvtest::kHangMs)
                    usleep(500);
                if (quitReturned) return;
            }
            stalled = ::kill(pid, SIGSTOP) == 0;
            stallTried = true;
            if (c.hung) return;  // the watchdog's SIGKILL ends it stopped
            std::this_thread::sleep_for(std::chrono::milliseconds(kStallMs));
            ::kill(pid, SIGCONT);
        });
        if (c.stallBeforeQuit) {
            while (!stallTried) usleep(1000);
        }
        const tv::office::Result<> quit = editing->quit();
        quitReturned = true;
        staller.join();
        ASSERT_TRUE(quit.ok());
        EXPECT_TRUE(stalled) << "the store was not seen to begin";
        EXPECT_NE(::kill(pid, 0), 0) << "the office outlived the program's end";
        const QStringList beside = QFileInfo(deck).dir().entryList({QStringLiteral("lu*.tmp")}, QDir::Files);
        if (c.hung) {
            EXPECT_EQ(tvtest::readAll(deck), before) << "the file is the old one, whole";
            EXPECT_TRUE(editing->editorChangesLost());
            EXPECT_TRUE(editing->editorSaved().lost());
        } else {
            EXPECT_TRUE(editing->editorSaved().ok()) << qPrintable(editing->editorSaved().message());
            EXPECT_FALSE(editing->editorChangesLost());
            EXPECT_TRUE(beside.isEmpty()) << qPrintable(beside.join(", "));
            // The file is whole at every moment only because the office writes a file of its own
            // and moves it over the user's: a new file, not the old one written over.
            EXPECT_NE(inodeOf(deck), inodeBefore) << "the office wrote over the user's file in place";
            const auto stored = real_->open(deck);
            ASSERT_TRUE(stored.ok()) << qPrintable(stored.message());
            EXPECT_EQ(textsOf(*stored, 2), QStringList{QStringLiteral("Kept")}) << "the edit was cut short with the office";
            EXPECT_TRUE(real_->close(*stored).ok());
        }
    }
}

// The editor's office dies with its window open (a crash, a kill): the program says that the
// window has gone, and what became of the change: kept when the user had saved it in the window
// before, lost when not. The bank shows the file as it is.
TEST_F(SlideEditOnOneMonitor, AnEditorWhoseOfficeDiesSaysTheWindowHasGoneAndWhatBecameOfTheChange) {
    struct Case {
        const char* what;
        bool savedFirst;
        const char* says;
        Outcome outcome;
        const char* slide2;  // the text of slide 2 in the file and the bank afterwards
    };
    const Case cases[] = {
        {"changed, not saved", false, "Your changes to the slide had not been saved, and are lost.", Outcome::Failed,
         "Slide 2"},
        {"changed and saved in the window", true, "Your changes to the slide were saved before it ended, and are kept.",
         Outcome::Edited, "SAVED IN THE WINDOW"},
    };
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString deck = libDir.path() + QStringLiteral("/Decks/died%1.ppt").arg(++k);
        makeDeck(deck, 3);
        if (HasFatalFailure()) return;
        ASSERT_EQ(opener->open(deck), tv::BankOpener::Outcome::Opened);
        messages.clear();
        messages.expect("EDIT SLIDE", tv::MsgAnswer::Ok);
        EditorSeen seen;
        EditorSeen saved;
        bool killed = false;
        editHost->whileEditing = [&] {
            QTimer::singleShot(0, [&] {
                QElapsedTimer t;
                t.start();
                while (!editorWindow() && t.elapsed() < 20000) pause(100);
                const qint64 pid = office->processId();
                // The edit and the save in the window by the same hands, as the user's.
                OfficeHands hands(pid);
                seen = onceAnswered(
                    [&] { return editInOfficeWindow(hands, deck, 2, QStringLiteral("SAVED IN THE WINDOW")); });
                if (c.savedFirst)
                    saved = inOfficeWindow(hands, deck, [](const Reference<css::frame::XModel>& model) {
                        Reference<css::frame::XStorable>(model, UNO_QUERY_THROW)->store();
                    });
                // The office has told the program of the change before it dies.
                pause(1000);
                killed = pid > 0 && ::kill(pid_t(-pid), SIGKILL) == 0;
                if (!killed) (void)office->quit();  // ends the wait either way
            });
        };
        const Outcome outcome = editor->editSlide(tv::Pane::Bank, 2);
        editHost->whileEditing = nullptr;
        ASSERT_TRUE(seen.found && seen.error.isEmpty()) << qPrintable(seen.error);
        if (c.savedFirst) {
            ASSERT_TRUE(saved.found && saved.error.isEmpty()) << "the save in the window: " << qPrintable(saved.error);
        }
        ASSERT_TRUE(killed) << "the office process could not be ended";
        EXPECT_EQ(outcome, c.outcome);
        ASSERT_EQ(messages.shown().size(), 1u);
        EXPECT_EQ(messages.shown()[0].text,
                  QStringLiteral("The Edit Slide window has gone: LibreOffice Impress ended before the window was "
                                 "closed.\r\r") +
                      QLatin1String(c.says));
        EXPECT_TRUE(editHost->controls);
        EXPECT_EQ(editHost->rebuilds, 0) << "the engine was taken for lost with the editor's office";
        EXPECT_EQ(textsOf(opener->bankPresentation(), 2), QStringList{QLatin1String(c.slide2)});
        const auto fresh = real_->open(deck);
        ASSERT_TRUE(fresh.ok()) << qPrintable(fresh.message());
        EXPECT_EQ(textsOf(*fresh, 2), QStringList{QLatin1String(c.slide2)}) << "the file on disk";
        (void)real_->close(*fresh);
        EXPECT_TRUE(opener->closeBankPresentation().ok());
    }
}

// The office says why a file cannot be edited: a file that is gone is missing, not "no
// presentation file".
TEST_F(SlideEditOnOneMonitor, TheOfficeSaysWhyAFileCannotBeEdited) {
    ASSERT_TRUE(office->start().ok());
    const QString text = libDir.path() + "/notes.txt";
    ASSERT_TRUE(tvtest::writeAll(text, "not a presentation"));
    const struct {
        QString path;
        const char* says;
    } cases[] = {
        {libDir.path() + "/moved away.ppt", "cannot be opened: the file is missing"},
        {text, "cannot be opened: it is no presentation file"},
    };
    for (const auto& c : cases) {
        const tv::office::Result<> opened = office->openEditor(c.path, 1, {});
        EXPECT_TRUE(opened.failed()) << qPrintable(c.path);
        EXPECT_TRUE(opened.message().contains(c.says)) << qPrintable(opened.message());
    }
    EXPECT_TRUE(office->isAlive());
}

TEST_F(SlideEditOnTwoMonitors, AfterAShowOnTheSecondMonitorTheEditorOpensInTheMainWindowsPlace) {
    const QRect first(0, 0, 1280, 800), second(1280, 0, 1280, 800);
    const QString deck = libDir.path() + "/Decks/titles.ppt";
    makeDeck(deck, 3);
    if (HasFatalFailure()) return;
    ASSERT_EQ(opener->open(deck), tv::BankOpener::Outcome::Opened);

    // The show, run as the player runs it: full screen on the second monitor, from an office
    // process of the same profile.
    {
        tv::office::ShowOfficeSettings s;
        s.appPath = appDir.path();
        s.display = server->display();
        auto shows = tv::office::createLibreOfficeShowOffice(s);
        ASSERT_TRUE(shows->start().ok());
        const tv::office::Result<> opened = shows->openShow(deck);
        ASSERT_TRUE(opened.ok()) << qPrintable(opened.message());
        tv::office::ShowSettings settings;
        settings.display = 2;
        ASSERT_TRUE(shows->configure(settings).ok());
        const tv::office::Result<> started = shows->startShow();
        ASSERT_TRUE(started.ok()) << qPrintable(started.message());
        const QColor firstSlide = banktest::slideColour(0, 1);
        QElapsedTimer t;
        t.start();
        while (!tvtest::nearColour(tvtest::screenPixel(server->display(), 1920, 400), firstSlide) && t.elapsed() < 20000)
            pause(100);
        EXPECT_TRUE(tvtest::nearColour(tvtest::screenPixel(server->display(), 1920, 400), firstSlide))
            << "the show is not on the second monitor";
        shot("edit-slide-the-show-before");
        ASSERT_TRUE(shows->closeShow().ok());
        ASSERT_TRUE(shows->quit().ok());
    }

    const tvtest::PlacedWindow mainWindow(server->display(), QStringLiteral("Tessavue"), QRect(220, 140, 900, 560));
    ASSERT_TRUE(mainWindow.shown());
    editHost->place = tvtest::clientGeometry(server->display(), mainWindow.id());
    const QRect mainFrame = tvtest::frameGeometry(server->display(), mainWindow.id());
    ASSERT_FALSE(editHost->place.isEmpty());
    ASSERT_NE(mainFrame, editHost->place) << "openbox put no frame around the main window";
    ASSERT_TRUE(first.contains(mainFrame));

    QRect client, frame;
    QString title;
    QStringList onSecond;
    const Outcome outcome = editWith(tv::Pane::Bank, 2, [&](std::uint64_t window) {
        // The window manager frames the window as it maps; wait until it holds still.
        QElapsedTimer t;
        t.start();
        for (int still = 0; still < 5 && t.elapsed() < 10000; pause(100)) {
            const QRect now = tvtest::frameGeometry(server->display(), window);
            still = now == frame ? still + 1 : 0;
            frame = now;
        }
        client = tvtest::clientGeometry(server->display(), window);
        title = titleOf(window);
        tv::X11Windows windows(server->display());
        for (const tv::TopWindow& w : windows.topLevelWindows())
            if (windows.processOf(w.id) == office->processId() &&
                tvtest::frameGeometry(server->display(), w.id).intersects(second))
                onSecond << w.title;
        shot("edit-slide-two-monitors");
    });
    EXPECT_EQ(outcome, Outcome::Unchanged);  // closed as it opened
    EXPECT_EQ(title, kEditorTitle);
    EXPECT_EQ(frame.topLeft(), mainFrame.topLeft()) << "the frames' corners differ";
    EXPECT_EQ(client.topLeft(), editHost->place.topLeft()) << "the client areas' corners differ";
    EXPECT_EQ(client.size(), editHost->place.size());
    EXPECT_TRUE(first.contains(frame)) << "the editor is not on the main window's monitor";
    EXPECT_EQ(onSecond, QStringList{}) << "office windows on the audience's monitor";
}

}  // namespace
