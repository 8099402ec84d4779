/*
 * Carries out the commands of the library tree: its popup menu, new folder, rename, delete, moving
 * an item by drag and drop, adding files, the imports and the making of a document's companion
 * presentation. Each command reads the selected node from the tree's model, checks the name and
 * the disk, makes the host's bank let go of the item before the files are touched, calls the file
 * operations of libraryfiles.h, and ends by rebuilding the tree around the path it should show. A
 * renamed or moved ".doc" or ".xls" has the links in its companion re-pointed through the office
 * engine. Two members carry state across calls: adding_ is raised while a file is being added, and
 * importType_ names the store that addFile sweeps while an import of one kind runs.
 */
#include "library/librarycommands.h"

#include "core/errornumbers.h"
#include "core/errortext.h"
#include "core/fileutil.h"
#include "library/documentcompanion.h"
#include "library/libraryfiles.h"
#include "library/librarysweep.h"
#include "library/librarytreewidget.h"
#include "platform/messagebox.h"
#include "powerpoint/sourcelink.h"
#include "ui/errorreport.h"
#include "ui/pleasewait.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>

namespace tv {

namespace {

// Shown both when the check before a rename finds the name taken and when the rename itself
// reports it.
const QString kNameExistsText =
    QStringLiteral("Sorry, this name already exists within this folder.  Please try a different name.");
const QString kDeleteFolderFailedText = QStringLiteral(
    "You cannot remove this folder at this time.  This could be because you do not have permission or the folder "
    "contains sub-folders which need to be removed first.");

// Looks only for forward slashes: "/lib/a.doc" gives "/lib", "/a.doc" gives "/", and a name with
// no slash gives an empty string.
QString folderOfPath(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash <= 0) return slash == 0 ? QStringLiteral("/") : QString();
    return path.left(slash);
}

// The dot counts only when it lies after the last slash: "/lib/r.doc" gives "/lib/r", while
// "/lib.old/r" comes back whole.
QString stripExtension(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    return dot > slash ? path.left(dot) : path;
}

// The name is lowered before the endings are compared, so "BEACH.JPG" counts. importDocuments
// decides whether the work is a picture import from this test on the last chosen file.
bool isPictureName(const QString& name) {
    static const QStringList kPictures{".jpg", ".jpeg", ".bmp", ".dib", ".gif", ".pcx", ".tif", ".tiff", ".png"};
    const QString lower = name.toLower();
    for (const QString& ext : kPictures)
        if (lower.endsWith(ext)) return true;
    return false;
}

// Flags raised for a scope.
class Raised {
public:
    // Keeps the flag's value from before and restores that value, not false. A nested Raised
    // therefore leaves the outer one's flag still raised.
    explicit Raised(bool& flag) : flag_(flag), old_(flag) { flag_ = true; }
    ~Raised() { flag_ = old_; }
    // Not copyable, so that two destructors cannot each restore the flag.
    Raised(const Raised&) = delete;
    Raised& operator=(const Raised&) = delete;

private:
    bool& flag_;
    bool old_;
};

}  // namespace

// An entry with an empty name is a separator, and popupMenu relies on that. Folder commands need a
// folder image. The two "Add More" entries need the node to be a web or picture presentation, and
// the web entries also need web capture.
QList<PopupEntry> popupEntries(int image, bool root, bool webCapture) {
    const bool folder = isFolderImage(image);
    const bool web = image == kTreeImageWeb;
    const bool pictures = image == kTreeImagePictures;
    return {
        {QStringLiteral("menuPopupTreeNewFolder"), QStringLiteral("New Folder"), folder},
        {QString(), QString(), true},
        {QStringLiteral("menuPopupTreeAddPPT"), QStringLiteral("Add Powerpoint Presentation"), folder},
        {QStringLiteral("menuPopupTreeAddDOC"), QStringLiteral("Add New Word Presentation"), folder},
        {QStringLiteral("menuPopupTreeXLS"), QStringLiteral("Add New Excel Presentation"), folder},
        {QStringLiteral("menuPopupTreeAddHTM"), QStringLiteral("Add New Web Page Presentation"), folder && webCapture},
        {QStringLiteral("menuPopupTreeAddPictures"), QStringLiteral("Add New Picture Presentation"), folder},
        {QString(), QString(), true},
        {QStringLiteral("menuPopupTreeAddHTMPlus"), QStringLiteral("Add More Web Pages to this Presentation"),
         web && webCapture},
        {QStringLiteral("menuPopupTreeAddPicturesPlus"), QStringLiteral("Add More Pictures to this Presentation"),
         pictures},
        {QString(), QString(), true},
        {QStringLiteral("menuPopupTreeRefresh"), QStringLiteral("Refresh"), true},
        {QString(), QString(), true},
        // The root is the library itself: it is neither deleted nor renamed from its own tree.
        {QStringLiteral("menuPopupTreeDelete"), QStringLiteral("Delete"), !root},
        {QStringLiteral("menuPopupTreeRename"), QStringLiteral("Rename"), !root},
        {QString(), QString(), true},
        {QStringLiteral("menuPopupTreeChangeRoot"), QStringLiteral("Change Tree Root"), true},
    };
}

