// The display-attached office process for slide shows, over remote C++ UNO.
//
// How a show is run (each rule comes from crashes and dead shows seen with LibreOffice 7.4):
// - the document is loaded visible (a show on a document loaded hidden crashed the office), and
//   its window is hidden right after the load: a show runs from a hidden window all the same, and
//   a window manager puts a visible one wherever it likes, the audience's monitor included;
// - a show may be started as soon as its document has loaded: the office draws its first slide
//   once it has done with the load (up to about a second later), and a listener tells a show that
//   drew from one that never will (a live show reports the end of its first slide's animations);
//   a show that stays dark is ended and made again after the settle time;
// - the controller is asked whether the show still runs before every call on it (a call on the
//   controller of an ended show crashed the office);
// - the document of a show that has just ended is closed, or the next show started, only after
//   the settle time; a process that is quitting is ended from outside instead, which needs no
//   pause and shows nothing of the office on the way out.
// A .ppt file gives its hyperlink click actions back as "run a program" (which opens no web
// address in a show): what the engine's records in the file keep of the shapes is set back after
// the load, as the engine itself does, its go-to-slide clicks too.
// A range of slides is played as a custom show of those slides (a lead-in slide from elsewhere in
// the document first, and a closing slide last, when there are such), so the controller's slide
// numbers count within the show while the slides' own number fields keep their places in the
// document. A go-to-slide click leads only into the range: one to a slide outside it does nothing.
#include "platform/office/show_office.h"
#include "platform/office/leftovers.h"
#include "platform/office/lo/editor_window.h"
#include "platform/office/lo/office_process.h"
#include "platform/office/lo/uno_context.h"
#include "platform/office/lo/uno_connection.h"
#include "platform/office/lo/uno_documents.h"
#include "platform/office/lo/uno_util.h"
#include "platform/scratchfolder.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimer>

#include <com/sun/star/animations/XAnimationNode.hpp>
#include <com/sun/star/animations/XAnimationNodeSupplier.hpp>
#include <com/sun/star/beans/NamedValue.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/presentation/EffectNodeType.hpp>
#include <com/sun/star/awt/XWindow.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XIndexContainer.hpp>
#include <com/sun/star/container/XNameContainer.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/drawing/XDrawPage.hpp>
#include <com/sun/star/drawing/XDrawPages.hpp>
#include <com/sun/star/drawing/XDrawPagesSupplier.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/io/IOException.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/lang/XSingleServiceFactory.hpp>
#include <com/sun/star/presentation/XCustomPresentationSupplier.hpp>
#include <com/sun/star/presentation/XPresentation2.hpp>
#include <com/sun/star/presentation/XPresentationSupplier.hpp>
#include <com/sun/star/presentation/XSlideShowController.hpp>
#include <com/sun/star/presentation/XSlideShowListener.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <com/sun/star/util/CloseVetoException.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/util/XModifiable.hpp>
#include <com/sun/star/document/DocumentEvent.hpp>
#include <com/sun/star/document/XDocumentEventBroadcaster.hpp>
#include <com/sun/star/document/XDocumentEventListener.hpp>
#include <com/sun/star/drawing/XDrawView.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/frame/XLayoutManager.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <cppuhelper/implbase1.hxx>
#include <rtl/ref.hxx>

#include <algorithm>
#include <atomic>
#include <functional>
#include <csignal>
#include <mutex>
#include <unistd.h>

