/*
 * Checks the ".kvp" writer from three sides: the record block built from a show and its byte
 * layout, the rearrangement that stores the presentation bytes behind that block, and the
 * file-level encode and header read. Two local routines restate the rearrangement step by step, so
 * the library's version can be compared with them byte for byte. Most tests build a DocumentState
 * with the suite's fixtures, write a block or a whole file, and read it back through
 * parseRecordBlock or readPresentationHeader. Sizes are written as sums of header, slide-record
 * and group-record lengths, so a layout change shows up as an arithmetic mismatch.
 */
#include "core/cp1252.h"
#include "core/fileutil.h"
#include "document/kvp_file.h"
#include "document/text_encoding.h"
#include "doc_support.h"
#include "support/small_volume.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace tv;
using doctest::makeState;
using doctest::randomBytes;

namespace {

// The rearrangement exactly as the file format was first defined, in place, byte by byte.
QByteArray literalScramble(const QByteArray& block, const QByteArray& ppt) {
    // Builds the result in one buffer of P+R bytes: first the presentation, then R zero bytes that
    // receive the bytes the block displaces.
    const qsizetype r = block.size(), p = ppt.size();
    QByteArray c = ppt + QByteArray(r, '\0');
    // For each k below R, the byte at k is copied to P+k before the block byte takes its place.
    // When P is at least R, this moves the presentation's first R bytes to the tail. When P is
    // shorter, a byte copied earlier is copied again, which turns the presentation by R mod P.
    for (qsizetype k = 0; k < r; ++k) {
        c[p + k] = c[k];
        c[k] = block[k];
    }
    // Starting one past the block, every 200th position is exchanged with its neighbour while that
    // position plus 10 is still below P-1. With P = R+150 only R+1 and R+2 change, and for P up to
    // R+1 the loop never runs.
    for (qsizetype k = r + 1; k <= p - 1; k += 200)
        if (k + 10 < p - 1) std::swap(c[k], c[k + 1]);
    return c;
}

// Reverses literalScramble for a presentation at least as long as the block. Here a is the file, r
// the block length, and P what is left after the block.
QByteArray literalUnscramble(const QByteArray& a, qsizetype r) {
    const qsizetype p = a.size() - r;
    QByteArray b = a;
    // Undoes the neighbour exchanges first, reading from the unchanged input, with the same
    // positions and the same end test as the scramble.
    for (qsizetype k = r + 1; k <= p - 1; k += 200)
        if (k + 10 < p - 1) {
            b[k] = a[k + 1];
            b[k + 1] = a[k];
        }
    // Then brings the presentation's first r bytes back from the tail. Each b[p+k] read here lies
    // past k, so it has not been overwritten yet.
    for (qsizetype k = 0; k < r; ++k) b[k] = b[p + k];
    return b.left(p);
}

// Reads a little-endian signed 32-bit integer. The top byte is widened to unsigned before its
// shift, so a set high bit does not overflow a signed int.
qint32 int32At(const QByteArray& b, qsizetype at) {
    return qint32(quint8(b[at]) | (quint8(b[at + 1]) << 8) | (quint8(b[at + 2]) << 16) | (quint32(quint8(b[at + 3])) << 24));
}

}  // namespace

// With three slides the block is the 4-byte length, a 610-byte header, four 593-byte slide records
// (one more than the slides) and 51 group records of 8 bytes. Its first four bytes hold the
// block's own length.
TEST(RecordBlock, ThreeSlidesAndFiftyGroupsTake3394Bytes) {
    DocumentState s = doctest::protectedShow(3, "Ann", "pw", "NaDa");
    const QByteArray block = writeRecordBlock(buildShowRecordBlock(s));
    EXPECT_EQ(block.size(), 4 + 610 + 593 * 4 + 8 * 51);
    EXPECT_EQ(block.size(), 3394);
    EXPECT_EQ(int32At(block, 0), 3394);
    // The name field at offset 4 is the name padded to 40 characters, encoded, and then padded to
    // 40 again.
    EXPECT_EQ(fromCp1252(block.mid(4, 40)), fixedWidth(encodeString(fixedWidth("Ann", 40)), 40));
    // The header text on file is always the encoding of "blank", whatever the header held.
    s.presentationHeader.headerText = "something else";
    // The header text field spans 512 bytes from offset 84.
    EXPECT_EQ(fromCp1252(writeRecordBlock(buildShowRecordBlock(s)).mid(84, 512)), "2C66" + QString(508, ' '));

    // Setting both dates adds 16 bytes to the block.
    s.presentationHeader.startDate = "01012004";
    s.presentationHeader.endDate = "31122004";
    EXPECT_EQ(writeRecordBlock(buildShowRecordBlock(s)).size(), 3394 + 16);
}

