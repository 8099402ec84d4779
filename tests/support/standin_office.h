#pragma once
// The office window of the slide editor, played without an office: "open" for a few looks, then
// closed by the user (or gone with its office) after `edit` ran on the file the window was
// opened on.
#include "platform/office/show_office.h"
#include "platform/office/slide_records.h"
#include "support/fake_engine.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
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
        if (refuse) return tv::office::Result<>::failure("no display", refuseError);
        looks = 0;
        return {};
    }
    tv::office::Result<bool> editorOpen() override {
        if (++looks < 3) return true;
        if (looks == 3) {
            origins.reset();
            if (edit) {
                // As the office's editor does: every slide marked before the user's hands are on
                // it, and told apart by its mark once the user is done.
                const QString path = opened.back().first;
                const std::optional<int> marked = markSlides(path);
                edit(path);
                if (marked) origins = unmarkSlides(path, *marked);
            }
        }
        // An office that died takes its window with it: it is lost, not closed.
        if (officeEnds) return tv::office::Result<bool>::lostEngine("the office process has ended");
        return false;
    }
    tv::office::Result<> editorSaved() override {
        if (officeEnds) return tv::office::Result<>::lostEngine("the office process ended with its window open");
        return storeFails ? tv::office::Result<>::failure("disk full") : tv::office::Result<>();
    }
    bool editorChangesLost() override { return officeEnds && changesLost; }
    tv::office::Result<QList<int>> editorOrigins() override {
        if (officeEnds) return tv::office::Result<QList<int>>::lostEngine("the office process ended");
        if (!origins) return tv::office::Result<QList<int>>::failure("the slides could not be read");
        return *origins;
    }

    // Which slide each slide of the stored file was, as the editor told them apart.
    std::optional<QList<int>> origins;
    std::vector<std::pair<QString, int>> opened;
    std::vector<tv::office::EditorWindow> windows;  // how each editor window was to open
    std::function<void(const QString&)> edit;  // what the user does before closing the window
    bool refuse = false;
    qint32 refuseError = 0;  // the error number a refusal gives (kErrDiskFull: no room)
    bool storeFails = false;
    // The office process dies with the window open, after `edit` (what the user had stored by
    // then); `changesLost`: the user had changed the slide since.
    bool officeEnds = false;
    bool changesLost = false;
    int looks = 0;
    int quits = 0;

private:
    static inline const QString kMark = QStringLiteral("EditorMark");
    // The file's slides tagged with the editor's marks (editorMarks); how many, or nothing when it
    // is no file the fake reads.
    static std::optional<int> markSlides(const QString& path) {
        FakeOfficeEngine engine;
        if (!engine.start().ok()) return std::nullopt;
        const auto p = engine.open(path);
        if (!p.ok()) return std::nullopt;
        const int n = engine.slideCount(*p).valueOr(0);
        const QStringList marks = tv::office::editorMarks(n);
        for (int i = 1; i <= n; ++i)
            if (!engine.setSlideTag(*p, i, kMark, marks[i - 1]).ok()) return std::nullopt;
        if (!engine.save(*p).ok()) return std::nullopt;
        return n;
    }
    // Which slide each slide of the file was by its mark (slidesByMark); the marks go.
    static std::optional<QList<int>> unmarkSlides(const QString& path, int marked) {
        FakeOfficeEngine engine;
        if (!engine.start().ok()) return std::nullopt;
        const auto p = engine.open(path);
        if (!p.ok()) return std::nullopt;
        QStringList found;
        const int n = engine.slideCount(*p).valueOr(0);
        for (int j = 1; j <= n; ++j) {
            found << engine.slideTag(*p, j, kMark).valueOr(QString());
            (void)engine.deleteSlideTag(*p, j, kMark);
        }
        if (!engine.save(*p).ok()) return std::nullopt;
        return tv::office::slidesByMark(found, tv::office::editorMarks(marked));
    }
};

}  // namespace tvtest
