#pragma once
// What the workspace suites share: a pixel read as a colour value, a host that records what the
// workspace asks of the window, and a bank of flat thumbnails for the bank grid to draw.
#include "document/model.h"
#include "workspace/bankgrid.h"
#include "workspace/gdi.h"
#include "workspace/picturemouse.h"
#include "workspace/showgrid.h"
#include "workspace/workspace.h"

#include <QImage>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QString>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <map>
#include <vector>

namespace wstest {

using tv::gdi::ColorRef;

inline ColorRef at(const QImage& img, int x, int y) { return tv::gdi::fromQRgb(img.pixel(x, y)); }

// A colour no skin picture uses: whatever still shows it was not drawn.
constexpr ColorRef kMagenta = tv::gdi::rgb(255, 0, 255);

// Records what the workspace asks of the window and answers from its fields; left alone it
// answers as a window without slides, keys or a played show would.
struct RecordingHost : tv::workspace::WorkspaceHost {
    std::map<tv::workspace::ModifierKey, bool> held;
    int showWindow = 1;
    tv::workspace::PaneScroll bank, show;
    std::vector<QString> calls;
    tv::workspace::ControlPlacement placed;
    QSize labelPicture;
    std::vector<QRect> changed;
    int scrollUpdates = 0;
    int commandUpdates = 0;
    bool anySelected = false;
    bool bankHasSlides = false;
    int showScrollUpdates = 0;
    std::vector<tv::workspace::ShowCommands> showCommands;

    bool keyDownOrPressed(tv::workspace::ModifierKey key) override { return held[key]; }
    void pumpEvents() override { calls.push_back("pump"); }
    int findPlayingShowWindow() override { return showWindow; }
    void resetConsolePreview() override { calls.push_back("resetConsole"); }
    void placeControls(const tv::workspace::ControlPlacement& p) override { placed = p; }
    void placeMessageLabel(QSize s) override { labelPicture = s; }
    void drawBank(tv::gdi::Surface&) override { calls.push_back("drawBank"); }
    void drawShow(tv::gdi::Surface&) override { calls.push_back("drawShow"); }
    void showScrollBars() override { calls.push_back("showScrollBars"); }
    tv::workspace::PaneScroll paneScroll(tv::workspace::Pane p) override {
        return p == tv::workspace::Pane::Bank ? bank : show;
    }
    void setPaneOffset(tv::workspace::Pane p, qint16 offset) override {
        const bool isBank = p == tv::workspace::Pane::Bank;
        (isBank ? bank : show).offset = offset;
        calls.push_back(isBank ? "setBankOffset" : "setShowOffset");
    }
    void mainPictureChanged(const QRect& r) override { changed.push_back(r); }
    void updateBankScroll() override { ++scrollUpdates; }
    void bankCommandsChanged(bool selected, bool hasSlides) override {
        ++commandUpdates;
        anySelected = selected;
        bankHasSlides = hasSlides;
    }
    void updateShowScroll() override { ++showScrollUpdates; }
    void showCommandsChanged(const tv::workspace::ShowCommands& c) override { showCommands.push_back(c); }

    // The mouse's requests. A drop is recorded with the insert slot and the drag source it was
    // made with; when `dropCompletes` is set (and `drag` names the workspace's drag) it clears the
    // pressed slot and the insert slot as a completed copy or move does.
    struct Drop {
        double x, y;
        int showSlot;
        QString source;
    };
    tv::workspace::DragState* drag = nullptr;
    bool dropCompletes = false;
    std::function<void()> onDrop;  // runs as the drop begins (where the window would ask or wait)
    std::vector<Drop> drops;
    struct Popup {
        QString source;
        int slot;
    };
    std::vector<Popup> popups;
    std::vector<int> pointers;
    std::vector<bool> childWindowsShown;
    std::vector<bool> groupsMenu;
    void snapshotChildWindows() override { calls.push_back("snapshot"); }
    void renewChildSnapshots() override { calls.push_back("renewSnapshots"); }
    void setChildWindowsVisible(bool visible) override { childWindowsShown.push_back(visible); }
    void endTreePress() override { calls.push_back("endTreePress"); }
    void openSlidePopup(const QString& source, int slot, double, double) override { popups.push_back({source, slot}); }
    void setPointerShape(int shape) override { pointers.push_back(shape); }
    void highlightDocumentList() override { calls.push_back("highlight"); }
    void endPagingWait() override { calls.push_back("endPagingWait"); }
    void addToPresentation(double x, double y) override {
        drops.push_back({x, y, drag ? drag->showSlot : -1, drag ? drag->dragSource : QString()});
        if (onDrop) onDrop();
        if (dropCompletes && drag) drag->dragSlot = drag->showSlot = 0;
    }
    void groupsMenuChanged(bool enabled) override { groupsMenu.push_back(enabled); }
    bool called(const char* what) const {
        return std::count(calls.begin(), calls.end(), QString::fromLatin1(what)) > 0;
    }
};

// A document whose bank holds `count` slides, slide i with a flat 135 x 100 thumbnail of
// colour(i), and the source the bank grid draws them from (the item "Budget.ppt").
struct BankSlides {
    tv::DocumentState doc;
    std::vector<QImage> pictures;
    tv::workspace::BankSource source;

