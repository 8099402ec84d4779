// The library tree as data: keys, texts, tags and pictures, the two-level build and the one
// further level per expansion, the root that stays open, the listing order, and the lifetime
// filter of custom presentations against a fixed day.
#include "library/librarytree.h"
#include "library_fixture.h"

#include <QDate>
#include <QSet>
#include <gtest/gtest.h>

using namespace tv;
using libtest::LibraryDir;

namespace {

struct Shape {
    QString key;
    QString text;
    QString tag;  // relative to the library folder; "" for the root
    int image;
};

std::vector<Shape> shapeOf(const LibraryTreeModel& m, const QString& base) {
    std::vector<Shape> out;
    for (const QString& key : m.keysInTreeOrder()) {
        const LibraryNode* n = m.node(key);
        QString tag = n->tag;
        if (tag.startsWith(base + "/")) tag = tag.mid(base.size() + 1);
        out.push_back({n->key, n->text, tag, n->image});
    }
    return out;
}

void expectShape(const std::vector<Shape>& actual, const std::vector<Shape>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        SCOPED_TRACE(qPrintable(expected[i].key));
        EXPECT_EQ(actual[i].key, expected[i].key);
        EXPECT_EQ(actual[i].text, expected[i].text);
        EXPECT_EQ(actual[i].tag, expected[i].tag);
        EXPECT_EQ(actual[i].image, expected[i].image);
    }
}

// Folders A, B, C and x.ppt in the root; A holds a folder with a folder of its own, so the third
// level waits for an expansion.
class LibraryTreeBuild : public ::testing::Test {
protected:
    void SetUp() override {
        lib.folder("Library/A/Sub/Deep");
        lib.file("Library/A/Sub/Deep/d.ppt");
        lib.file("Library/A/Sub/s.doc");
        lib.file("Library/A/a.xls");
        lib.folder("Library/B");
        lib.file("Library/B/b.kv3");
        lib.folder("Library/C");
        lib.file("Library/x.ppt");
        root = lib.at("Library");
    }
    LibraryDir lib;
    QString root;
    LibraryTreeModel model;
};

TEST_F(LibraryTreeBuild, KeysTextsTagsAndPicturesTwoLevelsDeep) {
    model.build(root);
    expectShape(shapeOf(model, root), {
        {"root", "Library", "", kTreeImageOpenFolder},
        {"n000", "A", "A", kTreeImageClosedFolder},
        {"n000_n000", "Sub", "A/Sub", kTreeImageClosedFolder},
        {"n000_f000", "a", "A/a.xls", kTreeImageXls},
        {"n001", "B", "B", kTreeImageClosedFolder},
        {"n001_f000", "b", "B/b.kv3", kTreeImageWeb},
        {"n002", "C", "C", kTreeImageClosedFolder},
        {"root_f000", "x", "x.ppt", kTreeImagePpt},
    });
    EXPECT_TRUE(model.root()->expanded);
    EXPECT_EQ(model.keyForTag(root + "/A/Sub"), "n000_n000");
}

TEST_F(LibraryTreeBuild, ExpandingLoadsOneLevelMoreAndOnlyOnce) {
    model.build(root);
    EXPECT_TRUE(model.expand("n002").isEmpty());  // C is empty: nothing to load

    const QStringList added = model.expand("n000");
    EXPECT_EQ(added, (QStringList{"n000_n000_n000", "n000_n000_f000"}));
    EXPECT_EQ(model.node("n000")->image, kTreeImageOpenFolder);
    EXPECT_EQ(model.node("n000_n000_f000")->tag, root + "/A/Sub/s.doc");
    const auto afterFirst = shapeOf(model, root);

    // Open again while open, then close and open twice: nothing more is added.
    EXPECT_TRUE(model.expand("n000").isEmpty());
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(model.collapse("n000"));
        EXPECT_TRUE(model.expand("n000").isEmpty());
    }
    auto afterAgain = shapeOf(model, root);
    expectShape(afterAgain, afterFirst);

    // The next level comes with the expansion of Sub.
    EXPECT_EQ(model.expand("n000_n000"), QStringList{"n000_n000_n000_f000"});
}

