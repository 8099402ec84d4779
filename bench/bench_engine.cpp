// The engine benchmark: per-slide export times at the two thumbnail sizes, the open of a
// 20-slide deck and the copy of 20 slides, against the real LibreOffice engine.
// Usage: bench_engine [deck.ppt]   (without a deck it builds a 20-slide one first)
#include "platform/office/engine_factory.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

using namespace tv::office;

namespace {

// Converts the elapsed nanoseconds to fractional milliseconds, e.g. 1,500,000 ns gives 1.5.
double ms(const QElapsedTimer& t) { return t.nsecsElapsed() / 1e6; }

// Prints the failed step's name and the result's message to stderr, then returns whether it
// succeeded, so every caller can stop with exit code 1.
bool check(const Result<>& r, const char* what) {
    if (!r) std::fprintf(stderr, "%s failed: %s\n", what, qPrintable(r.message()));
    return r.ok();
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    // The engine's files go under the temporary directory, which is removed when `dir` goes out of
    // scope at the end of main.
    auto engine = createLibreOfficeEngine(dir.path());
    QElapsedTimer t;
    t.start();
    if (!check(engine->start(), "start")) return 1;
    std::printf("start: %.1f ms\n", ms(t));

    // An empty first argument counts as no deck, and a deck is built.
    QString deck = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (deck.isEmpty()) {
        deck = dir.filePath("bench.ppt");
        auto p = engine->add();
        if (!check(p, "add") || !check(engine->setSlideSize(*p, kSlideSizeOnScreen), "size")) return 1;
        // Only a failed addSlide stops the build; the text and background results are ignored.
        // Hues step by 17, so slide 20 gets 340, still under 360.
        for (int i = 1; i <= 20; ++i) {
            if (!check(engine->addSlide(*p, i, SlideLayout::TitleAndText), "addSlide")) return 1;
            (void)engine->setShapeText(*p, i, 1, QStringLiteral("Slide %1 of the benchmark").arg(i));
            (void)engine->setShapeText(*p, i, 2, QStringLiteral("Some body text\nwith two lines"));
            (void)engine->setSlideBackground(*p, i, QColor::fromHsv(i * 17, 80, 240));
        }
        // The built deck is saved and closed, so the timed open below reads it from disk.
        if (!check(engine->saveAs(*p, deck), "saveAs") || !check(engine->close(*p), "close")) return 1;
    }

    t.restart();
    auto p = engine->open(deck);
    if (!check(p, "open")) return 1;
    // A failed count reads as 0, which skips the export loop, the mean and both copies.
    const int n = engine->slideCount(*p).valueOr(0);
    std::printf("open %d-slide deck: %.1f ms\n", n, ms(t));

    std::printf("slide  export 135x100 (ms)  export 400x300 (ms)\n");
    double small = 0, large = 0;
    for (int i = 1; i <= n; ++i) {
        t.restart();
        // Every slide overwrites the same two files, so only the export times are kept.
        if (!check(engine->exportSlide(*p, i, dir.filePath("s.jpg"), {135, 100}), "export")) return 1;
        const double a = ms(t);
        t.restart();
        if (!check(engine->exportSlide(*p, i, dir.filePath("l.jpg"), {400, 300}), "export")) return 1;
        const double b = ms(t);
        small += a;
        large += b;
        std::printf("%5d  %19.1f  %19.1f\n", i, a, b);
    }
    if (n > 0) std::printf("mean   %19.1f  %19.1f\n", small / n, large / n);

    auto show = engine->add();
    if (!check(show, "add") || !check(engine->setSlideSize(*show, kSlideSizeOnScreen), "size")) return 1;
    // At most 20 slides are copied, fewer when the deck is shorter.
    const int copies = std::min(n, 20);
    t.restart();
    if (copies > 0 && !check(engine->copySlides(*p, 1, copies, *show, 1), "copy")) return 1;
    std::printf("copy %d slides into a new presentation: %.1f ms\n", copies, ms(t));
    t.restart();
    // Inserts slide 1 again at the front of a presentation that already holds the copies.
    if (copies > 0 && !check(engine->copySlides(*p, 1, 1, *show, 1), "copy")) return 1;
    std::printf("copy 1 slide to the start: %.1f ms\n", ms(t));
    t.restart();
    (void)engine->quit();
    std::printf("quit: %.1f ms\n", ms(t));
    return 0;
}
