// Giving the talk, as a user does it in the program: a show of five slides assembled from the
// library (four slides of a deck, two of them with notes, and a captured web page with its link)
// by dragging them from the bank, saved, then presented. On two monitors the show covers the
// second and the presenter console on the first follows and steers it, until a click on the
// audience's monitor takes the show past its last slide; on one monitor the show runs full
// screen and is followed until it ends; a show whose office process is killed ends with a message
// and the show stays. On the last slide the console shows its end picture over the whole
// Next frame, and its link button opens the captured page in the desktop's browser (a stand-in),
// whose window, frame included, it fits onto the show's monitor. The console's state is read from the program's show log
// (the "tessavue.show" logging category), the show from the screen. The X servers run a window
// manager, as a user's desktop does: it places the office's windows wherever it likes.
//
// What the audience sees is read from the press of Present until the first slide and from the end
// of the show until the window is back, every 5 ms of the X server's time, the server held between
// reads: nothing but black or the show's own window. On one monitor the please-wait window stays
// in sight over the black until the show window is up, and its Cancel ends a start with nothing of
// the show left, at once, wherever in the start it is pressed. TV_SHOW_STARTS=n plays the show n
// times more in each test and reports what was seen.
#include "core/settings.h"
#include "presenting/consoleart.h"
#include "library/capturewriter.h"
#include "platform/office/engine_factory.h"
#include "platform/x11windows.h"
#include "presenting/consolemodel.h"
#include "support/placed_window.h"
#include "support/program_fixture.h"
#include "support/screen_watch.h"
#include "support/test_util.h"
#include "support/twoheads.h"
#include "support/flat_deck.h"
#include "support/window_manager.h"
#include "support/xserver.h"

#include <QColor>
#include <QDir>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QScopeGuard>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <algorithm>
#include <iostream>
#include <map>

namespace {

using tvtest::kHangMs;

const QColor kColours[] = {QColor(200, 30, 30), QColor(30, 160, 40), QColor(40, 60, 210), QColor(230, 200, 20)};
const QColor kWebColour(150, 40, 170);
const QString kNoNotes = "No notes available for this slide.";

bool near(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40 && std::abs(a.blue() - b.blue()) < 40;
}

class PresentProgram : public tvtest::ProgramSuite {
protected:
    void SetUp() override {
        ProgramSuite::SetUp();
        if (HasFatalFailure()) return;
        decks = appDir + "/library/Decks";
        kvp = appDir + "/library/talk.kvp";
        ASSERT_TRUE(QDir().mkpath(decks));
        ASSERT_TRUE(useLibraryRoot(appDir + "/library"));
        ASSERT_TRUE(keepFirstRunWindowSize());
        makeLibrary();
    }

    // talk.ppt: four coloured slides, each showing its slide number in large white figures at its
    // top left, notes on the first and the third; web.kv3: one captured page (the page's picture
    // over the slide, the link picture in its corner, the page's address).
    void makeLibrary() {
        makeNumberedDeck(decks + "/talk.ppt");
        if (HasFatalFailure()) return;
        auto engine = tv::office::createLibreOfficeEngine(folder.path() + "/maker");
        ASSERT_TRUE(engine->start());
        auto p = engine->open(decks + "/talk.ppt");
        ASSERT_TRUE(p);
        ASSERT_EQ(engine->slideCount(*p).valueOr(0), 4);
        // The number fields of slides 1 to 3 as the slides are drawn on a monitor of 1280 x 800
        // (4:3, 1067 x 800 in its middle).
        for (int i = 1; i <= 3; ++i) {
            const QString jpeg = folder.path() + QString("/slide%1.jpg").arg(i);
            ASSERT_TRUE(engine->exportSlide(*p, i, jpeg, QSize(1067, 800)));
            numberField[i - 1] = QImage(jpeg).copy(kNumberArea);
        }
        ASSERT_TRUE(engine->setNotesText(*p, 1, "Open with the question"));
        ASSERT_TRUE(engine->setNotesText(*p, 3, "The numbers"));
        ASSERT_TRUE(engine->saveAs(*p, decks + "/talk.ppt"));
        ASSERT_TRUE(engine->close(*p));

        QImage page(1024, 768, QImage::Format_RGB32);
        page.fill(kWebColour);
        QImage icon(167, 29, QImage::Format_RGB32);
        icon.fill(Qt::white);
        ASSERT_TRUE(page.save(folder.path() + "/page.png"));
        ASSERT_TRUE(icon.save(folder.path() + "/icon.png"));
        tv::capture::CaptureSlide capture;
        capture.target = decks + "/web.kv3";
        capture.picture = folder.path() + "/page.png";
        capture.linkIcon = folder.path() + "/icon.png";
        capture.source = "http://127.0.0.1:9/talk.htm";
        ASSERT_TRUE(tv::capture::appendCaptureSlide(*engine, capture));
        (void)engine->quit();
    }

    // Writes the deck as a flat OpenDocument file and has the office make a ".ppt" of it: the
    // engine has no call that puts a slide-number field on a slide.
    void makeNumberedDeck(const QString& ppt) {
        const char* colours[] = {"#c81e1e", "#1ea028", "#283cd2", "#e6c814"};
        QString styles, pages;
        for (int i = 1; i <= 4; ++i) {
            styles += QString("<style:style style:name=\"dp%1\" style:family=\"drawing-page\"><style:drawing-page-properties "
                              "draw:fill=\"solid\" draw:fill-color=\"%2\"/></style:style>").arg(i).arg(colours[i - 1]);
            pages += QString("<draw:page draw:name=\"page%1\" draw:style-name=\"dp%1\" draw:master-page-name=\"Default\">"
                             "<draw:frame draw:style-name=\"gr1\" svg:x=\"0.5cm\" svg:y=\"0.3cm\" svg:width=\"8cm\" "
                             "svg:height=\"5.5cm\"><draw:text-box><text:p text:style-name=\"P1\"><text:page-number>%1"
                             "</text:page-number></text:p></draw:text-box></draw:frame></draw:page>").arg(i);
        }
        styles += "<style:style style:name=\"gr1\" style:family=\"graphic\"><style:graphic-properties draw:stroke=\"none\" "
                  "draw:fill=\"none\"/></style:style>"
                  "<style:style style:name=\"P1\" style:family=\"paragraph\"><style:text-properties fo:font-size=\"110pt\" "
                  "fo:color=\"#ffffff\" fo:font-family=\"Liberation Sans\" fo:font-weight=\"bold\"/></style:style>";
        ASSERT_TRUE(tvtest::convertFlatDeck(tvtest::flatPresentation(styles, pages), ppt, folder.path() + "/numbered-maker"));
    }

