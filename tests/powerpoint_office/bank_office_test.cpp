// Opening library items into the bank over a real headless LibreOffice. The decks are made
// through the engine itself. (Decks from a folder: decks_run_test.cpp.)
#include "support/suite_office.h"
#include "support/counting_engine.h"
#include "powerpoint/bank_fixture.h"

#include "core/picturecodec.h"
#include "core/storedzip.h"
#include "support/office_memory.h"
#include "support/small_volume.h"
#include "support/test_util.h"
#include "support/uno/embedded_deck.h"
#include "platform/office/engine_factory.h"

#include <QPainter>

#include <memory>

namespace banktest {
namespace {

using Outcome = tv::BankOpener::Outcome;

const QColor kBox(200, 30, 30);

// A deck of `count` slides, each its own background colour with a red box in the top left
// quarter and notes, saved as .ppt through the engine.
void makeDeck(tv::office::OfficeEngine& engine, const QString& path, int count) {
    const auto p = engine.add();
    ASSERT_TRUE(p.ok()) << qPrintable(p.message());
    ASSERT_TRUE(engine.setSlideSize(*p, tv::office::kSlideSizeOnScreen).ok());
    for (int i = 1; i <= count; ++i) {
        ASSERT_TRUE(engine.addSlide(*p, i).ok());
        ASSERT_TRUE(engine.setSlideBackground(*p, i, slideColour(0, i)).ok());
        ASSERT_TRUE(engine.addRectangle(*p, i, QRectF(0, 0, 360, 270), kBox).ok());
        ASSERT_TRUE(engine.setNotesText(*p, i, QStringLiteral("Notes of slide %1").arg(i)).ok());
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    const auto saved = engine.saveAs(*p, path);
    ASSERT_TRUE(saved.ok()) << qPrintable(saved.message());
    ASSERT_TRUE(engine.close(*p).ok());
}

class BankOffice : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        office_ = new tvtest::SuiteOffice;
        real_ = office_->engine.get();
        startError_ = office_->error;
    }
    static void TearDownTestSuite() {
        delete office_;
        office_ = nullptr;
        real_ = nullptr;
    }

    void SetUp() override {
        ASSERT_TRUE(startError_.isEmpty()) << "the office engine did not start: " << qPrintable(startError_);
        ASSERT_TRUE(appDir.isValid() && libDir.isValid());
        ASSERT_TRUE(QDir().mkpath(appDir.path() + "/temp"));
        engine = std::make_unique<CountingEngine>(*real_);
        const auto show = engine->add();
        ASSERT_TRUE(show.ok());
        host.show = *show;
        tv::allocateModel(document);
        tv::setBusyHost(&host);
        opener = std::make_unique<tv::BankOpener>(*engine, document, settings,
                                                  tv::scratchPathsFor(appDir.path(), true, 0), host);
        host.opener = opener.get();
    }
    void TearDown() override {
        if (opener) (void)opener->closeBankPresentation();
        if (engine && !host.show.isNull()) (void)engine->close(host.show);
        tv::hidePleaseWait();
        tv::setBusyHost(nullptr);
    }

    int exportsOf(const QString& path) {
        engine->reset();
        EXPECT_EQ(opener->open(path), Outcome::Opened) << qPrintable(path);
        return engine->exports;
    }

    static inline tvtest::SuiteOffice* office_ = nullptr;
    static inline tv::office::OfficeEngine* real_ = nullptr;
    static inline QString startError_;

