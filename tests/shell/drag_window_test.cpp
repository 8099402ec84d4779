// A drag of slides in the main window over the in-memory engine, as the user meets it: what ends
// a drag half-way (a question, a command key, the please-wait window) and what the pointer says
// during a drag, checked against what a release there does; and the slide pop-up's View Notes.
#include "app/mainwindow.h"
#include "library/librarytreewidget.h"
#include "presenting/notes.h"
#include "presenting/noteswindow.h"
#include "support/fake_engine.h"
#include "support/window_fixture.h"
#include "workspace/hotspots.h"
#include "support/scripted_messages.h"
#include "support/test_util.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest/QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

using Ev = tv::PictureInput::Event;
using Button = tv::PictureInput::Button;
using tv::workspace::Pane;

// Three readers over a window that the drag tests compare before and after an action: a panel's
// pixels, the show's slide records, and the pointer's shape.
class DragWindowTest : public tvtest::WindowSuite {
public:
    // Cuts panel `which` out of the main picture, using the pixel rectangle that panelPixels gives
    // for its panel rectangle. The result is a copy of its own, so a later repaint of the window
    // does not change an image already taken.
    static QImage panel(const tv::MainWindow& w, int which) {
        return w.drawing().picMain.image.copy(tv::workspace::panelPixels(w.drawing().panelRects[std::size_t(which)]));
    }
    // Show slides are numbered from 1 and slot 0 is skipped. With a count of 3 this returns
    // slides[1] to slides[3], in order.
    static std::vector<tv::SlideRecord> showRecords(tv::MainWindow& w) {
        const tv::PaneModel& show = w.document().show;
        return {show.slides.begin() + 1, show.slides.begin() + 1 + show.pane.count};
    }
    static Qt::CursorShape pointer(tv::MainWindow& w) { return w.mainPicture()->cursor().shape(); }

};

