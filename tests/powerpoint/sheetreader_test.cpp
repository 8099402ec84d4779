// Reading a sheet file in parts gives exactly what decoding it whole gives, page by page, for
// every kind of sheet picture; and a sheet damaged or cut short is refused.
#include "core/errornumbers.h"
#include "core/pictureclaim.h"
#include "core/picturecodec.h"
#include "powerpoint/sheetreader.h"
#include "powerpoint/thumbcache.h"
#include "support/test_util.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

namespace {

const QSize kCell(27, 20);

// A sheet whose every pixel differs from its neighbours, so a row or column out of place shows.
QImage noiseSheet(int slides, QSize cell, unsigned seed) {
    QImage sheet(tv::sheetSize(slides, cell), QImage::Format_RGB32);
    std::mt19937 random(seed);
    for (int y = 0; y < sheet.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(sheet.scanLine(y));
        for (int x = 0; x < sheet.width(); ++x) line[x] = 0xff000000u | (random() & 0xffffffu);
    }
    return sheet;
}

QByteArray pictureFile(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(100);
    EXPECT_TRUE(writer.write(image)) << format;
    return bytes;
}

quint32 u32(const QByteArray& b, int at) { return qFromLittleEndian<quint32>(b.constData() + at); }

// The same bitmap stored from the top down: a negative height and the rows in the other order.
QByteArray topDown(const QByteArray& bmp) {
    const qint32 width = qint32(u32(bmp, 18)), height = qint32(u32(bmp, 22));
    const int stride = (width * qFromLittleEndian<quint16>(bmp.constData() + 28) + 31) / 32 * 4;
    const int offset = int(u32(bmp, 10));
    QByteArray out = bmp.left(offset);
    qToLittleEndian<qint32>(-height, out.data() + 22);
    for (int row = height - 1; row >= 0; --row) out.append(bmp.mid(offset + row * stride, stride));
    return out;
}

// The same 24-bit bitmap with four bytes a pixel, as other programs write it.
QByteArray bits32(const QByteArray& bmp) {
    const qint32 width = qint32(u32(bmp, 18)), height = qint32(u32(bmp, 22));
    const int stride = (width * 24 + 31) / 32 * 4;
    const int offset = int(u32(bmp, 10));
    QByteArray out = bmp.left(offset);
    qToLittleEndian<quint16>(32, out.data() + 28);
    for (int row = 0; row < height; ++row)
        for (int x = 0; x < width; ++x) out.append(bmp.mid(offset + row * stride + 3 * x, 3)).append(char(0xff));
    qToLittleEndian<quint32>(quint32(out.size()), out.data() + 2);
    qToLittleEndian<quint32>(quint32(out.size() - offset), out.data() + 34);
    return out;
}

// The same bitmap of a palette claiming `colours` colours, with that many palette entries in its
// bytes, so that its rows are still all there.
QByteArray withPalette(const QByteArray& bmp, quint32 colours) {
    const quint32 offset = u32(bmp, 10), had = (offset - 54) / 4;
    QByteArray out = bmp.left(offset);
    for (quint32 i = had; i < colours; ++i) out.append("\x80\x80\x80\0", 4);
    out.append(bmp.mid(offset));
    qToLittleEndian<quint32>(quint32(out.size()), out.data() + 2);
    qToLittleEndian<quint32>(54 + 4 * std::max(had, colours), out.data() + 10);
    qToLittleEndian<quint32>(colours, out.data() + 46);
    return out;
}

// A picture in one pixel format, so that two can be compared exactly.
QImage rgb(const QImage& image) { return image.convertToFormat(QImage::Format_RGB32); }

struct Format {
    const char* name;
    std::function<QByteArray(const QImage&)> write;
};

const Format kFormats[] = {
    {"bitmap", [](const QImage& s) { return pictureFile(s, "BMP"); }},
    {"bitmap stored top down", [](const QImage& s) { return topDown(pictureFile(s, "BMP")); }},
    {"bitmap of 32 bits", [](const QImage& s) { return bits32(pictureFile(s, "BMP")); }},
    {"JPEG", [](const QImage& s) { return pictureFile(s, "JPG"); }},
    {"PNG", [](const QImage& s) { return pictureFile(s, "PNG"); }},
};

class SheetReaderTest : public ::testing::Test {
protected:
    QString write(const QByteArray& picture, int slides, bool withNames) {
        std::vector<tv::SheetSlide> names;
        for (int i = 1; i <= slides; ++i)
            names.push_back({QStringLiteral("%1_Slide").arg(i), QStringLiteral("Notes %1").arg(i)});
        const QString path = dir.path() + "/sheet.kvg";
        EXPECT_EQ(tv::writeEncodedFile(path, withNames ? tv::packSheet(picture, names) : picture), tv::kErrNone);
        return path;
    }
    // The thumbnails as the whole file decodes: the plain road every sheet used to take.
    static std::vector<QImage> wholeDecode(const QByteArray& file, int slides, QSize cell) {
        QImage sheet;
        const tv::UnpackedSheet u = tv::unpackSheet(tv::reverseBytes(file));
        EXPECT_EQ(tv::decodeWholePicture(u.pictureFile, sheet, tv::kArtPictureMaxPixels), tv::kErrNone);
        return tv::cutSheet(sheet, slides, cell);
    }