    QTemporaryDir appDir, libDir;
    std::unique_ptr<CountingEngine> engine;
    tv::DocumentState document;
    tv::AppSettings settings;
    RecordingHost host;
    tvtest::ScriptedMessages messages;
    std::unique_ptr<tv::BankOpener> opener;
};

// The colour of a thumbnail at a point, compared loosely (JPEG).
void expectColourAt(const QImage& image, QPoint at, const QColor& expected, const char* what) {
    EXPECT_LT(colourDistance(image.pixelColor(at), expected), 40)
        << what << " at " << at.x() << "," << at.y() << ": " << qPrintable(image.pixelColor(at).name()) << " vs "
        << qPrintable(expected.name());
}

TEST_F(BankOffice, ADeckMadeThroughTheEngineOpensWithRealThumbnailsAndIsCachedAfterwards) {
    const QString deck = libDir.path() + "/Decks/colours.ppt";
    makeDeck(*engine, deck, 12);

    ASSERT_EQ(exportsOf(deck), 12);
    ASSERT_EQ(document.bank.pane.count, 12);
    const QSize size = opener->thumbnailSize();
    ASSERT_EQ(size, QSize(135, 100));
    ASSERT_EQ(opener->view().pictures.size(), 13u);
    std::vector<QImage> first = opener->view().pictures;
    for (int i = 1; i <= 12; ++i) {
        SCOPED_TRACE(i);
        const QImage& pic = first[std::size_t(i)];
        ASSERT_EQ(pic.size(), size);
        // The slide's own picture: the red box in the top left quarter, its background elsewhere.
        expectColourAt(pic, {size.width() / 4, size.height() / 4}, kBox, "box");
        expectColourAt(pic, {size.width() * 3 / 4, size.height() * 3 / 4}, slideColour(0, i), "background");
        EXPECT_EQ(document.bank.slides[std::size_t(i)].notes, QStringLiteral("Notes of slide %1").arg(i));
        EXPECT_EQ(document.bank.slides[std::size_t(i)].sourcePath, deck);
    }
    QImage sheet;
    ASSERT_EQ(tv::decodeGraphicFile(deck + ".kvg", sheet), 0);
    EXPECT_EQ(sheet.size(), QSize(1350, 200));

    // Opened again: no export, the same pictures.
    EXPECT_EQ(exportsOf(deck), 0);
    EXPECT_TRUE(opener->view().fromCache);
    for (int i = 1; i <= 12; ++i)
        EXPECT_LT(colourDistance(averageColour(opener->view().pictures[std::size_t(i)]),
                                 averageColour(first[std::size_t(i)])),
                  12)
            << i;

    // Another thumbnail size makes them again, at that size.
    settings.prefs.bankThumbWidth = 160;
    settings.prefs.bankThumbHeight = 120;
    EXPECT_EQ(exportsOf(deck), 12);
    const QImage& big = opener->view().pictures[5];
    ASSERT_EQ(big.size(), QSize(160, 120));
    expectColourAt(big, {40, 30}, kBox, "box");
    expectColourAt(big, {120, 90}, slideColour(0, 5), "background");
    EXPECT_EQ(exportsOf(deck), 0);

    // The show was never touched.
    EXPECT_TRUE(engine->presentations().contains(host.show));
}

// A first opening of a deck of large pictures has the office hold every picture while it makes
// the thumbnails. Once the bank lets the deck go, the office gives that memory back, as an office
// would not by itself: it kept little of the first such deck but most of those after it, and
// grew with each.
TEST_F(BankOffice, TheOfficeGivesTheMemoryOfADeckOfLargePicturesBackOnceTheBankLetsItGo) {
    constexpr int kSlides = 12;
    const QSize pixels(2000, 1500);  // 12 MB a picture, decoded
    const qint64 decodedKb = qint64(kSlides) * pixels.width() * pixels.height() * 4 / 1024;
    const QString deck = libDir.path() + "/scans.ppt";
    {
        tv::office::OfficeEngine& e = *engine;
        const auto p = e.add();
        ASSERT_TRUE(p.ok());
        ASSERT_TRUE(e.setSlideSize(*p, tv::office::kSlideSizeOnScreen).ok());
        for (int i = 1; i <= kSlides; ++i) {
            QImage page(pixels, QImage::Format_RGB32);
            page.fill(slideColour(0, i));
            QPainter(&page).fillRect(QRect(QPoint(0, 0), pixels / 2), kBox);
            const QString file = appDir.path() + QStringLiteral("/temp/page%1.png").arg(i);
            ASSERT_TRUE(page.save(file));
            ASSERT_TRUE(e.addSlide(*p, i).ok());
            ASSERT_TRUE(e.addPicture(*p, i, file, QRectF(0, 0, 720, 540)).ok());
            QFile::remove(file);
        }
        ASSERT_TRUE(e.saveAs(*p, deck).ok());
        ASSERT_TRUE(e.close(*p).ok());
    }
    const QString officeFolder = office_->dir.path();
    const std::optional<qint64> before = tvtest::officeResidentKb(officeFolder);
    ASSERT_TRUE(before.has_value()) << "the suite's office process was not found";

    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        settings.thumbnailIndex.clear();
        QFile::remove(deck + ".kvg");
        ASSERT_EQ(exportsOf(deck), kSlides);
        for (int i = 1; i <= kSlides; ++i)
            expectColourAt(opener->view().pictures[std::size_t(i)], {110, 80}, slideColour(0, i), "thumbnail");
        // The measure sees the pictures: at least half of them, decoded.
        const qint64 held = tvtest::officeResidentKb(officeFolder).value_or(0) - *before;
        ASSERT_GT(held, decodedKb / 2);
        ASSERT_TRUE(opener->clearBank().ok());
        const qint64 kept = tvtest::officeResidentKb(officeFolder).value_or(0) - *before;
        EXPECT_LT(kept, decodedKb / 10) << "the office kept " << kept / 1024 << " MB of the " << held / 1024
                                        << " MB the deck took";
    }
}

