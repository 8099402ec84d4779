/*
 * Exercises the settings layer in memory and on disk. The preferences, paths and thumbnail-index
 * records are turned into bytes: little-endian numbers and UTF-8 texts, each text after a 16-bit
 * length. Parsing keeps every field read whole before a cut and gives the defaults for the rest.
 * The window-geometry and thumbnail checks fall back to default placements and sizes. The
 * SettingsFiles fixture gives each file test a fresh application folder in which saveSettings,
 * loadSettings and SettingsKeeper are driven. FileSizeLimit makes writes fail, so the tests can
 * show that old files survive and that no temporary files stay behind.
 */
#include "core/errornumbers.h"
#include "core/fileutil.h"
#include "core/settings.h"
#include "support/test_util.h"
#include "file_size_limit.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Each field differs from its default, so a parse that falls back anywhere fails a comparison. The
// defaults here are maximised true, showIntro true, embedFonts false and thumbnails 135, 100, 66
// and 50. The top of 600.5 shows that the coordinates are stored as floats and not rounded to
// whole numbers. The empty skin name stores just its two-byte length, which gives the 47-byte
// record.
tv::PreferencesRecord samplePreferences() {
    tv::PreferencesRecord p;
    p.windowLeft = 750;
    p.windowTop = 600.5f;
    p.windowWidth = 13860;
    p.windowHeight = 10020;
    p.windowMaximised = false;
    p.lastNewPresentationName = "Hello";
    p.bankThumbWidth = 140;
    p.bankThumbHeight = 105;
    p.showThumbWidth = 70;
    p.showThumbHeight = 52;
    p.showIntro = false;
    p.skinName = "";
    p.embedFonts = true;
    return p;
}

