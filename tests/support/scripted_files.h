#pragma once
// Answers Open and Save file dialogs from a script and records what each was asked. A dialog the
// script did not expect fails the running test and is answered as cancelled.
#include "platform/filedialogs.h"

#include <deque>
#include <vector>

namespace tvtest {

class ScriptedFileDialogs : public tv::FileDialogs {
public:
    ScriptedFileDialogs();            // installs itself
    ~ScriptedFileDialogs() override;  // restores the default and fails on unused answers

    // The next dialog chooses `path` ("" cancels it).
    ScriptedFileDialogs& answer(const QString& path);
    QString saveFileName(const tv::FileDialogRequest& request) override;
    QString openFileName(const tv::FileDialogRequest& request) override;

    const std::vector<tv::FileDialogRequest>& asked() const { return asked_; }

private:
    QString next(const tv::FileDialogRequest& request);
    std::deque<QString> script_;
    std::vector<tv::FileDialogRequest> asked_;
};

}  // namespace tvtest
