#pragma once
// The main window: its life from load to shut-down, its menus and toolbar, and the glue between
// the subsystems that share its state (the document model, the office engine, the library tree
// and the drawn workspace).
#include "app/accesslevel.h"
#include "app/appcontext.h"
#include "ui/pleasewait.h"
#include "document/document_ui.h"
#include "document/model.h"
#include "document/password_dialogs.h"
#include "library/librarycommands.h"
#include "library/libraryroot.h"
#include "library/librarytreehost.h"
#include "platform/messagebox.h"
#include "platform/office/engine.h"
#include "platform/scratchfolder.h"
#include "powerpoint/bankopener.h"
#include "powerpoint/linkprompt.h"
#include "powerpoint/emailcommand.h"
#include "powerpoint/filecommands.h"
#include "powerpoint/printcommand.h"
#include "powerpoint/slideeditor.h"
#include "powerpoint/showsession.h"
#include "workspace/animations.h"
#include "workspace/bankgrid.h"
#include "workspace/picturekeys.h"
#include "workspace/mainpicture.h"
#include "workspace/paging.h"
#include "workspace/slidepopup.h"
#include "workspace/picturemouse.h"
#include "workspace/showgrid.h"
#include "workspace/workspace.h"

#include <QHash>
#include <QMainWindow>
#include <array>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QDialog;
class QLabel;
class QMenu;
class QScrollBar;
class QToolBar;

