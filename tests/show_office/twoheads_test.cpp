// A show on the second of two monitors with the presenter console: the show window covers the
// second monitor exactly, the console follows it and steers it with its keys, and exit ends it.
#include "platform/office/engine_factory.h"
#include "platform/office/show_office.h"
#include "platform/windowsearch.h"
#include "platform/x11windows.h"
#include "presenting/consolewindow.h"
#include "presenting/player.h"
#include "presenting/x11desktop.h"
#include "support/scripted_messages.h"
#include "support/test_util.h"
#include "support/twoheads.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>

#include <functional>
#include <gtest/gtest.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#undef KeyPress  // Xlib names an event type so; Qt names one too

namespace {

using tv::presenting::Player;

QColor pixelAt(const QString& display, int x, int y) {
    Display* d = XOpenDisplay(display.toLocal8Bit().constData());
    if (!d) return {};
    XImage* img = XGetImage(d, DefaultRootWindow(d), x, y, 1, 1, AllPlanes, ZPixmap);
    QColor c;
    if (img) {
        const unsigned long p = XGetPixel(img, 0, 0);
        c = QColor(int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF));
        XDestroyImage(img);
    }
    XCloseDisplay(d);
    return c;
}

bool near(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40 && std::abs(a.blue() - b.blue()) < 40;
}

const QColor kColours[] = {QColor(200, 30, 30), QColor(30, 160, 40), QColor(40, 60, 210), QColor(230, 200, 20)};
const QRect kLeft(0, 0, 1280, 800), kRight(1280, 0, 1280, 800);

class Host : public tv::presenting::PlayerHost {
public:
    bool controlsEnabled() override { return controls; }
    void enableControls(bool e) override { controls = e; }
    int showSlideCount() override { return 4; }
    int bankSlideCount() override { return 4; }
    tv::office::PresentationId showPresentation() override { return {}; }
    tv::office::PresentationId bankPresentation() override { return {}; }
    bool showSavedUnderName() override { return true; }
    QString showFileName() override { return {}; }
    bool saveShowForUse(bool) override { return true; }
    void setWaitPointer(bool) override {}
    void showPleaseWait() override {}
    bool updatePleaseWait(const QString&, const QString&, int, int) override { return false; }
    void hidePleaseWait() override {}
    void hatchMainWindow() override {}
    void redrawScreen() override {}
    void rebuild() override {}
    std::vector<tv::MonitorInfo> monitors() override {
        return {tv::MonitorInfo{}, tv::MonitorInfo{kLeft, kLeft, true}, tv::MonitorInfo{kRight, kRight, false}};
    }
    QWidget* consoleParent() override { return nullptr; }
    bool controls = true;
};

