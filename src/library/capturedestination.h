#pragma once
// The destination dialog of the web capture: which web capture presentation of the selected folder
// receives the captures. The user picks an existing one from the list or types a new name; a name
// that exists already is confirmed first. Closing the dialog by its close box is Cancel.
#include <QDialog>
#include <QString>
#include <QStringList>

#include <optional>

class QLineEdit;
class QListWidget;
class QPushButton;

namespace tv::capture {

// The web capture presentations directly inside `folder`, by their file names less ".kv3", in
// the library tree's order.
QStringList existingCapturePresentations(const QString& folder);

class CaptureDestinationDialog : public QDialog {
public:
    CaptureDestinationDialog(const QStringList& existing, QWidget* parent = nullptr);

    // The name given with OK, without extension; empty after Cancel or the close box.
    QString chosen() const { return chosen_; }

    QListWidget* list() const { return list_; }
    QLineEdit* nameBox() const { return name_; }
    QPushButton* okButton() const { return ok_; }

    // What OK does: confirms a name that is on the list, then accepts.
    void okClicked();

private:
    QListWidget* list_;
    QLineEdit* name_;
    QPushButton* ok_;
    QString chosen_;
};

// Shows the dialog for `folder`, modal over `parent`: the chosen name, or nothing for Cancel.
std::optional<QString> askCaptureDestination(const QString& folder, QWidget* parent);

}  // namespace tv::capture
