/*
 * Turns a DocumentState into enable flags and a masking decision, then into the named list of
 * command states that commandStates() returns for the menus and the toolbar. MaskWindows puts a
 * black, frameless, topmost window over each monitor from slot 1 up to slotCount() and keeps the
 * main window above them. It sets the main window's stays-on-top flag in show() and clears it in
 * hide(). applyMasking() is where an AccessLevel reaches the masks: the mask flag shows them, and
 * the unmask flag hides them only if they are up.
 */
#include "app/accesslevel.h"

#include <QFocusEvent>

namespace tv {
namespace {

// A mask that receives the focus hands it back to the main window.
class MaskWindow : public QWidget {
public:
    // Parentless and frameless; WA_ShowWithoutActivating lets it appear without taking the focus
    // from the main window, and the black palette with auto-fill paints it black without a paint
    // handler.
    explicit MaskWindow(QWidget* mainWindow)
        : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool), main_(mainWindow) {
        setAttribute(Qt::WA_ShowWithoutActivating);
        QPalette p = palette();
        p.setColor(QPalette::Window, Qt::black);
        setPalette(p);
        setAutoFillBackground(true);
    }

protected:
    void focusInEvent(QFocusEvent* e) override {
        QWidget::focusInEvent(e);
        // A hidden main window is left alone, so a click on a mask then changes nothing.
        if (main_ && main_->isVisible()) main_->activateWindow();
    }

private:
    QWidget* main_;
};

}  // namespace

// Every flag inside the show block stays false while the show pane is empty. For example, a show
// of 3 slides with printLock set and no admin access gives printEnabled false, mask true and
// unmask false.
AccessLevel accessLevel(const DocumentState& state) {
    AccessLevel a;
    const bool admin = state.access.adminAccess;
    const bool bankHasSlides = state.bank.pane.count >= 1;
    const bool showHasSlides = state.show.pane.count >= 1;
    const PresentationHeader& h = state.presentationHeader;
    a.adminEntriesVisible = admin;
    a.playBankEnabled = bankHasSlides;
    a.playShowEnabled = showHasSlides;
    if (showHasSlides) {
        a.printEnabled = !h.printLock;
        a.saveEmailNewEnabled = true;
        a.saveAsEnabled = true;
        a.exportEnabled = admin;
        a.sendToEnabled = true;
        a.fileNewEnabled = true;
        // Groups is enabled only when the show pane has at least one selected slide, even with
        // admin access.
        a.groupsEnabled = getSelections(state, Pane::Show) > 0;
    }
    a.mask = (h.userLock || h.printLock) && !admin;
    // Unmask is never true together with mask. With admin access and a lock set, mask is false and
    // unmask depends only on the show's slides being of one presentation.
    a.unmask = !a.mask && showFromOnePresentation(state);
    return a;
}

std::vector<CommandState> commandStates(const DocumentState& state) {
    const AccessLevel a = accessLevel(state);
    const bool bankHasSlides = state.bank.pane.count >= 1;
    const bool showHasSlides = state.show.pane.count >= 1;
    // Select None and Notes need a first selection other than 0 in either pane.
    const bool anySelected = getFirstSelection(state, state.show.pane.count, Pane::Show) != 0 ||
                             getFirstSelection(state, state.bank.pane.count, Pane::Bank) != 0;
    return {
        // Toolbar.
        {"New", a.saveEmailNewEnabled},
        {"Open", true},
        {"SaveAs", a.saveEmailNewEnabled},
        {"EMail", a.saveEmailNewEnabled},
        {"Print", a.printEnabled},
        {"PresentView", a.playBankEnabled},
        {"PresentEdit", a.playShowEnabled},
        // File.
        {"menuFileNew", a.fileNewEnabled},
        {"menuFileOpen", true},
        {"menuFileSaveas", a.saveAsEnabled},
        {"menuFileExport", a.exportEnabled},
        {"menuFileSendTo", a.sendToEnabled},
        {"menuFileMailRecipientAsAttachment", a.sendToEnabled},
        {"menuFileMailRecipient", false},  // has no work of its own
        {"menuFilePageSetup", false},      // has no work of its own
        {"menuFilePrint", a.printEnabled},
        // Edit and View.
        {"menuEditSelectAllBank", bankHasSlides},
        {"menuEditSelectAllShow", showHasSlides},
        {"menuEditSelectNone", anySelected},
        {"menuViewNotes", anySelected},
        {"menuViewSlideShow", showHasSlides},
        // Groups (shown with admin access only).
        {"menuGroups", a.groupsEnabled},
    };
}

MaskWindows::MaskWindows(std::vector<MonitorInfo> monitors, QWidget* mainWindow)
    : monitors_(std::move(monitors)), main_(mainWindow) {
    // An empty list gets the single index-0 entry, so slotCount() gives 0 instead of -1.
    if (monitors_.empty()) monitors_.resize(1);
}

MaskWindows::~MaskWindows() = default;

// Index 0 is not a monitor. A list of 4 entries gives 3 slots, and a list of 8 gives min(5, 7) =
// 5.
int MaskWindows::slotCount() const { return std::min<int>(kMaxMasks, int(monitors_.size()) - 1); }

QRect MaskWindows::slotGeometry(int slot) const {
    if (slot < 1 || slot > slotCount()) return {};
    return monitors_[std::size_t(slot)].monitor;
}

// With no slots, mask 1 never exists, so shown() stays false and show() runs again on every call.
bool MaskWindows::shown() const { return masks_.size() > 1 && masks_[1] && masks_[1]->isVisible(); }

QWidget* MaskWindows::mask(int slot) const {
    if (slot < 1 || slot >= int(masks_.size())) return nullptr;
    return masks_[std::size_t(slot)].get();
}

void MaskWindows::show() {
    if (shown()) return;
    // Clearing deletes any earlier masks before the new set is made.
    masks_.clear();
    masks_.resize(std::size_t(slotCount()) + 1);
    for (int slot = 1; slot <= slotCount(); ++slot) {
        auto w = std::make_unique<MaskWindow>(main_);
        w->setGeometry(slotGeometry(slot));
        w->show();
        masks_[std::size_t(slot)] = std::move(w);
    }
    if (main_) {
        // Changing a window flag on a visible widget hides it in Qt, so show() puts the main
        // window back before raise() lifts it over the masks.
        main_->setWindowFlag(Qt::WindowStaysOnTopHint, true);
        main_->show();
        main_->raise();
    }
}

void MaskWindows::hide() {
    masks_.clear();
    // The flag is changed only when set, so hiding masks that were never shown does not hide and
    // reshow the main window.
    if (main_ && main_->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
        main_->setWindowFlag(Qt::WindowStaysOnTopHint, false);
        main_->show();
    }
}

void applyMasking(const AccessLevel& level, MaskWindows& masks) {
    if (level.mask) masks.show();
    else if (level.unmask && masks.shown()) masks.hide();
}

}  // namespace tv
