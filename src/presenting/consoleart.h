#pragma once
// The presenter console's pictures, drawn in code: the two layout backgrounds, the 31 button
// pictures of its picture store and the end picture. The skin generator writes the backgrounds
// and buttons into "dat/" as encoded pictures; the console reads them from there.
#include <QImage>
#include <QSize>
#include <QString>

#include <vector>

namespace tv::presenting::art {

// The file of picture-store index 0..30, relative to "dat/" ("s02x.kvg", "link_word_u.kvg", ...).
QString storeFileName(int index);
QImage storePicture(int index);
// The backgrounds of notes-large (1) and notes-small (2): "bg_01.kvg", "bg_02.kvg".
QString backgroundFileName(int layout);
QImage background(int layout);
// The picture shown instead of a next slide after the last one, drawn at the size of the frame
// it fills (the Next picture's).
QImage endPicture(QSize size);

struct ConsoleFile {
    QString name;
    QImage image;
};
// Every console picture file, for the skin generator.
std::vector<ConsoleFile> consoleFiles();

}  // namespace tv::presenting::art
