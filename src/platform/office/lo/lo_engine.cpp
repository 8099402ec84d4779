// The office engine over a private headless LibreOffice, reached through remote C++ UNO.
//
// How the interface maps onto LibreOffice:
// - Every presentation is a hidden Impress document. LibreOffice keeps at least one slide in every
//   document, so a presentation the callers see as empty holds one stand-in slide (`empty`).
// - Slide names and tags live in the engine's own per-slide records (Doc::slides), kept in step
//   with every structural change made here, and are written into the saved file as one
//   user-defined document property (see slide_records.h) together with hidden shapes and click
//   actions, which the .ppt filter loses or changes.
// - Copying slides between documents goes through the slide sorter's clipboard: the source's
//   master pages get names unique to it first (masters are matched by name on paste), the page
//   sizes are made equal first (a size mismatch makes the paste ask a question, which headless
//   mode cancels), and an insert at the first position needs one more move.
// - The modified flag is the engine's own: LibreOffice does not raise its flag for text set
//   through the API, and raises it for the engine's internal housekeeping.
#include "platform/office/engine_factory.h"
#include "platform/office/lo/office_process.h"
#include "platform/office/lo/uno_context.h"
#include "platform/office/lo/uno_documents.h"
#include "platform/office/lo/uno_util.h"
#include "platform/office/slide_records.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <com/sun/star/awt/Point.hpp>
#include <com/sun/star/container/XNameContainer.hpp>
#include <com/sun/star/script/XLibraryContainer.hpp>
#include <com/sun/star/script/provider/XScript.hpp>
#include <com/sun/star/script/provider/XScriptProvider.hpp>
#include <com/sun/star/script/provider/theMasterScriptProviderFactory.hpp>
#include <com/sun/star/awt/Size.hpp>
#include <com/sun/star/beans/PropertyAttribute.hpp>
#include <com/sun/star/beans/XPropertyContainer.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/beans/XPropertySetInfo.hpp>
#include <com/sun/star/bridge/UnoUrlResolver.hpp>
#include <com/sun/star/bridge/XUnoUrlResolver.hpp>
#include <com/sun/star/connection/NoConnectException.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/document/XDocumentProperties.hpp>
#include <com/sun/star/document/XDocumentPropertiesSupplier.hpp>
#include <com/sun/star/document/XExporter.hpp>
#include <com/sun/star/document/XFilter.hpp>
#include <com/sun/star/drawing/FillStyle.hpp>
#include <com/sun/star/drawing/LineStyle.hpp>
#include <com/sun/star/drawing/XDrawPage.hpp>
#include <com/sun/star/drawing/XDrawPages.hpp>
#include <com/sun/star/drawing/XDrawPagesSupplier.hpp>
#include <com/sun/star/drawing/XMasterPageTarget.hpp>
#include <com/sun/star/drawing/XMasterPagesSupplier.hpp>
#include <com/sun/star/drawing/XShape.hpp>
#include <com/sun/star/drawing/XShapes.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/DispatchHelper.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/frame/XDispatchHelper.hpp>
#include <com/sun/star/frame/XDispatchProvider.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/graphic/GraphicProvider.hpp>
#include <com/sun/star/graphic/XGraphic.hpp>
#include <com/sun/star/graphic/XGraphicProvider.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/presentation/ClickAction.hpp>
#include <com/sun/star/presentation/XPresentationPage.hpp>
#include <com/sun/star/presentation/XPresentationSupplier.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextRange.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <com/sun/star/util/XModifiable.hpp>
#include <com/sun/star/view/XSelectionSupplier.hpp>
#include <cppuhelper/bootstrap.hxx>
#include <rtl/bootstrap.hxx>

#include <array>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <map>
#include <memory>
#include <mutex>
#include <unistd.h>

namespace tv::office::lo {

namespace {

// ---- things every call needs ----------------------------------------------------------------

// An ordinary failure raised inside a call body; caught by run().
struct Failure {
    QString message;
};
[[noreturn]] void fail(const QString& message) { throw Failure{message}; }


const char* filterFor(SaveFormat f) {
    switch (f) {
    case SaveFormat::Ppt: return "MS PowerPoint 97";
    case SaveFormat::Pptx: return "Impress MS PowerPoint 2007 XML";
    case SaveFormat::Odp: return "impress8";
    }
    return "MS PowerPoint 97";
}

// Whether a file's extension names what it holds: such a file is read with LibreOffice's own
// detection (a ".ppt" of an older PowerPoint than 97 has a filter of its own). Working copies and
// companion files ("tmpa7.bmp", ".kv3", ".ppw", ...) carry names that mislead; their filter is
// named from their content.
bool extensionTells(const QString& path) {
    static const QStringList kTelling = {"ppt", "pps", "pot", "pptx", "ppsx", "potx", "odp", "otp", "fodp"};
    return kTelling.contains(QFileInfo(path).suffix().toLower());
}

// LibreOffice's layout numbers (sd's AutoLayout) for the layouts the interface offers.
sal_Int16 autoLayout(SlideLayout l) {
    switch (l) {
    case SlideLayout::Blank: return 20;         // AUTOLAYOUT_NONE
    case SlideLayout::Title: return 0;          // AUTOLAYOUT_TITLE
    case SlideLayout::TitleAndText: return 1;   // AUTOLAYOUT_TITLE_CONTENT
    case SlideLayout::TitleOnly: return 19;     // AUTOLAYOUT_TITLE_ONLY
    }
    return 20;
}

sal_Int32 rgb(const QColor& c) { return sal_Int32((c.red() << 16) | (c.green() << 8) | c.blue()); }

QString messageOf(const css::uno::Exception& e) {
    const QString m = qs(e.Message);
    return m.isEmpty() ? QStringLiteral("the office engine refused the call") : m;
}

// Puts a shape at a rectangle given in points: the size first, then the position.
void place(const Reference<drawing::XShape>& s, const QRectF& points) {
    s->setSize(css::awt::Size(hundredthMmFromPoints(points.width()), hundredthMmFromPoints(points.height())));
    s->setPosition(css::awt::Point(hundredthMmFromPoints(points.x()), hundredthMmFromPoints(points.y())));
}

// The shape's service name, e.g. "com.sun.star.drawing.GraphicObjectShape". getShapeType() is
// marked deprecated in the API, yet it is the one call that names the kind of a shape.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
OUString shapeTypeOf(const Reference<drawing::XShape>& s) { return s->getShapeType(); }

// Office text breaks lines with "\r" or "\r\n"; the program keeps "\n".
QString plainLines(QString text) { return text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace('\r', '\n'); }
#pragma GCC diagnostic pop

// The graphic export filter, made once for a picture size: writes JPEG pictures of pages.
class PageExporter {
public:
    PageExporter(const Reference<css::lang::XMultiComponentFactory>& smgr,
                 const Reference<css::uno::XComponentContext>& ctx, QSize pixels)
        : exporter_(smgr->createInstanceWithContext(OUString("com.sun.star.drawing.GraphicExportFilter"), ctx),
                    UNO_QUERY_THROW),
          filter_(exporter_, UNO_QUERY_THROW),
          filterData_(seq({prop("PixelWidth", Any(sal_Int32(pixels.width()))),
                           prop("PixelHeight", Any(sal_Int32(pixels.height()))), prop("Quality", Any(sal_Int32(90)))})) {}
    // A JPEG of the page at `path`; false when the filter says it failed.
    bool write(const Reference<css::lang::XComponent>& page, const QString& path) {
        exporter_->setSourceDocument(page);
        return filter_->filter(seq({prop("URL", Any(ou(fileUrl(path)))), prop("MediaType", Any(OUString("image/jpeg"))),
                                    prop("FilterData", filterData_)}));
    }

private:
    Reference<css::document::XExporter> exporter_;
    Reference<css::document::XFilter> filter_;
    Any filterData_;
};

// ---- the engine -----------------------------------------------------------------------------

struct SlideMeta {
    QString name;
    QList<SlideTag> tags;
};

struct Doc {
    int id = 0;
    Reference<css::lang::XComponent> comp;
    // The document's page list, asked for once: it stays the live list of the document's pages.
    mutable Reference<drawing::XDrawPages> pageList;
    QString path;  // "" while untitled
    int untitledNumber = 0;
    bool readOnly = false;
    bool modified = false;
    SaveFormat format = SaveFormat::Ppt;
    bool embedFonts = false;
    bool empty = false;      // the one slide LibreOffice holds is a stand-in nobody sees
    bool inSorter = false;   // the slide sorter is the document's current view
    QString masterTag;       // prefix that makes this document's master names unique
    QList<SlideMeta> slides; // one per visible slide
    int revision = 0;        // counts the changes made through the engine (see changed())
    // What the slide script read last, and at which revision: every slide's notes text and the
    // media shapes, shared by slideNamesAndNotes() and mediaShapes() while nothing changed.
    struct Scripted {
        int revision = 0;
        QStringList notes;
        QList<MediaShapeLink> media;
    };
    std::optional<Scripted> scripted;
};

// Every change made through the engine: the document is no longer saved, and what was read of
// it before is stale.
void changed(Doc& d) {
    d.modified = true;
    ++d.revision;
}

class LibreOfficeEngine final : public OfficeEngine {
public:
    explicit LibreOfficeEngine(LibreOfficeSettings s) : settings_(std::move(s)) {
        if (settings_.appPath.isEmpty()) settings_.appPath = QDir::currentPath();
        session_ = QStringLiteral("%1").arg(QRandomGenerator::global()->generate() & 0xFFFFF, 5, 16, QLatin1Char('0'));
    }
    ~LibreOfficeEngine() override { shutdown(5000); }

    Result<> start() override;
    bool isAlive() override;
    Result<> quit() override;
    QList<PresentationId> presentations() override;

    Result<PresentationId> open(const QString& path, const OpenOptions& options) override;
    Result<PresentationId> add() override;
    Result<> close(PresentationId p) override;
    Result<QString> name(PresentationId p) override;
    Result<QString> fullName(PresentationId p) override;
    Result<bool> isSaved(PresentationId p) override;
    Result<bool> isReadOnly(PresentationId p) override;
    Result<> save(PresentationId p) override;
    Result<> saveAs(PresentationId p, const QString& path, const SaveOptions& options) override;
    Result<> saveCopyAs(PresentationId p, const QString& path, const SaveOptions& options) override;
    Result<QSizeF> slideSize(PresentationId p) override;
    Result<> setSlideSize(PresentationId p, QSizeF points) override;
    Result<> applyTemplate(PresentationId p, const QString& templatePath) override;
    Result<> setMasterBackground(PresentationId p, const QColor& colour) override;

    Result<int> slideCount(PresentationId p) override;
    Result<> addSlide(PresentationId p, int index, SlideLayout layout) override;
    Result<> deleteSlide(PresentationId p, int index) override;
    Result<> moveSlides(PresentationId p, int first, int last, int to) override;
    Result<> copySlides(PresentationId from, int first, int last, PresentationId into, int at) override;
    Result<QString> slideName(PresentationId p, int index) override;
    Result<> setSlideName(PresentationId p, int index, const QString& name) override;
    Result<QString> notesText(PresentationId p, int index) override;
    Result<> setNotesText(PresentationId p, int index, const QString& text) override;
    Result<QString> slideTag(PresentationId p, int index, const QString& tagName) override;
    Result<> setSlideTag(PresentationId p, int index, const QString& tagName, const QString& value) override;
    Result<> deleteSlideTag(PresentationId p, int index, const QString& tagName) override;
    Result<> setSlideBackground(PresentationId p, int index, const QColor& colour) override;
    Result<> exportSlide(PresentationId p, int index, const QString& jpegPath, QSize pixels) override;
    // The engine has no thread of its own: the exports run here and now.
    Pending<QList<bool>> exportSlidesLater(PresentationId p, int first, const QStringList& jpegPaths, QSize pixels,
                                           std::stop_token stop) override {
        return exportSlides(p, first, jpegPaths, pixels, stop);
    }
    Result<QList<bool>> exportSlides(PresentationId p, int first, const QStringList& jpegPaths, QSize pixels,
                                     const std::stop_token& stop);
    Result<QList<SlideNameAndNotes>> slideNamesAndNotes(PresentationId p) override;

