/*
 * Builds two capture dialogs around a BrowserView that each dialog owns. WebCaptureWindow adds a
 * toolbar, an address row and a status bar holding a progress bar. Its toolbar actions and address
 * box drive the browser. Its capture button checks the address, grabs the page image and passes it
 * with the browser's current location to a WebCaptureSession, then shows the outcome in a message
 * box. SpreadsheetCaptureWindow has only capture and close: it passes the grabbed page and the
 * workbook path set by setSpreadsheet to captureSpreadsheet. Both constructors set callbacks on
 * the browser, and both destructors clear them.
 */
#include "library/webcapturewindow.h"

#include "core/fileutil.h"
#include "core/picturecodec.h"
#include "library/capturedestination.h"
#include "library/offlinecopy.h"
#include "platform/messagebox.h"

#include <QAction>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

namespace tv::capture {
namespace {

// key becomes the action's object name, by which findAction later finds it; picture is a path
// under the application folder; a null shortcut means the button has none.
struct ToolbarButton {
    const char* key;
    const char* picture;
    const char* tip;
    const char* shortcut;
};

// The browser's buttons, in order.
const ToolbarButton kWebButtons[] = {
    {"back", "dat/b01.kvg", "Back", "Alt+Left"},
    {"forward", "dat/b02.kvg", "Forward", "Alt+Right"},
    {"capture", "dat/b03.kvg", "Capture this page", "Ctrl+Shift+C"},
    {"refresh", "dat/b04.kvg", "Refresh", "F5"},
    {"home", "dat/b06.kvg", "Home page", "Alt+Home"},
    {"close", "dat/b07.kvg", "Close", nullptr},
};
const ToolbarButton kSpreadsheetButtons[] = {
    {"capture", "dat/b03.kvg", "Capture", "Ctrl+Shift+C"},
    {"close", "dat/b07.kvg", "Close", nullptr},
};

// The array is taken by reference so that N, and with it every entry of the table, comes through
// to the loop.
template <std::size_t N>
QToolBar* makeToolbar(QWidget* parent, const QString& appPath, const ToolbarButton (&buttons)[N]) {
    auto* bar = new QToolBar(parent);
    bar->setIconSize(QSize(24, 24));
    bar->setFixedHeight(34);
    for (const ToolbarButton& b : buttons) {
        QAction* a = bar->addAction(QString());
        a->setObjectName(QString::fromLatin1(b.key));
        a->setToolTip(QString::fromLatin1(b.tip));
        const QIcon picture = artIcon(appFile(appPath, QString::fromLatin1(b.picture)));
        // When the picture file gives no icon, the tip becomes the button's text so the button is
        // still visible.
        if (!picture.isNull()) a->setIcon(picture);
        else a->setText(QString::fromLatin1(b.tip));
        if (b.shortcut) {
            a->setShortcut(QKeySequence(QString::fromLatin1(b.shortcut)));
            // WindowShortcut lets the keys work anywhere in this dialog, not only when the toolbar
            // has focus.
            a->setShortcutContext(Qt::WindowShortcut);
        }
    }
    return bar;
}

// A linear search by object name that returns nullptr for an unknown key. The constructors connect
// straight to its result, so every key they ask for must be in that window's table.
QAction* findAction(QToolBar* bar, const QString& key) {
    for (QAction* a : bar->actions())
        if (a->objectName() == key) return a;
    return nullptr;
}

// The size is fixed at 800 by 600 and centred on the primary screen's geometry: on a 1920 by 1080
// screen at the origin the window goes to (560, 240). Without a primary screen only the size is
// set.
void centre(QWidget* w) {
    w->resize(800, 600);
    if (const QScreen* s = QGuiApplication::primaryScreen()) {
        const QRect r = s->geometry();
        w->move(r.x() + (r.width() - 800) / 2, r.y() + (r.height() - 600) / 2);
    }
}

QImage pageOf(BrowserView& browser) { return browser.grabPage(); }

}  // namespace

QString homePageAddress(const QString& appPath) {
    // The home page is a local file, so it is given to the browser as a file URL.
    return QUrl::fromLocalFile(appFile(appPath, QStringLiteral("dat/home.htm"))).toString();
}

// ---- the web capture window -------------------------------------------------------------------

WebCaptureWindow::WebCaptureWindow(const CaptureWindowSettings& settings, CaptureHost& host,
                                   std::unique_ptr<BrowserView> browser, QWidget* parent)
    : QDialog(parent),
      settings_(settings),
      browser_(std::move(browser)),
      session_(settings.appPath, host, [this](const QString& folder) { return askCaptureDestination(folder, this); }) {
    setWindowTitle(QStringLiteral("Web Browser"));
    if (parent) setWindowIcon(parent->windowIcon());
    setWindowFlag(Qt::WindowMaximizeButtonHint);

    toolbar_ = makeToolbar(this, settings_.appPath, kWebButtons);
    auto* frame = new QFrame(this);
    frame->setFixedHeight(36);
    auto* label = new QLabel(QStringLiteral("Enter web address here:"), frame);
    label->setFont(QFont(QStringLiteral("Arial")));
    txtURL_ = new QLineEdit(frame);
    butURL_ = new QPushButton(QStringLiteral("Go"), frame);
    butURL_->setFixedSize(41, 20);
    // Go starts disabled. The textChanged connection enables it whenever the box holds text, and
    // setting the home address at the end of the constructor fires that signal.
    butURL_->setEnabled(false);
    // Enter in the address box runs Go through the box alone: were Go the dialog's default
    // button as well, the dialog would press it a second time.
    butURL_->setAutoDefault(false);
    butURL_->setDefault(false);
    auto* row = new QHBoxLayout(frame);
    row->setContentsMargins(8, 4, 20, 4);
    row->addWidget(label);
    row->addWidget(txtURL_, 1);
    row->addWidget(butURL_);

    status_ = new QStatusBar(this);
    status_->setSizeGripEnabled(false);
    progress_ = new QProgressBar(status_);
    progress_->setFixedSize(129, 17);
    progress_->setRange(0, 100);
    progress_->setValue(0);
    // Hidden until the browser's downloadBegin callback resets it to 0 and shows it.
    progress_->setVisible(false);
    status_->addPermanentWidget(progress_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolbar_);
    layout->addWidget(frame);
    // The stretch factor of 1 gives the browser all the height the other rows leave.
    layout->addWidget(browser_->widget(), 1);
    layout->addWidget(status_);

    connect(txtURL_, &QLineEdit::textChanged, this, [this](const QString& t) { butURL_->setEnabled(!t.isEmpty()); });
    connect(txtURL_, &QLineEdit::returnPressed, this, [this] { go(); });
    connect(butURL_, &QPushButton::clicked, this, [this] { go(); });
    connect(findAction(toolbar_, "back"), &QAction::triggered, this, [this] { browser_->back(); });
    connect(findAction(toolbar_, "forward"), &QAction::triggered, this, [this] { browser_->forward(); });
    connect(findAction(toolbar_, "capture"), &QAction::triggered, this, [this] { captureClicked(); });
    connect(findAction(toolbar_, "refresh"), &QAction::triggered, this, [this] { browser_->reload(); });
    connect(findAction(toolbar_, "home"), &QAction::triggered, this,
            [this] { browser_->navigate(homePageAddress(settings_.appPath)); });
    connect(findAction(toolbar_, "close"), &QAction::triggered, this, &QDialog::reject);
    // These callbacks capture this; the destructor clears them.
    browser_->downloadBegin = [this] {
        progress_->setValue(0);
        progress_->setVisible(true);
    };
    browser_->progressChange = [this](qint32 p, qint32 m) { progressChange(p, m); };

    const QString home = homePageAddress(settings_.appPath);
    // The browser goes to the home page first; the box then shows the same address.
    browser_->navigate(home);
    txtURL_->setText(home);
    centre(this);
    txtURL_->setFocus();
}

WebCaptureWindow::~WebCaptureWindow() {
    // The browser's widget is a child of this window: it goes with the window, not twice.
    if (browser_) {
        // The callbacks hold this. Clearing them means a load signal arriving while the window is
        // torn down finds empty callbacks and calls nothing on it.
        browser_->downloadBegin = {};
        browser_->progressChange = {};
        browser_->loadFinished = {};
    }
}

void WebCaptureWindow::setDestinationQuestion(WebCaptureSession::DestinationQuestion ask) {
    session_.setDestinationQuestion(std::move(ask));
}

QAction* WebCaptureWindow::toolbarAction(const QString& key) const { return findAction(toolbar_, key); }

bool WebCaptureWindow::addressAccepted() {
    // Ignore stops silently; Invalid shows the error, which uses the example address; only Accept
    // lets the action go on. The return after the switch covers a value outside the three cases.
    switch (checkAddress(txtURL_->text())) {
    case AddressCheck::Ignore:
        return false;
    case AddressCheck::Invalid:
        showMessage(invalidAddressText(kExampleAddress), kInvalidAddressTitle, MsgIcon::Critical, MsgButtons::Ok);
        return false;
    case AddressCheck::Accept:
        return true;
    }
    return false;
}

void WebCaptureWindow::go() {
    if (addressAccepted()) browser_->navigate(txtURL_->text());
}

void WebCaptureWindow::progressChange(qint32 progress, qint32 maximum) {
    // progressPercent turns the browser's progress and maximum into the bar's 0 to 100 range.
    progress_->setValue(progressPercent(progress, maximum));
}

void WebCaptureWindow::captureClicked() {
    // An empty box stops the capture with no message. The box text only gates the capture: what is
    // captured is the browser's own location.
    if (txtURL_->text().isEmpty() || !addressAccepted()) return;
    const CaptureOutcome o = capture();
    switch (o.status) {
    case CaptureStatus::Cancelled:
        return;
    case CaptureStatus::Captured:
        showMessage(kPageCapturedText, kPageCapturedTitle, MsgIcon::Information, MsgButtons::Ok);
        return;
    case CaptureStatus::Failed:
        // The failure text names the kind of presentation, and the title is chosen from the
        // outcome's error number.
        showMessage(captureFailureText(kPageCaptureErrorText, o, QStringLiteral("web capture presentation")),
                    pageCaptureErrorTitle(o.errorNumber), MsgIcon::Information, MsgButtons::Ok);
        return;
    }
}

CaptureOutcome WebCaptureWindow::capture() {
    // The session may ask where to put the capture: the question set in the constructor shows the
    // destination dialog over this window, unless setDestinationQuestion has replaced it.
    return session_.capture(pageOf(*browser_), browser_->location(), settings_.embedFonts);
}

QString WebCaptureWindow::getScrapeHyperlink(QString& address) const {
    return offline::pageFilePath(settings_.appPath, address);
}

QString WebCaptureWindow::getThumbnailURL(const QString& address) { return offline::folderSafeName(address); }

QString WebCaptureWindow::scrape() {
    const std::unique_ptr<offline::PageDocument> page = browser_->pageDocument();
    // A browser that cannot give the page's parts yields an empty string and downloads nothing.
    if (!page) return {};
    return offline::scrape(*page, settings_.appPath, browser_->fetcher(),
                           [this](const QString& text) { status_->showMessage(text); });
}

// ---- the spreadsheet capture window ---------------------------------------------------------------

SpreadsheetCaptureWindow::SpreadsheetCaptureWindow(const CaptureWindowSettings& settings, CaptureHost& host,
                                                   std::unique_ptr<BrowserView> browser, QWidget* parent)
    : QDialog(parent), settings_(settings), host_(host), browser_(std::move(browser)) {
    setWindowTitle(QStringLiteral("Excel Capture"));
    if (parent) setWindowIcon(parent->windowIcon());
    toolbar_ = makeToolbar(this, settings_.appPath, kSpreadsheetButtons);
    // The status bar is not kept in a member: this window writes nothing to it.
    auto* status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolbar_);
    layout->addWidget(browser_->widget(), 1);
    layout->addWidget(status);
    connect(findAction(toolbar_, "capture"), &QAction::triggered, this, [this] { captureClicked(); });
    connect(findAction(toolbar_, "close"), &QAction::triggered, this, &QDialog::reject);
    // This window has no progress bar; the last percentage is only recorded, for lastProgress.
    browser_->progressChange = [this](qint32 p, qint32 m) { lastProgress_ = progressPercent(p, m); };
    centre(this);
}

