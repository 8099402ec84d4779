// bench_save: how much a ".kvp" save of the show adds to the engine's own save.
//
//   bench_save [--fake] [--slides N] [--rounds R]
//
// Builds a show of N slides (60 by default) through the engine (the real headless LibreOffice,
// or the in-memory fake with --fake), then times, R rounds each (median):
//   - the engine's own save of the show's presentation as a ".ppt";
//   - File > Save of the show as a ".kvp": the engine's save of the working copy, the encoding and
//     the write beside the old file.
// The budget: the ".kvp" save takes at most 1.1 times the engine's own save.
#include "bench_decks.h"
#include "core/settings.h"
#include "document/model.h"
#include "platform/office/engine_factory.h"
#include "powerpoint/filecommands.h"
#include "powerpoint/showsession.h"
#include "support/fake_engine.h"
#include "support/scripted_files.h"
#include "support/scripted_messages.h"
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

// Implements every host and dialog interface that FileCommands and ShowSession are given,
// answering with fixed values and doing nothing, so saves run with no windows: controls always
// enabled, never busy, a 2 by 4 show grid, a 90 x 67 thumbnail size, and slide linking always
// reported as done.
class QuietHost : public tv::FileCommandsHost, public tv::ShowUi, public tv::DocumentUi, public tv::PasswordDialogs {
public:
    bool controlsEnabled() override { return true; }
    void enableControls(bool) override {}
    // No rebuild happens here; losing the engine is only reported on stderr, and
    // rebuildAfterLostSave reports the same way.
    void rebuild() override { std::fprintf(stderr, "bench_save: the engine was lost\n"); }
    void rebuildAfterLostSave() override { rebuild(); }
    void clearBank() override {}
    void fileWritten() override {}
    void showWrittenOver(const QString&) override {}
    void applyAccessLevel() override {}
    QSize showThumbnailSize() override { return {90, 67}; }
    void redrawScreen() override {}
    void redrawShowCounter() override {}
    void setBusy(bool) override {}
    void clearPreview() override {}
    int showRows() override { return 2; }
    int showCols() override { return 4; }
    void redrawAfterClearing() override {}
    std::optional<bool> linkSlides(const QString&) override { return true; }
    void drawPane(tv::Pane) override {}
    void redrawBackground() override {}
    void setGroupsMenuVisible(bool) override {}
    void setAdminMenusVisible(bool) override {}
    void closeBankPresentation() override {}
    bool busyShown() const override { return false; }
    void showPleaseWait() override {}
    bool updatePleaseWait(const QString&, const QString&, int, int) override { return false; }
    void hidePleaseWait() override {}
    // Both password dialogs report a cancel, so no password is ever entered or set while timing.
    void enterPassword(const tv::PresentationHeader&, tv::AccessState& a, tv::DocumentUi&) override {
        a.dialogCancelled = true;
    }
    void setPassword(tv::PresentationHeader&, tv::AccessState& a) override { a.dialogCancelled = true; }
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    bool fake = false;
    int slides = 60, rounds = 5;
    // Unknown arguments are ignored, as is a flag given with no following value; a value that is
    // not a number becomes 0 through toInt.
    for (int i = 1; i < argc; ++i) {
        const QString a = argv[i];
        if (a == "--fake") fake = true;
        else if (a == "--slides" && i + 1 < argc) slides = QString(argv[++i]).toInt();
        else if (a == "--rounds" && i + 1 < argc) rounds = QString(argv[++i]).toInt();
    }
    // Everything the bench writes lives under this folder (the application folder, the engine's
    // own folder, show.kvp and engine.ppt) and is removed when the folder object goes out of
    // scope.
    QTemporaryDir dir;
    const QString appPath = dir.path() + "/app";
    // mkpath creates both the application folder and its temp folder in one call.
    QDir().mkpath(appPath + "/temp");
    std::unique_ptr<tv::office::OfficeEngine> engine;
    if (fake) engine = std::make_unique<tvtest::FakeOfficeEngine>();
    else engine = tv::office::createLibreOfficeEngine(dir.path() + "/engine");
    if (!engine->start().ok()) {
        std::fprintf(stderr, "bench_save: the engine did not start\n");
        return 1;
    }

