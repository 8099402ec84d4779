#pragma once
// The program as a user meets it: a fixture that stages the built program in a folder of its own
// (its skin copied beside it, a home of its own), starts it on the suite's private X server and
// drives it from outside: windows found by their titles and closed the way a window manager closes
// them, pointer and keys through xdotool, pictures of its windows read from the server.
//
//   class MyProgramTest : public tvtest::ProgramSuite {};
//   TEST_F(MyProgramTest, Something) {
//       auto p = start();
//       const std::uint64_t main = waitForWindow(kMainWindowTitle);
//       ...
//       ASSERT_TRUE(closeWindow(main));
//       ASSERT_TRUE(p->waitForFinished(30000));
//   }
#include "support/test_util.h"
#include "support/twoheads.h"
#include "support/window_manager.h"
#include "support/xserver.h"

#include <QElapsedTimer>
#include <QColor>
#include <QImage>
#include <QList>
#include <QProcess>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <QPoint>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace tvtest {

// A started program, killed when dropped while it still runs.
struct KillRunningProcess {
    void operator()(QProcess* p) const;
};
using ProgramProcess = std::unique_ptr<QProcess, KillRunningProcess>;

// How to start the program: environment added ("NAME=value") and taken out, and which of its
// channels reach the test's own output.
struct ProgramStart {
    QStringList env;
    QStringList unset;
    QProcess::ProcessChannelMode channels = QProcess::ForwardedErrorChannel;
};

// Places in the main window at kMainWindowSize (below): the toolbar's Add PPT picture, drawn red
// while the button is enabled and grey while it is not; the show's slots of the first row.
inline constexpr QRect kAddPptPicture(287, 28, 20, 20);
inline constexpr QSize kShowSlotSize(66, 50);
// Show slot k (from 1) of the first row: the first at (27, 636), 73 pixels apart. The show keeps
// its place above the window's bottom edge at other heights.
inline QRect showSlot(int k) { return QRect(QPoint(27 + 73 * (k - 1), 636), kShowSlotSize); }
// The show pane's ground, where no slide is drawn.
inline constexpr QRgb kShowGround = 0xff1a2940;
// The pixels of a picture that are the Add PPT picture's red.
int redPixels(const QImage& picture);
// The bank's ground and its empty slots: two blues of the skin.
inline constexpr QRgb kBankGround = 0xff1c2c44, kBankEmptySlot = 0xff25385a;
// The pixels of a picture of the bank that show slide pictures: neither its ground nor an empty slot.
int bankSlidePixelsIn(const QImage& picture);
// Whether a picture of a bank slot's middle shows a slide: at least `share` of it (a third unless
// told) is neither the bank's ground nor an empty slot.
bool showsSlide(const QImage& middle, double share = 1.0 / 3);
// The mean difference of the three channels over the left part of two pictures of a show slide
// (the right part of a slot carries the lock picture the show draws over the thumbnail).
double meanDifference(const QImage& a, const QImage& b);
// Keeps `picture` as `name` in the folder TV_SCREENSHOTS names, when it names one.
void keepScreenshot(const QImage& picture, const QString& name);

// The main window's title.
inline constexpr const char* kMainWindowTitle = "Tessavue v.4.0.3";
// The main window as the program opens it on the suite's 1280 x 900 screen without a window
// manager; the places the program tests point at are in its coordinates.
inline constexpr QSize kMainWindowSize(1180, 800);

// Polls `condition` every 100 ms until it holds or `timeoutMs` has passed; says whether it held.
// The answer is the poll that ended the wait: asking once more could catch a screen mid-change.
template <class Condition>
bool waitUntil(Condition condition, int timeoutMs) {
    QElapsedTimer t;
    t.start();
    for (;;) {
        if (condition()) return true;
        if (t.elapsed() >= timeoutMs) return false;
        QThread::msleep(100);
    }
}

class ProgramSuite : public XServerSuite<1280, 900> {
protected:
    // Makes the folder: appDir with the staged skin in appDir/dat, and home; finds the program.
    void SetUp() override;
    // The X display the program runs on: the suite's server; a suite with a server of its own
    // (two monitors) names that one.
    virtual QString display() const { return server->display(); }

    // Starts the program in appDir on the suite's display; failing to start fails the test.
    ProgramProcess start(const ProgramStart& how = {});