    QTemporaryDir dir;
};

TEST_F(SheetReaderTest, PageByPageGivesExactlyWhatTheWholeDecodeGives) {
    const int slideCounts[] = {0, 1, 9, 10, 11, 23, 80, 81, 137};
    for (const Format& f : kFormats)
        for (const int slides : slideCounts)
            for (const bool withNames : {true, false}) {
                SCOPED_TRACE(f.name);
                SCOPED_TRACE(slides);
                SCOPED_TRACE(withNames ? "with names and notes" : "picture alone");
                const QString path = write(f.write(noiseSheet(slides, kCell, unsigned(slides))), slides, withNames);
                // Held to the end, so that the reader's memory cannot be this copy of the file
                // again, which would hide bytes it decodes without reading them.
                const QByteArray file = tvtest::readAll(path);
                const std::vector<QImage> expected = wholeDecode(file, slides, kCell);

                // Read in chunks of one byte, a row read too few shows.
                for (const qint64 chunk : {qint64(1), tv::SheetReader::kChunkBytes}) {
                    SCOPED_TRACE(chunk);
                    tv::SheetReader reader(chunk);
                    ASSERT_TRUE(reader.open(path, slides, kCell));
                    EXPECT_EQ(reader.slides.has_value(), withNames);
                    if (withNames && slides > 0) {
                        EXPECT_EQ((*reader.slides)[0].name, "1_Slide");
                        EXPECT_EQ(reader.slides->back().notes, QStringLiteral("Notes %1").arg(slides));
                    }
                    // Pages of 1, then 12, then 35 slides, then all: whole sheet rows each time.
                    int read = 0;
                    for (const int page : {1, 12, 35, slides}) {
                        ASSERT_TRUE(reader.readUpTo(page));
                        if (page > 0) read = std::max(read, std::min(slides, ((page - 1) / 10 + 1) * 10));
                        EXPECT_EQ(reader.slidesRead(), read);
                        ASSERT_EQ(reader.pictures().size(), std::size_t(slides) + 1);
                        EXPECT_TRUE(reader.pictures()[0].isNull());
                        for (int i = 1; i <= slides; ++i) {
                            const QImage& got = reader.pictures()[std::size_t(i)];
                            if (i > reader.slidesRead()) {
                                EXPECT_TRUE(got.isNull()) << "slide " << i << " before its page was read";
                                continue;
                            }
                            ASSERT_EQ(got.size(), kCell) << "slide " << i;
                            EXPECT_EQ(got.format(), QImage::Format_RGB32) << "slide " << i;
                            ASSERT_EQ(rgb(got), rgb(expected[std::size_t(i)]))
                                << "slide " << i << " after a page of " << page;
                        }
                    }
                    EXPECT_EQ(reader.slidesRead(), slides);
                }
            }
}

TEST_F(SheetReaderTest, SlidesReadComeInWholeSheetRows) {
    const QString path = write(pictureFile(noiseSheet(45, kCell, 1), "BMP"), 45, true);
    tv::SheetReader reader;
    ASSERT_TRUE(reader.open(path, 45, kCell));
    EXPECT_EQ(reader.slidesRead(), 0);
    const std::pair<int, int> steps[] = {{0, 0}, {1, 10}, {10, 10}, {11, 20}, {33, 40}, {41, 45}, {99, 45}};
    for (const auto& [page, read] : steps) {
        ASSERT_TRUE(reader.readUpTo(page)) << page;
        EXPECT_EQ(reader.slidesRead(), read) << page;
    }
}

// A sheet that is not whole is a miss before any of it is shown.
TEST_F(SheetReaderTest, ASheetCutShortOrDamagedIsRefused) {
    const int slides = 23;
    const QImage sheet = noiseSheet(slides, kCell, 5);
    struct Case {
        const char* what;
        QByteArray picture;
        int slides;
        QSize cell;
    } cases[] = {
        {"bitmap cut short", pictureFile(sheet, "BMP").chopped(500), slides, kCell},
        {"bitmap cut to its header", pictureFile(sheet, "BMP").left(54), slides, kCell},
        {"bitmap of its header only, claiming no more", [&] {
             QByteArray b = pictureFile(sheet, "BMP").left(54);
             qToLittleEndian<quint32>(54, b.data() + 2);
             return b;
         }(), slides, kCell},
        {"JPEG cut short", pictureFile(sheet, "JPG").chopped(40), slides, kCell},
        // Ten cells wide and taller than its slides need, as a sheet may be, but claiming 400 rows
        // of cells in its few bytes: refused from its header rather than decoded into grey.
        {"JPEG whose header claims far more rows than its slides need", [&] {
             QByteArray b = pictureFile(sheet, "JPG");
             const qsizetype frame = b.indexOf("\xFF\xC0");
             EXPECT_GT(frame, 0);
             qToBigEndian<quint16>(quint16(400 * kCell.height()), b.data() + frame + 5);
             return b;
         }(), slides, kCell},
        {"no picture", QByteArray("no picture at all"), slides, kCell},
        {"too few rows for the slides", pictureFile(noiseSheet(9, kCell, 5), "BMP"), slides, kCell},
        {"another cell width", pictureFile(sheet, "BMP"), slides, QSize(26, 20)},
        {"another cell height", pictureFile(sheet, "BMP"), slides, QSize(27, 21)},
        // The decoder would set palette entries its picture cannot hold.
        {"1-bit bitmap whose palette claims 39 colours",
         withPalette(pictureFile(sheet.convertToFormat(QImage::Format_Mono), "BMP"), 39), slides, kCell},
        {"8-bit bitmap whose palette claims 257 colours",
         withPalette(pictureFile(sheet.convertToFormat(QImage::Format_Indexed8), "BMP"), 257), slides, kCell},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const bool withNames : {true, false}) {
            const QString path = write(c.picture, c.slides, withNames);
            tv::SheetReader reader;
            EXPECT_FALSE(reader.open(path, c.slides, c.cell) && reader.readAll());
        }
    }
    // The same bitmaps with the palettes their depths hold are taken.
    for (const auto& [format, colours] : {std::pair{QImage::Format_Mono, 2u}, std::pair{QImage::Format_Indexed8, 256u}}) {
        const QString path = write(withPalette(pictureFile(sheet.convertToFormat(format), "BMP"), colours), slides, true);
        tv::SheetReader reader;
        EXPECT_TRUE(reader.open(path, slides, kCell) && reader.readAll()) << colours << " colours";
    }
    tv::SheetReader missing;
    EXPECT_FALSE(missing.open(dir.path() + "/none.kvg", slides, kCell));
    tvtest::writeAll(dir.path() + "/empty.kvg", "");
    tv::SheetReader empty;
    EXPECT_FALSE(empty.open(dir.path() + "/empty.kvg", slides, kCell));
}

