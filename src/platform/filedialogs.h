#pragma once
// Every Open and Save file dialog of the program goes through this seam. The program shows a
// non-native QFileDialog; tests install a scripted implementation that answers from a list and
// records what each dialog was asked.
#include <QString>
#include <QStringList>

namespace tv {

struct FileDialogRequest {
    QString title;
    QString folder;           // the folder the dialog starts in
    QStringList filters;      // "Name (*.ext)" entries; the first is selected
    QString defaultSuffix;    // "kvp": added to a typed name without an extension
    QString fileTitle;        // the name proposed in the name box ("" for none)
};

class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // The chosen full path, or "" when the dialog was cancelled.
    virtual QString saveFileName(const FileDialogRequest& request) = 0;
    virtual QString openFileName(const FileDialogRequest& request) = 0;
};

// The dialogs in use: QFileDialog unless a test installed its own.
FileDialogs& fileDialogs();
void setFileDialogs(FileDialogs* dialogs);  // nullptr restores the default

// "Name (*.a)|*.a|Other (*.b;*.c)|*.b;*.c" turned into the dialog's entries: the descriptions,
// each given the patterns that follow it where the description does not name them itself.
QStringList dialogFilters(const QString& pipeList);

}  // namespace tv
