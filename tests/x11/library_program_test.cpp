// The library as a user works it: files from outside brought in through the Import menu (a deck,
// a custom presentation, a document with its companion, three pictures), each selected and opened
// by the tree at once; then items dragged with the pointer onto another folder of the tree, their
// thumbnail sheets and companions going with them, the program running on.
#include "document/kvp_file.h"
#include "support/program_fixture.h"
#include "support/test_util.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <gtest/gtest.h>
#include <cstdlib>
#include <optional>

namespace {

class LibraryProgram : public tvtest::ProgramSuite {
protected:
    void SetUp() override {
        ProgramSuite::SetUp();
        if (HasFatalFailure()) return;
        library = appDir + "/library";
        ASSERT_TRUE(makeDecks(library + "/Decks"));
        ASSERT_TRUE(QDir().mkpath(library + "/Inbox"));
        ASSERT_TRUE(useLibraryRoot(library));

        // The files to bring in lie outside the library.
        from = folder.path() + "/from";
        ASSERT_TRUE(QDir().mkpath(from));
        const QStringList made = QDir(library + "/Decks").entryList({"*.ppt"}, QDir::Files, QDir::Name);
        ASSERT_GE(made.size(), 2);
        const QString deck = library + "/Decks/" + made[0];
        ASSERT_TRUE(QFile::copy(deck, from + "/Sales.ppt"));
        ASSERT_TRUE(QFile::copy(library + "/Decks/" + made[1], from + "/Report.ppw"));
        ASSERT_TRUE(tvtest::writeAll(from + "/Report.doc", "a word-processor document"));
        tv::PresentationHeader plain;
        plain.name = "Author";
        plain.adminPassword = tv::kNoAdminPassword;
        tv::RecordBlock block;
        block.header = tv::storedHeader(plain);
        block.slides.resize(1);
        block.groups.resize(1);
        ASSERT_TRUE(tvtest::writeAll(from + "/Kept.kvp", tv::scramblePresentation(tv::writeRecordBlock(block),
                                                                                   tvtest::readAll(deck))));
        const struct { const char* name; QSize size; QRgb colour; } pictures[] = {
            {"square.png", {300, 300}, qRgb(200, 30, 30)},
            {"wide.png", {600, 150}, qRgb(30, 30, 200)},
            {"tall.png", {150, 450}, qRgb(30, 160, 30)},
        };
        for (const auto& p : pictures) {
            QImage image(p.size, QImage::Format_RGB32);
            image.fill(p.colour);
            ASSERT_TRUE(image.save(from + "/" + p.name));
        }
        // A bitmap cut short, which the office cannot read.
        QImage cut(200, 100, QImage::Format_RGB32);
        cut.fill(Qt::gray);
        ASSERT_TRUE(cut.save(from + "/cut.bmp"));
        ASSERT_TRUE(tvtest::writeAll(from + "/cut.bmp", tvtest::readAll(from + "/cut.bmp").left(4000)));
    }

    bool keys(const QStringList& names) const {
        QStringList args{"key", "--delay", "150"};
        return xdotool(args + names);
    }

    // The visible row of the tree whose caption begins with `caption`, selected by typing it as
    // a user does (treeRowByCaption).
    void selectNode(const QString& caption) { ASSERT_TRUE(treeRowByCaption(main, caption)) << qPrintable(caption); }
    // The row of that node, in window coordinates.
    int rowOf(const QString& caption) {
        const std::optional<int> row = treeRowByCaption(main, caption);
        EXPECT_TRUE(row.has_value()) << "no row shown selected after typing " << qPrintable(caption);
        return row.value_or(-1);
    }
    // Drags the item captioned `item` onto the folder captioned `onto`; the row it was dragged from.
    int dragItem(const QString& item, const QString& onto) {
        const int target = rowOf(onto);
        const int source = rowOf(item);
        EXPECT_TRUE(target > 0 && source > 0 && target != source);
        if (target > 0 && source > 0 && target != source) drag(source, target);
        return source;
    }
    // After a move the tree is built again and the moved item selected in its new place, away from
    // the row it was dragged from; the next step waits for it, and for any please-wait window to go.
    void settle(int draggedFrom) {
        ASSERT_TRUE(tvtest::waitUntil(
            [&] {
                const std::optional<int> row = selectedTreeRow(main);
                return row && std::abs(*row - draggedFrom) > 6 && !windowShown("Please Wait") && controlsEnabled(main);
            },
            tvtest::kHangMs))
            << "the moved item is not drawn selected in its new place";
    }
    // An item opened by the bank: its thumbnail sheet written, its slides drawn and the program
    // taking input again.
    bool openedAndShown(const QString& sheet) const {
        return opened(sheet) && waitForBankSlides(main) && waitForControls(main);
    }

