#pragma once
// The busy state of the main window: while a long operation runs on the one thread, the main
// window is disabled and a small topmost window shows two lines of text, a percentage bar and a
// Cancel button that the operation polls through updatePleaseWait.
#include <QDialog>
#include <QString>

#include <memory>
#include <stop_token>

class QLabel;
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
    QLabel* messageLabel() const { return message_; }
    QLabel* progressLabel() const { return progress_; }
    QProgressBar* bar() const { return bar_; }
    QPushButton* cancelButton() const { return cancel_; }
    void setTexts(const QString& message, const QString& progress);
    void setPercent(int percent);  // shows the bar and enables Cancel

signals:
    void cancelClicked();

private:
    QLabel* message_;
    QLabel* progress_;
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
// While it lives, the please-wait window comes up with `message` once `afterMs` have passed,
// unless it is up already: for a step that is quick as a rule but may take long, such as an
// engine call the window waits for in an event loop (the time is only looked at while events
// run). The window stays up when the guard goes; the operation hides it as it hides any.
class PleaseWaitAfter {
public:
    PleaseWaitAfter(int afterMs, QString message);
    ~PleaseWaitAfter();
    PleaseWaitAfter(const PleaseWaitAfter&) = delete;
    PleaseWaitAfter& operator=(const PleaseWaitAfter&) = delete;
    // The guard brought the window up.
    bool shown() const { return shown_; }

private:
    std::unique_ptr<QTimer> timer_;
    QString message_;
    bool shown_ = false;
};
PleaseWaitWindow* pleaseWaitWindow();  // the window while it is loaded, else nullptr

// Lets pending events run, at most every 50 ms unless forced, so tight loops stay cheap.
void letEventsRun(bool force = false);

}  // namespace tv
