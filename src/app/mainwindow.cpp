#include "app/mainwindow.h"

#include "app/fileutil.h"
#include "app/mainpicture.h"
#include "app/numeric.h"
#include "document/commands.h"
#include "library/librarytreewidget.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>
#include <QToolBar>
#include <QWindowStateChangeEvent>

namespace tv {
namespace {

struct ToolbarEntry {
    const char* caption;
    const char* key;
    const char* tooltip;
    const char* picture;  // "dat/icon_<name>.bmp"
};

// The fourteen buttons in dispatch order; 6 and 12 are separators.
const ToolbarEntry kToolbar[kToolbarButtonCount + 1] = {
    {},
    {"New", "New", "New custom presentation", "new"},
    {"Open", "Open", "Open existing custom presentation", "open"},
    {"Save As", "SaveAs", "Save custom presentation", "save"},
    {"EMail", "EMail", "EMail custom presentation", "email"},
    {"Print", "Print", "Print custom presentation", "print"},
    {nullptr, "Space2", nullptr, nullptr},
    {"Add PPT", "AddPPT", "Add Powerpoint presentation", "ppt"},
    {"Add Word", "AddDoc", "Add Word document", "word"},
    {"Add Excel", "AddXLS", "Add Excel spreadsheet", "excel"},
    {"Add Web", "AddHTM", "Add Web page", "web"},
    {"Add Pics", "AddPic", "Add Pictures", "pic"},
    {nullptr, "Space1", nullptr, nullptr},
    {"Present", "PresentView", nullptr, "present_view"},
    {"Present", "PresentEdit", nullptr, "present_edit"},
};

// Skin folders with fewer pictures than this are listed but not offered.
constexpr int kUsableSkinPictures = 118;

// The scratch files of the program's own naming in "temp"; nothing else there is deleted.
const char* const kScratchFiles[] = {"tmpa7.bmp", "tmpb7.bmp", "tmp.kvg", "edit.kvg", "tmp01.dat"};

const QString kInstallMissing = QStringLiteral("Installation directory missing. Please re-install.");

}  // namespace

MainWindow::MainWindow(AppContext& context, EngineFactory engineFactory)
    : ctx_(context), engineFactory_(std::move(engineFactory)), workspace_(this) {
    setWindowTitle(versionCaption(ctx_.productName));
    picMain_ = new MainPicture(this);
    setCentralWidget(picMain_);
    tree_ = new LibraryTreeWidget(picMain_);
    tree_->setHost(this);
    tree_->setOpener(this);
    labMessage_ = new QLabel(picMain_);
    labMessage_->hide();
    buildMenus();
    buildToolbar();
    setBusyHost(this);
    setModalSurface(this);
}

MainWindow::~MainWindow() {
    setBusyHost(nullptr);
    setModalSurface(nullptr);
    // The engine is a private process of this window: it never outlives it.
    if (engine_) (void)engine_->quit();
}

QAction* MainWindow::addMenuAction(QMenu* menu, const QString& name, const QString& caption,
                                   const QKeySequence& shortcut) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(name);
    if (!shortcut.isEmpty()) a->setShortcut(shortcut);
    actions_.insert(name, a);
    return a;
}

void MainWindow::setAvailable(const QString& name, bool available) {
    if (QAction* a = actions_.value(name)) a->setEnabled(available);
}

