#include "library/librarytreewidget.h"

#include "library/treeimages.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

namespace tv {

namespace {

// Clears a flag on the way out, whatever path the handler takes.
class FlagScope {
public:
    explicit FlagScope(bool& flag) : flag_(flag) { flag_ = true; }
    ~FlagScope() { flag_ = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& flag_;
};

}  // namespace

LibraryTreeWidget::LibraryTreeWidget(QWidget* parent) : QTreeWidget(parent) {
    setColumnCount(1);
    setHeaderHidden(true);
    setRootIsDecorated(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setMouseTracking(true);
    setAcceptDrops(true);
    setDragEnabled(false);  // drags are started by the tree itself, for item nodes only
    header()->setStretchLastSection(true);
    for (int i = 1; i <= kTreeImageCount; ++i) icons_[std::size_t(i)] = treeImageIcon(i);

    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) { onItemExpanded(item); });
    connect(this, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) { onItemCollapsed(item); });
    connect(this, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item, int) { nodeClick(keyOf(item)); });
    // The import buttons follow the highlighted node, however it came to be highlighted: a
    // click, the keys, a rebuild that keeps the view, a new folder, a drag that puts it back.
    connect(this, &QTreeWidget::itemSelectionChanged, this, [this] { followHighlight(); });
}

const LibraryNode* LibraryTreeWidget::highlightedNode() const {
    const QList<QTreeWidgetItem*> highlighted = selectedItems();
    return highlighted.isEmpty() ? nullptr : model_.node(keyOf(highlighted.first()));
}

void LibraryTreeWidget::followHighlight() {
    const LibraryNode* n = highlightedNode();
    if (host_) host_->setImportButtonsEnabled(n && n->isFolder());
}

QString LibraryTreeWidget::keyOf(const QTreeWidgetItem* item) {
    return item ? item->data(0, kKeyRole).toString() : QString();
}

QTreeWidgetItem* LibraryTreeWidget::makeItem(const LibraryNode& node) {
    auto* item = new QTreeWidgetItem(QStringList{node.text});
    item->setData(0, kKeyRole, node.key);
    item->setIcon(0, icons_[std::size_t(node.image)]);
    return item;
}

// Adds widget items for nodes the model has just added (parents before their children). Each
// goes where the model put it among the siblings that already have items.
void LibraryTreeWidget::addItems(const QStringList& keys) {
    for (const QString& key : keys) {
        const LibraryNode* n = model_.node(key);
        if (!n || items_.contains(key)) continue;
        QTreeWidgetItem* parentItem = items_.value(n->parentKey);
        const LibraryNode* parent = model_.node(n->parentKey);
        if (!parentItem || !parent) continue;
        int at = 0;
        for (const QString& sibling : parent->children) {
            if (sibling == key) break;
            if (items_.contains(sibling)) ++at;
        }
        QTreeWidgetItem* item = makeItem(*n);
        parentItem->insertChild(at, item);
        items_.insert(key, item);
    }
}

// Brings the pictures and the expanded state of a node and everything below it in line with the
// model.
void LibraryTreeWidget::refreshSubtree(const QString& key) {
    const LibraryNode* n = model_.node(key);
    QTreeWidgetItem* item = items_.value(key);
    if (!n || !item) return;
    item->setIcon(0, icons_[std::size_t(n->image)]);
    if (n->isFolder() && item->isExpanded() != n->expanded) item->setExpanded(n->expanded);
    for (const QString& child : n->children) refreshSubtree(child);
}

void LibraryTreeWidget::buildTree(const QString& treeRoot) {
    {
        FlagScope sync(syncing_);
        clear();
        items_.clear();

        model_.build(treeRoot);
        const QStringList keys = model_.keysInTreeOrder();
        if (!keys.isEmpty()) {
            QTreeWidgetItem* rootItem = makeItem(*model_.root());
            addTopLevelItem(rootItem);
            items_.insert(LibraryTreeModel::kRootKey, rootItem);
            addItems(keys.mid(1));
            rootItem->setExpanded(true);
        }
    }
    // Nothing is highlighted in a tree built afresh.
    followHighlight();
}

