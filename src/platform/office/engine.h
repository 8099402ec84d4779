#pragma once
// The office engine: the presentation program the slides live in. The program never talks to
// LibreOffice (or anything else) directly; every slide operation goes through this interface.
// The real implementation drives a private headless LibreOffice (engine_factory.h); the
// tests use an in-memory fake (tests/support/fake_engine.h) that behaves the same wherever the
// contract suite (tests/office/) looks.
//
// Conventions, for every call:
// - Calls are synchronous and meant for the GUI thread. None pumps the event loop. The one
//   exception, exportSlidesLater(), returns before its work is done (see Pending).
// - Slides and shapes are numbered from 1, in the order of the presentation's slides and of a
//   slide's shape list (z-order, bottom first), as the callers' steps count them.
// - Paths are local file paths with "/" separators; a "\" is accepted as well.
// - Slide geometry is in points (1/72 inch); export sizes are pixels.
// - Every call returns a Result: success, an ordinary failure (a file that cannot be opened, an
//   index out of range, ...) with a message, or a lost engine. Only a lost engine leads to the
//   rebuild of the custom presentation; after it every handle is dead and the engine must be
//   started again (start()). An ordinary failure leaves the engine and the other presentations
//   usable. A failure whose cause the engine knows for certain carries the program's error number
//   for it (errorNumber(): kErrDiskFull when a save found the volume full), else 0.
// - A presentation may hold no slides, as the object model's can: a new presentation has none,
//   and deleting the last slide leaves none.
// - isSaved() turns false after every change made through this interface, including text, names,
//   tags and visibility, and true again after a successful save or save-as.
// - What the .ppt format cannot hold (slide names, slide tags, hidden shapes, the kind of a click
//   action, a go-to-slide click whose slide is not there) is kept by the engine inside the saved
//   file in a form only this program reads, and set back when the file is opened again, so
//   callers see the same values after a reload.
// - The engine closes only presentations it opened or created itself; quit() closes them all.
// - Paths and files: save() and saveAs() never leave a half-written file behind: the new file
//   is written beside the old one and renamed over it only when complete.
//
// What this engine does not do, because it needs an office attached to the display: slide shows
// and the slide editor run in a display-attached office process of their own (show_office.h),
// which never holds the bank or the show. Printing needs neither: it composes its pages from this
// engine's slide pictures and texts (powerpoint/showprinter.h).
#include "core/errornumbers.h"

#include <QColor>
#include <QList>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <stop_token>
#include <utility>

namespace tv::office {

// The office program behind the engine, as the program's messages name it to the user: what to
// install, and what closed.
inline QString officeProgramName() { return QStringLiteral("LibreOffice Impress"); }
// The title of the messages that report its failures.
inline QString officeErrorTitle() { return officeProgramName().toUpper() + QStringLiteral(" ERROR"); }

enum class Status {
    Ok,
    Failed,      // ordinary failure: the engine stays usable
    EngineLost,  // the office process is gone, hung or disconnected: rebuild
};

template <class T = void>
class Result;

// The outcome of a call with no value: Result<>.
template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    static Result success() { return Result(); }
    static Result failure(QString message) { return Result(Status::Failed, std::move(message)); }
    // A failure whose cause is known: `errorNumber` is one of core/errornumbers.h.
    static Result failure(QString message, qint32 errorNumber) {
        Result r(Status::Failed, std::move(message));
        r.errorNumber_ = errorNumber;
        return r;
    }
    static Result lostEngine(QString message) { return Result(Status::EngineLost, std::move(message)); }

    Status status() const { return status_; }
    bool ok() const { return status_ == Status::Ok; }
    bool failed() const { return status_ == Status::Failed; }  // ordinary failure only
    bool lost() const { return status_ == Status::EngineLost; }
    explicit operator bool() const { return ok(); }
    // Why the call failed (empty on success). Meant for logs and messages, not for parsing.
    const QString& message() const { return message_; }
    // The program's error number for the cause of an ordinary failure, when the engine knows it
    // (kErrDiskFull: the volume had no room for what a save wrote); 0 otherwise.
    qint32 errorNumber() const { return errorNumber_; }

protected:
    Result(Status s, QString m) : status_(s), message_(std::move(m)) {}

private:
    Status status_ = Status::Ok;
    QString message_;
    qint32 errorNumber_ = kErrNone;
};

