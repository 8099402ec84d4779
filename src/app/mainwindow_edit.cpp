// The main window's side of editing a slide in place: the display-attached office it opens in,
// the pane presentations and pictures that follow the edited file.
#include "app/mainwindow.h"

#include "powerpoint/showthumbnail.h"

#include <QGuiApplication>

namespace tv {

void MainWindow::editSlide(Pane pane, int index) {
    if (editor_ && !shutDown_) editor_->editSlide(pane, index);
}

bool MainWindow::editingAvailable() const {
    return editor_ && (editOffice_ || editOfficeFactory_ || QGuiApplication::platformName() == QLatin1String("xcb"));
}

office::ShowOffice* MainWindow::editorOffice() {
    if (!editOffice_) {
        if (editOfficeFactory_) {
            editOffice_ = editOfficeFactory_();
        } else if (QGuiApplication::platformName() == QLatin1String("xcb")) {
            office::ShowOfficeSettings settings;
            settings.appPath = ctx_.appPath;
            editOffice_ = office::createLibreOfficeShowOffice(settings);
        }
    }
    return editOffice_.get();
}

QRect MainWindow::editorPlace() {
    // The client area: the window manager frames the office window as it frames this one, so the
    // two frames share their top left corner too.
    return geometry();
}

office::PresentationId MainWindow::panePresentation(Pane pane) {
    return pane == Pane::Show ? showPresentation() : bankPresentation();
}

void MainWindow::setPanePresentation(Pane pane, office::PresentationId p) {
    if (pane == Pane::Show) {
        if (show_) show_->setPresentation(p);
    } else if (bank_) {
        bank_->setBankPresentation(p);
    }
}

void MainWindow::setPaneThumbnail(Pane pane, int index, const QImage& picture) {
    if (pane == Pane::Bank) {
        if (bank_) bank_->setPicture(index, picture);
        return;
    }
    if (!show_ || index < 1 || std::size_t(index) >= show_->thumbnails().size()) return;
    show_->thumbnails()[std::size_t(index)] = fitThumbnail(picture, showThumbnailSize());
}

void MainWindow::followShowPictures(const std::vector<int>& origin) {
    if (show_) show_->followPictures(origin);
}

void MainWindow::setEditing(bool editing) {
    // The office window is the user's; the program takes no input until it closes.
    setEnabled(!editing);
    setWaitPointer(false);
}

void MainWindow::reopenBank() {
    // As a click on the item: the bank shows the file as the edit left it.
    if (bank_ && !shutDown_) bank_->reopen();
}

}  // namespace tv
