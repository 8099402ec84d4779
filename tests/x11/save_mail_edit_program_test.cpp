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
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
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

    // The program started, its main window maximized by the window manager and its library tree
    // filled (the tests' first steps click the tree).
    std::uint64_t startMaximized(tvtest::ProgramProcess& p) {
        p = start();
        const std::uint64_t main = waitForWindow(tvtest::kMainWindowTitle, tvtest::kHangMs);
        if (main && !tvtest::waitUntil([&] { return windowSize(main) == kMaximized; }, tvtest::kHangMs)) return 0;
        if (main && !waitForTreeRows(main)) return 0;
        return main;
    }
    // The area of the show's first row, where its selection frames are counted.
    static QRect showRow() { return QRect(0, showSlot(1).y() - 40, kMaximized.width(), 80); }
    // The area of the bank's slots, where its selection frames are counted.
    static QRect bankArea() { return QRect(bankSlot(1) - QPoint(90, 75), bankSlot(10) + QPoint(90, 75)); }
    // Once the program takes clicks again: show slot `slot` clicked until it is drawn selected
    // (with its group, when it has one), then Ctrl+clicked until nothing of the show is, which
    // leaves the show's selection empty.
    bool waitForClicksTaken(std::uint64_t main, int slot) const {
        const QRect around(showSlot(slot) - QPoint(37, 29), QSize(74, 58));
        return clickUntilSelected(main, showSlot(slot), around, 1) &&
               clickUntilSelected(main, showSlot(slot), showRow(), 0, "ctrl");
    }
    // Whether the show comes to draw `slides` slides on its first row and no more, the please-wait
    // window gone: the show has taken what changed it.
    bool waitForShow(std::uint64_t main, int slides) const {
        return tvtest::waitUntil(
            [&] {
                if (windowShown("Please Wait")) return false;
                for (int slot = 1; slot <= std::min(slides, kShowSlotsPerRow); ++slot)
                    if (slotLightness(main, slot) <= 150) return false;
                return slides >= kShowSlotsPerRow || slotLightness(main, slides + 1) < 100;
            },
            tvtest::kHangMs);
    }
    // Once a save dialog has taken its name: the dialog and its questions gone, the please-wait
    // window too, and the keyboard back in the main window.
    bool waitForSaveEnd(std::uint64_t main) const {
        return tvtest::waitUntil(
                   [&] {
                       return !windowShown("Save Custom Presentation") && !windowShown("PASSWORD PROTECTION") &&
                              !windowShown("Please Wait");
                   },
                   tvtest::kHangMs) &&
               waitForFocus(main);
    }
    // File > Open of `path` (Ctrl+O, the name typed): its `slides` slides become the show.
    bool openShow(std::uint64_t main, const QString& path, int slides) {
        QFile::remove(appDir + "/thumbnails/custom/thumbnail1.jpg");
        if (!focusTree(main, kTree) || !xdotool({"key", "ctrl+o"})) return false;
        const std::uint64_t dialog = waitForWindow("Open Custom Presentation", tvtest::kHangMs);
        if (!dialog || !typeIntoFileDialog(dialog, path)) return false;
        // The pictures are made under the please-wait window, which goes once they all are.
        return tvtest::waitUntil([&] { return QFileInfo::exists(appDir + "/thumbnails/custom/thumbnail1.jpg"); },
                                 tvtest::kHangMs) &&
               waitForShow(main, slides) && waitForClicksTaken(main, 1);
    }
    // Show slots `first`..`last` selected (a click, a Shift+click) and grouped (Ctrl+G); each step
    // drawn before the next.
    bool group(std::uint64_t main, int first, int last) {
        if (!clickUntilSelected(main, showSlot(first), showRow(), 1)) return false;
        if (!xdotool({"keydown", "shift"}) || !clickAt(main, showSlot(last)) || !xdotool({"keyup", "shift"})) return false;
        if (!waitForSelectedSlots(main, last - first + 1, showRow())) return false;
        const QImage ungrouped = windowPicture(main, showRow());
        if (!xdotool({"key", "ctrl+g"})) return false;
        return tvtest::waitUntil([&] { return windowPicture(main, showRow()) != ungrouped; }, tvtest::kHangMs);
    }
    // The office processes of the office window (the program's second office, under its scratch
    // folder's "showoffice").
    QList<qint64> editorOffices() const { return processesMatching(appDir + "/temp/showoffice"); }
    // The middle of slide `slide` in the office window's pane. A pane of more slides than it shows
    // has a scroll bar at its right, and its pictures are a little smaller and closer together.
    QPoint paneSlideAt(std::uint64_t editor, int slide) const {
        const QImage bar = windowPicture(editor, QRect(145, 300, 1, 1));
        const bool scrolls = !bar.isNull() && qGray(bar.pixel(0, 0)) < 230;
        return scrolls ? QPoint(84, 123 + 92 * (slide - 1)) : paneSlide(slide);
    }
    // Slide `slide`'s picture in the pane, inside the marks the pane draws around a chosen slide
    // or one under the pointer.
    QRect paneSlideInside(std::uint64_t editor, int slide) const {
        return QRect(paneSlideAt(editor, slide) - QPoint(44, 36), QSize(88, 72));
    }
    // Whether the pane draws slide `slide` in its place: the purple band at the foot of the slide's
    // picture, as wide as a picture of the pane and no wider (while the office lays its window
    // out, the slide being edited stands where the pane comes, its band across the window).
    bool paneDrawsSlide(std::uint64_t editor, int slide) const {
        const QPoint middle = paneSlideAt(editor, slide);
        const QImage pane = windowPicture(editor, QRect(0, middle.y() - 10, 160, 60));
        if (pane.isNull()) return false;
        const auto purple = [&](int x, int y) {
            const QRgb p = pane.pixel(x, y);
            return qRed(p) < 130 && qGreen(p) < 100 && qBlue(p) > 130 && qBlue(p) > qRed(p) + 30;
        };
        for (int y = 0; y < pane.height(); ++y)
            if (purple(middle.x() - 42, y) && purple(middle.x(), y) && purple(middle.x() + 40, y) && !purple(8, y) &&
                !purple(150, y))
                return true;
        return false;
    }
    // Whether `area` of the office window comes to show something else than `before`.
    bool waitForEditorChange(std::uint64_t editor, const QRect& area, const QImage& before) const {
        return tvtest::waitUntil(
            [&] {
                const QImage now = windowPicture(editor, area);
                return !now.isNull() && now != before;
            },
            tvtest::kHangMs);
    }
    // Edit Slide from the show slot's pop-up menu (second entry from its end), once the program
    // takes clicks; the office window, once it has the keyboard and its pane draws its first
    // `paneSlides` slides.
    std::uint64_t editSlide(std::uint64_t main, int slot, int paneSlides = 1) {
        if (!waitForClicksTaken(main, slot) || !clickAt(main, showSlot(slot), "3") || !waitForMenu()) return 0;
        if (!xdotool({"key", "--delay", "150", "Up", "Up", "Return"})) return 0;
        const std::uint64_t editor = waitForWindow("Edit Slide", tvtest::kHangMs);
        if (!editor || !waitForFocus(editor)) return 0;
        const bool drawn = tvtest::waitUntil(
            [&] {
                for (int slide = 1; slide <= paneSlides; ++slide)
                    if (!paneDrawsSlide(editor, slide)) return false;
                return true;
            },
            tvtest::kHangMs);
        if (!drawn) keepScreen("edit-slide-pane-not-drawn");
        return drawn ? editor : 0;
    }
    // The program closed with no question in the way; where it stays, the screen is kept as
    // `shot` and the failure says whether it asks to save.
    void closeAskingNothing(std::uint64_t main, tvtest::ProgramProcess& p, const QString& shot) {
        ASSERT_TRUE(closeWindow(main));
        const bool closed = p->waitForFinished(tvtest::kHangMs);
        if (!closed) keepScreen(shot);
        ASSERT_TRUE(closed) << "the program did not close; asked: "
                            << (windowShown("Save Current Presentation") ? "Save Current Presentation" : "nothing");
    }
    // The program closed, No to saving the show when it asks.
    void closeDecliningSave(std::uint64_t main, tvtest::ProgramProcess& p) {
        ASSERT_TRUE(closeWindow(main));
        ASSERT_TRUE(tvtest::waitUntil(
            [&] { return windowShown("Save Current Presentation") || p->waitForFinished(0); }, tvtest::kHangMs))
            << "the program neither asked nor closed";
        if (windowShown("Save Current Presentation")) {
            ASSERT_TRUE(answer("Save Current Presentation", "n"));
        }
        ASSERT_TRUE(p->state() == QProcess::NotRunning || p->waitForFinished(tvtest::kHangMs)) << "the program did not close";
    }
    // The office window closed: it has gone, and so has its office, which the program ends once it
    // has taken what the window stored (what follows then runs without letting input in).
    bool closeEditor(std::uint64_t editor) {
        return closeWindow(editor) && tvtest::waitUntil([&] { return !windowShown("Edit Slide"); }, tvtest::kHangMs) &&
               tvtest::waitUntil([&] { return editorOffices().isEmpty(); }, tvtest::kHangMs);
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
    // Whether show slots 1..before.size() come to show what `before` holds, the please-wait window
    // gone; the last pictures read into `after`.
    bool waitForSlots(std::uint64_t main, const std::vector<QImage>& before, std::vector<QImage>& after) const {
        return tvtest::waitUntil(
            [&] {
                if (windowShown("Please Wait")) return false;
                after.clear();
                bool same = true;
                for (std::size_t i = 0; i < before.size(); ++i) {
                    after.push_back(slotPicture(main, int(i) + 1));
                    same = same && tvtest::meanDifference(before[i], after.back()) < 6.0;
                }
                return same;
            },
            tvtest::kHangMs);
    }

    // The library tree's item `n` (from 1) of its first folder opened into the bank; whether its
    // thumbnail sheet `sheet` came in time and the bank draws its slides in the place of what it
    // drew before.
    bool openTreeItem(std::uint64_t main, int n, const QString& sheet) {
        // "+" unfolds the folder, also one unfolded already (where Right would step into it).
        QStringList keys{"Home", "Down", "plus"};
        for (int i = 0; i < n; ++i) keys << "Down";
        keys << "Return";
        const QRect firstSlot(bankSlot(1) - QPoint(40, 30), QSize(80, 60));
        const QImage before = windowPicture(main, firstSlot);
        if (!focusTree(main, kTree) || !treeKeys(main, keys)) return false;
        if (!tvtest::waitUntil([&] { return QFileInfo::exists(sheet); }, tvtest::kHangMs)) return false;
        return tvtest::waitUntil(
            [&] {
                return windowPicture(main, firstSlot) != before && bankLightness(main, 1) > 150 &&
                       !windowShown("Please Wait");
            },
            tvtest::kHangMs);
    }
    // Bank slots `first`..`last` selected (a click, a Shift+click) and dragged onto show slot
    // `slot`; whether the show's thumbnail `thumbnail` came in time and the show draws it in its
    // slot `thumbnail`. `hint`: the drop asks whether to take the item's template (No).
    bool dropBankSlides(std::uint64_t main, int first, int last, int slot, int thumbnail, bool hint) {
        if (!tvtest::waitUntil([&] { return bankLightness(main, last) > 150; }, tvtest::kHangMs)) return false;
        if (!clickUntilSelected(main, bankSlot(first), bankArea(), 1)) return false;
        if (!xdotool({"keydown", "shift"}) || !clickAt(main, bankSlot(last)) || !xdotool({"keyup", "shift"}))
            return false;
        if (!waitForSelectedSlots(main, last - first + 1, bankArea())) return false;
        if (!drag(main, bankSlot(first), showSlot(slot), 120)) return false;
        if (hint && !answer("HINT", "n")) return false;
        const QString made = appDir + QString("/thumbnails/custom/thumbnail%1.jpg").arg(thumbnail);
        if (!tvtest::waitUntil([&] { return QFileInfo::exists(made); }, tvtest::kHangMs)) return false;
        return waitForShow(main, thumbnail) && waitForClicksTaken(main, thumbnail);
    }
    // In the office window, at slide `slide` it shows: its title (the first placeholder) written
    // anew as `title`, and read back; done once the pane's picture of the slide has changed.
    bool retitle(std::uint64_t editor, int slide, const QString& title) {
        const QImage before = windowPicture(editor, paneSlideInside(editor, slide));
        if (!xdotool({"key", "--delay", "300", "Tab", "Return"})) return false;
        if (!typeInto(editor, title)) return false;
        if (!xdotool({"key", "--delay", "300", "Escape", "Escape"})) return false;
        return waitForEditorChange(editor, paneSlideInside(editor, slide), before);
    }
    // In the office window: slide `slide` chosen in its slide pane (the screen kept as `shot`)
    // and deleted; done once the pane draws another slide (or none) in its place.
    bool deletePaneSlide(std::uint64_t editor, int slide, const QString& shot) {
        if (!tvtest::waitUntil([&] { return paneDrawsSlide(editor, slide); }, tvtest::kHangMs)) return false;
        const QImage before = windowPicture(editor, paneSlideInside(editor, slide));
        if (!clickAt(editor, paneSlideAt(editor, slide))) return false;
        keepScreen(shot);
        if (!xdotool({"key", "Delete"})) return false;
        return waitForEditorChange(editor, paneSlideInside(editor, slide), before);
    }
    // In the office window, at slide `slide`: a new slide after it (Ctrl+M), titled `title`. The
    // pane draws the new slide in the next place before its title is typed.
    bool addSlideTitled(std::uint64_t editor, int slide, const QString& title) {
        const QImage before = windowPicture(editor, paneSlideInside(editor, slide + 1));
        if (!xdotool({"key", "ctrl+m"})) return false;
        if (!waitForEditorChange(editor, paneSlideInside(editor, slide + 1), before)) return false;
        return retitle(editor, slide + 1, title);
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
        if (!tvtest::waitUntil([&] { return !officeRunsUnder(appDir); }, tvtest::kHangMs)) return {};
        if (!openFirstTreeItem(main) || !answer("CUSTOM PRESENTATION FAILED", "y")) return {};
        QString title;
        tvtest::waitUntil(
            [&] {
                for (const char* t : {"CUSTOM PRESENTATION REBUILT", "CUSTOM PRESENTATION PARTIALLY REBUILT",
                                      "CUSTOM PRESENTATION NOT REBUILT"})
                    if (windowShown(t)) title = t;
                return !title.isEmpty();
            },
            tvtest::kHangMs);
        keepScreen(shot);
        if (title.isEmpty() || !answer(title, "Return")) return {};
        if (!tvtest::waitUntil([&] { return !windowShown(title); }, tvtest::kHangMs)) return {};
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
        // Whether a process of a call to the stand-in is still there (at work, or ended and not
        // yet reaped by the program).
        const auto mailProgramsRun = [](const tvtest::StandInMail& m) {
            const QDir calls(QFileInfo(m.argsPath()).absolutePath() + "/calls");
            for (const QString& pid : calls.entryList(QDir::Files))
                if (QFileInfo::exists("/proc/" + pid)) return true;
            return false;
        };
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
                 return menuCommand(main, "alt+h", {"Down", "Return"});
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
                ASSERT_TRUE(
                    tvtest::waitUntil([&] { return mail.calls() > calls || windowShown("Large EMail"); }, tvtest::kHangMs));
                if (windowShown("Large EMail")) {
                    ASSERT_TRUE(answer("Large EMail", "y"));
                }
                ASSERT_TRUE(tvtest::waitUntil([&] { return mail.calls() > calls; }, tvtest::kHangMs)) << "no mail was made";
                EXPECT_TRUE(mail.value("--subject").startsWith(road.subject)) << mail.value("--subject").toStdString();
                if (road.subject.startsWith("Tessavue")) {
                    // The mail program is still at work, and the program is free: one click on
                    // Save As opens its question (Esc cancels it).
                    ASSERT_TRUE(clickAt(main, kSaveAs));
                    const std::uint64_t question = waitForWindow("PASSWORD PROTECTION", tvtest::kHangMs);
                    keepScreen("late-mail-save-as");
                    ASSERT_NE(question, 0u) << "a click on Save As right after E-Mail was dropped";
                    ASSERT_TRUE(answer("PASSWORD PROTECTION", "Escape"));
                    ASSERT_TRUE(tvtest::waitUntil([&] { return !windowShown("PASSWORD PROTECTION"); }, tvtest::kHangMs));
                }
            }
            // Nothing is told while the mail programs are at work.
            EXPECT_EQ(mail.ended(), before);
            EXPECT_FALSE(windowShown(noMail)) << "told before the mail program answered";
            mail.release();
            ASSERT_TRUE(tvtest::waitUntil([&] { return mail.ended() == before + 2; }, tvtest::kHangMs));
            if (a.told) {
                // One message for each command.
                for (int k = 1; k <= 2; ++k) {
                    const std::uint64_t box = waitForWindow(noMail, tvtest::kHangMs);
                    keepScreen(QString("late-mail-failure-%1").arg(k));
                    ASSERT_NE(box, 0u) << "message " << k << " did not come";
                    ASSERT_TRUE(waitForFocus(box));
                    ASSERT_TRUE(xdotool({"key", "Return"}));
                    ASSERT_TRUE(tvtest::waitUntil([&] { return waitForWindow(noMail, 0) != box; }, tvtest::kHangMs));
                }
            }
            // A message would come once the program has seen its mail program end. The stand-ins
            // have gone (the program has reaped them); a later click, on Save As, then opens its
            // question only after that: by then no message more than the failures has come.
            ASSERT_TRUE(tvtest::waitUntil([&] { return !mailProgramsRun(mail); }, tvtest::kHangMs));
            ASSERT_TRUE(clickAt(main, kSaveAs));
            ASSERT_TRUE(tvtest::waitUntil([&] { return windowShown("PASSWORD PROTECTION") || windowShown(noMail); },
                                          tvtest::kHangMs));
            EXPECT_FALSE(windowShown(noMail)) << "a message more than the failures";
            if (windowShown("PASSWORD PROTECTION")) {
                ASSERT_TRUE(answer("PASSWORD PROTECTION", "Escape"));
                ASSERT_TRUE(tvtest::waitUntil([&] { return !windowShown("PASSWORD PROTECTION"); }, tvtest::kHangMs));
            }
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
    ASSERT_TRUE(openShow(main, decks + "/Six.ppt", 6));
    ASSERT_NO_FATAL_FAILURE(lateMailAnswers(main, mail));
    mail.behave(0, 0);  // from here on the mail program answers at once

    // Save As, no protection: the plain type is on screen, and a bare name gets its extension.
    ASSERT_TRUE(clickUntilWindow(main, kSaveAs, "PASSWORD PROTECTION", tvtest::kHangMs));
    ASSERT_TRUE(answer("PASSWORD PROTECTION", "n"));
    const std::uint64_t plainDialog = waitForWindow("Save Custom Presentation", tvtest::kHangMs);
    ASSERT_NE(plainDialog, 0u);
    ASSERT_TRUE(waitForFocus(plainDialog));
    keepScreen("save-as-plain-type");
    ASSERT_TRUE(typeIntoFileDialog(plainDialog, "plain1"));
    ASSERT_TRUE(tvtest::waitUntil([&] { return QFileInfo::exists(decks + "/plain1.ppt"); }, tvtest::kHangMs))
        << "no plain1.ppt; the folder holds: " << QDir(decks).entryList(QDir::Files).join(", ").toStdString();
    EXPECT_FALSE(QFileInfo::exists(decks + "/plain1.kvp"));
    ASSERT_TRUE(waitForSaveEnd(main));

    // Again, the type changed to the custom one (Tab to it, Down) and the proposed name kept.
    ASSERT_TRUE(clickUntilWindow(main, kSaveAs, "PASSWORD PROTECTION", tvtest::kHangMs));
    ASSERT_TRUE(answer("PASSWORD PROTECTION", "n"));
    ASSERT_TRUE(answer("Save Custom Presentation", "Tab Down"));
    keepScreen("save-as-custom-type");
    ASSERT_TRUE(xdotool({"key", "--delay", "150", "shift+Tab", "Return"}));
    ASSERT_TRUE(tvtest::waitUntil([&] { return QFileInfo::exists(decks + "/Presentation title.kvp"); }, tvtest::kHangMs))
        << "the folder holds: " << QDir(decks).entryList(QDir::Files).join(", ").toStdString();
    EXPECT_FALSE(QFileInfo::exists(decks + "/Presentation title.ppt"));
    ASSERT_TRUE(waitForSaveEnd(main));

    // The plain file opened again and two of its slides grouped: mailing it first says the file
    // must change, then saves it through the save dialog; the mail carries the custom file.
    ASSERT_TRUE(openShow(main, decks + "/plain1.ppt", 6));
    ASSERT_TRUE(group(main, 1, 2));
    const int mailsBefore = mail.calls();
    ASSERT_TRUE(clickAt(main, kEmail));
    ASSERT_TRUE(answer("FILE CHANGE", "Return"));
    ASSERT_TRUE(answer("PASSWORD PROTECTION", "n"));
    const std::uint64_t mailDialog = waitForWindow("Save Custom Presentation", tvtest::kHangMs);
    ASSERT_NE(mailDialog, 0u);
    ASSERT_TRUE(waitForFocus(mailDialog));
    keepScreen("mail-save-dialog");
    ASSERT_TRUE(typeIntoFileDialog(mailDialog, "mailed"));
    // A deck of this size is asked about first.
    ASSERT_TRUE(
        tvtest::waitUntil([&] { return mail.calls() > mailsBefore || windowShown("Large EMail"); }, tvtest::kHangMs));
    if (windowShown("Large EMail")) {
        ASSERT_TRUE(answer("Large EMail", "y"));
    }
    ASSERT_TRUE(tvtest::waitUntil([&] { return mail.calls() > mailsBefore; }, tvtest::kHangMs)) << "no mail was made";
    EXPECT_EQ(mail.attachments(), QStringList{decks + "/mailed.kvp"});
    const auto header = tv::readPresentationHeader(decks + "/mailed.kvp");
    ASSERT_TRUE(header);
    EXPECT_EQ(header->header.groupCount, 1);
    EXPECT_EQ(header->header.slideCount, 6);

    // The plain file once more, two slides grouped, and the program closed: Yes to the question
    // does not save the plain file in place, which would lose the group, but says the file must
    // change and saves through the save dialog.
    ASSERT_TRUE(tvtest::waitUntil([&] { return !windowShown("Large EMail"); }, tvtest::kHangMs));
    ASSERT_TRUE(waitForSaveEnd(main));
    ASSERT_TRUE(openShow(main, decks + "/plain1.ppt", 6));
    const QByteArray plain = tvtest::readAll(decks + "/plain1.ppt");
    ASSERT_TRUE(group(main, 3, 4));
    ASSERT_TRUE(closeWindow(main));
    ASSERT_TRUE(answer("Save Current Presentation", "y"));
    ASSERT_TRUE(answer("FILE CHANGE", "Return"));
    ASSERT_TRUE(answer("PASSWORD PROTECTION", "n"));
    const std::uint64_t closingDialog = waitForWindow("Save Custom Presentation", tvtest::kHangMs);
    ASSERT_NE(closingDialog, 0u);
    ASSERT_TRUE(typeIntoFileDialog(closingDialog, "closing"));
    ASSERT_TRUE(p->waitForFinished(tvtest::kHangMs)) << "the program did not close";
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
        ASSERT_TRUE(openShow(main, decks + "/Six.ppt", 6));
        ASSERT_TRUE(group(main, 2, 4));
        ASSERT_TRUE(clickUntilWindow(main, kSaveAs, "PASSWORD PROTECTION", tvtest::kHangMs));
        ASSERT_TRUE(saveAsUnprotected(kvp)) << "nothing was saved";
        ASSERT_TRUE(waitForSaveEnd(main));
        const std::uint64_t editor = editSlide(main, 2);
        ASSERT_NE(editor, 0u) << "no office window called \"Edit Slide\"";
        ASSERT_TRUE(closeEditor(editor));
        ASSERT_TRUE(waitForClicksTaken(main, 1));
        ASSERT_NO_FATAL_FAILURE(closeAskingNothing(main, p, "edit-unchanged-close"));
    }

    // The file opened again; slide 4 deleted in the office window's slide pane.
    tvtest::ProgramProcess p;
    const std::uint64_t main = startMaximized(p);
    ASSERT_NE(main, 0u);
    ASSERT_TRUE(openShow(main, kvp, 6));
    const int sixthBefore = slotLightness(main, 6);
    const std::uint64_t editor = editSlide(main, 2);
    ASSERT_NE(editor, 0u) << "no office window called \"Edit Slide\"";
    ASSERT_TRUE(deletePaneSlide(editor, 4, "edit-slide-4-chosen"));
    ASSERT_TRUE(closeEditor(editor));
    // The show no longer draws a sixth slide.
    tvtest::waitUntil([&] { return slotLightness(main, 6) < 100 && !windowShown("Please Wait"); }, tvtest::kHangMs);
    keepScreen("edit-slide-4-deleted");
    EXPECT_GT(sixthBefore, 150) << "the sixth slot showed no slide before";
    EXPECT_LT(slotLightness(main, 6), 100) << "the show still draws six slides";

    // Closing asks; Yes offers the show's own file, in its folder: Return, and Yes to the
    // overwrite question.
    ASSERT_TRUE(closeWindow(main));
    ASSERT_TRUE(answer("Save Current Presentation", "y"));
    ASSERT_TRUE(answer("PASSWORD PROTECTION", "n"));
    ASSERT_TRUE(waitForWindow("Save Custom Presentation", tvtest::kHangMs));
    keepScreen("save-question-dialog");
    ASSERT_TRUE(answer("Save Custom Presentation", "Return"));
    ASSERT_TRUE(answer("FILE EXISTS", "y"));
    ASSERT_TRUE(p->waitForFinished(tvtest::kHangMs)) << "the program did not close";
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
    ASSERT_TRUE(openShow(main, deck, 25));
    ASSERT_TRUE(clickUntilWindow(main, kSaveAs, "PASSWORD PROTECTION", tvtest::kHangMs));
    ASSERT_TRUE(saveAsUnprotected(decks + "/show25.kvp")) << "nothing was saved";
    ASSERT_TRUE(waitForSaveEnd(main));

    // Slide 6 deleted in the office window's slide pane.
    std::uint64_t editor = editSlide(main, 6);
    ASSERT_NE(editor, 0u) << "no office window called \"Edit Slide\"";
    ASSERT_TRUE(deletePaneSlide(editor, 6, "rebuild-slide-6-chosen"));
    ASSERT_TRUE(closeEditor(editor));
    // The show is brought up to date after the editor (25 slides: under the please-wait window
    // on a busy machine); Save As is clicked again until the program takes it.
    ASSERT_TRUE(clickUntilWindow(main, kSaveAs, "PASSWORD PROTECTION", tvtest::kHangMs));
    ASSERT_TRUE(saveAsUnprotected(decks + "/after_delete.kvp")) << "nothing was saved";
    ASSERT_TRUE(waitForSaveEnd(main));

    // A new slide after slide 3 (Ctrl+M), its title typed into its first placeholder.
    editor = editSlide(main, 3);
    ASSERT_NE(editor, 0u) << "no office window called \"Edit Slide\"";
    ASSERT_TRUE(addSlideTitled(editor, 3, "NEW SLIDE ADDED"));
    keepScreen("rebuild-slide-added");
    ASSERT_TRUE(closeEditor(editor));
    ASSERT_TRUE(clickUntilWindow(main, kSaveAs, "PASSWORD PROTECTION", tvtest::kHangMs));
    ASSERT_TRUE(saveAsUnprotected(decks + "/after_add.kvp")) << "nothing was saved";
    ASSERT_TRUE(waitForSaveEnd(main));
    keepScreen("rebuild-before");
    std::vector<QImage> before;
    for (int slot = 1; slot <= 25; ++slot) before.push_back(slotPicture(main, slot));

    // The office dies; a click on a library item meets the loss, and Yes rebuilds the show.
    ASSERT_EQ(killOfficeAndRebuild(main, "rebuild-report"), "CUSTOM PRESENTATION REBUILT")
        << "the show was not rebuilt whole";

    // Every slot comes to show what it showed before; the new slide is not the deck's slide 4.
    std::vector<QImage> after;
    waitForSlots(main, before, after);
    keepScreen("rebuild-after");
    ASSERT_EQ(after.size(), before.size());
    for (int slot = 1; slot <= 25; ++slot) {
        ASSERT_FALSE(after[std::size_t(slot - 1)].isNull());
        EXPECT_LT(tvtest::meanDifference(before[std::size_t(slot - 1)], after[std::size_t(slot - 1)]), 6.0)
            << "slot " << slot;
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
    ASSERT_TRUE(openShow(main, decks + "/Six.ppt", 6));
    ASSERT_TRUE(openFirstTreeItem(main));
    ASSERT_TRUE(tvtest::waitUntil([&] { return QFileInfo::exists(decks + "/Six.ppt.kvg"); }, tvtest::kHangMs))
        << "the deck was not opened into the bank";
    tvtest::waitUntil([&] { return bankLightness(main, 6) > 150 && !windowShown("Please Wait"); }, tvtest::kHangMs);
    keepScreen("bank-follows-before");
    ASSERT_GT(bankLightness(main, 6), 150) << "the bank shows no sixth slide";

    const auto showPicture = [&](int slot) {
        return windowPicture(main, QRect(showSlot(slot) - QPoint(33, 25), QSize(66, 50)));
    };
    const QImage deleted = showPicture(4);

    const std::uint64_t editor = editSlide(main, 2);
    ASSERT_NE(editor, 0u) << "no office window called \"Edit Slide\"";
    ASSERT_TRUE(deletePaneSlide(editor, 4, "bank-follows-slide-4-chosen"));
    ASSERT_TRUE(closeEditor(editor));
    // The show follows the file, and then the bank that shows it.
    tvtest::waitUntil(
        [&] { return bankLightness(main, 6) < 100 && slotLightness(main, 6) < 100 && !windowShown("Please Wait"); },
        tvtest::kHangMs);
    keepScreen("bank-follows-after-edit");
    ASSERT_TRUE(waitForClicksTaken(main, 1));
    EXPECT_LT(bankLightness(main, 6), 100) << "the bank still shows six slides";
    EXPECT_LT(slotLightness(main, 6), 100) << "the show still shows six slides";

    ASSERT_TRUE(drag(main, bankSlot(4), showSlot(7), 120));
    // The first slides of an item asked whether to take its template: No.
    ASSERT_TRUE(answer("HINT", "n"));
    ASSERT_TRUE(tvtest::waitUntil([&] { return slotLightness(main, 6) > 150; }, tvtest::kHangMs)) << "nothing was dropped";
    // The slide dropped has the bar of the file's fourth slide, not the one of the deleted slide:
    // once the show draws it whole, the please-wait window gone.
    const int deletedBar = barPixels(deleted);
    int fourthBar = 0, droppedBar = 0;
    tvtest::waitUntil(
        [&] {
            if (windowShown("Please Wait")) return false;
            fourthBar = barPixels(showPicture(4));
            droppedBar = barPixels(showPicture(6));
            return std::abs(droppedBar - fourthBar) <= 2;
        },
        tvtest::kHangMs);
    keepScreen("bank-follows-after-drop");
    ASSERT_GT(fourthBar, deletedBar + 4) << "the slides look too much alike to tell";
    EXPECT_LE(std::abs(droppedBar - fourthBar), 2) << "the slide dropped is not the file's fourth: its bar has "
                                                   << droppedBar << " pixels, the deleted one's " << deletedBar
                                                   << ", the fourth's " << fourthBar;

    closeDecliningSave(main, p);
}

