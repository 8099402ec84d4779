/*
 * Builds the widgets the document's dialogs share, each given a parent so Qt deletes it along with
 * that parent. The OK/Cancel row wires only Cancel, so the caller connects the returned OK button
 * itself.
 */
#include "document/dialog_parts.h"

#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tv {

QLabel* makeLabel(const QString& text, const QString& objectName, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(objectName);
    l->setWordWrap(true);
    return l;
}

QGroupBox* makeGroup(const QString& objectName, QWidget* parent, std::initializer_list<QWidget*> widgets,
                     const QString& title) {
    auto* group = new QGroupBox(title, parent);
    group->setObjectName(objectName);
    // Constructing the layout on the group installs it there, and adding a widget moves that
    // widget into the group.
    auto* layout = new QVBoxLayout(group);
    for (QWidget* w : widgets) layout->addWidget(w);
    return group;
}

OkCancelRow makeOkCancelRow(QDialog* dialog, bool enterPressesOk) {
    // The row is created without a parent, so the caller must add it to the dialog's layout.
    auto* row = new QHBoxLayout;
    row->addStretch();
    QPushButton* buttons[2] = {};
    const char* const texts[2] = {"OK", "Cancel"};
    const char* const names[2] = {"OKButton", "CancelButton"};
    for (int i = 0; i < 2; ++i) {
        buttons[i] = new QPushButton(QString::fromLatin1(texts[i]), dialog);
        buttons[i]->setObjectName(QString::fromLatin1(names[i]));
        // Buttons in a dialog are auto-default, so Enter would press one unless both flags are
        // cleared.
        if (!enterPressesOk) {
            buttons[i]->setAutoDefault(false);
            buttons[i]->setDefault(false);
        }
        row->addWidget(buttons[i]);
    }
    QObject::connect(buttons[1], &QPushButton::clicked, dialog, &QDialog::reject);
    return {row, buttons[0]};
}

void takeParentIcon(QDialog* dialog, QWidget* parent) {
    // window() takes the top-level window's icon even when the parent is a child widget.
    if (parent) dialog->setWindowIcon(parent->window()->windowIcon());
}

}  // namespace tv
