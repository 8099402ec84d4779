// The main window's menus and toolbar: building them, the dispatch of the toolbar's buttons, and
// the entries that follow the state of the panes and the access level.
#include "app/mainwindow.h"

#include <QActionGroup>

#include "app/aboutbox.h"
#include "app/helpwindow.h"
#include "app/recommend.h"
#include "app/webimportbridge.h"
#include "core/fileutil.h"
#include "core/picturecodec.h"
#include "document/commands.h"
#include "library/libraryroot.h"
#include "powerpoint/brokenlinks.h"

#include <QAction>
#include <QActionGroup>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace tv {
namespace {

// A separator entry sets only its key; caption, tooltip and picture stay null, and the code tests
// caption and picture for null to tell the two kinds apart.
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
    {"Present Item", "PresentView", "Present the library item shown in the slide selection window", "present_view"},
    {"Present Show", "PresentEdit", "Present your custom presentation from its first slide", "present_edit"},
};

// Skin folders with fewer pictures than this are listed but not offered.
constexpr int kUsableSkinPictures = 118;

}  // namespace

// Registers the action in actions_ under its object name, so setAvailable, commandAction and the
// connects below find it by name. An empty shortcut leaves the entry with none.
QAction* MainWindow::addMenuAction(QMenu* menu, const QString& name, const QString& caption,
                                   const QKeySequence& shortcut) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(name);
    if (!shortcut.isEmpty()) a->setShortcut(shortcut);
    actions_.insert(name, a);
    return a;
}

// A name not in actions_ is ignored.
void MainWindow::setAvailable(const QString& name, bool available) {
    if (QAction* a = actions_.value(name)) a->setEnabled(available);
}

