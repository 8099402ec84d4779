// Pictures become slides of a picture presentation: fitted by the smaller scale factor and
// centred on black, appended to an existing one, stopped by Esc, and saved whatever became of
// the last picture; the pictures passed over are named, and with none placed nothing is written.
#include "library/pictureimport.h"

#include "powerpoint/pictureslides.h"
#include "support/fake_engine.h"
#include "support/pictures.h"
#include "support/test_util.h"
#include "ui/pleasewait.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(FitPicture, TheSmallerScaleFactorKeepsThePictureOnTheSlide) {
    const QSizeF slide(720, 540);
    const struct { QSizeF picture; QRectF placed; } cases[] = {
        {{75, 75}, {90, 0, 540, 540}},      // square: full height, centred across
        {{150, 75}, {0, 90, 720, 360}},     // wide: full width, centred down
        {{75, 150}, {225, 0, 270, 540}},    // tall
        {{500, 400}, {22, 0, 675, 540}},    // 5:4 is taller than 4:3: fitted to the height
        {{1440, 1080}, {0, 0, 720, 540}},   // larger than the slide: reduced
        {{101, 100}, {87, 0, 545.4, 540}},  // an offset of 87.3 goes down to a whole point
    };
    for (const auto& c : cases) {
        const QRectF r = tv::fitPicture(c.picture, slide);
        EXPECT_NEAR(r.x(), c.placed.x(), 1e-6);
        EXPECT_NEAR(r.y(), c.placed.y(), 1e-6);
        EXPECT_NEAR(r.width(), c.placed.width(), 1e-6);
        EXPECT_NEAR(r.height(), c.placed.height(), 1e-6);
        EXPECT_LE(r.right(), slide.width() + 1e-6);
        EXPECT_LE(r.bottom(), slide.height() + 1e-6);
    }
}

class Pictures : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(engine.start().ok());
        for (const auto& [name, size] : {std::pair{"square.png", QSize(100, 100)}, {"wide.png", QSize(200, 100)},
                                         {"tall.png", QSize(100, 200)}}) {
            QImage img(size, QImage::Format_RGB32);
            img.fill(Qt::red);
            ASSERT_TRUE(img.save(dir.filePath(name)));
        }
    }
    QString at(const QString& n) const { return dir.filePath(n); }
    QList<QRectF> geometries(const QString& file) {
        auto p = engine.open(file);
        EXPECT_TRUE(p.ok());
        QList<QRectF> out;
        for (int s = 1; s <= engine.slideCount(*p).valueOr(0); ++s) {
            EXPECT_EQ(engine.shapeCount(*p, s).valueOr(0), 1);
            EXPECT_EQ(engine.deck(*p)->slides[s - 1].background, QColor(Qt::black));
            out << engine.shape(*p, s, 1).value().geometry;
        }
        EXPECT_TRUE(engine.close(*p).ok());
        return out;
    }
    QTemporaryDir dir;
    tvtest::FakeOfficeEngine engine;
};

TEST_F(Pictures, ANewPresentationThenMorePictures) {
    const QString target = at("Holiday.kv4");
    auto r = tv::importPictures(engine, target, {at("square.png"), at("wide.png"), at("tall.png")}, false, {});
    EXPECT_TRUE(r.saved);
    EXPECT_EQ(r.placed, 3);
    const QList<QRectF> placed = geometries(target);
    ASSERT_EQ(placed.size(), 3);
    EXPECT_EQ(placed[0], QRectF(90, 0, 540, 540));
    EXPECT_EQ(placed[1], QRectF(0, 90, 720, 360));
    EXPECT_EQ(placed[2], QRectF(225, 0, 270, 540));

    // More pictures follow the old ones, which stay as they were; a picture that cannot be
    // placed, the last one too, is passed over and the rest is saved.
    r = tv::importPictures(engine, target, {at("tall.png"), at("missing.png")}, false, {});
    EXPECT_TRUE(r.saved);
    EXPECT_TRUE(r.existed);
    EXPECT_EQ(r.leftOut, QStringList({at("missing.png")}));
    const QList<QRectF> after = geometries(target);
    ASSERT_EQ(after.size(), 4);
    EXPECT_EQ(after.mid(0, 3), placed);
    EXPECT_EQ(after[3], QRectF(225, 0, 270, 540));
    EXPECT_FALSE(tv::busyShown());
    EXPECT_TRUE(engine.presentations().isEmpty());
}

TEST_F(Pictures, EscStopsBeforeTheNextPictureAndKeepsWhatWasPlaced) {
    const QString target = at("Stopped.kv4");
    int asked = 0;
    const auto r = tv::importPictures(engine, target, {at("square.png"), at("wide.png"), at("tall.png")}, false,
                                      [&] { return ++asked >= 1; });
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(r.placed, 1);
    EXPECT_TRUE(r.saved);
    EXPECT_EQ(geometries(target).size(), 1);
}

