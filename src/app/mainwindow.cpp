#include "app/mainwindow.h"

#include "core/numeric.h"
#include "document/commands.h"
#include "library/libraryfiles.h"
#include "library/librarytreewidget.h"
#include "platform/mail.h"
#include "platform/messagebox.h"
#include "presenting/player.h"
#include "ui/ownedwindows.h"
#include "workspace/layout.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QToolBar>
#include <QScrollBar>
#include <QTimer>
#include <QWindowStateChangeEvent>

namespace tv {

MainWindow::MainWindow(AppContext& context, EngineFactory engineFactory)
    : ctx_(context), engineFactory_(std::move(engineFactory)), workspace_(this) {
    // The folder is this program's unless another one runs in it: that decides where its scratch
    // files go, for every part made below and later.
    scratch_.take();
    setWindowTitle(versionCaption(ctx_.productName));
    picMain_ = new MainPicture(this);
    // Below the layout's least size its controls (the scroll bars at the right) would lie partly
    // outside the picture: the window goes no smaller.
    picMain_->setMinimumSize(workspace::kMinimumLayoutWidth, workspace::kMinimumLayoutHeight);
    setCentralWidget(picMain_);
    tree_ = new LibraryTreeWidget(picMain_);
    tree_->setHost(this);
    tree_->setOpener(this);
    // The tree lies on the picture, whose pointer says what a drag of slides would do: the tree
    // shows its own pointer whatever the picture's is.
    tree_->setCursor(Qt::ArrowCursor);
    // The pop-up's Present entries: from the start, or from the slide under the pointer.
    setPopupPresenting([this](bool fromSlide, const QString& source, int slot) {
        const bool bank = source == QLatin1String("bank");
        const int start = fromSlide ? (bank ? doc_.bank.pane.offset : doc_.show.pane.offset) + slot : 1;
        if (bank) {
            if (presenting::Player* p = player(); p && workspace_.controlsEnabled) p->playBank(start);
        } else {
            startShow(start);
        }
    });
    picMain_->setInput(this);
    labMessage_ = new QLabel(picMain_);
    labMessage_->hide();
    buildMenus();
    buildToolbar();
    buildScrollBars();
    buildSlidePopup();
    endDragOnShortcuts();
    setBusyHost(this);
    setModalSurface(this);
    // A mail program that fails after its command returned is told between commands, never in
    // the middle of one, nor while the window is going.
    setLateMailReportGate([this] { return loaded_ && !shutDown_ && workspace_.controlsEnabled && !busyShown(); });
    // The questions and dialogs over the window stay usable while it is disabled for work.
    keepOwnedWindowsUsable(this);
    setUpLibrary();
}

MainWindow::~MainWindow() {
    setLateMailReportGate(nullptr);
    setBusyHost(nullptr);
    setModalSurface(nullptr);
    // The tree outlives this window's members (it goes with the widget's children): nothing it
    // does on its way out may reach them.
    tree_->setHost(nullptr);
    tree_->setOpener(nullptr);
    // The engine is a private process of this window: it never outlives it.
    if (engine_) (void)engine_->quit();
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Without a window manager a window is never activated; the first showing stands in for the
    // first activation then.
    if (workspace_.firstActivation) QTimer::singleShot(0, this, [this] { firstActivationSetUp(); });
}

void MainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) placementChanged();
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) firstActivationSetUp();
    // A drag does not outlive the focus: the release would go to another window.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow()) cancelDrag();
    // The quick preview lasts until the window loses the focus.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && workspace_.quickPreviewShown) {
        workspace_.quickPreviewShown = false;
        takeQuickPreviewAway();
    }
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    formResize();
    placementChanged();
}

void MainWindow::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    placementChanged();
}

void MainWindow::placementChanged() {
    if (!loaded_ || shutDown_) return;
    if (!placementRest_) {
        // Half a second after the last step of a drag or a resize.
        placementRest_ = new QTimer(this);
        placementRest_->setSingleShot(true);
        placementRest_->setInterval(500);
        connect(placementRest_, &QTimer::timeout, this, [this] {
            if (!loaded_ || shutDown_ || !isVisible()) return;
            storeGeometry();
            keepSettings();
        });
    }
    placementRest_->start();
}

void MainWindow::formResize() {
    placeMessageLabel(picMain_->size());
    // A resize draws with what the engine last said of the show: it never waits for the engine.
    if (!workspace_.firstActivation && workspace_.controlsEnabled)
        redrawScreenWith(knownShowEngineState_ ? *knownShowEngineState_ : askShowEngineState());
}

