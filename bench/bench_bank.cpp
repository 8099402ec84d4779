// bench_bank: how long opening a library item into the bank takes.
//
//   bench_bank [--fake] [--slides N] [--rounds R]
//
// Makes a deck of N slides (100 by default) through the engine (the program's own: LibreOffice
// on its worker thread, or the in-memory fake with --fake), then reports:
//   - the first opening, which makes every thumbnail: its time per slide, from the click to the
//     bank on screen (the engine's open, names and notes, media scan included), against the
//     engine's plain export per slide (exportSlide of every slide of the same deck at the same
//     size, one call after the other, through the same engine, measured in the same round); the
//     budget is 1.3 times. Each of the R rounds forgets the sheet first and prints its figures;
//     the first round (the first deck the engine opens) and the median are printed as well. The
//     opening's exports overlap its other work, so their own time is not that of a plain export:
//     the yardstick is measured apart. The opening exports its slides in runs (one engine call a
//     run, which saves the plain export's calls of its own), so each round also prints the
//     engine's export in runs of the same slides, and the opening against it: what the opening
//     adds to the exports it makes;
//   - the cached openings: when the bank is painted (the budget is 50 ms), when the opening is
//     done, and their export count (must be 0).
#include "bench_bankhost.h"
#include "bench_decks.h"
#include "support/counting_engine.h"

#include "ui/pleasewait.h"
#include "core/settings.h"
#include "document/model.h"
#include "platform/office/engine_factory.h"
#include "powerpoint/bankitem.h"
#include "powerpoint/bankopener.h"
#include "support/fake_engine.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

using tv::office::OfficeEngine;


using tvbench::makeDeck;
using tvbench::ms;

}  // namespace

