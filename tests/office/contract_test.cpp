// The office engine's contract: what the callers rely on, checked the same way against the fake
// and against LibreOffice. The fixture decks are made through the engine itself.
#include "office/contract_support.h"
#include "office/engine_backend.h"
#include "support/test_util.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <cstdio>
#include <memory>

using namespace tv::office;

namespace tvtest {
namespace {

// The limit for slides compared straight after copying or exporting; the round trips through a
// saved file allow 6.0 instead.
constexpr double kSamePixels = 2.0;  // mean difference per channel that counts as "the same picture"

// One fixture deck: slide i has the title "<tag> <i>", body text, the notes "Notes <tag> <i>" and
// the name "<tag>.ppt_<i>". Slide 2 holds a picture, slide 3 a picture with a hyperlink click
// (the link icon of a captured slide) and the tag "linkpath", slide 4 a media link and a hidden
// rectangle, slide 5 a rectangle that jumps to the next slide. Slides have their own background
// colours over a master of the deck's colour, so a copy that loses its look shows in the pixels.
struct DeckSpec {
    // Names the deck's file and goes into every title, note and slide name, so a copied slide
    // shows which deck it came from.
    QString tag;
    // The picture, link icon, media and next-slide slides are only made once this count reaches 2,
    // 3, 4 and 5.
    int slides;
    // The format given to saveAs; suffix must match it, since the tests read name() back as
    // tag.suffix.
    SaveFormat format;
    QString suffix;
    // The master background, which the slides numbered 1, 4, 7 and so on keep.
    QColor master;
};

// State of the whole suite, made once in SetUpTestSuite and reached through g: the engine, the
// fixture files and the paths of the saved decks.
struct Shared {
    // Declared before engine, so the engine is destroyed before the folder it works in.
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<OfficeEngine> engine;
    QString picture;       // 320 x 240 px at 96 dpi
    QString linkPicture;   // 60 x 20 px
    QString media;         // a file the media shape links to
    QString document;      // the document the link icon opens
    // Holds only decks that were built: a failed build stops the loop, so later tags are absent.
    QMap<QString, QString> decks;  // tag -> saved file
    // Non-empty when the engine did not start or a fixture deck failed; every test's SetUp then
    // fails with this text.
    QString startError;
};

// Set in SetUpTestSuite and reset to null in TearDownTestSuite; the helpers below need it set.
Shared* g = nullptr;

QString fixturePath(const QString& name) { return g->dir->filePath(name); }

// A distinct light colour per slide in hue steps of 37 degrees, wrapping at 360: slide 2 gets hue
// 74, slide 10 hue 10.
QColor slideColour(int i) { return QColor::fromHsv((i * 37) % 360, 60, 245); }

// Builds a deck through the engine; an error text on failure.
QString buildDeck(OfficeEngine& e, const DeckSpec& spec, const QString& path) {
    // Every later step returns the failing step's name and message at once, so the text says where
    // the build stopped.
    auto p = e.add();
    if (!p) return "add: " + p.message();
    // Turns a Result into an empty string on success or "what: message" on failure, so each step
    // below is a single isEmpty test.
    auto check = [&](const Result<>& r, const QString& what) { return r ? QString() : what + ": " + r.message(); };
    QString err;
    // The same size the fixture test reads back as 720 by 540 points.
    if (!(err = check(e.setSlideSize(*p, kSlideSizeOnScreen), "size")).isEmpty()) return err;
    if (!(err = check(e.setMasterBackground(*p, spec.master), "master")).isEmpty()) return err;
    for (int i = 1; i <= spec.slides; ++i) {
        // Each slide is added at position i, so the deck grows at its end; title and body are
        // shapes 1 and 2 of this layout.
        if (!(err = check(e.addSlide(*p, i, SlideLayout::TitleAndText), "addSlide")).isEmpty()) return err;
        if (!(err = check(e.setShapeText(*p, i, 1, QStringLiteral("%1 %2").arg(spec.tag).arg(i)), "title")).isEmpty()) return err;
        if (!(err = check(e.setShapeText(*p, i, 2, QStringLiteral("Body text of slide %1").arg(i)), "body")).isEmpty()) return err;
        if (!(err = check(e.setNotesText(*p, i, QStringLiteral("Notes %1 %2").arg(spec.tag).arg(i)), "notes")).isEmpty()) return err;
        if (!(err = check(e.setSlideName(*p, i, QStringLiteral("%1.ppt_%2").arg(spec.tag).arg(i)), "name")).isEmpty()) return err;
        // Slides 1, 4, 7, ... keep the master's colour and the rest get slideColour(i), so an
        // export shows whether both kinds of background survive.
        if (i % 3 != 1)
            if (!(err = check(e.setSlideBackground(*p, i, slideColour(i)), "background")).isEmpty()) return err;
    }
    if (spec.slides >= 2) {
        // Placed after the two text shapes, so the picture is shape 3 of slide 2, as the shape
        // test expects.
        auto pic = e.addPicture(*p, 2, g->picture, QRectF(400, 200, 240, 180));
        if (!pic) return "picture: " + pic.message();
    }
    if (spec.slides >= 3) {
        // The icon becomes shape 3 of slide 3; its hyperlink and the linkpath tag both hold the
        // document's path.
        auto icon = e.addPicture(*p, 3, g->linkPicture, QRectF(0, 0, 167, 29));
        if (!icon) return "icon: " + icon.message();
        if (!(err = check(e.setClickAction(*p, 3, *icon, {ClickKind::Hyperlink, g->document}), "click")).isEmpty()) return err;
        if (!(err = check(e.setSlideTag(*p, 3, "linkpath", g->document), "tag")).isEmpty()) return err;
    }
    if (spec.slides >= 4) {
        // The media link becomes shape 3 and the hidden rectangle shape 4 of slide 4.
        auto media = e.addMediaLink(*p, 4, g->media, QRectF(100, 300, 160, 120));
        if (!media) return "media: " + media.message();
        auto rect = e.addRectangle(*p, 4, QRectF(500, 400, 100, 50), Qt::darkGreen);
        if (!rect) return "rect: " + rect.message();
        if (!(err = check(e.setShapeVisible(*p, 4, *rect, false), "hide")).isEmpty()) return err;
    }
    if (spec.slides >= 5) {
        // Shape 3 of slide 5, the one whose click goes to the next slide.
        auto rect = e.addRectangle(*p, 5, QRectF(600, 450, 80, 40), Qt::darkBlue);
        if (!rect) return "rect5: " + rect.message();
        if (!(err = check(e.setClickAction(*p, 5, *rect, {ClickKind::NextSlide, {}}), "click5")).isEmpty()) return err;
    }
    // Only the format is set; the other save options keep their defaults.
    SaveOptions o;
    o.format = spec.format;
    if (!(err = check(e.saveAs(*p, path, o), "saveAs")).isEmpty()) return err;
    // The deck is closed once saved, so every test opens the file afresh.
    return check(e.close(*p), "close");
}

const QList<DeckSpec>& deckSpecs() {
    // Three .ppt decks of different lengths (Gamma's twenty slides serve the whole-deck copy), one
    // .pptx and one .odp, each with its own master colour.
    static const QList<DeckSpec> specs = {
        {"Alpha", 6, SaveFormat::Ppt, "ppt", QColor(200, 220, 255)},
        {"Beta", 8, SaveFormat::Ppt, "ppt", QColor(255, 245, 200)},
        {"Gamma", 20, SaveFormat::Ppt, "ppt", QColor(220, 255, 220)},
        {"Delta", 5, SaveFormat::Pptx, "pptx", QColor(255, 220, 230)},
        {"Epsilon", 5, SaveFormat::Odp, "odp", QColor(235, 235, 235)},
    };
    return specs;
}

class EngineContract : public ::testing::Test {
public:
    // Runs once before the suite: writes the pictures and the empty media and document files,
    // starts the engine, then builds each deck in turn.
    static void SetUpTestSuite() {
        g = new Shared;
        g->dir = std::make_unique<QTemporaryDir>();
        g->engine = makeEngineUnderTest(g->dir->path());
        g->picture = fixturePath("picture.png");
        g->linkPicture = fixturePath("link.png");
        g->media = fixturePath("clip.wav");
        g->document = fixturePath("source document.doc");
        writePicture(g->picture, {320, 240}, QColor(200, 40, 40));
        writePicture(g->linkPicture, {60, 20}, QColor(20, 20, 160));
        // Opening for writing creates an empty file; the media link and the linked document only
        // need to exist.
        QFile(g->media).open(QIODevice::WriteOnly);
        QFile(g->document).open(QIODevice::WriteOnly);
        // On a failed start the message is kept and no deck is built; each test then fails in
        // SetUp with it.
        if (auto r = g->engine->start(); !r) {
            g->startError = r.message();
            return;
        }
        for (const DeckSpec& s : deckSpecs()) {
            const QString path = fixturePath(s.tag + "." + s.suffix);
            const QString err = buildDeck(*g->engine, s, path);
            if (!err.isEmpty()) {
                g->startError = QStringLiteral("fixture %1: %2").arg(s.tag, err);
                return;
            }
            // Recorded only after the deck was saved and closed.
            g->decks[s.tag] = path;
        }
    }
    static void TearDownTestSuite() {
        // The Result of quit is ignored; the shared state then goes and g is reset to null.
        if (g->engine) (void)g->engine->quit();
        delete g;
        g = nullptr;
    }

protected:
    void SetUp() override {
        // A failed suite setup fails each test here, naming the backend in the message.
        ASSERT_TRUE(g->startError.isEmpty()) << backendName() << ": " << g->startError.toStdString();
        // Each test starts from a live engine: one that an earlier test lost is started again
        // (that test has failed already), so one loss never fails the tests after it.
        if (!e().isAlive()) {
            const auto restarted = e().start();
            ASSERT_TRUE(restarted.ok()) << "the engine did not start again: " << restarted.message().toStdString();
        }
        ASSERT_TRUE(e().isAlive());
    }
    void TearDown() override {
        // Every test closes what it opened, so one test's leftovers cannot mask another's.
        for (PresentationId p : e().presentations()) (void)e().close(p);
    }
    // The shared engine; only valid between SetUpTestSuite and TearDownTestSuite.
    static OfficeEngine& e() { return *g->engine; }

