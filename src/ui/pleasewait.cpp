#include "ui/pleasewait.h"

#include "core/numeric.h"
#include "platform/messagebox.h"
#include "ui/formsize.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace tv {
namespace {

BusyHost* g_host = nullptr;
QPointer<PleaseWaitWindow> g_window;
bool g_busy = false;
quint64 g_busyState = 0;  // counts the busy states entered: which one is up now, while g_busy
bool g_cancelled = false;
// updatePleaseWait has told the operation of the last Cancel. A Cancel pressed while the
// operation waited elsewhere (for an engine call) closed the window before any update saw it.
bool g_cancelReported = false;
bool g_arrowPointer = false;  // the busy state put the arrow over whatever pointer was set
std::vector<std::stop_source*> g_stopOnCancel;  // of the StopOnCancel guards alive
std::vector<PleaseWaitAfter*> g_waitGuards;     // the PleaseWaitAfter guards alive

void onCancel();

PleaseWaitWindow* loadWindow() {
    if (!g_window) {
        g_window = new PleaseWaitWindow(g_host ? g_host->busyParent() : nullptr);
        g_cancelled = false;  // a freshly loaded window has not been cancelled
        QObject::connect(g_window, &PleaseWaitWindow::cancelClicked, &onCancel);
    }
    return g_window;
}

void unloadWindow() {
    // Deleted later: the Cancel button's own click handler gets here.
    if (PleaseWaitWindow* w = g_window) {
        g_window = nullptr;
        w->hide();
        w->deleteLater();
    }
}

void leaveBusy(bool play) {
    g_busy = false;
    if (g_arrowPointer) {
        g_arrowPointer = false;
        QGuiApplication::restoreOverrideCursor();
    }
    if (g_host) g_host->setBusyEnabled(true);
    endModal();
    if (g_host) {
        if (play) g_host->focusMainWindow();
        else g_host->focusMainPicture();
    }
    unloadWindow();
}

void onCancel() {
    g_cancelled = true;
    g_cancelReported = false;
    for (std::stop_source* stop : g_stopOnCancel) stop->request_stop();
    hidePleaseWait();
}

}  // namespace