    // The Import menu's entry `down` steps below its first, then the file dialog titled `title`,
    // answered with `typed`.
    void importThrough(int down, const QString& title, const QStringList& typed) {
        ASSERT_TRUE(keys({"alt+i"}));
        ASSERT_TRUE(waitForMenu()) << "the Import menu did not open";
        QStringList steps;
        for (int i = 0; i < down; ++i) steps << "Down";
        ASSERT_TRUE(keys(steps << "Return"));
        const std::uint64_t dialog = waitForWindow(title, tvtest::kHangMs);
        ASSERT_NE(dialog, 0u) << qPrintable(title);
        for (const QString& text : typed) {
            ASSERT_TRUE(typeInto(dialog, text)) << qPrintable(text);
            ASSERT_TRUE(keys({"Return"}));
        }
    }

    // Presses on the tree row at `fromY`, moves in small steps to the row at `toY` and lets go.
    void drag(int fromY, int toY) {
        const int x = windowSize(main).width() * 10 / 100;
        ASSERT_TRUE(ProgramSuite::drag(main, {x, fromY}, {x + 8, toY}));
    }

    // The item at `path` was opened in the bank: its thumbnail sheet was written beside it.
    bool opened(const QString& sheet) const {
        return tvtest::waitUntil([&] { return QFileInfo::exists(sheet); }, tvtest::kHangMs);
    }