TEST_F(SaveMailEditProgram, EditSlideOfAShowWhoseFileWasMovedAwaySaysTheFileIsMissing) {
    tvtest::ProgramProcess p;
    const std::uint64_t main = startMaximized(p);
    ASSERT_NE(main, 0u) << "the main window did not come up maximized";
    ASSERT_TRUE(openShow(main, decks + "/Six.ppt", 6));
    ASSERT_TRUE(QDir().mkpath(folder.path() + "/moved"));
    ASSERT_TRUE(QFile::rename(decks + "/Six.ppt", folder.path() + "/moved/Six.ppt"));

    ASSERT_TRUE(clickAt(main, showSlot(2), "3"));
    ASSERT_TRUE(waitForMenu()) << "the show slide's pop-up menu did not come";
    ASSERT_TRUE(xdotool({"key", "--delay", "150", "Up", "Up", "Return"}));
    // The box names the reason (the office's own words, which the editor's office test reads).
    ASSERT_NE(waitForWindow("EDIT SLIDE", tvtest::kHangMs), 0u) << "no message";
    keepScreen("edit-slide-missing-file");
    EXPECT_FALSE(windowShown("Edit Slide")) << "an office window opened";
    ASSERT_TRUE(answer("EDIT SLIDE", "Return"));

    ASSERT_TRUE(closeWindow(main));
    ASSERT_TRUE(p->waitForFinished(tvtest::kHangMs)) << "the program did not close";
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
    ASSERT_TRUE(clickUntilWindow(main, kSaveAs, "PASSWORD PROTECTION", tvtest::kHangMs));
    ASSERT_TRUE(saveAsUnprotected(decks + "/walk.kvp")) << "nothing was saved";
    ASSERT_TRUE(waitForSaveEnd(main));
    keepScreen("page-size-dropped");
    const QImage secondBefore = slotPicture(main, 2), thirdBefore = slotPicture(main, 3);

    // Slide 2's title changed; a new slide after it; Alpha's fourth slide, now slide 5, deleted.
    const std::uint64_t editor = editSlide(main, 2, 5);
    ASSERT_NE(editor, 0u) << "no office window called \"Edit Slide\"";
    ASSERT_TRUE(retitle(editor, 2, "TITLE CHANGED"));
    ASSERT_TRUE(addSlideTitled(editor, 2, "NEW SLIDE ADDED"));
    ASSERT_TRUE(deletePaneSlide(editor, 5, "page-size-slide-5-chosen"));
    ASSERT_TRUE(closeEditor(editor));
    // The show follows the file: the new slide in slot 3.
    ASSERT_TRUE(tvtest::waitUntil(
        [&] {
            return tvtest::meanDifference(thirdBefore, slotPicture(main, 3)) > 6.0 && !windowShown("Please Wait");
        },
        tvtest::kHangMs))
        << "the show does not draw the new slide";
    ASSERT_TRUE(waitForClicksTaken(main, 1));
    // File > Save writes the custom file again.
    const QDateTime savedBefore = QFileInfo(decks + "/walk.kvp").lastModified();
    ASSERT_TRUE(clickAt(main, showSlot(12)));
    ASSERT_TRUE(xdotool({"key", "ctrl+s"}));
    ASSERT_TRUE(tvtest::waitUntil([&] { return QFileInfo(decks + "/walk.kvp").lastModified() > savedBefore; },
                                  tvtest::kHangMs))
        << "File > Save wrote nothing";
    ASSERT_TRUE(tvtest::waitUntil([&] { return !windowShown("Please Wait"); }, tvtest::kHangMs));
    keepScreen("page-size-before");
    std::vector<QImage> before;
    for (int slot = 1; slot <= 7; ++slot) before.push_back(slotPicture(main, slot));
    // A title is small in a slot's picture: the change shows, if only a little.
    const double titleChange = tvtest::meanDifference(secondBefore, before[1]);
    ASSERT_GT(titleChange, 1.0) << "the title was not changed";
    ASSERT_GT(tvtest::meanDifference(before[1], before[2]), 6.0) << "no new slide after slide 2";

    EXPECT_EQ(killOfficeAndRebuild(main, "page-size-report"), "CUSTOM PRESENTATION REBUILT");
    std::vector<QImage> after;
    waitForSlots(main, before, after);
    keepScreen("page-size-after");
    for (int slot = 1; slot <= 7; ++slot)
        EXPECT_LT(tvtest::meanDifference(before[std::size_t(slot - 1)], after[std::size_t(slot - 1)]), 6.0)
            << "slot " << slot;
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
    ASSERT_TRUE(clickUntilWindow(main, kSaveAs, "PASSWORD PROTECTION", tvtest::kHangMs));
    ASSERT_TRUE(saveAsUnprotected(decks + "/changed.kvp")) << "nothing was saved";
    ASSERT_TRUE(waitForSaveEnd(main));

    const std::uint64_t editor = editSlide(main, 1);
    ASSERT_NE(editor, 0u) << "no office window called \"Edit Slide\"";
    ASSERT_TRUE(addSlideTitled(editor, 1, "NEW SLIDE ADDED"));
    ASSERT_TRUE(closeEditor(editor));
    ASSERT_TRUE(waitForShow(main, 4)) << "the show does not draw the new slide";
    ASSERT_TRUE(waitForClicksTaken(main, 1));
    ASSERT_TRUE(openTreeItem(main, 2, decks + "/Beta.ppt.kvg")) << "Beta.ppt was not opened into the bank";
    ASSERT_TRUE(dropBankSlides(main, 4, 5, 5, 6, true)) << "Beta's slides were not dropped";
    keepScreen("changed-deck-before");
    std::vector<QImage> before;
    for (int slot = 1; slot <= 6; ++slot) before.push_back(slotPicture(main, slot));
    ASSERT_GT(slotLightness(main, 6), 150) << "the show holds no sixth slide";

    ASSERT_TRUE(QFile::remove(decks + "/Beta.ppt"));
    ASSERT_TRUE(makeLongDeck(decks + "/Beta.ppt", 3));

    EXPECT_EQ(killOfficeAndRebuild(main, "changed-deck-report"), "CUSTOM PRESENTATION PARTIALLY REBUILT");
    // The four slides come back, and the show draws no more.
    std::vector<QImage> after;
    const std::vector<QImage> kept(before.begin(), before.begin() + 4);
    waitForSlots(main, kept, after);
    waitForShow(main, 4);
    keepScreen("changed-deck-after");
    for (int slot = 1; slot <= 4; ++slot)
        EXPECT_LT(tvtest::meanDifference(before[std::size_t(slot - 1)], after[std::size_t(slot - 1)]), 6.0)
            << "slot " << slot;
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
    ASSERT_TRUE(openShow(main, decks + "/Alpha.ppt", 4));
    const std::uint64_t editor = editSlide(main, 2);
    keepScreen("opened-edit-slide");
    EXPECT_FALSE(windowShown("PRESENT PRESENTATION")) << "Edit Slide asked to save a show just opened";
    ASSERT_NE(editor, 0u) << "no office window called \"Edit Slide\"";
    ASSERT_TRUE(closeEditor(editor));
    ASSERT_TRUE(waitForClicksTaken(main, 1));
    ASSERT_NO_FATAL_FAILURE(closeAskingNothing(main, p, "opened-close"));
}

}  // namespace
