#pragma once
// The busy state of the main window: while a long operation runs on the one thread, the main
// window is disabled and a small topmost window shows two lines of text, a percentage bar and a
// Cancel button that the operation polls through updatePleaseWait. Its lines may name a file or
// a presentation: they are elided in the middle where too long (elidedlabel.h).
#include "ui/elidedlabel.h"

#include <QDialog>
#include <QString>

#include <memory>
#include <stop_token>

class QProgressBar;
class QPushButton;
class QTimer;

namespace tv {

// What the busy state asks of the main window.
class BusyHost {
public:
    virtual ~BusyHost() = default;
    virtual void setBusyEnabled(bool enabled) = 0;  // disable / enable the main window
    virtual void focusMainPicture() = 0;            // after an ordinary hide
    virtual void focusMainWindow() = 0;             // after the hide that starts a slide show
    // The window the please-wait window stands over; it disables itself for the busy state and
    // keeps the windows it owns usable (ownedwindows.h), this one with its Cancel among them.
    virtual QWidget* busyParent() = 0;
};

class PleaseWaitWindow : public QDialog {
    Q_OBJECT
public:
    explicit PleaseWaitWindow(QWidget* parent = nullptr);
    ElidedLabel* messageLabel() const { return message_; }
    ElidedLabel* progressLabel() const { return progress_; }
    QProgressBar* bar() const { return bar_; }
    QPushButton* cancelButton() const { return cancel_; }
    void setTexts(const QString& message, const QString& progress);
    void setPercent(int percent);  // shows the bar and enables Cancel

signals:
    void cancelClicked();

private:
    ElidedLabel* message_;
    ElidedLabel* progress_;
    QProgressBar* bar_;
    QPushButton* cancel_;
};

void setBusyHost(BusyHost* host);

// Enter the busy state: freezes the main picture (beginModal), disables the main window and
// shows the please-wait window with empty texts, its bar hidden and Cancel disabled.
void showPleaseWait();
// Sets the two lines; with total > 0 sets the bar to floor(done / total * 100), shows it and
// enables Cancel; lets pending events run; returns 1 once Cancel has been pressed, else 0.
int updatePleaseWait(const QString& message, const QString& progressText, int done, int total);
// Enables Cancel without a count: for an operation that polls for Cancel between steps it
// cannot count.
void allowPleaseWaitCancel();
// Leave the busy state. Harmless while idle.
void hidePleaseWait();
// The same, but gives the focus to the main window and lets no events run (a show is starting).
void hidePleaseWaitPlay();

bool busyShown();
bool pleaseWaitCancelled();
// While it lives, a press on Cancel requests `stop` at once (and at its making, when Cancel was
// pressed already), so that work on another thread can end before its next step.
class StopOnCancel {
public:
    explicit StopOnCancel(std::stop_source stop);
    ~StopOnCancel();
    StopOnCancel(const StopOnCancel&) = delete;
    StopOnCancel& operator=(const StopOnCancel&) = delete;

private:
    std::stop_source stop_;
};

// How long a step that is quick as a rule may run before the please-wait window comes up over it
// (PleaseWaitAfter): the engine's open of a library item, the slides made again after Edit Slide,
// the links of a renamed document. A step done sooner shows no window at all.
inline constexpr int kPleaseWaitAfterMs = 300;

// While it lives, the please-wait window comes up with `message` once `afterMs` have passed,
// unless it is up already: for a step that is quick as a rule but may take long, such as an
// engine call the window waits for in an event loop (the time is only looked at while events
// run). It never stands over a question: a moment that ends while a message box or another
// modal dialog is open waits for it to close, and a window the guard brought up goes while a
// message box is open; either way the window comes up once the step has run the whole moment
// again after the box. A window that was up already, or that the operation took down itself,
// stays the operation's. At the guard's end the window it brought up stays up (KeepUp: the
// operation hides it as it hides any) or goes (Hide).
class PleaseWaitAfter {
public:
    enum class AtEnd { KeepUp, Hide };
    PleaseWaitAfter(int afterMs, QString message, AtEnd atEnd = AtEnd::KeepUp);
    ~PleaseWaitAfter();
    PleaseWaitAfter(const PleaseWaitAfter&) = delete;
    PleaseWaitAfter& operator=(const PleaseWaitAfter&) = delete;
    // The window the guard brought up is up now.
    bool shown() const;

private:
    void moment();
    static void messageBox(bool opening);

    std::unique_ptr<QTimer> timer_;
    int afterMs_;
    QString message_;
    AtEnd atEnd_;
    quint64 busyState_ = 0;  // the busy state the guard began (0: none)
    bool stoodDown_ = false;  // the window is the operation's: the guard brings it up no more
};
PleaseWaitWindow* pleaseWaitWindow();  // the window while it is loaded, else nullptr

// Lets pending events run, at most every 50 ms unless forced, so tight loops stay cheap.
void letEventsRun(bool force = false);

}  // namespace tv