// A deck whose weight is embedded objects (spreadsheets with charts, made by the office itself,
// and many custom shapes) costs the office hundreds of megabytes of small blocks, which it kept
// after the deck was closed, all of them, and took as much again at the next opening of the deck
// (from its thumbnail sheet). Once the bank lets the deck go, after either opening, the office
// gives most of it back.
TEST_F(BankOffice, TheOfficeGivesTheMemoryOfADeckOfEmbeddedSpreadsheetsBackAfterEachOpening) {
    tvtest::EmbeddedDeckShape shape;
    shape.slides = 12;
    shape.spreadsheets = 8;
    shape.customShapes = 150;
    const QString deck = libDir.path() + "/figures.ppt";
    const QString made = tvtest::makeEmbeddedObjectsDeck(deck, shape, appDir.path() + "/maker");
    ASSERT_TRUE(made.isEmpty()) << qPrintable(made);
    const QString officeFolder = office_->dir.path();
    const std::optional<qint64> before = tvtest::officeResidentKb(officeFolder);
    ASSERT_TRUE(before.has_value()) << "the suite's office process was not found";

    settings.thumbnailIndex.clear();
    for (const bool fromSheet : {false, true}) {
        SCOPED_TRACE(fromSheet ? "opened from its sheet" : "first opening");
        ASSERT_EQ(exportsOf(deck), fromSheet ? 0 : shape.slides);
        ASSERT_EQ(opener->view().fromCache, fromSheet);
        ASSERT_EQ(document.bank.pane.count, shape.slides);
        // The measure sees the deck: the office holds its objects while it is open.
        const qint64 held = tvtest::officeResidentKb(officeFolder).value_or(0) - *before;
        ASSERT_GT(held, 150 * 1024) << "the deck took only " << held / 1024 << " MB";
        ASSERT_TRUE(opener->clearBank().ok());
        const qint64 kept = tvtest::officeResidentKb(officeFolder).value_or(0) - *before;
        EXPECT_LT(kept, held / 3) << "the office kept " << kept / 1024 << " MB of the " << held / 1024
                                  << " MB the deck took";
    }
}

