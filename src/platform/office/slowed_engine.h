#pragma once
// An engine whose open(), or whose saves, take longer than the inner engine's by a fixed time: a
// switch for watching how the windows behave while the engine is slow (a large deck, a loaded
// machine), and for ending the office process in the middle of a save. The program makes one
// only when TESSAVUE_SLOW_OPEN_MS or TESSAVUE_SLOW_SAVE_MS asks for it; it changes nothing else.
#include "platform/office/forwarding_engine.h"

#include <QThread>

namespace tv::office {

class SlowedEngine final : public ForwardingEngine {
public:
    SlowedEngine(std::unique_ptr<OfficeEngine> inner, int openDelayMs, int saveDelayMs = 0)
        : ForwardingEngine(std::move(inner)), openDelayMs_(openDelayMs), saveDelayMs_(saveDelayMs) {}

    Result<PresentationId> open(const QString& path, const OpenOptions& options = {}) override {
        wait(openDelayMs_);
        return ForwardingEngine::open(path, options);
    }
    Result<> save(PresentationId p) override {
        wait(saveDelayMs_);
        return ForwardingEngine::save(p);
    }
    Result<> saveAs(PresentationId p, const QString& path, const SaveOptions& options = {}) override {
        wait(saveDelayMs_);
        return ForwardingEngine::saveAs(p, path, options);
    }

private:
    static void wait(int ms) {
        if (ms > 0) QThread::msleep(static_cast<unsigned long>(ms));
    }

    int openDelayMs_ = 0;
    int saveDelayMs_ = 0;
};

}  // namespace tv::office