void MainWindow::buildMenus() {
    QMenu* file = menuBar()->addMenu("&File");
    addMenuAction(file, "menuFileNew", "&New", QKeySequence("Ctrl+N"));
    addMenuAction(file, "menuFileOpen", "&Open...", QKeySequence("Ctrl+O"));
    addMenuAction(file, "menuFileSave", "&Save", QKeySequence("Ctrl+S"));
    addMenuAction(file, "menuFileSaveas", "Save &As...");
    addMenuAction(file, "menuFileExport", "&Export PPT");
    QMenu* sendTo = file->addMenu("EMail To");
    sendTo->menuAction()->setObjectName("menuFileSendTo");
    actions_.insert("menuFileSendTo", sendTo->menuAction());
    addMenuAction(sendTo, "menuFileMailRecipientAsAttachment", "M&ail Recipient (as Attachment)...");
    addMenuAction(sendTo, "menuFileMailRecipient", "&Mail Recipient");
    file->addSeparator();
    addMenuAction(file, "menuFilePageSetup", "Page Set&up");
    addMenuAction(file, "menuFilePrint", "&Print Your Presentation", QKeySequence("Ctrl+P"));
    file->addSeparator();
    QAction* exit = addMenuAction(file, "menuFileExit", "E&xit");
    connect(exit, &QAction::triggered, this, [this] { close(); });

    QMenu* edit = menuBar()->addMenu("&Edit");
    QAction* undo = addMenuAction(edit, "menuEditUndo", "Undo", QKeySequence("Ctrl+Z"));
    QAction* redo = addMenuAction(edit, "menuEditRedo", "Redo");
    QAction* editBreak = edit->addSeparator();
    for (QAction* hidden : {undo, redo, editBreak}) {
        hidden->setVisible(false);
        hidden->setEnabled(false);
    }
    addMenuAction(edit, "menuEditSelectAllBank", "Select All Library Slides", QKeySequence("Ctrl+A"));
    addMenuAction(edit, "menuEditSelectAllShow", "Select All Presentation Slides", QKeySequence("Ctrl+B"));
    addMenuAction(edit, "menuEditSelectNone", "Select None", QKeySequence("Ctrl+D"));

    QMenu* view = menuBar()->addMenu("&View");
    addMenuAction(view, "menuViewNotes", "View Notes");
    addMenuAction(view, "menuViewSlideShow", "Slide Show");
    QAction* viewIntro = addMenuAction(view, "menuViewIntro", "Play Intro Animation");

    QMenu* import = menuBar()->addMenu("&Import");
    addMenuAction(import, "menuImportPPT", "Powerpoint Presentations");
    addMenuAction(import, "menuImportWord", "Word Documents");
    addMenuAction(import, "menuImportExcel", "Excel Spreadsheets");
    addMenuAction(import, "menuImportWeb", "Web Pages");

    menuGroups_ = menuBar()->addMenu("&Groups");
    menuGroups_->menuAction()->setObjectName("menuGroups");
    actions_.insert("menuGroups", menuGroups_->menuAction());
    addMenuAction(menuGroups_, "menuGroupsMake", "&Make Group", QKeySequence("Ctrl+G"));
    addMenuAction(menuGroups_, "menuGroupsUngroup", "&Ungroup", QKeySequence("Ctrl+U"));
    QAction* groupsBreak = menuGroups_->addSeparator();
    QAction* intro = addMenuAction(menuGroups_, "menuGroupsIntro", "Group Mandatory &Intro Slides");
    QAction* ending = addMenuAction(menuGroups_, "menuGroupsEnding", "Group Mandatory &Ending Slides");
    for (QAction* hidden : {groupsBreak, intro, ending}) hidden->setVisible(false);
    menuGroups_->menuAction()->setVisible(false);

    QMenu* tools = menuBar()->addMenu("&Tools");
    addMenuAction(tools, "menuToolsChangeRoot", "Change Library Root...");
    addMenuAction(tools, "menuToolsLinks", "Link Settings...");
    menuSkinType_ = tools->addMenu("Skin Type");
    menuSkinType_->menuAction()->setObjectName("menuToolsSkin");
    actions_.insert("menuToolsSkin", menuSkinType_->menuAction());
    QAction* toolsBreak = tools->addSeparator();
    toolsBreak->setObjectName("ToolsFileBreak1");
    actions_.insert("ToolsFileBreak1", toolsBreak);
    QAction* embed = addMenuAction(tools, "menuToolsEmbedFonts", "Embed Fonts in Saved Presentations");
    embed->setCheckable(true);
    QAction* toolsIntro = addMenuAction(tools, "menuToolsIntro", "Play Intro Animation");

    QMenu* help = menuBar()->addMenu("&Help");
    addMenuAction(help, "menuHelpTopics", "&Help Topics");
    QAction* faq = addMenuAction(help, "menuHelpFAQ", "Service & Support FAQs");
    addMenuAction(help, "menuHelpFriend", "Tell a Friend...");
    addMenuAction(help, "menuHelpAbout", "&About...");
    faq->setVisible(false);

    // The intro entries exist hidden; they only carry the stored option.
    for (QAction* a : {viewIntro, toolsIntro}) {
        a->setCheckable(true);
        a->setChecked(true);
        a->setVisible(false);
        connect(a, &QAction::triggered, this, [this] { toggleIntro(); });
    }
    connect(actions_.value("menuEditSelectAllBank"), &QAction::triggered, this, [this] {
        if (shell_.controlsEnabled) selectAllBank(doc_, *this);
    });
    connect(actions_.value("menuEditSelectAllShow"), &QAction::triggered, this, [this] {
        if (shell_.controlsEnabled) selectAllShow(doc_, *this);
    });
    connect(actions_.value("menuEditSelectNone"), &QAction::triggered, this, [this] {
        if (shell_.controlsEnabled) selectNone(doc_, *this);
    });
    connect(embed, &QAction::toggled, this, [this](bool on) { ctx_.settings.prefs.embedFonts = on; });
    connect(actions_.value("menuToolsChangeRoot"), &QAction::triggered, this, [this] {
        if (!shell_.controlsEnabled) return;
        beginModal();
        LibraryRootDialog dialog(root_, ctx_.settings.paths, tree_, this);
        dialog.exec();
        endModal();
    });

    // Commands whose work is not part of this program yet stay visible but cannot be chosen.
    const char* unavailable[] = {
        "menuFileNew", "menuFileOpen", "menuFileSave", "menuFileSaveas", "menuFileExport",
        "menuFileMailRecipientAsAttachment", "menuFileMailRecipient", "menuFilePageSetup", "menuFilePrint",
        "menuEditSelectAllBank", "menuEditSelectAllShow", "menuEditSelectNone", "menuViewNotes",
        "menuViewSlideShow", "menuImportPPT", "menuImportWord", "menuImportExcel", "menuImportWeb",
        "menuGroupsMake", "menuGroupsUngroup", "menuToolsLinks", "menuHelpTopics", "menuHelpFriend",
        "menuHelpAbout"};
    for (const char* name : unavailable) setAvailable(name, false);
}

