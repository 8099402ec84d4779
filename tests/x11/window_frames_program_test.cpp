// The program's dialogs on a desktop with a window manager (openbox), as a user meets them: Set
// Tree Root, Import Pictures and the Notes window end at their buttons. Openbox draws a resize
// handle (a strip with a grip at each end) under a window the user may resize, which under a
// dialog's buttons reads as a piece of a control cut off by the window's edge; a dialog of a set
// form gets none, and its frame is as thin below it as at its sides.
//
// Set TV_SCREENSHOTS to a folder to keep the screen with each window up.
#include "support/pictures.h"
#include "support/program_fixture.h"
#include "support/test_util.h"

#include <QFileInfo>
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>
// Xlib's macros clash with names in GoogleTest: include it last.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

// The maximized main window on the 1280 x 900 screen, and places in it: the library tree, the
// toolbar's Add Pics button, the bank's first slot.
const QSize kMaximized(1280, 881);
const QPoint kTree(150, 420), kAddPictures(584, 45), kBankSlot1(473, 188);

// The frame the window manager puts round a window: left, right, top, bottom
// (_NET_FRAME_EXTENTS); nothing when the window has none (yet).
std::optional<std::array<long, 4>> frameExtents(const QString& display, std::uint64_t window) {
    Display* d = XOpenDisplay(display.toLocal8Bit().constData());
    if (!d) return std::nullopt;
    std::optional<std::array<long, 4>> out;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, Window(window), XInternAtom(d, "_NET_FRAME_EXTENTS", False), 0, 4, False, XA_CARDINAL,
                           &type, &format, &count, &after, &data) == Success &&
        type == XA_CARDINAL && format == 32 && count == 4) {
        const long* v = reinterpret_cast<const long*>(data);
        out = std::array<long, 4>{v[0], v[1], v[2], v[3]};
    }
    if (data) XFree(data);
    XCloseDisplay(d);
    return out;
}

class WindowFramesProgram : public tvtest::OnDesktop<tvtest::XServer, tvtest::ProgramSuite, 1280, 900> {
protected:
    bool keys(const QStringList& names) { return xdotool(QStringList{"key", "--delay", "150"} + names); }
};

TEST_F(WindowFramesProgram, SetTreeRootImportPicturesAndNotesEndAtTheirButtons) {
    // The example decks, whose slides have notes; the first in the tree is opened.
    ASSERT_TRUE(makeDecks(longDecksFolder()));
    ASSERT_TRUE(useLibraryRoot(appDir + "/library"));
    const QString sheet = longDecksFolder() + "/Company Overview.ppt.kvg";
    auto p = start();
    const std::uint64_t main = waitForWindow(tvtest::kMainWindowTitle);
    ASSERT_NE(main, 0u);
    ASSERT_TRUE(tvtest::waitUntil([&] { return windowSize(main) == kMaximized; }, tvtest::kHangMs))
        << "the main window was not maximized";
    // (At this size the tree's first row is above the band its rows are looked for in.)
    ASSERT_TRUE(waitForTreeRows(main, 1));
    // Add Pics as drawn while no folder is chosen: off.
    const QRect addPictures(kAddPictures - QPoint(20, 15), QSize(40, 30));
    const QImage addPicturesOff = windowPicture(main, addPictures);
    ASSERT_FALSE(addPicturesOff.isNull());

    // Each way to a window takes its steps once the program shows what the step acts on: the
    // tree's rows, a button on, the bank's slides, a menu up.
    const auto shown = [&](const QString& title) { return waitForWindow(title, tvtest::kHangMs); };
    struct Case {
        const char* title;
        std::function<std::uint64_t()> open;  // the user's way to the window
    };
    const Case cases[] = {
        // Tools > Change Library Root, its first entry.
        {"Set Tree Root",
         [&]() -> std::uint64_t {
             if (!focusTree(main, kTree, 1) || !xdotool({"key", "--window", QString::number(main), "alt+t"}) ||
                 !waitForMenu() || !keys({"Return"}))
                 return 0;
             return shown("Set Tree Root");
         }},
        // The Decks folder chosen in the tree (the toolbar's import buttons follow it), then the
        // toolbar's Add Pics.
        {"Import Pictures",
         [&]() -> std::uint64_t {
             if (!focusTree(main, kTree, 1) || !keys({"Home", "Down"})) return 0;
             if (!tvtest::waitUntil([&] { return tvtest::pixelDifference(windowPicture(main, addPictures), addPicturesOff) > 2; },
                                    tvtest::kHangMs))
                 return 0;
             if (!clickAt(main, kAddPictures)) return 0;
             return shown("Import Pictures");
         }},
        // The deck opened into the bank, then View Notes from its first slide's pop-up menu (Quick
        // Slide Preview, View Notes: offered for a slide with notes).
        {"Notes",
         [&]() -> std::uint64_t {
             if (!focusTree(main, kTree, 1) || !keys({"Home", "Down", "plus", "Down", "Return"})) return 0;
             if (!tvtest::waitUntil([&] { return QFileInfo::exists(sheet); }, tvtest::kHangMs)) return 0;
             if (!waitForBankSlides(main) || !waitForControls(main)) return 0;
             if (!clickAt(main, kBankSlot1, "3") || !waitForMenu() || !keys({"Down", "Down", "Return"})) return 0;
             return shown("Notes");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const std::uint64_t window = c.open();
        if (!window) keepScreen(QString("window-frame-%1-missing").arg(QString(c.title).replace(' ', '-')));
        ASSERT_NE(window, 0u) << "the window did not come; the deck's sheet "
                              << (QFileInfo::exists(sheet) ? "is there" : "is not there");
        std::optional<std::array<long, 4>> frame;
        ASSERT_TRUE(tvtest::waitUntil([&] { return (frame = frameExtents(display(), window)).has_value(); }, tvtest::kHangMs))
            << "the window manager put no frame round it";
        keepScreen(QString("window-frame-%1").arg(QString(c.title).replace(' ', '-')));
        EXPECT_EQ((*frame)[3], (*frame)[0]) << "a strip of " << (*frame)[3] << " pixels under the window, "
                                            << (*frame)[0] << " at its sides: the resize handle";
        ASSERT_TRUE(closeWindow(window));
        ASSERT_TRUE(tvtest::waitUntil([&] { return !windowShown(c.title); }, tvtest::kHangMs));
    }

    // Closed, the program ends, or first asks whether to save the current presentation.
    ASSERT_TRUE(closeWindow(main));
    bool ended = false;
    ASSERT_TRUE(tvtest::waitUntil([&] { return (ended = p->waitForFinished(100)) || windowShown("Save Current Presentation"); },
                                  tvtest::kHangMs))
        << "the program neither closed nor asked";
    if (!ended) {
        const std::uint64_t question = waitForWindow("Save Current Presentation", 0);
        ASSERT_TRUE(question && waitForFocus(question));
        ASSERT_TRUE(keys({"n"}));
        ASSERT_TRUE(p->waitForFinished(tvtest::kHangMs)) << "the program did not close";
    }
}

}  // namespace
