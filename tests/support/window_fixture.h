#pragma once
// The main window as the window tests meet it: a program folder of their own with the skin staged
// in it, the application context read from there, and windows loaded, shown and set up as on their
// first activation.
#include "app/appcontext.h"
#include "app/mainwindow.h"

#include <QPointF>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace tvtest {

// Loads the window (the library-root question taking the suggestion), then shows it at `size` and
// sets it up as its first activation does; whether it loaded (a window that did not is not shown).
bool loadAndShow(tv::MainWindow& window, QSize size = QSize(1400, 900));

class WindowSuite : public ::testing::Test {
protected:
    // Stages the skin in `dir` and reads the context from there.
    void SetUp() override;

    // A window over a fake engine of its own with "deck.ppt" of `slides` slides ("Slide 1" ...,
    // slide i with notes[i - 1] when given) from the library's Powerpoint Presentations open in
    // the bank.
    std::unique_ptr<tv::MainWindow> windowWithDeck(int slides, const QStringList& notes = {});

    // The pointer on the main picture, fed to the window as the picture's mouse events.
    static QPointF centre(const tv::workspace::SlotRect& r);
    // The centre of `slot` of `pane` as last drawn.
    static QPointF centre(tv::MainWindow& w, tv::workspace::Pane pane, int slot);
    static void move(tv::MainWindow& w, QPointF p,
                     tv::PictureInput::Button held = tv::PictureInput::Button::Left);
    // A click (press and release without moving) at p with the modifiers the event carries.
    static void click(tv::MainWindow& w, QPointF p, bool shift = false, bool ctrl = false);
    // Press on `from`, move a little, then over `to`, the button held.
    static void pressAndDrag(tv::MainWindow& w, QPointF from, QPointF to);
    // Bank slides 1..n selected and dragged into the empty show, whole.
    static void dragIntoShow(tv::MainWindow& w, int n);

    QTemporaryDir dir;
    QString appPath;
    tv::AppContext context;
};

}  // namespace tvtest