// A deck as PowerPoint's files come in: its notes pages list the slide number, header, footer
// and date placeholders before and after the notes body (tests/decks, made by
// tools/makedecks/make_test_decks.py). Every road to a slide's notes gives the body's text: the
// bank records, the engine's reading of one slide (View Notes, the console), and the notes
// written back land in the body.
TEST_F(BankOffice, TheNotesOfADeckWithPlaceholdersOnItsNotesPagesAreTheBodys) {
    // The library knows presentations as ".ppt"; the office reads the file by its content.
    const QString deck = libDir.path() + "/Notes among placeholders.ppt";
    ASSERT_TRUE(QFile::copy(tvtest::sourceDir() + "/tests/decks/Notes among placeholders.pptx", deck));
    const QStringList expected = {"Welcome everyone and introduce the team.", "Two numbers to remember: 12 and 40.",
                                  "", "Questions from the floor."};

    ASSERT_EQ(opener->open(deck), Outcome::Opened);
    ASSERT_EQ(document.bank.pane.count, 4);
    const tv::office::PresentationId bank = opener->bankPresentation();
    for (int i = 1; i <= 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(document.bank.slides[std::size_t(i)].notes, expected[i - 1]);
        EXPECT_EQ(engine->notesText(bank, i).valueOr("(failed)"), expected[i - 1]);
    }

    // Notes written to the slide whose body was empty go to its body, and only there.
    ASSERT_TRUE(engine->setNotesText(bank, 3, "Skip this slide when time is short.").ok());
    const auto all = engine->slideNamesAndNotes(bank);
    ASSERT_TRUE(all.ok()) << qPrintable(all.message());
    ASSERT_EQ(all->size(), 4);
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ((*all)[i - 1].notes, i == 3 ? QString("Skip this slide when time is short.") : expected[i - 1]) << i;
}

