#pragma once
// Creating the real office engine: a private headless LibreOffice, started by start().
#include "platform/office/engine.h"
#include "platform/office/slowed_engine.h"
#include "platform/office/threaded_engine.h"

#include <QString>
#include <memory>

namespace tv::office {

struct LibreOfficeSettings {
    // The application folder; the engine's profile and scratch files live under
    // appPath + "/temp/office/" and are removed again when the engine ends.
    QString appPath;
    // Where soffice.bin and the type registries are.
    QString programDir = QStringLiteral("/usr/lib/libreoffice/program");
    // Waiting for a freshly started office process to accept the connection.
    int startTimeoutMs = 60000;
    // A single call that takes longer than this is taken for a hung engine: the process is
    // killed and the call (and every later one) reports a lost engine.
    int callTimeoutMs = 120000;
    // The office process gives the memory of large blocks back to the system as soon as they
    // are freed, and the rest of the free memory its allocator keeps once a document is closed,
    // so that a heavy deck (large pictures, embedded spreadsheets and charts, many shapes)
    // leaves little behind once it is closed (OfficeProcess::setGiveMemoryBack and
    // memoryGiverUrl). Off only to measure what it costs.
    bool giveMemoryBack = true;
    // Every open() takes this much longer (0: no delay). Only for trying the program with a slow
    // engine; see slowed_engine.h.
    int openDelayMs = 0;
    // Every save() and saveAs() likewise.
    int saveDelayMs = 0;
};

// The engine is created stopped; call start(). Destroying it ends the office process.
//
// The office process is tied to the thread that calls start(): the kernel kills it when that
// thread ends (and so when the program ends or crashes). Start it from a thread that lives as
// long as the engine: the GUI thread, or the worker of a ThreadedEngine.
// Starting also makes the program ignore SIGPIPE, so that writing to the connection of an office
// process that has just died is reported as a lost engine instead of ending the program.
std::unique_ptr<OfficeEngine> createLibreOfficeEngine(const LibreOfficeSettings& settings);
inline std::unique_ptr<OfficeEngine> createLibreOfficeEngine(const QString& appPath) {
    LibreOfficeSettings s;
    s.appPath = appPath;
    return createLibreOfficeEngine(s);
}

// The program's engine: the LibreOffice engine on a worker thread of its own, so that the window
// keeps painting (and the please-wait window's Cancel keeps working) during every call.
inline std::unique_ptr<OfficeEngine> createOfficeEngine(const LibreOfficeSettings& settings) {
    std::unique_ptr<OfficeEngine> engine = createLibreOfficeEngine(settings);
    if (settings.openDelayMs > 0 || settings.saveDelayMs > 0)
        engine = std::make_unique<SlowedEngine>(std::move(engine), settings.openDelayMs, settings.saveDelayMs);
    return std::make_unique<ThreadedEngine>(std::move(engine));
}

}  // namespace tv::office
