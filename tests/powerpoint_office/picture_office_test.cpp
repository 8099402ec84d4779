// The picture import over a real headless LibreOffice: three pictures, a square, a wide and a
// tall one, land on three black slides of a new picture presentation, each fitted and centred.
#include "library/pictureimport.h"
#include "platform/office/engine_factory.h"

#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(PictureOffice, ThreePicturesFittedAndCentredOnANewPresentation) {
    QTemporaryDir engineDir, dir;
    auto engine = tv::office::createLibreOfficeEngine(engineDir.path());
    const auto started = engine->start();
    ASSERT_TRUE(started.ok()) << qPrintable(started.message());
    const struct { const char* name; QSize pixels; } pictures[] = {
        {"square.png", {200, 200}}, {"wide.png", {400, 200}}, {"tall.png", {200, 400}}};
    QStringList paths;
    for (const auto& p : pictures) {
        QImage img(p.pixels, QImage::Format_RGB32);
        img.fill(Qt::darkGreen);
        img.setDotsPerMeterX(3780);  // 96 dpi
        img.setDotsPerMeterY(3780);
        paths << dir.filePath(p.name);
        ASSERT_TRUE(img.save(paths.last()));
    }
    const QString target = dir.filePath("Pictures.kv4");
    const tv::PictureImportResult r = tv::importPictures(*engine, target, paths, false, {});
    ASSERT_TRUE(r.saved);
    EXPECT_EQ(r.placed, 3);

    const auto p = engine->open(target);
    ASSERT_TRUE(p.ok()) << qPrintable(p.message());
    const QSizeF slide = engine->slideSize(*p).valueOr({});
    EXPECT_NEAR(slide.width(), 720, 1);
    EXPECT_NEAR(slide.height(), 540, 1);
    ASSERT_EQ(engine->slideCount(*p).valueOr(0), 3);
    const QRectF expected[] = {{90, 0, 540, 540}, {0, 90, 720, 360}, {225, 0, 270, 540}};
    for (int s = 1; s <= 3; ++s) {
        SCOPED_TRACE(s);
        const auto shapes = engine->shapes(*p, s);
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
    ASSERT_TRUE(engine->exportSlide(*p, 2, jpeg, QSize(160, 120)).ok());
    const QColor corner = QImage(jpeg).pixelColor(2, 2);
    EXPECT_LT(corner.red() + corner.green() + corner.blue(), 60);
    EXPECT_TRUE(engine->close(*p).ok());
    (void)engine->quit();
}

}  // namespace
