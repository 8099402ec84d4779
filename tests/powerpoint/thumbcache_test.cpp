/*
 * Checks the thumbnail-cache helpers: ten-column contact-sheet geometry and fit checks, lookup and
 * in-place update in an index of MediaBankRecord entries, building and cutting sheets, packing
 * slide names and notes behind the picture bytes, and reading a slide number from a name. Cells
 * and index positions count from 1, so 0 means not found in lookups and cutSheet leaves image 0
 * null.
 */
#include "powerpoint/thumbcache.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace {

const QSize kCell(135, 100);

TEST(ThumbCache, SheetGeometry) {
    // rows = Int(n / 10) + 1: ten slides take two rows, none still one.
    const std::pair<int, int> rows[] = {{0, 1}, {1, 1}, {9, 1}, {10, 2}, {11, 2}, {80, 9}, {81, 9}, {100, 11}};
    for (const auto& [n, r] : rows) EXPECT_EQ(tv::sheetRows(n), r) << n;
    // Width is ten cells, here 10 x 135 = 1350; height is sheetRows(n) cells, so 10 slides give 2
    // x 100 = 200.
    EXPECT_EQ(tv::sheetSize(10, kCell), QSize(1350, 200));
    EXPECT_EQ(tv::sheetSize(0, kCell), QSize(1350, 100));

    EXPECT_EQ(tv::sheetCell(1, kCell), QRect(0, 0, 135, 100));
    EXPECT_EQ(tv::sheetCell(10, kCell), QRect(1215, 0, 135, 100));
    EXPECT_EQ(tv::sheetCell(11, kCell), QRect(0, 100, 135, 100));
    // Cell n sits at column (n - 1) % 10 and row (n - 1) / 10: cell 23 gives column 2, row 2, so x
    // = 2 x 60 = 120 and y = 2 x 45 = 90.
    EXPECT_EQ(tv::sheetCell(23, QSize(60, 45)), QRect(120, 90, 60, 45));

    EXPECT_STREQ(tv::sheetFormat(80), "JPG");
    EXPECT_STREQ(tv::sheetFormat(81), "BMP");
}

TEST(ThumbCache, ASheetFitsOnlyTenCellsWideAndTallEnough) {
    struct Case {
        QSize sheet;
        QSize cell;
        int slides;
        bool fits;
    } cases[] = {
        {{1350, 200}, kCell, 12, true},
        {{1350, 300}, kCell, 12, true},    // taller than needed: the extra row is unused
        {{1350, 100}, kCell, 12, false},   // too short for slides 11 and 12
        {{1350, 100}, kCell, 9, true},
        {{1350, 100}, kCell, 10, false},   // ten slides need the second row
        {{1340, 200}, kCell, 12, false},   // made at another thumbnail width
        {{1360, 200}, kCell, 12, false},
        {{1350, 200}, QSize(135, 101), 12, false},
        {{1350, 200}, QSize(0, 100), 12, false},
        {{0, 0}, kCell, 0, false},         // nothing decoded
    };
    // A sheet fits only when its width is exactly ten cells and its height is at least
    // sheetRows(slides) cells; a 135 x 101 cell needs 202 pixels for 12 slides, more than 200, and
    // a zero-width cell never fits.
    for (const Case& c : cases)
        EXPECT_EQ(tv::sheetFits(c.sheet, c.cell, c.slides), c.fits)
            << c.sheet.width() << "x" << c.sheet.height() << " for " << c.slides;
}

// Builds an index record with only the path, slide count and both halves of the file time set; the
// high half defaults to 7 to match the stamps used below.
tv::MediaBankRecord entry(const QString& path, int slides, quint32 low, quint32 high = 7) {
    tv::MediaBankRecord r;
    r.itemPath = path;
    r.slideCount = qint16(slides);
    r.fileTimeLow = low;
    r.fileTimeHigh = high;
    return r;
}

