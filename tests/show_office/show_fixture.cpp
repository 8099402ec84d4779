#include "show_fixture.h"

namespace tvtest {

::testing::AssertionResult makeColouredDeck(tv::office::OfficeEngine& engine, const QString& path,
                                            const std::map<int, QString>& notes) {
    const auto p = engine.add();
    if (!p) return ::testing::AssertionFailure() << "no new presentation: " << p.message().toStdString();
    const auto failed = [&](const char* step) {
        (void)engine.close(*p);
        return ::testing::AssertionFailure() << "the deck could not be made: " << step;
    };
    if (!engine.setSlideSize(*p, tv::office::kSlideSizeOnScreen)) return failed("slide size");
    for (int i = 1; i <= 4; ++i) {
        if (!engine.addSlide(*p, i)) return failed("slide");
        if (!engine.setSlideBackground(*p, i, kSlideColours[i - 1])) return failed("background");
    }
    for (const auto& [slide, text] : notes)
        if (!engine.setNotesText(*p, slide, text)) return failed("notes");
    if (!engine.saveAs(*p, path)) return failed("save");
    if (!engine.close(*p)) return ::testing::AssertionFailure() << "the deck was saved but not closed";
    return ::testing::AssertionSuccess();
}

std::function<std::unique_ptr<tv::office::ShowOffice>()> showOfficeMaker(const QString& appPath, const QString& display,
                                                                         tv::office::ShowOffice*& latest) {
    return [appPath, display, &latest] {
        tv::office::ShowOfficeSettings s;
        s.appPath = appPath;
        s.display = display;
        auto office = tv::office::createLibreOfficeShowOffice(s);
        latest = office.get();
        return office;
    };
}

}  // namespace tvtest
