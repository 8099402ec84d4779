#pragma once
// What the library tree asks of the window around it. The main window implements both; tests
// fake them.
#include "powerpoint/libraryitemopener.h"

#include <QString>

namespace tv {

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
