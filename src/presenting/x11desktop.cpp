#include "presenting/x11desktop.h"

#include <QProcess>

namespace tv::presenting {

std::vector<SourceDesktop::Window> X11Desktop::windows() {
    std::vector<Window> out;
    for (const TopWindow& w : x_.topLevelWindows()) out.push_back({w.id, w.title});
    return out;
}

void X11Desktop::placeOnTop(std::uint64_t id, const QRect& area) {
    x_.placeOnTop(id, area);
    x_.keepAbove(id, true);
}

void X11Desktop::open(const QString& address, const QString& folder) {
    // The desktop's own handler; nothing is reported when it cannot open the link.
    QProcess::startDetached(QStringLiteral("xdg-open"), {address}, folder);
}

std::uint64_t X11Desktop::find(const QString& title, qint64 processId) {
    for (const TopWindow& w : x_.mappedTopWindows())
        if (w.title == title && (processId == 0 || x_.processOf(w.id) == processId)) return w.id;
    return 0;
}

}  // namespace tv::presenting
