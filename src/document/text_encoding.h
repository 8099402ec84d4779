#pragma once
// The header text encoding of ".kvp" files: the first half of a text becomes the upper-case
// hexadecimal codes of its Windows-1252 characters, and the digits are scrambled by a fixed
// permutation. No key; both directions are pure functions and never fail.
#include <QString>

namespace tv {

// The permutation: character j (j = 1..L) in turn is moved to the end of the text.
// "123456" becomes "246315".
QString permuteForward(const QString& text);
// Its inverse.
QString permuteInverse(const QString& text);

// Keeps the first Int(L/2) characters, writes each code in hexadecimal without a leading zero
// (codes below 16 give one digit) and permutes the digits. "abcd" gives "1266".
// A character Windows-1252 cannot hold is written as "?" (callers check texts beforehand).
QString encodeString(const QString& text);
// Undoes the permutation of the whole input (padding included), reads it in pairs of digits
// (a last single character serves as both digits) and turns each pair into a character;
// a pair that gives the code 0 becomes "X".
QString decodeString(const QString& encoded);

// A text space-padded or cut to exactly `width` characters, as a fixed field holds it.
QString fixedWidth(const QString& text, int width);

}  // namespace tv