// A file the engine cannot open is reported, naming it, without a rebuild: one behind a password
// (a .ppt encrypted by another program) is said to be protected, any other one damaged.
TEST_F(BankOffice, AFileTheEngineCannotOpenIsReportedWithoutARebuild) {
    const QString garbled = libDir.path() + "/broken.ppt";
    ASSERT_TRUE(tvtest::writeAll(garbled, QByteArray(4096, 'x')));
    struct Case {
        QString file;
        QString title;
        QString says;
    };
    const QString decks = tvtest::sourceDir() + "/tests/decks/";
    const Case cases[] = {
        {garbled, "INVALID PRESENTATION", "may be damaged"},
        {decks + "Password protected.ppt", "PROTECTED PRESENTATION", "protected by a password"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        const QString item = libDir.path() + "/" + QFileInfo(c.file).fileName();
        if (c.file != item) {
            ASSERT_TRUE(QFile::copy(c.file, item));
        }
        messages.clear();
        messages.expect(c.title, tv::MsgAnswer::Ok);
        EXPECT_EQ(opener->open(item), Outcome::Failed);
        ASSERT_EQ(messages.shown().size(), 1u);
        EXPECT_TRUE(messages.shown()[0].text.contains("\"" + QFileInfo(item).fileName() + "\""));
        EXPECT_TRUE(messages.shown()[0].text.contains(c.says)) << messages.shown()[0].text.toStdString();
        EXPECT_EQ(host.rebuildCalls, 0);
        EXPECT_TRUE(engine->isAlive());
        EXPECT_EQ(engine->slideCount(host.show).status(), tv::office::Status::Ok);
    }
}

// A library the program cannot write to (a read-only share, a full disk): its decks open into
// the bank all the same, are never written, and their slides copy into the show, also from a
// deck of another slide size.
TEST_F(BankOffice, DecksOfALibraryThatCannotBeWrittenOpenAndCopy) {
    ASSERT_TRUE(engine->setSlideSize(host.show, tv::office::kSlideSizeOnScreen).ok());
    for (const bool full : {false, true}) {
        SCOPED_TRACE(full ? "full volume" : "read-only volume");
        tvtest::SmallVolume volume(full ? 1024 : 4096);
        if (!volume.available()) GTEST_SKIP() << "a small volume cannot be mounted here";
        const QString deck = volume.filePath("shared.ppt");
        // A wide deck (the engine's new presentations are 16:9), into the 4:3 show.
        {
            const auto p = real_->add();
            ASSERT_TRUE(p.ok());
            for (int i = 1; i <= 3; ++i) {
                ASSERT_TRUE(real_->addSlide(*p, i, tv::office::SlideLayout::Blank).ok());
                ASSERT_TRUE(real_->setSlideBackground(*p, i, slideColour(0, i)).ok());
            }
            // The right half of the first slide: scaled with the slide, it stays the right half.
            const QSizeF wide = real_->slideSize(*p).valueOr({});
            ASSERT_GT(wide.width() / wide.height(), 1.5);
            ASSERT_TRUE(real_->addRectangle(*p, 1, QRectF(wide.width() / 2, 0, wide.width() / 2, wide.height()), kBox).ok());
            ASSERT_TRUE(real_->saveAs(*p, libDir.path() + "/wide.ppt").ok());
            ASSERT_TRUE(real_->close(*p).ok());
            ASSERT_TRUE(QFile::copy(libDir.path() + "/wide.ppt", deck));
        }
        if (full) {
            // Fill what is left, so not even a lock file fits.
            ASSERT_TRUE(volume.fill());
        } else {
            ASSERT_TRUE(volume.makeReadOnly());
        }
        const QByteArray before = tvtest::readAll(deck);
        const QStringList entries = QDir(volume.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);

        ASSERT_EQ(opener->open(deck), Outcome::Opened);
        ASSERT_EQ(document.bank.pane.count, 3);
        EXPECT_EQ(messages.shown().size(), 0u);
        for (int i = 2; i <= 3; ++i)  // slide 1 is half box
            EXPECT_LT(colourDistance(averageColour(opener->view().pictures[std::size_t(i)]), slideColour(0, i)), 30) << i;

        const auto copied = engine->copySlides(opener->bankPresentation(), 1, 3, host.show, 1);
        ASSERT_TRUE(copied.ok()) << qPrintable(copied.message());
        EXPECT_EQ(engine->slideCount(host.show).valueOr(-1), 3);
        EXPECT_EQ(engine->slideSize(host.show).valueOr({}), tv::office::kSlideSizeOnScreen);
        const QRectF half = engine->shape(host.show, 1, 1).valueOr({}).geometry;
        EXPECT_NEAR(half.left(), 360, 2);
        EXPECT_NEAR(half.width(), 360, 2);
        EXPECT_TRUE(engine->isReadOnly(opener->bankPresentation()).valueOr(false));

        ASSERT_TRUE(opener->closeBankPresentation().ok());
        EXPECT_EQ(tvtest::readAll(deck), before);
        EXPECT_EQ(QDir(volume.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), entries);
        for (int i = 3; i >= 1; --i) ASSERT_TRUE(engine->deleteSlide(host.show, i).ok());
    }
}

// ---- linked media of a deck met for the first time ------------------------------------------------

// A short sound file: a WAV header and a little silence.
QByteArray wavBytes(int samples) {
    QByteArray data(samples * 2, '\0');
    QByteArray out;
    const auto u32 = [&](quint32 v) { for (int i = 0; i < 4; ++i) out.append(char((v >> (8 * i)) & 0xFF)); };
    const auto u16 = [&](quint16 v) { out.append(char(v & 0xFF)).append(char(v >> 8)); };
    out += "RIFF";
    u32(36 + quint32(data.size()));
    out += "WAVEfmt ";
    u32(16);
    u16(1);      // PCM
    u16(1);      // mono
    u32(8000);   // samples a second
    u32(16000);  // bytes a second
    u16(2);
    u16(16);
    out += "data";
    u32(quint32(data.size()));
    return out + data;
}

// A deck of one slide whose slide links `media` (which need not exist), saved as .ppt.
void makeMediaDeck(tv::office::OfficeEngine& engine, const QString& path, const QString& media) {
    const auto p = engine.add();
    ASSERT_TRUE(p.ok()) << qPrintable(p.message());
    ASSERT_TRUE(engine.setSlideSize(*p, tv::office::kSlideSizeOnScreen).ok());
    ASSERT_TRUE(engine.addSlide(*p, 1).ok());
    ASSERT_TRUE(engine.addMediaLink(*p, 1, media, QRectF(100, 100, 80, 80)).ok());
    QDir().mkpath(QFileInfo(path).absolutePath());
    const auto saved = engine.saveAs(*p, path);
    ASSERT_TRUE(saved.ok()) << qPrintable(saved.message());
    ASSERT_TRUE(engine.close(*p).ok());
}

// The media links the deck on disk holds, read through the engine.
QStringList linksInFile(tv::office::OfficeEngine& engine, const QString& path) {
    tv::office::OpenOptions readOnly;
    readOnly.readOnly = true;
    const auto p = engine.open(path, readOnly);
    if (!p.ok()) return {QStringLiteral("cannot open: ") + p.message()};
    QStringList out;
    for (const tv::office::MediaShapeLink& m : engine.mediaShapes(*p).valueOr({})) out << m.source;
    (void)engine.close(*p);
    return out;
}

// The bank opens every deck read-only; whether the media step may write the deck is the file's
// own matter. Held open by another office program (its lock file beside it), the deck is "open
// elsewhere" and No leaves the bank empty; free, it is offered the copy, and Yes copies the
// sound beside the deck and keeps the link to the copy in the deck.
TEST_F(BankOffice, AWritableDeckLinkingASoundIsOfferedTheCopyAndKeepsTheLinkToIt) {
    QTemporaryDir elsewhere;
    const QString sound = elsewhere.path() + "/bell.wav";
    ASSERT_TRUE(tvtest::writeAll(sound, wavBytes(3000)));
    const QString folder = libDir.path() + "/Talks";
    const QString deck = folder + "/talk.ppt";
    makeMediaDeck(*engine, deck, sound);
    ASSERT_EQ(linksInFile(*engine, deck), QStringList{sound});

    const QString lock = folder + "/.~lock.talk.ppt#";
    ASSERT_TRUE(tvtest::writeAll(lock, "someone,elsewhere,host,01.01.2026 10:00,file:///home/someone;"));
    messages.expect("PRESENTATION OPEN ELSEWHERE", tv::MsgAnswer::No);
    EXPECT_EQ(opener->open(deck), Outcome::Cancelled);
    EXPECT_EQ(document.bank.pane.count, 0);
    EXPECT_EQ(linksInFile(*engine, deck), QStringList{sound});
    ASSERT_TRUE(QFile::remove(lock));

    messages.clear();
    messages.expect("LINKED MEDIA FOUND IN PRESENTATION", tv::MsgAnswer::Yes);
    ASSERT_EQ(opener->open(deck), Outcome::Opened);
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_TRUE(messages.shown()[0].text.contains("Would you like to copy these external files to Tessavue?"));
    const QString copy = folder + "/bell.wav";
    EXPECT_EQ(tvtest::readAll(copy), tvtest::readAll(sound));
    EXPECT_EQ(linksInFile(*engine, deck), QStringList{copy});
    EXPECT_EQ(document.bank.pane.count, 1);
    EXPECT_TRUE(engine->isReadOnly(opener->bankPresentation()).valueOr(false));
    EXPECT_FALSE(QFileInfo::exists(lock));
}

// A sound stored inside the deck is no linked media: the office unpacks it into its own scratch
// folder, and that file is not taken for a link. The deck (a PowerPoint 2007 file under a ".ppt"
// name, made from an OpenDocument package that holds the sound) opens without a media question.
TEST_F(BankOffice, ADeckWithAnEmbeddedSoundOpensWithoutAMediaQuestion) {
    QTemporaryDir work;
    const QString package = work.path() + "/embedded.odp";
    const QString deck = libDir.path() + "/embedded.ppt";
    const QByteArray content = R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0" xmlns:xlink="http://www.w3.org/1999/xlink"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0" office:version="1.2">
 <office:body><office:presentation><draw:page draw:name="page1">
  <draw:frame svg:width="2cm" svg:height="2cm" svg:x="1cm" svg:y="1cm">
   <draw:plugin xlink:href="Media/bell.wav" xlink:type="simple" xlink:show="embed" xlink:actuate="onLoad"
    draw:mime-type="application/vnd.sun.star.media"/>
  </draw:frame>
 </draw:page></office:presentation></office:body>
</office:document-content>
)";
    const QByteArray manifest = R"(<?xml version="1.0" encoding="UTF-8"?>
<manifest:manifest xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0" manifest:version="1.2">
 <manifest:file-entry manifest:full-path="/" manifest:media-type="application/vnd.oasis.opendocument.presentation"/>
 <manifest:file-entry manifest:full-path="content.xml" manifest:media-type="text/xml"/>
 <manifest:file-entry manifest:full-path="Media/bell.wav" manifest:media-type="audio/x-wav"/>
</manifest:manifest>
)";
    ASSERT_TRUE(tv::writeStoredZip(package, {{"mimetype", "application/vnd.oasis.opendocument.presentation"},
                                                 {"META-INF/manifest.xml", manifest},
                                                 {"content.xml", content},
                                                 {"Media/bell.wav", wavBytes(3000)}}));
    {
        const auto p = engine->open(package, {});
        ASSERT_TRUE(p.ok()) << qPrintable(p.message());
        tv::office::SaveOptions pptx;
        pptx.format = tv::office::SaveFormat::Pptx;
        ASSERT_TRUE(engine->saveCopyAs(*p, deck, pptx).ok());
        ASSERT_TRUE(engine->close(*p).ok());
    }
    // The engine sees the media shape, with no link.
    {
        tv::office::OpenOptions readOnly;
        readOnly.readOnly = true;
        const auto p = engine->open(deck, readOnly);
        ASSERT_TRUE(p.ok()) << qPrintable(p.message());
        const auto media = engine->mediaShapes(*p);
        ASSERT_TRUE(media.ok()) << qPrintable(media.message());
        ASSERT_EQ(media->size(), 1);
        EXPECT_EQ(media->first().source, QString());
        const auto shapes = engine->shapes(*p, 1);
        ASSERT_TRUE(shapes.ok());
        ASSERT_EQ(shapes->size(), 1);
        EXPECT_EQ(shapes->first().type, tv::office::ShapeType::Media);
        EXPECT_EQ(shapes->first().mediaSource, QString());
        ASSERT_TRUE(engine->close(*p).ok());
    }
    const QByteArray before = tvtest::readAll(deck);
    ASSERT_EQ(opener->open(deck), Outcome::Opened);
    EXPECT_EQ(messages.shown().size(), 0u);
    EXPECT_EQ(document.bank.pane.count, 1);
    EXPECT_EQ(tvtest::readAll(deck), before);
}