void MainWindow::buildToolbar() {
    tbrMain_ = addToolBar("Main");
    tbrMain_->setObjectName("tbrMain");
    tbrMain_->setMovable(false);
    tbrMain_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    for (int i = 1; i <= kToolbarButtonCount; ++i) {
        const ToolbarEntry& e = kToolbar[i];
        QAction* a = e.caption ? tbrMain_->addAction(e.caption) : tbrMain_->addSeparator();
        a->setObjectName(e.key);
        if (e.tooltip) a->setToolTip(e.tooltip);
        toolbarActions_[std::size_t(i)] = a;
        if (e.caption) connect(a, &QAction::triggered, this, [this, i] { toolbarButtonClick(i); });
    }
    // Commands that come with later work: present, disabled.
    for (int i : {kButtonNew, kButtonOpen, kButtonSaveAs, kButtonEmail, kButtonPrint, kButtonPresentView,
                  kButtonPresentEdit})
        toolbarActions_[std::size_t(i)]->setEnabled(false);
    setImportButtonsEnabled(false);
}

void MainWindow::loadToolbarPictures() {
    for (int i = 1; i <= kToolbarButtonCount; ++i) {
        const ToolbarEntry& e = kToolbar[i];
        if (!e.picture) continue;
        const QPixmap picture(ctx_.file(QString("dat/icon_%1.bmp").arg(e.picture)));
        if (!picture.isNull()) toolbarActions_[std::size_t(i)]->setIcon(QIcon(picture));
    }
}

