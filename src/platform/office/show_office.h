#pragma once
// The display-attached office process that runs slide shows. It is a second, private office
// process of its own, attached to the X display (the headless engine of engine.h cannot show
// anything); it never holds the bank or the show, only the copy being played, so a crash or a
// hang of it ends the show and nothing else.
//
// Conventions, as for the engine: every call returns a Result; a lost process (crashed, killed,
// hung past the call deadline) is a lost engine, after which every call reports it until start()
// is called again. Calls are synchronous; the waits the office needs (for a started show's first
// picture, after a show has ended before its document may close or the next show start) run in a
// local event loop on a timer, so the caller's windows keep painting.
//
// Rules kept inside, because the office crashes without them: a show runs only on a document
// loaded visible; the show's controller is never called once the show has ended; a document
// whose show has just ended is closed only after a pause.
#include "platform/office/engine.h"

#include <QRect>
#include <QString>
#include <memory>

namespace tv::office {

struct ShowSettings {
    int firstSlide = 1;  // the first slide of the played range (1-based)
    int lastSlide = 0;   // its last slide; 0 = the presentation's last slide
    // A slide played before the range (0: none), wherever it lies in the presentation. A slide
    // kept out of the range's way keeps the range's slide-number fields at their own numbers.
    int leadInSlide = 0;
    // A slide played after the range (0: none), wherever it lies in the presentation, played
    // `closingRepeats` times in a row. Past its last slide a show shows an end page of the
    // office's own ("click to exit") until the next click or key ends it; a show whose range is
    // followed by a closing slide comes to that slide first.
    int closingSlide = 0;
    int closingRepeats = 1;
    // Slides with timings of their own move on by them; the others wait for a click or a key.
    bool advanceByTimings = true;
    bool fullScreen = true;
    // The office's own number of the monitor the show opens on (1 = the first monitor of the
    // display's screen list); 0 lets the office choose. The caller still checks the show
    // window's place and moves it where it belongs.
    int display = 0;
};

// Where the slide editor's office window opens and what it is called.
struct EditorWindow {
    // Its client area in screen coordinates. Left empty, the office opens it where its last
    // window was, which after a show is the audience's monitor.
    QRect place;
    // Its caption; left empty, the office names the file, a scratch name as often as not.
    QString title;
};

class ShowOffice {
public:
    virtual ~ShowOffice() = default;

    // Starts the office process without waiting for it to answer, so that it comes up while the
    // caller does other work; start() then only connects. Launching a process that runs already
    // does nothing; an office that starts at once needs no launch.
    virtual Result<> launch() { return {}; }
    // Starts the office process (again, after a lost one) and connects to it. Starting a running
    // one does nothing.
    virtual Result<> start() = 0;
    virtual bool isAlive() = 0;
    // Ends the process now. A show still running and its document go with it, unsaved: the
    // process is ended from outside, so nothing of the office shows on the way out.
    virtual Result<> quit() = 0;
    // The office process's id (0 when not running): its windows carry it, which tells the
    // program's own show window from another one of the same title.
    virtual qint64 processId() = 0;
    // From another thread, while a call runs on the caller's: ends the process at once, so that
    // the call returns (the process lost) without waiting for what it asked of the office. Every
    // call then reports the process lost, and nothing starts it again, until quit().
    virtual void abort() {}

