#pragma once
// The office window of the slide editor, played without an office: "open" for a few looks, then
// closed by the user after `edit` ran on the file the window was opened on.
#include "platform/office/show_office.h"

#include <QString>

#include <functional>
#include <utility>
#include <vector>

namespace tvtest {

class StandInOffice : public tv::office::ShowOffice {
public:
    tv::office::Result<> start() override { return {}; }
    bool isAlive() override { return true; }
    tv::office::Result<> quit() override {
        ++quits;
        return {};
    }
    qint64 processId() override { return 0; }
    tv::office::Result<> openShow(const QString&) override { return tv::office::Result<>::failure("no shows here"); }
    tv::office::Result<QString> documentTitle() override { return tv::office::Result<QString>::failure("none"); }
    tv::office::Result<int> slideCount() override { return tv::office::Result<int>::failure("none"); }
    tv::office::Result<> configure(const tv::office::ShowSettings&) override { return {}; }
    tv::office::Result<> startShow() override { return tv::office::Result<>::failure("none"); }
    tv::office::Result<bool> running() override { return false; }
    tv::office::Result<int> position() override { return tv::office::Result<int>::failure("none"); }
    tv::office::Result<> gotoPosition(int) override { return {}; }
    tv::office::Result<> next() override { return {}; }
    tv::office::Result<> previous() override { return {}; }
    tv::office::Result<> endShow() override { return {}; }
    tv::office::Result<> closeShow() override { return {}; }

    tv::office::Result<> openEditor(const QString& path, int slide, const tv::office::EditorWindow& window) override {
        opened.push_back({path, slide});
        windows.push_back(window);
        if (refuse) return tv::office::Result<>::failure("no display");
        looks = 0;
        return {};
    }
    tv::office::Result<bool> editorOpen() override {
        if (++looks < 3) return true;
        if (looks == 3 && edit) edit(opened.back().first);
        return false;
    }
    tv::office::Result<> editorSaved() override {
        return storeFails ? tv::office::Result<>::failure("disk full") : tv::office::Result<>();
    }

    std::vector<std::pair<QString, int>> opened;
    std::vector<tv::office::EditorWindow> windows;  // how each editor window was to open
    std::function<void(const QString&)> edit;  // what the user does before closing the window
    bool refuse = false;
    bool storeFails = false;
    int looks = 0;
    int quits = 0;
};

}  // namespace tvtest
