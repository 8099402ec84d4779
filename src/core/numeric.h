#pragma once
// The numeric rules the program's arithmetic follows everywhere: Int is floor, rounding to an
// integer is half-to-even, Val reads the number at the start of a text, and a pixel is 15 twips.
#include <QString>
#include <cstdint>

namespace tv {

constexpr int kTwipsPerPixel = 15;
constexpr double pixelsToTwips(double px) { return px * kTwipsPerPixel; }
constexpr double twipsToPixels(double twips) { return twips / kTwipsPerPixel; }

// Int(x): the greatest integer not above x (Int(-2.5) is -3).
std::int64_t intFloor(double x);
// CInt/CLng and friends: to the nearest integer, halves to the even one (2.5 -> 2, 3.5 -> 4).
std::int64_t roundHalfEven(double x);
// Val(text): the number at the start of the text, blanks before it skipped; 0 when none.
// Reads an optional sign, digits, a decimal point and an exponent ("E" or "D").
double val(const QString& text);

}  // namespace tv
