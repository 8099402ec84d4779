// bench_present: from the press of Present to the first slide on the audience's monitor, and from
// the end of the show to the main window back, against the office's own start of the same show.
//
//   bench_present [--rounds R]          (GoogleTest options pass through)
//
// The staged program runs on a private X server with two monitors side by side and openbox, with
// a library of one 20-slide deck made by the program's engine. Present Item plays it from the
// bank; Present Show plays it once all of it is dragged into the show and saved. Each of R rounds
// (3 by default) of each times:
// - the press: from the click on the toolbar button until the audience's monitor shows the first
//   slide in the show's window, read by the screen watch;
// - the end: from the key that ends the show in the console (X) until the main window shows
//   again what it showed before the press;
// - past the last slide: Present Show stepped to its last slide, then a click on the audience's
//   slide, until the program's show log says the show has ended (the window tests check that it
//   ends there, and print this time without a bound);
// - a burst on the console's Next: Present Show, then 11 clicks on the console's Next button
//   300 ms apart, until the console shows the twelfth slide (each slide of the burst shown once,
//   in order, is checked);
// - the screen watch's longest gap: the longest time, by the X server's own clock, that the watch
//   of each press left the screen unread while the server served the other programs (the window
//   tests check every frame the watch reads, and print this gap without a bound).
// The yardstick, in the same run: the office's own open-and-start of the file the program played,
// in a fresh office process, from its start until the first slide is on the audience's monitor:
// the show's office process (show_office.h) started, the file opened and its show started on the
// second monitor from its first slide, and nothing else (no copy prepared, no lead-in, no
// curtain). The office's command line ("soffice --show") is no yardstick under a window manager:
// its document window stays over its show. Each figure is printed against its budget (press to
// first slide 1.5 s on a quiet machine, end to window 0.5 s) with the machine's load. The
// program's show log says when each show has ended.
#include "bench_decks.h"
#include "core/settings.h"
#include "platform/office/engine_factory.h"
#include "platform/office/show_office.h"
#include "presenting/consolemodel.h"
#include "support/program_fixture.h"
#include "support/screen_watch.h"
#include "support/test_util.h"
#include "support/twoheads.h"

#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <optional>
#include <cstdio>
#include <vector>