void MainWindow::redrawScreen() { redrawScreenWith(askShowEngineState()); }

void MainWindow::redrawScreenWith(const ShowEngineState& state) {
    // The show is drawn into three pictures per repaint; its saved state is asked once.
    showEngineState_ = state;
    workspace_.resizeAndRedraw(picMain_->size());
    showEngineState_.reset();
    picMain_->setPicture(&workspace_.screen());
}

ShowEngineState MainWindow::askShowEngineState() {
    knownShowEngineState_ = (!show_ || shutDown_) ? ShowEngineState() : show_->engineState();
    return *knownShowEngineState_;
}

void MainWindow::enableControls(bool flag) {
    // Busy work takes the place of a drag that is going on.
    if (!flag) cancelDrag();
    workspace_.enableControls(flag);
    // The toolbar shows that the window takes no command now: its buttons are drawn grey until
    // the work is done (each keeps its own state for then).
    if (tbrMain_) tbrMain_->setEnabled(flag);
    // The scroll bars move no pane while the window is busy.
    if (!flag) {
        scrollBank_->setEnabled(false);
        scrollShow_->setEnabled(false);
        paging_.endWait();
    } else {
        paging_.updateScrollBar(workspace::Pane::Bank);
        paging_.updateScrollBar(workspace::Pane::Show);
    }
}

void MainWindow::placeControls(const workspace::ControlPlacement& placement) {
    tree_->setGeometry(placement.tree);
    scrollBank_->setGeometry(placement.scrollBank);
    scrollShow_->setGeometry(placement.scrollShow);
}

void MainWindow::placeMessageLabel(QSize mainPicture) {
    const QPoint at = workspace::centredLabelPosition(mainPicture, labMessage_->size());
    labMessage_->move(at);
}

workspace::PaneScroll MainWindow::paneScroll(workspace::Pane pane) {
    const PaneModel& m = pane == workspace::Pane::Bank ? doc_.bank : doc_.show;
    return {qint16(m.pane.offset), qint16(m.pane.count)};
}

void MainWindow::setPaneOffset(workspace::Pane pane, qint16 offset) {
    (pane == workspace::Pane::Bank ? doc_.bank : doc_.show).pane.offset = offset;
}

void MainWindow::mainPictureChanged(const QRect& area) { picMain_->update(area); }

void MainWindow::pumpEvents() { letEventsRun(true); }

void MainWindow::openPPT(const QString& itemPath) {
    // The tree closes the controls gate around the call itself.
    if (!bank_ || shutDown_) return;
    bank_->open(itemPath);
}

void MainWindow::drawBank(gdi::Surface& target) {
    workspace::BankSource source = workspace::bankSource(doc_, bank_ ? &bank_->view() : nullptr, ctx_.settings.prefs);
    source.messageHold = shell_.addingFile;
    bankGrid_.drawBank(target, source);
}

void MainWindow::drawShow(gdi::Surface& target) {
    workspace::ShowSource source = workspace::showSource(doc_, &showThumbnails(), ctx_.settings.prefs);
    source.customFileName = files_ ? files_->customFileName() : QString();
    const ShowEngineState state = showEngineState_ ? *showEngineState_ : askShowEngineState();
    source.presentationSaved = state.saved;
    source.presentationFullName = state.fullName;
    showGrid_.drawShow(target, source);
}

QSize MainWindow::showThumbnailSize() {
    const PreferencesRecord& p = ctx_.settings.prefs;
    return QSize(clampToInt(p.showThumbWidth), clampToInt(p.showThumbHeight));
}

void MainWindow::setBusy(bool busy) {
    if (busy) cancelDrag();
    setEnabled(!busy);
    setWaitPointer(busy);
}

std::optional<bool> MainWindow::linkSlides(const QString& docType) {
    if (const std::optional<bool> remembered = linkAnswers_.remembered(docType)) return *remembered;
    if (!linkDialog_) linkDialog_ = new LinkDialog(this);
    // The question is answered with the ordinary pointer.
    const bool wait = waitPointer_;
    if (wait) setWaitPointer(false);
    beginModal();
    const LinkDialog::Choice choice = linkQuestion_ ? linkQuestion_(*linkDialog_, docType) : linkDialog_->ask(docType);
    endModal();
    if (wait) setWaitPointer(true);
    // Closed without either button: no answer, and the slides are not added.
    if (choice == LinkDialog::Choice::None) return std::nullopt;
    const bool remember = linkDialog_->applyTicked();
    linkAnswers_.answer(docType, choice == LinkDialog::Choice::Link, remember);
    if (remember) setAvailable("menuToolsLinks", true);
    return linkAnswers_.link(docType);
}

