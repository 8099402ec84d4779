#include "platform/windowsearch.h"

namespace tv {

QString slideShowWindowTitle(const QString& presentationTitle) {
    return QStringLiteral("Presenting: ") + presentationTitle;
}

int findSlideShowWindow(const X11Windows& windows, const QString& presentationTitle, int monitorCount) {
    if (!windows.connected()) return 0;
    const QString wanted = slideShowWindowTitle(presentationTitle);
    for (const TopWindow& w : windows.topLevelWindows())
        if (w.title == wanted) return monitorCount >= 2 ? 2 : 1;
    return 1;
}

}  // namespace tv
