// A capture slide appended through the engine: new and existing presentations, the slide's two
// shapes, its link and tag after a reopen, and failures that leave the file as it was.
#include "library/capturewriter.h"
#include "library/capturerules.h"
#include "library_fixture.h"
#include "support/fake_engine.h"
#include "support/test_util.h"

#include <QImage>
#include <QtEndian>
#include <gtest/gtest.h>

namespace tv::capture {
namespace {

using office::ClickKind;
using office::Result;
using office::ShapeInfo;

// Every slide is built from a 400 by 300 page picture and a 167 by 29 link icon, both written as
// BMP in the test folder.
class CaptureWriter : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(engine.start());
        QImage page(400, 300, QImage::Format_RGB32);
        page.fill(Qt::darkCyan);
        ASSERT_TRUE(page.save(dir.at("weblarge_1.bmp"), "BMP"));
        QImage icon(167, 29, QImage::Format_RGB32);
        icon.fill(Qt::yellow);
        ASSERT_TRUE(icon.save(dir.at("l03.kvg"), "BMP"));
    }
    CaptureSlide slide(const QString& target, const QString& source) const {
        // Only the target and the source address change between slides; the picture and icon files
        // stay the same.
        return {target, dir.at("weblarge_1.bmp"), dir.at("l03.kvg"), source, false};
    }

    libtest::LibraryDir dir;
    tvtest::FakeOfficeEngine engine;
};

// Each append opens the target, or creates it if it is missing, adds one slide, saves and closes,
// and returns the new slide's number, so two appends to news.kv3 give 1 and then 2.
TEST_F(CaptureWriter, TwoCapturesMakeTwoLinkedSlidesThatSurviveAReopen) {
    const QString target = dir.at("news.kv3");
    const Result<int> first = appendCaptureSlide(engine, slide(target, "http://127.0.0.1:1/a.htm"));
    ASSERT_TRUE(first) << first.message().toStdString();
    EXPECT_EQ(*first, 1);
    const Result<int> second = appendCaptureSlide(engine, slide(target, "http://127.0.0.1:1/b.htm"));
    ASSERT_TRUE(second) << second.message().toStdString();
    EXPECT_EQ(*second, 2);
    EXPECT_TRUE(engine.presentations().isEmpty()) << "nothing stays open between captures";

    const auto p = engine.open(target);
    ASSERT_TRUE(p);
    EXPECT_EQ(*engine.slideSize(*p), office::kSlideSizeOnScreen);
    const char* sources[] = {"http://127.0.0.1:1/a.htm", "http://127.0.0.1:1/b.htm"};
    for (int i = 1; i <= 2; ++i) {
        const auto shapes = engine.shapes(*p, i);
        ASSERT_TRUE(shapes);
        ASSERT_EQ(shapes->size(), 2);
        const ShapeInfo& picture = shapes->at(0);
        const ShapeInfo& icon = shapes->at(1);
        EXPECT_EQ(picture.type, office::ShapeType::Picture);
        // The 400 by 300 page is stretched over the whole 720 by 540 slide, while the icon keeps
        // its 167 by 29 size at the top left corner.
        EXPECT_EQ(picture.geometry, QRectF(0, 0, 720, 540));
        EXPECT_EQ(icon.type, office::ShapeType::Picture);
        EXPECT_EQ(icon.geometry, QRectF(0, 0, 167, 29));
        // Only the icon carries the hyperlink to the source; the page picture has no click action.
        EXPECT_EQ(icon.click.kind, ClickKind::Hyperlink);
        EXPECT_EQ(icon.click.address, sources[i - 1]);
        EXPECT_EQ(picture.click.kind, ClickKind::None);
        EXPECT_EQ(*engine.slideTag(*p, i, kLinkPathTag), sources[i - 1]);
    }
}

TEST_F(CaptureWriter, AFailedStepLeavesTheFileAsItWas) {
    const QString target = dir.at("news.kv3");
    ASSERT_TRUE(appendCaptureSlide(engine, slide(target, "http://h/1")));
    const QByteArray before = tvtest::readAll(target);
    // Each of these calls is made to fail once in turn, and the file must keep its exact bytes
    // with no presentation left open.
    for (const char* call : {"addPicture", "setClickAction", "setSlideTag", "save"}) {
        engine.failNext(call);
        const Result<int> r = appendCaptureSlide(engine, slide(target, "http://h/2"));
        EXPECT_FALSE(r) << call;
        EXPECT_EQ(tvtest::readAll(target), before) << call;
        EXPECT_TRUE(engine.presentations().isEmpty()) << call;
    }
    // A new presentation whose first slide fails is never written.
    engine.failNext("addSlide");
    EXPECT_FALSE(appendCaptureSlide(engine, slide(dir.at("fresh.kv3"), "http://h/3")));
    EXPECT_FALSE(dir.exists("fresh.kv3"));
    // A missing picture is refused before the engine is asked anything.
    CaptureSlide missing = slide(target, "http://h/4");
    missing.picture = dir.at("gone.bmp");
    EXPECT_FALSE(appendCaptureSlide(engine, missing));
    EXPECT_EQ(tvtest::readAll(target), before);
    // So is a picture whose header claims more than its use needs (the page more than any placed
    // picture, the link icon more than the program's art), with the words of any unreadable one.
    const auto claiming = [&](const char* name, qint32 w, qint32 h) {
        QImage one(1, 1, QImage::Format_RGB32);
        one.fill(Qt::red);
        EXPECT_TRUE(one.save(dir.at(name), "BMP"));
        QByteArray bytes = tvtest::readAll(dir.at(name));
        qToLittleEndian<qint32>(w, bytes.data() + 18);
        qToLittleEndian<qint32>(h, bytes.data() + 22);
        EXPECT_TRUE(tvtest::writeAll(dir.at(name), bytes));
        return dir.at(name);
    };
    CaptureSlide hugePage = slide(target, "http://h/5");
    // The page claims 20000 by 20000 pixels and the icon 4000 by 3000; both are refused with the
    // "cannot read the picture" message and leave the file as it was.
    hugePage.picture = claiming("weblarge_2.bmp", 20000, 20000);
    CaptureSlide hugeIcon = slide(target, "http://h/6");
    hugeIcon.linkIcon = claiming("l02.kvg", 4000, 3000);
    for (const CaptureSlide& s : {hugePage, hugeIcon}) {
        const Result<int> r = appendCaptureSlide(engine, s);
        EXPECT_FALSE(r);
        EXPECT_TRUE(r.message().startsWith("cannot read the picture")) << qPrintable(r.message());
        EXPECT_EQ(tvtest::readAll(target), before);
        EXPECT_TRUE(engine.presentations().isEmpty());
    }
}

// A file that is not a presentation makes the append fail, and its contents are not touched.
TEST_F(CaptureWriter, AnUnreadableTargetIsReported) {
    dir.file("broken.kv3", "not a presentation");
    const Result<int> r = appendCaptureSlide(engine, slide(dir.at("broken.kv3"), "http://h/1"));
    EXPECT_TRUE(r.failed());
    EXPECT_EQ(tvtest::readAll(dir.at("broken.kv3")), "not a presentation");
}

}  // namespace
}  // namespace tv::capture