    BankSlides(int count, const std::function<ColorRef(int)>& colour) {
        tv::allocateModel(doc);
        tv::ensureSlideCapacity(doc.bank, count);
        doc.bank.pane.count = count;
        pictures.resize(size_t(count) + 1);
        for (int i = 1; i <= count; ++i) pictures[size_t(i)] = tv::gdi::newPicture(135, 100, colour(i));
        source.document = &doc;
        source.pictures = &pictures;
        source.itemName = QStringLiteral("Budget.ppt");
    }
    // The source points into this object.
    BankSlides(const BankSlides&) = delete;
    BankSlides& operator=(const BankSlides&) = delete;
};

// A document whose show holds `count` slides, slide i with a flat 66 x 50 thumbnail of
// colour(i), and the source the show grid draws them from.
struct ShowSlides {
    tv::DocumentState doc;
    std::vector<QImage> pictures;
    tv::workspace::ShowSource source;

    ShowSlides(int count, const std::function<ColorRef(int)>& colour) {
        tv::allocateModel(doc);
        tv::ensureSlideCapacity(doc.show, count);
        doc.show.pane.count = count;
        pictures.resize(size_t(count) + 1);
        for (int i = 1; i <= count; ++i) pictures[size_t(i)] = tv::gdi::newPicture(66, 50, colour(i));
        source.document = &doc;
        source.pictures = &pictures;
    }
    ShowSlides(const ShowSlides&) = delete;
    ShowSlides& operator=(const ShowSlides&) = delete;
};

// One document with `bankCount` bank slides and `showCount` show slides, laid out on a main
// picture of 640 x 450: the bank panel {0, 0, 620, 270} gives 2 rows of 4 slots (135 x 100), the
// show panel {0, 300, 620, 130} 2 rows of 8 (66 x 50). Both grids are drawn into picBackground
// and picOffscreen (and picMain is a copy), and the mouse is wired to them.
struct PictureFixture {
    static ColorRef bankColour(int i) { return tv::gdi::rgb(10 + i, 200, 40); }
    static ColorRef showColour(int i) { return tv::gdi::rgb(40, 10 + i, 200); }

    RecordingHost host;
    tv::DocumentState doc;
    std::vector<QImage> bankPictures, showPictures;
    tv::workspace::BankSource bankSource;
    tv::workspace::ShowSource showSource;
    tv::workspace::Workspace ws{&host};
    tv::workspace::BankGrid bankGrid{ws};
    tv::workspace::ShowGrid showGrid{ws};
    tv::workspace::PictureMouse mouse{ws, bankGrid, showGrid};

    PictureFixture(int bankCount, int showCount) {
        tv::allocateModel(doc);
        tv::ensureSlideCapacity(doc.bank, bankCount);
        tv::ensureSlideCapacity(doc.show, showCount);
        doc.bank.pane.count = bankCount;
        doc.show.pane.count = showCount;
        bankPictures.resize(size_t(bankCount) + 1);
        showPictures.resize(size_t(showCount) + 1);
        for (int i = 1; i <= bankCount; ++i) bankPictures[size_t(i)] = tv::gdi::newPicture(135, 100, bankColour(i));
        for (int i = 1; i <= showCount; ++i) showPictures[size_t(i)] = tv::gdi::newPicture(66, 50, showColour(i));
        bankSource.document = &doc;
        bankSource.pictures = &bankPictures;
        showSource.document = &doc;
        showSource.pictures = &showPictures;
        for (tv::gdi::Surface* s : {&ws.picMain, &ws.picOffscreen, &ws.picBackground}) s->resizeCleared(640, 450);
        ws.panelRects[tv::workspace::kBankPanel] = {0, 0, 620, 270};
        ws.panelRects[tv::workspace::kShowPanel] = {0, 300, 620, 130};
        redraw();
        mouse.setSources(bankSource, showSource);
        host.drag = &ws.drag;
    }
    // Both grids drawn again into the clean copy and the composition, shown on picMain.
    void redraw() {
        for (tv::gdi::Surface* s : {&ws.picBackground, &ws.picOffscreen}) {
            bankGrid.drawBank(*s, bankSource);
            showGrid.drawShow(*s, showSource);
        }
        ws.picMain.image = ws.picOffscreen.image.copy();
    }
    QPointF centre(tv::workspace::Pane pane, int slot) const {
        const auto& r = (pane == tv::workspace::Pane::Bank ? ws.bankSlotRects : ws.showSlotRects)[size_t(slot)];
        return QPointF(r.x + r.width / 2.0, r.y + r.height / 2.0);
    }
    // Pointer over the slot, press, release (a click without movement once pressed).
    void click(tv::workspace::Pane pane, int slot, int button = tv::workspace::kLeftButton) {
        const QPointF p = centre(pane, slot);
        mouse.move(0, p.x(), p.y());
        mouse.press(button, p.x(), p.y());
        mouse.release(button, p.x(), p.y());
    }
    // Pointer over the slot, press, move to `to` with the button held (the drag goes on).
    void carry(tv::workspace::Pane from, int fromSlot, QPointF to) {
        const QPointF a = centre(from, fromSlot);
        mouse.move(0, a.x(), a.y());
        mouse.press(tv::workspace::kLeftButton, a.x(), a.y());
        mouse.move(tv::workspace::kLeftButton, to.x(), to.y());
    }
    // Press on one slot, move over the other, release there.
    void dragTo(tv::workspace::Pane from, int fromSlot, tv::workspace::Pane to, int toSlot) {
        const QPointF b = centre(to, toSlot);
        carry(from, fromSlot, b);
        mouse.release(tv::workspace::kLeftButton, b.x(), b.y());
    }
    // Slides 1..count of a pane whose flags are set.
    std::vector<int> selected(const tv::PaneModel& pane) const {
        std::vector<int> out;
        for (int i = 1; i <= pane.pane.count; ++i)
            if (pane.selected[size_t(i)]) out.push_back(i);
        return out;
    }
    void select(tv::PaneModel& pane, std::initializer_list<int> slides) {
        for (int s : slides) pane.selected[size_t(s)] = true;
    }
};

}  // namespace wstest
