// The office engine over a private headless LibreOffice: the call plumbing (deadlines, lost
// engines) and the application (start, warm-up, quit).
#include "platform/office/lo/lo_engine.h"

namespace tv::office::lo {

void LibreOfficeEngine::dropReferences() {
    // Proxies of a dead bridge are released locally; nothing here reaches the process.
    try {
        docs_.clear();
        slideScript_.clear();
        pagesScript_.clear();
        slideScriptTried_ = false;
        dispatcher_.clear();
        memoryGiver_.clear();
        memoryGiverTried_ = false;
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

void LibreOfficeEngine::giveMemoryBack() noexcept {
    if (!settings_.giveMemoryBack || memoryGiverBroke_ || process_.memoryGiverUrl().isEmpty()) return;
    try {
        if (!memoryGiverTried_) {
            memoryGiverTried_ = true;
            // Without the office's Python loader (python3-uno) there is no helper: the office then
            // keeps what it keeps, and works as ever.
            Reference<css::loader::XImplementationLoader> loader(
                smgr_->createInstanceWithContext(OUString("com.sun.star.loader.Python"), ctx_), UNO_QUERY);
            if (!loader.is()) return;
            const OUString name = OUString::createFromAscii(OfficeProcess::memoryGiverName());
            Reference<css::lang::XSingleComponentFactory> factory(
                loader->activate(name, OUString(), ou(process_.memoryGiverUrl()), {}), UNO_QUERY);
            if (factory.is()) memoryGiver_.set(factory->createInstanceWithContext(ctx_), UNO_QUERY);
        }
        if (memoryGiver_.is()) memoryGiver_->trigger(OUString());
    } catch (...) {
        // A helper that cannot load or run leaves the memory where it is; an office that ended
        // meanwhile is found by the next call, and its successors go without the helper.
        memoryGiver_.clear();
        if (!process_.running()) memoryGiverBroke_ = true;
    }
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
    // What stores cut short by an office that ended (a crash, a kill) left beside their targets.
    removeUnfinishedStores(storeRecords());
    const QString scratch = officeScratch();
    process_.setGiveMemoryBack(settings_.giveMemoryBack);
    // A start that fails names the disk when it is the cause (a full volume).
    error = process_.start(settings_.programDir, scratch);
    if (!error.isEmpty()) return Result<>::failure(error, process_.startFailureNumber());

    try {
        const auto connected = connectToOffice(local, process_, QStringLiteral("LibreOffice"), settings_.startTimeoutMs,
                                               RestartOn::FreshProfileExit, [] { usleep(20000); });
        if (!connected) return Result<>::failure(connected.message(), process_.startFailureNumber());
        ctx_ = connected.value();
        watchdog_.arm(process_.pid(), 30000);
        smgr_ = ctx_->getServiceManager();
        desktop_ = frame::Desktop::create(ctx_);
        dispatcher_ = frame::DispatchHelper::create(ctx_);
        watchdog_.disarm();
    } catch (const css::uno::Exception& e) {
        watchdog_.disarm();
        dropReferences();
        process_.kill();
        return Result<>::failure(QStringLiteral("cannot connect to LibreOffice: %1").arg(messageOf(e)),
                                 process_.startFailureNumber());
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
        return Result<>::failure(QStringLiteral("LibreOffice ended during its start"), process_.startFailureNumber());
    }
    return {};
}

// LibreOffice loads its PowerPoint import and its graphic export filter when they are first used.
// A one-slide scratch presentation is written as a PowerPoint file in the program's temp folder,
// read back, its slide exported and the slide scripts run over it, so that cost falls in the
// start, where the user waits for the office anyway, and not on the first deck opened. Both
// files and both documents go at once; a failed warm-up changes nothing but that timing.
void LibreOfficeEngine::warmExport(const QString& folder) {
    const QString deck = QDir(folder).filePath(runScratchName(QStringLiteral("warm"), session_ + QStringLiteral(".ppt")));
    const QString picture = QDir(folder).filePath(runScratchName(QStringLiteral("warm"), session_ + QStringLiteral(".jpg")));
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

}  // namespace tv::office::lo

namespace tv::office {

std::unique_ptr<OfficeEngine> createLibreOfficeEngine(const LibreOfficeSettings& settings) {
    return std::make_unique<lo::LibreOfficeEngine>(settings);
}

}  // namespace tv::office