namespace tv::office::lo {

namespace container = css::container;

namespace {

struct ShowFailure {
    QString message;
};
[[noreturn]] void showFail(const QString& message) { throw ShowFailure{message}; }

// Lets the caller's event loop run for `ms` (a timer, no spinning).
void pauseMs(int ms) {
    if (ms <= 0) return;
    if (!QCoreApplication::instance()) {
        usleep(useconds_t(ms) * 1000);
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

// Follows a running show's slides. A live show reports the end of its slide's animations right
// after it starts, which tells a show that paints from one that does not. And it tells when a
// show sent to another slide takes clicks there: the office drops a click (or a key) on the
// show's window that comes after its slide has changed and before the slide's show has begun,
// as until then nothing waits for it. The slide's show begins with its first animation, or, on a
// slide without animations, reports their end at once. It also keeps the animations that have
// begun on the shown slide, which tells the slide's builds that are in from those to come.
// Called on the bridge's threads, in the order the office reports; it asks the office nothing.
class SlideWatch : public cppu::WeakImplHelper1<pres::XSlideShowListener> {
public:
    std::atomic<int> animationsEnded{0};
    // How many times a slide's show has begun; a step waits for it to grow.
    std::atomic<int> begun{0};
    void SAL_CALL paused() override {}
    void SAL_CALL resumed() override {}
    void SAL_CALL slideTransitionStarted() override {
        std::lock_guard lock(mutex_);
        begunNodes_.clear();
    }
    void SAL_CALL slideTransitionEnded() override {}
    void SAL_CALL slideAnimationsEnded() override {
        ++animationsEnded;
        ++begun;
    }
    void SAL_CALL slideEnded(sal_Bool) override {}
    void SAL_CALL hyperLinkClicked(const OUString&) override {}
    void SAL_CALL beginEvent(const Reference<css::animations::XAnimationNode>& node) override {
        {
            std::lock_guard lock(mutex_);
            begunNodes_.push_back(node);
        }
        ++begun;
    }
    void SAL_CALL endEvent(const Reference<css::animations::XAnimationNode>&) override {}
    void SAL_CALL repeat(const Reference<css::animations::XAnimationNode>&, sal_Int32) override {}
    void SAL_CALL disposing(const css::lang::EventObject&) override {}

    // The animations begun on the shown slide since it started, in order.
    std::vector<Reference<css::animations::XAnimationNode>> begunNodes() {
        std::lock_guard lock(mutex_);
        return begunNodes_;
    }

private:
    std::mutex mutex_;
    std::vector<Reference<css::animations::XAnimationNode>> begunNodes_;
};

// The click groups of a slide's main sequence: each a build, brought in by a click (or, the
// first, at the slide's start when it begins with the slide).
std::vector<Reference<css::animations::XAnimationNode>> buildsOf(const Reference<drawing::XDrawPage>& page) {
    const Reference<css::animations::XAnimationNodeSupplier> supplier(page, UNO_QUERY);
    const Reference<container::XEnumerationAccess> root(supplier.is() ? supplier->getAnimationNode() : nullptr, UNO_QUERY);
    if (!root.is()) return {};
    const auto children = [](const Reference<container::XEnumerationAccess>& parent) {
        std::vector<Reference<css::animations::XAnimationNode>> nodes;
        const Reference<container::XEnumeration> e = parent->createEnumeration();
        while (e.is() && e->hasMoreElements())
            if (Reference<css::animations::XAnimationNode> n(e->nextElement(), UNO_QUERY); n.is()) nodes.push_back(n);
        return nodes;
    };
    for (const Reference<css::animations::XAnimationNode>& node : children(root)) {
        sal_Int16 type = -1;
        for (const css::beans::NamedValue& v : node->getUserData())
            if (v.Name == "node-type") v.Value >>= type;
        if (type == pres::EffectNodeType::MAIN_SEQUENCE)
            return children(Reference<container::XEnumerationAccess>(node, UNO_QUERY_THROW));
    }
    return {};  // no main sequence: no builds
}

std::atomic<int> g_copyCounter{0};

// A new, empty custom show of the document. The factory call is marked deprecated in the API,
// yet it is the one way to make a custom show.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
Reference<css::uno::XInterface> newCustomShow(const Reference<container::XNameContainer>& shows) {
    return Reference<css::lang::XSingleServiceFactory>(shows, UNO_QUERY_THROW)->createInstance();
}
#pragma GCC diagnostic pop

// Follows the editor's document: stores it when its window is about to close, if the user
// changed it, and notes that it closed. A document left unchanged is not stored: the office
// would write the file anew all the same, and its bytes would differ. Called on the bridge's
// threads.
class EditorWatch : public cppu::WeakImplHelper1<css::document::XDocumentEventListener> {
public:
    // `target`: the file the editor stores to; the stores are recorded in `records` (see
    // platform/office/leftovers.h) under the office process `writerPid`.
    EditorWatch(QString records, QString target, qint64 writerPid)
        : records_(std::move(records)), target_(std::move(target)), writerPid_(writerPid) {}

    void SAL_CALL documentEventOccured(const css::document::DocumentEvent& e) override {
        if (e.EventName == "OnPrepareUnload") {
            storeIfChanged(e.Source);
        } else if (e.EventName == "OnUnload") {
            unloaded_ = true;
            closed_ = true;
        } else if (e.EventName == "OnModifyChanged") {
            // Followed as it goes: an office that dies takes its document's state with it.
            try {
                Reference<css::util::XModifiable> modifiable(e.Source, UNO_QUERY);
                if (modifiable.is()) changedSinceStored_ = modifiable->isModified();
            } catch (const css::uno::Exception&) {
            }
        }
    }
    void SAL_CALL disposing(const css::lang::EventObject&) override { closed_ = true; }

    // The document as the editor opened it: its slides' own names, the marks they were given in
    // their place (editorMarks), the program's records in it when they were its own, and whether
    // its file keeps slide names.
    void follow(QStringList ownNames, QStringList marks, std::optional<DeckRecords> records, bool fileKeepsNames) {
        std::lock_guard<std::mutex> lock(mutex_);
        ownNames_ = std::move(ownNames);
        marks_ = std::move(marks);
        deckRecords_ = std::move(records);
        fileKeepsNames_ = fileKeepsNames;
        origins_.clear();
        for (int i = 1; i <= marks_.size(); ++i) origins_ << i;
        originsKnown_ = true;
    }

    // Stores the editor's document when the user changed it, and notes how that went.
    void storeIfChanged(const Reference<css::uno::XInterface>& document) {
        QString error;
        try {
            Reference<css::util::XModifiable> modifiable(document, UNO_QUERY);
            if (!modifiable.is() || modifiable->isModified()) {
                try {
                    unmark(document);
                } catch (const css::uno::Exception&) {
                    // The slides go unmarked: the store matters more than telling them apart.
                }
                Reference<frame::XStorable> storable(document, UNO_QUERY_THROW);
                // A store the office does not come back from leaves its safe-save file beside the
                // user's file: the record lets the next start or store take it away. It goes when
                // the office answered, done or failed.
                const QString record = beginStoreRecord(
                    records_, StoreRecord{target_, writerPid_, QDateTime::currentMSecsSinceEpoch(), kLongestStoreMs});
                try {
                    storable->store();
                } catch (const css::io::IOException&) {
                    endStoreRecord(record);
                    throw;
                }
                endStoreRecord(record);
            }
        } catch (const css::uno::Exception& x) {
            error = qs(x.Message);
            if (error.isEmpty()) error = QStringLiteral("the office did not store the file");
        }
        std::lock_guard<std::mutex> lock(mutex_);
        stored_ = error.isEmpty();
        storeError_ = error;
        storeTried_ = true;
    }
    bool closed() const { return closed_; }
    // The office said the document went: its window was closed, not lost with its process.
    bool unloaded() const { return unloaded_; }
    // The user had changed the document since it was opened or last stored, as last known.
    bool changedSinceStored() const { return changedSinceStored_; }
    // Which slide each slide of the stored document was as the editor opened it (0: added);
    // nothing when that could not be read.
    std::optional<QList<int>> origins() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return originsKnown_ ? std::optional<QList<int>>(origins_) : std::nullopt;
    }
    // Empty when the file was stored on closing.
    QString storeFailure() const {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!storeTried_) return QStringLiteral("the editor closed without storing the file");
        return stored_ ? QString() : storeError_;
    }

private:
    // Reads which slide each slide is by its mark, gives the slides their own names back (the
    // marks are the editor's, not the file's), and has the program's records in the document
    // follow the slides.
    //
    // A slide that go-to-slide clicks go to keeps a name all the same: the office writes such a
    // click into a .ppt only for a slide with a name, and it names the slide by its place there.
    // Its key when its record has one (its mark already: the program finds the slide by its key
    // in the file again), else, in a file that keeps no names, its mark.
    void unmark(const Reference<css::uno::XInterface>& document) {
        std::lock_guard<std::mutex> lock(mutex_);
        originsKnown_ = false;
        if (marks_.isEmpty()) return;
        static const QRegularExpression automatic(QStringLiteral("^page\\d+$"));
        Reference<drawing::XDrawPages> pages = Reference<drawing::XDrawPagesSupplier>(document, UNO_QUERY_THROW)->getDrawPages();
        const int n = pages->getCount();
        QStringList names;
        QList<int> shapeCounts;
        for (int j = 0; j < n; ++j) {
            Reference<drawing::XDrawPage> page(pages->getByIndex(j), UNO_QUERY_THROW);
            names << qs(Reference<container::XNamed>(page, UNO_QUERY_THROW)->getName());
            shapeCounts << int(page->getCount());
        }
        origins_ = slidesByMark(names, marks_);
        originsKnown_ = true;
        for (int j = 0; j < n; ++j) {
            const int i = origins_[j];
            if (i < 1) continue;
            const QString own = ownNames_.value(i - 1);
            QString name = automatic.match(own).hasMatch() ? QString() : own;
            const QString key = deckRecords_ ? deckRecords_->slides.value(i - 1).key : QString();
            if (!key.isEmpty()) name = key;
            else if (name.isEmpty() && !fileKeepsNames_) continue;  // the mark stays
            Reference<container::XNamed>(pages->getByIndex(j), UNO_QUERY_THROW)->setName(ou(name));
        }
        if (deckRecords_) setStoredRecords(Reference<css::lang::XComponent>(document, UNO_QUERY_THROW),
                                           recordsFollowing(*deckRecords_, origins_, shapeCounts));
    }

    // The span in which the store's safe-save file may be written, bounded generously: a store
    // as the editor's window closes is watched by no timer, one as the office is ended by the
    // store's deadline (ShowOfficeSettings::storeTimeoutMs), which stays within it.
    static constexpr qint64 kLongestStoreMs = 10 * 60 * 1000;
    const QString records_;
    const QString target_;
    const qint64 writerPid_;
    std::atomic<bool> closed_{false};
    std::atomic<bool> unloaded_{false};
    std::atomic<bool> changedSinceStored_{false};
    mutable std::mutex mutex_;
    bool storeTried_ = false;
    bool stored_ = false;
    QString storeError_;
    QStringList ownNames_;
    QStringList marks_;
    std::optional<DeckRecords> deckRecords_;
    bool fileKeepsNames_ = true;
    QList<int> origins_;
    bool originsKnown_ = false;
};

class LibreOfficeShowOffice final : public ShowOffice {
public:
    explicit LibreOfficeShowOffice(ShowOfficeSettings s) : settings_(std::move(s)) {
        if (settings_.appPath.isEmpty()) settings_.appPath = QDir::currentPath();
        if (settings_.display.isEmpty()) settings_.display = qEnvironmentVariable("DISPLAY");
    }
    ~LibreOfficeShowOffice() override { shutdown(); }

