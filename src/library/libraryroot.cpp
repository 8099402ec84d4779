#include "library/libraryroot.h"

#include "library/librarytree.h"
#include "library/librarytreewidget.h"
#include "platform/messagebox.h"
#include "ui/formsize.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

namespace tv {

namespace {

QString cleanFolder(const QString& folder) {
    return folder.isEmpty() ? folder : QDir::cleanPath(folder);
}

// The nearest folder at or above `folder` that exists, so the list opens where the root is (or
// would be).
QString nearestExisting(QString folder) {
    while (!folder.isEmpty()) {
        if (QFileInfo(folder).isDir()) return folder;
        const QString up = QFileInfo(folder).path();
        if (up == folder) break;
        folder = up;
    }
    return {};
}

}  // namespace

void setLibraryRoot(LibraryRoot& root, PathsRecord& paths, const QString& folder) {
    root.treeRoot = cleanFolder(folder);
    root.treeRootParent = libraryRootParent(root.treeRoot);
    paths.treeRoot = root.treeRoot;
}

LibraryRootDialog::LibraryRootDialog(LibraryRoot& root, PathsRecord& paths, LibraryTreeWidget* tree,
                                     QWidget* parent)
    : QDialog(parent), root_(root), paths_(paths), tree_(tree) {
    setWindowTitle(QStringLiteral("Set Tree Root"));
    if (parent) setWindowIcon(parent->windowIcon());

    QFont arial(QStringLiteral("Arial"));

    auto* frame = new QGroupBox(QStringLiteral("Tree Root"), this);
    auto* heading = new QLabel(QStringLiteral("Folders:"), frame);
    heading->setFont(arial);

    folders_ = new QFileSystemModel(this);
    folders_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    folders_->setReadOnly(true);
    folders_->setRootPath(QDir::rootPath());

    list_ = new QTreeView(frame);
    list_->setModel(folders_);
    list_->setRootIndex(folders_->index(QDir::rootPath()));
    list_->setHeaderHidden(true);
    for (int c = 1; c < folders_->columnCount(); ++c) list_->hideColumn(c);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setMinimumSize(320, 260);
    heading->setBuddy(list_);

    // The chosen folder's path, which may be typed as well.
    chosenLine_ = new QLineEdit(frame);
    connect(chosenLine_, &QLineEdit::textEdited, this, [this](const QString& text) { typeFolder(text); });

    auto* instruction = new QLabel(
        QStringLiteral("Browse for the folder to be the root of the library tree (e.g. where your "
                       "Powerpoint Presentations are kept)"),
        frame);
    instruction->setFont(arial);
    instruction->setWordWrap(true);

    auto* inner = new QVBoxLayout(frame);
    inner->addWidget(heading);
    inner->addWidget(list_, 1);
    inner->addWidget(chosenLine_);
    inner->addWidget(instruction);

    auto* buttons = new QDialogButtonBox(this);
    okButton_ = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    QPushButton* cancel = buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    okButton_->setDefault(true);
    connect(okButton_, &QPushButton::clicked, this, [this] { okClicked(); });
    connect(cancel, &QPushButton::clicked, this, [this] { cancelClicked(); });

    auto* outer = new QVBoxLayout(this);
    outer->addWidget(frame, 1);
    outer->addWidget(buttons);

    connect(list_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { onCurrentChanged(); });
    // The model reads folders on a thread and re-reads those that change on disk (a program
    // making a file in /tmp is enough); each reading may close what was opened, so the choice is
    // revealed again after every change, once the change is complete.
    revealLater_ = new QTimer(this);
    revealLater_->setSingleShot(true);
    revealLater_->setInterval(0);
    connect(revealLater_, &QTimer::timeout, this, [this] {
        if (revealing_) revealChosen();
    });
    const auto changed = [this] {
        if (revealing_) revealLater_->start();
    };
    connect(folders_, &QFileSystemModel::directoryLoaded, this, changed);
    connect(folders_, &QAbstractItemModel::rowsInserted, this, changed);
    connect(folders_, &QAbstractItemModel::rowsRemoved, this, changed);
    connect(folders_, &QAbstractItemModel::layoutChanged, this, changed);
    connect(folders_, &QAbstractItemModel::modelReset, this, changed);
    // The user's own hand in the list ends the revealing: the list is theirs from then on.
    list_->installEventFilter(this);
    list_->viewport()->installEventFilter(this);

    setChosenFolder(root_.treeRoot);
    setFormSize(this);
}

void LibraryRootDialog::setChosenFolder(const QString& folder) {
    chosen_ = cleanFolder(folder);
    typed_ = false;
    revealing_ = true;
    revealChosen();
    chosenLine_->setText(QDir::toNativeSeparators(chosen_));
    okButton_->setEnabled(!chosen_.isEmpty());
}

bool LibraryRootDialog::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
    case QEvent::KeyPress:
        revealing_ = false;
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void LibraryRootDialog::revealChosen() {
    const QString shown = nearestExisting(chosen_);
    if (shown.isEmpty()) return;
    const QModelIndex index = folders_->index(shown);
    if (!index.isValid()) return;
    selecting_ = true;
    for (QModelIndex up = index.parent(); up.isValid(); up = up.parent()) list_->expand(up);
    list_->setCurrentIndex(index);
    list_->scrollTo(index, QAbstractItemView::PositionAtCenter);
    selecting_ = false;
}

void LibraryRootDialog::typeFolder(const QString& text) {
    chosen_ = cleanFolder(QDir::fromNativeSeparators(text.trimmed()));
    typed_ = true;
    okButton_->setEnabled(!chosen_.isEmpty());
    // The list shows the typed folder once it is one; what is typed stays as it is.
    if (!QFileInfo(chosen_).isDir()) return;
    revealing_ = true;
    revealChosen();
}

void LibraryRootDialog::onCurrentChanged() {
    if (selecting_) return;
    revealing_ = false;  // the user's own choice from now on
    const QModelIndex index = list_->currentIndex();
    if (!index.isValid()) return;
    typed_ = false;
    chosen_ = cleanFolder(folders_->filePath(index));
    chosenLine_->setText(QDir::toNativeSeparators(chosen_));
    okButton_->setEnabled(!chosen_.isEmpty());
}

void LibraryRootDialog::okClicked() {
    if (chosen_.isEmpty()) return;
    // A typed path must name a folder there is, whole (a suggested root the program makes at the
    // first activation is taken as it is).
    if (typed_ && (QDir::isRelativePath(chosen_) || !QFileInfo(chosen_).isDir())) {
        showMessage(QStringLiteral("\"") + QDir::toNativeSeparators(chosen_) +
                        QStringLiteral("\" is not a folder.\r\rPlease type the whole path of a folder that exists, "
                                       "or choose one in the list."),
                    QStringLiteral("NOT A FOLDER"), MsgIcon::Critical, MsgButtons::Ok);
        chosenLine_->setFocus();
        chosenLine_->selectAll();
        return;
    }
    setLibraryRoot(root_, paths_, chosen_);
    if (tree_ && tree_->isVisible()) tree_->buildTree(root_.treeRoot);
    accept();
}

void LibraryRootDialog::cancelClicked() {
    reject();
}

}  // namespace tv
