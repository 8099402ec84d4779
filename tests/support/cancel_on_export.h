// An office engine passed through that presses the please-wait window's Cancel while it makes
// the Nth slide picture, the way a user stops long work in the middle of it.
#pragma once

#include "support/counting_engine.h"
#include "ui/pleasewait.h"

#include <QPushButton>
#include <gtest/gtest.h>

namespace tvtest {

class CancelOnExport : public banktest::CountingEngine {
public:
    using CountingEngine::CountingEngine;
    int cancelOnExport = 0;  // 0: never
    int exported = 0;

    Result0 exportSlide(PresentationId p, int index, const QString& jpegPath, QSize pixels) override {
        const Result0 r = CountingEngine::exportSlide(p, index, jpegPath, pixels);
        if (++exported == cancelOnExport) {
            tv::PleaseWaitWindow* w = tv::pleaseWaitWindow();
            EXPECT_TRUE(w && w->cancelButton()->isEnabled()) << "no Cancel to press";
            if (w) w->cancelButton()->click();
        }
        return r;
    }
};

}  // namespace tvtest
