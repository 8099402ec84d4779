#include "app/mainwindow.h"

#include "core/errornumbers.h"
#include "core/fileutil.h"
#include "workspace/mainpicture.h"
#include "core/numeric.h"
#include "document/commands.h"
#include "library/librarytreewidget.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>
#include <QToolBar>
#include <QWindowStateChangeEvent>

#include <exception>
#include <new>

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
const QString kEngineMissing = QStringLiteral(
    "Unable to communicate with Powerpoint.\r\rYou must have Powerpoint installed correctly for this program to work.");

}  // namespace

MainWindow::MainWindow(AppContext& context, EngineFactory engineFactory)
    : ctx_(context), engineFactory_(std::move(engineFactory)), workspace_(this) {
    setWindowTitle(versionCaption(ctx_.productName));
    picMain_ = new MainPicture(this);
    setCentralWidget(picMain_);
    tree_ = new LibraryTreeWidget(picMain_);
    tree_->setHost(this);
    tree_->setOpener(this);
    picMain_->setInput(this);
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
    // The tree outlives this window's members (it goes with the widget's children): nothing it
    // does on its way out may reach them.
    tree_->setHost(nullptr);
    tree_->setOpener(nullptr);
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
        if (workspace_.controlsEnabled) selectAllBank(doc_, *this);
    });
    connect(actions_.value("menuEditSelectAllShow"), &QAction::triggered, this, [this] {
        if (workspace_.controlsEnabled) selectAllShow(doc_, *this);
    });
    connect(actions_.value("menuEditSelectNone"), &QAction::triggered, this, [this] {
        if (workspace_.controlsEnabled) selectNone(doc_, *this);
    });
    connect(embed, &QAction::toggled, this, [this](bool on) { ctx_.settings.prefs.embedFonts = on; });
    connect(actions_.value("menuToolsChangeRoot"), &QAction::triggered, this, [this] {
        if (!workspace_.controlsEnabled) return;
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
    // The splash goes once, before the first question or message, whichever road ends the load.
    bool splashClosed = false;
    const auto closeSplashOnce = [&] {
        if (splashClosed) return;
        splashClosed = true;
        if (closeSplash) closeSplash();
    };
    try {
        return loadSteps(closeSplashOnce);
    } catch (const std::exception& e) {
        // A failure nothing above expected: the load cannot go on, and no engine is left behind.
        if (engine_) (void)engine_->quit();
        closeSplashOnce();
        const qint32 number = dynamic_cast<const std::bad_alloc*>(&e) ? kErrOutOfMemory : kErrInternal;
        showMessage("There has been an error starting the application. Try re-installing " + ctx_.productName + ".",
                    "ERROR - " + QString::number(number), MsgIcon::Critical, MsgButtons::Ok);
        return false;
    }
}

bool MainWindow::loadSteps(const std::function<void()>& closeSplash) {
    // The toolbar's pictures (its import buttons stay off until a folder of the library is chosen).
    workspace_.firstActivation = true;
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
        closeSplash();
        showMessage(kInstallMissing, "ERROR", MsgIcon::Critical, MsgButtons::Ok);
        return false;
    }

    // The splash stays up while the engine starts (the longest step of the load), and goes
    // before anything asks the user a question.
    enableControls(true);
    const QString engineFailure = openPowerpoint();
    closeSplash();
    letEventsRun(true);
    if (!engineFailure.isEmpty()) {
        showMessage(engineFailure, "POWERPOINT ERROR", MsgIcon::Critical, MsgButtons::Ok);
        return false;
    }

    allocateModel(doc_);

    // The remembered library root, or the question when none is valid.
    root_.treeRoot = ctx_.libraryFolder;  // the suggestion when the question is asked
    PathsRecord& paths = ctx_.settings.paths;
    if (paths.treeRoot.isEmpty()) chooseLibraryRoot();
    setLibraryRoot(root_, paths, paths.treeRoot);
    ctx_.customFolder = root_.treeRootParent + "Powerpoint Presentations";
    paths.pptFolder = paths.docFolder = paths.xlsFolder = paths.picFolder = paths.presentationFolder = root_.treeRoot;
    loaded_ = true;
    return true;
}