    QString library;
    QString from;
    std::uint64_t main = 0;
};

TEST_F(LibraryProgram, ImportedFilesOpenAndDraggedItemsMoveWithTheirFamily) {
    auto p = start();
    main = waitForWindow(tvtest::kMainWindowTitle);
    ASSERT_NE(main, 0u);
    ASSERT_TRUE(waitForTreeRows(main));
    const QString inbox = library + "/Inbox";
    const QString decks = library + "/Decks";

    // A deck: copied into the selected folder, selected and opened.
    selectNode("Inbox");
    importThrough(0, "Import Powerpoint Presentation", {from + "/Sales.ppt"});
    EXPECT_TRUE(openedAndShown(inbox + "/Sales.ppt.kvg")) << "the imported deck was not opened";
    EXPECT_EQ(tvtest::readAll(inbox + "/Sales.ppt"), tvtest::readAll(from + "/Sales.ppt"));

    // A custom presentation, by the same entry.
    selectNode("Inbox");
    importThrough(0, "Import Powerpoint Presentation", {from + "/Kept.kvp"});
    EXPECT_TRUE(openedAndShown(inbox + "/Kept.kvp.kvg")) << "the imported custom presentation was not opened";
    EXPECT_EQ(tvtest::readAll(inbox + "/Kept.kvp"), tvtest::readAll(from + "/Kept.kvp"));

    // A document comes with its companion presentation, and is shown through it.
    selectNode("Inbox");
    importThrough(2, "Import Word Document", {from + "/Report.doc"});
    EXPECT_TRUE(openedAndShown(inbox + "/Report.ppw.kvg")) << "the imported document was not opened";
    EXPECT_EQ(tvtest::readAll(inbox + "/Report.doc"), tvtest::readAll(from + "/Report.doc"));
    EXPECT_EQ(tvtest::readAll(inbox + "/Report.ppw"), tvtest::readAll(from + "/Report.ppw"));
    ASSERT_EQ(p->state(), QProcess::Running);

    // Dragged onto "Decks", the document moves there with its companion and its sheet.
    const int reportRow = dragItem("Report", "Decks");
    EXPECT_TRUE(tvtest::waitUntil([&] { return QFileInfo::exists(decks + "/Report.doc"); }, tvtest::kHangMs))
        << "the dragged document did not move";
    for (const char* name : {"Report.doc", "Report.ppw", "Report.ppw.kvg"}) {
        EXPECT_TRUE(QFileInfo::exists(decks + "/" + name)) << name;
        EXPECT_FALSE(QFileInfo::exists(inbox + "/" + name)) << name;
    }
    ASSERT_NO_FATAL_FAILURE(settle(reportRow));
    ASSERT_EQ(p->state(), QProcess::Running);

    // Pictures, from the folder's pop-up menu (Add New Picture Presentation, five entries up from
    // its end): the destination dialog names the new picture presentation, then the file dialog
    // takes three pictures and one cut short; the import names the one it left out, and the new
    // presentation is selected and opened.
    const int inboxRow = rowOf("Inbox");
    ASSERT_GT(inboxRow, 0);
    ASSERT_TRUE(clickAt(main, {windowSize(main).width() * 10 / 100, inboxRow}, "3"));
    ASSERT_TRUE(waitForMenu()) << "the folder's pop-up menu did not open";
    ASSERT_TRUE(keys({"Up", "Up", "Up", "Up", "Up", "Return"}));
    const std::uint64_t destination = waitForWindow("Import Pictures", tvtest::kHangMs);
    ASSERT_NE(destination, 0u);
    ASSERT_TRUE(typeInto(destination, "Holiday"));
    ASSERT_TRUE(keys({"Return"}));
    ASSERT_TRUE(tvtest::waitUntil([&] { return waitForWindow("Import Pictures", 0) != destination; }, tvtest::kHangMs));
    const std::uint64_t pictures = waitForWindow("Import Pictures", tvtest::kHangMs);
    ASSERT_NE(pictures, 0u);
    ASSERT_TRUE(typeInto(pictures, from + "/"));
    ASSERT_TRUE(keys({"Return"}));
    ASSERT_TRUE(typeInto(pictures, "\"square.png\" \"cut.bmp\" \"wide.png\" \"tall.png\""));
    ASSERT_TRUE(keys({"Return"}));
    const std::uint64_t leftOut = waitForWindow("PICTURES LEFT OUT", tvtest::kHangMs);
    ASSERT_NE(leftOut, 0u) << "the picture left out was not named";
    ASSERT_TRUE(waitForFocus(leftOut));
    ASSERT_TRUE(keys({"Return"}));
    EXPECT_TRUE(openedAndShown(inbox + "/Holiday.kv4.kvg")) << "the picture presentation was not opened";

    // Right after the import, the new presentation dragged onto "Decks", back, and there again:
    // each move carries its sheet, and the program runs on.
    for (const QString& onto : {QString("Decks"), QString("Inbox"), QString("Decks")}) {
        const QString there = library + "/" + onto;
        const QString here = onto == "Decks" ? inbox : decks;
        const int holidayRow = dragItem("Holiday", onto);
        EXPECT_TRUE(tvtest::waitUntil([&] { return QFileInfo::exists(there + "/Holiday.kv4"); }, tvtest::kHangMs))
            << "the picture presentation was not moved to " << qPrintable(onto);
        EXPECT_TRUE(QFileInfo::exists(there + "/Holiday.kv4.kvg"));
        EXPECT_FALSE(QFileInfo::exists(here + "/Holiday.kv4"));
        EXPECT_FALSE(QFileInfo::exists(here + "/Holiday.kv4.kvg"));
        ASSERT_NO_FATAL_FAILURE(settle(holidayRow));
        ASSERT_EQ(p->state(), QProcess::Running) << "the program ended after a drag onto " << qPrintable(onto);
    }

    ASSERT_TRUE(closeWindow(main));
    ASSERT_TRUE(p->waitForFinished(tvtest::kHangMs));
    EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p->exitCode(), 0);
}

}  // namespace