// The offscreen platform's notices about window operations it leaves out.
void quietNotices(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (message.startsWith("This plugin does not support") || message.startsWith("QStandardPaths:")) return;
    if (type != QtDebugMsg) std::fprintf(stderr, "%s\n", qPrintable(message));
}

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quietNotices);
    QApplication app(argc, argv);
    bool fake = false;
    int slides = 100;
    int rounds = 5;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == "--fake") fake = true;
        else if (args[i] == "--slides" && i + 1 < args.size()) slides = std::max(1, args[++i].toInt());
        else if (args[i] == "--rounds" && i + 1 < args.size()) rounds = std::max(1, args[++i].toInt());
        else {
            std::fprintf(stderr, "usage: bench_bank [--fake] [--slides N] [--rounds R]\n");
            return 2;
        }
    }

    QTemporaryDir appDir, libDir;
    QDir().mkpath(appDir.path() + "/temp");
    std::unique_ptr<OfficeEngine> inner;
    if (fake) inner = std::make_unique<tvtest::FakeOfficeEngine>();
    else {
        // The program's own engine: LibreOffice on its worker thread.
        tv::office::LibreOfficeSettings officeSettings;
        officeSettings.appPath = appDir.path();
        inner = tv::office::createOfficeEngine(officeSettings);
    }
    if (!inner->start()) {
        std::fprintf(stderr, "bench_bank: the engine did not start\n");
        return 1;
    }
    banktest::CountingEngine engine(*inner);
    const QString deck = libDir.path() + "/bench.ppt";
    if (!makeDeck(engine, deck, slides)) {
        std::fprintf(stderr, "bench_bank: could not make the deck\n");
        return 1;
    }

    tvbench::QuietBankHost host("bench_bank");
    host.show = engine.add().valueOr({});
    tv::DocumentState document;
    tv::allocateModel(document);
    tv::AppSettings settings;
    tv::BankOpener opener(engine, document, settings, tv::scratchPathsFor(appDir.path(), true, 0), host);

    std::printf("engine: %s, deck: %d slides, thumbnails %dx%d\n", fake ? "fake" : "LibreOffice", slides,
                opener.thumbnailSize().width(), opener.thumbnailSize().height());

    // The yardstick: the engine's plain export of every slide of the deck at the bank's
    // thumbnail size, one exportSlide call after the other through the same engine, timed call
    // by call. It runs after each first opening, so it finds the office as warm as the opening did.
    const QString yardstickJpeg = appDir.path() + "/temp/yardstick.jpg";
    struct Yardsticks {
        double plain = -1, inRuns = -1;  // ms a slide
    };
    const auto exportsPerSlide = [&]() -> Yardsticks {
        tv::office::OpenOptions readOnly;
        readOnly.readOnly = true;
        const auto p = engine.open(deck, readOnly);
        if (!p) return {};
        Yardsticks y;
        engine.reset();
        for (int i = 1; i <= slides; ++i)
            if (!engine.exportSlide(*p, i, yardstickJpeg, opener.thumbnailSize())) return {};
        y.plain = ms(engine.exportNanoseconds) / engine.exports;
        QElapsedTimer runs;
        runs.start();
        for (int first = 1; first <= slides; first += tv::BankOpener::kExportRun) {
            QStringList paths;
            for (int i = first; i < first + tv::BankOpener::kExportRun && i <= slides; ++i)
                paths << appDir.path() + QStringLiteral("/temp/yardstick%1.jpg").arg(i - first);
            const auto written = engine.exportSlidesLater(*p, first, paths, opener.thumbnailSize(), {}).take();
            if (!written || written->count(true) != paths.size()) return {};
            for (const QString& f : paths) QFile::remove(f);
        }
        y.inRuns = ms(runs.nsecsElapsed()) / slides;
        if (!engine.close(*p)) return {};
        QFile::remove(yardstickJpeg);
        return y;
    };

    // The first opening makes every thumbnail; each round forgets the sheet and its entry first.
    // Everything from the click to the bank on screen counts: the engine's open, the names and
    // notes, the media scan, the exports and the sheet.
    struct FirstOpening {
        double total = 0, perSlide = 0, plain = 0, inRuns = 0;
        qint64 open = 0, records = 0, shapes = 0, exportWait = 0, exportCalls = 0;
        int exports = 0, started = 0;
    };
    std::vector<FirstOpening> firsts;
    QElapsedTimer t;
    for (int r = 0; r < rounds; ++r) {
        settings.thumbnailIndex.clear();
        QFile::remove(tv::thumbnailSheetPath(deck));
        (void)opener.clearBank();
        engine.reset();
        t.start();
        if (opener.open(deck) != tv::BankOpener::Outcome::Opened) {
            std::fprintf(stderr, "bench_bank: the first opening failed\n");
            return 1;
        }
        FirstOpening f;
        const qint64 making = t.nsecsElapsed();
        f.total = ms(making);
        f.perSlide = f.total / slides;
        f.open = engine.openNanoseconds;
        f.records = engine.recordNanoseconds;
        f.shapes = engine.shapeNanoseconds;
        f.exportWait = engine.takeNanoseconds;
        f.exportCalls = engine.exportNanoseconds;
        f.exports = engine.exports;
        f.started = engine.startedExports;
        if (settings.thumbnailIndex.count() != 1) {
            std::fprintf(stderr, "bench_bank: the first opening cached no sheet\n");
            return 1;
        }
        (void)opener.clearBank();
        const Yardsticks y = exportsPerSlide();
        if (y.plain <= 0 || y.inRuns <= 0) {
            std::fprintf(stderr, "bench_bank: the plain exports failed\n");
            return 1;
        }
        f.plain = y.plain;
        f.inRuns = y.inRuns;
        firsts.push_back(f);
        std::printf("  round %d: first opening %.1f ms (%.2f ms a slide), plain export %.2f ms a slide: ratio %.2f; "
                    "export in runs %.2f ms a slide: ratio %.2f\n",
                    r + 1, f.total, f.perSlide, f.plain, f.perSlide / f.plain, f.inRuns, f.perSlide / f.inRuns);
    }
    const FirstOpening& f0 = firsts.front();
    std::printf("first opening (round 1): %.1f ms in all (engine: open and close %.1f ms, names and notes %.1f ms, "
                "media scan %.1f ms, %d exports (%d started ahead): waited for %.1f ms)\n",
                f0.total, ms(f0.open), ms(f0.records), ms(f0.shapes), f0.exports, f0.started,
                ms(f0.exportWait + f0.exportCalls));
    const auto ratioOf = [](const FirstOpening& f) { return f.perSlide / f.plain; };
    std::printf("first opening (round 1): %.2f ms a slide against the engine's plain export of %.2f ms a slide: "
                "ratio %.2f (budget 1.3)\n",
                f0.perSlide, f0.plain, ratioOf(f0));
    std::vector<FirstOpening> byRatio = firsts;
    std::sort(byRatio.begin(), byRatio.end(),
              [&](const FirstOpening& a, const FirstOpening& b) { return ratioOf(a) < ratioOf(b); });
    const FirstOpening& median = byRatio[byRatio.size() / 2];
    std::printf("first opening, names and notes included: %.2f ms a slide against the engine's plain export of "
                "%.2f ms a slide: ratio %.2f (median of %d rounds; best %.2f, worst %.2f; budget 1.3)\n",
                median.perSlide, median.plain, ratioOf(median), rounds, ratioOf(byRatio.front()),
                ratioOf(byRatio.back()));
    std::vector<double> overRuns;
    for (const FirstOpening& f : firsts) overRuns.push_back(f.perSlide / f.inRuns);
    std::sort(overRuns.begin(), overRuns.end());
    std::printf("first opening against the engine's export in runs of the same slides: ratio %.2f (median; best "
                "%.2f, worst %.2f; no budget: what the opening adds to its own exports)\n",
                overRuns[overRuns.size() / 2], overRuns.front(), overRuns.back());

    // The cached openings: when the bank is first painted, and when the opening is done.
    std::vector<double> times, painted;
    int exports = 0;
    double paintedAt = -1;
    host.onRedraw = [&] {
        if (paintedAt < 0 && document.bank.pane.count > 0) paintedAt = ms(t.nsecsElapsed());
    };
    for (int r = 0; r < rounds; ++r) {
        engine.reset();
        paintedAt = -1;
        t.start();
        if (opener.open(deck) != tv::BankOpener::Outcome::Opened) {
            std::fprintf(stderr, "bench_bank: a cached opening failed\n");
            return 1;
        }
        times.push_back(ms(t.nsecsElapsed()));
        painted.push_back(paintedAt);
        exports += engine.exports;
        if (r == 0)
            std::printf("cached opening: engine open and close %.1f ms, names and notes %.1f ms\n",
                        ms(engine.openNanoseconds), ms(engine.recordNanoseconds));
    }
    std::sort(painted.begin(), painted.end());
    std::printf("cached opening: the bank painted after %.1f ms (median; best %.1f, worst %.1f; budget 50 ms)\n",
                painted[painted.size() / 2], painted.front(), painted.back());
    std::sort(times.begin(), times.end());
    std::printf("cached opening: done after %.1f ms (median; best %.1f, worst %.1f) over %d rounds; "
                "exports %d (budget: none)\n",
                times[times.size() / 2], times.front(), times.back(), rounds, exports);

    (void)opener.closeBankPresentation();
    (void)engine.quit();
    return exports == 0 ? 0 : 1;
}
