// Feeds an encoded picture file (".kvg": a picture file with its bytes reversed) to the picture
// decoders, as the skin, the console and the toolbar read theirs.
//
// The contract: the encoded decoder gives exactly what the plain picture decodes to, or fails and
// leaves the target as it was, from bytes and from the file alike; the whole-picture decoder takes
// a picture only when its bytes are all there (cut by one byte it is refused or unchanged); and a
// picture decoded, encoded again and decoded once more is the same picture.
#include "fuzz_support.h"

#include "core/errornumbers.h"
#include "core/picturecodec.h"

#include <QColor>
#include <QImage>
#include <QtEndian>

#include <limits>

namespace {

QImage comparable(const QImage& image) { return image.convertToFormat(QImage::Format_ARGB32); }

// Two pictures alike, compared in full colour: QImage's own comparison of palette pictures looks
// up every pixel's colour unchecked, and a damaged bitmap's pixels may name colours its palette
// lacks.
bool same(const QImage& a, const QImage& b) { return a.format() == b.format() && comparable(a) == comparable(b); }

// The bytes a bitmap's rows take at least, told from its header alone: the offset of the rows and
// one padded row for each line. -1 for a header of another kind or one this cannot tell.
qint64 bitmapRowsEnd(const QByteArray& picture) {
    if (picture.size() < 54 || !picture.startsWith("BM")) return -1;
    const auto u16 = [&](int at) { return qFromLittleEndian<quint16>(picture.constData() + at); };
    const auto u32 = [&](int at) { return qFromLittleEndian<quint32>(picture.constData() + at); };
    if (u32(14) < 40 || (u32(30) != 0 && u32(30) != 3)) return -1;
    const qint64 width = qint32(u32(18)), height = qint32(u32(22));
    if (width <= 0 || height == 0 || height == std::numeric_limits<qint32>::min()) return -1;
    const qint64 stride = (width * u16(28) + 31) / 32 * 4;
    return qint64(u32(10)) + stride * (height < 0 ? -height : height);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray encoded = tvfuzz::bytesOf(data, size);
    const QByteArray plain = tv::reverseBytes(encoded);
    tvfuzz::require(tv::reverseBytes(plain) == encoded, "reversing twice gives the bytes back");
    const tvfuzz::PictureDecoding decoding;  // everything below decodes or encodes pictures
    const QImage expected = QImage::fromData(plain);

    QImage kept(2, 2, QImage::Format_RGB32);
    kept.fill(QColor(255, 0, 0));
    QImage target = kept;
    const qint32 error = tv::decodeGraphicBytes(encoded, target);
    if (error == tv::kErrNone) {
        tvfuzz::require(!target.isNull() && same(target, expected), "a picture decodes as its plain bytes do");
        const qint64 rowsEnd = bitmapRowsEnd(plain);
        tvfuzz::require(rowsEnd < 0 || plain.size() >= rowsEnd, "a bitmap decodes only when its bytes cover its rows");
    } else {
        tvfuzz::require(same(target, kept), "a failed decode leaves the target");
    }

    QImage fromFile = kept;
    const QString path = tvfuzz::writeScratch(QStringLiteral("picture.kvg"), encoded);
    const qint32 fileError = tv::decodeGraphicFile(path, fromFile);
    tvfuzz::require((fileError == tv::kErrNone) == (error == tv::kErrNone) && same(fromFile, target),
                    "the file decodes as its bytes do");

    QImage whole = kept;
    if (tv::decodeWholePicture(plain, whole) == tv::kErrNone) {
        tvfuzz::require(same(whole, expected), "a whole picture decodes as the plain decoder has it");
        QImage cut = kept;
        if (tv::decodeWholePicture(plain.chopped(1), cut) == tv::kErrNone)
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
