// The main window's life: the load, the first activation, the engine's start and the rebuild
// after a lost engine, and the shut-down.
#include "app/mainwindow.h"

#include "core/errornumbers.h"
#include "core/errortext.h"
#include "core/fileutil.h"
#include "core/numeric.h"
#include "library/librarytreewidget.h"
#include "powerpoint/showrebuilder.h"
#include "platform/office/threaded_engine.h"
#include "ui/errorreport.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScopedValueRollback>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>

#include <exception>
#include <new>

namespace tv {
namespace {

// How often a close held back during an engine wait looks whether the wait has ended.
constexpr int kHeldCloseRetryMs = 20;

const QString kInstallMissing = QStringLiteral("Installation directory missing. Please re-install.");
// The office program cannot be started or reached.
QString engineMissing() {
    return QStringLiteral("Unable to communicate with %1.\r\rYou must have %1 installed correctly for this program "
                          "to work.")
        .arg(office::officeProgramName());
}

// Settings files that could not be written: which, what the next start does, and a full disk
// named as the cause.
void reportSettingsNotSaved(const QStringList& files, qint32 errorNumber) {
    QString text = "Your settings could not be saved:\r\r" + files.join("\r") +
                   "\r\rThe next start uses the settings saved before.";
    if (errorNumber == kErrDiskFull) text += "\r\r" + errorReasonLine(errorNumber);
    showMessage(text, "SETTINGS NOT SAVED", MsgIcon::Warning, MsgButtons::Ok);
}

}  // namespace

void MainWindow::placeWindow() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize screenPx = screen ? screen->size() : QSize(1024, 768);
    // The area all screens cover, and the largest of them: a stored window must lie within the
    // one, and the stored thumbnail sizes must leave a slot on the other.
    QRect desktop = screen ? screen->geometry() : QRect(QPoint(0, 0), screenPx);
    QSize largest = screenPx;
    for (const QScreen* s : QGuiApplication::screens()) {
        desktop = desktop.united(s->geometry());
        largest = largest.expandedTo(s->size());
    }
    PreferencesRecord& prefs = ctx_.settings.prefs;
    fitThumbnailSizes(prefs, largest.width(), largest.height());
    const WindowGeometry area{pixelsToTwips(desktop.x()), pixelsToTwips(desktop.y()), pixelsToTwips(desktop.width()),
                              pixelsToTwips(desktop.height())};
    const WindowGeometry g = startGeometry(prefs, kTwipsPerPixel, kTwipsPerPixel, pixelsToTwips(screenPx.width()),
                                           pixelsToTwips(screenPx.height()), area);
    setGeometry(QRect(clampToInt(twipsToPixels(g.left)), clampToInt(twipsToPixels(g.top)),
                      clampToInt(twipsToPixels(g.width)), clampToInt(twipsToPixels(g.height))));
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
    // What a run cut short (a crash, a kill) left in this program's scratch places and the show's
    // thumbnails it made go: nothing uses them before the engine starts.
    scratch_.clearAtStart();
    // The toolbar's pictures (its import buttons stay off until a folder of the library is chosen).
    workspace_.firstActivation = true;
    loadToolbarPictures();

    QDir().mkpath(scratch_.paths().showThumbnails);
    listSkinTypes();

    ctx_.settings = loadSettings(ctx_.appPath);
    settingsKeeper_.takeAsWritten(ctx_.settings);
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
        reportEngineStartFailure(engineFailure);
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
    // A root chosen now is on disk before anything else can happen; a file that cannot be
    // written is said (the next start would ask for the root again).
    QStringList unsaved;
    qint32 why = kErrNone;
    if (!settingsKeeper_.writeChanged(ctx_.appPath, ctx_.settings, &unsaved, &why)) reportSettingsNotSaved(unsaved, why);
    return true;
}

void MainWindow::storeGeometry() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize screenPx = screen ? screen->size() : QSize(1024, 768);
    const QRect normal = normalGeometry();
    storeWindowGeometry(ctx_.settings.prefs, isMaximized(),
                        WindowGeometry{pixelsToTwips(normal.x()), pixelsToTwips(normal.y()),
                                       pixelsToTwips(normal.width()), pixelsToTwips(normal.height())},
                        pixelsToTwips(screenPx.width()), pixelsToTwips(screenPx.height()));
}

