// The decisions of saving and opening that need no window and no engine.
#include "doc_support.h"
#include "document/saverules.h"

#include <gtest/gtest.h>

using namespace tv;

// Each case checks both name tests on one path. Letter case never matters. Only a final ".ppt" or
// ".kvp" counts, so ".pptx" and a bare "ppt" with no dot are neither, "talk.ppt.kvp" is only a KVP
// name, and the empty string is neither.
TEST(SaveRules, PlainPresentationNameInAnyLetterCase) {
    struct Case { const char* name; bool ppt; bool kvp; };
    const Case cases[] = {
        {"/d/talk.ppt", true, false}, {"/d/TALK.PPT", true, false}, {"/d/talk.pPt", true, false},
        {"/d/talk.pptx", false, false}, {"/d/ppt", false, false},    {"/d/talk.kvp", false, true},
        {"/d/TALK.KVP", false, true},   {"/d/talk.ppt.kvp", false, true}, {"", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isPptName(c.name), c.ppt) << c.name;
        EXPECT_EQ(isKvpName(c.name), c.kvp) << c.name;
    }
}

// The cases pin the rounding at exact halves to the even kilobyte. 512 bytes (0.5K) gives 0, 1536
// (1.5K) gives 2, 2560 (2.5K) gives 2 and 3584 (3.5K) gives 4. One byte past a half, as in 513 or
// 2561, rounds up.
TEST(SaveRules, MediaKilobytesRoundHalvesToEven) {
    struct Case { qint64 bytes; qint64 kb; };
    const Case cases[] = {
        {0, 0},       {511, 0},     {512, 0},    {513, 1},    {1024, 1},   {1535, 1},
        {1536, 2},    {2560, 2},    {2561, 3},   {3584, 4},
        // Totals beyond 32 bits are counted, not wrapped or dropped.
        {qint64(5) * 1024 * 1024 * 1024, qint64(5) * 1024 * 1024},
        {qint64(3) * 1024 * 1024 * 1024 + 512, qint64(3) * 1024 * 1024},
    };
    // The byte count goes into the failure message so a failing case can be told apart.
    for (const Case& c : cases) EXPECT_EQ(mediaKilobytes(c.bytes), c.kb) << c.bytes;
}

// LowSpace is chosen only when freeKB is non-zero and below totalKB. With 100K needed, 99 free
// asks about low space and 100 free does not. A free space of 0 is taken as unknown and always
// gives the copy question.
TEST(SaveRules, LowSpaceQuestionOnlyWhenTheFreeSpaceIsKnownAndTooSmall) {
    struct Case { qint64 totalKB, freeKB; MediaQuestion q; };
    const Case cases[] = {
        {100, 0, MediaQuestion::Copy},       // unknown free space: always the copy question
        {0, 0, MediaQuestion::Copy},
        {100, 50, MediaQuestion::LowSpace},
        {100, 99, MediaQuestion::LowSpace},
        {100, 100, MediaQuestion::Copy},
        {100, 5000, MediaQuestion::Copy},
    };
    for (const Case& c : cases) EXPECT_EQ(mediaQuestion(c.totalKB, c.freeKB), c.q) << c.totalKB << " " << c.freeKB;
    // The texts are checked only by prefix or fragment; the third argument of lowSpaceQuestionText
    // is the name that appears where the linked files are mentioned.
    EXPECT_TRUE(copyQuestionText(0).startsWith("This presentation contains approx 0K of linked media"));
    EXPECT_TRUE(lowSpaceQuestionText(300, 20, "Tessavue").contains("However you only have 20K of disk space"));
    EXPECT_TRUE(lowSpaceQuestionText(300, 20, "Tessavue").contains("linked to the files in Tessavue."));
}

