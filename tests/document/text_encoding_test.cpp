#include "core/cp1252.h"
#include "document/text_encoding.h"

#include <gtest/gtest.h>

#include <random>

using namespace tv;

namespace {

// The permutation exactly as written: adjacent swaps, j = 1..L, i = j..L.
QString swapsForward(QString s) {
    const int l = static_cast<int>(s.size());
    for (int j = 1; j <= l; ++j)
        for (int i = j; i <= l; ++i)
            if (i + 1 <= l) std::swap(s[i - 1], s[i]);
    return s;
}

// And its inverse as written: j = L down to 1, i = L down to j.
QString swapsInverse(QString s) {
    const int l = static_cast<int>(s.size());
    for (int j = l; j >= 1; --j)
        for (int i = l; i >= j; --i)
            if (i + 1 <= l) std::swap(s[i - 1], s[i]);
    return s;
}

QString randomText(std::mt19937& rng, int length) {
    std::uniform_int_distribution<int> code(32, 255);
    QString s;
    for (int i = 0; i < length; ++i) s += cp1252ToUnicode(static_cast<unsigned char>(code(rng)));
    return s;
}

}  // namespace

TEST(Permutation, MovesEachCharacterToTheEndInTurn) {
    EXPECT_EQ(permuteForward("123456"), "246315");
    EXPECT_EQ(permuteInverse("246315"), "123456");
    EXPECT_EQ(permuteForward(""), "");
    EXPECT_EQ(permuteForward("7"), "7");
}

TEST(Permutation, AgreesWithTheSwapLoopsAtEveryFieldLength) {
    std::mt19937 rng(7);
    for (int length : {0, 1, 2, 3, 4, 5, 19, 20, 39, 40, 41, 255, 512, 513}) {
        const QString text = randomText(rng, length);
        SCOPED_TRACE(length);
        EXPECT_EQ(permuteForward(text), swapsForward(text));
        EXPECT_EQ(permuteInverse(text), swapsInverse(text));
        EXPECT_EQ(permuteInverse(permuteForward(text)), text);
    }
}

TEST(HeaderTextEncoding, EncodesTheFirstHalfAsPermutedHexDigits) {
    struct Case { QString text; QString encoded; };
    const Case cases[] = {
        {"abcd", "1266"},
        {"blank", "2C66"},                  // odd length: "bl" is kept
        {"", ""},
        {"a", ""},                          // Int(1/2) = 0 characters kept
        {QString("\t\t"), "9"},             // a code below 16 gives one digit
        {QString(QChar(0)) + "x", "0"},     // code 0 gives "0"
        {"    ", permuteForward("2020")},   // spaces stay spaces after a round trip
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(encodeString(c.text), c.encoded);
    }
}

TEST(HeaderTextEncoding, DecodesPairsWithItsOwnDigitRules) {
    struct Case { QString encoded; QString decoded; };
    const Case cases[] = {
        {"1266", "ab"},
        {"", ""},
        {permuteForward("414"), "AD"},      // a last single digit serves as both digits
        {permuteForward("6a"), "`"},        // lower-case letters read as 0: 0x60
        {permuteForward("6G"), "`"},        // so does anything that is not a digit
        {permuteForward("0041"), "XA"},     // code 0 becomes "X"
        {permuteForward("80"), QString(QChar(0x20AC))},  // 0x80 is the euro sign in Windows-1252
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.encoded.toStdString());
        EXPECT_EQ(decodeString(c.encoded), c.decoded);
    }
}

TEST(HeaderTextEncoding, FixedFieldsComeBackWithTheirPadding) {
    // A full-width field holds the first W/2 characters of its text, trailing spaces included.
    const QString name = fixedWidth("Ann", 40);
    EXPECT_EQ(decodeString(encodeString(name)), "Ann" + QString(17, ' '));
    EXPECT_EQ(decodeString(encodeString(fixedWidth("Zoë & Jörg €5", 40))), fixedWidth("Zoë & Jörg €5", 20));
    // A field of spaces or "0"s (written without the encoding) decodes to W/2 "X"s.
    EXPECT_EQ(decodeString(QString(40, ' ')), QString(20, 'X'));
    EXPECT_EQ(decodeString(QString(20, '0')), QString(10, 'X'));
    // A short text padded after encoding does not come back.
    EXPECT_NE(decodeString(fixedWidth(encodeString("blank"), 40)).left(5), "blank");
    // A code below 16 puts the pairs after it out of step.
    EXPECT_NE(decodeString(encodeString(QString("\x01" "Abcd"))), QString("\x01" "Ab"));
}

TEST(HeaderTextEncoding, RandomWesternTextsRoundTripAtFieldWidths) {
    std::mt19937 rng(11);
    for (int width : {20, 40, 512}) {
        for (int round = 0; round < 20; ++round) {
            const QString text = randomText(rng, width);
            ASSERT_EQ(decodeString(encodeString(text)), text.left(width / 2));
        }
    }
}

TEST(FixedWidth, PadsOrCuts) {
    EXPECT_EQ(fixedWidth("abc", 5), "abc  ");
    EXPECT_EQ(fixedWidth("abcdef", 4), "abcd");
    EXPECT_EQ(fixedWidth("", 3), "   ");
}