// Round-trips a block with a start date, both flags, intro and ending counts and one group. Its
// length is the three-slide size plus one more slide record plus the 8-byte start date.
TEST(RecordBlock, ParsesBackWhatWasWritten) {
    DocumentState s = doctest::protectedShow(4, "Ann", "pw", "adm");
    s.presentationHeader.startDate = "05032006";
    s.presentationHeader.removeWhenExpired = true;
    s.presentationHeader.printLock = true;
    s.show.introCount = s.presentationHeader.introCount = 1;
    s.presentationHeader.endingCount = 4;
    appendGroup(s.show, 2, 3);
    const RecordBlock written = buildShowRecordBlock(s);
    const auto read = parseRecordBlock(writeRecordBlock(written));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->blockLength, 3394 + 593 + 8);
    EXPECT_EQ(read->header, written.header);
    ASSERT_EQ(read->slides.size(), 5u);
    // Only slides 1 to 4 are compared; record 0 is left out.
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(read->slides[i], written.slides[i]) << i;
    ASSERT_EQ(read->groups.size(), 2u);  // 0..groupCount; the spares are not read
    // appendGroup gave the group the colour groupColour(1), and the parsed record carries it
    // unchanged.
    EXPECT_EQ(read->groups[1], (GroupRecord{2, 3, groupColour(1)}));
}

// However the show came by ranges beyond its slides, the block written for it holds only ranges
// within them, and so always parses back.
TEST(RecordBlock, OnlyRangesWithinTheShowsSlidesAreWritten) {
    // Each case gives the show's intro and ending counts and groups before the build, and what the
    // written header and groups should hold.
    struct Case {
        const char* what;
        int intro, ending;
        std::vector<GroupRecord> groups;  // as the show holds them, 1..
        int wantIntro, wantEnding;
        std::vector<GroupRecord> want;
    };
    // With four slides, red lies within them, blue lies wholly past slide 4, cut runs from 3 past
    // 4, and back runs from 4 down to 2.
    const GroupRecord red{2, 3, 0xFF}, blue{5, 6, 0xFF0000}, cut{3, 6, 0xFF00}, back{4, 2, 0xFFFF};
    const Case cases[] = {
        {"all within, at the edges", 4, 4, {red, {4, 4, 7}}, 4, 4, {red, {4, 4, 7}}},
        {"intro and a group past the last slide", 5, 0, {blue}, 4, 0, {}},
        {"ending past the last slide", 0, 6, {red}, 0, 0, {red}},
        {"a group running past the last slide is cut there", 1, 0, {cut}, 1, 0, {{3, 4, 0xFF00}}},
        {"groups after a dropped one move up", 0, 0, {blue, red, back, cut}, 0, 0, {red, {3, 4, 0xFF00}}},
        {"an emptied group keeps its place", 0, 0, {{0, 6, 1}, red}, 0, 0, {{0, 6, 1}, red}},
        {"negative numbers", -2, -1, {{-1, 2, 1}, red}, 0, 0, {red}},
    };
    // Each case starts from a fresh four-slide show, so counts and capacities do not carry over
    // between cases.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DocumentState s = makeState(4);
        for (const GroupRecord& g : c.groups) appendGroup(s.show, g.firstSlide, g.lastSlide);
        // Colours are overwritten after appendGroup so that each expected record can name its
        // colour directly.
        for (std::size_t j = 0; j < c.groups.size(); ++j) s.show.groups[j + 1].colour = c.groups[j].colour;
        // The show's counts and the header's counts are set together, as a loaded show holds them.
        s.show.introCount = s.presentationHeader.introCount = c.intro;
        s.show.endingCount = s.presentationHeader.endingCount = c.ending;
        const RecordBlock block = buildShowRecordBlock(s);
        EXPECT_EQ(block.header.introCount, c.wantIntro);
        EXPECT_EQ(block.header.endingCount, c.wantEnding);
        ASSERT_EQ(block.header.groupCount, int(c.want.size()));
        // Groups are compared from index 1, because index 0 is not a group of the show.
        for (std::size_t j = 0; j < c.want.size(); ++j) EXPECT_EQ(block.groups[j + 1], c.want[j]) << j + 1;
        // The spare entries after them are empty, and the block keeps the show's capacity.
        EXPECT_EQ(block.groups.size(), s.show.groups.size());
        // Every entry past the kept groups must equal a default GroupRecord, including the places
        // freed by dropped groups.
        for (std::size_t j = c.want.size() + 1; j < block.groups.size(); ++j) EXPECT_EQ(block.groups[j], GroupRecord{});
        QString why;
        // The written bytes are fed back to the parser, which refuses ranges past the slides, so
        // this proves the build dropped or cut them.
        EXPECT_TRUE(parseRecordBlock(writeRecordBlock(block), &why).has_value()) << why.toStdString();
    }
}

