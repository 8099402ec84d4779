// Feeds an encoded picture file (".kvg": a picture file with its bytes reversed) to the picture
// decoders, as the skin, the console and the toolbar read theirs.
//
// The contract: the encoded decoder gives exactly what the plain picture decodes to, or fails and
// leaves the target as it was, from bytes and from the file alike; the whole-picture decoder takes
// a picture only when its bytes are all there (cut by one byte it is refused or unchanged); neither
// takes a bitmap whose rows would start inside its own header; neither takes a picture whose
// header claims more pixels than its bound (the art bound, which the whole-picture decoder is
// given here too), by Qt's reader of the kind or by the program's own reading of the header, and
// the program's reading never claims fewer pixels than Qt's (refused from its header, such a
// picture costs its replay no decoding), nor a JPEG whose bytes are fewer than the bits its frame
// costs at the least; and a picture decoded, encoded again and decoded once
// more is the same picture.
#include "fuzz_support.h"

#include "core/errornumbers.h"
#include "core/pictureclaim.h"
#include "core/picturecodec.h"

#include <QColor>
#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QtEndian>

namespace {

QImage comparable(const QImage& image) { return image.convertToFormat(QImage::Format_ARGB32); }

// Two pictures alike, compared in full colour: QImage's own comparison of palette pictures looks
// up every pixel's colour unchecked, and a damaged bitmap's pixels may name colours its palette
// lacks.
bool same(const QImage& a, const QImage& b) { return a.format() == b.format() && comparable(a) == comparable(b); }

// The picture a good seed holds, decoded from the file as the skin reads it and from its plain
// bytes as a whole picture: both must take it, at its size.
QImage decodedWhole(const QByteArray& encoded, QSize size) {
    const tvfuzz::PictureDecoding decoding;
    QImage fromFile;
    tvfuzz::require(tv::decodeGraphicFile(tvfuzz::writeScratch(QStringLiteral("seed.kvg"), encoded), fromFile) ==
                        tv::kErrNone,
                    "a good seed decodes");
    QImage whole;
    tvfuzz::require(tv::decodeWholePicture(tv::reverseBytes(encoded), whole, tv::kArtPictureMaxPixels) == tv::kErrNone &&
                        same(whole, fromFile),
                    "a good seed decodes as a whole picture");
    tvfuzz::require(fromFile.size() == size, "a good seed has its size");
    return comparable(fromFile);
}

// A bitmap, and the same picture as a PNG: 9 x 7 pixels of many colours, losslessly kept.
void nineBySeven(const QByteArray& encoded) {
    const QImage p = decodedWhole(encoded, QSize(9, 7));
    const QRgb firstRow[] = {0xff9d5ca8, 0xff618a0f, 0xffa319ed, 0xff797648};
    for (int x = 0; x < 4; ++x) tvfuzz::require(p.pixel(x, 0) == firstRow[x], "the picture has its colours");
    tvfuzz::require(p.pixel(0, 1) == 0xff0ead07 && p.pixel(0, 2) == 0xff4ecada, "the picture has its colours");
}

// Whether a bitmap's offset puts its rows inside its own file and info headers.
bool rowsInsideHeader(const QByteArray& plain) {
    if (plain.size() < 18 || !plain.startsWith("BM")) return false;
    const quint32 offset = qFromLittleEndian<quint32>(plain.constData() + 10);
    const quint32 infoSize = qFromLittleEndian<quint32>(plain.constData() + 14);
    return quint64(offset) < 14 + quint64(infoSize);
}

// The same picture as a JPEG, whose colours its compression changes.
void nineBySevenJpeg(const QByteArray& encoded) { (void)decodedWhole(encoded, QSize(9, 7)); }

// A PNG of 5 x 4 pixels of one colour, mostly transparent: the transparency is kept.
void translucent(const QByteArray& encoded) {
    const QImage p = decodedWhole(encoded, QSize(5, 4));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) tvfuzz::require(p.pixel(x, y) == 0x280a141e, "a translucent picture stays so");
}

// Whether the plain picture claims more than `bound` pixels, by Qt's reader of its kind (which
// reads its header alone) or by the program's own reading of the header; and the program's
// reading never claims fewer pixels than Qt's reader finds in the same header, so no decoder
// makes room for more than was checked.
bool claimsTooMuch(const QByteArray& plain, qint64 bound) {
    QBuffer buffer;
    buffer.setData(plain);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize byQt = reader.canRead() ? reader.size() : QSize();
    const QSize own = tv::pictureClaim(plain).size;
    const auto pixels = [](QSize s) { return s.isValid() ? qint64(s.width()) * s.height() : 0; };
    if (own.isValid() && byQt.isValid())
        tvfuzz::require(pixels(byQt) <= pixels(own), "the program's reading of a header claims no less than Qt's");
    return pixels(byQt) > bound || pixels(own) > bound;
}

