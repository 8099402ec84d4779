/*
 * Asks where web captures should go: it lists the web slide presentations already in a library
 * folder, lets the user type a new name or pick an existing one, and returns that name.
 * existingCapturePresentations fills the list. CaptureDestinationDialog checks the name in
 * okClicked. askCaptureDestination runs the dialog modally between beginModal and endModal and
 * returns nullopt when nothing is chosen.
 */
#include "library/capturedestination.h"

#include "library/librarydialogs.h"
#include "library/librarytree.h"
#include "platform/messagebox.h"
#include "ui/formsize.h"

#include <QDialogButtonBox>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace tv::capture {

QStringList existingCapturePresentations(const QString& folder) {
    QStringList names;
    if (folder.isEmpty()) return names;
    for (const QString& item : listLibraryItems(folder))
        if (getFilePic(item) == kTreeImageWeb) names << item.left(item.size() - 4);
    return names;
}

CaptureDestinationDialog::CaptureDestinationDialog(const QStringList& existing, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("Capture Web Pages"));
    if (parent) setWindowIcon(parent->windowIcon());
    QFont labels(QStringLiteral("Arial"));
    labels.setPointSizeF(9.75);

    auto* frame = new QGroupBox(QStringLiteral("Web Pages"), this);
    auto* listLabel =
        new QLabel(QStringLiteral("Existing web slide presentations in the currently selected folder:"), frame);
    list_ = new QListWidget(frame);
    list_->addItems(existing);
    auto* newLabel = new QLabel(QStringLiteral("Please enter a name for your new web slide presentation in the box "
                                               "below, or select an existing web slide presentation from the list "
                                               "above."),
                                frame);
    name_ = new QLineEdit(frame);
    auto* then = new QLabel(QStringLiteral("Then click the \"OK\" button."), frame);
    for (QLabel* l : {listLabel, newLabel, then}) {
        l->setWordWrap(true);
        l->setFont(labels);
    }
    auto* inner = new QVBoxLayout(frame);
    inner->addWidget(listLabel);
    inner->addWidget(list_);
    inner->addWidget(newLabel);
    inner->addWidget(name_);
    inner->addWidget(then);

    auto* buttons = new QDialogButtonBox(this);
    ok_ = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    QPushButton* cancel = buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    // OK starts disabled and follows the name box through textChanged, so it can never accept an
    // empty name.
    ok_->setEnabled(false);
    // Neither button is auto-default, so Return in the name box goes through the returnPressed
    // connection below.
    ok_->setAutoDefault(false);
    cancel->setAutoDefault(false);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(frame);
    outer->addWidget(buttons);
    resize(300, 380);

    // Choosing a row copies its text into the name box; an empty current text leaves the typed
    // name alone.
    connect(list_, &QListWidget::currentTextChanged, this, [this](const QString& text) {
        if (!text.isEmpty()) name_->setText(text);
    });
    // itemClicked copies the text again, so clicking the row that is already current restores its
    // name after the box was edited.
    connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { name_->setText(item->text()); });
    connect(name_, &QLineEdit::textChanged, this, [this](const QString& text) { ok_->setEnabled(!text.isEmpty()); });
    connect(name_, &QLineEdit::returnPressed, this, [this] {
        if (ok_->isEnabled()) okClicked();
    });
    connect(ok_, &QPushButton::clicked, this, [this] { okClicked(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    name_->setFocus();
    setFormSize(this);
}

void CaptureDestinationDialog::okClicked() {
    const QString name = name_->text();
    if (name.isEmpty()) return;
    // A name destinationNameAllowed rejects leaves the dialog open.
    if (!destinationNameAllowed(DestinationKind::WebPages, name)) return;
    for (int i = 0; i < list_->count(); ++i) {
        // The match with an existing name is exact and case-sensitive; answering No keeps the
        // dialog open so another name can be chosen.
        if (list_->item(i)->text() != name) continue;
        const MsgAnswer a = showMessage(
            QStringLiteral("A presentation called ") + name +
                QStringLiteral(" already exists. Would you like to add your new captures to it?"),
            QStringLiteral("PRESENTATION EXISTS"), MsgIcon::Critical, MsgButtons::YesNo);
        if (a != MsgAnswer::Yes) return;
        break;
    }
    chosen_ = name;
    accept();
}

std::optional<QString> askCaptureDestination(const QString& folder, QWidget* parent) {
    CaptureDestinationDialog dialog(existingCapturePresentations(folder), parent);
    dialog.setWindowFlag(Qt::WindowStaysOnTopHint);
    beginModal();
    const int result = dialog.exec();
    endModal();
    // Cancel, closing the window, or an empty chosen name all give nullopt.
    if (result != QDialog::Accepted || dialog.chosen().isEmpty()) return std::nullopt;
    return dialog.chosen();
}

}  // namespace tv::capture