// Judging by the cases, the arguments are the slide count, intro count, ending count, a group
// array with entry 0 unused, and how many of its entries are live.
TEST(RecordBlock, RangesBeyondTheSlidesAreNamed) {
    const std::vector<GroupRecord> none(1), within{{}, {1, 3, 0}, {0, 9, 0}}, past{{}, {1, 2, 0}, {3, 5, 0}},
        backwards{{}, {3, 2, 0}};
    // {0, 9} counts as an empty group rather than one past slide 4, so these ranges are within the
    // slides.
    EXPECT_FALSE(rangesBeyondSlides(4, 4, 4, within, 2));
    EXPECT_FALSE(rangesBeyondSlides(0, 0, 0, none, 0));
    EXPECT_TRUE(rangesBeyondSlides(4, 5, 0, none, 0));
    EXPECT_TRUE(rangesBeyondSlides(4, 0, 5, none, 0));
    EXPECT_TRUE(rangesBeyondSlides(4, 0, 0, past, 2));
    EXPECT_FALSE(rangesBeyondSlides(4, 0, 0, past, 1));  // only the live entries count
    // A group whose first slide comes after its last counts as out of range.
    EXPECT_TRUE(rangesBeyondSlides(4, 0, 0, backwards, 1));
    EXPECT_FALSE(rangesBeyondSlides(4, 0, 0, none, 3));  // a count past the array reads no further
}

TEST(RecordBlock, SlideOwnersAreTheHeadersForOneSourceAndTheirOwnOtherwise) {
    DocumentState s = doctest::protectedShow(2, "Ann", "pw", "NaDa");
    const RecordBlock one = buildShowRecordBlock(s);
    // Every slide comes from makeState with blank owners, so each record takes the header's name
    // and passwords along with flag 1.
    for (int i : {1, 2}) {
        EXPECT_EQ(one.slides[i].ownerName, one.header.name);
        EXPECT_EQ(one.slides[i].ownerUserPassword, one.header.userPassword);
        EXPECT_EQ(one.slides[i].ownerAdminPassword, one.header.adminPassword);
        EXPECT_EQ(one.slides[i].slideFlag, "1");
    }
    // Slides of two owners: each keeps its own, padded to the field before encoding so that it
    // decodes back to the owner.
    s.show.slides[1].ownerName = "Bob";
    s.show.slides[1].ownerUserPassword = "bobpw";
    s.show.slides[1].ownerAdminPassword = "NaDa";
    s.show.slides[1].slideFlag = "0";
    const RecordBlock mixed = buildShowRecordBlock(s);
    EXPECT_EQ(mixed.slides[1].slideFlag, "0");
    EXPECT_EQ(mixed.slides[2].slideFlag, "1");
    // decodeString gives back the padded text, so the expectations pad to the field widths: 20 for
    // names and 10 for user passwords.
    EXPECT_EQ(decodeString(mixed.slides[1].ownerName), fixedWidth("Bob", 20));
    EXPECT_EQ(decodeString(mixed.slides[1].ownerUserPassword), fixedWidth("bobpw", 10));
    EXPECT_EQ(decodeString(mixed.slides[2].ownerName), fixedWidth("blank", 20));
}

