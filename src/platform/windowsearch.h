#pragma once
// Finding the running slide show among the desktop's windows. The engine's show window is
// titled "Presenting: " followed by the played presentation's title.
#include "platform/x11windows.h"

#include <QString>

namespace tv {

QString slideShowWindowTitle(const QString& presentationTitle);

// 2 when a window with exactly the show title of `presentationTitle` exists and there are two
// monitors or more (the presenter console then follows the show); 1 when not; 0 when the desktop
// cannot be read at all.
int findSlideShowWindow(const X11Windows& windows, const QString& presentationTitle, int monitorCount);

// The windows a slide's source link opens, by their titles (kept here, in one place): the word
// processor and the spreadsheet show the file's name in their titles; a web page opens in the
// desktop's browser, whose windows carry the browser's name.
QString writerWindowTitle(const QString& fileTitle);  // "<file> - LibreOffice Writer"
QString calcWindowTitle(const QString& fileTitle);    // "<file> - LibreOffice Calc"
bool isBrowserWindowTitle(const QString& title);

}  // namespace tv
