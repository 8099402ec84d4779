/*
 * Wraps an inner OfficeEngine and sends every call through one private template, pass, which packs
 * the call into a closure, hands it to the virtual invoke, and returns whatever the inner engine
 * produced. The closure writes its result into a local optional that pass reads as soon as invoke
 * returns. So any override of invoke may choose the thread or the moment the call runs, but it
 * must have run it by the time it returns. The wrapper owns the inner engine. After a subclass
 * takes it with releaseInner, no call may be forwarded any more, because pass dereferences inner_
 * without a check.
 */
#pragma once
// An office engine that hands every call on to another one. On its own it only passes calls
// through; subclasses change how a call reaches the inner engine (ThreadedEngine runs each on a
// worker thread) by overriding invoke(). A call added to OfficeEngine gets one line here.
#include "platform/office/engine.h"

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace tv::office {

class ForwardingEngine : public OfficeEngine {
public:
    // Takes ownership of `inner`, which must not be null: no forwarded call checks it before use.
    explicit ForwardingEngine(std::unique_ptr<OfficeEngine> inner) : inner_(std::move(inner)) {}
    // Destroying the wrapper destroys the inner engine with it, unless a subclass has already
    // taken it through releaseInner.
    ~ForwardingEngine() override = default;

    // Hands out the inner engine directly, bypassing invoke, so calls made through this reference
    // skip whatever thread or timing a subclass adds. It is only valid while inner_ still holds
    // the engine.
    OfficeEngine& inner() { return *inner_; }

    Result<> start() override {
        // Every lambda here captures the call's arguments by reference. That holds only because
        // invoke has finished the call before pass returns, while the caller's arguments are still
        // alive.
        return pass([&](OfficeEngine& e) { return e.start(); });
    }
    bool isAlive() override {
        return pass([&](OfficeEngine& e) { return e.isAlive(); });
    }
    Result<> quit() override {
        return pass([&](OfficeEngine& e) { return e.quit(); });
    }
    QList<PresentationId> presentations() override {
        return pass([&](OfficeEngine& e) { return e.presentations(); });
    }
    // Default arguments of a virtual function are taken from the static type at the call site. A
    // caller holding an OfficeEngine pointer gets OfficeEngine's defaults, and these apply only
    // when calling through a ForwardingEngine or a subclass.
    Result<PresentationId> open(const QString& path, const OpenOptions& options = {}) override {
        return pass([&](OfficeEngine& e) { return e.open(path, options); });
    }
    Result<PresentationId> add() override {
        return pass([&](OfficeEngine& e) { return e.add(); });
    }
    Result<> close(PresentationId p) override {
        return pass([&](OfficeEngine& e) { return e.close(p); });
    }
    Result<QString> name(PresentationId p) override {
        return pass([&](OfficeEngine& e) { return e.name(p); });
    }
    Result<QString> fullName(PresentationId p) override {
        return pass([&](OfficeEngine& e) { return e.fullName(p); });
    }
    Result<bool> isSaved(PresentationId p) override {
        return pass([&](OfficeEngine& e) { return e.isSaved(p); });
    }
    Result<bool> isReadOnly(PresentationId p) override {
        return pass([&](OfficeEngine& e) { return e.isReadOnly(p); });
    }
    Result<> save(PresentationId p) override {
        return pass([&](OfficeEngine& e) { return e.save(p); });
    }
    Result<> saveAs(PresentationId p, const QString& path, const SaveOptions& options = {}) override {
        return pass([&](OfficeEngine& e) { return e.saveAs(p, path, options); });
    }
    Result<> saveCopyAs(PresentationId p, const QString& path, const SaveOptions& options = {}) override {
        return pass([&](OfficeEngine& e) { return e.saveCopyAs(p, path, options); });
    }
    Result<QSizeF> slideSize(PresentationId p) override {
        return pass([&](OfficeEngine& e) { return e.slideSize(p); });
    }
    Result<> setSlideSize(PresentationId p, QSizeF points) override {
        return pass([&](OfficeEngine& e) { return e.setSlideSize(p, points); });
    }
    Result<> applyTemplate(PresentationId p, const QString& templatePath) override {
        return pass([&](OfficeEngine& e) { return e.applyTemplate(p, templatePath); });
    }
    Result<> setMasterBackground(PresentationId p, const QColor& colour) override {
        return pass([&](OfficeEngine& e) { return e.setMasterBackground(p, colour); });
    }
    Result<int> slideCount(PresentationId p) override {
        return pass([&](OfficeEngine& e) { return e.slideCount(p); });
    }
    // For example, addSlide(p, 2) through a ForwardingEngine reaches the inner engine as
    // addSlide(p, 2, SlideLayout::Blank), with the layout filled in here before forwarding.
    Result<> addSlide(PresentationId p, int index, SlideLayout layout = SlideLayout::Blank) override {
        return pass([&](OfficeEngine& e) { return e.addSlide(p, index, layout); });
    }
    Result<> deleteSlide(PresentationId p, int index) override {
        return pass([&](OfficeEngine& e) { return e.deleteSlide(p, index); });
    }
    Result<> moveSlides(PresentationId p, int first, int last, int to) override {
        return pass([&](OfficeEngine& e) { return e.moveSlides(p, first, last, to); });
    }
    Result<> copySlides(PresentationId from, int first, int last, PresentationId into, int at) override {
        return pass([&](OfficeEngine& e) { return e.copySlides(from, first, last, into, at); });
    }
    Result<QString> slideName(PresentationId p, int index) override {
        return pass([&](OfficeEngine& e) { return e.slideName(p, index); });
    }
    Result<> setSlideName(PresentationId p, int index, const QString& name) override {
        return pass([&](OfficeEngine& e) { return e.setSlideName(p, index, name); });
    }
    Result<QString> notesText(PresentationId p, int index) override {
        return pass([&](OfficeEngine& e) { return e.notesText(p, index); });
    }
    Result<> setNotesText(PresentationId p, int index, const QString& text) override {
        return pass([&](OfficeEngine& e) { return e.setNotesText(p, index, text); });
    }
    Result<QString> slideTag(PresentationId p, int index, const QString& tagName) override {
        return pass([&](OfficeEngine& e) { return e.slideTag(p, index, tagName); });
    }
    Result<> setSlideTag(PresentationId p, int index, const QString& tagName, const QString& value) override {
        return pass([&](OfficeEngine& e) { return e.setSlideTag(p, index, tagName, value); });
    }
    Result<> deleteSlideTag(PresentationId p, int index, const QString& tagName) override {
        return pass([&](OfficeEngine& e) { return e.deleteSlideTag(p, index, tagName); });
    }
    Result<> setSlideBackground(PresentationId p, int index, const QColor& colour) override {
        return pass([&](OfficeEngine& e) { return e.setSlideBackground(p, index, colour); });
    }
    Result<> exportSlide(PresentationId p, int index, const QString& jpegPath, QSize pixels) override {
        return pass([&](OfficeEngine& e) { return e.exportSlide(p, index, jpegPath, pixels); });
    }
    Pending<QList<bool>> exportSlidesLater(PresentationId p, int first, const QStringList& jpegPaths, QSize pixels,
                                           std::stop_token stop) override {
        // Only the creation of the Pending passes through invoke. The wrapper returns the inner
        // engine's Pending as it is and plays no part in how its work goes on afterwards. The stop
        // token is copied into the inner call like any other argument.
        return pass([&](OfficeEngine& e) { return e.exportSlidesLater(p, first, jpegPaths, pixels, stop); });
    }
    Result<QList<SlideNameAndNotes>> slideNamesAndNotes(PresentationId p) override {
        return pass([&](OfficeEngine& e) { return e.slideNamesAndNotes(p); });
    }
    Result<int> shapeCount(PresentationId p, int slide) override {
        return pass([&](OfficeEngine& e) { return e.shapeCount(p, slide); });
    }
    Result<ShapeInfo> shape(PresentationId p, int slide, int shape) override {
        return pass([&](OfficeEngine& e) { return e.shape(p, slide, shape); });
    }
    Result<QList<ShapeInfo>> shapes(PresentationId p, int slide) override {
        return pass([&](OfficeEngine& e) { return e.shapes(p, slide); });
    }
    Result<> setShapeVisible(PresentationId p, int slide, int shape, bool visible) override {
        return pass([&](OfficeEngine& e) { return e.setShapeVisible(p, slide, shape, visible); });
    }
    Result<> setShapeGeometry(PresentationId p, int slide, int shape, const QRectF& points) override {
        return pass([&](OfficeEngine& e) { return e.setShapeGeometry(p, slide, shape, points); });
    }
    Result<> setShapeText(PresentationId p, int slide, int shape, const QString& text) override {
        return pass([&](OfficeEngine& e) { return e.setShapeText(p, slide, shape, text); });
    }
    Result<> setMediaSource(PresentationId p, int slide, int shape, const QString& path) override {
        return pass([&](OfficeEngine& e) { return e.setMediaSource(p, slide, shape, path); });
    }
    Result<> setClickAction(PresentationId p, int slide, int shape, const ClickAction& action) override {
        return pass([&](OfficeEngine& e) { return e.setClickAction(p, slide, shape, action); });
    }
    Result<int> addPicture(PresentationId p, int slide, const QString& path, const QRectF& points) override {
        return pass([&](OfficeEngine& e) { return e.addPicture(p, slide, path, points); });
    }
    Result<int> addRectangle(PresentationId p, int slide, const QRectF& points, const QColor& fill) override {
        return pass([&](OfficeEngine& e) { return e.addRectangle(p, slide, points, fill); });
    }
    Result<int> addTextBox(PresentationId p, int slide, const QRectF& points, const QString& text) override {
        return pass([&](OfficeEngine& e) { return e.addTextBox(p, slide, points, text); });
    }
    Result<int> addMediaLink(PresentationId p, int slide, const QString& path, const QRectF& points) override {
        return pass([&](OfficeEngine& e) { return e.addMediaLink(p, slide, path, points); });
    }
    Result<QList<MediaShapeLink>> mediaShapes(PresentationId p) override {
        return pass([&](OfficeEngine& e) { return e.mediaShapes(p); });
    }
    // Takes no PresentationId, but passes through invoke all the same, so a subclass handles it
    // like any document call.
    Result<QStringList> exportDocumentPages(const QString& documentPath, const QString& folder, int longSide,
                                            std::stop_token stop) override {
        return pass([&](OfficeEngine& e) { return e.exportDocumentPages(documentPath, folder, longSide, stop); });
    }

protected:
    // Runs one call of the inner engine. The default runs it here and now.
    virtual void invoke(const std::function<void()>& call) { call(); }
    // Gives the inner engine away (for a subclass that destroys it elsewhere).
    std::unique_ptr<OfficeEngine> releaseInner() { return std::move(inner_); }

private:
    // R is what the inner call returns: for slideCount, Result<int>; for exportSlidesLater,
    // Pending<QList<bool>>. It becomes the return type of the forwarding method, so each override
    // only needs its one lambda.
    template <class F>
    auto pass(F&& f) -> decltype(f(std::declval<OfficeEngine&>())) {
        using R = decltype(f(std::declval<OfficeEngine&>()));
        // An optional, so that R needs no default constructor: the value is first built inside the
        // closure, wherever invoke runs it.
        std::optional<R> result;
        // The inner call is made and its result constructed inside the closure, so with a threaded
        // override both happen on the worker. If invoke returned without running the closure, the
        // next line would read an empty optional.
        invoke([&] { result.emplace(f(*inner_)); });
        // Moved out rather than copied, so results that are expensive to copy or can only be moved
        // leave pass without a copy.
        return std::move(*result);
    }

    // Owned here. It is empty only after releaseInner; every forwarded call goes through it.
    std::unique_ptr<OfficeEngine> inner_;
};

}  // namespace tv::office