    Result<> launch() override;
    Result<> start() override;
    bool isAlive() override { return connected_ && !lost_ && process_.running(); }
    Result<> quit() override {
        shutdown();
        lost_ = false;
        aborted_ = false;
        return {};
    }
    void abort() override {
        aborted_ = true;
        if (const pid_t group = group_.load(); group > 0) ::kill(-group, SIGKILL);
    }
    qint64 processId() override { return connected_ && process_.running() ? qint64(process_.pid()) : 0; }

    Result<> openShow(const QString& path) override;
    Result<QString> documentTitle() override;
    Result<int> slideCount() override;
    Result<> configure(const ShowSettings& settings) override;
    Result<> startShow() override;
    Result<bool> running() override;
    Result<int> position() override;
    Result<> gotoPosition(int position) override;
    Result<> next() override;
    Result<> previous() override;
    Result<> endShow() override;
    Result<> closeShow() override;

    Result<> openEditor(const QString& path, int slide, const EditorWindow& window) override;
    Result<bool> editorOpen() override;
    Result<> editorSaved() override;
    Result<QList<int>> editorOrigins() override;
    bool editorChangesLost() override;

private:
    void closeStartCenter();
    // The editor's office process ended with the editor's window still open (a crash, a kill).
    bool editorEnded();
    rtl::Reference<EditorWatch> editor_;
    template <class T, class F>
    Result<T> run(F&& body, int timeoutMs = 0);
    void markLost();
    void dropReferences();
    void shutdown();
    QString scratchDir() const { return scratchPlaceFolder(settings_.appPath, ScratchPlace::ShowOffice); }

    Reference<pres::XPresentation2> presentation();
    // The controller of the running show, or null once the show has ended.
    Reference<pres::XSlideShowController> liveController();
    // The live controller for the calls that follow the show (running, position): a show found
    // ended there has its end noted, for the settle time before the office's next show.
    Reference<pres::XSlideShowController> followedController();
    void waitSettled(const QElapsedTimer& since);
    void hideDocumentWindow();
    void restoreRecords();
    // Lets the go-to-slide clicks into the range of slides first..last (1-based) go to their
    // slides and makes the others go nowhere.
    void aimJumps(const Reference<drawing::XDrawPages>& pages, int first, int last);
    void closeDocument();
    // Takes `step` (a call that sends the running show to another slide) and returns once the
    // show takes clicks at that slide, or once the show has ended (bounded within the call's
    // deadline).
    void stepTo(const Reference<pres::XSlideShowController>& c, const std::function<void()>& step);
    // Takes `step` and returns once `count` (one of the slide watch's) has grown, the show has
    // ended, or `boundMs` has passed.
    void awaitReport(const Reference<pres::XSlideShowController>& c, const std::function<void()>& step,
                     const std::atomic<int>& count, int boundMs);
    // How many of the shown slide's builds have not come in yet.
    int buildsToCome(const Reference<pres::XSlideShowController>& c);
    // How long a step to a slide's next build waits for the build to begin.
    static constexpr int kBuildWaitMs = 500;
    // The name by which a go-to-slide click finds the copy's slide `index` (0-based): its place.
    static QString pageName(int index) { return QStringLiteral("page%1").arg(index + 1); }

