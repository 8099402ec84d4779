#pragma once
// What the contract suite needs of the engine it runs against; one file per backend.
#include "platform/office/engine.h"

#include <QString>
#include <functional>
#include <memory>

namespace tvtest {

// The engine under test, created stopped. `appPath` is a scratch application folder.
std::unique_ptr<tv::office::OfficeEngine> makeEngineUnderTest(const QString& appPath);
// Starts `engine` and returns a function that kills it the hard way, as a crash of the office
// process would. Empty function when the start failed.
std::function<void()> startWithKillSwitch(tv::office::OfficeEngine& engine);
// "fake" or "LibreOffice", for messages.
const char* backendName();

}  // namespace tvtest
