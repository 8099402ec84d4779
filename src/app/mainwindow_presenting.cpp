// The main window's side of presenting: what playing asks of the window, and the commands that
// start a show or show a slide's notes. Presenting itself lives in src/presenting/.
#include "app/mainwindow.h"

#include "platform/office/show_office.h"
#include "presenting/notes.h"
#include "presenting/noteswindow.h"
#include "presenting/player.h"
#include "presenting/x11desktop.h"
#include "ui/pleasewait.h"

#include <QPainter>
#include <QPushButton>

namespace tv {

class PresentingGlue : public presenting::PlayerHost {
public:
    explicit PresentingGlue(MainWindow& w)
        : w_(w),
          player_(*w.engine(), [this] { return makeShowOffice(); }, desktop_, desktop_, *this, w.context().appPath,
                  w.scratchPaths(), w.context().productName) {}
    presenting::Player& player() { return player_; }
    // The played copy runs in its slide show window on a second monitor, the console on the
    // first: from the hatching of the main window at the show's start to the repaint at its end.
    bool consoleShowRunning() const { return consoleShowRunning_; }

    bool controlsEnabled() override { return w_.controlsEnabled(); }
    void enableControls(bool enabled) override { w_.enableControls(enabled); }
    int showSlideCount() override { return w_.document().show.pane.count; }
    int bankSlideCount() override { return w_.document().bank.pane.count; }
    office::PresentationId showPresentation() override { return w_.showPresentation(); }
    office::PresentationId bankPresentation() override { return w_.bankPresentation(); }
    bool showSavedUnderName() override { return w_.fileCommands() && w_.fileCommands()->isSavedUnderName(); }
    QString showFileName() override { return w_.fileCommands() ? w_.fileCommands()->customFileName() : QString(); }
    bool saveShowForUse(bool inPlace) override {
        FileCommands* files = w_.fileCommands();
        if (!files) return false;
        if (!inPlace) return files->saveShowForUse();
        files->save();
        return files->isSavedUnderName();
    }
    void setWaitPointer(bool on) override { w_.setWaitPointer(on); }
    void showPleaseWait() override {
        if (!w_.busyShown()) w_.showPleaseWait();
        tv::allowPleaseWaitCancel();
    }
    std::uint64_t pleaseWaitWindow() override {
        const PleaseWaitWindow* w = tv::pleaseWaitWindow();
        return w && w->isVisible() ? std::uint64_t(w->winId()) : 0;
    }
    bool updatePleaseWait(const QString& m, const QString& p, int done, int total) override {
        // A Cancel pressed while the player waited for the engine or the show's office closed the
        // window before any update saw it: it is told all the same.
        return (w_.busyShown() || tv::pleaseWaitCancelled()) && w_.updatePleaseWait(m, p, done, total);
    }
    void hidePleaseWait() override {
        if (w_.busyShown()) w_.hidePleaseWait();
    }
    std::shared_ptr<void> stopOnCancel(std::stop_source stop) override {
        return std::make_shared<tv::StopOnCancel>(std::move(stop));
    }
    void pressPleaseWaitAt(QPoint at) override {
        PleaseWaitWindow* w = tv::pleaseWaitWindow();
        if (!w || !w->isVisible()) return;
        QPushButton* cancel = w->cancelButton();
        if (cancel->isEnabled() && cancel->rect().contains(cancel->mapFromGlobal(at))) cancel->click();
    }
    void hatchMainWindow() override {
        consoleShowRunning_ = w_.context().monitorCount() >= 2;
        workspace::Workspace& ws = w_.drawing();
        QImage& off = ws.picOffscreen.image;
        if (off.isNull()) return;
        {
            QPainter p(&off);
            p.setPen(QPen(Qt::black, 1));
            p.setBrush(QBrush(Qt::black, Qt::DiagCrossPattern));
            p.drawRect(0, 0, off.width() - 1, off.height() - 1);
        }
        ws.picBackground.image = off.copy();
        ws.picMain.image = off.copy();
        w_.mainPicture()->setPicture(&ws.screen());
    }
    void redrawScreen() override {
        // The player repaints the window once the show has ended.
        consoleShowRunning_ = false;
        w_.redrawScreen();
    }
    void rebuild() override { w_.rebuild(); }
    std::vector<MonitorInfo> monitors() override { return w_.context().monitors; }
    QWidget* consoleParent() override { return &w_; }

private:
    std::unique_ptr<office::ShowOffice> makeShowOffice() {
        office::ShowOfficeSettings s;
        s.appPath = w_.context().appPath;
        return office::createLibreOfficeShowOffice(s);
    }

    MainWindow& w_;
    presenting::X11Desktop desktop_;
    presenting::Player player_;
    bool consoleShowRunning_ = false;
};

void PresentingGlueDeleter::operator()(PresentingGlue* glue) const { delete glue; }

int MainWindow::findPlayingShowWindow() {
    return presenting_ && presenting_->consoleShowRunning() ? 2 : 1;
}

void MainWindow::resetConsolePreview() {
    // Nothing to reset: the console is a window of its own that keeps and repaints its own
    // pictures, and a repaint of the main window takes nothing from it.
}

presenting::Player* MainWindow::player() {
    if (!engine_ || shutDown_) return nullptr;
    if (!presenting_) presenting_.reset(new PresentingGlue(*this));
    return &presenting_->player();
}

void MainWindow::startShow(int startSlide) {
    shell_.startSlide = startSlide;
    if (presenting::Player* p = player(); p && workspace_.controlsEnabled) p->startShow(shell_.startSlide);
}

void MainWindow::playShowView() {
    shell_.startSlide = 1;
    if (presenting::Player* p = player(); p && workspace_.controlsEnabled) p->playBank(shell_.startSlide);
}

void MainWindow::showNotes() {
    const presenting::NotesSource source =
        presenting::notesSource(doc_.bank.pane.offset, workspace_.drag.bankSlot, doc_.bank.pane.count, doc_.show.pane.offset,
                                workspace_.drag.showSlot, doc_.show.pane.count);
    // No slide under the pointer is slide 0: an empty notes window.
    showNotesOf(source.pane == presenting::NotesSource::Bank ? Pane::Bank : Pane::Show, source.slide);
}

void MainWindow::showNotesOf(Pane pane, int slide) {
    if (!engine_ || shutDown_) return;
    beginModal();
    QString notes;
    if (slide >= 1) {
        const office::PresentationId p = pane == Pane::Show ? showPresentation() : bankPresentation();
        const office::Result<QString> read = engine_->notesText(p, slide);
        if (!read.ok()) {
            endModal();
            if (read.lost()) rebuild();
            else
                showMessage("The notes of the slide could not be read: " + read.message(), "VIEW NOTES",
                            MsgIcon::Warning, MsgButtons::Ok);
            return;
        }
        notes = *read;
    }
    presenting::NotesWindow window(notes, this);
    window.setWindowFlag(Qt::WindowStaysOnTopHint);
    if (notesShown_) notesShown_(window);
    else window.exec();
    endModal();
}

}  // namespace tv
