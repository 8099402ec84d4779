// The library's commands over a temporary library and the real tree panel: the pop-up menu's
// entries, New Folder, Rename, Delete, the drop of an item on a folder, adding a file and the
// document imports; the bank, the dialogs and the message boxes are scripted.
#include "library/librarycommands.h"

#include "core/errortext.h"
#include "core/file_size_limit.h"
#include "library/librarydialogs.h"
#include "library/librarytreewidget.h"
#include "library/pictureimport.h"
#include "library_fixture.h"
#include "support/fake_engine.h"
#include "support/ordinary_user.h"
#include "support/please_wait_watch.h"
#include "support/scripted_messages.h"
#include "support/small_volume.h"
#include "support/test_util.h"
#include "support/typed_file_name.h"
#include "ui/pleasewait.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <deque>
#include <gtest/gtest.h>

namespace {

using libtest::LibraryDir;
using tv::MsgAnswer;

struct Host : tv::LibraryCommandsHost, tv::LibraryTreeHost {
    QString shown;                 // the item the bank shows
    std::vector<QString> calls;
    std::function<void()> onClear;
    tv::office::OfficeEngine* engine = nullptr;
    bool admin = true;
    bool controls = true;
    tv::LibraryTreeWidget* tree = nullptr;

    QString bankItemPath() override { return shown; }
    void clearBank() override {
        if (onClear) onClear();
        calls.push_back("clear " + shown);
        shown.clear();
        // As in the program: the tree no longer highlights the item the bank let go of.
        if (tree) tree->clearItemHighlight();
    }
    void redrawScreen() override {}
    void openSelectedItem() override { calls.push_back("open " + tree->selectedTag()); }
    void changeRoot() override { calls.push_back("root"); }
    bool controlsEnabled() override { return controls; }
    void enableControls(bool on) override { controls = on; }
    tv::office::OfficeEngine* officeEngine() override { return engine; }
    void engineLost() override {
        calls.push_back("lost");
        if (tv::busyShown()) ++lostUnderPleaseWait;
    }
    int lostUnderPleaseWait = 0;  // the rebuild's question would have come under the window
    bool adminAccess() override { return admin; }
    void setImportButtonsEnabled(bool) override {}
    void requestHoverReset() override {}
    bool webCaptureAvailable() override { return web; }
    // As the program's capture window: it opens only while the controls gate is open, holds the gate
    // while it is open, and captures for the node the tree has selected.
    QString captureWebPages() override {
        if (!controls) return QString();
        controls = false;
        calls.push_back("capture for " + tree->selectedTag());
        controls = true;
        return captured;
    }
    bool web = false;
    QString captured;  // what the capture wrote
    void fileAddedFrom(const QString& item, const QString& folder, const QString& docType) override {
        calls.push_back("added " + item + " from " + folder + " as " + docType);
    }
};

// Answers the dialogs from queues; an unexpected dialog fails the test.
struct Dialogs : tv::LibraryDialogs {
    std::deque<std::optional<QString>> names;       // each typed into the name dialog in turn
    std::deque<std::optional<QString>> destinations;
    std::deque<QStringList> files;
    std::vector<QString> captions;
    bool nameDialogOpen = false;

    std::optional<QString> askName(const QString& caption, const QString& oldName,
                                   const tv::NameCheckFn& accept) override {
        captions.push_back(caption + " | " + oldName);
        nameDialogOpen = true;
        const auto closed = qScopeGuard([this] { nameDialogOpen = false; });
        // Each queued text is tried as OK; the dialog closes at the first one accepted.
        while (!names.empty()) {
            const std::optional<QString> typed = names.front();
            names.pop_front();
            if (!typed) return std::nullopt;  // Cancel
            if (accept(*typed)) return typed;
        }
        ADD_FAILURE() << "the name dialog stayed open";
        return std::nullopt;
    }
    std::optional<QString> askDestination(tv::DestinationKind, const QStringList&) override {
        if (destinations.empty()) {
            ADD_FAILURE() << "unexpected destination dialog";
            return std::nullopt;
        }
        const bool cancelled = !destinations.front().has_value();
        const QString name = destinations.front().value_or(QString());
        destinations.pop_front();
        if (cancelled) return std::nullopt;
        return name;
    }
    QStringList askFiles(const QString& title, const QStringList&, const QString&, bool) override {
        captions.push_back(title);
        if (files.empty()) {
            ADD_FAILURE() << "unexpected file dialog";
            return {};
        }
        QStringList f = files.front();
        files.pop_front();
        return f;
    }
};

class Commands : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(engine.start().ok());
        QDir().mkpath(lib.at("app/temp"));
        QDir().mkpath(lib.at("L"));
        host.engine = &engine;
        host.tree = &tree;
        tree.setHost(&host);
        tree.setToday([] { return QDate(2024, 3, 15); });
        services.appPath = lib.at("app");
        services.scratch = tv::scratchPathsFor(lib.at("app"), true, 0);
        services.paths = &paths;
        services.thumbnailIndex = &index;
        commands = std::make_unique<tv::LibraryCommands>(tree, host, dialogs, services);
    }
    void put(const QString& relative, const QByteArray& bytes = "x") {
        QDir().mkpath(QFileInfo(lib.at(relative)).path());
        lib.file(relative, bytes);
    }
    // The link picture a document's slides carry, where the program's folder holds it.
    void stageLinkPicture() {
        QDir().mkpath(lib.at("app/dat"));
        ASSERT_TRUE(QImage(167, 29, QImage::Format_RGB32).save(lib.at("app/dat/l02.kvg"), "PNG"));
    }
    void build() { tree.buildTree(lib.at("L")); }
    void select(const QString& relative) { ASSERT_TRUE(tree.selectTag(lib.at(relative))) << qPrintable(relative); }
    QStringList files(const QString& relative) {
        return QDir(lib.at(relative)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    }
    // A companion presentation whose first slide is a source-link slide of `doc` and whose second
    // is an ordinary slide.
    void makeCompanion(const QString& relative, const QString& doc) {
        auto p = engine.add();
        ASSERT_TRUE(p.ok());
        ASSERT_TRUE(engine.addSlide(*p, 1).ok());
        ASSERT_TRUE(engine.addRectangle(*p, 1, QRectF(0, 0, 720, 540), Qt::white).ok());
        const QString icon = lib.at("icon.png");
        QImage(20, 10, QImage::Format_RGB32).save(icon);
        auto link = engine.addPicture(*p, 1, icon, QRectF(0, 0, 167, 29));
        ASSERT_TRUE(link.ok());
        ASSERT_TRUE(engine.setClickAction(*p, 1, *link, {tv::office::ClickKind::Hyperlink, doc}).ok());
        ASSERT_TRUE(engine.setSlideTag(*p, 1, "linkpath", doc).ok());
        ASSERT_TRUE(engine.addSlide(*p, 2).ok());
        ASSERT_TRUE(engine.setSlideTag(*p, 2, "linkpath", "untouched").ok());
        ASSERT_TRUE(engine.saveAs(*p, lib.at(relative)).ok());
        ASSERT_TRUE(engine.close(*p).ok());
    }
    QStringList linkTags(const QString& relative) {
        auto p = engine.open(lib.at(relative));
        EXPECT_TRUE(p.ok());
        QStringList out;
        for (int s = 1; s <= engine.slideCount(*p).valueOr(0); ++s) out << engine.slideTag(*p, s, "LinkPath").valueOr("?");
        EXPECT_TRUE(engine.close(*p).ok());
        return out;
    }
    // The address the second shape of each slide opens ("" where there is none).
    QStringList linkClicks(const QString& relative) {
        auto p = engine.open(lib.at(relative));
        EXPECT_TRUE(p.ok());
        QStringList out;
        for (int s = 1; s <= engine.slideCount(*p).valueOr(0); ++s) {
            const QList<tv::office::ShapeInfo> shapes = engine.shapes(*p, s).valueOr({});
            out << (shapes.size() >= 2 ? shapes[1].click.address : QString());
        }
        EXPECT_TRUE(engine.close(*p).ok());
        return out;
    }

    LibraryDir lib;
    tvtest::FakeOfficeEngine engine;
    Host host;
    Dialogs dialogs;
    tv::PathsRecord paths;
    tv::ThumbnailIndex index;
    tv::LibraryServices services;
    tv::LibraryTreeWidget tree;
    std::unique_ptr<tv::LibraryCommands> commands;
};

