// The show copied again from its sources after the engine was lost.
#include "file_fixture.h"

#include "document/kvp_file.h"
#include "powerpoint/showrebuilder.h"

#include <QDir>
#include <optional>

using namespace tv;
using filetest::FileTest;

namespace {

class RebuildTest : public FileTest {
protected:
    struct Source {
        QString path;
        int hue;
    };

    // Three decks, one of them a custom presentation file, and a show of 12 slides taken from
    // them in mixed order with a group and markers.
    void makeMixedShow() {
        a = {user("a.ppt"), 0};
        b = {user("b.ppt"), 120};
        banktest::writeDeck(a.path, 5, a.hue);
        banktest::writeDeck(b.path, 5, b.hue);
        const QString cDeck = user("c.src.ppt");
        banktest::writeDeck(cDeck, 5, 240);
        DocumentState cState;
        allocateModel(cState);
        c = {user("c.kvp"), 240};
        ASSERT_EQ(encodePresentation(cState, cDeck, c.path), 0);
        ASSERT_TRUE(QFile::remove(cDeck));

        order = {{&a, 1}, {&a, 2}, {&c, 3}, {&b, 1}, {&b, 2}, {&a, 5},
                 {&c, 1}, {&c, 2}, {&b, 5}, {&a, 3}, {&c, 5}, {&b, 4}};
        const auto show = engine.add();
        ASSERT_TRUE(show.ok());
        session->setPresentation(*show);
        ensureSlideCapacity(document.show, 12);
        document.show.pane.count = 12;
        for (int i = 1; i <= 12; ++i) {
            SlideRecord& r = document.show.slides[std::size_t(i)];
            r.sourcePath = order[std::size_t(i - 1)].first->path;
            r.slideIndex = order[std::size_t(i - 1)].second;
            r.ownerName = r.ownerUserPassword = r.ownerAdminPassword = r.ownerText = kBlank;
            r.slideFlag = "1";
        }
        appendGroup(document.show, 4, 6);
        document.show.introCount = 2;
        document.show.endingCount = 11;
        session->thumbnails().assign(13, QImage());
    }

    ShowRebuilder::Result rebuildNow() {
        ShowRebuilder::Result result;
        rebuildOnAFreshEngine(result);
        return result;
    }

    // Slide i of the show shows the slide it was taken from.
    void expectSlides(const std::vector<std::pair<Source*, int>>& expected) {
        ASSERT_EQ(document.show.pane.count, int(expected.size()));
        ASSERT_EQ(engine.slideCount(show()).valueOr(-1), int(expected.size()));
        for (int i = 1; i <= int(expected.size()); ++i) {
            const auto& [source, index] = expected[std::size_t(i - 1)];
            const SlideRecord& r = document.show.slides[std::size_t(i)];
            EXPECT_EQ(r.sourcePath, source->path) << "slide " << i;
            EXPECT_EQ(r.slideIndex, index) << "slide " << i;
            EXPECT_EQ(r.thumbnailPath, app(QStringLiteral("thumbnails/custom/thumbnail%1.jpg").arg(i)));
            const QImage& picture = session->thumbnails()[std::size_t(i)];
            ASSERT_EQ(picture.size(), QSize(32, 24)) << "slide " << i;
            EXPECT_LT(banktest::colourDistance(banktest::averageColour(picture),
                                               banktest::slideColour(source->hue, index)),
                      30)
                << "slide " << i;
        }
    }

    Source a, b, c;
    std::vector<std::pair<Source*, int>> order;
};

}  // namespace

TEST_F(RebuildTest, TwelveSlidesFromThreeSourcesComeBackInOrderWithTheirGroups) {
    makeMixedShow();
    const ShowRebuilder::Result result = rebuildNow();
    EXPECT_FALSE(result.lost);
    EXPECT_EQ(result.rebuilt, 12);
    EXPECT_TRUE(result.leftOut.empty());
    expectSlides(order);
    EXPECT_EQ(document.show.groups[1], (GroupRecord{4, 6, document.show.groups[1].colour}));
    EXPECT_EQ(document.show.introCount, 2);
    EXPECT_EQ(document.show.endingCount, 11);
    EXPECT_EQ(ShowRebuilder::report(result).title, "CUSTOM PRESENTATION REBUILT");
    // Only the new show is left open: the sources and the scratch copy went.
    EXPECT_EQ(engine.presentations().size(), 1u);
    EXPECT_FALSE(QFile::exists(app("temp/tmprebuild.bmp")));
}