TEST(ThumbCache, LookupTakesTheLastEntryOfTheKeyAndTime) {
    tv::ThumbnailIndex index;
    index.append(entry("/lib/a/deck.ppt", 5, 100));   // 1
    index.append(entry("/lib/b/deck.ppt", 6, 100));   // 2: same name, other folder
    index.append(entry("/lib/a/deck.ppt", 5, 200));   // 3
    index.append(entry("/lib/a/deck.ppt", 5, 100));   // 4: the last match wins
    index.append(entry("/lib/bin.ppt", 3, 1));        // 5

    EXPECT_EQ(tv::findThumbnailEntry(index, "/lib/a/deck.ppt", {100, 7}, false), 4);
    EXPECT_EQ(tv::findThumbnailEntry(index, "/lib/a/deck.ppt", {200, 7}, false), 3);
    EXPECT_EQ(tv::findThumbnailEntry(index, "/lib/a/deck.ppt", {100, 8}, false), 0);  // high half differs
    EXPECT_EQ(tv::findThumbnailEntry(index, "/lib/b/deck.ppt", {100, 7}, false), 2);
    EXPECT_EQ(tv::findThumbnailEntry(index, "/lib/A/deck.ppt", {100, 7}, false), 0);  // case counts
    EXPECT_EQ(tv::findThumbnailEntry(index, "/lib/c/deck.ppt", {100, 7}, false), 0);
    // The waste bin matches by its key alone.
    EXPECT_EQ(tv::findThumbnailEntry(index, "/lib/bin.ppt", {999, 9}, true), 5);
    EXPECT_EQ(tv::findThumbnailEntry(index, "/lib/bin.ppt", {999, 9}, false), 0);
}

TEST(ThumbCache, RecordingReplacesTheEntryOfTheKeyInPlaceAndNeverAnotherFolders) {
    tv::ThumbnailIndex index;
    index.append(entry("/lib/x.ppt", 2, 1));
    index[1].spareText = "kept";
    index.append(entry("/lib/a/deck.ppt", 5, 100));
    index.append(entry("/lib/y.ppt", 2, 1));

    // An existing path is updated where it stands: count and stamp change, other fields such as
    // spareText stay, and the index does not grow.
    EXPECT_EQ(tv::recordThumbnailEntry(index, "/lib/x.ppt", 4, {300, 9}), 1);
    EXPECT_EQ(index.count(), 3);
    EXPECT_EQ(index[1].slideCount, 4);
    EXPECT_EQ(index[1].stamp(), tv::FileStamp({300, 9}));
    EXPECT_EQ(index[1].spareText, "kept");

    // The same file name in another folder gets an entry of its own; the first one stays.
    EXPECT_EQ(tv::recordThumbnailEntry(index, "/lib/b/deck.ppt", 8, {400, 9}), 4);
    EXPECT_EQ(index.count(), 4);
    EXPECT_EQ(index[2], entry("/lib/a/deck.ppt", 5, 100));
    EXPECT_EQ(index[4], entry("/lib/b/deck.ppt", 8, 400, 9));
    EXPECT_EQ(index[3], entry("/lib/y.ppt", 2, 1));
}