// ---- the pop-up menu -------------------------------------------------------------------------

TEST(PopupMenu, EntriesFollowTheNodesKind) {
    using tv::TreeImage;
    // Enabled entries by node, separators left out.
    const struct { const char* what; int image; bool root; bool web; QStringList on; } cases[] = {
        {"root", tv::kTreeImageOpenFolder, true, false,
         {"menuPopupTreeNewFolder", "menuPopupTreeAddPPT", "menuPopupTreeAddDOC", "menuPopupTreeXLS",
          "menuPopupTreeAddPictures", "menuPopupTreeRefresh", "menuPopupTreeChangeRoot"}},
        {"folder", tv::kTreeImageClosedFolder, false, false,
         {"menuPopupTreeNewFolder", "menuPopupTreeAddPPT", "menuPopupTreeAddDOC", "menuPopupTreeXLS",
          "menuPopupTreeAddPictures", "menuPopupTreeRefresh", "menuPopupTreeDelete", "menuPopupTreeRename",
          "menuPopupTreeChangeRoot"}},
        {"folder, web capture present", tv::kTreeImageOpenFolder, false, true,
         {"menuPopupTreeNewFolder", "menuPopupTreeAddPPT", "menuPopupTreeAddDOC", "menuPopupTreeXLS",
          "menuPopupTreeAddHTM", "menuPopupTreeAddPictures", "menuPopupTreeRefresh", "menuPopupTreeDelete",
          "menuPopupTreeRename", "menuPopupTreeChangeRoot"}},
        {"web capture", tv::kTreeImageWeb, false, true,
         {"menuPopupTreeAddHTMPlus", "menuPopupTreeRefresh", "menuPopupTreeDelete", "menuPopupTreeRename",
          "menuPopupTreeChangeRoot"}},
        {"pictures", tv::kTreeImagePictures, false, false,
         {"menuPopupTreeAddPicturesPlus", "menuPopupTreeRefresh", "menuPopupTreeDelete", "menuPopupTreeRename",
          "menuPopupTreeChangeRoot"}},
        {"deck", tv::kTreeImagePpt, false, true,
         {"menuPopupTreeRefresh", "menuPopupTreeDelete", "menuPopupTreeRename", "menuPopupTreeChangeRoot"}},
        {"document", tv::kTreeImageDoc, false, false,
         {"menuPopupTreeRefresh", "menuPopupTreeDelete", "menuPopupTreeRename", "menuPopupTreeChangeRoot"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QList<tv::PopupEntry> entries = tv::popupEntries(c.image, c.root, c.web);
        ASSERT_EQ(entries.size(), 17);
        EXPECT_EQ(entries[0].caption, "New Folder");
        EXPECT_EQ(entries[16].caption, "Change Tree Root");
        QStringList on;
        for (const tv::PopupEntry& e : entries)
            if (!e.name.isEmpty() && e.enabled) on << e.name;
        EXPECT_EQ(on, c.on);
    }
}

TEST_F(Commands, TheMenuOfANodeRunsItsCommands) {
    put("L/A/talk.ppt");
    build();
    select("L/A/talk.ppt");
    QMenu* menu = commands->popupMenu(tree.selectedKey(), nullptr);
    ASSERT_NE(menu, nullptr);
    QAction* root = menu->findChild<QAction*>("menuPopupTreeChangeRoot");
    ASSERT_NE(root, nullptr);
    EXPECT_FALSE(menu->findChild<QAction*>("menuPopupTreeNewFolder")->isEnabled());
    // The command waits for the event loop, so the menu is done with its click first; it still
    // runs when the menu is gone by then (a closed menu deletes itself when events are pumped).
    root->trigger();
    EXPECT_TRUE(host.calls.empty());
    delete menu;
    QCoreApplication::processEvents();
    EXPECT_EQ(host.calls, std::vector<QString>({"root"}));
}

// Both web entries of the pop-up menu open the capture: for the folder selected, or to add to the
// web capture presentation selected; what it wrote is then opened from the tree.
TEST_F(Commands, TheWebEntriesOpenTheCaptureForTheSelectedNode) {
    put("L/A/x.ppt");
    put("L/Web/trip.kv3");
    build();
    host.web = true;
    struct Case {
        const char* node;
        const char* entry;
        const char* written;  // "" for nothing captured
    };
    const Case cases[] = {
        {"L/A", "menuPopupTreeAddHTM", "L/A/new.kv3"},
        {"L/Web/trip.kv3", "menuPopupTreeAddHTMPlus", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        host.calls.clear();
        host.captured = QString::fromLatin1(c.written).isEmpty() ? QString() : lib.at(c.written);
        if (!host.captured.isEmpty()) put(c.written);
        select(c.node);
        QMenu* menu = commands->popupMenu(tree.selectedKey(), nullptr);
        ASSERT_NE(menu, nullptr);
        QAction* entry = menu->findChild<QAction*>(c.entry);
        ASSERT_NE(entry, nullptr);
        ASSERT_TRUE(entry->isEnabled());
        entry->trigger();
        delete menu;
        QCoreApplication::processEvents();
        ASSERT_FALSE(host.calls.empty()) << "the capture window was not opened";
        EXPECT_EQ(host.calls.front(), "capture for " + lib.at(c.node));
        if (!host.captured.isEmpty()) EXPECT_EQ(host.calls.back(), "open " + host.captured);
        else EXPECT_EQ(host.calls.size(), 1u);
        EXPECT_TRUE(host.controls);
    }
    // While the controls are off nothing opens.
    host.calls.clear();
    host.controls = false;
    commands->popupCommand("menuPopupTreeAddHTM");
    EXPECT_TRUE(host.calls.empty());
}

// ---- new folder and rename -------------------------------------------------------------------

TEST_F(Commands, NewFolderIsNumberedAndNamedAtOnce) {
    put("L/A/x.ppt");
    build();
    select("L/A");
    dialogs.names = {std::nullopt};  // Cancel: the folder keeps its number
    commands->newFolder();
    dialogs.names = {QString("bad/name"), QString("Talks")};
    tvtest::ScriptedMessages messages;
    messages.expect("INVALID NAME", MsgAnswer::Ok);
    select("L/A");
    commands->newFolder();
    EXPECT_EQ(files("L/A"), QStringList({"New folder1", "Talks", "x.ppt"}));
    EXPECT_EQ(dialogs.captions[0], "New Folder | Create New Folder");
    EXPECT_EQ(tree.selectedTag(), lib.at("L/A/Talks"));
    EXPECT_FALSE(tree.libraryModel().keyForTag(lib.at("L/A/New folder1")).isEmpty());
}

TEST_F(Commands, RenameCarriesTheFamilyAndRepointsTheDocumentsLinks) {
    put("L/A/Report.doc", "document");
    put("L/A/Report.doc.kvg");
    put("L/A/Report.ppw.kvg");
    makeCompanion("L/A/Report.ppw", lib.at("L/A/Report.doc"));
    put("L/A/Other.doc");
    build();
    select("L/A/Report.doc");
    host.shown = lib.at("L/A/Report.ppw");  // the bank shows the document through its companion
    bool openWhenCleared = false;
    host.onClear = [&] { openWhenCleared = QFileInfo::exists(lib.at("L/A/Report.doc")); };

    tvtest::ScriptedMessages messages;
    messages.expect("NAME EXISTS", MsgAnswer::Ok);  // the unchanged name
    messages.expect("NAME EXISTS", MsgAnswer::Ok);  // a sibling's name
    dialogs.names = {QString("Report"), QString("Other.doc"), QString("Minutes")};
    commands->rename();

    EXPECT_EQ(dialogs.captions[0], "Rename | Current name: Report");
    EXPECT_EQ(messages.shown()[0].text,
              "Sorry, this name already exists within this folder.  Please try a different name.");
    EXPECT_EQ(files("L/A"), QStringList({"Minutes.doc", "Minutes.doc.kvg", "Minutes.ppw", "Minutes.ppw.kvg",
                                         "Other.doc"}));
    EXPECT_TRUE(openWhenCleared);  // the bank let go before the files moved
    EXPECT_EQ(linkTags("L/A/Minutes.ppw"), QStringList({lib.at("L/A/Minutes.doc"), "untouched"}));
    EXPECT_EQ(linkClicks("L/A/Minutes.ppw"), QStringList({lib.at("L/A/Minutes.doc"), ""}));
    EXPECT_EQ(tree.selectedTag(), lib.at("L/A/Minutes.doc"));
}

TEST_F(Commands, AFolderRenamedToNoNameIsToldTheNameIsInvalid) {
    put("L/A/x.ppt");
    put("L/B/y.ppt");
    build();
    select("L/A");
    // Each refused before any comparison with the names there are, and nothing moves.
    const struct { const char* typed; const char* text; } refused[] = {
        {"", "Please type a name."},
        {"   ", "Please type a name."},
        {".hidden", "Sorry, a name cannot begin with a full stop or hold any of the characters / \\ : * ? \" < > |  "
                    "Please try a different name."},
        {"../B", "Sorry, a name cannot begin with a full stop or hold any of the characters / \\ : * ? \" < > |  "
                 "Please try a different name."},
    };
    tvtest::ScriptedMessages messages;
    for (const auto& r : refused) {
        dialogs.names.push_back(QString(r.typed));
        messages.expect("INVALID NAME", MsgAnswer::Ok);
    }
    dialogs.names.push_back(QString("B"));  // a sibling's name: that one exists
    messages.expect("NAME EXISTS", MsgAnswer::Ok);
    dialogs.names.push_back(std::nullopt);
    commands->rename();
    ASSERT_EQ(messages.shown().size(), std::size(refused) + 1);
    for (std::size_t i = 0; i < std::size(refused); ++i)
        EXPECT_EQ(messages.shown()[i].text, refused[i].text) << "typed \"" << refused[i].typed << "\"";
    EXPECT_EQ(files("L"), QStringList({"A", "B"}));
    EXPECT_EQ(files("L/A"), QStringList({"x.ppt"}));
}

// ---- delete ----------------------------------------------------------------------------------

TEST_F(Commands, DeletingTheItemInTheBankEmptiesTheBankFirst) {
    put("L/A/r.doc");
    put("L/A/r.ppw");
    put("L/A/r.doc.kvg");
    put("L/A/s.ppt");
    build();
    select("L/A/r.doc");
    host.shown = lib.at("L/A/r.ppw");
    bool presentWhenCleared = false;
    host.onClear = [&] { presentWhenCleared = QFileInfo::exists(lib.at("L/A/r.ppw")); };
    tvtest::ScriptedMessages messages;
    messages.expect("DELETE", MsgAnswer::Yes);
    commands->deleteSelected();
    EXPECT_TRUE(presentWhenCleared);
    EXPECT_EQ(files("L/A"), QStringList({"s.ppt"}));
    EXPECT_TRUE(tree.libraryModel().keyForTag(lib.at("L/A/r.doc")).isEmpty());

    // No keeps everything; the root is never deleted and not asked about.
    select("L/A/s.ppt");
    messages.expect("DELETE", MsgAnswer::No);
    commands->deleteSelected();
    EXPECT_EQ(files("L/A"), QStringList({"s.ppt"}));
    tree.setCurrentItem(tree.itemForKey("root"));
    commands->deleteSelected();
    EXPECT_EQ(messages.shown().size(), 2u);
}

TEST_F(Commands, AFolderWithASubfolderIsNotDeletedAtAll) {
    put("L/A/a.ppt");
    put("L/A/Sub/b.ppt");
    build();
    select("L/A");
    host.shown = lib.at("L/A/a.ppt");
    tvtest::ScriptedMessages messages;
    messages.expect("DELETE", MsgAnswer::Yes);
    messages.expect("DELETE FAILED", MsgAnswer::Ok);
    commands->deleteSelected();
    EXPECT_EQ(files("L/A"), QStringList({"Sub", "a.ppt"}));
    EXPECT_TRUE(host.calls.empty());  // the bank keeps its item
    EXPECT_FALSE(tree.libraryModel().keyForTag(lib.at("L/A")).isEmpty());

    // Empty of folders, it goes with its files; the bank showing one of them is emptied first.
    QDir(lib.at("L/A/Sub")).removeRecursively();
    messages.expect("DELETE", MsgAnswer::Yes);
    commands->deleteSelected();
    EXPECT_FALSE(QFileInfo::exists(lib.at("L/A")));
    EXPECT_EQ(host.calls, std::vector<QString>({"clear " + lib.at("L/A/a.ppt")}));
}

// ---- drop ------------------------------------------------------------------------------------

TEST_F(Commands, ADroppedDocumentMovesWithItsCompanionAndItsLinksFollow) {
    put("L/A/r.doc", "doc");
    put("L/A/r.doc.kvg");
    makeCompanion("L/A/r.ppw", lib.at("L/A/r.doc"));
    put("L/B/keep.ppt");
    build();
    const QString dragged = tree.libraryModel().keyForTag(lib.at("L/A/r.doc"));
    const QString folderB = tree.libraryModel().keyForTag(lib.at("L/B"));
    commands->drop(dragged, folderB);
    EXPECT_EQ(files("L/A"), QStringList());
    EXPECT_EQ(files("L/B"), QStringList({"keep.ppt", "r.doc", "r.doc.kvg", "r.ppw"}));
    EXPECT_EQ(linkTags("L/B/r.ppw"), QStringList({lib.at("L/B/r.doc"), "untouched"}));
    EXPECT_EQ(linkClicks("L/B/r.ppw"), QStringList({lib.at("L/B/r.doc"), ""}));
    EXPECT_EQ(tree.selectedTag(), lib.at("L/B/r.doc"));

    // On a file node, or on the folder it lies in: nothing moves.
    const QString moved = tree.libraryModel().keyForTag(lib.at("L/B/r.doc"));
    commands->drop(moved, tree.libraryModel().keyForTag(lib.at("L/B/keep.ppt")));
    commands->drop(moved, tree.libraryModel().keyForTag(lib.at("L/B")));
    EXPECT_EQ(files("L/B"), QStringList({"keep.ppt", "r.doc", "r.doc.kvg", "r.ppw"}));

    // Back on itself: a click, which opens it.
    commands->drop(moved, moved);
    EXPECT_EQ(tree.selectedTag(), lib.at("L/B/r.doc"));
}

// A document renamed or moved whose links cannot follow it (its companion cannot be written, or
// opened) is said to lead to its old place, naming the companion, with no please-wait window
// over the message; the document keeps its new place.
TEST_F(Commands, ADocumentWhoseLinksCannotFollowItIsTold) {
    tvtest::BusyCount busy;
    tv::setBusyHost(&busy);
    const auto unsetHost = qScopeGuard([] { tv::setBusyHost(nullptr); });
    struct Case {
        const char* what;
        bool move;        // dropped onto L/B rather than renamed to "Minutes"
        const char* call;  // the companion's step that fails
    };
    const Case cases[] = {
        {"renamed, the companion not saved", false, "save"},
        {"renamed, the companion not opened", false, "open"},
        {"moved, the companion not saved", true, "save"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(lib.at("L")).removeRecursively();
        put("L/A/Report.doc", "document");
        makeCompanion("L/A/Report.ppw", lib.at("L/A/Report.doc"));
        put("L/B/keep.ppt");
        build();
        const QString folder = c.move ? "L/B/" : "L/A/";
        const QString name = c.move ? "Report" : "Minutes";
        const QString document = lib.at(folder + name + ".doc");
        const QString companion = lib.at(folder + name + ".ppw");

        tvtest::ScriptedMessages messages;
        messages.expect("ERROR: " + QString::number(tv::kErrPathFileAccess), MsgAnswer::Ok);
        bool underPleaseWait = false;
        messages.whileShown = [&](const tv::MessageRequest&) { underPleaseWait = tv::busyShown(); };
        engine.failNext(c.call);
        if (c.move) {
            commands->drop(tree.libraryModel().keyForTag(lib.at("L/A/Report.doc")),
                           tree.libraryModel().keyForTag(lib.at("L/B")));
        } else {
            select("L/A/Report.doc");
            dialogs.names = {name};
            commands->rename();
        }
        ASSERT_EQ(messages.shown().size(), 1u);
        EXPECT_TRUE(messages.shown()[0].text.startsWith("Unable to update the links of \"" +
                                                        QDir::toNativeSeparators(companion) + "\" to \"" +
                                                        QDir::toNativeSeparators(document) + "\""))
            << qPrintable(messages.shown()[0].text);
        EXPECT_FALSE(underPleaseWait);
        EXPECT_FALSE(tv::busyShown());
        EXPECT_EQ(linkTags(folder + name + ".ppw"), QStringList({lib.at("L/A/Report.doc"), "untouched"}));
        EXPECT_EQ(tree.selectedTag(), document);
    }
}

TEST_F(Commands, ADropOnANameThatExistsAsks) {
    put("L/A/t.ppt", "new");
    put("L/B/t.ppt", "old");
    build();
    const QString dragged = tree.libraryModel().keyForTag(lib.at("L/A/t.ppt"));
    const QString folderB = tree.libraryModel().keyForTag(lib.at("L/B"));
    tvtest::ScriptedMessages messages;
    messages.expect("FILE EXISTS", MsgAnswer::No);
    commands->drop(dragged, folderB);
    EXPECT_EQ(tvtest::readAll(lib.at("L/A/t.ppt")), "new");
    EXPECT_EQ(tvtest::readAll(lib.at("L/B/t.ppt")), "old");
    // The folder as the tree shows it, from its root down; not where it lies on disk.
    EXPECT_EQ(messages.shown()[0].text, "A file named 't.ppt' already exists in 'L\\B'\r\rWould you like to overwrite it?");
    messages.expect("FILE EXISTS", MsgAnswer::Yes);
    commands->drop(tree.libraryModel().keyForTag(lib.at("L/A/t.ppt")), tree.libraryModel().keyForTag(lib.at("L/B")));
    EXPECT_FALSE(QFileInfo::exists(lib.at("L/A/t.ppt")));
    EXPECT_EQ(tvtest::readAll(lib.at("L/B/t.ppt")), "new");
}

// A move that cannot be done names the item and the folder, with the cause; the item stays.
TEST_F(Commands, AFailedDropNamesTheItemAndTheFolder) {
    put("L/A/big.ppt", QByteArray(64 * 1024, 'b'));
    ASSERT_TRUE(QDir().mkpath(lib.at("L/Full")));
    tvtest::SmallVolume volume(16, lib.at("L/Full"));
    if (!volume.available()) GTEST_SKIP() << "no small volume here";
    build();
    tvtest::ScriptedMessages messages;
    messages.expect("ERROR: 61", MsgAnswer::Ok);
    commands->drop(tree.libraryModel().keyForTag(lib.at("L/A/big.ppt")),
                   tree.libraryModel().keyForTag(lib.at("L/Full")));
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, "Unable to move this file: \"" +
                                            QDir::toNativeSeparators(lib.at("L/A/big.ppt")) +
                                            "\" could not be moved to \"" +
                                            QDir::toNativeSeparators(lib.at("L/Full")) + "\"\r\r" +
                                            tv::errorReasonLine(61));
    EXPECT_EQ(tvtest::readAll(lib.at("L/A/big.ppt")), QByteArray(64 * 1024, 'b'));
    EXPECT_EQ(files("L/Full"), QStringList());
}

// ---- adding files ----------------------------------------------------------------------------

TEST_F(Commands, AddingAFile) {
    tvtest::BusyCount busy;
    tv::setBusyHost(&busy);
    put("src/exact.ppt", QByteArray(2000000, 'e'));
    put("src/larger.ppt", QByteArray(2000001, 'l'));
    put("src/Report.doc", "doc");
    put("src/Report.ppw", "companion");
    put("L/A/here.ppt", "here");
    build();
    select("L/A");
    host.admin = false;

    // The please-wait window comes only above 2,000,000 bytes.
    EXPECT_TRUE(commands->addFileToLibrary(lib.at("src"), "exact.ppt", true).added);
    EXPECT_EQ(busy.shown, 0);
    EXPECT_TRUE(commands->addFileToLibrary(lib.at("src") + "/", "larger.ppt", true).added);
    EXPECT_EQ(busy.shown, 1);
    // The bank's next opening of a deck added this way looks for its lost media where it came from.
    EXPECT_EQ(host.calls.back(), "added " + lib.at("L/A/larger.ppt") + " from " + lib.at("src") + " as ppt");
    EXPECT_FALSE(tv::busyShown());
    // The sweep that follows walks the program's own store for the kind of file added; the
    // folder the file went into (or came from) keeps its presentations, expired or not.
    const QByteArray expired = libtest::kvpFile("01012020", "31122020", true);
    for (const char* place : {"L/A/old.kvp", "src/old.kvp", "app/library/ppt/old.kvp", "app/library/doc/old.kvp"})
        put(place, expired);
    EXPECT_TRUE(commands->addFileToLibrary(lib.at("src"), "exact.ppt", false).added);
    EXPECT_TRUE(commands->addFileToLibrary(lib.at("L/A"), "exact.ppt", false).added);
    EXPECT_TRUE(QFileInfo::exists(lib.at("L/A/old.kvp")));
    EXPECT_TRUE(QFileInfo::exists(lib.at("src/old.kvp")));
    EXPECT_FALSE(QFileInfo::exists(lib.at("app/library/ppt/old.kvp")));
    EXPECT_TRUE(QFileInfo::exists(lib.at("app/library/doc/old.kvp")));

    // A document comes with its companion; with an item selected, it goes beside the item.
    select("L/A/here.ppt");
    host.calls.clear();
    const tv::AddOutcome doc = commands->addFileToLibrary(lib.at("src"), "Report.doc", true);
    EXPECT_EQ(doc.destination, lib.at("L/A/Report.doc"));
    // The saves that follow know where the document came from.
    EXPECT_EQ(host.calls.back(), "added " + lib.at("L/A/Report.doc") + " from " + lib.at("src") + " as doc");
    EXPECT_EQ(tvtest::readAll(lib.at("L/A/Report.ppw")), "companion");
    EXPECT_FALSE(QFileInfo::exists(lib.at("app/library/doc/old.kvp")));  // the documents' store
    EXPECT_TRUE(QFileInfo::exists(lib.at("L/A/old.kvp")));

    // Onto itself: no question, nothing written, the file intact.
    EXPECT_TRUE(commands->addFileToLibrary(lib.at("L/A"), "here.ppt", false).added);
    EXPECT_EQ(host.calls.back(), "added " + lib.at("L/A/here.ppt") + " from " + lib.at("L/A") + " as ppt");
    EXPECT_EQ(tvtest::readAll(lib.at("L/A/here.ppt")), "here");

    // An existing file is asked about: No keeps it.
    tvtest::ScriptedMessages messages;
    messages.expect("FILE EXISTS", MsgAnswer::No);
    put("src/here.ppt", "other");
    select("L/A");
    EXPECT_FALSE(commands->addFileToLibrary(lib.at("src"), "here.ppt", true).added);
    EXPECT_EQ(tvtest::readAll(lib.at("L/A/here.ppt")), "here");

    // Nothing chosen.
    messages.expect("NO FILE SELECTED", MsgAnswer::Ok);
    EXPECT_FALSE(commands->addFileToLibrary(QString(), "x.ppt", true).added);
    tv::setBusyHost(nullptr);
}

// Updating a renamed document's links (the companion opened, read and saved) brings the
// please-wait window up once it takes long, after the name dialog has closed, and takes it down
// at its end; a quick update brings none, and a lost engine's question comes once it has gone. A
// moved document's update leaves the move's own window the one on screen.
TEST_F(Commands, UpdatingADocumentsLinksShowsThePleaseWaitWindowOnlyWhenItTakesLong) {
    tvtest::BusyCount busy;
    tv::setBusyHost(&busy);
    const auto unsetHost = qScopeGuard([] { tv::setBusyHost(nullptr); });
    put("L/A/Report.doc", "document");
    makeCompanion("L/A/Report.ppw", lib.at("L/A/Report.doc"));
    put("L/B/keep.ppt");
    build();

    // The companion's opening runs events, `holdMs` long or until the window is up.
    struct Seen {
        QString message;  // "" while the window was not up
        bool overTheNameDialog = false;
    } seen;
    int holdMs = 0;
    bool commandRuns = false;
    engine.duringCall = [&](const QString& call) {
        if (call != "open" || !commandRuns) return;
        seen = {};
        if (tvtest::runEventsUntil(&tvtest::pleaseWaitUp, holdMs)) {
            seen.message = tvtest::pleaseWaitMessage();
            seen.overTheNameDialog = dialogs.nameDialogOpen;
        }
    };
    const auto renameTo = [&](const QString& from, const QString& to) {
        select(from);
        dialogs.names = {to};
        commandRuns = true;
        commands->rename();
        commandRuns = false;
    };

    // Quick: done within the moment.
    holdMs = 20;
    renameTo("L/A/Report.doc", "Quick");
    EXPECT_EQ(seen.message, QString());
    EXPECT_EQ(busy.shown, 0);
    EXPECT_EQ(linkTags("L/A/Quick.ppw"), QStringList({lib.at("L/A/Quick.doc"), "untouched"}));

    // Slow.
    commands->setPleaseWaitAfterMs(20);
    holdMs = 5000;
    renameTo("L/A/Quick.doc", "Minutes");
    EXPECT_EQ(seen.message, "Please wait... updating links");
    EXPECT_FALSE(seen.overTheNameDialog);
    EXPECT_EQ(busy.shown, 1);
    EXPECT_FALSE(tv::busyShown());
    EXPECT_EQ(linkTags("L/A/Minutes.ppw"), QStringList({lib.at("L/A/Minutes.doc"), "untouched"}));

    // Moved: the move's window says what is going on, the update brings up no other.
    busy.shown = 0;
    commandRuns = true;
    commands->drop(tree.libraryModel().keyForTag(lib.at("L/A/Minutes.doc")), tree.libraryModel().keyForTag(lib.at("L/B")));
    commandRuns = false;
    EXPECT_EQ(seen.message, "Please wait... moving file");
    EXPECT_EQ(busy.shown, 1);
    EXPECT_FALSE(tv::busyShown());
    EXPECT_EQ(linkTags("L/B/Minutes.ppw"), QStringList({lib.at("L/B/Minutes.doc"), "untouched"}));

    // The engine lost in the middle of a slow update.
    engine.loseEngineOn("open");
    renameTo("L/B/Minutes.doc", "Lost");
    EXPECT_EQ(seen.message, "Please wait... updating links");
    EXPECT_EQ(host.calls.back(), "lost");
    EXPECT_EQ(host.lostUnderPleaseWait, 0);
    EXPECT_FALSE(tv::busyShown());
}

TEST_F(Commands, AFailedAddReportsAndLosesNothing) {
    put("src/big.ppt", QByteArray(8192, 'b'));
    put("L/A/big.ppt", "the old one");
    build();
    select("L/A");
    tvtest::ScriptedMessages messages;
    messages.expect("FILE EXISTS", MsgAnswer::Yes);
    messages.expect("ERROR: 61", MsgAnswer::Ok);
    {
        tvtest::FileSizeLimit limit(4096);
        ASSERT_TRUE(limit.active());
        EXPECT_FALSE(commands->addFileToLibrary(lib.at("src"), "big.ppt", true).added);
    }
    EXPECT_TRUE(messages.shown()[1].text.startsWith("Unable to add this file: \"" +
                                                    QDir::toNativeSeparators(lib.at("src/big.ppt")) +
                                                    "\" could not be copied to \"" +
                                                    QDir::toNativeSeparators(lib.at("L/A")) + "\""))
        << qPrintable(messages.shown()[1].text);
    EXPECT_EQ(tvtest::readAll(lib.at("L/A/big.ppt")), "the old one");
    EXPECT_EQ(tvtest::readAll(lib.at("src/big.ppt")), QByteArray(8192, 'b'));
    EXPECT_EQ(files("L/A"), QStringList({"big.ppt"}));

    // A source that is gone by the time it is copied.
    messages.expect("ERROR: 53", MsgAnswer::Ok);
    EXPECT_FALSE(commands->addFileToLibrary(lib.at("src"), "vanished.ppt", true).added);
    EXPECT_EQ(files("L/A"), QStringList({"big.ppt"}));
}

// ---- the companions of documents -------------------------------------------------------------

// Presses the please-wait window's Cancel while the slide of the page `atPage` is made.
struct CancelOnPage : tvtest::FakeOfficeEngine {
    int atPage = 0;
    int pictures = 0;
    tv::office::Result<int> addPicture(tv::office::PresentationId p, int slide, const QString& path,
                                       const QRectF& points) override {
        if (++pictures == 2 * atPage - 1 && tv::pleaseWaitWindow()) tv::pleaseWaitWindow()->cancelButton()->click();
        return FakeOfficeEngine::addPicture(p, slide, path, points);
    }
};

TEST_F(Commands, ADocumentsCompanionIsMadeOrItsFailureToldByName) {
    tvtest::BusyCount busy;
    tv::setBusyHost(&busy);
    ASSERT_NO_FATAL_FAILURE(stageLinkPicture());
    ASSERT_TRUE(tvtest::FakeOfficeEngine::writeDocumentFile(lib.at("L/Report.doc"), {"one", "two", "three"}));
    put("L/notes.doc", "eggs\nmilk\n");
    build();

    // Made under the please-wait window: a slide a page, each linked to the document.
    EXPECT_TRUE(commands->makeDocumentCompanion(lib.at("L/Report.doc")));
    EXPECT_EQ(busy.shown, 1);
    EXPECT_FALSE(tv::busyShown());
    EXPECT_EQ(linkTags("L/Report.ppw"), QStringList({lib.at("L/Report.doc"), lib.at("L/Report.doc"), lib.at("L/Report.doc")}));
    EXPECT_EQ(files("app/temp/companion"), QStringList());

    // What the office cannot read is told, naming the file; nothing is left of the attempt.
    tvtest::ScriptedMessages messages;
    messages.expect("INVALID DOCUMENT", MsgAnswer::Ok);
    EXPECT_FALSE(commands->makeDocumentCompanion(lib.at("L/notes.doc")));
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_TRUE(messages.shown()[0].text.contains("\"notes.doc\"")) << messages.shown()[0].text.toStdString();
    EXPECT_TRUE(messages.shown()[0].text.contains("a Word document"));
    EXPECT_FALSE(tv::busyShown());
    EXPECT_EQ(files("L"), QStringList({"Report.doc", "Report.ppw", "notes.doc"}));
    EXPECT_EQ(files("app/temp/companion"), QStringList());

    // Cancel on the second page: no companion, no question, no leftovers.
    CancelOnPage cancelling;
    cancelling.atPage = 2;
    ASSERT_TRUE(cancelling.start().ok());
    host.engine = &cancelling;
    ASSERT_TRUE(QFile::remove(lib.at("L/Report.ppw")));
    EXPECT_FALSE(commands->makeDocumentCompanion(lib.at("L/Report.doc")));
    EXPECT_GE(cancelling.pictures, 3);
    EXPECT_EQ(files("L"), QStringList({"Report.doc", "notes.doc"}));
    EXPECT_EQ(files("app/temp/companion"), QStringList());
    EXPECT_TRUE(cancelling.presentations().isEmpty());
    EXPECT_EQ(messages.shown().size(), 1u);

    // A lost engine goes to the host.
    host.engine = &engine;
    engine.loseEngineOn("exportDocumentPages");
    host.calls.clear();
    EXPECT_FALSE(commands->makeDocumentCompanion(lib.at("L/Report.doc")));
    ASSERT_EQ(host.calls.size(), 1u);
    EXPECT_EQ(host.calls[0], "lost");
    EXPECT_FALSE(QFileInfo::exists(lib.at("L/Report.ppw")));
    tv::setBusyHost(nullptr);
}

// A document the office reads only with a password says so, naming it, a workbook as a document,
// and leaves nothing behind.
TEST_F(Commands, AProtectedDocumentIsToldToBeProtected) {
    tvtest::BusyCount busy;
    tv::setBusyHost(&busy);
    ASSERT_NO_FATAL_FAILURE(stageLinkPicture());
    build();
    for (const char* name : {"Locked.doc", "Locked.xls"}) {
        SCOPED_TRACE(name);
        const QString locked = lib.at(QStringLiteral("L/") + name);
        ASSERT_TRUE(tvtest::FakeOfficeEngine::writeProtectedDocumentFile(locked));
        tvtest::ScriptedMessages messages;
        messages.expect("PROTECTED DOCUMENT", MsgAnswer::Ok);
        EXPECT_FALSE(commands->makeDocumentCompanion(locked));
        ASSERT_EQ(messages.shown().size(), 1u);
        const QString text = messages.shown()[0].text;
        EXPECT_TRUE(text.contains(QStringLiteral("\"%1\"").arg(name))) << text.toStdString();
        EXPECT_TRUE(text.contains("protected by a password")) << text.toStdString();
        EXPECT_FALSE(text.contains("damaged")) << text.toStdString();
        EXPECT_FALSE(tv::busyShown());
        EXPECT_EQ(files("L"), QStringList({name}));
        EXPECT_EQ(files("app/temp/companion"), QStringList());
        ASSERT_TRUE(QFile::remove(locked));
    }
    tv::setBusyHost(nullptr);
}

// Presses the please-wait window's Cancel at one of the last moments of a companion's making:
// in one call of the engine, or queued from it so that the press arrives when events next run.
struct CancelAtCall : tvtest::FakeOfficeEngine {
    QString call;        // "setSlideTag" (the last page's slide), "saveCopyAs", "close"
    int atCount = 1;     // the how-manieth such call
    bool queued = false;
    int seen = 0;
    void maybeCancel(const QString& name) {
        if (name != call || ++seen != atCount || !tv::pleaseWaitWindow()) return;
        QPushButton* cancel = tv::pleaseWaitWindow()->cancelButton();
        if (queued)
            QMetaObject::invokeMethod(cancel, [cancel] { cancel->click(); }, Qt::QueuedConnection);
        else
            cancel->click();
    }
    tv::office::Result<> setSlideTag(tv::office::PresentationId p, int index, const QString& tag,
                                     const QString& value) override {
        maybeCancel("setSlideTag");
        return FakeOfficeEngine::setSlideTag(p, index, tag, value);
    }
    tv::office::Result<> saveCopyAs(tv::office::PresentationId p, const QString& path,
                                    const tv::office::SaveOptions& options) override {
        maybeCancel("saveCopyAs");
        return FakeOfficeEngine::saveCopyAs(p, path, options);
    }
    tv::office::Result<> close(tv::office::PresentationId p) override {
        maybeCancel("close");
        return FakeOfficeEngine::close(p);
    }
};

TEST_F(Commands, ACancelUpToTheCompanionsArrivalLeavesNothing) {
    tvtest::BusyCount busy;
    tv::setBusyHost(&busy);
    ASSERT_NO_FATAL_FAILURE(stageLinkPicture());
    ASSERT_TRUE(tvtest::FakeOfficeEngine::writeDocumentFile(lib.at("L/Report.doc"), {"one", "two", "three"}));
    build();
    const struct {
        const char* moment;
        const char* call;
        int atCount;
        bool queued;
    } cases[] = {
        {"while the last page's slide is made (Page 3 of 3)", "setSlideTag", 3, false},
        {"after the last page, before the save", "setSlideTag", 3, true},
        {"during the save", "saveCopyAs", 1, false},
        {"during the close of the unsaved presentation", "close", 1, false},
        {"just before the rename", "close", 1, true},
    };
    tvtest::ScriptedMessages messages;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.moment);
        CancelAtCall cancelling;
        cancelling.call = c.call;
        cancelling.atCount = c.atCount;
        cancelling.queued = c.queued;
        ASSERT_TRUE(cancelling.start().ok());
        host.engine = &cancelling;
        EXPECT_FALSE(commands->makeDocumentCompanion(lib.at("L/Report.doc")));
        EXPECT_EQ(cancelling.seen, c.atCount) << "the moment was not reached";
        EXPECT_EQ(files("L"), QStringList({"Report.doc"}));
        EXPECT_EQ(files("app/temp/companion"), QStringList());
        EXPECT_TRUE(cancelling.presentations().isEmpty());
        EXPECT_FALSE(tv::busyShown());
    }
    EXPECT_TRUE(messages.shown().empty()) << "a cancel was answered with a message";

    host.engine = &engine;
    tv::setBusyHost(nullptr);
}

// A companion that cannot be written, and a document that cannot be read, are told in the program's
// own words: its error number and reason line, naming the file.
TEST_F(Commands, ACompanionThatCannotBeWrittenOrADocumentThatCannotBeReadIsToldByItsErrorNumber) {
    tvtest::BusyCount busy;
    tv::setBusyHost(&busy);
    ASSERT_NO_FATAL_FAILURE(stageLinkPicture());
    const struct {
        const char* volume;
        bool readOnly;
        const char* title;
        const char* reason;
    } cases[] = {
        {"full", false, "ERROR: 61", "This is because you do not have enough disk space"},
        {"read-only", true, "ERROR: 70", "This is because access to the folder is denied"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.volume);
        const QString folder = lib.at(QStringLiteral("L/") + c.volume);
        ASSERT_TRUE(QDir().mkpath(folder));
        // The pages' pictures are made in the program's own folder: only the companion beside the
        // document finds no room.
        tvtest::SmallVolume volume(64, folder);
        if (!volume.available()) GTEST_SKIP() << "no small volume here";
        ASSERT_TRUE(tvtest::FakeOfficeEngine::writeDocumentFile(volume.filePath("Report.doc"), {"one", "two", "three"}));
        if (!c.readOnly) {
            ASSERT_TRUE(volume.fill());
        } else {
            ASSERT_TRUE(volume.makeReadOnly());
        }
        const QStringList before = files(QStringLiteral("L/") + c.volume);
        tvtest::ScriptedMessages messages;
        messages.expect(c.title, MsgAnswer::Ok);
        EXPECT_FALSE(commands->makeDocumentCompanion(volume.filePath("Report.doc")));
        ASSERT_EQ(messages.shown().size(), 1u);
        const QString text = messages.shown()[0].text;
        EXPECT_TRUE(text.contains("\"Report.doc\"")) << text.toStdString();
        EXPECT_TRUE(text.contains(c.reason)) << text.toStdString();
        EXPECT_FALSE(text.contains("impl_store")) << text.toStdString();
        EXPECT_EQ(files(QStringLiteral("L/") + c.volume), before) << "the failed making left a file";
        EXPECT_EQ(files("app/temp/companion"), QStringList());
        EXPECT_TRUE(engine.presentations().isEmpty());
    }

    // A document the user may not read is neither damaged nor of another kind.
    const QString locked = lib.at("L/Locked.doc");
    ASSERT_TRUE(tvtest::FakeOfficeEngine::writeDocumentFile(locked, {"one"}));
    ASSERT_TRUE(QFile::setPermissions(locked, QFile::WriteOwner));
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(QFile::encodeName(locked).constData(), 65534, 65534), 0);
    }
    tvtest::OrdinaryUser::openWayTo(lib.at("L"));
    tvtest::ScriptedMessages messages;
    messages.expect("ERROR: 70", MsgAnswer::Ok);
    bool made = true;
    {
        tvtest::OrdinaryUser user;
        made = commands->makeDocumentCompanion(locked);
    }
    EXPECT_FALSE(made);
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_TRUE(messages.shown()[0].text.startsWith("Unable to read \"" + locked + "\"")) << messages.shown()[0].text.toStdString();
    EXPECT_FALSE(messages.shown()[0].text.contains("damaged"));
    EXPECT_FALSE(QFileInfo::exists(lib.at("L/Locked.ppw")));
    tv::setBusyHost(nullptr);
}

