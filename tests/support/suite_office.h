// One real office engine for a whole suite: started in a private folder, quit when dropped. A
// failed start is kept in `error`, so each test can say why it cannot run.
#pragma once

#include "document/kvp_file.h"
#include "platform/office/engine_factory.h"
#include "support/test_util.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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

// A test suite whose tests share one office: started before the first test, quit after the last;
// each test stops at once, saying why, when the office did not start.
class SuiteOfficeTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { office = new SuiteOffice; }
    static void TearDownTestSuite() {
        delete office;
        office = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(office->error.isEmpty()) << office->error.toStdString(); }

    static inline SuiteOffice* office = nullptr;
};

// The texts of each slide of a presentation file, read through an engine of its own: a slide's
// texts joined by "|"; one entry that says why when the file cannot be read.
inline QStringList slideTextsOf(const QString& path) {
    SuiteOffice office;
    if (!office.error.isEmpty()) return {"no engine: " + office.error};
    const auto p = office.engine->open(path, {});
    if (!p.ok()) return {"cannot open: " + p.message()};
    QStringList texts;
    for (int i = 1; i <= office.engine->slideCount(*p).valueOr(0); ++i) {
        QStringList parts;
        for (const tv::office::ShapeInfo& s : office.engine->shapes(*p, i).valueOr({}))
            if (s.hasText && !s.text.isEmpty()) parts << s.text;
        texts << parts.join("|");
    }
    return texts;
}

// The presentation a ".kvp" file holds, written to `presentationPath`; false when the file is no
// custom presentation or the copy cannot be written.
inline bool writeKvpPresentation(const QString& kvp, const QString& presentationPath) {
    const QByteArray bytes = readAll(kvp);
    const auto block = tv::parseRecordBlock(bytes);
    return block && writeAll(presentationPath, tv::unscramblePresentation(bytes, block->blockLength, {}));
}

}  // namespace tvtest
