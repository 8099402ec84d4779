// Pictures become slides of a picture presentation: fitted by the smaller scale factor and
// centred on black, appended to an existing one, stopped by Esc, and saved whatever became of
// the last picture.
#include "library/pictureimport.h"

#include "powerpoint/pictureslides.h"
#include "support/fake_engine.h"
#include "ui/pleasewait.h"

#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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
    EXPECT_EQ(r.failed, 1);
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

}  // namespace