// Rebuilds the float from its four little-endian bytes by copying the bit pattern with memcpy, so
// no pointer is cast to another type.
float floatAt(const QByteArray& b, int offset) {
    const quint32 bits = qFromLittleEndian<quint32>(b.constData() + offset);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

qint16 int16At(const QByteArray& b, int offset) { return qFromLittleEndian<qint16>(b.constData() + offset); }

// Used to plant damaged text lengths and flag values at known offsets.
void putInt16At(QByteArray& b, int offset, qint16 v) { qToLittleEndian<qint16>(v, b.data() + offset); }

// The inverse of floatAt. It can write NaN and infinity, which a settings file may hold and the
// parser must refuse.
void putFloatAt(QByteArray& b, int offset, float v) {
    quint32 bits;
    std::memcpy(&bits, &v, sizeof bits);
    qToLittleEndian<quint32>(bits, b.data() + offset);
}

// Hidden and system entries are listed too, so a temporary file left by a failed or atomic write
// would show up in the comparisons.
QStringList folderEntries(const QString& path) {
    return QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

// The fixed part of the record is 42 bytes: four floats (16), a flag (2), the name length (2),
// four floats (16) and three two-byte fields (6). The name and skin texts add their bytes after
// their lengths.
TEST(Settings, PreferencesRecordLayout) {
    const tv::PreferencesRecord p = samplePreferences();
    const QByteArray b = tv::serializePreferences(p);
    ASSERT_EQ(b.size(), 47);  // 42 + a five-character name + an empty skin name
    EXPECT_EQ(floatAt(b, 0), 750.0f);
    EXPECT_EQ(floatAt(b, 4), 600.5f);
    EXPECT_EQ(floatAt(b, 8), 13860.0f);
    EXPECT_EQ(floatAt(b, 12), 10020.0f);
    EXPECT_EQ(int16At(b, 16), 0);
    EXPECT_EQ(b.mid(18, 7), QByteArray("\x05\x00Hello", 7));
    EXPECT_EQ(floatAt(b, 25), 140.0f);
    EXPECT_EQ(floatAt(b, 29), 105.0f);
    EXPECT_EQ(floatAt(b, 33), 70.0f);
    EXPECT_EQ(floatAt(b, 37), 52.0f);
    EXPECT_EQ(int16At(b, 41), 0);             // showIntro False
    EXPECT_EQ(b.mid(43, 2), QByteArray("\0\0", 2));  // empty skin name
    EXPECT_EQ(b.mid(45, 2), QByteArray("\xFF\xFF", 2));  // embedFonts True is -1

    // The parse reports complete only when every field was read whole. Bytes after the last field,
    // as in the longer old file below, are ignored.
    bool complete = false;
    EXPECT_EQ(tv::parsePreferences(b, &complete), p);
    EXPECT_TRUE(complete);
    EXPECT_EQ(tv::parsePreferences(b + QByteArray("old tail of a longer file"), &complete), p);

    // Texts are UTF-8, their lengths counted in bytes.
    tv::PreferencesRecord accented = p;
    accented.skinName = QString::fromUtf8("Café");
    // "Café" is five UTF-8 bytes because é takes two, so its length field reads 5 and the record
    // grows from 47 to 52 bytes.
    const QByteArray a = tv::serializePreferences(accented);
    EXPECT_EQ(a.size(), 47 + 5);
    EXPECT_EQ(a.mid(43, 7), QByteArray("\x05\x00" "Caf\xC3\xA9", 7));
    EXPECT_EQ(tv::parsePreferences(a), accented);
}

TEST(Settings, PreferencesCutAnywhereKeepTheCompleteFieldsAndDefaultTheRest) {
    tv::PreferencesRecord p = samplePreferences();
    p.skinName = "Blue";
    const QByteArray full = tv::serializePreferences(p);
    const tv::PreferencesRecord d;  // the defaults

    // Where each field ends on file (name of 5 bytes, skin of 4), and how to compare it.
    struct Field { int end; std::function<bool(const tv::PreferencesRecord&, const tv::PreferencesRecord&)> same; };
    // Each end is the byte just past that field. The name ends at 18 + 2 + 5 = 25, and the skin
    // "Blue" ends at 43 + 2 + 4 = 49.
    const std::vector<Field> fields = {
        {4, [](auto& a, auto& b) { return a.windowLeft == b.windowLeft; }},
        {8, [](auto& a, auto& b) { return a.windowTop == b.windowTop; }},
        {12, [](auto& a, auto& b) { return a.windowWidth == b.windowWidth; }},
        {16, [](auto& a, auto& b) { return a.windowHeight == b.windowHeight; }},
        {18, [](auto& a, auto& b) { return a.windowMaximised == b.windowMaximised; }},
        {25, [](auto& a, auto& b) { return a.lastNewPresentationName == b.lastNewPresentationName; }},
        {29, [](auto& a, auto& b) { return a.bankThumbWidth == b.bankThumbWidth; }},
        {33, [](auto& a, auto& b) { return a.bankThumbHeight == b.bankThumbHeight; }},
        {37, [](auto& a, auto& b) { return a.showThumbWidth == b.showThumbWidth; }},
        {41, [](auto& a, auto& b) { return a.showThumbHeight == b.showThumbHeight; }},
        {43, [](auto& a, auto& b) { return a.showIntro == b.showIntro; }},
        {49, [](auto& a, auto& b) { return a.skinName == b.skinName; }},
        {51, [](auto& a, auto& b) { return a.embedFonts == b.embedFonts; }},
    };
    // 42 fixed bytes, plus 5 for "Hello" and 4 for "Blue".
    ASSERT_EQ(full.size(), 51);
    // Every cut from 0 to 50 leaves at least the last field short. A field counts only once all
    // its bytes are present. At a cut of 20, for example, the name's length and two of its five
    // bytes are there, but the name still reads as the default.
    for (int cut = 0; cut < full.size(); ++cut) {
        bool complete = true;
        const tv::PreferencesRecord r = tv::parsePreferences(full.left(cut), &complete);
        EXPECT_FALSE(complete) << cut;
        for (std::size_t f = 0; f < fields.size(); ++f) {
            const bool present = fields[f].end <= cut;
            EXPECT_TRUE(fields[f].same(r, present ? p : d)) << "cut at " << cut << ", field " << f;
        }
    }
    EXPECT_EQ(tv::parsePreferences(QByteArray()), d);
    // The default record is maximised, shows the intro and does not embed fonts. The cut loop
    // above relies on these values differing from the sample's.
    EXPECT_TRUE(d.windowMaximised && d.showIntro && !d.embedFonts);
    EXPECT_EQ(d.bankThumbWidth, 135);
    EXPECT_EQ(d.showThumbHeight, 50);

    // A name length that runs past the end of the file: that field and all after it default.
    QByteArray overlong = full;
    // The name now claims 1000 bytes in a 51-byte record. The four window fields before it are
    // kept, and the name and every field after it default.
    putInt16At(overlong, 18, 1000);
    const tv::PreferencesRecord r = tv::parsePreferences(overlong);
    EXPECT_EQ(r.windowWidth, p.windowWidth);
    EXPECT_EQ(r.lastNewPresentationName, "");
    EXPECT_EQ(r.bankThumbWidth, 135);
    EXPECT_TRUE(r.showIntro);
}

TEST(Settings, PreferencesReadingRules) {
    const QByteArray full = tv::serializePreferences(samplePreferences());
    struct Embed { qint16 stored; bool reads; };
    // Only -1 reads as true for embedFonts. The flags at offsets 16 and 41 are read more loosely,
    // as shown at the end of this test.
    for (const Embed& c : {Embed{-1, true}, Embed{0, false}, Embed{1, false}, Embed{5, false}}) {
        QByteArray b = full;
        putInt16At(b, 45, c.stored);
        EXPECT_EQ(tv::parsePreferences(b).embedFonts, c.reads) << c.stored;
    }
    struct Size { float stored; float reads; };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A stored size of zero, NaN or infinity falls back to 135. Finite sizes, even as small as
    // 0.25, are kept.
    for (const Size& c : {Size{0, 135}, Size{1, 1}, Size{0.25f, 0.25f}, Size{nan, 135}, Size{INFINITY, 135}}) {
        QByteArray b = full;
        putFloatAt(b, 25, c.stored);
        EXPECT_EQ(tv::parsePreferences(b).bankThumbWidth, c.reads) << c.stored;
    }
    QByteArray zeros = full;
    // Each zeroed size falls back to its own default, not to a shared one.
    for (int offset : {25, 29, 33, 37}) putFloatAt(zeros, offset, 0);
    const tv::PreferencesRecord z = tv::parsePreferences(zeros);
    EXPECT_EQ(z.bankThumbWidth, 135);
    EXPECT_EQ(z.bankThumbHeight, 100);
    EXPECT_EQ(z.showThumbWidth, 66);
    EXPECT_EQ(z.showThumbHeight, 50);
    QByteArray flags = full;
    putInt16At(flags, 16, 1);  // any non-zero stored flag is set
    putInt16At(flags, 41, -1);
    EXPECT_TRUE(tv::parsePreferences(flags).windowMaximised);
    EXPECT_TRUE(tv::parsePreferences(flags).showIntro);
}

// tpp is twips per pixel, applied to both axes. A stored window is accepted when its left and top
// are not negative and it is at least 100 pixels each way: 1500 twips at 15 gives 100 pixels,
// while 1499 gives 99.9 and 1485 gives 99.
TEST(Settings, WindowGeometry) {
    struct Case { float left, top, width, height; double tpp; bool accepted; };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {0, 0, 1500, 1500, 15, true},
        {750, 750, 13860, 10020, 15, true},
        {-1, 0, 1500, 1500, 15, false},
        {0, -48000, 1500, 1500, 15, false},  // a window that was minimised on another system
        {0, 0, 1499, 1500, 15, false},       // 99.9 pixels wide
        {0, 0, 1500, 1485, 15, false},
        {0, 0, 1200, 1200, 12, true},        // at 12 twips a pixel 1200 twips are 100 pixels
        {nan, 0, 1500, 1500, 15, false},
        {0, 0, INFINITY, 1500, 15, false},
        {0, 0, 0, 0, 15, false},             // the defaults: no stored geometry
    };
    // The default placement on a 1024 x 768 pixel screen at 15 twips is 50 pixels in from the
    // top-left (750 twips) and 924 x 668 pixels in size (13860 x 10020), which leaves 50 pixels on
    // every side.
    const tv::WindowGeometry placement = tv::defaultPlacement(1024 * 15, 768 * 15);
    EXPECT_EQ(placement, (tv::WindowGeometry{750, 750, 13860, 10020}));
    for (const Case& c : cases) {
        tv::PreferencesRecord p;
        p.windowLeft = c.left;
        p.windowTop = c.top;
        p.windowWidth = c.width;
        p.windowHeight = c.height;
        EXPECT_EQ(tv::storedGeometryAcceptable(p, c.tpp, c.tpp), c.accepted) << c.left << " " << c.width;
        // startGeometry returns the stored rectangle only when it is acceptable, and otherwise
        // returns the default placement.
        const tv::WindowGeometry g = tv::startGeometry(p, c.tpp, c.tpp, 1024 * 15, 768 * 15);
        const tv::WindowGeometry stored{c.left, c.top, c.width, c.height};
        EXPECT_EQ(g, c.accepted ? stored : placement);
    }

    // A stored window must lie within the screens: one of a billion twips would be painted at
    // that size. Two screens side by side take a window that one screen alone refuses.
    struct Fit { float left, top, width, height; bool onOne, onTwo; };
    // Each row tells whether the window lies within one 1024 x 768 screen and within two such
    // screens side by side, all at 15 twips a pixel.
    const Fit fits[] = {
        {0, 0, 1e9f, 1e9f, false, false},
        {750, 750, 13860, 10020, true, true},
        {0, 0, 1024 * 15, 768 * 15, true, true},      // the whole screen
        {15, 0, 1024 * 15, 768 * 15, false, true},    // one pixel too far right for one screen
        {0, 15, 1024 * 15, 768 * 15, false, false},   // one pixel too low for both
        {1100 * 15, 100 * 15, 800 * 15, 600 * 15, false, true},  // on the second screen
        {1e30f, 0, 1500, 1500, false, false},
    };
    const tv::WindowGeometry oneScreen{0, 0, 1024 * 15, 768 * 15};
    const tv::WindowGeometry twoScreens{0, 0, 2048 * 15, 768 * 15};
    for (const Fit& c : fits) {
        tv::PreferencesRecord p;
        p.windowLeft = c.left;
        p.windowTop = c.top;
        p.windowWidth = c.width;
        p.windowHeight = c.height;
        EXPECT_EQ(tv::storedGeometryFits(p, oneScreen), c.onOne) << c.left << " " << c.width;
        EXPECT_EQ(tv::storedGeometryFits(p, twoScreens), c.onTwo) << c.left << " " << c.width;
        const tv::WindowGeometry stored{c.left, c.top, c.width, c.height};
        // Without a screen rectangle, startGeometry gives the same result as the one-screen check.
        // With twoScreens it follows the two-screen check.
        EXPECT_EQ(tv::startGeometry(p, 15, 15, 1024 * 15, 768 * 15), c.onOne ? stored : placement) << c.left;
        EXPECT_EQ(tv::startGeometry(p, 15, 15, 1024 * 15, 768 * 15, twoScreens), c.onTwo ? stored : placement)
            << c.left;
    }

    // Shut-down: a maximised window on a 1024 x 768 screen stores the default placement.
    tv::PreferencesRecord p;
    p.windowMaximised = false;
    // A maximised window stores the default placement and not the rectangle passed in. A normal
    // window stores its rectangle as given.
    tv::storeWindowGeometry(p, true, {10, 20, 3000, 2000}, 1024 * 15, 768 * 15);
    EXPECT_TRUE(p.windowMaximised);
    EXPECT_EQ(p.windowWidth, 13860);
    EXPECT_EQ(p.windowHeight, 10020);
    EXPECT_EQ(p.windowLeft, 750);
    EXPECT_EQ(p.windowTop, 750);
    tv::storeWindowGeometry(p, false, {10, 20, 3000, 2000}, 1024 * 15, 768 * 15);
    EXPECT_FALSE(p.windowMaximised);
    EXPECT_EQ((tv::WindowGeometry{p.windowLeft, p.windowTop, p.windowWidth, p.windowHeight}),
              (tv::WindowGeometry{10, 20, 3000, 2000}));
}

// Each pair of sizes must leave room for at least one thumbnail slot, with its gaps, on a 1024 x
// 768 screen. 1006 x 754 still fits, which leaves 18 and 14 pixels for the gaps, but 1007 does
// not. A pair that fails falls back to both of its defaults, and the other pair is judged on its
// own.
TEST(Settings, ThumbnailSizesThatLeaveNoSlotOnTheScreenFallBackToTheDefaults) {
    struct Case { float bankW, bankH, showW, showH; bool bankKept, showKept; };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {135, 100, 66, 50, true, true},
        {300, 200, 120, 90, true, true},
        {1006, 754, 1006, 754, true, true},     // exactly one slot with its gaps on 1024 x 768
        {1007, 100, 66, 50, false, true},       // no bank slot across
        {135, 755, 66, 50, false, true},        // none down
        {135, 100, 1e9f, 50, true, false},
        {135, 100, 66, -50, true, false},
        {-135, 100, 66, 50, false, true},
        {135, nan, 66, 50, false, true},
        {135, 100, INFINITY, 50, true, false},
        {0.25f, 0.25f, 66, 50, true, true},     // tiny, but a slot all the same
    };
    for (const Case& c : cases) {
        tv::PreferencesRecord p;
        p.bankThumbWidth = c.bankW;
        p.bankThumbHeight = c.bankH;
        p.showThumbWidth = c.showW;
        p.showThumbHeight = c.showH;
        tv::fitThumbnailSizes(p, 1024, 768);
        if (c.bankKept) {
            EXPECT_EQ(p.bankThumbWidth, c.bankW);
            EXPECT_EQ(p.bankThumbHeight, c.bankH);
        } else {
            EXPECT_EQ(p.bankThumbWidth, tv::kDefaultBankThumbWidth) << c.bankW << " x " << c.bankH;
            EXPECT_EQ(p.bankThumbHeight, tv::kDefaultBankThumbHeight) << c.bankW << " x " << c.bankH;
        }
        if (c.showKept) {
            EXPECT_EQ(p.showThumbWidth, c.showW);
            EXPECT_EQ(p.showThumbHeight, c.showH);
        } else {
            EXPECT_EQ(p.showThumbWidth, tv::kDefaultShowThumbWidth) << c.showW << " x " << c.showH;
            EXPECT_EQ(p.showThumbHeight, tv::kDefaultShowThumbHeight) << c.showW << " x " << c.showH;
        }
    }
}

