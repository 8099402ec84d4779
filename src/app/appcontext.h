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
    AppSettings settings;
    std::vector<MonitorInfo> monitors;  // from index 1, primary first
    int monitorCount() const { return int(monitors.size()) - 1; }

    // A file or folder of the application folder, with one "/" between (also at the root "/").
    QString file(const QString& relative) const { return appFile(appPath, relative); }
};

// What the program's entry point sets before any window: the application folder from the current
// directory, the default library root and the "temp" folder (created when missing). Where this
// program's scratch files go is the main window's scratch folder's word (platform/scratchfolder.h).
AppContext makeAppContext(const QString& currentDirectory);

// What the process sets before anything else: a file size limit fails the write that meets it
// rather than killing the program.
void prepareProcess();

// "<product> v.<major>.<minor>.<revision>"
QString versionCaption(const QString& productName);

}  // namespace tv