// The services are moved in and kept for the object's life. The tree, host and dialogs are held by
// reference, so they must outlive it.
LibraryCommands::LibraryCommands(LibraryTreeWidget& tree, LibraryCommandsHost& host, LibraryDialogs& dialogs,
                                 LibraryServices services)
    : tree_(tree), host_(host), dialogs_(dialogs), services_(std::move(services)) {}

QString LibraryCommands::selectedKey() const { return tree_.selectedKey(); }

// Returns null for a key the model does not know. Otherwise the menu is parented to `parent` and
// deletes itself once closed. Each action's object name is the entry name that popupCommand
// dispatches on.
QMenu* LibraryCommands::popupMenu(const QString& key, QWidget* parent) {
    const LibraryNode* n = tree_.libraryModel().node(key);
    if (!n) return nullptr;
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("menuPopupTree"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const PopupEntry& e : popupEntries(n->image, n->isRoot(), host_.webCaptureAvailable())) {
        if (e.name.isEmpty()) {
            menu->addSeparator();
            continue;
        }
        QAction* a = menu->addAction(e.caption);
        a->setObjectName(e.name);
        a->setEnabled(e.enabled);
        const QString name = e.name;
        // The command runs from the event loop once the menu has finished with its click: a command
        // lets events run (the repaint pumps them), which deletes the closed menu, and the menu's
        // own handling of the click must not go on inside a deleted menu.
        QObject::connect(a, &QAction::triggered, &tree_, [this, name] { popupCommand(name); },
                         Qt::QueuedConnection);
    }
    return menu;
}

// The "Add" and "Add More" commands of one kind lead to the same import. importDocuments tells
// from the selection whether the pictures join an existing presentation. A name matching none of
// these does nothing.
void LibraryCommands::popupCommand(const QString& name) {
    if (name == QLatin1String("menuPopupTreeNewFolder")) newFolder();
    else if (name == QLatin1String("menuPopupTreeAddPPT")) importDocuments(QStringLiteral("ppt"));
    else if (name == QLatin1String("menuPopupTreeAddDOC")) importDocuments(QStringLiteral("doc"));
    else if (name == QLatin1String("menuPopupTreeXLS")) importDocuments(QStringLiteral("xls"));
    else if (name == QLatin1String("menuPopupTreeAddHTM") || name == QLatin1String("menuPopupTreeAddHTMPlus"))
        importDocuments(QStringLiteral("htm"));
    else if (name == QLatin1String("menuPopupTreeAddPictures") || name == QLatin1String("menuPopupTreeAddPicturesPlus"))
        importDocuments(QStringLiteral("pic"));
    else if (name == QLatin1String("menuPopupTreeRefresh")) refresh();
    else if (name == QLatin1String("menuPopupTreeDelete")) deleteSelected();
    else if (name == QLatin1String("menuPopupTreeRename")) rename();
    else if (name == QLatin1String("menuPopupTreeChangeRoot")) changeRoot();
}

// With no selection, or with the root selected, this is the tree's root. A folder gives its own
// path, and an item gives the folder that holds it.
QString LibraryCommands::selectedFolder() const {
    const LibraryNode* n = tree_.libraryModel().node(selectedKey());
    if (!n) return tree_.libraryModel().treeRoot();
    if (n->isRoot()) return tree_.libraryModel().treeRoot();
    if (n->isFolder()) return n->tag;
    return folderOfPath(n->tag);
}

// For a folder, the shown path must start with the folder plus '/', so "/lib/a" does not catch
// "/lib/ab/x.ppt". For a file, the extensions are dropped on both sides, so "/lib/r.doc" also
// matches a shown "/lib/r.ppw", its companion. An empty path on either side matches nothing.
bool LibraryCommands::bankTouches(const QString& path, bool folder) const {
    const QString shown = host_.bankItemPath();
    if (shown.isEmpty() || path.isEmpty()) return false;
    if (folder) return shown.startsWith(path + QLatin1Char('/'));
    return stripExtension(shown) == stripExtension(path);
}

void LibraryCommands::releaseBank(const QString& path, bool folder) {
    if (bankTouches(path, folder)) host_.clearBank();
}

// Rebuilds from the disk and puts the view back on the selected tag.
void LibraryCommands::refresh() { tree_.rebuildKeepingView(tree_.selectedTag()); }

// ---- new folder and rename -------------------------------------------------------------------

void LibraryCommands::newFolder() {
    // Only a folder node, the root included, gets a new folder. Any other selection does nothing.
    const LibraryNode* n = tree_.libraryModel().node(selectedKey());
    if (!n || !n->isFolder()) return;
    const QString parent = n->isRoot() ? tree_.libraryModel().treeRoot() : n->tag;
    // The captions of the folder's children, from which createNewFolder picks a name not yet used.
    QStringList taken;
    for (const QString& child : n->children)
        if (const LibraryNode* c = tree_.libraryModel().node(child)) taken << c->text;
    const FileOpResult made = createNewFolder(parent, taken);
    if (!made.ok()) {
        showMessage(QStringLiteral("You do not have permission to create a folder here."),
                    QStringLiteral("UNABLE TO CREATE FOLDER"), MsgIcon::Critical);
        return;
    }
    // The tree is rebuilt and the new folder selected before the name is asked for, so that
    // renameAccepted can find its node by key.
    tree_.rebuildKeepingView(made.path);
    tree_.expandTag(parent);
    tree_.selectTag(made.path);
    // The new folder is named at once; Cancel keeps "New folder<n>".
    const QString key = tree_.libraryModel().keyForTag(made.path);
    QString newPath;
    const auto name = dialogs_.askName(QStringLiteral("New Folder"), QStringLiteral("Create New Folder"),
                                       [&](const QString& typed) { return renameAccepted(key, typed, newPath); });
    // The tree is rebuilt only for a name given. After a Cancel the folder stays as made and
    // already shown.
    if (name) tree_.rebuildKeepingView(newPath);
}

