#pragma once
// Playing a slide show: the start commands, the save question before the show is played, and the
// playing itself. The file is never played: a copy is prepared in the office engine (a black
// lead-in slide before the first played slide, a black closing slide after the last slide, the
// capture slides' source tags as click links), written to a scratch file, and shown by the
// display-attached office process over the show's monitor. That process is started at the press
// and comes up while the copy is prepared; it ends with the show, once the window is back. With
// two monitors or more the presenter console follows the show on the first monitor, until the
// show has passed the last of the user's slides (or has ended); otherwise the show is followed on
// a timer until it ends, past its last slide by the office's own end page ("click to exit").
// Neither the played file nor the show in the program is changed.
#include "platform/office/engine.h"
#include "platform/office/show_office.h"
#include "platform/scratchfolder.h"
#include "platform/screens.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

class QObject;
class QThread;
class QWidget;

namespace tv::presenting {

class SourceDesktop;

// What playing asks of the main window.
class PlayerHost {
public:
    virtual ~PlayerHost() = default;
    virtual bool controlsEnabled() = 0;
    virtual void enableControls(bool enabled) = 0;
    // The show's slide count, the bank's slide count.
    virtual int showSlideCount() = 0;
    virtual int bankSlideCount() = 0;
    virtual office::PresentationId showPresentation() = 0;
    virtual office::PresentationId bankPresentation() = 0;
    // The show is saved under a name of its own (nothing to save before it is played).
    virtual bool showSavedUnderName() = 0;
    // The file the show was opened from or saved to ("" when none).
    virtual QString showFileName() = 0;
    // Saves the show before it is played: in place (`inPlace`) or through the save road with its
    // dialog. True when the show is saved under a name afterwards.
    virtual bool saveShowForUse(bool inPlace) = 0;
    virtual void setWaitPointer(bool on) = 0;
    // The please-wait window, its Cancel enabled: every step of playing can be cancelled.
    virtual void showPleaseWait() = 0;
    // The please-wait window on the display, 0 while none is shown.
    virtual std::uint64_t pleaseWaitWindow() = 0;
    // Lets events run; true once Cancel was pressed.
    virtual bool updatePleaseWait(const QString& message, const QString& progress, int done, int total) = 0;
    virtual void hidePleaseWait() = 0;
    // While the returned guard lives, a press on Cancel requests `stop` at once, inside the press
    // (before the please-wait window goes).
    virtual std::shared_ptr<void> stopOnCancel(std::stop_source stop) = 0;
    // A press at `at` (screen coordinates) on the please-wait window's place that another window
    // covered: the please-wait window takes it as its own (on Cancel: Cancel pressed).
    virtual void pressPleaseWaitAt(QPoint at) = 0;
    // The main window cross-hatched while the show runs, and painted again after it.
    virtual void hatchMainWindow() = 0;
    virtual void redrawScreen() = 0;
    // The engine was lost: start it again and rebuild the show.
    virtual void rebuild() = 0;
    // The monitors, from index 1 (index 0 unused), primary first.
    virtual std::vector<MonitorInfo> monitors() = 0;
    virtual QWidget* consoleParent() = 0;
};

// How a show is found on screen and kept there.
class ShowWindows {
public:
    virtual ~ShowWindows() = default;
    // The window of the running show: titled `title` and owned by the process `processId`.
    virtual std::uint64_t find(const QString& title, qint64 processId) = 0;
    virtual QRect geometry(std::uint64_t window) = 0;
    virtual void placeOnTop(std::uint64_t window, const QRect& area) = 0;
    // A black curtain over `area` (the audience's monitor), above every window, the office's
    // included, whatever the window manager does, until it is lifted: the office's windows come
    // and go behind it. With `inSight` (a window of the program's own, or 0), the curtain leaves
    // that window's place open wherever it goes, so it stays in sight over the black. Drawing it
    // again moves it; lifting it when none is drawn does nothing.
    virtual void drawCurtain(const QRect& area, std::uint64_t inSight) = 0;
    virtual void liftCurtain() = 0;
    // While a curtain keeps a window in sight, the presses on that window's place are the
    // program's, whatever window comes over it meanwhile (the show's, as it comes up): each goes
    // to `onPress` (screen coordinates) on the window's thread.
    virtual void passPresses(std::function<void(QPoint)> onPress) = 0;
    // Hands over the presses on the window's place that the display took before this call, and
    // from then on lets presses there go to the windows under the curtain's opening.
    virtual void closeOpening() = 0;
};

class Player {
public:
    using ShowOfficeFactory = std::function<std::unique_ptr<office::ShowOffice>()>;
    Player(office::OfficeEngine& engine, ShowOfficeFactory showOffice, ShowWindows& windows, SourceDesktop& desktop,
           PlayerHost& host, QString appPath, ScratchPaths scratch, QString productName);
    ~Player();

