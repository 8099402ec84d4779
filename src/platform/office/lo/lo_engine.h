#pragma once
// The office engine over a private headless LibreOffice, reached through remote C++ UNO.
//
// How the interface maps onto LibreOffice:
// - Every presentation is a hidden Impress document. LibreOffice keeps at least one slide in every
//   document, so a presentation the callers see as empty holds one stand-in slide (`empty`).
// - Slide names and tags live in the engine's own per-slide records (Doc::slides), kept in step
//   with every structural change made here, and are written into the saved file as one
//   user-defined document property (see slide_records.h) together with hidden shapes and click
//   actions, which the .ppt filter loses or changes.
// - A slide that go-to-slide clicks go to carries its key (slide_records.h) as its LibreOffice page
//   name, and the clicks name the key (uno_documents.h): the name goes with the slide through
//   moves and copies, where a place would be taken by another slide. A file's clicks that name a
//   place or a name of the file's own are turned to keys as it is opened (settleJumps()).
// - Copying slides between documents goes through the slide sorter's clipboard: the source's
//   master pages get names unique to it first (masters are matched by name on paste), the page
//   sizes are made equal first (a size mismatch makes the paste ask a question, which headless
//   mode cancels), and an insert at the first position needs one more move.
// - The modified flag is the engine's own: LibreOffice does not raise its flag for text set
//   through the API, and raises it for the engine's internal housekeeping.
//
// This header is the engine's own: the calls are split by concern over lo_engine.cpp (call
// plumbing and the application), lo_documents.cpp (documents and saving), lo_slides.cpp (slides and
// copying), lo_pictures.cpp (pictures, exports and shapes) and lo_pages.cpp (pages of Word and
// Excel documents).
#include "platform/office/engine_factory.h"
#include "platform/office/leftovers.h"
#include "platform/office/notes_page.h"
#include "platform/office/lo/office_process.h"
#include "platform/office/lo/uno_connection.h"
#include "platform/office/lo/uno_context.h"
#include "platform/office/lo/uno_documents.h"
#include "platform/office/lo/uno_util.h"
#include "platform/office/slide_records.h"
#include "platform/scratchfolder.h"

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
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/datatransfer/XTransferable.hpp>
#include <com/sun/star/datatransfer/clipboard/XClipboard.hpp>
#include <com/sun/star/datatransfer/clipboard/XClipboardOwner.hpp>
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
#include <com/sun/star/lang/XSingleComponentFactory.hpp>
#include <com/sun/star/loader/XImplementationLoader.hpp>
#include <com/sun/star/presentation/ClickAction.hpp>
#include <com/sun/star/presentation/XPresentationPage.hpp>
#include <com/sun/star/presentation/XPresentationSupplier.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextRange.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <com/sun/star/task/ErrorCodeIOException.hpp>
#include <com/sun/star/task/XJobExecutor.hpp>
#include <com/sun/star/util/XModifiable.hpp>
#include <com/sun/star/view/XSelectionSupplier.hpp>

#include <array>
#include <cstring>
#include <functional>
#include <optional>
#include <map>
#include <memory>
#include <unistd.h>

