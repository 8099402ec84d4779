#pragma once
// The office window of the slide editor, played by an office engine: what the user types into the
// window (a text box on the slide being edited) is written into the file the window was opened
// on, and stored as the window closes, at the first look whether it is still open.
#include "platform/office/engine.h"
#include "platform/office/show_office.h"

#include <QRectF>
#include <QString>

namespace tvtest {

class EditingWindow : public tv::office::ShowOffice {
public:
    explicit EditingWindow(tv::office::OfficeEngine& engine) : engine_(engine) {}
    tv::office::Result<> start() override { return {}; }
    bool isAlive() override { return true; }
    tv::office::Result<> quit() override { return {}; }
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
    tv::office::Result<> openEditor(const QString& path, int slide) override {
        path_ = path;
        slide_ = slide;
        return {};
    }
    tv::office::Result<bool> editorOpen() override {
        const auto p = engine_.open(path_);
        if (!p.ok()) return tv::office::Result<bool>::failure(p.message());
        stored_ = engine_.addTextBox(*p, slide_, QRectF(50, 300, 500, 100), typed).ok() && engine_.save(*p).ok();
        (void)engine_.close(*p);
        return false;  // closed by the user
    }
    tv::office::Result<> editorSaved() override { return stored_ ? tv::office::Result<>() : tv::office::Result<>::failure("not stored"); }

    QString typed;

private:
    tv::office::OfficeEngine& engine_;
    QString path_;
    int slide_ = 0;
    bool stored_ = false;
};

}  // namespace tvtest
