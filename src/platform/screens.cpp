/*
 * Builds the program's monitor list from the screens Qt reports: an empty slot first, then the
 * primary screen, then every other screen in Qt's order.
 */
#include "platform/screens.h"

#include <QGuiApplication>
#include <QScreen>

namespace tv {

std::vector<MonitorInfo> enumerateMonitors() {
    std::vector<MonitorInfo> list(1);
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (primary) list.push_back({primary->geometry(), primary->availableGeometry(), true});
    for (const QScreen* s : QGuiApplication::screens())
        if (s != primary) list.push_back({s->geometry(), s->availableGeometry(), false});
    return list;
}

}  // namespace tv
