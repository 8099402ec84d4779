// The capture windows' rules: the address box, the progress bar, where a capture goes and what
// its pictures are called.
#include "library/capturerules.h"
#include "library/librarytree.h"
#include "library_fixture.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace tv::capture {
namespace {

// An address of fewer than three characters is ignored. With three or more, a colon as the second
// character is taken as a local drive path and refused, so "c:" is ignored while "c:\\" and "a::"
// are invalid. ":ab" is accepted because only the second character is checked.
TEST(CaptureRules, AddressCheck) {
    struct Case {
        const char* text;
        AddressCheck expected;
    } cases[] = {
        {"", AddressCheck::Ignore},
        {"ab", AddressCheck::Ignore},
        {"c:", AddressCheck::Ignore},         // too short before it is a local path
        {"c:\\", AddressCheck::Invalid},
        {"C:/pages/a.htm", AddressCheck::Invalid},
        {"d:x", AddressCheck::Invalid},
        {"abc", AddressCheck::Accept},
        {"http://127.0.0.1:8080/a.htm", AddressCheck::Accept},
        {"https://example.org", AddressCheck::Accept},
        {":ab", AddressCheck::Accept},        // the second character decides, not the first
        {"a::", AddressCheck::Invalid},
    };
    // The case text is converted with fromUtf8 before the check.
    for (const Case& c : cases) EXPECT_EQ(checkAddress(QString::fromUtf8(c.text)), c.expected) << c.text;
    // The refusal message ends with the example address after "eg. ".
    EXPECT_EQ(invalidAddressText("http://home/"),
              "Sorry, you may only enter an Internet URL for the browser. eg. http://home/");
}

// The result is 0 when the maximum or the progress is zero or negative, and it is capped at 100
// (250 of 100 gives 100). The division truncates: 2/3 gives 66 and 1/1000 gives 0. The cases at
// the 32-bit maximum need the multiplication by 100 not to wrap; 1073741823 of 2147483647 lies
// just under half and gives 49.
TEST(CaptureRules, ProgressPercent) {
    struct Case {
        qint32 progress, maximum;
        int percent;
    } cases[] = {
        {0, 100, 0},      {-1, 100, 0},     {50, 0, 0},   {50, -1, 0},    {1, 3, 33},
        {2, 3, 66},       {100, 100, 100},  {250, 100, 100},              {1, 1000, 0},
        {2147483647, 2147483647, 100},      {2147483647, 1, 100},         {1073741823, 2147483647, 49},
    };
    for (const Case& c : cases)
        EXPECT_EQ(progressPercent(c.progress, c.maximum), c.percent) << c.progress << "/" << c.maximum;
}

// ".kv3" is added unless the name already ends in ".kv3" in any letter case. "kv3" without a dot,
// ".kv3x" and another extension such as ".2" all get it appended.
TEST(CaptureRules, CaptureExtension) {
    struct Case {
        const char* name;
        const char* expected;
    } cases[] = {
        {"Talks", "Talks.kv3"},
        {"Talks.kv3", "Talks.kv3"},
        {"Talks.KV3", "Talks.KV3"},
        {"Talks.Kv3", "Talks.Kv3"},
        {"Talks.kv3x", "Talks.kv3x.kv3"},
        {"kv3", "kv3.kv3"},
        {"v1.2", "v1.2.kv3"},
    };
    for (const Case& c : cases) EXPECT_EQ(withCaptureExtension(c.name), c.expected) << c.name;
}

// A question is asked only when no name was chosen and the selection is not a capture
// presentation. For a folder the target is folder/name.kv3. For an item of another kind the target
// goes into that item's folder. A refused name gives an empty target and no question.
TEST(CaptureRules, TargetAndDestinationQuestion) {
    const CaptureSelection folder{"/lib/Web Slides", kTreeImageOpenFolder};
    const CaptureSelection closed{"/lib/Web Slides", kTreeImageClosedFolder};
    const CaptureSelection capture{"/lib/Web Slides/trip.kv3", kTreeImageWeb};
    const CaptureSelection deck{"/lib/Decks/talk.ppt", kTreeImagePpt};
    // 252 characters plus ".kv3" make a name of 256 characters.
    const std::string longName(252, 'n');  // with the extension, longer than a file name may be
    struct Case {
        CaptureSelection selection;
        const char* chosen;
        bool asks;
        const char* target;
    } cases[] = {
        {folder, "", true, ""},
        {folder, "news", false, "/lib/Web Slides/news.kv3"},
        {closed, "news.KV3", false, "/lib/Web Slides/news.KV3"},
        {capture, "", false, "/lib/Web Slides/trip.kv3"},
        // An item of another kind: the capture goes beside it, into a folder that exists.
        {deck, "", true, ""},
        {deck, "news", false, "/lib/Decks/news.kv3"},
        // Names that would leave the folder or name no file are refused.
        {folder, "../escape", false, ""},
        {folder, "a/b", false, ""},
        {folder, "a\\b", false, ""},
        {folder, "..", false, ""},
        {folder, ".", false, ""},
        // Names the destination dialogs refuse make no file here either.
        {folder, ".hidden", false, ""},
        {folder, ".hidden.kv3", false, ""},
        {folder, "   ", false, ""},
        {folder, ".kv3", false, ""},
        {folder, "a:b", false, ""},
        {folder, "tab\there", false, ""},
        {folder, longName.c_str(), false, ""},
        // A name the dialogs take, dots and all.
        {folder, "spring.talk", false, "/lib/Web Slides/spring.talk.kv3"},
        {{"", kTreeImageOpenFolder}, "news", false, ""},
    };
    // Both functions are checked on the same selection and name.
    for (const Case& c : cases) {
        EXPECT_EQ(needsDestination(c.selection, c.chosen), c.asks) << c.selection.path.toStdString() << " " << c.chosen;
        EXPECT_EQ(captureTarget(c.selection, c.chosen), c.target) << c.selection.path.toStdString() << " " << c.chosen;
    }
}

// A missing or empty folder starts at 1. After the pair web_1 and weblarge_1 exists the next
// number is 3, since the number follows the count of files in the folder rather than the count of
// pairs. Spreadsheet pairs use the excel_ and excellarge_ prefixes in the folder they are given.
TEST(CaptureRules, PicturesAreNumberedByTheFilesInTheFolder) {
    libtest::LibraryDir dir;
    dir.folder("html");
    const QString html = dir.at("html");
    EXPECT_EQ(nextPictureNumber(dir.at("missing")), 1);
    EXPECT_EQ(nextPictureNumber(html), 1);
    const CapturePictures first = webCapturePictures(html, 1);
    EXPECT_EQ(first.small, html + "/web_1.bmp");
    EXPECT_EQ(first.large, html + "/weblarge_1.bmp");
    dir.file("html/web_1.bmp");
    dir.file("html/weblarge_1.bmp");
    EXPECT_EQ(nextPictureNumber(html), 3);
    const CapturePictures sheet = spreadsheetCapturePictures("/app/office", 12);
    EXPECT_EQ(sheet.small, "/app/office/excel_12.bmp");
    EXPECT_EQ(sheet.large, "/app/office/excellarge_12.bmp");
}

// The workbook's own extension is replaced by ".ppx" in any letter case, or ".ppx" is added when
// the file has none. Dots in folder names and the leading dot of "/lib/.hidden" are not taken as
// extensions, and backslash paths are handled too.
TEST(CaptureRules, SpreadsheetCompanion) {
    struct Case {
        const char* workbook;
        const char* companion;
    } cases[] = {
        {"/lib/Excel Slides/sales.xls", "/lib/Excel Slides/sales.ppx"},
        {"/lib/Excel Slides/sales.XLS", "/lib/Excel Slides/sales.ppx"},
        {"/lib/v1.2/sales", "/lib/v1.2/sales.ppx"},   // a dot in a folder is no extension
        {"/lib/a.b/sales.2024.xls", "/lib/a.b/sales.2024.ppx"},
        {"/lib/.hidden", "/lib/.hidden.ppx"},
        {"C:\\lib\\sales.xls", "C:\\lib\\sales.ppx"},
    };
    for (const Case& c : cases) EXPECT_EQ(spreadsheetCompanion(c.workbook), c.companion) << c.workbook;
}

// The height is scaled to the small width with the page's proportions and truncated. 600 × 137 /
// 800 = 102.75 gives 102, and 461 × 137 / 784 ≈ 80.6 gives 80. A zero or negative dimension gives
// 0.
TEST(CaptureRules, SmallPictureKeepsTheBrowsersProportions) {
    EXPECT_EQ(smallPictureHeight(800, 600, 137), 102);
    EXPECT_EQ(smallPictureHeight(784, 461, 137), 80);
    EXPECT_EQ(smallPictureHeight(0, 600, 137), 0);
    EXPECT_EQ(smallPictureHeight(800, -5, 137), 0);
    // The error number is appended after " - " in the title.
    EXPECT_EQ(pageCaptureErrorTitle(75), "PAGE CAPTURED ERROR - 75");
}

}  // namespace
}  // namespace tv::capture
