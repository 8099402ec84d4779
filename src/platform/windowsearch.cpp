/*
 * Builds the window titles the show's helper windows carry, and matches the desktop's listed
 * top-level windows against them by exact title or, for browsers, by a name inside the title.
 */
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

QString writerWindowTitle(const QString& fileTitle) { return fileTitle + QStringLiteral(" - LibreOffice Writer"); }

QString calcWindowTitle(const QString& fileTitle) { return fileTitle + QStringLiteral(" - LibreOffice Calc"); }

bool isBrowserWindowTitle(const QString& title) {
    static const char* const browsers[] = {"Mozilla Firefox", "Firefox ESR", "Chromium", "Google Chrome",
                                           "Web Browser", "Epiphany", "Konqueror", "Falkon"};
    // Substring test, case-sensitive: any title containing one of the listed names counts,
    // wherever in the title it stands.
    for (const char* b : browsers)
        if (title.contains(QLatin1String(b))) return true;
    return false;
}

}  // namespace tv