// The root cannot be renamed, and a key the model no longer knows does nothing.
void LibraryCommands::rename() {
    const QString key = selectedKey();
    const LibraryNode* n = tree_.libraryModel().node(key);
    if (!n || n->isRoot()) return;
    QString newPath;
    const bool folder = n->isFolder();
    // renameAccepted fills newPath only once it has renamed the entry on disk.
    const auto name = dialogs_.askName(QStringLiteral("Rename"), QStringLiteral("Current name: ") + n->text,
                                       [&](const QString& typed) { return renameAccepted(key, typed, newPath); });
    if (!name) return;
    // Once the name dialog has closed: the window that may come up while the links are updated,
    // and a lost engine's question, do not stand over it.
    if (!folder && !newPath.isEmpty()) repointLinks(newPath);
    tree_.rebuildKeepingView(newPath);
}

// Returns false after it has shown why a typed name cannot be taken, and true once the entry has
// been renamed or when there is nothing to rename: the node has gone, or it is the root.
bool LibraryCommands::renameAccepted(const QString& key, const QString& typed, QString& newPath) {
    const LibraryNode* n = tree_.libraryModel().node(key);
    if (!n || n->isRoot()) return true;
    const QString oldPath = n->tag;
    const bool folder = n->isFolder();

    // The tags of every node in the tree, in tree order, count as taken names.
    QStringList taken;
    for (const QString& k : tree_.libraryModel().keysInTreeOrder())
        if (const LibraryNode* other = tree_.libraryModel().node(k)) taken << other->tag;

    // The new name is checked before anything is released.
    const QString name = renamedFileName(oldPath, typed, folder);
    // A name that is no name (empty, only the extension, a separator, a leading dot) is said to
    // be one before any comparison with the names there are.
    const NameFault fault = renamedNameFault(name, folder);
    if (fault != NameFault::None) {
        showMessage(nameFaultText(fault), QStringLiteral("INVALID NAME"), MsgIcon::Critical);
        return false;
    }
    // The new path lies in the old path's folder. Typing the current name gives target == oldPath
    // and is refused as taken. QFileInfo::exists also catches files the tree does not list.
    const QString target = folderOfPath(oldPath) + QLatin1Char('/') + name;
    if (target == oldPath || taken.contains(target) || QFileInfo::exists(target)) {
        showMessage(kNameExistsText, QStringLiteral("NAME EXISTS"), MsgIcon::Critical);
        return false;
    }
    // The bank lets go only after every check has passed, so a refused name leaves the bank as it
    // was.
    releaseBank(oldPath, folder);
    const FileOpResult r = renameLibraryEntry(oldPath, typed, folder, taken);
    switch (r.status) {
    case FileOpStatus::Done: break;
    case FileOpStatus::NameExists:
        showMessage(kNameExistsText, QStringLiteral("NAME EXISTS"), MsgIcon::Critical);
        return false;
    case FileOpStatus::InvalidName:  // the same judgement as the check above
        showMessage(nameFaultText(renamedNameFault(name, folder)), QStringLiteral("INVALID NAME"), MsgIcon::Critical);
        return false;
    // newPath stays empty here, so rename() does not re-point links.
    case FileOpStatus::SourceMissing:
        // Gone meanwhile: the tree catches up with the disk.
        return true;
    default:
        showMessage(QStringLiteral("You do not have permission to rename this file or folder."),
                    QStringLiteral("UNABLE TO RENAME"), MsgIcon::Critical);
        return false;
    }
    newPath = r.path;
    return true;
}

void LibraryCommands::repointLinks(const QString& documentPath) {
    // Compares the last four characters without case, so "Report.DOC" qualifies. A path of any
    // other kind has no companion to update.
    const QString ext = documentPath.right(4).toLower();
    if (ext != QLatin1String(".doc") && ext != QLatin1String(".xls")) return;
    const QString companion = companionPath(documentPath);
    office::OfficeEngine* engine = host_.officeEngine();
    // Without an engine or an existing companion, nothing is done and nothing is reported.
    if (!engine || !QFileInfo::exists(companion)) return;
    office::Result<> r;
    {
        // The companion is opened, every slide read and the file saved: seconds for a long
        // document. A move has its own window up already.
        PleaseWaitAfter updating(pleaseWaitAfterMs_, QStringLiteral("Please wait... updating links"),
                                 PleaseWaitAfter::AtEnd::Hide);
        r = repointSourceLinks(*engine, companion, documentPath);
    }
    // A lost engine goes to the host, which handles it, and no message about the links is shown.
    if (r.lost()) {
        host_.engineLost();
        return;
    }
    if (!r.ok()) {
        // The document has its new place; its slides still lead to the old one.
        if (busyShown()) hidePleaseWait();
        QString text = QStringLiteral("Unable to update the links of \"%1\" to \"%2\"")
                           .arg(QDir::toNativeSeparators(companion), QDir::toNativeSeparators(documentPath));
        showError(text, saveFailureOf(companion, r.errorNumber()));
    }
}