void MainWindow::keepSettings() {
    if (!loaded_ || shutDown_) return;
    (void)settingsKeeper_.writeChanged(ctx_.appPath, ctx_.settings);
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
    engineStartError_ = kErrNone;
    engine_ = engineFactory_ ? engineFactory_(ctx_.appPath) : nullptr;
    if (!engine_) return engineMissing();
    // While the engine works, the window repaints; clicks and keys wait for the operation to end,
    // except in the please-wait window (the main window is disabled while it is up, and drops
    // what comes then). A click or a key given before the please-wait window came up, or while
    // the window looked ready over a call (the bank drawn from its cache while the engine still
    // opens its file), reaches the window once the operation has ended and the window takes
    // input again, not the operation on its way out, whose gate is still closed.
    if (auto* threaded = dynamic_cast<office::ThreadedEngine*>(engine_.get())) {
        threaded->setInputPolicy([] { return tv::busyShown(); });
        threaded->setHeldInputPolicy([this](QWindow* window) {
            using Held = office::ThreadedEngine::HeldInput;
            if (tv::busyShown()) return Held::Keep;
            if (window != windowHandle()) return Held::Deliver;
            return isEnabled() && workspace_.controlsEnabled && !shutDown_ ? Held::Deliver : Held::Drop;
        });
    }
    const QString failure = startEngine();
    if (!failure.isEmpty()) (void)engine_->quit();  // nothing of it is left running
    return failure;
}

QString MainWindow::startEngine() {
    if (!show_) show_ = std::make_unique<ShowSession>(*engine_, doc_, scratch_, *this);
    if (!files_)
        files_ = std::make_unique<FileCommands>(*engine_, doc_, *show_, ctx_.settings, ctx_.appPath, ctx_.productName,
                                                *this, passwordDialogs_, *this);
    if (!email_)
        email_ = std::make_unique<EmailCommand>(*engine_, doc_, *show_, *files_, ctx_.appPath, ctx_.productName,
                                                *this, *this);
    if (!print_) print_ = std::make_unique<PrintCommand>(*engine_, doc_, *show_, *this);
    if (!editor_) editor_ = std::make_unique<SlideEditor>(*engine_, doc_, *files_, scratch_.paths(), *this);
    show_->setPresentation({});
    engineStartError_ = kErrNone;
    if (const office::Result<> started = engine_->start(); !started) {
        engineStartError_ = started.errorNumber();
        return engineMissing();
    }
    // A private engine holds nothing of the user's; close whatever it may hold all the same.
    for (office::PresentationId p : engine_->presentations())
        if (!engine_->close(p))
            return QStringLiteral("Unable to communicate with %1. It may not be installed correctly")
                .arg(office::officeProgramName());
    // The custom presentation: no window, the on-screen slide size. An engine lost already is a
    // failed start; an ordinary failure is left to the commands that use the show, which report it.
    const office::Result<office::PresentationId> show = engine_->add();
    if (show.lost()) return engineMissing();
    if (show.ok()) {
        show_->setPresentation(show.value());
        if (engine_->setSlideSize(show.value(), office::kSlideSizeOnScreen).lost()) return engineMissing();
    }
    // The bank's opener lives as long as the engine object: a restart keeps it.
    if (!bank_) bank_ = std::make_unique<BankOpener>(*engine_, doc_, ctx_.settings, scratch_.paths(), *this);
    show_->setBank(bank_.get());
    return {};
}

