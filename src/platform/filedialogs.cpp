#include "platform/filedialogs.h"

#include <QApplication>
#include <QFileDialog>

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
        if (!r.filters.isEmpty()) dialog.selectNameFilter(r.filters.first());
        if (!r.defaultSuffix.isEmpty()) dialog.setDefaultSuffix(r.defaultSuffix);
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

FileDialogs& fileDialogs() { return installed ? *installed : widgetDialogs(); }
void setFileDialogs(FileDialogs* dialogs) { installed = dialogs; }

QStringList dialogFilters(const QString& pipeList) {
    QStringList out;
    const QStringList parts = pipeList.split(QLatin1Char('|'));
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

}  // namespace tv