office::Result<> repointSourceLinks(office::OfficeEngine& engine, const QString& companion,
                                    const QString& documentPath) {
    // A companion that cannot be opened returns that failure at once, with nothing to close.
    const auto opened = engine.open(companion);
    if (!opened.ok()) return opened;
    const office::PresentationId p = opened.value();
    office::Result<> result;
    // Slides are numbered from 1. When the count fails, result is already a failure, so the loop
    // does not run.
    const auto count = engine.slideCount(p);
    if (!count.ok()) result = count;
    for (int s = 1; result.ok() && s <= count.valueOr(0); ++s) {
        const auto shapes = engine.shapes(p, s);
        if (!shapes.ok()) {
            result = shapes;
            break;
        }
        // Only slides whose shapes carry a source link are re-pointed. The first failure ends the
        // loop and is the one returned.
        if (carriesSourceLink(shapes.value())) result = repointSourceLink(engine, p, s, shapes.value(), documentPath);
    }
    // The file is saved only when every slide succeeded. It is closed in every case once opened,
    // and a failed close is reported only when nothing failed before it.
    if (result.ok()) result = engine.save(p);
    const office::Result<> closed = engine.close(p);
    if (result.ok() && !closed.ok()) result = closed;
    return result;
}

// ---- delete ----------------------------------------------------------------------------------

void LibraryCommands::deleteSelected() {
    // The root cannot be deleted, and the user must answer Yes to the question first.
    const QString key = selectedKey();
    const LibraryNode* n = tree_.libraryModel().node(key);
    if (!n || n->isRoot()) return;
    const QString path = n->tag;
    const bool folder = n->isFolder();
    if (showMessage(QStringLiteral("Are you sure you want to delete this item?"), QStringLiteral("DELETE"),
                    MsgIcon::Question, MsgButtons::YesNo) != MsgAnswer::Yes)
        return;

    if (folder) {
        // Checked before the bank lets go of anything: a folder that cannot go stays whole.
        const QDir dir(path);
        // Hidden and system folders count too. A folder with subfolders keeps the bank's item
        // open, and the delete is still tried.
        const bool subfolders =
            !dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System).isEmpty();
        if (!subfolders) releaseBank(path, true);
        const FileOpResult r = deleteLibraryFolder(path);
        // A folder already gone from the disk counts as deleted, and the rebuild catches up with
        // the disk.
        if (!r.ok() && r.status != FileOpStatus::SourceMissing) {
            showMessage(kDeleteFolderFailedText, QStringLiteral("DELETE FAILED"), MsgIcon::Critical);
            return;
        }
    } else {
        releaseBank(path, false);
        const FileOpResult r = deleteLibraryItem(path);
        // The same holds for an item already gone.
        if (!r.ok() && r.status != FileOpStatus::SourceMissing) {
            showMessage(QStringLiteral("You do not have permission to delete this file."),
                        QStringLiteral("DELETE FAILED"), MsgIcon::Critical);
            return;
        }
    }
    // The tree is rebuilt around the folder that held the deleted entry.
    tree_.rebuildKeepingView(folderOfPath(path));
    host_.redrawScreen();
}

// ---- drag and drop ---------------------------------------------------------------------------