TEST(ThumbCache, BuilderFillsCellsAndLeavesFailedOnesBlack) {
    const QSize cell(20, 10);
    tv::SheetBuilder builder(12, cell);
    EXPECT_EQ(builder.sheet().size(), QSize(200, 20));
    QImage red(cell, QImage::Format_RGB32);
    red.fill(Qt::red);
    QImage bigBlue(QSize(80, 40), QImage::Format_RGB32);  // stretched into its cell
    bigBlue.fill(Qt::blue);
    builder.setCell(1, red);
    builder.setCell(12, bigBlue);
    // complete() stays true while no cell has been given a null image, even though cells 2 to 11
    // were never set; a null image makes it false.
    EXPECT_TRUE(builder.complete());
    builder.setCell(2, QImage());
    EXPECT_FALSE(builder.complete());

    const std::vector<QImage> cells = tv::cutSheet(builder.sheet(), 12, cell);
    ASSERT_EQ(cells.size(), 13u);
    EXPECT_TRUE(cells[0].isNull());
    EXPECT_EQ(cells[1].size(), cell);
    EXPECT_EQ(cells[1].pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(cells[1].pixelColor(19, 9), QColor(Qt::red));
    EXPECT_EQ(cells[2].pixelColor(10, 5), QColor(Qt::black));
    EXPECT_EQ(cells[11].pixelColor(10, 5), QColor(Qt::black));
    EXPECT_EQ(cells[12].pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(cells[12].pixelColor(19, 9), QColor(Qt::blue));
    // Cells 13..20 of the second row stay black, and nothing spilled into cell 11.
    EXPECT_EQ(builder.sheet().pixelColor(199, 19), QColor(Qt::black));
    // Pixel (19, 10) is the right edge of cell 11, next to cell 12, so the stretched image did not
    // spill leftwards.
    EXPECT_EQ(builder.sheet().pixelColor(19, 10), QColor(Qt::black));
}

TEST(ThumbCache, SheetsCarryTheSlidesNamesAndNotesAfterThePicture) {
    const QByteArray picture = "\xFF\xD8 picture bytes \xFF\xD9";
    const std::vector<tv::SheetSlide> slides = {{"1_Intro", "Say hello"}, {"Slide2", ""}, {"", "Ünïcode notes\nline 2"}};
    const QByteArray packed = tv::packSheet(picture, slides);
    EXPECT_TRUE(packed.startsWith(picture));
    const tv::UnpackedSheet back = tv::unpackSheet(packed);
    EXPECT_EQ(back.pictureFile, picture);
    ASSERT_TRUE(back.slides.has_value());
    EXPECT_EQ(*back.slides, slides);

    // An empty slide list still writes a block, which reads back as present but empty, unlike a
    // picture that has no block at all.
    const tv::UnpackedSheet none = tv::unpackSheet(tv::packSheet(picture, {}));
    EXPECT_EQ(none.pictureFile, picture);
    ASSERT_TRUE(none.slides.has_value());
    EXPECT_TRUE(none.slides->empty());

    // A picture without them, or with a damaged block, is all picture.
    QByteArray lengthTooLong = packed;
    // Raising this byte makes a stored length run past the end of the data.
    lengthTooLong[lengthTooLong.size() - 12] = char(0x7F);
    QByteArray countTooHigh = packed;
    // The first byte after the picture holds the count; 9 claims more slides than the block holds.
    countTooHigh[picture.size()] = char(9);
    for (const QByteArray& plain : {picture, packed.right(10), lengthTooLong, countTooHigh, packed.chopped(1)}) {
        const tv::UnpackedSheet u = tv::unpackSheet(plain);
        EXPECT_FALSE(u.slides.has_value());
        EXPECT_EQ(u.pictureFile, plain);
    }
}

TEST(ThumbCache, SlideNumberFromTheNameBeforeItsFirstUnderscore) {
    const std::tuple<const char*, int, int> cases[] = {
        {"12_Intro", 0, 12}, {"7_a_b", 0, 7},       {"3.9_x", 0, 3},   {" 4 _x", 0, 4},
        {"Intro", 5, 5},     {"Intro_12", 5, 5},    {"_3", 5, 5},      {"12abc_x", 5, 5},
        {"", 5, 5},          {"99999999999_x", 5, 5},
    };
    // Only the text before the first underscore is read, with spaces allowed and a decimal cut to
    // its whole part; no underscore, an empty or non-numeric prefix, or too large a value keeps
    // the current number.
    for (const auto& [name, current, expected] : cases)
        EXPECT_EQ(tv::slideNumberFromName(name, current), expected) << name;
}

}  // namespace