    Result<int> shapeCount(PresentationId p, int slide) override;
    Result<ShapeInfo> shape(PresentationId p, int slide, int shape) override;
    Result<QList<ShapeInfo>> shapes(PresentationId p, int slide) override;
    Result<> setShapeVisible(PresentationId p, int slide, int shape, bool visible) override;
    Result<> setShapeGeometry(PresentationId p, int slide, int shape, const QRectF& points) override;
    Result<> setShapeText(PresentationId p, int slide, int shape, const QString& text) override;
    Result<> setMediaSource(PresentationId p, int slide, int shape, const QString& path) override;
    Result<> setClickAction(PresentationId p, int slide, int shape, const ClickAction& action) override;
    Result<int> addPicture(PresentationId p, int slide, const QString& path, const QRectF& points) override;
    Result<int> addRectangle(PresentationId p, int slide, const QRectF& points, const QColor& fill) override;
    Result<int> addTextBox(PresentationId p, int slide, const QRectF& points, const QString& text) override;
    Result<int> addMediaLink(PresentationId p, int slide, const QString& path, const QRectF& points) override;
    Result<QList<MediaShapeLink>> mediaShapes(PresentationId p) override;

private:
    // Runs one call: refuses when not running, arms the watchdog, and turns exceptions into
    // results. A dead process, a disposed bridge or a call past its deadline is a lost engine.
    template <class T, class F>
    Result<T> run(F&& body, int timeoutMs = -1);
    void markLost();
    bool bridgeAnswers();
    void shutdown(int waitMs);
    void dropReferences();

    Doc& doc(PresentationId p);
    Reference<drawing::XDrawPages> pages(const Doc& d);
    int loCount(const Doc& d) { return pages(d)->getCount(); }
    // The visible slide count; also keeps the per-slide records in step with the pages should a
    // failed call have left them apart.
    int count(Doc& d) {
        if (d.empty) return 0;
        const int n = loCount(d);
        while (d.slides.size() > n) d.slides.removeLast();
        while (d.slides.size() < n) {
            QStringList taken;
            for (const SlideMeta& m : d.slides) taken << m.name;
            d.slides.append(SlideMeta{newSlideName(taken), {}});
        }
        return n;
    }
    Reference<drawing::XDrawPage> loPage(const Doc& d, int index0);
    Reference<drawing::XDrawPage> slide(Doc& d, int index);  // checked, 1-based
    Reference<drawing::XShape> shapeOf(Doc& d, int slideIndex, int shapeIndex);
    ShapeInfo info(const Reference<drawing::XShape>& shape);
    // A media shape's link as the callers see it: "" for media stored inside the presentation.
    QString mediaLink(const QString& url) const;
    ClickAction clickOf(const Reference<beans::XPropertySet>& ps);
    void setClick(const Reference<beans::XPropertySet>& ps, const ClickAction& a);
    Reference<drawing::XShape> notesShape(Doc& d, int index, bool create);

    Reference<css::lang::XComponent> load(const QString& path, const char* filter, bool hidden, bool readOnly,
                                          bool asTemplate);
    void readRecords(Doc& d);
    void writeRecords(Doc& d);
    void store(Doc& d, const QString& path, SaveFormat format);

    void dispatch(Doc& d, const char* command, const Sequence<beans::PropertyValue>& args = {});
    void toSorter(Doc& d);
    void toNormal(Doc& d);
    void selectPages(Doc& d, int first0, int last0);
    QList<Reference<drawing::XDrawPage>> allPages(const Doc& d);
    void moveLoPages(Doc& d, int first0, int last0, int to0);
    QSize pageSize100(const Doc& d);
    void resizePages(Doc& d, QSize size100, bool scale);
    void uniquifyMasters(Doc& d);
    void pasteCopies(Doc& src, int first0, int last0, Doc& dst, int at0);
    struct PrivateCopy;
    std::unique_ptr<PrivateCopy> sizedCopy(Doc& src, QSize size100);
    Result<int> appendShape(PresentationId p, int slideIndex, const char* service,
                            const std::function<void(const Reference<drawing::XShape>&, Doc&)>& setup);

