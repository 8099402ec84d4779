#pragma once
// The program's shared state that the shell owns: where it runs, its scratch files, its settings
// and the monitors. The document model (DocumentState) and the engine handles live beside it in
// the main window.
#include "core/settings.h"
#include "platform/screens.h"

#include <QString>
#include <vector>

namespace tv {

inline const QString kProductName = QStringLiteral("Tessavue");
inline constexpr int kVersionMajor = 4;
inline constexpr int kVersionMinor = 0;
inline constexpr int kVersionRevision = 3;

struct AppContext {
    QString appPath;        // the current directory at start, no trailing "/"
    QString productName = kProductName;
    QString libraryFolder;  // appPath + "/library"
    QString specialFolder;  // appPath + "/special"
    QString customFolder;   // treeRootParent + "Powerpoint Presentations"
    QString tempBitmapA;    // the show's working copy, appPath + "/temp/tmpa7.bmp"
    QString tempBitmapB;    // the bank's working copy, appPath + "/temp/tmpb7.bmp"
    AppSettings settings;
    std::vector<MonitorInfo> monitors;  // from index 1, primary first
    int monitorCount() const { return int(monitors.size()) - 1; }

    // A file or folder of the application folder, with one "/" between (also at the root "/").
    QString file(const QString& relative) const { return appFile(appPath, relative); }
};

// What the program's entry point sets before any window: the application folder from the current
// directory, the default library root, the "temp" folder (created when missing) and the names of
// the two working copies.
AppContext makeAppContext(const QString& currentDirectory);

// What the process sets before anything else: a file size limit fails the write that meets it
// rather than killing the program.
void prepareProcess();

// "<product> v.<major>.<minor>.<revision>"
QString versionCaption(const QString& productName);

}  // namespace tv
