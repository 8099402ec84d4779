#pragma once
// An in-memory office engine for unit tests. Presentations are lists of slides with names,
// notes, tags and shapes; they are saved to and opened from files of the fake's own format (one
// JSON document behind a magic line), whatever the extension, so open / save / reopen works on
// disk. Exports write real JPEG files of the asked size that show the slide's background,
// shapes and text, so thumbnail code can be tested on real pictures.
//
// Beyond the interface the fake counts calls (exports above all, so a test can assert that no
// export happened), injects failures and can lose the engine on demand.
#include "platform/office/engine.h"
#include "platform/office/slide_records.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace tvtest {

struct FakeShape {
    tv::office::ShapeInfo info;
    QColor fill;       // AutoShape fill (invalid: none)
    QImage picture;    // Picture pixels (embedded)
};

struct FakeSlide {
    QString name;
    QString notes;
    QList<tv::office::SlideTag> tags;
    QColor background;  // own background (invalid: follows its master)
    int master = 0;     // index into FakeDeck::masters
    QList<FakeShape> shapes;
    // What the go-to-slide clicks that go to this slide name ("" while none does): it goes with
    // the slide into its copies, as the office's page name does. A shape's go-to-slide click keeps
    // its slide's key as its address.
    QString key;
};

struct FakeMaster {
    QString name;
    QColor background;  // invalid: white
};

struct FakeDeck {
    int id = 0;
    QString path;        // "" while untitled
    int untitledNumber = 0;
    bool readOnly = false;
    bool modified = false;
    tv::office::SaveFormat format = tv::office::SaveFormat::Ppt;
    bool embedFonts = false;
    QSizeF slideSize;
    QList<FakeMaster> masters;
    QList<FakeSlide> slides;
};

struct FakeExport {
    int presentation = 0;
    int slide = 0;
    QString path;
    QSize pixels;
};

class FakeOfficeEngine : public tv::office::OfficeEngine {
public:
    // The default slide size of a new presentation, the same as the real engine's (16:9).
    static const QSizeF kDefaultSlideSize;

    FakeOfficeEngine();  // created stopped, like the real engine; call start()
    ~FakeOfficeEngine() override;

    // ---- test controls ---------------------------------------------------------------------
    // The next call named `call` (any call when empty) fails with an ordinary failure.
    void failNext(const QString& call = {}, const QString& message = QStringLiteral("injected failure"));
    // The engine is gone now: every call reports a lost engine until start() is called again.
    void loseEngine();
    // The next call named `call` loses the engine (and reports it).
    void loseEngineOn(const QString& call);
    // start() fails (an engine that cannot be started) while this is set.
    void setStartFails(bool fails) { startFails_ = fails; }
    // Runs as each call named by the interface begins (before its failure or loss, if one was
    // asked for): to hold a call while events run, as the window's thread does while it waits for
    // an engine on its own thread.
    std::function<void(const QString& call)> duringCall;

    // How often a call of this name ran (failed ones included), and all calls.
    int calls(const QString& call) const { return calls_.value(call, 0); }
    int totalCalls() const;
    int exportCount() const { return int(exports_.size()); }
    const QList<FakeExport>& exports() const { return exports_; }
    void resetCounters();

    // The deck behind an id, for inspection (nullptr when not open).
    const FakeDeck* deck(tv::office::PresentationId p) const;

    // Writes a deck file with one title-and-text slide per title (notes optional, matched by
    // position), as a test fixture. Returns false when the file cannot be written.
    static bool writeDeckFile(const QString& path, const QStringList& titles, const QStringList& notes = {});
    // Writes a document file the fake's exportDocumentPages reads: one page per text.
    static bool writeDocumentFile(const QString& path, const QStringList& pages);
    // Writes a document the fake's exportDocumentPages reads only with a password, as the office
    // does an encrypted one: it fails with kErrPasswordProtected.
    static bool writeProtectedDocumentFile(const QString& path);

