#pragma once
// Every Open and Save file dialog of the program goes through this seam. The program shows a
// non-native QFileDialog; tests install a scripted implementation that answers from a list and
// records what each dialog was asked.
#include <QString>
#include <QStringList>

class QFileDialog;

namespace tv {

// The dialog shows one type of file at a time, chosen from `filters`. A name without an
// extension gets the extension of the type on screen when the dialog is accepted, and choosing
// another type gives a name with an extension the new type's; a name typed with an extension of
// its own keeps it.
struct FileDialogRequest {
    QString title;
    QString folder;           // the folder the dialog starts in
    QStringList filters;      // "Name (*.ext)" entries; the type of `fileTitle` is selected, else the first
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

// Makes the files a dialog's type does not take show greyed rather than hidden: a name of another
// kind typed into the box (a ".pptx" where the types list ".ppt") is then taken, and the command
// says why it cannot use the file, where a hidden one would leave Open dead without a word. Every
// file dialog of the program is built with it.
void takeNamesOfOtherKinds(QFileDialog& dialog);

// "Name (*.a)|*.a|Other (*.b;*.c)|*.b;*.c" turned into the dialog's entries: the descriptions,
// each given the patterns that follow it where the description does not name them itself.
QStringList dialogFilters(const QString& pipeList);

// The extension a name gets under the type `filter` ("Name (*.ppt *.pps)" gives "ppt"): its
// first pattern's; "" when that pattern names no extension ("*", "*.*").
QString typeExtension(const QString& filter);
// The entry of `filters` the dialog selects for the proposed name `fileTitle`: the first whose
// patterns take the name's extension, else the first entry (0; -1 for no entries).
int typeOfName(const QStringList& filters, const QString& fileTitle);

}  // namespace tv