TEST(Settings, PathsRecord) {
    // Six empty texts are six zero lengths of two bytes each.
    EXPECT_EQ(tv::serializePaths({}), QByteArray(12, '\0'));
    const tv::PathsRecord p{"/a", "/bb", "", "/pics", "/talks", "/home/u/Library"};
    const QByteArray b = tv::serializePaths(p);
    EXPECT_EQ(b.size(), 12 + 2 + 3 + 0 + 5 + 6 + 15);
    EXPECT_EQ(b.left(4), QByteArray("\x02\x00/a", 4));
    bool complete = false;
    EXPECT_EQ(tv::parsePaths(b, &complete), p);
    EXPECT_TRUE(complete);

    // Cut inside the fifth text: the four before it stay, the rest are empty.
    const tv::PathsRecord cut = tv::parsePaths(b.left(4 + 5 + 2 + 7 + 3), &complete);
    EXPECT_FALSE(complete);
    EXPECT_EQ(cut, (tv::PathsRecord{"/a", "/bb", "", "/pics", "", ""}));
    // A length of 0xFFFF in a four-byte record runs past the end at once, so every text reads
    // empty.
    EXPECT_EQ(tv::parsePaths(QByteArray("\xFF\xFF/x", 4)), tv::PathsRecord{});  // length past the end
}

