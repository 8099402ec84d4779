#pragma once
// Encoded picture files (".kvg"): an ordinary picture file (JPEG, PNG, bitmap...) with the order of
// all its bytes reversed; no header, no key. Reversal is its own inverse, so one codec serves both
// ways. Decoding happens in memory: no scratch file is written, so none can be left behind.
//
// The functions return 0 on success or one of the error numbers of app/errornumbers.h.
#include <QByteArray>
#include <QIcon>
#include <QString>
#include <QtGlobal>

class QImage;

namespace tv {

// The bytes in reverse order: encodes a plain picture and decodes an encoded one.
QByteArray reverseBytes(const QByteArray& bytes);

// Decodes the encoded bytes into `target`. These are the program's own art (the skin, the
// console's pictures): a picture whose header claims more than kArtPictureMaxPixels
// (core/pictureclaim.h) is refused before it is decoded, as any unreadable picture is. On failure
// `target` keeps its previous picture.
qint32 decodeGraphicBytes(const QByteArray& encoded, QImage& target);

// Decodes a plain picture file's bytes only when they are whole: the reader reports no error,
// a JPEG ends with its end-of-image marker after its scans (jpegWhole), a PNG reaches its IEND
// chunk (pngWhole), a GIF's blocks are whole (gifWhole) and a bitmap is whole (bitmapWhole).
// A picture cut short would otherwise decode with grey or black parts and be trusted.
// A picture whose header claims more than `maxPixels` (core/pictureclaim.h) is refused before it
// is decoded. On failure `target` keeps its previous picture and the result is kErrInvalidPicture.
qint32 decodeWholePicture(const QByteArray& plain, QImage& target, qint64 maxPixels);

// Whether a plain bitmap file is whole: its header sound (a palette of no more colours than its
// depth can index, and pixel rows that start after the header, colour masks and palette, where
// the file's offset field puts them) and its bytes covering every row the header claims, whatever
// the file size field says. The masks of a bitfields bitmap follow every header kind too short to
// hold them (Windows 3 and OS/2 2 alike).
// Run-length bitmaps and header kinds the decoder does not read as such are never whole.
bool bitmapWhole(const QByteArray& plain);

// Reads the encoded picture file at `path` and decodes it into `target`. A missing, unreadable
// or empty file, or one whose reversed bytes are no picture, gives a non-zero result and leaves
// `target` as it was.
qint32 decodeGraphicFile(const QString& path, QImage& target);

// Reads the plain (not reversed) picture file at `path`, one of the program's own art files
// (buttons, icons, the splash), into `target`, refusing unread a picture whose header claims more
// than kArtPictureMaxPixels. A missing, unreadable or empty file, or one that is no picture,
// gives a non-zero result and leaves `target` as it was. Read by the rules of decodeGraphicBytes.
qint32 decodePlainPictureFile(const QString& path, QImage& target);

// The plain art file at `path` (decodePlainPictureFile) as an icon; a null icon when it cannot be
// read.
QIcon artIcon(const QString& path);

// The name of the encoded file made from a picture file: the path with its last three characters
// replaced by "kvg" (deck.jpg gives deck.kvg, pic.jpeg gives pic.jkvg). "" for a path shorter
// than three characters.
QString encodedPathFor(const QString& path);

// Writes `plain` reversed to `path`, whole or not at all: the old file at `path` is replaced only
// when every byte was written.
qint32 writeEncodedFile(const QString& path, const QByteArray& plain);
// The same, reversing `plain` in place (no copy of a large picture is made); `plain` is left
// encoded.
qint32 writeEncodedFile(const QString& path, QByteArray&& plain);

// Writes `image` as an encoded picture file in `format` ("JPG", "PNG", "BMP"; quality -1 is the
// writer's default, 0..100 otherwise), straight from memory.
qint32 writeEncodedImage(const QString& path, const QImage& image, const char* format, int quality = -1);

// Turns the picture file at `path` into its encoded file beside it (name by encodedPathFor),
// replacing an older encoded file, and deletes the input once the encoded file is complete.
// On failure the input stays, and no stale encoded file is left under the output name (a reader
// then finds no sheet and makes it again rather than reusing an old one) unless the output name
// is the input itself, which is never removed.
qint32 encodeKVG(const QString& path);

}  // namespace tv
