#pragma once
// What the workspace suites share: a pixel read as a colour value, a host that records what the
// workspace asks of the window, and a bank of flat thumbnails for the bank grid to draw.
#include "document/model.h"
#include "workspace/bankgrid.h"
#include "workspace/gdi.h"
#include "workspace/showgrid.h"
#include "workspace/workspace.h"

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

namespace wstest {

using tv::gdi::ColorRef;

inline ColorRef at(const QImage& img, int x, int y) { return tv::gdi::fromQRgb(img.pixel(x, y)); }

// A colour no skin picture uses: whatever still shows it was not drawn.
constexpr ColorRef kMagenta = tv::gdi::rgb(255, 0, 255);

// Records what the workspace asks of the window and answers from its fields; left alone it
// answers as the default host does.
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
    void updateShowButtons() override { calls.push_back("updateShowButtons"); }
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

}  // namespace wstest