tv::MediaBankRecord bankRecord(const QString& path, qint16 slides, quint32 low, quint32 high) {
    tv::MediaBankRecord r;
    r.itemPath = path;
    r.slideCount = slides;
    r.fileTimeLow = low;
    r.fileTimeHigh = high;
    return r;
}

// The record is the spare text (empty here, so just its zero length), the path's length and bytes,
// the slide count as a 16-bit number, then the two halves of the file time, each four bytes
// little-endian. That makes 14 fixed bytes plus the texts.
TEST(Settings, MediaBankRecordLayout) {
    const tv::MediaBankRecord r = bankRecord("C:\\a.ppt", 12, 0x11223344u, 0x01D5C0DEu);
    const QByteArray b = tv::serializeMediaBankRecord(r);
    EXPECT_EQ(b, QByteArray("\x00\x00\x08\x00" "C:\\a.ppt" "\x0C\x00" "\x44\x33\x22\x11" "\xDE\xC0\xD5\x01", 22));
    EXPECT_EQ(r.stamp(), (tv::FileStamp{0x11223344u, 0x01D5C0DEu}));
}

TEST(Settings, ThumbnailIndexKeepsTheCompleteRecordsBeforeACut) {
    tv::ThumbnailIndex index;
    index.append(bankRecord("/lib/Talks//deck.ppt", 12, 1, 2));
    index.append(bankRecord("/lib//bin.ppt", 0, 0xFFFFFFFFu, 0x80000000u));
    tv::MediaBankRecord spare = bankRecord("/lib//x.ppt", -1, 5, 6);
    spare.spareText = "kept";
    index.append(spare);
    const QByteArray b = tv::serializeThumbnailIndex(index);
    // The records hold 14 fixed bytes each. The first path has 20 bytes and the second 13. The
    // third has the 4-byte spare text and an 11-byte path.
    const int r1 = 14 + 20, r2 = 14 + 13;
    ASSERT_EQ(b.size(), r1 + r2 + 14 + 4 + 11);
    EXPECT_EQ(tv::parseThumbnailIndex(b), index);

    struct Case { int cut; int count; };
    // A cut anywhere inside a record drops that record and keeps the complete ones before it.
    // Entries are numbered from 1.
    const Case cases[] = {{0, 0}, {1, 0}, {r1 - 1, 0}, {r1, 1}, {r1 + 1, 1}, {r1 + r2, 2}, {int(b.size()) - 1, 2}};
    for (const Case& c : cases) {
        const tv::ThumbnailIndex read = tv::parseThumbnailIndex(b.left(c.cut));
        ASSERT_EQ(read.count(), c.count) << c.cut;
        for (int i = 1; i <= c.count; ++i) EXPECT_EQ(read[i], index[i]) << c.cut;
    }
    // A length that runs past the end in the second record ends the reading there.
    QByteArray overlong = b;
    // The second record's path length sits two bytes after the record's start, after the spare
    // text's length. A claim of 30000 bytes stops the reading, so only the first record stays.
    putInt16At(overlong, r1 + 2, 30000);
    EXPECT_EQ(tv::parseThumbnailIndex(overlong).count(), 1);
    EXPECT_TRUE(tv::serializeThumbnailIndex(tv::ThumbnailIndex()).isEmpty());
}

