#include "core/picturecodec.h"
#include "presenting/consoleart.h"
#include "presenting/consolecontroller.h"
#include "presenting/consolewindow.h"
#include "presenting/consolemodel.h"
#include "presenting/notes.h"
#include "presenting/sourcelinks.h"
#include "support/window_frames.h"

#include <QBuffer>
#include <QCloseEvent>
#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QHelpEvent>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolTip>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <utility>

namespace tv::presenting {
namespace {

TEST(ConsoleRules, CounterText) {
    struct Case { int S, E, p; const char* text; };
    const Case cases[] = {
        {1, 11, 2, "1 of 10"}, {1, 11, 11, "10 of 10"}, {4, 11, 2, "4 of 10"}, {4, 11, 8, "10 of 10"},
        {1, 11, 1, "0 of 10"},  // the black lead-in slide
        {1, 11, 12, nullptr},   // past the last of the user's slides: the counter stays as it was
    };
    for (const Case& c : cases) {
        const auto text = counterText(c.S, c.E, c.p);
        if (c.text)
            EXPECT_EQ(text.value_or("-"), QString(c.text)) << c.S << " " << c.p;
        else
            EXPECT_FALSE(text.has_value()) << c.S << " " << c.p;
    }
}

TEST(ConsoleRules, LinkTypeFromTheAddress) {
    struct Case { int shapes; const char* address; LinkType type; };
    const Case cases[] = {
        {2, "C:\\Docs\\Report.DOC", LinkType::Doc}, {2, "/data/Budget.xls", LinkType::Xls},
        {2, "http://example.org/page.html", LinkType::Htm}, {2, "http://example.org/", LinkType::Htm},
        {2, "ab", LinkType::None}, {2, "", LinkType::None},
        {3, "C:\\Docs\\Report.doc", LinkType::None}, {1, "C:\\Docs\\Report.doc", LinkType::None},
    };
    for (const Case& c : cases) EXPECT_EQ(linkTypeOf(c.shapes, c.address), c.type) << c.address << " " << c.shapes;
}

TEST(ConsoleRules, KeyMap) {
    const std::map<int, std::optional<ConsoleButton>> keys = {
        {Qt::Key_X, kExit},          {Qt::Key_N, kNext},        {Qt::Key_Right, kNext},
        {Qt::Key_Space, kNext},      {Qt::Key_Up, kNext},       {Qt::Key_PageDown, kNext},
        {Qt::Key_Return, kNext},     {Qt::Key_Enter, kNext},    {Qt::Key_B, kPrevious},
        {Qt::Key_Down, kPrevious},   {Qt::Key_Left, kPrevious}, {Qt::Key_PageUp, kPrevious},
        {Qt::Key_Backspace, kPrevious}, {Qt::Key_ParenLeft, std::nullopt}, {Qt::Key_Percent, std::nullopt},
        {Qt::Key_Escape, std::nullopt}, {Qt::Key_A, std::nullopt},
    };
    for (const auto& [key, button] : keys) EXPECT_EQ(buttonForKey(key), button) << std::hex << key;
}

TEST(NotesWindow, TextAndLayout) {
    EXPECT_EQ(notesWindowText(""), "Sorry, there are no notes available for this slide...");
    EXPECT_EQ(notesWindowText("Say hello"), "Say hello");

    struct Case { QSize outer; int w, h; double left; int top, textW, textH; };
    const QSize button(153, 33);
    const Case cases[] = {
        {{400, 300}, 400, 300, 123.5, 227, 392, 221},
        {{120, 90}, 200, 200, 23.5, 127, 192, 121},  // below 200 is laid out as 200
        {{501, 250}, 501, 250, 174.0, 177, 493, 171},
    };
    for (const Case& c : cases) {
        const NotesLayout l = notesLayout(c.outer, button);
        EXPECT_EQ(l.width, c.w);
        EXPECT_EQ(l.height, c.h);
        EXPECT_DOUBLE_EQ(l.buttonLeft, c.left);
        EXPECT_EQ(l.buttonTop, c.top);
        EXPECT_EQ(l.textWidth, c.textW);
        EXPECT_EQ(l.textHeight, c.textH);
    }
}

TEST(NotesWindow, TheShowSlideUnderThePointerWins) {
    EXPECT_EQ(notesSource(0, 3, 10, 0, 0, 5).pane, NotesSource::Bank);
    EXPECT_EQ(notesSource(4, 3, 10, 0, 0, 5).slide, 7);
    const NotesSource both = notesSource(0, 3, 10, 2, 1, 5);
    EXPECT_EQ(both.pane, NotesSource::Show);
    EXPECT_EQ(both.slide, 3);
    EXPECT_EQ(notesSource(0, 0, 10, 0, 0, 5).pane, NotesSource::None);
    EXPECT_EQ(notesSource(6, 0, 10, 0, 0, 5).pane, NotesSource::None) << "no slot under the pointer";
    EXPECT_EQ(notesSource(8, 3, 10, 0, 0, 5).pane, NotesSource::None) << "past the bank's slides";
}

// ---- the console over a fake show ------------------------------------------------------------

// A played copy: user slides 1..n with a black slide inserted at S and one appended.
class FakeShow : public ConsoleShow {
public:
    FakeShow(int userSlides, int S) : count(userSlides + 2), S_(S) {}
    std::optional<int> position() override {
        ++positionReads;
        if (ended) return std::nullopt;
        return pos;
    }
    int slideCount() override { return count; }
    int firstSlide() override { return S_; }
    void gotoPosition(int p) override { pos = p; }
    void next() override { ++pos; }
    QString notes(int slide) override { return notesOf.count(slide) ? notesOf[slide] : QString(); }
    int shapeCount(int slide) override { return links.count(slide) ? 2 : 1; }
    QString linkAddress(int slide) override { return links.count(slide) ? links[slide] : QString(); }
    QImage picture(int slide, QSize size) override {
        exported.push_back(slide);
        if (duringExport) std::exchange(duringExport, nullptr)();
        QImage img(size, QImage::Format_RGB32);
        img.fill(QColor(slide, 0, 0));
        return img;
    }
    void prepare(int slide, QSize size) override { prepared.push_back({slide, size.width() == 322}); }

