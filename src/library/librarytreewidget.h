#pragma once
// The library tree panel: a QTreeWidget that shows a LibraryTreeModel. Each widget item carries
// its node's key; every handler works from that key and the node's tag (its path on disk),
// never from the caption.
#include "library/librarytree.h"
#include "library/librarytreehost.h"

#include <QHash>
#include <QIcon>
#include <QTreeWidget>
#include <array>
#include <functional>
#include <optional>
#include <utility>

namespace tv {

class LibraryTreeWidget : public QTreeWidget {
public:
    static constexpr int kKeyRole = Qt::UserRole + 1;

    explicit LibraryTreeWidget(QWidget* parent = nullptr);

    void setHost(LibraryTreeHost* host) { host_ = host; }
    void setOpener(LibraryItemOpener* opener) { opener_ = opener; }
    // The day the lifetime filter compares with (tests fix it).
    void setToday(std::function<QDate()> today) { model_.setToday(std::move(today)); }

    // Rebuilds the whole tree from `treeRoot`: two levels deep, the root expanded, nothing
    // highlighted. The import buttons are on while a folder is highlighted, off otherwise.
    void buildTree(const QString& treeRoot);

    const LibraryTreeModel& libraryModel() const { return model_; }

    QTreeWidgetItem* itemForKey(const QString& key) const { return items_.value(key); }
    static QString keyOf(const QTreeWidgetItem* item);
    QString selectedKey() const;
    QString selectedTag() const;
    // Selects (and scrolls to) the node that stands for `path`; false when none does.
    bool selectTag(const QString& path);
    // The bank shows no item any more: an item's highlight goes with it, so the tree never
    // highlights an item the bank does not show. A highlighted folder stays.
    void clearItemHighlight();

    // A click on a node: an item is opened.
    // A click that arrives while an item is still opening is ignored. (A double click gives one
    // click signal, so it opens an item once.)
    void nodeClick(const QString& key);

    // True while an expansion or a collapse is being handled; drag and mouse handlers ignore
    // their events meanwhile.
    bool expanding() const { return expanding_; }

    // Rebuilds the tree from its root and opens again the folders that were open, then selects
    // the node of `selectTag` (or, when it has none, of the nearest folder above it).
    void rebuildKeepingView(const QString& selectPath = {});
    // Expands the folder node of a path (and the folders above it); false when it has no node.
    bool expandTag(const QString& path);

    // A right-button press on a node: the node is selected and this is called with its key and
    // the pointer's place on the screen. No node under the pointer: nothing.
    void setPopupHandler(std::function<void(const QString& key, const QPoint& globalPos)> handler) {
        popupHandler_ = std::move(handler);
    }
    // An item node dragged and let go over a node of this tree (the item itself included).
    void setDropHandler(std::function<void(const QString& draggedKey, const QString& targetKey)> handler) {
        dropHandler_ = std::move(handler);
    }
    // The node under a point of the viewport; "" where there is none.
    QString keyAt(const QPoint& viewportPos) const;
    // The folder node a drag now hovers over ("" when none).
    QString dropTargetKey() const { return dropTarget_; }
    // The MIME type of a dragged node: its key as UTF-8.
    static inline const QString kNodeMimeType = QStringLiteral("application/x-tessavue-library-node");

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The node drawn highlighted (selected); nullptr when none is.
    const LibraryNode* highlightedNode() const;
    void followHighlight();
    void onItemExpanded(QTreeWidgetItem* item);
    void onItemCollapsed(QTreeWidgetItem* item);
    QTreeWidgetItem* makeItem(const LibraryNode& node);
    void addItems(const QStringList& keys);
    void refreshSubtree(const QString& key);

    LibraryTreeModel model_;
    QHash<QString, QTreeWidgetItem*> items_;
    std::array<QIcon, kTreeImageCount + 1> icons_;
    LibraryTreeHost* host_ = nullptr;
    LibraryItemOpener* opener_ = nullptr;
    bool expanding_ = false;
    bool syncing_ = false;  // the widget is being brought in line with the model
    bool opening_ = false;
    std::function<void(const QString&, const QPoint&)> popupHandler_;
    std::function<void(const QString&, const QString&)> dropHandler_;
    QString dragKey_;    // the node under the last press of a button
    std::optional<std::pair<QString, QString>> pendingDrop_;  // dragged and target keys of a drop
    QPoint pressPos_;
    QString highlightBeforePress_;  // the node highlighted when the last press came
    QString dropTarget_;
    void setDropTarget(const QString& key);
};

}  // namespace tv