// ---- imports ---------------------------------------------------------------------------------

// The real file dialog of the imports: a name of a kind its filter does not list, typed into its
// box, is taken (for the import to say why it cannot be kept), not left with Open dead.
TEST(ImportDialog, ANameOfAnotherKindTypedIntoTheBoxIsTaken) {
    QTemporaryDir dir;
    for (const char* name : {"Talk.ppt", "Modern.pptx", "Draft.odp"}) ASSERT_TRUE(tvtest::writeAll(dir.filePath(name), "x"));
    for (const char* typed : {"Modern.pptx", "Draft.odp", "Talk.ppt"}) {
        SCOPED_TRACE(typed);
        tv::WidgetLibraryDialogs dialogs(nullptr);
        const tvtest::TypedFileName user(typed);
        const QStringList chosen = dialogs.askFiles("Import Powerpoint Presentation",
                                                    {QStringLiteral("Presentation (*.ppt *.kvp)")}, dir.path(), false);
        EXPECT_TRUE(user.answered());
        EXPECT_EQ(chosen, QStringList({dir.filePath(typed)}));
    }
}

TEST_F(Commands, ImportingADeckSelectsAndOpensIt) {
    put("decks/Quarter.ppt", "deck");
    put("L/A/x.ppt");
    build();
    select("L/A");
    dialogs.files = {{lib.at("decks/Quarter.ppt")}};
    commands->importDocuments("ppt");
    EXPECT_EQ(dialogs.captions.back(), "Import Powerpoint Presentation");
    EXPECT_EQ(tvtest::readAll(lib.at("L/A/Quarter.ppt")), "deck");
    EXPECT_EQ(paths.pptFolder, lib.at("decks"));
    ASSERT_GE(host.calls.size(), 2u);
    EXPECT_EQ(host.calls.end()[-2], "added " + lib.at("L/A/Quarter.ppt") + " from " + lib.at("decks") + " as ppt");
    EXPECT_EQ(host.calls.back(), "open " + lib.at("L/A/Quarter.ppt"));

    // A name of a kind the library never lists is refused before anything is copied or the
    // bank is let go.
    put("decks/Modern.pptx", "new deck");
    host.shown = lib.at("L/A/Quarter.ppt");
    const auto callsBefore = host.calls.size();
    {
        tvtest::ScriptedMessages messages;
        messages.expect("FILE NOT SUPPORTED", MsgAnswer::Ok);
        dialogs.files = {{lib.at("decks/Modern.pptx")}};
        commands->importDocuments("ppt");
        ASSERT_EQ(messages.shown().size(), 1u);
        EXPECT_TRUE(messages.shown()[0].text.startsWith("'Modern.pptx' cannot be kept in the library"));
    }
    EXPECT_FALSE(QFileInfo::exists(lib.at("L/A/Modern.pptx")));
    EXPECT_EQ(host.calls.size(), callsBefore) << "the bank or the tree was touched";
    EXPECT_TRUE(host.controls);

    // Cancelled: nothing; while the controls are off: not even the dialog.
    dialogs.files = {{}};
    commands->importDocuments("doc");
    EXPECT_EQ(dialogs.captions.back(), "Import Word Document");
    const auto dialogsShown = dialogs.captions.size();
    host.controls = false;
    commands->importDocuments("doc");
    EXPECT_EQ(dialogs.captions.size(), dialogsShown);
}