// Creates every entry first, then connects them by name lookups in actions_. An entry must
// therefore be added before the connect that names it.
void MainWindow::buildMenus() {
    QMenu* file = menuBar()->addMenu("&File");
    addMenuAction(file, "menuFileNew", "&New", QKeySequence("Ctrl+N"));
    addMenuAction(file, "menuFileOpen", "&Open...", QKeySequence("Ctrl+O"));
    addMenuAction(file, "menuFileSave", "&Save", QKeySequence("Ctrl+S"));
    addMenuAction(file, "menuFileSaveas", "Save &As...");
    addMenuAction(file, "menuFileExport", "&Export PPT");
    QMenu* sendTo = file->addMenu("EMail To");
    // The submenu's own action is registered, so it can be enabled or hidden by name like any
    // entry.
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
    // Undo, Redo and their separator exist but stay hidden and disabled.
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
    // Pictures come in through the toolbar and the tree's Add entries, not this menu.
    addMenuAction(import, "menuImportPPT", "Powerpoint Presentation");
    addMenuAction(import, "menuImportWeb", "Web Pages");
    addMenuAction(import, "menuImportWord", "Word Document");
    addMenuAction(import, "menuImportExcel", "Excel Document");

    // Kept as a member because applyAccessLevel and setGroupsMenuVisible show or hide it. It
    // starts hidden, and its intro and ending entries stay hidden here.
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
    addMenuAction(tools, "menuToolsLinks", "Reset Linking Option");
    // Filled by listSkinTypes. The separator below is registered by name so listSkinTypes can hide
    // it together with this menu.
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
    addMenuAction(help, "menuHelpFriend", "Send Tessavue to a Friend");
    addMenuAction(help, "menuHelpAbout", "&About...");
    // Hidden, though connectHelpMenu still connects it.
    faq->setVisible(false);

    // The intro entries exist hidden; they only carry the stored option.
    for (QAction* a : {viewIntro, toolsIntro}) {
        // Both start checked. The load sets them from the stored option. A trigger toggles the
        // checkable action itself, and toggleIntro then sets both checks from the new option.
        a->setCheckable(true);
        a->setChecked(true);
        a->setVisible(false);
        connect(a, &QAction::triggered, this, [this] { toggleIntro(); });
    }
    connect(actions_.value("menuEditSelectAllBank"), &QAction::triggered, this, [this] {
        // Selection commands do nothing while the controls are off.
        if (workspace_.controlsEnabled) selectAllBank(doc_, *this);
    });
    connect(actions_.value("menuEditSelectAllShow"), &QAction::triggered, this, [this] {
        if (workspace_.controlsEnabled) selectAllShow(doc_, *this);
    });
    connect(actions_.value("menuEditSelectNone"), &QAction::triggered, this, [this] {
        if (workspace_.controlsEnabled) selectNone(doc_, *this);
    });
    // The Groups menu acts on the show's selection; a press on a slide gates Make Group and Ungroup.
    // Whatever reaches the entries (the menu, its shortcuts), they act only with admin access.
    // Groups and markers live only in the show's file: a change to them leaves the show unsaved.
    const auto groupCommand = [this](const char* name, auto command) {
        // The group marks are compared before and after the command, so only an actual change
        // tells FileCommands the show's groups changed. The command is captured by value in each
        // connection.
        connect(actions_.value(name), &QAction::triggered, this, [this, command] {
            if (!workspace_.controlsEnabled || !doc_.access.adminAccess) return;
            // The pressed slide where its pane's page shows it now (the pane may have paged since).
            const workspace::DragState& d = workspace_.drag;
            // The press counts against the offset of the pane it came from; any source other than
            // "show" uses the bank's offset.
            const int offset = d.dragSource == QLatin1String("show") ? doc_.show.pane.offset : doc_.bank.pane.offset;
            const ShowGroupMarks before = showGroupMarks(doc_);
            command(PressedSlide{d.dragSource, d.pressedSlotNow(offset)});
            if (files_ && showGroupMarks(doc_) != before) files_->showGroupsChanged();
            redrawScreen();
        });
    };
    groupCommand("menuGroupsMake", [this](const PressedSlide& p) { makeGroup(doc_, *this, p); });
    groupCommand("menuGroupsUngroup", [this](const PressedSlide& p) { ungroup(doc_, *this, p); });
    // Intro and Ending act on the whole show and ignore the pressed slide.
    groupCommand("menuGroupsIntro", [this](const PressedSlide&) { groupIntroSlides(doc_); });
    groupCommand("menuGroupsEnding", [this](const PressedSlide&) { groupEndingSlides(doc_); });
    // The show as a file.
    const auto fileCommand = [this](const char* name, auto command) {
        // Does nothing before FileCommands exists (startEngine makes it) or after shut-down.
        connect(actions_.value(name), &QAction::triggered, this, [this, command] {
            if (files_ && !shutDown_) command(*files_);
        });
    };
    fileCommand("menuFileSave", [](FileCommands& f) { f.save(); });
    fileCommand("menuFileSaveas", [](FileCommands& f) { f.saveCustomPresentation(); });
    fileCommand("menuFileExport", [](FileCommands& f) { f.exportPresentation(); });
    fileCommand("menuFileNew", [](FileCommands& f) { f.newPresentation(); });
    // Goes through openShow, which also looks for broken links after an open.
    connect(actions_.value("menuFileOpen"), &QAction::triggered, this, [this] { openShow(); });
    // Presenting.
    connect(actions_.value("menuViewSlideShow"), &QAction::triggered, this, [this] { startShow(1); });
    connect(actions_.value("menuViewNotes"), &QAction::triggered, this, [this] { showNotes(); });
    // Connected to toggled, so the load's setChecked from the settings also lands here.
    // keepSettings writes nothing until the load has ended.
    connect(embed, &QAction::toggled, this, [this](bool on) {
        ctx_.settings.prefs.embedFonts = on;
        keepSettings();
    });
    connect(actions_.value("menuToolsChangeRoot"), &QAction::triggered, this, [this] { changeRoot(); });

    connect(actions_.value("menuFileMailRecipientAsAttachment"), &QAction::triggered, this,
            [this] { emailPresentation(); });
    connect(actions_.value("menuFilePrint"), &QAction::triggered, this, [this] { showPrintDialog(); });
    connectHelpMenu();

    // Nothing to act on yet: these follow the document from its first drawing on (commandStates);
    // Mail Recipient and Page Setup have no work of their own and are never offered.
    const char* unavailable[] = {
        "menuFileNew", "menuFileSave", "menuFileSaveas", "menuFileExport",
        "menuFileMailRecipient", "menuFilePageSetup", "menuViewSlideShow",
        "menuEditSelectAllBank", "menuEditSelectAllShow", "menuEditSelectNone", "menuViewNotes",
        "menuImportPPT", "menuImportWord", "menuImportExcel"};
    // Disabled until applyCommandStates sets them from the document. Mail Recipient and Page Setup
    // are not in commandStates' hands and stay off.
    for (const char* name : unavailable) setAvailable(name, false);
    // Offered from the first remembered linking answer until it is used.
    setAvailable("menuToolsLinks", false);
    connect(actions_.value("menuToolsLinks"), &QAction::triggered, this, [this] { resetLinkingOption(); });

    // Web pages: the capture window, then the captured presentation opened from the tree.
    setAvailable("menuImportWeb", webCaptureAvailable());
    connect(actions_.value("menuImportWeb"), &QAction::triggered, this, [this] { importWebPages(*this); });
}