void MainWindow::reportEngineStartFailure(const QString& failure) {
    if (engineStartError_ == kErrDiskFull) {
        // The office's working files (its profile) live in the program's scratch folder.
        QString message = QStringLiteral("%1 cannot start %2: there is no room for its working files in %3.")
                              .arg(ctx_.productName, office::officeProgramName(),
                                   scratchPlaceFolder(ctx_.appPath, ScratchPlace::Temp));
        showError(message, kErrDiskFull);
        return;
    }
    showMessage(failure, office::officeErrorTitle(), MsgIcon::Critical, MsgButtons::Ok);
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

void MainWindow::rebuild() { rebuildShow(false); }

void MainWindow::rebuildAfterLostSave() { rebuildShow(true); }

void MainWindow::rebuildShow(bool whileSaving) {
    // Called from inside the operation that met the lost engine, which ends when this returns:
    // the engine object and the bank's opener stay, the engine is started again.
    enableControls(true);
    for (PaneModel* pane : {&doc_.bank, &doc_.show})
        for (int i = 1; i <= std::min(pane->pane.count, pane->pane.capacity); ++i)
            pane->selected[std::size_t(i)] = false;
    setWaitPointer(false);
    if (tv::busyShown()) tv::hidePleaseWait();
    doc_.bank.pane.offset = doc_.bank.pane.count = 0;
    // The bank shows nothing now: the tree no longer highlights the item it showed.
    if (tree_) tree_->clearItemHighlight();
    // One message: what was lost, and with slides in the show the question what becomes of them.
    const ShowRebuilder::Report lost = ShowRebuilder::lostMessage(doc_.show.pane.count, whileSaving);
    const bool recover = showMessage(lost.text, lost.title, MsgIcon::Critical,
                                     doc_.show.pane.count == 0 ? MsgButtons::Ok : MsgButtons::YesNo) == MsgAnswer::Yes;
    if (!engine_ || shutDown_) return;  // a close let in by the events above ended the program
    const QString failure = startEngine();
    if (!failure.isEmpty()) {
        reportEngineStartFailure(failure);
        endProgram(1);
        return;
    }
    if (doc_.show.pane.count > 0) {
        if (!recover) {
            files_->showEmptied();
        } else {
            ShowRebuilder rebuilder(*engine_, doc_, show_->thumbnails(), scratch_.paths(), showThumbnailSize(), *this);
            ShowRebuilder::Result result = rebuilder.rebuild(show_->presentation());
            if (result.lost) {
                // Lost again on the way: an empty show in an engine started once more.
                files_->showEmptied();
                if (!startEngine().isEmpty()) {
                    reportEngineStartFailure(engineMissing());
                    endProgram(1);
                    return;
                }
                result.rebuilt = 0;
            }
            const ShowRebuilder::Report report = ShowRebuilder::report(result);
            showMessage(report.text, report.title, report.critical ? MsgIcon::Critical : MsgIcon::Information,
                        MsgButtons::Ok);
            if (result.rebuilt == 0) files_->showEmptied();
        }
    }
    applyAccessLevel();
    redrawScreen();
}

void MainWindow::endProgram(int exitCode) {
    // No shut-down steps and no settings written: the engine that would carry them is gone.
    shutDown_ = true;
    if (engine_) (void)engine_->quit();
    hide();
    endAsked_ = true;
    emit endRequested(exitCode);
}

bool MainWindow::closeUp() {
    if (shutDown_) return true;
    // A save that was cancelled or failed keeps the window open: the show is never discarded
    // because it could not be saved.
    if (doc_.show.pane.count >= 1 && files_ && !files_->offerSaveBeforeClose()) return false;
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

    storeGeometry();
    QStringList unsaved;
    qint32 why = kErrNone;
    if (!saveSettings(ctx_.appPath, ctx_.settings, &unsaved, &why)) reportSettingsNotSaved(unsaved, why);

    // The engine ends here every time, also when a step above failed. The objects stay until the
    // window goes: an operation that let this close in may still be on its way out through them.
    if (engine_) (void)engine_->quit();
    if (show_) show_->setPresentation({});
    // Every file directly in "temp" goes, and the hold of the folder with its lock file; a
    // program without the hold takes its own scratch folders away.
    scratch_.clearAtClose();
    letEventsRun(true);
}

bool MainWindow::waitingForEngine() const {
    const auto* threaded = dynamic_cast<const office::ThreadedEngine*>(engine_.get());
    return threaded && threaded->guiWaiting();
}

void MainWindow::deliverHeldClose() {
    if (waitingForEngine()) {
        QTimer::singleShot(kHeldCloseRetryMs, this, &MainWindow::deliverHeldClose);
        return;
    }
    closeHeld_ = false;
    close();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // The window manager's close is held back during an engine wait, as clicks and keys are, and
    // taken up when the call has returned: the shut-down would otherwise end the engine under the
    // operation that waits for it.
    if (waitingForEngine()) {
        event->ignore();
        if (!closeHeld_) {
            closeHeld_ = true;
            QTimer::singleShot(kHeldCloseRetryMs, this, &MainWindow::deliverHeldClose);
        }
        return;
    }
    // A cancelled save keeps the window open rather than leaving a program without a window.
    if (closeUp()) {
        event->accept();
        // An ending on the way (the engine could not be started again for the rebuild the close
        // met) keeps its own exit code.
        if (!endAsked_) {
            endAsked_ = true;
            emit endRequested(0);
        }
    } else {
        event->ignore();
    }
}

}  // namespace tv