TEST(TwoHeads, TheShowCoversTheSecondMonitorAndTheConsoleSteersIt) {
    tvtest::TwoHeadServer server;
    ASSERT_TRUE(server.started()) << server.error().toStdString();
    qputenv("DISPLAY", server.display().toLocal8Bit());
    QTemporaryDir dir;
    // The console's pictures, as the program ships them.
    const QString staged = qEnvironmentVariable("TV_APP_DIR") + "/dat";
    ASSERT_TRUE(QDir().mkpath(dir.filePath("dat")));
    for (const QString& name : QDir(staged).entryList(QDir::Files)) QFile::copy(staged + "/" + name, dir.filePath("dat/" + name));
    tvtest::ScriptedMessages boxes;  // none expected: an unexpected box fails the test instead of hanging it
    auto engine = tv::office::createLibreOfficeEngine(dir.path());
    ASSERT_TRUE(engine->start());
    auto p = engine->add();
    ASSERT_TRUE(p);
    ASSERT_TRUE(engine->setSlideSize(*p, tv::office::kSlideSizeOnScreen));
    for (int i = 1; i <= 4; ++i) {
        ASSERT_TRUE(engine->addSlide(*p, i));
        ASSERT_TRUE(engine->setSlideBackground(*p, i, kColours[i - 1]));
    }
    ASSERT_TRUE(engine->setNotesText(*p, 1, "Open with the question"));
    ASSERT_TRUE(engine->setNotesText(*p, 3, "The numbers"));
    const QString deck = dir.filePath("deck.ppt");
    ASSERT_TRUE(engine->saveAs(*p, deck));
    ASSERT_TRUE(engine->close(*p));
    const QByteArray before = tvtest::readAll(deck);

    tv::presenting::X11Desktop desktop(server.display());
    Host host;
    tv::office::ShowOffice* shows = nullptr;
    Player player(
        *engine,
        [&] {
            tv::office::ShowOfficeSettings s;
            s.appPath = dir.path();
            s.display = server.display();
            auto office = tv::office::createLibreOfficeShowOffice(s);
            shows = office.get();
            return office;
        },
        desktop, desktop, host, dir.path(), "Tessavue");

    const QString shots = qEnvironmentVariable("TV_SHOTS");
    int stage = 0;
    QRect showGeometry;
    QString counterAtStart, notesAtStart, counterAfterNext;
    bool largeAtStart = false, smallOnSlideWithoutNotes = false, nextDisabledAtEnd = false, endPictureAtEnd = false;
    QColor rightAtStart, rightAfterNext, leftDuringShow;
    QStringList officeWindowsOnFirst;  // windows of the show's office process seen on the first monitor
    QElapsedTimer clock;
    clock.start();
    const auto key = [](QWidget* w, int k) {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &press);
    };
    QTimer timer;
    timer.setInterval(150);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* console = qobject_cast<tv::presenting::ConsoleWindow*>(QApplication::activeModalWidget());
        if (clock.elapsed() > 90000) {
            if (console) key(console, Qt::Key_X);
            timer.stop();
            return;
        }
        if (!console || console->model().counter.isEmpty()) return;
        const auto& m = console->model();
        switch (stage) {
        case 0: {
            if (!near(pixelAt(server.display(), 1920, 400), kColours[0])) return;
            tv::X11Windows x(server.display());
            for (const tv::TopWindow& w : x.mappedTopWindows()) {
                if (w.title.startsWith("Presenting: ")) showGeometry = x.geometry(w.id);
                if (shows && x.processOf(w.id) == shows->processId() && x.geometry(w.id).intersects(kLeft))
                    officeWindowsOnFirst << w.title;
            }
            counterAtStart = m.counter;
            notesAtStart = m.notes;
            largeAtStart = m.notesLarge;
            rightAtStart = pixelAt(server.display(), 1920, 400);
            leftDuringShow = pixelAt(server.display(), 640, 400);
            if (!shots.isEmpty()) {
                QProcess::execute("import", {"-display", server.display(), "-window", "root", shots + "/15-two-heads.png"});
                console->grab().save(shots + "/15-console-start.png");
            }
            key(console, Qt::Key_Right);
            stage = 1;
            return;
        }
        case 1:
            if (m.counter != "2 of 4") return;
            counterAfterNext = m.counter;
            smallOnSlideWithoutNotes = !m.notesLarge && m.notes == "No notes available for this slide.";
            if (!near(pixelAt(server.display(), 1920, 400), kColours[1])) return;
            rightAfterNext = pixelAt(server.display(), 1920, 400);
            key(console->notesBox(), Qt::Key_PageDown);  // a key in the notes box acts once
            stage = 5;
            return;
        case 5:
            if (m.counter != "3 of 4") return;
            key(console, Qt::Key_Space);
            stage = 2;
            return;
        case 2:
            if (m.counter != "4 of 4") return;
            nextDisabledAtEnd = !m.enabled[tv::presenting::kNext];
            endPictureAtEnd = m.nextIsEnd;
            if (!shots.isEmpty()) console->grab().save(shots + "/15-console-end.png");
            key(console, Qt::Key_B);
            stage = 3;
            return;
        case 3:
            if (m.counter != "3 of 4") return;
            key(console, Qt::Key_X);
            stage = 4;
            timer.stop();
            return;
        }
    });
    timer.start();
    const Player::Outcome outcome = player.playFile(deck, 1);
    EXPECT_EQ(outcome, Player::Outcome::Played);
    EXPECT_EQ(stage, 4);
    EXPECT_EQ(showGeometry, kRight) << "the show window does not cover the second monitor exactly";
    EXPECT_EQ(counterAtStart, "1 of 4");
    EXPECT_EQ(notesAtStart, "Open with the question");
    EXPECT_TRUE(largeAtStart);
    EXPECT_TRUE(near(rightAtStart, kColours[0]));
    EXPECT_FALSE(near(leftDuringShow, kColours[0])) << "the show spilled onto the first monitor";
    EXPECT_TRUE(officeWindowsOnFirst.isEmpty()) << "the office shows " << officeWindowsOnFirst.join(", ").toStdString()
                                                << " beside the console";
    EXPECT_EQ(counterAfterNext, "2 of 4");
    EXPECT_TRUE(smallOnSlideWithoutNotes);
    EXPECT_TRUE(near(rightAfterNext, kColours[1]));
    EXPECT_TRUE(nextDisabledAtEnd);
    EXPECT_TRUE(endPictureAtEnd);
    EXPECT_TRUE(host.controls);
    EXPECT_EQ(tvtest::readAll(deck), before) << "the played file changed";
    EXPECT_TRUE(engine->presentations().isEmpty());
    (void)engine->quit();
}

}  // namespace
