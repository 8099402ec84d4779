#include "library/librarytree.h"

#include "document/kvp_file.h"
#include "document/lifetime.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace tv {

namespace {

const QString kFolderSeparator = QStringLiteral("_n");
const QString kItemSeparator = QStringLiteral("_f");

// Case-insensitive by name; names equal but for case by their exact text, so the order is total
// and the same on every run whatever order the file system returns.
bool libraryOrder(const QString& a, const QString& b) {
    const int c = QString::compare(a, b, Qt::CaseInsensitive);
    if (c != 0) return c < 0;
    return QString::compare(a, b, Qt::CaseSensitive) < 0;
}

QStringList sortedEntries(const QString& folder, QDir::Filters filters) {
    if (folder.isEmpty()) return {};
    QDir dir(folder);
    QStringList names = dir.entryList(filters | QDir::NoDotAndDotDot, QDir::NoSort);
    std::sort(names.begin(), names.end(), libraryOrder);
    return names;
}

// The name a node is ordered by: its file or folder name on disk.
QString entryName(const LibraryNode& n) {
    if (n.tag.isEmpty()) return n.text;
    return n.tag.mid(n.tag.lastIndexOf(QLatin1Char('/')) + 1);
}

QString cleanRoot(const QString& treeRoot) {
    if (treeRoot.isEmpty()) return treeRoot;
    return QDir::cleanPath(treeRoot);
}

}  // namespace

int getFilePic(const QString& fileName) {
    const QString ext = fileName.right(4).toLower();
    if (ext == QLatin1String(".ppt")) return kTreeImagePpt;
    if (ext == QLatin1String(".kvp")) return kTreeImageKvp;
    if (ext == QLatin1String(".doc")) return kTreeImageDoc;
    if (ext == QLatin1String(".xls")) return kTreeImageXls;
    if (ext == QLatin1String(".kv3")) return kTreeImageWeb;
    if (ext == QLatin1String(".kv4")) return kTreeImagePictures;
    return kTreeImageClosedFolder;
}

bool isLibraryItemName(const QString& fileName) {
    return getFilePic(fileName) != kTreeImageClosedFolder;
}

QString paddedPosition(int position) {
    return QStringLiteral("%1").arg(position, 3, 10, QLatin1Char('0'));
}

QStringList listLibraryFolders(const QString& folder) {
    QStringList names = sortedEntries(folder, QDir::Dirs);
    // A link to this folder or to one above it would nest the library in itself without end
    // (expanding a whole branch would never finish): such links are not listed.
    QString here;
    names.removeIf([&](const QString& name) {
        const QFileInfo info(joinLibraryPath(folder, name));
        if (!info.isSymLink()) return false;
        if (here.isEmpty()) here = QFileInfo(folder).canonicalFilePath();
        const QString target = info.canonicalFilePath();
        return target.isEmpty() || target == QLatin1String("/") || here == target ||
               here.startsWith(target + QLatin1Char('/'));
    });
    return names;
}

QStringList listLibraryItems(const QString& folder) {
    QStringList names = sortedEntries(folder, QDir::Files);
    names.removeIf([](const QString& n) { return !isLibraryItemName(n); });
    return names;
}

QString joinLibraryPath(const QString& folder, const QString& name) {
    if (folder.endsWith(QLatin1Char('/'))) return folder + name;
    return folder + QLatin1Char('/') + name;
}

QString libraryRootParent(const QString& treeRoot) {
    const qsizetype slash =
        std::max(treeRoot.lastIndexOf(QLatin1Char('/')), treeRoot.lastIndexOf(QLatin1Char('\\')));
    if (slash < 0) return treeRoot;
    return treeRoot.left(slash + 1);
}

