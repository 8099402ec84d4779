// The show kept as a file and the library tree beside it, as a user does it in the program on a
// desktop with a window manager: a deck opened from the tree, a slide dragged into the show, File >
// Save As a ".kvp", File > New, the program closed and started again, File > Open of that file,
// and the office lost and the show rebuilt. The show's picture is the same whichever way its slide
// came, and the tree highlights an item only while the bank shows it. Beside it, the Add buttons
// follow the highlighted folder through a New Folder and a Delete.
//
// Set TV_SCREENSHOTS to a folder to keep pictures of the window at each step.
#include "core/settings.h"
#include "document/kvp_file.h"
#include "support/program_fixture.h"
#include "support/test_util.h"
#include "support/window_manager.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <optional>

namespace {

using tvtest::kAddPptPicture;
using tvtest::kHangMs;
using tvtest::redPixels;
using tvtest::showSlot;

// The first folder of the tree (the library's only one, "Decks"), in the main window.
const QPoint kTreeFirstFolder(100, 165);

class FileProgram : public tvtest::OnDesktop<tvtest::XServer, tvtest::ProgramSuite, 1280, 900> {
protected:
    void SetUp() override {
        OnDesktop::SetUp();
        if (HasFatalFailure()) return;
        decks = appDir + "/library/Decks";
        ASSERT_TRUE(makeDecks(decks));
        ASSERT_TRUE(useLibraryRoot(appDir + "/library"));
        ASSERT_TRUE(keepFirstRunWindowSize());
    }

    // Starts the program and waits for its main window at the size this test's places are for,
    // with the library tree's rows drawn.
    void startProgram() {
        process = start();
        main = waitForWindow(tvtest::kMainWindowTitle, kHangMs);
        ASSERT_NE(main, 0u);
        ASSERT_TRUE(tvtest::waitUntil([&] { return windowSize(main) == tvtest::kMainWindowSize; }, kHangMs))
            << "the places of this test are for another size";
        ASSERT_TRUE(waitForTreeRows(main)) << "the library tree shows no rows";
    }
    QImage grab() const { return windowPicture(main).convertToFormat(QImage::Format_RGB32); }
    void keepShot(const QString& name) const {
        tvtest::keepScreenshot(grab(), name);
    }
    bool addPptOffered() const { return redPixels(grab().copy(kAddPptPicture)) > 20; }
    // Whether Add PPT comes to be offered (or, with `offered` false, withdrawn) in time.
    bool waitForAddPpt(bool offered) const {
        return tvtest::waitUntil([&] { return addPptOffered() == offered; }, kHangMs);
    }
    // Whether the tree comes to highlight a row that `where` accepts (or, with no `where`, none)
    // in time; that row (or none) in the end.
    std::optional<int> waitForTreeHighlight(const std::function<bool(int)>& where) const {
        std::optional<int> row;
        tvtest::waitUntil(
            [&] {
                row = selectedTreeRow(main);
                return where ? row && where(*row) : !row;
            },
            kHangMs);
        return row;
    }
    // The show's first slot draws the thumbnail file the show made and the please-wait window
    // has gone: the program has done with the show's change and takes input again.
    bool waitForShowDrawn() const {
        return tvtest::waitUntil(
            [&] {
                const QImage file = QImage(showPicture(1)).convertToFormat(QImage::Format_RGB32);
                return !file.isNull() && tvtest::meanDifference(grab().copy(showSlot(1)), file) < 6 &&
                       !windowShown("Please Wait");
            },
            kHangMs);
    }
    QString showPicture(int k) const { return appDir + QString("/thumbnails/custom/thumbnail%1.jpg").arg(k); }

    // The show's first slot shows the slide's picture as the show makes it: the thumbnail file is
    // at the show's size, the slot shows that file, and it looks as it did when the slide was
    // first added.
    void expectShowPicture(const QImage& added, const char* when) {
        QImage onScreen;
        const QImage file = QImage(showPicture(1)).convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(file.size(), tvtest::kShowSlotSize) << when;
        tvtest::waitUntil(
            [&] {
                onScreen = grab().copy(showSlot(1));
                return tvtest::meanDifference(onScreen, file) < 6;
            },
            kHangMs);
        EXPECT_LT(tvtest::meanDifference(onScreen, file), 6) << when << ": the slot does not show the show's picture";
        EXPECT_LT(tvtest::meanDifference(onScreen, added), 3) << when << ": the slide looks otherwise than when it was added";
    }