namespace {

constexpr double kStartBudgetMs = 1500.0;
constexpr double kEndBudgetMs = 500.0;
constexpr double kPastLastBudgetMs = 2000.0;
constexpr double kWatchGapBudgetMs = 500.0;
constexpr double kBurstBudgetMs = 1500.0;
// A presenter's burst on the console's Next button: this many clicks, this far apart.
constexpr int kBurstClicks = 11;
constexpr int kBurstPaceMs = 300;
const QRect kSecond(1280, 0, 1280, 800);
// The main window's places at its first size (1180 x 700): the toolbar's two Present buttons, and
// the show pane's first slot, which the console never covers and the hatching of a show crosses.
const QPoint kPresentItem(674, 45), kPresentShow(770, 45);
const QRect kWindowBack(20, 560, 160, 90);
// The deck's first slide (bench_decks.h), as the show draws it.
const QColor kFirstSlide = QColor::fromHsv(37, 120, 240);

int rounds() {
    const QStringList args = QCoreApplication::arguments();
    const qsizetype at = args.indexOf("--rounds");
    return at >= 0 && at + 1 < args.size() ? std::max(1, args[at + 1].toInt()) : 3;
}

struct Figures {
    std::vector<double> ms;
    void add(double v) { ms.push_back(v); }
    double median() const { return tvbench::median(ms); }
    double worst() const { return ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
    // A figure with a budget of its own says whether it keeps it; a part of one (budget 0) does not.
    void print(const char* what, double budget = 0) const {
        QString each;
        for (double v : ms) each += QString(" %1").arg(v, 0, 'f', 0);
        std::printf("%-44s median %6.0f ms, worst %6.0f ms (each:%s)", what, median(), worst(), qPrintable(each));
        if (budget > 0) std::printf("; budget %.0f ms: %s", budget, worst() <= budget ? "within" : "OVER");
        std::printf("\n");
    }
};

class BenchPresent : public tvtest::OnDesktop<tvtest::TwoHeadServer> {
protected:
    static void SetUpTestSuite() {
        // The staged program beside this benchmark, when CTest has not named it.
        if (qEnvironmentVariableIsEmpty("TV_APP_DIR")) qputenv("TV_APP_DIR", TV_BENCH_APP_DIR);
        OnDesktop::SetUpTestSuite();
    }
    void SetUp() override {
        OnDesktop::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(QDir().mkpath(appDir + "/library/Decks"));
        ASSERT_TRUE(useLibraryRoot(appDir + "/library"));
        tv::PreferencesRecord prefs;
        prefs.windowMaximised = false;  // the places above are for the first-run size
        ASSERT_EQ(tv::writePreferencesFile(appDir + "/prefs3.0.dat", prefs), 0);
        auto engine = tv::office::createLibreOfficeEngine(folder.path() + "/maker");
        ASSERT_TRUE(engine->start());
        ASSERT_TRUE(tvbench::makeDeck(*engine, appDir + "/library/Decks/deck.ppt", 20, true));
        (void)engine->quit();
    }
    // Takes in the program's show log so far; whether it holds `text` after what was found last.
    bool logged(QProcess& p, const QString& text) {
        p.waitForReadyRead(0);
        log += QString::fromLocal8Bit(p.readAllStandardError());
        const qsizetype at = log.indexOf(text, logFrom);
        if (at < 0) return false;
        logFrom = at + text.size();
        return true;
    }
    // Reads the log as it comes (a figure that ends on a log line is not rounded up to a poll).
    bool waitForLog(QProcess& p, const QString& text, int timeoutMs = tvtest::kHangMs) {
        QElapsedTimer t;
        t.start();
        while (!logged(p, text)) {
            if (t.elapsed() >= timeoutMs) return false;
            p.waitForReadyRead(5);
        }
        return true;
    }
    // The main window's picture once it has stopped changing: the same in two looks in a row.
    QImage steadyPicture(std::uint64_t main) {
        QImage last = windowPicture(main, kWindowBack), now;
        while (!last.isNull() && (now = windowPicture(main, kWindowBack)) != last) {
            last = now;
            QThread::msleep(100);
        }
        return last;
    }
    // The console once it is the only window of the show's start left (the please-wait window
    // gone, which would take the focus with it) and has the keyboard focus.
    std::uint64_t focusedConsole() {
        const std::uint64_t console = waitForWindow("Slideshow Controller", tvtest::kHangMs);
        if (!console) return 0;
        if (!tvtest::waitUntil([&] { return !windowShown("Please Wait"); }, tvtest::kHangMs)) return 0;
        if (!xdotool({"windowfocus", "--sync", QString::number(console)}) || !waitForFocus(console)) return 0;
        return console;
    }

    // The press of `button` until the first slide is on the audience's monitor; `prepared`: the
    // part until the copy was ready and the show's office process was turned to.
    double press(QProcess& p, std::uint64_t main, QPoint button, Figures& prepared) {
        return press(p, main, button, prepared, gaps);
    }
    double press(QProcess& p, std::uint64_t main, QPoint button, Figures& prepared, Figures& watchGaps) {
        tvtest::ScreenWatch watch(display(), kSecond);
        EXPECT_TRUE(watch.connected());
        QElapsedTimer t;
        t.start();
        EXPECT_TRUE(clickAt(main, button));
        bool shown = false;
        qint64 starting = -1;
        const tvtest::ScreenWatch::Report seen = watch.watch(
            [&](const tvtest::ScreenWatch::Frame& f) {
                return shown = f.showAtCentre && tvtest::nearColour(f.centre, kFirstSlide);
            },
            60000, 5, [&] {
                if (starting < 0 && logged(p, "show: starting")) starting = t.nsecsElapsed();
            });
        EXPECT_TRUE(shown) << "the first slide did not come";
        const double ms = tvbench::ms(t.nsecsElapsed());
        prepared.add(tvbench::ms(starting));
        watchGaps.add(double(seen.longestGapMs));
        EXPECT_TRUE(waitForLog(p, "console: \"1 of 20\""));
        return ms;
    }

