// The show kept as a file, as a user does it in the program: a deck opened from the tree, a
// slide dragged into the show, File > Save As a ".kvp", the program closed and started again,
// File > Open of that file: the show is back with its slide and thumbnail.
#include "document/kvp_file.h"
#include "support/program_fixture.h"
#include "support/test_util.h"

#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <gtest/gtest.h>

namespace {

class FileProgram : public tvtest::ProgramSuite {
protected:
    void SetUp() override {
        ProgramSuite::SetUp();
        if (HasFatalFailure()) return;
        decks = appDir + "/library/Decks";
        ASSERT_TRUE(makeDecks(decks));
        ASSERT_TRUE(useLibraryRoot(appDir + "/library"));
    }

    QString decks;
};

TEST_F(FileProgram, ASavedShowOpensAgainAfterARestart) {
    auto p = start();
    std::uint64_t main = waitForWindow(tvtest::kMainWindowTitle);
    ASSERT_NE(main, 0u);
    QThread::msleep(1500);
    const QString id = QString::number(main);

    // The first deck of the tree into the bank, by keyboard.
    ASSERT_TRUE(openFirstTreeItem(main));
    const QStringList made = QDir(decks).entryList({"*.ppt"}, QDir::Files, QDir::Name);
    ASSERT_FALSE(made.isEmpty());
    ASSERT_TRUE(tvtest::waitUntil([&] { return QFileInfo::exists(decks + "/" + made.first() + ".kvg"); }, 30000));
    QThread::msleep(1000);

    // Its first slide dragged into the show.
    const QSize size = windowSize(main);
    const int bx = size.width() * 375 / 1000, by = size.height() * 214 / 1000;
    const int sx = size.width() * 19 / 100, sy = size.height() * 855 / 1000;
    ASSERT_TRUE(drag(main, {bx, by}, {sx, sy}, 120));
    ASSERT_TRUE(tvtest::waitUntil([&] { return QFileInfo::exists(appDir + "/thumbnails/custom/thumbnail1.jpg"); }, 30000))
        << "the slide did not reach the show";
    QThread::msleep(1000);

    // File > Save As: no protection, a name typed in the dialog.
    ASSERT_TRUE(xdotool({"key", "--window", id, "alt+f"}));
    QThread::msleep(400);
    ASSERT_TRUE(xdotool({"key", "a"}));
    const QString kvp = appDir + "/library/kept.kvp";
    ASSERT_TRUE(saveAsUnprotected(kvp)) << "nothing was saved";
    const auto header = tv::readPresentationHeader(kvp);
    ASSERT_TRUE(header.has_value());
    EXPECT_EQ(header->header.slideCount, 1);

    // Closed: the show is saved, so nothing is asked.
    ASSERT_TRUE(closeWindow(main));
    ASSERT_TRUE(p->waitForFinished(30000));
    EXPECT_EQ(p->exitCode(), 0);
    EXPECT_FALSE(QFileInfo::exists(appDir + "/thumbnails/custom/thumbnail1.jpg"));

    // Started again: File > Open brings the show back.
    p = start();
    main = waitForWindow(tvtest::kMainWindowTitle);
    ASSERT_NE(main, 0u);
    QThread::msleep(1500);
    // Into the window (the tree takes the focus), then Ctrl+O.
    ASSERT_TRUE(clickAt(main, {150, 420}));
    QThread::msleep(300);
    ASSERT_TRUE(xdotool({"key", "ctrl+o"}));
    const std::uint64_t openDialog = waitForWindow("Open Custom Presentation", 15000);
    ASSERT_NE(openDialog, 0u);
    ASSERT_TRUE(waitForFocus(openDialog));
    QThread::msleep(500);
    ASSERT_TRUE(xdotool({"key", "ctrl+a"}));
    ASSERT_TRUE(xdotool({"type", "--delay", "30", kvp}));
    ASSERT_TRUE(xdotool({"key", "Return"}));
    ASSERT_TRUE(tvtest::waitUntil([&] { return QFileInfo::exists(appDir + "/thumbnails/custom/thumbnail1.jpg"); }, 30000))
        << "the show was not opened again";
    EXPECT_FALSE(QFileInfo::exists(appDir + "/thumbnails/custom/thumbnail2.jpg"));
    QThread::msleep(500);
    ASSERT_TRUE(closeWindow(main));
    ASSERT_TRUE(p->waitForFinished(30000));
    EXPECT_EQ(p->exitCode(), 0);
}

}  // namespace