    LibreOfficeSettings settings_;
    QString session_;
    OfficeProcess process_;
    Watchdog watchdog_;
    bool connected_ = false;
    bool lost_ = false;
    Reference<css::uno::XComponentContext> ctx_;
    Reference<css::lang::XMultiComponentFactory> smgr_;
    Reference<frame::XDesktop2> desktop_;
    Reference<frame::XDispatchHelper> dispatcher_;
    // The Basic function that reads every slide's notes and media shapes inside the office
    // process, in one round trip instead of several a slide; null when the office cannot run it.
    bool slideScriptTried_ = false;
    Reference<css::script::provider::XScript> slideScript_;
    Reference<css::script::provider::XScript> pagesScript_;
    Reference<css::script::provider::XScript> slideScript();
    void warmExport(const QString& folder);
    // The office process's own scratch folder: its profile, its temporary files, the engine's
    // private copies.
    QString officeScratch() const { return settings_.appPath + QStringLiteral("/temp/office"); }
    Reference<css::script::provider::XScript> pagesScript() {
        slideScript();
        return pagesScript_;
    }
    // Runs a script function that answers with an array of string arrays; null when it cannot.
    std::optional<QList<QStringList>> runScript(const Reference<css::script::provider::XScript>& script,
                                                const Sequence<Any>& args);
    // What ReadPages tells of every page, for readRecords().
    struct PageFacts {
        QStringList names;
        QList<int> shapeCounts;
        bool clicksRead = false;
        QHash<int, QList<std::pair<int, QString>>> programClicks;  // slide -> (shape, target)
    };
    std::optional<PageFacts> readPagesByScript(Doc& d, int count, bool clicks);
    // The slide script's reading of the document, run again only after a change; null when the
    // office cannot run it or its answer does not fit.
    const Doc::Scripted* readByScript(Doc& d, int count);
    std::map<int, Doc> docs_;
    int nextId_ = 1;
    int nextUntitled_ = 1;
    int nextPaste_ = 1;
};

// ---- call plumbing --------------------------------------------------------------------------

template <class T, class F>
Result<T> LibreOfficeEngine::run(F&& body, int timeoutMs) {
    if (lost_) return Result<T>::lostEngine(QStringLiteral("the office engine was lost; start it again"));
    if (!connected_) return Result<T>::failure(QStringLiteral("the office engine is not running"));
    if (!process_.running()) {
        markLost();
        return Result<T>::lostEngine(QStringLiteral("the office process has ended"));
    }
    watchdog_.clearFired();
    watchdog_.arm(process_.pid(), timeoutMs > 0 ? timeoutMs : settings_.callTimeoutMs);
    QString error;
    bool disposed = false;
    try {
        Result<T> r = body();
        watchdog_.disarm();
        return r;
    } catch (const Failure& f) {
        error = f.message;
    } catch (const css::lang::DisposedException& e) {
        disposed = true;
        error = messageOf(e);
    } catch (const css::uno::RuntimeException& e) {
        disposed = true;  // a broken bridge shows as a plain runtime exception too: check below
        error = messageOf(e);
    } catch (const css::uno::Exception& e) {
        error = messageOf(e);
    } catch (const std::exception& e) {
        error = QString::fromLocal8Bit(e.what());
    }
    watchdog_.disarm();
    if (watchdog_.fired()) {
        markLost();
        return Result<T>::lostEngine(QStringLiteral("the office engine did not answer in time"));
    }
    if (disposed && (!process_.running() || !bridgeAnswers())) {
        markLost();
        return Result<T>::lostEngine(QStringLiteral("the office engine went away: %1").arg(error));
    }
    return Result<T>::failure(error);
}

bool LibreOfficeEngine::bridgeAnswers() {
    if (!desktop_.is()) return false;
    watchdog_.arm(process_.pid(), 10000);
    bool ok = false;
    try {
        desktop_->getFrames();
        ok = true;
    } catch (...) {
    }
    watchdog_.disarm();
    return ok && !watchdog_.fired() && process_.running();
}

void LibreOfficeEngine::dropReferences() {
    // Proxies of a dead bridge are released locally; nothing here reaches the process.
    try {
        docs_.clear();
        slideScript_.clear();
        pagesScript_.clear();
        slideScriptTried_ = false;
        dispatcher_.clear();
        desktop_.clear();
        smgr_.clear();
        ctx_.clear();
    } catch (...) {
    }
}

void LibreOfficeEngine::markLost() {
    lost_ = true;
    connected_ = false;
    dropReferences();
    process_.kill();
}

void LibreOfficeEngine::shutdown(int waitMs) {
    if (connected_ && process_.running()) {
        watchdog_.arm(process_.pid(), waitMs);
        try {
            for (auto& [id, d] : docs_) closeComponent(d.comp);
            docs_.clear();
            desktop_->terminate();
        } catch (...) {
            // terminate() ends the process while it answers: a disposed bridge is expected here.
        }
        watchdog_.disarm();
        dropReferences();
        process_.waitForExit(waitMs);
    }
    dropReferences();
    process_.kill();
    connected_ = false;
}

Doc& LibreOfficeEngine::doc(PresentationId p) {
    auto it = docs_.find(p.value);
    if (it == docs_.end()) fail(QStringLiteral("no such presentation"));
    return it->second;
}

Reference<drawing::XDrawPages> LibreOfficeEngine::pages(const Doc& d) {
    if (!d.pageList.is()) d.pageList = Reference<drawing::XDrawPagesSupplier>(d.comp, UNO_QUERY_THROW)->getDrawPages();
    return d.pageList;
}

Reference<drawing::XDrawPage> LibreOfficeEngine::loPage(const Doc& d, int index0) {
    return Reference<drawing::XDrawPage>(pages(d)->getByIndex(index0), UNO_QUERY_THROW);
}

Reference<drawing::XDrawPage> LibreOfficeEngine::slide(Doc& d, int index) {
    const int n = count(d);
    if (index < 1 || index > n) fail(QStringLiteral("slide %1 is out of range (1 to %2)").arg(index).arg(n));
    return loPage(d, index - 1);
}

Reference<drawing::XShape> LibreOfficeEngine::shapeOf(Doc& d, int slideIndex, int shapeIndex) {
    Reference<drawing::XDrawPage> page = slide(d, slideIndex);
    const int n = page->getCount();
    if (shapeIndex < 1 || shapeIndex > n)
        fail(QStringLiteral("shape %1 is out of range (1 to %2)").arg(shapeIndex).arg(n));
    return Reference<drawing::XShape>(page->getByIndex(shapeIndex - 1), UNO_QUERY_THROW);
}

// ---- application ----------------------------------------------------------------------------

Result<> LibreOfficeEngine::start() {
    if (connected_ && process_.running()) return {};
    if (connected_ || lost_) {
        dropReferences();
        process_.kill();
        connected_ = false;
    }
    lost_ = false;
    QString error;
    Reference<css::uno::XComponentContext> local = localContext(settings_.programDir, error);
    if (!local.is()) return Result<>::failure(error);
    const QString scratch = officeScratch();
    error = process_.start(settings_.programDir, scratch);
    if (!error.isEmpty()) return Result<>::failure(error);

    const QString url = QStringLiteral("uno:pipe,name=%1;urp;StarOffice.ComponentContext").arg(process_.pipeName());
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(settings_.startTimeoutMs);
    try {
        Reference<css::bridge::XUnoUrlResolver> resolver = css::bridge::UnoUrlResolver::create(local);
        int restarts = 0;
        for (;;) {
            try {
                ctx_.set(resolver->resolve(ou(url)), UNO_QUERY_THROW);
                break;
            } catch (const css::connection::NoConnectException&) {
            }
            if (!process_.running()) {
                if (process_.exitCode() == OfficeProcess::kRestartCode && restarts++ < 3) {
                    if (const QString err = process_.respawn(); !err.isEmpty()) return Result<>::failure(err);
                    continue;
                }
                const int code = process_.exitCode();
                process_.kill();
                return Result<>::failure(QStringLiteral("LibreOffice ended during its start (exit code %1)").arg(code));
            }
            if (std::chrono::steady_clock::now() >= until) {
                process_.kill();
                return Result<>::failure(QStringLiteral("LibreOffice did not answer within %1 s").arg(settings_.startTimeoutMs / 1000));
            }
            usleep(20000);
        }
        watchdog_.arm(process_.pid(), 30000);
        smgr_ = ctx_->getServiceManager();
        desktop_ = frame::Desktop::create(ctx_);
        dispatcher_ = frame::DispatchHelper::create(ctx_);
        watchdog_.disarm();
    } catch (const css::uno::Exception& e) {
        watchdog_.disarm();
        dropReferences();
        process_.kill();
        return Result<>::failure(QStringLiteral("cannot connect to LibreOffice: %1").arg(messageOf(e)));
    }
    connected_ = true;
    // The slide scripts are made ready while the engine starts, not at the first deck it opens;
    // should they fail, the calls read page by page.
    watchdog_.clearFired();  // a watchdog that ended the office before is no news of this one
    watchdog_.arm(process_.pid(), 30000);
    try {
        slideScript();
    } catch (...) {
    }
    warmExport(scratch);
    watchdog_.disarm();
    // The warm-up swallows its own failures, but not an office that died or hung in it (the
    // watchdog ends a hung one): that start failed.
    if (!bridgeAnswers()) {
        dropReferences();
        process_.kill();
        return Result<>::failure(QStringLiteral("LibreOffice ended during its start"));
    }
    return {};
}

// LibreOffice loads its PowerPoint import and its graphic export filter when they are first used.
// A one-slide scratch presentation is written as a PowerPoint file in the program's temp folder,
// read back, its slide exported and the slide scripts run over it, so that cost falls in the
// start, where the user waits for the office anyway, and not on the first deck opened. Both
// files and both documents go at once; a failed warm-up changes nothing but that timing.
void LibreOfficeEngine::warmExport(const QString& folder) {
    const QString deck = QDir(folder).filePath(QStringLiteral("warm-%1.ppt").arg(session_));
    const QString picture = QDir(folder).filePath(QStringLiteral("warm-%1.jpg").arg(session_));
    const auto closeQuietly = [](Reference<css::lang::XComponent>& c) {
        try {
            if (c.is()) closeComponent(c);
        } catch (...) {
        }
        c.clear();
    };
    Reference<css::lang::XComponent> comp;
    try {
        Reference<frame::XComponentLoader> loader(desktop_, UNO_QUERY_THROW);
        comp = loader->loadComponentFromURL(OUString("private:factory/simpress"), OUString("_blank"), 0,
                                            seq({prop("Hidden", Any(true))}));
        if (comp.is()) {
            Reference<frame::XStorable>(comp, UNO_QUERY_THROW)
                ->storeToURL(ou(fileUrl(deck)), seq({prop("FilterName", Any(OUString("MS PowerPoint 97")))}));
            closeQuietly(comp);
            comp = load(deck, "MS PowerPoint 97", true, true, false);
        }
        if (comp.is()) {
            Reference<css::lang::XComponent> page(
                Reference<drawing::XDrawPagesSupplier>(comp, UNO_QUERY_THROW)->getDrawPages()->getByIndex(0), UNO_QUERY_THROW);
            // Only the filter's loading counts here.
            (void)PageExporter(smgr_, ctx_, QSize(64, 48)).write(page, picture);
            // So does the slide scripts' first run, which compiles them.
            const Any document(comp);
            (void)runScript(pagesScript(), Sequence<Any>(std::array<Any, 2>{document, Any(true)}.data(), 2));
            (void)runScript(slideScript(), Sequence<Any>(&document, 1));
        }
    } catch (...) {
    }
    closeQuietly(comp);
    QFile::remove(picture);
    QFile::remove(deck);
}

bool LibreOfficeEngine::isAlive() {
    return connected_ && !lost_ && process_.running() && bridgeAnswers();
}

Result<> LibreOfficeEngine::quit() {
    shutdown(15000);
    lost_ = false;
    return {};
}

QList<PresentationId> LibreOfficeEngine::presentations() {
    QList<PresentationId> out;
    if (!connected_ || lost_) return out;
    for (const auto& [id, d] : docs_) out.append(PresentationId{id});
    return out;
}

// ---- loading and saving ---------------------------------------------------------------------

Reference<css::lang::XComponent> LibreOfficeEngine::load(const QString& path, const char* filter, bool hidden,
                                                         bool readOnly, bool asTemplate) {
    Reference<css::lang::XComponent> c = loadDocument(
        desktop_, path, hidden, filter, {prop("ReadOnly", Any(readOnly)), prop("AsTemplate", Any(asTemplate))});
    if (!c.is()) fail(QStringLiteral("cannot open %1").arg(path));
    if (!Reference<pres::XPresentationSupplier>(c, UNO_QUERY).is() || !Reference<drawing::XDrawPagesSupplier>(c, UNO_QUERY).is()) {
        closeComponent(c);
        fail(QStringLiteral("%1 is not a presentation").arg(path));
    }
    return c;
}

Result<PresentationId> LibreOfficeEngine::open(const QString& rawPath, const OpenOptions& options) {
    return run<PresentationId>([&]() -> Result<PresentationId> {
        const QString path = absolutePath(rawPath);
        if (!QFileInfo(path).isFile()) fail(QStringLiteral("cannot open %1: no such file").arg(path));
        const SniffedFile s = sniffPresentation(path);
        // An empty file would open as a new presentation: it is refused like other non-decks.
        const bool detect = extensionTells(path) && QFileInfo(path).size() > 0;
        if (!s.filter && !detect) fail(QStringLiteral("cannot open %1: not a presentation file").arg(path));
        Doc d;
        d.comp = load(path, detect ? nullptr : s.filter, true, options.readOnly, options.untitled);
        d.id = nextId_++;
        if (options.untitled)
            d.untitledNumber = nextUntitled_++;
        else
            d.path = path;
        d.readOnly = options.readOnly;
        d.format = s.format;
        d.masterTag = QStringLiteral("tv%1-%2#").arg(session_).arg(d.id);
        try {
            readRecords(d);
        } catch (...) {
            closeComponent(d.comp);
            throw;
        }
        d.modified = false;
        const int id = d.id;
        docs_.emplace(id, std::move(d));
        return PresentationId{id};
    });
}

Result<PresentationId> LibreOfficeEngine::add() {
    return run<PresentationId>([&]() -> Result<PresentationId> {
        Reference<frame::XComponentLoader> loader(desktop_, UNO_QUERY_THROW);
        Doc d;
        d.comp = loader->loadComponentFromURL(OUString("private:factory/simpress"), OUString("_blank"), 0,
                                              seq({prop("Hidden", Any(true))}));
        if (!d.comp.is()) fail(QStringLiteral("cannot create a presentation"));
        d.id = nextId_++;
        d.untitledNumber = nextUntitled_++;
        d.masterTag = QStringLiteral("tv%1-%2#").arg(session_).arg(d.id);
        d.empty = true;  // the new document's one slide stands in for "no slides"
        const int id = d.id;
        docs_.emplace(id, std::move(d));
        return PresentationId{id};
    });
}

Result<> LibreOfficeEngine::close(PresentationId p) {
    return run<void>([&]() -> Result<> {
        Doc& d = doc(p);
        Reference<css::lang::XComponent> c = d.comp;
        docs_.erase(p.value);
        closeComponent(c);
        return {};
    });
}

Result<QString> LibreOfficeEngine::name(PresentationId p) {
    return run<QString>([&]() -> Result<QString> {
        const Doc& d = doc(p);
        if (d.path.isEmpty()) return QStringLiteral("Presentation%1").arg(d.untitledNumber);
        return QFileInfo(d.path).fileName();
    });
}

Result<QString> LibreOfficeEngine::fullName(PresentationId p) {
    return run<QString>([&]() -> Result<QString> {
        const Doc& d = doc(p);
        if (d.path.isEmpty()) return QStringLiteral("Presentation%1").arg(d.untitledNumber);
        return d.path;
    });
}

Result<bool> LibreOfficeEngine::isSaved(PresentationId p) {
    return run<bool>([&]() -> Result<bool> { return !doc(p).modified; });
}

Result<bool> LibreOfficeEngine::isReadOnly(PresentationId p) {
    return run<bool>([&]() -> Result<bool> {
        const Doc& d = doc(p);
        return d.readOnly || (!d.path.isEmpty() && !QFileInfo(d.path).isWritable());
    });
}

void LibreOfficeEngine::readRecords(Doc& d) {
    const int n = loCount(d);
    d.slides.clear();
    std::optional<DeckRecords> records;
    Reference<css::document::XDocumentPropertiesSupplier> dps(d.comp, UNO_QUERY);
    if (dps.is()) {
        Reference<beans::XPropertySet> user(dps->getDocumentProperties()->getUserDefinedProperties(), UNO_QUERY);
        const OUString key = OUString::createFromAscii(kRecordsProperty);
        if (user.is() && user->getPropertySetInfo()->hasPropertyByName(key)) {
            OUString text;
            if (user->getPropertyValue(key) >>= text) records = decodeRecords(qs(text));
        }
    }
    if (records && records->empty && n == 1) {
        d.empty = true;
        return;
    }
    const bool useRecords = records && records->slides.size() == n;
    // Every page's name and shape count (and, for a .ppt without records of ours, the shapes
    // whose click runs a program) in one run inside the office; page by page should it fail.
    const std::optional<PageFacts> facts = readPagesByScript(d, n, d.format == SaveFormat::Ppt && !useRecords);
    QStringList taken;
    for (int i = 0; i < n; ++i) {
        SlideMeta m;
        Reference<drawing::XDrawPage> page;  // asked for only when a page needs more than the facts
        const auto pageAt = [&] {
            if (!page.is()) page = loPage(d, i);
            return page;
        };
        const SlideRecord* r = useRecords ? &records->slides[i] : nullptr;
        if (r) {
            m.name = r->name;
            m.tags = r->tags;
        } else {
            // A name the document itself holds (an .odp keeps them); LibreOffice's automatic
            // "pageN" names are no names.
            QString own;
            if (facts) own = facts->names[i];
            else if (Reference<css::container::XNamed> named{pageAt(), UNO_QUERY}; named.is()) own = qs(named->getName());
            static const QRegularExpression automatic(QStringLiteral("^page\\d+$"));
            if (!automatic.match(own).hasMatch()) m.name = own;
        }
        m.name = uniqueSlideName(m.name, taken);
        taken << m.name;
        d.slides.append(m);

        const int shapes = facts ? facts->shapeCounts[i] : int(pageAt()->getCount());
        if (r && r->shapeCount == shapes) {
            for (int h : r->hiddenShapes)
                if (h <= shapes)
                    Reference<beans::XPropertySet>(pageAt()->getByIndex(h - 1), UNO_QUERY_THROW)->setPropertyValue(OUString("Visible"), Any(false));
            for (const auto& [s, action] : r->clicks)
                if (s <= shapes) setClick(Reference<beans::XPropertySet>(pageAt()->getByIndex(s - 1), UNO_QUERY_THROW), action);
        } else if (d.format == SaveFormat::Ppt) {
            // No records of ours: the .ppt filter reads a hyperlink click action back as "run
            // program", which the next .ppt save drops. Set it back to a hyperlink.
            if (facts && facts->clicksRead) {
                for (const auto& [s, target] : facts->programClicks.value(i + 1))
                    if (s >= 1 && s <= shapes && looksLikeHyperlinkTarget(target))
                        Reference<beans::XPropertySet>(pageAt()->getByIndex(s - 1), UNO_QUERY_THROW)
                            ->setPropertyValue(OUString("OnClick"), Any(pres::ClickAction_DOCUMENT));
                continue;
            }
            for (int s = 0; s < shapes; ++s) {
                Reference<beans::XPropertySet> ps(pageAt()->getByIndex(s), UNO_QUERY);
                if (!ps.is() || !ps->getPropertySetInfo()->hasPropertyByName(OUString("OnClick"))) continue;
                pres::ClickAction a = pres::ClickAction_NONE;
                ps->getPropertyValue(OUString("OnClick")) >>= a;
                OUString target;
                ps->getPropertyValue(OUString("Bookmark")) >>= target;
                if (a == pres::ClickAction_PROGRAM && looksLikeHyperlinkTarget(qs(target)))
                    ps->setPropertyValue(OUString("OnClick"), Any(pres::ClickAction_DOCUMENT));
            }
        }
    }
}

void LibreOfficeEngine::writeRecords(Doc& d) {
    DeckRecords records;
    records.empty = d.empty;
    if (!d.empty) {
        const int n = loCount(d);
        for (int i = 0; i < n; ++i) {
            Reference<drawing::XDrawPage> page = loPage(d, i);
            SlideRecord r;
            r.name = d.slides.value(i).name;
            r.tags = d.slides.value(i).tags;
            r.shapeCount = page->getCount();
            for (int s = 0; s < r.shapeCount; ++s) {
                Reference<beans::XPropertySet> ps(page->getByIndex(s), UNO_QUERY);
                if (!ps.is()) continue;
                Reference<beans::XPropertySetInfo> psi = ps->getPropertySetInfo();
                bool visible = true;
                if (psi->hasPropertyByName(OUString("Visible"))) ps->getPropertyValue(OUString("Visible")) >>= visible;
                if (!visible) r.hiddenShapes.append(s + 1);
                if (psi->hasPropertyByName(OUString("OnClick"))) {
                    const ClickAction a = clickOf(ps);
                    if (a.kind != ClickKind::None) r.clicks.append({s + 1, a});
                }
            }
            records.slides.append(r);
        }
    }
    Reference<css::document::XDocumentPropertiesSupplier> dps(d.comp, UNO_QUERY_THROW);
    Reference<beans::XPropertyContainer> container = dps->getDocumentProperties()->getUserDefinedProperties();
    Reference<beans::XPropertySet> user(container, UNO_QUERY_THROW);
    const OUString key = OUString::createFromAscii(kRecordsProperty);
    const Any value(ou(encodeRecords(records)));
    if (user->getPropertySetInfo()->hasPropertyByName(key))
        user->setPropertyValue(key, value);
    else
        container->addProperty(key, beans::PropertyAttribute::REMOVABLE, value);
}

// The temporary file a save writes first: ".<name>.<8 hex digits>.tmp" beside the target, with
// the name cut short where the whole would pass the 255 bytes a file name may have (a name the
// folder takes must also take its save).
QString temporaryNameBeside(const QFileInfo& target) {
    constexpr qsizetype kMaxNameBytes = 255;
    const QString tail =
        QStringLiteral(".%1.tmp").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    QString stem = target.fileName();
    while (!stem.isEmpty() && QFile::encodeName(QLatin1Char('.') + stem + tail).size() > kMaxNameBytes) {
        stem.chop(1);
        if (!stem.isEmpty() && stem.back().isHighSurrogate()) stem.chop(1);
    }
    return target.dir().filePath(QLatin1Char('.') + stem + tail);
}

// Writes the document to `path` through a temporary file beside it, renamed over the target
// only when the whole write succeeded, so a failed save never damages the file that was there.
void LibreOfficeEngine::store(Doc& d, const QString& rawPath, SaveFormat format) {
    const QString path = absolutePath(rawPath);
    const QFileInfo target(path);
    if (!target.dir().exists()) fail(QStringLiteral("cannot save %1: the folder does not exist").arg(path));
    writeRecords(d);
    const QString temp = temporaryNameBeside(target);
    Reference<frame::XStorable> storable(d.comp, UNO_QUERY_THROW);
    try {
        storable->storeToURL(ou(fileUrl(temp)), seq({prop("FilterName", Any(OUString::createFromAscii(filterFor(format)))),
                                                     prop("Overwrite", Any(true))}));
    } catch (...) {
        QFile::remove(temp);
        throw;
    }
    if (QFileInfo(temp).size() <= 0) {
        QFile::remove(temp);
        fail(QStringLiteral("cannot save %1: nothing was written").arg(path));
    }
    if (target.exists()) QFile::setPermissions(temp, QFile::permissions(path));  // keep the file's access rights
    if (::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData()) != 0) {
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(temp);
        fail(QStringLiteral("cannot save %1: %2").arg(path, why));
    }
}

Result<> LibreOfficeEngine::save(PresentationId p) {
    return run<void>([&]() -> Result<> {
        Doc& d = doc(p);
        if (d.path.isEmpty()) fail(QStringLiteral("the presentation has no file name yet"));
        if (d.readOnly) fail(QStringLiteral("the presentation is read-only"));
        store(d, d.path, d.format);
        d.modified = false;
        return {};
    });
}

Result<> LibreOfficeEngine::saveAs(PresentationId p, const QString& path, const SaveOptions& options) {
    return run<void>([&]() -> Result<> {
        Doc& d = doc(p);
        store(d, path, options.format);
        d.path = absolutePath(path);
        d.format = options.format;
        d.embedFonts = options.embedTrueTypeFonts;
        d.readOnly = false;
        d.modified = false;
        return {};
    });
}

Result<> LibreOfficeEngine::saveCopyAs(PresentationId p, const QString& path, const SaveOptions& options) {
    return run<void>([&]() -> Result<> {
        store(doc(p), path, options.format);
        return {};
    });
}

// ---- page size, masters, templates ----------------------------------------------------------

QSize LibreOfficeEngine::pageSize100(const Doc& d) {
    Reference<beans::XPropertySet> ps(loPage(d, 0), UNO_QUERY_THROW);
    sal_Int32 w = 0, h = 0;
    ps->getPropertyValue(OUString("Width")) >>= w;
    ps->getPropertyValue(OUString("Height")) >>= h;
    return QSize(w, h);
}

// `scale`: the objects on the slides are scaled with the page, as a page setup change does;
// else only the page size changes.
void LibreOfficeEngine::resizePages(Doc& d, QSize size100, bool scale) {
    if (scale) {
        toNormal(d);
        dispatch(d, ".uno:AttributePageSize",
                 seq({prop("AttributePageSize.Width", Any(sal_Int32(size100.width()))),
                      prop("AttributePageSize.Height", Any(sal_Int32(size100.height())))}));
    }
    if (pageSize100(d) != size100) {
        Reference<beans::XPropertySet> ps(loPage(d, 0), UNO_QUERY_THROW);
        ps->setPropertyValue(OUString("Width"), Any(sal_Int32(size100.width())));
        ps->setPropertyValue(OUString("Height"), Any(sal_Int32(size100.height())));
    }
    if (pageSize100(d) != size100) fail(QStringLiteral("the slide size cannot be changed"));
}

Result<QSizeF> LibreOfficeEngine::slideSize(PresentationId p) {
    return run<QSizeF>([&]() -> Result<QSizeF> {
        const QSize s = pageSize100(doc(p));
        return QSizeF(pointsFrom100thMm(s.width()), pointsFrom100thMm(s.height()));
    });
}

Result<> LibreOfficeEngine::setSlideSize(PresentationId p, QSizeF points) {
    return run<void>([&]() -> Result<> {
        if (!(points.width() >= 1 && points.height() >= 1)) fail(QStringLiteral("invalid slide size"));
        Doc& d = doc(p);
        const QSize want(hundredthMmFromPoints(points.width()), hundredthMmFromPoints(points.height()));
        if (pageSize100(d) != want) {
            // The page only: shapes keep their positions and sizes, as the interface says.
            resizePages(d, want, false);
            changed(d);
        }
        return {};
    });
}

void LibreOfficeEngine::uniquifyMasters(Doc& d) {
    static const QRegularExpression ours(QStringLiteral("^(tv[0-9a-f]+-\\d+#)+"));
    Reference<drawing::XMasterPagesSupplier> mps(d.comp, UNO_QUERY_THROW);
    Reference<drawing::XDrawPages> masters = mps->getMasterPages();
    const int n = masters->getCount();
    for (int i = 0; i < n; ++i) {
        Reference<css::container::XNamed> named(masters->getByIndex(i), UNO_QUERY_THROW);
        const QString current = qs(named->getName());
        if (current.startsWith(d.masterTag)) continue;
        QString base = current;
        base.remove(ours);
        named->setName(ou(d.masterTag + base));
    }
}

Result<> LibreOfficeEngine::setMasterBackground(PresentationId p, const QColor& colour) {
    return run<void>([&]() -> Result<> {
        Doc& d = doc(p);
        Reference<css::lang::XMultiServiceFactory> factory(d.comp, UNO_QUERY_THROW);
        Reference<drawing::XDrawPages> masters = Reference<drawing::XMasterPagesSupplier>(d.comp, UNO_QUERY_THROW)->getMasterPages();
        for (int i = 0; i < masters->getCount(); ++i) {
            Reference<beans::XPropertySet> bg(factory->createInstance(OUString("com.sun.star.drawing.Background")), UNO_QUERY_THROW);
            bg->setPropertyValue(OUString("FillStyle"), Any(drawing::FillStyle_SOLID));
            bg->setPropertyValue(OUString("FillColor"), Any(rgb(colour)));
            Reference<beans::XPropertySet>(masters->getByIndex(i), UNO_QUERY_THROW)->setPropertyValue(OUString("Background"), Any(bg));
        }
        changed(d);
        return {};
    });
}

Result<> LibreOfficeEngine::applyTemplate(PresentationId p, const QString& rawPath) {
    return run<void>([&]() -> Result<> {
        Doc& d = doc(p);
        const QString path = absolutePath(rawPath);
        // Read as an opening reads it: by LibreOffice's own detection where the extension tells
        // (a PowerPoint 95 deck has a filter of its own), by its content where it misleads.
        const SniffedFile s = sniffPresentation(path);
        const bool detect = extensionTells(path) && QFileInfo(path).size() > 0;
        if (!QFileInfo(path).isFile() || (!s.filter && !detect))
            fail(QStringLiteral("cannot open the template %1").arg(path));
        // The template's design arrives with a copy of its first slide; every slide then takes
        // its master, and the copy and the masters no slide uses any more go again.
        Doc t;
        t.comp = load(path, detect ? nullptr : s.filter, true, true, false);  // read only: templates may sit in read-only folders
        t.id = -1;
        t.masterTag = QStringLiteral("tv%1-t%2#").arg(session_).arg(nextId_++);
        struct Closer {
            Reference<css::lang::XComponent> c;
            ~Closer() {
                try {
                    closeComponent(c);
                } catch (...) {
                }
            }
        } closer{t.comp};

        const int before = loCount(d);
        pasteCopies(t, 0, 0, d, before);  // after the last LibreOffice page
        if (loCount(d) != before + 1) fail(QStringLiteral("the template could not be applied"));
        Reference<drawing::XDrawPage> carrier = loPage(d, before);
        Reference<drawing::XDrawPage> master = Reference<drawing::XMasterPageTarget>(carrier, UNO_QUERY_THROW)->getMasterPage();
        for (int i = 0; i < before; ++i)
            Reference<drawing::XMasterPageTarget>(loPage(d, i), UNO_QUERY_THROW)->setMasterPage(master);
        // A slide given another master keeps drawing the old background until its layout is
        // set again, which ties it to the new master's styles.
        for (int i = 0; i < before; ++i) {
            Reference<beans::XPropertySet> ps(loPage(d, i), UNO_QUERY_THROW);
            ps->setPropertyValue(OUString("Layout"), ps->getPropertyValue(OUString("Layout")));
        }
        pages(d)->remove(carrier);
        // Masters no slide uses any more go (compared by name: the bridge may hand out more than
        // one proxy for a page).
        const OUString keep = Reference<css::container::XNamed>(master, UNO_QUERY_THROW)->getName();
        Reference<drawing::XDrawPages> masters = Reference<drawing::XMasterPagesSupplier>(d.comp, UNO_QUERY_THROW)->getMasterPages();
        for (int i = masters->getCount() - 1; i >= 0; --i) {
            Reference<drawing::XDrawPage> m(masters->getByIndex(i), UNO_QUERY_THROW);
            if (Reference<css::container::XNamed>(m, UNO_QUERY_THROW)->getName() != keep) masters->remove(m);
        }
        changed(d);
        return {};
    }, settings_.callTimeoutMs);
}

// ---- the slide sorter -----------------------------------------------------------------------

void LibreOfficeEngine::dispatch(Doc& d, const char* command, const Sequence<beans::PropertyValue>& args) {
    Reference<frame::XController> controller = Reference<frame::XModel>(d.comp, UNO_QUERY_THROW)->getCurrentController();
    if (!controller.is()) fail(QStringLiteral("the presentation has no view"));
    Reference<frame::XDispatchProvider> provider(controller->getFrame(), UNO_QUERY_THROW);
    dispatcher_->executeDispatch(provider, OUString::createFromAscii(command), OUString(""), 0, args);
}

void LibreOfficeEngine::toSorter(Doc& d) {
    if (d.inSorter) return;
    dispatch(d, ".uno:DiaMode");
    d.inSorter = true;
}

void LibreOfficeEngine::toNormal(Doc& d) {
    if (!d.inSorter) return;
    dispatch(d, ".uno:NormalMultiPaneGUI");
    d.inSorter = false;
}

QList<Reference<drawing::XDrawPage>> LibreOfficeEngine::allPages(const Doc& d) {
    Reference<drawing::XDrawPages> all = pages(d);
    QList<Reference<drawing::XDrawPage>> out;
    const int n = all->getCount();
    for (int i = 0; i < n; ++i) out.append(Reference<drawing::XDrawPage>(all->getByIndex(i), UNO_QUERY_THROW));
    return out;
}

// Impress carries out a change of view (to the slide sorter) later, in its own event loop; a
// selection made before that lands in the old view. So the selection is read back and made
// again until the sorter holds it. (Asking Impress to run its queued view changes from here
// deadlocks it.)
void LibreOfficeEngine::selectPages(Doc& d, int first0, int last0) {
    Sequence<Reference<drawing::XDrawPage>> selection(last0 - first0 + 1);
    auto* out = selection.getArray();
    for (int i = first0; i <= last0; ++i) out[i - first0] = loPage(d, i);
    for (int attempt = 0; attempt < 400; ++attempt) {
        Reference<css::view::XSelectionSupplier> sel(
            Reference<frame::XModel>(d.comp, UNO_QUERY_THROW)->getCurrentController(), UNO_QUERY_THROW);
        sel->select(Any(selection));
        Sequence<Reference<css::uno::XInterface>> got;
        if ((sel->getSelection() >>= got) && got.getLength() == selection.getLength()) {
            bool same = true;
            for (sal_Int32 i = 0; i < got.getLength() && same; ++i) same = got[i] == selection[i];
            if (same) return;
        }
        usleep(5000);
    }
    fail(QStringLiteral("the slides cannot be selected"));
}

// Moves LibreOffice pages first0..last0 so that first0 ends up at to0 (0-based, counted after
// the move), and checks the result page by page.
void LibreOfficeEngine::moveLoPages(Doc& d, int first0, int last0, int to0) {
    if (to0 == first0) return;
    const int len = last0 - first0 + 1;
    QList<Reference<drawing::XDrawPage>> want = allPages(d);
    const QList<Reference<drawing::XDrawPage>> moved = want.mid(first0, len);
    want.remove(first0, len);
    for (int i = 0; i < len; ++i) want.insert(to0 + i, moved[i]);
    const int n = int(want.size());
    toSorter(d);
    selectPages(d, first0, last0);
    if (to0 == 0) {
        dispatch(d, ".uno:MovePageFirst");
    } else if (to0 == n - len) {
        dispatch(d, ".uno:MovePageLast");
    } else {
        const char* step = to0 < first0 ? ".uno:MovePageUp" : ".uno:MovePageDown";
        for (int i = 0; i < std::abs(to0 - first0); ++i) dispatch(d, step);
    }
    if (allPages(d) != want) fail(QStringLiteral("the slides could not be moved"));
}

// Pastes copies of LibreOffice pages first0..last0 of `src` into `dst` so that the first copy
// becomes page at0 of `dst` (0-based). Leaves `src` as it was.
// A private copy of a presentation for the engine's own use: loaded from a scratch file, as an
// untitled document nobody else sees, closed (and its file removed) when it goes out of scope.
struct LibreOfficeEngine::PrivateCopy {
    Doc doc;
    QString file;
    ~PrivateCopy() {
        try {
            closeComponent(doc.comp);
        } catch (...) {
        }
        if (!file.isEmpty()) QFile::remove(file);
    }
};

// The source of a paste at the target's page size. The user's presentation is never resized in
// place: a read-only one refuses the scaled resize (its shapes would keep their old places), and
// a resize there and back is a change to a document the engine did not make. Instead the slides
// come from a private copy at the right size, which goes as soon as the paste is done.
std::unique_ptr<LibreOfficeEngine::PrivateCopy> LibreOfficeEngine::sizedCopy(Doc& src, QSize size100) {
    const QString folder = officeScratch();
    QDir().mkpath(folder);
    auto copy = std::make_unique<PrivateCopy>();
    const QString base = QStringLiteral("%1/paste-%2-%3").arg(folder, session_).arg(nextPaste_++);
    const char* filter = nullptr;
    if (!src.path.isEmpty() && !src.modified) {
        // The file as it is: a plain copy of its bytes, read the way the original was.
        copy->file = base + QStringLiteral(".") + QFileInfo(src.path).suffix();
        QFile::remove(copy->file);
        if (!QFile::copy(src.path, copy->file)) fail(QStringLiteral("cannot copy %1 for the paste").arg(src.path));
        filter = extensionTells(src.path) ? nullptr : sniffPresentation(copy->file).filter;
    } else {
        // Changes not on file (or no file at all): the document as it stands now.
        copy->file = base + QStringLiteral(".odp");
        Reference<frame::XStorable>(src.comp, UNO_QUERY_THROW)
            ->storeToURL(ou(fileUrl(copy->file)),
                         seq({prop("FilterName", Any(OUString("impress8"))), prop("Overwrite", Any(true))}));
        filter = "impress8";
    }
    copy->doc.comp = load(copy->file, filter, true, false, true);
    copy->doc.id = -1;
    copy->doc.masterTag = src.masterTag;  // the same masters as the source's, so copies share them
    if (loCount(copy->doc) != loCount(src)) fail(QStringLiteral("the copy for the paste does not match its source"));
    resizePages(copy->doc, size100, true);
    return copy;
}

void LibreOfficeEngine::pasteCopies(Doc& source, int first0, int last0, Doc& dst, int at0) {
    const int n = last0 - first0 + 1;
    const QSize dstSize = pageSize100(dst);
    // Pages of another size make the paste ask whether to scale, which headless cancels: the
    // sizes are matched first. The engine's own documents (a template) are resized in place.
    std::unique_ptr<PrivateCopy> copy;
    if (pageSize100(source) != dstSize) {
        if (source.id < 0)
            resizePages(source, dstSize, true);
        else
            copy = sizedCopy(source, dstSize);
    }
    Doc& src = copy ? copy->doc : source;
    uniquifyMasters(src);

    toSorter(src);
    selectPages(src, first0, last0);
    dispatch(src, ".uno:Copy");

    const QList<Reference<drawing::XDrawPage>> before = allPages(dst);
    toSorter(dst);
    // A paste lands after the last selected slide.
    const int after0 = std::max(at0 - 1, 0);
    selectPages(dst, after0, after0);
    dispatch(dst, ".uno:Paste");
    const QList<Reference<drawing::XDrawPage>> now = allPages(dst);
    if (now.size() != before.size() + n) fail(QStringLiteral("the slides could not be pasted"));
    // Find the pasted block; the old pages must be in their old order around it.
    int block = -1;
    for (int i = 0; i < now.size() && block < 0; ++i)
        if (!before.contains(now[i])) block = i;
    if (block < 0 || block + n > now.size()) fail(QStringLiteral("the slides were not pasted as one block"));
    QList<Reference<drawing::XDrawPage>> rest = now;
    rest.remove(block, n);
    if (rest != before) fail(QStringLiteral("the slides were not pasted as one block"));
    for (int i = block; i < block + n; ++i)
        if (before.contains(now[i])) fail(QStringLiteral("the slides were not pasted as one block"));
    // Normally after the selected page; at the very start one more move is needed.
    if (block != at0) moveLoPages(dst, block, block + n - 1, at0);
}

// ---- slides ---------------------------------------------------------------------------------

Result<int> LibreOfficeEngine::slideCount(PresentationId p) {
    return run<int>([&]() -> Result<int> { return count(doc(p)); });
}

Result<> LibreOfficeEngine::addSlide(PresentationId p, int index, SlideLayout layout) {
    return run<void>([&]() -> Result<> {
        Doc& d = doc(p);
        const int n = count(d);
        if (index < 1 || index > n + 1)
            fail(QStringLiteral("slide position %1 is out of range (1 to %2)").arg(index).arg(n + 1));
        QStringList taken;
        for (const SlideMeta& m : d.slides) taken << m.name;
        Reference<drawing::XDrawPages> all = pages(d);
        Reference<drawing::XDrawPage> page;
        if (d.empty) {
            // A fresh page replaces the stand-in, so nothing of what it held comes back.
            Reference<drawing::XDrawPage> standIn = loPage(d, 0);
            page = all->insertNewByIndex(0);
            all->remove(standIn);
            d.empty = false;
        } else {
            page = all->insertNewByIndex(std::max(index - 2, 0));  // inserted after that page
            if (index == 1) moveLoPages(d, 1, 1, 0);
        }
        if (loPage(d, index - 1) != page) fail(QStringLiteral("the slide could not be placed"));
        Reference<beans::XPropertySet>(page, UNO_QUERY_THROW)->setPropertyValue(OUString("Layout"), Any(autoLayout(layout)));
        d.slides.insert(index - 1, SlideMeta{newSlideName(taken), {}});
        changed(d);
        return {};
    });
}

Result<> LibreOfficeEngine::deleteSlide(PresentationId p, int index) {
    return run<void>([&]() -> Result<> {
        Doc& d = doc(p);
        Reference<drawing::XDrawPage> page = slide(d, index);
        Reference<drawing::XDrawPages> all = pages(d);
        if (loCount(d) == 1) {
            // LibreOffice keeps one page: a fresh blank one stands in for "no slides".
            Reference<drawing::XDrawPage> standIn = all->insertNewByIndex(0);
            Reference<beans::XPropertySet>(standIn, UNO_QUERY_THROW)->setPropertyValue(OUString("Layout"), Any(sal_Int16(20)));
            all->remove(page);
            if (loCount(d) != 1) fail(QStringLiteral("the slide could not be deleted"));
            d.empty = true;
        } else {
            const int before = loCount(d);
            all->remove(page);
            if (loCount(d) != before - 1) fail(QStringLiteral("the slide could not be deleted"));
        }
        d.slides.removeAt(index - 1);
        changed(d);
        return {};
    });
}

Result<> LibreOfficeEngine::moveSlides(PresentationId p, int first, int last, int to) {
    return run<void>([&]() -> Result<> {
        Doc& d = doc(p);
        const int n = count(d);
        if (first < 1 || last < first || last > n)
            fail(QStringLiteral("slides %1 to %2 are out of range (1 to %3)").arg(first).arg(last).arg(n));
        const int len = last - first + 1;
        if (to < 1 || to > n - len + 1)
            fail(QStringLiteral("slide position %1 is out of range (1 to %2)").arg(to).arg(n - len + 1));
        if (to == first) return {};
        moveLoPages(d, first - 1, last - 1, to - 1);
        const QList<SlideMeta> moved = d.slides.mid(first - 1, len);
        d.slides.remove(first - 1, len);
        for (int i = 0; i < len; ++i) d.slides.insert(to - 1 + i, moved[i]);
        changed(d);
        return {};
    });
}

Result<> LibreOfficeEngine::copySlides(PresentationId from, int first, int last, PresentationId into, int at) {
    return run<void>([&]() -> Result<> {
        Doc& src = doc(from);
        Doc& dst = doc(into);
        const int n = count(src);
        if (first < 1 || last < first || last > n)
            fail(QStringLiteral("slides %1 to %2 are out of range (1 to %3)").arg(first).arg(last).arg(n));
        const int m = count(dst);
        if (at < 1 || at > m + 1) fail(QStringLiteral("slide position %1 is out of range (1 to %2)").arg(at).arg(m + 1));
        const QList<SlideMeta> copied = src.slides.mid(first - 1, last - first + 1);
        if (dst.empty) {
            // Paste after the stand-in, then let it go.
            Reference<drawing::XDrawPage> standIn = loPage(dst, 0);
            pasteCopies(src, first - 1, last - 1, dst, 1);
            pages(dst)->remove(standIn);
            dst.empty = false;
        } else {
            pasteCopies(src, first - 1, last - 1, dst, at - 1);
        }
        QStringList taken;
        for (const SlideMeta& s : dst.slides) taken << s.name;
        for (int i = 0; i < copied.size(); ++i) {
            SlideMeta meta = copied[i];
            meta.name = uniqueSlideName(meta.name, taken);
            taken << meta.name;
            dst.slides.insert(at - 1 + i, meta);
        }
        changed(dst);
        return {};
    }, settings_.callTimeoutMs);
}

Result<QString> LibreOfficeEngine::slideName(PresentationId p, int index) {
    return run<QString>([&]() -> Result<QString> {
        Doc& d = doc(p);
        slide(d, index);
        return d.slides.value(index - 1).name;
    });
}

Result<> LibreOfficeEngine::setSlideName(PresentationId p, int index, const QString& name) {
    return run<void>([&]() -> Result<> {
        Doc& d = doc(p);
        slide(d, index);
        if (name.isEmpty()) fail(QStringLiteral("a slide name cannot be empty"));
        for (int i = 0; i < d.slides.size(); ++i)
            if (i != index - 1 && d.slides[i].name == name) fail(QStringLiteral("another slide is already called %1").arg(name));
        d.slides[index - 1].name = name;
        changed(d);
        return {};
    });
}

Result<QString> LibreOfficeEngine::slideTag(PresentationId p, int index, const QString& tagName) {
    return run<QString>([&]() -> Result<QString> {
        Doc& d = doc(p);
        slide(d, index);
        return tagValue(d.slides[index - 1].tags, tagName);
    });
}

Result<> LibreOfficeEngine::setSlideTag(PresentationId p, int index, const QString& tagName, const QString& value) {
    return run<void>([&]() -> Result<> {
        Doc& d = doc(p);
        slide(d, index);
        if (tagName.isEmpty()) fail(QStringLiteral("a tag needs a name"));
        setTag(d.slides[index - 1].tags, tagName, value);
        changed(d);
        return {};
    });
}

Result<> LibreOfficeEngine::deleteSlideTag(PresentationId p, int index, const QString& tagName) {
    return run<void>([&]() -> Result<> {
        Doc& d = doc(p);
        slide(d, index);
        if (removeTag(d.slides[index - 1].tags, tagName)) changed(d);
        return {};
    });
}

// The notes text sits in the last text frame of the notes page (the page's picture of the
// slide is no text frame).
Reference<drawing::XShape> LibreOfficeEngine::notesShape(Doc& d, int index, bool create) {
    Reference<drawing::XDrawPage> notes =
        Reference<pres::XPresentationPage>(slide(d, index), UNO_QUERY_THROW)->getNotesPage();
    Reference<drawing::XShape> found;
    for (int i = 0; i < notes->getCount(); ++i) {
        Reference<drawing::XShape> s(notes->getByIndex(i), UNO_QUERY);
        if (!s.is() || shapeTypeOf(s) == OUString("com.sun.star.presentation.PageShape")) continue;
        if (Reference<css::text::XText>(s, UNO_QUERY).is()) found = s;
    }
    if (!found.is() && create) {
        Reference<css::lang::XMultiServiceFactory> factory(d.comp, UNO_QUERY_THROW);
        found.set(factory->createInstance(OUString("com.sun.star.presentation.NotesShape")), UNO_QUERY_THROW);
        notes->add(found);
    }
    return found;
}

Result<QString> LibreOfficeEngine::notesText(PresentationId p, int index) {
    return run<QString>([&]() -> Result<QString> {
        Reference<drawing::XShape> s = notesShape(doc(p), index, false);
        if (!s.is()) return QString();
        return plainLines(qs(Reference<css::text::XTextRange>(s, UNO_QUERY_THROW)->getString()));
    });
}

namespace {

// ReadSlides: each slide's notes text (the last text frame of its notes page that is not the
// page's picture of the slide), and its media shapes as (slide, shape, link) triples, both
// numbered from 1.
// ReadPages: each page's own name and shape count and, when asked, the shapes whose click action
// runs a program as (slide, shape, target) triples.
const char* const kSlideScript = R"(
' Appends (slide, shape, text) to a(), slide and shape counted from 0 here and from 1 in a();
' m is the count of strings a() holds.
Sub AddTriple(a() As String, m As Long, i As Long, k As Long, sText As String)
    ReDim Preserve a(m + 2) As String
    a(m) = CStr(i + 1)
    a(m + 1) = CStr(k + 1)
    a(m + 2) = sText
    m = m + 3
End Sub

Function ReadSlides(oDoc As Object) As Variant
    Dim oPages As Object, oPage As Object, oNotes As Object, oShape As Object
    Dim n As Long, i As Long, k As Long, m As Long
    Dim sText As String
    oPages = oDoc.getDrawPages()
    n = oPages.getCount()
    Dim aNotes() As String
    Dim aMedia() As String
    If n > 0 Then ReDim aNotes(n - 1) As String
    m = 0
    For i = 0 To n - 1
        oPage = oPages.getByIndex(i)
        oNotes = oPage.getNotesPage()
        sText = ""
        For k = oNotes.getCount() - 1 To 0 Step -1
            oShape = oNotes.getByIndex(k)
            If oShape.getShapeType() <> "com.sun.star.presentation.PageShape" Then
                If HasUnoInterfaces(oShape, "com.sun.star.text.XText") Then
                    sText = oShape.getString()
                    Exit For
                End If
            End If
        Next k
        aNotes(i) = sText
        For k = 0 To oPage.getCount() - 1
            oShape = oPage.getByIndex(k)
            If Right(oShape.getShapeType(), 11) = ".MediaShape" Then
                AddTriple(aMedia, m, i, k, oShape.MediaURL)
            End If
        Next k
    Next i
    ReadSlides = Array(aNotes, aMedia)
End Function

Function ReadPages(oDoc As Object, bClicks As Boolean) As Variant
    Dim oPages As Object, oPage As Object, oShape As Object
    Dim n As Long, i As Long, k As Long, m As Long, nShapes As Long
    oPages = oDoc.getDrawPages()
    n = oPages.getCount()
    Dim aNames() As String
    Dim aCounts() As String
    Dim aClicks() As String
    If n > 0 Then
        ReDim aNames(n - 1) As String
        ReDim aCounts(n - 1) As String
    End If
    m = 0
    For i = 0 To n - 1
        oPage = oPages.getByIndex(i)
        aNames(i) = oPage.getName()
        nShapes = oPage.getCount()
        aCounts(i) = CStr(nShapes)
        If bClicks Then
            For k = 0 To nShapes - 1
                oShape = oPage.getByIndex(k)
                If oShape.getPropertySetInfo().hasPropertyByName("OnClick") Then
                    If oShape.OnClick = com.sun.star.presentation.ClickAction.PROGRAM Then
                        AddTriple(aClicks, m, i, k, oShape.Bookmark)
                    End If
                End If
            Next k
        End If
    Next i
    ReadPages = Array(aNames, aCounts, aClicks)
End Function
)";

QStringList stringsOf(const Any& any) {
    QStringList out;
    Sequence<OUString> strings;
    if (any >>= strings) {
        for (const OUString& s : strings) out << qs(s);
        return out;
    }
    Sequence<Any> values;
    if (any >>= values)
        for (const Any& v : values) {
            OUString s;
            v >>= s;
            out << qs(s);
        }
    return out;
}

// Checks an exported picture: false when the file holds none. The filter rounds some sizes by a
// pixel, and the callers rely on the exact size: such a picture is scaled to it.
bool fitExport(const QString& path, QSize pixels) {
    const QSize got = QImageReader(path).size();
    if (!got.isValid()) return false;
    if (got == pixels) return true;
    const QImage picture(path);
    return !picture.isNull() &&
           picture.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).save(path, "JPEG", 90);
}


}  // namespace

