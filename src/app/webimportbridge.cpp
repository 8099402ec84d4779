/*
 * Adapts the main window to the capture library's WebImportHost interface, so the import can reach
 * the engine, the tree selection, the bank and the control gate. importWebPages builds a Bridge on
 * the stack for a single import call, and the bridge keeps only a reference to the window.
 */
#include "app/webimportbridge.h"

#include "app/mainwindow.h"
#include "library/browserview.h"
#include "library/librarytreewidget.h"
#include "library/webimport.h"

namespace tv {
namespace {

class Bridge : public capture::WebImportHost {
public:
    explicit Bridge(MainWindow& w) : w_(w) {}

    office::OfficeEngine* captureEngine() override { return w_.engine(); }
    capture::CaptureSelection captureSelection() override {
        LibraryTreeWidget* tree = w_.tree();
        // With no tree or no selected node, the selection is default-constructed.
        if (!tree) return {};
        const LibraryNode* n = tree->libraryModel().node(tree->selectedKey());
        if (!n) return {};
        // The node's tag is used, or the library's tree root when the tag is empty, paired with
        // the node's image.
        return {n->tag.isEmpty() ? w_.libraryRoot().treeRoot : n->tag, n->image};
    }
    // Closes the bank presentation, resets the bank pane's offset and count to zero, then redraws.
    void closeBankForCapture() override {
        w_.closeBankPresentation();
        PaneModel& bank = w_.document().bank;
        bank.pane.offset = 0;
        bank.pane.count = 0;
        w_.redrawScreen();
    }
    // A lost engine leads to a full rebuild of the window.
    void captureEngineLost() override { w_.rebuild(); }
    bool controlsEnabled() override { return w_.drawing().controlsEnabled; }
    void enableControls(bool enabled) override { w_.enableControls(enabled); }
    QWidget* captureParent() override { return &w_; }
    QString libraryTreeRoot() override { return w_.libraryRoot().treeRoot; }
    capture::CaptureWindowSettings captureSettings() override {
        return {w_.context().appPath, w_.context().settings.prefs.embedFonts};
    }

private:
    MainWindow& w_;
};

}  // namespace

void importWebPages(MainWindow& window) {
    // Without a tree, no import starts at all.
    if (!window.tree()) return;
    Bridge bridge(window);
    capture::importWebPages(bridge, *window.tree());
}

bool webCaptureAvailable() { return browserAvailable(); }

}  // namespace tv
