// The companion benchmark: making the companion presentation of a 10-page Word document (one
// capture slide per page, saved as ".ppw") against the office's own export of the document's
// pages (exportDocumentPages: the office lays the document out and prints it, each page becomes
// a picture), both through the same engine in the same round, so the ratio is what the making of
// the slides and the save add to the pages themselves.
// Usage: bench_companion [--rounds R] [document.doc]   (default: tests/decks/Ten pages.doc)
#include "bench_decks.h"
#include "library/documentcompanion.h"
#include "platform/office/engine_factory.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace tv::office;

using tvbench::loadAverage;
using tvbench::median;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int rounds = 3;
    QString document = QStringLiteral(TV_SOURCE_DIR) + QStringLiteral("/tests/decks/Ten pages.doc");
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a == QLatin1String("--rounds") && i + 1 < argc) rounds = std::max(1, atoi(argv[++i]));
        else document = a;
    }
    QTemporaryDir dir;
    const QString library = dir.filePath(QStringLiteral("library"));
    const QString scratch = dir.filePath(QStringLiteral("scratch"));
    const QString pages = dir.filePath(QStringLiteral("pages"));
    const QString icon = dir.filePath(QStringLiteral("l02.kvg"));
    QDir().mkpath(library);
    QDir().mkpath(pages);
    QImage linkPicture(167, 29, QImage::Format_RGB32);
    linkPicture.fill(Qt::white);
    if (!linkPicture.save(icon, "PNG")) return 1;
    const QString doc = library + QStringLiteral("/bench.doc");
    if (!QFile::copy(document, doc)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(document));
        return 1;
    }

    auto engine = createLibreOfficeEngine(dir.path());
    if (const auto r = engine->start(); !r) {
        std::fprintf(stderr, "start failed: %s\n", qPrintable(r.message()));
        return 1;
    }
    // A first run of each loads the word processor's code into the office: not measured.
    (void)engine->exportDocumentPages(doc, pages, 1440, {});

    std::printf("load before: %s\n", qPrintable(loadAverage()));
    std::printf("round  pages  office's export of the pages (ms)  companion (ms)  ratio\n");
    std::vector<double> exports, companions;
    int pageCount = 0;
    for (int round = 1; round <= rounds; ++round) {
        QElapsedTimer t;
        t.start();
        const Result<QStringList> exported = engine->exportDocumentPages(doc, pages, 1440, {});
        const double e = tvbench::ms(t.nsecsElapsed());
        if (!exported) {
            std::fprintf(stderr, "export failed: %s\n", qPrintable(exported.message()));
            return 1;
        }
        pageCount = int(exported->size());
        for (const QString& f : *exported) QFile::remove(f);

        const QString companion = library + QStringLiteral("/bench.ppw");
        QFile::remove(companion);
        t.restart();
        const tv::capture::CompanionResult made =
            tv::capture::makeDocumentCompanion(*engine, {doc, companion, scratch, icon, false}, {}, {});
        const double c = tvbench::ms(t.nsecsElapsed());
        if (made.outcome != tv::capture::CompanionOutcome::Made) {
            std::fprintf(stderr, "companion failed: %s\n", qPrintable(made.message));
            return 1;
        }
        exports.push_back(e);
        companions.push_back(c);
        std::printf("%5d  %5d  %33.0f  %14.0f  %5.2f\n", round, pageCount, e, c, c / e);
    }
    std::printf("load after: %s\n", qPrintable(loadAverage()));
    std::printf("median: the office's export %.0f ms, the companion %.0f ms (%.0f ms a page), %.2f times\n",
                median(exports), median(companions), median(companions) / std::max(1, pageCount),
                median(companions) / median(exports));
    (void)engine->quit();
    return 0;
}