TEST_F(LibraryTreeBuild, RootNeverCollapsesAndCollapsingClosesEverythingBelow) {
    model.build(root);
    EXPECT_FALSE(model.collapse("root"));
    EXPECT_EQ(model.root()->image, kTreeImageOpenFolder);
    EXPECT_TRUE(model.root()->expanded);

    model.expand("n000");
    model.expand("n000_n000");
    ASSERT_TRUE(model.collapse("n000"));
    for (const QString key : {"n000", "n000_n000"}) {
        SCOPED_TRACE(qPrintable(key));
        EXPECT_FALSE(model.node(key)->expanded);
        EXPECT_EQ(model.node(key)->image, kTreeImageClosedFolder);
    }
    EXPECT_FALSE(model.collapse("n000"));          // already closed
    EXPECT_FALSE(model.collapse("root_f000"));     // an item
    EXPECT_TRUE(model.expand("root_f000").isEmpty());
}

TEST_F(LibraryTreeBuild, RebuildStartsAfresh) {
    model.build(root);
    model.expand("n000");
    lib.folder("Library/0 First");
    model.build(root);
    EXPECT_EQ(model.node("n000")->text, "0 First");
    EXPECT_EQ(model.node("n001")->text, "A");
    EXPECT_EQ(model.node("n000_n000_n000"), nullptr);  // the third level is gone until expanded
}

TEST(LibraryTreeKeys, PositionsArePaddedToThreeDigits) {
    const std::pair<int, const char*> cases[] = {
        {0, "000"}, {7, "007"}, {9, "009"}, {10, "010"}, {42, "042"}, {99, "099"},
        {100, "100"}, {999, "999"}, {1000, "1000"}, {12345, "12345"}};
    for (const auto& [position, text] : cases) EXPECT_EQ(paddedPosition(position), text) << position;
}

TEST(LibraryTreeKeys, ManyFilesKeepDistinctKeysPastPositionNine) {
    LibraryDir lib;
    for (int i = 0; i < 12; ++i) lib.file(QStringLiteral("f%1.ppt").arg(i, 2, 10, QLatin1Char('0')));
    LibraryTreeModel model;
    model.build(lib.path());
    EXPECT_EQ(model.node("root_f009")->text, "f09");
    EXPECT_EQ(model.node("root_f011")->text, "f11");
    EXPECT_EQ(model.size(), 13);
}

TEST(LibraryTreeItems, PicturesByExtensionAndNoCompanionsOrOtherFiles) {
    LibraryDir lib;
    const struct { const char* name; int image; const char* label; } items[] = {
        {"deck.ppt", kTreeImagePpt, "deck"},          {"report.doc", kTreeImageDoc, "report"},
        {"sheet.xls", kTreeImageXls, "sheet"},        {"page.kv3", kTreeImageWeb, "page"},
        {"custom.kvp", kTreeImageKvp, "custom"},      {"photos.kv4", kTreeImagePictures, "photos"},
        {"SHOUT.PPT", kTreeImagePpt, "SHOUT"},        {"Mixed.Kv4", kTreeImagePictures, "Mixed"},
        // Dots before the extension stay in the label; only the extension goes.
        {"at.gv.land.bp10.xls", kTreeImageXls, "at.gv.land.bp10"},
        {"v1.2.ppt", kTreeImagePpt, "v1.2"},
    };
    for (const auto& item : items) lib.file(item.name, item.image == kTreeImageKvp
                                                           ? libtest::kvpFile("", "", false)
                                                           : QByteArray("x"));
    for (const char* other : {"report.ppw", "sheet.ppx", "page.pph", "deck.kvg", "notes.txt",
                              "new.pptx", "old.docx", "ppt", ".hidden.ppt", "archive.ppt.bak"})
        lib.file(other);
    lib.folder("folder.ppt");  // a folder is a folder, whatever its name

    LibraryTreeModel model;
    model.build(lib.path());
    QSet<QString> seen;
    for (const QString& key : model.root()->children) {
        const LibraryNode* n = model.node(key);
        const QString name = n->tag.mid(lib.path().size() + 1);
        seen.insert(name);
        if (name == "folder.ppt") {
            EXPECT_EQ(n->image, kTreeImageClosedFolder);
            continue;
        }
        EXPECT_EQ(model.itemFileName(key), name);
        bool listed = false;
        for (const auto& item : items)
            if (name == item.name) {
                EXPECT_EQ(n->image, item.image) << qPrintable(name);
                EXPECT_EQ(n->text, item.label) << qPrintable(name);
                listed = true;
            }
        EXPECT_TRUE(listed) << "unexpected node " << qPrintable(name);
    }
    EXPECT_EQ(seen.size(), int(std::size(items)) + 1);
    EXPECT_EQ(model.itemFileName("root"), QString());
    EXPECT_EQ(model.itemFileName(model.keyForTag(lib.at("folder.ppt"))), QString());
}