    // The show's own office processes: those whose command line names its profile, under the
    // program's temp/showoffice.
    QList<qint64> showOfficeProcesses() {
        QProcess pgrep;
        pgrep.start("pgrep", {"-f", "--", appDir + "/temp/showoffice"});
        pgrep.waitForFinished(5000);
        QList<qint64> pids;
        for (const QByteArray& line : pgrep.readAllStandardOutput().split('\n'))
            if (!line.trimmed().isEmpty()) pids << line.trimmed().toLongLong();
        return pids;
    }

    // Waits for the main window to show `before` again and the show's office process to end.
    bool windowBack(std::uint64_t main, const QImage& before, QElapsedTimer& since) {
        bool back = false;
        while (!(back = windowPicture(main, kWindowBack) == before) && since.elapsed() < tvtest::kHangMs) QThread::msleep(5);
        return back && tvtest::waitUntil([&] { return showOfficeProcesses().isEmpty(); }, tvtest::kHangMs);
    }

    // X in the console until the main window shows what it showed before the press.
    double end(QProcess& p, std::uint64_t main, const QImage& before) {
        const std::uint64_t console = focusedConsole();
        EXPECT_NE(console, 0u) << "the console did not take the focus";
        QElapsedTimer t;
        t.start();
        EXPECT_TRUE(xdotool({"key", "x"}));
        EXPECT_TRUE(windowBack(main, before, t)) << "the main window did not come back";
        const double ms = tvbench::ms(t.nsecsElapsed());
        EXPECT_TRUE(waitForLog(p, "show: ended, played"));
        return ms;
    }

    // A show that did not end as it should: X in its console, or, when the console does not end
    // it, its office process ended (and the program's message about it closed); then the main
    // window back as it was. Whether the program got there.
    bool endAnyway(QProcess& p, std::uint64_t main, const QImage& before) {
        if (const std::uint64_t console = focusedConsole()) {
            (void)xdotool({"key", "x"});
            if (waitForLog(p, "show: ended", 30000)) {
                QElapsedTimer t;
                t.start();
                return windowBack(main, before, t);
            }
        }
        std::fprintf(stderr, "the console did not end the show: its office process is ended\n");
        for (qint64 pid : showOfficeProcesses()) ::kill(pid_t(pid), SIGKILL);
        if (!waitForLog(p, "show: ended")) return false;
        if (const std::uint64_t message = waitForWindow("SLIDE SHOW", 30000)) (void)closeWindow(message);
        QElapsedTimer t;
        t.start();
        return windowBack(main, before, t);
    }

    // Present Show pressed, untimed, until the console has the keyboard focus: the console.
    std::uint64_t presentShow(QProcess& p, std::uint64_t main, int round) {
        Figures unused, unusedGaps;
        press(p, main, kPresentShow, unused, unusedGaps);
        const std::uint64_t console = focusedConsole();
        EXPECT_NE(console, 0u) << "round " << round << ": the console did not take the focus";
        return console;
    }

    // Present Show stepped to its last slide, then a click on the audience's slide past it: the
    // time from the click until the show log says the show has ended, or nothing when it did not
    // end (the show is then ended another way, and the main window is back either way).
    std::optional<double> pastTheLast(QProcess& p, std::uint64_t main, int slides, int round) {
        const QImage before = steadyPicture(main);
        presentShow(p, main, round);  // the console has the keys
        for (int k = 2; k <= slides; ++k) {
            EXPECT_TRUE(xdotool({"key", "Right"}));
            EXPECT_TRUE(waitForLog(p, QString("console: \"%1 of %2\"").arg(k).arg(slides))) << "round " << round << ", slide " << k;
        }
        const QPoint onSlide = kSecond.center();
        QElapsedTimer t;
        t.start();
        EXPECT_TRUE(xdotool({"mousemove", QString::number(onSlide.x()), QString::number(onSlide.y()), "click", "1"}));
        // Far beyond the budget: a show that has not ended by then is one the click did not end.
        const bool ended = waitForLog(p, "show: ended", 30000);
        const double ms = tvbench::ms(t.nsecsElapsed());
        if (!ended) {
            ADD_FAILURE() << "round " << round << ": the show did not end past its last slide";
            keepScreen(QString("bench-present-round%1").arg(round));
            EXPECT_TRUE(endAnyway(p, main, before)) << "round " << round << ": the program did not come back";
            return std::nullopt;
        }
        EXPECT_TRUE(windowBack(main, before, t)) << "round " << round << ": the main window did not come back";
        return ms;
    }

