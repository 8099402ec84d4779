#include "core/errornumbers.h"
#include "core/pictureclaim.h"
#include "core/picturecodec.h"
#include "support/test_util.h"
#include "file_size_limit.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>


namespace {

// A small picture with distinct pixels, so a decoded picture that is off by anything shows.
QImage fixturePicture() {
    QImage img(9, 5, QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) img.setPixel(x, y, qRgb(x * 28, y * 60, (x + y) * 17));
    return img;
}

QByteArray pictureBytes(const QImage& img, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(img.save(&buffer, format));
    return bytes;
}

QStringList folderEntries(const QString& path) {
    return QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

TEST(PictureCodec, ReversalIsItsOwnInverse) {
    const QByteArray plain("\x01\x02\x03\xFF\x00z", 6);
    const QByteArray encoded = tv::reverseBytes(plain);
    ASSERT_EQ(encoded.size(), plain.size());
    EXPECT_EQ(encoded.front(), plain.back());
    EXPECT_EQ(encoded.back(), plain.front());
    EXPECT_EQ(encoded, QByteArray("z\x00\xFF\x03\x02\x01", 6));
    EXPECT_EQ(tv::reverseBytes(encoded), plain);
    EXPECT_TRUE(tv::reverseBytes(QByteArray()).isEmpty());
}

TEST(PictureCodec, AReversedPictureDecodesToTheOriginal) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QImage original = fixturePicture();
    for (const char* format : {"PNG", "BMP", "JPG"}) {
        const QByteArray plain = pictureBytes(original, format);
        const QString path = dir.filePath(QString("sheet_%1.kvg").arg(format));
        ASSERT_TRUE(tvtest::writeAll(path, tv::reverseBytes(plain)));

        QImage decoded;
        EXPECT_EQ(tv::decodeGraphicFile(path, decoded), 0) << format;
        // The decoded picture is exactly what the plain file gives (JPEG is lossy, so compare
        // with the plain file rather than with the drawing).
        EXPECT_EQ(decoded, QImage::fromData(plain)) << format;
        if (QByteArray(format) != "JPG") {
            EXPECT_EQ(decoded.convertToFormat(QImage::Format_RGB32), original) << format;
        }
    }
    // Decoding leaves nothing behind: only the files the test wrote are there.
    EXPECT_EQ(folderEntries(dir.path()), QStringList({"sheet_BMP.kvg", "sheet_JPG.kvg", "sheet_PNG.kvg"}));
}

TEST(PictureCodec, AFailedDecodeReportsAndKeepsTheTarget) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(tvtest::writeAll(dir.filePath("empty.kvg"), QByteArray()));
    ASSERT_TRUE(tvtest::writeAll(dir.filePath("plain.kvg"), pictureBytes(fixturePicture(), "PNG")));
    ASSERT_TRUE(tvtest::writeAll(dir.filePath("noise.kvg"), QByteArray(300, 'q')));
    // A bitmap cut short whose file size field claims no more than is left: its missing rows
    // would be whatever the memory held.
    QByteArray cut = pictureBytes(fixturePicture(), "BMP").chopped(40);
    qToLittleEndian<quint32>(54, cut.data() + 2);
    ASSERT_TRUE(tvtest::writeAll(dir.filePath("cut.kvg"), tv::reverseBytes(cut)));
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.kvg"));
    const QStringList before = folderEntries(dir.path());

    struct Case { const char* name; qint32 error; };
    const Case cases[] = {
        {"missing.kvg", tv::kErrFileNotFound},
        {"empty.kvg", tv::kErrInvalidPicture},
        {"plain.kvg", tv::kErrInvalidPicture},  // an ordinary picture is not an encoded one
        {"noise.kvg", tv::kErrInvalidPicture},
        {"cut.kvg", tv::kErrInvalidPicture},
        {"folder.kvg", tv::kErrPathFileAccess},
    };
    QImage target(3, 3, QImage::Format_RGB32);
    target.fill(Qt::red);
    const QImage kept = target;
    for (const Case& c : cases) {
        EXPECT_EQ(tv::decodeGraphicFile(dir.filePath(c.name), target), c.error) << c.name;
        EXPECT_EQ(target, kept) << c.name;
    }
    EXPECT_EQ(folderEntries(dir.path()), before);  // no scratch file, and a missing file is not created
}