// append returns the new entry's number, counting from 1, and entry 0 always exists, empty. The
// test fixes the capacities: 50 to start, 101 after the 51st entry, and 250 after
// ensureCapacity(200). Reading index 102 at a capacity of 101 throws.
TEST(Settings, ThumbnailIndexGrowsByFifty) {
    tv::ThumbnailIndex index;
    EXPECT_EQ(index.capacity(), 50);
    for (int i = 1; i <= 50; ++i) EXPECT_EQ(index.append(bankRecord(QString("/lib//%1.ppt").arg(i), qint16(i), 0, 0)), i);
    EXPECT_EQ(index.capacity(), 50);
    index.append(bankRecord("/lib//51.ppt", 51, 0, 0));
    EXPECT_EQ(index.capacity(), 101);
    EXPECT_EQ(index[0], tv::MediaBankRecord{});  // entry 0 exists and stays empty
    EXPECT_EQ(index[1].itemPath, "/lib//1.ppt");
    EXPECT_THROW(index[102], std::out_of_range);

    // A long file read back keeps every entry in order.
    tv::ThumbnailIndex many;
    for (int i = 1; i <= 130; ++i) many.append(bankRecord(QString("/p//%1.ppt").arg(i), qint16(i), quint32(i), 0));
    const tv::ThumbnailIndex read = tv::parseThumbnailIndex(tv::serializeThumbnailIndex(many));
    ASSERT_EQ(read.count(), 130);
    EXPECT_GE(read.capacity(), 130);
    for (int i = 1; i <= 130; ++i) EXPECT_EQ(read[i], many[i]);

    // Equality looks at the entries, not at how much room was allocated.
    tv::ThumbnailIndex roomy, tight;
    // Room is made without adding entries, so the comparison below shows that the extra capacity
    // does not affect equality.
    roomy.ensureCapacity(200);
    EXPECT_EQ(roomy.capacity(), 250);
    roomy.append(bankRecord("/a//b.ppt", 1, 2, 3));
    tight.append(bankRecord("/a//b.ppt", 1, 2, 3));
    EXPECT_EQ(roomy, tight);
    tight[1].slideCount = 4;
    EXPECT_NE(roomy, tight);
}

TEST(Settings, CentreOption) {
    struct Case { QByteArray text; int mode; };
    const Case cases[] = {
        {"CENTER=1", 1},          {"centre=1,2", 1},   {"centre=2.5", 2},     {"centre=1.5", 2},
        {"centre=0.5", 0},        {"centre=-1", 0},    {"Centre=2", 2},       {"center=7", 0},
        {"centre=", 0},           {"center=", 0},      {"foo=1", 0},          {"", 0},
        {"  centre=1", 1},        {"\"centre=2\"", 2}, {"centre=1\r\ncentre=2", 1},
        {"centre= 2", 2},         {"centre=x", 0},     {"centre=1e300", 0},   {"\xEF\xBB\xBF" "centre=1", 1},
        {"centrex1", 0},          {"\ncentre=1", 0},   {"centre=2 ; comment", 2},
    };
    // From the table: the keyword may be spelt centre or center in any case, and leading spaces, a
    // byte-order mark or quotes are skipped. Only the first line counts, and a line that starts
    // with a newline gives 0. Half values go to the even number (2.5 and 1.5 give 2, 0.5 gives 0).
    // Values outside 0 to 2, or text that is not a number, give 0.
    for (const Case& c : cases) EXPECT_EQ(tv::parseCentreMode(c.text), c.mode) << c.text.toStdString();
}

