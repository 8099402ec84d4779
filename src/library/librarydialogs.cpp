/*
 * Builds the library's small dialogs as Qt windows, along with the helpers they share.
 * destinationTexts and destinationNames supply a destination dialog's captions and its list, and
 * destinationNameAllowed is the check its OK runs. RenameDialog and DestinationDialog close with a
 * name only through their okClicked, which runs the name check first and, for a listed
 * destination, asks the add-to question. WidgetLibraryDialogs brackets each exec between
 * beginModal and endModal and turns the dialog's result into an optional name or a list of files,
 * empty after Cancel.
 */
#include "library/librarydialogs.h"

#include "library/libraryfiles.h"
#include "library/librarytree.h"
#include "platform/filedialogs.h"
#include "platform/messagebox.h"
#include "ui/elidedlabel.h"
#include "ui/formsize.h"

#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace tv {

// Pictures gets its own texts; the only other kind, WebPages, falls through to the web capture
// texts.
DestinationTexts destinationTexts(DestinationKind kind) {
    if (kind == DestinationKind::Pictures)
        return {QStringLiteral("Import Pictures"), QStringLiteral("Pictures"),
                QStringLiteral("Existing picture presentations in the currently selected folder:"),
                QStringLiteral("Please enter a name for your new picture presentation in the box below, or select "
                               "an existing picture presentation from the list above."),
                QStringLiteral(" already exists. Would you like to add your new pictures to it?")};
    return {QStringLiteral("Capture Web Pages"), QStringLiteral("Web Pages"),
            QStringLiteral("Existing web slide presentations in the currently selected folder:"),
            QStringLiteral("Please enter a name for your new web slide presentation in the box below, or select an "
                           "existing web slide presentation from the list above."),
            QStringLiteral(" already exists. Would you like to add your new captures to it?")};
}

QStringList destinationNames(DestinationKind kind, const QString& folder) {
    // The last four characters are compared lowercased, so "Trip.KV4" is listed as "Trip" for
    // Pictures, while "notes.kv3" is left out. The order of listLibraryItems is kept.
    const QString ext = kind == DestinationKind::Pictures ? QStringLiteral(".kv4") : QStringLiteral(".kv3");
    QStringList out;
    for (const QString& name : listLibraryItems(folder))
        if (name.right(4).toLower() == ext) out << name.left(name.size() - 4);
    return out;
}

bool destinationNameAllowed(DestinationKind kind, const QString& typed) {
    const QString ext = kind == DestinationKind::Pictures ? QStringLiteral(".kv4") : QStringLiteral(".kv3");
    // newFileNameFault checks the bare name and then the name with the extension. Typing
    // "Trip.kv4" checks "Trip" and then "Trip.kv4", so a name that only grows too long with its
    // extension is still refused.
    const NameFault fault = newFileNameFault(typed, ext);
    if (fault == NameFault::None) return true;
    // The message is shown here, so the calling okClicked only has to return and leave the dialog
    // open.
    showMessage(nameFaultText(fault), QStringLiteral("INVALID NAME"), MsgIcon::Critical);
    return false;
}

// ---- the name dialog -------------------------------------------------------------------------