// Names and notes the sheet says it carries that are damaged, or that are not those of its slide
// count, make it a miss like a damaged picture: taken for its pictures alone, it would never be
// made again and every opening would ask the engine for the names and notes.
TEST_F(SheetReaderTest, ASheetWhoseNamesAndNotesAreDamagedIsRefused) {
    const int slides = 12;
    const QByteArray picture = pictureFile(noiseSheet(slides, kCell, 7), "JPG");
    std::vector<tv::SheetSlide> names;
    for (int i = 1; i <= slides; ++i) names.push_back({QStringLiteral("%1_Slide").arg(i), QStringLiteral("Notes %1").arg(i)});
    const QByteArray packed = tv::packSheet(picture, names);
    const qsizetype block = picture.size();  // the names and notes follow the picture
    const auto changed = [&](qsizetype at, quint32 value) {
        QByteArray b = packed;
        qToLittleEndian<quint32>(value, b.data() + at);
        return b;
    };
    const struct {
        const char* what;
        QByteArray plain;
    } cases[] = {
        {"more slides than the block holds", changed(block, slides + 1)},
        {"a name longer than the block", changed(block + 4, 4000)},
        {"a block longer than the file", changed(packed.size() - tv::kPackedFooterSize, quint32(packed.size()))},
        {"a block shorter than its names", changed(packed.size() - tv::kPackedFooterSize, 20)},
        {"the names of another slide count",
         tv::packSheet(picture, std::vector<tv::SheetSlide>(names.begin(), names.end() - 1))},
    };
    const QString path = dir.path() + "/sheet.kvg";
    ASSERT_EQ(tv::writeEncodedFile(path, packed), tv::kErrNone);
    tv::SheetReader intact;
    ASSERT_TRUE(intact.open(path, slides, kCell) && intact.readAll());
    ASSERT_TRUE(intact.slides.has_value());
    EXPECT_EQ(*intact.slides, names);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(tv::writeEncodedFile(path, c.plain), tv::kErrNone);
        tv::SheetReader reader;
        EXPECT_FALSE(reader.open(path, slides, kCell));
    }
}