TEST(LibraryTreeOrder, FoldersAndFilesSortCaseInsensitivelyWhateverTheCreationOrder) {
    LibraryDir lib;
    for (const char* f : {"zeta", "Beta", "alpha", "Gamma"}) lib.folder(f);
    for (const char* f : {"b.ppt", "C.doc", "a.xls", "B2.ppt", "A.ppt"}) lib.file(f);
    LibraryTreeModel model;
    model.build(lib.path());
    QStringList order;
    for (const QString& key : model.root()->children) order << key + "=" + model.node(key)->text;
    // Names equal but for case ("a.xls", "A.ppt" have the text "a"/"A") are ordered by the
    // exact name, so every run gives the same keys.
    EXPECT_EQ(order, (QStringList{"n000=alpha", "n001=Beta", "n002=Gamma", "n003=zeta",
                                  "root_f000=A", "root_f001=a", "root_f002=b", "root_f003=B2",
                                  "root_f004=C"}));
}

// Entries made outside the tree after a folder was listed: the expansion gives them nodes of
// their own and no existing node changes what it stands for.
TEST(LibraryTreeIdentity, ListingChangesBetweenLoadsNeverMixUpNodes) {
    LibraryDir lib;
    lib.folder("L/A/Old");
    lib.file("L/A/Old/o.ppt");
    LibraryTreeModel model;
    model.build(lib.at("L"));
    ASSERT_EQ(model.node("n000_n000")->tag, lib.at("L/A/Old"));

    // "New" sorts before "Old": by position it would take Old's key.
    lib.folder("L/A/New");
    lib.file("L/A/New/n.ppt");
    lib.file("L/A/Old/a.ppt");  // sorts before o.ppt
    model.expand("n000");

    QSet<QString> tags;
    for (const QString& key : model.keysInTreeOrder()) {
        const LibraryNode* n = model.node(key);
        if (!n->tag.isEmpty()) {
            EXPECT_FALSE(tags.contains(n->tag)) << "two nodes for " << qPrintable(n->tag);
            tags.insert(n->tag);
        }
        if (!n->parentKey.isEmpty() && !model.node(n->parentKey)->tag.isEmpty()) {
            EXPECT_EQ(n->tag.section('/', 0, -2), model.node(n->parentKey)->tag) << qPrintable(key);
        }
    }
    EXPECT_EQ(model.node("n000_n000")->tag, lib.at("L/A/Old"));
    for (const char* path : {"L/A/New", "L/A/New/n.ppt", "L/A/Old/a.ppt", "L/A/Old/o.ppt"})
        EXPECT_FALSE(model.keyForTag(lib.at(path)).isEmpty()) << path;
    // Folders stay ahead of items under A.
    const QStringList children = model.node("n000")->children;
    ASSERT_EQ(children.size(), 2);
    EXPECT_EQ(model.node(children[0])->text, "New");
    EXPECT_EQ(model.node(children[1])->text, "Old");
}

// A link back up the library would make it contain itself: it is not listed, so expanding a whole
// branch ends. A link elsewhere is an ordinary folder.
TEST(LibraryTreeLinks, LinksUpTheTreeAreNotListedOthersAre) {
    LibraryDir lib;
    lib.folder("Shared/Decks");
    lib.file("Shared/Decks/s.ppt");
    lib.folder("L/A/B");
    ASSERT_TRUE(QFile::link(lib.at("L"), lib.at("L/A/B/to root")));
    ASSERT_TRUE(QFile::link(lib.at("L/A"), lib.at("L/A/B/to parent")));
    ASSERT_TRUE(QFile::link(lib.at("L/A/B"), lib.at("L/A/B/to self")));
    ASSERT_TRUE(QFile::link(lib.at("Shared"), lib.at("L/A/B/shared")));
    ASSERT_TRUE(QFile::link(lib.at("gone"), lib.at("L/A/B/dangling")));
    EXPECT_EQ(listLibraryFolders(lib.at("L/A/B")), QStringList{"shared"});

    LibraryTreeModel model;
    model.build(lib.at("L"));
    model.expand("n000");
    model.expand("n000_n000");
    EXPECT_TRUE(model.keyForTag(lib.at("L/A/B/shared/Decks/s.ppt")).isEmpty());  // not yet
    model.expand("n000_n000_n000");
    EXPECT_FALSE(model.keyForTag(lib.at("L/A/B/shared/Decks/s.ppt")).isEmpty());
    EXPECT_EQ(model.size(), 6);  // root, A, B, shared, Decks, s.ppt: nothing looping
}