TEST(PictureCodec, OnlyWholePicturesDecode) {
    QImage big(160, 120, QImage::Format_RGB32);
    for (int y = 0; y < big.height(); ++y)
        for (int x = 0; x < big.width(); ++x) big.setPixel(x, y, qRgb(x, y * 2, (x * y) % 256));
    QImage target(3, 3, QImage::Format_RGB32);
    target.fill(Qt::red);
    const QImage kept = target;
    for (const char* format : {"JPG", "BMP", "PNG"}) {
        const QByteArray whole = pictureBytes(big, format);
        QImage decoded;
        ASSERT_EQ(tv::decodeWholePicture(whole, decoded, tv::kArtPictureMaxPixels), 0) << format;
        EXPECT_EQ(decoded, QImage::fromData(whole)) << format;
    }
    // Cut short anywhere past the header (a reader would fill the rest with grey or black).
    for (const char* format : {"JPG", "BMP", "PNG"}) {
        const QByteArray whole = pictureBytes(big, format);
        for (qsizetype keep : {whole.size() - 1, whole.size() / 2, qsizetype(200)}) {
            EXPECT_EQ(tv::decodeWholePicture(whole.left(keep), target, tv::kArtPictureMaxPixels), tv::kErrInvalidPicture) << format << keep;
            EXPECT_EQ(target, kept) << format << keep;
        }
    }
    EXPECT_EQ(tv::decodeWholePicture(QByteArray(), target, tv::kArtPictureMaxPixels), tv::kErrInvalidPicture);
    EXPECT_EQ(tv::decodeWholePicture(QByteArray(300, 'q'), target, tv::kArtPictureMaxPixels), tv::kErrInvalidPicture);
    EXPECT_EQ(target, kept);
}

// A bitmap of 30 x 4 pixels of `bits` bits, whose header claims `colours` palette colours, with
// that many palette entries (at least those of its depth) and every row in its bytes.
QByteArray paletteBitmap(int bits, quint32 colours) {
    const quint32 entries = std::max(colours, 1u << bits);
    const quint32 stride = (30 * bits + 31) / 32 * 4, offset = 54 + 4 * entries, size = offset + 4 * stride;
    QByteArray b(qsizetype(size), '\0');
    char* d = b.data();
    d[0] = 'B';
    d[1] = 'M';
    qToLittleEndian<quint32>(size, d + 2);
    qToLittleEndian<quint32>(offset, d + 10);
    qToLittleEndian<quint32>(40, d + 14);
    qToLittleEndian<qint32>(30, d + 18);
    qToLittleEndian<qint32>(4, d + 22);
    qToLittleEndian<quint16>(1, d + 26);
    qToLittleEndian<quint16>(quint16(bits), d + 28);
    qToLittleEndian<quint32>(colours, d + 46);
    for (quint32 i = 0; i < entries; ++i) qToLittleEndian<quint32>(0x00102030u * (i % 8), d + 54 + 4 * i);
    for (quint32 i = offset; i < size; ++i) d[i] = char(i % 3 == 0 ? 0x11 : 0x00);  // low indexes only
    return b;
}