    static bool whiteAt(const QImage& img, int x, int y) {
        if (x < 0 || y < 0 || x >= img.width() || y >= img.height()) return false;
        const QColor c = img.pixelColor(x, y);
        return c.red() > 180 && c.green() > 180 && c.blue() > 180;
    }
    static QRect whiteBounds(const QImage& img) {
        QRect r;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (whiteAt(img, x, y)) r |= QRect(x, y, 1, 1);
        return r;
    }
    // How many pixels of 40 x 60 differ between the white figures of two pictures, each figure
    // cut to its bounds and scaled to that size: the show may draw the figure larger or smaller
    // than the slide's export does, but a 1 stays a 1.
    static int whiteMismatch(const QImage& a, const QImage& b) {
        const QRect ra = whiteBounds(a), rb = whiteBounds(b);
        if (ra.isEmpty() || rb.isEmpty()) return -1;
        const QImage sa = a.copy(ra).scaled(40, 60, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const QImage sb = b.copy(rb).scaled(40, 60, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        int n = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 40; ++x) n += whiteAt(sa, x, y) != whiteAt(sb, x, y);
        return n;
    }
    // The corner of the second monitor where the played slide's number field is drawn.
    QImage numberFieldOnSecondMonitor() {
        QProcess grab;
        grab.start("import", {"-display", display(), "-window", "root", "-crop",
                              QString("%1x%2+%3+0").arg(kNumberArea.width()).arg(kNumberArea.height()).arg(1280 + 107),
                              "png:-"});
        if (!grab.waitForFinished(kHangMs)) return {};
        return QImage::fromData(grab.readAllStandardOutput(), "PNG").convertToFormat(QImage::Format_RGB32);
    }

    // The number (1 to 3) whose field `corner` looks most like, 0 when it shows no figure.
    int numberIn(const QImage& corner) const {
        int best = 0, fewest = 0;
        for (int i = 1; i <= 3; ++i) {
            const int off = whiteMismatch(corner, numberField[i - 1]);
            if (off < 0) return 0;
            if (!best || off < fewest) best = i, fewest = off;
        }
        return best;
    }
    // The number the console's Current (or Next) picture shows: the corner of the picture that
    // holds the number field.
    int numberOnConsole(std::uint64_t console, bool current) {
        namespace G = tv::presenting;
        using C = G::ConsoleGeometry;
        const QRect picture = current ? QRect(C::kCurrentX, C::kCurrentY, C::kCurrentW, C::kCurrentH)
                                      : QRect(C::kNextX, C::kNextY, C::kNextW, C::kNextH);
        const QRect corner(picture.x(), picture.y(), kNumberArea.width() * picture.width() / 1067,
                           kNumberArea.height() * picture.height() / 800);
        const QImage shown = windowPicture(console, corner);
        return shown.isNull() ? 0 : numberIn(shown.convertToFormat(QImage::Format_RGB32));
    }
    // The console's window read until a picture of it shows it drawn, its background (notes-large)
    // above the slide pictures; the number that picture's Next picture shows. Before the window
    // draws, it shows whatever the screen held there. 0 when no picture showed it drawn in time.
    int nextOnFirstDrawnConsole(std::uint64_t console) {
        using C = tv::presenting::ConsoleGeometry;
        const QImage background = tv::presenting::art::background(1).convertToFormat(QImage::Format_RGB32);
        const QRect band(4, 4, C::kWidth - 8, C::kCurrentY - 8);
        if (!QRect(QPoint(0, 0), background.size()).contains(band)) {
            ADD_FAILURE() << "the console's background cannot be drawn";
            return 0;
        }
        const auto drawn = [&](const QImage& shown) {
            int same = 0;
            for (int y = band.top(); y <= band.bottom(); ++y)
                for (int x = band.left(); x <= band.right(); ++x) {
                    const QRgb a = shown.pixel(x, y), b = background.pixel(x, y);
                    same += std::abs(qRed(a) - qRed(b)) <= 8 && std::abs(qGreen(a) - qGreen(b)) <= 8 &&
                            std::abs(qBlue(a) - qBlue(b)) <= 8;
                }
            return same * 100 >= band.width() * band.height() * 98;
        };
        QImage shown;
        const bool seen = tvtest::waitUntil(
            [&] {
                shown = windowPicture(console).convertToFormat(QImage::Format_RGB32);
                return shown.width() == C::kWidth && shown.height() == C::kHeight && drawn(shown);
            },
            kHangMs);
        if (!seen) return 0;
        const QRect picture(C::kNextX, C::kNextY, C::kNextW, C::kNextH);
        return numberIn(shown.copy(picture.x(), picture.y(), kNumberArea.width() * picture.width() / 1067,
                                   kNumberArea.height() * picture.height() / 800));
    }

    // Reads what the audience sees of `area` until `done` holds, reading the program's log as it
    // goes; `programPid` allows the program's own windows (one monitor: the user's screen).
    // `followed`: the title of a window whose sight each frame tells.
    // The shape of the pages: the show's (the program's own presentation) and talk.ppt's, as
    // the office converts the deck. Beside the slide the show is black.
    static constexpr QSize kShowPage{4, 3}, kDeckPage{16, 9};
    tvtest::ScreenWatch::Report watchAudience(QProcess& p, const QRect& area, qint64 programPid,
                                              const std::function<bool(const tvtest::ScreenWatch::Frame&)>& done,
                                              int timeoutMs, const QString& followed = {}, QSize page = kShowPage) {
        tvtest::ScreenWatch watch(display(), area, programPid);
        if (!watch.connected()) {
            ADD_FAILURE() << "the screen cannot be read";
            return {};
        }
        watch.follow(followed);
        watch.showSlideIn(slideOn(area, page));
        return watch.watch(done, timeoutMs, 5, [&] {
            // Takes in what the program has written meanwhile, without waiting.
            p.waitForReadyRead(0);
            log += QString::fromLocal8Bit(p.readAllStandardError());
        });
    }
    // Whether the please-wait window was in sight from the moment it came until the show window
    // was up, frame by frame.
    struct PleaseWaitSight {
        int seen = 0;    // frames with the please-wait window in sight
        int missed = 0;  // frames after it came and before the show window was up, without it
        bool showUp = false;
        void see(const tvtest::ScreenWatch::Frame& f) {
            showUp = showUp || f.showUp;
            if (showUp) return;
            if (f.followedInSight) ++seen;
            else if (seen) ++missed;
        }
    };
    // Where the show draws a slide of pages shaped `page` on the monitor `area`: the largest such
    // rectangle in its middle, 3 pixels larger each way for the edge the office smooths.
    static QRect slideOn(const QRect& area, QSize page) {
        QRect slide(QPoint(0, 0), page.scaled(area.size(), Qt::KeepAspectRatio));
        slide.moveCenter(area.center());
        return slide.adjusted(-3, -3, 3, 3);
    }
    // From the press of Present to the first slide, shown by the show's window, and a second
    // after it; with `sight`, the please-wait window followed on the way.
    tvtest::ScreenWatch::Report watchStart(QProcess& p, const QRect& area, qint64 programPid,
                                           PleaseWaitSight* sight = nullptr, QSize page = kShowPage) {
        tvtest::ScreenWatch::Report r = watchAudience(
            p, area, programPid,
            [sight](const tvtest::ScreenWatch::Frame& f) {
                if (sight) sight->see(f);
                return f.showAtCentre && near(f.centre, kColours[0]);
            },
            kHangMs, sight ? QString("Please Wait") : QString(), page);
        r += watchAudience(p, area, programPid, [](const tvtest::ScreenWatch::Frame&) { return false; }, 1000, {}, page);
        return r;
    }
    // From the end of the show until the program says it has ended, and 1.5 s more. With `press`
    // (xdotool's arguments), the press that ends the show is made once the screen is watched, and
    // `endedAfterMs` takes the time from it to the program's word.
    tvtest::ScreenWatch::Report watchEnd(QProcess& p, const QRect& area, qint64 programPid,
                                         const QStringList& press = {}, qint64* endedAfterMs = nullptr) {
        QProcess presser;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", display());
        presser.setProcessEnvironment(env);
        QElapsedTimer sincePress;
        tvtest::ScreenWatch::Report r = watchAudience(
            p, area, programPid,
            [&](const tvtest::ScreenWatch::Frame&) {
                // The screen is held: the press is started, and made once the watch lets it go.
                if (!press.isEmpty() && !sincePress.isValid()) {
                    presser.start("xdotool", press);
                    sincePress.start();
                }
                if (log.indexOf("show: ended", logFrom) < 0) return false;
                if (endedAfterMs) *endedAfterMs = sincePress.isValid() ? sincePress.elapsed() : -1;
                return true;
            },
            kHangMs);
        r += watchAudience(p, area, programPid, [](const tvtest::ScreenWatch::Frame&) { return false; }, 1500);
        if (!press.isEmpty()) {
            EXPECT_TRUE(presser.waitForFinished(kHangMs) && presser.exitCode() == 0) << "xdotool did not press";
        }
        return r;
    }
    // Says what a watch saw: frames read, and in every one of them nothing but black or the show.
    // The gaps between reads are the X server's own time serving the other programs; how long
    // they are is a figure of the machine's speed, which bench_present measures (the watch's
    // longest gap) and report() prints, and no test fails on.
    static void expectOnlyTheShow(const tvtest::ScreenWatch::Report& r, const char* when) {
        EXPECT_GT(r.frames, 0) << "the screen was never read " << when;
        EXPECT_EQ(r.foreignFrames, 0) << "the audience saw another window " << when << " in " << r.foreignFrames << " of "
                                      << r.frames << " frames (" << r.foreignMs << " ms), first "
                                      << r.firstForeign.toStdString();
    }
    static void report(const char* what, int starts, const tvtest::ScreenWatch::Report& r) {
        std::cout << what << ": " << starts << " starts, " << r.frames << " frames read, longest gap " << r.longestGapMs
                  << " ms (" << r.lateReads << " reads later than 20 ms), screen held still for a read at most "
                  << r.longestHoldMs << " ms, another window seen in " << r.foreignFrames << " frames for "
                  << r.foreignMs << " ms"
                  << (r.foreignFrames ? ", first " + r.firstForeign.toStdString() : std::string()) << std::endl;
    }
    static int extraStarts() { return qEnvironmentVariableIntValue("TV_SHOW_STARTS"); }

    // `env`: more of the program's environment ("NAME=value").
    tvtest::ProgramProcess startLogging(const QStringList& env = {}) {
        log.clear();
        logFrom = 0;
        return start(logging(env));
    }
    static tvtest::ProgramStart logging(const QStringList& env = {}) {
        return {QStringList{"QT_LOGGING_RULES=tessavue.show.info=true"} + env, {}, QProcess::SeparateChannels};
    }

    // The main window once it is up and settled: at its first size on this desktop (1180 x 700,
    // the size the places of these tests are for) and its library tree filled; 0 when it did not
    // come.
    std::uint64_t settledMainWindow() {
        const std::uint64_t main = waitForWindow(tvtest::kMainWindowTitle, kHangMs);
        if (!main) return 0;
        EXPECT_TRUE(tvtest::waitUntil([&] { return windowSize(main) == QSize(1180, 700); }, kHangMs))
            << "the main window did not come at its first size";
        EXPECT_TRUE(waitForTreeRows(main)) << "the library tree was not filled";
        return main;
    }
    // Whether the main window draws itself enabled: the menu bar's "File" in the enabled text's
    // black. While the program works (adding slides, opening a show) the window is disabled and
    // draws its menu bar grey, and drops the clicks and drags it gets.
    bool mainEnabled(std::uint64_t main) {
        const QImage file = windowPicture(main, QRect(8, 0, 28, 18));
        if (file.isNull()) return false;
        for (int y = 0; y < file.height(); ++y)
            for (int x = 0; x < file.width(); ++x)
                if (qGray(file.pixel(x, y)) < 80) return true;
        return false;
    }
    // Whether the main window takes clicks and drags again in time: enabled, no please-wait
    // window and no pop-up open (a click while one is open only closes it).
    bool mainTakesInput(std::uint64_t main) {
        return tvtest::waitUntil([&] { return !windowShown("Please Wait") && mainEnabled(main) && !menuShown(); }, kHangMs);
    }
    // Whether the main window takes the user's input again in time: as mainTakesInput, no show
    // and no console on screen, no dialog left over it, and the keyboard focus back in it.
    bool backAtMain(std::uint64_t main) {
        return tvtest::waitUntil(
                   [&] {
                       return showWindow() == 0 && !windowShown("Slideshow Controller") &&
                              !windowShown("Save Custom Presentation") && !windowShown("PASSWORD PROTECTION");
                   },
                   kHangMs) &&
               mainTakesInput(main) && waitForFocus(main);
    }
    // The bank's page in the main window at its first size on this desktop (as the screen shows
    // it), where its slots are drawn selected.
    static constexpr QRect kBankPage{345, 103, 785, 415};
    // Show slot k of the first row in the main window at its first size on this desktop (as the
    // screen shows it).
    static QRect showSlotHere(int k) { return QRect(QPoint(27 + 73 * (k - 1), 553), tvtest::kShowSlotSize); }
    // Whether show slot k draws a slide: at least a third of it neither the show's ground (an
    // empty show draws no slots) nor a slot's empty colour.
    bool showSlotDrawn(std::uint64_t main, int k) {
        const QImage slot = windowPicture(main, showSlotHere(k));
        if (slot.isNull()) return false;
        const auto nearRgb = [](QRgb a, QRgb b) {
            return std::abs(qRed(a) - qRed(b)) <= 10 && std::abs(qGreen(a) - qGreen(b)) <= 10 &&
                   std::abs(qBlue(a) - qBlue(b)) <= 10;
        };
        int drawn = 0;
        for (int y = 0; y < slot.height(); ++y)
            for (int x = 0; x < slot.width(); ++x) {
                const QRgb px = slot.pixel(x, y);
                drawn += !nearRgb(px, tvtest::kShowGround) && !nearRgb(px, qRgb(37, 56, 90));
            }
        return drawn * 3 >= slot.width() * slot.height();
    }
    // Whether slides dropped into the show have come, up to slot `k`: the please-wait window gone
    // and the slot drawing its slide.
    bool waitForShowSlot(std::uint64_t main, int k) {
        return tvtest::waitUntil([&] { return !windowShown("Please Wait") && showSlotDrawn(main, k); }, kHangMs);
    }
    // The main window closed: the program ends, and ends well.
    void closeProgram(std::uint64_t main, tvtest::ProgramProcess& p) {
        ASSERT_TRUE(closeWindow(main));
        ASSERT_TRUE(p->waitForFinished(kHangMs)) << "the program did not end";
        EXPECT_EQ(p->exitCode(), 0);
    }

    // The user's web browser as the desktop's handler of links finds it (xdg-open follows
    // BROWSER): a window titled as a browser's, with the address in it, that ends well when it
    // is closed (xdg-open runs a browser that failed once more). Its path for BROWSER.
    QString standInBrowser() {
        const QString script = folder.path() + "/browser";
        EXPECT_TRUE(tvtest::writeAll(script, "#!/bin/sh\nxmessage -title \"talk - Mozilla Firefox\" "
                                             "-geometry 600x400+200+150 \"$1\"\nexit 0\n"));
        EXPECT_TRUE(QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        return script;
    }
    // The stand-in browser's window, 0 when none is there.
    std::uint64_t browserWindow() {
        const auto found = tv::X11Windows(display()).windowsWithTitleContaining("Mozilla Firefox");
        return found.empty() ? 0 : found.front().id;
    }

    // Waits for a line of the show log after the one found last that contains `text`.
    bool waitForLog(QProcess& p, const QString& text, int timeoutMs = kHangMs) {
        QElapsedTimer t;
        t.start();
        while (true) {
            p.waitForReadyRead(50);
            log += QString::fromLocal8Bit(p.readAllStandardError());
            const qsizetype at = log.indexOf(text, logFrom);
            if (at >= 0) {
                logFrom = at + text.size();
                return true;
            }
            if (t.elapsed() > timeoutMs) {
                ADD_FAILURE() << "not in the show log: " << text.toStdString() << "\nlog since the last match:\n"
                              << log.mid(logFrom).toStdString();
                return false;
            }
        }
    }

    // The five slides into the show: all of talk.ppt's, then the captured page keeping its link;
    // saved as talk.kvp. Places are the main window's at its first size (1180 x 700).
    void assembleAndSave(std::uint64_t main) {
        const QString id = QString::number(main);
        ASSERT_EQ(windowSize(main), QSize(1180, 700));
        const QPoint firstBankSlot(433, 188), fifthShowSlot(352, 578);
        ASSERT_TRUE(openFirstTreeItem(main));
        ASSERT_TRUE(tvtest::waitUntil([&] { return QFileInfo::exists(decks + "/talk.ppt.kvg"); }, kHangMs));
        // (The drag waits for the bank's slides and their selection.)
        ASSERT_TRUE(dragBankIntoShow(main, 4)) << "the deck's slides did not reach the show";
        // The captured page, from the tree's next item: the bank shows it, in the first slot the
        // page's colour where the deck's first slide was.
        ASSERT_TRUE(xdotool({"mousemove", "--window", id, "110", "201", "click", "1"}));
        ASSERT_TRUE(tvtest::waitUntil([&] { return QFileInfo::exists(decks + "/web.kv3.kvg"); }, kHangMs));
        ASSERT_TRUE(tvtest::waitUntil(
            [&] {
                const QImage slot = windowPicture(main, QRect(firstBankSlot, QSize(1, 1)));
                return !slot.isNull() && near(QColor(slot.pixel(0, 0)), kWebColour) && !windowShown("Please Wait");
            },
            kHangMs))
            << "the bank does not show the captured page";
        ASSERT_TRUE(mainTakesInput(main));
        ASSERT_TRUE(drag(main, firstBankSlot, fifthShowSlot, 120));
        const std::uint64_t links = waitForWindow("Links", kHangMs);
        ASSERT_NE(links, 0u) << "the linking question was not asked";
        ASSERT_TRUE(waitForFocus(links));
        ASSERT_TRUE(xdotool({"key", "Return"}));  // keep the link to the page
        ASSERT_TRUE(tvtest::waitUntil([&] { return QFileInfo::exists(appDir + "/thumbnails/custom/thumbnail5.jpg"); }, kHangMs))
            << "the captured page did not reach the show";
        ASSERT_TRUE(waitForShowSlot(main, 5)) << "the show does not draw the captured page";
        // Save As on the toolbar: no protection, the name typed in the dialog.
        ASSERT_TRUE(xdotool({"mousemove", "--window", id, "129", "45", "click", "1"}));
        ASSERT_TRUE(saveAsUnprotected(kvp)) << "nothing was saved";
        ASSERT_TRUE(backAtMain(main)) << "the main window did not come back after saving";
    }

    // Writer starts through the desktop's handler, in the user's own office profile: one that has
    // started before (no first-start dialogs over the document).
    void useStartedOfficeProfile() {
        const QString profile = home + "/.config/libreoffice/4/user";
        ASSERT_TRUE(QDir().mkpath(profile));
        ASSERT_TRUE(tvtest::writeAll(profile + "/registrymodifications.xcu", R"(<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<item oor:path="/org.openoffice.Setup/Product"><prop oor:name="ooSetupLastVersion" oor:op="fuse"><value>7.4</value></prop></item>
<item oor:path="/org.openoffice.Setup/Office"><prop oor:name="FirstStartWizardCompleted" oor:op="fuse"><value>true</value></prop></item>
<item oor:path="/org.openoffice.Office.Common/Misc"><prop oor:name="ShowTipOfTheDay" oor:op="fuse"><value>false</value></prop></item>
</oor:items>
)"));
    }

    // Import > Word Document of `source` into the Decks folder; its first opening makes its
    // companion under the please-wait window, and the bank shows its pages.
    void importWordDocument(std::uint64_t main, const QString& source) {
        ASSERT_EQ(windowSize(main), QSize(1180, 700));
        // The Decks folder selected, then Import > Word Document.
        ASSERT_TRUE(focusTree(main));
        ASSERT_TRUE(treeKeys(main, {"Home", "Down"}));
        ASSERT_TRUE(menuCommand(main, "alt+i", {"Down", "Down", "Return"}))
            << "Import > Word Document could not be chosen";
        const std::uint64_t dialog = waitForWindow("Import Word Document", kHangMs);
        ASSERT_NE(dialog, 0u) << "Import > Word Document opened no dialog";
        ASSERT_TRUE(typeIntoFileDialog(dialog, source));
        EXPECT_NE(waitForWindow("Please Wait", kHangMs), 0u) << "no please-wait window while the slides were made";
        shot("program-word-making");
        const QString name = QFileInfo(source).completeBaseName();
        ASSERT_TRUE(tvtest::waitUntil([&] { return QFileInfo::exists(decks + "/" + name + ".ppw.kvg"); }, kHangMs))
            << "the bank did not show the document's slides";
        EXPECT_TRUE(QFileInfo::exists(decks + "/" + QFileInfo(source).fileName()));
        EXPECT_TRUE(QFileInfo(decks + "/" + name + ".ppw").size() > 0);
        ASSERT_TRUE(waitForBankSlides(main)) << "the bank does not draw the document's slides";
        shot("program-word-bank");
    }

    void presentShow(std::uint64_t main) {
        ASSERT_TRUE(xdotool({"mousemove", "--window", QString::number(main), "770", "45", "click", "1"}));  // Present Show
    }

    QColor pixel(QPoint at) { return tvtest::screenPixel(display(), at.x(), at.y()); }
    bool waitForColour(QPoint at, const QColor& c, int timeoutMs = kHangMs) {
        return tvtest::waitUntil([&] { return near(pixel(at), c); }, timeoutMs);
    }

    // The running show's window ("Presenting: ..."), 0 when none is on screen.
    std::uint64_t showWindow() {
        tv::X11Windows x(display());
        for (const tv::TopWindow& w : x.mappedTopWindows())
            if (w.title.startsWith("Presenting: ")) return w.id;
        return 0;
    }
    QRect geometryOf(std::uint64_t window) { return tv::X11Windows(display()).geometry(window); }

    void shot(const QString& name) {
        const QString shots = qEnvironmentVariable("TV_SHOTS");
        if (!shots.isEmpty())
            QProcess::execute("import", {"-display", display(), "-window", "root", shots + "/15-" + name + ".png"});
    }

    // The processes whose command line holds `text`.
    static QList<qint64> processesNaming(const QString& text) {
        QProcess pgrep;
        QString pattern;  // the text, its characters that mean something to pgrep's expressions escaped
        for (const QChar c : text) pattern += (QStringLiteral(".[]()*+?^$|\\{}").contains(c) ? "\\" : "") + QString(c);
        pgrep.start("pgrep", {"-f", "--", pattern});
        pgrep.waitForFinished(kHangMs);
        QList<qint64> pids;
        for (const QByteArray& line : pgrep.readAllStandardOutput().split('\n'))
            if (!line.trimmed().isEmpty()) pids << line.trimmed().toLongLong();
        return pids;
    }
    // The show's own office process (its profile lives in the program's temp/showoffice).
    QList<qint64> showOfficeProcesses() { return processesNaming(appDir + "/temp/showoffice"); }

    void lastSlide(std::uint64_t console);

    // The program started with its show log read the moment its lines come (the log is its error
    // channel), and talk.ppt opened into the bank; `main` is its window.
    void startWithTalkInTheBank(tvtest::ProgramProcess& p, std::uint64_t& main) {
        log.clear();
        logFrom = 0;
        startWithFirstDeckInTheBank(p, main, decks + "/talk.ppt.kvg", logging(), QSize(1180, 700));
        if (p) p->setReadChannel(QProcess::StandardError);
    }

    QString decks, kvp;
    static constexpr QRect kNumberArea{0, 0, 420, 260};
    QImage numberField[3];  // the corners of slides 1 to 3 that hold their number fields
    QString log;
    qsizetype logFrom = 0;
};

// The program on an X server of its own for the suite: two monitors, or one of the same size, so
// the window is laid out the same.
template <class Server>
using PresentOn = tvtest::OnDesktop<Server, PresentProgram>;

using PresentOnTwoMonitors = PresentOn<tvtest::TwoHeadServer>;
using PresentOnOneMonitor = PresentOn<tvtest::XServer>;

const QRect kFirst(0, 0, 1280, 800), kSecond(1280, 0, 1280, 800);
const QPoint kOnSecond(1920, 400);
const QPoint kPresentItem(700, 45);  // on the toolbar, left of Present Show
const QPoint kFirstBankSlot(433, 188);

// On the last slide, the web page with its link: the end picture fills the Next picture's frame,
// and the link button opens the page in the browser, whose window the console puts over the
// show's monitor, its frame included. (The next step back closes it.)
void PresentProgram::lastSlide(std::uint64_t console) {
    using C = tv::presenting::ConsoleGeometry;
    const QImage next =
        windowPicture(console, QRect(C::kNextX, C::kNextY, C::kNextW, C::kNextH)).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(next.isNull());
    int uncovered = 0;
    for (int x = 0; x < next.width(); ++x)
        for (int y : {0, next.height() - 1}) uncovered += qGray(next.pixel(x, y)) > 24;
    for (int y = 0; y < next.height(); ++y)
        for (int x : {0, next.width() - 1}) uncovered += qGray(next.pixel(x, y)) > 24;
    EXPECT_EQ(uncovered, 0) << "edge pixels of the Next frame the end picture leaves to the background";

    const int link = tv::presenting::kLink;
    ASSERT_TRUE(clickAt(console, QPoint(C::kButtonX[link] + C::kButtonW / 2, C::kButtonY[link] + C::kButtonH / 2)));
    std::uint64_t page = 0;
    ASSERT_TRUE(tvtest::waitUntil([&] { return (page = browserWindow()) != 0; }, kHangMs)) << "the link opened no browser";
    QRect frame;
    tvtest::waitUntil([&] { return (frame = tvtest::frameGeometry(display(), page)) == kSecond; }, kHangMs);
    EXPECT_EQ(frame, kSecond) << "the page's window with its frame does not fit the show's monitor";
    shot("program-source-link");
    // The keys go to the console again, as when the user clicks it.
    ASSERT_TRUE(xdotool({"windowactivate", "--sync", QString::number(console)}));
    ASSERT_TRUE(waitForFocus(console));
}

TEST_F(PresentOnTwoMonitors, TheConsoleFollowsAndSteersTheShowAndALostShowEndsWithAMessage) {
    auto p = startLogging({"BROWSER=" + standInBrowser()});
    const std::uint64_t main = settledMainWindow();
    ASSERT_NE(main, 0u);
    assembleAndSave(main);
    if (HasFatalFailure()) return;
    const QByteArray saved = tvtest::readAll(kvp);

    // From the press of Present Show to the first slide the second monitor shows nothing but
    // black or the show: never the office's editing window.
    presentShow(main);
    tvtest::ScreenWatch::Report starts = watchStart(*p, kSecond, 0), ends;
    expectOnlyTheShow(starts, "from the press of Present to the first slide");
    ASSERT_TRUE(waitForLog(*p, "show: running on 2 monitor(s)", kHangMs));
    // The console opens with its pictures: the first picture of it that shows it drawn (its
    // background) shows the second slide in its Next picture.
    std::uint64_t console = 0;
    ASSERT_TRUE(tvtest::waitUntil([&] { return (console = waitForWindow("Slideshow Controller", 0)) != 0; }, kHangMs));
    EXPECT_EQ(nextOnFirstDrawnConsole(console), 2) << "the console opened without its Next picture";
    ASSERT_TRUE(waitForLog(*p, "console: \"1 of 5\" notes-large, next enabled, next picture, notes \"Open with the question\""));
    EXPECT_TRUE(waitForColour(kOnSecond, kColours[0]));
    // The first played slide shows the deck's own number, 1: the black lead-in before it counts
    // for nothing; the console's pictures read the same numbers as the audience.
    for (int i = 0; i < 3; ++i)
        for (int j = i + 1; j < 3; ++j)
            ASSERT_GT(whiteMismatch(numberField[i], numberField[j]), 400) << i + 1 << " and " << j + 1 << " cannot be told apart";
    tvtest::waitUntil([&] { return numberIn(numberFieldOnSecondMonitor()) == 1; }, kHangMs);
    EXPECT_EQ(numberIn(numberFieldOnSecondMonitor()), 1) << "the audience's first slide";
    EXPECT_EQ(numberOnConsole(console, false), 2) << "the console's Next picture on the first slide";
    // The Current picture shows in the notes-small layout.
    {
        using C = tv::presenting::ConsoleGeometry;
        const int small = tv::presenting::kNotesSmall;
        ASSERT_TRUE(clickAt(console, QPoint(C::kButtonX[small] + C::kButtonW / 2, C::kButtonY[small] + C::kButtonH / 2)));
    }
    ASSERT_TRUE(waitForLog(*p, "console: \"1 of 5\" notes-small"));
    tvtest::waitUntil([&] { return numberOnConsole(console, true) == 1; }, kHangMs);
    EXPECT_EQ(numberOnConsole(console, true), 1) << "the console's Current picture on the first slide";
    const std::uint64_t show = showWindow();
    ASSERT_NE(show, 0u);
    EXPECT_EQ(geometryOf(show), kSecond) << "the show does not cover the second monitor exactly";
    EXPECT_TRUE(kFirst.contains(geometryOf(console))) << "the console is not on the first monitor";
    // Beside the console only the program's own windows: the office's window of the played copy
    // is out of sight.
    for (const tv::TopWindow& w : tv::X11Windows(display()).mappedTopWindows())
        EXPECT_FALSE(w.title.endsWith("LibreOffice Impress") && geometryOf(w.id).intersects(kFirst))
            << w.title.toStdString() << " is seen on the first monitor";
    shot("program-two-monitors");

    // Forward with Space, Right, Page Down and Enter; the slide without notes stays notes-small.
    // On the way the audience and the console's Current picture read the same number, and Next
    // the one after.
    ASSERT_TRUE(xdotool({"windowfocus", "--sync", QString::number(console)}));
    struct Step {
        const char* key;
        QString state;
        QColor shown;
        int number;  // the number the audience sees, when it is looked at
    };
    const Step forward[] = {
        {"space", "\"2 of 5\" notes-small, next enabled, next picture, notes \"" + kNoNotes + "\"", kColours[1], 2},
        {"Right", "\"3 of 5\" notes-small, next enabled, next picture, notes \"The numbers\"", kColours[2], 3},
        {"Next", "\"4 of 5\" notes-small, next enabled, next picture, notes \"" + kNoNotes + "\"", kColours[3], 0},
        // The last slide: the end picture, and next disabled.
        {"Return", "\"5 of 5\" notes-small, next disabled, end picture, notes \"" + kNoNotes + "\"", kWebColour, 0},
        // Back with B, Left and Page Up.
        {"b", "\"4 of 5\" notes-small, next enabled, next picture", kColours[3], 0},  // closes the page's window
        {"Left", "\"3 of 5\" notes-small, next enabled, next picture", kColours[2], 0},
        {"Prior", "\"2 of 5\" notes-small, next enabled, next picture", kColours[1], 0},
    };
    // The keys go to the console, which has the keyboard since its click.
    ASSERT_TRUE(waitForFocus(console));
    for (const Step& s : forward) {
        ASSERT_TRUE(xdotool({"key", s.key}));
        ASSERT_TRUE(waitForLog(*p, "console: " + s.state)) << "after " << s.key;
        EXPECT_TRUE(waitForColour(kOnSecond, s.shown)) << "the show after " << s.key;
        if (s.number) {
            // The audience's slide and the console's pictures drawn for the step: then each read.
            tvtest::waitUntil(
                [&] {
                    return numberIn(numberFieldOnSecondMonitor()) == s.number && numberOnConsole(console, true) == s.number &&
                           (s.number >= 3 || numberOnConsole(console, false) == s.number + 1);
                },
                kHangMs);
            EXPECT_EQ(numberIn(numberFieldOnSecondMonitor()), s.number) << "the audience after " << s.key;
            EXPECT_EQ(numberOnConsole(console, true), s.number) << "the console's Current picture after " << s.key;
            if (s.number < 3) {
                EXPECT_EQ(numberOnConsole(console, false), s.number + 1) << "Next after " << s.key;
            }
        }
        if (s.shown == kWebColour) {
            shot("program-last-slide");
            lastSlide(console);
            if (HasFatalFailure()) return;
        }
    }
    EXPECT_TRUE(tvtest::waitUntil([&] { return browserWindow() == 0; }, kHangMs)) << "stepping back left the page open";
    // Forward to the last slide again, and past it with a click on the audience's slide: the show
    // ends there. Within 2 s the console closes and the main window comes back; the file is as it
    // was; from the press until the window is back the audience sees black or the show, never the
    // office's own end page; and the show's office process ends.
    for (const char* state : {"\"3 of 5\"", "\"4 of 5\"", "\"5 of 5\" notes-small, next disabled, end picture"}) {
        ASSERT_TRUE(xdotool({"key", "Right"}));
        ASSERT_TRUE(waitForLog(*p, QString("console: ") + state));
    }
    EXPECT_TRUE(waitForColour(kOnSecond, kWebColour));
    const QList<qint64> showOffice = showOfficeProcesses();
    qint64 endedAfter = -1;
    const QStringList click{"mousemove", QString::number(kOnSecond.x()), QString::number(kOnSecond.y()), "click", "1"};
    ends += watchEnd(*p, kSecond, 0, click, &endedAfter);
    expectOnlyTheShow(ends, "from the click past the last slide until the window was back");
    ASSERT_TRUE(waitForLog(*p, "console: closed"));
    ASSERT_TRUE(waitForLog(*p, "show: ended, played"));
    std::cout << "two monitors, past the last slide: the show ended " << endedAfter << " ms after the click"
              << std::endl;
    EXPECT_GE(endedAfter, 0) << "the show did not end while the screen was watched";
    EXPECT_FALSE(windowShown("Slideshow Controller"));
    EXPECT_EQ(showWindow(), 0u);
    EXPECT_TRUE(windowShown(tvtest::kMainWindowTitle));
    EXPECT_EQ(tvtest::readAll(kvp), saved) << "playing changed the show's file";
    ASSERT_FALSE(showOffice.isEmpty());
    EXPECT_TRUE(tvtest::waitUntil([&] { return showOfficeProcesses().isEmpty(); }, kHangMs))
        << "the finished show's office process is left running";

    // The console's close box ends the show as well, and the main window comes back.
    ASSERT_TRUE(backAtMain(main));
    presentShow(main);
    const tvtest::ScreenWatch::Report second = watchStart(*p, kSecond, 0);
    expectOnlyTheShow(second, "from the second press of Present to the first slide");
    starts += second;
    ASSERT_TRUE(waitForLog(*p, "console: \"1 of 5\"", kHangMs));
    const std::uint64_t again = waitForWindow("Slideshow Controller", kHangMs);
    ASSERT_NE(again, 0u);
    ASSERT_TRUE(closeWindow(again));
    const tvtest::ScreenWatch::Report closed = watchEnd(*p, kSecond, 0);
    expectOnlyTheShow(closed, "after the close box until the window was back");
    ends += closed;
    ASSERT_TRUE(waitForLog(*p, "console: closed"));
    ASSERT_TRUE(waitForLog(*p, "show: ended, played"));
    EXPECT_TRUE(tvtest::waitUntil([&] { return !windowShown("Slideshow Controller") && showWindow() == 0; }, kHangMs));
    EXPECT_TRUE(windowShown(tvtest::kMainWindowTitle));

    // More starts when asked for, each ended with X: what the audience saw over all of them.
    int played = 2;
    for (int i = 0; i < extraStarts(); ++i, ++played) {
        ASSERT_TRUE(backAtMain(main));
        presentShow(main);
        starts += watchStart(*p, kSecond, 0);
        ASSERT_TRUE(waitForLog(*p, "console: \"1 of 5\"", kHangMs)) << "start " << played + 1;
        const std::uint64_t c = waitForWindow("Slideshow Controller", kHangMs);
        ASSERT_NE(c, 0u);
        ASSERT_TRUE(xdotool({"windowfocus", "--sync", QString::number(c)}));
        ASSERT_TRUE(xdotool({"key", "x"}));
        ends += watchEnd(*p, kSecond, 0);
        ASSERT_TRUE(waitForLog(*p, "show: ended, played")) << "start " << played + 1;
        EXPECT_TRUE(tvtest::waitUntil([&] { return !windowShown("Slideshow Controller") && showWindow() == 0; }, kHangMs));
    }
    report("two monitors, from the press of Present to the first slide", played, starts);
    report("two monitors, from the end of the show until the window is back", played, ends);
    expectOnlyTheShow(starts, "over all the starts");
    expectOnlyTheShow(ends, "over all the ends");

    // Again, and the show's office process killed mid-show.
    ASSERT_TRUE(backAtMain(main));
    presentShow(main);
    ASSERT_TRUE(waitForLog(*p, "console: \"1 of 5\"", kHangMs));
    const QList<qint64> office = showOfficeProcesses();
    ASSERT_FALSE(office.isEmpty());
    for (qint64 pid : office) ::kill(pid_t(pid), SIGKILL);
    ASSERT_TRUE(waitForLog(*p, "console: closed"));
    ASSERT_TRUE(waitForLog(*p, "show: ended, show lost"));
    const std::uint64_t message = waitForWindow("SLIDE SHOW", kHangMs);
    ASSERT_NE(message, 0u) << "the program did not say the show stopped";
    shot("program-show-lost");
    ASSERT_TRUE(closeWindow(message));
    ASSERT_TRUE(backAtMain(main));
    // The show stays: its five slides are still in the show pane, read once the program has taken
    // the user's next input after the message, the fifth slide's pop-up menu (opened at the slot's
    // bottom right, right of the place read).
    ASSERT_TRUE(clickAt(main, {380, 598}, "3"));
    ASSERT_TRUE(waitForMenu()) << "the show's fifth slide opened no pop-up menu";
    const QImage fifth = windowPicture(main, QRect(335, 580, 1, 1));
    ASSERT_FALSE(fifth.isNull());
    EXPECT_TRUE(near(QColor(fifth.pixel(0, 0)), kWebColour)) << "the show lost its slides";
    ASSERT_TRUE(xdotool({"key", "Escape"}));
    ASSERT_TRUE(waitForMenu(false));
    EXPECT_EQ(tvtest::readAll(kvp), saved);

    closeProgram(main, p);
}

// The audience's monitor over twenty starts of a show, as few steps as a start takes: Present
// Item on the deck in the bank, and X in the console once the show is up. From each press to a
// second after the first slide, every pixel of the monitor is black or the show's slide: the
// office draws nothing of its own beside the slide or over it (it drew its "pause" sign in the
// corner for a frame in some starts). File > Exit after them leaves no file in the scratch folder.
TEST_F(PresentOnTwoMonitors, TwentyStartsShowTheAudienceOnlyBlackOrTheSlide) {
    auto p = startLogging();
    const std::uint64_t main = settledMainWindow();
    ASSERT_NE(main, 0u);
    ASSERT_TRUE(openFirstTreeItem(main));
    ASSERT_TRUE(tvtest::waitUntil([&] { return QFileInfo::exists(decks + "/talk.ppt.kvg"); }, kHangMs))
        << "the deck was not opened into the bank";
    ASSERT_TRUE(waitForBankSlides(main)) << "the bank does not draw the deck's slides";
    QElapsedTimer all;
    all.start();
    tvtest::ScreenWatch::Report starts;
    const int kStarts = 20;
    for (int i = 1; i <= kStarts; ++i) {
        ASSERT_TRUE(backAtMain(main)) << "start " << i;
        ASSERT_TRUE(clickAt(main, kPresentItem));
        starts += watchStart(*p, kSecond, 0, nullptr, kDeckPage);
        ASSERT_TRUE(waitForLog(*p, "console: \"1 of 4\"", kHangMs)) << "start " << i;
        const std::uint64_t console = waitForWindow("Slideshow Controller", kHangMs);
        ASSERT_NE(console, 0u) << "start " << i;
        ASSERT_TRUE(xdotool({"windowfocus", "--sync", QString::number(console)}));
        ASSERT_TRUE(xdotool({"key", "x"}));
        ASSERT_TRUE(waitForLog(*p, "show: ended, played")) << "start " << i;
        ASSERT_TRUE(tvtest::waitUntil([&] { return !windowShown("Slideshow Controller"); }, kHangMs));
    }
    std::cout << kStarts << " starts in " << all.elapsed() / 1000 << " s" << std::endl;
    report("two monitors, from the press of Present to a second after the first slide", kStarts, starts);
    expectOnlyTheShow(starts, "from the press of Present to a second after the first slide");

    // A quick preview of the bank's first slide from its pop-up menu, then File > Exit: the
    // console's pictures, the preview's and every other scratch file directly in "temp" go.
    ASSERT_TRUE(backAtMain(main));
    ASSERT_TRUE(clickAt(main, kFirstBankSlot, "3"));
    ASSERT_TRUE(waitForMenu()) << "the bank's slide opened no pop-up menu";
    ASSERT_TRUE(xdotool({"key", "--delay", "150", "Down", "Down", "Down", "Return"}));  // Quick Slide Preview
    EXPECT_TRUE(tvtest::waitUntil([&] { return QFileInfo::exists(appDir + "/temp/preview.jpg"); }, kHangMs))
        << "no quick preview was made";
    shot("program-quick-preview");
    for (const char* f : {"currentslide.jpg", "nextslidepreview.jpg"})
        EXPECT_TRUE(QFileInfo::exists(appDir + "/temp/" + f)) << "the console made no " << f;
    ASSERT_TRUE(menuCommand(main, "alt+f", {"x"})) << "File > Exit could not be chosen";
    ASSERT_TRUE(p->waitForFinished(kHangMs)) << "File > Exit did not end the program";
    EXPECT_EQ(p->exitCode(), 0);
    EXPECT_EQ(QDir(appDir + "/temp").entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList());
}

// A Word document's pages in a show, as a user meets them: Import > Word Document puts the
// document into the library's Decks folder, and its first opening makes its companion under the
// please-wait window; the bank shows its four pages, which are dragged into the show keeping
// their links, saved and presented on two monitors. The audience sees the page on its grey
// ground; the console's source button opens the document in LibreOffice Writer, whose window the
// console puts over the show's monitor, and the next slide closes it.
TEST_F(PresentOnTwoMonitors, AWordDocumentsPagesArePresentedAndTheConsoleOpensTheDocumentInWriter) {
    useStartedOfficeProfile();
    if (HasFatalFailure()) return;
    const QString documents = folder.path() + "/Documents";
    ASSERT_TRUE(QDir().mkpath(documents));
    ASSERT_TRUE(QFile::copy(tvtest::sourceDir() + "/tests/decks/Field report.doc", documents + "/Field report.doc"));
    const QString document = decks + "/Field report.doc";
    const QString writerTitle = "Field report.doc - LibreOffice Writer";
    // Should a step below fail, Writer's office still does not outlive the test: it writes into the
    // folder the test removes (its profile under HOME, the lock file beside the document).
    const auto endWriter = qScopeGuard([&] {
        for (qint64 pid : processesNaming(document)) ::kill(pid_t(pid), SIGKILL);
        tvtest::waitUntil([&] { return processesNaming(document).isEmpty(); }, kHangMs);
    });

    auto p = startLogging();
    const std::uint64_t main = settledMainWindow();
    ASSERT_NE(main, 0u);
    const QString id = QString::number(main);
    importWordDocument(main, documents + "/Field report.doc");
    if (HasFatalFailure()) return;

    // Its four slides into the show, keeping their links; the show saved.
    const QPoint firstBankSlot(433, 188), firstShowSlot(100, 578);
    ASSERT_TRUE(mainTakesInput(main));
    ASSERT_TRUE(clickAt(main, firstBankSlot));
    ASSERT_TRUE(waitForSelectedSlots(main, 1, kBankPage)) << "the click selected no slide";
    // Ctrl+A goes to the window with the keyboard focus: the main window's, back from the import.
    ASSERT_TRUE(waitForFocus(main));
    ASSERT_TRUE(xdotool({"key", "ctrl+a"}));
    ASSERT_TRUE(waitForSelectedSlots(main, 4, kBankPage)) << "Ctrl+A did not select the document's four slides";
    ASSERT_TRUE(mainTakesInput(main));
    ASSERT_TRUE(drag(main, firstBankSlot, firstShowSlot, 120));
    const std::uint64_t links = waitForWindow("Links", kHangMs);
    ASSERT_NE(links, 0u) << "the linking question was not asked";
    ASSERT_TRUE(waitForFocus(links));
    ASSERT_TRUE(xdotool({"key", "Return"}));  // keep the links to the document
    ASSERT_TRUE(tvtest::waitUntil([&] { return QFileInfo::exists(appDir + "/thumbnails/custom/thumbnail4.jpg"); }, kHangMs))
        << "the document's slides did not reach the show";
    ASSERT_TRUE(waitForShowSlot(main, 4)) << "the show does not draw the document's slides";
    ASSERT_TRUE(xdotool({"mousemove", "--window", id, "129", "45", "click", "1"}));
    ASSERT_TRUE(saveAsUnprotected(kvp)) << "nothing was saved";
    ASSERT_TRUE(backAtMain(main)) << "the main window did not come back after saving";

    // Presented: the audience sees the first page on its ground, the console the first slide.
    presentShow(main);
    ASSERT_TRUE(waitForLog(*p, "show: running on 2 monitor(s)", kHangMs));
    ASSERT_TRUE(waitForLog(*p, "console: \"1 of 4\""));
    const std::uint64_t console = waitForWindow("Slideshow Controller", kHangMs);
    ASSERT_NE(console, 0u);
    const QColor ground(0xA0, 0xA0, 0xA0);
    EXPECT_TRUE(waitForColour({1280 + 107 + 20, 400}, ground)) << "the show's slide shows no page on its ground";
    EXPECT_TRUE(waitForColour({1920, 40}, Qt::white)) << "the show's slide shows no page";
    shot("program-word-show");

    // The source button: Writer opens the document over the show's monitor.
    using C = tv::presenting::ConsoleGeometry;
    const int link = tv::presenting::kLink;
    ASSERT_TRUE(clickAt(console, QPoint(C::kButtonX[link] + C::kButtonW / 2, C::kButtonY[link] + C::kButtonH / 2)));
    const std::uint64_t writer = waitForWindow(writerTitle, kHangMs);
    ASSERT_NE(writer, 0u) << "the source button opened no Writer window";
    QRect frame;
    tvtest::waitUntil([&] { return (frame = tvtest::frameGeometry(display(), writer)) == kSecond; }, kHangMs);
    EXPECT_EQ(frame, kSecond) << "Writer's window is not over the show's monitor";
    shot("program-word-source");

    // The next slide closes it.
    ASSERT_TRUE(xdotool({"windowactivate", "--sync", QString::number(console)}));
    ASSERT_TRUE(waitForFocus(console));
    ASSERT_TRUE(xdotool({"key", "Right"}));
    ASSERT_TRUE(waitForLog(*p, "console: \"2 of 4\""));
    EXPECT_TRUE(tvtest::waitUntil([&] { return !windowShown(writerTitle); }, kHangMs))
        << "the next slide left the document open";
    shot("program-word-next");
    // Writer's office (xdg-open, and the office it runs with the user's profile under this test's
    // HOME) ends once its window is closed: until then it still writes into the test's folder, the
    // lock file beside the document and the profile, and the folder cannot be removed.
    EXPECT_TRUE(tvtest::waitUntil([&] { return processesNaming(document).isEmpty(); }, kHangMs))
        << "the office that opened the document still runs after its window closed";
    EXPECT_FALSE(QFileInfo::exists(decks + "/.~lock.Field report.doc#")) << "the document's lock file is left";
    // Writer's window gone, the keyboard may have gone elsewhere: the console is given it back.
    ASSERT_TRUE(xdotool({"windowactivate", "--sync", QString::number(console)}));
    ASSERT_TRUE(waitForFocus(console));
    ASSERT_TRUE(xdotool({"key", "x"}));
    ASSERT_TRUE(waitForLog(*p, "show: ended, played"));
    EXPECT_TRUE(tvtest::waitUntil([&] { return !windowShown("Slideshow Controller") && showWindow() == 0; }, kHangMs));

    ASSERT_NO_FATAL_FAILURE(closeProgram(main, p));
    // The offices the program started (its engine, the show's) end with it.
    EXPECT_TRUE(tvtest::waitUntil([&] { return !officeRunsUnder(appDir); }, kHangMs))
        << "an office process of the program outlives it";
}

// A Word document's slides dragged into the show one at a time: each time the Links question
// comes up over the main window, which is disabled while slides are added, and each time it takes
// its answer, with a click on either button or with Enter, and the slide comes as answered, its
// link picture shown or hidden; closed by the window manager, it adds nothing. Then the document
// moves elsewhere outside the program: the show opened again lists its link as broken, Browse
// points it at the new place, and in the show the console's source button opens the document
// there.
TEST_F(PresentOnTwoMonitors, ADocumentsSlidesComeAsTheLinksQuestionIsAnsweredAndAFixedLinkOpensTheMovedDocument) {
    useStartedOfficeProfile();
    if (HasFatalFailure()) return;
    const QString documents = folder.path() + "/Documents", moved = folder.path() + "/Moved";
    ASSERT_TRUE(QDir().mkpath(documents) && QDir().mkpath(moved));
    ASSERT_TRUE(QFile::copy(tvtest::sourceDir() + "/tests/decks/Field report.doc", documents + "/Field report.doc"));
    auto p = startLogging();
    const std::uint64_t main = settledMainWindow();
    ASSERT_NE(main, 0u);
    importWordDocument(main, documents + "/Field report.doc");
    if (HasFatalFailure()) return;

    // Bank slot k of the first row, show slot k.
    const auto bankSlot = [](int k) { return QPoint(433 + 148 * (k - 1), 188); };
    const auto showSlot = [](int k) { return QPoint(100 + 63 * (k - 1), 578); };
    const auto showPicture = [&](int k) { return appDir + QString("/thumbnails/custom/thumbnail%1.jpg").arg(k); };
    enum class Way { ClickLink, Enter, ClickNoLink, CloseBox };
    const struct Question {
        Way way;
        const char* what;
    } questions[] = {
        {Way::ClickLink, "a click on the link button"},
        {Way::Enter, "Enter"},
        {Way::ClickNoLink, "a click on Do Not Link"},
        {Way::CloseBox, "the window manager's close"},
    };
    int added = 0;
    for (const Question& q : questions) {
        SCOPED_TRACE(q.what);
        const int slide = int(&q - questions) + 1;
        // The slide before added, the window takes the next drag: once the bank has taken a click
        // on the slide (its selection drawn), the drag of it.
        ASSERT_TRUE(mainTakesInput(main));
        ASSERT_TRUE(clickAt(main, bankSlot(slide)));
        ASSERT_TRUE(waitForSelectedSlots(main, 1, kBankPage)) << "the click selected no slide";
        ASSERT_TRUE(drag(main, bankSlot(slide), showSlot(slide), 120));
        const std::uint64_t links = waitForWindow("Links", kHangMs);
        ASSERT_NE(links, 0u) << "the linking question was not asked";
        ASSERT_TRUE(waitForFocus(links));
        shot(QString("program-links-%1").arg(slide));
        const QSize size = windowSize(links);
        switch (q.way) {
        case Way::ClickLink: ASSERT_TRUE(clickAt(links, {size.width() / 4, size.height() - 45})); break;
        case Way::Enter: ASSERT_TRUE(xdotool({"key", "Return"})); break;
        case Way::ClickNoLink: ASSERT_TRUE(clickAt(links, {size.width() * 3 / 4, size.height() - 45})); break;
        case Way::CloseBox: ASSERT_TRUE(closeWindow(links)); break;
        }
        EXPECT_TRUE(tvtest::waitUntil([&] { return !windowShown("Links"); }, kHangMs)) << "the question took no answer";
        // (A question closed without an answer: whether it added the slide is known once the
        // program has taken the next input, below.)
        if (q.way == Way::CloseBox) continue;
        ++added;
        ASSERT_TRUE(tvtest::waitUntil([&] { return QFileInfo::exists(showPicture(slide)); }, kHangMs))
            << "the slide did not reach the show";
        ASSERT_TRUE(waitForShowSlot(main, slide)) << "the show does not draw the slide";
    }
    shot("program-links-added");
    // Save As, taken by the main window only once it is enabled again after the question closed
    // without an answer: by the time the show is saved, that question would have added its slide.
    ASSERT_TRUE(backAtMain(main));
    ASSERT_TRUE(xdotool({"mousemove", "--window", QString::number(main), "129", "45", "click", "1"}));
    ASSERT_TRUE(saveAsUnprotected(kvp)) << "nothing was saved";
    ASSERT_TRUE(backAtMain(main)) << "the main window did not come back after saving";
    EXPECT_FALSE(QFileInfo::exists(showPicture(added + 1))) << "a question closed without an answer added the slide";
    EXPECT_FALSE(showSlotDrawn(main, added + 1)) << "the show draws a slide the closed question added";

    // The document moves, outside the program; the show opened again finds its link broken.
    const QString movedDocument = moved + "/Field report.doc";
    ASSERT_TRUE(QFile::rename(decks + "/Field report.doc", movedDocument));
    ASSERT_TRUE(xdotool({"key", "--window", QString::number(main), "ctrl+o"}));
    const std::uint64_t open = waitForWindow("Open Custom Presentation", kHangMs);
    ASSERT_NE(open, 0u);
    ASSERT_TRUE(typeIntoFileDialog(open, kvp));
    const std::uint64_t broken = waitForWindow("Dialog Caption", kHangMs);
    ASSERT_NE(broken, 0u) << "the broken link was not listed";
    ASSERT_TRUE(waitForFocus(broken));
    shot("program-broken-links");
    ASSERT_TRUE(xdotool({"key", "Return"}));  // Browse
    const std::uint64_t find = waitForWindow("Find Field report.doc", kHangMs);
    ASSERT_NE(find, 0u) << "Browse opened no dialog";
    ASSERT_TRUE(typeIntoFileDialog(find, movedDocument));
    EXPECT_TRUE(tvtest::waitUntil([&] { return !windowShown("Find Field report.doc") && !windowShown("Dialog Caption"); }, kHangMs))
        << "the broken-links window stayed after its one link was fixed";
    ASSERT_TRUE(backAtMain(main)) << "the main window did not come back after the link was fixed";

    // Presented: the audience sees each slide's link picture as answered; on the first slide the
    // console's source button opens the document at its new place (the old one is gone).
    // The fixed show is saved before it is played, under a name of its own.
    // Present Show is clicked again when no question came (and no show started) in 3 s, as a user
    // clicks again: a click right after the broken-links window closed is now and then dropped
    // with no busy sign on screen to wait for (the main window focused, no dialog, pop-up or
    // please-wait window up; seen after the Open dialog's name had to be typed twice).
    ASSERT_TRUE(clickUntilWindow(main, {770, 45}, "PRESENT PRESENTATION", kHangMs))
        << "the show with its fixed link was played without being saved";
    const std::uint64_t save = waitForWindow("PRESENT PRESENTATION", 0);
    ASSERT_NE(save, 0u);
    ASSERT_TRUE(waitForFocus(save));
    shot("program-links-save");
    ASSERT_TRUE(xdotool({"key", "Return"}));
    ASSERT_TRUE(saveAsUnprotected(appDir + "/library/fixed.kvp")) << "the fixed show was not saved";
    ASSERT_TRUE(waitForLog(*p, "show: running on 2 monitor(s)", kHangMs));
    ASSERT_TRUE(waitForLog(*p, QString("console: \"1 of %1\"").arg(added)));
    const std::uint64_t console = waitForWindow("Slideshow Controller", kHangMs);
    ASSERT_NE(console, 0u);
    // The link picture's dark blue, at the top-left corner of the slide on the second monitor;
    // the page's grey ground where it is hidden.
    const QPoint onLinkPicture(1280 + 107 + 198, 20);
    const QColor linkBlue(28, 45, 71), ground(0xA0, 0xA0, 0xA0);
    EXPECT_TRUE(waitForColour(onLinkPicture, linkBlue)) << "the first slide (Link) shows no link picture";
    shot("program-links-show");
    using C = tv::presenting::ConsoleGeometry;
    const int link = tv::presenting::kLink;
    ASSERT_TRUE(clickAt(console, QPoint(C::kButtonX[link] + C::kButtonW / 2, C::kButtonY[link] + C::kButtonH / 2)));
    const QString writerTitle = "Field report.doc - LibreOffice Writer";
    const std::uint64_t writer = waitForWindow(writerTitle, kHangMs);
    ASSERT_NE(writer, 0u) << "the source button opened no Writer window";
    EXPECT_FALSE(QFileInfo::exists(decks + "/Field report.doc"));
    shot("program-links-source");
    ASSERT_TRUE(xdotool({"windowactivate", "--sync", QString::number(console)}));
    ASSERT_TRUE(waitForFocus(console));
    ASSERT_TRUE(xdotool({"key", "Right"}));
    ASSERT_TRUE(waitForLog(*p, QString("console: \"2 of %1\"").arg(added)));
    EXPECT_TRUE(tvtest::waitUntil([&] { return !windowShown(writerTitle); }, kHangMs));
    EXPECT_TRUE(waitForColour(onLinkPicture, linkBlue)) << "the second slide (Enter) shows no link picture";
    ASSERT_TRUE(xdotool({"key", "Right"}));
    ASSERT_TRUE(waitForLog(*p, QString("console: \"3 of %1\"").arg(added)));
    EXPECT_TRUE(waitForColour(onLinkPicture, ground)) << "the third slide (Do Not Link) shows its link picture";
    ASSERT_TRUE(xdotool({"key", "x"}));
    ASSERT_TRUE(waitForLog(*p, "show: ended, played"));
    EXPECT_TRUE(tvtest::waitUntil([&] { return !windowShown("Slideshow Controller") && showWindow() == 0; }, kHangMs));

    closeProgram(main, p);
}

TEST_F(PresentOnOneMonitor, TheShowRunsFullScreenAndIsFollowedUntilItEnds) {
    auto p = startLogging();
    const std::uint64_t main = settledMainWindow();
    ASSERT_NE(main, 0u);
    assembleAndSave(main);
    if (HasFatalFailure()) return;
    const QByteArray saved = tvtest::readAll(kvp);

    // From the press of Present to the first slide the screen shows the program's own windows,
    // black or the show: never the office's editing window. The please-wait window stays in sight
    // over the black until the show window is up.
    const QRect screen(0, 0, 1280, 800);
    const qint64 pid = p->processId();
    presentShow(main);
    PleaseWaitSight sight;
    tvtest::ScreenWatch::Report starts = watchStart(*p, screen, pid, &sight), ends;
    expectOnlyTheShow(starts, "from the press of Present to the first slide");
    EXPECT_GT(sight.seen, 0) << "the please-wait window was never in sight";
    EXPECT_EQ(sight.missed, 0) << "the please-wait window was out of sight in " << sight.missed << " of "
                               << sight.seen + sight.missed << " frames before the show window was up";
    ASSERT_TRUE(waitForLog(*p, "show: running on 1 monitor(s)", kHangMs));
    ASSERT_TRUE(waitForLog(*p, "follow: position 2"));
    const QPoint centre(640, 400);
    EXPECT_TRUE(waitForColour(centre, kColours[0]));
    const std::uint64_t show = showWindow();
    ASSERT_NE(show, 0u);
    EXPECT_EQ(geometryOf(show), screen) << "the show is not full screen";
    EXPECT_FALSE(windowShown("Slideshow Controller")) << "one monitor has no console";
    shot("program-one-monitor");

    // Keys in the show move it on; the follower sees each slide.
    ASSERT_TRUE(xdotool({"windowfocus", "--sync", QString::number(show)}));
    ASSERT_TRUE(xdotool({"key", "space"}));
    ASSERT_TRUE(waitForLog(*p, "follow: position 3"));
    EXPECT_TRUE(waitForColour(centre, kColours[1]));
    // Esc ends the show: the follower ends with it and the window comes back unchanged, with
    // nothing of the office seen on the way.
    ASSERT_TRUE(xdotool({"key", "Escape"}));
    ends += watchEnd(*p, screen, pid);
    expectOnlyTheShow(ends, "from the end of the show until the window was back");
    ASSERT_TRUE(waitForLog(*p, "follow: ended"));
    ASSERT_TRUE(waitForLog(*p, "show: ended, played"));
    EXPECT_TRUE(tvtest::waitUntil([&] { return showWindow() == 0; }, kHangMs));
    EXPECT_TRUE(windowShown(tvtest::kMainWindowTitle));
    EXPECT_EQ(tvtest::readAll(kvp), saved) << "playing changed the show's file";
    EXPECT_TRUE(tvtest::waitUntil([&] { return showOfficeProcesses().isEmpty(); }, kHangMs))
        << "the finished show's office process is left running";

    // Cancel in the please-wait window while the show's office starts: no show comes, nothing of
    // it is left running, the window is back.
    ASSERT_TRUE(backAtMain(main));
    presentShow(main);
    ASSERT_TRUE(waitForLog(*p, "show: starting", kHangMs));
    const std::uint64_t wait = waitForWindow("Please Wait", kHangMs);
    ASSERT_NE(wait, 0u);
    const QSize waitSize = windowSize(wait);
    ASSERT_TRUE(clickAt(wait, QPoint(waitSize.width() - 50, waitSize.height() - 25)));  // its Cancel
    bool showSeen = false;
    const tvtest::ScreenWatch::Report cancelled = watchAudience(
        *p, screen, pid,
        [&](const tvtest::ScreenWatch::Frame& f) {
            showSeen = showSeen || f.showUp || f.showAtCentre;
            return log.indexOf("show: ended", logFrom) >= 0;
        }, kHangMs);
    expectOnlyTheShow(cancelled, "from Cancel until the window was back");
    ASSERT_TRUE(waitForLog(*p, "show: ended, cancelled"));
    EXPECT_FALSE(showSeen) << "a cancelled show was seen";
    EXPECT_EQ(showWindow(), 0u);
    EXPECT_TRUE(tvtest::waitUntil([&] { return showOfficeProcesses().isEmpty(); }, kHangMs))
        << "the cancelled show's office process is left running";
    EXPECT_FALSE(windowShown("Please Wait"));
    EXPECT_TRUE(windowShown(tvtest::kMainWindowTitle));
    shot("program-cancelled");

    // More starts when asked for, each ended with Esc.
    int played = 1;
    for (int i = 0; i < extraStarts(); ++i, ++played) {
        ASSERT_TRUE(backAtMain(main));
        presentShow(main);
        PleaseWaitSight again;
        starts += watchStart(*p, screen, pid, &again);
        EXPECT_EQ(again.missed, 0) << "start " << played + 1 << ": the please-wait window was out of sight";
        ASSERT_TRUE(waitForLog(*p, "follow: position 2", kHangMs)) << "start " << played + 1;
        const std::uint64_t s = showWindow();
        ASSERT_NE(s, 0u);
        ASSERT_TRUE(xdotool({"windowfocus", "--sync", QString::number(s)}));
        ASSERT_TRUE(xdotool({"key", "Escape"}));
        ends += watchEnd(*p, screen, pid);
        ASSERT_TRUE(waitForLog(*p, "show: ended, played")) << "start " << played + 1;
    }
    report("one monitor, from the press of Present to the first slide", played, starts);
    report("one monitor, from the end of the show until the window is back", played, ends);
    expectOnlyTheShow(starts, "over all the starts");
    expectOnlyTheShow(ends, "over all the ends");

    closeProgram(main, p);
}

}  // namespace

namespace {

// Whether a picture of the please-wait window shows it drawn: most of it the dialog's light ground.
bool pleaseWaitDrawn(const QImage& window) {
    int ground = 0;
    for (int y = 0; y < window.height(); ++y)
        for (int x = 0; x < window.width(); ++x) {
            const QRgb px = window.pixel(x, y);
            ground += qRed(px) > 200 && std::abs(qRed(px) - qGreen(px)) < 10 && std::abs(qGreen(px) - qBlue(px)) < 10;
        }
    return ground * 10 >= window.width() * window.height() * 6;
}

// The moments of a start at which Cancel is pressed: a line of the show log, then a share of the
// time from that line to the next one in a start played through.
struct CancelMoment {
    const char* after;  // the show log's line
    const char* until;  // the next line, whose time in the played start gives the wait its length
    double share;       // of that time, waited after `after` before the press
    // Cancel is looked at on the screen before the press; at the last moments, when the show's
    // window stands over it and the first slide is a few hundred milliseconds off, it is pressed
    // at once where it was seen before.
    bool look = true;
};

}  // namespace

// Cancel pressed at moments spread over the whole start of a 20-slide deck's show, from the first
// Preparing line to the last moment before the first slide, the show's window over the please-wait
// window's place included: each time the start ends at once, with no show window and no show
// office left, the main window back, and from the press to 2 s after it the main window, once back,
// never leaves the screen to black. Cancel is enabled on screen at each moment it is in sight. A
// press the start beat (the first slide came first) counts only if it came after the start's last
// look at the presses, by the clock of the program's log; the moment is then tried earlier. The
// time from the press to the window back is printed.
TEST_F(PresentOnOneMonitor, CancelAtAnyMomentOfTheStartEndsItAtOnce) {
    // The deck first in the library tree, opened into the bank.
    ASSERT_TRUE(makeLongDeck(decks + "/Alpha.ppt", 20));
    // The program's lines carry the time of the clock the test reads (milliseconds of the
    // system's steady clock), so a press is placed before or after a line.
    auto p = startLogging({"QT_MESSAGE_PATTERN=%{time boot} %{message}"});
    const std::uint64_t main = settledMainWindow();
    ASSERT_NE(main, 0u);
    ASSERT_TRUE(openFirstTreeItem(main));
    ASSERT_TRUE(tvtest::waitUntil([&] { return QFileInfo::exists(decks + "/Alpha.ppt.kvg"); }, kHangMs));
    ASSERT_TRUE(waitForBankSlides(main)) << "the bank does not draw the deck's slides";
    const qint64 pid = p->processId();
    const QRect screen(0, 0, 1280, 800);
    const QRect mainPlace = tvtest::frameGeometry(display(), main);
    // A point of the main window's menu bar, which the please-wait window does not cover.
    const QPoint onMain = tv::X11Windows(display()).geometry(main).topLeft() + QPoint(12, 8);
    const auto presentItem = [&] { ASSERT_TRUE(clickAt(main, kPresentItem)); };

    // One start played through: when each of its lines came.
    const char* const lines[] = {"show: preparing slide 1 of 20", "show: preparing slide 10 of 20", "show: copy written",
                                 "show: starting",                "show: office connected",          "show: copy loaded",
                                 "show: configured",              "show: show drawn",                "show: running on 1"};
    // Two starts, the first of which warms the office up: the later one's times.
    std::map<QString, qint64> at;
    for (int run = 0; run < 2; ++run) {
        ASSERT_TRUE(backAtMain(main));
        presentItem();
        if (HasFatalFailure()) return;
        QElapsedTimer played;
        for (const char* line : lines) {
            ASSERT_TRUE(waitForLog(*p, line, kHangMs));
            if (!played.isValid()) played.start();
            at[line] = played.elapsed();
        }
        ASSERT_TRUE(waitForLog(*p, "follow: position 2"));
        const std::uint64_t show = showWindow();
        ASSERT_NE(show, 0u);
        ASSERT_TRUE(xdotool({"windowfocus", "--sync", QString::number(show)}));
        ASSERT_TRUE(xdotool({"key", "Escape"}));
        ASSERT_TRUE(waitForLog(*p, "show: ended, played"));
    }
    std::cout << "a start played through, from the first Preparing line: copy written after " << at["show: copy written"]
              << " ms, office connected " << at["show: office connected"] << " ms, copy loaded "
              << at["show: copy loaded"] << " ms, configured " << at["show: configured"] << " ms, show drawn "
              << at["show: show drawn"] << " ms, curtain lifted " << at["show: running on 1"] << " ms" << std::endl;

    const CancelMoment moments[] = {
        {"show: preparing slide 1 of 20", "show: preparing slide 10 of 20", 0.0},
        {"show: preparing slide 10 of 20", "show: copy written", 0.0},
        {"show: preparing slide 10 of 20", "show: copy written", 0.7},
        {"show: copy written", "show: office connected", 0.0},  // the curtain comes
        {"show: starting", "show: office connected", 0.5},
        {"show: office connected", "show: copy loaded", 0.2},  // the office loads the copy
        {"show: office connected", "show: copy loaded", 0.7},
        {"show: office connected", "show: copy loaded", 0.9},
        {"show: copy loaded", "show: configured", 0.0},
        {"show: copy loaded", "show: configured", 0.6},
        // The show's window comes up over the please-wait window, its lead-in slide black, and
        // Cancel still ends the start, up to the first slide: the last 200 ms before it too.
        {"show: configured", "show: show drawn", 0.5},
        {"show: configured", "show: show drawn", 0.8, false},
        {"show: configured", "show: show drawn", 0.95, false},
    };
    // The time of the first line after the last match that holds `text`, -1 when none.
    const auto timeOf = [&](const char* text) -> qint64 {
        const qsizetype at = log.indexOf(text, logFrom);
        if (at < 0) return -1;
        const qsizetype lineStart = log.lastIndexOf('\n', at) + 1;
        bool read = false;
        const double seconds = log.mid(lineStart, at - lineStart).trimmed().toDouble(&read);
        return read ? qint64(seconds * 1000.0) : -1;
    };
    QPoint press(-1, -1);  // Cancel's place in the please-wait window, once seen
    std::vector<qint64> backAfter, endAfter;
    int n = 0;
    for (const CancelMoment& m : moments) {
        ++n;
        double share = m.share;
        // A press the start beat (the show was up first) is tried again earlier, at last right at
        // the log line: the times of the start played through are a guide, and a loaded machine
        // runs each start at another pace.
        for (int attempt = 0; attempt < 6; ++attempt, share = attempt < 3 ? share / 2 : 0) {
            ASSERT_TRUE(backAtMain(main)) << "moment " << n;
            presentItem();
            if (HasFatalFailure()) return;
            ASSERT_TRUE(waitForLog(*p, m.after, kHangMs)) << "moment " << n;
            QElapsedTimer since;
            since.start();
            const qint64 wait = qint64(share * double(at[m.until] - at[m.after]));
            while (since.elapsed() < wait) QThread::msleep(1);
            // The please-wait window gone, or the show's window over it, is the show up: the press
            // comes too late.
            const std::uint64_t pleaseWait = waitForWindow("Please Wait", 0);
            const bool look = m.look || press.x() < 0;
            // Cancel, as the screen shows it: its caption, at the window's right, drawn in the
            // enabled text's black. The caption is looked for in up to three pictures 30 ms apart,
            // so that a window caught in the middle of a repaint is looked at again, and in more
            // while the window is up and not drawn yet (mapped, its ground not painted: on a busy
            // machine the program paints it late), until it is drawn or gone.
            QImage seen;
            int captionTop = -1, captionBottom = -1;
            QElapsedTimer looking;
            looking.start();
            for (int tries = 0; look && pleaseWait && captionTop < 0; ++tries) {
                if (tries >= 3 && (seen.isNull() || pleaseWaitDrawn(seen) || looking.elapsed() > kHangMs)) break;
                if (tries) QThread::msleep(30);
                seen = windowPicture(pleaseWait).convertToFormat(QImage::Format_RGB32);
                for (int y = 0; y < seen.height(); ++y)
                    for (int x = seen.width() - 100; x < seen.width() - 10; ++x)
                        if (qGray(seen.pixel(x, y)) < 60) {
                            if (captionTop < 0) captionTop = y;
                            captionBottom = y;
                        }
            }
            // The window keeps its size: Cancel is where it was seen first, also under the
            // show's window.
            if (captionTop >= 0 && press.x() < 0) press = QPoint(seen.width() - 55, (captionTop + captionBottom) / 2);
            const QPoint at = press.x() >= 0 ? press : QPoint(seen.width() - 55, seen.height() - 25);
            QString onTop = look ? "nothing: the please-wait window is gone" : "not looked at";
            if (!seen.isNull()) {
                tvtest::ScreenWatch look(display(), screen, pid);
                look.probe(tv::X11Windows(display()).geometry(pleaseWait).topLeft() + at);
                onTop = look.read().probeTitle;
            }
            const bool inSight = onTop == "Please Wait";
            if (!inSight && look)
                std::cout << "moment " << n << " at " << int(share * 100) << "%: Cancel is under \"" << onTop.toStdString()
                          << "\"" << std::endl;
            const bool clicked = pleaseWait && clickAt(pleaseWait, at);
            // The display has taken the press by now (the click's tool waits for it).
            const qint64 pressedAt = QDeadlineTimer::current().deadline();
            QElapsedTimer fromPress;
            fromPress.start();
            if (inSight) {
                EXPECT_GE(captionTop, 0) << "moment " << n << ": Cancel is drawn disabled";
            }
            if (const QString shots = qEnvironmentVariable("TV_SHOTS"); !seen.isNull() && !shots.isEmpty())
                seen.save(QString("%1/15-program-cancel-%2.png").arg(shots).arg(n));
            // From the press until the start has ended and the main window is back, and 2 s more:
            // the main window comes back, and once back, stays.
            tvtest::ScreenWatch watch(display(), screen, pid);
            ASSERT_TRUE(watch.connected());
            watch.probe(onMain);
            qint64 back = -1, endedAfter = -1;
            bool showUp = false;  // the show came up instead: the lines below tell which came first
            int leftAfterBack = 0;
            QString leftTo;
            watch.watch(
                [&](const tvtest::ScreenWatch::Frame& f) {
                    const bool onTop = f.probeTitle == tvtest::kMainWindowTitle;
                    if (onTop && back < 0) back = fromPress.elapsed();
                    if (!onTop && back >= 0 && !leftAfterBack++) leftTo = f.probeTitle;
                    if (showUp) return true;
                    return back >= 0 && endedAfter >= 0 && fromPress.elapsed() >= std::max(back, endedAfter) + 2000;
                },
                kHangMs, 5, [&] {
                    p->waitForReadyRead(0);
                    log += QString::fromLocal8Bit(p->readAllStandardError());
                    if (endedAfter < 0 && log.indexOf("show: ended", logFrom) >= 0) endedAfter = fromPress.elapsed();
                    showUp = showUp || log.indexOf("show: running on 1", logFrom) >= 0;
                });
            // Cancelled, or beaten by the show: the first of the two lines.
            const auto logged = [&](const char* line) { return log.indexOf(line, logFrom); };
            ASSERT_TRUE(tvtest::waitUntil(
                [&] {
                    p->waitForReadyRead(10);
                    log += QString::fromLocal8Bit(p->readAllStandardError());
                    return logged("show: ended") >= 0 || logged("show: running on 1") >= 0;
                }, kHangMs))
                << "moment " << n << ": the start did not end\n" << log.mid(logFrom).toStdString();
            const qsizetype upAt = logged("show: running on 1");
            if (!clicked || (upAt >= 0 && (logged("show: ended") < 0 || upAt < logged("show: ended")))) {
                // The show came up: the press came once the start no longer took presses (the
                // please-wait window gone, or its place left to the show), or it was lost.
                const qint64 lastTaken = timeOf("show: last presses taken");
                ASSERT_GE(lastTaken, 0) << "moment " << n << ": the start's last look at the presses is not in its log\n"
                                        << log.mid(logFrom).toStdString();
                std::cout << "moment " << n << " at " << int(share * 100) << "%: the first slide came first, the press "
                          << pressedAt - lastTaken << " ms after the start's last look at the presses" << std::endl;
                EXPECT_FALSE(clicked && pressedAt < lastTaken)
                    << "moment " << n << ": a press on Cancel " << lastTaken - pressedAt
                    << " ms before the start took its last presses did not end the start";
                if (clicked && pressedAt < lastTaken) return;
                // Ended, and the moment tried earlier.
                ASSERT_LT(attempt, 5) << "moment " << n << ": the press never came before the show was up";
                ASSERT_TRUE(waitForLog(*p, "follow: position"));
                const std::uint64_t s = showWindow();
                ASSERT_NE(s, 0u);
                ASSERT_TRUE(xdotool({"windowfocus", "--sync", QString::number(s)}));
                ASSERT_TRUE(xdotool({"key", "Escape"}));
                ASSERT_TRUE(waitForLog(*p, "show: ended, played"));
                continue;
            }
            ASSERT_TRUE(waitForLog(*p, "show: cancel pressed")) << "moment " << n;
            ASSERT_TRUE(waitForLog(*p, "show: ended, cancelled")) << "moment " << n;
            EXPECT_GE(back, 0) << "moment " << n << ": the main window did not come back";
            EXPECT_EQ(leftAfterBack, 0) << "moment " << n << ": after it came back, the main window left the screen to "
                                        << (leftTo.isEmpty() ? std::string("a window without a title (black)")
                                                             : leftTo.toStdString())
                                        << " in " << leftAfterBack << " frames";
            if (back >= 0) backAfter.push_back(back);
            if (endedAfter >= 0) endAfter.push_back(endedAfter);
            EXPECT_EQ(showWindow(), 0u) << "moment " << n;
            EXPECT_TRUE(tvtest::waitUntil([&] { return showOfficeProcesses().isEmpty(); }, kHangMs))
                << "moment " << n << ": the cancelled show's office process is left running";
            EXPECT_FALSE(windowShown("Please Wait")) << "moment " << n;
            EXPECT_EQ(tvtest::frameGeometry(display(), main), mainPlace) << "moment " << n;
            std::cout << "moment " << n << " (" << m.after << " + " << int(share * 100)
                      << "%): the main window back " << back << " ms after Cancel, the start ended after " << endedAfter
                      << " ms" << std::endl;
            break;
        }
    }
    ASSERT_EQ(backAfter.size(), std::size(moments));
    std::sort(backAfter.begin(), backAfter.end());
    std::cout << "from Cancel to the main window back: median " << backAfter[backAfter.size() / 2] << " ms, longest "
              << backAfter.back() << " ms" << std::endl;
    if (!endAfter.empty()) {
        std::sort(endAfter.begin(), endAfter.end());
        std::cout << "from Cancel to the start's end (copy closed, the show's office ended): median "
                  << endAfter[endAfter.size() / 2] << " ms, longest " << endAfter.back() << " ms" << std::endl;
    }
    shot("program-cancel-back");

    closeProgram(main, p);
}

// A click on the audience's slide the moment the console shows the last slide takes the show past
// it, and the show ends. The office drops a click on its show that comes while the show is still
// changing to its slide: the console shows a slide only once the show takes clicks there. Three
// shows of the bank's deck, each stepped to its last slide from the console, back and to it again
// (the console has its pictures then, and shows the slide as soon as it can), and clicked at once.
TEST_F(PresentOnTwoMonitors, AClickTheMomentTheConsoleShowsTheLastSlideEndsTheShow) {
    tvtest::ProgramProcess p;
    std::uint64_t main = 0;
    startWithTalkInTheBank(p, main);
    if (HasFatalFailure()) return;
    for (int show = 1; show <= 3; ++show) {
        ASSERT_TRUE(clickAt(main, kPresentItem));
        ASSERT_TRUE(waitForLog(*p, "console: \"1 of 4\"")) << "show " << show;
        const std::uint64_t console = waitForWindow("Slideshow Controller", kHangMs);
        ASSERT_NE(console, 0u) << "show " << show;
        // The please-wait window gone (the focus would go with it), then the keys to the console.
        ASSERT_TRUE(tvtest::waitUntil([&] { return !windowShown("Please Wait"); }, kHangMs));
        ASSERT_TRUE(xdotool({"windowfocus", "--sync", QString::number(console)}));
        ASSERT_TRUE(waitForFocus(console));
        for (const auto& [key, state] : {std::pair{"Right", "2 of 4"}, {"Right", "3 of 4"}, {"Right", "4 of 4"},
                                         {"Left", "3 of 4"}, {"Right", "4 of 4"}}) {
            ASSERT_TRUE(xdotool({"key", key}));
            ASSERT_TRUE(waitForLog(*p, QString("console: \"%1\"").arg(state))) << "show " << show << ", " << key;
        }
        ASSERT_TRUE(xdotool({"mousemove", QString::number(kOnSecond.x()), QString::number(kOnSecond.y()), "click", "1"}));
        ASSERT_TRUE(waitForLog(*p, "show: ended, played")) << "show " << show << ": the click past the last slide did not end it";
        EXPECT_TRUE(tvtest::waitUntil([&] { return !windowShown("Slideshow Controller") && showWindow() == 0; }, kHangMs));
    }
    closeProgram(main, p);
}

// The console steers a show of a deck with builds as clicks on the audience's slide do: its Next
// (the button and the keys) brings in the slide's builds one at a time and goes to the next slide
// once they are all in; Previous goes back to a slide with none in. Past the last slide a click
// on the audience's slide the moment the console shows it ends the show.
TEST_F(PresentOnTwoMonitors, TheConsolesNextBringsInEachBuildBeforeTheNextSlide) {
    // The bank's deck is one with builds on its slides 2 and 5, in place of the numbered one.
    ASSERT_TRUE(tvtest::makeBuildsDeck(decks + "/talk.ppt", folder.path() + "/builds-maker"));
    tvtest::ProgramProcess p;
    std::uint64_t main = 0;
    startWithTalkInTheBank(p, main);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(clickAt(main, kPresentItem));
    ASSERT_TRUE(waitForLog(*p, "console: \"1 of 6\""));
    const std::uint64_t console = waitForWindow("Slideshow Controller", kHangMs);
    ASSERT_NE(console, 0u);
    ASSERT_TRUE(tvtest::waitUntil([&] { return !windowShown("Please Wait"); }, kHangMs));
    ASSERT_TRUE(xdotool({"windowfocus", "--sync", QString::number(console)}));
    ASSERT_TRUE(waitForFocus(console));

    const QRect slide = tvtest::buildsDeckSlideOn(kSecond);  // the audience's slide
    int seen = -2;
    const auto audienceShows = [&](int buildsIn) {
        return tvtest::waitUntil(
            [&] {
                seen = tvtest::buildsShown(tvtest::screenArea(display(), kSecond), slide.translated(-kSecond.topLeft()));
                return seen == buildsIn;
            },
            kHangMs);
    };
    using C = tv::presenting::ConsoleGeometry;
    const QPoint nextButton(C::kButtonX[tv::presenting::kNext] + C::kButtonW / 2,
                            C::kButtonY[tv::presenting::kNext] + C::kButtonH / 2);
    const auto pressNext = [&](bool button) {
        return button ? clickAt(console, nextButton) : xdotool({"key", "Right"});
    };
    const auto counter = [](int n) { return QString("console: \"%1 of 6\"").arg(n); };

    ASSERT_TRUE(pressNext(false));
    ASSERT_TRUE(waitForLog(*p, counter(2)));
    ASSERT_TRUE(audienceShows(0)) << "slide 2 came with " << seen << " of its builds in";
    // Slide 2 by the Right key, slide 5 by the Next button: three presses bring in the three
    // builds, the fourth goes on to the next slide.
    for (const auto& [from, button] : {std::pair{2, false}, std::pair{5, true}}) {
        SCOPED_TRACE(button ? "the Next button" : "the Right key");
        for (int in = 1; in <= tvtest::kBuildsPerSlide; ++in) {
            ASSERT_TRUE(pressNext(button));
            ASSERT_TRUE(audienceShows(in)) << "press " << in << " on slide " << from << ": " << seen << " builds shown";
        }
        ASSERT_TRUE(pressNext(button));
        ASSERT_TRUE(waitForLog(*p, counter(from + 1))) << "the fourth press did not go on to the next slide";
        ASSERT_TRUE(audienceShows(0));
        if (from == 2) {
            // Back to slide 2: none of its builds in, and they come again one at a time.
            ASSERT_TRUE(xdotool({"key", "Left"}));
            ASSERT_TRUE(waitForLog(*p, counter(2)));
            ASSERT_TRUE(audienceShows(0)) << "slide 2 came back with " << seen << " of its builds in";
            for (int in = 1; in <= tvtest::kBuildsPerSlide; ++in) {
                ASSERT_TRUE(pressNext(false));
                ASSERT_TRUE(audienceShows(in));
            }
            for (int to : {3, 4, 5}) {
                ASSERT_TRUE(pressNext(false));
                ASSERT_TRUE(waitForLog(*p, counter(to)));
            }
            ASSERT_TRUE(audienceShows(0)) << "slide 5 came with " << seen << " of its builds in";
        }
    }
    shot("program-builds-last");
    // The last slide, without builds: a click on the audience's slide at once ends the show.
    ASSERT_TRUE(xdotool({"mousemove", QString::number(kOnSecond.x()), QString::number(kOnSecond.y()), "click", "1"}));
    ASSERT_TRUE(waitForLog(*p, "show: ended, played")) << "the click past the last slide did not end the show";
    EXPECT_TRUE(tvtest::waitUntil([&] { return !windowShown("Slideshow Controller") && showWindow() == 0; }, kHangMs));
    closeProgram(main, p);
}
