/*
 * Backs the contract suite with the in-process fake: the folder is ignored, and the kill switch
 * makes the fake lose its engine.
 */
#include "office/engine_backend.h"
#include "support/fake_engine.h"

namespace tvtest {

std::unique_ptr<tv::office::OfficeEngine> makeEngineUnderTest(const QString&) {
    return std::make_unique<FakeOfficeEngine>();
}

std::function<void()> startWithKillSwitch(tv::office::OfficeEngine& engine) {
    if (!engine.start()) return {};
    auto* fake = dynamic_cast<FakeOfficeEngine*>(&engine);
    return [fake] { fake->loseEngine(); };
}

const char* backendName() { return "fake"; }

}  // namespace tvtest