void MainWindow::resetLinkingOption() {
    if (!workspace_.controlsEnabled) return;
    const MsgAnswer answer = showMessage(
        "Choosing this option will allow you to set the linking option again\rwhen you copy a Word, Excel or Website "
        "slide into your presentation.\r\rIs this what you would like to do?",
        "RESET LINKING OPTION", MsgIcon::Question, MsgButtons::YesNo);
    if (answer != MsgAnswer::Yes) return;
    linkAnswers_.forget();
    setAvailable("menuToolsLinks", false);
}

void MainWindow::redrawShowCounter() {
    workspace_.redrawShowCounter();
    picMain_->update();
}

namespace {

int mouseButton(PictureInput::Button b) {
    return b == PictureInput::Button::Left ? workspace::kLeftButton
           : b == PictureInput::Button::Right ? workspace::kRightButton
                                              : 0;
}

}  // namespace

bool MainWindow::feedPointer(const PictureInput::Event& e) {
    if (shutDown_) return false;
    // One modifier held: the event says which. Both held: the key handlers' order decides (Shift
    // then Ctrl is a Ctrl click, Ctrl then Shift a plain click).
    if (!(e.shift && e.ctrl)) {
        workspace_.shiftDown = e.shift;
        workspace_.ctrlDown = e.ctrl;
    }
    mouse_.setSources(workspace::bankSource(doc_, bank_ ? &bank_->view() : nullptr, ctx_.settings.prefs),
                      workspace::showSource(doc_, &showThumbnails(), ctx_.settings.prefs));
    return true;
}

void MainWindow::picturePressed(const PictureInput::Event& e) {
    if (!feedPointer(e)) return;
    mouse_.press(mouseButton(e.button), e.x, e.y);
    picMain_->update();
}

void MainWindow::pictureMoved(const PictureInput::Event& e) {
    if (!feedPointer(e)) return;
    lastPointer_ = QPointF(e.x, e.y);
    mouse_.move(mouseButton(e.button), e.x, e.y);
}

void MainWindow::pictureReleased(const PictureInput::Event& e) {
    if (!feedPointer(e)) return;
    mouse_.release(mouseButton(e.button), e.x, e.y);
    picMain_->update();
}

void MainWindow::pictureKey(int key, bool down, bool shift, bool ctrl) {
    if (shutDown_) return;
    Qt::KeyboardModifiers modifiers;
    if (shift) modifiers |= Qt::ShiftModifier;
    if (ctrl) modifiers |= Qt::ControlModifier;
    // Any key but Shift and Ctrl (which the drop's selection rules read) ends a drag that is going
    // on before it acts: Delete, the paging keys and Esc never meet a half-done drag.
    if (down && key != Qt::Key_Shift && key != Qt::Key_Control && dragLive()) cancelDrag();
    const workspace::KeyEvent k = workspace::fromQt(key, modifiers);
    keys_.setDocument(&doc_);
    if (down) keys_.keyDown(k.keyCode, k.shift);
    else keys_.keyUp(k.keyCode, k.shift);
    if (down && workspace_.controlsEnabled) pagingKey(key);
}

void MainWindow::removeShowSelection() {
    if (!show_ || shutDown_ || !workspace_.controlsEnabled) return;
    show_->removeSelection();
}

void MainWindow::redrawAfterClearing() {
    workspace_.copyBuffers("show");
    redrawScreen();
}

void MainWindow::addToPresentation(double x, double y) {
    workspace::DragState& drag = workspace_.drag;
    // The pressed slide where its pane's page shows it now: the pane may have paged under the
    // drag, and the drop takes the slides picked up at the press.
    const int pressedPaneOffset = drag.dragSource == QLatin1String("show") ? doc_.show.pane.offset : doc_.bank.pane.offset;
    DropState drop{drag.dragSource, drag.pressedSlotNow(pressedPaneOffset), drag.showSlot, drag.dropPosition};
    const ShowAssembler::Outcome outcome = dropOnShow(drop, int(x), int(y));
    drag.dragSource = drop.dragSource;
    drag.showSlot = drop.showSlot;
    // A completed drop ends the press; one that did nothing leaves it for the release's selection
    // rules.
    if (drop.dragSlot == 0) {
        drag.dragSlot = 0;
        drag.dragSlide = 0;
    }
    // A drop that did nothing (a click on a show slide) leaves the window, and the Shift and Ctrl
    // that the release's selection rules read, as they are.
    if (outcome == ShowAssembler::Outcome::Ignored) return;
    // The slots the drag lifted out of the bank are drawn again with the whole window.
    redrawScreen();
}