    // An unknown tag gives an empty path, which fails like any other open; on failure a null id
    // comes back, which callers stop on.
    PresentationId openDeck(const QString& tag, OpenOptions o = {}) {
        auto r = e().open(g->decks.value(tag), o);
        EXPECT_TRUE(r.ok()) << tag.toStdString() << ": " << r.message().toStdString();
        return r.ok() ? *r : PresentationId{};
    }
    // A failed size is reported, but the new id is still returned.
    PresentationId newShow() {
        auto r = e().add();
        EXPECT_TRUE(r.ok()) << r.message().toStdString();
        if (!r) return {};
        EXPECT_TRUE(e().setSlideSize(*r, kSlideSizeOnScreen).ok());
        return *r;
    }
    // Saves `p` as the .ppt fixture file `name`, closes it and opens the file again. Null (with
    // the failing step reported) when any of it fails.
    PresentationId savedAndReopened(PresentationId p, const QString& name) {
        const QString path = fixturePath(name);
        if (auto s = e().saveAs(p, path); !s) {
            ADD_FAILURE() << "saveAs " << name.toStdString() << ": " << s.message().toStdString();
            return {};
        }
        if (auto c = e().close(p); !c) {
            ADD_FAILURE() << "close: " << c.message().toStdString();
            return {};
        }
        auto r = e().open(path);
        if (!r) {
            ADD_FAILURE() << "open " << name.toStdString() << ": " << r.message().toStdString();
            return {};
        }
        return *r;
    }
    // The counter gives every export a fresh file, so earlier exports are never overwritten; a
    // failed export yields a null QImage as well as the reported failure.
    QImage exported(PresentationId p, int slide, QSize size = {400, 300}) {
        static int n = 0;
        const QString path = fixturePath(QStringLiteral("export-%1.jpg").arg(++n));
        auto r = e().exportSlide(p, slide, path, size);
        EXPECT_TRUE(r.ok()) << "export of slide " << slide << ": " << r.message().toStdString();
        return QImage(path);
    }
};

// ---- presentations and their slides ---------------------------------------------------------

TEST_F(EngineContract, FixtureDecksReadBackCountsTitlesNotesNamesAndTags) {
    // Every fixture deck, so each format is checked: count, saved flag, name, full path, slide
    // size and the texts buildDeck wrote.
    for (const DeckSpec& s : deckSpecs()) {
        SCOPED_TRACE(s.tag.toStdString());
        const PresentationId p = openDeck(s.tag);
        ASSERT_FALSE(p.isNull());
        EXPECT_EQ(e().slideCount(p).valueOr(-1), s.slides);
        // A presentation just opened from its file counts as saved.
        EXPECT_TRUE(e().isSaved(p).valueOr(false));
        EXPECT_EQ(e().name(p).valueOr({}), s.tag + "." + s.suffix);
        EXPECT_EQ(e().fullName(p).valueOr({}), QFileInfo(g->decks[s.tag]).absoluteFilePath());
        const QSizeF size = e().slideSize(p).valueOr({});
        // Within half a point of 720 by 540, the size buildDeck set.
        EXPECT_NEAR(size.width(), 720.0, 0.5);
        EXPECT_NEAR(size.height(), 540.0, 0.5);
        QList<SlideNameAndNotes> expected;
        for (int i = 1; i <= s.slides; ++i) {
            EXPECT_EQ(titleOf(e(), p, i), QStringLiteral("%1 %2").arg(s.tag).arg(i));
            EXPECT_EQ(e().notesText(p, i).valueOr("?"), QStringLiteral("Notes %1 %2").arg(s.tag).arg(i));
            EXPECT_EQ(e().slideName(p, i).valueOr("?"), QStringLiteral("%1.ppt_%2").arg(s.tag).arg(i));
            // The same name and notes pairs, in slide order, that slideNamesAndNotes must return
            // in one call.
            expected.append({QStringLiteral("%1.ppt_%2").arg(s.tag).arg(i), QStringLiteral("Notes %1 %2").arg(s.tag).arg(i)});
        }
        const Result<QList<SlideNameAndNotes>> all = e().slideNamesAndNotes(p);
        ASSERT_TRUE(all.ok()) << all.message().toStdString();
        EXPECT_TRUE(*all == expected) << "the names and notes of all slides in one call";
        EXPECT_EQ(e().slideTag(p, 3, "LINKPATH").valueOr("?"), g->document);  // tag names ignore case
        // A slide without the tag reads as an empty string, not as a failure.
        EXPECT_EQ(e().slideTag(p, 2, "linkpath").valueOr("?"), QString());
        EXPECT_TRUE(e().close(p).ok());
    }
}

TEST_F(EngineContract, ShapesKeepTypeVisibilityLinksAndClicksThroughSaveAndReload) {
    for (const DeckSpec& s : deckSpecs()) {
        SCOPED_TRACE(s.tag.toStdString());
        const PresentationId p = openDeck(s.tag);
        ASSERT_FALSE(p.isNull());
        // Slide 2 holds title, body and the picture, which keeps buildDeck's x of 400 and width of
        // 240 points.
        auto pic = e().shapes(p, 2);
        ASSERT_TRUE(pic.ok()) << pic.message().toStdString();
        ASSERT_EQ(pic->size(), 3);
        EXPECT_EQ(pic->at(0).type, ShapeType::Placeholder);
        EXPECT_TRUE(pic->at(0).hasText);
        EXPECT_EQ(pic->at(2).type, ShapeType::Picture);
        EXPECT_FALSE(pic->at(2).hasText);
        EXPECT_NEAR(pic->at(2).geometry.x(), 400, 0.5);
        EXPECT_NEAR(pic->at(2).geometry.width(), 240, 0.5);

        // Shape 3 of slide 3 is the link icon with its hyperlink.
        auto icon = e().shape(p, 3, 3);
        ASSERT_TRUE(icon.ok()) << icon.message().toStdString();
        EXPECT_EQ(icon->type, ShapeType::Picture);
        EXPECT_EQ(icon->click.kind, ClickKind::Hyperlink);
        EXPECT_EQ(icon->click.address, g->document);

        // Slide 4 holds title, body, the media shape (3) and the hidden rectangle (4).
        auto four = e().shapes(p, 4);
        ASSERT_TRUE(four.ok()) << four.message().toStdString();
        ASSERT_EQ(four->size(), 4);
        EXPECT_EQ(four->at(2).type, ShapeType::Media);
        EXPECT_EQ(four->at(2).mediaSource, g->media);
        EXPECT_EQ(four->at(3).type, ShapeType::AutoShape);
        EXPECT_FALSE(four->at(3).visible);
        EXPECT_TRUE(four->at(2).visible);

        // The media shapes of the whole deck in one call: where shapes() finds them, and their link.
        QList<MediaShapeLink> media;
        // Media shapes gathered slide by slide with 1-based shape indexes, the form mediaShapes
        // must return; only slide 4 has one.
        for (int i = 1; i <= e().slideCount(p).valueOr(0); ++i) {
            const QList<ShapeInfo> all = e().shapes(p, i).valueOr({});
            for (int j = 1; j <= all.size(); ++j)
                if (all[j - 1].type == ShapeType::Media) media.append({i, j, all[j - 1].mediaSource});
        }
        ASSERT_EQ(media.size(), 1);
        const Result<QList<MediaShapeLink>> found = e().mediaShapes(p);
        ASSERT_TRUE(found.ok()) << found.message().toStdString();
        EXPECT_TRUE(*found == media);

        // Slide 5's rectangle keeps its next-slide click, while a title placeholder has no click
        // at all.
        auto next = e().shape(p, 5, 3);
        ASSERT_TRUE(next.ok());
        EXPECT_EQ(next->click.kind, ClickKind::NextSlide);
        EXPECT_EQ(e().shape(p, 1, 1).value().click.kind, ClickKind::None);
        EXPECT_TRUE(e().close(p).ok());
    }
}

// The whole-deck reads (names and notes, media shapes) agree with the slide-by-slide ones after
// every kind of change, however often they were read before it.
TEST_F(EngineContract, WholeDeckReadsFollowEveryChange) {
    // Alpha's six slides give slides 4 and 5 for the media and copy changes below.
    const PresentationId p = openDeck("Alpha");
    ASSERT_FALSE(p.isNull());
    const QString otherMedia = fixturePath("other-media.mp4");
    // A second media file of 64 bytes, the new target of the media-link change.
    ASSERT_TRUE(tvtest::writeAll(otherMedia, QByteArray(64, 'm')));
    // The reference reading: names, notes and media shapes read one slide at a time, compared with
    // the whole-deck reads after each change.
    const auto slideBySlide = [&] {
        std::pair<QList<SlideNameAndNotes>, QList<MediaShapeLink>> out;
        for (int i = 1; i <= e().slideCount(p).valueOr(0); ++i) {
            out.first.append({e().slideName(p, i).valueOr("?"), e().notesText(p, i).valueOr("?")});
            const QList<ShapeInfo> all = e().shapes(p, i).valueOr({});
            for (int j = 1; j <= all.size(); ++j)
                if (all[j - 1].type == ShapeType::Media) out.second.append({i, j, all[j - 1].mediaSource});
        }
        return out;
    };
    struct Change {
        const char* what;
        std::function<Result<>()> make;
    };
    // The changes run in order on one deck, each on what the earlier ones left; the first changes
    // nothing, the new media link goes on slide 2 and only its success is kept.
    const Change changes[] = {
        {"nothing", [] { return Result<>::success(); }},
        {"notes", [&] { return e().setNotesText(p, 2, "Changed notes"); }},
        {"name", [&] { return e().setSlideName(p, 1, "Renamed"); }},
        {"media link", [&] { return e().setMediaSource(p, 4, 3, otherMedia); }},
        {"new media", [&] { return e().addMediaLink(p, 2, g->media, QRectF(10, 10, 100, 80)).ok() ? Result<>() : Result<>::failure("addMediaLink"); }},
        {"slide added", [&] { return e().addSlide(p, 1); }},
        {"slide moved", [&] { return e().moveSlides(p, 1, 1, 3); }},
        {"slides copied", [&] { return e().copySlides(p, 4, 5, p, 1); }},
        {"slide deleted", [&] { return e().deleteSlide(p, 2); }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        // Read once before, so a reading kept from then would show.
        (void)e().slideNamesAndNotes(p);
        (void)e().mediaShapes(p);
        const Result<> made = c.make();
        ASSERT_TRUE(made.ok()) << made.message().toStdString();
        const auto expected = slideBySlide();
        const Result<QList<SlideNameAndNotes>> names = e().slideNamesAndNotes(p);
        const Result<QList<MediaShapeLink>> media = e().mediaShapes(p);
        ASSERT_TRUE(names.ok() && media.ok());
        EXPECT_TRUE(*names == expected.first);
        EXPECT_TRUE(*media == expected.second);
        // The deck keeps at least one media shape after every change, so the comparisons never
        // pass on two empty lists.
        EXPECT_FALSE(expected.second.isEmpty());
    }
}

TEST_F(EngineContract, SecondRoundTripThroughPptKeepsEverythingTheFirstKept) {
    // A .ppt reopened and saved again must not lose what the first load set back.
    const PresentationId p = openDeck("Alpha");
    ASSERT_FALSE(p.isNull());
    // Alpha is already a .ppt, so this is the file's second pass through that format.
    const PresentationId r = savedAndReopened(p, "alpha-again.ppt");
    ASSERT_FALSE(r.isNull());
    // The icon's click, the hidden rectangle, the last slide's name and the tag are what the
    // second load must still have.
    EXPECT_EQ(e().shape(r, 3, 3).value().click, (ClickAction{ClickKind::Hyperlink, g->document}));
    EXPECT_FALSE(e().shape(r, 4, 4).value().visible);
    EXPECT_EQ(e().slideName(r, 6).valueOr({}), "Alpha.ppt_6");
    EXPECT_EQ(e().slideTag(r, 3, "linkpath").valueOr({}), g->document);
}

// add() alone: no slides, a name starting with Presentation, a full name equal to it as there is
// no file, and listed among the presentations.
TEST_F(EngineContract, NewPresentationIsEmptyUntitledAndTakesTheOnScreenSize) {
    auto r = e().add();
    ASSERT_TRUE(r.ok()) << r.message().toStdString();
    const PresentationId p = *r;
    EXPECT_EQ(e().slideCount(p).valueOr(-1), 0);
    EXPECT_TRUE(e().name(p).valueOr({}).startsWith("Presentation"));
    EXPECT_EQ(e().fullName(p).valueOr({}), e().name(p).valueOr("x"));
    EXPECT_TRUE(e().presentations().contains(p));
    EXPECT_TRUE(e().save(p).failed()) << "an untitled presentation has no file to save to";

    ASSERT_TRUE(e().setSlideSize(p, kSlideSizeOnScreen).ok());
    const QSizeF size = e().slideSize(p).valueOr({});
    EXPECT_NEAR(size.width(), 720.0, 0.05);
    EXPECT_NEAR(size.height(), 540.0, 0.05);
    // Slide 1 of an empty presentation does not exist, whatever the office keeps inside.
    EXPECT_TRUE(e().slideName(p, 1).failed());
    EXPECT_TRUE(e().exportSlide(p, 1, fixturePath("none.jpg"), {10, 10}).failed());
    EXPECT_TRUE(e().deleteSlide(p, 1).failed());
}

// Deleting the only slide leaves zero slides, which must survive a .ppt save and reload; a slide
// added later must bring nothing of the deleted one back.
TEST_F(EngineContract, DeletingEverySlideLeavesAnEmptyPresentationThatStaysEmptyAfterReload) {
    const PresentationId p = newShow();
    ASSERT_TRUE(e().addSlide(p, 1, SlideLayout::TitleOnly).ok());
    ASSERT_TRUE(e().setShapeText(p, 1, 1, "only").ok());
    ASSERT_TRUE(e().deleteSlide(p, 1).ok());
    EXPECT_EQ(e().slideCount(p).valueOr(-1), 0);
    const PresentationId r = savedAndReopened(p, "empty.ppt");
    ASSERT_FALSE(r.isNull());
    EXPECT_EQ(e().slideCount(r).valueOr(-1), 0);
    // The valueOr defaults are non-empty, so a failed read fails the check instead of passing as
    // an empty list.
    EXPECT_TRUE(e().slideNamesAndNotes(r).valueOr({{"?", "?"}}).isEmpty());
    EXPECT_TRUE(e().mediaShapes(r).valueOr({{0, 0, "?"}}).isEmpty()) << "the stand-in slide shows no shapes";
    ASSERT_TRUE(e().addSlide(r, 1).ok());
    EXPECT_EQ(e().slideCount(r).valueOr(-1), 1);
    EXPECT_EQ(e().shapeCount(r, 1).valueOr(-1), 0) << "the new slide is blank, nothing of the deleted one";
    const QList<SlideNameAndNotes> one = e().slideNamesAndNotes(r).valueOr({});
    ASSERT_EQ(one.size(), 1);
    EXPECT_EQ(one[0].name, e().slideName(r, 1).valueOr("?"));
    EXPECT_EQ(one[0].notes, QString()) << "a slide without notes";
    ASSERT_TRUE(e().close(r).ok());
    // After close the id no longer works: the whole-deck reads fail.
    EXPECT_TRUE(e().slideNamesAndNotes(r).failed()) << "a closed presentation";
    EXPECT_TRUE(e().mediaShapes(r).failed()) << "a closed presentation";
}

// Slides are inserted at a position: B at 1, then A at 1 pushes B to 2, then C at 3 and a blank
// slide at 4, giving A, B, C and a slide with no shapes.
TEST_F(EngineContract, AddSlidePlacesNewSlidesAndNamesThemUniquely) {
    const PresentationId p = newShow();
    ASSERT_TRUE(e().addSlide(p, 1, SlideLayout::TitleOnly).ok());
    ASSERT_TRUE(e().setShapeText(p, 1, 1, "B").ok());
    ASSERT_TRUE(e().addSlide(p, 1, SlideLayout::TitleOnly).ok());
    ASSERT_TRUE(e().setShapeText(p, 1, 1, "A").ok());
    ASSERT_TRUE(e().addSlide(p, 3, SlideLayout::TitleOnly).ok());
    ASSERT_TRUE(e().setShapeText(p, 3, 1, "C").ok());
    ASSERT_TRUE(e().addSlide(p, 4, SlideLayout::Blank).ok());
    EXPECT_EQ(titlesOf(e(), p).mid(0, 3), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(e().shapeCount(p, 4).valueOr(-1), 0);
    QStringList names;
    for (int i = 1; i <= 4; ++i) names << e().slideName(p, i).valueOr({});
    names.removeDuplicates();
    // Four different names after removeDuplicates, so addSlide gives each slide a name of its own.
    EXPECT_EQ(names.size(), 4);
    // With four slides the valid positions are 1 to 5, 5 adding at the end; 6 and 0 are refused.
    EXPECT_TRUE(e().addSlide(p, 6).failed());
    EXPECT_TRUE(e().addSlide(p, 0).failed());
    EXPECT_TRUE(e().setSlideName(p, 2, names[0]).failed()) << "names stay unique";
    EXPECT_TRUE(e().setSlideName(p, 2, "Budget.ppt_7").ok());
    EXPECT_EQ(e().slideName(p, 2).valueOr({}), "Budget.ppt_7");
}

// Each change runs on a deck just saved with saveAs, so the flag is true before it, false after it
// and true again after save().
TEST_F(EngineContract, SavedFlagTurnsFalseAfterEveryChange) {
    const PresentationId p = openDeck("Beta");
    ASSERT_FALSE(p.isNull());
    const QString path = fixturePath("flag.ppt");
    struct Change {
        const char* what;
        std::function<Result<>()> apply;
    };
    // The changes run in order on the same deck, so every index refers to the deck as the earlier
    // changes left it; slide 4 shape 3 is Beta's media shape.
    const QList<Change> changes = {
        {"title text", [&] { return e().setShapeText(p, 1, 1, "changed"); }},
        {"notes", [&] { return e().setNotesText(p, 2, "changed notes"); }},
        {"slide name", [&] { return e().setSlideName(p, 2, "renamed"); }},
        {"tag", [&] { return e().setSlideTag(p, 2, "linkpath", "x"); }},
        {"visibility", [&] { return e().setShapeVisible(p, 2, 3, false); }},
        {"geometry", [&] { return e().setShapeGeometry(p, 2, 3, QRectF(10, 10, 50, 50)); }},
        {"click", [&] { return e().setClickAction(p, 2, 3, {ClickKind::Hyperlink, "https://example.org/"}); }},
        {"media link", [&] { return e().setMediaSource(p, 4, 3, g->picture); }},
        {"move", [&] { return e().moveSlides(p, 1, 1, 2); }},
        {"add", [&] { return e().addSlide(p, 1); }},
        {"delete", [&] { return e().deleteSlide(p, 1); }},
        {"background", [&] { return e().setSlideBackground(p, 1, Qt::black); }},
        {"rectangle", [&] { return Result<>(e().addRectangle(p, 1, QRectF(0, 0, 10, 10), Qt::red)); }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        // Saved again before every change, so each change starts from a saved state.
        ASSERT_TRUE(e().saveAs(p, path).ok());
        ASSERT_TRUE(e().isSaved(p).valueOr(false));
        const Result<> r = c.apply();
        ASSERT_TRUE(r.ok()) << r.message().toStdString();
        EXPECT_FALSE(e().isSaved(p).valueOr(true));
        ASSERT_TRUE(e().save(p).ok());
        EXPECT_TRUE(e().isSaved(p).valueOr(false));
    }
}

// The .pptx deck saved as .ppt: name and full name follow the new file, and the reopened file
// gives the same titles, notes and pictures.
TEST_F(EngineContract, SaveAsPptAndReopenGivesTheSameSlides) {
    const PresentationId p = openDeck("Delta");  // a .pptx
    ASSERT_FALSE(p.isNull());
    ASSERT_TRUE(e().setShapeText(p, 2, 1, "Edited title").ok());
    const QString path = fixturePath("delta-as.ppt");
    ASSERT_TRUE(e().saveAs(p, path).ok());
    EXPECT_EQ(e().fullName(p).valueOr({}), path);
    EXPECT_EQ(e().name(p).valueOr({}), "delta-as.ppt");
    QList<QImage> before;
    // Exports taken before closing, the reference for the reopened slides.
    for (int i = 1; i <= 5; ++i) before << exported(p, i);
    ASSERT_TRUE(e().close(p).ok());

    auto r = e().open(path);
    ASSERT_TRUE(r.ok()) << r.message().toStdString();
    EXPECT_EQ(e().slideCount(*r).valueOr(-1), 5);
    EXPECT_EQ(titleOf(e(), *r, 2), "Edited title");
    for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ(e().notesText(*r, i).valueOr({}), QStringLiteral("Notes Delta %1").arg(i));
        EXPECT_LT(pixelDifference(exported(*r, i), before[i - 1]), 6.0) << "slide " << i;
    }
}

// The first flag of OpenOptions opens read-only, as isReadOnly confirms.
TEST_F(EngineContract, ReadOnlyPresentationRefusesSaveButSavesAs) {
    const PresentationId p = openDeck("Alpha", OpenOptions{true, false, {}});
    ASSERT_FALSE(p.isNull());
    EXPECT_TRUE(e().isReadOnly(p).valueOr(false));
    // The file's bytes before the change, to prove that the refused save wrote nothing.
    const QByteArray original = [] {
        QFile f(g->decks["Alpha"]);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    ASSERT_TRUE(e().setShapeText(p, 1, 1, "changed").ok());
    EXPECT_TRUE(e().save(p).failed());
    QFile f(g->decks["Alpha"]);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), original);
    const QString copy = fixturePath("alpha-copy.ppt");
    EXPECT_TRUE(e().saveAs(p, copy).ok());
    // saveAs to another file lifts the read-only state.
    EXPECT_FALSE(e().isReadOnly(p).valueOr(true));
}

TEST_F(EngineContract, UntitledOpenHasNoFileName) {
    // The second flag of OpenOptions opens the file untitled: a Presentation name, and save() has
    // no file to write.
    const PresentationId p = openDeck("Beta", OpenOptions{false, true, {}});
    ASSERT_FALSE(p.isNull());
    EXPECT_TRUE(e().name(p).valueOr({}).startsWith("Presentation"));
    EXPECT_EQ(e().slideCount(p).valueOr(-1), 8);
    EXPECT_TRUE(e().save(p).failed());
}

TEST_F(EngineContract, OpensPresentationsByContentWhateverTheirName) {
    // The working copy of a custom presentation is a .ppt called "tmpa7.bmp".
    const QString working = fixturePath("tmpa7.bmp");
    // QFile::copy does not overwrite an existing file, so any earlier copy is removed first.
    QFile::remove(working);
    ASSERT_TRUE(QFile::copy(g->decks["Beta"], working));
    auto r = e().open(working);
    ASSERT_TRUE(r.ok()) << r.message().toStdString();
    EXPECT_EQ(e().slideCount(*r).valueOr(-1), 8);
    EXPECT_EQ(e().name(*r).valueOr({}), "tmpa7.bmp");
    // save() keeps the format it was opened in: the working copy stays a .ppt.
    ASSERT_TRUE(e().setNotesText(*r, 1, "saved in place").ok());
    ASSERT_TRUE(e().save(*r).ok());
    ASSERT_TRUE(e().close(*r).ok());
    auto again = e().open(working);
    ASSERT_TRUE(again.ok()) << again.message().toStdString();
    EXPECT_EQ(e().notesText(*again, 1).valueOr({}), "saved in place");
}

// An open deck that must stay usable while five bad paths fail: a missing file, 5000 bytes of x,
// the first 1024 bytes of a real .ppt, an empty file and a folder.
TEST_F(EngineContract, MissingOrDamagedFilesAreOrdinaryFailures) {
    const PresentationId keep = openDeck("Alpha");
    ASSERT_FALSE(keep.isNull());
    const QString garbage = fixturePath("garbage.ppt");
    {
        QFile f(garbage);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(5000, 'x'));
    }
    const QString truncated = fixturePath("truncated.ppt");
    {
        QFile src(g->decks["Gamma"]);
        ASSERT_TRUE(src.open(QIODevice::ReadOnly));
        QFile f(truncated);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(src.read(1024));
    }
    const QString empty = fixturePath("empty-file.ppt");
    QFile(empty).open(QIODevice::WriteOnly);
    for (const QString& path : {fixturePath("missing.ppt"), garbage, truncated, empty, g->dir->path()}) {
        SCOPED_TRACE(path.toStdString());
        auto r = e().open(path);
        EXPECT_TRUE(r.failed()) << "status " << int(r.status());
        EXPECT_FALSE(r.message().isEmpty());
    }
    EXPECT_TRUE(e().isAlive());
    EXPECT_EQ(e().slideCount(keep).valueOr(-1), 6) << "the other presentations stay usable";
    // A folder that does not exist makes saveAs fail.
    EXPECT_TRUE(e().saveAs(keep, fixturePath("nowhere/x.ppt")).failed());
    // An id never handed out fails like any other call on a closed presentation.
    EXPECT_TRUE(e().slideCount(PresentationId{9999}).failed());
}

// ---- export ---------------------------------------------------------------------------------

TEST_F(EngineContract, ExportsAreJpegFilesOfExactlyTheAskedSize) {
    // Odd sizes and a single pixel among them; each export must be a JPEG of exactly the asked
    // size.
    const PresentationId p = openDeck("Beta");
    ASSERT_FALSE(p.isNull());
    for (QSize size : {QSize(135, 100), QSize(400, 300), QSize(97, 61), QSize(1024, 768), QSize(1, 1)}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        const QString path = fixturePath(QStringLiteral("size-%1x%2.jpg").arg(size.width()).arg(size.height()));
        ASSERT_TRUE(e().exportSlide(p, 2, path, size).ok());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(f.read(3) == QByteArray("\xFF\xD8\xFF", 3)) << "a JPEG file";
        EXPECT_EQ(QImage(path).size(), size);
    }
    // Beta has eight slides, so slide 9 is refused; a zero width is refused too.
    EXPECT_TRUE(e().exportSlide(p, 9, fixturePath("x.jpg"), {10, 10}).failed());
    EXPECT_TRUE(e().exportSlide(p, 1, fixturePath("x.jpg"), {0, 10}).failed());
    EXPECT_TRUE(e().isSaved(p).valueOr(false)) << "exporting changes nothing";
}

// Runs of exports started ahead and taken later give what exportSlide gives, slide by slide, and
// run in the order of the calls: a change made after the start does not reach the pictures.
TEST_F(EngineContract, StartedExportsAreTakenLaterAndRunInCallOrder) {
    const PresentationId p = openDeck("Alpha");  // six slides
    ASSERT_FALSE(p.isNull());
    const QSize size(200, 150);
    // Reference exports of slides 1 to 3, taken before any export is started ahead.
    const QImage plain[] = {exported(p, 1, size), exported(p, 2, size), exported(p, 3, size)};
    const QString one = fixturePath("later-1.jpg"), two = fixturePath("later-2.jpg"),
                  three = fixturePath("later-3.jpg"), bad = fixturePath("later-bad.jpg"),
                  dropped = fixturePath("later-dropped.jpg");
    // A file that cannot be written (its folder is a file) fails its own slide only.
    const QString notAFolder = fixturePath("later-not-a-folder");
    // Old files are removed so the existence checks below only see what this test wrote;
    // notAFolder is then made a plain file.
    for (const QString& f : {one, two, three, bad, dropped, notAFolder}) QFile::remove(f);
    ASSERT_TRUE(QFile(notAFolder).open(QIODevice::WriteOnly));
    const QString unwritable = notAFolder + "/later.jpg";

    // One file per slide from the first slide on: slides 1 and 2 here, slides 2 and 3 in the next
    // run, whose first file cannot be written.
    Pending<QList<bool>> run = e().exportSlidesLater(p, 1, {one, two}, size, {});
    Pending<QList<bool>> withAFailure = e().exportSlidesLater(p, 2, {unwritable, three}, size, {});
    // The last slide of the run is past the end: nothing of it is written.
    Pending<QList<bool>> pastTheEnd = e().exportSlidesLater(p, 6, {dropped, bad}, size, {});
    // Slide 9 is beyond the six slides.
    Pending<QList<bool>> outOfRange = e().exportSlidesLater(p, 9, {bad}, size, {});
    // Made after the starts: the pictures of the started exports do not show it.
    ASSERT_TRUE(e().setSlideBackground(p, 1, QColor(Qt::black)).ok());
    // take() waits for the run; its list holds one success flag per file, in order.
    const Result<QList<bool>> taken = run.take();
    ASSERT_TRUE(taken.ok()) << taken.message().toStdString();
    EXPECT_EQ(*taken, QList<bool>({true, true}));
    EXPECT_EQ(run.take().valueOr({}), QList<bool>({true, true})) << "taken again, the same Result";
    const Result<QList<bool>> partly = withAFailure.take();
    ASSERT_TRUE(partly.ok()) << partly.message().toStdString();
    // The unwritable path fails only its own slide; slide 3 is still written.
    EXPECT_EQ(*partly, QList<bool>({false, true}));
    // A run that reaches past the last slide fails as a whole and writes none of its files, slide
    // 6's among them.
    EXPECT_TRUE(pastTheEnd.take().failed());
    EXPECT_TRUE(outOfRange.take().failed());
    EXPECT_FALSE(QFileInfo::exists(bad));
    EXPECT_FALSE(QFileInfo::exists(dropped));
    EXPECT_EQ(QImage(one).size(), size);
    EXPECT_LT(pixelDifference(QImage(one), plain[0]), kSamePixels);
    EXPECT_LT(pixelDifference(QImage(two), plain[1]), kSamePixels);
    EXPECT_LT(pixelDifference(QImage(three), plain[2]), kSamePixels);
    // A fresh export does show the black background, so the matching pictures above came from the
    // deck as it was when they were started.
    EXPECT_GT(pixelDifference(exported(p, 1, size), plain[0]), 20.0) << "the change was made after all";

    // One dropped untaken has run all the same once it is gone.
    { (void)e().exportSlidesLater(p, 2, {dropped}, size, {}); }
    EXPECT_LT(pixelDifference(QImage(dropped), plain[1]), kSamePixels);
    // An unknown id and a zero width fail through take() rather than at the call, and write
    // nothing.
    EXPECT_TRUE(e().exportSlidesLater(PresentationId{9999}, 1, {bad}, size, {}).take().failed());
    EXPECT_TRUE(e().exportSlidesLater(p, 1, {bad}, QSize(0, 10), {}).take().failed());
    EXPECT_FALSE(QFileInfo::exists(bad));

    // Asked to stop before it runs: no slide is begun, and an older picture at a path is gone.
    std::stop_source stop;
    stop.request_stop();
    const Result<QList<bool>> none = e().exportSlidesLater(p, 1, {one, bad}, size, stop.get_token()).take();
    ASSERT_TRUE(none.ok()) << none.message().toStdString();
    // Each file reports false, and a picture written at that path earlier is removed.
    EXPECT_EQ(*none, QList<bool>({false, false}));
    EXPECT_FALSE(QFileInfo::exists(one));
    EXPECT_FALSE(QFileInfo::exists(bad));
}

TEST_F(EngineContract, ExportShowsTheSlidesLook) {
    const PresentationId p = openDeck("Alpha");
    ASSERT_FALSE(p.isNull());
    // Slide 1 follows the master (light blue), slide 2 has its own colour.
    const QImage one = exported(p, 1, {200, 150});
    const QImage two = exported(p, 2, {200, 150});
    // The bottom-right corner, away from the text, must be near Alpha's master colour (200, 220,
    // 255), within 12 per channel.
    EXPECT_LT(std::abs(QColor(one.pixel(195, 145)).red() - 200), 12);
    EXPECT_LT(std::abs(QColor(one.pixel(195, 145)).blue() - 255), 12);
    EXPECT_GT(pixelDifference(one, two), 5.0);
    // A hidden shape is not drawn.
    const QImage before = exported(p, 4);
    // buildDeck hid slide 4's rectangle; showing it must change the export.
    ASSERT_TRUE(e().setShapeVisible(p, 4, 4, true).ok());
    EXPECT_GT(pixelDifference(exported(p, 4), before), 0.5);
}

// ---- copy, move, delete ---------------------------------------------------------------------

struct CopyCase {
    const char* name;
    int at;  // where the first copy lands in the 8-slide target
};

// Gives each parameter its name in gtest's output.
void PrintTo(const CopyCase& c, std::ostream* os) { *os << c.name; }

class CopySlides : public EngineContract, public ::testing::WithParamInterface<CopyCase> {};

// Alpha's slides 2 to 4 are copied into the eight-slide Beta at c.at, giving 11 slides; only the
// target becomes unsaved.
TEST_P(CopySlides, CopiesLandInOrderAndLookLikeTheirSources) {
    const CopyCase c = GetParam();
    const PresentationId src = openDeck("Alpha");
    const PresentationId dst = openDeck("Beta");
    ASSERT_FALSE(src.isNull());
    ASSERT_FALSE(dst.isNull());
    QList<QImage> sources;
    for (int i = 2; i <= 4; ++i) sources << exported(src, i);
    const QStringList srcTitles = titlesOf(e(), src);

    auto r = e().copySlides(src, 2, 4, dst, c.at);
    ASSERT_TRUE(r.ok()) << r.message().toStdString();
    EXPECT_EQ(e().slideCount(dst).valueOr(-1), 11);
    EXPECT_FALSE(e().isSaved(dst).valueOr(true));
    EXPECT_TRUE(e().isSaved(src).valueOr(false)) << "the source is left as it was";
    EXPECT_EQ(titlesOf(e(), src), srcTitles);

    // The expected titles: Beta 1 to 8 with Alpha 2, 3 and 4 inserted from index c.at - 1; for the
    // middle case 5 that gives Beta 1 to 4, Alpha 2 to 4, Beta 5 to 8.
    QStringList want;
    for (int i = 1; i <= 8; ++i) want << QStringLiteral("Beta %1").arg(i);
    for (int i = 0; i < 3; ++i) want.insert(c.at - 1 + i, QStringLiteral("Alpha %1").arg(i + 2));
    EXPECT_EQ(titlesOf(e(), dst), want);
    for (int i = 0; i < 3; ++i) {
        const int at = c.at + i;
        // Each copy must export like its source slide within kSamePixels, and keep its notes and
        // its name.
        EXPECT_LT(pixelDifference(exported(dst, at), sources[i]), kSamePixels) << "copy of Alpha " << i + 2;
        EXPECT_EQ(e().notesText(dst, at).valueOr({}), QStringLiteral("Notes Alpha %1").arg(i + 2));
        EXPECT_EQ(e().slideName(dst, at).valueOr({}), QStringLiteral("Alpha.ppt_%1").arg(i + 2));
    }
    // The copied link icon keeps its click action, tag and the hidden state of slide 4's shape.
    EXPECT_EQ(e().shape(dst, c.at + 1, 3).value().click, (ClickAction{ClickKind::Hyperlink, g->document}));
    EXPECT_EQ(e().slideTag(dst, c.at + 1, "linkpath").valueOr({}), g->document);
    EXPECT_FALSE(e().shape(dst, c.at + 2, 4).value().visible);
    // The target's own slides keep their look too (a master of the same name must not win).
    const int firstBeta = c.at == 1 ? 4 : 1;
    EXPECT_EQ(titleOf(e(), dst, firstBeta), "Beta 1");
}

// Positions 1, 5 and 9: before the first slide, in the middle and after the last of Beta's eight.
INSTANTIATE_TEST_SUITE_P(Positions, CopySlides,
                         ::testing::Values(CopyCase{"start", 1}, CopyCase{"middle", 5}, CopyCase{"end", 9}),
                         [](const auto& info) { return std::string(info.param.name); });

// All twenty Gamma slides go into a new empty show, which then goes through a .ppt save and
// reload.
TEST_F(EngineContract, CopyIntoAnEmptyPresentationAndSaveAsPpt) {
    const PresentationId src = openDeck("Gamma");
    ASSERT_FALSE(src.isNull());
    const PresentationId show = newShow();
    ASSERT_TRUE(e().copySlides(src, 1, 20, show, 1).ok());
    EXPECT_EQ(e().slideCount(show).valueOr(-1), 20);
    // Exported from the source, the reference for the reloaded copy of slide 20.
    const QImage last = exported(src, 20);
    const PresentationId r = savedAndReopened(show, "show.ppt");
    ASSERT_FALSE(r.isNull());
    EXPECT_EQ(e().slideCount(r).valueOr(-1), 20);
    EXPECT_EQ(titleOf(e(), r, 20), "Gamma 20");
    EXPECT_LT(pixelDifference(exported(r, 20), last), 6.0);
}

TEST_F(EngineContract, CopyBetweenDifferentSlideSizesAndWithinOnePresentation) {
    // A presentation of the engine's default (wide) size.
    auto wide = e().add();
    ASSERT_TRUE(wide.ok());
    ASSERT_TRUE(e().addSlide(*wide, 1, SlideLayout::TitleOnly).ok());
    ASSERT_TRUE(e().setShapeText(*wide, 1, 1, "Wide").ok());
    // The default size is read, not assumed; the source must still have it after the copy.
    const QSizeF wideSize = e().slideSize(*wide).value();
    const PresentationId show = newShow();
    ASSERT_TRUE(e().copySlides(*wide, 1, 1, show, 1).ok());
    EXPECT_EQ(titlesOf(e(), show), QStringList{"Wide"});
    EXPECT_EQ(e().slideSize(*wide).value(), wideSize) << "the source keeps its size";
    // The target keeps its own width of 720 points.
    EXPECT_NEAR(e().slideSize(show).value().width(), 720.0, 0.05);

    const PresentationId p = openDeck("Alpha");
    // Slides 1 and 2 copied to position 6 of the same deck land before the old slide 6, giving
    // eight slides with Alpha 6 last.
    ASSERT_TRUE(e().copySlides(p, 1, 2, p, 6).ok());
    EXPECT_EQ(titlesOf(e(), p), (QStringList{"Alpha 1", "Alpha 2", "Alpha 3", "Alpha 4", "Alpha 5", "Alpha 1",
                                             "Alpha 2", "Alpha 6"}));
    QStringList names;
    for (int i = 1; i <= 8; ++i) names << e().slideName(p, i).valueOr({});
    names.removeDuplicates();
    EXPECT_EQ(names.size(), 8) << "copies get names of their own";
}

// A file of another page size opened at the on-screen size: laid on that page as the file opens,
// and saved all the same; a file of that size already is opened as it is.
TEST_F(EngineContract, OpeningAtASlideSizeLaysTheSlidesOnItAndIsNoChange) {
    // Two pages: one of 793.7 by 595.3 points, and the on-screen size itself.
    for (const QSizeF page : {QSizeF(793.7, 595.3), QSizeF(kSlideSizeOnScreen)}) {
        SCOPED_TRACE(page.width());
        auto made = e().add();
        ASSERT_TRUE(made.ok());
        ASSERT_TRUE(e().setSlideSize(*made, page).ok());
        ASSERT_TRUE(e().addSlide(*made, 1, SlideLayout::TitleOnly).ok());
        ASSERT_TRUE(e().setShapeText(*made, 1, 1, "Paged").ok());
        // The width cut to a whole number keeps the two files apart: paged793.ppt and
        // paged720.ppt.
        const QString path = fixturePath(QStringLiteral("paged%1.ppt").arg(int(page.width())));
        ASSERT_TRUE(e().saveAs(*made, path).ok());
        ASSERT_TRUE(e().close(*made).ok());

        OpenOptions options;
        // Asks open() for the on-screen size; the opened show must be 720 by 540 yet still count
        // as saved.
        options.slideSize = kSlideSizeOnScreen;
        const auto p = e().open(path, options);
        ASSERT_TRUE(p.ok()) << p.message().toStdString();
        EXPECT_NEAR(e().slideSize(*p).valueOr({}).width(), 720.0, 0.05);
        EXPECT_NEAR(e().slideSize(*p).valueOr({}).height(), 540.0, 0.05);
        EXPECT_TRUE(e().isSaved(*p).valueOr(false)) << "opening is no change";
        EXPECT_EQ(titlesOf(e(), *p), QStringList{"Paged"});
        ASSERT_TRUE(e().close(*p).ok());
        // The file itself keeps its own page.
        const auto plain = e().open(path);
        ASSERT_TRUE(plain.ok());
        EXPECT_NEAR(e().slideSize(*plain).valueOr({}).width(), page.width(), 0.1);
        ASSERT_TRUE(e().close(*plain).ok());
    }
}

TEST_F(EngineContract, CopiesFromManyOpenPresentationsOfAnotherSize) {
    // Untitled wide presentations left open while their slides are copied into the 4:3 show,
    // round after round: each copy lands, and every source keeps its size and its slides.
    const PresentationId show = newShow();
    QList<PresentationId> wides;
    for (int round = 1; round <= 6; ++round) {
        SCOPED_TRACE(round);
        auto wide = e().add();
        ASSERT_TRUE(wide.ok()) << wide.message().toStdString();
        ASSERT_TRUE(e().addSlide(*wide, 1, SlideLayout::TitleOnly).ok());
        ASSERT_TRUE(e().setShapeText(*wide, 1, 1, QStringLiteral("Wide %1").arg(round)).ok());
        wides << *wide;
        // Each round copies the first slide of every wide presentation made so far to the front of
        // the show, so round r adds r slides.
        for (PresentationId w : wides) {
            const auto copied = e().copySlides(w, 1, 1, show, 1);
            ASSERT_TRUE(copied.ok()) << copied.message().toStdString();
        }
        ASSERT_TRUE(e().isAlive());
    }
    // 1 + 2 + ... + 6 = 21 copies; the last copy of round 6 came from Wide 6 and went to the
    // front, hence its title on slide 1.
    EXPECT_EQ(e().slideCount(show).valueOr(-1), 21);
    EXPECT_EQ(titleOf(e(), show, 1), "Wide 6");
    EXPECT_NEAR(e().slideSize(show).value().width(), 720.0, 0.05);
    for (PresentationId w : wides) {
        EXPECT_EQ(e().slideCount(w).valueOr(-1), 1);
        // Every source stays wider than 720 points, so no copy changed its size.
        EXPECT_GT(e().slideSize(w).value().width(), 720.0);
    }
}

// Bad ranges: first slide 0, last before first, last past Alpha's six, and target position 10
// beyond Beta's 8 + 1; none may change the target.
TEST_F(EngineContract, CopyRejectsRangesOutOfBounds) {
    const PresentationId src = openDeck("Alpha");
    const PresentationId dst = openDeck("Beta");
    EXPECT_TRUE(e().copySlides(src, 0, 2, dst, 1).failed());
    EXPECT_TRUE(e().copySlides(src, 3, 2, dst, 1).failed());
    EXPECT_TRUE(e().copySlides(src, 5, 7, dst, 1).failed());
    EXPECT_TRUE(e().copySlides(src, 1, 1, dst, 10).failed());
    EXPECT_EQ(e().slideCount(dst).valueOr(-1), 8);
}

// Slides first to last move so that the first of them lands at position to; order lists the
// resulting deck.
struct MoveCase {
    const char* name;
    int first, last, to;
    QList<int> order;  // the slide numbers of the original deck after the move
};

void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }

class MoveSlides : public EngineContract, public ::testing::WithParamInterface<MoveCase> {};

// Titles and slide names must both follow order, so the names move with their slides.
TEST_P(MoveSlides, MovesKeepTheirOrderAndRecords) {
    const MoveCase c = GetParam();
    const PresentationId p = openDeck("Alpha");
    ASSERT_FALSE(p.isNull());
    auto r = e().moveSlides(p, c.first, c.last, c.to);
    ASSERT_TRUE(r.ok()) << r.message().toStdString();
    QStringList want, names;
    for (int i : c.order) want << QStringLiteral("Alpha %1").arg(i);
    for (int i : c.order) names << QStringLiteral("Alpha.ppt_%1").arg(i);
    EXPECT_EQ(titlesOf(e(), p), want);
    QStringList got;
    for (int i = 1; i <= 6; ++i) got << e().slideName(p, i).valueOr({});
    EXPECT_EQ(got, names);
}

// The two middle range cases reach the same order from opposite directions, and inPlace leaves the
// deck as it was.
INSTANTIATE_TEST_SUITE_P(
    Cases, MoveSlides,
    ::testing::Values(MoveCase{"lastToFirst", 6, 6, 1, {6, 1, 2, 3, 4, 5}},
                      MoveCase{"firstToLast", 1, 1, 6, {2, 3, 4, 5, 6, 1}},
                      MoveCase{"rangeToStart", 4, 6, 1, {4, 5, 6, 1, 2, 3}},
                      MoveCase{"rangeDown", 2, 3, 4, {1, 4, 5, 2, 3, 6}},
                      MoveCase{"rangeUp", 4, 5, 2, {1, 4, 5, 2, 3, 6}},
                      MoveCase{"inPlace", 2, 3, 2, {1, 2, 3, 4, 5, 6}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineContract, MoveAndDeleteRejectBadIndices) {
    const PresentationId p = openDeck("Alpha");
    // Two slides can land at most at 5 in a six-slide deck, and slide 0 does not exist.
    EXPECT_TRUE(e().moveSlides(p, 1, 2, 6).failed());
    EXPECT_TRUE(e().moveSlides(p, 0, 1, 2).failed());
    EXPECT_TRUE(e().deleteSlide(p, 7).failed());
    // The second delete counts in the shortened deck: after slide 2 goes, position 5 holds the old
    // slide 6.
    ASSERT_TRUE(e().deleteSlide(p, 2).ok());
    ASSERT_TRUE(e().deleteSlide(p, 5).ok());
    EXPECT_EQ(titlesOf(e(), p), (QStringList{"Alpha 1", "Alpha 3", "Alpha 4", "Alpha 5"}));
    // The slide names move down with their slides.
    EXPECT_EQ(e().slideName(p, 2).valueOr({}), "Alpha.ppt_3");
}

// ---- shapes ---------------------------------------------------------------------------------

TEST_F(EngineContract, PictureSlideFittedToTheSlide) {
    // A picture presentation: blank slides on a black background, the picture at its own size,
    // then fitted by its own proportions and centred.
    struct Pic {
        const char* name;
        QSize pixels;
    };
    const PresentationId p = newShow();
    // Both master and each slide are black, so the margins around a fitted picture export as
    // black.
    ASSERT_TRUE(e().setMasterBackground(p, Qt::black).ok());
    const QSizeF slide = e().slideSize(p).value();
    int n = 0;
    for (const Pic& pic : {Pic{"upright", {300, 400}}, Pic{"square", {256, 256}}, Pic{"wide", {800, 450}},
                           Pic{"wide5to4", {500, 400}}}) {
        SCOPED_TRACE(pic.name);
        const QString file = fixturePath(QStringLiteral("%1.png").arg(pic.name));
        ASSERT_TRUE(writePicture(file, pic.pixels, QColor(30, 160, 60)));
        ++n;
        ASSERT_TRUE(e().addSlide(p, n, SlideLayout::Blank).ok());
        ASSERT_TRUE(e().setSlideBackground(p, n, Qt::black).ok());
        // A width and height of -1 ask for the picture's own size; as the only shape of a blank
        // slide it is shape 1.
        auto shape = e().addPicture(p, n, file, QRectF(0, 0, -1, -1));
        ASSERT_TRUE(shape.ok()) << shape.message().toStdString();
        EXPECT_EQ(*shape, 1);
        const QRectF natural = e().shape(p, n, 1).value().geometry;
        // At 96 pixels per inch against 72 points per inch a pixel is 0.75 points: 300 by 400
        // pixels gives 225 by 300 points.
        EXPECT_NEAR(natural.width(), pic.pixels.width() * 0.75, 0.5);
        EXPECT_NEAR(natural.height(), pic.pixels.height() * 0.75, 0.5);
        QRectF fit;
        // Upright and square pictures take the full height and are centred across, wider ones the
        // full width and are centred down; the offset is floored.
        if (natural.height() >= natural.width()) {
            const double w = natural.width() * slide.height() / natural.height();
            // For 225 by 300 points: w = 225 * 540 / 300 = 405 and x = floor(315 / 2) = 157.
            fit = QRectF(std::floor((slide.width() - w) / 2), 0, w, slide.height());
        } else {
            // For 500 by 400 pixels (375 by 300 points): h = 300 * 720 / 375 = 576, taller than
            // the slide, so y = floor(-36 / 2) = -18.
            const double h = natural.height() * slide.width() / natural.width();
            fit = QRectF(0, std::floor((slide.height() - h) / 2), slide.width(), h);
        }
        ASSERT_TRUE(e().setShapeGeometry(p, n, 1, fit).ok());
        const QRectF got = e().shape(p, n, 1).value().geometry;
        EXPECT_NEAR(got.x(), fit.x(), 0.05);
        EXPECT_NEAR(got.y(), fit.y(), 0.05);
        EXPECT_NEAR(got.width(), fit.width(), 0.05);
        EXPECT_NEAR(got.height(), fit.height(), 0.05);
    }
    // A missing file fails and leaves slide 1 with only its picture.
    EXPECT_TRUE(e().addPicture(p, 1, fixturePath("no-such.png"), QRectF(0, 0, -1, -1)).failed());
    EXPECT_EQ(e().shapeCount(p, 1).valueOr(-1), 1) << "a failed picture leaves nothing behind";

    const PresentationId r = savedAndReopened(p, "pictures.ppt");
    ASSERT_FALSE(r.isNull());
    // Upright: full height, centred; the margins are black.
    const QRectF upright = e().shape(r, 1, 1).value().geometry;
    EXPECT_NEAR(upright.height(), 540, 0.5);
    EXPECT_NEAR(upright.x(), 157, 0.5);  // floor((720 - 405) / 2)
    EXPECT_EQ(e().shape(r, 1, 1).value().type, ShapeType::Picture);
    const QImage img = exported(r, 1, {400, 300});
    // At 400 pixels across, the picture starts near pixel 87 (157 of 720 points), so x = 10 is in
    // the black margin and (200, 10) inside the green picture.
    EXPECT_LT(QColor(img.pixel(10, 150)).value(), 20);
    EXPECT_GT(QColor(img.pixel(200, 10)).green(), 100);
    // The 5:4 picture takes the wide branch and sticks out at top and bottom.
    EXPECT_LT(e().shape(r, 4, 1).value().geometry.y(), 0);
}

TEST_F(EngineContract, LinksAreReadAndRewritten) {
    const PresentationId p = openDeck("Beta");
    ASSERT_FALSE(p.isNull());
    // A file name with a space, which the reloaded media link must keep as it was written.
    const QString moved = fixturePath("moved clip.wav");
    QFile(moved).open(QIODevice::WriteOnly);
    ASSERT_TRUE(e().setMediaSource(p, 4, 3, moved).ok());
    EXPECT_TRUE(e().setMediaSource(p, 4, 4, moved).failed()) << "not a media shape";
    // Three clicks are rewritten: a web address with a query, a file path with a space, and slide
    // 5's next-slide click removed.
    ASSERT_TRUE(e().setClickAction(p, 3, 3, {ClickKind::Hyperlink, "https://example.org/page?a=1"}).ok());
    ASSERT_TRUE(e().setClickAction(p, 2, 3, {ClickKind::Hyperlink, "/tmp/other file.xls"}).ok());
    ASSERT_TRUE(e().setClickAction(p, 5, 3, {ClickKind::None, {}}).ok());
    const PresentationId r = savedAndReopened(p, "links.ppt");
    ASSERT_FALSE(r.isNull());
    EXPECT_EQ(e().shape(r, 4, 3).value().mediaSource, moved);
    EXPECT_EQ(e().shape(r, 3, 3).value().click, (ClickAction{ClickKind::Hyperlink, "https://example.org/page?a=1"}));
    EXPECT_EQ(e().shape(r, 2, 3).value().click, (ClickAction{ClickKind::Hyperlink, "/tmp/other file.xls"}));
    EXPECT_EQ(e().shape(r, 5, 3).value().click.kind, ClickKind::None);
}

TEST_F(EngineContract, TagsAreCaseInsensitiveAndSurviveMoves) {
    const PresentationId p = openDeck("Alpha");
    // Set twice under names that differ only in case: the second value replaces the first.
    ASSERT_TRUE(e().setSlideTag(p, 1, "LinkPath", "first").ok());
    ASSERT_TRUE(e().setSlideTag(p, 1, "linkpath", "second").ok());
    EXPECT_EQ(e().slideTag(p, 1, "LINKPATH").valueOr({}), "second");
    // Slide 1 moved to position 4 keeps its tag.
    ASSERT_TRUE(e().moveSlides(p, 1, 1, 4).ok());
    EXPECT_EQ(e().slideTag(p, 4, "linkpath").valueOr({}), "second");
    ASSERT_TRUE(e().deleteSlideTag(p, 4, "LINKPATH").ok());
    EXPECT_EQ(e().slideTag(p, 4, "linkpath").valueOr("?"), QString());
    // A slide past the end fails, unlike a missing tag, which reads as empty.
    EXPECT_TRUE(e().slideTag(p, 7, "linkpath").failed());
}

// A go-to-slide click names its slide, not a place: it follows the slide when it moves, goes to
// the copy of its slide in another presentation whether that copy came first or later (and stays
// with the first of two copies), to no slide while none is there or once it is deleted, and keeps
// all of it through a .ppt.
TEST_F(EngineContract, AGoToSlideClickFollowsItsSlide) {
    // The target of the first go-to-slide click on the slide, or -1 when there is none; a target
    // of 0 means no slide.
    const auto jumpOf = [&](PresentationId p, int slide) {
        for (const ShapeInfo& s : e().shapes(p, slide).valueOr({}))
            if (s.click.kind == ClickKind::GotoSlide) return s.click.slide;
        return -1;
    };
    const PresentationId p = openDeck("Alpha");  // six slides
    ASSERT_FALSE(p.isNull());
    const auto button = e().addRectangle(p, 1, QRectF(20, 400, 80, 40), Qt::gray);
    ASSERT_TRUE(button.ok());
    EXPECT_TRUE(e().setClickAction(p, 1, *button, {ClickKind::GotoSlide, {}, 7}).failed()) << "no slide 7";
    ASSERT_TRUE(e().setClickAction(p, 1, *button, {ClickKind::GotoSlide, {}, 3}).ok());
    EXPECT_EQ(e().shape(p, 1, *button).value().click, (ClickAction{ClickKind::GotoSlide, {}, 3}));
    // Slide 3 moved to the end: the click now points at 6.
    ASSERT_TRUE(e().moveSlides(p, 3, 3, 6).ok());
    EXPECT_EQ(jumpOf(p, 1), 6);

    const PresentationId show = newShow();
    // Only slide 1 is copied, so its target is not in the show and the click points at 0.
    ASSERT_TRUE(e().copySlides(p, 1, 1, show, 1).ok());
    EXPECT_EQ(jumpOf(show, 1), 0) << "its slide is not there";
    // Alpha's slide 6, the former slide 3, copied in front: the button's slide becomes 2 and its
    // click points at 1.
    ASSERT_TRUE(e().copySlides(p, 6, 6, show, 1).ok());
    ASSERT_EQ(titlesOf(e(), show), (QStringList{"Alpha 3", "Alpha 1"}));
    EXPECT_EQ(jumpOf(show, 2), 1) << "its slide came later";
    // A second copy at the end; the click stays with the first copy.
    ASSERT_TRUE(e().copySlides(p, 6, 6, show, 3).ok());
    EXPECT_EQ(jumpOf(show, 2), 1) << "a second copy of its slide";
    const PresentationId r = savedAndReopened(show, "jumps.ppt");
    ASSERT_FALSE(r.isNull());
    EXPECT_EQ(jumpOf(r, 2), 1);
    // Deleting the second copy (3) and then the target (1) leaves the button on slide 1 pointing
    // at none.
    ASSERT_TRUE(e().deleteSlide(r, 3).ok());
    ASSERT_TRUE(e().deleteSlide(r, 1).ok());
    EXPECT_EQ(jumpOf(r, 1), 0) << "its slide deleted";
    const PresentationId again = savedAndReopened(r, "jumps again.ppt");
    ASSERT_FALSE(again.isNull());
    EXPECT_EQ(jumpOf(again, 1), 0);
}

TEST_F(EngineContract, ApplyTemplateAndMasterBackgroundChangeTheLook) {
    // The show takes the design of Beta (a yellow master) for all its slides.
    const PresentationId show = newShow();
    ASSERT_TRUE(e().addSlide(show, 1, SlideLayout::TitleOnly).ok());
    ASSERT_TRUE(e().setShapeText(show, 1, 1, "Show").ok());
    ASSERT_TRUE(e().applyTemplate(show, g->decks["Beta"]).ok());
    EXPECT_EQ(e().slideCount(show).valueOr(-1), 1);
    EXPECT_EQ(titleOf(e(), show, 1), "Show");
    QImage img = exported(show, 1, {200, 150});
    // A bottom-right pixel of the 200 by 150 export, compared with Beta's master colour (255, 245,
    // 200) on red and blue.
    QColor c(img.pixel(190, 140));
    EXPECT_NEAR(c.red(), 255, 12);
    EXPECT_NEAR(c.blue(), 200, 14);
    // A black master set after the template replaces the template's colour.
    ASSERT_TRUE(e().setMasterBackground(show, Qt::black).ok());
    img = exported(show, 1, {200, 150});
    EXPECT_LT(QColor(img.pixel(190, 140)).value(), 20);
    EXPECT_TRUE(e().applyTemplate(show, fixturePath("missing.ppt")).failed());
}

// ---- the application ------------------------------------------------------------------------

TEST(EngineLifecycle, LostEngineIsReportedAndTheEngineStartsAgain) {
    // An engine of its own, not the suite's shared one, since this test ends it.
    QTemporaryDir dir;
    auto engine = makeEngineUnderTest(dir.path());
    // Before start every call is an ordinary failure, not a loss.
    EXPECT_FALSE(engine->isAlive());
    EXPECT_TRUE(engine->add().failed()) << "not started: an ordinary failure";
    // Starts the engine and returns a callable that ends it; a false value means the start failed.
    auto kill = startWithKillSwitch(*engine);
    ASSERT_TRUE(kill) << "the engine did not start";
    auto p = engine->add();
    ASSERT_TRUE(p.ok());
    ASSERT_TRUE(engine->addSlide(*p, 1).ok());
    kill();
    auto r = engine->slideCount(*p);
    // After the kill, calls report lost() and the engine lists no presentations.
    EXPECT_TRUE(r.lost()) << "status " << int(r.status()) << " " << r.message().toStdString();
    EXPECT_TRUE(engine->exportSlide(*p, 1, dir.filePath("x.jpg"), {10, 10}).lost());
    EXPECT_FALSE(engine->isAlive());
    EXPECT_TRUE(engine->presentations().isEmpty());

    ASSERT_TRUE(engine->start().ok());
    EXPECT_TRUE(engine->isAlive());
    EXPECT_TRUE(engine->slideCount(*p).failed()) << "old ids are dead after a restart";
    auto again = engine->add();
    ASSERT_TRUE(again.ok());
    // A new id differs from the dead one.
    EXPECT_NE(*again, *p);
    EXPECT_EQ(engine->slideCount(*again).valueOr(-1), 0);
    // quit() leaves the engine not alive, with no presentations.
    EXPECT_TRUE(engine->quit().ok());
    EXPECT_FALSE(engine->isAlive());
    EXPECT_TRUE(engine->presentations().isEmpty());
}

// ---- decks from outside ---------------------------------------------------------------------

// (The bank's own run over such a folder, with its table, is tests/powerpoint_office/decks_run_test.cpp.)
TEST(EngineDecks, EveryDeckInTessavueDecksOpensExportsCopiesAndRoundTrips) {
    // Skipped unless the variable names a folder, which is searched with its subfolders for four
    // deck extensions.
    const QString folder = qEnvironmentVariable("TESSAVUE_DECKS");
    if (folder.isEmpty()) GTEST_SKIP() << "set TESSAVUE_DECKS to a folder of decks to run this";
    QTemporaryDir dir;
    auto engine = makeEngineUnderTest(dir.path());
    ASSERT_TRUE(engine->start().ok());
    int decks = 0;
    QDirIterator it(folder, {"*.ppt", "*.pptx", "*.odp", "*.pps"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const std::string name = QFileInfo(path).fileName().toStdString();
        SCOPED_TRACE(name);
        ++decks;
        // Opened read-only, so decks from outside are never written.
        auto p = engine->open(path, OpenOptions{true, false, {}});
        if (!p) {
            // A file the engine cannot read is refused, which is right; a loss must not last.
            std::printf("%s: refused: %s\n", name.c_str(), p.message().toStdString().c_str());
            // Only a lost engine is started again; an ordinary refusal just moves on to the next
            // deck.
            if (p.lost()) {
                ASSERT_TRUE(engine->start().ok()) << name << ": the engine did not come back";
            }
            continue;
        }
        const int n = engine->slideCount(*p).valueOr(-1);
        for (int i = 1; i <= n; ++i) {
            // Every slide goes to the same file, overwritten each time, and must come out at 135
            // by 100.
            const QString jpg = dir.filePath("deck.jpg");
            auto r = engine->exportSlide(*p, i, jpg, {135, 100});
            if (!r || QImage(jpg).size() != QSize(135, 100))
                ADD_FAILURE() << name << ": export of slide " << i << ": " << r.message().toStdString();
        }
        auto show = engine->add();
        ASSERT_TRUE(show.ok()) << name;
        ASSERT_TRUE(engine->setSlideSize(*show, kSlideSizeOnScreen).ok());
        // An empty deck copies nothing, but its empty show is still saved and reopened.
        if (n > 0) {
            auto c = engine->copySlides(*p, 1, n, *show, 1);
            if (!c) ADD_FAILURE() << name << ": copy: " << c.message().toStdString();
        }
        const QString out = dir.filePath("roundtrip.ppt");
        auto s = engine->saveAs(*show, out);
        if (!s) ADD_FAILURE() << name << ": save: " << s.message().toStdString();
        (void)engine->close(*show);
        (void)engine->close(*p);
        auto back = engine->open(out);
        if (!back) {
            ADD_FAILURE() << name << ": reopen: " << back.message().toStdString();
        } else {
            // The reopened show must have as many slides as the deck it was copied from.
            EXPECT_EQ(engine->slideCount(*back).valueOr(-1), n) << name;
            (void)engine->close(*back);
        }
        // A deck that took the engine down stops the whole run.
        ASSERT_TRUE(engine->isAlive()) << name << " took the engine down";
    }
    // At least one deck must have been found in the folder.
    EXPECT_GT(decks, 0) << "no decks in " << folder.toStdString();
}

}  // namespace
}  // namespace tvtest