SpreadsheetCaptureWindow::~SpreadsheetCaptureWindow() {
    // progressChange is the only callback this window sets, so it is the only one cleared.
    if (browser_) browser_->progressChange = {};
}

void SpreadsheetCaptureWindow::setSpreadsheet(const QString& workbookPath, const QString& pageAddress) {
    // The workbook path is kept even when no page address is given; the browser only navigates
    // when there is one.
    spreadsheetPath_ = workbookPath;
    if (!pageAddress.isEmpty()) browser_->navigate(pageAddress);
}

QAction* SpreadsheetCaptureWindow::toolbarAction(const QString& key) const { return findAction(toolbar_, key); }

CaptureOutcome SpreadsheetCaptureWindow::capture() {
    // spreadsheetPath_ stays empty until setSpreadsheet has been called.
    return captureSpreadsheet(settings_.appPath, spreadsheetPath_, host_, pageOf(*browser_), settings_.embedFonts);
}

void SpreadsheetCaptureWindow::captureClicked() {
    const CaptureOutcome o = capture();
    // There is no address check here. Every outcome but Captured gets the critical message, whose
    // lead line carries the error number.
    if (o.status == CaptureStatus::Captured) {
        showMessage(kSpreadsheetCapturedText, kSpreadsheetCapturedTitle, MsgIcon::Information, MsgButtons::Ok);
    } else {
        const QString lead = QStringLiteral("The spreadsheet could not be captured (error %1).").arg(o.errorNumber);
        showMessage(captureFailureText(lead, o, QStringLiteral("slides of the spreadsheet")),
                    kSpreadsheetCaptureFailedTitle, MsgIcon::Critical, MsgButtons::Ok);
    }
}

QString SpreadsheetCaptureWindow::getScrapeHyperlink(QString& address) const {
    return offline::pageFilePath(settings_.appPath, address, false);
}

QString SpreadsheetCaptureWindow::getThumbnailURL(const QString& address) { return offline::folderSafeName(address); }

}  // namespace tv::capture