// The outcome of a call with a value. The value is only there when ok().
template <class T>
class [[nodiscard]] Result : public Result<void> {
public:
    Result(T value) : value_(std::move(value)) {}  // NOLINT: implicit so `return value;` works
    // From the failure of another call. A success has no value to give: it becomes a failure
    // rather than a result whose value is missing.
    Result(const Result<void>& failed)  // NOLINT
        : Result<void>(failed.ok() ? Result<void>::failure(QStringLiteral("no value")) : failed) {}
    static Result failure(QString message) { return Result(Result<void>::failure(std::move(message))); }
    static Result lostEngine(QString message) { return Result(Result<void>::lostEngine(std::move(message))); }

    const T& value() const { return *value_; }
    T& value() { return *value_; }
    const T& operator*() const { return *value_; }
    const T* operator->() const { return &*value_; }
    T valueOr(T fallback) const { return ok() ? *value_ : std::move(fallback); }

private:
    std::optional<T> value_;
};

// The Result of a call that may still be running (a call started with a "...Later" call). take()
// waits for the call as a synchronous call waits (on the GUI thread the windows keep painting)
// and hands its Result back; taking it again gives the same Result. Dropped untaken, it still
// waits for the call to end (without letting events run), so a call never outlives the code
// that started it. It must be taken or dropped before its engine is destroyed.
template <class T = void>
class [[nodiscard]] Pending {
public:
    // A call that has run already.
    Pending(Result<T> done) : result_(std::move(done)) {}  // NOLINT: implicit so `return call(...);` works
    // A call still running: `wait` waits for it and gives its Result; it is called once, with
    // whether events may run meanwhile.
    explicit Pending(std::function<Result<T>(bool letEventsRun)> wait) : wait_(std::move(wait)) {}
    Pending(Pending&& other) noexcept
        : result_(std::move(other.result_)), wait_(std::exchange(other.wait_, nullptr)) {}
    Pending& operator=(Pending&& other) noexcept {
        if (this != &other) {
            drop();
            result_ = std::move(other.result_);
            wait_ = std::exchange(other.wait_, nullptr);
        }
        return *this;
    }
    Pending(const Pending&) = delete;
    Pending& operator=(const Pending&) = delete;
    ~Pending() { drop(); }

    Result<T> take() {
        if (wait_) result_.emplace(std::exchange(wait_, nullptr)(true));
        return *result_;
    }

private:
    void drop() noexcept {
        if (!wait_) return;
        try {
            (void)std::exchange(wait_, nullptr)(false);
        } catch (...) {
        }
    }

    std::optional<Result<T>> result_;
    std::function<Result<T>(bool)> wait_;
};

// A presentation open in the engine. Plain value; 0 is "none". Ids are never reused within one
// engine object, so a stale id after a close or a restart fails cleanly instead of reaching
// another presentation.
struct PresentationId {
    int value = 0;
    bool isNull() const { return value == 0; }
    explicit operator bool() const { return value != 0; }
    friend bool operator==(PresentationId a, PresentationId b) { return a.value == b.value; }
    friend bool operator!=(PresentationId a, PresentationId b) { return a.value != b.value; }
};

struct OpenOptions {
    bool readOnly = false;
    // Open as a new, untitled presentation based on the file: it has no file name until save-as.
    bool untitled = false;
    // The page size (points) the slides are laid on as the file opens, as setSlideSize() lays
    // them; unlike a setSlideSize() afterwards, it is no change: the presentation opens saved, as
    // the file holds nothing else to save.
    std::optional<QSizeF> slideSize;
    // The file is read by its content, not by its extension, so working copies such as
    // "tmpa7.bmp" and the companion files (".kv3", ".ppw", ...) open as the presentations they are.
};

enum class SaveFormat {
    Ppt,   // "MS PowerPoint 97": what the program keeps and plays
    Pptx,  // Office Open XML presentation
    Odp,   // OpenDocument presentation
};

struct SaveOptions {
    SaveFormat format = SaveFormat::Ppt;
    // Asked for by the preferences; the engine records the wish but cannot embed fonts in .ppt.
    bool embedTrueTypeFonts = false;
};

// Slide layouts the program uses (the object model's values in comments).
enum class SlideLayout {
    Blank,         // ppLayoutBlank (12): no placeholders
    Title,         // ppLayoutTitle (1): title and subtitle
    TitleAndText,  // ppLayoutText (2): title and body text
    TitleOnly,     // ppLayoutTitleOnly (11)
};

