#pragma once
// The pieces the document's dialogs are built from, under the object names the dialogs' callers
// and tests find them by.
#include <QString>

#include <initializer_list>

class QDialog;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QWidget;

namespace tv {

// A word-wrapped label.
QLabel* makeLabel(const QString& text, const QString& objectName, QWidget* parent);

// A group box holding the widgets one under the other.
QGroupBox* makeGroup(const QString& objectName, QWidget* parent, std::initializer_list<QWidget*> widgets,
                     const QString& title = QString());

// The row of a dialog's OK ("OKButton") and Cancel ("CancelButton") buttons at its right;
// Cancel rejects the dialog. With enterPressesOk false neither button is pressed by Enter,
// which is then left to the dialog's text boxes.
struct OkCancelRow {
    QHBoxLayout* row;
    QPushButton* ok;
};
OkCancelRow makeOkCancelRow(QDialog* dialog, bool enterPressesOk);

// The dialog shows its parent window's icon (nothing without a parent).
void takeParentIcon(QDialog* dialog, QWidget* parent);

}  // namespace tv
