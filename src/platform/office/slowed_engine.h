#pragma once
// An engine whose open() takes longer than the inner engine's by a fixed time: a switch for
// watching how the windows behave while the engine is slow (a large deck, a loaded machine).
// The program makes one only when TESSAVUE_SLOW_OPEN_MS asks for it; it changes nothing else.
#include "platform/office/forwarding_engine.h"

#include <QThread>

namespace tv::office {

class SlowedEngine final : public ForwardingEngine {
public:
    SlowedEngine(std::unique_ptr<OfficeEngine> inner, int openDelayMs)
        : ForwardingEngine(std::move(inner)), openDelayMs_(openDelayMs) {}

    Result<PresentationId> open(const QString& path, const OpenOptions& options = {}) override {
        if (openDelayMs_ > 0) QThread::msleep(static_cast<unsigned long>(openDelayMs_));
        return ForwardingEngine::open(path, options);
    }

private:
    int openDelayMs_ = 0;
};

}  // namespace tv::office