// Sizes cover a presentation equal to the block, one byte longer, too short past the block for any
// exchange, long enough for one exchange, for several, and several times the block. The seed
// follows the size, so each presentation differs.
TEST(PresentationBytes, LongPresentationsAreRearrangedExactlyAsTheFormatSays) {
    const QByteArray block = randomBytes(3394, 1);
    for (qsizetype p : {qsizetype(3394), qsizetype(3395), qsizetype(3394 + 12), qsizetype(3394 + 150),
                        qsizetype(3394 + 2000), qsizetype(5 * 3394 + 7)}) {
        const QByteArray ppt = randomBytes(p, static_cast<unsigned>(p));
        const QByteArray file = scramblePresentation(block, ppt);
        // The library's scramble must match the local routine byte for byte, and its unscramble
        // must match both the local routine and the original presentation.
        ASSERT_EQ(file, literalScramble(block, ppt)) << p;
        ASSERT_EQ(unscramblePresentation(file, block.size()), literalUnscramble(file, block.size())) << p;
        ASSERT_EQ(unscramblePresentation(file, block.size()), ppt) << p;
    }
}

TEST(PresentationBytes, PairsAreExchangedOnlyWellBeforeTheEnd) {
    const qsizetype r = 3394;
    const QByteArray block(r, 'b');
    auto exchangedPositions = [&](qsizetype p) {
        QByteArray ppt(p, '\0');
        // Filling with i mod 251 makes neighbouring bytes always differ, so every exchange shows
        // up as changed bytes.
        for (qsizetype i = 0; i < p; ++i) ppt[i] = static_cast<char>(i % 251);
        const QByteArray file = scramblePresentation(block, ppt);
        std::vector<qsizetype> moved;
        // Positions are compared at the same index in file and presentation from R on, because
        // from there the file keeps the presentation in place apart from exchanged pairs.
        for (qsizetype k = r; k < p; ++k)
            if (file[k] != ppt[k]) moved.push_back(k);  // the part after the block that stays in place
        return moved;
    };
    // With P = R+150 there is one exchange at R+1, since R+11 is below P-1 = R+149.
    EXPECT_EQ(exchangedPositions(r + 150), (std::vector<qsizetype>{r + 1, r + 2}));
    // With P = R+12, R+11 is not below P-1 = R+11, so nothing moves.
    EXPECT_TRUE(exchangedPositions(r + 12).empty());
    EXPECT_EQ(exchangedPositions(r + 212).size(), 2u);  // at r+201: r+211 is not below P-1
    // With P = R+213 there is a second exchange at R+201, since R+211 is below P-1 = R+212.
    EXPECT_EQ(exchangedPositions(r + 213).size(), 4u);
}

TEST(PresentationBytes, ShortPresentationsAreStoredTurnedAsTheFormatSaysAndComeBackWhole) {
    // A presentation shorter than the record block: the format's byte moves leave it turned by
    // R mod P behind the block. Files written that way elsewhere must open byte for byte, and
    // ours must be written the same way.
    const QByteArray block = randomBytes(3394, 2);
    // Sizes include an empty presentation, a single byte, and lengths at and just under half the
    // block and just under the whole block.
    for (qsizetype p : {qsizetype(0), qsizetype(1), qsizetype(100), qsizetype(1697), qsizetype(3393)}) {
        const QByteArray ppt = randomBytes(p, 40 + static_cast<unsigned>(p));
        const QByteArray file = scramblePresentation(block, ppt);
        ASSERT_EQ(file.size(), block.size() + p);
        EXPECT_EQ(file, literalScramble(block, ppt)) << p;
        EXPECT_EQ(unscramblePresentation(literalScramble(block, ppt), block.size()), ppt) << p;
        // A turn by R mod P leaves the bytes in order only when that remainder is 0. P = 1 is
        // excluded because a single byte is the same however it is turned.
        if (p > 1 && 3394 % p != 0) {
            EXPECT_NE(file.mid(block.size()), ppt) << p;  // turned, not as it was
        }
    }
    // A turn of a whole number of rounds leaves the bytes in place.
    const QByteArray ppt = randomBytes(1697, 9);
    // 3394 is exactly twice 1697, so the turn is two full rounds.
    EXPECT_EQ(scramblePresentation(block, ppt).mid(block.size()), ppt);
}