    tv::DocumentState document;
    tv::allocateModel(document);
    tv::AppSettings settings;
    settings.paths.presentationFolder = dir.path();
    QuietHost host;
    tv::ScratchFolder scratch(appPath);
    (void)scratch.take();
    tv::ShowSession session(*engine, document, scratch, host);
    // add() creates a new presentation in the engine; if it fails the bench exits with 1.
    const auto show = engine->add();
    if (!show.ok()) return 1;
    (void)engine->setSlideSize(*show, tv::office::kSlideSizeOnScreen);
    // Each slide gets a layout, a background, a text box, a rectangle and notes, so the saved
    // files carry real content. The hue steps 37 degrees per slide and wraps at 360: slide 10
    // gives 370 % 360 = 10.
    for (int i = 1; i <= slides; ++i) {
        (void)engine->addSlide(*show, i, tv::office::SlideLayout::TitleAndText);
        (void)engine->setSlideBackground(*show, i, QColor::fromHsv((i * 37) % 360, 180, 220));
        (void)engine->addTextBox(*show, i, QRectF(40, 40, 600, 80), QStringLiteral("Slide %1 of the show").arg(i));
        (void)engine->addRectangle(*show, i, QRectF(100, 200, 300, 200), QColor(200, 30, 30));
        (void)engine->setNotesText(*show, i, QStringLiteral("Notes of slide %1").arg(i));
    }
    // The document model is filled to match the engine's slides. Slots run from 1 to N, so slot 0
    // is not touched.
    session.setPresentation(*show);
    tv::ensureSlideCapacity(document.show, slides);
    document.show.pane.count = slides;
    for (int i = 1; i <= slides; ++i) {
        tv::SlideRecord& r = document.show.slides[std::size_t(i)];
        r.ownerName = r.ownerUserPassword = r.ownerAdminPassword = r.ownerText = tv::kBlank;
        r.slideFlag = "1";
    }
    // One group is added to the show model, so the encoded show carries group data as well as
    // slides.
    tv::appendGroup(document.show, 2, 5);
    // The same QuietHost object is passed for each of the three host roles.
    tv::FileCommands files(*engine, document, session, settings, appPath, "Tessavue", host, host, host);

    // The first save names the file; the rounds below are File > Save.
    {
        // The scripted answers exist only inside this block: No to the password question and
        // show.kvp to the file dialog. That lets the first save name the file, so the timed rounds
        // below run File > Save without any dialog.
        tvtest::ScriptedMessages boxes;
        tvtest::ScriptedFileDialogs dialogs;
        boxes.expect("PASSWORD PROTECTION", tv::MsgAnswer::No);
        dialogs.answer(dir.path() + "/show.kvp");
        if (files.saveCustomPresentation() != tv::FileCommands::Outcome::Done) {
            std::fprintf(stderr, "bench_save: the first save failed\n");
            return 1;
        }
    }
    std::vector<double> engineSave, kvpSave;
    // Each round times two things in milliseconds (nanoseconds / 1e6): the engine's copy to
    // engine.ppt, then File > Save. Either save failing ends the bench with 1.
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer t;
        t.start();
        if (!engine->saveCopyAs(*show, dir.path() + "/engine.ppt").ok()) return 1;
        engineSave.push_back(t.nsecsElapsed() / 1e6);
        (void)engine->setNotesText(*show, 1, QStringLiteral("changed %1").arg(r));
        t.restart();
        if (files.save() != tv::FileCommands::Outcome::Done) return 1;
        kvpSave.push_back(t.nsecsElapsed() / 1e6);
    }
    const double e = tvbench::median(engineSave), k = tvbench::median(kvpSave);
    // Both file sizes are read after the last round, so they describe the final writes.
    const qint64 bytes = QFileInfo(dir.path() + "/show.kvp").size();
    std::printf("bench_save (%s engine, %d slides, %d rounds, median)\n", fake ? "fake" : "LibreOffice", slides, rounds);
    const qint64 engineBytes = QFileInfo(dir.path() + "/engine.ppt").size();
    std::printf("  engine's own save           %8.1f ms   (%lld bytes)\n", e, static_cast<long long>(engineBytes));
    std::printf("  .kvp save (File > Save)     %8.1f ms   (%lld bytes)\n", k, static_cast<long long>(bytes));
    // With e = 200 ms and k = 215 ms the ratio is 1.075, giving OK; with k = 230 ms it is 1.150,
    // giving OVER. When e is 0 the printed ratio is 0 and the verdict is OVER.
    std::printf("  ratio                       %8.3f      budget 1.100  %s\n", e > 0 ? k / e : 0.0,
                e > 0 && k / e <= 1.1 ? "OK" : "OVER");
    (void)engine->quit();
    return 0;
}