// A bitmap whose palette claims more colours than its depth can index is damaged (the decoder
// would set colours its picture has no room for): every decoder refuses it and keeps the target,
// as for a bitmap cut short. The palettes the depths hold decode.
TEST(PictureCodec, ABitmapWhosePaletteOutgrowsItsDepthIsRefused) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct {
        int bits;
        quint32 colours;
        bool decodes;
    } cases[] = {
        {1, 0, true}, {1, 2, true}, {1, 3, false}, {1, 39, false},
        {4, 16, true}, {4, 17, false}, {8, 256, true}, {8, 257, false},
    };
    QImage target(3, 3, QImage::Format_RGB32);
    target.fill(Qt::red);
    const QImage kept = target;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.bits) + " bits, " + std::to_string(c.colours) + " colours");
        const QByteArray plain = paletteBitmap(c.bits, c.colours);
        const QString path = dir.filePath("palette.kvg");
        ASSERT_TRUE(tvtest::writeAll(path, tv::reverseBytes(plain)));
        QImage fromBytes = target, whole = target, fromFile = target;
        const qint32 expected = c.decodes ? tv::kErrNone : tv::kErrInvalidPicture;
        EXPECT_EQ(tv::decodeGraphicBytes(tv::reverseBytes(plain), fromBytes), expected);
        EXPECT_EQ(tv::decodeWholePicture(plain, whole, tv::kArtPictureMaxPixels), expected);
        EXPECT_EQ(tv::decodeGraphicFile(path, fromFile), expected);
        for (const QImage* decoded : {&fromBytes, &whole, &fromFile}) {
            if (c.decodes) {
                EXPECT_EQ(decoded->size(), QSize(30, 4));
            } else {
                EXPECT_EQ(*decoded, kept);
            }
        }
    }
}

// The eight colours of the cube's corners: every depth below holds them exactly.
QRgb cornerColour(int i) { return qRgb(i & 1 ? 255 : 0, i & 2 ? 255 : 0, i & 4 ? 255 : 0); }

// A bitmap of 5 x 3 pixels with an info header of `infoSize` bytes (12 the oldest, 40 Windows 3,
// 64 OS/2 2, 108 and 124 Windows 4 and 5), of `bits` bits, with colour masks when `bitFields`
// (inside a header of 108 bytes and more, after it otherwise) and a palette of the eight colours
// at 8 bits. Its file size field claims no more than the info header: only its offset tells where
// the rows begin. Sets `drawn` to the picture.
QByteArray headerKindBitmap(quint32 infoSize, int bits, bool bitFields, QImage& drawn) {
    const int w = 5, h = 3;
    drawn = QImage(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) drawn.setPixel(x, y, cornerColour(x + 2 * y));

    QByteArray b;
    const auto u16 = [&](quint32 v) { b.append(char(v & 0xff)).append(char((v >> 8) & 0xff)); };
    const auto u32 = [&](quint32 v) { u16(v & 0xffff), u16(v >> 16); };
    b.append("BM");
    u32(14 + infoSize);  // the file size field: short of the truth
    u32(0);
    const qsizetype offsetField = b.size();
    u32(0);  // the offset, set once the rows' start is known
    u32(infoSize);
    if (infoSize == 12) {
        u16(w), u16(h), u16(1), u16(quint32(bits));
    } else {
        u32(w), u32(h), u16(1), u16(quint32(bits));
        u32(bitFields ? 3 : 0), u32(0), u32(0), u32(0);
        u32(bits == 8 ? 8 : 0), u32(0);
    }
    const quint32 masks16[] = {0xf800, 0x07e0, 0x001f}, masks32[] = {0xff0000, 0x00ff00, 0x0000ff};
    const quint32* masks = bits == 16 ? masks16 : masks32;
    if (bitFields && infoSize >= 108)
        for (int i = 0; i < 3; ++i) u32(masks[i]);
    b.append(QByteArray(qsizetype(14 + infoSize) - b.size(), '\0'));
    if (bitFields && infoSize < 108)
        for (int i = 0; i < 3; ++i) u32(masks[i]);
    // The palette: the eight colours (the oldest header names no count: all 256 entries, of
    // three bytes each).
    if (bits == 8)
        for (int i = 0; i < (infoSize == 12 ? 256 : 8); ++i) {
            const QRgb c = cornerColour(i % 8);
            b.append(char(qBlue(c))).append(char(qGreen(c))).append(char(qRed(c)));
            if (infoSize != 12) b.append('\0');
        }
    qToLittleEndian<quint32>(quint32(b.size()), b.data() + offsetField);
    for (int y = h - 1; y >= 0; --y) {  // bottom row first
        const qsizetype rowStart = b.size();
        for (int x = 0; x < w; ++x) {
            const QRgb c = drawn.pixel(x, y);
            if (bits == 8) b.append(char((x + 2 * y) % 8));
            else if (bits == 16) u16((quint32(qRed(c)) >> 3) << 11 | (quint32(qGreen(c)) >> 2) << 5 | quint32(qBlue(c)) >> 3);
            else if (bits == 24) b.append(char(qBlue(c))).append(char(qGreen(c))).append(char(qRed(c)));
            else u32(c & 0xffffff);
        }
        while ((b.size() - rowStart) % 4) b.append('\0');
    }
    return b;
}