// A bitmap sheet of any kind is whole only when its bytes cover the picture its header claims,
// whatever its file size field says: a sheet cut short and given a small (or no) size would
// otherwise decode with rows that were never read, and be trusted and cached.
TEST_F(SheetReaderTest, ABitmapIsWholeOnlyWhenItsBytesCoverItsPicture) {
    const int slides = 23;
    const QImage sheet = noiseSheet(slides, kCell, 11);
    const std::pair<const char*, QByteArray> shapes[] = {
        {"24 bits", pictureFile(sheet, "BMP")},
        {"24 bits stored top down", topDown(pictureFile(sheet, "BMP"))},
        {"32 bits", bits32(pictureFile(sheet, "BMP"))},
        {"8 bits with a palette", pictureFile(sheet.convertToFormat(QImage::Format_Indexed8), "BMP")},
        {"1 bit", pictureFile(sheet.convertToFormat(QImage::Format_Mono), "BMP")},
    };
    const auto accepted = [&](const QByteArray& picture) {
        const QString path = write(picture, slides, true);
        tv::SheetReader reader;
        return reader.open(path, slides, kCell) && reader.readAll();
    };
    for (const auto& [shape, whole] : shapes) {
        SCOPED_TRACE(shape);
        ASSERT_TRUE(accepted(whole));
        const qsizetype pixelBytes = whole.size() - qsizetype(u32(whole, 10));
        for (const qsizetype cut : {qsizetype(1), qsizetype(64), pixelBytes / 2, pixelBytes}) {
            for (const int claim : {0, 54, -1}) {
                QByteArray shortened = whole.chopped(cut);
                qToLittleEndian<quint32>(claim < 0 ? quint32(shortened.size()) : quint32(claim), shortened.data() + 2);
                EXPECT_FALSE(accepted(shortened)) << "cut by " << cut << ", size field " << claim;
            }
        }
    }
    // Run-length bitmaps: how many bytes they need cannot be told from their header.
    QByteArray runLength = pictureFile(sheet.convertToFormat(QImage::Format_Indexed8), "BMP");
    qToLittleEndian<quint32>(1, runLength.data() + 30);
    EXPECT_FALSE(accepted(runLength));
}

// The file shortened after its first page was shown (another program writing it): the rest
// cannot be read, and the reader says so rather than giving half a sheet.
TEST_F(SheetReaderTest, AFileThatEndsBeforeTheRestIsReadFails) {
    const int slides = 137;
    const QString path = write(pictureFile(noiseSheet(slides, kCell, 9), "BMP"), slides, true);
    tv::SheetReader reader;
    ASSERT_TRUE(reader.open(path, slides, kCell));
    ASSERT_TRUE(reader.readUpTo(12));
    QFile file(path);
    ASSERT_TRUE(file.resize(file.size() / 2));
    EXPECT_FALSE(reader.readAll());
}

TEST_F(SheetReaderTest, ASlowReadIsToldOnce) {
    const QString path = write(pictureFile(noiseSheet(137, kCell, 3), "BMP"), 137, true);
    for (const qint64 after : {qint64(0), qint64(60000)}) {
        tv::SheetReader reader;
        int told = 0;
        reader.onSlowRead(after, [&] { ++told; });
        ASSERT_TRUE(reader.open(path, 137, kCell));
        ASSERT_TRUE(reader.readAll());
        EXPECT_EQ(told, after == 0 ? 1 : 0) << after;
    }
}

}  // namespace
