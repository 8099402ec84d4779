#pragma once
// The library tree as data: the nodes under the library root with their keys, texts, tags and
// pictures, filled from disk two levels deep and one level further on every first expansion,
// and the lifetime filter that keeps custom presentations out of sight before their start and
// after their end. No widget here: the tree widget (librarytreewidget.h) only mirrors this model.
//
// Keys are positional ("n000", "n000_n001", "root_f002") and never renumbered, so listings are
// sorted in one stable order (case-insensitive by name, then by exact name) and a node's path on
// disk, its tag, is what identifies it: a path is never given two nodes.
#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace tv {

// The picture of a node, numbered as the tree's image list is. Other windows tell node kinds
// apart by these numbers (1 and 4 are folders, the others items).
enum TreeImage : int {
    kTreeImageClosedFolder = 1,
    kTreeImagePpt = 2,
    kTreeImageDoc = 3,
    kTreeImageOpenFolder = 4,
    kTreeImageXls = 5,
    kTreeImageWeb = 6,      // ".kv3" web capture presentation
    kTreeImagePointer = 7,  // in the list, given to no node
    kTreeImageKvp = 8,      // custom presentation
    kTreeImagePictures = 9, // ".kv4" picture presentation
};
constexpr int kTreeImageCount = 9;

inline bool isFolderImage(int image) {
    return image == kTreeImageClosedFolder || image == kTreeImageOpenFolder;
}

// The image of a file by its last four characters in any letter case: 2 ".ppt", 8 ".kvp",
// 3 ".doc", 5 ".xls", 6 ".kv3", 9 ".kv4"; 1 for anything else.
int getFilePic(const QString& fileName);

// True for the six kinds of library item; the companions (".ppw", ".ppx", ".pph", ".kvg") and
// every other file are not items and never get a node.
bool isLibraryItemName(const QString& fileName);

// A position as keys write it: at least three digits, leading zeros ("007", "042", "1000").
QString paddedPosition(int position);

// The folders and the item files directly inside `folder`, by name only, in the tree's order:
// case-insensitive by name, ties (names differing only in case) by exact name. Hidden entries
// (names starting with ".") are left out, and so are links to the folder itself or to a folder
// above it. A folder that cannot be read lists nothing.
QStringList listLibraryFolders(const QString& folder);
QStringList listLibraryItems(const QString& folder);

// `folder` + "/" + `name`, with exactly one "/" between them (also for the file-system root).
QString joinLibraryPath(const QString& folder, const QString& name);

// The folder above a library root, up to and including its last "/": "/srv/slides/" for
// "/srv/slides/Library", "/" for "/" (a root without any "/" is its own parent).
QString libraryRootParent(const QString& treeRoot);

// What the lifetime filter made of a custom presentation.
enum class LibraryLifetime {
    Shown,          // inside its lifetime, no lifetime, or a header that cannot be trusted
    BeforeStart,    // hidden, kept on disk
    Expired,        // hidden, kept on disk (it does not ask to be removed)
    ExpiredRemove,  // hidden; its header asks for it to be removed, and it is when it is listed
};

// Judges the ".kvp" file at `path` against `today` by the one lifetime rule of custom
// presentations (document/lifetime.h). Reads only the head of the file, within its bounds: a
// file that cannot be read, or whose head is damaged, is shown and never removed.
LibraryLifetime judgeCustomPresentation(const QString& path, const QDate& today);

struct LibraryNode {
    QString key;
    QString text;
    QString tag;        // full path on disk; empty for the root
    int image = kTreeImageClosedFolder;
    bool expanded = false;
    QString parentKey;  // empty for the root
    QStringList children;  // keys: the folders, then the items, each in the listing order
    int folderCount = 0;   // how many of the children are folders

    bool isFolder() const { return isFolderImage(image); }
    bool isRoot() const { return parentKey.isEmpty(); }
};

class LibraryTreeModel {
public:
    static inline const QString kRootKey = QStringLiteral("root");

    LibraryTreeModel();

    // The day the lifetime filter compares with; the local date unless a test fixes it.
    void setToday(std::function<QDate()> today);

    // Clears the model and fills it from `treeRoot`: the root (expanded, open-folder image), its
    // folders and items, and the folders and items of each of its folders. The root's text is the
    // folder's own name (the whole path when it has none, as "/").
    void build(const QString& treeRoot);

    // Expands a closed folder: gives it the open-folder image and loads one level more, the
    // contents of each of its folders, so each shows whether it can be expanded. Only entries
    // that have no node yet are added. Returns the keys added, parents before their children.
    // Does nothing for an item or a folder already expanded.
    QStringList expand(const QString& key);

    // Collapses an expanded folder: it and every folder below it get the closed-folder image and
    // are marked not expanded; no node is removed. The root never collapses (false, unchanged).
    // Returns true when the node was collapsed.
    bool collapse(const QString& key);

    // Adds one node under `parentKey`. Refused (false) when the parent is unknown, the key is
    // taken, or, for a non-empty tag, another node already stands for that path.
    bool addNode(const QString& parentKey, const QString& key, const QString& text, int image,
                 const QString& tag);

    const LibraryNode* node(const QString& key) const;
    const LibraryNode* root() const { return node(kRootKey); }
    // The key of the node that stands for a path on disk; empty when none does.
    QString keyForTag(const QString& tag) const;
    // Every key in tree order (depth first, each node before its children).
    QStringList keysInTreeOrder() const;
    int size() const { return int(nodes_.size()); }
    QString treeRoot() const { return treeRoot_; }

    // The item's own file name as it is on disk (taken from the tag, with its real letter case
    // and extension); empty for a folder or the root.
    QString itemFileName(const QString& key) const;

    bool building() const { return building_; }

private:
    void clear();
    void addFolder(const QString& parentKey, const QString& folderPath);
    void addChild(const QString& parentKey, const QString& folderPath);
    void collapseBelow(LibraryNode& n);

    QHash<QString, LibraryNode> nodes_;
    QHash<QString, QString> keyByTag_;
    QString treeRoot_;
    std::function<QDate()> today_;
    bool building_ = false;
    QStringList* added_ = nullptr;  // collects the keys added by the running expansion
};

}  // namespace tv