ShowAssembler::Outcome MainWindow::dropOnShow(DropState& drop, int x, int y) {
    if (!show_ || shutDown_) return ShowAssembler::Outcome::Ignored;
    return show_->drop(drop, x, y);
}

const std::vector<QImage>& MainWindow::showThumbnails() const {
    static const std::vector<QImage> none;
    return show_ ? show_->thumbnails() : none;
}

QString MainWindow::selectedLibraryPath() { return tree_->selectedTag(); }

void MainWindow::setWaitPointer(bool on) {
    if (on == waitPointer_) return;
    waitPointer_ = on;
    if (on) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else QGuiApplication::restoreOverrideCursor();
}

void MainWindow::bankCleared() { redrawScreen(); }

void MainWindow::addFileToLibrary(const QString& folder, const QString& fileName) {
    if (!library_) return;
    if (!library_->addFileToLibrary(folder, fileName, false).added) return;
    // The document's pages become the slides of its companion, which the bank then opens.
    const QString document = folder + QLatin1Char('/') + fileName;
    const QFileInfo companion(companionPath(document));
    if (!companion.isFile() || companion.size() == 0) library_->makeDocumentCompanion(document);
}

void MainWindow::drawPane(Pane pane) {
    Q_UNUSED(pane);
    redrawScreen();
}

void MainWindow::redrawBackground() { redrawScreen(); }

void MainWindow::closeBankPresentation() {
    if (!bank_) return;
    if (bank_->closeBankPresentation().lost()) rebuild();
}

bool MainWindow::busyShown() const { return tv::busyShown(); }
void MainWindow::showPleaseWait() { tv::showPleaseWait(); }
bool MainWindow::updatePleaseWait(const QString& message, const QString& progress, int done, int total) {
    return tv::updatePleaseWait(message, progress, done, total) == 1;
}
void MainWindow::hidePleaseWait() { tv::hidePleaseWait(); }

void MainWindow::setBusyEnabled(bool enabled) {
    // The please-wait window takes the place of a drag that is going on.
    if (!enabled) cancelDrag();
    setEnabled(enabled);
}
void MainWindow::focusMainPicture() { picMain_->setFocus(); }
void MainWindow::focusMainWindow() { setFocus(); }
void MainWindow::freeze() {
    // A modal box ends a drag that is going on before the screen is frozen under it: the box's
    // release never reaches the picture, and the frozen picture shows no drag image.
    cancelDrag();
    picMain_->freeze();
}
void MainWindow::unfreeze() { picMain_->unfreeze(); }

void MainWindow::clearBank() {
    // The opener forgets its item too, so the library sees an empty bank.
    if (bank_ && bank_->clearBank().lost()) {
        rebuild();
        return;
    }
    PaneModel& bank = doc_.bank;
    for (int i = 1; i <= bank.pane.count && i < int(bank.slides.size()); ++i) {
        bank.slides[std::size_t(i)] = SlideRecord{};
        bank.selected[std::size_t(i)] = false;
    }
    bank.pane.count = bank.pane.offset = 0;
    for (int j = 1; j <= bank.groupCount && j < int(bank.groups.size()); ++j) bank.groups[std::size_t(j)] = {};
    bank.groupCount = bank.introCount = bank.endingCount = 0;
    // The tree no longer highlights the item the bank has let go of.
    if (tree_) tree_->clearItemHighlight();
    revealLibraryPanel();
}

void MainWindow::showWrittenOver(const QString& path) {
    // The bank shows the file as the save left it, not the slides it held before.
    if (bank_ && !shutDown_ && bank_->showsItem(path)) bank_->reopen();
}

void MainWindow::fileWritten() {
    keepSettings();  // the folder of the save dialogs
    // The file may lie in the library: the tree shows it, keeping its open folders and its
    // selection.
    if (tree_ && !shutDown_) {
        if (tree_->libraryModel().treeRoot() == root_.treeRoot)
            library_->refresh();
        else
            tree_->buildTree(root_.treeRoot);
    }
    redrawScreen();
}

}  // namespace tv
