// Loading the skin: which holders the twelve files fill, what a missing or unreadable file leaves,
// the result, and the empty-slot fill; and the skin the build stages in app/dat.
#include "core/errornumbers.h"
#include "core/picturecodec.h"
#include "workspace/skin.h"
#include "workspace/skinart.h"

#include "support/test_util.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <QtEndian>

using namespace tv::workspace;
using tv::gdi::newPicture;
using tv::gdi::rgb;

namespace {

// A small picture of one colour per holder, so each holder's source can be told apart.
QImage sample(int index, int w = 30, int h = 20) { return newPicture(w + index, h + index, rgb(10 * index, 255 - 10 * index, 77)); }

class SkinFolder : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkpath("dat"));
        for (int i = 0; i < 9; ++i) write(skinPieceFile(i), sample(i));
        write(kSkinBarLeftFile, sample(9));
        write(kSkinBarRightFile, sample(10));
        write(kSkinLogoFile, sample(11));
    }
    void write(const QString& name, const QImage& img) {
        ASSERT_EQ(tv::writeEncodedImage(dir.path() + "/" + name, img, "PNG"), 0);
    }
    void remove(const QString& name) { ASSERT_TRUE(QFile::remove(dir.path() + "/" + name)); }
    // A skin whose holders all hold a picture none of the files has.
    static Skin previous() {
        Skin s;
        for (auto& p : s.interface) p = newPicture(7, 7, rgb(1, 2, 3));
        for (auto& p : s.bar) p = newPicture(7, 7, rgb(1, 2, 3));
        s.logo = newPicture(7, 7, rgb(1, 2, 3));
        s.slideBackground = newPicture(40, 30, rgb(9, 8, 7));
        return s;
    }
    QTemporaryDir dir;
};

}  // namespace

TEST_F(SkinFolder, AllTwelveFilesFillAllTwelveHolders) {
    Skin skin = previous();
    EXPECT_EQ(loadSkin(dir.path(), skin), 0);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(skin.interface[size_t(i)], sample(i)) << i;
    EXPECT_EQ(skin.bar[0], sample(9));
    EXPECT_EQ(skin.bar[1], sample(10));
    EXPECT_EQ(skin.logo, sample(11));
}

TEST_F(SkinFolder, OnlyTheLogosLoadDecidesTheResult) {
    struct Case {
        const char* name;
        std::vector<QString> missing;
        bool resultZero;
    };
    const Case cases[] = {
        {"i03 missing", {skinPieceFile(3)}, true},
        {"a bar missing", {kSkinBarRightFile}, true},
        {"logo missing", {kSkinLogoFile}, false},
        {"everything missing", {}, false},
    };
    for (const Case& c : cases) {
        SetUp();
        if (std::string(c.name) == "everything missing") {
            ASSERT_TRUE(QDir(dir.path() + "/dat").removeRecursively());
        }
        for (const QString& m : c.missing) remove(m);
        Skin skin = previous();
        const qint32 result = loadSkin(dir.path(), skin);
        EXPECT_EQ(result == 0, c.resultZero) << c.name;
        if (!c.resultZero) {
            QImage probe;
            EXPECT_EQ(result, tv::decodeGraphicFile(dir.path() + "/" + kSkinLogoFile, probe)) << c.name;
        }
        // Holders of missing files keep their pictures; the others are loaded.
        for (int i = 0; i < 9; ++i) {
            const bool gone = c.missing.empty() || std::count(c.missing.begin(), c.missing.end(), skinPieceFile(i));
            EXPECT_EQ(skin.interface[size_t(i)], gone ? previous().interface[size_t(i)] : sample(i)) << c.name << " " << i;
        }
        const bool logoGone = c.missing.empty() || std::count(c.missing.begin(), c.missing.end(), kSkinLogoFile);
        EXPECT_EQ(skin.logo, logoGone ? previous().logo : sample(11)) << c.name;
    }
}

TEST_F(SkinFolder, AnUnencodedPictureIsNotTakenForASkinPicture) {
    // The logo stored as an ordinary PNG: its reversed bytes are no picture.
    ASSERT_TRUE(sample(11).save(dir.path() + "/" + kSkinLogoFile, "PNG"));
    Skin skin = previous();
    EXPECT_NE(loadSkin(dir.path(), skin), 0);
    EXPECT_EQ(skin.logo, previous().logo);
}

// A skin picture whose header claims a picture far beyond its bytes (a real JPEG whose frame
// header says 3000 x 2000) is refused before it is decoded, as an unreadable one is, and its
// holder keeps its picture; the pieces beside it still load.
TEST_F(SkinFolder, APictureClaimingMoreThanASkinNeedsIsRefusedAsUnreadable) {
    QByteArray jpeg;
    {
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(sample(11).save(&buffer, "JPG"));
    }
    const qsizetype frame = jpeg.indexOf("\xFF\xC0");
    ASSERT_GT(frame, 0);
    qToBigEndian<quint16>(2000, jpeg.data() + frame + 5);
    qToBigEndian<quint16>(3000, jpeg.data() + frame + 7);
    for (const auto& [name, bytes] : {std::pair{"claims too much", jpeg}, {"no picture", QByteArray("not a picture")}}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(tv::writeEncodedFile(dir.path() + "/" + kSkinLogoFile, bytes), 0);
        ASSERT_EQ(tv::writeEncodedFile(dir.path() + "/" + skinPieceFile(4), bytes), 0);
        Skin skin = previous();
        EXPECT_EQ(loadSkin(dir.path(), skin), tv::kErrInvalidPicture);
        EXPECT_EQ(skin.logo, previous().logo);
        EXPECT_EQ(skin.interface[4], previous().interface[4]);
        EXPECT_EQ(skin.interface[3], sample(3));
    }
}