void MainWindow::toolbarButtonClick(int index) {
    switch (index) {
    case kButtonAddPpt:
    case kButtonAddDoc:
    case kButtonAddXls:
    case kButtonAddHtm:
    case kButtonAddPic:
        // Importing into the library comes with its own work; the buttons only follow the tree.
        return;
    case kButtonPresentView:
        shell_.startSlide = 1;
        return;
    case kButtonPresentEdit:
        shell_.startSlide = 1;
        return;
    default:
        return;  // separators, and commands that are not available yet
    }
}

void MainWindow::setImportButtonsEnabled(bool enabled) {
    for (int i = kButtonAddPpt; i <= kButtonAddPic; ++i) toolbarActions_[std::size_t(i)]->setEnabled(enabled);
}

void MainWindow::listSkinTypes() {
    menuSkinType_->clear();
    shell_.skinMenuCount = 0;
    int usable = 0;
    const QDir dat(ctx_.file("dat"));
    const QStringList folders = dat.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString& folder : folders) {
        QAction* a = menuSkinType_->addAction(folder);
        const int pictures = countFiles(dat.filePath(folder), "*.kvg");
        a->setVisible(pictures >= kUsableSkinPictures);
        if (pictures >= kUsableSkinPictures) ++usable;
        ++shell_.skinMenuCount;
        connect(a, &QAction::triggered, this, [this, folder] {
            // The pictures are always read from "dat" itself; the choice is remembered and the
            // window painted again.
            ctx_.settings.prefs.skinName = folder;
            redrawScreen();
        });
    }
    menuSkinType_->menuAction()->setVisible(usable > 0);
    actions_.value("ToolsFileBreak1")->setVisible(usable > 0);
}

void MainWindow::placeWindow() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize screenPx = screen ? screen->size() : QSize(1024, 768);
    const PreferencesRecord& prefs = ctx_.settings.prefs;
    const WindowGeometry g = startGeometry(prefs, kTwipsPerPixel, kTwipsPerPixel,
                                           pixelsToTwips(screenPx.width()), pixelsToTwips(screenPx.height()));
    setGeometry(QRect(int(twipsToPixels(g.left)), int(twipsToPixels(g.top)), int(twipsToPixels(g.width)),
                      int(twipsToPixels(g.height))));
    if (prefs.windowMaximised) setWindowState(windowState() | Qt::WindowMaximized);
}

bool MainWindow::load(const std::function<void()>& closeSplash) {
    // Caption, the import buttons off until a folder is chosen, the toolbar's pictures.
    setWindowTitle(versionCaption(ctx_.productName));
    setImportButtonsEnabled(false);
    shell_.firstActivation = true;
    loadToolbarPictures();

    QDir().mkpath(ctx_.file("thumbnails/custom"));
    listSkinTypes();

    ctx_.settings = loadSettings(ctx_.appPath);
    placeWindow();

    ctx_.monitors = enumerateMonitors();
    masks_ = std::make_unique<MaskWindows>(ctx_.monitors, this);

    actions_.value("menuToolsEmbedFonts")->setChecked(ctx_.settings.prefs.embedFonts);
    actions_.value("menuToolsIntro")->setChecked(ctx_.settings.prefs.showIntro);
    actions_.value("menuViewIntro")->setChecked(ctx_.settings.prefs.showIntro);

    const qint32 skinError = workspace_.loadSkin(ctx_.appPath);
    workspace_.centreMode = ctx_.settings.centreMode;
    if (skinError > 0) {
        if (closeSplash) closeSplash();
        showMessage(kInstallMissing, "ERROR", MsgIcon::Critical, MsgButtons::Ok);
        return false;
    }

    // The splash stays up while the engine starts (the longest step of the load), and goes
    // before anything asks the user a question.
    shell_.controlsEnabled = true;
    const bool engineStarted = openPowerpoint();
    if (closeSplash) closeSplash();
    letEventsRun(true);
    if (!engineStarted) {
        showEngineMissing();
        return false;
    }

    allocateModel(doc_);

    // The remembered library root, or the question when none is valid.
    root_.treeRoot = ctx_.libraryFolder;
    root_.treeRootParent = ctx_.appPath + "/";
    PathsRecord& paths = ctx_.settings.paths;
    if (paths.treeRoot.isEmpty()) chooseLibraryRoot();
    setLibraryRoot(root_, paths, paths.treeRoot);
    ctx_.customFolder = root_.treeRootParent + "Powerpoint Presentations";
    paths.pptFolder = paths.docFolder = paths.xlsFolder = paths.picFolder = paths.presentationFolder = root_.treeRoot;
    loaded_ = true;
    return true;
}