    // The example decks made into `folder` by the deck maker (TV_MAKEDECKS), given `options`
    // (such as "--long", "40").
    ::testing::AssertionResult makeDecks(const QString& folder, const QStringList& options = {});
    // A deck of `slides` slides made by the deck maker, at `path`; `page` ("28x21": centimetres)
    // lays them on a page of another size than the on-screen one.
    ::testing::AssertionResult makeLongDeck(const QString& path, int slides, const QString& page = {});
    // Writes the paths file that names `root` as the library root, so no first-run question asks.
    ::testing::AssertionResult useLibraryRoot(const QString& root);
    // Writes the preferences of a window that is not maximised: it opens at its first-run place and
    // size, which the window manager would otherwise maximise (the places a test points at are for
    // that size).
    ::testing::AssertionResult keepFirstRunWindowSize();
    // The one folder of the library of long decks.
    QString longDecksFolder() const { return appDir + "/library/Decks"; }
    // Long decks ({file name, slides}) made into longDecksFolder() in this order, and their library
    // named the root.
    ::testing::AssertionResult makeLongDeckLibrary(const std::vector<std::pair<QString, int>>& decks);
    // Starts the program, finds its main window (into `window`) at kMainWindowSize, then opens the
    // library tree's first deck into the bank: waits for its thumbnail sheet `sheet` and for the
    // bank to draw its slides. Fails the test (fatally) when a step does not happen.
    void startWithFirstDeckInTheBank(ProgramProcess& process, std::uint64_t& window, const QString& sheet,
                                     const ProgramStart& how = {}, QSize size = kMainWindowSize);

