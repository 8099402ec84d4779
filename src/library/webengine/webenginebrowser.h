#pragma once
// The capture windows' browser over Qt WebEngine. Kept in a library of its own so that only the
// program links WebEngine; everything else reaches the browser through library/browserview.h.
#include "library/browserview.h"

namespace tv::webengine {

// What the process needs before its QApplication exists: WebEngine's sandbox cannot run for the
// root user, so there (and only there) it is turned off, unless the environment already decides.
void prepareProcess();

// The browser of the capture windows.
std::unique_ptr<BrowserView> makeBrowser(QWidget* parent);

// Installs makeBrowser as the capture windows' browser.
void install();

}  // namespace tv::webengine