Reference<css::script::provider::XScript> LibreOfficeEngine::slideScript() {
    if (slideScriptTried_) return slideScript_;
    slideScriptTried_ = true;
    try {
        Reference<css::script::XLibraryContainer> libraries(
            smgr_->createInstanceWithContext(OUString("com.sun.star.script.ApplicationScriptLibraryContainer"), ctx_),
            UNO_QUERY_THROW);
        const OUString library("TessavueEngine"), module("Slides");
        if (!libraries->hasByName(library)) libraries->createLibrary(library);
        Reference<css::container::XNameContainer> modules(libraries->getByName(library), UNO_QUERY_THROW);
        const Any source(OUString::createFromAscii(kSlideScript));
        if (modules->hasByName(module)) modules->replaceByName(module, source);
        else modules->insertByName(module, source);
        Reference<css::script::provider::XScriptProvider> provider =
            css::script::provider::theMasterScriptProviderFactory::get(ctx_)->createScriptProvider(Any(OUString("user")));
        slideScript_ = provider->getScript(
            OUString("vnd.sun.star.script:TessavueEngine.Slides.ReadSlides?language=Basic&location=application"));
        pagesScript_ = provider->getScript(
            OUString("vnd.sun.star.script:TessavueEngine.Slides.ReadPages?language=Basic&location=application"));
    } catch (const css::lang::DisposedException&) {
        throw;
    } catch (const css::uno::Exception&) {
        slideScript_.clear();
        pagesScript_.clear();
    }
    return slideScript_;
}