LibraryLifetime judgeCustomPresentation(const QString& path, const QDate& today) {
    const std::optional<HeaderProbe> probe = readPresentationHeader(path);
    if (!probe) return LibraryLifetime::Shown;
    const PresentationHeader& h = probe->header;
    switch (judgeLifetime(h.startDate, h.endDate, today)) {
    case LifetimeVerdict::BeforeStart: return LibraryLifetime::BeforeStart;
    case LifetimeVerdict::AfterEnd:
        return h.removeWhenExpired ? LibraryLifetime::ExpiredRemove : LibraryLifetime::Expired;
    case LifetimeVerdict::Inside: break;
    }
    return LibraryLifetime::Shown;
}

LibraryTreeModel::LibraryTreeModel() : today_([] { return QDate::currentDate(); }) {}

void LibraryTreeModel::setToday(std::function<QDate()> today) {
    today_ = today ? std::move(today) : std::function<QDate()>([] { return QDate::currentDate(); });
}

void LibraryTreeModel::clear() {
    nodes_.clear();
    keyByTag_.clear();
}

bool LibraryTreeModel::addNode(const QString& parentKey, const QString& key, const QString& text,
                               int image, const QString& tag) {
    auto parent = nodes_.find(parentKey);
    if (parent == nodes_.end() || key.isEmpty() || nodes_.contains(key)) return false;
    if (!tag.isEmpty() && keyByTag_.contains(tag)) return false;

    LibraryNode n;
    n.key = key;
    n.text = text;
    n.tag = tag;
    n.image = image;
    n.parentKey = parentKey;

    // Folders stay ahead of items under every node, each kind in the listing order, also when
    // an entry turns up after its folder was first listed. Listings arrive sorted, so the search
    // from the end stops at once but for such late entries.
    QStringList& siblings = parent->children;
    const bool folder = isFolderImage(image);
    const qsizetype first = folder ? 0 : parent->folderCount;
    qsizetype at = folder ? parent->folderCount : siblings.size();
    const QString name = entryName(n);
    while (at > first && libraryOrder(name, entryName(*nodes_.constFind(siblings[at - 1])))) --at;
    siblings.insert(at, key);
    if (folder) ++parent->folderCount;

    nodes_.insert(key, n);
    if (!tag.isEmpty()) keyByTag_.insert(tag, key);
    if (added_) added_->append(key);
    return true;
}

// A positional key for entry `position` of a listing of `count` entries. When the listing
// changed since the node's first loading, the positional key may belong to another entry by
// now; the entry then takes the first free position past the listing, so it still gets a node
// of its own and no node ever changes what it stands for.
static QString freeKey(const QHash<QString, LibraryNode>& nodes, const QString& prefix,
                       int position, int count) {
    QString key = prefix + paddedPosition(position);
    for (int p = count; nodes.contains(key); ++p) key = prefix + paddedPosition(p);
    return key;
}

void LibraryTreeModel::addFolder(const QString& parentKey, const QString& folderPath) {
    const QStringList folders = listLibraryFolders(folderPath);
    for (int i = 0; i < folders.size(); ++i) {
        const QString path = joinLibraryPath(folderPath, folders[i]);
        if (keyByTag_.contains(path)) continue;
        addNode(parentKey, freeKey(nodes_, parentKey + kFolderSeparator, i, int(folders.size())),
                folders[i], kTreeImageClosedFolder, path);
    }
    addChild(parentKey, folderPath);
}

void LibraryTreeModel::addChild(const QString& parentKey, const QString& folderPath) {
    const QStringList files = listLibraryItems(folderPath);
    const QDate today = today_();
    for (int i = 0; i < files.size(); ++i) {
        const QString& name = files[i];
        const QString path = joinLibraryPath(folderPath, name);
        if (keyByTag_.contains(path)) continue;
        if (getFilePic(name) == kTreeImageKvp) {
            const LibraryLifetime verdict = judgeCustomPresentation(path, today);
            // Only the presentation itself goes; a failure leaves it on disk, out of the tree,
            // and the next listing of its folder tries again.
            if (verdict == LibraryLifetime::ExpiredRemove) QFile::remove(path);
            if (verdict != LibraryLifetime::Shown) continue;
        }
        addNode(parentKey, freeKey(nodes_, parentKey + kItemSeparator, i, int(files.size())),
                name.left(name.size() - 4), getFilePic(name), path);
    }
}

