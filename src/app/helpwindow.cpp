/*
 * Builds the help dialog: a toolbar with Back, Forward and Close, a rich text browser and a status
 * bar. resizeControls() places these by hand on every resize. The browser's history signals drive
 * the enabled state of Back and Forward, and Close rejects the dialog. showHelp() makes the window
 * on the stack, sets its caption, loads the help page and blocks in exec() until the window is
 * closed.
 */
#include "app/helpwindow.h"

#include "core/fileutil.h"
#include "core/picturecodec.h"

#include <QAction>
#include <QFileInfo>
#include <QStatusBar>
#include <QTextBrowser>
#include <QToolBar>
#include <QUrl>

#include <algorithm>

namespace tv {
namespace {

// Gives the icon that artIcon makes from dat/<name>.kvg under appPath.
QIcon buttonPicture(const QString& appPath, const char* name) {
    // Ordinary picture files under the encoded pictures' extension: read by their content.
    return artIcon(appFile(appPath, QStringLiteral("dat/%1.kvg").arg(QLatin1String(name))));
}

}  // namespace

QString helpPagePath(const QString& appPath) { return appFile(appPath, QStringLiteral("help/kv_help.htm")); }

HelpWindow::HelpWindow(const QString& appPath, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmHelp"));
    setWindowTitle(QStringLiteral("Tessavue Help"));
    // The icon is that of the parent's top-level window, not of the parent widget itself.
    if (parent) setWindowIcon(parent->window()->windowIcon());
    toolbar_ = new QToolBar(this);
    back_ = toolbar_->addAction(buttonPicture(appPath, "b01"), QString());
    back_->setObjectName(QStringLiteral("back"));
    back_->setToolTip(QStringLiteral("Back"));
    forward_ = toolbar_->addAction(buttonPicture(appPath, "b02"), QString());
    forward_->setObjectName(QStringLiteral("forward"));
    forward_->setToolTip(QStringLiteral("Forward"));
    close_ = toolbar_->addAction(buttonPicture(appPath, "b07"), QString());
    close_->setObjectName(QStringLiteral("close"));
    close_->setToolTip(QStringLiteral("Close"));
    web_ = new QTextBrowser(this);
    web_->setObjectName(QStringLiteral("web"));
    web_->setOpenExternalLinks(true);
    status_ = new QStatusBar(this);
    status_->setSizeGripEnabled(true);

    // Back and Forward act only where the browser's history has a page in that direction.
    back_->setEnabled(false);
    // Both start disabled because the history is empty; the two connections below keep them in
    // step afterwards.
    forward_->setEnabled(false);
    connect(web_, &QTextBrowser::backwardAvailable, back_, &QAction::setEnabled);
    connect(web_, &QTextBrowser::forwardAvailable, forward_, &QAction::setEnabled);
    connect(back_, &QAction::triggered, web_, &QTextBrowser::backward);
    connect(forward_, &QAction::triggered, web_, &QTextBrowser::forward);
    // Rejecting ends exec() in showHelp.
    connect(close_, &QAction::triggered, this, &QDialog::reject);
    resize(720, 560);
}

void HelpWindow::navigate(const QString& path) {
    // A missing path, or one that names a folder, falls through to the not-found page. The path is
    // HTML-escaped so that characters such as '<' show as text.
    if (QFileInfo(path).isFile()) {
        web_->setSource(QUrl::fromLocalFile(path));
        return;
    }
    web_->setHtml(QStringLiteral("<h2>Page not found</h2><p>The help page %1 is not there.</p>")
                      .arg(path.toHtmlEscaped()));
}

void HelpWindow::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    resizeControls();
}

void HelpWindow::resizeControls() {
    // The browser fills what the toolbar above and the status bar below leave; never less than
    // nothing when the window is made smaller than the two bars.
    const int toolbarHeight = toolbar_->sizeHint().height();
    const int statusHeight = status_->sizeHint().height();
    toolbar_->setGeometry(0, 0, width(), toolbarHeight);
    // With a toolbar 30 high, a status bar 20 high and a window 40 high, the status bar sits at
    // max(30, 20) = 30 and the browser gets max(0, -10) = 0.
    status_->setGeometry(0, std::max(toolbarHeight, height() - statusHeight), width(), statusHeight);
    web_->setGeometry(0, toolbarHeight, width(), std::max(0, height() - toolbarHeight - statusHeight));
}

void showHelp(const QString& appPath, const QString& caption, QWidget* parent) {
    HelpWindow window(appPath, parent);
    window.setWindowTitle(caption);
    window.navigate(helpPagePath(appPath));
    window.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // The window lives on the stack, so it is destroyed as soon as exec() returns.
    window.exec();
}

}  // namespace tv