namespace tv::office::lo {

// ---- things every call needs ----------------------------------------------------------------

// An ordinary failure raised inside a call body; caught by run().
struct Failure {
    QString message;
    qint32 errorNumber = kErrNone;  // the cause, when it is known for certain
};
[[noreturn]] inline void fail(const QString& message) { throw Failure{message}; }
[[noreturn]] inline void fail(const QString& message, qint32 errorNumber) { throw Failure{message, errorNumber}; }


inline const char* filterFor(SaveFormat f) {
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
inline bool extensionTells(const QString& path) {
    static const QStringList kTelling = {"ppt", "pps", "pot", "pptx", "ppsx", "potx", "odp", "otp", "fodp"};
    return kTelling.contains(QFileInfo(path).suffix().toLower());
}

// The import filter a presentation file is read with, given what its content was sniffed as:
// null (LibreOffice's own detection) where the extension tells and the file holds something (an
// empty file would open as a new presentation), else the filter its content names. Empty when
// neither reads the file as a presentation.
inline std::optional<const char*> importFilter(const QString& path, const SniffedFile& sniffed) {
    if (extensionTells(path) && QFileInfo(path).size() > 0) return nullptr;
    if (sniffed.filter) return sniffed.filter;
    return std::nullopt;
}

// LibreOffice's layout numbers (sd's AutoLayout) for the layouts the interface offers.
inline sal_Int16 autoLayout(SlideLayout l) {
    switch (l) {
    case SlideLayout::Blank: return 20;         // AUTOLAYOUT_NONE
    case SlideLayout::Title: return 0;          // AUTOLAYOUT_TITLE
    case SlideLayout::TitleAndText: return 1;   // AUTOLAYOUT_TITLE_CONTENT
    case SlideLayout::TitleOnly: return 19;     // AUTOLAYOUT_TITLE_ONLY
    }
    return 20;
}

inline sal_Int32 rgb(const QColor& c) { return sal_Int32((c.red() << 16) | (c.green() << 8) | c.blue()); }

// Whether an office error code says the volume had no room: its class (bits 8 to 12) is the
// office's "space" class, 9 (a store to a full volume reports 0x909).
inline bool isOutOfSpace(quint32 errorCode) { return ((errorCode >> 8) & 0x1fu) == 9u; }

// The office's error code in the text of a failed store: storeToURL raises a plain IOException
// whose message alone carries it ("SfxBaseModel::impl_store <url> failed: 0x909(Error Area:Io
// Class:Space Code:9) at ..."). Nothing when the text holds none.
inline std::optional<quint32> storeErrorCode(const QString& message) {
    static const QRegularExpression code(QStringLiteral("> failed: 0x([0-9a-fA-F]{1,8})\\b"));
    const QRegularExpressionMatch m = code.match(message);
    if (!m.hasMatch()) return std::nullopt;
    bool ok = false;
    const quint32 value = m.captured(1).toUInt(&ok, 16);
    return ok ? std::optional<quint32>(value) : std::nullopt;
}

inline QString messageOf(const css::uno::Exception& e) {
    const QString m = qs(e.Message);
    return m.isEmpty() ? QStringLiteral("the office engine refused the call") : m;
}

// Puts a shape at a rectangle given in points: the size first, then the position.
inline void place(const Reference<drawing::XShape>& s, const QRectF& points) {
    s->setSize(css::awt::Size(hundredthMmFromPoints(points.width()), hundredthMmFromPoints(points.height())));
    s->setPosition(css::awt::Point(hundredthMmFromPoints(points.x()), hundredthMmFromPoints(points.y())));
}

// The shape's service name, e.g. "com.sun.star.drawing.GraphicObjectShape". getShapeType() is
// marked deprecated in the API, yet it is the one call that names the kind of a shape.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
inline OUString shapeTypeOf(const Reference<drawing::XShape>& s) { return s->getShapeType(); }

// Office text breaks lines with "\r" or "\r\n"; the program keeps "\n".
inline QString plainLines(QString text) { return text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace('\r', '\n'); }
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
inline void changed(Doc& d) {
    d.modified = true;
    ++d.revision;
}

class LibreOfficeEngine final : public OfficeEngine {
public:
    explicit LibreOfficeEngine(LibreOfficeSettings s) : settings_(std::move(s)) {
        if (settings_.appPath.isEmpty()) settings_.appPath = QDir::currentPath();
        session_ = QStringLiteral("%1").arg(QRandomGenerator::global()->generate() & 0xFFFFF, 5, 16, QLatin1Char('0'));
        keyOrigin_ = QStringLiteral("%1").arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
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
    Result<QStringList> exportDocumentPages(const QString& documentPath, const QString& folder, int longSide,
                                            std::stop_token stop) override;

private:
    // Runs one call: refuses when not running, arms the watchdog, and turns exceptions into
    // results. A dead process, a disposed bridge or a call past its deadline is a lost engine.
    template <class T, class F>
    Result<T> run(F&& body, int timeoutMs = -1);
    void markLost();
    bool bridgeAnswers() { return officeAnswers(desktop_, process_, watchdog_, 10000); }
    void shutdown(int waitMs);
    void dropReferences();
    // Once a document is closed: the office gives the free memory its allocator keeps back to
    // the system (OfficeProcess::memoryGiverUrl), when the settings ask for it and the office
    // can load its helper; else nothing. Never fails a call: what it cannot do it leaves.
    void giveMemoryBack() noexcept;
    // Empties the office's clipboard, which keeps what the engine copied (see pasteCopies).
    void emptyClipboard() noexcept;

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
    // The shape of a notes page that holds the slide's notes (notes_page.h); null when none does.
    static Reference<drawing::XShape> notesShapeOf(const Reference<drawing::XDrawPage>& notesPage);
    Reference<drawing::XShape> notesShape(Doc& d, int index, bool create);

    // Loads any file of the user's with `filter`; fails with kErrPasswordProtected for one the office
    // reads only with a password, without an error number for any other it makes nothing of.
    Reference<css::lang::XComponent> loadFile(const QString& path, const char* filter, bool hidden,
                                              std::initializer_list<beans::PropertyValue> extra);
    // loadFile for a presentation: anything else is closed again and fails.
    Reference<css::lang::XComponent> load(const QString& path, const char* filter, bool hidden, bool readOnly,
                                          bool asTemplate);
    // Sets back what the records in a document just loaded from `file` keep, and has its
    // go-to-slide clicks name their slides by keys (settleJumps()).
    void readRecords(Doc& d, const QString& file);
    void writeRecords(Doc& d);
    // A click that jumps to a slide (slide and shape from 0, its target as the office reads it).
    struct Jump {
        int slide = 0;
        int shape = 0;
        QString target;
    };
    // Has the clicks `jumps` of a document just loaded from `file` go to their slides by the
    // slides' keys: a slide named by its place or its own name gets a key (`keys`: each slide's
    // key so far, "" for none; `names`: the slides' names as the office reads them now), and a
    // click that names a place no slide has names no slide, now and later.
    void settleJumps(Doc& d, const QString& file, const QStringList& names, QStringList keys, const QList<Jump>& jumps);
    // Every page's name as the office calls it ("page<N>" for one without), in one call.
    QStringList pageNames(const Doc& d);
    // The slide (from 1) that carries `key`, or 0.
    int slideOfKey(Doc& d, const QString& key);
    // The key of slide `index` (from 1), given one now when it has none.
    QString keyOf(Doc& d, int index);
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
    bool memoryGiverTried_ = false;
    Reference<css::task::XJobExecutor> memoryGiver_;
    // The office ended while it loaded or ran the helper: never asked again, in any office this
    // engine starts.
    bool memoryGiverBroke_ = false;
    // The Basic function that reads every slide's notes page and media shapes inside the office
    // process, in one round trip instead of several a slide; null when the office cannot run it.
    bool slideScriptTried_ = false;
    Reference<css::script::provider::XScript> slideScript_;
    Reference<css::script::provider::XScript> pagesScript_;
    Reference<css::script::provider::XScript> shapesScript_;
    Reference<css::script::provider::XScript> slideScript();
    void warmExport(const QString& folder);
    // The office process's own scratch folder: its profile, its temporary files, the engine's
    // private copies.
    QString officeScratch() const { return scratchPlaceFolder(settings_.appPath, ScratchPlace::Office); }
    QString storeRecords() const { return storeRecordsFolder(settings_.appPath); }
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
        // The shapes whose click runs a program or jumps to a slide: slide -> (shape, kind, target).
        struct Click {
            int shape = 0;
            pres::ClickAction kind = pres::ClickAction_NONE;
            QString target;
        };
        QHash<int, QList<Click>> clicks;
    };
    // The clicks of a page that run a program or jump to a slide, as PageFacts tells them.
    static QList<PageFacts::Click> pageClicks(const Reference<drawing::XDrawPage>& page);
    std::optional<PageFacts> readPagesByScript(Doc& d, int count);
    // What ReadShapes tells, for writeRecords(): each slide's shape count, hidden shapes, click
    // actions and key (names and tags left empty).
    std::optional<QList<SlideRecord>> readShapesByScript(Doc& d, int count);
    // The slide script's reading of the document, run again only after a change; null when the
    // office cannot run it or its answer does not fit.
    const Doc::Scripted* readByScript(Doc& d, int count);
    std::map<int, Doc> docs_;
    int nextId_ = 1;
    int nextUntitled_ = 1;
    int nextPaste_ = 1;
    // What the keys this engine gives slides are made of (slide_records.h): its own origin, and
    // a number for each.
    QString keyOrigin_;
    int nextKey_ = 1;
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
    qint32 errorNumber = kErrNone;
    bool disposed = false;
    try {
        Result<T> r = body();
        watchdog_.disarm();
        return r;
    } catch (const Failure& f) {
        error = f.message;
        errorNumber = f.errorNumber;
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
    return Result<T>(Result<>::failure(error, errorNumber));
}

}  // namespace tv::office::lo
