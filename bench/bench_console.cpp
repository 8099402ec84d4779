// bench_console: how long the presenter console takes to show a slide change.
//
//   bench_console [--slides N] [--rounds R]
//
// Makes a 4:3 deck of N slides (12 by default) through the program's engine, plays a copy of it
// in the show's office process on the X display ($DISPLAY, or a private Xvfb when none is set)
// and follows it with the console's run loop on its timer, as the console window does. Each of
// R slide changes (30 by default) is made in the show; the time runs from the change until the
// console holds the new current and next pictures. The yardstick is the engine's own export of
// the same two pictures; the budget is 150 ms for nine changes in ten (the worst is printed too).
#include "bench_decks.h"
#include "platform/office/engine_factory.h"
#include "platform/office/show_office.h"
#include "presenting/consolecontroller.h"
#include "presenting/consolewindow.h"
#include "presenting/playedshow.h"
#include "presenting/x11desktop.h"
#include "support/xserver.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using tv::office::OfficeEngine;

constexpr double kBudgetMs = 150.0;

using tvbench::makeDeck;
using tvbench::ms;

struct Spread {
    double median = 0, p90 = 0, best = 0, worst = 0;
};
Spread spread(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v[v.size() * 9 / 10], v.front(), v.back()};
}

class NoDesktop : public tv::presenting::SourceDesktop {
public:
    std::vector<Window> windows() override { return {}; }
    void close(std::uint64_t) override {}
    void placeOnTop(std::uint64_t, const QRect&) override {}
    void open(const QString&, const QString&) override {}
};

int fail(const char* what) {
    std::fprintf(stderr, "bench_console: %s\n", what);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::unique_ptr<tvtest::XServer> xvfb;
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        xvfb = std::make_unique<tvtest::XServer>(1024, 768);
        if (!xvfb->started()) return fail("no X display, and Xvfb did not start");
        qputenv("DISPLAY", xvfb->display().toLocal8Bit());
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int slides = 12;
    int rounds = 30;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == "--slides" && i + 1 < args.size()) slides = std::max(3, args[++i].toInt());
        else if (args[i] == "--rounds" && i + 1 < args.size()) rounds = std::max(1, args[++i].toInt());
        else {
            std::fprintf(stderr, "usage: bench_console [--slides N] [--rounds R]\n");
            return 2;
        }
    }

    QTemporaryDir appDir;
    const QString temp = appDir.path() + "/temp";
    QDir().mkpath(temp);
    tv::office::LibreOfficeSettings officeSettings;
    officeSettings.appPath = appDir.path();
    std::unique_ptr<OfficeEngine> engine = tv::office::createOfficeEngine(officeSettings);
    if (!engine->start()) return fail("the engine did not start");
    const QString deck = appDir.path() + "/bench.ppt";
    if (!makeDeck(*engine, deck, slides, /*withBody=*/true)) return fail("could not make the deck");

    // The played copy, as the player prepares it: opened untitled, written as the show's file.
    tv::office::OpenOptions open;
    open.readOnly = true;
    open.untitled = true;
    const auto copy = engine->open(deck, open);
    if (!copy) return fail("could not open the copy");
    const QString playFile = temp + "/playcopy.odp";
    tv::office::SaveOptions save;
    save.format = tv::office::SaveFormat::Odp;
    if (!engine->saveCopyAs(*copy, playFile, save)) return fail("could not write the played file");

    tv::office::ShowOfficeSettings showSettings;
    showSettings.appPath = appDir.path();
    std::unique_ptr<tv::office::ShowOffice> shows = tv::office::createLibreOfficeShowOffice(showSettings);
    if (!shows->start() || !shows->openShow(playFile) || !shows->configure(tv::office::ShowSettings{}) ||
        !shows->startShow())
        return fail("the show did not start");

    bool lost = false, engineLost = false;
    tv::presenting::PlayedShow show(*engine, *shows, 1, slides, *copy, temp, lost, engineLost);
    NoDesktop desktop;
    tv::presenting::SourceLinks links(desktop);
    tv::presenting::ConsoleController controller(show, links, QRect());
    QEventLoop* waiting = nullptr;
    controller.changed = [&] {
        if (waiting) waiting->quit();
    };
    controller.firstCycle();
    QTimer tick;
    tick.setInterval(tv::presenting::ConsoleWindow::kTickMs);
    QObject::connect(&tick, &QTimer::timeout, [&] { controller.cycle(); });
    tick.start();

    // The changes: forward through the range, then back to its start, again and again. The last
    // slide is the copy's closing slide, past the range the console follows.
    std::vector<double> latencies;
    int position = 1;
    for (int r = 0; r < rounds; ++r) {
        const int want = position + 1 < slides ? position + 1 : 1;
        // Between changes the presenter looks at the console for a moment.
        QEventLoop pause;
        QTimer::singleShot(120 + (r * 37) % 90, &pause, &QEventLoop::quit);
        pause.exec();
        QElapsedTimer t;
        t.start();
        const bool moved = want == 1 ? shows->gotoPosition(1).ok() : shows->next().ok();
        if (!moved) return fail("the show did not move");
        QEventLoop loop;
        waiting = &loop;
        QTimer deadline;
        deadline.setSingleShot(true);
        QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
        deadline.start(5000);
        while (controller.model.lastDrawn != want && deadline.isActive()) loop.exec();
        waiting = nullptr;
        if (controller.model.lastDrawn != want) return fail("the console did not follow the show");
        if (controller.currentPicture.isNull() || (controller.model.hasNextSlide() && controller.nextPicture.isNull()))
            return fail("the console holds no pictures");
        latencies.push_back(ms(t.nsecsElapsed()));
        position = want;
    }
    tick.stop();

    // The yardstick: the engine's own export of the same two pictures.
    std::vector<double> exports;
    const QSize large(tv::presenting::ConsoleGeometry::kCurrentW, tv::presenting::ConsoleGeometry::kCurrentH);
    const QSize small(tv::presenting::ConsoleGeometry::kNextW, tv::presenting::ConsoleGeometry::kNextH);
    for (int r = 0; r < rounds; ++r) {
        const int current = 1 + r % (slides - 1);
        QElapsedTimer t;
        t.start();
        if (!engine->exportSlide(*copy, current, temp + "/a.jpg", large) ||
            !engine->exportSlide(*copy, current + 1, temp + "/b.jpg", small))
            return fail("the engine could not export");
        exports.push_back(ms(t.nsecsElapsed()));
    }

    const Spread l = spread(latencies), e = spread(exports);
    std::printf("deck: %d slides (4:3), %d changes, console pictures %dx%d and %dx%d, console timer %d ms\n", slides,
                rounds, large.width(), large.height(), small.width(), small.height(),
                tv::presenting::ConsoleWindow::kTickMs);
    std::printf("the engine's export of the two pictures: %.1f ms (median; best %.1f, worst %.1f)\n", e.median, e.best,
                e.worst);
    std::printf("slide change to the console's new pictures: %.1f ms (median; 90th percentile %.1f, best %.1f, worst "
                "%.1f); budget %.0f ms for 9 changes in 10: %s\n",
                l.median, l.p90, l.best, l.worst, kBudgetMs, l.p90 < kBudgetMs ? "within" : "OVER");

    (void)shows->closeShow();
    (void)shows->quit();
    (void)engine->close(*copy);
    (void)engine->quit();
    return l.p90 < kBudgetMs ? 0 : 1;
}