const Doc::Scripted* LibreOfficeEngine::readByScript(Doc& d, int count) {
    if (d.scripted && d.scripted->revision == d.revision && d.scripted->notes.size() == count) return &*d.scripted;
    d.scripted.reset();
    const Any document(d.comp);
    const std::optional<QList<QStringList>> parts = runScript(slideScript(), Sequence<Any>(&document, 1));
    if (!parts || parts->size() != 2) return nullptr;
    Doc::Scripted out;
    out.revision = d.revision;
    for (const QString& n : (*parts)[0]) out.notes << plainLines(n);
    const QStringList& media = (*parts)[1];
    if (out.notes.size() != count || media.size() % 3 != 0) return nullptr;
    for (int i = 0; i + 2 < media.size(); i += 3)
        out.media.append({media[i].toInt(), media[i + 1].toInt(), mediaLink(media[i + 2])});
    d.scripted = std::move(out);
    return &*d.scripted;
}

std::optional<QList<QStringList>> LibreOfficeEngine::runScript(const Reference<css::script::provider::XScript>& script,
                                                               const Sequence<Any>& args) {
    if (!script.is()) return std::nullopt;
    try {
        Sequence<sal_Int16> outIndex;
        Sequence<Any> outArgs;
        const Any result = script->invoke(args, outIndex, outArgs);
        QList<QStringList> parts;
        Sequence<Sequence<OUString>> strings;
        Sequence<Any> values;
        if (result >>= strings) {
            for (const Sequence<OUString>& part : strings) {
                QStringList list;
                for (const OUString& v : part) list << qs(v);
                parts << list;
            }
        } else if (result >>= values) {
            for (const Any& part : values) parts << stringsOf(part);
        } else {
            return std::nullopt;
        }
        return parts;
    } catch (const css::lang::DisposedException&) {
        throw;
    } catch (const css::uno::Exception&) {
        return std::nullopt;
    }
}

