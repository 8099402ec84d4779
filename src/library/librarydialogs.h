#pragma once
// The library's small dialogs: the name dialog of New Folder and Rename, the destination
// dialogs that name the picture or web capture presentation new slides go into, and the file
// dialog of the imports. The commands reach them through LibraryDialogs, which tests script.
#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace tv {

class ElidedLabel;

// Which presentations a destination dialog lists and names.
enum class DestinationKind {
    Pictures,  // ".kv4" picture presentations ("Import Pictures")
    WebPages,  // ".kv3" web capture presentations ("Capture Web Pages")
};

// The checks a typed name must pass before a dialog closes with it: true to close, false to
// stay open (the check has shown its message).
using NameCheckFn = std::function<bool(const QString& name)>;

class LibraryDialogs {
public:
    virtual ~LibraryDialogs() = default;
    // The name dialog: `caption` ("Rename", "New Folder") and the line above the text box
    // ("Current name: talk", "Create New Folder"). OK hands the text to `accept`; the dialog closes
    // when it returns true. Cancel or the close box: nothing.
    virtual std::optional<QString> askName(const QString& caption, const QString& oldName,
                                           const NameCheckFn& accept) = 0;
    // A destination dialog over the names of the existing presentations of the kind. The name
    // chosen or typed (without extension), or nothing after Cancel or the close box.
    virtual std::optional<QString> askDestination(DestinationKind kind, const QStringList& existing) = 0;
    // The open-file dialog of an import: the chosen files (several only when `many`), none after
    // Cancel. `filters` are Qt name filters, the first one selected.
    virtual QStringList askFiles(const QString& title, const QStringList& filters, const QString& startFolder,
                                 bool many) = 0;
};

// The dialogs as windows.
class WidgetLibraryDialogs : public LibraryDialogs {
public:
    explicit WidgetLibraryDialogs(QWidget* parent) : parent_(parent) {}
    std::optional<QString> askName(const QString& caption, const QString& oldName, const NameCheckFn& accept) override;
    std::optional<QString> askDestination(DestinationKind kind, const QStringList& existing) override;
    QStringList askFiles(const QString& title, const QStringList& filters, const QString& startFolder,
                         bool many) override;

private:
    QWidget* parent_;
};

// The name dialog ("Rename"): the current name, a text box and OK and Cancel. Enter is OK.
class RenameDialog : public QDialog {
public:
    RenameDialog(const QString& caption, const QString& oldName, NameCheckFn accept, QWidget* parent = nullptr);
    QLineEdit* nameBox() const { return txtNewName_; }
    QPushButton* okButton() const { return ok_; }
    void okClicked();

private:
    NameCheckFn accept_;
    ElidedLabel* labOldName_;
    QLineEdit* txtNewName_;
    QPushButton* ok_;
};

// A destination dialog. OK is enabled only while the name box holds text; a click on a listed
// presentation copies its name into the box; OK on a listed name asks whether to add to it.
class DestinationDialog : public QDialog {
public:
    DestinationDialog(DestinationKind kind, const QStringList& existing, QWidget* parent = nullptr);
    QListWidget* list() const { return library_; }
    QLineEdit* nameBox() const { return txtNewLibrary_; }
    QPushButton* okButton() const { return ok_; }
    void okClicked();
    // The name OK accepted; empty until then.
    QString chosen() const { return chosen_; }

private:
    DestinationKind kind_;
    QListWidget* library_;
    QLineEdit* txtNewLibrary_;
    QPushButton* ok_;
    QString chosen_;
};

// The check both destination dialogs give a typed name before they close with it: the name, less
// the kind's extension when it ends with it, must make a file the library lists in the selected
// folder (checkLibraryName), its extension included. A refused name gets the INVALID NAME message;
// false then.
bool destinationNameAllowed(DestinationKind kind, const QString& typed);

// The captions and texts of a destination dialog's kind.
struct DestinationTexts {
    QString windowCaption;
    QString frameCaption;
    QString listLabel;
    QString nameLabel;
    QString question;  // follows "A presentation called " + name
};
DestinationTexts destinationTexts(DestinationKind kind);

// The names a destination dialog lists: the file names in `folder` of the kind's extension, in
// the library's order, each without its extension.
QStringList destinationNames(DestinationKind kind, const QString& folder);

}  // namespace tv
