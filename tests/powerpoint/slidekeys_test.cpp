/*
 * Checks the slide-key helpers. getSlideName recovers the file part of a key, and appendNumber
 * picks the next free numeric suffix for a file name. appendNumber is tested both on a plain list
 * of names and on the slide names of a presentation in a fake engine. The engine test adds the
 * slides, then names them, and finally forces a failure and a lost engine to check that each error
 * comes back as such.
 */
#include "powerpoint/slidekeys.h"
#include "support/fake_engine.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace {

TEST(SlideKeys, GetSlideName) {
    const std::pair<const char*, const char*> cases[] = {
        {"Budget.ppt_12", "Budget.ppt"}, {"a.ppt_b.ppt_3", "a.ppt"}, {"Budget.ppt_", "Budget.ppt"},
        {"Sales", "Sal"},                {"ab", "ab"},                {"", ""},
        {"Budget.ppt", "Bud"},  // no "_" after ".ppt": no marker
    };
    // A key containing ".ppt_" keeps everything up to the first ".ppt" before that marker; any
    // other key falls back to its first three characters, or fewer when it is shorter.
    for (const auto& [key, name] : cases) EXPECT_EQ(tv::getSlideName(key), name) << key;
}

TEST(SlideKeys, AppendNumberFindsTheNextFreeNumber) {
    struct Case {
        QStringList names;
        const char* fileName;
        const char* suffix;
    } cases[] = {
        {{"Budget.ppt_2", "Budget.ppt_7", "Slide3"}, "Budget.ppt", "_8"},
        {{"Budget.ppt_2", "Budget.ppt_7"}, "Sales.ppt", "_1"},
        {{}, "Budget.ppt", "_1"},
        {{"Budget.ppt_"}, "Budget.ppt", "_1"},        // nothing after the marker
        {{"budget.ppt_4"}, "Budget.ppt", "_1"},       // case counts
        {{"Budget.ppt_0"}, "Budget.ppt", "_1"},
        {{"Budget.ppt_1"}, "Budget.ppt", "_2"},
        {{"Budget.ppt_7.9"}, "Budget.ppt", "_8"},     // the whole part
        {{"Budget.ppt_x", "Budget.ppt_3"}, "Budget.ppt", "_4"},  // not a number: does not count
        {{"Budget.ppt_7abc"}, "Budget.ppt", "_1"},
        {{"Budget.ppt_12", "Budget.ppt_3"}, "Budget.ppt", "_13"},  // order does not matter
        {{"a.ppt_b.ppt_3"}, "a.ppt", "_1"},           // "b.ppt_3" is not a number
    };
    // The suffix is "_" plus one more than the largest whole-number part found after "<fileName>_"
    // in the names; when no name qualifies it is "_1".
    for (const Case& c : cases) EXPECT_EQ(tv::appendNumber(c.names, c.fileName), c.suffix) << c.fileName;
}

TEST(SlideKeys, AppendNumberOverAnOpenPresentation) {
    tvtest::FakeOfficeEngine engine;
    ASSERT_TRUE(engine.start().ok());
    const auto p = engine.add();
    ASSERT_TRUE(p.ok());
    const char* names[] = {"Budget.ppt_2", "Budget.ppt_9", "Other.ppt_40"};
    for (int i = 1; i <= 3; ++i) {
        ASSERT_TRUE(engine.addSlide(*p, i).ok());
        ASSERT_TRUE(engine.setSlideName(*p, i, names[i - 1]).ok());
    }
    const auto suffix = tv::appendNumber(engine, *p, "Budget.ppt");
    ASSERT_TRUE(suffix.ok());
    // Only the "Budget.ppt_" names count, so 9 is the highest and "Other.ppt_40" is ignored.
    EXPECT_EQ(*suffix, "_10");

    // A failing engine is reported, not taken for "no slides".
    engine.failNext("slideName");
    EXPECT_TRUE(tv::appendNumber(engine, *p, "Budget.ppt").failed());
    engine.loseEngine();
    EXPECT_TRUE(tv::appendNumber(engine, *p, "Budget.ppt").lost());
}

}  // namespace
