// The office process lost under the running program, on a desktop with a window manager
// (openbox), as a user meets it: the window closed with Alt+F4 asks the rebuild's question once and
// closes after the answer; a loss in the middle of a save gives that one question and no report
// before it; and what saves cut short left is gone: from the program's scratch folder at the next
// start, from beside a deck when it is saved again.
//
// Set TV_SCREENSHOTS to a folder to keep the screen as the questions show.
#include "platform/x11windows.h"
#include "support/program_fixture.h"
#include "support/test_util.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

#include <csignal>
// Xlib's macros clash with names in GoogleTest and Qt: include it last.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

using tvtest::kHangMs;

class OfficeLossProgram : public tvtest::OnDesktop<tvtest::XServer> {
protected:
    void SetUp() override {
        OnDesktop::SetUp();
        if (HasFatalFailure()) return;
        decks = appDir + "/library/Decks";
        ASSERT_TRUE(makeDecks(decks));
        ASSERT_TRUE(useLibraryRoot(appDir + "/library"));
    }

    // The program started, the tree's first deck in the bank and its first slide dragged into the
    // show; the main window, as openbox shows it (maximized), into `main`.
    void startWithAShow(tvtest::ProgramProcess& p, std::uint64_t& main, const tvtest::ProgramStart& how = {}) {
        p = start(how);
        main = waitForWindow(tvtest::kMainWindowTitle, kHangMs);
        ASSERT_NE(main, 0u);
        ASSERT_TRUE(tvtest::waitUntil([&] { return maximized(main); }, kHangMs)) << "openbox did not maximize the window";
        ASSERT_TRUE(openFirstTreeItem(main));
        const QStringList made = QDir(decks).entryList({"*.ppt"}, QDir::Files, QDir::Name);
        ASSERT_FALSE(made.isEmpty());
        ASSERT_TRUE(tvtest::waitUntil([&] { return QFileInfo::exists(decks + "/" + made.first() + ".kvg"); }, kHangMs))
            << "the deck was not opened into the bank";
        ASSERT_TRUE(waitForBankSlides(main)) << "the bank does not show the deck's slides";
        const QSize size = windowSize(main);
        ASSERT_TRUE(dragBankSlide(main, {size.width() * 34 / 100, size.height() * 21 / 100},
                                  {size.width() * 19 / 100, size.height() * 86 / 100}));
        ASSERT_TRUE(tvtest::waitUntil([&] { return QFileInfo::exists(appDir + "/thumbnails/custom/thumbnail1.jpg"); },
                                      kHangMs))
            << "the slide did not reach the show";
        // The drop is over once the show draws the slide (the show keeps its place above the
        // window's bottom edge) and the please-wait window has gone.
        const QRect slot = tvtest::showSlot(1).translated(0, size.height() - tvtest::kMainWindowSize.height());
        ASSERT_TRUE(waitForPicture(main, slot, tvtest::kShowGround)) << "the show does not draw the slide";
        ASSERT_TRUE(tvtest::waitUntil([&] { return !windowShown("Please Wait"); }, kHangMs));
    }

    // Whether the window manager shows the window maximized (_NET_WM_STATE).
    bool maximized(std::uint64_t window) const {
        Display* d = XOpenDisplay(display().toLocal8Bit().constData());
        if (!d) return false;
        const Atom state = XInternAtom(d, "_NET_WM_STATE", False);
        const Atom vertical = XInternAtom(d, "_NET_WM_STATE_MAXIMIZED_VERT", False);
        const Atom horizontal = XInternAtom(d, "_NET_WM_STATE_MAXIMIZED_HORZ", False);
        Atom type = None;
        int format = 0;
        unsigned long items = 0, left = 0;
        unsigned char* data = nullptr;
        int found = 0;
        if (XGetWindowProperty(d, Window(window), state, 0, 64, False, XA_ATOM, &type, &format, &items, &left, &data) ==
                Success &&
            data) {
            const Atom* atoms = reinterpret_cast<const Atom*>(data);
            for (unsigned long i = 0; i < items; ++i) found += atoms[i] == vertical || atoms[i] == horizontal;
            XFree(data);
        }
        XCloseDisplay(d);
        return found == 2;
    }