void LibraryTreeModel::build(const QString& treeRoot) {
    building_ = true;
    clear();
    treeRoot_ = cleanRoot(treeRoot);

    LibraryNode r;
    r.key = kRootKey;
    r.text = treeRoot_.mid(treeRoot_.lastIndexOf(QLatin1Char('/')) + 1);
    if (r.text.isEmpty()) r.text = treeRoot_;
    r.image = kTreeImageClosedFolder;
    nodes_.insert(kRootKey, r);

    const QStringList folders = listLibraryFolders(treeRoot_);
    for (int i = 0; i < folders.size(); ++i) {
        const QString path = joinLibraryPath(treeRoot_, folders[i]);
        const QString key = QStringLiteral("n") + paddedPosition(i);
        if (!addNode(kRootKey, key, folders[i], kTreeImageClosedFolder, path)) continue;
        addFolder(key, path);
    }
    addChild(kRootKey, treeRoot_);

    expand(kRootKey);  // while building: the open-folder picture, nothing loaded
    building_ = false;
}

QStringList LibraryTreeModel::expand(const QString& key) {
    auto it = nodes_.find(key);
    if (it == nodes_.end() || it->image != kTreeImageClosedFolder) return {};
    it->image = kTreeImageOpenFolder;
    it->expanded = true;
    if (building_) return {};

    const QString folder = it->isRoot() ? treeRoot_ : it->tag;
    QStringList added;
    added_ = &added;
    const QStringList folders = listLibraryFolders(folder);
    for (int i = 0; i < folders.size(); ++i) {
        const QString path = joinLibraryPath(folder, folders[i]);
        QString childKey = keyForTag(path);
        if (childKey.isEmpty()) {
            // A folder made since this node was listed: it gets its node now.
            childKey = freeKey(nodes_, key + kFolderSeparator, i, int(folders.size()));
            if (!addNode(key, childKey, folders[i], kTreeImageClosedFolder, path)) continue;
        } else if (nodes_.value(childKey).parentKey != key) {
            continue;
        }
        addFolder(childKey, path);
    }
    added_ = nullptr;
    return added;
}

void LibraryTreeModel::collapseBelow(LibraryNode& n) {
    for (const QString& childKey : n.children) {
        auto child = nodes_.find(childKey);
        if (child == nodes_.end() || !child->isFolder()) continue;
        collapseBelow(*child);
        child->expanded = false;
        child->image = kTreeImageClosedFolder;
    }
}

bool LibraryTreeModel::collapse(const QString& key) {
    auto it = nodes_.find(key);
    if (it == nodes_.end() || it->image != kTreeImageOpenFolder || it->isRoot()) return false;
    it->image = kTreeImageClosedFolder;
    it->expanded = false;
    collapseBelow(*it);
    return true;
}

const LibraryNode* LibraryTreeModel::node(const QString& key) const {
    auto it = nodes_.constFind(key);
    return it == nodes_.constEnd() ? nullptr : &*it;
}

QString LibraryTreeModel::keyForTag(const QString& tag) const {
    return keyByTag_.value(tag);
}

QStringList LibraryTreeModel::keysInTreeOrder() const {
    QStringList out;
    if (!nodes_.contains(kRootKey)) return out;
    std::vector<QString> stack{kRootKey};
    while (!stack.empty()) {
        const QString key = stack.back();
        stack.pop_back();
        out.append(key);
        const LibraryNode& n = *nodes_.constFind(key);
        for (auto c = n.children.crbegin(); c != n.children.crend(); ++c) stack.push_back(*c);
    }
    return out;
}

QString LibraryTreeModel::itemFileName(const QString& key) const {
    const LibraryNode* n = node(key);
    if (!n || n->isFolder() || n->tag.isEmpty()) return {};
    return QFileInfo(n->tag).fileName();
}

}  // namespace tv