// What a shape is, as far as the callers ask.
enum class ShapeType {
    Picture,      // msoPicture (13): an embedded or linked picture
    Media,        // msoMedia (16): a movie or sound, usually linked to a file
    Placeholder,  // msoPlaceholder (14): title, body, subtitle, ...
    AutoShape,    // msoAutoShape (1): rectangles and other drawn shapes
    TextBox,      // msoTextBox (17)
    Group,        // msoGroup (6)
    Other,
};

// The mouse-click action of a shape (the object model's ActionSettings(ppMouseClick)).
enum class ClickKind {
    None,           // ppActionNone
    Hyperlink,      // ppActionHyperlink: a web address or a document path in `address`
    RunProgram,     // ppActionRunProgram: a program in `address`
    NextSlide,      // ppActionNextSlide
    PreviousSlide,  // ppActionPreviousSlide
    FirstSlide,     // ppActionFirstSlide
    LastSlide,      // ppActionLastSlide
    EndShow,        // ppActionEndShow
    GotoSlide,      // ppActionHyperlink to a slide of the same presentation: `slide`
    Other,          // any other action; `address` may hold its target
};

// A go-to-slide click names its slide, not a place: it follows the slide when slides move, are
// added or deleted, and through every save and reopening. Copied into another presentation (with
// copySlides) it goes to the copy of its slide there, whether that copy came with it, came
// earlier or comes later, and to no slide while there is none (the click then does nothing,
// in a show too). Where the presentation holds its slide more than once, the click goes to the
// copy that came in first, and to none once that copy is deleted.
struct ClickAction {
    ClickKind kind = ClickKind::None;
    QString address;  // "" for a go-to-slide click
    // GotoSlide: the slide (from 1) the click goes to, where it stands now; 0 when that slide is
    // not in the presentation. setClickAction() takes the slide standing there now.
    int slide = 0;
    friend bool operator==(const ClickAction&, const ClickAction&) = default;
};

struct ShapeInfo {
    ShapeType type = ShapeType::Other;
    QString name;
    bool visible = true;
    QRectF geometry;        // points, relative to the slide's top-left corner
    bool hasText = false;   // the shape has a text frame (it may be empty)
    QString text;           // its text, paragraphs separated by "\n"
    QString mediaSource;    // Media: the linked file's path ("" when embedded or not media)
    ClickAction click;
};

// A slide's name and notes text, as slideName() and notesText() give them.
struct SlideNameAndNotes {
    QString name;
    QString notes;
    friend bool operator==(const SlideNameAndNotes&, const SlideNameAndNotes&) = default;
};

// A media shape of a presentation: its slide, its number on that slide, and the file it links to
// ("" when the media is stored inside the presentation), as shapes() tells them.
struct MediaShapeLink {
    int slide = 0;
    int shape = 0;
    QString source;
    friend bool operator==(const MediaShapeLink&, const MediaShapeLink&) = default;
};

// The object model's on-screen slide size (ppSlideSizeOnScreen): 10 x 7.5 inches, 4:3.
inline constexpr QSizeF kSlideSizeOnScreen{720.0, 540.0};

class OfficeEngine {
public:
    virtual ~OfficeEngine() = default;

    // ---- the application -------------------------------------------------------------------
    // Starts the engine (again, after a lost engine). Starting a running engine does nothing.
    // Failure: the engine cannot be started or reached (ordinary failure; nothing is running).
    virtual Result<> start() = 0;
    // Cheap check: the engine runs and answers. Never fails; false before start() and when lost.
    virtual bool isAlive() = 0;
    // Closes every presentation without saving and ends the engine. Safe to call when not running.
    virtual Result<> quit() = 0;
    // The presentations open now, oldest first (only ever those this engine opened or created).
    virtual QList<PresentationId> presentations() = 0;

    // ---- presentations ---------------------------------------------------------------------
    // Opens a presentation file. A file the office reads only with a password (none is ever asked
    // for) fails with kErrPasswordProtected; a damaged one or one of another kind, with none.
    virtual Result<PresentationId> open(const QString& path, const OpenOptions& options = {}) = 0;
    // A new presentation with no slides, no file name and the engine's default slide size; call
    // setSlideSize(kSlideSizeOnScreen) where the on-screen size is wanted.
    virtual Result<PresentationId> add() = 0;
    // Closes without saving. The id is dead afterwards.
    virtual Result<> close(PresentationId p) = 0;

