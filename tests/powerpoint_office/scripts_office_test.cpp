// Letters of other scripts over a real headless LibreOffice: a slide's text in the scripts of the
// decks users have (Japanese, Chinese, Arabic, Hebrew) exports with its own glyphs, as the bank's
// thumbnails and the show draw it, not as the empty boxes of letters no installed font holds.
#include "support/suite_office.h"

#include <QColor>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Pixels of two pictures of one size that differ clearly (JPEG noise aside).
int differingPixels(const QImage& a, const QImage& b) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
            n += std::abs(p.red() - q.red()) + std::abs(p.green() - q.green()) + std::abs(p.blue() - q.blue()) > 120;
        }
    return n;
}

int darkPixels(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += qGray(image.pixel(x, y)) < 100;
    return n;
}

// Two lines of one script, as many letters each and different letters: drawn with the script's
// glyphs the two slides differ; drawn as a font's missing-glyph box, each line is a row of like
// boxes and the two slides are the same picture.
TEST(ScriptsOffice, LettersOfOtherScriptsExportWithTheirOwnGlyphs) {
    tvtest::SuiteOffice office;
    ASSERT_TRUE(office.error.isEmpty()) << "the office engine did not start: " << qPrintable(office.error);
    tv::office::OfficeEngine& engine = *office.engine;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());

    const struct {
        const char* script;
        const char* first;
        const char* second;
    } cases[] = {
        {"Japanese kana", "ひらがな", "カタカナ"},
        {"Chinese", "产品路线", "第一季度"},
        {"Japanese kanji", "会議資料", "来年計画"},
        {"Arabic", "سلام", "كتاب"},
        {"Hebrew", "שלום", "תודה"},
    };
    const auto p = engine.add();
    ASSERT_TRUE(p.ok()) << qPrintable(p.message());
    ASSERT_TRUE(engine.setSlideSize(*p, tv::office::kSlideSizeOnScreen).ok());
    int slide = 0;
    for (const auto& c : cases)
        for (const char* line : {c.first, c.second}) {
            ++slide;
            ASSERT_TRUE(engine.addSlide(*p, slide).ok());
            const auto box = engine.addTextBox(*p, slide, QRectF(60, 200, 600, 120), QString::fromUtf8(line));
            ASSERT_TRUE(box.ok()) << qPrintable(box.message());
        }

    slide = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        QImage pictures[2];
        for (QImage& picture : pictures) {
            ++slide;
            const QString jpeg = dir.filePath(QStringLiteral("slide%1.jpg").arg(slide));
            const auto exported = engine.exportSlide(*p, slide, jpeg, QSize(720, 540));
            ASSERT_TRUE(exported.ok()) << qPrintable(exported.message());
            picture = QImage(jpeg).convertToFormat(QImage::Format_RGB32);
            ASSERT_EQ(picture.size(), QSize(720, 540));
            EXPECT_GT(darkPixels(picture), 40) << "the line is drawn";
        }
        EXPECT_GT(differingPixels(pictures[0], pictures[1]), 40)
            << "two lines of other letters are drawn alike: the script's glyphs are missing";
    }
    EXPECT_TRUE(engine.close(*p).ok());
}

}  // namespace