    int count;
    int S_;
    int pos = 2;
    bool ended = false;
    int positionReads = 0;
    std::map<int, QString> notesOf;
    std::map<int, QString> links;
    std::vector<int> exported;
    std::vector<std::pair<int, bool>> prepared;  // (slide, the large size)
    std::function<void()> duringExport;          // runs once, inside the next export
};

class FakeDesktop : public SourceDesktop {
public:
    std::vector<Window> windows() override { return list; }
    void close(std::uint64_t id) override {
        closed.push_back(id);
        std::erase_if(list, [id](const Window& w) { return w.id == id; });
    }
    void placeOnTop(std::uint64_t id, const QRect& area) override { placed.push_back({id, area}); }
    void open(const QString& address, const QString& folder) override { opened.push_back({address, folder}); }

    std::vector<Window> list;
    std::vector<std::uint64_t> closed;
    std::vector<std::pair<std::uint64_t, QRect>> placed;
    std::vector<std::pair<QString, QString>> opened;
};

int redColour(const QImage& img) { return img.isNull() ? -1 : QColor(img.pixel(0, 0)).red(); }

class ConsoleTest : public ::testing::Test {
protected:
    // Five user slides played from the first: the copy is black, 1..5 (slides 2..6), black.
    FakeShow show{5, 1};
    FakeDesktop desktop;
    SourceLinks links{desktop};
    ConsoleController console{show, links, QRect(1280, 0, 1280, 800)};
};

TEST_F(ConsoleTest, FollowsTheShowFromTheFirstToTheLastSlide) {
    show.notesOf = {{2, "Welcome"}, {3, "Agenda"}, {5, "Numbers"}, {6, "Thanks"}};
    console.firstCycle();
    EXPECT_EQ(console.model.counter, "1 of 5");
    EXPECT_EQ(redColour(console.currentPicture), 2);
    EXPECT_EQ(redColour(console.nextPicture), 3);
    EXPECT_EQ(console.currentPicture.size(), QSize(322, 247));
    EXPECT_EQ(console.nextPicture.size(), QSize(308, 230));
    EXPECT_EQ(console.model.notes, "Welcome");
    EXPECT_TRUE(console.model.notesLarge);
    // Position 2, the first of the user's slides: previous is disabled.
    EXPECT_FALSE(console.model.enabled[kPrevious]);
    EXPECT_EQ(console.model.picture[kPrevious], pic::of(kPrevious, pic::kDisabled));
    EXPECT_TRUE(console.model.enabled[kNext]);

    console.keyPressed(Qt::Key_Left);  // disabled: nothing
    EXPECT_EQ(show.pos, 2);
    console.keyPressed(Qt::Key_Space);
    EXPECT_EQ(show.pos, 3);
    EXPECT_EQ(console.model.counter, "2 of 5");
    EXPECT_TRUE(console.model.enabled[kPrevious]);
    EXPECT_EQ(console.model.picture[kPrevious], pic::of(kPrevious, pic::kUp));

    // A slide without notes switches to notes-small, and later slides with notes stay there.
    console.keyPressed(Qt::Key_PageDown);
    EXPECT_EQ(console.model.notes, "No notes available for this slide.");
    EXPECT_FALSE(console.model.notesLarge);
    EXPECT_FALSE(console.model.enabled[kNotesSmall]);
    EXPECT_TRUE(console.model.enabled[kNotesLarge]);
    console.keyPressed(Qt::Key_Return);
    EXPECT_EQ(console.model.notes, "Numbers");
    EXPECT_FALSE(console.model.notesLarge);

    // The last of the user's slides: the end picture, and next is disabled.
    console.keyPressed(Qt::Key_N);
    EXPECT_EQ(show.pos, 6);
    EXPECT_EQ(console.model.counter, "5 of 5");
    EXPECT_TRUE(console.nextPicture.isNull());
    EXPECT_TRUE(console.model.nextIsEnd);
    EXPECT_FALSE(console.model.enabled[kNext]);
    EXPECT_EQ(console.model.picture[kNext], pic::of(kNext, pic::kDisabled));
    console.keyPressed(Qt::Key_Right);
    EXPECT_EQ(show.pos, 6) << "next at the last slide does nothing";

    console.keyPressed(Qt::Key_B);
    EXPECT_EQ(show.pos, 5);
    console.keyPressed(Qt::Key_PageUp);
    EXPECT_EQ(show.pos, 4);
    EXPECT_TRUE(console.cycle());
    console.keyPressed(Qt::Key_X);
    EXPECT_TRUE(console.finished());
    EXPECT_FALSE(console.cycle());
}

TEST_F(ConsoleTest, ARedrawAtTheSamePositionDrawsNothing) {
    console.firstCycle();
    const auto exports = show.exported.size();
    EXPECT_TRUE(console.cycle());
    EXPECT_TRUE(console.cycle());
    EXPECT_EQ(show.exported.size(), exports);
    show.pos = 4;
    EXPECT_TRUE(console.cycle());
    EXPECT_EQ(show.exported.size(), exports + 2);
}

TEST_F(ConsoleTest, CyclesThatDrawNothingPrepareTheNeighboursOnce) {
    using P = std::vector<std::pair<int, bool>>;
    console.firstCycle();  // position 2: slide 2, the lead-in before it is never asked for again
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(console.cycle());
    EXPECT_EQ(show.prepared, (P{{3, true}, {4, false}, {2, false}}));
    show.prepared.clear();
    show.pos = 6;  // the last user slide: nothing lies ahead of it
    EXPECT_TRUE(console.cycle());
    EXPECT_TRUE(show.prepared.empty()) << "a cycle that drew prepares nothing";
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(console.cycle());
    EXPECT_EQ(show.prepared, (P{{5, true}, {6, false}}));
}

TEST_F(ConsoleTest, TheTimerWithinAnExportDoesNotDrawOverIt) {
    // The engine's wait lets the console's timer in while a picture is exported; the show moves on
    // meanwhile. The picture drawn must belong to the counter shown.
    console.firstCycle();
    show.pos = 3;
    show.duringExport = [&] {
        show.pos = 4;
        EXPECT_TRUE(console.cycle());
    };
    EXPECT_TRUE(console.cycle());
    EXPECT_EQ(redColour(console.currentPicture), console.model.currentSlide());
    EXPECT_TRUE(console.cycle());
    EXPECT_EQ(console.model.counter, "3 of 5");
    EXPECT_EQ(redColour(console.currentPicture), 4);
}

TEST_F(ConsoleTest, PlayedFromALaterSlideCountsFromIt) {
    FakeShow later(10, 4);  // black at 4, user slides 4..10 at 5..11, E = 11
    ConsoleController c(later, links, QRect());
    c.firstCycle();
    EXPECT_EQ(c.model.counter, "4 of 10");
    EXPECT_EQ(redColour(c.currentPicture), 5);
}

TEST_F(ConsoleTest, AnEndedShowEndsTheLoop) {
    console.firstCycle();
    EXPECT_TRUE(console.cycle());
    show.ended = true;
    EXPECT_FALSE(console.cycle());
    EXPECT_TRUE(console.finished());
}

// Past the last of the user's slides the show plays black closing slides. A step there from the
// last slide (a click, a key, a slide's action on the audience's monitor) ends the loop without
// drawing what lies past it, however far into the deck the show was played from; a jump there
// from an earlier slide (the show's own way to its last slide) goes back to the last slide.
TEST_F(ConsoleTest, PastTheLastSlideTheLoopEndsUnlessTheShowJumpedThere) {
    struct Case {
        const char* what;
        int userSlides, S;  // the copy: S the black lead-in, E = userSlides + 1, the last position E - S + 1
        int from, to;       // show positions
        bool ends;
    };
    const Case cases[] = {
        {"a step from the last slide", 5, 1, 6, 7, true},
        {"two quick steps from the last slide", 5, 1, 6, 8, true},
        {"a step from the last slide of a show played from slide 4", 10, 4, 8, 9, true},
        {"a jump from slide 2 to the show's last", 5, 1, 3, 8, false},
        {"a jump from slide 5 of a show played from slide 4", 10, 4, 3, 9, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeShow s(c.userSlides, c.S);
        s.pos = c.from;
        ConsoleController console(s, links, QRect());
        console.firstCycle();
        const int E = c.userSlides + 1, last = E - c.S + 1;
        const QString lastCounter = QString("%1 of %1").arg(c.userSlides);
        s.pos = c.to;
        const bool running = console.cycle();
        EXPECT_EQ(running, !c.ends);
        EXPECT_EQ(console.finished(), c.ends);
        for (int slide : s.exported) EXPECT_LE(slide, E) << "a slide past the user's was drawn";
        if (c.ends) {
            EXPECT_EQ(s.pos, c.to) << "the ended show was moved";
            EXPECT_FALSE(console.cycle());
        } else {
            EXPECT_EQ(s.pos, last);
            EXPECT_EQ(console.model.counter, lastCounter);
            EXPECT_FALSE(console.model.enabled[kNext]);
            EXPECT_TRUE(console.cycle()) << "the loop ended after the jump back";
        }
    }
}

TEST_F(ConsoleTest, ButtonPicturesFollowThePointer) {
    show.notesOf = {{2, "a"}, {3, "b"}, {4, "c"}};
    console.firstCycle();
    console.keyPressed(Qt::Key_Right);  // position 3: previous and next both enabled
    ConsoleModel& m = console.model;
    m.movedOver(kNext);
    EXPECT_EQ(m.picture[kNext], pic::of(kNext, pic::kOver));
    EXPECT_EQ(m.picture[kPrevious], pic::of(kPrevious, pic::kUp));
    m.movedOver(kExit);
    EXPECT_EQ(m.picture[kExit], pic::of(kExit, pic::kOver));
    EXPECT_EQ(m.picture[kNext], pic::of(kNext, pic::kUp));
    m.movedOver(kPrevious);  // straight from exit to another button: exit keeps its over picture
    EXPECT_EQ(m.picture[kExit], pic::of(kExit, pic::kOver));
    EXPECT_EQ(m.picture[kPrevious], pic::of(kPrevious, pic::kOver));
    m.movedOverBackground();
    EXPECT_EQ(m.picture[kExit], pic::of(kExit, pic::kUp));
    EXPECT_EQ(m.picture[kPrevious], pic::of(kPrevious, pic::kUp));
    EXPECT_EQ(m.picture[kNotesLarge], pic::kLargeDown);
    EXPECT_EQ(m.picture[kNotesSmall], pic::kSmallUp);
    m.pressed(kNext);
    EXPECT_EQ(m.picture[kNext], pic::of(kNext, pic::kDown));

    // A disabled button ignores the pointer, and the others keep their pictures.
    console.keyPressed(Qt::Key_Left);  // back to position 2: previous disabled
    m.movedOver(kNext);
    m.movedOver(kPrevious);
    m.pressed(kPrevious);
    EXPECT_EQ(m.picture[kPrevious], pic::of(kPrevious, pic::kDisabled));
    EXPECT_EQ(m.picture[kNext], pic::of(kNext, pic::kOver));

    // The layout buttons: the active layout's button shows its down picture at rest.
    console.buttonReleased(kNotesSmall);
    m.movedOverBackground();
    EXPECT_EQ(m.picture[kNotesSmall], pic::kSmallDown);
    EXPECT_EQ(m.picture[kNotesLarge], pic::kLargeUp);
    m.movedOver(kNotesLarge);
    EXPECT_EQ(m.picture[kNotesLarge], pic::kLargeOver);
    console.buttonReleased(kNotesLarge);
    EXPECT_TRUE(m.notesLarge);
    EXPECT_FALSE(m.enabled[kNotesLarge]);
}

TEST_F(ConsoleTest, SourceLinkOpensClosesAndKeepsItsWindowOnTheShowMonitor) {
    show.links = {{3, "/docs/Report.doc"}};
    // The user's own window of the same document is never touched.
    desktop.list = {{11, "Report.doc - LibreOffice Writer"}};
    console.firstCycle();
    EXPECT_EQ(console.model.linkType, LinkType::None);
    EXPECT_FALSE(console.model.enabled[kLink]);
    EXPECT_EQ(console.model.picture[kLink], pic::kLinkDisabled);

    console.keyPressed(Qt::Key_Right);
    EXPECT_EQ(console.model.linkType, LinkType::Doc);
    EXPECT_EQ(console.model.picture[kLink], pic::kWordUp);
    EXPECT_TRUE(console.cycle());
    EXPECT_FALSE(console.model.docWindowOpen) << "the user's window is not the show's";
    console.model.movedOver(kLink);
    EXPECT_EQ(console.model.picture[kLink], pic::kWordOver);

    console.buttonReleased(kLink);
    ASSERT_EQ(desktop.opened.size(), 1u);
    EXPECT_EQ(desktop.opened[0].first, "/docs/Report.doc");
    EXPECT_EQ(desktop.opened[0].second, "/docs/");
    desktop.list.push_back({22, "Report.doc - LibreOffice Writer"});
    EXPECT_TRUE(console.cycle());
    EXPECT_TRUE(console.model.docWindowOpen);
    EXPECT_EQ(console.model.picture[kLink], pic::kWordOpen);
    ASSERT_EQ(desktop.placed.size(), 1u);
    EXPECT_EQ(desktop.placed[0].first, 22u);
    EXPECT_EQ(desktop.placed[0].second, QRect(1280, 0, 1280, 800));
    EXPECT_TRUE(console.cycle());
    EXPECT_EQ(desktop.placed.size(), 1u) << "left where the user moved it while the slide stays";

    // Next closes the slide's own window first, and only that one.
    console.keyPressed(Qt::Key_Right);
    EXPECT_EQ(desktop.closed, std::vector<std::uint64_t>{22});
    EXPECT_EQ(show.pos, 4);
}

// ---- the console window -----------------------------------------------------------------------

// The console's pictures as the skin stages them, in a folder of the test's own.
class ConsoleWindowTest : public ConsoleTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(app.path() + "/dat"));
        for (const art::ConsoleFile& f : art::consoleFiles()) {
            QByteArray png;
            QBuffer buffer(&png);
            ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && f.image.save(&buffer, "PNG"));
            ASSERT_EQ(writeEncodedFile(app.path() + "/dat/" + f.name, png), 0);
        }
    }
    QTemporaryDir app;
};

