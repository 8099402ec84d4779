// Saving, mailing and editing the show in the running program, as a user does it on a desktop
// with a window manager (openbox), which maximizes the main window: the mail commands do not wait
// for the mail program (Save As answers at once), and one that answers late is told when it fails
// and not when it succeeds; the save dialog's name takes
// the extension of the type on screen; a show from a plain file that now has groups is mailed,
// and saved at the end, through "FILE CHANGE" and the save dialog, as a custom file; Edit Slide
// closed without a change leaves nothing to save; a slide deleted in the office window's slide
// pane leaves the show in step with its file; the save question at the end offers the show's own
// file; after slides were deleted and added in the office window, a rebuild brings every slide
// back as itself, also for slides of decks of another page size dragged from the bank with a
// title changed, a slide added and one deleted, and a deck changed meanwhile has its slides named
// and left out; Edit Slide right after File > Open asks nothing; a bank that shows the show's
// file follows a slide deleted from it; and Edit Slide of a show whose file was moved away says
// that the file is missing.
//
// Set TV_SCREENSHOTS to a folder to keep the screen at the dialogs and the office window.
#include "document/kvp_file.h"
#include "support/program_fixture.h"
#include "support/standin_mail.h"
#include "support/test_util.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <functional>

namespace {

// The maximized main window on the 1280 x 900 screen, and places in it.
const QSize kMaximized(1280, 881);
const QPoint kSaveAs(129, 49), kEmail(187, 49), kTree(150, 420);
// Show slots 1 to 6 of the first row.
QPoint showSlot(int slot) { return {62 + 74 * (slot - 1), 708}; }
// The purple of a numbered slide's bar, in a picture of a show slot, above the band at its
// foot: the bar's height, and so the slide's number, as pixels. The lock picture in the top
// right corner is green and grey, the text black.
int barPixels(const QImage& slot) {
    int count = 0;
    for (int y = 0; y < slot.height() - 8; ++y)
        for (int x = 0; x < slot.width(); ++x) {
            const QRgb p = slot.pixel(x, y);
            if (qBlue(p) > 100 && qBlue(p) > qRed(p) + 40 && qBlue(p) > qGreen(p) + 40) ++count;
        }
    return count;
}

// Bank slot `slot` of the first page: five to a row.
QPoint bankSlot(int slot) { return {473 + 163 * ((slot - 1) % 5), 188 + 128 * ((slot - 1) / 5)}; }
// The show's page: slots in a row, and the rows' distance.
constexpr int kShowSlotsPerRow = 16, kShowRowPitch = 58;
// Slide 4 in the office window's slide pane, the office window in the main window's place; the
// slides of the pane are 94 pixels apart.
const QPoint kPaneSlide4(87, 413);
QPoint paneSlide(int slide) { return kPaneSlide4 + QPoint(0, 94 * (slide - 4)); }

class SaveMailEditProgram : public tvtest::OnDesktop<tvtest::XServer, tvtest::ProgramSuite, 1280, 900> {
protected:
    void SetUp() override {
        OnDesktop::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(makeLongDeckLibrary({{"Six.ppt", 6}}));
        decks = longDecksFolder();
    }

    // The program started, its main window maximized by the window manager.
    std::uint64_t startMaximized(tvtest::ProgramProcess& p) {
        p = start();
        const std::uint64_t main = waitForWindow(tvtest::kMainWindowTitle);
        if (main && !tvtest::waitUntil([&] { return windowSize(main) == kMaximized; }, 15000)) return 0;
        QThread::msleep(1000);
        return main;
    }
    // File > Open of `path` (Ctrl+O, the name typed): its slides become the show.
    bool openShow(std::uint64_t main, const QString& path) {
        QFile::remove(appDir + "/thumbnails/custom/thumbnail1.jpg");
        if (!clickAt(main, kTree) || !xdotool({"key", "ctrl+o"})) return false;
        const std::uint64_t dialog = waitForWindow("Open Custom Presentation", 15000);
        if (!dialog || !typeIntoFileDialog(dialog, path)) return false;
        const bool opened =
            tvtest::waitUntil([&] { return QFileInfo::exists(appDir + "/thumbnails/custom/thumbnail1.jpg"); }, 30000);
        QThread::msleep(1500);
        return opened;
    }
    // `keys` typed into the window titled `title` once it has the focus.
    bool answer(const QString& title, const QString& keys) {
        const std::uint64_t box = waitForWindow(title, 30000);
        if (!box || !waitForFocus(box)) return false;
        QThread::msleep(300);
        return xdotool(QStringList{"key", "--delay", "150"} + keys.split(' '));
    }
    // Show slots `first`..`last` selected (a click, a Shift+click) and grouped (Ctrl+G).
    bool group(std::uint64_t main, int first, int last) {
        if (!clickAt(main, showSlot(first))) return false;
        QThread::msleep(300);
        if (!xdotool({"keydown", "shift"}) || !clickAt(main, showSlot(last)) || !xdotool({"keyup", "shift"})) return false;
        QThread::msleep(300);
        if (!xdotool({"key", "ctrl+g"})) return false;
        QThread::msleep(500);
        return true;
    }
    // Edit Slide from the show slot's pop-up menu (second entry from its end); the office window.
    std::uint64_t editSlide(std::uint64_t main, int slot) {
        if (!clickAt(main, showSlot(slot), "3")) return 0;
        QThread::msleep(600);
        if (!xdotool({"key", "--delay", "150", "Up", "Up", "Return"})) return 0;
        const std::uint64_t editor = waitForWindow("Edit Slide", 90000);
        // The office draws its window and loads the slides into its pane.
        QThread::msleep(3000);
        return editor;
    }
    // The program closed with no question in the way; where it stays, the screen is kept as
    // `shot` and the failure says whether it asks to save.
    void closeAskingNothing(std::uint64_t main, tvtest::ProgramProcess& p, const QString& shot) {
        ASSERT_TRUE(closeWindow(main));
        const bool closed = p->waitForFinished(30000);
        if (!closed) keepScreen(shot);
        ASSERT_TRUE(closed) << "the program did not close; asked: "
                            << (windowShown("Save Current Presentation") ? "Save Current Presentation" : "nothing");
    }
    // The program closed, No to saving the show when it asks.
    void closeDecliningSave(std::uint64_t main, tvtest::ProgramProcess& p) {
        ASSERT_TRUE(closeWindow(main));
        if (waitForWindow("Save Current Presentation", 10000)) {
            ASSERT_TRUE(answer("Save Current Presentation", "n"));
        }
        ASSERT_TRUE(p->waitForFinished(60000)) << "the program did not close";
    }
    bool closeEditor(std::uint64_t editor) {
        return closeWindow(editor) && tvtest::waitUntil([&] { return !windowShown("Edit Slide"); }, 30000);
    }
    // How light the middle of show slot `slot` is (0 dark .. 255 white): a slide's picture, or an
    // empty slot.
    int slotLightness(std::uint64_t main, int slot) const {
        const QImage area = windowPicture(main, QRect(showSlot(slot) - QPoint(15, 10), QSize(30, 20)));
        if (area.isNull()) return -1;
        qint64 sum = 0;
        for (int y = 0; y < area.height(); ++y)
            for (int x = 0; x < area.width(); ++x) sum += qGray(area.pixel(x, y));
        return int(sum / (area.width() * area.height()));
    }

