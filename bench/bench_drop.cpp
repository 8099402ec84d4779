// bench_drop: how long a drop of bank slides into the show takes, from the release to the show
// repainted, against the engine's own work for those slides.
//
//   bench_drop [--rounds R]
//
// Makes a 20-slide deck through the program's own engine (LibreOffice on its worker thread),
// opens it as the bank, and drops its first 10 and then all 20 slides at the end of a show that
// already holds slides. Each drop is set against the engine's raw copy of the same slides into
// a scratch presentation plus one export a slide at the show's thumbnail size (the budget is 1.5
// times).
#include "bench_decks.h"
#include "support/quiet_assembly_host.h"
#include "core/fileutil.h"
#include "core/settings.h"
#include "document/model.h"
#include "platform/office/engine_factory.h"
#include "powerpoint/showassembler.h"
#include "ui/pleasewait.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using tv::office::OfficeEngine;
using tv::office::PresentationId;

const QSize kBankThumb(135, 100);
const QSize kShowThumb(96, 72);

using tvbench::makeDeck;
using tvbench::ms;

// The engine's own work for n slides: one copy of them into a scratch presentation, then one
// export a slide at the show's thumbnail size.
qint64 rawWork(OfficeEngine& engine, PresentationId bank, int n, const QString& scratchJpeg) {
    const auto scratch = engine.add();
    if (!scratch || !engine.setSlideSize(*scratch, tv::office::kSlideSizeOnScreen)) return -1;
    QElapsedTimer t;
    t.start();
    if (!engine.copySlides(bank, 1, n, *scratch, 1)) return -1;
    for (int i = 1; i <= n; ++i)
        if (!engine.exportSlide(*scratch, i, scratchJpeg, kShowThumb)) return -1;
    const qint64 took = t.nsecsElapsed();
    (void)engine.close(*scratch);
    return took;
}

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
    int rounds = 3;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == "--rounds" && i + 1 < args.size()) rounds = std::max(1, args[++i].toInt());
        else {
            std::fprintf(stderr, "usage: bench_drop [--rounds R]\n");
            return 2;
        }
    }

    QTemporaryDir appDir, libDir;
    QDir().mkpath(appDir.path() + "/temp");
    QDir().mkpath(appDir.path() + "/thumbnails/custom");
    tv::office::LibreOfficeSettings officeSettings;
    officeSettings.appPath = appDir.path();
    std::unique_ptr<OfficeEngine> engine = tv::office::createOfficeEngine(officeSettings);
    if (!engine->start()) {
        std::fprintf(stderr, "bench_drop: the engine did not start\n");
        return 1;
    }
    constexpr int kDeckSlides = 20;
    const QString deck = libDir.path() + "/bench.ppt";
    if (!makeDeck(*engine, deck, kDeckSlides)) {
        std::fprintf(stderr, "bench_drop: could not make the deck\n");
        return 1;
    }
    tv::office::OpenOptions readOnly;
    readOnly.readOnly = true;
    const auto bankPresentation = engine->open(deck, readOnly);
    if (!bankPresentation) {
        std::fprintf(stderr, "bench_drop: could not open the deck\n");
        return 1;
    }

    tv::DocumentState doc;
    tv::allocateModel(doc);
    tvtest::fillBankRecords(doc, deck, kDeckSlides);
    tv::BankSide bank;
    bank.presentation = *bankPresentation;
    bank.docType = QStringLiteral("ppt");
    bank.itemFolder = libDir.path();
    bank.itemFile = QStringLiteral("bench.ppt");
    bank.thumbnailSize = kBankThumb;

    tvtest::QuietAssemblyHost host(kShowThumb);
    QElapsedTimer clock;
    qint64 repaintedAt = -1;  // when the drop's ending drew the window again (ns on `clock`)
    host.onRedrawAfterDrop = [&] { repaintedAt = clock.nsecsElapsed(); };
    std::vector<QImage> pictures(1);
    const QString scratchJpeg = appDir.path() + "/temp/bench_drop.jpg";
    std::printf("engine: LibreOffice, deck: %d slides, show thumbnails %dx%d\n", kDeckSlides, kShowThumb.width(),
                kShowThumb.height());

    int failures = 0;
    for (const int n : {10, 20}) {
        std::vector<double> drops, raws;
        for (int r = 0; r < rounds; ++r) {
            // A fresh show of 4:3 slides holding one slide, so no drop is the first.
            const auto show = engine->add();
            if (!show || !engine->setSlideSize(*show, tv::office::kSlideSizeOnScreen) ||
                !engine->copySlides(*bankPresentation, 1, 1, *show, 1)) {
                std::fprintf(stderr, "bench_drop: could not make the show\n");
                return 1;
            }
            host.show = *show;
            doc.show.pane.count = 1;
            doc.show.slides[1] = doc.bank.slides[1];
            doc.show.slides[1].thumbnailPath = tv::scratchPathsFor(appDir.path(), true, 0).showThumbnail(1);
            pictures.assign(2, QImage(kShowThumb, QImage::Format_RGB32));
            for (int i = 1; i <= kDeckSlides; ++i) doc.bank.selected[std::size_t(i)] = i <= n;

            tv::ShowAssembler assembler(*engine, doc, pictures, tv::scratchPathsFor(appDir.path(), true, 0), host);
            tv::DropState drop{QStringLiteral("bank"), 1, 2};
            repaintedAt = -1;
            clock.start();
            const auto outcome = assembler.addToPresentation(drop, bank);
            if (outcome != tv::ShowAssembler::Outcome::Added || repaintedAt < 0 ||
                doc.show.pane.count != n + 1) {
                std::fprintf(stderr, "bench_drop: the drop of %d slides did not add them%s\n", n,
                             host.rebuilds > 0 ? " (the engine was lost)" : "");
                return 1;
            }
            drops.push_back(ms(repaintedAt));
            (void)engine->close(*show);
            const qint64 raw = rawWork(*engine, *bankPresentation, n, scratchJpeg);
            if (raw < 0) {
                std::fprintf(stderr, "bench_drop: the engine's own copy and exports failed\n");
                return 1;
            }
            raws.push_back(ms(raw));
        }
        std::sort(drops.begin(), drops.end());
        std::sort(raws.begin(), raws.end());
        const double drop = drops[drops.size() / 2], raw = raws[raws.size() / 2];
        const double ratio = drop / raw;
        std::printf("drop of %d slides: release to show repainted %.1f ms (median of %d) against the engine's copy "
                    "and exports %.1f ms: ratio %.2f (budget 1.5)\n",
                    n, drop, rounds, raw, ratio);
        if (ratio > 1.5) ++failures;
    }
    QFile::remove(scratchJpeg);
    (void)engine->close(*bankPresentation);
    (void)engine->quit();
    return failures == 0 ? 0 : 1;
}
