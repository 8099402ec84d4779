#pragma once
// The monitors, as the program keeps them: a list used from index 1 whose first entry is the
// primary monitor. Read once at start-up.
#include <QRect>
#include <vector>

namespace tv {

struct MonitorInfo {
    QRect monitor;  // the monitor's rectangle in virtual-desktop pixels
    QRect work;     // the part not covered by panels
    bool primary = false;
};

// Index 0 is an empty entry, so monitor i is at index i; the primary monitor is monitor 1.
std::vector<MonitorInfo> enumerateMonitors();

}  // namespace tv