// A drag that something else interrupts ends there: released and answered, a later click on an
// empty show slot changes nothing, and the panes look as before the drag.
TEST_F(DragWindowTest, AnInterruptedDragEndsAndALaterClickDropsNothing) {
    // `from` and `slot` give the slot the drag starts on. `interrupt` is what happens while the
    // drag is live, with the message boxes it may raise scripted.
    struct Case {
        const char* name;
        Pane from;
        int slot;
        std::function<void(tv::MainWindow&, tvtest::ScriptedMessages&)> interrupt;
    };
    // Every case starts its drag on bank slot 5 except the Delete case. That case starts on show
    // slot 2, because the question it raises is about removing the dragged show slide.
    const Case cases[] = {
        {"Ctrl+O asks to save the show, answered Cancel", Pane::Bank, 5,
         [](tv::MainWindow& w, tvtest::ScriptedMessages& boxes) {
             boxes.expect("UNSAVED CHANGES", tv::MsgAnswer::Cancel);
             QApplication::setActiveWindow(&w);
             QTest::keyClick(w.mainPicture(), Qt::Key_O, Qt::ControlModifier);
         }},
        {"Delete asks to remove the dragged show slide, answered No", Pane::Show, 2,
         [](tv::MainWindow& w, tvtest::ScriptedMessages& boxes) {
             boxes.expect("REMOVE SLIDES", tv::MsgAnswer::No);
             // Delete is sent as a key going down and then coming up, the way a keyboard sends it.
             w.pictureKey(Qt::Key_Delete, true, false, false);
             w.pictureKey(Qt::Key_Delete, false, false, false);
         }},
        {"a message box", Pane::Bank, 5,
         [](tv::MainWindow&, tvtest::ScriptedMessages& boxes) {
             boxes.expect("NOTICE", tv::MsgAnswer::Ok);
             tv::showMessage("Something happened.", "NOTICE");
         }},
        {"the window losing the focus", Pane::Bank, 5,
         [](tv::MainWindow& w, tvtest::ScriptedMessages&) {
             QApplication::setActiveWindow(&w);
             // The window must first be active, so that clearing the active window really takes
             // the focus away from it.
             ASSERT_TRUE(w.isActiveWindow());
             QApplication::setActiveWindow(nullptr);
         }},
        {"a busy period without a window of its own", Pane::Bank, 5,
         [](tv::MainWindow& w, tvtest::ScriptedMessages&) {
             // Controls are turned off and back on with no window of their own raised.
             w.enableControls(false);
             w.enableControls(true);
         }},
        {"the please-wait window of a busy period", Pane::Bank, 5,
         [](tv::MainWindow& w, tvtest::ScriptedMessages&) {
             w.showPleaseWait();
             w.hidePleaseWait();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh window whose show holds three slides; the end of the case checks
        // that this count has not changed.
        auto w = windowWithDeck(8);
        dragIntoShow(*w, 3);
        // Slot 6 lies past the three show slides, so it is empty. It is clicked once before the
        // baseline pictures are taken, so the same click after the drag cannot change the picture
        // on its own.
        const QPointF emptyShowSlot = centre(*w, Pane::Show, 6);
        click(*w, emptyShowSlot);
        const std::vector<tv::SlideRecord> records = showRecords(*w);
        const QImage bankBefore = panel(*w, tv::workspace::kBankPanel);
        const QImage showBefore = panel(*w, tv::workspace::kShowPanel);

        // A drag from show slot 2 is taken over show slot 3, so that the pointer leaves the slot
        // it started on. A drag from the bank is taken over show slot 2.
        const QPointF over = centre(*w, Pane::Show, c.from == Pane::Show ? 3 : 2);
        pressAndDrag(*w, centre(*w, c.from, c.slot), over);
        ASSERT_TRUE(w->dragLive());
        // Without a drag image on the show panel, the later check that the panel is unchanged
        // would prove nothing.
        ASSERT_NE(panel(*w, tv::workspace::kShowPanel), showBefore) << "no drag image over the show";
        {
            tvtest::ScriptedMessages boxes;
            c.interrupt(*w, boxes);
            EXPECT_TRUE(boxes.allAnswered());
        }
        EXPECT_FALSE(w->dragLive());
        // A release at the drag's last point, after the drag has ended, must not drop anything.
        w->pictureReleased(Ev{over.x(), over.y(), Button::Left, false, false});
        click(*w, emptyShowSlot);

        EXPECT_EQ(w->document().show.pane.count, 3);
        EXPECT_TRUE(showRecords(*w) == records) << "the show's slides changed";
        EXPECT_EQ(panel(*w, tv::workspace::kShowPanel), showBefore) << "the show panel changed";
        EXPECT_EQ(panel(*w, tv::workspace::kBankPanel), bankBefore) << "the bank panel changed";
        // A drag that ended cleanly leaves the tree visible and the pointer no longer forbidden.
        EXPECT_TRUE(w->tree()->isVisible());
        EXPECT_NE(pointer(*w), Qt::ForbiddenCursor);
    }
}

// The pointer during a drag of bank slide 1 into a show of two rows says whether a release there
// adds the slide, and where.
TEST_F(DragWindowTest, ThePointerDuringADragSaysWhatAReleaseDoes) {
    // A deck of 40 slides gives enough bank slots. The test needs a show of at least two rows.
    auto w = windowWithDeck(40);
    const int cols = w->drawing().showCols;
    ASSERT_GE(w->drawing().showRows, 2);
    // With cols + 2 slides, the first row is full and the second row holds two slides. Slot 3 then
    // has a filled slot 3 + cols below it; for example, with 5 columns, slot 3 stands above slot
    // 8.
    dragIntoShow(*w, cols + 2);
    struct Case {
        const char* name;
        std::function<QPointF(tv::MainWindow&)> at;
        Qt::CursorShape pointer;
        int addedAt;  // the show position the dragged slide lands at; 0: nothing added
    };
    const Case cases[] = {
        {"another bank slot", [](tv::MainWindow& w) { return centre(w, Pane::Bank, 3); }, Qt::ForbiddenCursor, 0},
        {"a show slot", [](tv::MainWindow& w) { return centre(w, Pane::Show, 2); }, Qt::PointingHandCursor, 2},
        {"the band between the show's first two rows",
         [cols](tv::MainWindow& w) {
             // The point sits at the horizontal centre of slot 3, halfway down the gap between
             // that slot's bottom edge and the top of the slot below it. A release there lands the
             // slide at position 3.
             const auto& above = w.drawing().showSlotRects[3];
             const auto& below = w.drawing().showSlotRects[std::size_t(3 + cols)];
             return QPointF(above.x + above.width / 2.0, (above.y + above.height + below.y) / 2.0);
         },
         Qt::PointingHandCursor, 3},
        {"the library tree", [](tv::MainWindow& w) { return QPointF(w.tree()->geometry().center()); },
         Qt::ForbiddenCursor, 0},
    };
    // This is the last show slot on screen. It stays empty because the show is checked to hold
    // fewer slides than rows times columns.
    const QPointF nothing = centre(*w, Pane::Show, w->drawing().showRows * cols);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = w->document().show.pane.count;
        ASSERT_LT(before, w->drawing().showRows * cols);
        click(*w, nothing);  // bank slide 1 alone is dragged
        const QPointF p = c.at(*w);
        // The record at the landing position is saved, so it can be checked one place further on
        // after the drop. When nothing is added, slot 1 is read only so that the index stays
        // valid; for example, addedAt 2 saves slides[2] and expects to find it at slides[3].
        const tv::SlideRecord standing = w->document().show.slides[std::size_t(std::max(c.addedAt, 1))];
        pressAndDrag(*w, centre(*w, Pane::Bank, 1), p);
        EXPECT_EQ(pointer(*w), c.pointer);
        w->pictureReleased(Ev{p.x(), p.y(), Button::Left, false, false});
        if (c.addedAt == 0) {
            EXPECT_EQ(w->document().show.pane.count, before);
        } else {
            ASSERT_EQ(w->document().show.pane.count, before + 1);
            EXPECT_EQ(w->document().show.slides[std::size_t(c.addedAt)].slideIndex, 1);
            EXPECT_TRUE(w->document().show.slides[std::size_t(c.addedAt + 1)] == standing)
                << "the slide that stood there moves on by one";
        }
    }
}

// Hot spots 1, 3, 4 and 6 belong to the show: off while it is empty, up once it holds slides.
TEST_F(DragWindowTest, TheShowsHotSpotsFollowTheShow) {
    auto w = windowWithDeck(3);
    // Reads the states of hot spots 1, 3, 4 and 6, in that order.
    const auto states = [&] {
        std::vector<int> out;
        for (const int i : {1, 3, 4, 6}) out.push_back(w->drawing().buttonState[std::size_t(i)]);
        return out;
    };
    EXPECT_EQ(states(), std::vector<int>(4, tv::workspace::kHotSpotDisabled));
    dragIntoShow(*w, 2);
    EXPECT_EQ(states(), std::vector<int>(4, tv::workspace::kHotSpotUp));
}

TEST_F(DragWindowTest, ThePopupsViewNotesIsOfferedForASlideWithNotesAndShowsThem) {
    // Only slide 2 of the deck has notes.
    auto w = windowWithDeck(3, {"", "Speak slowly.", ""});
    // All three slides go into the show, so show slot 2 holds the slide with notes.
    dragIntoShow(*w, 3);
    std::map<QString, bool> enabled;
    QString choose;
    // Stands in for running the pop-up. It records each entry's enabled state under its object
    // name, then triggers the chosen entry only if it is enabled, so a disabled View Notes opens
    // nothing.
    w->setPopupRunner([&](QMenu& menu, QPoint) {
        for (QAction* a : menu.actions()) enabled[a->objectName()] = a->isEnabled();
        for (QAction* a : menu.actions())
            if (!choose.isEmpty() && a->objectName() == choose && a->isEnabled()) a->trigger();
    });
    std::vector<QString> shown;
    // Collects the text of each notes window instead of showing the window.
    w->setNotesShown([&](QDialog& window) {
        shown.push_back(static_cast<tv::presenting::NotesWindow&>(window).text()->toPlainText());
    });
    // The pointer is moved to the slot first, then the right button is pressed and released there.
    const auto rightClick = [&](Pane pane, int slot) {
        const QPointF p = centre(*w, pane, slot);
        move(*w, p, Button::None);
        w->picturePressed(Ev{p.x(), p.y(), Button::Right, false, false});
        w->pictureReleased(Ev{p.x(), p.y(), Button::Right, false, false});
    };
    struct Case {
        Pane pane;
        int slot;
        bool offered;
    };
    // Bank slot 1 and show slot 3 hold slides without notes. Bank slot 2 and show slot 2 both hold
    // the slide with notes.
    for (const Case& c : {Case{Pane::Bank, 1, false}, Case{Pane::Bank, 2, true}, Case{Pane::Show, 3, false},
                          Case{Pane::Show, 2, true}}) {
        SCOPED_TRACE(std::string(c.pane == Pane::Bank ? "bank " : "show ") + std::to_string(c.slot));
        shown.clear();
        // The enabled map is refilled on each pop-up, so each case reads the state of its own
        // menu.
        choose = "menuPopupViewNotes";
        rightClick(c.pane, c.slot);
        EXPECT_EQ(enabled["menuPopupViewNotes"], c.offered);
        EXPECT_EQ(shown, c.offered ? std::vector<QString>{"Speak slowly."} : std::vector<QString>{});
    }

    // Notes the engine fails to read are a message, not an empty notes window.
    shown.clear();
    // failNext exists only on the fake engine, so the window's engine must be one.
    auto* engine = dynamic_cast<tvtest::FakeOfficeEngine*>(w->engine());
    ASSERT_NE(engine, nullptr);
    // The next notesText call fails with this text, and the message shown must carry it.
    engine->failNext("notesText", "the document went away");
    tvtest::ScriptedMessages boxes;
    boxes.expect("VIEW NOTES", tv::MsgAnswer::Ok);
    rightClick(Pane::Bank, 2);
    EXPECT_TRUE(boxes.allAnswered());
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.shown()[0].text.contains("the document went away"));
    // A failed read opens no notes window at all, not even an empty one.
    EXPECT_TRUE(shown.empty());
}

}  // namespace
