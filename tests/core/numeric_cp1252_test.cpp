/*
 * Checks the numeric helpers and the CP-1252 text conversion. intFloor and roundHalfEven must give
 * floor and half-to-even rounding for any double, while clampToInt and floorToInt saturate into
 * int range, with NaN going to zero. val must read only the number at the start of a text. The
 * CP-1252 test round-trips bytes 1 to 255 and expects characters outside the code page to be
 * refused.
 */
#include "core/cp1252.h"
#include "core/numeric.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>

namespace {

TEST(Numeric, IntIsFloorAndRoundingIsHalfToEven) {
    struct Case { double x; std::int64_t floor, rounded; };
    const Case cases[] = {
        {2.5, 2, 2}, {3.5, 3, 4}, {-2.5, -3, -2}, {-0.5, -1, 0}, {0.49, 0, 0}, {1.51, 1, 2}, {-7.0, -7, -7},
    };
    // At -2.5 the floor drops to -3 while the tie rounds to the even -2; the tie at 3.5 rounds up
    // to the even 4.
    for (const Case& c : cases) {
        EXPECT_EQ(tv::intFloor(c.x), c.floor) << c.x;
        EXPECT_EQ(tv::roundHalfEven(c.x), c.rounded) << c.x;
    }
}

TEST(Numeric, ConversionsToIntegersHoldToTheirRange) {
    // Values from files and screens can be anything; no conversion may leave its range.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    constexpr std::int64_t top = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t bottom = std::numeric_limits<std::int64_t>::min();
    struct Case { double x; std::int64_t floor, rounded; int asInt, floorInt; };
    // 2147483647.4 rounds to exactly INT_MAX; 6.6e10 fits in 64 bits yet saturates as an int.
    const Case cases[] = {
        {nan, 0, 0, 0, 0},
        {inf, top, top, INT_MAX, INT_MAX},
        {-inf, bottom, bottom, INT_MIN, INT_MIN},
        {1e300, top, top, INT_MAX, INT_MAX},
        {-1e300, bottom, bottom, INT_MIN, INT_MIN},
        {6.6e10, 66000000000, 66000000000, INT_MAX, INT_MAX},  // 1e9 twips in pixels... and more
        {2147483647.4, 2147483647, 2147483647, INT_MAX, INT_MAX},
        {-2.5, -3, -2, -2, -3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tv::intFloor(c.x), c.floor) << c.x;
        EXPECT_EQ(tv::roundHalfEven(c.x), c.rounded) << c.x;
        EXPECT_EQ(tv::clampToInt(c.x), c.asInt) << c.x;
        EXPECT_EQ(tv::floorToInt(c.x), c.floorInt) << c.x;
    }
}

TEST(Numeric, ValReadsTheNumberAtTheStart) {
    struct Case { const char* text; double value; };
    // Reading stops where a number cannot go on: "1,2" gives 1, "3e" drops the bare exponent mark,
    // and "- 4" passes over the blank after the sign.
    const Case cases[] = {
        {"12", 12}, {"  2.5", 2.5}, {"-1", -1}, {"1,2", 1}, {"abc", 0}, {"", 0}, {".5x", 0.5},
        {"3e2", 300}, {"3e", 3}, {"- 4", -4}, {"+", 0},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(tv::val(c.text), c.value) << c.text;
}

TEST(Cp1252, RoundTripsEveryDefinedByteAndRefusesOtherCharacters) {
    QByteArray all;
    // Byte 0 is left out, so index b - 1 of the decoded text holds byte b, as the checks below
    // rely on.
    for (int b = 1; b < 256; ++b) all.append(static_cast<char>(b));
    const QString text = tv::fromCp1252(all);
    ASSERT_EQ(text.size(), 255);
    EXPECT_EQ(text[0x80 - 1], QChar(0x20AC));  // the euro sign
    EXPECT_EQ(text[0xE9 - 1], QChar(0xE9));    // é
    EXPECT_EQ(tv::toCp1252(text), all);

    EXPECT_FALSE(tv::fitsCp1252(QString::fromUtf8("日本")));
    // A character outside the code page gives an empty optional, not a lossy conversion.
    EXPECT_FALSE(tv::toCp1252(QString::fromUtf8("a\u0100")).has_value());
    EXPECT_TRUE(tv::fitsCp1252(QString::fromUtf8("Café €5")));
}

}  // namespace