    // The first deck of the tree opened into the bank by keyboard (its row is highlighted then),
    // and its first slide dragged into the show.
    void addFirstSlideToShow() {
        ASSERT_TRUE(openFirstTreeItem(main));
        const QStringList made = QDir(decks).entryList({"*.ppt"}, QDir::Files, QDir::Name);
        ASSERT_FALSE(made.isEmpty());
        ASSERT_TRUE(tvtest::waitUntil([&] { return QFileInfo::exists(decks + "/" + made.first() + ".kvg"); }, kHangMs));
        ASSERT_TRUE(waitForBankSlides(main)) << "the bank does not show the deck's slides";
        EXPECT_TRUE(waitForTreeHighlight([](int) { return true; }).has_value()) << "the opened deck's row is not highlighted";

        const QSize size = windowSize(main);
        const int bx = size.width() * 375 / 1000, by = size.height() * 214 / 1000;
        const int sx = size.width() * 19 / 100, sy = size.height() * 855 / 1000;
        ASSERT_TRUE(dragBankSlide(main, {bx, by}, {sx, sy}));
        ASSERT_TRUE(tvtest::waitUntil([&] { return QFileInfo::exists(showPicture(1)); }, kHangMs))
            << "the slide did not reach the show";
        ASSERT_TRUE(waitForShowDrawn()) << "the show does not draw the slide's picture";
    }

