// The tree panel over the model: the widget items follow the model through expansions and
// collapses, the root stays open, and clicks open items and steer the import buttons through the
// host and opener interfaces.
#include "library/librarytreewidget.h"
#include "library/treeimages.h"
#include "library_fixture.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPointingDevice>
#include <functional>
#include <gtest/gtest.h>

using namespace tv;
using libtest::LibraryDir;

namespace {

struct FakeHost : LibraryTreeHost, LibraryItemOpener {
    std::vector<QString> calls;  // in order: "import on", "import off", "controls on/off", "open <path>"
    std::function<void(const QString&)> onOpen;

    void setImportButtonsEnabled(bool enabled) override {
        calls.push_back(enabled ? "import on" : "import off");
        importsOn = enabled;
    }
    void enableControls(bool enabled) override {
        calls.push_back(enabled ? "controls on" : "controls off");
    }
    void requestHoverReset() override { ++hoverResets; }
    void openPPT(const QString& itemPath) override {
        calls.push_back("open " + itemPath);
        if (onOpen) onOpen(itemPath);
    }
    int opens() const {
        return int(std::count_if(calls.begin(), calls.end(),
                                 [](const QString& c) { return c.startsWith("open "); }));
    }
    int hoverResets = 0;
    bool importsOn = false;  // what the last call left the buttons at
};

// Every model node has one widget item under its parent's item, in the model's order, with the
// node's text and picture.
void expectWidgetMatchesModel(const LibraryTreeWidget& tree) {
    const LibraryTreeModel& m = tree.libraryModel();
    int items = 0;
    for (const QString& key : m.keysInTreeOrder()) {
        SCOPED_TRACE(qPrintable(key));
        const LibraryNode* n = m.node(key);
        QTreeWidgetItem* item = tree.itemForKey(key);
        ASSERT_NE(item, nullptr);
        ++items;
        EXPECT_EQ(item->text(0), n->text);
        EXPECT_EQ(item->icon(0).pixmap(16).toImage(), drawTreeImage(n->image, 16).toImage());
        ASSERT_EQ(item->childCount(), n->children.size());
        for (int i = 0; i < item->childCount(); ++i)
            EXPECT_EQ(LibraryTreeWidget::keyOf(item->child(i)), n->children[i]);
        if (n->isFolder()) {
            EXPECT_EQ(item->isExpanded(), n->expanded);
        }
    }
    int counted = 0;
    for (QTreeWidgetItemIterator it(const_cast<LibraryTreeWidget*>(&tree)); *it; ++it) ++counted;
    EXPECT_EQ(counted, items);
}

class LibraryTreeWidgetTest : public ::testing::Test {
protected:
    void SetUp() override {
        lib.folder("Library/A/Sub/Deep");
        lib.file("Library/A/Sub/Deep/d.ppt");
        lib.file("Library/A/a.xls");
        lib.folder("Library/B");
        lib.file("Library/x.ppt");
        lib.file("Library/talk.kvp", libtest::kvpFile("", "", false));
        tree.setHost(&host);
        tree.setOpener(&host);
        tree.resize(300, 400);
        tree.show();
        tree.buildTree(lib.at("Library"));
    }