// Does nothing before the engine started (email_ is made there) or after shut-down.
void MainWindow::emailPresentation() {
    if (email_ && !shutDown_) email_->emailPresentation();
}

void MainWindow::showPrintDialog() {
    if (print_ && !shutDown_) print_->showPrintDialog(this);
}

void MainWindow::connectHelpMenu() {
    // Help Topics and FAQ open the same page; only the caption differs.
    connect(actions_.value("menuHelpTopics"), &QAction::triggered, this,
            [this] { showHelp(ctx_.appPath, ctx_.productName + " Help Topics", this); });
    connect(actions_.value("menuHelpFAQ"), &QAction::triggered, this,
            [this] { showHelp(ctx_.appPath, ctx_.productName + " FAQ", this); });
    connect(actions_.value("menuHelpAbout"), &QAction::triggered, this,
            [this] { showAbout(ctx_.productName, this); });
    connect(actions_.value("menuHelpFriend"), &QAction::triggered, this, [] { recommendProgram(); });
}

// Slot i of toolbarActions_ holds the action for kToolbar[i], and a click passes i to
// toolbarButtonClick. The kButton constants must therefore match the table's order. Slot 0 stays
// unused.
void MainWindow::buildToolbar() {
    tbrMain_ = addToolBar("Main");
    tbrMain_->setObjectName("tbrMain");
    tbrMain_->setMovable(false);
    tbrMain_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    for (int i = 1; i <= kToolbarButtonCount; ++i) {
        const ToolbarEntry& e = kToolbar[i];
        // Separators get an action too, so every slot from 1 to kToolbarButtonCount is filled;
        // later code indexes these slots without a null check.
        QAction* a = e.caption ? tbrMain_->addAction(e.caption) : tbrMain_->addSeparator();
        a->setObjectName(e.key);
        if (e.tooltip) a->setToolTip(e.tooltip);
        toolbarActions_[std::size_t(i)] = a;
        // Only real buttons are connected; separators have no click.
        if (e.caption) connect(a, &QAction::triggered, this, [this, i] { toolbarButtonClick(i); });
    }
    // An empty show has nothing to save, mail, print or play, an empty bank nothing to play; the
    // document's commands follow from then on.
    for (int i : {kButtonNew, kButtonSaveAs, kButtonEmail, kButtonPrint, kButtonPresentView, kButtonPresentEdit})
        toolbarActions_[std::size_t(i)]->setEnabled(false);
    // Stays off until a library folder is chosen.
    setImportButtonsEnabled(false);
}