    // A visible top-level window with exactly this title, or 0 when none appeared in time.
    std::uint64_t waitForWindow(const QString& title, int timeoutMs = 60000) const;
    bool windowShown(const QString& title) const { return waitForWindow(title, 0) != 0; }
    // Whether the keyboard focus reaches the window (or a window inside it) in time: keys typed
    // before would go to the window that had it.
    bool waitForFocus(std::uint64_t window, int timeoutMs = kHangMs) const;
    bool closeWindow(std::uint64_t id) const;
    // Runs xdotool (pointer and keyboard as a user would use them) on the suite's display.
    bool xdotool(const QStringList& args) const;
    // The pointer to `at`, in the window's coordinates.
    bool moveTo(std::uint64_t window, QPoint at) const;
    // A click of `button` at `at` ("1" the left button, "3" the right one, "4" and "5" the wheel).
    bool clickAt(std::uint64_t window, QPoint at, const QString& button = "1") const;
    // Presses the left button at `from` and carries the pointer to `to` in `steps` moves
    // `stepMs` apart; the button stays down.
    bool carry(std::uint64_t window, QPoint from, QPoint to, int stepMs = 100, int steps = 8) const;
    // carry, then a rest of 300 ms over `to` and the button let go there.
    bool drag(std::uint64_t window, QPoint from, QPoint to, int stepMs = 100) const;
    // Every slide of the bank (Edit > Select All Library Slides) dragged into the empty show of
    // the main window at its first size (1180 x 700); whether the show's thumbnail of the last of
    // them, slide `slides`, came in time.
    bool dragBankIntoShow(std::uint64_t window, int slides) const;
    // Into the text box that has the focus in `window`, once the window has it: the box's text
    // selected and `text` typed over it, then read back through the clipboard (Ctrl+A, Ctrl+C)
    // and typed again while the box holds something else (a key can go astray while the box's
    // completion list opens under the typing); whether the box holds `text` in the end.
    bool typeInto(std::uint64_t window, const QString& text) const;
    // The text that `copy` (keys that copy a selection) puts on the clipboard of the display;
    // nothing when it put none there.
    std::optional<QString> copiedText(const std::function<bool()>& copy) const;
    // Into a file dialog, once it has the focus: `path` typed into its box (typeInto) and Return;
    // whether every step could be taken.
    bool typeIntoFileDialog(std::uint64_t dialog, const QString& path) const;
    // Once Save As was chosen (toolbar, menu or a question's OK): No to password protection, the
    // path typed into the save dialog, Return; whether the file is there in time.
    bool saveAsUnprotected(const QString& path) const;
    // The window titled `title` (a question, a dialog) answered with `keys` (apart by spaces: "n",
    // "Tab Down") once it is up and has the keyboard: a key typed before goes to the window that
    // had it. Whether each step could be taken; what the answer did is the caller's to check.
    bool answer(const QString& title, const QString& keys) const;
    // A command of the window's menu bar from the keyboard: once the window takes input (its
    // controls on, the please-wait window gone) and has the keyboard, `menuKey` (Alt and the
    // menu's letter), then once the menu is up `entryKeys`. Whether each step could be taken; what
    // the command did is the caller's to check.
    bool menuCommand(std::uint64_t window, const QString& menuKey, const QStringList& entryKeys) const;
    // Whether the window takes keys in time: its controls on (controlsEnabled), no please-wait
    // window up and the keyboard in it.
    bool waitForKeys(std::uint64_t window) const;
    // Clicks `at` until a window titled `title` is shown, as a user clicks again on a window that
    // was still busy (a click while the please-wait window is up is dropped); whether it came
    // within `timeoutMs`.
    bool clickUntilWindow(std::uint64_t window, QPoint at, const QString& title, int timeoutMs = 60000) const;
    // The same up to the Return, without waiting for the file; whether every step could be taken.
    bool answerSaveAsUnprotected(const QString& path) const;
    // The rows the library tree draws, the middle of each (window coordinates), top-down; none
    // while the tree is empty. The program fills its tree once its window is up, and a click or a
    // key that reaches the tree before lands on an empty one: a user waits for the rows to act on
    // them, and so does a test.
    std::vector<int> treeRows(std::uint64_t window) const;
    // Whether the tree draws at least `atLeast` rows in time.
    bool waitForTreeRows(std::uint64_t window, int atLeast = 2) const;
    // The places of the windows on the screen that keep the window manager out (menus, tooltips,
    // the program's curtains), with whether each says it is a tooltip.
    struct UnmanagedWindow {
        QRect place;
        bool tooltip = false;
    };
    std::vector<UnmanagedWindow> unmanagedWindows() const;
    // Whether a menu is open on the screen (the menu bar's or a pop-up menu: a window of its own
    // that keeps the window manager out): keys typed before it is up go to the window under it.
    bool menuShown() const;
    // Whether a menu comes (`shown`) or every menu goes, in time.
    bool waitForMenu(bool shown = true) const;
    // The pixels of the bank's page that show slide pictures: neither the bank's ground nor an
    // empty slot. The bank draws the slides of an opened item once they are all made; a drag
    // from it before takes nothing.
    int bankSlidePixels(std::uint64_t window) const;
    // Whether the pointer on the screen is the busy one (a watch): the program shows it from an
    // input it is working on until it takes clicks again.
    bool pointerBusy() const;
    // Whether, in time, the bank shows the slides of an item (a slide's worth of pixels at
    // least), the please-wait window has gone, the pointer over the window is no longer the busy
    // one and the window takes input (controlsEnabled): the program takes clicks again.
    bool waitForBankSlides(std::uint64_t window) const;
    // How many slots of `area` (window coordinates; the whole window when empty) are drawn
    // selected: each is framed in red, counted by the frame's top-left corner.
    int selectedSlots(std::uint64_t window, const QRect& area = {}) const;
    // Whether `count` slots are drawn selected in time (selectedSlots).
    bool waitForSelectedSlots(std::uint64_t window, int count, const QRect& area = {}) const;
    // Whether `area` of the window shows something other than `ground` (a slot's empty colour)
    // on at least a third of its pixels in time: a thumbnail drawn there.
    bool waitForPicture(std::uint64_t window, const QRect& area, QRgb ground) const;
    // The library tree given the keyboard as a user gives it: once the tree draws `rows` rows at
    // least and the window takes input (waitForControls), a click on the tree's empty part at
    // `at`, then the keyboard focus in the window (keys typed before go to the window that had it,
    // with or without a window manager) and no row drawn selected (the click clears the
    // selection). The program takes input in order: keys typed after that reach the tree. Whether
    // each step came.
    bool focusTree(std::uint64_t window, QPoint at = {150, 420}, int rows = 2) const;
    // Keys to the tree that has the keyboard (focusTree), each once the one before is drawn: every
    // key but Return, Home and "plus" moves the selection or opens or closes a folder, which
    // changes the rows the tree draws or the row drawn selected. Return (the selected item opened)
    // is left to the caller to check; Home (which leaves the top row as it is when it is the
    // current one already) and "plus" (which leaves an unfolded folder as it is) to the key after
    // them. Whether each key's change was drawn in time.
    bool treeKeys(std::uint64_t window, const QStringList& keys) const;
    // focusTree, then Home, Down, Right, Down and Return (treeKeys): the first folder's first item
    // selected and opened; whether each key before Return was drawn.
    bool openFirstTreeItem(std::uint64_t window) const;
    // The middle of the library tree's row drawn as selected, in window coordinates; nothing when
    // no row is.
    std::optional<int> selectedTreeRow(std::uint64_t window) const;
    // The library tree's visible row whose caption begins with `caption`, chosen as a user does:
    // a click on the tree's empty part, then the caption typed. The tree's type-ahead starts its
    // search again when the program takes long between two letters, which can land on a row that
    // begins with the rest of them: the caption is typed again until two tries in a row select
    // the same row. That row (selectedTreeRow), or nothing when the tries never agreed.
    std::optional<int> treeRowByCaption(std::uint64_t window, const QString& caption) const;
    // The window's size; empty when there is no such window.
    QSize windowSize(std::uint64_t window) const;
    // What the window shows inside `area` (window coordinates; all of it when empty); null when it
    // cannot be read.
    QImage windowPicture(std::uint64_t window, const QRect& area = {}) const;
    // The whole screen kept as `name`.png in the folder TV_SCREENSHOTS names, when it names one.
    void keepScreen(const QString& name) const;
    // Whether an office process runs with its scratch in `folderPath`/temp.
    static bool officeRunsUnder(const QString& folderPath);
    // The process numbers of those office processes.
    static QList<qint64> officeProcessesUnder(const QString& folderPath);
    // The process numbers of the processes whose command line holds `text`.
    static QList<qint64> processesMatching(const QString& text);

