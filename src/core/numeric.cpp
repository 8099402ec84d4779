#include "core/numeric.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tv {

namespace {

// A whole number as a 64-bit integer, saturated at the ends of the range; not a number gives 0.
std::int64_t saturated(double whole) {
    constexpr double kLimit = 9223372036854775808.0;  // 2^63, exactly representable
    // NaN is the only value not equal to itself.
    if (!(whole == whole)) return 0;
    // 2^63 already overflows, so the test uses >=, while -2^63 is exactly the minimum and falls
    // through to the cast.
    if (whole >= kLimit) return std::numeric_limits<std::int64_t>::max();
    if (whole < -kLimit) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(whole);
}

}  // namespace

std::int64_t intFloor(double x) { return saturated(std::floor(x)); }

std::int64_t roundHalfEven(double x) {
    // nearbyint(2.5) gives 2 and nearbyint(3.5) gives 4.
    return saturated(std::nearbyint(x));  // the default rounding mode is to nearest, ties to even
}

int floorToInt(double x) {
    const std::int64_t v = intFloor(x);
    return int(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

int clampToInt(double x) {
    const std::int64_t v = roundHalfEven(x);
    return int(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

double val(const QString& text) {
    int i = 0;
    const int n = text.size();
    auto skipBlanks = [&] { while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i; };
    skipBlanks();
    QString num;
    if (i < n && (text[i] == '+' || text[i] == '-')) num += text[i++];
    // Blanks between the sign and the digits are allowed, so "- 3" reads as -3.
    skipBlanks();
    bool digits = false;
    while (i < n && text[i].isDigit()) { num += text[i++]; digits = true; }
    if (i < n && text[i] == '.') {
        num += text[i++];
        while (i < n && text[i].isDigit()) { num += text[i++]; digits = true; }
    }
    // A sign or a point with no digits, as in "-." or "+", gives 0.
    if (!digits) return 0.0;
    if (i < n && (text[i] == 'e' || text[i] == 'E' || text[i] == 'd' || text[i] == 'D')) {
        int j = i + 1;
        QString exp = "e";
        if (j < n && (text[j] == '+' || text[j] == '-')) exp += text[j++];
        bool expDigits = false;
        while (j < n && text[j].isDigit()) { exp += text[j++]; expDigits = true; }
        if (expDigits) num += exp;
    }
    bool ok = false;
    const double v = num.toDouble(&ok);
    return ok ? v : 0.0;
}

}  // namespace tv
