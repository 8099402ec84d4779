// One real office engine for a whole suite: started in a private folder, quit when dropped. A
// failed start is kept in `error`, so each test can say why it cannot run.
#pragma once

#include "platform/office/engine_factory.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace tvtest {

struct SuiteOffice {
    SuiteOffice() : engine(tv::office::createLibreOfficeEngine(dir.path())) {
        const auto started = engine->start();
        if (!started.ok()) error = started.message();
    }
    ~SuiteOffice() { (void)engine->quit(); }
    SuiteOffice(const SuiteOffice&) = delete;
    SuiteOffice& operator=(const SuiteOffice&) = delete;

    QTemporaryDir dir;
    std::unique_ptr<tv::office::OfficeEngine> engine;
    QString error;
};

}  // namespace tvtest
