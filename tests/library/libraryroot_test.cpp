// The library root dialog, driven without exec(): it sets the root, the folder above it and the
// remembered root and rebuilds a visible tree on OK; Cancel changes nothing.
#include "library/libraryroot.h"
#include "library/librarytreewidget.h"
#include "library_fixture.h"

#include <QFileSystemModel>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace tv;
using libtest::LibraryDir;

namespace {

class LibraryRootDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        lib.folder("Old/OldFolder");
        lib.folder("Slides/Library/Decks");
        lib.file("Slides/Library/Decks/one.ppt");
        lib.file("Slides/Library/top.ppt");
        setLibraryRoot(root, paths, lib.at("Old"));
        paths.pptFolder = lib.at("Old");
        tree.show();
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
    EXPECT_EQ(dialog.chosenFolder(), lib.at("Old"));

    dialog.setChosenFolder(lib.at("Slides/Library"));
    dialog.okClicked();

    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(root.treeRoot, lib.at("Slides/Library"));
    EXPECT_EQ(root.treeRootParent, lib.at("Slides") + "/");
    EXPECT_EQ(paths.treeRoot, lib.at("Slides/Library"));
    EXPECT_EQ(paths.pptFolder, lib.at("Old"));  // nothing else of the record changes
    EXPECT_EQ(tree.itemForKey("root")->text(0), "Library");
    EXPECT_EQ(tree.libraryModel().node("n000")->tag, lib.at("Slides/Library/Decks"));
    EXPECT_EQ(tree.libraryModel().node("root_f000")->tag, lib.at("Slides/Library/top.ppt"));
}

TEST_F(LibraryRootDialogTest, CancelChangesNothing) {
    const LibraryRoot rootBefore = root;
    const PathsRecord pathsBefore = paths;
    LibraryRootDialog dialog(root, paths, &tree);
    dialog.setChosenFolder(lib.at("Slides/Library"));
    dialog.cancelClicked();

    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(root.treeRoot, rootBefore.treeRoot);
    EXPECT_EQ(root.treeRootParent, rootBefore.treeRootParent);
    EXPECT_EQ(paths, pathsBefore);
    EXPECT_EQ(tree.itemForKey("root")->text(0), "Old");
    EXPECT_EQ(tree.libraryModel().node("n000")->tag, lib.at("Old/OldFolder"));
}

TEST_F(LibraryRootDialogTest, HighlightingAFolderInTheListMakesItTheChoice) {
    LibraryRootDialog dialog(root, paths, &tree);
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
    setLibraryRoot(root, paths, lib.at("Slides/New Library"));
    LibraryRootDialog dialog(root, paths, nullptr);
    EXPECT_EQ(dialog.chosenFolder(), lib.at("Slides/New Library"));
    dialog.okClicked();
    EXPECT_EQ(root.treeRoot, lib.at("Slides/New Library"));
    EXPECT_EQ(paths.treeRoot, lib.at("Slides/New Library"));
}

TEST_F(LibraryRootDialogTest, AHiddenTreeIsNotRebuilt) {
    tree.hide();
    LibraryRootDialog dialog(root, paths, &tree);
    dialog.setChosenFolder(lib.at("Slides/Library"));
    dialog.okClicked();
    EXPECT_EQ(root.treeRoot, lib.at("Slides/Library"));
    EXPECT_EQ(tree.itemForKey("root")->text(0), "Old");
}

TEST(LibraryRootState, SettingTheRootFillsParentAndRememberedRoot) {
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
