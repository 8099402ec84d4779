// The picture import over a real headless LibreOffice: three pictures, a square, a wide and a
// tall one, land on three black slides of a new picture presentation, each fitted and centred;
// pictures the office cannot read are passed over and named, and with nothing placed no
// presentation is written.
#include "library/pictureimport.h"
#include "support/pictures.h"
#include "support/suite_office.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

class PictureOffice : public tvtest::SuiteOfficeTest {
protected:
    void SetUp() override {
        tvtest::SuiteOfficeTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(dir.isValid());
    }
    QString save(const char* name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(tvtest::writeAll(path, bytes)) << name;
        return path;
    }

    QTemporaryDir dir;
};

QImage picture(QSize pixels) {
    QImage img(pixels, QImage::Format_RGB32);
    img.fill(Qt::darkGreen);
    img.setDotsPerMeterX(3780);  // 96 dpi
    img.setDotsPerMeterY(3780);
    return img;
}

QByteArray bitmapBytes(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, "BMP"));
    return bytes;
}

// A 16-bit bitmap with colour masks (5-6-5) whose writer left the masks out: the info header of
// 40 bytes says bitfields, and the rows follow it at once where the masks belong.
QByteArray bitfieldsWithoutMasks(int w, int h) {
    const int stride = (w * 2 + 3) / 4 * 4;
    QByteArray b(54 + stride * h, '\0');
    char* d = b.data();
    d[0] = 'B';
    d[1] = 'M';
    qToLittleEndian<quint32>(quint32(b.size()), d + 2);
    qToLittleEndian<quint32>(54, d + 10);
    qToLittleEndian<quint32>(40, d + 14);
    qToLittleEndian<qint32>(w, d + 18);
    qToLittleEndian<qint32>(h, d + 22);
    qToLittleEndian<quint16>(1, d + 26);
    qToLittleEndian<quint16>(16, d + 28);
    qToLittleEndian<quint32>(3, d + 30);  // bitfields
    qToLittleEndian<quint32>(quint32(stride * h), d + 34);
    for (int i = 54; i + 1 < b.size(); i += 2) qToLittleEndian<quint16>(0x07e0, d + i);  // green
    return b;
}

// An uncompressed RGB TIFF of `w` x `h` pixels in one strip after its directory.
QByteArray tiffBytes(int w, int h) {
    QByteArray b;
    const auto u16 = [&](quint32 v) { b.append(char(v & 0xff)).append(char((v >> 8) & 0xff)); };
    const auto u32 = [&](quint32 v) { u16(v & 0xffff), u16(v >> 16); };
    const quint32 entries = 10, bitsAt = 8 + 2 + entries * 12 + 4, stripAt = bitsAt + 6;
    b.append("II");
    u16(42);
    u32(8);
    u16(entries);
    const auto entry = [&](quint32 tag, quint32 type, quint32 count, quint32 value) {
        u16(tag), u16(type), u32(count);
        if (type == 3 && count == 1) u16(value), u16(0);
        else u32(value);
    };
    entry(256, 3, 1, quint32(w));                // width
    entry(257, 3, 1, quint32(h));                // length
    entry(258, 3, 3, bitsAt);                    // bits per sample: 8, 8, 8
    entry(259, 3, 1, 1);                         // no compression
    entry(262, 3, 1, 2);                         // RGB
    entry(273, 4, 1, stripAt);                   // strip offset
    entry(277, 3, 1, 3);                         // samples per pixel
    entry(278, 3, 1, quint32(h));                // rows per strip
    entry(279, 4, 1, quint32(w * h * 3));        // strip byte count
    entry(284, 3, 1, 1);                         // one plane
    u32(0);
    u16(8), u16(8), u16(8);
    for (int i = 0; i < w * h; ++i) b.append(char(0x20)).append(char(0x90)).append(char(0x20));
    return b;
}

TEST_F(PictureOffice, ThreePicturesFittedAndCentredOnANewPresentation) {
    tv::office::OfficeEngine& engine = *office->engine;
    const struct { const char* name; QSize pixels; } pictures[] = {
        {"square.png", {200, 200}}, {"wide.png", {400, 200}}, {"tall.png", {200, 400}}};
    QStringList paths;
    for (const auto& p : pictures) {
        paths << dir.filePath(p.name);
        ASSERT_TRUE(picture(p.pixels).save(paths.last()));
    }
    const QString target = dir.filePath("Pictures.kv4");
    const tv::PictureImportResult r = tv::importPictures(engine, target, paths, false, {});
    ASSERT_TRUE(r.saved);
    EXPECT_EQ(r.placed, 3);
    EXPECT_TRUE(r.leftOut.isEmpty());

    const auto p = engine.open(target);
    ASSERT_TRUE(p.ok()) << qPrintable(p.message());
    const QSizeF slide = engine.slideSize(*p).valueOr({});
    EXPECT_NEAR(slide.width(), 720, 1);
    EXPECT_NEAR(slide.height(), 540, 1);
    ASSERT_EQ(engine.slideCount(*p).valueOr(0), 3);
    const QRectF expected[] = {{90, 0, 540, 540}, {0, 90, 720, 360}, {225, 0, 270, 540}};
    for (int s = 1; s <= 3; ++s) {
        SCOPED_TRACE(s);
        const auto shapes = engine.shapes(*p, s);
        ASSERT_TRUE(shapes.ok());
        ASSERT_EQ(shapes->size(), 1);
        const QRectF g = shapes->at(0).geometry;
        EXPECT_EQ(shapes->at(0).type, tv::office::ShapeType::Picture);
        EXPECT_NEAR(g.x(), expected[s - 1].x(), 1.0);
        EXPECT_NEAR(g.y(), expected[s - 1].y(), 1.0);
        EXPECT_NEAR(g.width(), expected[s - 1].width(), 1.0);
        EXPECT_NEAR(g.height(), expected[s - 1].height(), 1.0);
    }
    // The slides are black around the pictures.
    const QString jpeg = dir.filePath("slide.jpg");
    ASSERT_TRUE(engine.exportSlide(*p, 2, jpeg, QSize(160, 120)).ok());
    const QColor corner = QImage(jpeg).pixelColor(2, 2);
    EXPECT_LT(corner.red() + corner.green() + corner.blue(), 60);
    EXPECT_TRUE(engine.close(*p).ok());
}