    ShowOfficeSettings settings_;
    OfficeProcess process_;
    Watchdog watchdog_;
    bool connected_ = false;
    bool lost_ = false;
    Reference<css::uno::XComponentContext> ctx_;
    Reference<frame::XDesktop2> desktop_;
    Reference<css::lang::XComponent> doc_;
    QString copyPath_;
    // The go-to-slide clicks of the open copy, as its records give them back.
    struct Jump {
        int slide;   // the slide of the clicked shape (0-based)
        int shape;   // the shape (0-based)
        int target;  // the slide it goes to (0-based); -1: none of the copy
    };
    QList<Jump> jumps_;
    QElapsedTimer endedAt_;  // valid once a show of the document has run and ended
    rtl::Reference<SlideWatch> steps_;  // the running show's slide changes
    bool showStarted_ = false;
    bool busy_ = false;
    // What abort() reads on another thread: the process group to end, and that it was ended.
    std::atomic<pid_t> group_{0};
    std::atomic<bool> aborted_{false};
};

template <class T, class F>
Result<T> LibreOfficeShowOffice::run(F&& body, int timeoutMs) {
    // The waits inside a call let timers run; a timer that calls in meanwhile is turned away.
    if (busy_) return Result<T>::failure(QStringLiteral("the show's office process is busy"));
    struct Busy {
        bool& b;
        explicit Busy(bool& flag) : b(flag) { b = true; }
        ~Busy() { b = false; }
    } busy(busy_);
    if (lost_ || aborted_) return Result<T>::lostEngine(QStringLiteral("the show's office process was lost"));
    if (!connected_) return Result<T>::failure(QStringLiteral("the show's office process is not running"));
    if (!process_.running()) {
        markLost();
        return Result<T>::lostEngine(QStringLiteral("the show's office process has ended"));
    }
    watchdog_.clearFired();
    watchdog_.arm(process_.pid(), timeoutMs > 0 ? timeoutMs : settings_.callTimeoutMs);
    QString error;
    bool broken = false;
    try {
        Result<T> r = body();
        watchdog_.disarm();
        return r;
    } catch (const ShowFailure& f) {
        error = f.message;
    } catch (const css::uno::RuntimeException& e) {
        broken = true;
        error = qs(e.Message);
    } catch (const css::uno::Exception& e) {
        error = qs(e.Message);
    } catch (const std::exception& e) {
        error = QString::fromLocal8Bit(e.what());
    }
    watchdog_.disarm();
    if (watchdog_.fired() || (broken && !process_.running())) {
        markLost();
        return Result<T>::lostEngine(watchdog_.fired() ? QStringLiteral("the show's office process did not answer")
                                                       : QStringLiteral("the show's office process went away: %1").arg(error));
    }
    if (broken) {
        if (!officeAnswers(desktop_, process_, watchdog_, 5000)) {
            markLost();
            return Result<T>::lostEngine(QStringLiteral("the show's office process went away: %1").arg(error));
        }
    }
    if (error.isEmpty()) error = QStringLiteral("the show's office process refused the call");
    return Result<T>::failure(error);
}

void LibreOfficeShowOffice::dropReferences() {
    try {
        doc_.clear();
        steps_.clear();
        desktop_.clear();
        ctx_.clear();
    } catch (...) {
    }
}

void LibreOfficeShowOffice::markLost() {
    lost_ = true;
    group_ = 0;
    connected_ = false;
    dropReferences();
    process_.kill();
    if (!copyPath_.isEmpty()) QFile::remove(copyPath_);
    copyPath_.clear();
    showStarted_ = false;
}

void LibreOfficeShowOffice::shutdown() {
    // With a show's document open, the process is ended from outside: the document is a scratch
    // copy, closing it first would have the office open its Start Center, and it wants the settle
    // time before it may close. An editor still open holds the user's own file: what the user
    // changed is stored (as closing its window does) before the process is asked to end.
    //
    // The process is never ended in the middle of a store of the user's file, which would cut
    // the change short (the file itself stays whole: the office writes a file of its own beside it
    // and moves it over the user's file once it is complete). While the editor's document is open
    // any call may wait behind a store, the program's own or one the user started in the window
    // (the question whether the document changed waits for it): those calls are bounded only
    // by the store's deadline, which a hung process alone reaches; the process is then ended,
    // and the change is lost with it, as editorChangesLost() tells.
    const bool editing = doc_.is() && editor_.is() && !editor_->closed();
    if (connected_ && process_.running() && (!doc_.is() || editing)) {
        watchdog_.clearFired();
        try {
            if (editing) {
                watchdog_.arm(process_.pid(), settings_.storeTimeoutMs);
                editor_->storeIfChanged(doc_);
                closeDocument();
                watchdog_.disarm();
            }
            if (!watchdog_.fired()) {
                watchdog_.arm(process_.pid(), 8000);
                desktop_->terminate();
            }
        } catch (...) {
            // terminate() ends the process while it answers: a broken bridge is expected.
        }
        watchdog_.disarm();
        dropReferences();
        process_.waitForExit(3000);
    }
    dropReferences();
    group_ = 0;
    process_.kill();
    connected_ = false;
    showStarted_ = false;
    if (!copyPath_.isEmpty()) QFile::remove(copyPath_);
    copyPath_.clear();
}

Result<> LibreOfficeShowOffice::launch() {
    if (process_.running()) return {};
    if (settings_.display.isEmpty()) return Result<>::failure(QStringLiteral("no display to show a slide show on"));
    process_.setDisplay(settings_.display);
    const QString error = process_.start(settings_.programDir, scratchDir());
    if (!error.isEmpty()) return Result<>::failure(error, process_.startFailureNumber());
    group_ = process_.pid();
    return {};
}

Result<> LibreOfficeShowOffice::start() {
    if (aborted_) return Result<>::lostEngine(QStringLiteral("the show's office process was ended"));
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
    if (const Result<> launched = launch(); !launched) return launched;
    try {
        const auto connected = connectToOffice(local, process_, QStringLiteral("the show's office process"),
                                               settings_.startTimeoutMs, RestartOn::AnyEnd, [] { pauseMs(20); },
                                               &aborted_);
        group_ = process_.pid();
        if (aborted_) {
            group_ = 0;
            dropReferences();
            process_.kill();
            return Result<>::lostEngine(QStringLiteral("the show's office process was ended"));
        }
        if (!connected) return Result<>::failure(connected.message(), process_.startFailureNumber());
        ctx_ = connected.value();
        watchdog_.arm(process_.pid(), 30000);
        desktop_ = frame::Desktop::create(ctx_);
        watchdog_.disarm();
    } catch (const css::uno::Exception& e) {
        watchdog_.disarm();
        dropReferences();
        process_.kill();
        return Result<>::failure(QStringLiteral("cannot connect to the show's office process: %1").arg(qs(e.Message)));
    }
    connected_ = true;
    return {};
}

void LibreOfficeShowOffice::closeDocument() {
    Reference<css::lang::XComponent> c = doc_;
    doc_.clear();
    steps_.clear();
    jumps_.clear();
    showStarted_ = false;
    closeComponent(c);
    if (!copyPath_.isEmpty()) QFile::remove(copyPath_);
    copyPath_.clear();
}

Result<> LibreOfficeShowOffice::openEditor(const QString& path, int slide, const EditorWindow& window) {
    return run<void>([&]() -> Result<> {
        if (liveController().is()) showFail(QStringLiteral("a show is running"));
        closeDocument();
        editor_.clear();
        if (!QFileInfo(path).isFile()) showFail(QStringLiteral("%1 cannot be opened: the file is missing").arg(path));
        const SniffedFile kind = sniffPresentation(path);
        if (!kind.filter) showFail(QStringLiteral("%1 cannot be opened: it is no presentation file").arg(path));
        openNextImpressWindowAt(ctx_, window.place);
        // Loaded hidden: a window loaded visible is mapped under the file's name, and takes its
        // own caption only after the load. It is shown once it is called and dressed as it should be.
        Reference<css::lang::XComponent> c =
            loadDocument(desktop_, QFileInfo(path).absoluteFilePath(), true, kind.filter);
        if (!c.is() || !Reference<drawing::XDrawPagesSupplier>(c, UNO_QUERY).is()) {
            doc_ = c;
            closeDocument();
            showFail(QStringLiteral("%1 cannot be opened as a presentation").arg(path));
        }
        doc_ = c;
        rtl::Reference<EditorWatch> watch(
            new EditorWatch(storeRecordsFolder(settings_.appPath), QFileInfo(path).absoluteFilePath(), qint64(process_.pid())));
        Reference<css::document::XDocumentEventBroadcaster>(c, UNO_QUERY_THROW)
            ->addDocumentEventListener(Reference<css::document::XDocumentEventListener>(watch.get()));
        editor_ = watch;
        Reference<frame::XModel> model(c, UNO_QUERY_THROW);
        Reference<frame::XController> controller = model->getCurrentController();
        Reference<drawing::XDrawPages> pages = Reference<drawing::XDrawPagesSupplier>(c, UNO_QUERY_THROW)->getDrawPages();
        // Every slide marked in its place, so that the slides the user adds, moves or deletes are
        // told apart from the others when the document is stored; marking is no change of the user's.
        // A slide with a key (slide_records.h) is marked with it: the go-to-slide clicks that go to
        // it then name it by its key here (the office renames them with the slide), which the
        // office leaves as it is when slides are added or deleted, where it garbles a click that
        // names "Slide<N>".
        {
            const int n = pages->getCount();
            std::optional<DeckRecords> records = storedRecords(c);
            if (records && (records->empty || records->slides.size() != n)) records.reset();
            QStringList marks = editorMarks(n);
            for (int i = 0; records && i < n; ++i)
                if (!records->slides[i].key.isEmpty()) marks[i] = records->slides[i].key;
            QStringList own;
            for (int i = 0; i < n; ++i) {
                Reference<container::XNamed> named(pages->getByIndex(i), UNO_QUERY_THROW);
                own << qs(named->getName());
                named->setName(ou(marks[i]));
            }
            Reference<css::util::XModifiable>(c, UNO_QUERY_THROW)->setModified(false);
            watch->follow(own, marks, records, kind.format != SaveFormat::Ppt);
        }
        if (slide >= 1 && slide <= pages->getCount()) {
            Reference<drawing::XDrawPage> page(pages->getByIndex(slide - 1), UNO_QUERY_THROW);
            Reference<drawing::XDrawView>(controller, UNO_QUERY_THROW)->setCurrentPage(page);
        }
        // The editor shows the slide and its tools, not the office's menus.
        Reference<frame::XFrame> frame = controller->getFrame();
        if (!frame.is() || !frame->getContainerWindow().is()) {
            closeDocument();
            editor_.clear();
            showFail(QStringLiteral("%1 was opened, but the office gave it no window").arg(path));
        }
        Reference<beans::XPropertySet> props(frame, UNO_QUERY_THROW);
        Reference<frame::XLayoutManager> layout(props->getPropertyValue("LayoutManager"), UNO_QUERY);
        if (layout.is()) layout->hideElement("private:resource/menubar/menubar");
        showEditorWindow(frame, window);
        return {};
    }, settings_.callTimeoutMs + 2 * settings_.settleMs);
}

void LibreOfficeShowOffice::closeStartCenter() {
    // The office opens its Start Center when its last document window closes: the frame whose
    // controller has no document.
    Reference<container::XIndexAccess> frames(desktop_->getFrames(), UNO_QUERY);
    if (!frames.is()) return;
    for (sal_Int32 i = frames->getCount() - 1; i >= 0; --i) {
        Reference<frame::XFrame> frame(frames->getByIndex(i), UNO_QUERY);
        if (!frame.is()) continue;
        Reference<frame::XController> controller = frame->getController();
        if (controller.is() && controller->getModel().is()) continue;
        Reference<css::util::XCloseable> closeable(frame, UNO_QUERY);
        try {
            if (closeable.is()) closeable->close(true);
        } catch (const css::util::CloseVetoException&) {
        }
    }
}

Result<bool> LibreOfficeShowOffice::editorOpen() {
    return run<bool>([&]() -> Result<bool> {
        if (!editor_.is()) return false;
        if (!editor_->closed()) return true;
        if (doc_.is()) {
            doc_.clear();
            // Give the office the moment it takes to open its Start Center, then close it.
            pauseMs(300);
            closeStartCenter();
        }
        return false;
    });
}

bool LibreOfficeShowOffice::editorEnded() {
    // The window is gone with its process: it never said it closed.
    return editor_.is() && !editor_->unloaded() && (lost_ || aborted_ || !process_.running());
}

Result<> LibreOfficeShowOffice::editorSaved() {
    if (!editor_.is()) return Result<>::failure(QStringLiteral("no slide was edited"));
    if (editorEnded())
        return Result<>::lostEngine(QStringLiteral("the editor's office process ended with its window open"));
    if (!editor_->closed()) return Result<>::failure(QStringLiteral("the editor is still open"));
    const QString failure = editor_->storeFailure();
    return failure.isEmpty() ? Result<>() : Result<>::failure(failure);
}

bool LibreOfficeShowOffice::editorChangesLost() { return editorEnded() && editor_->changedSinceStored(); }

Result<QList<int>> LibreOfficeShowOffice::editorOrigins() {
    if (!editor_.is()) return Result<QList<int>>::failure(QStringLiteral("no slide was edited"));
    if (editorEnded())
        return Result<QList<int>>::lostEngine(QStringLiteral("the editor's office process ended with its window open"));
    if (!editor_->closed()) return Result<QList<int>>::failure(QStringLiteral("the editor is still open"));
    const std::optional<QList<int>> origins = editor_->origins();
    if (!origins) return Result<QList<int>>::failure(QStringLiteral("the editor's slides could not be read"));
    return *origins;
}

Reference<pres::XPresentation2> LibreOfficeShowOffice::presentation() {
    if (!doc_.is()) showFail(QStringLiteral("no presentation is open for a show"));
    return Reference<pres::XPresentation2>(
        Reference<pres::XPresentationSupplier>(doc_, UNO_QUERY_THROW)->getPresentation(), UNO_QUERY_THROW);
}

Reference<pres::XSlideShowController> LibreOfficeShowOffice::liveController() {
    if (!doc_.is() || !showStarted_) return {};
    Reference<pres::XPresentation2> p = presentation();
    if (!p->isRunning()) return {};
    Reference<pres::XSlideShowController> c = p->getController();
    if (!c.is() || !c->isRunning() || c->getSlideCount() <= 0) return {};
    return c;
}

void LibreOfficeShowOffice::waitSettled(const QElapsedTimer& since) {
    if (since.isValid()) pauseMs(int(settings_.settleMs - since.elapsed()));
}

Result<> LibreOfficeShowOffice::openShow(const QString& rawPath) {
    return run<void>([&]() -> Result<> {
        if (doc_.is()) {
            if (Reference<pres::XSlideShowController> c = liveController(); c.is()) {
                presentation()->end();
                endedAt_.start();
            }
            if (showStarted_) waitSettled(endedAt_);
            closeDocument();
        }
        const QString path = absolutePath(rawPath);
        const SniffedFile kind = sniffPresentation(path);
        if (!kind.filter) showFail(QStringLiteral("%1 cannot be opened: it is no presentation file").arg(path));
        if (!QDir().mkpath(scratchDir())) showFail(QStringLiteral("cannot create %1").arg(scratchDir()));
        // Named for this run: a copy a killed run left goes at the next start (scratchfolder.h).
        const QString copy = scratchDir() + QLatin1Char('/') +
                             runScratchName(QStringLiteral("play"), QStringLiteral("%1.%2")
                                                                        .arg(++g_copyCounter)
                                                                        .arg(QLatin1String(kind.extension)));
        QFile::remove(copy);
        if (!QFile::copy(path, copy)) showFail(QStringLiteral("%1 cannot be copied for the show").arg(path));
        copyPath_ = copy;
        Reference<css::lang::XComponent> c = loadDocument(desktop_, copy, false, kind.filter);
        if (!c.is() || !Reference<pres::XPresentationSupplier>(c, UNO_QUERY).is()) {
            doc_ = c;
            closeDocument();
            showFail(QStringLiteral("%1 cannot be opened as a presentation").arg(path));
        }
        doc_ = c;
        hideDocumentWindow();
        jumps_.clear();
        if (kind.format == SaveFormat::Ppt) restoreRecords();
        endedAt_.invalidate();
        showStarted_ = false;
        return {};
    }, settings_.callTimeoutMs + 2 * settings_.settleMs);
}

void LibreOfficeShowOffice::hideDocumentWindow() {
    Reference<frame::XController> controller = Reference<frame::XModel>(doc_, UNO_QUERY_THROW)->getCurrentController();
    Reference<frame::XFrame> frame = controller.is() ? controller->getFrame() : Reference<frame::XFrame>();
    Reference<css::awt::XWindow> window = frame.is() ? frame->getContainerWindow() : Reference<css::awt::XWindow>();
    if (!window.is()) {
        closeDocument();
        showFail(QStringLiteral("the office gave the show's document no window"));
    }
    window->setVisible(false);
}

void LibreOfficeShowOffice::restoreRecords() {
    const std::optional<DeckRecords> records = storedRecords(doc_);
    if (!records || records->empty) return;
    Reference<drawing::XDrawPages> pages = Reference<drawing::XDrawPagesSupplier>(doc_, UNO_QUERY_THROW)->getDrawPages();
    if (records->slides.size() != pages->getCount()) return;  // changed elsewhere: the records are not its own
    // A go-to-slide click names its slide by the slide's key; nothing moves the slides of a show's
    // copy, so here it names the slide by its place, as the file does (the one slide it can name
    // without a key of its own). A click whose key no slide of the copy carries goes nowhere: the
    // show stays where it is. Each click is noted with its slide for configure(), which lets only
    // those into the played range go.
    const auto slideOfKey = [&](const QString& key) {
        for (int j = 0; j < records->slides.size(); ++j)
            if (records->slides[j].key == key) return j;
        return -1;
    };
    const auto place = [&](const QString& key) {
        const int j = slideOfKey(key);
        return j < 0 ? QString() : pageName(j);
    };
    for (int i = 0; i < records->slides.size(); ++i) {
        const SlideRecord& r = records->slides[i];
        if (r.hiddenShapes.isEmpty() && r.clicks.isEmpty()) continue;
        Reference<drawing::XDrawPage> page(pages->getByIndex(i), UNO_QUERY_THROW);
        if (page->getCount() != r.shapeCount) continue;
        restoreShapes(page, r, place);
        for (const auto& [s, action] : r.clicks)
            if (action.kind == ClickKind::GotoSlide && s <= r.shapeCount) jumps_ << Jump{i, s - 1, slideOfKey(action.address)};
    }
}

void LibreOfficeShowOffice::aimJumps(const Reference<drawing::XDrawPages>& pages, int first, int last) {
    // The office follows a click to a slide outside the custom show that plays the range: it shows
    // that slide, outside the show, and from then on reports no current slide, which the caller
    // can only take for the show's end. Such a click goes nowhere, as one whose slide the copy
    // does not hold. The black lead-in and closing slides lie outside the range too: no click
    // leads to them. The range may differ from the last show's: every click is aimed afresh.
    for (const Jump& j : jumps_) {
        Reference<drawing::XDrawPage> page(pages->getByIndex(j.slide), UNO_QUERY_THROW);
        Reference<beans::XPropertySet> shape(page->getByIndex(j.shape), UNO_QUERY_THROW);
        if (j.target >= first - 1 && j.target <= last - 1)
            setClick(shape, ClickAction{ClickKind::GotoSlide, pageName(j.target)});
        else
            setClickToNowhere(shape);
    }
}

Result<QString> LibreOfficeShowOffice::documentTitle() {
    return run<QString>([&]() -> Result<QString> {
        if (!doc_.is()) showFail(QStringLiteral("no presentation is open for a show"));
        return QFileInfo(copyPath_).completeBaseName();
    });
}

Result<int> LibreOfficeShowOffice::slideCount() {
    return run<int>([&]() -> Result<int> {
        if (!doc_.is()) showFail(QStringLiteral("no presentation is open for a show"));
        return int(Reference<drawing::XDrawPagesSupplier>(doc_, UNO_QUERY_THROW)->getDrawPages()->getCount());
    });
}

Result<> LibreOfficeShowOffice::configure(const ShowSettings& s) {
    return run<void>([&]() -> Result<> {
        if (liveController().is()) showFail(QStringLiteral("a show is running"));
        Reference<drawing::XDrawPages> pages = Reference<drawing::XDrawPagesSupplier>(doc_, UNO_QUERY_THROW)->getDrawPages();
        const int count = pages->getCount();
        const int first = s.firstSlide;
        const int last = s.lastSlide <= 0 ? count : s.lastSlide;
        if (first < 1 || last > count || first > last)
            showFail(QStringLiteral("the slide range %1 to %2 is outside the presentation (1 to %3)").arg(first).arg(last).arg(count));
        if (s.leadInSlide < 0 || s.leadInSlide > count || (s.leadInSlide >= first && s.leadInSlide <= last))
            showFail(QStringLiteral("the lead-in slide %1 is not a slide outside the range").arg(s.leadInSlide));
        if (s.closingSlide < 0 || s.closingSlide > count || (s.closingSlide >= first && s.closingSlide <= last) ||
            (s.closingSlide > 0 && s.closingRepeats < 1))
            showFail(QStringLiteral("the closing slide %1 is not a slide outside the range").arg(s.closingSlide));
        aimJumps(pages, first, last);
        Reference<beans::XPropertySet> props(presentation(), UNO_QUERY_THROW);
        const OUString rangeName("tessavue-range");
        Reference<container::XNameContainer> shows =
            Reference<pres::XCustomPresentationSupplier>(doc_, UNO_QUERY_THROW)->getCustomPresentations();
        if (shows->hasByName(rangeName)) shows->removeByName(rangeName);
        if (first == 1 && last == count && s.leadInSlide == 0 && s.closingSlide == 0) {
            props->setPropertyValue("CustomShow", Any(OUString()));
        } else {
            Reference<container::XIndexContainer> range(newCustomShow(shows), UNO_QUERY_THROW);
            sal_Int32 at = 0;
            if (s.leadInSlide > 0) range->insertByIndex(at++, pages->getByIndex(s.leadInSlide - 1));
            for (int i = first; i <= last; ++i) range->insertByIndex(at++, pages->getByIndex(i - 1));
            for (int i = 0; s.closingSlide > 0 && i < s.closingRepeats; ++i)
                range->insertByIndex(at++, pages->getByIndex(s.closingSlide - 1));
            shows->insertByName(rangeName, Any(range));
            props->setPropertyValue("CustomShow", Any(rangeName));
        }
        props->setPropertyValue("IsAutomatic", Any(false));  // the slides' own timings apply
        (void)s.advanceByTimings;
        props->setPropertyValue("IsEndless", Any(false));
        props->setPropertyValue("IsFullScreen", Any(s.fullScreen));
        props->setPropertyValue("IsShowLogo", Any(false));
        props->setPropertyValue("StartWithNavigator", Any(false));
        props->setPropertyValue("IsMouseVisible", Any(true));
        props->setPropertyValue("Display", Any(sal_Int32(s.display)));
        return {};
    });
}

Result<> LibreOfficeShowOffice::startShow() {
    return run<void>([&]() -> Result<> {
        if (liveController().is()) return {};
        if (!doc_.is()) showFail(QStringLiteral("no presentation is open for a show"));
        if (showStarted_) waitSettled(endedAt_);
        for (int attempt = 0; attempt < 2; ++attempt) {
            Reference<pres::XPresentation2> p = presentation();
            rtl::Reference<SlideWatch> watch(new SlideWatch);
            p->start();
            showStarted_ = true;
            Reference<pres::XSlideShowController> c;
            QElapsedTimer clock;
            clock.start();
            while (clock.elapsed() < 10000) {
                c = p->getController();
                if (c.is() && c->isRunning() && c->getSlideCount() > 0) break;
                c.clear();
                pauseMs(20);
            }
            if (!c.is()) showFail(QStringLiteral("the slide show did not start"));
            c->addSlideShowListener(Reference<pres::XSlideShowListener>(watch.get()));
            clock.restart();
            while (watch->animationsEnded == 0 && clock.elapsed() < settings_.paintTimeoutMs && p->isRunning()) pauseMs(10);
            if (watch->animationsEnded > 0 || attempt == 1) {
                if (!p->isRunning()) showFail(QStringLiteral("the slide show ended as it started"));
                // The same watch follows the show's steps from here.
                steps_ = watch;
                return {};
            }
            if (p->isRunning() && c->isRunning()) {
                try {
                    c->removeSlideShowListener(Reference<pres::XSlideShowListener>(watch.get()));
                } catch (const css::uno::RuntimeException&) {
                }
            }
            // Running but not drawing: end it and start it once more after the pause.
            p->end();
            endedAt_.start();
            waitSettled(endedAt_);
        }
        return {};
    }, settings_.callTimeoutMs + settings_.settleMs + 2 * settings_.paintTimeoutMs + 20000);
}

Reference<pres::XSlideShowController> LibreOfficeShowOffice::followedController() {
    Reference<pres::XSlideShowController> c = liveController();
    if (!c.is() && showStarted_ && !endedAt_.isValid()) endedAt_.start();
    return c;
}

Result<bool> LibreOfficeShowOffice::running() {
    return run<bool>([&]() -> Result<bool> { return followedController().is(); });
}

Result<int> LibreOfficeShowOffice::position() {
    return run<int>([&]() -> Result<int> {
        Reference<pres::XSlideShowController> c = followedController();
        if (!c.is()) showFail(QStringLiteral("no slide show is running"));
        const int index = c->getCurrentSlideIndex();
        if (index < 0) showFail(QStringLiteral("the slide show shows no slide"));
        return index + 1;
    });
}

void LibreOfficeShowOffice::stepTo(const Reference<pres::XSlideShowController>& c, const std::function<void()>& step) {
    if (!steps_.is()) {
        step();
        return;
    }
    // The office changes slides in a few tens of milliseconds; the bound is for a starved
    // machine, well within the call's own deadline.
    awaitReport(c, step, steps_->begun, std::max(settings_.paintTimeoutMs, settings_.callTimeoutMs / 2));
}

void LibreOfficeShowOffice::awaitReport(const Reference<pres::XSlideShowController>& c,
                                        const std::function<void()>& step, const std::atomic<int>& count, int boundMs) {
    const int before = count.load();
    step();
    // The window's events wait meanwhile (no event loop runs): a timer of the caller that asked
    // the show something now would be turned away as busy. The office reports on its own threads.
    QElapsedTimer clock;
    clock.start();
    for (int looks = 1; count.load() == before && clock.elapsed() < boundMs; ++looks) {
        usleep(2000);
        if (looks % 50 == 0 && !c->isRunning()) return;  // ended meanwhile: no slide to wait for
    }
}

Result<> LibreOfficeShowOffice::gotoPosition(int position) {
    return run<void>([&]() -> Result<> {
        Reference<pres::XSlideShowController> c = liveController();
        if (!c.is()) showFail(QStringLiteral("no slide show is running"));
        if (position < 1 || position > c->getSlideCount())
            showFail(QStringLiteral("position %1 is outside the show (1 to %2)").arg(position).arg(c->getSlideCount()));
        stepTo(c, [&] { c->gotoSlideIndex(position - 1); });
        return {};
    });
}

Result<> LibreOfficeShowOffice::next() {
    return run<void>([&]() -> Result<> {
        Reference<pres::XSlideShowController> c = liveController();
        if (!c.is()) showFail(QStringLiteral("no slide show is running"));
        const sal_Int32 at = c->getCurrentSlideIndex();
        if (buildsToCome(c) > 0) {
            // The slide's next build, as a click on the show brings it in. The office holds no
            // input back for it; the wait is for the build to begin.
            awaitReport(c, [&] { c->gotoNextEffect(); }, steps_->begun, kBuildWaitMs);
        } else if (at >= 0 && at + 1 < c->getSlideCount()) {
            // To the next slide by its index: the office's own step to the next slide drops every
            // click on the show that comes in the moment after it (it holds the show's input back
            // for a while, to drop clicks a user made twice).
            stepTo(c, [&] { c->gotoSlideIndex(at + 1); });
        } else {
            // Past the last slide its own step, which leaves the slides.
            c->gotoNextSlide();
        }
        return {};
    });
}

int LibreOfficeShowOffice::buildsToCome(const Reference<pres::XSlideShowController>& c) {
    if (!steps_.is()) return 0;
    const std::vector<Reference<css::animations::XAnimationNode>> in = steps_->begunNodes();
    int toCome = 0;
    for (const Reference<css::animations::XAnimationNode>& build : buildsOf(c->getCurrentSlide()))
        toCome += std::none_of(in.begin(), in.end(), [&](const auto& node) { return node == build; });
    return toCome;
}

Result<> LibreOfficeShowOffice::previous() {
    return run<void>([&]() -> Result<> {
        Reference<pres::XSlideShowController> c = liveController();
        if (!c.is()) showFail(QStringLiteral("no slide show is running"));
        if (c->getCurrentSlideIndex() > 0)
            stepTo(c, [&] { c->gotoPreviousSlide(); });
        else
            c->gotoPreviousSlide();
        return {};
    });
}

Result<> LibreOfficeShowOffice::endShow() {
    return run<void>([&]() -> Result<> {
        if (liveController().is()) {
            presentation()->end();
            endedAt_.start();
        }
        return {};
    });
}

Result<> LibreOfficeShowOffice::closeShow() {
    if (lost_ || !connected_) {
        if (!copyPath_.isEmpty()) QFile::remove(copyPath_);
        copyPath_.clear();
        return lost_ ? Result<>::lostEngine(QStringLiteral("the show's office process was lost")) : Result<>();
    }
    return run<void>([&]() -> Result<> {
        if (!doc_.is()) return {};
        if (liveController().is()) {
            presentation()->end();
            endedAt_.start();
        }
        if (showStarted_) {
            if (!endedAt_.isValid()) endedAt_.start();
            waitSettled(endedAt_);
        }
        closeDocument();
        return {};
    }, settings_.callTimeoutMs + 2 * settings_.settleMs);
}

}  // namespace

}  // namespace tv::office::lo

namespace tv::office {

std::unique_ptr<ShowOffice> createLibreOfficeShowOffice(const ShowOfficeSettings& settings) {
    return std::make_unique<lo::LibreOfficeShowOffice>(settings);
}

}  // namespace tv::office
