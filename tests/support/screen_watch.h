#pragma once
// What the people in front of a monitor see, frame by frame: a test reads every pixel of the
// monitor from the X server, and for every pixel that is not black the window on top there, all
// while holding the server, so a frame is one moment of the screen. A pixel is the show's when the
// window on top there is the running show's ("Presenting: ..."): a slide's colour alone could as
// well be the office's editing window showing the same slide. Where the test knows the place of
// the slide in the show's window, the show's window is black everywhere else: what the office
// draws beside the slide (a sign of its own, a control) is no part of the show.
//
// Between two frames the watch lets the server go for a few milliseconds, timed by the server
// itself (an await on its clock), and is first in the server's queue when it wakes: the server
// takes up the watch's hold as soon as it has done with the request it is in. Only while the
// server is let go can anything on the screen change: a watch that the machine does not schedule
// for a while holds the screen still meanwhile instead of missing what it shows, and the time the
// screen went unread is the server's own account of how long it served the other programs. That
// time is the few milliseconds asked for, and more only while the server finishes a request it
// had begun (a plain client's round trip was seen to take up to 166 ms while the office started,
// with no watch on the screen).
#include <QColor>
#include <QRect>
#include <QString>
#include <functional>

struct _XDisplay;  // Xlib's Display

namespace tvtest {

class ScreenWatch {
public:
    // Watches `area` of the display's screen. With a `programPid`, the user's own screen: the
    // windows of that process and the bare desktop are allowed too (0: only black and the show).
    ScreenWatch(const QString& display, const QRect& area, qint64 programPid = 0);
    ~ScreenWatch();
    ScreenWatch(const ScreenWatch&) = delete;
    ScreenWatch& operator=(const ScreenWatch&) = delete;
    // The display is open and its server keeps a clock to await (the SYNC extension).
    bool connected() const { return display_ != nullptr && serverTime_ != 0; }
    // Frames also tell whether the window titled `title` is in sight: on top at its middle.
    void follow(const QString& title) { followed_ = title; }
    // Frames also tell which window is on top at `at` (screen coordinates).
    void probe(QPoint at) { probe_ = at; }
    // The show's window draws its slides within `slide` (screen coordinates) and is black
    // elsewhere; an empty rectangle allows it anything.
    void showSlideIn(const QRect& slide) { slide_ = slide; }

    struct Frame {
        QString foreign;       // the first pixel that is neither black, nor the show, nor allowed
        QColor centre;         // the colour at the area's centre
        bool showAtCentre = false;  // the show's window is on top at the area's centre
        // The show's window is on top at the area's top left corner, or where the followed window is.
        bool showUp = false;
        bool followedInSight = false;  // the followed window is on top at its middle
        QString probeTitle;  // the title of the window on top at the probe ("" for none, or one untitled)
    };
    // One frame, the server held while it is read.
    Frame read();

    struct Report {
        int frames = 0;
        int foreignFrames = 0;
        qint64 foreignMs = 0;  // how long a foreign window was seen (each such frame to the next)
        // The longest time the server served the other programs between two reads, by its own
        // clock: the longest anything on the screen could have changed unseen.
        qint64 longestGapMs = 0;
        int lateReads = 0;  // reads that came more than 20 ms of the server's time after the one before
        qint64 longestHoldMs = 0;  // the longest the watch held the screen still for a read
        QString firstForeign;
    };
    // Reads a frame every `everyMs` of the server's time until `done` holds for a frame or
    // `timeoutMs` passed (with TV_SHOTS, the first frame that shows a foreign pixel is saved); `between` runs after each frame, the server still held (a test reads
    // the program's output there): it must not wait for the X server on a connection of its own.
    Report watch(const std::function<bool(const Frame&)>& done, int timeoutMs, int everyMs = 10,
                 const std::function<void()>& between = {});

private:
    Frame readHeld();
    qint64 serverNow();
    // Lets the server serve the other programs for `ms` of its own time, then holds it again.
    void releaseFor(int ms);

    // The area's pixels, read at once through memory shared with the server where it can.
    bool readArea();
    unsigned long pixelAt(int x, int y) const;  // of the area read last, in area coordinates
    // With TV_SHOTS naming a folder, the area read last is saved there as "<name>-<ms>.png".
    void saveFrame(const QString& name) const;

    void* display_ = nullptr;
    void* image_ = nullptr;  // the shared image, or one read over the connection
    bool shared_ = false;
    void* shm_ = nullptr;  // the shared segment's description
    QPoint probe_{-1, -1};
    unsigned long serverTime_ = 0;  // the server's SERVERTIME counter
    QRect area_;
    QRect slide_;
    qint64 programPid_;
    QString followed_;
};

// Adds up the reports of several watches.
ScreenWatch::Report& operator+=(ScreenWatch::Report& sum, const ScreenWatch::Report& r);

// The title a window shows: its _NET_WM_NAME, else its WM_NAME.
QString xWindowTitle(_XDisplay* display, unsigned long window);
// The process id a window names (_NET_WM_PID), 0 when it names none.
qint64 xWindowPid(_XDisplay* display, unsigned long window);

}  // namespace tvtest