TEST_F(ConsoleWindowTest, TheCloseBoxEndsTheShowLikeExit) {
    ConsoleWindow window(console, app.path(), "Tessavue");
    ASSERT_EQ(window.loadError(), 0);
    bool stillOpen = false;
    QTimer::singleShot(200, &window, [&] {
        window.close();  // what the close box does
        QTimer::singleShot(500, &window, [&] {
            // A close that was turned away leaves the window up: end it here, and say so below.
            stillOpen = window.isVisible();
            if (stillOpen) window.done(QDialog::Rejected);
        });
    });
    window.run();
    EXPECT_FALSE(stillOpen) << "the close box left the console open";
    EXPECT_TRUE(console.finished());
    // Esc alone does not end the show.
    ConsoleController again(show, links, QRect());
    ConsoleWindow second(again, app.path(), "Tessavue");
    bool openAfterEsc = false;
    QTimer::singleShot(200, &second, [&] {
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(&second, &esc);
        openAfterEsc = second.isVisible();
        second.close();
    });
    second.run();
    EXPECT_TRUE(openAfterEsc);
}

// The console is one fixed size; its notes box, large or small, lies wholly inside it.
TEST_F(ConsoleWindowTest, TheWindowCannotBeResizedAndCutsNoControlInEitherNotesLayout) {
    ConsoleWindow window(console, app.path(), "Tessavue");
    ASSERT_EQ(window.loadError(), 0);
    window.show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(tvtest::userResizable(window));
    for (const bool large : {true, false}) {
        SCOPED_TRACE(large ? "notes large" : "notes small");
        console.model.notesLarge = large;
        console.model.notes = QString("A line of notes that goes on. ").repeated(80);
        console.changed();
        QCoreApplication::processEvents();
        EXPECT_EQ(tvtest::cutControls(window), QStringList());
    }
    window.done(QDialog::Rejected);
}