TEST(LibraryTreeRoot, RootCaptionAndParent) {
    const struct { const char* root; const char* parent; } cases[] = {
        {"/srv/Slides/Library", "/srv/Slides/"},
        {"/Library", "/"},
        {"/", "/"},
        {"Library", "Library"},
    };
    for (const auto& c : cases) EXPECT_EQ(libraryRootParent(c.root), c.parent) << c.root;

    LibraryDir lib;
    lib.folder("Deck Store/Inner");
    LibraryTreeModel model;
    model.build(lib.at("Deck Store/"));  // a trailing "/" changes nothing
    EXPECT_EQ(model.root()->text, "Deck Store");
    EXPECT_EQ(model.node("n000")->tag, lib.at("Deck Store/Inner"));

    model.build(lib.at("missing"));  // a root that is not there shows an empty root
    EXPECT_EQ(model.root()->text, "missing");
    EXPECT_TRUE(model.root()->children.isEmpty());
}

// ---- the lifetime filter ---------------------------------------------------------------------

struct LifetimeCase {
    const char* what;
    QString start;
    QString end;
    bool remove;
    QDate today;
    bool shown;
    bool kept;
};

class LifetimeFilter : public ::testing::TestWithParam<LifetimeCase> {};

TEST_P(LifetimeFilter, ShownHiddenAndRemovedAsTheHeaderSays) {
    const LifetimeCase& c = GetParam();
    LibraryDir lib;
    lib.folder("L/Folder");
    lib.file("L/Folder/talk.kvp", libtest::kvpFile(c.start, c.end, c.remove));
    lib.file("L/root.kvp", libtest::kvpFile(c.start, c.end, c.remove));
    lib.file("L/root.kvp.kvg", "sheet");  // only the presentation itself is ever removed
    // The removal the header asks for is made whatever the access level: the show's author
    // asked for it.
    LibraryTreeModel model;
    model.setToday([&] { return c.today; });
    model.build(lib.at("L"));
    // The same verdict in the root and one level down.
    EXPECT_EQ(!model.keyForTag(lib.at("L/root.kvp")).isEmpty(), c.shown);
    EXPECT_EQ(!model.keyForTag(lib.at("L/Folder/talk.kvp")).isEmpty(), c.shown);
    EXPECT_EQ(lib.exists("L/root.kvp"), c.kept);
    EXPECT_EQ(lib.exists("L/Folder/talk.kvp"), c.kept);
    EXPECT_TRUE(lib.exists("L/root.kvp.kvg"));
}

const QDate k14Mar2024(2024, 3, 14), k15Mar2024(2024, 3, 15), k16Mar2024(2024, 3, 16),
    k1Jan2025(2025, 1, 1);

INSTANTIATE_TEST_SUITE_P(
    Table, LifetimeFilter,
    ::testing::Values(
        LifetimeCase{"day before the start, removal asked: hidden, kept", "15032024", "31122024", true, k14Mar2024, false, true},
        LifetimeCase{"a year before the start", "15032024", "31122024", false, QDate(2023, 6, 1), false, true},
        LifetimeCase{"the start day is inside", "15032024", "31122024", true, k15Mar2024, true, true},
        LifetimeCase{"the end day is inside", "01012024", "15032024", true, k15Mar2024, true, true},
        LifetimeCase{"day after the end, kept when not asked", "01012024", "15032024", false, k16Mar2024, false, true},
        LifetimeCase{"day after the end, removed when asked", "01012024", "15032024", true, k16Mar2024, false, false},
        LifetimeCase{"next year, removed when asked", "01012024", "15032024", true, k1Jan2025, false, false},
        LifetimeCase{"next month, kept when not asked", "01012024", "15032024", false, QDate(2024, 4, 1), false, true},
        LifetimeCase{"no lifetime at all", "", "", true, k15Mar2024, true, true},
        LifetimeCase{"an end but no start: no lifetime", "", "01012000", true, k15Mar2024, true, true},
        LifetimeCase{"a start of seven characters: no lifetime", "1503202", "01012000", true, k15Mar2024, true, true},
        LifetimeCase{"a start and no end never expires", "01012020", "", true, k1Jan2025, true, true},
        LifetimeCase{"a start and a short end never expires", "01012020", "1503", true, k1Jan2025, true, true},
        LifetimeCase{"a start and no end is still hidden before it", "15032024", "", true, k14Mar2024, false, true}),
    [](const ::testing::TestParamInfo<LifetimeCase>& info) {
        QString name = QString::fromLatin1(info.param.what);
        for (QChar& ch : name)
            if (!ch.isLetterOrNumber()) ch = '_';
        return name.toStdString();
    });