void LibraryCommands::drop(const QString& draggedKey, const QString& targetKey) {
    const LibraryTreeModel& model = tree_.libraryModel();
    // Only items can be dragged. A dragged folder or an unknown key does nothing.
    const LibraryNode* dragged = model.node(draggedKey);
    const LibraryNode* target = model.node(targetKey);
    if (!dragged || dragged->isFolder()) return;
    if (!target) return;
    // An item dropped on itself is selected and handled as a plain click.
    if (draggedKey == targetKey) {
        tree_.selectTag(dragged->tag);
        tree_.nodeClick(draggedKey);
        return;
    }
    if (!target->isFolder()) return;
    const QString itemPath = dragged->tag;
    // The root's tag is not used as a path; the model's tree root stands for it.
    const QString destFolder = target->isRoot() ? model.treeRoot() : target->tag;
    // A drop into the folder the item already lies in does nothing.
    if (folderOfPath(itemPath) == destFolder) return;

    const QFileInfo source(itemPath);
    // A missing source passes this check and is left to the move to report.
    if (source.exists() && !source.isWritable()) {
        showMessage(QStringLiteral("Sorry, Tessavue is unable to move a read-only file such as this one.\r\r"
                                   "Please turn off the read-only attribute and try again."),
                    QStringLiteral("READ ONLY FILE"), MsgIcon::Critical);
        return;
    }
    const QString fileName = source.fileName();
    const QString destination = destFolder + QLatin1Char('/') + fileName;
    bool overwrite = false;
    if (QFileInfo::exists(destination)) {
        // The folder as the tree shows it: the captions from the root down.
        QString shownFolder = target->text;
        for (const LibraryNode* up = model.node(target->parentKey); up; up = model.node(up->parentKey))
            shownFolder = up->text + QLatin1Char('\\') + shownFolder;
        if (showMessage(QStringLiteral("A file named '") + fileName + QStringLiteral("' already exists in '") +
                            shownFolder + QStringLiteral("'\r\rWould you like to overwrite it?"),
                        QStringLiteral("FILE EXISTS"), MsgIcon::Question, MsgButtons::YesNo) != MsgAnswer::Yes)
            return;
        // The user's Yes to overwrite is asked for first; a read-only destination is then refused.
        if (!QFileInfo(destination).isWritable()) {
            showMessage(QStringLiteral("Sorry, the file you are attempting to overwrite is a read-only file.\r\r"
                                       "You can only overwrite files that are not read-only."),
                        QStringLiteral("READ ONLY FILE"), MsgIcon::Critical);
            return;
        }
        overwrite = true;
    }

    // No file of the move stays open in the engine.
    if (!host_.bankItemPath().isEmpty()) host_.clearBank();
    showPleaseWait();
    updatePleaseWait(QStringLiteral("Please wait... moving file"), QString(), 0, 0);
    // The progress callback lets events run, so the wait window repaints during a long copy.
    const FileOpResult r = moveLibraryItem(itemPath, destFolder, overwrite, [](qint64, qint64) { letEventsRun(); });
    // Links are re-pointed only after a move that succeeded, at the item's new path, while the
    // wait window is still up.
    if (r.ok()) repointLinks(r.path);
    if (busyShown()) hidePleaseWait();
    // SameFile is not reported as a failure. An error number of 0 is shown as a path or file
    // access error.
    if (!r.ok() && r.status != FileOpStatus::SameFile) {
        QString text = QStringLiteral("Unable to move this file: \"%1\" could not be moved to \"%2\"")
                           .arg(QDir::toNativeSeparators(itemPath), QDir::toNativeSeparators(destFolder));
        showError(text, r.error == 0 ? kErrPathFileAccess : r.error);
    }
    // The tree is rebuilt around the new path after a move, or around the old one after a failure.
    tree_.rebuildKeepingView(r.ok() ? r.path : itemPath);
    host_.redrawScreen();
}

// ---- adding files ----------------------------------------------------------------------------

QString storeTypeOf(const QString& fileName) {
    // Looks at the last four characters without case: ".DOC" gives "doc", ".kv3" gives "htm", and
    // anything else, ".kvp" among them, gives "ppt".
    const QString ext = fileName.right(4).toLower();
    if (ext == QLatin1String(".doc")) return QStringLiteral("doc");
    if (ext == QLatin1String(".xls")) return QStringLiteral("xls");
    if (ext == QLatin1String(".kv3")) return QStringLiteral("htm");
    return QStringLiteral("ppt");
}

// An empty destination makes addFile put the file back into its own folder.
AddOutcome LibraryCommands::addFileToLibrary(const QString& folder, const QString& fileName, bool intoSelection) {
    // The selection is read before the bank lets go of its item, which takes the item's
    // highlight in the tree with it.
    return addFile(folder, fileName, intoSelection ? selectedFolder() : QString());
}