// Each test gets its own temporary application folder, which holds the dat and library subfolders.
class SettingsFiles : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        app = dir.path();
        ASSERT_TRUE(QDir(app).mkpath("dat"));
        ASSERT_TRUE(QDir(app).mkpath("library"));
    }
    QString file(const QString& name) const { return app + "/" + name; }

    // The library root is a folder that exists on disk, because a root that is missing on disk
    // reads back empty (see ALibraryRootMissingOnDiskReadsEmpty).
    tv::AppSettings sample() const {
        tv::AppSettings s;
        s.prefs = samplePreferences();
        s.paths = {"/p", "/d", "/x", "/i", "/t", app + "/library"};
        s.thumbnailIndex.append(bankRecord(app + "/library//deck.ppt", 3, 7, 8));
        return s;
    }

    QTemporaryDir dir;
    QString app;
};

TEST_F(SettingsFiles, MissingOrEmptyFilesGiveTheDefaults) {
    // The first pass runs with no settings files at all, and the second with all four present but
    // empty. Both must give the defaults.
    for (bool empty : {false, true}) {
        if (empty) {
            for (const QString& name : {tv::kPreferencesFileName, tv::kPathsFileName, tv::kThumbnailIndexFileName,
                                        tv::kCentreOptionFileName})
                ASSERT_TRUE(tvtest::writeAll(file(name), QByteArray()));
        }
        const tv::AppSettings s = tv::loadSettings(app);
        EXPECT_EQ(s.prefs, tv::PreferencesRecord{});
        EXPECT_EQ(s.paths, tv::PathsRecord{});
        EXPECT_EQ(s.thumbnailIndex.count(), 0);
        EXPECT_EQ(s.centreMode, 0);
    }
}

TEST_F(SettingsFiles, SavedSettingsLoadBack) {
    tv::AppSettings s = sample();
    ASSERT_TRUE(tvtest::writeAll(file(tv::kCentreOptionFileName), "center=2\r\n"));
    // An older paths file longer than the new record: the new one replaces it whole.
    ASSERT_TRUE(tvtest::writeAll(file(tv::kPathsFileName), tv::serializePaths({"/a/very/long/folder/name",
                                                                             "/b", "/c", "/d", "/e", "/f"}) + "tail"));
    QStringList failed;
    // The list of failed files is expected to stay empty when every write succeeds.
    ASSERT_TRUE(tv::saveSettings(app, s, &failed));
    EXPECT_TRUE(failed.isEmpty());
    // The old file's longer first text and its trailing "tail" are gone: the file holds exactly
    // the new record.
    EXPECT_EQ(tvtest::readAll(file(tv::kPathsFileName)), tv::serializePaths(s.paths));
    EXPECT_EQ(tvtest::readAll(file(tv::kPreferencesFileName)).size(), 47);

    const tv::AppSettings read = tv::loadSettings(app);
    EXPECT_EQ(read.prefs, s.prefs);
    EXPECT_EQ(read.paths, s.paths);
    EXPECT_EQ(read.thumbnailIndex, s.thumbnailIndex);
    EXPECT_EQ(read.centreMode, 2);

    // An empty index still writes its file, empty.
    s.thumbnailIndex.clear();
    ASSERT_TRUE(tv::saveSettings(app, s));
    EXPECT_TRUE(QFileInfo(file(tv::kThumbnailIndexFileName)).exists());
    EXPECT_EQ(QFileInfo(file(tv::kThumbnailIndexFileName)).size(), 0);
    // Only the expected entries are present, so the save left no temporary files in the folder.
    EXPECT_EQ(folderEntries(app), QStringList({"dat", "library", "mediabank.dat", "paths3.0.dat", "prefs3.0.dat"}));
}

TEST_F(SettingsFiles, ALibraryRootMissingOnDiskReadsEmpty) {
    // A root holding a NUL (a damaged file) names no folder either, and is not put to the file
    // system, which would only warn about it.
    for (const QString& root : {app + "/gone", app + QChar(0) + "/library", app + "/library" + QChar(0)}) {
        tv::AppSettings s = sample();
        s.paths.treeRoot = root;
        ASSERT_TRUE(tv::saveSettings(app, s));
        // The missing or NUL-holding root is still written to the file, but it reads back empty
        // while the other paths are kept.
        const tv::PathsRecord read = tv::readPathsFile(file(tv::kPathsFileName));
        EXPECT_EQ(read.treeRoot, "") << root.toStdString();
        EXPECT_EQ(read.pptFolder, "/p");
    }
}

TEST_F(SettingsFiles, ACutIndexFileKeepsItsCompleteRecords) {
    tv::ThumbnailIndex index;
    index.append(bankRecord("/lib//a.ppt", 4, 1, 2));
    index.append(bankRecord("/lib//b.ppt", 5, 3, 4));
    const QByteArray b = tv::serializeThumbnailIndex(index);
    // Cutting three bytes leaves the second record incomplete, so only the first record is read.
    ASSERT_TRUE(tvtest::writeAll(file(tv::kThumbnailIndexFileName), b.left(b.size() - 3)));
    const tv::ThumbnailIndex read = tv::readThumbnailIndexFile(file(tv::kThumbnailIndexFileName));
    ASSERT_EQ(read.count(), 1);
    EXPECT_EQ(read[1], index[1]);
}

