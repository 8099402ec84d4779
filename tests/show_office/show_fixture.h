#pragma once
// What the show suites share: the deck of four plain slides, each of its own colour, that they
// play and recognise on screen; a player host that records what the player asked of it; the
// show's office processes the player makes, each on the suite's display.
#include "platform/office/engine.h"
#include "platform/office/show_office.h"
#include "presenting/player.h"

#include <QColor>
#include <QString>
#include <gtest/gtest.h>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace tvtest {

// The backgrounds of the deck's slides 1 to 4.
inline const QColor kSlideColours[] = {QColor(200, 30, 30), QColor(30, 160, 40), QColor(40, 60, 210),
                                       QColor(230, 200, 20)};

// Makes the deck with the running `engine` and saves it as `path`: four slides of the on-screen
// size, each filled with its colour, with `notes` (by slide number) as their notes.
::testing::AssertionResult makeColouredDeck(tv::office::OfficeEngine& engine, const QString& path,
                                            const std::map<int, QString>& notes = {});

// A player host with a show and a bank of four slides each, already saved under a name; it counts
// what the player turned on and off. The monitors are `monitorList` (index 0 unused).
class RecordingPlayerHost : public tv::presenting::PlayerHost {
public:
    bool controlsEnabled() override { return controls; }
    void enableControls(bool e) override {
        controls = e;
        ++(e ? enables : disables);
    }
    int showSlideCount() override { return 4; }
    int bankSlideCount() override { return 4; }
    tv::office::PresentationId showPresentation() override { return {}; }
    tv::office::PresentationId bankPresentation() override { return {}; }
    bool showSavedUnderName() override { return true; }
    QString showFileName() override { return {}; }
    bool saveShowForUse(bool) override { return true; }
    void setWaitPointer(bool) override {}
    void showPleaseWait() override {}
    std::uint64_t pleaseWaitWindow() override { return 0; }
    bool updatePleaseWait(const QString&, const QString&, int, int) override { return false; }
    void hidePleaseWait() override {}
    std::shared_ptr<void> stopOnCancel(std::stop_source) override { return {}; }
    void pressPleaseWaitAt(QPoint) override {}
    void hatchMainWindow() override { ++hatched; }
    void redrawScreen() override { ++redraws; }
    void rebuild() override { ++rebuilds; }
    std::vector<tv::MonitorInfo> monitors() override { return monitorList; }
    QWidget* consoleParent() override { return nullptr; }

    std::vector<tv::MonitorInfo> monitorList;
    bool controls = true;
    int enables = 0, disables = 0, hatched = 0, redraws = 0, rebuilds = 0;
};

// The player's maker of show processes: each keeps its scratch under `appPath` and shows on
// `display`; `latest` points at the one made last.
std::function<std::unique_ptr<tv::office::ShowOffice>()> showOfficeMaker(const QString& appPath, const QString& display,
                                                                         tv::office::ShowOffice*& latest);

// `key` pressed in the office's show window (titled "Presenting: ..."), once the window is up and
// has the keyboard: a key pressed before goes to whatever window had it. Whether each step could
// be taken within `timeoutMs`; what the key did is the caller's to check.
bool keyToShowWindow(const QString& display, const QString& key, int timeoutMs = 30000);

}  // namespace tvtest