TEST_F(RebuildTest, AMissingSourceIsNamedAndTheRestStaysConsistent) {
    makeMixedShow();
    ASSERT_TRUE(QFile::remove(b.path));
    const ShowRebuilder::Result result = rebuildNow();
    EXPECT_EQ(result.leftOut, (std::vector<int>{4, 5, 9, 12}));
    EXPECT_EQ(result.rebuilt, 8);
    expectSlides({{&a, 1}, {&a, 2}, {&c, 3}, {&a, 5}, {&c, 1}, {&c, 2}, {&a, 3}, {&c, 5}});
    // Group 4..6 kept only its sixth slide, now slide 4; the ending slide 11 is now 8.
    EXPECT_EQ(document.show.groups[1].firstSlide, 4);
    EXPECT_EQ(document.show.groups[1].lastSlide, 4);
    EXPECT_EQ(document.show.introCount, 2);
    EXPECT_EQ(document.show.endingCount, 8);
    EXPECT_EQ(document.presentationHeader.endingCount, 8);
    const ShowRebuilder::Report report = ShowRebuilder::report(result);
    EXPECT_EQ(report.title, "CUSTOM PRESENTATION PARTIALLY REBUILT");
    EXPECT_TRUE(report.text.contains("Slides not rebuilt: 4, 5, 9, 12\r\r"));
}

// Records as the bank fills them: the slide's name and notes and its file's time.
TEST_F(RebuildTest, ASourceWrittenSinceGivesOnlyTheSlidesItStillHoldsAndNeverAnotherInTheirPlace) {
    makeMixedShow();
    for (int i = 1; i <= 12; ++i) {
        SlideRecord& r = document.show.slides[std::size_t(i)];
        if (r.sourcePath != a.path) continue;
        tvtest::FakeOfficeEngine reader;
        ASSERT_TRUE(reader.start().ok());
        const auto deck = reader.open(a.path);
        ASSERT_TRUE(deck.ok());
        r.slideName = reader.slideName(*deck, r.slideIndex).valueOr("");
        r.notes = reader.notesText(*deck, r.slideIndex).valueOr("");
        const std::optional<FileStamp> stamp = getFileTimeLocal(a.path);
        ASSERT_TRUE(stamp);
        r.sourceTimeHigh = stamp->high;
        r.sourceTimeLow = stamp->low;
    }
    // Deck a's slide 2 deleted and the deck saved: its slides 3 to 5 are now at 2 to 4. Show
    // slides 2 (a2), 6 (a5) and 10 (a3) are no longer where their records say; slide 1 (a1) is.
    {
        tvtest::FakeOfficeEngine other;
        ASSERT_TRUE(other.start().ok());
        const auto deck = other.open(a.path);
        ASSERT_TRUE(deck.ok());
        ASSERT_TRUE(other.deleteSlide(*deck, 2).ok());
        ASSERT_TRUE(other.save(*deck).ok());
    }
    const ShowRebuilder::Result result = rebuildNow();
    EXPECT_EQ(result.leftOut, (std::vector<int>{2, 6, 10}));
    EXPECT_EQ(result.missing, (std::vector<ShowRebuilder::Missing>{{2, a.path, ShowRebuilder::Why::NotThere},
                                                                   {6, a.path, ShowRebuilder::Why::NotThere},
                                                                   {10, a.path, ShowRebuilder::Why::NotThere}}));
    expectSlides({{&a, 1}, {&c, 3}, {&b, 1}, {&b, 2}, {&c, 1}, {&c, 2}, {&b, 5}, {&c, 5}, {&b, 4}});
    const ShowRebuilder::Report report = ShowRebuilder::report(result);
    EXPECT_EQ(report.title, "CUSTOM PRESENTATION PARTIALLY REBUILT");
    EXPECT_TRUE(report.text.contains("Slides not rebuilt: 2, 6, 10\r\rSlides 2, 6, 10: " +
                                     QDir::toNativeSeparators(a.path) + " no longer holds them\r\r"
                                     "They were left out: the show holds the other 9 slides, in their order, and no "
                                     "other slide was put in their places."))
        << report.text.toStdString();

    // A source whose slides cannot be read is not said to have lost them: it cannot be opened.
    // The read fails once, for the run of show slides 1 and 2; slides 6 and 10 open the deck
    // again and are judged by what it holds.
    makeMixedShow();
    for (int i = 1; i <= 12; ++i) {
        SlideRecord& r = document.show.slides[std::size_t(i)];
        if (r.sourcePath == a.path) r.slideName = QStringLiteral("Slide %1").arg(r.slideIndex);
    }
    engine.failNext(QStringLiteral("slideNamesAndNotes"));
    const ShowRebuilder::Result unread = rebuildNow();
    ASSERT_GE(unread.missing.size(), 2u);
    EXPECT_EQ(unread.missing[0], (ShowRebuilder::Missing{1, a.path, ShowRebuilder::Why::CannotOpen}));
    EXPECT_EQ(unread.missing[1], (ShowRebuilder::Missing{2, a.path, ShowRebuilder::Why::CannotOpen}));
    for (std::size_t k = 2; k < unread.missing.size(); ++k)
        EXPECT_EQ(unread.missing[k].why, ShowRebuilder::Why::NotThere) << "slide " << unread.missing[k].slide;

    // Its file's time alone says a source was not written since: the index is taken as it is.
    makeMixedShow();
    for (int i = 1; i <= 12; ++i) {
        SlideRecord& r = document.show.slides[std::size_t(i)];
        r.slideName = "a name no deck has";
        const std::optional<FileStamp> stamp = getFileTimeLocal(r.sourcePath);
        ASSERT_TRUE(stamp);
        r.sourceTimeHigh = stamp->high;
        r.sourceTimeLow = stamp->low;
    }
    const ShowRebuilder::Result trusted = rebuildNow();
    EXPECT_TRUE(trusted.leftOut.empty());
    expectSlides(order);
}