    // ---- the interface ---------------------------------------------------------------------
    tv::office::Result<> start() override;
    bool isAlive() override;
    tv::office::Result<> quit() override;
    QList<tv::office::PresentationId> presentations() override;

    tv::office::Result<tv::office::PresentationId> open(const QString& path,
                                                        const tv::office::OpenOptions& options = {}) override;
    tv::office::Result<tv::office::PresentationId> add() override;
    tv::office::Result<> close(tv::office::PresentationId p) override;
    tv::office::Result<QString> name(tv::office::PresentationId p) override;
    tv::office::Result<QString> fullName(tv::office::PresentationId p) override;
    tv::office::Result<bool> isSaved(tv::office::PresentationId p) override;
    tv::office::Result<bool> isReadOnly(tv::office::PresentationId p) override;
    tv::office::Result<> save(tv::office::PresentationId p) override;
    tv::office::Result<> saveAs(tv::office::PresentationId p, const QString& path,
                                const tv::office::SaveOptions& options = {}) override;
    tv::office::Result<> saveCopyAs(tv::office::PresentationId p, const QString& path,
                                    const tv::office::SaveOptions& options = {}) override;
    tv::office::Result<QSizeF> slideSize(tv::office::PresentationId p) override;
    tv::office::Result<> setSlideSize(tv::office::PresentationId p, QSizeF points) override;
    tv::office::Result<> applyTemplate(tv::office::PresentationId p, const QString& templatePath) override;
    tv::office::Result<> setMasterBackground(tv::office::PresentationId p, const QColor& colour) override;

    tv::office::Result<int> slideCount(tv::office::PresentationId p) override;
    tv::office::Result<> addSlide(tv::office::PresentationId p, int index,
                                  tv::office::SlideLayout layout = tv::office::SlideLayout::Blank) override;
    tv::office::Result<> deleteSlide(tv::office::PresentationId p, int index) override;
    tv::office::Result<> moveSlides(tv::office::PresentationId p, int first, int last, int to) override;
    tv::office::Result<> copySlides(tv::office::PresentationId from, int first, int last,
                                    tv::office::PresentationId into, int at) override;
    tv::office::Result<QString> slideName(tv::office::PresentationId p, int index) override;
    tv::office::Result<> setSlideName(tv::office::PresentationId p, int index, const QString& name) override;
    tv::office::Result<QString> notesText(tv::office::PresentationId p, int index) override;
    tv::office::Result<> setNotesText(tv::office::PresentationId p, int index, const QString& text) override;
    tv::office::Result<QString> slideTag(tv::office::PresentationId p, int index, const QString& tagName) override;
    tv::office::Result<> setSlideTag(tv::office::PresentationId p, int index, const QString& tagName,
                                     const QString& value) override;
    tv::office::Result<> deleteSlideTag(tv::office::PresentationId p, int index, const QString& tagName) override;
    tv::office::Result<> setSlideBackground(tv::office::PresentationId p, int index, const QColor& colour) override;
    tv::office::Result<> exportSlide(tv::office::PresentationId p, int index, const QString& jpegPath,
                                     QSize pixels) override;
    // Started exports run, in order, when their result is taken or before the next call.
    tv::office::Pending<QList<bool>> exportSlidesLater(tv::office::PresentationId p, int first,
                                                       const QStringList& jpegPaths, QSize pixels,
                                                       std::stop_token stop) override;