    // How light the middle of bank slot `slot` is.
    int bankLightness(std::uint64_t main, int slot) const {
        const QImage area = windowPicture(main, QRect(bankSlot(slot) - QPoint(15, 10), QSize(30, 20)));
        if (area.isNull()) return -1;
        qint64 sum = 0;
        for (int y = 0; y < area.height(); ++y)
            for (int x = 0; x < area.width(); ++x) sum += qGray(area.pixel(x, y));
        return int(sum / (area.width() * area.height()));
    }

    // The picture of show slot `slot`, wherever on the show's page it stands.
    QImage slotPicture(std::uint64_t main, int slot) const {
        const int perRow = kShowSlotsPerRow;
        const QPoint middle = showSlot(1) + QPoint(74 * ((slot - 1) % perRow), kShowRowPitch * ((slot - 1) / perRow));
        return windowPicture(main, QRect(middle - QPoint(33, 25), QSize(66, 50)));
    }

    // The library tree's item `n` (from 1) of its first folder opened into the bank; whether its
    // thumbnail sheet `sheet` came in time.
    bool openTreeItem(std::uint64_t main, int n, const QString& sheet) {
        // "+" unfolds the folder, also one unfolded already (where Right would step into it).
        QStringList keys{"key", "--delay", "150", "Home", "Down", "plus"};
        for (int i = 0; i < n; ++i) keys << "Down";
        keys << "Return";
        if (!clickAt(main, kTree) || !xdotool(keys)) return false;
        if (!tvtest::waitUntil([&] { return QFileInfo::exists(sheet); }, 60000)) return false;
        QThread::msleep(1500);
        return true;
    }
    // Bank slots `first`..`last` selected (a click, a Shift+click) and dragged onto show slot
    // `slot`; whether the show's thumbnail `thumbnail` came in time. `hint`: the drop asks whether
    // to take the item's template (No).
    bool dropBankSlides(std::uint64_t main, int first, int last, int slot, int thumbnail, bool hint) {
        if (!clickAt(main, bankSlot(first))) return false;
        QThread::msleep(300);
        if (!xdotool({"keydown", "shift"}) || !clickAt(main, bankSlot(last)) || !xdotool({"keyup", "shift"}))
            return false;
        QThread::msleep(300);
        if (!drag(main, bankSlot(first), showSlot(slot), 120)) return false;
        if (hint && !answer("HINT", "n")) return false;
        const QString made = appDir + QString("/thumbnails/custom/thumbnail%1.jpg").arg(thumbnail);
        if (!tvtest::waitUntil([&] { return QFileInfo::exists(made); }, 60000)) return false;
        QThread::msleep(1500);
        return true;
    }
    // In the office window, at the slide it shows: its title (the first placeholder) written
    // anew as `title`, and read back.
    bool retitle(std::uint64_t editor, const QString& title) {
        if (!xdotool({"key", "--delay", "300", "Tab", "Return"})) return false;
        if (!typeInto(editor, title)) return false;
        if (!xdotool({"key", "--delay", "300", "Escape", "Escape"})) return false;
        QThread::msleep(800);
        return true;
    }
    // In the office window: slide `slide` chosen in its slide pane (the screen kept as `shot`)
    // and deleted.
    bool deletePaneSlide(std::uint64_t editor, int slide, const QString& shot) {
        if (!clickAt(editor, paneSlide(slide))) return false;
        QThread::msleep(500);
        keepScreen(shot);
        if (!xdotool({"key", "Delete"})) return false;
        QThread::msleep(1000);
        return true;
    }
    // In the office window: a new slide after the one it shows (Ctrl+M), titled `title`.
    bool addSlideTitled(std::uint64_t editor, const QString& title) {
        if (!xdotool({"key", "ctrl+m"})) return false;
        QThread::msleep(1500);
        return retitle(editor, title);
    }
    // Two decks in the Decks folder, Alpha (six slides on LibreOffice's own 28 x 21 cm page) and
    // Beta (five of the show's page); the program started maximized with Alpha opened into the bank.
    void startWithAlphaInTheBank(tvtest::ProgramProcess& p, std::uint64_t& main) {
        ASSERT_TRUE(makeLongDeck(decks + "/Alpha.ppt", 6, "28x21"));
        ASSERT_TRUE(makeLongDeck(decks + "/Beta.ppt", 5));
        main = startMaximized(p);
        ASSERT_NE(main, 0u) << "the main window did not come up maximized";
        ASSERT_TRUE(openTreeItem(main, 1, decks + "/Alpha.ppt.kvg")) << "Alpha.ppt was not opened into the bank";
    }
    // The office dies; a click on a library item meets the loss, and Yes rebuilds the show. The
    // title of the report, as it showed, once it is answered; empty when none came.
    QString killOfficeAndRebuild(std::uint64_t main, const QString& shot) {
        const QList<qint64> offices = officeProcessesUnder(appDir);
        if (offices.isEmpty()) return {};
        for (qint64 pid : offices) ::kill(pid_t(pid), SIGKILL);
        if (!tvtest::waitUntil([&] { return !officeRunsUnder(appDir); }, 10000)) return {};
        if (!openFirstTreeItem(main) || !answer("CUSTOM PRESENTATION FAILED", "y")) return {};
        QString title;
        tvtest::waitUntil(
            [&] {
                for (const char* t : {"CUSTOM PRESENTATION REBUILT", "CUSTOM PRESENTATION PARTIALLY REBUILT",
                                      "CUSTOM PRESENTATION NOT REBUILT"})
                    if (windowShown(t)) title = t;
                return !title.isEmpty();
            },
            120000);
        keepScreen(shot);
        if (title.isEmpty() || !answer(title, "Return")) return {};
        QThread::msleep(2500);
        return title;
    }