TEST_F(SkinFolder, EmptySlotBecomesItsCornerColourAndStaysSoWhenLoadedAgain) {
    Skin skin = previous();
    // A corner block of one colour, something else elsewhere.
    skin.slideBackground = newPicture(60, 40, rgb(200, 10, 10));
    tv::gdi::fillRect(skin.slideBackground, {0, 0, 5, 5}, rgb(30, 60, 90));
    ASSERT_EQ(loadSkin(dir.path(), skin), 0);
    EXPECT_EQ(skin.slideBackground, newPicture(60, 40, rgb(30, 60, 90)));
    const Skin once = skin;
    ASSERT_EQ(loadSkin(dir.path(), skin), 0);
    EXPECT_EQ(skin.slideBackground, once.slideBackground);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(skin.interface[size_t(i)], once.interface[size_t(i)]);
    EXPECT_EQ(skin.logo, once.logo);
}

TEST(StagedSkin, TheBuildStagesTheProgramsOwnSkin) {
    const QString app = qEnvironmentVariable("TV_APP_DIR");
    if (app.isEmpty() || !QDir(app + "/dat").exists()) GTEST_SKIP() << "no staged application folder";

    // The skin loads whole and is the one the window starts with.
    Skin skin;
    ASSERT_EQ(loadSkin(app, skin), 0);
    const Skin built = designSkin();
    for (int i = 0; i < 9; ++i) EXPECT_EQ(skin.interface[size_t(i)], built.interface[size_t(i)]) << i;
    EXPECT_EQ(skin.bar[0], built.bar[0]);
    EXPECT_EQ(skin.bar[1], built.bar[1]);
    EXPECT_EQ(skin.logo, built.logo);
    const SkinMetrics m = skin.metrics();
    EXPECT_EQ(m.w(0) + m.w(3) + m.w(6), 681);
    EXPECT_EQ(m.h(0) + m.h(1) + m.h(2), 479);
    EXPECT_GE(m.logo.width(), 180);

    // Every shipped file is there, stored the way its readers expect, and within the bound of the
    // program's own pictures.
    using art::Storage;
    for (const art::ShippedFile& f : art::shippedFiles()) {
        const QString path = app + "/dat/" + f.name;
        ASSERT_TRUE(QFile::exists(path)) << qPrintable(f.name);
        QImage plain(path);
        QImage decoded;
        const qint32 decodedResult = tv::decodeGraphicFile(path, decoded);
        switch (f.storage) {
        case Storage::EncodedPng:
            EXPECT_TRUE(plain.isNull()) << qPrintable(f.name) << " must not read as an ordinary picture";
            EXPECT_EQ(decodedResult, 0) << qPrintable(f.name);
            break;
        case Storage::PlainPng:
            EXPECT_FALSE(plain.isNull()) << qPrintable(f.name);
            EXPECT_NE(decodedResult, 0) << qPrintable(f.name) << " must not be reversed";
            EXPECT_EQ(tv::decodePlainPictureFile(path, decoded), tv::kErrNone) << qPrintable(f.name);
            break;
        case Storage::PlainBmp:
            EXPECT_EQ(tv::decodePlainPictureFile(path, decoded), tv::kErrNone) << qPrintable(f.name);
            EXPECT_EQ(QImageReader(path).format(), "bmp") << qPrintable(f.name);
            EXPECT_TRUE(plain.hasAlphaChannel()) << qPrintable(f.name);
            EXPECT_EQ(plain.convertToFormat(QImage::Format_ARGB32), f.image.convertToFormat(QImage::Format_ARGB32))
                << qPrintable(f.name);
            break;
        case Storage::Text:
            EXPECT_EQ(tvtest::readAll(path), f.text) << qPrintable(f.name);
            break;
        }
    }
    EXPECT_TRUE(tvtest::readAll(app + "/dat/c.dat").startsWith("centre=0"));
}

TEST(SkinArt, ToolbarPicturesExistForEveryKeyTheWindowsUse) {
    const char* keys[] = {"new", "open", "save", "email", "print", "ppt", "word", "excel", "web", "pic", "present_view",
                          "present_edit", "back", "forward", "capture", "refresh", "stop", "home", "close"};
    std::vector<QImage> seen;
    for (const char* key : keys) {
        const QImage icon = art::toolbarIcon(QString::fromLatin1(key));
        ASSERT_EQ(icon.size(), QSize(24, 24)) << key;
        // Drawn on a transparent ground, and each one different from the others.
        EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0) << key;
        EXPECT_EQ(std::count(seen.begin(), seen.end(), icon), 0) << key;
        seen.push_back(icon);
    }
    EXPECT_TRUE(art::toolbarIcon(QStringLiteral("nothing")).isNull());
}