std::optional<LibreOfficeEngine::PageFacts> LibreOfficeEngine::readPagesByScript(Doc& d, int count, bool clicks) {
    const std::optional<QList<QStringList>> parts =
        runScript(pagesScript(), Sequence<Any>(std::array<Any, 2>{Any(d.comp), Any(clicks)}.data(), 2));
    if (!parts || parts->size() != 3) return std::nullopt;
    PageFacts out;
    out.names = (*parts)[0];
    for (const QString& c : (*parts)[1]) {
        bool ok = false;
        out.shapeCounts << c.toInt(&ok);
        if (!ok) return std::nullopt;
    }
    const QStringList& found = (*parts)[2];
    if (out.names.size() != count || out.shapeCounts.size() != count || found.size() % 3 != 0) return std::nullopt;
    out.clicksRead = clicks;
    for (int i = 0; i + 2 < found.size(); i += 3) out.programClicks[found[i].toInt()].append({found[i + 1].toInt(), found[i + 2]});
    return out;
}

Result<QList<SlideNameAndNotes>> LibreOfficeEngine::slideNamesAndNotes(PresentationId p) {
    using List = QList<SlideNameAndNotes>;
    return run<List>([&]() -> Result<List> {
        Doc& d = doc(p);
        const int n = count(d);
        List out;
        out.reserve(n);
        if (n == 0) return out;
        if (const Doc::Scripted* read = readByScript(d, n)) {
            for (int i = 0; i < n; ++i) out.append({d.slides.value(i).name, read->notes[i]});
            return out;
        }
        // One pass over the pages, each notes page searched from its end: the notes text frame
        // is the last one, and the page's picture of the slide comes first.
        Reference<drawing::XDrawPages> all = pages(d);
        const OUString pageShape("com.sun.star.presentation.PageShape");
        for (int i = 0; i < n; ++i) {
            Reference<drawing::XDrawPage> notes =
                Reference<pres::XPresentationPage>(all->getByIndex(i), UNO_QUERY_THROW)->getNotesPage();
            QString text;
            for (int k = notes->getCount() - 1; k >= 0; --k) {
                Reference<drawing::XShape> s(notes->getByIndex(k), UNO_QUERY);
                if (!s.is() || shapeTypeOf(s) == pageShape) continue;
                Reference<css::text::XText> frame(s, UNO_QUERY);
                if (!frame.is()) continue;
                text = plainLines(qs(frame->getString()));
                break;
            }
            out.append({d.slides.value(i).name, text});
        }
        return out;
    });
}