void MainWindow::chooseLibraryRoot() {
    // Suggest the user's documents folder when there is one, else the library folder.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QString suggestion = root_.treeRoot;
    if (!documents.isEmpty() && QFileInfo(documents).isDir()) suggestion = documents;
    LibraryRoot proposed{suggestion, getFolderPath(suggestion)};
    PathsRecord& paths = ctx_.settings.paths;
    paths.treeRoot = suggestion;
    if (rootQuestion_) {
        rootQuestion_(proposed, paths);
    } else {
        beginModal();
        LibraryRootDialog dialog(proposed, paths, nullptr, this);
        dialog.setWindowFlag(Qt::WindowStaysOnTopHint, true);
        dialog.exec();
        endModal();
    }
    if (paths.treeRoot.isEmpty()) paths.treeRoot = suggestion;
}

void MainWindow::showEngineMissing() {
    if (closingMessageShown_) return;  // the engine's own message was shown already
    showMessage("Unable to communicate with Powerpoint.\r\rYou must have Powerpoint installed correctly for this "
                "program to work.",
                "POWERPOINT ERROR", MsgIcon::Critical, MsgButtons::Ok);
}

bool MainWindow::openPowerpoint() {
    engine_ = engineFactory_ ? engineFactory_(ctx_.appPath) : nullptr;
    if (!engine_) return false;
    const office::Result<> started = engine_->start();
    if (!started) {
        engine_.reset();
        return false;
    }
    // A private engine holds nothing of the user's; close whatever it may hold all the same.
    for (office::PresentationId p : engine_->presentations()) {
        if (!engine_->close(p)) {
            showMessage("Unable to communicate with Powerpoint. It may not be installed correctly",
                        "POWERPOINT ERROR", MsgIcon::Critical, MsgButtons::Ok);
            closingMessageShown_ = true;
            (void)engine_->quit();
            engine_.reset();
            return false;
        }
    }
    // The custom presentation: no window, the on-screen slide size. A failure here is left to the
    // commands that use it, as a lost engine would be.
    const office::Result<office::PresentationId> show = engine_->add();
    if (show.ok()) {
        showPresentation_ = show.value();
        (void)engine_->setSlideSize(showPresentation_, office::kSlideSizeOnScreen);
    }
    bank_ = std::make_unique<BankOpener>(*engine_, doc_, ctx_.settings, ctx_.appPath, *this);
    return true;
}

void MainWindow::firstActivationSetUp() {
    if (shell_.reopenPreview) {
        // The preview comes with the workspace's preview panel.
    }
    if (!shell_.firstActivation || !loaded_) return;
    const QString& treeRoot = root_.treeRoot;
    if (!QFileInfo(treeRoot).isDir()) QDir().mkdir(treeRoot);
    if (!QFileInfo(ctx_.file("office")).isDir()) QDir().mkdir(ctx_.file("office"));
    if (QDir(treeRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty()) {
        for (const char* folder : {"Powerpoint Presentations", "Word Document Slides", "Excel Slides", "Web Slides"})
            QDir(treeRoot).mkdir(folder);
    }
    shell_.escDown = false;
    shell_.savedMainWidth = picMain_->width();
    shell_.savedMainHeight = picMain_->height();
    letEventsRun(true);
    shell_.firstActivation = false;
    workspace_.firstActivation = false;
    redrawScreen();
    tree_->buildTree(treeRoot);
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Without a window manager a window is never activated; the first showing stands in for the
    // first activation then.
    if (shell_.firstActivation) QTimer::singleShot(0, this, [this] { firstActivationSetUp(); });
}

void MainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) firstActivationSetUp();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    formResize();
}

