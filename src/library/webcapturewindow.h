#pragma once
// The web capture window: a browser in which the user goes to pages and captures the page on
// screen as a slide of a web capture presentation (".kv3") in the library. Also the spreadsheet
// capture window, the same idea without address box and navigation, that appends to a workbook's
// ".ppx" companion.
#include "library/browserview.h"
#include "library/capturesession.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QToolBar;

namespace tv::capture {

struct CaptureWindowSettings {
    QString appPath;
    bool embedFonts = false;
};

// The page the browser starts on: the page shipped in the application's "dat" folder.
QString homePageAddress(const QString& appPath);
// The address shown as an example when a local path is typed.
inline const QString kExampleAddress = QStringLiteral("http://www.example.com/");

class WebCaptureWindow : public QDialog {
public:
    WebCaptureWindow(const CaptureWindowSettings& settings, CaptureHost& host, std::unique_ptr<BrowserView> browser,
                     QWidget* parent = nullptr);
    ~WebCaptureWindow() override;

    // Where the destination question is answered; the default shows the destination dialog.
    void setDestinationQuestion(WebCaptureSession::DestinationQuestion ask);

    // The Go button and Enter in the address box: the address check, then the browser goes there.
    void go();
    // The capture button: the address check, then the capture. The outcome is shown to the user.
    void captureClicked();
    // The capture itself (also the outcome's message).
    CaptureOutcome capture();

    // The offline copy of the page's address: the local page file and its folders, and the
    // folder-safe name of an address.
    QString getScrapeHyperlink(QString& address) const;
    static QString getThumbnailURL(const QString& address);
    // The offline copy of the page shown now: its parts downloaded under the application's
    // "thumbnails" folder, the progress in the status bar. The page's HTML text ("" when the
    // browser cannot give the page's parts).
    QString scrape();

    const WebCaptureSession& session() const { return session_; }
    BrowserView& browser() { return *browser_; }
    QLineEdit* addressBox() const { return txtURL_; }
    QPushButton* goButton() const { return butURL_; }
    QStatusBar* statusBar() const { return status_; }
    QProgressBar* progressBar() const { return progress_; }
    QAction* toolbarAction(const QString& key) const;

private:
    // The address check on the address box's text: true when the action may go on.
    bool addressAccepted();
    void progressChange(qint32 progress, qint32 maximum);

    CaptureWindowSettings settings_;
    std::unique_ptr<BrowserView> browser_;
    WebCaptureSession session_;
    QToolBar* toolbar_ = nullptr;
    QLineEdit* txtURL_ = nullptr;
    QPushButton* butURL_ = nullptr;
    QStatusBar* status_ = nullptr;
    QProgressBar* progress_ = nullptr;
};

class SpreadsheetCaptureWindow : public QDialog {
public:
    SpreadsheetCaptureWindow(const CaptureWindowSettings& settings, CaptureHost& host,
                             std::unique_ptr<BrowserView> browser, QWidget* parent = nullptr);
    ~SpreadsheetCaptureWindow() override;

    // The workbook whose companion receives the captures, and the page that shows it.
    void setSpreadsheet(const QString& workbookPath, const QString& pageAddress);
    const QString& spreadsheetPath() const { return spreadsheetPath_; }

    void captureClicked();
    CaptureOutcome capture();
    int lastProgress() const { return lastProgress_; }

    QString getScrapeHyperlink(QString& address) const;
    static QString getThumbnailURL(const QString& address);

    BrowserView& browser() { return *browser_; }
    QAction* toolbarAction(const QString& key) const;

private:
    CaptureWindowSettings settings_;
    CaptureHost& host_;
    std::unique_ptr<BrowserView> browser_;
    QString spreadsheetPath_;
    QToolBar* toolbar_ = nullptr;
    int lastProgress_ = 0;
};

}  // namespace tv::capture