void MainWindow::chooseLibraryRoot() {
    // Suggest the application's own library when it holds something (the example decks of a
    // first run), else the user's documents folder when there is one, else the library folder.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QString suggestion = root_.treeRoot;
    const bool libraryHoldsSomething =
        !QDir(ctx_.libraryFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty();
    if (!libraryHoldsSomething && !documents.isEmpty() && QFileInfo(documents).isDir()) suggestion = documents;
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

QString MainWindow::openPowerpoint() {
    engine_ = engineFactory_ ? engineFactory_(ctx_.appPath) : nullptr;
    if (!engine_) return kEngineMissing;
    const QString failure = startEngine();
    if (!failure.isEmpty()) (void)engine_->quit();  // nothing of it is left running
    return failure;
}

QString MainWindow::startEngine() {
    if (!show_) show_ = std::make_unique<ShowSession>(*engine_, doc_, ctx_.appPath, *this);
    show_->setPresentation({});
    if (!engine_->start()) return kEngineMissing;
    // A private engine holds nothing of the user's; close whatever it may hold all the same.
    for (office::PresentationId p : engine_->presentations())
        if (!engine_->close(p))
            return QStringLiteral("Unable to communicate with Powerpoint. It may not be installed correctly");
    // The custom presentation: no window, the on-screen slide size. An engine lost already is a
    // failed start; an ordinary failure is left to the commands that use the show, which report it.
    const office::Result<office::PresentationId> show = engine_->add();
    if (show.lost()) return kEngineMissing;
    if (show.ok()) {
        show_->setPresentation(show.value());
        if (engine_->setSlideSize(show.value(), office::kSlideSizeOnScreen).lost()) return kEngineMissing;
    }
    // The bank's opener lives as long as the engine object: a restart keeps it.
    if (!bank_) bank_ = std::make_unique<BankOpener>(*engine_, doc_, ctx_.settings, ctx_.appPath, *this);
    show_->setBank(bank_.get());
    return {};
}

void MainWindow::firstActivationSetUp() {
    // The set-up lets events run, and one of them may be this window's activation again.
    if (!workspace_.firstActivation || !loaded_ || shutDown_ || activating_) return;
    const QScopedValueRollback<bool> activating(activating_, true);
    const QString& treeRoot = root_.treeRoot;
    if (!QFileInfo(treeRoot).isDir()) QDir().mkdir(treeRoot);
    if (!QFileInfo(ctx_.file("office")).isDir()) QDir().mkdir(ctx_.file("office"));
    if (QDir(treeRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty()) {
        for (const char* folder : {"Powerpoint Presentations", "Word Document Slides", "Excel Slides", "Web Slides"})
            QDir(treeRoot).mkdir(folder);
    }
    workspace_.escDown = false;
    letEventsRun(true);
    workspace_.firstActivation = false;
    redrawScreen();
    tree_->buildTree(treeRoot);
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Without a window manager a window is never activated; the first showing stands in for the
    // first activation then.
    if (workspace_.firstActivation) QTimer::singleShot(0, this, [this] { firstActivationSetUp(); });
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
    placeMessageLabel(picMain_->size());
    if (!workspace_.firstActivation && workspace_.controlsEnabled) redrawScreen();
}

void MainWindow::redrawScreen() {
    // The show is drawn into three pictures per repaint; its saved state is asked once.
    showEngineState_ = askShowEngineState();
    workspace_.resizeAndRedraw(picMain_->size());
    showEngineState_.reset();
    picMain_->setPicture(&workspace_.screen());
}

ShowEngineState MainWindow::askShowEngineState() {
    if (!show_ || shutDown_) return {};
    return show_->engineState();
}

void MainWindow::enableControls(bool flag) { workspace_.enableControls(flag); }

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
    if (!bank_ || shutDown_) return;
    bank_->open(itemPath);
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

void MainWindow::drawShow(gdi::Surface& target) {
    workspace::ShowSource source = workspace::showSource(doc_, &showThumbnails(), ctx_.settings.prefs);
    source.customFileName = customFileName_;
    const ShowEngineState state = showEngineState_ ? *showEngineState_ : askShowEngineState();
    source.presentationSaved = state.saved;
    source.presentationFullName = state.fullName;
    showGrid_.drawShow(target, source);
}

void MainWindow::showCommandsChanged(const workspace::ShowCommands& commands) {
    // Only the commands that are part of the program follow the show; saving, printing and
    // presenting stay unavailable until their work arrives.
    setAvailable("menuEditSelectAllShow", commands.showHasSlides);
    setAvailable("menuEditSelectNone", commands.anySelected);
    menuGroups_->menuAction()->setEnabled(commands.groups);
}

QSize MainWindow::showThumbnailSize() {
    const PreferencesRecord& p = ctx_.settings.prefs;
    return QSize(int(roundHalfEven(p.showThumbWidth)), int(roundHalfEven(p.showThumbHeight)));
}

void MainWindow::setBusy(bool busy) {
    setEnabled(!busy);
    setWaitPointer(busy);
}

bool MainWindow::linkSlides(const QString& docType) {
    // Slides of documents keep their link until the linking prompt is part of the program.
    Q_UNUSED(docType);
    return true;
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
    workspace_.shiftDown = e.shift;
    workspace_.ctrlDown = e.ctrl;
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
    mouse_.move(mouseButton(e.button), e.x, e.y);
}

void MainWindow::pictureReleased(const PictureInput::Event& e) {
    if (!feedPointer(e)) return;
    mouse_.release(mouseButton(e.button), e.x, e.y);
    picMain_->update();
}

void MainWindow::groupsMenuChanged(bool enabled) { menuGroups_->menuAction()->setEnabled(enabled); }

void MainWindow::pictureKey(int key, bool down, bool shift, bool ctrl) {
    if (shutDown_) return;
    Qt::KeyboardModifiers modifiers;
    if (shift) modifiers |= Qt::ShiftModifier;
    if (ctrl) modifiers |= Qt::ControlModifier;
    const workspace::KeyEvent k = workspace::fromQt(key, modifiers);
    keys_.setDocument(&doc_);
    if (down) keys_.keyDown(k.keyCode, k.shift);
    else keys_.keyUp(k.keyCode, k.shift);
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
    DropState drop{drag.dragSource, drag.dragSlot, drag.showSlot};
    dropOnShow(drop, int(x), int(y));
    drag.dragSource = drop.dragSource;
    drag.dragSlot = drop.dragSlot;
    drag.showSlot = drop.showSlot;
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

void MainWindow::rebuild() {
    // Called from inside the operation that met the lost engine, which ends when this returns:
    // the engine object and the bank's opener stay, the engine is started again.
    enableControls(true);
    for (PaneModel* pane : {&doc_.bank, &doc_.show})
        for (int i = 1; i <= std::min(pane->pane.count, pane->pane.capacity); ++i)
            pane->selected[std::size_t(i)] = false;
    setWaitPointer(false);
    if (tv::busyShown()) tv::hidePleaseWait();
    doc_.bank.pane.offset = doc_.bank.pane.count = 0;
    showMessage("Lost connection with Powerpoint. This could be because it has been closed down.\r\r"
                "Click 'OK' to re-open Powerpoint.",
                "LOST CONNECTION WITH POWERPOINT", MsgIcon::Critical, MsgButtons::Ok);
    // Recovering the show's slides comes with the assembly of the show; until then it starts
    // empty in the new custom presentation.
    doc_.show.pane.offset = doc_.show.pane.count = 0;
    if (!engine_ || shutDown_) return;  // a close let in by the events above ended the program
    const QString failure = startEngine();
    if (!failure.isEmpty()) {
        showMessage(failure, "POWERPOINT ERROR", MsgIcon::Critical, MsgButtons::Ok);
        endProgram(1);
        return;
    }
    redrawScreen();
}

void MainWindow::endProgram(int exitCode) {
    // No shut-down steps and no settings written: the engine that would carry them is gone.
    shutDown_ = true;
    if (engine_) (void)engine_->quit();
    hide();
    emit endRequested(exitCode);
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

bool MainWindow::showIsUnsaved() { return show_ && show_->isUnsaved(ctx_.file("temp/tmp01.dat")); }

bool MainWindow::closeUp() {
    if (shutDown_) return true;
    if (doc_.show.pane.count >= 1 && showIsUnsaved()) {
        const MsgAnswer answer = showMessage("Would you like to save changes to your presentation?",
                                             "Save Current Presentation", MsgIcon::Question, MsgButtons::YesNo);
        if (answer == MsgAnswer::Yes) {
            const QString name = engine_->fullName(show_->presentation()).valueOr(QString());
            const bool plainPpt = name.toLower().contains(".ppt") &&
                                  name.compare(ctx_.file("temp/tmp01.dat"), Qt::CaseInsensitive) != 0;
            if (!plainPpt) {
                // Saving under a new name needs the save road of the custom presentation, which
                // is not part of this program yet: say so, and keep the window and the show.
                showMessage("This version cannot save a custom presentation under a name yet.\r\rAnswer No to "
                            "close without saving.",
                            "SAVE NOT AVAILABLE", MsgIcon::Information, MsgButtons::Ok);
                return false;
            }
            const office::Result<> saved = engine_->save(show_->presentation());
            if (saved.ok())
                showMessage("Your presentation has been saved", "Presentation Saved", MsgIcon::Information,
                            MsgButtons::Ok);
            else
                showMessage("Your presentation could not be saved:\r\r" + saved.message(), "SAVE FAILED",
                            MsgIcon::Critical, MsgButtons::Ok);
        }
    }
    if (show_) show_->deleteThumbnailFiles();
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
    QStringList unsaved;
    if (!saveSettings(ctx_.appPath, ctx_.settings, &unsaved))
        showMessage("Your settings could not be saved:\r\r" + unsaved.join("\r") +
                        "\r\rThe next start uses the settings saved before.",
                    "SETTINGS NOT SAVED", MsgIcon::Warning, MsgButtons::Ok);

    // The engine ends here every time, also when a step above failed. The objects stay until the
    // window goes: an operation that let this close in may still be on its way out through them.
    if (engine_) (void)engine_->quit();
    if (show_) show_->setPresentation({});
    deleteScratchFiles();
    letEventsRun(true);
}

void MainWindow::deleteScratchFiles() {
    for (const char* name : kScratchFiles) QFile::remove(ctx_.file(QString("temp/") + name));
    // The bank's export scratch file, left behind when a close cut an opening short.
    if (bank_) QFile::remove(bank_->exportScratchPath());
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // A cancelled save keeps the window open rather than leaving a program without a window.
    if (closeUp()) {
        event->accept();
        emit endRequested(0);
    } else {
        event->ignore();
    }
}

}  // namespace tv
