#pragma once
// The presenter console's run loop and actions, apart from its window: a redraw from the running
// show, one cycle of the loop that follows it, the button and key actions. The console window
// calls these on its timer and its events and draws the model; tests call them over fakes.
#include "presenting/consolemodel.h"
#include "presenting/sourcelinks.h"

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace tv::presenting {

// The running show as the console asks it. Slides are numbered as the console counts them
// (consolemodel.h).
class ConsoleShow {
public:
    virtual ~ConsoleShow() = default;
    // The show position (1 = the range's first slide); nothing once the show has ended or the
    // show cannot be asked any more.
    virtual std::optional<int> position() = 0;
    virtual int slideCount() = 0;   // of the played copy
    virtual int firstSlide() = 0;   // S, where the played range starts
    virtual void gotoPosition(int position) = 0;
    // The show's own step forward: the slide's next build, or the next slide once all are in.
    virtual void next() = 0;
    virtual QString notes(int slide) = 0;
    virtual int shapeCount(int slide) = 0;
    // The address of the mouse-click hyperlink of the slide's shape 2 ("" when none).
    virtual QString linkAddress(int slide) = 0;
    // The slide's picture at exactly `size` (null when it could not be made).
    virtual QImage picture(int slide, QSize size) = 0;
    // Makes what the console will ask of the slide (its picture at `size`, its notes and link)
    // ready ahead of need, when the show keeps such things; nothing by default.
    virtual void prepare(int slide, QSize size) {
        (void)slide;
        (void)size;
    }
};

class ConsoleController {
public:
    // `showArea`: where a source window is placed while its slide is shown (the show's monitor);
    // empty: source windows are not placed.
    ConsoleController(ConsoleShow& show, SourceLinks& links, QRect showArea);

    ConsoleModel model;
    QImage currentPicture;
    QImage nextPicture;  // null while the next picture is the end picture

    // Brings the console up to date with the show.
    void drawShowPreview();
    // The first pass of the run loop, then one cycle each; false once the loop has ended (the
    // show ended, or exit was chosen).
    void firstCycle();
    bool cycle();
    bool finished() const { return finished_; }

    // A mouse release on a button (whatever the pointer's place), and a key.
    void buttonReleased(int button);
    void keyPressed(int qtKey);
    // The console window was closed: the linked source closes and the loop ends, whatever the
    // buttons' states.
    void windowClosed();

    // Called when the model or the pictures changed (the window repaints), and to let pending
    // events run once (the link action lets them run between opening and the button picture).
    std::function<void()> changed;
    std::function<void()> letEventsRun;

private:
    ShowFacts readShow();
    QString currentAddress();
    // In a cycle that drew nothing: one picture a step forward or back would need, made ready.
    void prepareAhead();
    void placeOnTop(std::uint64_t id);
    void notify() {
        if (changed) changed();
    }

    ConsoleShow& show_;
    SourceLinks& links_;
    QRect showArea_;
    bool finished_ = false;
    bool inCycle_ = false;  // a cycle runs (a wait for the engine inside it lets the timer in again)
    int preparedFor_ = 0;    // the slide whose neighbours are all prepared
    int prepareStep_ = 0;    // the next of them to prepare
    std::uint64_t lastFound_ = 0;
    int lastPosition_ = 0;
};

}  // namespace tv::presenting