RenameDialog::RenameDialog(const QString& caption, const QString& oldName, NameCheckFn accept, QWidget* parent)
    : QDialog(parent), accept_(std::move(accept)) {
    setWindowTitle(caption);
    auto* frame = new QGroupBox(this);
    // The name as it is, however long: elided in its middle, whole in its tooltip.
    labOldName_ = new ElidedLabel(oldName, frame);
    labOldName_->setObjectName(QStringLiteral("labOldName"));
    auto* labNewName = new QLabel(QStringLiteral("Enter new name here:"), frame);
    txtNewName_ = new QLineEdit(frame);
    txtNewName_->setObjectName(QStringLiteral("txtNewName"));
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setObjectName(QStringLiteral("OKButton"));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    // With neither button auto-default, Enter in the name box is handled by returnPressed and goes
    // through okClicked's check rather than pressing a button.
    ok_->setAutoDefault(false);
    cancel->setAutoDefault(false);

    auto* inner = new QVBoxLayout(frame);
    inner->addWidget(labOldName_);
    inner->addWidget(labNewName);
    inner->addWidget(txtNewName_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(frame);
    outer->addLayout(buttons);

    connect(ok_, &QPushButton::clicked, this, [this] { okClicked(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Enter and OK share one path, so a name refused by the check keeps the dialog open either
    // way.
    connect(txtNewName_, &QLineEdit::returnPressed, this, [this] { okClicked(); });
    txtNewName_->setFocus();
    setFormSize(this);
}

void RenameDialog::okClicked() {
    // Without a check function, any text closes the dialog, an empty one included. With one, a
    // false return keeps the dialog open, since the check has already shown its message.
    if (!accept_ || accept_(txtNewName_->text())) accept();
}

// ---- the destination dialogs -----------------------------------------------------------------

DestinationDialog::DestinationDialog(DestinationKind kind, const QStringList& existing, QWidget* parent)
    : QDialog(parent), kind_(kind) {
    const DestinationTexts texts = destinationTexts(kind);
    setWindowTitle(texts.windowCaption);
    auto* frame = new QGroupBox(texts.frameCaption, this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto* labLibrary = new QLabel(texts.listLabel, frame);
    labLibrary->setWordWrap(true);
    library_ = new QListWidget(frame);
    library_->setObjectName(QStringLiteral("library"));
    library_->addItems(existing);
    auto* labNew = new QLabel(texts.nameLabel, frame);
    labNew->setWordWrap(true);
    txtNewLibrary_ = new QLineEdit(frame);
    txtNewLibrary_->setObjectName(QStringLiteral("txtNewLibrary"));
    auto* label3 = new QLabel(QStringLiteral("Then click the \"OK\" button."), frame);
    ok_ = new QPushButton(QStringLiteral("&OK"), this);
    ok_->setObjectName(QStringLiteral("OKButton"));
    // OK starts disabled and is only switched on by the textChanged connection below, once the box
    // holds text.
    ok_->setEnabled(false);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    ok_->setAutoDefault(false);
    cancel->setAutoDefault(false);

    QFont arial(QStringLiteral("Arial"));
    arial.setPointSizeF(9.75);
    for (QLabel* l : {labLibrary, labNew, label3}) l->setFont(arial);

    auto* inner = new QVBoxLayout(frame);
    inner->addWidget(labLibrary);
    inner->addWidget(library_);
    inner->addWidget(labNew);
    inner->addWidget(txtNewLibrary_);
    inner->addWidget(label3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(frame);
    outer->addLayout(buttons);
    resize(300, 380);

    connect(library_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { txtNewLibrary_->setText(item->text()); });
    connect(txtNewLibrary_, &QLineEdit::textChanged, this,
            [this](const QString& text) { ok_->setEnabled(!text.isEmpty()); });
    connect(txtNewLibrary_, &QLineEdit::returnPressed, this, [this] {
        // Enter respects a disabled OK, so an empty box does nothing.
        if (ok_->isEnabled()) okClicked();
    });
    connect(ok_, &QPushButton::clicked, this, [this] { okClicked(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    txtNewLibrary_->setFocus();
    setFormSize(this);
}

void DestinationDialog::okClicked() {
    const QString name = txtNewLibrary_->text();
    if (name.isEmpty()) return;
    if (!destinationNameAllowed(kind_, name)) return;
    // The match is an exact, case-sensitive comparison: "trip" typed while "Trip" is listed counts
    // as a new name and is not asked about.
    for (int i = 0; i < library_->count(); ++i) {
        if (library_->item(i)->text() != name) continue;
        const MsgAnswer answer = showMessage(QStringLiteral("A presentation called ") + name +
                                                 destinationTexts(kind_).question,
                                             QStringLiteral("PRESENTATION EXISTS"), MsgIcon::Critical,
                                             MsgButtons::YesNo);
        // No or the close box leaves the dialog open with chosen_ unchanged, so the user can type
        // another name.
        if (answer != MsgAnswer::Yes) return;
        break;  // asked once, however often the name is listed
    }
    // Set before accept so that chosen() still holds the name after exec returns.
    chosen_ = name;
    accept();
}

// ---- the windows -----------------------------------------------------------------------------

std::optional<QString> WidgetLibraryDialogs::askName(const QString& caption, const QString& oldName,
                                                     const NameCheckFn& accept) {
    // The gate closes before the dialog is built and opens again once exec returns, whatever the
    // answer was.
    beginModal();
    RenameDialog dialog(caption, oldName, accept, parent_);
    const int result = dialog.exec();
    endModal();
    if (result != QDialog::Accepted) return std::nullopt;
    // The dialog is a local, so its text box can still be read after exec.
    return dialog.nameBox()->text();
}

std::optional<QString> WidgetLibraryDialogs::askDestination(DestinationKind kind, const QStringList& existing) {
    beginModal();
    DestinationDialog dialog(kind, existing, parent_);
    // Kept above other windows while it runs.
    dialog.setWindowFlag(Qt::WindowStaysOnTopHint);
    const int result = dialog.exec();
    endModal();
    // Cancel and the close box alike: no answer, and nothing kept from an earlier one.
    if (result != QDialog::Accepted || dialog.chosen().isEmpty()) return std::nullopt;
    return dialog.chosen();
}

QStringList WidgetLibraryDialogs::askFiles(const QString& title, const QStringList& filters,
                                           const QString& startFolder, bool many) {
    beginModal();
    // The dialog opens in startFolder, and the first filter in `filters` is the one selected.
    QFileDialog dialog(parent_, title, startFolder);
    dialog.setNameFilters(filters);
    dialog.setFileMode(many ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // A ".pptx" typed into the presentation dialog is taken: the import says why it cannot be kept.
    takeNamesOfOtherKinds(dialog);
    const int result = dialog.exec();
    endModal();
    // Cancel and the close box both yield an empty list, which is what the callers test for.
    if (result != QDialog::Accepted) return {};
    return dialog.selectedFiles();
}

}  // namespace tv