    // The bank's slot at `from` clicked once the bank shows its slides and the window takes input,
    // until it is the one slot of the window drawn selected (the bank has taken the pointer since
    // the opening), then dragged to `to`; whether every step could be taken.
    bool dragBankSlide(std::uint64_t window, QPoint from, QPoint to) const;

    QTemporaryDir folder;
    QString appDir;   // the program's own folder (its working directory)
    QString home;     // its HOME
    QString program;  // the staged executable

    // Clicks `at` (with `modifier` held, when given) until `area` (window coordinates) draws
    // `selected` slots selected, as a user clicks again on a window that was still busy (a click
    // while the program works is dropped); whether it came in time. The program takes input in
    // order: once the click has drawn its selection, whatever an earlier input started (a drop,
    // a command) has ended.
    bool clickUntilSelected(std::uint64_t window, QPoint at, const QRect& area, int selected = 1,
                            const QString& modifier = {}) const;
    // Whether the show draws the place a carried slide would drop at: an upright red bar in front
    // of a slot, as tall as a slot and a few pixels wide (a selection frame's sides are joined by
    // its top and bottom).
    bool dropPlaceShown(std::uint64_t window) const;
    // Every slide of the bank (its first slide clicked, then Ctrl+A until all are drawn selected)
    // dragged onto `onto` of the show, each step once the one before is drawn; whether the show draws its first slide in
    // time, the thumbnail of the last, slide `slides`, made and the please-wait window gone.
    bool dragWholeBankOnto(std::uint64_t window, int slides, QPoint onto) const;
    // Whether the main window takes input: its toolbar's Open label drawn in dark letters. The
    // program disables the window while it is busy (greying the label), and a click or a key that
    // reaches it then is dropped; the please-wait window comes up over it only after a moment.
    bool controlsEnabled(std::uint64_t window) const;
    // Whether the main window takes input again in time (controlsEnabled).
    bool waitForControls(std::uint64_t window) const;
};

// A program suite on a desktop of its own, made once for the suite: an X server of the kind given
// (XServer: one monitor of `Width` x `Height`; TwoHeadServer: two of 1280 x 800 side by side) with
// openbox on it, as a user's desktop has a window manager. `Base` is the program suite it is added to.
template <class Server, class Base = ProgramSuite, int Width = 1280, int Height = 800>
class OnDesktop : public Base {
protected:
    static void SetUpTestSuite() {
        Base::SetUpTestSuite();
        if constexpr (std::is_same_v<Server, XServer>)
            desktop = new ManagedDesktop<Server>(Width, Height);
        else
            desktop = new ManagedDesktop<Server>;
    }
    static void TearDownTestSuite() {
        delete desktop;
        desktop = nullptr;
        Base::TearDownTestSuite();
    }
    void SetUp() override {
        ASSERT_TRUE(desktop->problem().isEmpty()) << desktop->problem().toStdString();
        Base::SetUp();
    }
    QString display() const override { return desktop->display(); }

    static inline ManagedDesktop<Server>* desktop = nullptr;
};

}  // namespace tvtest