Result<> LibreOfficeEngine::setNotesText(PresentationId p, int index, const QString& text) {
    return run<void>([&]() -> Result<> {
        Doc& d = doc(p);
        Reference<drawing::XShape> s = notesShape(d, index, true);
        Reference<css::text::XTextRange>(s, UNO_QUERY_THROW)->setString(ou(text));
        changed(d);
        return {};
    });
}

Result<> LibreOfficeEngine::setSlideBackground(PresentationId p, int index, const QColor& colour) {
    return run<void>([&]() -> Result<> {
        Doc& d = doc(p);
        Reference<beans::XPropertySet> page(slide(d, index), UNO_QUERY_THROW);
        Reference<css::lang::XMultiServiceFactory> factory(d.comp, UNO_QUERY_THROW);
        Reference<beans::XPropertySet> bg(factory->createInstance(OUString("com.sun.star.drawing.Background")), UNO_QUERY_THROW);
        bg->setPropertyValue(OUString("FillStyle"), Any(drawing::FillStyle_SOLID));
        bg->setPropertyValue(OUString("FillColor"), Any(rgb(colour)));
        page->setPropertyValue(OUString("Background"), Any(bg));
        changed(d);
        return {};
    });
}

Result<> LibreOfficeEngine::exportSlide(PresentationId p, int index, const QString& jpegPath, QSize pixels) {
    return run<void>([&]() -> Result<> {
        Doc& d = doc(p);
        if (pixels.width() < 1 || pixels.height() < 1) fail(QStringLiteral("invalid export size"));
        const QString path = absolutePath(jpegPath);
        const Reference<css::lang::XComponent> page(slide(d, index), UNO_QUERY_THROW);
        QFile::remove(path);
        if (!PageExporter(smgr_, ctx_, pixels).write(page, path) || !fitExport(path, pixels))
            fail(QStringLiteral("cannot export slide %1 to %2").arg(index).arg(path));
        return {};
    });
}

Result<QList<bool>> LibreOfficeEngine::exportSlides(PresentationId p, int first, const QStringList& jpegPaths,
                                                    QSize pixels, const std::stop_token& stop) {
    return run<QList<bool>>([&]() -> Result<QList<bool>> {
        Doc& d = doc(p);
        if (pixels.width() < 1 || pixels.height() < 1) fail(QStringLiteral("invalid export size"));
        if (jpegPaths.isEmpty()) return QList<bool>();
        const int n = count(d);
        const int last = first + int(jpegPaths.size()) - 1;
        if (first < 1 || last > n)
            fail(QStringLiteral("slides %1 to %2 are out of range (1 to %3)").arg(first).arg(last).arg(n));
        // One page list and one filter for the run: a slide then costs the office fewer calls
        // than a plain export, which makes its own filter and looks its slide up anew.
        const Reference<drawing::XDrawPages> all = pages(d);
        PageExporter exporter(smgr_, ctx_, pixels);
        QList<bool> written;
        for (int k = 0; k < jpegPaths.size(); ++k) {
            const QString path = absolutePath(jpegPaths[k]);
            QFile::remove(path);
            if (stop.stop_requested()) {
                written << false;
                continue;
            }
            // Each slide has the time a plain export has.
            watchdog_.arm(process_.pid(), settings_.callTimeoutMs);
            try {
                const Reference<css::lang::XComponent> page(all->getByIndex(first - 1 + k), UNO_QUERY_THROW);
                written << (exporter.write(page, path) && fitExport(path, pixels));
            } catch (const css::lang::DisposedException&) {
                throw;
            } catch (const css::uno::RuntimeException&) {
                // The slide's own failure, unless the office went with it.
                if (watchdog_.fired() || !process_.running() || !bridgeAnswers()) throw;
                written << false;
            } catch (const css::uno::Exception&) {
                written << false;
            }
        }
        return written;
    });
}

// ---- shapes ---------------------------------------------------------------------------------

ClickAction LibreOfficeEngine::clickOf(const Reference<beans::XPropertySet>& ps) {
    pres::ClickAction a = pres::ClickAction_NONE;
    ps->getPropertyValue(OUString("OnClick")) >>= a;
    OUString bookmark;
    if (a != pres::ClickAction_NONE) ps->getPropertyValue(OUString("Bookmark")) >>= bookmark;
    const QString target = pathOrUrl(qs(bookmark));
    switch (a) {
    case pres::ClickAction_NONE: return {ClickKind::None, {}};
    case pres::ClickAction_DOCUMENT: return {ClickKind::Hyperlink, target};
    case pres::ClickAction_PROGRAM: return {ClickKind::RunProgram, target};
    case pres::ClickAction_NEXTPAGE: return {ClickKind::NextSlide, {}};
    case pres::ClickAction_PREVPAGE: return {ClickKind::PreviousSlide, {}};
    case pres::ClickAction_FIRSTPAGE: return {ClickKind::FirstSlide, {}};
    case pres::ClickAction_LASTPAGE: return {ClickKind::LastSlide, {}};
    case pres::ClickAction_STOPPRESENTATION: return {ClickKind::EndShow, {}};
    default: return {ClickKind::Other, target};
    }
}

void LibreOfficeEngine::setClick(const Reference<beans::XPropertySet>& ps, const ClickAction& a) {
    pres::ClickAction kind = pres::ClickAction_NONE;
    QString target = a.address;
    switch (a.kind) {
    case ClickKind::None: kind = pres::ClickAction_NONE; break;
    case ClickKind::Hyperlink: kind = pres::ClickAction_DOCUMENT; break;
    case ClickKind::RunProgram: kind = pres::ClickAction_PROGRAM; break;
    case ClickKind::NextSlide: kind = pres::ClickAction_NEXTPAGE; break;
    case ClickKind::PreviousSlide: kind = pres::ClickAction_PREVPAGE; break;
    case ClickKind::FirstSlide: kind = pres::ClickAction_FIRSTPAGE; break;
    case ClickKind::LastSlide: kind = pres::ClickAction_LASTPAGE; break;
    case ClickKind::EndShow: kind = pres::ClickAction_STOPPRESENTATION; break;
    case ClickKind::Other: kind = pres::ClickAction_BOOKMARK; break;
    }
    // Local paths travel as file URLs inside LibreOffice.
    if ((a.kind == ClickKind::Hyperlink || a.kind == ClickKind::RunProgram) &&
        (target.startsWith('/') || target.startsWith('\\')))
        target = fileUrl(QString(target).replace('\\', '/'));
    ps->setPropertyValue(OUString("OnClick"), Any(kind));
    ps->setPropertyValue(OUString("Bookmark"), Any(ou(kind == pres::ClickAction_NONE ? QString() : target)));
}

ShapeInfo LibreOfficeEngine::info(const Reference<drawing::XShape>& shape) {
    ShapeInfo out;
    const QString type = qs(shapeTypeOf(shape));
    Reference<beans::XPropertySet> ps(shape, UNO_QUERY_THROW);
    Reference<beans::XPropertySetInfo> psi = ps->getPropertySetInfo();
    const bool presentationObject = type.startsWith(QLatin1String("com.sun.star.presentation."));
    if (type.endsWith(QLatin1String(".GraphicObjectShape"))) {
        Reference<css::graphic::XGraphic> g;
        if (psi->hasPropertyByName(OUString("Graphic"))) ps->getPropertyValue(OUString("Graphic")) >>= g;
        out.type = (presentationObject && !g.is()) ? ShapeType::Placeholder : ShapeType::Picture;
    } else if (type.endsWith(QLatin1String(".MediaShape"))) {
        out.type = ShapeType::Media;
    } else if (presentationObject) {
        out.type = ShapeType::Placeholder;
    } else if (type == QLatin1String("com.sun.star.drawing.TextShape")) {
        out.type = ShapeType::TextBox;
    } else if (type == QLatin1String("com.sun.star.drawing.GroupShape")) {
        out.type = ShapeType::Group;
    } else if (type == QLatin1String("com.sun.star.drawing.RectangleShape") ||
               type == QLatin1String("com.sun.star.drawing.CustomShape") ||
               type == QLatin1String("com.sun.star.drawing.EllipseShape") ||
               type == QLatin1String("com.sun.star.drawing.PolyPolygonShape")) {
        out.type = ShapeType::AutoShape;
    }
    OUString name;
    if (psi->hasPropertyByName(OUString("Name"))) ps->getPropertyValue(OUString("Name")) >>= name;
    out.name = qs(name);
    if (psi->hasPropertyByName(OUString("Visible"))) ps->getPropertyValue(OUString("Visible")) >>= out.visible;
    const css::awt::Point pos = shape->getPosition();
    const css::awt::Size size = shape->getSize();
    out.geometry = QRectF(pointsFrom100thMm(pos.X), pointsFrom100thMm(pos.Y), pointsFrom100thMm(size.Width),
                          pointsFrom100thMm(size.Height));
    const bool textKind = out.type == ShapeType::Placeholder || out.type == ShapeType::TextBox || out.type == ShapeType::AutoShape;
    Reference<css::text::XTextRange> text(shape, UNO_QUERY);
    if (textKind && text.is()) {
        out.hasText = true;
        out.text = plainLines(qs(text->getString()));
    }
    if (out.type == ShapeType::Media && psi->hasPropertyByName(OUString("MediaURL"))) {
        OUString url;
        ps->getPropertyValue(OUString("MediaURL")) >>= url;
        out.mediaSource = mediaLink(qs(url));
    }
    if (psi->hasPropertyByName(OUString("OnClick"))) out.click = clickOf(ps);
    return out;
}