// The combined PPT-and-KVP filter is offered only for a custom save of a show with no group, no
// locked slide, no second owner, and a name that is empty, "blank" or all spaces. Any one of these
// changes gives the KVP filter alone. A save that is not custom gives the PPT filter alone, even
// with a group.
TEST(SaveRules, CombinedFilterOnlyForOneOwnersShowWithoutGroupsOrName) {
    const QString combined = "Powerpoint Presentation (*.ppt)|*.ppt|Tessavue Presentation (*.kvp)|*.kvp";
    const QString kvpOnly = "KV Presentation (*.kvp)|*.kvp";
    const QString pptOnly = "Powerpoint Presentation (*.ppt)|*.ppt";
    struct Case {
        const char* what;
        // The change is applied to a fresh three-slide state before the filter list is asked for.
        std::function<void(DocumentState&)> change;
        bool customSave;
        QString filters;
    };
    const std::vector<Case> cases = {
        {"plain show", [](DocumentState&) {}, true, combined},
        {"name \"blank\"", [](DocumentState& s) { s.presentationHeader.name = "blank"; }, true, combined},
        {"name of spaces", [](DocumentState& s) { s.presentationHeader.name = QString(40, ' '); }, true, combined},
        {"a group", [](DocumentState& s) { appendGroup(s.show, 1, 2); }, true, kvpOnly},
        {"a creator's name", [](DocumentState& s) { s.presentationHeader.name = "Ann"; }, true, kvpOnly},
        {"a locked slide", [](DocumentState& s) { s.show.slides[2].slideFlag = "0"; }, true, kvpOnly},
        {"two owners",
         [](DocumentState& s) {
             s.show.slides[1].ownerName = "Ann";
             s.show.slides[2].ownerName = "Bob";
         },
         true, kvpOnly},
        {"export", [](DocumentState& s) { appendGroup(s.show, 1, 2); }, false, pptOnly},
    };
    for (const Case& c : cases) {
        // A new state for each case keeps one case's change out of the next.
        DocumentState s = doctest::makeState(3);
        c.change(s);
        EXPECT_EQ(saveFilterList(c.customSave, s), c.filters) << c.what;
    }
}

// A plain PPT name saves in place unless groups or a locked slide force a new name. A working copy
// whose remembered name is a KVP file is written as the custom file, whatever its groups and
// locks. No remembered name means Save As.
TEST(SaveRules, QuickSaveRoads) {
    struct Case {
        const char* what;
        QString fullName, customFileName;
        int groups;
        bool locked;
        QuickSaveRoad road;
    };
    const Case cases[] = {
        {"plain file", "/d/talk.ppt", "/d/talk.ppt", 0, false, QuickSaveRoad::SaveInPlace},
        {"plain file, upper case", "/d/TALK.PPT", "/d/TALK.PPT", 0, false, QuickSaveRoad::SaveInPlace},
        {"plain file with a group", "/d/talk.ppt", "/d/talk.ppt", 1, false, QuickSaveRoad::FileChangeGroups},
        {"plain file, locked slide", "/d/talk.ppt", "/d/talk.ppt", 0, true, QuickSaveRoad::FileChangeSecurity},
        {"custom file", "/app/temp/tmpa7.bmp", "/d/show.kvp", 2, true, QuickSaveRoad::WriteCustomFile},
        {"never saved", "Presentation1", "", 0, false, QuickSaveRoad::SaveAs},
        // A working copy whose remembered name is a plain file is never written as a custom file.
        {"working copy, plain name", "/app/temp/tmpa7.bmp", "/d/talk.ppt", 0, false, QuickSaveRoad::SaveAs},
    };
    for (const Case& c : cases) {
        DocumentState s = doctest::makeState(3);
        // Each appended group covers slide 1 only; here only the number of groups matters.
        for (int g = 0; g < c.groups; ++g) appendGroup(s.show, 1, 1);
        // A slideFlag of "0" is what marks slide 1 as locked in these cases.
        if (c.locked) s.show.slides[1].slideFlag = "0";
        EXPECT_EQ(quickSaveRoad(c.fullName, c.customFileName, s), c.road) << c.what;
    }
    // The two texts differ only in the reason given; "\r\r" puts a blank line before the last
    // sentence.
    EXPECT_EQ(fileChangeText(true),
              "You need to save your presentation with a new name as it now contains groups which cannot be saved "
              "into a PPT file.\r\rClick OK to continue saving...");
    EXPECT_EQ(fileChangeText(false),
              "You need to save your presentation with a new name as it now has security settings which cannot be "
              "saved into a PPT file.\r\rClick OK to continue saving...");
}