    // Present Show, then a burst of clicks on the console's Next button at a presenter's pace: the
    // time from the last click until the console shows the slide the burst leads to, or nothing
    // when the console did not show each slide of the burst once, in order (the show is ended
    // from the console either way).
    std::optional<double> burst(QProcess& p, std::uint64_t main, int slides, int round) {
        const QImage before = steadyPicture(main);
        const std::uint64_t console = presentShow(p, main, round);
        using C = tv::presenting::ConsoleGeometry;
        const int next = tv::presenting::kNext;
        const QPoint button(C::kButtonX[next] + C::kButtonW / 2, C::kButtonY[next] + C::kButtonH / 2);
        const qsizetype from = logFrom;
        QElapsedTimer t;
        for (int i = 0; i < kBurstClicks; ++i) {
            if (i > 0) QThread::msleep(kBurstPaceMs);
            t.start();  // from the last click (the click's tool itself takes a part of it)
            EXPECT_TRUE(clickAt(console, button));
        }
        const QString last = QString("console: \"%1 of %2\"").arg(kBurstClicks + 1).arg(slides);
        const bool shown = waitForLog(p, last, 30000);
        const double ms = tvbench::ms(t.nsecsElapsed());
        // Each slide of the burst once, in order: the console's counter lines between the first
        // click and the last slide.
        QStringList counters;
        const QRegularExpression counter("console: \"(\\d+) of \\d+\"");
        for (auto m = counter.globalMatch(log.mid(from, logFrom - from)); m.hasNext();) {
            const QString n = m.next().captured(1);
            if (counters.isEmpty() || counters.last() != n) counters << n;
        }
        QStringList wanted;
        for (int k = 2; k <= kBurstClicks + 1; ++k) wanted << QString::number(k);
        const bool inOrder = counters == wanted;
        EXPECT_TRUE(shown && inOrder) << "round " << round << ": the console showed " << counters.join(", ").toStdString();
        EXPECT_TRUE(endAnyway(p, main, before)) << "round " << round << ": the program did not come back";
        if (!shown || !inOrder) return std::nullopt;
        return ms;
    }

    // Plays with `button` `n` times; keeps a copy of the played file.
    void play(QProcess& p, std::uint64_t main, QPoint button, int n, Figures& starts, Figures& prepared, Figures& ends) {
        for (int i = 0; i < n; ++i) {
            const QImage before = steadyPicture(main);
            ASSERT_FALSE(before.isNull());
            starts.add(press(p, main, button, prepared));
            if (!QFileInfo::exists(played)) QFile::copy(appDir + "/temp/playcopy.ppt", played);
            ends.add(end(p, main, before));
        }
    }

    // The office's own start of the played file in a fresh process until the first slide is on the
    // audience's monitor.
    double officeOwnStart() {
        tv::office::ShowOfficeSettings settings;
        settings.appPath = folder.path() + "/yardstick";
        settings.display = display();
        const std::unique_ptr<tv::office::ShowOffice> office = tv::office::createLibreOfficeShowOffice(settings);
        tv::office::ShowSettings show;
        show.lastSlide = 20;  // the deck's own slides, not the program's black ones after them
        show.display = 2;
        tvtest::ScreenWatch watch(display(), kSecond);
        QElapsedTimer t;
        t.start();
        EXPECT_TRUE(office->start() && office->openShow(played) && office->configure(show) && office->startShow());
        bool shown = false;
        watch.watch(
            [&](const tvtest::ScreenWatch::Frame& f) {
                return shown = f.showAtCentre && tvtest::nearColour(f.centre, kFirstSlide);
            },
            60000, 5);
        EXPECT_TRUE(shown) << "the office's own show did not come";
        const double ms = tvbench::ms(t.nsecsElapsed());
        (void)office->quit();
        return ms;
    }

