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
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>

namespace {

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
        main = waitForWindow(tvtest::kMainWindowTitle);
        ASSERT_NE(main, 0u);
        QThread::msleep(2000);
        ASSERT_TRUE(openFirstTreeItem(main));
        const QStringList made = QDir(decks).entryList({"*.ppt"}, QDir::Files, QDir::Name);
        ASSERT_FALSE(made.isEmpty());
        ASSERT_TRUE(tvtest::waitUntil([&] { return QFileInfo::exists(decks + "/" + made.first() + ".kvg"); }, 60000))
            << "the deck was not opened into the bank";
        QThread::msleep(1500);
        const QSize size = windowSize(main);
        ASSERT_TRUE(drag(main, {size.width() * 34 / 100, size.height() * 21 / 100},
                         {size.width() * 19 / 100, size.height() * 86 / 100}, 120));
        ASSERT_TRUE(tvtest::waitUntil([&] { return QFileInfo::exists(appDir + "/thumbnails/custom/thumbnail1.jpg"); },
                                      30000))
            << "the slide did not reach the show";
        QThread::msleep(1000);
    }

    // Ends the program's office process as a crash would; whether it is gone in time.
    bool killOffice() const {
        const QList<qint64> pids = officeProcessesUnder(appDir);
        if (pids.isEmpty()) return false;
        for (qint64 pid : pids) ::kill(pid_t(pid), SIGKILL);
        return tvtest::waitUntil([&] { return !officeRunsUnder(appDir); }, 10000);
    }

    // File > Save As, from the keyboard.
    bool chooseSaveAs(std::uint64_t main) const {
        if (!xdotool({"key", "--window", QString::number(main), "alt+f"})) return false;
        QThread::msleep(400);
        return xdotool({"key", "a"});
    }

    // The titles of the windows on the screen other than the main window.
    QStringList otherTitles() const {
        QStringList titles;
        for (const tv::TopWindow& w : tv::X11Windows(display()).topLevelWindows())
            if (w.title != tvtest::kMainWindowTitle) titles << w.title;
        return titles;
    }

    // Answers the question on screen titled `title` with the key `key` once it has the focus.
    bool answer(const QString& title, const QString& key) const {
        const std::uint64_t box = waitForWindow(title, 0);
        return box && waitForFocus(box) && xdotool({"key", key});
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
    ASSERT_NE(waitForWindow("CUSTOM PRESENTATION FAILED", 30000), 0u) << "no question; the screen shows: "
                                                                      << otherTitles().join(", ").toStdString();
    keepScreen("lost-office-close-question");
    ASSERT_TRUE(answer("CUSTOM PRESENTATION FAILED", "n"));
    ASSERT_TRUE(p->waitForFinished(30000)) << "the program did not end; the screen shows: "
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
    ASSERT_NE(waitForWindow("Please Wait", 15000), 0u) << "the save did not start";
    QThread::msleep(1000);
    ASSERT_TRUE(killOffice());

    ASSERT_NE(waitForWindow("CUSTOM PRESENTATION FAILED", 60000), 0u) << "no question; the screen shows: "
                                                                      << otherTitles().join(", ").toStdString();
    keepScreen("lost-office-save-question");
    EXPECT_EQ(otherTitles(), QStringList{"CUSTOM PRESENTATION FAILED"});
    ASSERT_TRUE(answer("CUSTOM PRESENTATION FAILED", "n"));
    QThread::msleep(3000);
    EXPECT_EQ(otherTitles(), QStringList{}) << "a further message followed the answer";
    EXPECT_FALSE(QFileInfo::exists(kvp));
    EXPECT_TRUE(officeRunsUnder(appDir)) << "the office was not started again";

    // The show is empty now: the window closes without a question.
    ASSERT_TRUE(closeWindow(main));
    ASSERT_TRUE(p->waitForFinished(30000));
    EXPECT_EQ(p->exitCode(), 0);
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
    EXPECT_FALSE(QFileInfo::exists(unfinished));
    for (const QString& f : besideOthers) EXPECT_TRUE(QFileInfo::exists(f)) << f.toStdString();

    ASSERT_TRUE(closeWindow(main));
    ASSERT_TRUE(p->waitForFinished(30000));
}

}  // namespace