// A head that cannot be trusted is never a reason to hide or delete a user's file. Each case
// damages a presentation that, read as written, would be removed today.
TEST(LifetimeFilterDamaged, DamagedHeadsAreShownAndKept) {
    const QString start = "01012020";
    const QByteArray good = libtest::kvpFile(start, "31122020", true);
    const int endLength = libtest::endDateLengthOffset(start);
    const struct { const char* what; std::function<QByteArray()> bytes; } cases[] = {
        {"empty file", [] { return QByteArray(); }},
        {"shorter than the block length field", [&] { return good.left(3); }},
        {"cut inside the header", [&] { return good.left(300); }},
        {"cut just after the dates", [&] { return good.left(endLength + 2 + 8 + 2); }},
        {"block length of 0", [&] { QByteArray b = good; libtest::putInt32At(b, 0, 0); return b; }},
        {"negative block length", [&] { QByteArray b = good; libtest::putInt32At(b, 0, -1000); return b; }},
        {"block length past the file", [&] { QByteArray b = good; libtest::putInt32At(b, 0, good.size() + 1); return b; }},
        {"end date length past the file", [&] { QByteArray b = good; libtest::putInt16At(b, endLength, 30000); return b; }},
        {"negative end date length", [&] { QByteArray b = good; libtest::putInt16At(b, endLength, -2); return b; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LibraryDir lib;
        lib.file("bad.kvp", c.bytes());
        LibraryTreeModel model;
        model.setToday([] { return QDate(2024, 3, 15); });
        model.build(lib.path());
        EXPECT_FALSE(model.keyForTag(lib.at("bad.kvp")).isEmpty());
        EXPECT_TRUE(lib.exists("bad.kvp"));
    }

    // The undamaged original is removed that day: the cases above test what they claim.
    LibraryDir lib;
    lib.file("good.kvp", good);
    LibraryTreeModel model;
    model.setToday([] { return QDate(2024, 3, 15); });
    model.build(lib.path());
    EXPECT_FALSE(lib.exists("good.kvp"));
}

TEST(LifetimeFilterExpansion, ExpiredPresentationsDeeperDownGoWhenTheirFolderIsListed) {
    LibraryDir lib;
    lib.folder("L/A/Deep");
    lib.file("L/A/Deep/gone.kvp", libtest::kvpFile("01012020", "31122020", true));
    lib.file("L/A/Deep/hidden.kvp", libtest::kvpFile("01012020", "31122020", false));
    lib.file("L/A/Deep/later.kvp", libtest::kvpFile("01012020", "31122030", true));
    LibraryTreeModel model;
    model.setToday([] { return QDate(2024, 3, 15); });
    model.build(lib.at("L"));
    EXPECT_TRUE(lib.exists("L/A/Deep/gone.kvp"));  // three levels down: not listed yet

    model.expand("n000");
    EXPECT_FALSE(lib.exists("L/A/Deep/gone.kvp"));
    EXPECT_TRUE(lib.exists("L/A/Deep/hidden.kvp"));
    EXPECT_TRUE(model.keyForTag(lib.at("L/A/Deep/hidden.kvp")).isEmpty());
    // Hidden entries spend their positions: "later" keeps the key of its place in the listing.
    EXPECT_EQ(model.keyForTag(lib.at("L/A/Deep/later.kvp")), "n000_n000_f002");
}

}  // namespace