void LibraryTreeWidget::onItemExpanded(QTreeWidgetItem* item) {
    if (syncing_) return;
    const QString key = keyOf(item);
    FlagScope exp(expanding_);
    FlagScope sync(syncing_);
    const QStringList added = model_.expand(key);
    addItems(added);
    refreshSubtree(key);
    if (host_) host_->requestHoverReset();
}

void LibraryTreeWidget::onItemCollapsed(QTreeWidgetItem* item) {
    if (syncing_) return;
    const QString key = keyOf(item);
    FlagScope exp(expanding_);
    FlagScope sync(syncing_);
    // The root refuses to collapse: it is opened again at once and keeps its picture.
    model_.collapse(key);
    refreshSubtree(key);
    if (host_) host_->requestHoverReset();
}

void LibraryTreeWidget::nodeClick(const QString& key) {
    if (opening_) return;
    const LibraryNode* n = model_.node(key);
    if (!n || n->isFolder()) return;

    const QString path = n->tag;
    FlagScope busy(opening_);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    if (host_) host_->enableControls(false);
    if (opener_) opener_->openPPT(path);
    if (host_) host_->enableControls(true);
    QGuiApplication::restoreOverrideCursor();
}

QString LibraryTreeWidget::selectedKey() const {
    return keyOf(currentItem());
}

QString LibraryTreeWidget::selectedTag() const {
    const LibraryNode* n = model_.node(selectedKey());
    return n ? n->tag : QString();
}

bool LibraryTreeWidget::selectTag(const QString& path) {
    QTreeWidgetItem* item = items_.value(model_.keyForTag(path));
    if (!item) return false;
    setCurrentItem(item);
    scrollToItem(item);
    return true;
}

void LibraryTreeWidget::clearItemHighlight() {
    const LibraryNode* n = highlightedNode();
    if (!n || n->isFolder()) return;
    setCurrentItem(nullptr);
    clearSelection();
}

QString LibraryTreeWidget::keyAt(const QPoint& viewportPos) const {
    return keyOf(itemAt(viewportPos));
}

void LibraryTreeWidget::mousePressEvent(QMouseEvent* event) {
    if (expanding_) return;
    dragKey_ = keyAt(event->position().toPoint());
    pressPos_ = event->position().toPoint();
    highlightBeforePress_ = selectedKey();
    if (event->button() == Qt::RightButton) {
        if (dragKey_.isEmpty()) return;
        // The node is chosen as by a click (the import buttons follow it), and opens nothing.
        setCurrentItem(items_.value(dragKey_));
        if (popupHandler_) popupHandler_(dragKey_, event->globalPosition().toPoint());
        return;
    }
    QTreeWidget::mousePressEvent(event);
}

void LibraryTreeWidget::mouseMoveEvent(QMouseEvent* event) {
    if (host_) host_->requestHoverReset();
    if (expanding_) return;
    const LibraryNode* n = model_.node(dragKey_);
    if ((event->buttons() & Qt::LeftButton) && n && !n->isFolder() &&
        (event->position().toPoint() - pressPos_).manhattanLength() >= QApplication::startDragDistance()) {
        // Read what the drag needs of the node now: selecting the item can run other work (an
        // item opening, a tree rebuilt) that leaves the node pointer behind.
        const QString key = dragKey_;
        const QPixmap picture = icons_[std::size_t(n->image)].pixmap(32, 32);
        setCurrentItem(items_.value(key));
        if (!model_.node(key)) return;
        auto* drag = new QDrag(this);
        auto* mime = new QMimeData;
        mime->setData(kNodeMimeType, key.toUtf8());
        drag->setMimeData(mime);
        drag->setPixmap(picture);
        pendingDrop_.reset();
        drag->exec(Qt::MoveAction);
        setDropTarget(QString());
        // A drag opens nothing: the highlight goes back to the node it was on before the press
        // (the item the bank shows), whatever the drag ended on. A drop on the tree then does what
        // it does (a drop on the item itself selects and opens it).
        if (!highlightBeforePress_.isEmpty() && items_.value(highlightBeforePress_))
            setCurrentItem(items_.value(highlightBeforePress_));
        else
            setCurrentItem(nullptr);
        // The move runs once the drag has ended, outside its event loop and outside this
        // handler, so the tree it rebuilds is never the one this handler is still using.
        if (pendingDrop_) {
            // Copies by name, not a structured binding: clang before 16 cannot capture one.
            const QString dragged = pendingDrop_->first, target = pendingDrop_->second;
            pendingDrop_.reset();
            const auto handler = dropHandler_;
            QMetaObject::invokeMethod(this, [handler, dragged, target] {
                if (handler) handler(dragged, target);
            }, Qt::QueuedConnection);
        }
        return;
    }
    QTreeWidget::mouseMoveEvent(event);
}