    // Ends the program's office process as a crash would; whether it is gone in time.
    bool killOffice() const {
        const QList<qint64> pids = officeProcessesUnder(appDir);
        if (pids.isEmpty()) return false;
        for (qint64 pid : pids) ::kill(pid_t(pid), SIGKILL);
        return tvtest::waitUntil([&] { return !officeRunsUnder(appDir); }, kHangMs);
    }

    // File > Save As, from the keyboard (menuCommand).
    bool chooseSaveAs(std::uint64_t main) const { return menuCommand(main, "alt+f", {"a"}); }

    // The titles of the windows on the screen other than the main window.
    QStringList otherTitles() const {
        QStringList titles;
        for (const tv::TopWindow& w : tv::X11Windows(display()).topLevelWindows())
            if (w.title != tvtest::kMainWindowTitle) titles << w.title;
        return titles;
    }


    QString decks;
};

// Alt+F4 with the office gone and slides in the show: the question whether to rebuild the show,
// once; after No the close goes on and the program ends, without a second Alt+F4.
TEST_F(OfficeLossProgram, AltF4AfterTheOfficeWasLostAsksOnceAndTheProgramEndsAfterNo) {
    tvtest::ProgramProcess p;
    std::uint64_t main = 0;
    startWithAShow(p, main);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(killOffice());

    ASSERT_TRUE(xdotool({"windowactivate", "--sync", QString::number(main)}));
    ASSERT_TRUE(xdotool({"key", "alt+F4"}));
    ASSERT_NE(waitForWindow("CUSTOM PRESENTATION FAILED", kHangMs), 0u) << "no question; the screen shows: "
                                                                      << otherTitles().join(", ").toStdString();
    keepScreen("lost-office-close-question");
    ASSERT_TRUE(answer("CUSTOM PRESENTATION FAILED", "n"));
    ASSERT_TRUE(p->waitForFinished(kHangMs)) << "the program did not end; the screen shows: "
                                           << otherTitles().join(", ").toStdString();
    EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p->exitCode(), 0);
    EXPECT_FALSE(officeRunsUnder(appDir)) << "the office started again for the rebuild outlived the program";
}