// Separators have no picture and are skipped. A picture that cannot be read gives a null icon and
// leaves the button as it was.
void MainWindow::loadToolbarPictures() {
    for (int i = 1; i <= kToolbarButtonCount; ++i) {
        const ToolbarEntry& e = kToolbar[i];
        if (!e.picture) continue;
        // For example, picture "ppt" becomes dat/icon_ppt.bmp, looked up through ctx_.file.
        const QIcon picture = artIcon(ctx_.file(QString("dat/icon_%1.bmp").arg(e.picture)));
        if (!picture.isNull()) toolbarActions_[std::size_t(i)]->setIcon(picture);
    }
}

// Dispatches by the button's table index. Indexes with no case, and separators, fall to the
// default and do nothing.
void MainWindow::toolbarButtonClick(int index) {
    switch (index) {
    case kButtonAddHtm:
        // Does nothing when web capture is not available.
        if (webCaptureAvailable()) importWebPages(*this);
        return;
    case kButtonAddPpt: library_->importDocuments("ppt"); return;
    case kButtonAddDoc: library_->importDocuments("doc"); return;
    case kButtonAddXls: library_->importDocuments("xls"); return;
    // Pictures come in here only; the Import menu has no picture entry.
    case kButtonAddPic: library_->importDocuments("pic"); return;
    case kButtonSaveAs:
        if (files_ && !shutDown_) files_->saveCustomPresentation();
        return;
    case kButtonEmail:
        emailPresentation();
        return;
    case kButtonNew:
        if (files_ && !shutDown_) files_->newPresentation();
        return;
    case kButtonOpen:
        openShow();
        return;
    case kButtonPrint:
        showPrintDialog();
        return;
    case kButtonPresentView:
        // The start slide is set to 1 even when nothing is played.
        shell_.startSlide = 1;
        // Plays only with slides in the bank and the controls on.
        if (bank_ && doc_.bank.pane.count >= 1 && workspace_.controlsEnabled) playShowView();
        return;
    case kButtonPresentEdit:
        startShow(1);
        return;
    default:
        return;  // separators, and commands that are not available yet
    }
}

void MainWindow::setImportButtonsEnabled(bool enabled) {
    // The buttons from Add PPT to Add Pics are set as one run by index. The web button is then set
    // again, so whatever the loop gave it, it is on only while capture is available.
    for (int i = kButtonAddPpt; i <= kButtonAddPic; ++i) toolbarActions_[std::size_t(i)]->setEnabled(enabled);
    toolbarActions_[kButtonAddHtm]->setEnabled(enabled && webCaptureAvailable());
}

void MainWindow::openShow() {
    if (!files_ || shutDown_) return;
    // Stops unless the open finished, and also when the open ended in shut-down or left no engine.
    if (files_->openCustomPresentation() != FileCommands::Outcome::Done || shutDown_ || !engine_) return;
    // Links of the opened show to files that are gone: the user may point them at others.
    const office::PresentationId show = showPresentation();
    const auto found = findBrokenLinks(*engine_, show, doc_.show.pane.count);
    // No broken links: nothing more to do.
    if (found.ok() && found->isEmpty()) return;
    // A failed search is carried into fixed, so the lost-engine and error handling below cover it
    // and the fix alike.
    office::Result<int> fixed = office::Result<int>(found);
    if (found.ok()) {
        BrokenLinksDialog dialog(this);
        fixed = fixBrokenLinks(*engine_, show, *found, dialog);
    }
    // A lost engine goes to rebuild, which starts the engine again and asks what becomes of the
    // show.
    if (fixed.lost()) {
        rebuild();
    } else if (!fixed.ok()) {
        showMessage(QStringLiteral("The links of the presentation could not be checked.") + QChar(13) + QChar(13) +
                        fixed.message(),
                    QStringLiteral("ERROR"), MsgIcon::Critical, MsgButtons::Ok);
    }
}

