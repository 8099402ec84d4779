#pragma once
// What the people in front of a monitor see, frame by frame: a test reads rows of the monitor's
// pixels from the X server, and for every pixel that is not black the window on top there, all
// while holding the server, so a frame is one moment of the screen. A pixel is the show's when the
// window on top there is the running show's ("Presenting: ..."), whatever colour it has: a slide's
// colour alone could as well be the office's editing window showing the same slide.
#include <QColor>
#include <QRect>
#include <QString>
#include <functional>

namespace tvtest {

class ScreenWatch {
public:
    // Watches `area` of the display's screen. With a `programPid`, the user's own screen: the
    // windows of that process and the bare desktop are allowed too (0: only black and the show).
    ScreenWatch(const QString& display, const QRect& area, qint64 programPid = 0);
    ~ScreenWatch();
    ScreenWatch(const ScreenWatch&) = delete;
    ScreenWatch& operator=(const ScreenWatch&) = delete;
    bool connected() const { return display_ != nullptr; }

    struct Frame {
        QString foreign;       // the first pixel that is neither black, nor the show, nor allowed
        QColor centre;         // the colour at the area's centre
        bool showAtCentre = false;  // the show's window is on top at the area's centre
    };
    Frame read();

    struct Report {
        int frames = 0;
        int foreignFrames = 0;
        qint64 foreignMs = 0;  // how long a foreign window was seen (each such frame to the next)
        // The longest time from the X server's answer to one read to the next read: how often
        // the watch asks. The server answers no one while it is busy or held by another client's
        // grab, and nothing on the screen changes then but that client's drawing.
        qint64 longestGapMs = 0;
        int lateReads = 0;  // reads more than 20 ms after the answer to the one before
        qint64 longestAnswerMs = 0;  // the longest the server took to answer a read
        QString firstForeign;
    };
    // Reads a frame every `everyMs` (or as soon as the server answers the one before, when it
    // answers later) until `done` holds for a frame or `timeoutMs` passed; `between` runs after
    // each frame (a test reads the program's output there).
    Report watch(const std::function<bool(const Frame&)>& done, int timeoutMs, int everyMs = 10,
                 const std::function<void()>& between = {});

private:
    void* display_ = nullptr;
    QRect area_;
    qint64 programPid_;
};

// Adds up the reports of several watches.
ScreenWatch::Report& operator+=(ScreenWatch::Report& sum, const ScreenWatch::Report& r);

}  // namespace tvtest
