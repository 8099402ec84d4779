/*
 * Builds a modal dialog with a read-only notes box and a close button that accepts it, and lays
 * both out again through notesLayout on every resize.
 */
#include "presenting/noteswindow.h"

#include "presenting/notes.h"
#include "ui/formsize.h"

#include <QPushButton>
#include <QTextEdit>

#include <cmath>

namespace tv::presenting {

NotesWindow::NotesWindow(const QString& notes, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Notes"));
    if (parent) setWindowIcon(parent->windowIcon());
    text_ = new QTextEdit(this);
    text_->setReadOnly(true);
    text_->setFont(QFont(QStringLiteral("Arial")));
    text_->setPlainText(notesWindowText(notes));
    close_ = new QPushButton(QStringLiteral("Close Notes"), this);
    // The designed sizes: 3495 x 3255 and 2295 x 495 twips.
    text_->setGeometry(0, 0, 233, 217);
    close_->setGeometry(0, 224, 153, 33);
    connect(close_, &QPushButton::clicked, this, &QDialog::accept);
    // The designed outer size; resizeControls then places both controls from it, replacing the
    // geometries set above.
    resize(241, 297);
    resizeControls();
    setFormSize(this);
}

void NotesWindow::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    resizeControls();
}

void NotesWindow::resizeControls() {
    const NotesLayout l = notesLayout(size(), close_->size());
    // The floor drops the half pixel that notesLayout gives when the width difference is odd.
    close_->move(int(std::floor(l.buttonLeft)), l.buttonTop);
    text_->resize(l.textWidth, l.textHeight);
}

}  // namespace tv::presenting
