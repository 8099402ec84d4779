// The main window's part in paging and scrolling the two panes: the scroll bars, the wheel, the
// paging keys and the pagers' timer. The rules are the workspace's (workspace/paging.h).
#include "app/mainwindow.h"
#include "app/eventwatch.h"

#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScrollBar>

namespace tv {

void MainWindow::buildScrollBars() {
    scrollBank_ = new QScrollBar(Qt::Vertical, picMain_);
    scrollShow_ = new QScrollBar(Qt::Vertical, picMain_);
    scrollBank_->setObjectName("scrollBank");
    scrollShow_->setObjectName("scrollShow");
    for (QScrollBar* bar : {scrollBank_, scrollShow_}) {
        bar->setRange(0, 0);
        bar->setPageStep(1);
        bar->setSingleStep(1);
        bar->setEnabled(false);
        bar->hide();
        // A bar shows its own pointer, not the picture's drag pointer it lies on.
        bar->setCursor(Qt::ArrowCursor);
    }
    // Every position the bar reports, while its thumb is dragged too, moves the pane.
    connect(scrollBank_, &QScrollBar::valueChanged, this,
            [this](int value) { paging_.scrolled(workspace::Pane::Bank, value); });
    connect(scrollShow_, &QScrollBar::valueChanged, this,
            [this](int value) { paging_.scrolled(workspace::Pane::Show, value); });
    // Keys pressed on the bank's scroll bar act as on the main picture (Shift, Ctrl, Esc, Delete);
    // its own keys move the bar as usual.
    scrollBank_->installEventFilter(new EventWatch(this, [this](QEvent* event) {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return;
        const auto* k = static_cast<QKeyEvent*>(event);
        const int key = k->key();
        const bool forPicture =
            key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Escape || key == Qt::Key_Delete;
        if (forPicture && !k->isAutoRepeat()) {
            const Qt::KeyboardModifiers m = k->modifiers();
            pictureKey(key, event->type() == QEvent::KeyPress, m.testFlag(Qt::ShiftModifier),
                       m.testFlag(Qt::ControlModifier));
        }
    }));
    // A scroll bar taking the focus shows the composition again: a quick preview goes.
    auto* focus = new EventWatch(this, [this](QEvent* event) {
        if (event->type() == QEvent::FocusIn && drawing().quickPreviewShown) {
            drawing().quickPreviewShown = false;
            takeQuickPreviewAway();
        }
    });
    scrollBank_->installEventFilter(focus);
    scrollShow_->installEventFilter(focus);
    mouse_.setPaging(&paging_);
    // A drag held while a pane pages keeps the slides it picked up; its image follows the page.
    paging_.setPaneMoved([this](workspace::Pane pane) {
        if (shutDown_ || !mouse_.dragLive()) return;
        renewHiddenChildPictures();
        mouse_.setSources(workspace::bankSource(doc_, bank_ ? &bank_->view() : nullptr, ctx_.settings.prefs),
                          workspace::showSource(doc_, &showThumbnails(), ctx_.settings.prefs));
        mouse_.paneMoved(pane);
    });
}

void MainWindow::setScrollBar(workspace::Pane pane, const workspace::ScrollBarState& state) {
    QScrollBar* bar = scrollBar(pane);
    if (!bar) return;
    const QSignalBlocker quiet(bar);
    bar->setRange(0, state.max);
    bar->setValue(state.value);
    // A busy window keeps its bars still.
    bar->setEnabled(state.enabled && workspace_.controlsEnabled);
}

void MainWindow::updateBankScroll() { paging_.updateScrollBar(workspace::Pane::Bank); }

void MainWindow::updateShowScroll() { paging_.updateScrollBar(workspace::Pane::Show); }

void MainWindow::showScrollBars() {
    scrollBank_->show();
    scrollShow_->show();
}

void MainWindow::endPagingWait() {
    // Nothing to end: the pagers' wait and repeat live in Paging, which the pointer controller
    // ends itself at every release before it calls this; the window keeps no wait of its own.
}

bool MainWindow::keyDownOrPressed(workspace::ModifierKey key) {
    // Shift and Ctrl are asked of the keyboard; Esc keeps what the key handlers recorded.
    const Qt::KeyboardModifiers held = QGuiApplication::queryKeyboardModifiers();
    switch (key) {
    case workspace::ModifierKey::Shift: return workspace_.shiftDown && held.testFlag(Qt::ShiftModifier);
    case workspace::ModifierKey::Ctrl: return workspace_.ctrlDown && held.testFlag(Qt::ControlModifier);
    case workspace::ModifierKey::Esc: return workspace_.escDown;
    }
    return false;
}

workspace::Pane MainWindow::paneAt(double x, double y) const {
    const auto inside = [&](int panel) {
        const workspace::PanelRect& r = workspace_.panelRects[std::size_t(panel)];
        return r.width > 0 && r.height > 0 && x >= r.left && x < r.left + r.width && y >= r.top && y < r.top + r.height;
    };
    if (inside(workspace::kShowPanel)) return workspace::Pane::Show;
    if (inside(workspace::kBankPanel)) return workspace::Pane::Bank;
    return doc_.activeWindow == QLatin1String("show") ? workspace::Pane::Show : workspace::Pane::Bank;
}

void MainWindow::pictureWheel(double x, double y, int rows) {
    if (shutDown_) return;
    paging_.scrollBy(paneAt(x, y), rows);
}

bool MainWindow::pagingKey(int qtKey) {
    const workspace::Pane pane = paneAt(lastPointer_.x(), lastPointer_.y());
    const int page = std::max(1, int(pane == workspace::Pane::Bank ? workspace_.bankRows : workspace_.showRows));
    switch (qtKey) {
    case Qt::Key_PageDown: paging_.scrollBy(pane, page); return true;
    case Qt::Key_PageUp: paging_.scrollBy(pane, -page); return true;
    case Qt::Key_Down: paging_.scrollBy(pane, 1); return true;
    case Qt::Key_Up: paging_.scrollBy(pane, -1); return true;
    case Qt::Key_Home: paging_.scrollToEnd(pane, false); return true;
    case Qt::Key_End: paging_.scrollToEnd(pane, true); return true;
    default: return false;
    }
}

void MainWindow::runAnimation(workspace::FrameAnimation& animation, int frameMs) {
    if (shutDown_) return;
    const bool enabled = workspace_.controlsEnabled;
    enableControls(false);
    frameTimer_.run(animation, frameMs);
    enableControls(enabled);
}

void MainWindow::wipeShowSlots() {
    workspace::ShowWipe wipe(workspace_, showThumbnails(), doc_.show.pane.offset, doc_.show.pane.count);
    runAnimation(wipe, workspace::ShowWipe::kFrameMs);
}

void MainWindow::revealLibraryPanel() {
    // The window is composed anew; the library panel keeps its old look on the screen until the
    // reveal opens the new one from its middle.
    const QImage before = workspace_.picMain.image.copy();
    redrawScreen();
    if (shutDown_ || before.size() != workspace_.picMain.image.size()) return;
    const workspace::PanelRect panel = workspace_.panelRects[workspace::kLibraryPanel];
    const QRect strip = workspace::panelPixels({panel.left - 7, panel.top - 5, panel.width + 12, panel.height + 11});
    gdi::bitBlt(workspace_.picMain.image, strip.x(), strip.y(), strip.width(), strip.height(), before, strip.x(),
                strip.y());
    workspace::PanelReveal reveal(workspace_, panel);
    runAnimation(reveal, workspace::PanelReveal::kFrameMs);
}

}  // namespace tv