    // The file name with its extension ("talk.ppt"); "Presentation<N>" while untitled.
    virtual Result<QString> name(PresentationId p) = 0;
    // The full path ("/home/u/talk.ppt", with "/"); the same as name() while untitled.
    virtual Result<QString> fullName(PresentationId p) = 0;
    virtual Result<bool> isSaved(PresentationId p) = 0;
    // Opened read-only, or the file cannot be written.
    virtual Result<bool> isReadOnly(PresentationId p) = 0;
    // Saves to its file in the format it was opened in. Fails for an untitled presentation.
    virtual Result<> save(PresentationId p) = 0;
    // Saves under a new path and makes it the presentation's file. The file is written to a
    // temporary file beside the target and renamed over it only when the whole write succeeded.
    virtual Result<> saveAs(PresentationId p, const QString& path, const SaveOptions& options = {}) = 0;
    // Writes a copy; the presentation keeps its own file name and saved flag.
    virtual Result<> saveCopyAs(PresentationId p, const QString& path, const SaveOptions& options = {}) = 0;

    virtual Result<QSizeF> slideSize(PresentationId p) = 0;  // points
    // Changes the page size of every slide; shapes keep their positions and sizes.
    virtual Result<> setSlideSize(PresentationId p, QSizeF points) = 0;
    // Takes over the design (slide master and background) of another presentation file for
    // every slide, as the object model's ApplyTemplate does.
    virtual Result<> applyTemplate(PresentationId p, const QString& templatePath) = 0;
    // The slide master's background: a solid fill of this colour for every slide that follows
    // the master.
    virtual Result<> setMasterBackground(PresentationId p, const QColor& colour) = 0;

    // ---- slides ----------------------------------------------------------------------------
    virtual Result<int> slideCount(PresentationId p) = 0;
    // Inserts a new slide so that it becomes slide `index` (1 .. count + 1).
    virtual Result<> addSlide(PresentationId p, int index, SlideLayout layout = SlideLayout::Blank) = 0;
    virtual Result<> deleteSlide(PresentationId p, int index) = 0;
    // Moves slides first..last so that `first` becomes slide `to`, counted in the presentation
    // after the move (1 .. count - (last - first)). The moved slides keep their order.
    virtual Result<> moveSlides(PresentationId p, int first, int last, int to) = 0;
    // Copies slides first..last of `from` into `into` so that the first copy becomes slide `at`
    // (1 .. count + 1 of `into`). The copies keep their look (master, background, pictures),
    // notes, names (made unique in `into`), tags, hidden shapes and click actions. `from` and
    // `into` may be the same presentation. `from` is left as it was.
    virtual Result<> copySlides(PresentationId from, int first, int last, PresentationId into, int at) = 0;

    // Slide names are unique within a presentation; a slide without a name of its own is
    // called "Slide<N>" with a number no other slide of the presentation uses.
    virtual Result<QString> slideName(PresentationId p, int index) = 0;
    // Fails when another slide of the presentation already has that name.
    virtual Result<> setSlideName(PresentationId p, int index, const QString& name) = 0;
    // The notes text: the text of the last text frame of the slide's notes page ("" when none).
    virtual Result<QString> notesText(PresentationId p, int index) = 0;
    virtual Result<> setNotesText(PresentationId p, int index, const QString& text) = 0;
    // Slide tags: names compare without regard to case; a missing tag reads as "".
    virtual Result<QString> slideTag(PresentationId p, int index, const QString& tagName) = 0;
    virtual Result<> setSlideTag(PresentationId p, int index, const QString& tagName, const QString& value) = 0;
    virtual Result<> deleteSlideTag(PresentationId p, int index, const QString& tagName) = 0;
    // The slide's own background: a solid fill of this colour (it no longer follows the master).
    virtual Result<> setSlideBackground(PresentationId p, int index, const QColor& colour) = 0;
    // Writes the slide as a JPEG file of exactly `pixels` (the whole slide stretched to it).
    virtual Result<> exportSlide(PresentationId p, int index, const QString& jpegPath, QSize pixels) = 0;
    // exportSlide for the slides first, first + 1, ..., slide first + k to jpegPaths[k], started
    // now and taken later (Pending::take), so the caller can go on with other work (the pictures
    // of the slides before) while the engine exports. When the run goes ahead, an older file at
    // each path is removed first. The list tells, slide by slide, whether its picture was
    // written; a slide that fails does not stop the others. The Result fails as a
    // whole only for what fails every slide: a presentation that is not there, a range out of
    // bounds, an invalid size, a lost engine. Once `stop` is requested (from any thread), the
    // slides not begun yet are left: no file, false in the list. Calls made meanwhile run after
    // it, in order, as for any call, and see what it did. An engine without a thread of its own
    // may run it at once.
    virtual Pending<QList<bool>> exportSlidesLater(PresentationId p, int first, const QStringList& jpegPaths,
                                                   QSize pixels, std::stop_token stop) = 0;
    // The name and the notes text of every slide, in slide order, in one call (what slideName()
    // and notesText() give slide by slide).
    virtual Result<QList<SlideNameAndNotes>> slideNamesAndNotes(PresentationId p) = 0;