// Every subfolder of "dat" is listed as a skin, sorted by name without regard to case.
// skinMenuCount counts all of them, but only those with at least kUsableSkinPictures .kvg files
// are visible. For example, folders with 120 and 50 pictures give skinMenuCount 2, usable 1, and a
// visible menu showing one entry.
void MainWindow::listSkinTypes() {
    menuSkinType_->clear();
    shell_.skinMenuCount = 0;
    int usable = 0;
    const QDir dat(ctx_.file("dat"));
    const QStringList folders = dat.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    // One item checked at a time: the skin type last chosen.
    auto* choice = new QActionGroup(menuSkinType_);
    choice->setExclusive(true);
    for (const QString& folder : folders) {
        QAction* a = menuSkinType_->addAction(folder);
        a->setCheckable(true);
        // Checked only when the folder name matches the stored skin name exactly. With no match,
        // no entry is checked.
        a->setChecked(folder == ctx_.settings.prefs.skinName);
        choice->addAction(a);
        const int pictures = countFiles(dat.filePath(folder), "*.kvg");
        a->setVisible(pictures >= kUsableSkinPictures);
        if (pictures >= kUsableSkinPictures) ++usable;
        ++shell_.skinMenuCount;
        connect(a, &QAction::triggered, this, [this, a, folder] {
            // The pictures are always read from "dat" itself: they are read again, the choice
            // is remembered and the window painted again.
            a->setChecked(true);
            ctx_.settings.prefs.skinName = folder;
            keepSettings();
            workspace_.loadSkin(ctx_.appPath);
            redrawScreen();
        });
    }
    // The Skin Type menu and its separator show only when some skin is usable.
    menuSkinType_->menuAction()->setVisible(usable > 0);
    actions_.value("ToolsFileBreak1")->setVisible(usable > 0);
}

// Looks in the menus first, then among the toolbar actions by object name, such as "SaveAs".
// Returns null when neither has the name.
QAction* MainWindow::commandAction(const QString& name) const {
    if (QAction* a = actions_.value(name)) return a;
    for (QAction* a : toolbarActions_)
        if (a && a->objectName() == name) return a;
    return nullptr;
}

void MainWindow::applyCommandStates() {
    // A name from commandStates may be a menu entry or a toolbar key. A name found in neither is
    // skipped.
    for (const CommandState& c : commandStates(doc_))
        if (QAction* a = commandAction(QString::fromLatin1(c.name))) a->setEnabled(c.enabled);
}

void MainWindow::applyAccessLevel() {
    const AccessLevel a = accessLevel(doc_);
    // The pop-up Edit entry is touched only if something registered it in actions_.
    if (QAction* popupEdit = actions_.value("menuPopupEdit")) popupEdit->setVisible(a.adminEntriesVisible);
    menuGroups_->menuAction()->setVisible(a.adminEntriesVisible);
    applyCommandStates();
    // The masks exist only after the load has made them.
    if (masks_) applyMasking(a, *masks_);
}

// Each drawing of a pane brings every command in line with the document again.
void MainWindow::bankCommandsChanged(bool, bool) { applyCommandStates(); }

void MainWindow::showCommandsChanged(const workspace::ShowCommands& commands) {
    // Save follows the show's state first. applyCommandStates then brings the other commands in
    // line.
    setAvailable("menuFileSave", commands.save);
    applyCommandStates();
}

void MainWindow::groupsMenuChanged(bool) { applyCommandStates(); }

void MainWindow::setGroupsMenuVisible(bool visible) { menuGroups_->menuAction()->setVisible(visible); }

void MainWindow::setAdminMenusVisible(bool visible) {
    // Shows or hides the pop-up Edit entry and the Groups menu together.
    if (QAction* popupEdit = actions_.value("menuPopupEdit")) popupEdit->setVisible(visible);
    setGroupsMenuVisible(visible);
}

void MainWindow::toggleIntro() {
    // Flips the stored option and sets both entries from it. A trigger of either has already
    // toggled that entry, so both end up matching the option before it is written.
    const bool on = !ctx_.settings.prefs.showIntro;
    ctx_.settings.prefs.showIntro = on;
    actions_.value("menuToolsIntro")->setChecked(on);
    actions_.value("menuViewIntro")->setChecked(on);
    keepSettings();
}

}  // namespace tv