// Whether a decoded picture shows the corner colours drawn: 5 and 6 bits a channel may lose the
// lowest bits of 255.
bool showsCorners(const QImage& decoded, const QImage& drawn) {
    if (decoded.size() != drawn.size()) return false;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x) {
            const QRgb d = decoded.pixel(x, y), c = drawn.pixel(x, y);
            if (std::abs(qRed(d) - qRed(c)) > 7 || std::abs(qGreen(d) - qGreen(c)) > 7 || std::abs(qBlue(d) - qBlue(c)) > 7)
                return false;
        }
    return true;
}

// Whatever the file size field and the offset say, a bitmap is taken only with its last row's
// last byte, every header kind alike: the colour masks that follow a header too short to hold
// them (an OS/2 header of 64 bytes as much as a Windows one of 40) are counted before the rows.
// Cut by any number of bytes it is refused and the target kept, by the encoded decoder too.
TEST(PictureCodec, ABitmapCutShortIsRefusedWhateverItsHeaderKind) {
    const struct {
        quint32 infoSize;
        int bits;
        bool bitFields;
    } cases[] = {
        {40, 32, true}, {64, 32, true}, {64, 16, true}, {108, 32, true}, {124, 16, true},
        {64, 24, false}, {64, 8, false}, {40, 32, false}, {12, 24, false}, {12, 8, false},
    };
    QImage target(3, 3, QImage::Format_RGB32);
    target.fill(Qt::red);
    const QImage kept = target;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString plainFile = dir.filePath("icon.bmp");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.infoSize) + "-byte header, " + std::to_string(c.bits) + " bits" +
                     (c.bitFields ? ", colour masks" : ""));
        QImage drawn;
        const QByteArray whole = headerKindBitmap(c.infoSize, c.bits, c.bitFields, drawn);
        QImage decoded;
        ASSERT_EQ(tv::decodeWholePicture(whole, decoded, tv::kArtPictureMaxPixels), tv::kErrNone);
        EXPECT_TRUE(showsCorners(decoded, drawn));
        ASSERT_EQ(tv::decodeGraphicBytes(tv::reverseBytes(whole), decoded), tv::kErrNone);
        EXPECT_TRUE(showsCorners(decoded, drawn));
        for (qsizetype cut = 1; cut <= whole.size() - 14 - qsizetype(c.infoSize); ++cut) {
            const QByteArray shorter = whole.chopped(cut);
            EXPECT_FALSE(tv::bitmapWhole(shorter)) << "cut by " << cut;
            EXPECT_EQ(tv::decodeWholePicture(shorter, target, tv::kArtPictureMaxPixels), tv::kErrInvalidPicture) << "cut by " << cut;
            EXPECT_EQ(tv::decodeGraphicBytes(tv::reverseBytes(shorter), target), tv::kErrInvalidPicture)
                << "cut by " << cut;
            // The program's plain art files (buttons, icons, the splash) are read by the same rule.
            ASSERT_TRUE(tvtest::writeAll(plainFile, shorter));
            EXPECT_EQ(tv::decodePlainPictureFile(plainFile, target), tv::kErrInvalidPicture) << "cut by " << cut;
            ASSERT_EQ(target, kept) << "cut by " << cut;
        }
    }
}