    // Copies the presentation file at `path` to a scratch file of its own and opens the copy as
    // a visible document, whose window is hidden as soon as the load returns: only the show is
    // ever seen of it, and when the show ends nothing of the office comes back on screen. The
    // file at `path` is never opened, changed or locked. What a .ppt file loses and the engine's
    // records in it keep (the kind of each click action, hidden shapes) is set back; a go-to-slide
    // click whose slide the file does not hold does nothing in the show (it stays on its slide).
    // One document at a time: a document already open is closed first.
    virtual Result<> openShow(const QString& path) = 0;
    // The title the show window carries ("Presenting: " followed by it, see windowsearch.h):
    // the scratch copy's name without its extension, different for every document opened.
    virtual Result<QString> documentTitle() = 0;
    virtual Result<int> slideCount() = 0;
    // Sets how the next show plays. A go-to-slide click whose slide lies outside the played range
    // (firstSlide..lastSlide; the lead-in and closing slides are outside it) does nothing in the
    // show: it stays on its slide, as for a slide the file does not hold.
    virtual Result<> configure(const ShowSettings& settings) = 0;
    // Starts the show and returns once it runs and has drawn its first slide, which may take the
    // office a while right after a load. A start that the office reports running but that draws
    // nothing within the paint timeout is ended and made once more.
    virtual Result<> startShow() = 0;
    // False once the show has ended (by a call, a key in the show window, or passing its end).
    virtual Result<bool> running() = 0;
    // The position within the played range: 1 = its first slide (the lead-in, when there is
    // one); the closing slides follow its last. Fails when no show runs.
    virtual Result<int> position() = 0;
    // The steps to another slide return once the show takes a click or a key at that slide (the
    // office drops one that comes while its show is still changing to the slide), or once the
    // show has ended, within the call's deadline; past the last slide next() leaves the slides.
    // gotoPosition() shows its slide with none of the slide's builds in (its effects on click).
    virtual Result<> gotoPosition(int position) = 0;
    // The show's own step forward, as a click on it: the slide's next build while it has one to
    // bring in, the next slide once they are all in.
    virtual Result<> next() = 0;
    virtual Result<> previous() = 0;
    // Ends the show (nothing when none runs).
    virtual Result<> endShow() = 0;
    // Ends a running show, waits the pause the office needs after a show, closes the document
    // and removes its scratch copy.
    virtual Result<> closeShow() = 0;

    // ---- the slide editor ------------------------------------------------------------------
    // Opens the presentation file at `path` itself (not a copy) in a visible office window with
    // its menu bar hidden, at slide `slide`, for the user to edit, placed and captioned as
    // `window` says. Closing the window stores the file first. One document at a time: a
    // document already open is closed first.
    virtual Result<> openEditor(const QString& path, int slide, const EditorWindow& window) = 0;
    // True while the editor's window is open.
    virtual Result<bool> editorOpen() = 0;
    // Once the window has closed: whether the file was stored on closing (a failure names why).
    // A lost engine when the window went with the editor's office process (a crash, a kill):
    // what the user had stored before stays in the file, editorChangesLost() tells whether
    // changes made after were lost with it.
    virtual Result<> editorSaved() = 0;
    // After the editor's office process ended with the window open: whether the user had changed
    // the document since it was opened or last stored (those changes are lost). False otherwise.
    virtual bool editorChangesLost() = 0;
    // Once the window has closed: for each slide of the file as it stands now, in order, which
    // slide (1-based) it was when the editor opened, or 0 for a slide added in the editor. The
    // editor tells them apart by a mark it gave every slide as it opened the file, never by how
    // a slide looks; the marks do not go into the file, and the program's records in it (slide
    // names, tags, hidden shapes, click kinds) are stored following their slides. Fails when the
    // editor cannot tell (its document could not be read before it closed).
    virtual Result<QList<int>> editorOrigins() = 0;
};

struct ShowOfficeSettings {
    QString appPath;  // the profile and the scratch copies live under appPath + "/temp/showoffice"
    QString display;  // the X display; empty = $DISPLAY
    QString programDir = QStringLiteral("/usr/lib/libreoffice/program");
    int startTimeoutMs = 60000;
    // A call that takes longer is taken for a hung process: it is killed and reported lost.
    int callTimeoutMs = 15000;
    // The same for a store of the user's file (and for a save the user started in the editor's
    // window, which the program's calls wait behind): minutes, which only a hung process takes,
    // however large the deck and however busy the machine. Ending the process in the middle of
    // a store loses the change.
    int storeTimeoutMs = 300000;
    // The pause after a show has ended before its document closes or the next show starts.
    int settleMs = 1000;
    // How long a started show has to draw its first slide before it is taken for one that never
    // will. Right after a load the office draws it 0.1 to 1.1 s after the start (measured).
    int paintTimeoutMs = 2500;
};

// The LibreOffice implementation.
std::unique_ptr<ShowOffice> createLibreOfficeShowOffice(const ShowOfficeSettings& settings);

}  // namespace tv::office
