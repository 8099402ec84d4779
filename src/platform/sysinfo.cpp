/*
 * Looks up a fixed list of system information tools on PATH and starts the first one found.
 */
#include "platform/sysinfo.h"

#include <QProcess>
#include <QStandardPaths>

namespace tv {

QStringList systemInfoTools() {
    return {QStringLiteral("hardinfo"), QStringLiteral("kinfocenter"), QStringLiteral("xfce4-about"),
            QStringLiteral("gnome-system-monitor")};
}

bool startSystemInfo() {
    for (const QString& tool : systemInfoTools()) {
        const QString program = QStandardPaths::findExecutable(tool);
        if (program.isEmpty()) continue;
        // A found tool that fails to start gives false; the later tools in the list are not tried.
        return QProcess::startDetached(program, {});
    }
    return false;
}

}  // namespace tv