// Only pictures that cannot be placed: a new presentation is not made at all (no empty item for
// the library), and one that exists keeps its bytes.
TEST_F(Pictures, NothingPlacedMakesNoPresentationAndLeavesAnOldOneAsItWas) {
    const QStringList unreadable{at("missing.png"), at("gone.bmp")};
    auto r = tv::importPictures(engine, at("Empty.kv4"), unreadable, false, {});
    EXPECT_FALSE(r.saved);
    EXPECT_FALSE(r.existed);
    EXPECT_EQ(r.saveError, 0);
    EXPECT_EQ(r.placed, 0);
    EXPECT_EQ(r.leftOut, unreadable);
    EXPECT_FALSE(QFileInfo::exists(at("Empty.kv4")));

    const QString old = at("Old.kv4");
    ASSERT_TRUE(tv::importPictures(engine, old, {at("square.png")}, false, {}).saved);
    const QByteArray before = tvtest::readAll(old);
    r = tv::importPictures(engine, old, unreadable, false, {});
    EXPECT_FALSE(r.saved);
    EXPECT_TRUE(r.existed);
    EXPECT_EQ(r.leftOut, unreadable);
    EXPECT_EQ(tvtest::readAll(old), before);
    EXPECT_EQ(geometries(old).size(), 1);
    EXPECT_FALSE(tv::busyShown());
    EXPECT_TRUE(engine.presentations().isEmpty());
}

// A JPEG, a PNG or a GIF is placed only whole: a JPEG cut short (at half its bytes, baseline or
// progressive, or by its last two bytes) would be placed with its missing part grey, a PNG with it
// black, and one whose header claims a picture far beyond any photo would keep the office decoding
// grey. Both are passed over and
// named, like any unreadable picture, before the office is asked to read them.
TEST_F(Pictures, ACutJpegOrAHeaderClaimingTooMuchIsLeftOutAndNamed) {
    const QByteArray kGif("GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff"
                          ",\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x4c\x01\x00;",
                          35);
    QList<tvtest::PictureFile> cases = tvtest::cutAndClaimingPictures({160, 120});
    ASSERT_FALSE(cases.isEmpty());
    const QByteArray baseline = cases.first().bytes;
    cases += {
        {"without_its_end.jpg", baseline.chopped(2), false},
        {"with_a_trailer.jpg", baseline + QByteArray("a camera's own trailer"), true},
        // A GIF of one pixel, whole and cut inside its image data.
        {"pixel.gif", kGif, true},
        {"cut.gif", kGif.chopped(4), false},
    };
    QStringList chosen, leftOut;
    for (const auto& c : cases) {
        chosen << at(c.name);
        ASSERT_TRUE(tvtest::writeAll(chosen.last(), c.bytes));
        if (!c.placed) leftOut << chosen.last();
    }
    const QString target = at("Photos.kv4");
    const auto r = tv::importPictures(engine, target, chosen, false, {});
    EXPECT_TRUE(r.saved);
    EXPECT_EQ(r.placed, int(chosen.size() - leftOut.size()));
    EXPECT_EQ(r.leftOut, leftOut);
    EXPECT_EQ(geometries(target).size(), r.placed);  // no slide left behind for a refused picture
    const QString text = tv::leftOutPicturesText(target, r);
    for (const QString& path : leftOut) EXPECT_TRUE(text.split(QLatin1Char(0x0d)).contains(QDir::toNativeSeparators(path))) << qPrintable(path);
}

// The message after an import names each picture left out, says what became of the
// presentation, and counts those past the list's end; an import that left none out has none.
TEST(PictureImportReport, NamesThePicturesLeftOut) {
    const QString target = "/lib/Trip/Holiday.kv4";
    tv::PictureImportResult r;
    r.leftOut = QStringList{"/pics/a.bmp", "/pics/b.tif", "/pics/c.bmp"};
    const struct { int placed; bool existed; int listed; const char* says; const char* last; } cases[] = {
        {2, true, 15, "were left out of the picture presentation \"Holiday\"", "/pics/c.bmp"},
        {0, false, 15, "so the picture presentation \"Holiday\" was not made", "/pics/c.bmp"},
        {0, true, 15, "so the picture presentation \"Holiday\" was left as it was", "/pics/c.bmp"},
        {1, false, 2, "were left out of the picture presentation \"Holiday\"", "and 1 more"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        r.placed = c.placed;
        r.existed = c.existed;
        const QString text = tv::leftOutPicturesText(target, r, c.listed);
        EXPECT_TRUE(text.contains(c.says)) << qPrintable(text);
        const QStringList lines = text.split('\r');
        for (int i = 0; i < std::min(c.listed, 3); ++i)
            EXPECT_TRUE(lines.contains(QDir::toNativeSeparators(r.leftOut[i]))) << qPrintable(text);
        EXPECT_EQ(lines.contains(QDir::toNativeSeparators("/pics/c.bmp")), c.listed >= 3);
        EXPECT_TRUE(lines.contains(c.last)) << qPrintable(text);
    }
    r.leftOut.clear();
    EXPECT_EQ(tv::leftOutPicturesText(target, r), QString());
}

}  // namespace