AddOutcome LibraryCommands::addFile(const QString& folderIn, const QString& fileName, const QString& destIn) {
    // adding_ stays raised until this call returns, on every path out of it.
    Raised adding(adding_);
    AddOutcome out;
    QString folder = folderIn;
    // A single trailing '/' or '\' is dropped, unless the folder is only that one character:
    // "/docs/" becomes "/docs" and "/" stays "/".
    if (folder.size() > 1 && (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))) folder.chop(1);
    const QString destFolder = destIn.isEmpty() ? folder : destIn;
    // The bank lets go of whatever it shows before the copy.
    if (!host_.bankItemPath().isEmpty()) host_.clearBank();
    // out.added stays false on this and on every other early return.
    if (folder.isEmpty() || fileName.isEmpty()) {
        showMessage(QStringLiteral("Please choose a file in the list first."), QStringLiteral("NO FILE SELECTED"),
                    MsgIcon::Critical);
        return out;
    }
    const QString source = folder + QLatin1Char('/') + fileName;
    const QString destination = destFolder + QLatin1Char('/') + fileName;
    // The destination is recorded even when the add then fails or is declined.
    out.destination = destination;

    const QFileInfo destInfo(destination);
    // Both paths must exist for their canonical paths to be compared. A file added into its own
    // folder is not copied at all, only swept and reported.
    const bool sameFile = destInfo.exists() && QFileInfo(source).exists() &&
                          destInfo.canonicalFilePath() == QFileInfo(source).canonicalFilePath();
    // An existing destination of size 0 is overwritten without asking.
    if (!sameFile && destInfo.exists() && destInfo.size() > 0) {
        if (showMessage(QStringLiteral("There is already a file with this name in this part of the tree, would you "
                                       "like to overwrite it?"),
                        QStringLiteral("FILE EXISTS"), MsgIcon::None, MsgButtons::YesNo) != MsgAnswer::Yes)
            return out;
    }

    if (!sameFile) {
        if (addShowsPleaseWait(QFileInfo(source).size(), folder)) {
            showPleaseWait();
            updatePleaseWait(QStringLiteral("Please wait... importing presentation"), QString(), 0, 0);
        }
        // The progress callback lets events run, keeping the window responsive during the copy.
        FileOpResult r = copyFileVerified(source, destination, [](qint64, qint64) { letEventsRun(); });
        // A document's companion presentation comes along when it lies beside it.
        const QString companion = companionPath(source);
        if (r.ok() && !companion.isEmpty() && QFileInfo::exists(companion)) {
            // A failed copy of the companion takes the place of the document's result and is
            // reported, even though the document was copied.
            const FileOpResult c = copyFileVerified(companion, companionPath(destination));
            if (!c.ok() && c.status != FileOpStatus::SameFile) r = c;
        }
        if (busyShown()) hidePleaseWait();
        if (!r.ok() && r.status != FileOpStatus::SameFile) {
            QString text = QStringLiteral("Unable to add this file: \"%1\" could not be copied to \"%2\"")
                               .arg(QDir::toNativeSeparators(source), QDir::toNativeSeparators(destFolder));
            showError(text, r.error == 0 ? kErrPathFileAccess : r.error);
            return out;
        }
    }

    // The sweep walks the program's own store for the kind of work under way, never the folder
    // the file went into: a user's folder keeps whatever presentations it holds.
    SweepContext sweep;
    sweep.engine = host_.officeEngine();
    // The sweep's settings come from the services and the host.
    sweep.scratchPath = services_.scratch.file(QStringLiteral("tmpb7.bmp"));
    sweep.mediaStore = services_.appPath + QStringLiteral("/library/ppt");
    sweep.thumbnailIndex = services_.thumbnailIndex;
    sweep.adminAccess = host_.adminAccess();
    // During an import the command's kind decides the store, for example "pic" for pictures. A
    // plain add takes it from the file's extension.
    const QString storeType = importType_.isEmpty() ? storeTypeOf(fileName) : importType_;
    const QString store = services_.appPath + QStringLiteral("/library/") + storeType;
    // A store folder that does not exist is not swept, and the add still counts as made.
    if (QFileInfo(store).isDir()) sweepLibraryFolder(store, sweep, services_.productName);
    out.added = true;
    // The host hears of the add only after the copy and the sweep.
    host_.fileAddedFrom(destination, folder, storeType);
    return out;
}

// ---- the companions of documents -------------------------------------------------------------

bool LibraryCommands::makeDocumentCompanion(const QString& documentPath) {
    // A path with no companion, or one whose companion extension is ".pph", gets none made here.
    // Without an engine this returns false with no message.
    const QString companion = companionPath(documentPath);
    const QString ext = companionExtension(documentPath);
    if (companion.isEmpty() || ext == QLatin1String(".pph")) return false;
    office::OfficeEngine* engine = host_.officeEngine();
    if (!engine) return false;
    const QString name = QFileInfo(documentPath).fileName();
    // A ".ppx" companion is for a workbook, which changes only the wording of the progress and
    // error text.
    const bool workbook = ext == QLatin1String(".ppx");

    capture::CompanionJob job;
    job.document = documentPath;
    job.companion = companion;
    job.scratch = services_.scratch.companion();
    job.linkIcon = appFile(services_.appPath, QStringLiteral("dat/l02.kvg"));
    // An unset embedFonts setting counts as false.
    job.embedFonts = services_.embedFonts && *services_.embedFonts;

    const QString message = QStringLiteral("Please wait... making the slides of %1").arg(name);
    // Cancelling through the wait window requests a stop on this source. The job checks the token
    // while it works.
    std::stop_source stop;
    showPleaseWait();
    capture::CompanionResult made;
    {
        const StopOnCancel cancel(stop);
        // The callback returns true to stop when the window answers 1. Reading (total 0) shows
        // "Reading the document" with a bar of 0 of 1. With done 2 and total 5 it shows "Page 3 of
        // 5" and a bar of 2 of 5; with done 5 and total 5, std::min keeps the line at "Page 5 of
        // 5".
        made = capture::makeDocumentCompanion(*engine, job, stop.get_token(), [&](int done, int total) {
            // Cancel is offered from the start: the office's reading of a long document is the
            // longest step.
            const bool reading = total == 0;
            const QString line = reading ? QStringLiteral("Reading the %1").arg(workbook ? "workbook" : "document")
                                         : QStringLiteral("Page %1 of %2").arg(std::min(done + 1, total)).arg(total);
            return updatePleaseWait(message, line, reading ? 0 : done, reading ? 1 : total) == 1;
        });
    }
    // The window is hidden before any message below comes up.
    if (busyShown()) hidePleaseWait();

    switch (made.outcome) {
    case capture::CompanionOutcome::Made: return true;
    // A cancel is silent, and false tells the caller that no companion exists.
    case capture::CompanionOutcome::Cancelled: return false;
    // A lost engine goes to the host, which handles it.
    case capture::CompanionOutcome::EngineLost: host_.engineLost(); return false;
    case capture::CompanionOutcome::Unreadable:
        showMessage(QStringLiteral("Sorry, \"%1\" could not be read.\r\rThe file may be damaged, or it may not be %2.")
                        .arg(name, workbook ? QStringLiteral("an Excel workbook") : QStringLiteral("a Word document")),
                    QStringLiteral("INVALID DOCUMENT"), MsgIcon::Critical);
        return false;
    case capture::CompanionOutcome::PasswordProtected:
        showMessage(QStringLiteral("Sorry, \"%1\" could not be read.\r\r%2.").arg(name, errorReasonLine(kErrPasswordProtected)),
                    QStringLiteral("PROTECTED DOCUMENT"), MsgIcon::Critical);
        return false;
    case capture::CompanionOutcome::Failed:
        // With an error number, the file concerned decides the wording: the document itself when
        // it could not be read, otherwise the file that could not be written.
        if (made.errorNumber != kErrNone) {
            // A file the making could not read or write: the program's own word for why.
            QString text = made.file == documentPath
                               ? QStringLiteral("Unable to read \"%1\"").arg(QDir::toNativeSeparators(documentPath))
                               : QStringLiteral("Unable to make the slides of \"%1\": \"%2\" could not be written")
                                     .arg(name, QDir::toNativeSeparators(made.file));
            showError(text, made.errorNumber);
            return false;
        }
        // Without a number, the engine's or file system's own message is shown.
        showMessage(QStringLiteral("The slides of \"%1\" could not be made.\r\r%2").arg(name, made.message),
                    QStringLiteral("UNABLE TO MAKE SLIDES"), MsgIcon::Critical);
        return false;
    }
    // Reached only for a value outside the listed outcomes.
    return false;
}

