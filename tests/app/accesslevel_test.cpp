/*
 * Checks how accessLevel turns a document's access, pane counts, show selections, slide flags and
 * locks into the commands it enables, and how MaskWindows and applyMasking cover the monitors.
 * stateWith builds each document from a few numbers, and the table test compares whole AccessLevel
 * values row by row. monitors feeds MaskWindows a list of side-by-side screens. The masking tests
 * make real widgets, so they need a running QApplication.
 */
#include "app/accesslevel.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace {

// The model is allocated before it is filled, because slides and selected are indexed from 1 up to
// the counts given. Every show slide gets slideFlag "1", and the first selectedShow slides are
// selected.
tv::DocumentState stateWith(bool admin, int bank, int show, int selectedShow, bool printLock, bool userLock) {
    tv::DocumentState s;
    tv::allocateModel(s);
    s.access.adminAccess = admin;
    s.bank.pane.count = bank;
    s.show.pane.count = show;
    for (int i = 1; i <= show; ++i) s.show.slides[std::size_t(i)].slideFlag = "1";
    for (int i = 1; i <= selectedShow; ++i) s.show.selected[std::size_t(i)] = true;
    s.presentationHeader.printLock = printLock;
    s.presentationHeader.userLock = userLock;
    return s;
}

TEST(AccessLevel, EnablesCommandsByAccessCountsSelectionsAndLocks) {
    struct Case {
        const char* what;
        bool admin; int bank, show, selected; bool printLock, userLock;
        tv::AccessLevel expected;
    };
    // The parameters follow AccessLevel's field order, so each row below reads as twelve flags
    // from adminVisible to unmask.
    auto level = [](bool adminVisible, bool playBank, bool playShow, bool print, bool saveEmailNew, bool saveAs,
                    bool exportPpt, bool sendTo, bool fileNew, bool groups, bool mask, bool unmask) {
        return tv::AccessLevel{adminVisible, playBank, playShow, print, saveEmailNew, saveAs,
                               exportPpt, sendTo, fileNew, groups, mask, unmask};
    };
    // The third row has one show slide selected, so groups is on. The fourth has none selected, so
    // groups is off, while its two bank slides turn playBank on. A print lock with admin access
    // turns only print off. At user level, either lock turns mask on and unmask off.
    const Case cases[] = {
        {"empty panes, admin", true, 0, 0, 0, false, false,
         level(true, false, false, false, false, false, false, false, false, false, false, true)},
        {"empty show, locks make no commands", true, 5, 0, 0, true, true,
         level(true, true, false, false, false, false, false, false, false, false, false, true)},
        {"show with slides, admin, one selected", true, 0, 3, 1, false, false,
         level(true, false, true, true, true, true, true, true, true, true, false, true)},
        {"show with slides, nothing selected", true, 2, 3, 0, false, false,
         level(true, true, true, true, true, true, true, true, true, false, false, true)},
        {"user level: no export, admin entries hidden", false, 0, 3, 0, false, false,
         level(false, false, true, true, true, true, false, true, true, false, false, true)},
        {"print lock with admin access: print off, no mask", true, 0, 3, 0, true, false,
         level(true, false, true, false, true, true, true, true, true, false, false, true)},
        {"print lock at user level: masked", false, 0, 3, 0, true, false,
         level(false, false, true, false, true, true, false, true, true, false, true, false)},
        {"user lock at user level: masked, print allowed", false, 0, 3, 0, false, true,
         level(false, false, true, true, true, true, false, true, true, false, true, false)},
    };
    for (const Case& c : cases) {
        const tv::DocumentState s = stateWith(c.admin, c.bank, c.show, c.selected, c.printLock, c.userLock);
        EXPECT_EQ(tv::accessLevel(s), c.expected) << c.what;
    }
}

// Slide 2 flagged "0" rather than "1" keeps both mask and unmask off, even with admin access and
// no locks.
TEST(AccessLevel, LockedSlidesKeepTheMasksUp) {
    tv::DocumentState s = stateWith(true, 0, 2, 0, false, false);
    s.show.slides[2].slideFlag = "0";
    const tv::AccessLevel a = tv::accessLevel(s);
    EXPECT_FALSE(a.mask);
    EXPECT_FALSE(a.unmask);
}

// Index 0 holds a default MonitorInfo ahead of the n real ones, so monitors count from 1. Each
// monitor is 800 by 600, placed side by side, with a second rectangle 30 pixels shorter. The last
// value is true only for the first monitor.
std::vector<tv::MonitorInfo> monitors(int n) {
    std::vector<tv::MonitorInfo> list(1);
    for (int i = 0; i < n; ++i)
        list.push_back({QRect(i * 800, 0, 800, 600), QRect(i * 800, 0, 800, 570), i == 0});
    return list;
}

// With 6 monitors only 5 masks are made. Each mask takes its monitor's full 800-by-600 rectangle,
// not the shorter one. Showing the masks sets the main window's stay-on-top flag, and hiding them
// clears it.
TEST(MaskWindows, OneMaskPerMonitorPrimaryFirstAtMostFive) {
    QWidget main;
    for (int n : {1, 2, 6}) {
        tv::MaskWindows masks(monitors(n), &main);
        EXPECT_EQ(masks.slotCount(), std::min(n, 5)) << n;
        masks.show();
        EXPECT_TRUE(masks.shown());
        for (int slot = 1; slot <= masks.slotCount(); ++slot) {
            ASSERT_NE(masks.mask(slot), nullptr);
            EXPECT_EQ(masks.mask(slot)->geometry(), QRect((slot - 1) * 800, 0, 800, 600));
        }
        // A slot past the last mask gives no widget.
        EXPECT_EQ(masks.mask(masks.slotCount() + 1), nullptr);
        EXPECT_TRUE(main.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QWidget* first = masks.mask(1);
        masks.show();  // a second call leaves the masks as they are
        EXPECT_EQ(masks.mask(1), first);
        masks.hide();
        EXPECT_FALSE(masks.shown());
        EXPECT_FALSE(main.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    }
}

// mask true shows the masks. mask false leaves them as they are while unmask is false, and only
// unmask true hides them.
TEST(MaskWindows, ApplyMaskingFollowsTheLevel) {
    QWidget main;
    tv::MaskWindows masks(monitors(2), &main);
    tv::AccessLevel level;
    level.mask = true;
    tv::applyMasking(level, masks);
    EXPECT_TRUE(masks.shown());
    level.mask = false;
    level.unmask = false;  // slides of several owners: the masks stay
    tv::applyMasking(level, masks);
    EXPECT_TRUE(masks.shown());
    level.unmask = true;
    tv::applyMasking(level, masks);
    EXPECT_FALSE(masks.shown());
}

}  // namespace