TEST_F(ConsoleWindowTest, EachButtonSaysWhatItDoes) {
    ConsoleWindow window(console, app.path(), "Tessavue");
    window.show();
    QCoreApplication::processEvents();
    using G = ConsoleGeometry;
    QStringList tips;
    for (int b = 0; b < kButtonCount; ++b) {
        const QPoint at(G::kButtonX[b] + G::kButtonW / 2, G::kButtonY[b] + G::kButtonH / 2);
        QHelpEvent help(QEvent::ToolTip, at, window.mapToGlobal(at));
        QCoreApplication::sendEvent(&window, &help);
        tips << QToolTip::text();
        EXPECT_FALSE(QToolTip::text().isEmpty()) << "button " << b;
    }
    tips.removeDuplicates();
    EXPECT_EQ(tips.size(), kButtonCount) << tips.join(" | ").toStdString();
    // Between the buttons: no tip.
    QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), window.mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(&window, &help);
    QEventLoop wait;  // a tip goes after a short delay
    QTimer::singleShot(600, &wait, &QEventLoop::quit);
    wait.exec();
    EXPECT_FALSE(QToolTip::isVisible());
}

// After the last slide the end picture takes the Next picture's place: all of its frame, with
// its words in the middle, and no band of the background beside or below it.
TEST_F(ConsoleWindowTest, TheEndPictureFillsTheNextSlidesFrame) {
    using G = ConsoleGeometry;
    show.pos = 6;  // the last of the five user slides
    console.drawShowPreview();
    ASSERT_TRUE(console.model.nextIsEnd);
    ConsoleWindow window(console, app.path(), "Tessavue");
    const QImage shown = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect frame(G::kNextX, G::kNextY, G::kNextW, G::kNextH);
    int notBlack = 0;
    for (int x = frame.left(); x <= frame.right(); ++x)
        for (int y : {frame.top(), frame.bottom()}) notBlack += shown.pixel(x, y) != qRgb(0, 0, 0);
    for (int y = frame.top(); y <= frame.bottom(); ++y)
        for (int x : {frame.left(), frame.right()}) notBlack += shown.pixel(x, y) != qRgb(0, 0, 0);
    EXPECT_EQ(notBlack, 0) << "edge pixels of the Next frame that the end picture leaves uncovered";
    QRect words;
    for (int y = frame.top(); y <= frame.bottom(); ++y)
        for (int x = frame.left(); x <= frame.right(); ++x)
            if (qGray(shown.pixel(x, y)) > 120) words |= QRect(x, y, 1, 1);
    ASSERT_FALSE(words.isEmpty()) << "no words on the end picture";
    EXPECT_LE((words.center() - frame.center()).manhattanLength(), 4) << "the words are not in the frame's middle";
}