void LibraryTreeWidget::setDropTarget(const QString& key) {
    if (key == dropTarget_) return;
    if (QTreeWidgetItem* old = items_.value(dropTarget_)) old->setBackground(0, QBrush());
    dropTarget_ = key;
    if (QTreeWidgetItem* item = items_.value(key)) item->setBackground(0, palette().highlight().color().lighter(160));
}

void LibraryTreeWidget::dragEnterEvent(QDragEnterEvent* event) {
    if (expanding_ || event->source() != this || !event->mimeData()->hasFormat(kNodeMimeType)) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
}

void LibraryTreeWidget::dragMoveEvent(QDragMoveEvent* event) {
    if (expanding_ || event->source() != this || !event->mimeData()->hasFormat(kNodeMimeType)) {
        event->ignore();
        return;
    }
    const QString key = keyAt(event->position().toPoint());
    const QString dragged = QString::fromUtf8(event->mimeData()->data(kNodeMimeType));
    const LibraryNode* n = model_.node(key);
    // Only folders are drop targets; the item itself takes a drop as a click.
    setDropTarget(n && n->isFolder() ? key : QString());
    if ((n && n->isFolder()) || key == dragged) event->acceptProposedAction();
    else event->ignore();
}

void LibraryTreeWidget::dragLeaveEvent(QDragLeaveEvent* event) {
    setDropTarget(QString());
    event->accept();
}

void LibraryTreeWidget::dropEvent(QDropEvent* event) {
    const QString dragged = QString::fromUtf8(event->mimeData()->data(kNodeMimeType));
    const QString target = keyAt(event->position().toPoint());
    setDropTarget(QString());
    if (expanding_ || event->source() != this || dragged.isEmpty() || target.isEmpty()) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
    dragKey_.clear();
    pendingDrop_ = std::make_pair(dragged, target);  // acted on when the drag has ended
}

bool LibraryTreeWidget::expandTag(const QString& path) {
    const QString key = model_.keyForTag(path);
    QTreeWidgetItem* item = items_.value(key);
    if (!item) return path == model_.treeRoot();
    std::vector<QTreeWidgetItem*> chain;
    for (QTreeWidgetItem* i = item; i; i = i->parent()) chain.push_back(i);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const LibraryNode* n = model_.node(keyOf(*it));
        if (n && n->isFolder() && !(*it)->isExpanded()) (*it)->setExpanded(true);
    }
    return true;
}

void LibraryTreeWidget::rebuildKeepingView(const QString& selectPath) {
    QStringList open;
    for (auto it = items_.constBegin(); it != items_.constEnd(); ++it) {
        const LibraryNode* n = model_.node(it.key());
        if (n && n->isFolder() && !n->isRoot() && it.value()->isExpanded()) open << n->tag;
    }
    std::sort(open.begin(), open.end(), [](const QString& a, const QString& b) { return a.size() < b.size(); });
    const QString root = model_.treeRoot();
    buildTree(root);
    for (const QString& tag : open) expandTag(tag);
    if (selectPath.isEmpty() || !selectPath.startsWith(root + QLatin1Char('/'))) return;
    // The folders on the way down are opened, which loads the level below each.
    const QStringList steps = selectPath.mid(root.size() + 1).split(QLatin1Char('/'));
    QString path = root;
    QString best;
    for (int i = 0; i < steps.size(); ++i) {
        path += QLatin1Char('/') + steps[i];
        if (!items_.contains(model_.keyForTag(path))) break;
        best = path;
        if (i + 1 < steps.size()) expandTag(path);
    }
    if (best.isEmpty()) setCurrentItem(items_.value(LibraryTreeModel::kRootKey));
    else selectTag(best);
}

void LibraryTreeWidget::keyPressEvent(QKeyEvent* event) {
    QTreeWidget::keyPressEvent(event);
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        const QString key = selectedKey();
        if (!key.isEmpty()) nodeClick(key);
    }
}

}  // namespace tv
