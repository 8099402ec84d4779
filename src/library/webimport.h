#pragma once
// The import of web pages: the web capture window, modal over the main window, and after it
// closes the library tree rebuilt with the captured presentation selected and opened in the bank.
#include "library/capturesession.h"
#include "library/webcapturewindow.h"

class QWidget;

namespace tv {
class LibraryTreeWidget;
}

namespace tv::capture {

class WebImportHost : public CaptureHost {
public:
    // The main window's input gate.
    virtual bool controlsEnabled() = 0;
    virtual void enableControls(bool enabled) = 0;
    virtual QWidget* captureParent() = 0;
    virtual QString libraryTreeRoot() = 0;
    virtual CaptureWindowSettings captureSettings() = 0;
};

// Opens the web capture window (nothing when the controls are off or no browser is installed) and
// takes over when it closes. `whileOpen`, when set, is called with the window once it is shown
// (tests drive the window from there).
void importWebPages(WebImportHost& host, LibraryTreeWidget& tree,
                    const std::function<void(WebCaptureWindow&)>& whileOpen = {});

}  // namespace tv::capture
