#pragma once
// What the library tree asks of the window around it. The main window implements both; tests
// fake them.
#include <QString>

namespace tv {

// Opens a library item into the bank. Called once per click on an item, with the item's full
// path on disk; never for a folder or the root.
class LibraryItemOpener {
public:
    virtual ~LibraryItemOpener() = default;
    virtual void openPPT(const QString& itemPath) = 0;
};

class LibraryTreeHost {
public:
    virtual ~LibraryTreeHost() = default;
    // The five import buttons of the toolbar (presentations, word-processor documents,
    // spreadsheets, web pages, pictures): on while a folder is selected, off otherwise.
    virtual void setImportButtonsEnabled(bool enabled) = 0;
    // The main window's input gate, off while an item is being opened.
    virtual void enableControls(bool enabled) = 0;
    // The pointer moved over the tree, or a folder opened or closed: the main picture resets its
    // rollover state at its next mouse move.
    virtual void requestHoverReset() = 0;
};

}  // namespace tv
