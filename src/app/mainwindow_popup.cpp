// The main window's slide pop-up menu: its entries, their states for the slide it is opened on,
// and the commands behind them (quick preview, the link switch, removal; presenting when the
// presenting commands are wired in).
#include "app/mainwindow.h"

#include "platform/messagebox.h"
#include "powerpoint/slidepopupcommands.h"

#include <QAction>
#include <QMenu>

namespace tv {

namespace {

// Entry names in menu order, separators included. openSlidePopup pairs name i with
// popupState_.entries[i], and the commands below look their actions up by these same strings.
const char* const kPopupNames[workspace::kPopupEntryCount] = {
    "menuPopupPlay", "menuPopupPlayFrom", "menuPopupQuickPreview", "menuPopupViewNotes", "menuPopupBreak0",
    "menuPopupLink", "menuPopupEdit",     "menuPopupBreak1",       "menuPopupRemove"};

// Only the spelling changes (Visible becomes Shown); the final return covers a value outside the
// four cases.
workspace::SlideLink asSlideLink(LinkShape shape) {
    switch (shape) {
    case LinkShape::Unknown: return workspace::SlideLink::Unknown;
    case LinkShape::None: return workspace::SlideLink::None;
    case LinkShape::Visible: return workspace::SlideLink::Shown;
    case LinkShape::Hidden: return workspace::SlideLink::Hidden;
    }
    return workspace::SlideLink::Unknown;
}

// The slide a pop-up opened on visible slot `slot` of pane `source` ("bank" or "show") is about.
struct PopupSlide {
    Pane pane;
    int slide;  // its place in the pane, from 1
};
// Any source other than "bank" is taken as the show pane. The pane's offset turns a visible slot
// into a slide number: slot 3 with offset 10 gives slide 13.
PopupSlide popupSlide(const DocumentState& doc, const QString& source, int slot) {
    const Pane pane = source == QLatin1String("bank") ? Pane::Bank : Pane::Show;
    return {pane, slot + doc.pane(pane).pane.offset};
}

}  // namespace

// The separators go into actions_ under their names too, so the state loop in openSlidePopup can
// hide them like any other entry.
void MainWindow::buildSlidePopup() {
    menuPopup_ = new QMenu(this);
    menuPopup_->setObjectName("menuPopup");
    addMenuAction(menuPopup_, kPopupNames[0], "Present From Start");
    addMenuAction(menuPopup_, kPopupNames[1], "Present From Slide");
    addMenuAction(menuPopup_, kPopupNames[2], "Quick Slide Preview");
    addMenuAction(menuPopup_, kPopupNames[3], "View Notes");
    QAction* break0 = menuPopup_->addSeparator();
    break0->setObjectName(kPopupNames[4]);
    actions_.insert(kPopupNames[4], break0);
    // The link entry is the only checkable one, so it is the only entry that takes a checked
    // state.
    addMenuAction(menuPopup_, kPopupNames[5], "Link to Source File")->setCheckable(true);
    addMenuAction(menuPopup_, kPopupNames[6], "Edit Slide");
    QAction* break1 = menuPopup_->addSeparator();
    break1->setObjectName(kPopupNames[7]);
    actions_.insert(kPopupNames[7], break1);
    addMenuAction(menuPopup_, kPopupNames[8], "Remove Slide");

    const auto on = [this](const char* name, auto command) {
        connect(actions_.value(name), &QAction::triggered, this, command);
    };
    // Both present entries do nothing unless popupPresenting_ is set. Play passes 0 as its slot;
    // Play From passes the clicked slot as the pointer controller reports it, without the pane
    // offset.
    on("menuPopupPlay", [this] {
        if (popupPresenting_ && workspace_.controlsEnabled) popupPresenting_(false, mouse_.popupSource(), 0);
    });
    on("menuPopupPlayFrom", [this] {
        if (popupPresenting_ && workspace_.controlsEnabled)
            popupPresenting_(true, mouse_.popupSource(), mouse_.popupSlideOffset());
    });
    on("menuPopupQuickPreview", [this] {
        if (workspace_.controlsEnabled) quickPreview();
    });
    on("menuPopupViewNotes", [this] {
        if (!workspace_.controlsEnabled) return;
        const PopupSlide at = popupSlide(doc_, mouse_.popupSource(), mouse_.popupSlideOffset());
        showNotesOf(at.pane, at.slide);
    });
    // The link entry makes its own checks in popupLinkChosen.
    on("menuPopupLink", [this] { popupLinkChosen(); });
    on("menuPopupEdit", [this] {
        if (!workspace_.controlsEnabled) return;
        const PopupSlide at = popupSlide(doc_, mouse_.popupSource(), mouse_.popupSlideOffset());
        editSlide(at.pane, at.slide);
    });
    // Removal only acts on a slide opened from the show pane; from the bank it does nothing.
    on("menuPopupRemove", [this] {
        if (!show_ || shutDown_ || !workspace_.controlsEnabled) return;
        if (mouse_.popupSource() == QLatin1String("show")) show_->removeFromPopup(mouse_.popupSlideOffset());
    });
}

void MainWindow::openSlidePopup(const QString& source, int slot, double x, double y) {
    // Without a show, an engine, or after shutdown, no menu opens.
    if (!show_ || !engine_ || shutDown_) return;
    const PopupSlide at = popupSlide(doc_, source, slot);
    const PaneModel& pane = doc_.pane(at.pane);
    // slides is indexed by the slide number itself, so slide 13 needs a size of at least 14 and a
    // pane count of at least 13. Otherwise record stays null and the slide counts as having no
    // notes.
    const SlideRecord* record = at.slide >= 1 && at.slide <= pane.pane.count && at.slide < int(pane.slides.size())
                                    ? &pane.slides[std::size_t(at.slide)]
                                    : nullptr;
    // A bank slide keeps link None and an empty flag; only show slides are probed.
    workspace::SlideLink link = workspace::SlideLink::None;
    QString flag;
    if (source == QLatin1String("show")) {
        if (record) flag = record->slideFlag;
        link = asSlideLink(probeLinkShape(*engine_, show_->presentation(), at.slide));
    }
    workspace::PopupCommands commands;
    // "View Notes" is offered for a slide that has notes.
    commands.viewNotes = record && !record->notes.trimmed().isEmpty();
    commands.presenting = bool(popupPresenting_);
    commands.edit = editingAvailable();
    commands.adminEntries = accessLevel(doc_).adminEntriesVisible;
    // The computed state is kept, so popupLinkChosen later reads the link's checked state as it
    // was when the menu opened.
    popupState_ = workspace::slidePopupState(source, flag, link, commands);
    for (int i = 0; i < workspace::kPopupEntryCount; ++i) {
        QAction* a = actions_.value(kPopupNames[i]);
        const workspace::PopupEntryState& s = popupState_.entries[std::size_t(i)];
        a->setVisible(s.visible);
        a->setEnabled(s.enabled);
        if (a->isCheckable()) a->setChecked(s.checked);
    }
    // x and y are truncated to whole pixels in picMain_'s coordinates before being mapped to the
    // screen.
    const QPoint global = picMain_->mapToGlobal(QPoint(int(x), int(y)));
    // When popupRunner_ is set, it is used instead of the modal exec.
    if (popupRunner_)
        popupRunner_(*menuPopup_, global);
    else
        menuPopup_->exec(global);
}

void MainWindow::popupLinkChosen() {
    if (!show_ || !engine_ || shutDown_ || !workspace_.controlsEnabled) return;
    if (mouse_.popupSource() != QLatin1String("show")) return;
    // The slide is numbered with the show's offset at the time of choosing, not the offset when
    // the menu opened.
    const int slide = mouse_.popupSlideOffset() + doc_.show.pane.offset;
    // Reads the state computed at opening, not the action's own toggled check.
    const bool ticked = popupState_[workspace::PopupEntry::Link].checked;
    // A slide without a second shape stays as it is; a lost engine goes to the rebuild.
    if (switchLinkShape(*engine_, show_->presentation(), slide, ticked).lost()) rebuild();
}

bool MainWindow::quickPreview() {
    workspace::Workspace& ws = workspace_;
    ws.quickPreviewShown = true;
    const bool bank = mouse_.popupSource() == QLatin1String("bank");
    const PaneModel& m = bank ? doc_.bank : doc_.show;
    // A result of 0 or less means the pointer was on no slide.
    const int slot = workspace::popupSlot(mouse_.popupSlideOffset(), m.pane.offset, m.pane.count);
    // Both drag slots are cleared whether or not a preview is drawn.
    ws.drag.bankSlot = 0;
    ws.drag.showSlot = 0;
    if (slot <= 0 || !engine_ || !show_ || shutDown_) return false;
    pumpEvents();
    // The preview area is derived from the bank panel; if that gives an empty rectangle, nothing
    // is drawn.
    const QRect r = workspace::quickPreviewRect(ws.panelRects[workspace::kBankPanel]);
    if (r.isEmpty()) return false;
    const office::PresentationId p = bank ? bankPresentation() : show_->presentation();
    const office::Result<QImage> picture =
        slidePreviewPicture(*engine_, p, m.pane.offset + slot, r.size(), scratch_.paths().file("preview.jpg"));
    if (!picture.ok()) {
        // Nothing half drawn stays: the bank panel as it was, and the reason in a few words.
        ws.quickPreviewShown = false;
        takeQuickPreviewAway();
        if (picture.lost()) {
            rebuild();
        } else {
            showMessage("The slide could not be shown enlarged: " + picture.message(), "QUICK SLIDE PREVIEW",
                        MsgIcon::Warning, MsgButtons::Ok);
        }
        return false;
    }
    const QImage shown = gdi::asPicture(picture.value());
    // The whole picture is stretched into r, and only r is repainted.
    gdi::stretchBlt(ws.picMain.image, r.x(), r.y(), r.width(), r.height(), shown, 0, 0, shown.width(), shown.height());
    picMain_->update(r);
    return true;
}

void MainWindow::takeQuickPreviewAway() {
    // The bank panel's pixels are copied back from the offscreen composition at the same place,
    // covering any preview drawn there.
    const QRect bank = workspace::panelPixels(workspace_.panelRects[workspace::kBankPanel]);
    gdi::bitBlt(workspace_.picMain.image, bank.x(), bank.y(), bank.width(), bank.height(),
                workspace_.picOffscreen.image, bank.x(), bank.y());
    picMain_->update(bank);
}

}  // namespace tv
