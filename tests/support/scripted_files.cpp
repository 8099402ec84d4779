/*
 * Answers Open and Save dialogs alike from one queue of paths, oldest first, for as long as the
 * object lives; each request is recorded, answered or not.
 */
#include "support/scripted_files.h"

#include <gtest/gtest.h>

namespace tvtest {

ScriptedFileDialogs::ScriptedFileDialogs() { tv::setFileDialogs(this); }

ScriptedFileDialogs::~ScriptedFileDialogs() {
    tv::setFileDialogs(nullptr);
    EXPECT_TRUE(script_.empty()) << script_.size() << " file dialog answers were not used";
}

ScriptedFileDialogs& ScriptedFileDialogs::answer(const QString& path) {
    script_.push_back(path);
    return *this;
}

QString ScriptedFileDialogs::saveFileName(const tv::FileDialogRequest& request) { return next(request); }
QString ScriptedFileDialogs::openFileName(const tv::FileDialogRequest& request) { return next(request); }

QString ScriptedFileDialogs::next(const tv::FileDialogRequest& request) {
    asked_.push_back(request);
    // With nothing left to answer, the test fails and the empty string returned cancels the
    // dialog, as an answer of "" would.
    if (script_.empty()) {
        ADD_FAILURE() << "unexpected file dialog \"" << request.title.toStdString() << "\"";
        return {};
    }
    const QString path = script_.front();
    script_.pop_front();
    return path;
}

}  // namespace tvtest