TEST_F(SettingsFiles, AHugeIndexFileIsReadOnlyAsFarAsAnIndexCanGo) {
    // 20 MB of zero bytes reads as records of two empty texts and zeros: without a bound that is
    // well over a million entries, written back at shut-down.
    const QString path = file(tv::kThumbnailIndexFileName);
    QByteArray junk = tv::serializeMediaBankRecord(bankRecord("/lib/real.ppt", 3, 1, 2));
    junk += QByteArray(20 * 1024 * 1024, '\0');
    ASSERT_TRUE(tvtest::writeAll(path, junk));
    const tv::ThumbnailIndex read = tv::readThumbnailIndexFile(path);
    // The count stops at kMaxThumbnailIndexEntries. The real first record is still entry 1.
    EXPECT_EQ(read.count(), tv::kMaxThumbnailIndexEntries);
    EXPECT_EQ(read[1], bankRecord("/lib/real.ppt", 3, 1, 2));
    // Zero bytes parse as records of 14 bytes each, so 40000 empty records are cut to the bound,
    // while 100 records, under the bound, are all kept.
    EXPECT_EQ(tv::parseThumbnailIndex(QByteArray(14 * 40000, '\0')).count(), tv::kMaxThumbnailIndexEntries);
    EXPECT_EQ(tv::parseThumbnailIndex(QByteArray(14 * 100, '\0')).count(), 100);
}