    tv::office::Result<QList<tv::office::SlideNameAndNotes>> slideNamesAndNotes(tv::office::PresentationId p) override;
    tv::office::Result<int> shapeCount(tv::office::PresentationId p, int slide) override;
    tv::office::Result<tv::office::ShapeInfo> shape(tv::office::PresentationId p, int slide, int shape) override;
    tv::office::Result<QList<tv::office::ShapeInfo>> shapes(tv::office::PresentationId p, int slide) override;
    tv::office::Result<> setShapeVisible(tv::office::PresentationId p, int slide, int shape, bool visible) override;
    tv::office::Result<> setShapeGeometry(tv::office::PresentationId p, int slide, int shape,
                                          const QRectF& points) override;
    tv::office::Result<> setShapeText(tv::office::PresentationId p, int slide, int shape,
                                      const QString& text) override;
    tv::office::Result<> setMediaSource(tv::office::PresentationId p, int slide, int shape,
                                        const QString& path) override;
    tv::office::Result<> setClickAction(tv::office::PresentationId p, int slide, int shape,
                                        const tv::office::ClickAction& action) override;
    tv::office::Result<int> addPicture(tv::office::PresentationId p, int slide, const QString& path,
                                       const QRectF& points) override;
    tv::office::Result<int> addRectangle(tv::office::PresentationId p, int slide, const QRectF& points,
                                         const QColor& fill) override;
    tv::office::Result<int> addTextBox(tv::office::PresentationId p, int slide, const QRectF& points,
                                       const QString& text) override;
    tv::office::Result<int> addMediaLink(tv::office::PresentationId p, int slide, const QString& path,
                                         const QRectF& points) override;
    tv::office::Result<QList<tv::office::MediaShapeLink>> mediaShapes(tv::office::PresentationId p) override;
    tv::office::Result<QStringList> exportDocumentPages(const QString& documentPath, const QString& folder,
                                                        int longSide, std::stop_token stop) override;

    // Renders a slide as the exports do (public so tests can compare without a file).
    QImage render(const FakeDeck& deck, int index, QSize pixels) const;

private:
    // Counts the call and applies injected failures; returns a failure to hand back, or success.
    tv::office::Result<> enter(const QString& call);
    FakeDeck* find(tv::office::PresentationId p);
    tv::office::Result<FakeDeck*> deckFor(const QString& call, tv::office::PresentationId p);
    tv::office::Result<FakeSlide*> slideFor(const QString& call, tv::office::PresentationId p, int index);
    tv::office::Result<FakeShape*> shapeFor(const QString& call, tv::office::PresentationId p, int slide,
                                            int shape);
    // A call that changes one slide or one shape: looks it up (failing as the lookup does), runs
    // `change`, and marks the deck modified when the change succeeded (`change` returns a failure
    // to refuse).
    tv::office::Result<> changeSlide(const QString& call, tv::office::PresentationId p, int index,
                                     const std::function<tv::office::Result<>(FakeSlide&)>& change);
    tv::office::Result<> changeShape(const QString& call, tv::office::PresentationId p, int slide, int shape,
                                     const std::function<tv::office::Result<>(FakeShape&)>& change);
    tv::office::Result<int> appendShape(FakeDeck& d, FakeSlide& s, FakeShape shape);
    // Looks the slide up for `call` and appends the shape to it.
    tv::office::Result<int> addShape(const QString& call, tv::office::PresentationId p, int slide, FakeShape shape);
    tv::office::Result<> writeFile(const FakeDeck& d, const QString& path, bool embedFonts);
    QStringList slideNames(const FakeDeck& d) const;

    // Exports started with exportSlidesLater() that have not run yet.
    struct StartedExport {
        tv::office::PresentationId presentation;
        int first = 0;
        QStringList paths;
        QSize pixels;
        std::stop_token stop;
        std::shared_ptr<std::optional<tv::office::Result<QList<bool>>>> result;
    };
    void runStartedExports();
    // Runs started exports: each slide through exportSlide, so its injections hold slide by slide.
    tv::office::Result<QList<bool>> exportSlides(const StartedExport& e);
    std::deque<StartedExport> started_;
    bool runningStarted_ = false;

    bool running_ = false;
    bool lost_ = false;
    bool startFails_ = false;
    int nextId_ = 1;
    int nextUntitled_ = 1;
    int nextKey_ = 1;
    std::map<int, FakeDeck> decks_;
    QMap<QString, int> calls_;
    QList<FakeExport> exports_;
    struct Injection {
        QString call;
        QString message;
        bool lose = false;
    };
    QList<Injection> injections_;
};

}  // namespace tvtest