// A deck whose sound was linked on another machine, added to the library from the folder that
// holds the sound: its first opening finds the sound there and keeps the repaired link.
TEST_F(BankOffice, ADeckAddedFromAnotherFolderHasItsBrokenLinkRepairedFromThere) {
    QTemporaryDir source;
    const QString sound = source.path() + "/chime.wav";
    ASSERT_TRUE(tvtest::writeAll(sound, wavBytes(2000)));
    const QString made = source.path() + "/lecture.ppt";
    makeMediaDeck(*engine, made, "/nowhere/on/this/machine/chime.wav");
    const QString deck = libDir.path() + "/lecture.ppt";
    ASSERT_TRUE(QFile::copy(made, deck));

    // Opened without knowing where it came from, the link stays broken: nothing is asked.
    ASSERT_EQ(opener->open(deck), Outcome::Opened);
    EXPECT_EQ(messages.shown().size(), 0u);
    ASSERT_TRUE(opener->closeBankPresentation().ok());
    settings.thumbnailIndex = {};

    opener->itemAddedFrom(deck, source.path());
    messages.expect("LINKED MEDIA FOUND IN PRESENTATION", tv::MsgAnswer::No);
    ASSERT_EQ(opener->open(deck), Outcome::Opened);
    EXPECT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(linksInFile(*engine, deck), QStringList{sound});
}

}  // namespace
}  // namespace banktest
