// What only the fake offers (counters, injected failures) and the pure record keeping both
// engines share.
#include "platform/office/notes_page.h"
#include "platform/office/slide_records.h"
#include "support/fake_engine.h"

#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tv::office;

namespace tvtest {
namespace {

// Steps through the fake's test hooks in order: recorded exports, a one-shot failure of one named
// call, a loss set off by one named call, and a start forced to fail. Each step starts from the
// state the one before left.
TEST(FakeEngineControls, CountsExportsAndInjectsFailures) {
    QTemporaryDir dir;
    const QString deck = dir.filePath("deck.ppt");
    ASSERT_TRUE(FakeOfficeEngine::writeDeckFile(deck, {"One", "Two"}, {"n1"}));
    FakeOfficeEngine e;
    ASSERT_TRUE(e.start().ok());
    auto p = e.open(deck);
    ASSERT_TRUE(p.ok());
    EXPECT_EQ(e.exportCount(), 0);
    // Exporting slide 2 at 135x100 is recorded with that slide and size, and the picture written
    // to disk has the same pixel size.
    ASSERT_TRUE(e.exportSlide(*p, 2, dir.filePath("t.jpg"), {135, 100}).ok());
    ASSERT_EQ(e.exportCount(), 1);
    EXPECT_EQ(e.exports()[0].slide, 2);
    EXPECT_EQ(e.exports()[0].pixels, QSize(135, 100));
    EXPECT_EQ(QImage(dir.filePath("t.jpg")).size(), QSize(135, 100));
    EXPECT_EQ(e.calls("open"), 1);

    // failNext arms one failure for the named call only. The notes call after it still succeeds,
    // the next slideCount returns the injected message, and the one after that succeeds again.
    e.failNext("slideCount", "boom");
    EXPECT_TRUE(e.notesText(*p, 1).ok()) << "only the named call fails";
    auto r = e.slideCount(*p);
    EXPECT_TRUE(r.failed());
    EXPECT_EQ(r.message(), "boom");
    EXPECT_TRUE(e.slideCount(*p).ok()) << "only once";

    // loseEngineOn makes the named call report a lost engine, and every later call reports a loss
    // until start runs again. After the restart the old presentation id no longer resolves, so the
    // call fails instead of reporting a loss.
    e.loseEngineOn("copySlides");
    EXPECT_TRUE(e.copySlides(*p, 1, 1, *p, 1).lost());
    EXPECT_TRUE(e.slideCount(*p).lost());
    EXPECT_FALSE(e.isAlive());
    ASSERT_TRUE(e.start().ok());
    EXPECT_TRUE(e.slideCount(*p).failed()) << "ids die with the engine";

    // resetCounters zeroes the call tally. With setStartFails set, a quit followed by a start
    // returns a failure.
    e.resetCounters();
    EXPECT_EQ(e.totalCalls(), 0);
    e.setStartFails(true);
    (void)e.quit();
    EXPECT_TRUE(e.start().failed());
}

TEST(FakeEngineControls, ExportDrawsTheSlide) {
    FakeOfficeEngine e;
    ASSERT_TRUE(e.start().ok());
    auto p = e.add();
    ASSERT_TRUE(p.ok());
    ASSERT_TRUE(e.setSlideSize(*p, kSlideSizeOnScreen).ok());
    ASSERT_TRUE(e.addSlide(*p, 1).ok());
    ASSERT_TRUE(e.setSlideBackground(*p, 1, Qt::black).ok());
    // The red rectangle covers x 360 to 720 of the slide. Rendered 100 pixels wide, the test
    // expects column 10 to show the black background and column 90 the rectangle.
    ASSERT_TRUE(e.addRectangle(*p, 1, QRectF(360, 0, 360, 540), Qt::red).ok());
    const QImage img = e.render(*e.deck(*p), 1, {100, 50});
    EXPECT_EQ(QColor(img.pixel(10, 25)), QColor(Qt::black));
    EXPECT_EQ(QColor(img.pixel(90, 25)), QColor(Qt::red));
}

// Records must come back unchanged through encode and decode: backslashes, spaces and non-ASCII
// text in tags, quotes inside a URL, a slide with no fields set, and go-to-slide clicks that name
// keys.
TEST(SlideRecords, EncodeDecodeRoundTripAndRejectForeignText) {
    DeckRecords r;
    r.slides.append({"Budget.ppt_3", {{"linkpath", "C:\\docs\\a b.doc"}, {"x", "ü€"}}, 4, {2, 4},
                     {{2, ClickAction{ClickKind::Hyperlink, "https://e.org/?q=\"1\""}}, {3, ClickAction{ClickKind::NextSlide, {}}}},
                     {}});
    r.slides.append({"Slide2", {}, 0, {}, {}, {}});
    r.slides.append({"Slide3", {}, 2, {}, {{1, ClickAction{ClickKind::GotoSlide, "tvslide-none"}},
                                           {2, ClickAction{ClickKind::GotoSlide, "tvslide-9f0c-4"}}}, "tvslide-0a1b-3"});
    const auto back = decodeRecords(encodeRecords(r));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, r);
    // The empty flag also survives the round trip.
    DeckRecords empty;
    empty.empty = true;
    EXPECT_EQ(decodeRecords(encodeRecords(empty)), empty);
    // Each text must be refused: not JSON, no version field, version 2, a slide without a shape
    // count, a hidden index of 0, an unknown click kind, and a place or a name where a key is
    // needed.
    for (const char* bad : {"", "hello", "{}", R"({"tessavue":2,"slides":[]})", R"({"tessavue":1,"slides":[{"name":"a"}]})",
                            R"({"tessavue":1,"slides":[{"name":"a","shapes":1,"hidden":[0]}]})",
                            R"({"tessavue":1,"slides":[{"name":"a","shapes":1,"clicks":[[1,"teleport",""]]}]})",
                            // A go-to-slide click names a key, never a place; a key is one.
                            R"({"tessavue":1,"slides":[{"name":"a","shapes":1,"clicks":[[1,"slide","page3"]]}]})",
                            R"({"tessavue":1,"slides":[{"name":"a","shapes":1,"key":"Slide 3"}]})"})
        EXPECT_FALSE(decodeRecords(QString::fromUtf8(bad)).has_value()) << bad;
}

// Slide keys: slides of different files or places never share one, and no place or name the
// office or the slide editor gives a slide is taken for a key.
TEST(SlideRecords, SlideKeys) {
    // Keys differ when either the hex id or the slide's place differs. That includes 3 against 13.
    EXPECT_NE(slideKey("0a1b2c3d4e5f6071", 3), slideKey("0a1b2c3d4e5f6072", 3));
    EXPECT_NE(slideKey("0a1b2c3d4e5f6071", 3), slideKey("0a1b2c3d4e5f6071", 13));
    // A built key, the no-slide key and a key made unique with a suffix all pass the check.
    for (const QString& key : {slideKey("0a1b2c3d4e5f6071", 3), QString(kNoSlideKey), uniqueSlideKey("tvslide-ab-3", {"tvslide-ab-3"})})
        EXPECT_TRUE(isSlideKey(key)) << qPrintable(key);
    // Refused: empty text, office and editor names, the bare prefix, upper-case hex, a space, and
    // the prefix not at the start.
    for (const char* other : {"", "page3", "Slide 3", "Slide3", "tvslide-", "tvslide-AB-3", "tvslide-a b", "x-tvslide-ab-3"})
        EXPECT_FALSE(isSlideKey(other)) << other;
    // uniqueSlideKey keeps a key that is free. Otherwise it appends the first free suffix from 2,
    // so with -3 and -3-2 taken the result is -3-3.
    EXPECT_EQ(uniqueSlideKey("tvslide-ab-3", {"tvslide-ab-2"}), "tvslide-ab-3");
    EXPECT_EQ(uniqueSlideKey("tvslide-ab-3", {"tvslide-ab-3", "tvslide-ab-3-2"}), "tvslide-ab-3-3");
}

TEST(SlideRecords, SlideNamesAndTags) {
    // newSlideName takes one past the highest number among Slide<digits> names and ignores other
    // names. Slide3 and Slide12 give Slide13, Slidex counts for nothing, and no names gives
    // Slide1.
    EXPECT_EQ(newSlideName({}), "Slide1");
    EXPECT_EQ(newSlideName({"Slide3", "Budget.ppt_9", "Slide12", "Slidex"}), "Slide13");
    // uniqueSlideName keeps a free name. A taken or empty name gets a new SlideN name instead.
    EXPECT_EQ(uniqueSlideName("Budget.ppt_1", {"Slide1"}), "Budget.ppt_1");
    EXPECT_EQ(uniqueSlideName("Slide1", {"Slide1"}), "Slide2");
    EXPECT_EQ(uniqueSlideName("", {"Slide1"}), "Slide2");
    EXPECT_EQ(newSlideName({"Slide999999999"}), "Slide1000000000");

    QList<SlideTag> tags;
    // Tag names match regardless of case. Setting an existing name replaces its value instead of
    // adding a tag, removing a tag that is gone returns false, and a missing tag reads as a null
    // string.
    setTag(tags, "LINKPATH", "a");
    setTag(tags, "linkpath", "b");
    EXPECT_EQ(tags.size(), 1);
    EXPECT_EQ(tagValue(tags, "LinkPath"), "b");
    EXPECT_TRUE(removeTag(tags, "LINKpath"));
    EXPECT_FALSE(removeTag(tags, "linkpath"));
    EXPECT_EQ(tagValue(tags, "linkpath"), QString());
}

// The slide editor's marks tell which slide each stored slide was: slides added there (the
// office's own "page<N>" names, or a name the user gave) are new, a second copy of a mark is a
// duplicated slide and new too, and the program's records follow their slides.
TEST(SlideRecords, TheEditorsMarksTellWhichSlideEachStoredSlideWas) {
    // editorMarks(n) gives the editor's names Slide1 to SlideN. slidesByMark maps each stored name
    // to the 1-based place of its mark, or to 0 for a slide that is new.
    const QStringList marks = editorMarks(4);
    ASSERT_EQ(marks, (QStringList{"Slide1", "Slide2", "Slide3", "Slide4"}));
    struct Case {
        const char* what;
        QStringList stored;
        QList<int> origins;
    };
    const Case cases[] = {
        {"unchanged", marks, {1, 2, 3, 4}},
        {"slide 2 deleted, one added at the end", {"Slide1", "Slide3", "Slide4", "page4"}, {1, 3, 4, 0}},
        {"one added after slide 1, slide 4 deleted", {"Slide1", "page2", "Slide2", "Slide3"}, {1, 0, 2, 3}},
        {"slides 1 and 3 swapped", {"Slide3", "Slide2", "Slide1", "Slide4"}, {3, 2, 1, 4}},
        {"slide 2 duplicated", {"Slide1", "Slide2", "Slide2", "Slide3", "Slide4"}, {1, 2, 0, 3, 4}},
        {"a slide the user named", {"Slide1", "Intro", "Slide2"}, {1, 0, 2}},
        {"all deleted", {}, {}},
    };
    // A second copy of a mark maps to 0, so only its first occurrence keeps the origin. For
    // example, Slide2 stored twice gives 2 and then 0.
    for (const Case& c : cases) EXPECT_EQ(slidesByMark(c.stored, marks), c.origins) << c.what;

    DeckRecords before;
    for (int i = 1; i <= 3; ++i) {
        SlideRecord r;
        r.name = QStringLiteral("Budget.ppt_%1").arg(i);
        r.shapeCount = i;
        r.tags = {{"LINKPATH", QStringLiteral("/docs/%1.doc").arg(i)}};
        before.slides << r;
    }
    // Arguments are each slide's origin (0 for new) and its shape count. Slides with an origin
    // take the old record whole: slide 1 keeps count 3 although 5 is passed. Only the new slide
    // gets the given count, 2.
    const DeckRecords after = recordsFollowing(before, {3, 0, 1}, {5, 2, 1});
    ASSERT_EQ(after.slides.size(), 3);
    EXPECT_FALSE(after.empty);
    EXPECT_EQ(after.slides[0], before.slides[2]);
    EXPECT_EQ(after.slides[1], (SlideRecord{QString(), {}, 2, {}, {}, {}})) << "a new slide carries another's record";
    EXPECT_EQ(after.slides[2], before.slides[0]);
}

// The notes of a notes page: its body wherever it stands among the placeholders, else the last
// text shape that is no header, footer, date, number or picture of the slide.
TEST(NotesPage, TheBodyHoldsTheNotesWhereverThePagePutsIt) {
    // Shape types are the office's shape service names. notesShapeIndex returns the 0-based index
    // of the notes shape, or -1 when there is none.
    const QString body = "com.sun.star.presentation.NotesShape";
    const QString header = "com.sun.star.presentation.HeaderShape";
    const QString footer = "com.sun.star.presentation.FooterShape";
    const QString date = "com.sun.star.presentation.DateTimeShape";
    const QString number = "com.sun.star.presentation.SlideNumberShape";
    const QString picture = "com.sun.star.presentation.PageShape";
    const QString box = "com.sun.star.drawing.TextShape";
    struct Case {
        const char* what;
        QList<QString> types;
        int notes;
    };
    const Case cases[] = {
        {"body alone", {body}, 0},
        {"body before number, header and footer", {picture, body, number, header, footer}, 1},
        {"body after header and date", {header, date, picture, body}, 3},
        {"body before a drawn text box", {body, box}, 0},
        {"no body: the last text box", {box, picture, box, number, footer}, 2},
        {"no body: only placeholders", {header, footer, date, number, picture}, -1},
        {"an empty page", {}, -1},
    };
    // The body wins wherever it stands, even before a drawn text box. Without a body the last text
    // box is taken, index 2 of five. A page with only placeholders, or with no shapes, gives -1.
    for (const Case& c : cases) EXPECT_EQ(notesShapeIndex(c.types), c.notes) << c.what;
}

TEST(SlideRecords, WhatReadsAsAHyperlinkTarget) {
    // Accepted: URL schemes, absolute Unix and Windows paths, a network share and a www host.
    // Refused: blank text, a bare program or file name, and plain words.
    for (const char* yes : {"http://x.org", "https://x.org/a", "mailto:a@b.c", "file:///tmp/a.doc", "/home/u/a.doc",
                            "C:\\docs\\a.doc", "\\\\server\\share\\a.xls", "www.example.com"})
        EXPECT_TRUE(looksLikeHyperlinkTarget(yes)) << yes;
    for (const char* no : {"", "   ", "notepad.exe", "slide 3", "a.doc"})
        EXPECT_FALSE(looksLikeHyperlinkTarget(no)) << no;
}

}  // namespace
}  // namespace tvtest