// The office ends while the show is being written (its save made slow on purpose): one message,
// the rebuild's question, and no report of a failed save before it; after No nothing more is said,
// no file is written, and the office runs again.
TEST_F(OfficeLossProgram, AnOfficeLostDuringASaveGivesOneQuestionAndNothingBeforeIt) {
    tvtest::ProgramStart how;
    how.env << "TESSAVUE_SLOW_SAVE_MS=8000";
    tvtest::ProgramProcess p;
    std::uint64_t main = 0;
    startWithAShow(p, main, how);
    if (HasFatalFailure()) return;

    const QString kvp = appDir + "/library/kept.kvp";
    ASSERT_TRUE(chooseSaveAs(main));
    ASSERT_TRUE(answerSaveAsUnprotected(kvp));
    // The program shows the please-wait window and asks the engine to save in one go: once the
    // window is up, the save is with the engine, whose slowed save (8 s, a switch of the
    // program's) lasts well past the kill.
    ASSERT_NE(waitForWindow("Please Wait", kHangMs), 0u) << "the save did not start";
    ASSERT_TRUE(killOffice());

    ASSERT_NE(waitForWindow("CUSTOM PRESENTATION FAILED", kHangMs), 0u) << "no question; the screen shows: "
                                                                        << otherTitles().join(", ").toStdString();
    keepScreen("lost-office-save-question");
    EXPECT_EQ(otherTitles(), QStringList{"CUSTOM PRESENTATION FAILED"});
    ASSERT_TRUE(answer("CUSTOM PRESENTATION FAILED", "n"));
    ASSERT_TRUE(tvtest::waitUntil([&] { return !windowShown("CUSTOM PRESENTATION FAILED"); }, kHangMs));
    EXPECT_TRUE(tvtest::waitUntil([&] { return officeRunsUnder(appDir); }, kHangMs)) << "the office was not started again";

    // The show is empty now: the window closes without a question. Whatever the program would say
    // after the answer comes before its window closes and it ends, so every window seen until
    // then is kept: none but the please-wait window may come.
    QStringList seen;
    const auto lookAtTheScreen = [&] {
        for (const QString& title : otherTitles())
            if (title != "Please Wait" && !seen.contains(title)) seen << title;
    };
    ASSERT_TRUE(tvtest::waitUntil(
        [&] {
            lookAtTheScreen();
            return !windowShown("Please Wait");
        },
        kHangMs));
    ASSERT_TRUE(closeWindow(main));
    // A message would hold the program up: the look ends once it has ended or one has come.
    tvtest::waitUntil(
        [&] {
            lookAtTheScreen();
            return !seen.isEmpty() || p->waitForFinished(100);
        },
        kHangMs);
    EXPECT_EQ(seen, QStringList{}) << "a further message followed the answer";
    ASSERT_TRUE(p->state() == QProcess::NotRunning || p->waitForFinished(kHangMs));
    EXPECT_EQ(p->exitCode(), 0);
    EXPECT_FALSE(QFileInfo::exists(kvp));
}

// A run cut short left its scratch files and what its saves were writing in "temp", and a
// deck's unfinished save beside the deck: the start takes every file in "temp" away (the program's
// own scratch folder), the deck's next save the deck's own unfinished save, and beside the deck
// files of other names stay.
TEST_F(OfficeLossProgram, WhatSavesCutShortLeftGoesAtTheStartAndWithTheNextSaveOfTheDeck) {
    const QString temp = appDir + "/temp/";
    ASSERT_TRUE(QDir().mkpath(temp));
    const QStringList tempLeftovers = {"tmpa7.bmp", ".tmpa7.bmp.0a1b2c3d.tmp", "lu1042xikv.tmp", "lu1187b2qz.tmp",
                                       "keep.txt",  "lu.tmp",                  ".tmpa7.bmp.tmp"};
    for (const QString& f : tempLeftovers) ASSERT_TRUE(tvtest::writeAll(temp + f, QByteArray(651, 'x')));
    const QString deck = appDir + "/library/plain.ppt";
    const QString unfinished = appDir + "/library/.plain.ppt.0a1b2c3d.tmp";
    const QStringList besideOthers = {appDir + "/library/.other.ppt.0a1b2c3d.tmp", appDir + "/library/lu1042xikv.tmp"};
    for (const QString& f : QStringList{unfinished} + besideOthers) ASSERT_TRUE(tvtest::writeAll(f, "x"));

    tvtest::ProgramProcess p;
    std::uint64_t main = 0;
    startWithAShow(p, main);
    if (HasFatalFailure()) return;
    for (const QString& f : tempLeftovers) EXPECT_FALSE(QFileInfo::exists(temp + f)) << f.toStdString();

    // Saved as a plain deck under the name whose unfinished save lies beside it.
    ASSERT_TRUE(chooseSaveAs(main));
    ASSERT_TRUE(saveAsUnprotected(deck)) << "nothing was saved";
    // The save is over once the please-wait window has gone.
    ASSERT_TRUE(tvtest::waitUntil([&] { return !windowShown("Please Wait"); }, kHangMs));
    EXPECT_FALSE(QFileInfo::exists(unfinished));
    for (const QString& f : besideOthers) EXPECT_TRUE(QFileInfo::exists(f)) << f.toStdString();

    ASSERT_TRUE(closeWindow(main));
    ASSERT_TRUE(p->waitForFinished(kHangMs));
}

}  // namespace