void MainWindow::formResize() {
    shell_.savedMainWidth = picMain_->width();
    shell_.savedMainHeight = picMain_->height();
    placeMessageLabel(picMain_->size());
    if (!shell_.firstActivation && shell_.controlsEnabled) redrawScreen();
}

void MainWindow::redrawScreen() {
    workspace_.resizeAndRedraw(picMain_->size());
    picMain_->setPicture(&workspace_.screen());
}

void MainWindow::enableControls(bool flag) {
    shell_.controlsEnabled = flag;
    workspace_.enableControls(flag);
}

void MainWindow::placeControls(const workspace::ControlPlacement& placement) {
    tree_->setGeometry(placement.tree);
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

void MainWindow::applyAccessLevel() {
    const AccessLevel a = accessLevel(doc_);
    if (QAction* popupEdit = actions_.value("menuPopupEdit")) popupEdit->setVisible(a.adminEntriesVisible);
    menuGroups_->menuAction()->setVisible(a.adminEntriesVisible);
    menuGroups_->menuAction()->setEnabled(a.groupsEnabled);
    if (masks_) applyMasking(a, *masks_);
}

void MainWindow::openPPT(const QString& itemPath) {
    // The tree closes the controls gate around the call itself.
    if (!bank_) return;
    bank_->open(itemPath);
    shell_.currentDocType = bank_->view().currentDocType.isEmpty() ? shell_.currentDocType
                                                                   : bank_->view().currentDocType;
}

void MainWindow::drawBank(gdi::Surface& target) {
    workspace::BankSource source = workspace::bankSource(doc_, bank_ ? &bank_->view() : nullptr, ctx_.settings.prefs);
    source.messageHold = shell_.addingFile;
    bankGrid_.drawBank(target, source);
}

void MainWindow::bankCommandsChanged(bool anySelected, bool bankHasSlides) {
    setAvailable("menuEditSelectAllBank", bankHasSlides);
    setAvailable("menuEditSelectAllShow", doc_.show.pane.count >= 1);
    setAvailable("menuEditSelectNone", anySelected);
}

QString MainWindow::selectedLibraryPath() { return tree_->selectedTag(); }

void MainWindow::setWaitPointer(bool on) {
    if (on == waitPointer_) return;
    waitPointer_ = on;
    if (on) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else QGuiApplication::restoreOverrideCursor();
}

void MainWindow::bankCleared() { redrawScreen(); }

void MainWindow::rebuild() {
    // Rebuilding the show from its sources comes with the assembly of the show; until then a
    // lost engine is started again so the program stays usable.
    showMessage("The presentation engine stopped working and has been started again.", "POWERPOINT ERROR",
                MsgIcon::Critical, MsgButtons::Ok);
    if (!engine_) return;
    (void)engine_->quit();
    if (engine_->start().ok()) {
        const office::Result<office::PresentationId> show = engine_->add();
        showPresentation_ = show.ok() ? show.value() : office::PresentationId{};
        if (show.ok()) (void)engine_->setSlideSize(showPresentation_, office::kSlideSizeOnScreen);
        // The bank opener stays: it is the caller here, and it keeps the same engine object.
    }
    doc_.show.pane.count = 0;
    doc_.bank.pane.count = 0;
    redrawScreen();
}

void MainWindow::addFileToLibrary(const QString& folder, const QString& fileName) {
    Q_UNUSED(folder);
    Q_UNUSED(fileName);
    // Adding documents to the library comes with the library's file operations.
}

void MainWindow::drawPane(Pane pane) {
    Q_UNUSED(pane);
    redrawScreen();
}

void MainWindow::redrawBackground() { redrawScreen(); }

void MainWindow::setGroupsMenuVisible(bool visible) { menuGroups_->menuAction()->setVisible(visible); }

void MainWindow::setAdminMenusVisible(bool visible) {
    if (QAction* popupEdit = actions_.value("menuPopupEdit")) popupEdit->setVisible(visible);
    setGroupsMenuVisible(visible);
}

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

void MainWindow::setBusyEnabled(bool enabled) { setEnabled(enabled); }
void MainWindow::focusMainPicture() { picMain_->setFocus(); }
void MainWindow::focusMainWindow() { setFocus(); }
void MainWindow::freeze() { picMain_->freeze(); }
void MainWindow::unfreeze() { picMain_->unfreeze(); }

void MainWindow::toggleIntro() {
    const bool on = !ctx_.settings.prefs.showIntro;
    ctx_.settings.prefs.showIntro = on;
    actions_.value("menuToolsIntro")->setChecked(on);
    actions_.value("menuViewIntro")->setChecked(on);
}

bool MainWindow::showIsUnsaved() {
    if (!engine_ || !showPresentation_) return false;
    const office::Result<bool> saved = engine_->isSaved(showPresentation_);
    const office::Result<QString> name = engine_->fullName(showPresentation_);
    const QString scratch = ctx_.file("temp/tmp01.dat");
    return !saved.valueOr(true) || name.valueOr(QString()).compare(scratch, Qt::CaseInsensitive) == 0;
}

bool MainWindow::closeUp() {
    if (shutDown_) return true;
    if (doc_.show.pane.count >= 1 && showIsUnsaved()) {
        const MsgAnswer answer = showMessage("Would you like to save changes to your presentation?",
                                             "Save Current Presentation", MsgIcon::Question, MsgButtons::YesNo);
        if (answer == MsgAnswer::Yes) {
            const QString name = engine_->fullName(showPresentation_).valueOr(QString());
            const bool plainPpt = name.toLower().contains(".ppt") &&
                                  name.compare(ctx_.file("temp/tmp01.dat"), Qt::CaseInsensitive) != 0;
            if (!plainPpt) {
                // Saving under a new name needs the save road of the custom presentation, which
                // is not part of this program yet: keep the window and the show as they are.
                return false;
            }
            const office::Result<> saved = engine_->save(showPresentation_);
            if (saved.ok())
                showMessage("Your presentation has been saved", "Presentation Saved", MsgIcon::Information,
                            MsgButtons::Ok);
            else
                showMessage("Your presentation could not be saved:\r\r" + saved.message(), "SAVE FAILED",
                            MsgIcon::Critical, MsgButtons::Ok);
        }
    }
    const QDir custom(ctx_.file("thumbnails/custom"));
    for (const QString& f : custom.entryList(QDir::Files)) QFile::remove(custom.filePath(f));
    closeUpPPT();
    return true;
}

void MainWindow::closeUpPPT() {
    if (shutDown_) return;
    shutDown_ = true;
    if (engine_) {
        for (office::PresentationId p : engine_->presentations()) (void)engine_->close(p);
    }
    tree_->hide();
    picMain_->hide();
    letEventsRun(true);

    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize screenPx = screen ? screen->size() : QSize(1024, 768);
    const QRect normal = normalGeometry();
    storeWindowGeometry(ctx_.settings.prefs, isMaximized(),
                        WindowGeometry{pixelsToTwips(normal.x()), pixelsToTwips(normal.y()),
                                       pixelsToTwips(normal.width()), pixelsToTwips(normal.height())},
                        pixelsToTwips(screenPx.width()), pixelsToTwips(screenPx.height()));
    saveSettings(ctx_.appPath, ctx_.settings);

    // The engine ends here every time, also when a step above failed.
    if (engine_) {
        (void)engine_->quit();
        engine_.reset();
    }
    showPresentation_ = {};
    bank_.reset();
    deleteScratchFiles();
    letEventsRun(true);
}

void MainWindow::deleteScratchFiles() {
    for (const char* name : kScratchFiles) QFile::remove(ctx_.file(QString("temp/") + name));
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // A cancelled save keeps the window open rather than leaving a program without a window.
    if (closeUp()) {
        event->accept();
        QApplication::quit();
    } else {
        event->ignore();
    }
}

}  // namespace tv