// Dates are eight digits, day, month and year, so "15032004" is 15 March 2004. Both boundary days
// count as inside, and the day before the start or after the end is outside. A start date that
// cannot be read, empty dates, or a block of 0 always give true.
TEST(SaveRules, OpenedFileLifetimeCountsItsBoundaryDaysInside) {
    struct Case { qint32 block; const char* start; const char* end; QDate today; bool inside; };
    const Case cases[] = {
        {900, "01012004", "31122004", QDate(2004, 1, 1), true},
        {900, "01012004", "31122004", QDate(2004, 12, 31), true},
        {900, "01012004", "31122004", QDate(2004, 6, 15), true},
        {900, "01012004", "31122004", QDate(2003, 12, 31), false},
        {900, "01012004", "31122004", QDate(2005, 1, 1), false},
        {900, "15032004", "20032004", QDate(2004, 3, 14), false},
        {900, "15032004", "20032004", QDate(2004, 3, 21), false},
        // Not judged: no usable start date, or a file without a record block.
        {900, "0101200", "31122004", QDate(2010, 1, 1), true},
        {900, "", "", QDate(2010, 1, 1), true},
        {0, "01012004", "31122004", QDate(2010, 1, 1), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(openLifetimeInside(c.block, c.start, c.end, c.today), c.inside)
            << c.start << "-" << c.end << " on " << c.today.toString(Qt::ISODate).toStdString();
}

// The question is withheld only when the admin password holds more than spaces and at least one
// slide is locked; an admin entry of 20 spaces counts as none.
TEST(SaveRules, PasswordQuestionOrDialogAtOnce) {
    DocumentState s = doctest::makeState(2);
    EXPECT_TRUE(offersPasswordQuestion(s));
    s.presentationHeader.adminPassword = "NaDa";
    EXPECT_TRUE(offersPasswordQuestion(s));  // one owner's show
    s.show.slides[1].slideFlag = "0";
    EXPECT_FALSE(offersPasswordQuestion(s));  // an admin entry and a locked slide: the dialog at once
    s.presentationHeader.adminPassword = QString(20, ' ');
    EXPECT_TRUE(offersPasswordQuestion(s));
}

// After the reset the header equals a default PresentationHeader, there are no groups, group 1 is
// empty, and the intro and ending counts are 0, while the slide count stays 4.
TEST(SaveRules, ResetShowDocumentClearsHeaderGroupsMarkersLifetimeAndLocks) {
    DocumentState s = doctest::makeState(4);
    s.presentationHeader.name = "Ann";
    s.presentationHeader.userPassword = "u";
    s.presentationHeader.adminPassword = "a";
    s.presentationHeader.startDate = "01012004";
    s.presentationHeader.endDate = "31122004";
    s.presentationHeader.userLock = s.presentationHeader.printLock = s.presentationHeader.removeWhenExpired = true;
    s.presentationHeader.introCount = 1;
    s.presentationHeader.endingCount = 4;
    appendGroup(s.show, 2, 3);
    s.show.introCount = 1;
    s.show.endingCount = 4;
    resetShowDocument(s);
    EXPECT_EQ(s.presentationHeader, PresentationHeader{});
    EXPECT_EQ(s.show.groupCount, 0);
    EXPECT_TRUE(s.show.groups[1].isEmpty());
    EXPECT_EQ(s.show.introCount, 0);
    EXPECT_EQ(s.show.endingCount, 0);
    EXPECT_EQ(s.show.pane.count, 4);  // the slides are the caller's
}