    // ---- shapes of a slide -----------------------------------------------------------------
    virtual Result<int> shapeCount(PresentationId p, int slide) = 0;
    virtual Result<ShapeInfo> shape(PresentationId p, int slide, int shape) = 0;
    virtual Result<QList<ShapeInfo>> shapes(PresentationId p, int slide) = 0;
    virtual Result<> setShapeVisible(PresentationId p, int slide, int shape, bool visible) = 0;
    virtual Result<> setShapeGeometry(PresentationId p, int slide, int shape, const QRectF& points) = 0;
    virtual Result<> setShapeText(PresentationId p, int slide, int shape, const QString& text) = 0;
    // Media shapes only: the linked file. Fails for any other shape.
    virtual Result<> setMediaSource(PresentationId p, int slide, int shape, const QString& path) = 0;
    // A go-to-slide click goes to the slide standing at `action.slide` now (which must be a slide
    // of the presentation), and follows it from then on.
    virtual Result<> setClickAction(PresentationId p, int slide, int shape, const ClickAction& action) = 0;
    // Adds an embedded picture as the slide's last shape and returns its number. A width or
    // height below 0 takes the picture's own size (its pixels at its resolution, 96 dpi when the
    // file names none). The picture's proportions are not kept when only one side is changed
    // later: callers that fit a picture compute both sides.
    virtual Result<int> addPicture(PresentationId p, int slide, const QString& path, const QRectF& points) = 0;
    // Adds a rectangle filled with `fill` (no outline) as the slide's last shape.
    virtual Result<int> addRectangle(PresentationId p, int slide, const QRectF& points, const QColor& fill) = 0;
    // Adds a text box as the slide's last shape.
    virtual Result<int> addTextBox(PresentationId p, int slide, const QRectF& points, const QString& text) = 0;
    // Adds a media shape linked (not embedded) to the file at `path`.
    virtual Result<int> addMediaLink(PresentationId p, int slide, const QString& path, const QRectF& points) = 0;
    // Every media shape of every slide, in slide order and each slide's shape order, in one call
    // (the media shapes that shapes() gives slide by slide).
    virtual Result<QList<MediaShapeLink>> mediaShapes(PresentationId p) = 0;

    // ---- pages of documents ------------------------------------------------------------------
    // Lays out a document of the word processor or the spreadsheet (a Word ".doc", an Excel
    // ".xls", or what else the office reads as a text document or a spreadsheet) as it would
    // print it, and writes a JPEG picture of every page, in page order, into `folder` (which
    // must exist) as "page<N>.jpg", each scaled so that its longer side is `longSide` pixels. A
    // workbook gives every printed page of every sheet. The document is read hidden and
    // read-only, never changed, and closed again; no presentation is opened. Returns the
    // pictures' paths. An ordinary failure for a file the office does not read as such a
    // document: plain text or a web page under a document's name (a CSV export too), a damaged or
    // empty file, a presentation; these fail with no error number. One the office reads only with
    // a password (none is ever asked for) fails with kErrPasswordProtected. A document read but
    // whose pages cannot be written into `folder` fails with another error number (kErrDiskFull
    // for a full volume, else kErrPathFileAccess). Once `stop` is requested the call ends before
    // its next step and fails; the pictures written so far are removed.
    virtual Result<QStringList> exportDocumentPages(const QString& documentPath, const QString& folder, int longSide,
                                                    std::stop_token stop) = 0;
};

}  // namespace tv::office
