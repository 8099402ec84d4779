/*
 * Wraps another office engine held by reference and forwards each call to it unchanged, so results
 * and failures reach the caller exactly as the inner engine gave them. A few calls also feed the
 * public counters. exportSlide and exportSlidesLater add to the export counts. The `timed` helper
 * adds nanoseconds to the total for opening and closing, for reading names and notes, for reading
 * shapes, and for exports. A test drives the code under test through this wrapper, reads the
 * fields afterwards, and calls reset() between measured runs. A subclass can override a call, run
 * the counting version and add behaviour of its own, as CancelOnExport does with exportSlide.
 */
#pragma once
// An office engine that passes every call on to another one and counts (and times) the slide
// exports, so a test or a benchmark over the real engine can tell whether thumbnails were made.
#include <QElapsedTimer>

#include <memory>

#include "platform/office/engine.h"

namespace banktest {

// Runs the call and adds the time it took to `total`.
template <class F>
auto timed(qint64& total, F call) {
    // nsecsElapsed gives nanoseconds, so every total is in ns; the time is added whether the call
    // succeeded or failed, and the call's result is returned as it came.
    QElapsedTimer t;
    t.start();
    auto result = call();
    total += t.nsecsElapsed();
    return result;
}

// Keeps no state of its own beyond the counters: presentations, ids and the engine's life all
// belong to the inner engine.
class CountingEngine : public tv::office::OfficeEngine {
public:
    // Only a reference is kept, so the inner engine must outlive this one; nothing here starts or
    // quits it unless start() or quit() is called through the wrapper.
    explicit CountingEngine(tv::office::OfficeEngine& inner) : inner_(inner) {}

    // Counts pictures asked for, not calls: an exportSlidesLater with three paths adds three. The
    // counter rises before the inner call, so an export that fails is counted too.
    int exports = 0;               // exports, started ones included
    int startedExports = 0;        // exports started with exportSlidesLater()
    // exportDocumentPages also adds to this total, so it holds the time of both slide and document
    // page exports.
    qint64 exportNanoseconds = 0;  // time spent inside the inner engine's exports (exportSlide)
    qint64 takeNanoseconds = 0;    // time spent waiting for started exports
    qint64 openNanoseconds = 0;    // ... in opening and closing presentations
    qint64 recordNanoseconds = 0;  // ... in reading slide names and notes
    qint64 shapeNanoseconds = 0;   // ... in reading the shapes of slides
    // Zeroes every counter and total and leaves the inner engine and its open presentations alone,
    // so a figure read later covers only the calls made after the reset.
    void reset() {
        exports = startedExports = 0;
        exportNanoseconds = takeNanoseconds = openNanoseconds = recordNanoseconds = shapeNanoseconds = 0;
    }

    using Result0 = tv::office::Result<>;
    // Short names for the engine's own types, so the overrides below and subclasses can spell
    // their signatures as the base does.
    template <class T>
    using Result = tv::office::Result<T>;
    using PresentationId = tv::office::PresentationId;
    using OpenOptions = tv::office::OpenOptions;
    using SaveOptions = tv::office::SaveOptions;
    using SlideLayout = tv::office::SlideLayout;
    using ShapeInfo = tv::office::ShapeInfo;
    using ClickAction = tv::office::ClickAction;

