#pragma once
// The help window: the program's local help page in a rich text browser, with Back, Forward and
// Close on its toolbar. Whoever opens it sets its caption and its page.
#include <QDialog>
#include <QString>

class QAction;
class QStatusBar;
class QTextBrowser;
class QToolBar;

namespace tv {

class HelpWindow : public QDialog {
    Q_OBJECT
public:
    // The button pictures come from `appPath`/dat (b01, b02, b07); a missing picture leaves its
    // button without one.
    explicit HelpWindow(const QString& appPath, QWidget* parent = nullptr);

    // Shows the page at `path`; a missing page shows a short not-found page instead.
    void navigate(const QString& path);

    QTextBrowser* browser() const { return web_; }
    QAction* backButton() const { return back_; }
    QAction* forwardButton() const { return forward_; }
    QAction* closeButton() const { return close_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void resizeControls();

    QToolBar* toolbar_ = nullptr;
    QTextBrowser* web_ = nullptr;
    QStatusBar* status_ = nullptr;
    QAction* back_ = nullptr;
    QAction* forward_ = nullptr;
    QAction* close_ = nullptr;
};

// The help page of the application folder.
QString helpPagePath(const QString& appPath);

// Help > Help Topics and Help > FAQ: the help page, captioned `caption`, modal and topmost;
// returns when the window is closed.
void showHelp(const QString& appPath, const QString& caption, QWidget* parent);

}  // namespace tv
