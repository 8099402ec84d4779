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
// Both saturate at the ends of the 64-bit range, and give 0 for what is not a number.
std::int64_t roundHalfEven(double x);
// Rounded half-to-even and held to the range of an int: for sizes and positions of widgets.
int clampToInt(double x);
// Int(x) held to the range of an int likewise.
int floorToInt(double x);
// Val(text): the number at the start of the text, blanks before it skipped; 0 when none.
// Reads an optional sign, digits, a decimal point and an exponent ("E" or "D").
double val(const QString& text);

}  // namespace tv