// Several decks imported while the bank shows the highlighted item all go into that item's
// folder: the bank letting go of the item (and the tree of its highlight) for the first one does
// not send the others elsewhere.
TEST_F(Commands, DecksImportedBesideTheBanksItemAllGoIntoItsFolder) {
    put("decks/One.ppt", "one");
    put("decks/Two.ppt", "two");
    put("L/A/x.ppt");
    build();
    tree.expandTag(lib.at("L/A"));
    select("L/A/x.ppt");
    host.shown = lib.at("L/A/x.ppt");
    dialogs.files = {{lib.at("decks/One.ppt"), lib.at("decks/Two.ppt")}};
    commands->importDocuments("ppt");
    EXPECT_EQ(files("L/A"), QStringList({"One.ppt", "Two.ppt", "x.ppt"}));
    EXPECT_EQ(files("L"), QStringList({"A"}));
    EXPECT_EQ(host.calls.front(), "clear " + lib.at("L/A/x.ppt"));
    EXPECT_EQ(host.calls.back(), "open " + lib.at("L/A/Two.ppt"));
}

// Pictures the office cannot place are passed over and named in one message after the import;
// with none placed, a new picture presentation is not made (no file, nothing in the tree) and one
// that exists is left as it was and shown again. A presentation that cannot be written is named.
TEST_F(Commands, PicturesLeftOutAreNamedAndNoEmptyPresentationIsMade) {
    put("pics/notes.bmp", "a text file under a picture's name");
    ASSERT_TRUE(QImage(40, 30, QImage::Format_RGB32).save(lib.at("pics/good.png")));
    put("L/A/x.ppt");
    put("L/B/y.ppt");
    build();
    QString goneBeforeTheSave;  // a folder taken away while the pictures are placed
    commands->setPictureImport([&](const QString& target, const QStringList& pictures) {
        if (!goneBeforeTheSave.isEmpty()) {
            EXPECT_TRUE(QDir(goneBeforeTheSave).removeRecursively());
        }
        return tv::importPictures(engine, target, pictures, false, {});
    });
    const QString notes = QDir::toNativeSeparators(lib.at("pics/notes.bmp"));
    const QString gone = QDir::toNativeSeparators(lib.at("pics/gone.jpg"));
    const auto listed = [](const tv::MessageRequest& m, const QString& picture) {
        return m.text.split('\r').contains(picture);
    };

    // A good picture among them: the presentation is made with it, then the message.
    select("L/A");
    tvtest::ScriptedMessages messages;
    messages.expect("PICTURES LEFT OUT", MsgAnswer::Ok);
    dialogs.destinations = {QString("Holiday")};
    dialogs.files = {{lib.at("pics/notes.bmp"), lib.at("pics/good.png"), lib.at("pics/gone.jpg")}};
    commands->importDocuments("pic");
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_TRUE(listed(messages.shown()[0], notes) && listed(messages.shown()[0], gone))
        << qPrintable(messages.shown()[0].text);
    EXPECT_FALSE(listed(messages.shown()[0], QDir::toNativeSeparators(lib.at("pics/good.png"))));
    EXPECT_EQ(host.calls.back(), "open " + lib.at("L/A/Holiday.kv4"));

    // Only pictures it cannot place: no presentation, nothing new in the tree, nothing opened.
    messages.clear();
    messages.expect("PICTURES LEFT OUT", MsgAnswer::Ok);
    select("L/A");
    const auto callsBefore = host.calls.size();
    dialogs.destinations = {QString("Nothing")};
    dialogs.files = {{lib.at("pics/notes.bmp"), lib.at("pics/gone.jpg")}};
    commands->importDocuments("pic");
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_TRUE(messages.shown()[0].text.contains("\"Nothing\" was not made")) << qPrintable(messages.shown()[0].text);
    EXPECT_TRUE(listed(messages.shown()[0], notes) && listed(messages.shown()[0], gone));
    EXPECT_EQ(files("L/A"), QStringList({"Holiday.kv4", "x.ppt"}));
    EXPECT_FALSE(tree.selectTag(lib.at("L/A/Nothing.kv4")));
    for (auto i = callsBefore; i < host.calls.size(); ++i)
        EXPECT_FALSE(host.calls[i].startsWith("open")) << qPrintable(host.calls[i]);
    EXPECT_TRUE(host.controls);

    // The same added to the presentation made above: it keeps its bytes and is shown again.
    const QByteArray holiday = tvtest::readAll(lib.at("L/A/Holiday.kv4"));
    messages.clear();
    messages.expect("PICTURES LEFT OUT", MsgAnswer::Ok);
    select("L/A/Holiday.kv4");
    dialogs.files = {{lib.at("pics/gone.jpg")}};
    commands->importDocuments("pic");
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_TRUE(messages.shown()[0].text.contains("\"Holiday\" was left as it was"));
    EXPECT_EQ(tvtest::readAll(lib.at("L/A/Holiday.kv4")), holiday);
    EXPECT_EQ(host.calls.back(), "open " + lib.at("L/A/Holiday.kv4"));

    // A picture presentation that cannot be opened: named, nothing added, nothing opened.
    put("L/A/Damaged.kv4", "not a presentation");
    build();
    messages.clear();
    messages.expect("PICTURES NOT ADDED", MsgAnswer::Ok);
    select("L/A/Damaged.kv4");
    const auto callsBeforeDamaged = host.calls.size();
    dialogs.files = {{lib.at("pics/good.png")}};
    commands->importDocuments("pic");
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_TRUE(messages.shown()[0].text.startsWith("Unable to open the picture presentation \"" +
                                                    QDir::toNativeSeparators(lib.at("L/A/Damaged.kv4")) +
                                                    "\", so no picture was added to it"))
        << qPrintable(messages.shown()[0].text);
    EXPECT_EQ(tvtest::readAll(lib.at("L/A/Damaged.kv4")), "not a presentation");
    for (auto i = callsBeforeDamaged; i < host.calls.size(); ++i)
        EXPECT_FALSE(host.calls[i].startsWith("open")) << qPrintable(host.calls[i]);
    ASSERT_TRUE(QFile::remove(lib.at("L/A/Damaged.kv4")));
    build();

    // Every picture placed but the presentation not written: the message names it, with the
    // cause.
    messages.clear();
    messages.expect("ERROR: 76", MsgAnswer::Ok);
    select("L/B");
    goneBeforeTheSave = lib.at("L/B");
    dialogs.destinations = {QString("Lost")};
    dialogs.files = {{lib.at("pics/good.png")}};
    commands->importDocuments("pic");
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_TRUE(messages.shown()[0].text.startsWith("Unable to save the picture presentation \"" +
                                                    QDir::toNativeSeparators(lib.at("L/B/Lost.kv4")) + "\""))
        << qPrintable(messages.shown()[0].text);
    EXPECT_TRUE(messages.shown()[0].text.endsWith(tv::errorReasonLine(76)));
    EXPECT_EQ(files("L/A"), QStringList({"Holiday.kv4", "x.ppt"}));

    // A read-only folder: access denied, the presentation named.
    goneBeforeTheSave.clear();
    put("L/C/z.ppt");
    ASSERT_TRUE(QFile::remove(lib.at("L/C/z.ppt")));
    build();
    tvtest::SmallVolume volume(64, lib.at("L/C"));
    if (!volume.available()) GTEST_SKIP() << "no small volume here";
    ASSERT_TRUE(volume.makeReadOnly());
    messages.clear();
    messages.expect("ERROR: 70", MsgAnswer::Ok);
    select("L/C");
    dialogs.destinations = {QString("Holiday")};
    dialogs.files = {{lib.at("pics/good.png")}};
    commands->importDocuments("pic");
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, "Unable to save the picture presentation \"" +
                                            QDir::toNativeSeparators(lib.at("L/C/Holiday.kv4")) + "\"\r\r" +
                                            tv::errorReasonLine(70));
    EXPECT_EQ(files("L/C"), QStringList());
}

}  // namespace