// A 100000-byte file already stands at the target path. The result must be exactly block plus
// presentation, so the older, longer content is gone.
TEST(EncodePresentation, WritesTheBlockAndThePresentationAndReplacesAnOlderFile) {
    QTemporaryDir dir;
    DocumentState s = doctest::protectedShow(3, "Ann", "pw", "NaDa");
    s.presentationHeader.headerText = "custom";
    const QString kvp = dir.filePath("deck.kvp");
    ASSERT_TRUE(tvtest::writeAll(kvp, QByteArray(100000, 'o')));  // a longer file of that name
    const QByteArray ppt = randomBytes(5000, 3);
    doctest::writeKvp(s, ppt, dir);
    const QByteArray file = tvtest::readAll(kvp);
    EXPECT_EQ(file.size(), 5000 + 3394);
    EXPECT_EQ(int32At(file, 0), 3394);
    // The presentation is recovered from the file by unscrambling with the 3394-byte block length.
    EXPECT_EQ(unscramblePresentation(file, 3394), ppt);
    // The caller's header stays plain: only the counts and the header text follow the file.
    EXPECT_EQ(s.presentationHeader.name, "Ann");
    EXPECT_EQ(s.presentationHeader.userPassword, "pw");
    EXPECT_EQ(s.presentationHeader.slideCount, 3);
    EXPECT_EQ(s.presentationHeader.headerText, "blank");
    // No file named h.tmp is left in the folder after the encode.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("h.tmp")));
}

// The second file is written from a state the first encode has already updated, so both files must
// share their first 596 bytes, from the length through the end of the header text.
TEST(EncodePresentation, SavingAgainKeepsTheNameAndPasswordsReadable) {
    QTemporaryDir dir;
    DocumentState s = doctest::protectedShow(2, "Ann", "pw", "NaDa");
    appendGroup(s.show, 1, 2);
    const QByteArray ppt = randomBytes(4000, 4);
    const QByteArray first = tvtest::readAll(doctest::writeKvp(s, ppt, dir, "a.kvp"));
    const QString again = doctest::writeKvp(s, ppt, dir, "b.kvp");  // Save after Save As
    const QByteArray second = tvtest::readAll(again);
    EXPECT_EQ(second.left(4 + 592), first.left(4 + 592));
    // readPresentationHeader gives the text fields still padded, so trimFixed is applied before
    // comparing.
    const auto probe = readPresentationHeader(again);
    ASSERT_TRUE(probe.has_value());
    EXPECT_EQ(trimFixed(probe->header.name), "Ann");
    EXPECT_EQ(trimFixed(probe->header.userPassword), "pw");
    EXPECT_EQ(trimFixed(probe->header.adminPassword), "NaDa");
    EXPECT_EQ(probe->header.groupCount, 1);
    EXPECT_EQ(s.presentationHeader.groupCount, 1);
}

TEST(EncodePresentation, AMissingPresentationWritesNothing) {
    QTemporaryDir dir;
    DocumentState s = makeState(2);
    const QString kvp = dir.filePath("keep.kvp");
    ASSERT_TRUE(tvtest::writeAll(kvp, "the user's file"));
    // A missing source gives kErrFileNotFound and leaves the existing .kvp untouched.
    EXPECT_EQ(encodePresentation(s, dir.filePath("missing.bmp"), kvp), kErrFileNotFound);
    EXPECT_EQ(tvtest::readAll(kvp), "the user's file");

    ASSERT_TRUE(tvtest::writeAll(dir.filePath("p.bmp"), "ppt"));
    // A target inside a folder that does not exist gives kErrPathFileAccess.
    EXPECT_EQ(encodePresentation(s, dir.filePath("p.bmp"), dir.filePath("no/such/folder/x.kvp")), kErrPathFileAccess);
}