    // Calls with no counter pass straight through and return the inner engine's result.
    Result0 start() override { return inner_.start(); }
    bool isAlive() override { return inner_.isAlive(); }
    Result0 quit() override { return inner_.quit(); }
    QList<PresentationId> presentations() override { return inner_.presentations(); }
    // Opening and closing share openNanoseconds; add(), which makes a presentation without a file,
    // is not timed.
    Result<PresentationId> open(const QString& path, const OpenOptions& options) override {
        return timed(openNanoseconds, [&] { return inner_.open(path, options); });
    }
    Result<PresentationId> add() override { return inner_.add(); }
    Result0 close(PresentationId p) override {
        return timed(openNanoseconds, [&] { return inner_.close(p); });
    }
    Result<QString> name(PresentationId p) override { return inner_.name(p); }
    Result<QString> fullName(PresentationId p) override { return inner_.fullName(p); }
    Result<bool> isSaved(PresentationId p) override { return inner_.isSaved(p); }
    Result<bool> isReadOnly(PresentationId p) override { return inner_.isReadOnly(p); }
    Result0 save(PresentationId p) override { return inner_.save(p); }
    Result0 saveAs(PresentationId p, const QString& path, const SaveOptions& options) override {
        return inner_.saveAs(p, path, options);
    }
    Result0 saveCopyAs(PresentationId p, const QString& path, const SaveOptions& options) override {
        return inner_.saveCopyAs(p, path, options);
    }
    Result<QSizeF> slideSize(PresentationId p) override { return inner_.slideSize(p); }
    Result0 setSlideSize(PresentationId p, QSizeF points) override { return inner_.setSlideSize(p, points); }
    Result0 applyTemplate(PresentationId p, const QString& templatePath) override {
        return inner_.applyTemplate(p, templatePath);
    }
    Result0 setMasterBackground(PresentationId p, const QColor& colour) override {
        return inner_.setMasterBackground(p, colour);
    }
    Result<int> slideCount(PresentationId p) override { return inner_.slideCount(p); }
    Result0 addSlide(PresentationId p, int index, SlideLayout layout) override {
        return inner_.addSlide(p, index, layout);
    }
    Result0 deleteSlide(PresentationId p, int index) override { return inner_.deleteSlide(p, index); }
    Result0 moveSlides(PresentationId p, int first, int last, int to) override {
        return inner_.moveSlides(p, first, last, to);
    }
    Result0 copySlides(PresentationId from, int first, int last, PresentationId into, int at) override {
        return inner_.copySlides(from, first, last, into, at);
    }
    // slideName, notesText and slideNamesAndNotes all add to recordNanoseconds, whether the names
    // and notes are read one slide at a time or all at once.
    Result<QString> slideName(PresentationId p, int index) override {
        return timed(recordNanoseconds, [&] { return inner_.slideName(p, index); });
    }
    Result0 setSlideName(PresentationId p, int index, const QString& name) override {
        return inner_.setSlideName(p, index, name);
    }
    Result<QString> notesText(PresentationId p, int index) override {
        return timed(recordNanoseconds, [&] { return inner_.notesText(p, index); });
    }
    Result<QList<tv::office::SlideNameAndNotes>> slideNamesAndNotes(PresentationId p) override {
        return timed(recordNanoseconds, [&] { return inner_.slideNamesAndNotes(p); });
    }
    Result0 setNotesText(PresentationId p, int index, const QString& text) override {
        return inner_.setNotesText(p, index, text);
    }
    Result<QString> slideTag(PresentationId p, int index, const QString& tagName) override {
        return inner_.slideTag(p, index, tagName);
    }
    Result0 setSlideTag(PresentationId p, int index, const QString& tagName, const QString& value) override {
        return inner_.setSlideTag(p, index, tagName, value);
    }
    Result0 deleteSlideTag(PresentationId p, int index, const QString& tagName) override {
        return inner_.deleteSlideTag(p, index, tagName);
    }
    Result0 setSlideBackground(PresentationId p, int index, const QColor& colour) override {
        return inner_.setSlideBackground(p, index, colour);
    }
    // Only the time inside the inner exportSlide lands in exportNanoseconds; the counting itself
    // is outside the timer.
    Result0 exportSlide(PresentationId p, int index, const QString& jpegPath, QSize pixels) override {
        ++exports;
        return timed(exportNanoseconds, [&] { return inner_.exportSlide(p, index, jpegPath, pixels); });
    }
    // Started exports are counted; their time is the time the caller waited to take them (the
    // engine may have exported meanwhile), so it is not the export's own time.
    tv::office::Pending<QList<bool>> exportSlidesLater(PresentationId p, int first, const QStringList& jpegPaths,
                                                       QSize pixels, std::stop_token stop) override {
        // Every path counts as an export at the moment of asking, whether or not its picture is
        // written later or its result is ever taken.
        exports += int(jpegPaths.size());
        startedExports += int(jpegPaths.size());
        using Written = Result<QList<bool>>;
        // The inner pending result is put in a shared_ptr so that the returned Pending's function,
        // which runs later, can own it and take from it then.
        auto started =
            std::make_shared<tv::office::Pending<QList<bool>>>(inner_.exportSlidesLater(p, first, jpegPaths, pixels, stop));
        return tv::office::Pending<QList<bool>>([this, started](bool letEventsRun) -> Written {
            // A take that may not let events run fails at once without calling the inner take.
            // Otherwise the wait inside started->take() is what takeNanoseconds measures.
            if (!letEventsRun) return Written::failure(QStringLiteral("dropped"));  // `started` waits as it goes
            return timed(takeNanoseconds, [&] { return started->take(); });
        });
    }
    Result<int> shapeCount(PresentationId p, int slide) override { return inner_.shapeCount(p, slide); }
    Result<ShapeInfo> shape(PresentationId p, int slide, int shape) override {
        return inner_.shape(p, slide, shape);
    }
    // Only the whole-slide shapes() read and mediaShapes() add to shapeNanoseconds; shapeCount and
    // shape() by index pass through untimed.
    Result<QList<ShapeInfo>> shapes(PresentationId p, int slide) override {
        return timed(shapeNanoseconds, [&] { return inner_.shapes(p, slide); });
    }
    // Shape edits and additions are forwarded untimed and uncounted.
    Result0 setShapeVisible(PresentationId p, int slide, int shape, bool visible) override {
        return inner_.setShapeVisible(p, slide, shape, visible);
    }
    Result0 setShapeGeometry(PresentationId p, int slide, int shape, const QRectF& points) override {
        return inner_.setShapeGeometry(p, slide, shape, points);
    }
    Result0 setShapeText(PresentationId p, int slide, int shape, const QString& text) override {
        return inner_.setShapeText(p, slide, shape, text);
    }
    Result0 setMediaSource(PresentationId p, int slide, int shape, const QString& path) override {
        return inner_.setMediaSource(p, slide, shape, path);
    }
    Result0 setClickAction(PresentationId p, int slide, int shape, const ClickAction& action) override {
        return inner_.setClickAction(p, slide, shape, action);
    }
    Result<int> addPicture(PresentationId p, int slide, const QString& path, const QRectF& points) override {
        return inner_.addPicture(p, slide, path, points);
    }
    Result<int> addRectangle(PresentationId p, int slide, const QRectF& points, const QColor& fill) override {
        return inner_.addRectangle(p, slide, points, fill);
    }
    Result<int> addTextBox(PresentationId p, int slide, const QRectF& points, const QString& text) override {
        return inner_.addTextBox(p, slide, points, text);
    }
    Result<int> addMediaLink(PresentationId p, int slide, const QString& path,
                             const QRectF& points) override {
        return inner_.addMediaLink(p, slide, path, points);
    }
    Result<QList<tv::office::MediaShapeLink>> mediaShapes(PresentationId p) override {
        return timed(shapeNanoseconds, [&] { return inner_.mediaShapes(p); });
    }
    Result<QStringList> exportDocumentPages(const QString& documentPath, const QString& folder, int longSide,
                                            std::stop_token stop) override {
        return timed(exportNanoseconds, [&] { return inner_.exportDocumentPages(documentPath, folder, longSide, stop); });
    }

private:
    // Held, not owned: the wrapper never ends or frees the inner engine.
    tv::office::OfficeEngine& inner_;
};

}  // namespace banktest