// A bitmap whose offset puts its rows inside its header, its colour masks or its palette is
// damaged: the decoder would read its rows from wherever the header ends (the first pixels of a
// bitfields bitmap written without its masks become the masks). Every decoder refuses it, however
// many bytes follow, and keeps the target; at the offset where the rows truly begin it decodes.
TEST(PictureCodec, ABitmapWhoseRowsStartInsideItsHeaderIsRefused) {
    const struct {
        quint32 infoSize;
        int bits;
        bool bitFields;
        quint32 offset;  // 0: one byte short of the rows' start
    } cases[] = {
        {64, 32, true, 51},  // an OS/2 header with masks after it, the offset inside the header
        {64, 32, true, 54},
        {64, 32, true, 0},   // in the masks
        {40, 16, true, 54},  // where the masks would begin, as a writer that leaves them out has it
        {40, 32, true, 0},
        {108, 32, true, 0},  // masks inside the header
        {40, 8, false, 54},  // in the palette
        {40, 8, false, 0},
        {12, 8, false, 0},
        {12, 24, false, 14},
        {40, 24, false, 0},
    };
    QImage target(3, 3, QImage::Format_RGB32);
    target.fill(Qt::red);
    const QImage kept = target;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString plainFile = dir.filePath("icon.bmp");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.infoSize) + "-byte header, " + std::to_string(c.bits) + " bits" +
                     (c.bitFields ? ", colour masks" : "") + ", offset " + std::to_string(c.offset));
        QImage drawn;
        const QByteArray good = headerKindBitmap(c.infoSize, c.bits, c.bitFields, drawn);
        const quint32 rowsStart = qFromLittleEndian<quint32>(good.constData() + 10);
        ASSERT_TRUE(tv::bitmapWhole(good));
        // Longer than the rows need from any of these offsets, so only where they begin counts.
        QByteArray damaged = good + QByteArray(qsizetype(rowsStart), '\x7f');
        qToLittleEndian<quint32>(c.offset != 0 ? c.offset : rowsStart - 1, damaged.data() + 10);
        ASSERT_LT(qFromLittleEndian<quint32>(damaged.constData() + 10), rowsStart);
        EXPECT_FALSE(tv::bitmapWhole(damaged));
        EXPECT_EQ(tv::decodeWholePicture(damaged, target, tv::kArtPictureMaxPixels), tv::kErrInvalidPicture);
        EXPECT_EQ(tv::decodeGraphicBytes(tv::reverseBytes(damaged), target), tv::kErrInvalidPicture);
        ASSERT_EQ(target, kept);

        qToLittleEndian<quint32>(rowsStart, damaged.data() + 10);
        QImage decoded;
        ASSERT_EQ(tv::decodeWholePicture(damaged, decoded, tv::kArtPictureMaxPixels), tv::kErrNone);
        EXPECT_TRUE(showsCorners(decoded, drawn));
    }
}

