// Pictures whose headers claim more than a reader lets them: each kind the readers take, its
// header crafted (or a real picture's header patched) to claim a size its few bytes never hold.
// Such a picture is refused from its header; any Qt warning fails a test, so a decoder that
// started on one (and warned of the missing data) would show.
#include "core/errornumbers.h"
#include "core/pictureclaim.h"
#include "core/picturecodec.h"
#include "support/pictures.h"
#include "support/test_util.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include <functional>

namespace {

QByteArray saved(const QImage& image, const char* format, int quality = -1) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format, quality));
    return bytes;
}

QImage small() {
    QImage img(9, 7, QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) img.setPixel(x, y, qRgb(x * 28, y * 36, 90));
    return img;
}

quint32 crc32(const char* data, qsizetype n) {
    quint32 c = 0xFFFFFFFFu;
    for (qsizetype i = 0; i < n; ++i) {
        c ^= quint8(data[i]);
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

// A real JPEG of 9 x 7 pixels whose first frame header claims w x h: what a fuzzer finds.
QByteArray jpegClaiming(QSize s, bool progressive) {
    const QByteArray bytes = tvtest::withJpegFrameSize(tvtest::encodedPicture(small(), "jpeg", progressive), s);
    EXPECT_FALSE(bytes.isEmpty());
    return bytes;
}

// A real PNG whose IHDR claims w x h, its checksum made right, so a reader that checks it
// reads the claim too.
QByteArray pngClaiming(QSize s) {
    QByteArray bytes = saved(small(), "PNG");
    qToBigEndian<quint32>(quint32(s.width()), bytes.data() + 16);
    qToBigEndian<quint32>(quint32(s.height()), bytes.data() + 20);
    qToBigEndian<quint32>(crc32(bytes.constData() + 12, 17), bytes.data() + 29);
    return bytes;
}

// A bitmap of `infoSize` header bytes (12: the oldest kind, 16-bit sides; else 32-bit), 24 bits
// a pixel, claiming w x h (a negative height: rows top down), followed by one row of pixels.
QByteArray bitmapClaiming(QSize s, quint32 infoSize, bool topDown = false) {
    QByteArray b(14 + infoSize + 32, '\0');
    char* d = b.data();
    d[0] = 'B';
    d[1] = 'M';
    qToLittleEndian<quint32>(quint32(b.size()), d + 2);
    qToLittleEndian<quint32>(14 + infoSize, d + 10);
    qToLittleEndian<quint32>(infoSize, d + 14);
    if (infoSize == 12) {
        qToLittleEndian<quint16>(quint16(s.width()), d + 18);
        qToLittleEndian<quint16>(quint16(s.height()), d + 20);
        qToLittleEndian<quint16>(1, d + 22);
        qToLittleEndian<quint16>(24, d + 24);
    } else {
        qToLittleEndian<qint32>(s.width(), d + 18);
        qToLittleEndian<qint32>(topDown ? -s.height() : s.height(), d + 22);
        qToLittleEndian<quint16>(1, d + 26);
        qToLittleEndian<quint16>(24, d + 28);
    }
    return b;
}

// A GIF of a `screen` logical screen holding one 1 x 1 image at `imageAt`, or one image of
// `image` size at the origin.
QByteArray gif(QSize screen, QSize image, QPoint imageAt = {}) {
    QByteArray b("GIF89a");
    const auto u16 = [&](int v) { b.append(char(v & 0xff)).append(char((v >> 8) & 0xff)); };
    u16(screen.width()), u16(screen.height());
    b.append("\x80\x00\x00", 3);             // a global table of 2 colours
    b.append("\x00\x00\x00\xff\xff\xff", 6);
    b.append("\x21\xF9\x04\x00\x00\x00\x00\x00", 8);  // a graphic control extension
    b.append(char(0x2C));
    u16(imageAt.x()), u16(imageAt.y()), u16(image.width()), u16(image.height());
    b.append(char(0));
    b.append("\x02\x02\x4C\x01\x00", 5);  // LZW data of one pixel
    b.append(char(0x3B));
    return b;
}

QByteArray pcxClaiming(QSize s) {
    QByteArray b(128 + 16, '\0');
    char* d = b.data();
    d[0] = 0x0A, d[1] = 5, d[2] = 1, d[3] = 8;
    qToLittleEndian<quint16>(10, d + 4);  // the window starts at (10, 20)
    qToLittleEndian<quint16>(20, d + 6);
    qToLittleEndian<quint16>(quint16(10 + s.width() - 1), d + 8);
    qToLittleEndian<quint16>(quint16(20 + s.height() - 1), d + 10);
    d[65] = 3;
    qToLittleEndian<quint16>(quint16(s.width()), d + 66);
    return b;
}

// A TIFF whose first directory gives w x h (as SHORT or LONG entries), in either byte order,
// classic or big.
QByteArray tiffClaiming(QSize s, bool little, bool big) {
    QByteArray b;
    const auto put = [&](quint64 v, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            const int shift = 8 * (little ? i : bytes - 1 - i);
            b.append(char((v >> shift) & 0xff));
        }
    };
    b.append(little ? "II" : "MM");
    put(big ? 43 : 42, 2);
    if (big) put(8, 2), put(0, 2), put(16, 8);
    else put(8, 4);
    const auto entry = [&](quint32 tag, quint32 type, quint64 value) {
        put(tag, 2), put(type, 2), put(1, big ? 8 : 4);
        const int room = big ? 8 : 4;
        const int size = type == 3 ? 2 : 4;
        put(value, size), put(0, room - size);
    };
    put(3, big ? 8 : 2);
    entry(256, 3, quint32(s.width()));   // width, a SHORT
    entry(257, 4, quint32(s.height()));  // length, a LONG
    entry(258, 3, 8);
    put(0, big ? 8 : 4);
    b.append(QByteArray(16, '\0'));
    return b;
}

using Maker = std::function<QByteArray(QSize)>;

// The sizes each kind is made to claim: small, past the art bound only (12 megapixels, which a
// decoder would take 48 MB for), and past the bound of placed pictures too (400 megapixels).
const QSize kSmall(640, 480), kPastArt(4000, 3000), kPastPlaced(20000, 20000);

TEST(PictureClaim, AHeaderClaimingMoreThanTheBoundIsRefusedUnread) {
    const struct {
        const char* name;
        tv::PictureKind kind;  // Unknown: Qt's reader tells the claim
        Maker make;
    } cases[] = {
        {"baseline JPEG", tv::PictureKind::Jpeg, [](QSize s) { return jpegClaiming(s, false); }},
        {"progressive JPEG", tv::PictureKind::Jpeg, [](QSize s) { return jpegClaiming(s, true); }},
        {"PNG", tv::PictureKind::Png, pngClaiming},
        {"bitmap, oldest header", tv::PictureKind::Bitmap, [](QSize s) { return bitmapClaiming(s, 12); }},
        {"bitmap, Windows 3 header", tv::PictureKind::Bitmap, [](QSize s) { return bitmapClaiming(s, 40); }},
        {"bitmap, top down", tv::PictureKind::Bitmap, [](QSize s) { return bitmapClaiming(s, 40, true); }},
        {"bitmap, OS/2 2 header", tv::PictureKind::Bitmap, [](QSize s) { return bitmapClaiming(s, 64); }},
        {"bitmap, Windows 4 header", tv::PictureKind::Bitmap, [](QSize s) { return bitmapClaiming(s, 108); }},
        {"bitmap, Windows 5 header", tv::PictureKind::Bitmap, [](QSize s) { return bitmapClaiming(s, 124); }},
        {"bitmap without its file header", tv::PictureKind::Bitmap,
         [](QSize s) { return bitmapClaiming(s, 40).mid(14); }},
        {"bitmap without its file header, oldest kind", tv::PictureKind::Bitmap,
         [](QSize s) { return bitmapClaiming(s, 12).mid(14); }},
        {"GIF screen", tv::PictureKind::Gif, [](QSize s) { return gif(s, {1, 1}); }},
        {"GIF image past a small screen", tv::PictureKind::Gif, [](QSize s) { return gif({1, 1}, s); }},
        {"GIF image placed far out", tv::PictureKind::Gif,
         [](QSize s) { return gif({1, 1}, {1, 1}, QPoint(s.width() - 1, s.height() - 1)); }},
        {"PCX", tv::PictureKind::Pcx, pcxClaiming},
        {"TIFF, Intel order", tv::PictureKind::Tiff, [](QSize s) { return tiffClaiming(s, true, false); }},
        {"TIFF, Motorola order", tv::PictureKind::Tiff, [](QSize s) { return tiffClaiming(s, false, false); }},
        {"big TIFF", tv::PictureKind::Tiff, [](QSize s) { return tiffClaiming(s, true, true); }},
        {"PPM (a kind Qt reads)", tv::PictureKind::Unknown,
         [](QSize s) { return QByteArray("P6\n%1 %2\n255\n").replace("%1", QByteArray::number(s.width()))
                                  .replace("%2", QByteArray::number(s.height())) + QByteArray(30, 'x'); }},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const auto& c : cases) {
        for (const QSize size : {kSmall, kPastArt, kPastPlaced}) {
            SCOPED_TRACE(testing::Message() << c.name << " claiming " << size.width() << " x " << size.height());
            const QByteArray bytes = c.make(size);
            const tv::PictureClaim claim = tv::pictureClaim(bytes);
            EXPECT_EQ(claim.kind, c.kind);
            if (c.kind != tv::PictureKind::Unknown) {
                EXPECT_EQ(claim.size, size);
            }
            const bool pastArt = size != kSmall;
            // A JPEG of these few bytes cannot hold more than the small claim (see below).
            const bool placeable = size != kPastPlaced && (c.kind != tv::PictureKind::Jpeg || !pastArt);
            EXPECT_EQ(tv::pictureFitsToDecode(bytes, tv::kArtPictureMaxPixels), !pastArt);
            EXPECT_EQ(tv::pictureFitsToDecode(bytes, tv::kPlacedPictureMaxPixels), placeable);
            // The skin's and the sheets' decoders refuse it as they refuse any unreadable picture,
            // leaving what they held.
            if (pastArt) {
                QImage target(2, 2, QImage::Format_RGB32);
                target.fill(Qt::red);
                const QImage kept = target;
                EXPECT_EQ(tv::decodeGraphicBytes(tv::reverseBytes(bytes), target), tv::kErrInvalidPicture);
                EXPECT_EQ(tv::decodeWholePicture(bytes, target, tv::kArtPictureMaxPixels), tv::kErrInvalidPicture);
                EXPECT_EQ(target, kept);
            }
            // An import hands the office only a picture within its bound.
            const QString path = dir.filePath("picture");
            ASSERT_TRUE(tvtest::writeAll(path, bytes));
            EXPECT_EQ(tv::pictureFitsToPlace(path, tv::kPlacedPictureMaxPixels), placeable);
        }
    }
}

// The program's own reading of a header agrees with Qt's reader of the kind on real pictures, and
// such pictures within the bound still decode.
TEST(PictureClaim, ARealPicturesClaimIsItsSize) {
    const QImage picture = small();
    for (const char* format : {"JPG", "PNG", "BMP"}) {
        SCOPED_TRACE(format);
        const QByteArray bytes = saved(picture, format);
        EXPECT_EQ(tv::pictureClaim(bytes).size, QSize(9, 7));
        QImage decoded;
        EXPECT_EQ(tv::decodeGraphicBytes(tv::reverseBytes(bytes), decoded), tv::kErrNone);
        EXPECT_EQ(decoded.size(), QSize(9, 7));
        EXPECT_EQ(tv::decodeWholePicture(bytes, decoded, 63), tv::kErrNone);  // exactly its pixels
        EXPECT_EQ(tv::decodeWholePicture(bytes, decoded, 62), tv::kErrInvalidPicture);
    }
    const QByteArray gifBytes = gif({12, 10}, {3, 2}, {8, 7});  // an image overhanging the screen
    EXPECT_EQ(tv::pictureClaim(gifBytes).size, QSize(12, 10));
}

// A JPEG of a few hundred bytes whose frame claims millions of pixels, under every bound a caller
// sets, holds a small part of them at most: its bytes are fewer than the one bit each 8 x 8 block
// costs. It is refused as claiming too much, by the decoders and before a picture is placed,
// while real pictures of every size, flat ones the smallest an encoder makes, pass.
TEST(PictureClaim, AJpegClaimingMoreThanItsBytesHoldIsRefusedUnderAnyBound) {
    const auto written = [](QSize size, const char* format, bool progressive = false) {
        QImage flat(size, QImage::Format_RGB32);
        flat.fill(Qt::white);
        return tvtest::encodedPicture(flat, format, progressive);
    };
    QTemporaryDir dir;
    const struct {
        const char* name;
        QByteArray bytes;
        bool fits;
    } cases[] = {
        {"a real 9 x 7 JPEG", tvtest::encodedPicture(small(), "jpeg"), true},
        {"a flat white 4000 x 3000 JPEG", written({4000, 3000}, "jpeg"), true},
        {"a flat white 4000 x 3000 progressive JPEG", written({4000, 3000}, "jpeg", true), true},
        {"9 x 7 claiming 4000 x 3000", jpegClaiming({4000, 3000}, false), false},
        {"9 x 7 claiming 4000 x 3000, progressive", jpegClaiming({4000, 3000}, true), false},
        {"the fuzzer's 439 bytes claiming 65289 x 217",
         tv::reverseBytes(tvtest::readAll(qEnvironmentVariable("TV_SOURCE_DIR") +
                                          "/tools/fuzz/corpus/picture/jpeg_frame_far_beyond_its_bytes.kvg")),
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_GT(c.bytes.size(), 100);
        EXPECT_EQ(tv::pictureFitsToDecode(c.bytes, tv::kPlacedPictureMaxPixels), c.fits);
        const QString file = dir.filePath("picture.jpg");
        ASSERT_TRUE(tvtest::writeAll(file, c.bytes));
        EXPECT_EQ(tv::pictureFitsToPlace(file, tv::kPlacedPictureMaxPixels), c.fits);
        QImage decoded;
        EXPECT_EQ(tv::decodeWholePicture(c.bytes, decoded, tv::kPlacedPictureMaxPixels) == tv::kErrNone, c.fits);
    }
}

// What cannot be told is not let through to a decoder: damaged headers of every kind, and bytes of
// no kind at all. The office gets content of no kind the program knows (it reads more kinds), but
// not a damaged header of a kind the program reads.
TEST(PictureClaim, AClaimThatCannotBeToldIsRefused) {
    const struct {
        const char* name;
        QByteArray bytes;
        bool toOffice;
    } cases[] = {
        {"JPEG cut before its frame header", jpegClaiming(kSmall, false).left(20), false},
        {"JPEG whose frame leaves its height to a later marker", jpegClaiming(QSize(640, 0), false), false},
        {"PNG cut in its IHDR", pngClaiming(kSmall).left(20), false},
        {"bitmap of width 0", bitmapClaiming(QSize(0, 5), 40), false},
        {"PCX whose window ends before it starts", pcxClaiming(QSize(-5, 3)), false},
        {"TIFF whose directory lies past its end", QByteArray("II*\0\xff\xff\0\0", 8), false},
        {"text", QByteArray("just some words, no picture"), true},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(tv::pictureClaim(c.bytes).size.isValid());
        EXPECT_FALSE(tv::pictureFitsToDecode(c.bytes, tv::kPlacedPictureMaxPixels));
        const QString path = dir.filePath("picture");
        ASSERT_TRUE(tvtest::writeAll(path, c.bytes));
        EXPECT_EQ(tv::pictureFitsToPlace(path, tv::kPlacedPictureMaxPixels), c.toOffice);
    }
    EXPECT_FALSE(tv::pictureFitsToPlace(dir.filePath("missing.png"), tv::kPlacedPictureMaxPixels));
}

// A JPEG is whole when its end-of-image marker follows its scans: cut anywhere it is not, baseline
// or progressive, while bytes after the marker (a camera's trailer) are no damage.
TEST(PictureClaim, AJpegIsWholeOnlyWithItsEnd) {
    const QImage photo = tvtest::rampPicture({64, 48});
    for (const bool progressive : {false, true}) {
        SCOPED_TRACE(progressive ? "progressive" : "baseline");
        const QByteArray whole = tvtest::encodedPicture(photo, "jpeg", progressive);
        ASSERT_FALSE(whole.isEmpty());
        EXPECT_TRUE(tv::jpegWhole(whole));
        EXPECT_TRUE(tv::jpegWhole(whole + QByteArray("trailer of a camera\xFF\xD8", 21)));
        for (const qsizetype keep : {whole.size() - 1, whole.size() - 2, whole.size() / 2, qsizetype(4)}) {
            SCOPED_TRACE(keep);
            EXPECT_FALSE(tv::jpegWhole(whole.left(keep)));
        }
    }
    EXPECT_FALSE(tv::jpegWhole(saved(small(), "PNG")));
}

// A PNG is whole when its chunks reach its IEND chunk: cut anywhere, by its last byte too, it is
// not.
TEST(PictureClaim, APngIsWholeOnlyWithItsEnd) {
    const QByteArray whole = saved(small(), "PNG");
    EXPECT_TRUE(tv::pngWhole(whole));
    for (const qsizetype keep : {whole.size() - 1, whole.size() - 12, whole.size() / 2, qsizetype(8)}) {
        SCOPED_TRACE(keep);
        EXPECT_FALSE(tv::pngWhole(whole.left(keep)));
    }
    EXPECT_FALSE(tv::pngWhole(saved(small(), "JPG")));
}

// A GIF is whole when its blocks are: up to its trailer, or up to the end of a whole block when a
// writer left the trailer out; cut inside a block, or holding no image, it is not.
TEST(PictureClaim, AGifIsWholeOnlyWithWholeBlocks) {
    const QByteArray whole = gif({4, 3}, {4, 3});
    ASSERT_TRUE(whole.endsWith(';'));
    const struct {
        const char* name;
        QByteArray bytes;
        bool whole;
    } cases[] = {
        {"whole", whole, true},
        {"without its trailer", whole.chopped(1), true},
        {"cut before its last terminator", whole.chopped(2), false},
        {"cut inside its image data", whole.chopped(4), false},
        {"cut inside its image descriptor", whole.left(whole.indexOf(',') + 5), false},
        {"screen and colours only", whole.left(19), false},
        {"a PNG", saved(small(), "PNG"), false},
    };
    for (const auto& c : cases) EXPECT_EQ(tv::gifWhole(c.bytes), c.whole) << c.name;
}

}  // namespace