// LibreOffice hands out the media stored inside a presentation as a link to the file it unpacked
// them into, in the scratch folder of the engine's own office process (its profile's temporary
// folder): such a file is no link of the presentation.
QString LibreOfficeEngine::mediaLink(const QString& url) const {
    const QUrl u(url);
    if (!u.isLocalFile()) return QString();
    const QString path = u.toLocalFile();
    const QString scratch = officeScratch();
    const auto inside = [](const QString& file, const QString& folder) {
        return !folder.isEmpty() && file.startsWith(folder + QLatin1Char('/'));
    };
    const QFileInfo file(path);
    if (inside(file.absoluteFilePath(), QDir(scratch).absolutePath())) return QString();
    const QString canonical = QFileInfo(file.absolutePath()).canonicalFilePath();
    if (inside(canonical + QLatin1Char('/'), QDir(scratch).canonicalPath())) return QString();
    return path;
}

Result<QList<MediaShapeLink>> LibreOfficeEngine::mediaShapes(PresentationId p) {
    using List = QList<MediaShapeLink>;
    return run<List>([&]() -> Result<List> {
        Doc& d = doc(p);
        const int n = count(d);
        List out;
        if (n == 0) return out;
        if (const Doc::Scripted* read = readByScript(d, n)) return read->media;
        // Only the kind of each shape is asked (one round trip a shape), and the link of the
        // media shapes: not the whole description shapes() reads.
        Reference<drawing::XDrawPages> all = pages(d);
        const OUString media(".MediaShape");
        for (int i = 0; i < n; ++i) {
            Reference<drawing::XDrawPage> page(all->getByIndex(i), UNO_QUERY_THROW);
            const int shapes = page->getCount();
            for (int k = 0; k < shapes; ++k) {
                Reference<drawing::XShape> s(page->getByIndex(k), UNO_QUERY);
                if (!s.is() || !shapeTypeOf(s).endsWith(media)) continue;
                OUString url;
                Reference<beans::XPropertySet> ps(s, UNO_QUERY_THROW);
                if (ps->getPropertySetInfo()->hasPropertyByName(OUString("MediaURL")))
                    ps->getPropertyValue(OUString("MediaURL")) >>= url;
                out.append({i + 1, k + 1, mediaLink(qs(url))});
            }
        }
        return out;
    });
}

Result<int> LibreOfficeEngine::shapeCount(PresentationId p, int slideIndex) {
    return run<int>([&]() -> Result<int> { return int(slide(doc(p), slideIndex)->getCount()); });
}

Result<ShapeInfo> LibreOfficeEngine::shape(PresentationId p, int slideIndex, int shapeIndex) {
    return run<ShapeInfo>([&]() -> Result<ShapeInfo> { return info(shapeOf(doc(p), slideIndex, shapeIndex)); });
}

Result<QList<ShapeInfo>> LibreOfficeEngine::shapes(PresentationId p, int slideIndex) {
    return run<QList<ShapeInfo>>([&]() -> Result<QList<ShapeInfo>> {
        Reference<drawing::XDrawPage> page = slide(doc(p), slideIndex);
        QList<ShapeInfo> out;
        for (int i = 0; i < page->getCount(); ++i)
            out.append(info(Reference<drawing::XShape>(page->getByIndex(i), UNO_QUERY_THROW)));
        return out;
    });
}

Result<> LibreOfficeEngine::setShapeVisible(PresentationId p, int slideIndex, int shapeIndex, bool visible) {
    return run<void>([&]() -> Result<> {
        Doc& d = doc(p);
        Reference<beans::XPropertySet>(shapeOf(d, slideIndex, shapeIndex), UNO_QUERY_THROW)->setPropertyValue(OUString("Visible"), Any(visible));
        changed(d);
        return {};
    });
}

Result<> LibreOfficeEngine::setShapeGeometry(PresentationId p, int slideIndex, int shapeIndex, const QRectF& r) {
    return run<void>([&]() -> Result<> {
        if (r.width() < 0 || r.height() < 0) fail(QStringLiteral("invalid shape size"));
        Doc& d = doc(p);
        Reference<drawing::XShape> s = shapeOf(d, slideIndex, shapeIndex);
        place(s, r);
        changed(d);
        return {};
    });
}

Result<> LibreOfficeEngine::setShapeText(PresentationId p, int slideIndex, int shapeIndex, const QString& text) {
    return run<void>([&]() -> Result<> {
        Doc& d = doc(p);
        Reference<drawing::XShape> s = shapeOf(d, slideIndex, shapeIndex);
        if (!info(s).hasText) fail(QStringLiteral("the shape has no text frame"));
        Reference<css::text::XTextRange>(s, UNO_QUERY_THROW)->setString(ou(text));
        changed(d);
        return {};
    });
}

Result<> LibreOfficeEngine::setMediaSource(PresentationId p, int slideIndex, int shapeIndex, const QString& path) {
    return run<void>([&]() -> Result<> {
        Doc& d = doc(p);
        Reference<drawing::XShape> s = shapeOf(d, slideIndex, shapeIndex);
        if (!shapeTypeOf(s).endsWith(OUString(".MediaShape"))) fail(QStringLiteral("the shape is not a media shape"));
        const QString abs = absolutePath(path);
        Reference<beans::XPropertySet>(s, UNO_QUERY_THROW)->setPropertyValue(OUString("MediaURL"), Any(ou(fileUrl(abs))));
        changed(d);
        return {};
    });
}

Result<> LibreOfficeEngine::setClickAction(PresentationId p, int slideIndex, int shapeIndex, const ClickAction& action) {
    return run<void>([&]() -> Result<> {
        Doc& d = doc(p);
        Reference<beans::XPropertySet> ps(shapeOf(d, slideIndex, shapeIndex), UNO_QUERY_THROW);
        if (!ps->getPropertySetInfo()->hasPropertyByName(OUString("OnClick"))) fail(QStringLiteral("the shape takes no click action"));
        setClick(ps, action);
        changed(d);
        return {};
    });
}

Result<int> LibreOfficeEngine::appendShape(PresentationId p, int slideIndex, const char* service,
                                           const std::function<void(const Reference<drawing::XShape>&, Doc&)>& setup) {
    return run<int>([&]() -> Result<int> {
        Doc& d = doc(p);
        Reference<drawing::XDrawPage> page = slide(d, slideIndex);
        Reference<css::lang::XMultiServiceFactory> factory(d.comp, UNO_QUERY_THROW);
        Reference<drawing::XShape> s(factory->createInstance(OUString::createFromAscii(service)), UNO_QUERY_THROW);
        page->add(s);
        try {
            setup(s, d);
        } catch (...) {
            try {
                page->remove(s);
            } catch (...) {
            }
            throw;
        }
        changed(d);
        return int(page->getCount());
    });
}

Result<int> LibreOfficeEngine::addPicture(PresentationId p, int slideIndex, const QString& rawPath, const QRectF& r) {
    const QString path = absolutePath(rawPath);
    return appendShape(p, slideIndex, "com.sun.star.drawing.GraphicObjectShape",
                       [&](const Reference<drawing::XShape>& s, Doc&) {
        // Any format the office reads will do (also those Qt does not, such as WMF).
        if (!QFileInfo(path).isFile()) fail(QStringLiteral("cannot read the picture %1: no such file").arg(path));
        Reference<css::graphic::XGraphicProvider> provider = css::graphic::GraphicProvider::create(ctx_);
        Reference<css::graphic::XGraphic> graphic =
            provider->queryGraphic(seq({prop("URL", Any(ou(fileUrl(path))))}));
        if (!graphic.is()) fail(QStringLiteral("cannot read the picture %1").arg(path));
        Reference<beans::XPropertySet>(s, UNO_QUERY_THROW)->setPropertyValue(OUString("Graphic"), Any(graphic));
        QSizeF size(r.width(), r.height());
        if (size.width() < 0 || size.height() < 0) {
            // The picture's own size: its pixels at its resolution, 96 dpi when it names none.
            Reference<beans::XPropertySet> gp(graphic, UNO_QUERY_THROW);
            css::awt::Size mm, px;
            gp->getPropertyValue(OUString("Size100thMM")) >>= mm;
            gp->getPropertyValue(OUString("SizePixel")) >>= px;
            const double w = mm.Width > 0 ? pointsFrom100thMm(mm.Width) : px.Width * 72.0 / 96.0;
            const double h = mm.Height > 0 ? pointsFrom100thMm(mm.Height) : px.Height * 72.0 / 96.0;
            if (size.width() < 0) size.setWidth(w);
            if (size.height() < 0) size.setHeight(h);
        }
        place(s, QRectF(r.topLeft(), size));
    });
}

Result<int> LibreOfficeEngine::addRectangle(PresentationId p, int slideIndex, const QRectF& r, const QColor& fill) {
    return appendShape(p, slideIndex, "com.sun.star.drawing.RectangleShape", [&](const Reference<drawing::XShape>& s, Doc&) {
        place(s, r);
        Reference<beans::XPropertySet> ps(s, UNO_QUERY_THROW);
        ps->setPropertyValue(OUString("FillStyle"), Any(drawing::FillStyle_SOLID));
        ps->setPropertyValue(OUString("FillColor"), Any(rgb(fill)));
        ps->setPropertyValue(OUString("LineStyle"), Any(drawing::LineStyle_NONE));
    });
}

Result<int> LibreOfficeEngine::addTextBox(PresentationId p, int slideIndex, const QRectF& r, const QString& text) {
    return appendShape(p, slideIndex, "com.sun.star.drawing.TextShape", [&](const Reference<drawing::XShape>& s, Doc&) {
        place(s, r);
        Reference<css::text::XTextRange>(s, UNO_QUERY_THROW)->setString(ou(text));
    });
}

Result<int> LibreOfficeEngine::addMediaLink(PresentationId p, int slideIndex, const QString& rawPath, const QRectF& r) {
    const QString path = absolutePath(rawPath);
    return appendShape(p, slideIndex, "com.sun.star.drawing.MediaShape", [&](const Reference<drawing::XShape>& s, Doc&) {
        place(s, r);
        Reference<beans::XPropertySet>(s, UNO_QUERY_THROW)->setPropertyValue(OUString("MediaURL"), Any(ou(fileUrl(path))));
    });
}

}  // namespace

}  // namespace tv::office::lo

namespace tv::office {

std::unique_ptr<OfficeEngine> createLibreOfficeEngine(const LibreOfficeSettings& settings) {
    return std::make_unique<lo::LibreOfficeEngine>(settings);
}

}  // namespace tv::office
