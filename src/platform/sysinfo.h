#pragma once
// The desktop's system information tool, where one is installed.
#include <QString>
#include <QStringList>

namespace tv {

// The tools looked for on PATH, in this order.
QStringList systemInfoTools();
// Starts the first tool found on PATH in a window of its own. False when none is installed or it
// could not be started.
bool startSystemInfo();

}  // namespace tv