// An index file whose sizes claim more than it holds: texts whose lengths run past its end, and a
// file far shorter than the bound the reader sets. The complete records before are read, nothing
// of the rest; and the file takes no more memory than it holds, not the bound's 16 MB, at every
// start of the program.
TEST_F(SettingsFiles, AnIndexFileWhoseSizesClaimMoreThanItHoldsCostsOnlyWhatItHolds) {
    const QString path = file(tv::kThumbnailIndexFileName);
    const QByteArray first = tv::serializeMediaBankRecord(bankRecord("/lib/real.ppt", 3, 1, 2));
    // Builds a 27-byte record (14 fixed bytes plus the 13-byte path) whose spare-text length
    // (offset 0) or path length (offset 2) is replaced by a claim far larger than the bytes that
    // follow.
    const auto claiming = [](int at, qint16 length) {
        QByteArray r = tv::serializeMediaBankRecord(bankRecord("/lib/next.ppt", 4, 5, 6));
        putInt16At(r, at, length);
        return r;
    };
    const struct {
        const char* what;
        QByteArray bytes;
        int count;
    } cases[] = {
        {"a spare text of 65535 bytes in a record of 27", first + claiming(0, -1), 1},
        {"a path of 32767 bytes in a record of 27", first + claiming(2, 32767), 1},
        {"a first text of 65535 bytes in a file of 2", QByteArray("\xFF\xFF", 2), 0},
        {"a path of 65535 bytes and nothing after", first + QByteArray("\0\0\xFF\xFF", 4), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(tvtest::writeAll(path, c.bytes));
        const tv::ThumbnailIndex read = tv::readThumbnailIndexFile(path);
        ASSERT_EQ(read.count(), c.count);
        if (c.count > 0) {
            EXPECT_EQ(read[1], bankRecord("/lib/real.ppt", 3, 1, 2));
        }
        EXPECT_EQ(tv::loadSettings(app).thumbnailIndex, read);
        // What the reader reads the file into, with the reader's own bound.
        qint32 error = -1;
        const QByteArray bytes = tv::readWholeFile(path, error, tv::kMaxThumbnailIndexFileBytes);
        EXPECT_EQ(error, tv::kErrNone);
        EXPECT_EQ(bytes, c.bytes);
        // A capacity no larger than the file shows that the reader did not reserve its whole bound
        // ahead of reading.
        EXPECT_LE(bytes.capacity(), c.bytes.size());
    }
}

TEST_F(SettingsFiles, AFailedSaveReportsAndLeavesTheOldFilesIntact) {
    const tv::AppSettings old = sample();
    ASSERT_TRUE(tv::saveSettings(app, old));
    const QByteArray oldPrefs = tvtest::readAll(file(tv::kPreferencesFileName));
    const QByteArray oldPaths = tvtest::readAll(file(tv::kPathsFileName));
    const QByteArray oldIndex = tvtest::readAll(file(tv::kThumbnailIndexFileName));

    tv::AppSettings changed = sample();
    changed.prefs.lastNewPresentationName = "A much longer name than before";
    changed.paths.pptFolder = "/somewhere/else/entirely";
    changed.thumbnailIndex.append(bankRecord("/lib//more.ppt", 9, 1, 1));
    QStringList failed;
    {
        // Writes of more than 8 bytes fail while the limit is in scope.
        tvtest::FileSizeLimit limit(8);  // every one of the three files is longer than this
        ASSERT_TRUE(limit.active());
        EXPECT_FALSE(tv::saveSettings(app, changed, &failed));
    }
    // The failed files are reported in this order: the index, then the paths, then the
    // preferences.
    EXPECT_EQ(failed, QStringList({file(tv::kThumbnailIndexFileName), file(tv::kPathsFileName),
                                   file(tv::kPreferencesFileName)}));
    EXPECT_EQ(tvtest::readAll(file(tv::kPreferencesFileName)), oldPrefs);
    EXPECT_EQ(tvtest::readAll(file(tv::kPathsFileName)), oldPaths);
    EXPECT_EQ(tvtest::readAll(file(tv::kThumbnailIndexFileName)), oldIndex);
    EXPECT_EQ(folderEntries(app), QStringList({"dat", "library", "mediabank.dat", "paths3.0.dat", "prefs3.0.dat"}));

    // A read-only folder refuses the new files (root may write anyway, so only checked for others).
    if (::geteuid() != 0) {
        // With write permission removed from the folder, the new file cannot be created, so the
        // write fails even though the old file exists.
        ASSERT_EQ(::chmod(QFile::encodeName(app).constData(), 0555), 0);
        EXPECT_NE(tv::writePreferencesFile(file(tv::kPreferencesFileName), changed.prefs), 0);
        ::chmod(QFile::encodeName(app).constData(), 0755);
        EXPECT_EQ(tvtest::readAll(file(tv::kPreferencesFileName)), oldPrefs);
    }

    // An application folder that does not exist: every file is reported.
    EXPECT_FALSE(tv::saveSettings(app + "/missing", changed, &failed));
    // All three files fail when their folder does not exist.
    EXPECT_EQ(failed.size(), 3);
    EXPECT_EQ(tv::writePreferencesFile(app + "/missing/prefs3.0.dat", changed.prefs), tv::kErrPathNotFound);
}

// Changes reach the disk when they are made: only the file whose record changed is written (a
// whole new file, never the old one cut and rewritten), nothing while nothing changed, and a write
// that failed is made at the next call. The index is left to the shut-down.
TEST_F(SettingsFiles, TheKeeperWritesEachChangedFileWhenItChanges) {
    tv::AppSettings s = sample();
    ASSERT_TRUE(tv::saveSettings(app, s));
    tv::SettingsKeeper keeper;
    // The keeper takes the settings as loaded from disk as what it has already written, and later
    // compares new settings against them.
    keeper.takeAsWritten(tv::loadSettings(app));
    // An hour in the past, so a file that is rewritten gets a newer time and the untouched check
    // fails for it.
    const QDateTime long_ago = QDateTime::currentDateTime().addSecs(-3600);
    const auto age = [&](const QString& name) {
        QFile f(file(name));
        return f.open(QIODevice::ReadWrite) && f.setFileTime(long_ago, QFileDevice::FileModificationTime);
    };
    const auto untouched = [&](const QString& name) { return QFileInfo(file(name)).lastModified() == long_ago; };
    for (const QString& name : {tv::kPreferencesFileName, tv::kPathsFileName, tv::kThumbnailIndexFileName})
        ASSERT_TRUE(age(name));

    // Nothing changed: nothing is written.
    EXPECT_TRUE(keeper.writeChanged(app, s));
    EXPECT_TRUE(untouched(tv::kPreferencesFileName) && untouched(tv::kPathsFileName));

    // A new library root: the paths file alone.
    ASSERT_TRUE(QDir(app).mkpath("elsewhere"));
    s.paths.treeRoot = app + "/elsewhere";
    // The index changes here too, but the keeper leaves it for the shut-down, so its file time
    // must stay unchanged.
    s.thumbnailIndex.append(bankRecord("/lib//more.ppt", 9, 1, 1));
    EXPECT_TRUE(keeper.writeChanged(app, s));
    EXPECT_EQ(tv::readPathsFile(file(tv::kPathsFileName)).treeRoot, app + "/elsewhere");
    EXPECT_TRUE(untouched(tv::kPreferencesFileName));
    EXPECT_TRUE(untouched(tv::kThumbnailIndexFileName));

    // An option, a write that fails, then the next call writes it.
    ASSERT_TRUE(age(tv::kPathsFileName));
    s.prefs.embedFonts = !s.prefs.embedFonts;
    const QByteArray before = tvtest::readAll(file(tv::kPreferencesFileName));
    QStringList failed;
    {
        tvtest::FileSizeLimit limit(8);
        ASSERT_TRUE(limit.active());
        // Only the preferences changed, so only that file is tried and reported. The old file
        // stays as it was.
        EXPECT_FALSE(keeper.writeChanged(app, s, &failed));
    }
    EXPECT_EQ(failed, QStringList{file(tv::kPreferencesFileName)});
    EXPECT_EQ(tvtest::readAll(file(tv::kPreferencesFileName)), before);
    // The write that failed was not taken as written, so this call writes the preferences again
    // and succeeds.
    EXPECT_TRUE(keeper.writeChanged(app, s, &failed));
    EXPECT_TRUE(failed.isEmpty());
    EXPECT_EQ(tv::readPreferencesFile(file(tv::kPreferencesFileName)).embedFonts, s.prefs.embedFonts);
    EXPECT_TRUE(untouched(tv::kPathsFileName));
    // The new folder is the only added entry: no temporary file from the failed write remains.
    EXPECT_EQ(folderEntries(app), QStringList({"dat", "elsewhere", "library", "mediabank.dat", "paths3.0.dat", "prefs3.0.dat"}));
}

}  // namespace
