/*
 * Shows the program's Open and Save dialogs as non-native QFileDialogs, unless a test has
 * installed its own FileDialogs through setFileDialogs. It also turns pipe-separated filter lists
 * into dialog entries. run builds each dialog: it selects the entry that typeOfName finds for the
 * proposed name and gives bare names that entry's extension through typeExtension. A later change
 * of type on screen resets that extension. typePatterns and patternExtension read the patterns out
 * of an entry's parentheses.
 */
#include "platform/filedialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>

#include <algorithm>

namespace tv {
namespace {

class WidgetFileDialogs final : public FileDialogs {
public:
    QString saveFileName(const FileDialogRequest& r) override { return run(r, QFileDialog::AcceptSave); }
    QString openFileName(const FileDialogRequest& r) override { return run(r, QFileDialog::AcceptOpen); }

private:
    static QString run(const FileDialogRequest& r, QFileDialog::AcceptMode mode) {
        QFileDialog dialog(QApplication::activeWindow(), r.title, r.folder);
        dialog.setOption(QFileDialog::DontUseNativeDialog, true);
        dialog.setAcceptMode(mode);
        dialog.setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        // The program asks its own overwrite question.
        dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
        dialog.setNameFilters(r.filters);
        takeNamesOfOtherKinds(dialog);
        // The extension a bare name gets follows the type on screen.
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                         [&dialog](const QString& filter) { dialog.setDefaultSuffix(typeExtension(filter)); });
        // typeOfName gives -1 only for an empty filter list, so any dialog with filters gets a
        // selected type and a default suffix. For example, filters {"Show (*.pps)", "Deck (*.ppt
        // *.pot)"} with "a.POT" match case-insensitively and select entry 1, whose suffix is
        // "ppt", its first pattern's.
        if (const int type = typeOfName(r.filters, r.fileTitle); type >= 0) {
            dialog.selectNameFilter(r.filters[type]);
            dialog.setDefaultSuffix(typeExtension(r.filters[type]));
        }
        if (!r.fileTitle.isEmpty()) dialog.selectFile(r.fileTitle);
        if (dialog.exec() != QDialog::Accepted) return {};
        const QStringList chosen = dialog.selectedFiles();
        return chosen.isEmpty() ? QString() : chosen.first();
    }
};

WidgetFileDialogs& widgetDialogs() {
    static WidgetFileDialogs dialogs;
    return dialogs;
}

FileDialogs* installed = nullptr;

}  // namespace

void takeNamesOfOtherKinds(QFileDialog& dialog) {
    if (auto* files = dialog.findChild<QFileSystemModel*>()) files->setNameFilterDisables(true);
}

// The installed pointer is stored as given and never deleted here, so its owner must keep it alive
// until setFileDialogs(nullptr).
FileDialogs& fileDialogs() { return installed ? *installed : widgetDialogs(); }
void setFileDialogs(FileDialogs* dialogs) { installed = dialogs; }

QStringList dialogFilters(const QString& pipeList) {
    QStringList out;
    const QStringList parts = pipeList.split(QLatin1Char('|'));
    // Parts are taken in pairs, so a trailing description without patterns is dropped. For
    // example, "Slides (*.ppt)|*.ppt;*.pps" gives the name "Slides" and the patterns "*.ppt
    // *.pps", which makes the entry "Slides (*.ppt *.pps)".
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString name = parts[i].trimmed();
        // The dialog reads the patterns from the parentheses: give it the list's own patterns.
        if (name.endsWith(QLatin1Char(')')) && name.contains(QLatin1String(" (")))
            name = name.left(name.lastIndexOf(QLatin1String(" (")));
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        out << name + " (" + patterns + ")";
    }
    return out;
}

namespace {

// The patterns of a dialog entry "Name (*.a *.b)".
QStringList typePatterns(const QString& filter) {
    // Only the last parenthesised group counts, so parentheses earlier in a description do not
    // disturb it. An entry without parentheses has no patterns.
    const qsizetype open = filter.lastIndexOf(QLatin1Char('('));
    const qsizetype close = filter.lastIndexOf(QLatin1Char(')'));
    if (open < 0 || close < open) return {};
    return filter.mid(open + 1, close - open - 1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// The extension a pattern asks for: "*.ppt" gives "ppt"; "*", "*.*" and "*.p?t" give none.
QString patternExtension(const QString& pattern) {
    if (!pattern.startsWith(QLatin1String("*."))) return {};
    const QString extension = pattern.mid(2);
    // A dot among the forbidden characters makes "*.tar.gz" name no extension, and an empty rest
    // ("*.") names none either.
    const bool plain = !extension.isEmpty() && std::none_of(extension.begin(), extension.end(), [](QChar c) {
        return c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('[') || c == QLatin1Char('.');
    });
    return plain ? extension : QString();
}

}  // namespace

QString typeExtension(const QString& filter) {
    const QStringList patterns = typePatterns(filter);
    return patterns.isEmpty() ? QString() : patternExtension(patterns.first());
}

int typeOfName(const QStringList& filters, const QString& fileTitle) {
    if (filters.isEmpty()) return -1;
    // suffix() is the part after the last dot, so "a.b.ppt" gives "ppt". A name without a dot, or
    // an empty name, selects entry 0.
    const QString extension = QFileInfo(fileTitle).suffix();
    if (extension.isEmpty()) return 0;
    for (int i = 0; i < filters.size(); ++i)
        for (const QString& pattern : typePatterns(filters[i]))
            if (patternExtension(pattern).compare(extension, Qt::CaseInsensitive) == 0) return i;
    return 0;
}

}  // namespace tv
