/*
 * Makes the coloured four-slide deck through a running engine, gives the player a maker of show
 * offices that records the one made last, and presses a key in the show window once it has the
 * keyboard. The deck maker closes its presentation when any step fails. The key press spends one
 * timeout on finding the window, focusing it and waiting for the focus.
 */
#include "show_fixture.h"
#include "platform/x11windows.h"
#include "support/xserver.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

namespace tvtest {

::testing::AssertionResult makeColouredDeck(tv::office::OfficeEngine& engine, const QString& path,
                                            const std::map<int, QString>& notes) {
    const auto p = engine.add();
    if (!p) return ::testing::AssertionFailure() << "no new presentation: " << p.message().toStdString();
    // Each failure after the presentation exists closes it first, so a failed deck leaves no
    // presentation open.
    const auto failed = [&](const char* step) {
        (void)engine.close(*p);
        return ::testing::AssertionFailure() << "the deck could not be made: " << step;
    };
    if (!engine.setSlideSize(*p, tv::office::kSlideSizeOnScreen)) return failed("slide size");
    for (int i = 1; i <= 4; ++i) {
        if (!engine.addSlide(*p, i)) return failed("slide");
        // Slide i takes kSlideColours[i - 1]; slide 3, for example, gets the third colour.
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
    // `latest` is captured by reference, so the caller's pointer must outlive every call; each
    // call overwrites it with the newest office.
    return [appPath, display, &latest] {
        tv::office::ShowOfficeSettings s;
        s.appPath = appPath;
        s.display = display;
        auto office = tv::office::createLibreOfficeShowOffice(s);
        latest = office.get();
        return office;
    };
}

bool keyToShowWindow(const QString& display, const QString& key, int timeoutMs) {
    QElapsedTimer t;
    t.start();
    std::uint64_t show = 0;
    // If several windows have a title starting with "Presenting: ", the last one listed is taken.
    while (!show && t.elapsed() < timeoutMs) {
        for (const tv::TopWindow& w : tv::X11Windows(display).mappedTopWindows())
            if (w.title.startsWith("Presenting: ")) show = w.id;
        if (!show) QThread::msleep(50);
    }
    if (!show) return false;
    QProcess xdotool;
    xdotool.start("xdotool", {"windowfocus", "--sync", QString::number(show)});
    if (!xdotool.waitForFinished(10000) || xdotool.exitCode() != 0) return false;
    // Focus is polled every 50 ms until it lies within the show window, on the same clock as the
    // search.
    while (!focusWithin(display, show)) {
        if (t.elapsed() >= timeoutMs) return false;
        QThread::msleep(50);
    }
    return QProcess::execute("xdotool", {"key", key}) == 0;
}

}  // namespace tvtest