    // A real press and release of the left button on the item's row; a double click sends a
    // second press, the double-click event and a second release, as the platform does.
    // A press of the right button on the item's row, the tree taking the focus first as the
    // platform gives it; the popup handler stands for the node's menu.
    void rightPress(const QString& key) {
        QTreeWidgetItem* item = tree.itemForKey(key);
        ASSERT_NE(item, nullptr);
        tree.scrollToItem(item);
        const QPoint at = tree.visualItemRect(item).center();
        QFocusEvent focus(QEvent::FocusIn, Qt::MouseFocusReason);
        QApplication::sendEvent(&tree, &focus);
        QMouseEvent e(QEvent::MouseButtonPress, at, tree.viewport()->mapToGlobal(at), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
        QApplication::sendEvent(tree.viewport(), &e);
    }

    void click(const QString& key, bool twice = false) {
        QTreeWidgetItem* item = tree.itemForKey(key);
        ASSERT_NE(item, nullptr);
        tree.scrollToItem(item);
        const QPoint at = tree.visualItemRect(item).center();
        ASSERT_FALSE(at.isNull());
        std::vector<QEvent::Type> types{QEvent::MouseButtonPress, QEvent::MouseButtonRelease};
        if (twice)
            types.insert(types.end(), {QEvent::MouseButtonPress, QEvent::MouseButtonDblClick,
                                       QEvent::MouseButtonRelease});
        for (QEvent::Type type : types) {
            QMouseEvent e(type, at, tree.viewport()->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(tree.viewport(), &e);
        }
    }

    LibraryDir lib;
    FakeHost host;
    LibraryTreeWidget tree;
};

TEST_F(LibraryTreeWidgetTest, BuildShowsTheModelWithTheRootOpenAndImportButtonsOff) {
    expectWidgetMatchesModel(tree);
    EXPECT_EQ(tree.topLevelItemCount(), 1);
    EXPECT_TRUE(tree.itemForKey("root")->isExpanded());
    EXPECT_EQ(tree.itemForKey("root")->text(0), "Library");
    EXPECT_EQ(host.calls, std::vector<QString>{"import off"});
}

TEST_F(LibraryTreeWidgetTest, ExpandingTwiceAddsNothingAndTheRootStaysOpen) {
    QTreeWidgetItem* a = tree.itemForKey("n000");
    a->setExpanded(true);
    expectWidgetMatchesModel(tree);
    ASSERT_NE(tree.itemForKey("n000_n000_n000"), nullptr);  // Deep, the third level
    EXPECT_FALSE(tree.expanding());
    const int afterFirst = host.hoverResets;
    EXPECT_GT(afterFirst, 0);

    // Collapse Sub's parent with Sub open, then open A again: Sub shows closed, nothing doubles.
    tree.itemForKey("n000_n000")->setExpanded(true);
    a->setExpanded(false);
    EXPECT_FALSE(tree.itemForKey("n000_n000")->isExpanded());
    a->setExpanded(true);
    a->setExpanded(false);
    a->setExpanded(true);
    expectWidgetMatchesModel(tree);

    tree.collapseItem(tree.itemForKey("root"));
    EXPECT_TRUE(tree.itemForKey("root")->isExpanded());
    EXPECT_EQ(tree.libraryModel().root()->image, kTreeImageOpenFolder);
    tree.collapseAll();
    EXPECT_TRUE(tree.itemForKey("root")->isExpanded());
    expectWidgetMatchesModel(tree);
}

// Expanding a whole branch at once (the "*" key) loads each level as it opens.
TEST_F(LibraryTreeWidgetTest, ExpandingEverythingLoadsEveryLevel) {
    ASSERT_TRUE(QFile::link(lib.at("Library"), lib.at("Library/A/Sub/back to the root")));
    tree.expandAll();
    expectWidgetMatchesModel(tree);
    EXPECT_FALSE(tree.libraryModel().keyForTag(lib.at("Library/A/Sub/Deep/d.ppt")).isEmpty());
    EXPECT_TRUE(tree.libraryModel().keyForTag(lib.at("Library/A/Sub/back to the root")).isEmpty());
}

TEST_F(LibraryTreeWidgetTest, ClickingAnItemOpensItOnceByItsPath) {
    host.calls.clear();
    click("root_f001");  // x.ppt (talk.kvp is root_f000)
    EXPECT_EQ(host.calls, (std::vector<QString>{"import off", "controls off",
                                                "open " + lib.at("Library/x.ppt"), "controls on"}));
    EXPECT_EQ(tree.selectedTag(), lib.at("Library/x.ppt"));
}

TEST_F(LibraryTreeWidgetTest, ClickingAFolderOrTheRootOpensNothingAndEnablesImports) {
    for (const QString key : {"n001", "root", "n000"}) {
        SCOPED_TRACE(qPrintable(key));
        host.calls.clear();
        click(key);
        EXPECT_EQ(host.calls, std::vector<QString>{"import on"});
    }
    tree.itemForKey("n000")->setExpanded(true);  // an open folder as well, clicked again
    host.calls.clear();
    click("n000");
    EXPECT_TRUE(host.importsOn);
    EXPECT_EQ(host.opens(), 0);
}

// A right-click chooses the node as a left click does, without opening an item: the import
// buttons are on for a folder (the menu's Add entries and the toolbar's agree), off for an item,
// and stay so when the menu closes and gives the focus back.
TEST_F(LibraryTreeWidgetTest, ARightClickSetsTheImportsForTheNodeItChooses) {
    std::vector<QString> popups;
    tree.setPopupHandler([&](const QString& key, const QPoint&) {
        popups.push_back(key);
        QFocusEvent back(QEvent::FocusIn, Qt::PopupFocusReason);
        QApplication::sendEvent(&tree, &back);
    });
    struct Case {
        QString key;
        QString lastCall;
    };
    for (const Case& c : {Case{"n001", "import on"}, Case{"root_f001", "import off"}, Case{"root", "import on"}}) {
        SCOPED_TRACE(qPrintable(c.key));
        host.calls.clear();
        popups.clear();
        rightPress(c.key);
        ASSERT_FALSE(host.calls.empty());
        EXPECT_EQ(host.calls.back(), c.lastCall);
        EXPECT_EQ(host.opens(), 0);
        EXPECT_EQ(popups, std::vector<QString>{c.key});
        EXPECT_EQ(tree.selectedKey(), c.key);
    }
}

// The import buttons follow the highlighted node however it came to be highlighted: a click,
// the keys, a selection by path (a new folder, a rebuild after a delete), the tree taking the
// focus in any way (which highlights nothing of itself), and the bank letting go of its item.
TEST_F(LibraryTreeWidgetTest, TheImportsFollowTheHighlightedNodeHoweverItCameThere) {
    const auto key = [&](int k) {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(&tree, &press);
    };
    struct Step {
        const char* what;
        std::function<void()> act;
        QString highlighted;  // "" for none
        bool importsOn;
    };
    const Step steps[] = {
        {"a click on a folder", [&] { click("n001"); }, "n001", true},
        {"Down onto the root's first item", [&] { key(Qt::Key_Down); }, "root_f000", false},
        {"Up back onto the folder", [&] { key(Qt::Key_Up); }, "n001", true},
        {"an item selected by its path", [&] { tree.selectTag(lib.at("Library/x.ppt")); }, "root_f001", false},
        {"the tree rebuilt keeping a folder", [&] { tree.rebuildKeepingView(lib.at("Library/B")); }, "n001", true},
        {"the focus taken with the mouse", [&] {
             QFocusEvent focus(QEvent::FocusIn, Qt::MouseFocusReason);
             QApplication::sendEvent(&tree, &focus);
         }, "n001", true},
        {"the focus taken with Tab", [&] {
             QFocusEvent focus(QEvent::FocusIn, Qt::TabFocusReason);
             QApplication::sendEvent(&tree, &focus);
         }, "n001", true},
        {"the bank letting go with a folder highlighted", [&] { tree.clearItemHighlight(); }, "n001", true},
        {"a folder selected by its path", [&] { tree.selectTag(lib.at("Library/A")); }, "n000", true},
        {"a right press on an item", [&] { rightPress("root_f001"); }, "root_f001", false},
        {"a right press on the root", [&] { rightPress("root"); }, "root", true},
        {"the tree built afresh", [&] { tree.buildTree(lib.at("Library")); }, "", false},
        {"an item clicked", [&] { click("root_f001"); }, "root_f001", false},
        {"the bank letting go of that item", [&] { tree.clearItemHighlight(); }, "", false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        const QList<QTreeWidgetItem*> highlighted = tree.selectedItems();
        EXPECT_EQ(highlighted.isEmpty() ? QString() : LibraryTreeWidget::keyOf(highlighted.first()), step.highlighted);
        EXPECT_EQ(host.importsOn, step.importsOn);
    }
    // Letting go of the highlight leaves no item behind for the keys or the commands to act on.
    EXPECT_EQ(tree.selectedKey(), "");
}

// Opening an item lets events run (progress, the please-wait window): a click that arrives
// meanwhile must not start a second, nested opening; nor does a double click open twice.
TEST_F(LibraryTreeWidgetTest, AClickWhileAnItemIsOpeningOrADoubleClickOpensOnce) {
    host.onOpen = [this](const QString&) { click("root_f000"); };
    click("root_f001");
    EXPECT_EQ(host.opens(), 1);
    host.onOpen = nullptr;
    click("root_f000");
    EXPECT_EQ(host.opens(), 2);
    EXPECT_EQ(host.calls.back(), "controls on");

    // A double click opens once; the next single click opens again.
    click("root_f001", true);
    EXPECT_EQ(host.opens(), 3);
    click("root_f001");
    EXPECT_EQ(host.opens(), 4);
}

TEST_F(LibraryTreeWidgetTest, EnterOnTheSelectedItemOpensIt) {
    tree.setCurrentItem(tree.itemForKey("root_f001"));
    host.calls.clear();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(&tree, &press);
    EXPECT_EQ(host.calls, (std::vector<QString>{"controls off", "open " + lib.at("Library/x.ppt"), "controls on"}));
}

TEST_F(LibraryTreeWidgetTest, SelectingByPathFindsTheNodeThatStandsForIt) {
    EXPECT_TRUE(tree.selectTag(lib.at("Library/A/a.xls")));
    EXPECT_EQ(tree.selectedKey(), "n000_f000");
    EXPECT_FALSE(tree.selectTag(lib.at("Library/A/Sub/Deep/d.ppt")));  // not loaded yet
    EXPECT_FALSE(tree.selectTag(lib.at("Library/none.ppt")));
    EXPECT_EQ(tree.selectedKey(), "n000_f000");
}

TEST_F(LibraryTreeWidgetTest, RebuildReplacesEverything) {
    tree.itemForKey("n000")->setExpanded(true);
    lib.file("Library/B/new.doc");
    tree.buildTree(lib.at("Library"));
    expectWidgetMatchesModel(tree);
    EXPECT_EQ(tree.itemForKey("n000_n000_n000"), nullptr);
    EXPECT_NE(tree.itemForKey("n001_f000"), nullptr);
    EXPECT_FALSE(tree.itemForKey("n000")->isExpanded());
}

TEST(TreeImages, NinePicturesAllDistinct) {
    std::vector<QImage> pictures;
    for (int i = 1; i <= kTreeImageCount; ++i) {
        const QImage img = drawTreeImage(i, 16).toImage();
        ASSERT_FALSE(img.isNull()) << i;
        EXPECT_EQ(img.size(), QSize(16, 16));
        for (const QImage& earlier : pictures) EXPECT_NE(img, earlier) << i;
        pictures.push_back(img);
    }
    EXPECT_TRUE(drawTreeImage(0).isNull());
    EXPECT_TRUE(drawTreeImage(10).isNull());
}

}  // namespace