    QString decks;
    tvtest::ProgramProcess process;
    std::uint64_t main = 0;
};

TEST_F(FileProgram, TheShowsPicturesAndTheTreeFollowASavedShowThroughNewOpenAndARebuild) {
    startProgram();
    if (HasFatalFailure()) return;
    const QString id = QString::number(main);

    addFirstSlideToShow();
    if (HasFatalFailure()) return;
    const QImage added = grab().copy(showSlot(1));
    keepShot("file-added.png");
    expectShowPicture(added, "added");

    // File > Save As: no protection, a name typed in the dialog.
    ASSERT_TRUE(menuCommand(main, "alt+f", {"a"})) << "File > Save As could not be chosen";
    if (HasFatalFailure()) return;
    const QString kvp = appDir + "/library/kept.kvp";
    ASSERT_TRUE(saveAsUnprotected(kvp)) << "nothing was saved";
    const auto header = tv::readPresentationHeader(kvp);
    ASSERT_TRUE(header.has_value());
    EXPECT_EQ(header->header.slideCount, 1);
    // The save is over once its dialogs and the please-wait window have gone and the main window
    // has the keys again.
    ASSERT_TRUE(tvtest::waitUntil([&] { return !windowShown("Please Wait") && !windowShown("Save Custom Presentation"); },
                                  kHangMs));
    ASSERT_TRUE(waitForFocus(main));
    ASSERT_TRUE(waitForControls(main));

    // File > New empties the show and the bank: the tree highlights no item of the bank's.
    ASSERT_TRUE(xdotool({"key", "--window", id, "ctrl+n"}));
    EXPECT_TRUE(tvtest::waitUntil([&] { return !QFileInfo::exists(showPicture(1)); }, kHangMs)) << "the show was not emptied";
    EXPECT_FALSE(waitForTreeHighlight({}).has_value()) << "the tree still highlights the deck the bank let go of";
    EXPECT_TRUE(waitForAddPpt(false)) << "Add PPT is offered with no folder highlighted";
    keepShot("file-new.png");

    // Closed: the show is saved, so nothing is asked.
    ASSERT_TRUE(closeWindow(main));
    ASSERT_TRUE(process->waitForFinished(kHangMs));
    EXPECT_EQ(process->exitCode(), 0);

    // Started again, the deck opened, then File > Open brings the show back: the bank is
    // emptied and the tree lets go of the deck's row; the show's picture is as when it was added.
    startProgram();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(openFirstTreeItem(main));
    ASSERT_TRUE(waitForBankSlides(main)) << "the bank does not show the deck's slides";
    ASSERT_TRUE(waitForTreeHighlight([](int) { return true; }).has_value()) << "the opened deck's row is not highlighted";
    // The opening has ended once the toolbar is drawn enabled again: the window takes its keys.
    ASSERT_TRUE(waitForKeys(main));
    ASSERT_TRUE(xdotool({"key", "ctrl+o"}));
    const std::uint64_t openDialog = waitForWindow("Open Custom Presentation", kHangMs);
    ASSERT_NE(openDialog, 0u) << "Ctrl+O given to the window showing the deck's slides was lost";
    ASSERT_TRUE(typeIntoFileDialog(openDialog, kvp));
    ASSERT_TRUE(tvtest::waitUntil([&] { return QFileInfo::exists(showPicture(1)); }, kHangMs))
        << "the show was not opened again";
    ASSERT_TRUE(waitForShowDrawn()) << "the opened show does not draw its slide";
    EXPECT_FALSE(QFileInfo::exists(showPicture(2)));
    EXPECT_FALSE(waitForTreeHighlight({}).has_value()) << "the tree still highlights the deck the bank let go of";
    keepShot("file-opened.png");
    expectShowPicture(added, "opened");

    // The office goes: the next opening of the deck finds it lost, and the show is rebuilt from
    // its file with its pictures made again; the bank shows nothing, nor does the tree.
    const QList<qint64> office = officeProcessesUnder(appDir);
    ASSERT_FALSE(office.isEmpty()) << "no office runs for the program";
    const QDateTime before = QFileInfo(showPicture(1)).lastModified();
    for (const qint64 pid : office) ::kill(pid_t(pid), SIGKILL);
    ASSERT_TRUE(tvtest::waitUntil([&] { return !officeRunsUnder(appDir); }, kHangMs)) << "the office outlived its kill";
    ASSERT_TRUE(openFirstTreeItem(main));
    ASSERT_TRUE(answer("CUSTOM PRESENTATION FAILED", "Return")) << "the lost office was not noticed";  // Yes
    ASSERT_TRUE(answer("CUSTOM PRESENTATION REBUILT", "Return"));
    EXPECT_TRUE(tvtest::waitUntil([&] { return !windowShown("CUSTOM PRESENTATION REBUILT"); }, kHangMs));
    EXPECT_TRUE(tvtest::waitUntil([&] { return QFileInfo(showPicture(1)).lastModified() != before; }, kHangMs))
        << "the show's picture was not made again";
    ASSERT_TRUE(waitForShowDrawn()) << "the rebuilt show does not draw its slide";
    EXPECT_FALSE(waitForTreeHighlight({}).has_value()) << "the tree highlights a deck the emptied bank does not show";
    keepShot("file-rebuilt.png");
    expectShowPicture(added, "rebuilt");

    // The rebuilt show was never saved: closing asks, and No lets the program end.
    ASSERT_TRUE(closeWindow(main));
    ASSERT_TRUE(answer("Save Current Presentation", "n"));
    ASSERT_TRUE(process->waitForFinished(kHangMs));
    EXPECT_EQ(process->exitCode(), 0);
}

// The question at the close of an unsaved show must be answered: Esc and the window manager's
// close of the question leave it up, the program running and the show as it was; only No ends
// the program without saving.
TEST_F(FileProgram, TheSaveQuestionAtTheCloseIsNotAnsweredByEscOrItsCloseButton) {
    startProgram();
    if (HasFatalFailure()) return;
    addFirstSlideToShow();
    if (HasFatalFailure()) return;
    const QImage before = grab().copy(showSlot(1));

    const QString title = "Save Current Presentation";
    ASSERT_TRUE(closeWindow(main));
    const std::uint64_t question = waitForWindow(title, kHangMs);
    ASSERT_NE(question, 0u) << "closing an unsaved show asked nothing";
    ASSERT_TRUE(waitForFocus(question));
    keepScreen("exit-question");
    // Whether the question is still up once the program has taken what came before: the program
    // takes its input in order, so the question's reaction to a later key (Tab, which moves the
    // focus to its next button and draws it there) shows that it has taken those and kept it.
    const auto questionKept = [&] {
        const auto up = [&] { return waitForWindow(title, 0) == question; };
        tvtest::waitUntil([&] { return !up() || waitForFocus(question, 0); }, kHangMs);
        if (!up() || !waitForFocus(question, 0)) return false;
        const QImage before = windowPicture(question);
        if (before.isNull() || !xdotool({"key", "Tab"})) return false;
        tvtest::waitUntil(
            [&] {
                const QImage now = windowPicture(question);
                return now.isNull() || now != before;
            },
            kHangMs);
        return up() && windowPicture(question) != before;
    };
    ASSERT_TRUE(xdotool({"key", "Escape"}));
    EXPECT_TRUE(questionKept()) << "Esc took the question away";
    EXPECT_TRUE(!process->waitForFinished(0) && process->state() == QProcess::Running) << "Esc ended the program without saving";
    ASSERT_TRUE(closeWindow(question));
    EXPECT_TRUE(questionKept()) << "the window manager's close took the question away";
    EXPECT_TRUE(!process->waitForFinished(0) && process->state() == QProcess::Running) << "the question's close ended the program without saving";
    keepScreen("exit-question-kept");

    // No is still the user's to give: the program ends, the show having been there until then.
    EXPECT_TRUE(QFileInfo::exists(showPicture(1))) << "the show was let go while the question was up";
    EXPECT_LT(tvtest::meanDifference(grab().copy(showSlot(1)), before), 3) << "the show's slot changed";
    ASSERT_TRUE(answer(title, "n"));
    ASSERT_TRUE(process->waitForFinished(kHangMs));
    EXPECT_EQ(process->exitCode(), 0);
}

// A New Folder and a Delete in the tree leave a folder highlighted: the Add buttons are offered
// for it at once, with no click on it first.
TEST_F(FileProgram, TheAddButtonsFollowTheFolderANewFolderOrADeleteLeavesHighlighted) {
    startProgram();
    if (HasFatalFailure()) return;
    ASSERT_FALSE(addPptOffered()) << "Add PPT is offered before a folder is chosen";

    // The folder's pop-up menu, its first entry: New Folder, named at once.
    ASSERT_TRUE(clickAt(main, kTreeFirstFolder, "3"));
    ASSERT_TRUE(waitForMenu()) << "the folder's pop-up menu did not open";
    ASSERT_TRUE(xdotool({"key", "--delay", "150", "Down", "Return"}));
    const std::uint64_t naming = waitForWindow("New Folder", kHangMs);
    ASSERT_NE(naming, 0u);
    ASSERT_TRUE(typeInto(naming, "Talks"));
    ASSERT_TRUE(xdotool({"key", "Return"}));
    ASSERT_TRUE(tvtest::waitUntil([&] { return QFileInfo(decks + "/Talks").isDir(); }, kHangMs)) << "no folder was made";
    EXPECT_TRUE(tvtest::waitUntil([&] { return !windowShown("New Folder"); }, kHangMs));
    // The new folder's row comes below its parent's (whose row the pop-up menu's click highlights).
    const std::optional<int> talks = waitForTreeHighlight([](int row) { return row > kTreeFirstFolder.y() + 6; });
    ASSERT_TRUE(talks.has_value()) << "the new folder is not highlighted";
    EXPECT_GT(*talks, kTreeFirstFolder.y() + 6) << "the highlight is not on the new folder below its parent";
    EXPECT_TRUE(waitForAddPpt(true)) << "the new folder is highlighted and Add PPT is not offered";
    keepShot("tree-new-folder.png");

    // Its own pop-up menu, Delete (the third entry from the end), Yes: its parent is highlighted.
    ASSERT_TRUE(clickAt(main, {kTreeFirstFolder.x() + 20, *talks}, "3"));
    ASSERT_TRUE(waitForMenu()) << "the new folder's pop-up menu did not open";
    ASSERT_TRUE(xdotool({"key", "--delay", "150", "Up", "Up", "Up", "Return"}));
    ASSERT_TRUE(answer("DELETE", "Return"));
    ASSERT_TRUE(tvtest::waitUntil([&] { return !QFileInfo::exists(decks + "/Talks"); }, kHangMs)) << "the folder stayed";
    const std::optional<int> parent =
        waitForTreeHighlight([](int row) { return std::abs(row - kTreeFirstFolder.y()) < 6; });
    ASSERT_TRUE(parent.has_value()) << "no folder is highlighted after the delete";
    EXPECT_LT(std::abs(*parent - kTreeFirstFolder.y()), 6) << "the highlight is not on the deleted folder's parent";
    EXPECT_TRUE(waitForAddPpt(true)) << "the parent is highlighted and Add PPT is not offered";
    keepShot("tree-deleted.png");

    ASSERT_TRUE(closeWindow(main));
    ASSERT_TRUE(process->waitForFinished(kHangMs));
    EXPECT_EQ(process->exitCode(), 0);
}

}  // namespace
