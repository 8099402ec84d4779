// bench_bank: how long opening a library item into the bank takes.
//
//   bench_bank [--fake] [--slides N] [--rounds R]
//
// Makes a deck of N slides (100 by default) through the engine (the real headless LibreOffice,
// or the in-memory fake with --fake), then reports:
// Makes the deck through the program's own engine (LibreOffice on its worker thread), then:
//   - the first opening, which makes every thumbnail: its time per slide, names and notes
//     included, against the time the engine spent exporting each slide (the budget is 1.3
//     times; the thumbnails alone 1.2 times);
//   - the cached openings: when the bank is painted (the budget is 50 ms), when the opening is
//     done, and their export count (must be 0).
#include "bench_decks.h"
#include "support/counting_engine.h"

#include "ui/pleasewait.h"
#include "core/settings.h"
#include "document/model.h"
#include "platform/office/engine_factory.h"
#include "powerpoint/bankopener.h"
#include "support/fake_engine.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

using tv::office::OfficeEngine;

class QuietHost : public tv::BankHost, public tv::DocumentUi, public tv::PasswordDialogs {
public:
    QString selectedLibraryPath() override { return {}; }
    void setWaitPointer(bool) override {}
    void bankCleared() override {}
    void redrawScreen() override {
        if (onRedraw) onRedraw();
    }
    void applyAccessLevel() override {}
    void rebuild() override { std::fprintf(stderr, "bench_bank: the engine was lost\n"); }
    void addFileToLibrary(const QString&, const QString&) override {}
    tv::office::PresentationId showPresentation() override { return show; }
    tv::DocumentUi& documentUi() override { return *this; }
    tv::PasswordDialogs& passwordDialogs() override { return *this; }
    void drawPane(tv::Pane) override {}
    void redrawBackground() override {}
    void setGroupsMenuVisible(bool) override {}
    void setAdminMenusVisible(bool) override {}
    void closeBankPresentation() override {}
    bool busyShown() const override { return tv::busyShown(); }
    void showPleaseWait() override { tv::showPleaseWait(); }
    bool updatePleaseWait(const QString& m, const QString& p, int d, int t) override {
        return tv::updatePleaseWait(m, p, d, t) != 0;
    }
    void hidePleaseWait() override { tv::hidePleaseWait(); }
    void enterPassword(const tv::PresentationHeader&, tv::AccessState& a, tv::DocumentUi&) override {
        a.dialogCancelled = true;
    }
    void setPassword(tv::PresentationHeader&, tv::AccessState& a) override { a.dialogCancelled = true; }

    tv::office::PresentationId show;
    std::function<void()> onRedraw;
};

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

    QuietHost host;
    host.show = engine.add().valueOr({});
    tv::DocumentState document;
    tv::allocateModel(document);
    tv::AppSettings settings;
    tv::BankOpener opener(engine, document, settings, appDir.path(), host);

    std::printf("engine: %s, deck: %d slides, thumbnails %dx%d\n", fake ? "fake" : "LibreOffice", slides,
                opener.thumbnailSize().width(), opener.thumbnailSize().height());

    // The first opening makes every thumbnail.
    engine.reset();
    QElapsedTimer t;
    t.start();
    if (opener.open(deck) != tv::BankOpener::Outcome::Opened) {
        std::fprintf(stderr, "bench_bank: the first opening failed\n");
        return 1;
    }
    const qint64 making = t.nsecsElapsed();
    const double perSlide = ms(making) / slides;
    const double exportPerSlide = ms(engine.exportNanoseconds) / std::max(1, engine.exports);
    // The thumbnails alone: the opening less the engine's open and close and its reading of the
    // slide records (names and notes), which every opening pays, cached or not.
    const double thumbsPerSlide =
        ms(making - engine.openNanoseconds - engine.recordNanoseconds) / slides;
    std::printf("first opening: %.1f ms in all (engine: open and close %.1f ms, names and notes %.1f ms, "
                "shapes %.1f ms, %d exports %.1f ms)\n",
                ms(making), ms(engine.openNanoseconds), ms(engine.recordNanoseconds), ms(engine.shapeNanoseconds),
                engine.exports, ms(engine.exportNanoseconds));
    std::printf("making thumbnails: %.2f ms a slide against the engine's export of %.2f ms a slide: "
                "ratio %.2f (budget 1.2)\n",
                thumbsPerSlide, exportPerSlide, thumbsPerSlide / exportPerSlide);
    std::printf("first opening, names and notes included: %.2f ms a slide against the engine's export of "
                "%.2f ms a slide: ratio %.2f (budget 1.3)\n",
                perSlide, exportPerSlide, perSlide / exportPerSlide);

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
