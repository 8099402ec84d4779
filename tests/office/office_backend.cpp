/*
 * Backs the contract suite with the real office engine, with a 60 s call timeout. The kill switch
 * notes which office processes appeared during the start, sends only those SIGKILL, then waits up
 * to 5 s for each to vanish.
 */
#include "office/contract_support.h"
#include "office/engine_backend.h"
#include "platform/office/engine_factory.h"

#include <csignal>

namespace tvtest {

std::unique_ptr<tv::office::OfficeEngine> makeEngineUnderTest(const QString& appPath) {
    tv::office::LibreOfficeSettings s;
    s.appPath = appPath;
    s.callTimeoutMs = 60000;
    return tv::office::createOfficeEngine(s);
}

std::function<void()> startWithKillSwitch(tv::office::OfficeEngine& engine) {
    // Office processes running before the start, such as those of other engines, are left alone.
    const QList<int> before = officeChildren();
    if (!engine.start()) return {};
    QList<int> mine;
    for (int pid : officeChildren())
        if (!before.contains(pid)) mine << pid;
    return [mine] {
        for (int pid : mine) ::kill(pid, SIGKILL);
        // Let the bridge notice: the next call must see the loss, not race it.
        for (int pid : mine) waitUntilGone(pid, 5000);
    };
}

const char* backendName() { return "LibreOffice"; }

}  // namespace tvtest
