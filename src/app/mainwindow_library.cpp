// The main window's side of the library's commands: it routes the tree's pop-up menu, drops,
// the import buttons and the Import menu to LibraryCommands and lends them the bank.
#include "app/mainwindow.h"

#include "app/webimportbridge.h"
#include "library/librarytreewidget.h"
#include "library/pictureimport.h"

#include <QMenu>

namespace tv {

// Builds the library's dialogs and commands. The services get pointers into the window's own
// settings and the shell's cancel flag, so whatever the library commands change there is the
// window's live state.
void MainWindow::setUpLibrary() {
    libraryDialogs_ = std::make_unique<WidgetLibraryDialogs>(this);
    LibraryServices services;
    services.appPath = ctx_.appPath;
    services.productName = ctx_.productName;
    services.scratch = scratch_.paths();
    services.paths = &ctx_.settings.paths;
    services.thumbnailIndex = &ctx_.settings.thumbnailIndex;
    services.embedFonts = &ctx_.settings.prefs.embedFonts;
    services.importCancelled = &shell_.importCancelled;
    library_ = std::make_unique<LibraryCommands>(*tree_, *this, *libraryDialogs_, services);

    // Returns an empty result with no engine or after shut-down. The cancel flag is cleared before
    // the import so an earlier cancel cannot stop it, and after it so this cancel does not reach
    // the next import. The callback reads the flag while the import runs.
    library_->setPictureImport([this](const QString& target, const QStringList& pictures) -> PictureImportResult {
        if (!engine_ || shutDown_) return {};
        clearBank();
        shell_.importCancelled = false;
        const PictureImportResult r = importPictures(*engine_, target, pictures, ctx_.settings.prefs.embedFonts,
                                                     [this] { return shell_.importCancelled; });
        shell_.importCancelled = false;
        return r;
    });
    tree_->setPopupHandler([this](const QString& key, const QPoint& globalPos) {
        // A key with no menu gets none.
        if (QMenu* menu = library_->popupMenu(key, this)) menu->popup(globalPos);
    });
    tree_->setDropHandler([this](const QString& dragged, const QString& target) {
        // Drops are ignored while the controls are off or the program is shutting down.
        if (!shutDown_ && workspace_.controlsEnabled) library_->drop(dragged, target);
    });

    // Each Import menu entry is enabled and bound to its document type. A name not in actions_ is
    // skipped.
    const struct { const char* action; const char* type; } imports[] = {
        {"menuImportPPT", "ppt"}, {"menuImportWord", "doc"}, {"menuImportExcel", "xls"}};
    for (const auto& i : imports) {
        QAction* a = actions_.value(QString::fromLatin1(i.action));
        if (!a) continue;
        a->setEnabled(true);
        const QString type = QString::fromLatin1(i.type);
        connect(a, &QAction::triggered, this, [this, type] { library_->importDocuments(type); });
    }
}

bool MainWindow::webCaptureAvailable() { return tv::webCaptureAvailable(); }

// Always returns an empty string.
QString MainWindow::captureWebPages() {
    // The capture rebuilds the tree and opens what it wrote itself.
    tv::importWebPages(*this);
    return QString();
}

QString MainWindow::bankItemPath() {
    if (!bank_) return QString();
    const BankView& view = bank_->view();
    // Empty when there is no item name, or when the bank holds no slides and has no presentation
    // open.
    if (view.bankItemName.isEmpty() || (doc_.bank.pane.count <= 0 && bank_->bankPresentation().isNull()))
        return QString();
    return view.bankItemFolder + QLatin1Char('/') + view.bankItemName;
}

void MainWindow::openSelectedItem() {
    // Opens the selected item as a click on it would. With nothing selected it does nothing.
    const QString key = tree_->selectedKey();
    if (!key.isEmpty()) tree_->nodeClick(key);
}

void MainWindow::changeRoot() {
    // Only while the controls are on. keepSettings then writes whatever the dialog changed in the
    // root or paths.
    if (!workspace_.controlsEnabled) return;
    beginModal();
    LibraryRootDialog dialog(root_, ctx_.settings.paths, tree_, this);
    dialog.exec();
    endModal();
    keepSettings();
}

}  // namespace tv