// The pictures a library meets that the office cannot read: a bitfields bitmap without its
// masks, a TIFF cut short inside its directory and a bitmap cut short in its rows. Among good
// ones they are passed over and named, the good ones placed; alone they make no presentation.
TEST_F(PictureOffice, PicturesTheOfficeCannotReadAreLeftOutAndNamed) {
    tv::office::OfficeEngine& engine = *office->engine;
    const QByteArray tiff = tiffBytes(60, 40);
    const QByteArray bitmap = bitmapBytes(picture({60, 40}));
    const QStringList unreadable{save("masks_left_out.bmp", bitfieldsWithoutMasks(60, 40)),
                                 save("cut.tif", tiff.left(60)),
                                 save("cut.bmp", bitmap.left(bitmap.size() / 2))};
    // The same TIFF and bitmap whole are read: only the damage leaves them out.
    const QString good = save("whole.tif", tiff);
    const QString wholeBitmap = save("whole.bmp", bitmap);

    const QString target = dir.filePath("Mixed.kv4");
    const tv::PictureImportResult mixed =
        tv::importPictures(engine, target, {unreadable[0], good, unreadable[1], wholeBitmap, unreadable[2]}, false, {});
    EXPECT_TRUE(mixed.saved);
    EXPECT_EQ(mixed.placed, 2);
    EXPECT_EQ(mixed.leftOut, unreadable);
    const auto p = engine.open(target);
    ASSERT_TRUE(p.ok()) << qPrintable(p.message());
    ASSERT_EQ(engine.slideCount(*p).valueOr(0), 2);
    for (int s = 1; s <= 2; ++s) {
        SCOPED_TRACE(s);
        const auto shapes = engine.shapes(*p, s);
        ASSERT_TRUE(shapes.ok());
        ASSERT_EQ(shapes->size(), 1);
        EXPECT_EQ(shapes->at(0).type, tv::office::ShapeType::Picture);
        EXPECT_NEAR(shapes->at(0).geometry.width(), 720, 1.0);  // 3:2, fitted to the width
    }
    EXPECT_TRUE(engine.close(*p).ok());

    const QString none = dir.filePath("None.kv4");
    const tv::PictureImportResult nothing = tv::importPictures(engine, none, unreadable, false, {});
    EXPECT_FALSE(nothing.saved);
    EXPECT_EQ(nothing.placed, 0);
    EXPECT_EQ(nothing.leftOut, unreadable);
    EXPECT_FALSE(QFileInfo::exists(none));
    EXPECT_TRUE(engine.presentations().isEmpty());
}

// JPEGs as a camera or a fuzzer leaves them, and a PNG cut short. The office places a JPEG cut
// short with its missing part grey (a PNG with it black) and takes whatever a frame header
// claims; the import refuses them before the office reads them, naming them with the pictures it
// cannot read, and places the whole ones.
TEST_F(PictureOffice, ACutJpegOrOneClaimingTooMuchIsLeftOutAndNamed) {
    tv::office::OfficeEngine& engine = *office->engine;
    const QList<tvtest::PictureFile> cases = tvtest::cutAndClaimingPictures({300, 200});
    ASSERT_FALSE(cases.isEmpty());
    QStringList chosen, leftOut;
    for (const auto& c : cases) {
        chosen << save(c.name, c.bytes);
        if (!c.placed) leftOut << chosen.last();
    }
    const QString target = dir.filePath("Photos.kv4");
    const tv::PictureImportResult r = tv::importPictures(engine, target, chosen, false, {});
    EXPECT_TRUE(r.saved);
    EXPECT_EQ(r.placed, 2);
    EXPECT_EQ(r.leftOut, leftOut);
    const auto p = engine.open(target);
    ASSERT_TRUE(p.ok()) << qPrintable(p.message());
    EXPECT_EQ(engine.slideCount(*p).valueOr(0), 2);
    // The placed pictures are whole: no grey in their lower half.
    const QString exported = dir.filePath("slide.png");
    for (int s = 1; s <= 2; ++s) {
        SCOPED_TRACE(s);
        ASSERT_TRUE(engine.exportSlide(*p, s, exported, QSize(300, 225)).ok());
        const QImage slide(exported);
        ASSERT_FALSE(slide.isNull());
        // 3:2 on a 4:3 slide: the picture fills the width at its own scale, 12 pixels down.
        // Row 180 of it (green 180) is no flat grey (128).
        EXPECT_NEAR(slide.pixelColor(150, 12 + 180).green(), 180, 25);
    }
    EXPECT_TRUE(engine.close(*p).ok());
}

}  // namespace
