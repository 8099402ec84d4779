#pragma once
// The library's commands: the tree's pop-up menu (New Folder, the Add entries, Refresh, Delete,
// Rename, Change Tree Root), the drop of an item on a folder of the tree, adding a file to the
// library and the imports of presentations, documents and pictures. Questions and messages go
// through the message-box seam and LibraryDialogs; the bank, the repaint and the root dialog
// through LibraryCommandsHost. Every command acts on tree nodes (their paths), never on captions.
#include "core/settings.h"
#include "library/librarydialogs.h"
#include "library/pictureimport.h"
#include "platform/office/engine.h"
#include "platform/scratchfolder.h"
#include "ui/pleasewait.h"

#include <QString>
#include <QStringList>
#include <functional>

class QMenu;
class QWidget;

namespace tv {

class LibraryTreeWidget;

class LibraryCommandsHost {
public:
    virtual ~LibraryCommandsHost() = default;
    // The library item whose slides the bank shows (the ".doc" or ".xls" itself for a document
    // shown through its companion); "" when the bank is empty.
    virtual QString bankItemPath() = 0;
    // Closes the bank's presentation and empties the bank, so no library file stays open.
    virtual void clearBank() = 0;
    virtual void redrawScreen() = 0;
    // Opens the tree's selected item into the bank.
    virtual void openSelectedItem() = 0;
    // The library root dialog.
    virtual void changeRoot() = 0;
    // The main window's input gate.
    virtual bool controlsEnabled() = 0;
    virtual void enableControls(bool enabled) = 0;
    virtual office::OfficeEngine* officeEngine() = 0;
    // The engine was lost during a command: start it again and offer the rebuild.
    virtual void engineLost() = 0;
    virtual bool adminAccess() = 0;
    // The web capture window; false while the program has none (its entries are then disabled).
    virtual bool webCaptureAvailable() = 0;
    // Opens it for the tree's selected node (captures go into the folder, or are added to the web
    // capture presentation selected), modal, the controls gate closed while it is open. Like the
    // Import menu's entry it opens nothing while the gate is closed. Returns the capture
    // presentation written for the caller to show, or "" (none, or the capture has shown it).
    virtual QString captureWebPages() = 0;
    // The file at `itemPath` was just added to the library from `sourceFolder`, as a file of the
    // store kind `docType` ("ppt", "doc", "xls", ...). The media its links no longer find, and
    // those of the shows saved after it, may lie in that folder.
    virtual void fileAddedFrom(const QString& itemPath, const QString& sourceFolder, const QString& docType) = 0;
};

// Where the commands keep and find things outside the library.
struct LibraryServices {
    QString appPath;
    QString productName = QStringLiteral("Tessavue");
    ScratchPaths scratch;                      // the program's scratch places (the bank's working copy, for
                                               // the sweep; a companion's page pictures)
    PathsRecord* paths = nullptr;              // the remembered import folders
    ThumbnailIndex* thumbnailIndex = nullptr;  // entries of removed presentations are emptied
    bool* embedFonts = nullptr;                // the preference passed to every save
    bool* importCancelled = nullptr;           // Esc on the main picture stops a picture import
};

// The entries of the pop-up menu, in order, and whether each is on for a node.
struct PopupEntry {
    QString name;     // "menuPopupTreeNewFolder", ...; "" for a separator
    QString caption;
    bool enabled = true;
};
// `image` is the node's picture (librarytree.h); `root` for the root node; `webCapture` whether
// the program has its web capture window.
QList<PopupEntry> popupEntries(int image, bool root, bool webCapture);

// What adding one file came to.
struct AddOutcome {
    bool added = false;
    QString destination;  // the file's path in the library
};

class LibraryCommands {
public:
    LibraryCommands(LibraryTreeWidget& tree, LibraryCommandsHost& host, LibraryDialogs& dialogs,
                    LibraryServices services);

    // The pop-up menu for a node (the tree selects the node first). Its actions run the commands.
    QMenu* popupMenu(const QString& key, QWidget* parent);
    void popupCommand(const QString& name);

    void newFolder();
    void rename();
    void deleteSelected();
    void refresh();
    void changeRoot() { host_.changeRoot(); }

    // A dragged item let go over another node: moved into it when it is a folder; a drop back
    // on the item itself opens it like a click.
    void drop(const QString& draggedKey, const QString& targetKey);

    // Adds one file to the library: into the folder selected in the tree (`intoSelection`; with
    // an item selected, beside it), or where it lies (the file then stays as it is). Asks before
    // overwriting, copies it with its companion under the please-wait window when it is large,
    // reports a failed copy, and sweeps the program's own store (the application folder's
    // "library/<type>") for expired presentations. Public so that
    // every producer of library files (captures too) adds through it.
    AddOutcome addFileToLibrary(const QString& folder, const QString& fileName, bool intoSelection);

    // Makes the companion presentation of a Word document or an Excel workbook that has none
    // (documentcompanion.h) under the please-wait window, with its progress and Cancel. A
    // document the office cannot read and any other failure are reported, naming the file; a
    // lost engine goes to the host. True when the companion was made.
    bool makeDocumentCompanion(const QString& documentPath);

    // The folder that the selected node stands for: the node itself when it is a folder, the
    // folder an item lies in otherwise.
    QString selectedFolder() const;
    // How long updating a renamed or moved document's links may take before the please-wait
    // window shows (kPleaseWaitAfterMs).
    void setPleaseWaitAfterMs(int ms) { pleaseWaitAfterMs_ = ms; }

    // The imports: "ppt", "doc", "xls", "pic" and "htm".
    void importDocuments(const QString& docType);

    // After an import or a capture: rebuild the tree, select the item at `path` and open it.
    void showImported(const QString& path);

    // Places the pictures of a picture import in the presentation `target` (pictureimport.h) and
    // tells how it went; the import reports it. Set by the main window, which lends the engine.
    using PictureImport = std::function<PictureImportResult(const QString& target, const QStringList& pictures)>;
    void setPictureImport(PictureImport import) { pictureImport_ = std::move(import); }

    bool adding() const { return adding_; }

private:
    QString selectedKey() const;
    bool bankTouches(const QString& path, bool folder) const;
    void releaseBank(const QString& path, bool folder);
    bool renameAccepted(const QString& key, const QString& typed, QString& newPath);
    // Points the links of a renamed or moved document's companion at its new place; a failure is
    // told (the please-wait window gone first), a lost engine handed to the host.
    void repointLinks(const QString& documentPath);
    // addFileToLibrary into `destFolder` (empty: the folder the file lies in).
    AddOutcome addFile(const QString& folder, const QString& fileName, const QString& destFolder);

    LibraryTreeWidget& tree_;
    LibraryCommandsHost& host_;
    LibraryDialogs& dialogs_;
    LibraryServices services_;
    PictureImport pictureImport_;
    bool adding_ = false;
    QString importType_;  // "ppt", "doc" or "xls" while an import of that kind adds its files
    int pleaseWaitAfterMs_ = kPleaseWaitAfterMs;
};

// The type folder of the program's store ("library/<type>" under the application folder) that
// the sweep after adding `fileName` walks when no import names one: "doc" for a document, "xls"
// for a spreadsheet, "htm" for a web capture, "ppt" for everything else.
QString storeTypeOf(const QString& fileName);

// Re-points the source links of a document's companion presentation at `documentPath`: the click
// and the "linkpath" tag of every slide that carries one (sourcelink.h).
office::Result<> repointSourceLinks(office::OfficeEngine& engine, const QString& companion,
                                    const QString& documentPath);

}  // namespace tv