    // The start commands. `startSlide`: the show slide the show starts at (1 or less: the first).
    // startShow plays the show after the save question; playBank plays the bank's presentation
    // (nothing when the bank is empty or the controls are off).
    void startShow(int startSlide);
    void playBank(int startSlide);

    // Plays the presentation file at `path` from `startSlide`; returns when the show has ended.
    enum class Outcome { Played, Cancelled, Failed, EngineLost, ShowLost };
    Outcome playFile(const QString& path, int startSlide);

    // After a show: the last position the follower saw (the show's position, 1 = the lead-in).
    int showPosition() const { return showPosition_; }
    // The position of the last of the user's slides in that show (lastUserPosition).
    int lastShowPosition() const { return lastShowPosition_; }
    // The interval the followers poll the show at.
    static constexpr int kFollowMs = 60;

private:
    struct Prepared;
    // The monitor the show plays on: the second of two or more, else the only one.
    struct ShowMonitor {
        int count = 0;    // the monitors of the desktop
        QRect area;       // the show's monitor (empty without monitors)
        int display = 0;  // its number for the office, counted from the left
        QRect first;      // the first monitor, the console's
    };
    ShowMonitor showMonitor();
    Outcome prepareCopy(const QString& path, int S, Prepared& out);
    Outcome runShow(Prepared& prepared, const ShowMonitor& monitor);
    void followOnOneMonitor(Prepared& prepared, const QRect& monitor);
    office::ShowOffice* showOffice();
    // Runs a call of the show's office on the start's thread, the window's events running until
    // it returns.
    office::Result<> onStartThread(const std::function<office::Result<>()>& call);

    office::OfficeEngine& engine_;
    ShowOfficeFactory showOfficeFactory_;
    std::unique_ptr<office::ShowOffice> showOffice_;
    ShowWindows& windows_;
    SourceDesktop& desktop_;
    PlayerHost& host_;
    QString appPath_;
    ScratchPaths scratch_;  // the played copy and the console's pictures
    QString productName_;
    int showPosition_ = 0;
    int lastShowPosition_ = 0;
    bool playing_ = false;
    // Requested by Cancel from the press until the show is up.
    std::stop_source cancel_;
    std::shared_ptr<void> cancelGuard_;
    std::optional<std::stop_callback<std::function<void()>>> onCancel_;
    // The thread the office's calls of the show's start run on: the office takes a second or more
    // to load the copy and to start the show, in calls that do not return meanwhile, and the
    // window's thread stays free to take a Cancel and to end the start at once. It lives as long
    // as the player: a show's office process started again from it ends with the thread.
    QThread* startThread_ = nullptr;
    QObject* onStartThread_ = nullptr;
};

// The question asked before an unsaved show is played: a show without a presentation file of its
// own is saved under a new name; one that has one is saved over it.
enum class SaveQuestion { None, SaveAsNew, SaveInPlace };
SaveQuestion saveQuestionFor(bool savedUnderName, const QString& fileName, const QString& scratchName);

}  // namespace tv::presenting