// The captions of the two backgrounds are drawn where the slide pictures and the notes box leave
// them to be seen.
TEST(ConsoleArt, CaptionsAreNotCoveredByWhatIsDrawnOverThem) {
    using G = ConsoleGeometry;
    const QColor caption(170, 180, 200);
    for (const bool large : {true, false}) {
        const QImage bg = art::background(large ? 1 : 2);
        const LayoutGeometry l = layoutGeometry(large);
        std::vector<QRect> covered = {QRect(G::kNextX, G::kNextY, G::kNextW, G::kNextH),
                                      QRect(G::kNotesX, l.notesTop, G::kNotesW, l.notesHeight)};
        if (!large) covered.push_back(QRect(G::kCurrentX, G::kCurrentY, G::kCurrentW, G::kCurrentH));
        for (int b = 0; b < kButtonCount; ++b) covered.push_back(QRect(G::kButtonX[b], G::kButtonY[b], G::kButtonW, G::kButtonH));
        int hidden = 0, nearNotes = 0;
        const QRect notesSurround = QRect(0, l.notesTop - 20, G::kNotesX + G::kNotesW, l.notesHeight + 20);
        for (int y = 0; y < bg.height(); ++y)
            for (int x = 0; x < bg.width(); ++x) {
                const QColor c = bg.pixelColor(x, y);
                if (std::abs(c.red() - caption.red()) > 30 || std::abs(c.blue() - caption.blue()) > 30 ||
                    std::abs(c.green() - caption.green()) > 30)
                    continue;
                for (const QRect& r : covered) hidden += r.contains(x, y);
                nearNotes += notesSurround.contains(x, y) && !QRect(G::kNotesX, l.notesTop, G::kNotesW, l.notesHeight).contains(x, y);
            }
        EXPECT_EQ(hidden, 0) << (large ? "notes-large" : "notes-small") << ": caption pixels under a picture";
        EXPECT_GT(nearNotes, 20) << (large ? "notes-large" : "notes-small") << ": no Notes caption by the notes box";
    }
}

}  // namespace
}  // namespace tv::presenting