// Whether the plain bytes are a JPEG whose first frame is coded with Huffman codes (SOF0-3,
// SOF5-7) and claims more than its bytes can hold: every 32 x 32 pixels cost such a frame at least
// a bit, whatever its sampling.
bool jpegBeyondItsBytes(const QByteArray& plain) {
    if (!plain.startsWith("\xFF\xD8")) return false;
    qsizetype at = 2;
    while (at + 4 <= plain.size() && quint8(plain[at]) == 0xFF) {
        const quint8 marker = quint8(plain[at + 1]);
        if (marker == 0xFF) {
            ++at;
            continue;
        }
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (marker > 0xC7 || at + 9 > plain.size()) return false;
            const qint64 height = qFromBigEndian<quint16>(plain.constData() + at + 5);
            const qint64 width = qFromBigEndian<quint16>(plain.constData() + at + 7);
            return qint64(plain.size()) * 8 < ((width + 31) / 32) * ((height + 31) / 32);
        }
        if (marker == 0xDA || marker == 0xD9) return false;
        at += 2 + qFromBigEndian<quint16>(plain.constData() + at + 2);
    }
    return false;
}

}  // namespace

std::vector<tvfuzz::GoodSeed> tvfuzz::goodSeeds() {
    return {{"bitmap.kvg", nineBySeven},
            {"png.kvg", nineBySeven},
            {"jpeg.kvg", nineBySevenJpeg},
            {"png_alpha.kvg", translucent}};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray encoded = tvfuzz::bytesOf(data, size);
    const QByteArray plain = tv::reverseBytes(encoded);
    tvfuzz::require(tv::reverseBytes(plain) == encoded, "reversing twice gives the bytes back");
    const tvfuzz::PictureDecoding decoding;  // everything below decodes or encodes pictures
    // What Qt makes of the plain bytes, asked only of a picture a decoder took: one they refuse
    // (a bitmap whose palette passes its depth, say) may make Qt's reader misuse the picture.
    const auto expected = [&] { return QImage::fromData(plain); };

    QImage kept(2, 2, QImage::Format_RGB32);
    kept.fill(QColor(255, 0, 0));
    QImage target = kept;
    const qint32 error = tv::decodeGraphicBytes(encoded, target);
    const bool tooMuch = claimsTooMuch(plain, tv::kArtPictureMaxPixels) || jpegBeyondItsBytes(plain);
    if (error == tv::kErrNone) {
        tvfuzz::require(!tooMuch && qint64(target.width()) * target.height() <= tv::kArtPictureMaxPixels,
                        "a picture whose header claims more than the bound is refused");
        tvfuzz::require(!target.isNull() && same(target, expected()), "a picture decodes as its plain bytes do");
        const qint64 rowsEnd = tvfuzz::bitmapRowsEnd(plain);
        tvfuzz::require(rowsEnd < 0 || plain.size() >= rowsEnd, "a bitmap decodes only when its bytes cover its rows");
        tvfuzz::require(!rowsInsideHeader(plain), "a bitmap whose rows start inside its header is refused");
    } else {
        tvfuzz::require(same(target, kept), "a failed decode leaves the target");
    }

    QImage fromFile = kept;
    const QString path = tvfuzz::writeScratch(QStringLiteral("picture.kvg"), encoded);
    const qint32 fileError = tv::decodeGraphicFile(path, fromFile);
    tvfuzz::require((fileError == tv::kErrNone) == (error == tv::kErrNone) && same(fromFile, target),
                    "the file decodes as its bytes do");

    QImage whole = kept;
    if (tv::decodeWholePicture(plain, whole, tv::kArtPictureMaxPixels) == tv::kErrNone) {
        tvfuzz::require(!tooMuch && qint64(whole.width()) * whole.height() <= tv::kArtPictureMaxPixels,
                        "a whole picture whose header claims more than the bound is refused");
        tvfuzz::require(same(whole, expected()), "a whole picture decodes as the plain decoder has it");
        tvfuzz::require(!rowsInsideHeader(plain), "a bitmap whose rows start inside its header is refused");
        QImage cut = kept;
        if (tv::decodeWholePicture(plain.chopped(1), cut, tv::kArtPictureMaxPixels) == tv::kErrNone)
            tvfuzz::require(same(cut, whole), "a picture cut short is refused");
        else
            tvfuzz::require(same(cut, kept), "a refused picture leaves the target");
    } else {
        tvfuzz::require(same(whole, kept), "a refused picture leaves the target");
    }

    // Encoded again (as a PNG, which loses nothing) and decoded once more, in full colour (see
    // same()).
    if (error == tv::kErrNone && qint64(target.width()) * target.height() <= 256 * 256) {
        const QImage colour = comparable(target);
        const QString again = tvfuzz::scratchFolder() + QStringLiteral("/again.kvg");
        tvfuzz::require(tv::writeEncodedImage(again, colour, "PNG") == tv::kErrNone, "a decoded picture encodes");
        QImage back;
        tvfuzz::require(tv::decodeGraphicFile(again, back) == tv::kErrNone && comparable(back) == colour,
                        "a picture encoded again decodes the same");
    }
    return 0;
}
