// The library root dialog, driven without exec(): it sets the root, the folder above it and the
// remembered root and rebuilds a visible tree on OK; Cancel changes nothing.
#include "library/libraryroot.h"
#include "library/librarytreewidget.h"
#include "library_fixture.h"
#include "support/scripted_messages.h"

#include <QCoreApplication>
#include <QFileSystemModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace tv;
using libtest::LibraryDir;

namespace {

// Each test gets a fresh temporary library: "Old" holds one folder, and "Slides/Library" holds the
// folder Decks (with one.ppt) and the file top.ppt directly inside it.
class LibraryRootDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        lib.folder("Old/OldFolder");
        lib.folder("Slides/Library/Decks");
        lib.file("Slides/Library/Decks/one.ppt");
        lib.file("Slides/Library/top.ppt");
        // The starting root is "Old". The PPT folder is also set to Old, so the OK test can show
        // that changing the root leaves the rest of the record alone.
        setLibraryRoot(root, paths, lib.at("Old"));
        paths.pptFolder = lib.at("Old");
        // The tree is shown before it is built. AHiddenTreeIsNotRebuilt hides it again to show
        // that the dialog rebuilds only a visible tree.
        tree.show();
        // This is the baseline the Cancel and hidden-tree tests check for: the root item reads
        // "Old" and n000 is OldFolder.
        tree.buildTree(root.treeRoot);
    }

    LibraryDir lib;
    LibraryRoot root;
    PathsRecord paths;
    LibraryTreeWidget tree;
};

TEST_F(LibraryRootDialogTest, OkSetsRootParentAndRememberedRootAndRebuildsTheTree) {
    LibraryRootDialog dialog(root, paths, &tree);
    EXPECT_EQ(dialog.windowTitle(), "Set Tree Root");
    // The dialog opens on the current root.
    EXPECT_EQ(dialog.chosenFolder(), lib.at("Old"));

    dialog.setChosenFolder(lib.at("Slides/Library"));
    dialog.okClicked();

    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(root.treeRoot, lib.at("Slides/Library"));
    // The parent keeps its trailing slash, as in the LibraryRootState cases.
    EXPECT_EQ(root.treeRootParent, lib.at("Slides") + "/");
    EXPECT_EQ(paths.treeRoot, lib.at("Slides/Library"));
    EXPECT_EQ(paths.pptFolder, lib.at("Old"));  // nothing else of the record changes
    EXPECT_EQ(tree.itemForKey("root")->text(0), "Library");
    // After the rebuild, folders take n keys and files take root_f keys, each counted from 000. So
    // Decks is n000 and top.ppt is root_f000.
    EXPECT_EQ(tree.libraryModel().node("n000")->tag, lib.at("Slides/Library/Decks"));
    EXPECT_EQ(tree.libraryModel().node("root_f000")->tag, lib.at("Slides/Library/top.ppt"));
}

TEST_F(LibraryRootDialogTest, CancelChangesNothing) {
    // Copies are taken before the dialog exists, so the whole-record comparison below catches any
    // field that Cancel touched.
    const LibraryRoot rootBefore = root;
    const PathsRecord pathsBefore = paths;
    LibraryRootDialog dialog(root, paths, &tree);
    dialog.setChosenFolder(lib.at("Slides/Library"));
    dialog.cancelClicked();

    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(root.treeRoot, rootBefore.treeRoot);
    EXPECT_EQ(root.treeRootParent, rootBefore.treeRootParent);
    EXPECT_EQ(paths, pathsBefore);
    // The tree still shows the fixture's build from Old, so Cancel did not rebuild it.
    EXPECT_EQ(tree.itemForKey("root")->text(0), "Old");
    EXPECT_EQ(tree.libraryModel().node("n000")->tag, lib.at("Old/OldFolder"));
}

TEST_F(LibraryRootDialogTest, HighlightingAFolderInTheListMakesItTheChoice) {
    LibraryRootDialog dialog(root, paths, &tree);
    // The folder list is reached as a QTreeView child backed by a QFileSystemModel. Setting its
    // current index stands in for a user's highlight.
    auto* list = dialog.findChild<QTreeView*>();
    ASSERT_NE(list, nullptr);
    auto* folders = qobject_cast<QFileSystemModel*>(list->model());
    ASSERT_NE(folders, nullptr);
    list->setCurrentIndex(folders->index(lib.at("Slides/Library/Decks")));
    EXPECT_EQ(dialog.chosenFolder(), lib.at("Slides/Library/Decks"));
    dialog.okClicked();
    EXPECT_EQ(root.treeRoot, lib.at("Slides/Library/Decks"));
    EXPECT_EQ(tree.itemForKey("root")->text(0), "Decks");
}

// At the first start the suggested root may not exist yet (the first activation makes it): OK
// keeps the suggestion rather than the nearest folder the list could show.
TEST_F(LibraryRootDialogTest, ASuggestedRootNotYetMadeStaysTheChoice) {
    // The fixture never creates "Slides/New Library", so the chosen root is absent on disk. No
    // tree is passed, so only the root and the record are checked.
    setLibraryRoot(root, paths, lib.at("Slides/New Library"));
    LibraryRootDialog dialog(root, paths, nullptr);
    EXPECT_EQ(dialog.chosenFolder(), lib.at("Slides/New Library"));
    dialog.okClicked();
    EXPECT_EQ(root.treeRoot, lib.at("Slides/New Library"));
    EXPECT_EQ(paths.treeRoot, lib.at("Slides/New Library"));
}