    // Both mail commands, E-Mail (the toolbar's button) and Help > Send Tessavue to a Friend, with
    // a mail program held at work (as xdg-email looking through its handlers on a busy machine with
    // no mail program set up) until both were pressed: the program does not wait for it, so
    // Save As answers the first click right after E-Mail; when the mail program then fails, each
    // command's mail gets the program's message; when it succeeds, neither gets any. The second
    // command is pressed while the first one's mail program is still at work. The show holds
    // Six.ppt.
    void lateMailAnswers(std::uint64_t main, tvtest::StandInMail& mail) {
        const QString noMail = QStringLiteral("MAIL PROGRAM NOT FOUND");
        struct Road {
            const char* what;
            std::function<bool()> press;
            QString subject;
        };
        const Road roads[] = {
            {"E-Mail", [&] { return clickAt(main, kEmail); }, QStringLiteral("Tessavue Custom Presentation - Six.ppt")},
            {"Send Tessavue to a Friend",
             [&] {
                 // The Help menu's second entry, after Help Topics.
                 const bool opened = xdotool({"key", "--window", QString::number(main), "alt+h"});
                 QThread::msleep(500);
                 keepScreen("late-mail-help-menu");
                 return opened && xdotool({"key", "--delay", "200", "Down", "Return"});
             },
             QStringLiteral("Slide presentation software")},
        };
        struct Answer {
            const char* what;
            int status;
            bool told;
        };
        for (const Answer a : {Answer{"fails", 3, true}, Answer{"succeeds", 0, false}}) {
            SCOPED_TRACE(a.what);
            mail.behave(a.status, 0);
            mail.hold();
            const int before = mail.calls();
            for (const Road& road : roads) {
                SCOPED_TRACE(road.what);
                const int calls = mail.calls();
                ASSERT_TRUE(road.press());
                // The show is over 500 K: E-Mail asks first.
                ASSERT_TRUE(tvtest::waitUntil([&] { return mail.calls() > calls || windowShown("Large EMail"); }, 30000));
                if (windowShown("Large EMail")) {
                    ASSERT_TRUE(answer("Large EMail", "y"));
                }
                ASSERT_TRUE(tvtest::waitUntil([&] { return mail.calls() > calls; }, 30000)) << "no mail was made";
                EXPECT_TRUE(mail.value("--subject").startsWith(road.subject)) << mail.value("--subject").toStdString();
                if (road.subject.startsWith("Tessavue")) {
                    // The mail program is still at work, and the program is free: one click on
                    // Save As opens its question (Esc cancels it).
                    ASSERT_TRUE(clickAt(main, kSaveAs));
                    const std::uint64_t question = waitForWindow("PASSWORD PROTECTION", 15000);
                    keepScreen("late-mail-save-as");
                    ASSERT_NE(question, 0u) << "a click on Save As right after E-Mail was dropped";
                    ASSERT_TRUE(answer("PASSWORD PROTECTION", "Escape"));
                    ASSERT_TRUE(tvtest::waitUntil([&] { return !windowShown("PASSWORD PROTECTION"); }, 15000));
                }
            }
            // Nothing is told while the mail programs are at work.
            EXPECT_EQ(mail.ended(), before);
            EXPECT_FALSE(windowShown(noMail)) << "told before the mail program answered";
            mail.release();
            ASSERT_TRUE(tvtest::waitUntil([&] { return mail.ended() == before + 2; }, 30000));
            if (a.told) {
                // One message for each command.
                for (int k = 1; k <= 2; ++k) {
                    const std::uint64_t box = waitForWindow(noMail, 15000);
                    keepScreen(QString("late-mail-failure-%1").arg(k));
                    ASSERT_NE(box, 0u) << "message " << k << " did not come";
                    ASSERT_TRUE(waitForFocus(box));
                    ASSERT_TRUE(xdotool({"key", "Return"}));
                    ASSERT_TRUE(tvtest::waitUntil([&] { return waitForWindow(noMail, 0) != box; }, 10000));
                }
            }
            QThread::msleep(2000);
            EXPECT_FALSE(windowShown(noMail)) << "a message more than the failures";
            keepScreen(QString("late-mail-%1").arg(a.what));
        }
    }