namespace tv {

namespace presenting {
class Player;
}
class PresentingGlue;
struct PresentingGlueDeleter {
    void operator()(PresentingGlue* glue) const;
};
class LibraryTreeWidget;
class MainPicture;

// Flags of the main window's life that other parts read. The first-activation flag, the controls
// gate, the Esc flag and the saved picture size are the workspace's (drawing()), read from there.
struct ShellState {
    bool addingFile = false;
    int skinMenuCount = 0;
    int startSlide = 1;
    bool importCancelled = false;  // Esc on the main picture stops a running import
};

// Toolbar button indices (1-based, as the dispatch counts them); 6 and 12 are separators.
enum ToolbarButton {
    kButtonNew = 1, kButtonOpen, kButtonSaveAs, kButtonEmail, kButtonPrint, kButtonSpace2,
    kButtonAddPpt, kButtonAddDoc, kButtonAddXls, kButtonAddHtm, kButtonAddPic, kButtonSpace1,
    kButtonPresentView, kButtonPresentEdit, kToolbarButtonCount = kButtonPresentEdit
};

class MainWindow : public QMainWindow,
                   public BusyHost,
                   public ModalSurface,
                   public LibraryTreeHost,
                   public LibraryItemOpener,
                   public workspace::WorkspaceHost,
                   public BankHost,
                   public DocumentUi,
                   public ShowUi,
                   public PictureInput,
                   public workspace::PictureKeysHost,
                   public FileCommandsHost,
                   public EmailHost,
                   public workspace::PagingHost,
                   public PrintHost,
                   public LibraryCommandsHost,
                   public SlideEditHost {
    Q_OBJECT
public:
    using EngineFactory = std::function<std::unique_ptr<office::OfficeEngine>(const QString& appPath)>;

    MainWindow(AppContext& context, EngineFactory engineFactory);
    ~MainWindow() override;

    // The load step. False when the program must end (its message was shown, and no engine is
    // left running). `closeSplash` is called once, before the first question or message.
    bool load(const std::function<void()>& closeSplash = {});
    // The one-time set-up of the first activation (also run by the first show).
    void firstActivationSetUp();

    // Shut-down. closeUp returns false when the user cancelled the save; the program stays open.
    // The engine is quit but stays an object of this window until it is destroyed, so an
    // operation that let the closing events in finds its engine (stopped) on its way out.
    bool closeUp();
    void closeUpPPT();
    bool shutDownDone() const { return shutDown_; }

    // Full repaint of the drawn surface.
    void redrawScreen() override;
    void applyAccessLevel() override;
    void enableControls(bool flag) override;

    // Presenting: the show played from a slide (after the save question), the bank played, the
    // notes of the slide under the pointer. The player exists once the engine does.
    void startShow(int startSlide);
    void playShowView();
    void showNotes();
    // The notes window for slide `slide` (1-based) of a pane; no slide (0) shows that there are
    // no notes.
    void showNotesOf(Pane pane, int slide);
    // How the notes window is shown: by default it waits until it is closed; tests look at it.
    using NotesShown = std::function<void(QDialog& window)>;
    void setNotesShown(NotesShown shown) { notesShown_ = std::move(shown); }
    presenting::Player* player();

    // The toolbar's dispatch by button index.
    void toolbarButtonClick(int index);
    QAction* toolbarButton(int index) const { return toolbarActions_[std::size_t(index)]; }
    QAction* menuAction(const QString& name) const { return actions_.value(name); }
    // A menu entry by its object name or a toolbar button by its key.
    QAction* commandAction(const QString& name) const;

    // LibraryItemOpener / LibraryTreeHost
    void openPPT(const QString& itemPath) override;
    // LibraryCommandsHost: one report of an added file, for the bank's next opening and the saves.
    void fileAddedFrom(const QString& itemPath, const QString& sourceFolder, const QString& docType) override {
        if (bank_) bank_->itemAddedFrom(itemPath, sourceFolder);
        if (files_) files_->fileAddedFrom(itemPath, sourceFolder, docType);
    }
    BankOpener* bank() const { return bank_.get(); }
    void setImportButtonsEnabled(bool enabled) override;
    void requestHoverReset() override { workspace_.resetHover = true; }

    // BusyHost
    void setBusyEnabled(bool enabled) override;
    void focusMainPicture() override;
    void focusMainWindow() override;
    QWidget* busyParent() override { return this; }

    // ModalSurface
    void freeze() override;
    void unfreeze() override;

    // WorkspaceHost
    void placeControls(const workspace::ControlPlacement& placement) override;
    void placeMessageLabel(QSize mainPicture) override;
    workspace::PaneScroll paneScroll(workspace::Pane pane) override;
    void setPaneOffset(workspace::Pane pane, qint16 offset) override;
    void mainPictureChanged(const QRect& area) override;
    void pumpEvents() override;
    void drawBank(gdi::Surface& target) override;
    void bankCommandsChanged(bool anySelected, bool bankHasSlides) override;
    void drawShow(gdi::Surface& target) override;
    void showCommandsChanged(const workspace::ShowCommands& commands) override;
    int findPlayingShowWindow() override;
    void resetConsolePreview() override;

    // ---- the drag on the main picture and its pointer (mainwindow_drag.cpp) ----
    void snapshotChildWindows() override;
    void renewChildSnapshots() override;
    void setChildWindowsVisible(bool visible) override;
    void endTreePress() override;
    void setPointerShape(int shape) override;
    void highlightDocumentList() override;
    // A drag of slides is going on (armed by a press on the picture, not yet released).
    bool dragLive() const { return mouse_.dragLive(); }
    // Ends a live drag at once, nothing dropped (see PictureMouse::cancelDrag).
    void cancelDrag();
    // The pictures that stand in for the child windows a drag hid, drawn again as the windows look
    // now (a pane paged under the drag moves its hidden scroll bar).
    void renewHiddenChildPictures();

    // BankHost
    QString selectedLibraryPath() override;
    void setWaitPointer(bool on) override;
    void bankCleared() override;
    int bankPageSlots() override { return int(workspace_.bankCols) * workspace_.bankRows; }
    void rebuild() override;
    void addFileToLibrary(const QString& folder, const QString& fileName) override;
    office::PresentationId showPresentation() override { return show_ ? show_->presentation() : office::PresentationId{}; }
    DocumentUi& documentUi() override { return *this; }
    PasswordDialogs& passwordDialogs() override { return passwordDialogs_; }

    // PictureInput: the main picture's pointer events
    void picturePressed(const PictureInput::Event& e) override;
    void pictureMoved(const PictureInput::Event& e) override;
    void pictureReleased(const PictureInput::Event& e) override;
    void pictureKey(int key, bool down, bool shift, bool ctrl) override;
    // Shift, Ctrl and what the grids draw from, handed to the pointer controller; false after
    // shut-down.
    bool feedPointer(const PictureInput::Event& e);
    // WorkspaceHost: a drag released over the show
    void addToPresentation(double x, double y) override;
    void groupsMenuChanged(bool enabled) override;

    // PictureKeysHost
    void cancelImport() override { shell_.importCancelled = true; }
    void removeShowSelection() override;

    // LibraryCommandsHost (mainwindow_library.cpp)
    QString bankItemPath() override;
    bool webCaptureAvailable() override;
    QString captureWebPages() override;
    void openSelectedItem() override;
    void changeRoot() override;
    office::OfficeEngine* officeEngine() override { return engine_.get(); }
    void engineLost() override { rebuild(); }
    bool adminAccess() override { return doc_.access.adminAccess; }
    LibraryCommands* libraryCommands() const { return library_.get(); }

    // ShowUi
    void redrawShowCounter() override;
    void setBusy(bool busy) override;
    // Nothing to clear: the window keeps no preview slot of its own. The quick preview is the
    // workspace's quickPreviewShown, which the press that starts a drag has cleared before any
    // drop, and whose picture goes with the next drawing of the bank panel.
    void clearPreview() override {}
    int showRows() override { return workspace_.showRows; }
    int showCols() override { return workspace_.showCols; }
    void redrawAfterClearing() override;
    void wipeShowSlots() override;
    std::optional<bool> linkSlides(const QString& docType) override;
    QSize showThumbnailSize() override;

    // ---- paging and scrolling the two panes (mainwindow_workspace.cpp) ----
    void updateBankScroll() override;
    void updateShowScroll() override;
    void showScrollBars() override;
    void endPagingWait() override;
    bool keyDownOrPressed(workspace::ModifierKey key) override;
    void setScrollBar(workspace::Pane pane, const workspace::ScrollBarState& state) override;
    void pictureWheel(double x, double y, int rows) override;
    QScrollBar* scrollBar(workspace::Pane pane) const {
        return pane == workspace::Pane::Bank ? scrollBank_ : scrollShow_;
    }
    workspace::Paging& paging() { return paging_; }
    // The pane under a point of the main picture: the bank's or the show's panel, else the pane
    // of the current selection (the bank when there is none).
    workspace::Pane paneAt(double x, double y) const;

    // ---- the slide pop-up menu (mainwindow_popup.cpp) ----
    void openSlidePopup(const QString& source, int slot, double x, double y) override;
    // How the pop-up menu is run: by default it opens at the point and waits for a choice; tests
    // choose for the user.
    using PopupRunner = std::function<void(QMenu& menu, QPoint globalPos)>;
    void setPopupRunner(PopupRunner runner) { popupRunner_ = std::move(runner); }
    QMenu* slidePopup() const { return menuPopup_; }
    // The presenting commands of the pop-up (from the start, or from the slide in visible slot
    // `slot` of `source`); without them the two entries are not offered.
    using PopupPresenting = std::function<void(bool fromSlide, const QString& source, int slot)>;
    void setPopupPresenting(PopupPresenting present) { popupPresenting_ = std::move(present); }
    // "Quick Slide Preview": the slide the pop-up was opened on, enlarged over the bank panel on
    // the screen only; false when nothing was drawn.
    bool quickPreview();
    // The quick preview is taken off the screen (the composition shown again over the bank).
    void takeQuickPreviewAway();

    // ---- the linking question ----
    // How the question is put: by default the "Links" window; tests answer it themselves.
    using LinkQuestion = std::function<LinkDialog::Choice(LinkDialog& dialog, const QString& docType)>;
    void setLinkQuestion(LinkQuestion question) { linkQuestion_ = std::move(question); }
    const LinkAnswers& linkAnswers() const { return linkAnswers_; }
    // Tools > "Reset Linking Option".
    void resetLinkingOption();

    // The show and its commands; there while the engine object exists.
    ShowSession* showSession() const { return show_.get(); }
    // The show as a file: save, save as, export, the save offers. There while the engine object
    // exists. Presenting, mailing and editing call its saveShowForUse() before they use the file.
    FileCommands* fileCommands() const { return files_.get(); }
    PrintCommand* printCommand() const { return print_.get(); }
    // Edit Slide: slide `index` (1-based) of the bank or the show edited in place.
    void editSlide(Pane pane, int index);
    // An office window can be shown for editing (a display, or a factory a test gave).
    bool editingAvailable() const;
    SlideEditor* slideEditor() const { return editor_.get(); }
    // Where the display-attached office of the slide editor comes from (the default starts a
    // private LibreOffice on the display when first needed).
    using EditOfficeFactory = std::function<std::unique_ptr<office::ShowOffice>()>;
    void setEditOfficeFactory(EditOfficeFactory factory) { editOfficeFactory_ = std::move(factory); }

    // SlideEditHost
    office::ShowOffice* editorOffice() override;
    QRect editorPlace() override;
    office::PresentationId panePresentation(Pane pane) override;
    void setPanePresentation(Pane pane, office::PresentationId p) override;
    void setPaneThumbnail(Pane pane, int index, const QImage& picture) override;
    void followShowPictures(const std::vector<int>& origin) override;
    void setEditing(bool editing) override;
    void reopenBank() override;
    // The drop of a drag onto the show.
    ShowAssembler::Outcome dropOnShow(DropState& drop, int x, int y);
    const std::vector<QImage>& showThumbnails() const;

    // DocumentUi
    void drawPane(Pane pane) override;
    void redrawBackground() override;
    void setGroupsMenuVisible(bool visible) override;
    void setAdminMenusVisible(bool visible) override;
    void closeBankPresentation() override;
    bool busyShown() const override;
    void showPleaseWait() override;
    bool updatePleaseWait(const QString& message, const QString& progress, int done, int total) override;
    void hidePleaseWait() override;

    // FileCommandsHost
    bool controlsEnabled() override { return workspace_.controlsEnabled; }
    void rebuildAfterLostSave() override;
    void clearBank() override;
    void showWrittenOver(const QString& path) override;
    void fileWritten() override;

    workspace::Workspace& drawing() { return workspace_; }
    const workspace::Workspace& drawing() const { return workspace_; }
    MainPicture* mainPicture() const { return picMain_; }

    // State shared with the subsystems.
    AppContext& context() { return ctx_; }
    // Where this program keeps its scratch files and its show's thumbnails.
    const ScratchPaths& scratchPaths() const { return scratch_.paths(); }
    DocumentState& document() { return doc_; }
    ShellState& shell() { return shell_; }
    LibraryRoot& libraryRoot() { return root_; }
    office::OfficeEngine* engine() { return engine_.get(); }
    office::PresentationId bankPresentation() const {
        return bank_ ? bank_->bankPresentation() : office::PresentationId{};
    }
    LibraryTreeWidget* tree() const { return tree_; }
    MaskWindows* masks() const { return masks_.get(); }

    // Where the library-root question gets its answer; the default shows the dialog.
    using RootQuestion = std::function<void(LibraryRoot&, PathsRecord&)>;
    void setRootQuestion(RootQuestion question) { rootQuestion_ = std::move(question); }

signals:
    // The program is to end with this exit code: after the shut-down of a close, or when the
    // engine cannot be started again. The entry point ends the event loop on it.
    void endRequested(int exitCode);

protected:
    void closeEvent(QCloseEvent* event) override;
    // The window's thread waits for an engine call (and runs events meanwhile).
    bool waitingForEngine() const;
    // Takes up a close that arrived during an engine wait once no wait runs.
    void deliverHeldClose();
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildMenus();
    void buildToolbar();
    // Every command the document decides is enabled or disabled as commandStates() says.
    void applyCommandStates();
    void connectHelpMenu();
    void emailPresentation();
    void showPrintDialog();
    void setUpLibrary();
    void loadToolbarPictures();
    void listSkinTypes();
    // File > Open, then the broken-links window when links of the opened show point at files that
    // are gone.
    void openShow();
    void placeWindow();
    bool loadSteps(const std::function<void()>& closeSplash);
    // Starting the engine: empty on success, else the text of the message that ends the program.
    QString openPowerpoint();
    QString startEngine();
    // The message of an engine that could not be started: the disk named when it is the cause.
    void reportEngineStartFailure(const QString& failure);
    void endProgram(int exitCode);
    // The rebuild after a lost engine; `whileSaving`: the loss cut a save short.
    void rebuildShow(bool whileSaving);
    void chooseLibraryRoot();
    void formResize();
    void setAvailable(const QString& name, bool available);
    void toggleIntro();
    // Writes the settings the user changed (the library root, the options, the remembered folders)
    // at once, so a crash loses none; silent: the shut-down writes them all again and says so when
    // it cannot.
    void keepSettings();
    // The window's placement into the preferences, as the shut-down stores it.
    void storeGeometry();
    // A move or a resize: the placement is kept once the window has come to rest.
    void placementChanged();
    QAction* addMenuAction(QMenu* menu, const QString& name, const QString& caption,
                           const QKeySequence& shortcut = {});

    AppContext& ctx_;
    // Held while the program runs in its folder: a second program started in the same folder
    // (by another user) finds it held and works in scratch folders of its own. Taken before
    // anything that keeps a scratch path is made.
    ScratchFolder scratch_{ctx_.appPath};
    EngineFactory engineFactory_;
    std::unique_ptr<office::OfficeEngine> engine_;
    std::unique_ptr<BankOpener> bank_;
    std::unique_ptr<ShowSession> show_;
    std::unique_ptr<FileCommands> files_;
    std::unique_ptr<EmailCommand> email_;
    std::unique_ptr<PrintCommand> print_;
    std::unique_ptr<SlideEditor> editor_;
    std::unique_ptr<office::ShowOffice> editOffice_;
    EditOfficeFactory editOfficeFactory_;
    WidgetPasswordDialogs passwordDialogs_{this};
    bool waitPointer_ = false;
    DocumentState doc_;
    ShellState shell_;
    LibraryRoot root_;
    RootQuestion rootQuestion_;

    MainPicture* picMain_ = nullptr;
    LibraryTreeWidget* tree_ = nullptr;
    QLabel* labMessage_ = nullptr;
    workspace::Workspace workspace_;
    workspace::BankGrid bankGrid_{workspace_};
    workspace::ShowGrid showGrid_{workspace_};
    workspace::PictureMouse mouse_{workspace_, bankGrid_, showGrid_};
    workspace::PictureKeys keys_{workspace_, *this};
    // What the engine says of the show's presentation, asked once for a whole repaint.
    ShowEngineState askShowEngineState();
    void redrawScreenWith(const ShowEngineState& state);
    std::optional<ShowEngineState> showEngineState_;
    std::optional<ShowEngineState> knownShowEngineState_;  // the last answer, for repaints of a resize
    std::unique_ptr<MaskWindows> masks_;
    std::unique_ptr<WidgetLibraryDialogs> libraryDialogs_;
    std::unique_ptr<LibraryCommands> library_;
    QToolBar* tbrMain_ = nullptr;
    std::array<QAction*, kToolbarButtonCount + 1> toolbarActions_{};
    QHash<QString, QAction*> actions_;
    QMenu* menuGroups_ = nullptr;
    QMenu* menuSkinType_ = nullptr;
    bool shutDown_ = false;
    // Why the last start of the engine failed, when it says (kErrDiskFull), else 0.
    qint32 engineStartError_ = 0;
    bool endAsked_ = false;  // endRequested was emitted
    bool closeHeld_ = false;  // a close arrived during an engine wait and waits for its end
    bool loaded_ = false;
    SettingsKeeper settingsKeeper_;
    QTimer* placementRest_ = nullptr;
    bool activating_ = false;  // the first activation's set-up runs (it lets events in)

    LinkAnswers linkAnswers_;
    LinkDialog* linkDialog_ = nullptr;
    LinkQuestion linkQuestion_;

    // The slide pop-up menu (mainwindow_popup.cpp).
    void buildSlidePopup();
    void popupLinkChosen();
    QMenu* menuPopup_ = nullptr;
    PopupRunner popupRunner_;
    NotesShown notesShown_;
    PopupPresenting popupPresenting_;
    workspace::SlidePopupState popupState_;

    // Ends a live drag when a key shortcut starts a command (mainwindow_drag.cpp).
    void endDragOnShortcuts();
    // The child windows a drag hid, shown again when it ends.
    std::vector<QWidget*> hiddenForDrag_;
    // The main picture's pointer as last set (every move sets it; only a change reaches the widget).
    int pointerShape_ = workspace::kDefaultPointer;

    // Paging and scrolling (mainwindow_workspace.cpp).
    void buildScrollBars();
    // The paging keys on the main picture: Page Up and Down a page, the arrows Up and Down a row,
    // Home and End the first and last position, on the pane under the pointer.
    bool pagingKey(int qtKey);
    QScrollBar* scrollBank_ = nullptr;
    QScrollBar* scrollShow_ = nullptr;
    workspace::QtWaitTimer pagingTimer_;
    workspace::Paging paging_{workspace_, *this, pagingTimer_};
    QPointF lastPointer_{-1, -1};
    // The wipe of the show's slots and the library panel's reveal (mainwindow_workspace.cpp).
    // The window's controls are off while they run.
    void revealLibraryPanel();
    void runAnimation(workspace::FrameAnimation& animation, int frameMs);
    workspace::EventLoopFrameTimer frameTimer_;
    // Last, so that it goes first: playing holds on to the engine.
    std::unique_ptr<PresentingGlue, PresentingGlueDeleter> presenting_;
};

}  // namespace tv