TEST(PictureCodec, EncodeKVG) {
    struct Case {
        const char* input;
        QByteArray content;      // empty with exists false: the input is missing
        bool exists;
        QByteArray oldOutput;    // an older encoded file under the output name
        const char* output;
        qint32 error;
    };
    const QByteArray picture = pictureBytes(fixturePicture(), "JPG");
    const Case cases[] = {
        {"deck.jpg", picture, true, {}, "deck.kvg", 0},
        {"deck.jpg", "abc", true, QByteArray(5000, 'o'), "deck.kvg", 0},  // a longer old file is replaced whole
        {"pic.jpeg", "abcd", true, {}, "pic.jkvg", 0},                     // only the last three characters go
        {"empty.jpg", "", true, {}, "empty.kvg", 0},
        {"sheet.kvg", "abc", true, {}, "sheet.kvg", 0},  // the output name is the input: encoded in place
        {"gone.jpg", "", false, "stale", "gone.kvg", tv::kErrFileNotFound},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString in = dir.filePath(c.input), out = dir.filePath(c.output);
        if (c.exists) {
            ASSERT_TRUE(tvtest::writeAll(in, c.content));
        }
        if (!c.oldOutput.isEmpty()) {
            ASSERT_TRUE(tvtest::writeAll(out, c.oldOutput));
        }

        EXPECT_EQ(tv::encodeKVG(in), c.error) << c.input;
        if (c.error == 0) {
            EXPECT_EQ(tvtest::readAll(out), tv::reverseBytes(c.content)) << c.input;
            if (QString(c.input) != c.output) {
                EXPECT_FALSE(QFileInfo::exists(in)) << c.input;
            }
            EXPECT_EQ(folderEntries(dir.path()), QStringList({c.output})) << c.input;
        } else {
            // No stale encoded file stays to be mistaken for this picture's encoding.
            EXPECT_FALSE(QFileInfo::exists(out)) << c.input;
        }
    }
    EXPECT_EQ(tv::encodedPathFor("/lib/deck.ppt"), "/lib/deck.kvg");
    EXPECT_EQ(tv::encodedPathFor("ab"), "");
}

TEST(PictureCodec, EncodedFilesWrittenStraightFromMemory) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QImage original = fixturePicture();
    const QString png = dir.filePath("thumbs.kvg");
    ASSERT_EQ(tv::writeEncodedImage(png, original, "PNG"), 0);
    QImage decoded;
    ASSERT_EQ(tv::decodeGraphicFile(png, decoded), 0);
    EXPECT_EQ(decoded.convertToFormat(QImage::Format_RGB32), original);

    const QString jpg = dir.filePath("thumbs_jpg.kvg");
    ASSERT_EQ(tv::writeEncodedImage(jpg, original, "JPG", 100), 0);
    EXPECT_TRUE(tvtest::readAll(jpg).endsWith(QByteArray("\xD8\xFF", 2)));  // a JPEG's start, reversed
    ASSERT_EQ(tv::decodeGraphicFile(jpg, decoded), 0);
    EXPECT_EQ(decoded.size(), original.size());

    EXPECT_EQ(tv::writeEncodedImage(dir.filePath("x.kvg"), original, "NOSUCHFORMAT"), tv::kErrInvalidPicture);
    EXPECT_EQ(tv::writeEncodedImage(dir.filePath("y.kvg"), QImage(), "PNG"), tv::kErrInvalidPicture);
    EXPECT_EQ(tv::writeEncodedImage(dir.filePath("no/such/z.kvg"), original, "PNG"), tv::kErrPathNotFound);
    EXPECT_EQ(folderEntries(dir.path()), QStringList({"thumbs.kvg", "thumbs_jpg.kvg"}));
}

TEST(PictureCodec, AWriteThatFailsLeavesTheOldFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("sheet.kvg");
    ASSERT_TRUE(tvtest::writeAll(path, "old"));
    {
        tvtest::FileSizeLimit limit(16);
        ASSERT_TRUE(limit.active());
        EXPECT_NE(tv::writeEncodedFile(path, QByteArray(4096, 'n')), 0);
    }
    EXPECT_EQ(tvtest::readAll(path), "old");
    EXPECT_EQ(folderEntries(dir.path()), QStringList({"sheet.kvg"}));  // no temporary file left

    // The same failure while encoding keeps the input and leaves no half-written sheet.
    const QString input = dir.filePath("deck.jpg");
    ASSERT_TRUE(tvtest::writeAll(input, QByteArray(4096, 'p')));
    {
        tvtest::FileSizeLimit limit(16);
        ASSERT_TRUE(limit.active());
        EXPECT_NE(tv::encodeKVG(input), 0);
    }
    EXPECT_EQ(tvtest::readAll(input), QByteArray(4096, 'p'));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("deck.kvg")));
}

}  // namespace