    QString decks;
};

TEST_F(SaveMailEditProgram, LateMailAnswersAreToldRightSaveAsTakesTheTypeOnScreenAndAPlainShowWithGroupsIsMailedAsACustomFile) {
    tvtest::StandInMail mail;  // first on the program's PATH
    tvtest::ProgramProcess p;
    const std::uint64_t main = startMaximized(p);
    ASSERT_NE(main, 0u) << "the main window did not come up maximized";
    ASSERT_TRUE(openShow(main, decks + "/Six.ppt"));
    ASSERT_NO_FATAL_FAILURE(lateMailAnswers(main, mail));
    mail.behave(0, 0);  // from here on the mail program answers at once

    // Save As, no protection: the plain type is on screen, and a bare name gets its extension.
    ASSERT_TRUE(clickAt(main, kSaveAs));
    ASSERT_TRUE(answer("PASSWORD PROTECTION", "n"));
    const std::uint64_t plainDialog = waitForWindow("Save Custom Presentation", 30000);
    ASSERT_NE(plainDialog, 0u);
    ASSERT_TRUE(waitForFocus(plainDialog));
    keepScreen("save-as-plain-type");
    ASSERT_TRUE(typeIntoFileDialog(plainDialog, "plain1"));
    ASSERT_TRUE(tvtest::waitUntil([&] { return QFileInfo::exists(decks + "/plain1.ppt"); }, 30000))
        << "no plain1.ppt; the folder holds: " << QDir(decks).entryList(QDir::Files).join(", ").toStdString();
    EXPECT_FALSE(QFileInfo::exists(decks + "/plain1.kvp"));

    // Again, the type changed to the custom one (Tab to it, Down) and the proposed name kept.
    QThread::msleep(1000);
    ASSERT_TRUE(clickAt(main, kSaveAs));
    ASSERT_TRUE(answer("PASSWORD PROTECTION", "n"));
    ASSERT_TRUE(answer("Save Custom Presentation", "Tab Down"));
    keepScreen("save-as-custom-type");
    ASSERT_TRUE(xdotool({"key", "--delay", "150", "shift+Tab", "Return"}));
    ASSERT_TRUE(tvtest::waitUntil([&] { return QFileInfo::exists(decks + "/Presentation title.kvp"); }, 30000))
        << "the folder holds: " << QDir(decks).entryList(QDir::Files).join(", ").toStdString();
    EXPECT_FALSE(QFileInfo::exists(decks + "/Presentation title.ppt"));
    QThread::msleep(1000);

    // The plain file opened again and two of its slides grouped: mailing it first says the file
    // must change, then saves it through the save dialog; the mail carries the custom file.
    ASSERT_TRUE(openShow(main, decks + "/plain1.ppt"));
    ASSERT_TRUE(group(main, 1, 2));
    const int mailsBefore = mail.calls();
    ASSERT_TRUE(clickAt(main, kEmail));
    ASSERT_TRUE(answer("FILE CHANGE", "Return"));
    ASSERT_TRUE(answer("PASSWORD PROTECTION", "n"));
    const std::uint64_t mailDialog = waitForWindow("Save Custom Presentation", 30000);
    ASSERT_NE(mailDialog, 0u);
    ASSERT_TRUE(waitForFocus(mailDialog));
    keepScreen("mail-save-dialog");
    ASSERT_TRUE(typeIntoFileDialog(mailDialog, "mailed"));
    // A deck of this size is asked about first.
    if (waitForWindow("Large EMail", 10000)) {
        ASSERT_TRUE(answer("Large EMail", "y"));
    }
    ASSERT_TRUE(tvtest::waitUntil([&] { return mail.calls() > mailsBefore; }, 30000)) << "no mail was made";
    EXPECT_EQ(mail.attachments(), QStringList{decks + "/mailed.kvp"});
    const auto header = tv::readPresentationHeader(decks + "/mailed.kvp");
    ASSERT_TRUE(header);
    EXPECT_EQ(header->header.groupCount, 1);
    EXPECT_EQ(header->header.slideCount, 6);

    // The plain file once more, two slides grouped, and the program closed: Yes to the question
    // does not save the plain file in place, which would lose the group, but says the file must
    // change and saves through the save dialog.
    QThread::msleep(1000);
    ASSERT_TRUE(openShow(main, decks + "/plain1.ppt"));
    const QByteArray plain = tvtest::readAll(decks + "/plain1.ppt");
    ASSERT_TRUE(group(main, 3, 4));
    ASSERT_TRUE(closeWindow(main));
    ASSERT_TRUE(answer("Save Current Presentation", "y"));
    ASSERT_TRUE(answer("FILE CHANGE", "Return"));
    ASSERT_TRUE(answer("PASSWORD PROTECTION", "n"));
    const std::uint64_t closingDialog = waitForWindow("Save Custom Presentation", 30000);
    ASSERT_NE(closingDialog, 0u);
    ASSERT_TRUE(typeIntoFileDialog(closingDialog, "closing"));
    ASSERT_TRUE(p->waitForFinished(60000)) << "the program did not close";
    const auto closing = tv::readPresentationHeader(decks + "/closing.kvp");
    ASSERT_TRUE(closing) << "no closing.kvp";
    EXPECT_EQ(closing->header.groupCount, 1);
    EXPECT_TRUE(tvtest::readAll(decks + "/plain1.ppt") == plain) << "the plain file was written";
}

TEST_F(SaveMailEditProgram, EditSlideLeavesTheShowInStepWithItsFileAndTheSaveQuestionOffersThatFile) {
    const QString kvp = decks + "/talk.kvp";
    {
        // A custom file of the six slides, slides 2 to 4 a group; Edit Slide closed as it opened:
        // nothing to save, so closing the program asks nothing.
        tvtest::ProgramProcess p;
        const std::uint64_t main = startMaximized(p);
        ASSERT_NE(main, 0u) << "the main window did not come up maximized";
        ASSERT_TRUE(openShow(main, decks + "/Six.ppt"));
        ASSERT_TRUE(group(main, 2, 4));
        ASSERT_TRUE(clickAt(main, kSaveAs));
        ASSERT_TRUE(saveAsUnprotected(kvp)) << "nothing was saved";
        QThread::msleep(1000);
        const std::uint64_t editor = editSlide(main, 2);
        ASSERT_NE(editor, 0u) << "no office window called \"Edit Slide\"";
        ASSERT_TRUE(closeEditor(editor));
        QThread::msleep(1000);
        ASSERT_NO_FATAL_FAILURE(closeAskingNothing(main, p, "edit-unchanged-close"));
    }

    // The file opened again; slide 4 deleted in the office window's slide pane.
    tvtest::ProgramProcess p;
    const std::uint64_t main = startMaximized(p);
    ASSERT_NE(main, 0u);
    ASSERT_TRUE(openShow(main, kvp));
    const int sixthBefore = slotLightness(main, 6);
    const std::uint64_t editor = editSlide(main, 2);
    ASSERT_NE(editor, 0u) << "no office window called \"Edit Slide\"";
    ASSERT_TRUE(clickAt(editor, kPaneSlide4));
    QThread::msleep(500);
    keepScreen("edit-slide-4-chosen");
    ASSERT_TRUE(xdotool({"key", "Delete"}));
    QThread::msleep(1000);
    ASSERT_TRUE(closeEditor(editor));
    QThread::msleep(2000);
    keepScreen("edit-slide-4-deleted");
    // The show no longer draws a sixth slide.
    EXPECT_GT(sixthBefore, 150) << "the sixth slot showed no slide before";
    EXPECT_LT(slotLightness(main, 6), 100) << "the show still draws six slides";

    // Closing asks; Yes offers the show's own file, in its folder: Return, and Yes to the
    // overwrite question.
    ASSERT_TRUE(closeWindow(main));
    ASSERT_TRUE(answer("Save Current Presentation", "y"));
    ASSERT_TRUE(answer("PASSWORD PROTECTION", "n"));
    ASSERT_TRUE(waitForWindow("Save Custom Presentation", 15000));
    keepScreen("save-question-dialog");
    ASSERT_TRUE(answer("Save Custom Presentation", "Return"));
    ASSERT_TRUE(answer("FILE EXISTS", "y"));
    ASSERT_TRUE(p->waitForFinished(60000)) << "the program did not close";
    EXPECT_FALSE(QFileInfo::exists(decks + "/Presentation title.kvp"));

    // The file holds five slides and the group within them: slides 2 and 3.
    const QByteArray bytes = tvtest::readAll(kvp);
    const auto block = tv::parseRecordBlock(bytes);
    ASSERT_TRUE(block);
    EXPECT_EQ(block->header.slideCount, 5);
    ASSERT_EQ(block->header.groupCount, 1);
    EXPECT_EQ(block->groups[1].firstSlide, 2);
    EXPECT_EQ(block->groups[1].lastSlide, 3);
}

// A show of 25 slides saved as a custom file; Edit Slide deletes slide 6, the show is saved under
// a new name; Edit Slide adds a slide after slide 3, titled "NEW SLIDE ADDED", and the show is
// saved under another name. The office then dies, and a click on a library item finds it gone:
// Yes to the rebuild. Every slot of the show shows the slide it showed before, the new slide at
// its place among them, and the program says that the show was rebuilt.
TEST_F(SaveMailEditProgram, ARebuildAfterSlidesWereDeletedAndAddedInTheEditorBringsBackEverySlideAsItself) {
    const QString deck = decks + "/Deck25.ppt";
    ASSERT_TRUE(makeLongDeck(deck, 25));
    tvtest::ProgramProcess p;
    const std::uint64_t main = startMaximized(p);
    ASSERT_NE(main, 0u) << "the main window did not come up maximized";
    ASSERT_TRUE(openShow(main, deck));
    ASSERT_TRUE(clickAt(main, kSaveAs));
    ASSERT_TRUE(saveAsUnprotected(decks + "/show25.kvp")) << "nothing was saved";
    QThread::msleep(1000);

    // Slide 6 deleted in the office window's slide pane.
    std::uint64_t editor = editSlide(main, 6);
    ASSERT_NE(editor, 0u) << "no office window called \"Edit Slide\"";
    ASSERT_TRUE(deletePaneSlide(editor, 6, "rebuild-slide-6-chosen"));
    ASSERT_TRUE(closeEditor(editor));
    // The show is brought up to date after the editor (25 slides: under the please-wait window
    // on a busy machine); Save As is clicked again until the program takes it.
    ASSERT_TRUE(clickUntilWindow(main, kSaveAs, "PASSWORD PROTECTION"));
    ASSERT_TRUE(saveAsUnprotected(decks + "/after_delete.kvp")) << "nothing was saved";
    QThread::msleep(1000);

    // A new slide after slide 3 (Ctrl+M), its title typed into its first placeholder.
    editor = editSlide(main, 3);
    ASSERT_NE(editor, 0u) << "no office window called \"Edit Slide\"";
    ASSERT_TRUE(xdotool({"key", "ctrl+m"}));
    QThread::msleep(1500);
    ASSERT_TRUE(xdotool({"key", "--delay", "300", "Tab", "Return"}));
    ASSERT_TRUE(typeInto(editor, "NEW SLIDE ADDED"));
    ASSERT_TRUE(xdotool({"key", "--delay", "300", "Escape", "Escape"}));
    QThread::msleep(800);
    keepScreen("rebuild-slide-added");
    ASSERT_TRUE(closeEditor(editor));
    ASSERT_TRUE(clickUntilWindow(main, kSaveAs, "PASSWORD PROTECTION"));
    ASSERT_TRUE(saveAsUnprotected(decks + "/after_add.kvp")) << "nothing was saved";
    QThread::msleep(1500);
    keepScreen("rebuild-before");
    std::vector<QImage> before;
    for (int slot = 1; slot <= 25; ++slot) before.push_back(slotPicture(main, slot));

    // The office dies; a click on a library item meets the loss, and Yes rebuilds the show.
    const QList<qint64> offices = officeProcessesUnder(appDir);
    ASSERT_FALSE(offices.isEmpty());
    for (qint64 pid : offices) ::kill(pid_t(pid), SIGKILL);
    ASSERT_TRUE(tvtest::waitUntil([&] { return !officeRunsUnder(appDir); }, 10000));
    ASSERT_TRUE(openFirstTreeItem(main));
    ASSERT_TRUE(answer("CUSTOM PRESENTATION FAILED", "y"));
    const std::uint64_t report = waitForWindow("CUSTOM PRESENTATION REBUILT", 120000);
    keepScreen("rebuild-report");
    ASSERT_NE(report, 0u) << "the show was not rebuilt whole; the screen shows: "
                          << (windowShown("CUSTOM PRESENTATION PARTIALLY REBUILT") ? "partially rebuilt" : "no report");
    ASSERT_TRUE(answer("CUSTOM PRESENTATION REBUILT", "Return"));
    QThread::msleep(2500);
    keepScreen("rebuild-after");

    // Every slot shows what it showed before; the new slide is not the deck's slide 4.
    for (int slot = 1; slot <= 25; ++slot) {
        const QImage after = slotPicture(main, slot);
        ASSERT_FALSE(after.isNull());
        EXPECT_LT(tvtest::meanDifference(before[std::size_t(slot - 1)], after), 6.0) << "slot " << slot;
    }
    EXPECT_GT(tvtest::meanDifference(before[3], before[4]), 6.0) << "the new slide looks like the deck's slide 4";

    closeDecliningSave(main, p);
}

// The show's file is also the item the bank shows. Slide 4 deleted in the office window: the
// bank shows five slides, and its fourth, dragged to the show's end, is the file's fourth slide
// now (the one after the deleted one), as the show's fourth slot shows it.
TEST_F(SaveMailEditProgram, TheBankFollowsAnEditOfTheShowsFileItShows) {
    tvtest::ProgramProcess p;
    const std::uint64_t main = startMaximized(p);
    ASSERT_NE(main, 0u) << "the main window did not come up maximized";
    ASSERT_TRUE(openShow(main, decks + "/Six.ppt"));
    ASSERT_TRUE(openFirstTreeItem(main));
    ASSERT_TRUE(tvtest::waitUntil([&] { return QFileInfo::exists(decks + "/Six.ppt.kvg"); }, 60000))
        << "the deck was not opened into the bank";
    QThread::msleep(1500);
    keepScreen("bank-follows-before");
    ASSERT_GT(bankLightness(main, 6), 150) << "the bank shows no sixth slide";

    const auto showPicture = [&](int slot) {
        return windowPicture(main, QRect(showSlot(slot) - QPoint(33, 25), QSize(66, 50)));
    };
    const QImage deleted = showPicture(4);

    const std::uint64_t editor = editSlide(main, 2);
    ASSERT_NE(editor, 0u) << "no office window called \"Edit Slide\"";
    ASSERT_TRUE(clickAt(editor, kPaneSlide4));
    QThread::msleep(500);
    ASSERT_TRUE(xdotool({"key", "Delete"}));
    QThread::msleep(1000);
    ASSERT_TRUE(closeEditor(editor));
    QThread::msleep(3000);
    keepScreen("bank-follows-after-edit");
    EXPECT_LT(bankLightness(main, 6), 100) << "the bank still shows six slides";
    EXPECT_LT(slotLightness(main, 6), 100) << "the show still shows six slides";

    ASSERT_TRUE(drag(main, bankSlot(4), showSlot(7), 120));
    // The first slides of an item asked whether to take its template: No.
    ASSERT_TRUE(answer("HINT", "n"));
    ASSERT_TRUE(tvtest::waitUntil([&] { return slotLightness(main, 6) > 150; }, 30000)) << "nothing was dropped";
    QThread::msleep(1500);
    keepScreen("bank-follows-after-drop");
    // The slide dropped has the bar of the file's fourth slide, not the one of the deleted slide.
    const int deletedBar = barPixels(deleted), fourthBar = barPixels(showPicture(4));
    ASSERT_GT(fourthBar, deletedBar + 4) << "the slides look too much alike to tell";
    const int droppedBar = barPixels(showPicture(6));
    EXPECT_LE(std::abs(droppedBar - fourthBar), 2) << "the slide dropped is not the file's fourth: its bar has "
                                                   << droppedBar << " pixels, the deleted one's " << deletedBar
                                                   << ", the fourth's " << fourthBar;

    closeDecliningSave(main, p);
}

TEST_F(SaveMailEditProgram, EditSlideOfAShowWhoseFileWasMovedAwaySaysTheFileIsMissing) {
    tvtest::ProgramProcess p;
    const std::uint64_t main = startMaximized(p);
    ASSERT_NE(main, 0u) << "the main window did not come up maximized";
    ASSERT_TRUE(openShow(main, decks + "/Six.ppt"));
    ASSERT_TRUE(QDir().mkpath(folder.path() + "/moved"));
    ASSERT_TRUE(QFile::rename(decks + "/Six.ppt", folder.path() + "/moved/Six.ppt"));

    ASSERT_TRUE(clickAt(main, showSlot(2), "3"));
    QThread::msleep(600);
    ASSERT_TRUE(xdotool({"key", "--delay", "150", "Up", "Up", "Return"}));
    // The box names the reason (the office's own words, which the editor's office test reads).
    ASSERT_NE(waitForWindow("EDIT SLIDE", 90000), 0u) << "no message";
    keepScreen("edit-slide-missing-file");
    EXPECT_FALSE(windowShown("Edit Slide")) << "an office window opened";
    ASSERT_TRUE(answer("EDIT SLIDE", "Return"));

    ASSERT_TRUE(closeWindow(main));
    ASSERT_TRUE(p->waitForFinished(30000)) << "the program did not close";
}

// Slides of two decks dragged from the bank, as a user has them: four of a deck that LibreOffice
// made on its own default page (28 x 21 cm, scaled on its way into the show) and three of a deck
// of the show's own page. Saved as a custom file; in Edit Slide a title is changed, a slide added
// (Ctrl+M) and one deleted; the editor closed, File > Save. The office then dies: Yes to the
// rebuild gives back every slide as it was, the changed title, the new slide and without the
// deleted one, and the program says that the show was rebuilt.
TEST_F(SaveMailEditProgram, ARebuildGivesBackTheShowAsEditSlideLeftItAlsoForSlidesOfAnotherPageSize) {
    tvtest::ProgramProcess p;
    std::uint64_t main = 0;
    ASSERT_NO_FATAL_FAILURE(startWithAlphaInTheBank(p, main));
    ASSERT_TRUE(dropBankSlides(main, 1, 4, 1, 4, false)) << "Alpha's slides were not dropped";
    ASSERT_TRUE(openTreeItem(main, 2, decks + "/Beta.ppt.kvg")) << "Beta.ppt was not opened into the bank";
    ASSERT_TRUE(dropBankSlides(main, 2, 4, 5, 7, true)) << "Beta's slides were not dropped";
    ASSERT_TRUE(clickAt(main, kSaveAs));
    ASSERT_TRUE(saveAsUnprotected(decks + "/walk.kvp")) << "nothing was saved";
    QThread::msleep(1000);
    keepScreen("page-size-dropped");
    const QImage secondBefore = slotPicture(main, 2);

    // Slide 2's title changed; a new slide after it; Alpha's fourth slide, now slide 5, deleted.
    const std::uint64_t editor = editSlide(main, 2);
    ASSERT_NE(editor, 0u) << "no office window called \"Edit Slide\"";
    ASSERT_TRUE(retitle(editor, "TITLE CHANGED"));
    ASSERT_TRUE(addSlideTitled(editor, "NEW SLIDE ADDED"));
    ASSERT_TRUE(deletePaneSlide(editor, 5, "page-size-slide-5-chosen"));
    ASSERT_TRUE(closeEditor(editor));
    QThread::msleep(3000);
    // File > Save writes the custom file again.
    const QDateTime savedBefore = QFileInfo(decks + "/walk.kvp").lastModified();
    ASSERT_TRUE(clickAt(main, showSlot(12)));
    ASSERT_TRUE(xdotool({"key", "ctrl+s"}));
    ASSERT_TRUE(tvtest::waitUntil([&] { return QFileInfo(decks + "/walk.kvp").lastModified() > savedBefore; }, 30000))
        << "File > Save wrote nothing";
    QThread::msleep(1500);
    keepScreen("page-size-before");
    std::vector<QImage> before;
    for (int slot = 1; slot <= 7; ++slot) before.push_back(slotPicture(main, slot));
    // A title is small in a slot's picture: the change shows, if only a little.
    const double titleChange = tvtest::meanDifference(secondBefore, before[1]);
    ASSERT_GT(titleChange, 1.0) << "the title was not changed";
    ASSERT_GT(tvtest::meanDifference(before[1], before[2]), 6.0) << "no new slide after slide 2";

    EXPECT_EQ(killOfficeAndRebuild(main, "page-size-report"), "CUSTOM PRESENTATION REBUILT");
    keepScreen("page-size-after");
    for (int slot = 1; slot <= 7; ++slot)
        EXPECT_LT(tvtest::meanDifference(before[std::size_t(slot - 1)], slotPicture(main, slot)), 6.0) << "slot " << slot;
    // The changed title came back, not the deck's: slot 2 is far nearer to what it showed before
    // the office died than to the deck's slide.
    const QImage second = slotPicture(main, 2);
    EXPECT_LT(tvtest::meanDifference(before[1], second), titleChange / 3) << "slot 2 is not the changed slide";
    EXPECT_GT(tvtest::meanDifference(secondBefore, second), titleChange * 2 / 3) << "slot 2 is the deck's slide";
    EXPECT_LT(slotLightness(main, 8), 100) << "the show holds an eighth slide";

    closeDecliningSave(main, p);
}

// Three slides of the 28 x 21 cm deck saved as a custom file; Edit Slide adds one; two slides of
// another deck dropped after it; that deck is then written over with a deck of three slides, as
// another program would. The office dies: the rebuild gives back the four slides the custom
// file's working copy holds, as they were, says it rebuilt the show partially, and leaves out the
// two the changed deck no longer holds, with no other slide in their places.
TEST_F(SaveMailEditProgram, ARebuildLeavesOutTheSlidesOfADeckChangedMeanwhileAndKeepsTheOthers) {
    tvtest::ProgramProcess p;
    std::uint64_t main = 0;
    ASSERT_NO_FATAL_FAILURE(startWithAlphaInTheBank(p, main));
    ASSERT_TRUE(dropBankSlides(main, 1, 3, 1, 3, false)) << "Alpha's slides were not dropped";
    ASSERT_TRUE(clickAt(main, kSaveAs));
    ASSERT_TRUE(saveAsUnprotected(decks + "/changed.kvp")) << "nothing was saved";
    QThread::msleep(1000);

    const std::uint64_t editor = editSlide(main, 1);
    ASSERT_NE(editor, 0u) << "no office window called \"Edit Slide\"";
    ASSERT_TRUE(addSlideTitled(editor, "NEW SLIDE ADDED"));
    ASSERT_TRUE(closeEditor(editor));
    QThread::msleep(3000);
    ASSERT_TRUE(openTreeItem(main, 2, decks + "/Beta.ppt.kvg")) << "Beta.ppt was not opened into the bank";
    ASSERT_TRUE(dropBankSlides(main, 4, 5, 5, 6, true)) << "Beta's slides were not dropped";
    keepScreen("changed-deck-before");
    std::vector<QImage> before;
    for (int slot = 1; slot <= 6; ++slot) before.push_back(slotPicture(main, slot));
    ASSERT_GT(slotLightness(main, 6), 150) << "the show holds no sixth slide";

    ASSERT_TRUE(QFile::remove(decks + "/Beta.ppt"));
    ASSERT_TRUE(makeLongDeck(decks + "/Beta.ppt", 3));

    EXPECT_EQ(killOfficeAndRebuild(main, "changed-deck-report"), "CUSTOM PRESENTATION PARTIALLY REBUILT");
    keepScreen("changed-deck-after");
    for (int slot = 1; slot <= 4; ++slot)
        EXPECT_LT(tvtest::meanDifference(before[std::size_t(slot - 1)], slotPicture(main, slot)), 6.0) << "slot " << slot;
    EXPECT_LT(slotLightness(main, 5), 100) << "a slide stands where the changed deck's slides were";
    EXPECT_LT(slotLightness(main, 6), 100);

    closeDecliningSave(main, p);
}

// A deck of LibreOffice's own page (28 x 21 cm) opened with File > Open: nothing is changed, so
// Edit Slide opens the office window at once, without asking to save, and closing it and the
// program asks nothing either.
TEST_F(SaveMailEditProgram, EditSlideRightAfterOpeningADeckOfAnotherPageSizeAsksNothing) {
    ASSERT_TRUE(makeLongDeck(decks + "/Alpha.ppt", 4, "28x21"));
    tvtest::ProgramProcess p;
    const std::uint64_t main = startMaximized(p);
    ASSERT_NE(main, 0u) << "the main window did not come up maximized";
    ASSERT_TRUE(openShow(main, decks + "/Alpha.ppt"));
    const std::uint64_t editor = editSlide(main, 2);
    keepScreen("opened-edit-slide");
    EXPECT_FALSE(windowShown("PRESENT PRESENTATION")) << "Edit Slide asked to save a show just opened";
    ASSERT_NE(editor, 0u) << "no office window called \"Edit Slide\"";
    ASSERT_TRUE(closeEditor(editor));
    QThread::msleep(1000);
    ASSERT_NO_FATAL_FAILURE(closeAskingNothing(main, p, "opened-close"));
}

}  // namespace