TEST_F(RebuildTest, AMissingSourceIsSaidWithItsSlides) {
    makeMixedShow();
    ASSERT_TRUE(QFile::remove(b.path));
    const ShowRebuilder::Report report = ShowRebuilder::report(rebuildNow());
    EXPECT_TRUE(report.text.endsWith("Slides 4, 5, 9, 12: " + QDir::toNativeSeparators(b.path) +
                                     " is missing or cannot be opened\r\rThey were left out: the show holds the "
                                     "other 8 slides, in their order, and no other slide was put in their places."))
        << report.text.toStdString();
}

TEST_F(RebuildTest, NothingToHaveLeavesAnEmptyShow) {
    makeMixedShow();
    for (const Source* s : {&a, &b, &c}) ASSERT_TRUE(QFile::remove(s->path));
    const ShowRebuilder::Result result = rebuildNow();
    EXPECT_EQ(result.rebuilt, 0);
    EXPECT_EQ(document.show.pane.count, 0);
    EXPECT_EQ(document.show.groups[1].firstSlide, 0);
    EXPECT_EQ(ShowRebuilder::report(result).title, "CUSTOM PRESENTATION NOT REBUILT");
    EXPECT_TRUE(ShowRebuilder::report(result).critical);
}

// The first message after a loss names the office program that closed, and with slides in the
// show asks one question that says what each answer does; a save cut short says it saved nothing.
TEST(LostEngineMessage, NamesTheOfficeAndSaysWhatEachAnswerDoes) {
    const ShowRebuilder::Report empty = ShowRebuilder::lostMessage(0, false);
    EXPECT_EQ(empty.title, "LOST CONNECTION WITH LIBREOFFICE IMPRESS");
    EXPECT_EQ(empty.text, "Lost connection with LibreOffice Impress. This could be because it has been closed down.\r\r"
                          "Click 'OK' to re-open LibreOffice Impress.");
    const QString question = "Would you like to attempt to recover your custom presentation?\r\r"
                             "Yes rebuilds it from the presentations its slides were taken from; No clears the show.";
    const ShowRebuilder::Report lost = ShowRebuilder::lostMessage(3, false);
    EXPECT_EQ(lost.title, "CUSTOM PRESENTATION FAILED");
    EXPECT_EQ(lost.text, "Lost connection with your custom presentation.\rThis could be because LibreOffice Impress "
                         "has been closed down.\r\r" + question);
    const ShowRebuilder::Report saving = ShowRebuilder::lostMessage(3, true);
    EXPECT_EQ(saving.title, "CUSTOM PRESENTATION FAILED");
    EXPECT_EQ(saving.text, "Your presentation was not saved: LibreOffice Impress stopped while saving it, and no file "
                           "was changed.\r\r" + question);
    for (const auto& m : {empty, lost, saving}) {
        EXPECT_TRUE(m.critical);
        EXPECT_FALSE(m.text.contains("Powerpoint", Qt::CaseInsensitive)) << m.text.toStdString();
    }
}
