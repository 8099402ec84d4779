// The main window's part in a drag of slides on the main picture: the child windows (library tree,
// scroll bars) that step aside so that the drag image passes over them, the pointer that says
// where a release drops, and the drag's end whenever something else takes the window (a modal
// question, the busy state, a command key, the focus going elsewhere).
#include "app/mainwindow.h"
#include "app/eventwatch.h"

#include "library/librarytreewidget.h"

#include <QApplication>
#include <QEvent>
#include <QScrollBar>
#include <QWindow>

namespace tv {

// A key shortcut starts a command: a drag that is going on ends first, so that the command (and
// any question it asks) never meets a half-done drag.
void MainWindow::endDragOnShortcuts() {
    qApp->installEventFilter(new EventWatch(this, [this](QEvent* event) {
        if (event->type() == QEvent::Shortcut && dragLive()) cancelDrag();
    }));
}

void MainWindow::cancelDrag() {
    mouse_.cancelDrag();
    picMain_->update();
}

namespace {

// The child windows over the main picture, in the order their pictures are taken.
std::array<QWidget*, 3> childWindows(LibraryTreeWidget* tree, QScrollBar* bank, QScrollBar* show) {
    return {tree, bank, show};
}

// The widget's current look into each picture at the widget's place on the main picture (a
// hidden widget draws itself as it would look shown).
void pictureOf(QWidget* widget, std::initializer_list<gdi::Surface*> into) {
    if (!widget || widget->size().isEmpty()) return;
    const QImage look = widget->grab().toImage();
    const QRect at = widget->geometry();
    for (gdi::Surface* s : into) gdi::bitBlt(s->image, at.x(), at.y(), at.width(), at.height(), look, 0, 0);
}

}  // namespace

void MainWindow::snapshotChildWindows() {
    for (QWidget* w : childWindows(tree_, scrollBank_, scrollShow_))
        if (w && w->isVisible()) pictureOf(w, {&workspace_.picOffscreen, &workspace_.picBackground});
}

void MainWindow::renewChildSnapshots() {
    for (QWidget* w : childWindows(tree_, scrollBank_, scrollShow_))
        if (w && w->isVisible()) pictureOf(w, {&workspace_.picMain, &workspace_.picOffscreen, &workspace_.picBackground});
}

void MainWindow::renewHiddenChildPictures() {
    // A pane paged under the drag: its scroll bar moved while hidden, and its picture follows.
    for (QWidget* w : hiddenForDrag_) {
        pictureOf(w, {&workspace_.picMain, &workspace_.picOffscreen, &workspace_.picBackground});
        picMain_->update(w->geometry());
    }
}

void MainWindow::setChildWindowsVisible(bool visible) {
    // Hidden, their pictures stand in for them on the main picture; the drag image passes over
    // those. The scroll bars come back only where a repaint has shown them (a pane may have none).
    if (!visible) {
        for (QWidget* w : childWindows(tree_, scrollBank_, scrollShow_)) {
            if (!w->isVisible()) continue;
            // What the picture shows under a hidden window is its picture, from the press.
            const QRect at = w->geometry();
            gdi::bitBlt(workspace_.picMain.image, at.x(), at.y(), at.width(), at.height(), workspace_.picOffscreen.image,
                        at.x(), at.y());
            w->hide();
            hiddenForDrag_.push_back(w);
            picMain_->update(at);
        }
        return;
    }
    for (QWidget* w : hiddenForDrag_) w->show();
    hiddenForDrag_.clear();
}

void MainWindow::endTreePress() {
    // Nothing to end: the tree's pop-up menu runs to its end inside the tree's own press, and the
    // tree repaints the selection it showed for it by itself.
}

void MainWindow::highlightDocumentList() {
    // Nothing to redraw: the library panel holds the tree widget, which draws its own highlight
    // under the pointer.
}

void MainWindow::setPointerShape(int shape) {
    const Qt::CursorShape cursor = shape == workspace::kNoDropPointer ? Qt::ForbiddenCursor
                                   : shape == workspace::kSlotPointer ? Qt::PointingHandCursor
                                                                      : Qt::ArrowCursor;
    // The picture widget lives as long as the window and nothing else sets its cursor.
    if (shape != pointerShape_) {
        pointerShape_ = shape;
        if (cursor == Qt::ArrowCursor)
            picMain_->unsetCursor();
        else
            picMain_->setCursor(cursor);
    }
    // Qt puts a widget's cursor on the window when the pointer enters the widget. A window that
    // was disabled shows the plain pointer, and when it comes back under a pointer that has not
    // moved (a question answered from the keyboard) no entry follows: the widget's cursor is set
    // but not shown. While the pointer is over the picture itself, the window shows its cursor.
    QWindow* handle = windowHandle();
    const QPoint at = lastPointer_.toPoint();
    if (!handle || !isEnabled() || !picMain_->rect().contains(at) || picMain_->childAt(at)) return;
    if (handle->cursor().shape() != cursor) handle->setCursor(cursor);
}

}  // namespace tv