    QString log;
    qsizetype logFrom = 0;
    Figures gaps;  // the screen watch's longest gap of each press
    QString played;  // the file the program played, kept for the yardstick
};

TEST_F(BenchPresent, PressToFirstSlideAndEndToWindow) {
    const int n = rounds();
    played = folder.path() + "/played.ppt";
    auto p = start({{"QT_LOGGING_RULES=tessavue.show.info=true"}, {}, QProcess::SeparateChannels});
    p->setReadChannel(QProcess::StandardError);  // the show log, read the moment its lines come
    const std::uint64_t main = waitForWindow(tvtest::kMainWindowTitle);
    ASSERT_NE(main, 0u);
    ASSERT_TRUE(tvtest::waitUntil([&] { return windowSize(main) == QSize(1180, 700); }, tvtest::kHangMs))
        << "the places of this benchmark are for another size";
    const QString loadBefore = tvbench::loadAverage();

    ASSERT_TRUE(openFirstTreeItem(main));
    ASSERT_TRUE(tvtest::waitUntil([&] { return QFileInfo::exists(appDir + "/library/Decks/deck.ppt.kvg"); }, tvtest::kHangMs));
    ASSERT_TRUE(waitForBankSlides(main)) << "the bank does not show the deck's slides";
    Figures itemStarts, itemPrepared, itemEnds, showStarts, showPrepared, showEnds, yardstick;
    play(*p, main, kPresentItem, n, itemStarts, itemPrepared, itemEnds);
    if (HasFatalFailure()) return;

    ASSERT_TRUE(dragBankIntoShow(main, 20));
    ASSERT_TRUE(clickAt(main, {129, 45}));  // Save As
    ASSERT_TRUE(saveAsUnprotected(appDir + "/library/talk.kvp"));
    play(*p, main, kPresentShow, n, showStarts, showPrepared, showEnds);
    if (HasFatalFailure()) return;
    Figures pastLast;
    QStringList failed;  // the rounds whose show the click past the last slide did not end
    for (int i = 1; i <= n; ++i) {
        if (const std::optional<double> ms = pastTheLast(*p, main, 20, i)) pastLast.add(*ms);
        else failed << QString::number(i);
        if (HasFatalFailure()) return;
    }

    Figures bursts;
    QStringList burstsFailed;  // the rounds whose burst the console did not follow slide by slide
    for (int i = 1; i <= n; ++i) {
        if (const std::optional<double> ms = burst(*p, main, 20, i)) bursts.add(*ms);
        else burstsFailed << QString::number(i);
        if (HasFatalFailure()) return;
    }

    ASSERT_TRUE(closeWindow(main));
    ASSERT_TRUE(p->waitForFinished(30000));
    for (int i = 0; i < n; ++i) yardstick.add(officeOwnStart());

    std::printf("\n20-slide deck, two monitors under openbox, %d rounds; load %s before, %s after\n", n,
                qPrintable(loadBefore), qPrintable(tvbench::loadAverage()));
    yardstick.print("the office's own open-and-start:");
    itemStarts.print("Present Item, press to first slide:", kStartBudgetMs);
    itemPrepared.print("  of which the copy prepared:");
    showStarts.print("Present Show, press to first slide:", kStartBudgetMs);
    showPrepared.print("  of which the copy prepared:");
    itemEnds.print("Present Item, end to main window back:", kEndBudgetMs);
    showEnds.print("Present Show, end to main window back:", kEndBudgetMs);
    pastLast.print("Present Show, click past the last to ended:", kPastLastBudgetMs);
    if (!failed.isEmpty())
        std::printf("Present Show, click past the last: the show did not end in round(s) %s of %d\n",
                    qPrintable(failed.join(", ")), n);
    bursts.print(qPrintable(QString("%1 Next clicks %2 ms apart, last to shown:").arg(kBurstClicks).arg(kBurstPaceMs)),
                 kBurstBudgetMs);
    if (!burstsFailed.isEmpty())
        std::printf("Next burst: the console did not show each slide once, in order, in round(s) %s of %d\n",
                    qPrintable(burstsFailed.join(", ")), n);
    gaps.print("screen watch, longest unread gap per press:", kWatchGapBudgetMs);
    std::printf("press to first slide against the office's own start: Present Item %.2f, Present Show %.2f times\n",
                itemStarts.median() / yardstick.median(), showStarts.median() / yardstick.median());
}

}  // namespace