TEST_F(LibraryRootDialogTest, AHiddenTreeIsNotRebuilt) {
    // The tree is hidden before the dialog is made. OK still moves the root, but the tree keeps
    // its "Old" caption.
    tree.hide();
    LibraryRootDialog dialog(root, paths, &tree);
    dialog.setChosenFolder(lib.at("Slides/Library"));
    dialog.okClicked();
    EXPECT_EQ(root.treeRoot, lib.at("Slides/Library"));
    EXPECT_EQ(tree.itemForKey("root")->text(0), "Old");
}

// The path under the list takes typing: a folder typed is the choice, shown in the list, and OK
// (or Enter in the field) takes it; what is no folder there is, whole, is refused with a message
// and the dialog stays open with the root as it was.
TEST_F(LibraryRootDialogTest, APathTypedIsTakenAndOneThatIsNoFolderIsRefused) {
    // This path lies inside the library, but the fixture never creates it.
    const QString none = lib.at("Slides/Nothing here");
    // Each case pairs the text typed with the root expected after Enter. The second case shows a
    // trailing slash being dropped from the accepted root.
    const struct {
        QString typed;
        QString root;  // empty: refused
    } cases[] = {
        {lib.at("Slides/Library/Decks"), lib.at("Slides/Library/Decks")},
        {lib.at("Slides/Library") + "/", lib.at("Slides/Library")},
        {none, ""},
        {lib.at("Slides/Library/top.ppt"), ""},
        {"Slides/Library", ""},  // not a whole path
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // The root is reset each round so that a case accepted earlier does not change where the
        // next one starts.
        setLibraryRoot(root, paths, lib.at("Old"));
        LibraryRootDialog dialog(root, paths, &tree);
        dialog.show();
        QLineEdit* box = dialog.pathBox();
        EXPECT_FALSE(box->isReadOnly());
        // Selecting all makes the typed text replace the current path instead of adding to it.
        box->selectAll();
        // A key press carrying text with Key_unknown inserts the whole string in one event.
        QKeyEvent typing(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, c.typed);
        QCoreApplication::sendEvent(box, &typing);
        EXPECT_EQ(box->text(), c.typed) << "typing leaves the text as typed";
        tvtest::ScriptedMessages messages;
        // Only refused cases script an answer. Accepted cases script none, and the check in the
        // accepted branch confirms that no message appeared.
        if (c.root.isEmpty()) messages.expect("NOT A FOLDER", MsgAnswer::Ok);
        // Enter in the field acts as OK.
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(box, &enter);
        if (c.root.isEmpty()) {
            ASSERT_EQ(messages.shown().size(), 1u);
            EXPECT_EQ(messages.shown()[0].text, "\"" + c.typed +
                                                    "\" is not a folder.\r\rPlease type the whole path of a folder "
                                                    "that exists, or choose one in the list.");
            EXPECT_EQ(messages.shown()[0].icon, MsgIcon::Critical);
            // The dialog was shown before typing, so its visibility here tells whether the refusal
            // kept it open.
            EXPECT_TRUE(dialog.isVisible()) << "a refused path closes nothing";
            EXPECT_EQ(root.treeRoot, lib.at("Old"));
            EXPECT_EQ(paths.treeRoot, lib.at("Old"));
        } else {
            EXPECT_TRUE(messages.shown().empty());
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            EXPECT_EQ(root.treeRoot, c.root);
            EXPECT_EQ(paths.treeRoot, c.root);
            auto* list = dialog.findChild<QTreeView*>();
            auto* folders = qobject_cast<QFileSystemModel*>(list->model());
            // For the trailing-slash case, the list's current folder is the path without the
            // slash.
            EXPECT_EQ(folders->filePath(list->currentIndex()), c.root) << "the list shows the typed folder";
        }
    }
}

// A folder highlighted in the list after typing is the choice again.
TEST_F(LibraryRootDialogTest, AFolderHighlightedAfterTypingIsTheChoice) {
    LibraryRootDialog dialog(root, paths, &tree);
    // A path that does not exist is typed. chosenFolder reports the text as it stands, without
    // checking it.
    QKeyEvent typing(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, "/no/such/folder");
    dialog.pathBox()->selectAll();
    QCoreApplication::sendEvent(dialog.pathBox(), &typing);
    EXPECT_EQ(dialog.chosenFolder(), "/no/such/folder");
    auto* list = dialog.findChild<QTreeView*>();
    auto* folders = qobject_cast<QFileSystemModel*>(list->model());
    list->setCurrentIndex(folders->index(lib.at("Slides/Library")));
    // Highlighting a folder overwrites the typed text with that folder's path.
    EXPECT_EQ(dialog.pathBox()->text(), lib.at("Slides/Library"));
    // No answers are scripted, so OK is expected to finish without a message box.
    tvtest::ScriptedMessages none;
    dialog.okClicked();
    EXPECT_EQ(root.treeRoot, lib.at("Slides/Library"));
}

TEST(LibraryRootState, SettingTheRootFillsParentAndRememberedRoot) {
    // A trailing slash is dropped from the root but the parent keeps its slash. For example,
    // "/srv/Slides/Library/" gives the root "/srv/Slides/Library" and the parent "/srv/Slides/".
    // "/" is both its own root and its own parent.
    const struct { const char* folder; const char* root; const char* parent; } cases[] = {
        {"/srv/Slides/Library", "/srv/Slides/Library", "/srv/Slides/"},
        {"/srv/Slides/Library/", "/srv/Slides/Library", "/srv/Slides/"},
        {"/", "/", "/"},
        {"/Library", "/Library", "/"},
    };
    for (const auto& c : cases) {
        LibraryRoot root;
        PathsRecord paths;
        setLibraryRoot(root, paths, c.folder);
        EXPECT_EQ(root.treeRoot, c.root) << c.folder;
        EXPECT_EQ(root.treeRootParent, c.parent) << c.folder;
        EXPECT_EQ(paths.treeRoot, c.root) << c.folder;
    }
}

}  // namespace
