#pragma once
// Windows-1252, the 8-bit text of the ".kvp" fields. An explicit table, so the result does not
// depend on the locale or on which codecs Qt was built with.
#include <QByteArray>
#include <QString>
#include <optional>

namespace tv {

// The character of one byte. The five bytes Windows-1252 leaves undefined (0x81, 0x8D, 0x8F,
// 0x90, 0x9D) map to the C1 control of the same number, as Windows itself does.
QChar cp1252ToUnicode(unsigned char byte);
// The byte of a character, or nothing when Windows-1252 cannot hold it.
std::optional<unsigned char> unicodeToCp1252(QChar c);

QString fromCp1252(const QByteArray& bytes);
// Nothing when any character cannot be held.
std::optional<QByteArray> toCp1252(const QString& text);
bool fitsCp1252(const QString& text);

}  // namespace tv