// ---- imports ---------------------------------------------------------------------------------

void LibraryCommands::importDocuments(const QString& docType) {
    // Nothing runs while the host's controls are closed.
    if (!host_.controlsEnabled()) return;
    if (docType == QLatin1String("htm")) {
        // The capture window holds the controls gate itself while it is open: it opens only while
        // the gate is open, so it is not closed here first.
        if (!host_.webCaptureAvailable()) return;
        // An empty result means no web presentation was written, and nothing is shown.
        const QString written = host_.captureWebPages();
        if (!written.isEmpty()) showImported(written);
        return;
    }

    // One row per kind of import. remembered points at the PathsRecord field that holds the folder
    // last used for that kind.
    struct Kind {
        const char* type;
        const char* title;
        QStringList filters;
        QString PathsRecord::*remembered;
    };
    const Kind kinds[] = {
        {"ppt", "Import Powerpoint Presentation", {QStringLiteral("Presentation (*.ppt *.kvp)")}, &PathsRecord::pptFolder},
        {"doc", "Import Word Document", {QStringLiteral("Document (*.doc)")}, &PathsRecord::docFolder},
        {"xls", "Import Excel Spreadsheet", {QStringLiteral("Spreadsheet (*.xls)")}, &PathsRecord::xlsFolder},
        {"pic", "Import Pictures",
         {QStringLiteral("All Pictures (*.jpg *.jpeg *.bmp *.dib *.gif *.pcx *.tif *.tiff *.png)"),
          QStringLiteral("JPEG File Interchange Format (*.jpg *.jpeg)"), QStringLiteral("Windows Bitmap (*.bmp *.dib)"),
          QStringLiteral("Graphics Interchange Format (*.gif)"), QStringLiteral("PC Paintbrush (*.pcx)"),
          QStringLiteral("Tag Image File Format (*.tif *.tiff)"), QStringLiteral("Portable Network Graphics (*.png)")},
         &PathsRecord::picFolder},
    };
    const Kind* kind = nullptr;
    // An unknown kind returns before the controls are closed.
    for (const Kind& k : kinds)
        if (docType == QLatin1String(k.type)) kind = &k;
    if (!kind) return;

    // The controls stay closed while the dialogs are up. Each return between here and the file
    // dialog opens them again.
    host_.enableControls(false);
    const bool pictures = docType == QLatin1String("pic");
    QString startFolder = services_.appPath;
    QString target;  // the picture presentation the pictures go into
    const LibraryNode* sel = tree_.libraryModel().node(selectedKey());
    if (pictures) {
        // A selected picture presentation takes the pictures. Otherwise a name is asked for, and a
        // cancel ends the import.
        if (sel && sel->image == kTreeImagePictures) {
            target = sel->tag;
        } else {
            const QString folder = selectedFolder();
            const auto name = dialogs_.askDestination(DestinationKind::Pictures,
                                                      destinationNames(DestinationKind::Pictures, folder));
            if (!name) {
                host_.enableControls(true);
                return;
            }
            QString file = *name;
            // ".kv4" is added unless the name already ends with it in any case: "Holiday" becomes
            // "Holiday.kv4", and "A.KV4" stays as typed.
            if (file.right(4).compare(QLatin1String(".kv4"), Qt::CaseInsensitive) != 0) file += QStringLiteral(".kv4");
            target = folder + QLatin1Char('/') + file;
        }
    }
    // The dialog starts in the folder the kind was last imported from, while it exists; pictures
    // added to a selected picture presentation start in the application folder.
    QString remembered;
    // Other kinds start in their own remembered folder. Pictures start in the remembered picture
    // folder, unless a picture presentation is selected, in which case they start in the
    // application folder.
    if (services_.paths && !pictures) remembered = services_.paths->*(kind->remembered);
    else if (services_.paths && !(sel && sel->image == kTreeImagePictures)) remembered = services_.paths->picFolder;
    if (!remembered.isEmpty() && QFileInfo(remembered).isDir()) startFolder = remembered;

    const QStringList chosen = dialogs_.askFiles(QString::fromLatin1(kind->title), kind->filters, startFolder, pictures);
    host_.enableControls(true);
    if (chosen.isEmpty()) return;

    // The kind of work follows the files chosen (the last one's extension), not the command.
    const QString last = chosen.last();
    // The last three characters decide which remembered folder is updated. Any ending other than
    // "ppt", "kvp", "doc" or "xls" updates the picture folder.
    const QString lastExt = last.right(3).toLower();
    const QString chosenFolder = folderOfPath(last);
    bool pictureWork = false;
    if (services_.paths) {
        if (lastExt == QLatin1String("ppt") || lastExt == QLatin1String("kvp")) services_.paths->pptFolder = chosenFolder;
        else if (lastExt == QLatin1String("doc")) services_.paths->docFolder = chosenFolder;
        else if (lastExt == QLatin1String("xls")) services_.paths->xlsFolder = chosenFolder;
        else services_.paths->picFolder = chosenFolder;
    }
    // Only the last file decides. A mixed choice ending in a picture is handled as a picture
    // import.
    pictureWork = isPictureName(last);

    // A name typed into the dialog can be of a kind the library never lists (a ".pptx", say):
    // copied in, it would vanish from the user's sight. Refuse it before anything is touched.
    if (!pictureWork) {
        // The first name the library cannot hold stops the import before any file is copied.
        for (const QString& file : chosen) {
            const QString name = QFileInfo(file).fileName();
            if (isLibraryItemName(name)) continue;
            showMessage(QStringLiteral("'%1' cannot be kept in the library. The library holds presentations "
                                       "(.ppt), custom presentations (.kvp), documents (.doc) and "
                                       "spreadsheets (.xls).")
                            .arg(name),
                        QStringLiteral("FILE NOT SUPPORTED"), MsgIcon::Warning);
            return;
        }
    }

    QString imported;
    if (pictureWork) {
        // Pictures chosen through a non-picture command go into a presentation named after the
        // last picture, in the selected folder: ".../beach.png" gives "<folder>/beach.kv4".
        if (target.isEmpty()) target = selectedFolder() + QStringLiteral("/") + QFileInfo(last).completeBaseName() +
                                       QStringLiteral(".kv4");
        // Without a picture importer, the pictures are not imported and nothing is reported.
        if (!pictureImport_) return;
        host_.enableControls(false);
        const PictureImportResult r = pictureImport_(target, chosen);
        host_.enableControls(true);
        if (r.engineLost) {
            host_.engineLost();
            return;
        }
        // The presentation could not be opened. An error number shows the program's error report;
        // otherwise a plain message is shown.
        if (r.unopened) {
            QString text = unopenedPicturesText(target, r);
            if (r.openError != kErrNone) showError(text, r.openError);
            else showMessage(text, QStringLiteral("PICTURES NOT ADDED"), MsgIcon::Critical, MsgButtons::Ok);
            return;
        }
        // Pictures were placed but the presentation was not saved. Without a save error number, a
        // path or file access error is shown.
        if (r.placed > 0 && !r.saved) {
            QString text = unsavedPicturesText(target);
            showError(text, r.saveError > 0 ? r.saveError : qint32(kErrPathFileAccess));
            return;
        }
        // One message after the import names every picture it passed over.
        const QString leftOut = leftOutPicturesText(target, r);
        if (!leftOut.isEmpty())
            showMessage(leftOut, QStringLiteral("PICTURES LEFT OUT"), MsgIcon::Warning, MsgButtons::Ok);
        // Nothing placed in a new presentation: it was not made, and the tree has nothing to show.
        if (!r.saved && !r.existed) return;
        imported = target;
    } else {
        host_.enableControls(false);
        AddOutcome outcome;
        // importType_ is set for the adds below and then put back to its earlier value.
        const QString previousType = importType_;
        importType_ = docType;
        // Every file goes where the selection stood when the import began.
        const QString into = selectedFolder();
        // outcome keeps only the last file's result. When that last add fails, nothing is shown,
        // even if earlier files were added.
        for (const QString& file : chosen) outcome = addFile(folderOfPath(file), QFileInfo(file).fileName(), into);
        importType_ = previousType;
        host_.enableControls(true);
        if (!outcome.added) return;
        imported = outcome.destination;
    }
    showImported(imported);
}

// The item is opened only when the rebuilt tree can select its path.
void LibraryCommands::showImported(const QString& path) {
    tree_.rebuildKeepingView(path);
    if (tree_.selectTag(path)) host_.openSelectedItem();
}

}  // namespace tv