PleaseWaitWindow::PleaseWaitWindow(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setWindowTitle("Please Wait");
    setModal(false);
    QFont font("Arial");
    message_ = new ElidedLabel(QString(), this);
    progress_ = new ElidedLabel(QString(), this);
    message_->setFont(font);
    progress_->setFont(font);
    bar_ = new QProgressBar(this);
    bar_->setRange(0, 100);
    bar_->setValue(0);
    // The window keeps one size from its first showing to its close, and Cancel its place under
    // the pointer: the hidden bar keeps its room, and an empty line the height of a line.
    QSizePolicy keep = bar_->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    bar_->setSizePolicy(keep);
    bar_->hide();
    for (ElidedLabel* line : {message_, progress_}) line->setMinimumHeight(line->fontMetrics().height());
    cancel_ = new QPushButton("Cancel", this);
    cancel_->setEnabled(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(message_);
    layout->addWidget(progress_);
    layout->addWidget(bar_);
    layout->addLayout(buttons);
    setMinimumWidth(360);
    connect(cancel_, &QPushButton::clicked, this, &PleaseWaitWindow::cancelClicked);
    holdFormSize(this);
}

void PleaseWaitWindow::setTexts(const QString& message, const QString& progress) {
    message_->setText(message);
    progress_->setText(progress);
}

void PleaseWaitWindow::setPercent(int percent) {
    bar_->setValue(percent);
    bar_->show();
    cancel_->setEnabled(true);
}

void setBusyHost(BusyHost* host) { g_host = host; }

void showPleaseWait() {
    letEventsRun(true);
    // The arrow, so the window's Cancel button does not sit under an hourglass; the pointer the
    // operation set comes back when the busy state ends.
    if (!g_arrowPointer) {
        g_arrowPointer = true;
        QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    }
    if (!g_busy) ++g_busyState;
    g_busy = true;
    beginModal();
    if (g_host) g_host->setBusyEnabled(false);
    PleaseWaitWindow* w = loadWindow();
    w->setTexts(QString(), QString());
    w->show();
    w->raise();
}

int updatePleaseWait(const QString& message, const QString& progressText, int done, int total) {
    // A Cancel that closed the window while the operation waited for the engine counts once,
    // although loading the window again clears the flag.
    const bool missed = g_cancelled && !g_cancelReported && !g_window;
    PleaseWaitWindow* w = loadWindow();  // after a cancel this loads it again, hidden
    w->setTexts(message, progressText);
    if (total > 0) w->setPercent(static_cast<int>(intFloor(double(done) / double(total) * 100.0)));
    letEventsRun(true);  // this is where a click on Cancel is handled
    const bool cancelled = g_cancelled || missed;
    if (cancelled) g_cancelReported = true;
    return cancelled ? 1 : 0;
}

void allowPleaseWaitCancel() {
    if (PleaseWaitWindow* w = g_window) w->cancelButton()->setEnabled(true);
}

void hidePleaseWait() {
    leaveBusy(false);
    letEventsRun(true);
}

void hidePleaseWaitPlay() { leaveBusy(true); }

bool busyShown() { return g_busy; }
bool pleaseWaitCancelled() { return g_cancelled; }

StopOnCancel::StopOnCancel(std::stop_source stop) : stop_(std::move(stop)) {
    if (g_cancelled) stop_.request_stop();
    g_stopOnCancel.push_back(&stop_);
}

StopOnCancel::~StopOnCancel() { std::erase(g_stopOnCancel, &stop_); }

PleaseWaitAfter::PleaseWaitAfter(int afterMs, QString message, AtEnd atEnd)
    : timer_(std::make_unique<QTimer>()), afterMs_(std::max(0, afterMs)), message_(std::move(message)),
      atEnd_(atEnd) {
    // The message boxes are watched from the first guard on.
    [[maybe_unused]] static const bool watching = [] {
        setMessageBoxWatch(&PleaseWaitAfter::messageBox);
        return true;
    }();
    g_waitGuards.push_back(this);
    timer_->setSingleShot(true);
    QObject::connect(timer_.get(), &QTimer::timeout, [this] { moment(); });
    // A guard made while a box is open starts its moment when the box has closed.
    if (!messageBoxOpen()) timer_->start(afterMs_);
}

PleaseWaitAfter::~PleaseWaitAfter() {
    std::erase(g_waitGuards, this);
    timer_->stop();
    if (atEnd_ == AtEnd::Hide && shown()) hidePleaseWait();
}

bool PleaseWaitAfter::shown() const { return busyState_ != 0 && g_busy && g_busyState == busyState_; }

void PleaseWaitAfter::moment() {
    if (stoodDown_ || busyState_ != 0) return;
    // A question is open (a message box, a dialog asking for a name or a file): the window waits
    // for it to close.
    if (messageBoxOpen() || QApplication::activeModalWidget()) {
        timer_->start(afterMs_);
        return;
    }
    if (busyShown()) {
        stoodDown_ = true;
        return;
    }
    showPleaseWait();
    busyState_ = g_busyState;
    updatePleaseWait(message_, QString(), 0, 0);
}

void PleaseWaitAfter::messageBox(bool opening) {
    if (!opening) {
        if (messageBoxOpen()) return;  // the box under it is still open
        for (PleaseWaitAfter* g : g_waitGuards)
            if (!g->stoodDown_ && g->busyState_ == 0) g->timer_->start(g->afterMs_);
        return;
    }
    bool hide = false;
    for (PleaseWaitAfter* g : g_waitGuards) {
        g->timer_->stop();
        if (g->shown()) hide = true;
        else if (g->busyState_ != 0) g->stoodDown_ = true;  // the operation took its window down
        if (!g->stoodDown_) g->busyState_ = 0;
    }
    // After the loop: hiding lets events run, which may make or end guards.
    if (hide) hidePleaseWait();
}

PleaseWaitWindow* pleaseWaitWindow() { return g_window; }

void letEventsRun(bool force) {
    static QElapsedTimer since;
    if (!force && since.isValid() && since.elapsed() < 50) return;
    since.start();
    QCoreApplication::processEvents();
}

}  // namespace tv
