#pragma once
// The library root: the folder the library tree shows, the folder above it, and the dialog
// ("Set Tree Root") that chooses it.
#include "core/settings.h"

#include <QDialog>
#include <QString>

class QFileSystemModel;
class QLineEdit;
class QPushButton;
class QTimer;
class QTreeView;

namespace tv {

class LibraryTreeWidget;

// The library root as the program keeps it while it runs. treeRootParent ends in "/" (it is the
// root itself when the root holds no "/").
struct LibraryRoot {
    QString treeRoot;
    QString treeRootParent;
};

// Makes `folder` the library root: the root, the folder above it and the remembered root of the
// paths record (written to disk with the other settings at shut-down).
void setLibraryRoot(LibraryRoot& root, PathsRecord& paths, const QString& folder);

// "Set Tree Root": one folder list over the whole file system, and under it the chosen folder's
// path, which the user may type as well. OK makes the chosen folder the library root
// (setLibraryRoot) and, when the tree is on screen, rebuilds it; a typed path that is no folder
// (or not a whole path) is refused with a message and the dialog stays. Cancel changes nothing.
// The dialog starts on the current root; a suggested root that does not exist yet (it is made at
// the first activation) stays the choice until the user highlights another folder or types one.
class LibraryRootDialog : public QDialog {
public:
    LibraryRootDialog(LibraryRoot& root, PathsRecord& paths, LibraryTreeWidget* tree,
                      QWidget* parent = nullptr);

    // The folder OK would take.
    QString chosenFolder() const { return chosen_; }
    QLineEdit* pathBox() const { return chosenLine_; }
    // Highlights `folder` in the list (when it exists) and makes it the choice.
    void setChosenFolder(const QString& folder);

    void okClicked();
    void cancelClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onCurrentChanged();
    // The path field's text, as the user types it, is the choice.
    void typeFolder(const QString& text);
    // Opens the folders above the chosen folder (or the nearest one there is) and highlights it.
    void revealChosen();

    LibraryRoot& root_;
    PathsRecord& paths_;
    LibraryTreeWidget* tree_;
    QFileSystemModel* folders_ = nullptr;
    QTreeView* list_ = nullptr;
    QLineEdit* chosenLine_ = nullptr;
    QPushButton* okButton_ = nullptr;
    QString chosen_;
    bool typed_ = false;  // the choice is the path the user typed
    bool selecting_ = false;
    // Until the user highlights a folder, the list keeps revealing the choice as it reads the
    // disk (it reads each folder after it is first shown, which closes what was opened before).
    bool revealing_ = true;
    QTimer* revealLater_ = nullptr;
};

}  // namespace tv