TEST(ReadPresentationHeader, ReadsTheHeaderWithItsTextsDecoded) {
    QTemporaryDir dir;
    DocumentState s = doctest::protectedShow(2, "Ann", "pw", "NaDa");
    s.presentationHeader.startDate = "01012004";
    s.presentationHeader.endDate = "31122004";
    s.presentationHeader.removeWhenExpired = true;
    const QString kvp = doctest::writeKvp(s, randomBytes(300, 5), dir);
    QString error;
    const auto probe = readPresentationHeader(kvp, &error);
    ASSERT_TRUE(probe.has_value()) << error.toStdString();
    // Two slides give three slide records, and the two dates add 16 bytes.
    EXPECT_EQ(probe->blockLength, 4 + 610 + 16 + 593 * 3 + 8 * 51);
    EXPECT_EQ(trimFixed(probe->header.name), "Ann");
    EXPECT_EQ(trimFixed(probe->header.userPassword), "pw");
    EXPECT_EQ(probe->header.startDate, "01012004");
    EXPECT_EQ(probe->header.endDate, "31122004");
    EXPECT_TRUE(probe->header.removeWhenExpired);
    EXPECT_EQ(probe->header.slideCount, 2);
}

// good has one slide and only a start date, so the start-date length sits at 602 and the slide
// count at 620.
TEST(ReadPresentationHeader, ReportsDamagedHeadersWithoutReadingPastTheFile) {
    QTemporaryDir dir;
    DocumentState s = makeState(1);
    s.presentationHeader.startDate = "01012004";
    const QByteArray good = tvtest::readAll(doctest::writeKvp(s, randomBytes(50, 6), dir));
    // These lambdas patch, in a copy of good, a little-endian 16-bit field at a given offset or
    // the 32-bit block length at offset 0.
    auto withInt16 = [&](qsizetype at, qint16 v) {
        QByteArray b = good;
        b[at] = char(v & 0xFF);
        b[at + 1] = char((quint16(v) >> 8) & 0xFF);
        return b;
    };
    auto withInt32 = [&](qint32 v) {
        QByteArray b = good;
        for (int i = 0; i < 4; ++i) b[i] = char((quint32(v) >> (8 * i)) & 0xFF);
        return b;
    };
    const struct { const char* what; QByteArray bytes; } cases[] = {
        {"empty file", {}},
        {"two bytes", good.left(2)},
        {"cut inside the header", good.left(300)},
        {"cut inside the start date", good.left(608)},
        {"block length 0", withInt32(0)},
        {"block length below the header", withInt32(613)},
        {"block length past the file", withInt32(static_cast<qint32>(good.size()) + 1)},
        {"negative block length", withInt32(-5)},
        {"negative start date length", withInt16(602, -1)},
        {"start date running past the block", withInt16(602, 30000)},
        {"negative slide count", withInt16(620, -1)},
        {"slide count past the block", withInt16(620, 32767)},
        {"negative group count", withInt16(596, -2)},
    };
    // Each case is written to the same path and must be refused with a non-empty error rather than
    // read past the file.
    for (const auto& c : cases) {
        const QString path = dir.filePath("broken.kvp");
        ASSERT_TRUE(tvtest::writeAll(path, c.bytes));
        QString error;
        EXPECT_FALSE(readPresentationHeader(path, &error).has_value()) << c.what;
        EXPECT_FALSE(error.isEmpty()) << c.what;
    }
    QString error;
    // A path with no file also gives no header and a non-empty error.
    EXPECT_FALSE(readPresentationHeader(dir.filePath("none.kvp"), &error).has_value());
    EXPECT_FALSE(error.isEmpty());
}

TEST(EncodePresentation, AFullDiskIsReportedAsAFullDiskAndKeepsTheOldFile) {
    // SmallVolume(64) provides a small separate volume, and the test is skipped where none can be
    // mounted.
    tvtest::SmallVolume volume(64);
    if (!volume.available()) GTEST_SKIP() << "a small volume cannot be mounted here";
    QTemporaryDir dir;
    DocumentState s = makeState(2);
    const QString kvp = volume.filePath("keep.kvp");
    ASSERT_TRUE(tvtest::writeAll(kvp, "the user's file"));
    const QString ppt = dir.filePath("p.bmp");
    // A 200000-byte presentation is more than that volume can take, so the encode runs out of
    // space.
    ASSERT_TRUE(tvtest::writeAll(ppt, randomBytes(200000, 7)));
    EXPECT_EQ(encodePresentation(s, ppt, kvp), kErrDiskFull);
    EXPECT_EQ(tvtest::readAll(kvp), "the user's file");
    // The only file left on the volume is the original; no partial or extra file remains.
    EXPECT_EQ(QDir(volume.path()).entryList(QDir::Files), QStringList({"keep.kvp"}));
}
