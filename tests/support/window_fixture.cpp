/*
 * Brings a main window to the state the window tests expect, and drives it through its picture's
 * mouse handlers. SetUp stages the skin in a temporary program folder and makes the context from
 * it. windowWithDeck writes a deck into the library, builds a window over fake engines, loads and
 * shows it, and opens the deck. The pointer helpers call pictureMoved, picturePressed and
 * pictureReleased directly, at slot centres taken from the last drawing.
 */
#include "support/window_fixture.h"
#include "support/fake_engine.h"
#include "support/test_util.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace tvtest {

bool loadAndShow(tv::MainWindow& window, QSize size) {
    // The root question is answered by changing nothing in what it is handed.
    window.setRootQuestion([](tv::LibraryRoot&, tv::PathsRecord&) {});
    if (!window.load()) return false;
    // The window takes `size` whatever placement the settings hold: a window maximised there
    // would take the test platform's screen, and an earlier window of the same folder stores its
    // placement half a second after its last resize, so which one a test met would hang on its
    // speed.
    window.setWindowState(window.windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
    window.resize(size);
    window.show();
    QCoreApplication::processEvents();
    // A size that never arrives is a non-fatal expectation failure: the set-up below still runs
    // and true is returned.
    EXPECT_TRUE(until([&] { return window.size() == size; }))
        << "the window is " << window.width() << "x" << window.height() << ", not " << size.width() << "x"
        << size.height();
    window.firstActivationSetUp();
    return true;
}

void WindowSuite::SetUp() {
    ASSERT_TRUE(dir.isValid());
    appPath = dir.path();
    tvtest::stageSkin(appPath);
    // ASSERT ends SetUp at once, so no test body runs without a staged skin.
    ASSERT_TRUE(QFileInfo::exists(appPath + "/dat/a01a.kvg")) << "the skin is not staged";
    context = tv::makeAppContext(appPath);
}

std::unique_ptr<tv::MainWindow> WindowSuite::windowWithDeck(int slides, const QStringList& notes) {
    const QString folder = appPath + "/library/Powerpoint Presentations";
    QDir().mkpath(folder);
    QStringList titles;
    for (int i = 1; i <= slides; ++i) titles << QString("Slide %1").arg(i);
    EXPECT_TRUE(FakeOfficeEngine::writeDeckFile(folder + "/deck.ppt", titles, notes));
    // Each engine the window asks for is a new FakeOfficeEngine.
    auto w = std::make_unique<tv::MainWindow>(context, [](const QString&) {
        return std::unique_ptr<tv::office::OfficeEngine>(std::make_unique<FakeOfficeEngine>());
    });
    EXPECT_TRUE(loadAndShow(*w));
    w->openPPT(folder + "/deck.ppt");
    // The bank must hold one slot per slide of the deck just opened.
    EXPECT_EQ(w->document().bank.pane.count, slides);
    return w;
}

using Ev = tv::PictureInput::Event;
using Button = tv::PictureInput::Button;

QPointF WindowSuite::centre(const tv::workspace::SlotRect& r) { return {r.x + r.width / 2.0, r.y + r.height / 2.0}; }

QPointF WindowSuite::centre(tv::MainWindow& w, tv::workspace::Pane pane, int slot) {
    // slot indexes the rectangles of the last drawing, so that pane must have been drawn.
    const auto& rects = pane == tv::workspace::Pane::Bank ? w.drawing().bankSlotRects : w.drawing().showSlotRects;
    return centre(rects[std::size_t(slot)]);
}

void WindowSuite::move(tv::MainWindow& w, QPointF p, Button held) {
    w.pictureMoved(Ev{p.x(), p.y(), held, false, false});
}

// The move first puts the pointer over p, then the press and release follow; all three carry the
// same modifiers.
void WindowSuite::click(tv::MainWindow& w, QPointF p, bool shift, bool ctrl) {
    w.pictureMoved(Ev{p.x(), p.y(), Button::None, shift, ctrl});
    w.picturePressed(Ev{p.x(), p.y(), Button::Left, shift, ctrl});
    w.pictureReleased(Ev{p.x(), p.y(), Button::Left, shift, ctrl});
}

void WindowSuite::pressAndDrag(tv::MainWindow& w, QPointF from, QPointF to) {
    move(w, from, Button::None);
    w.picturePressed(Ev{from.x(), from.y(), Button::Left, false, false});
    // The button stays held through both moves, since held defaults to Left.
    move(w, from + QPointF(5, 5));
    move(w, to);
}

void WindowSuite::dragIntoShow(tv::MainWindow& w, int n) {
    click(w, centre(w, tv::workspace::Pane::Bank, 1));  // the bank becomes the active pane
    // With the bank made active by the click, the selection is set in the document directly,
    // marking entries 1..n.
    for (int i = 1; i <= n; ++i) w.document().bank.selected[std::size_t(i)] = true;
    const QPointF to = centre(w, tv::workspace::Pane::Show, 1);
    pressAndDrag(w, centre(w, tv::workspace::Pane::Bank, 1), to);
    w.pictureReleased(Ev{to.x(), to.y(), Button::Left, false, false});
    // Afterwards the show must hold exactly n slides.
    ASSERT_EQ(w.document().show.pane.count, n);
}

}  // namespace tvtest
