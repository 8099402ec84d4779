#include "core/picturecodec.h"

#include "core/errornumbers.h"
#include "core/fileutil.h"
#include "core/pictureclaim.h"

#include <QBuffer>
#include <QIcon>
#include <QPixmap>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

#include <algorithm>
#include <utility>

namespace tv {

QByteArray reverseBytes(const QByteArray& bytes) {
    QByteArray out(bytes.size(), Qt::Uninitialized);
    std::reverse_copy(bytes.cbegin(), bytes.cend(), out.begin());
    return out;
}

namespace {

// The program's own art, its plain bytes: encoded or not, read by one rule.
qint32 decodeArt(const QByteArray& plain, QImage& target) {
    if (plain.isEmpty()) return kErrInvalidPicture;
    // A bitmap cut short would decode with rows never read, different at every decode; one whose
    // palette passes its depth is damaged.
    if (plain.startsWith("BM") && !bitmapWhole(plain)) return kErrInvalidPicture;
    if (!pictureFitsToDecode(plain, kArtPictureMaxPixels)) return kErrInvalidPicture;
    QImage picture;
    if (!picture.loadFromData(plain) || picture.isNull()) return kErrInvalidPicture;
    target = picture;
    return kErrNone;
}

}  // namespace

qint32 decodeGraphicBytes(const QByteArray& encoded, QImage& target) { return decodeArt(reverseBytes(encoded), target); }

namespace {

quint32 u16At(const QByteArray& b, qsizetype at) { return quint32(quint8(b[at])) | (quint32(quint8(b[at + 1])) << 8); }
quint32 u32At(const QByteArray& b, qsizetype at) { return u16At(b, at) | (u16At(b, at + 2) << 16); }

}  // namespace

bool bitmapWhole(const QByteArray& plain) {
    constexpr qsizetype kFileHeader = 14;
    constexpr quint32 kRgb = 0, kBitFields = 3;
    // The header kinds the decoder reads as such: the oldest (12 bytes), Windows 3 (40), OS/2 2
    // (64), Windows 4 (108) and 5 (124). The decoder takes a header of any other size for the
    // oldest kind, reading its fields at other places than their own: never whole.
    constexpr quint32 kOldest = 12, kWithMasks = 108;
    if (plain.size() < kFileHeader + qsizetype(kOldest) || plain[0] != 'B' || plain[1] != 'M') return false;
    // The file size field must be covered too, but a small one proves nothing: the decoder reads
    // on to the end of the bytes whatever it says.
    if (quint64(plain.size()) < u32At(plain, 2)) return false;
    const quint32 offset = u32At(plain, 10), infoSize = u32At(plain, 14);
    qint64 width = 0, height = 0;
    quint32 bits = 0, compression = kRgb, colours = 0;
    if (infoSize == kOldest) {  // 16-bit signed sizes, three bytes a palette entry
        width = qint16(u16At(plain, 18));
        height = qint16(u16At(plain, 20));
        bits = u16At(plain, 24);
    } else if (infoSize == 40 || infoSize == 64 || infoSize == kWithMasks || infoSize == 124) {
        if (plain.size() < kFileHeader + 40) return false;
        width = qint32(u32At(plain, 18));
        height = qint32(u32At(plain, 22));
        bits = u16At(plain, 28);
        compression = u32At(plain, 30);
        colours = u32At(plain, 46);
    } else {
        return false;
    }
    if (width <= 0 || height == 0) return false;
    if (height < 0) height = -height;
    // Run-length bitmaps are refused: how many bytes they need cannot be told from their header.
    // Colour masks go with 16 and 32 bits only.
    if (compression != kRgb && compression != kBitFields) return false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
    if (compression == kBitFields && bits != 16 && bits != 32) return false;
    // A palette of more colours than the depth can index is a damaged header: the decoder would
    // write colours past the picture's own table.
    if (bits <= 8 && colours > (1u << bits)) return false;
    // What the decoder reads before the rows: the whole header, then the colour masks of a header
    // too short to hold them (every kind below Windows 4, whatever its size), or the palette.
    quint64 headerEnd = kFileHeader + quint64(infoSize);
    if (compression == kBitFields && infoSize < kWithMasks) headerEnd += 12;
    if (bits <= 8) headerEnd += quint64(colours != 0 ? colours : 1u << bits) * (infoSize == kOldest ? 3 : 4);
    // Rows that the offset puts inside all that are damaged: the decoder takes whatever follows
    // the header for them (a bitfields bitmap written without its masks has its first pixels read
    // as masks), so the picture would not be the one the file was made from.
    if (offset < headerEnd) return false;
    const quint64 stride = (quint64(width) * bits + 31) / 32 * 4;
    const quint64 size = quint64(plain.size());
    return offset <= size && (size - offset) / stride >= quint64(height);
}

qint32 decodeWholePicture(const QByteArray& plain, QImage& target, qint64 maxPixels) {
    if (plain.isEmpty() || !pictureFitsToDecode(plain, maxPixels)) return kErrInvalidPicture;
    QBuffer buffer;
    buffer.setData(plain);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QByteArray format = reader.format();
    if (format == "jpeg" || format == "jpg") {
        // Checked before decoding: the decoder fills a cut picture with grey and only warns. The
        // end-of-image marker ends the bytes and follows the scans.
        if (!plain.endsWith("\xFF\xD9") || !jpegWhole(plain)) return kErrInvalidPicture;
    } else if (format == "png") {
        if (!pngWhole(plain)) return kErrInvalidPicture;
    } else if (format == "gif") {
        if (!gifWhole(plain)) return kErrInvalidPicture;
    } else if (format == "bmp") {
        // Checked before decoding: the decoder stops at the end of the bytes and leaves the rows
        // it did not read as they were in memory.
        if (!bitmapWhole(plain)) return kErrInvalidPicture;
    }
    QImage picture;
    if (!reader.read(&picture) || picture.isNull()) return kErrInvalidPicture;
    target = picture;
    return kErrNone;
}

qint32 decodeGraphicFile(const QString& path, QImage& target) {
    qint32 error = kErrNone;
    const QByteArray encoded = readWholeFile(path, error);
    if (error != kErrNone) return error;
    return decodeGraphicBytes(encoded, target);
}

qint32 decodePlainPictureFile(const QString& path, QImage& target) {
    qint32 error = kErrNone;
    const QByteArray plain = readWholeFile(path, error);
    if (error != kErrNone) return error;
    return decodeArt(plain, target);
}

QIcon artIcon(const QString& path) {
    QImage picture;
    if (decodePlainPictureFile(path, picture) != kErrNone) return QIcon();
    return QIcon(QPixmap::fromImage(picture));
}

QString encodedPathFor(const QString& path) {
    if (path.size() < 3) return QString();
    return path.chopped(3) + QStringLiteral("kvg");
}

qint32 writeEncodedFile(const QString& path, const QByteArray& plain) { return writeEncodedFile(path, QByteArray(plain)); }

qint32 writeEncodedFile(const QString& path, QByteArray&& plain) {
    std::reverse(plain.begin(), plain.end());
    return writeFileAtomically(path, plain);
}

qint32 writeEncodedImage(const QString& path, const QImage& image, const char* format, int quality) {
    if (image.isNull()) return kErrInvalidPicture;
    QByteArray plain;
    QBuffer buffer(&plain);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    if (!writer.write(image)) return kErrInvalidPicture;
    buffer.close();
    return writeEncodedFile(path, std::move(plain));
}

qint32 encodeKVG(const QString& path) {
    const QString output = encodedPathFor(path);
    if (output.isEmpty()) return kErrFileNotFound;
    const bool inPlace = QFileInfo(output).absoluteFilePath() == QFileInfo(path).absoluteFilePath();

    qint32 error = kErrNone;
    const QByteArray plain = readWholeFile(path, error);
    if (error == kErrNone) error = writeEncodedFile(output, plain);
    if (error != kErrNone) {
        // An older encoded file under the output name belongs to some earlier picture: leave no
        // stale one behind that a reader could take for this picture's encoding.
        if (!inPlace) QFile::remove(output);
        return error;
    }
    if (!inPlace && !QFile::remove(path)) return kErrPathFileAccess;
    return kErrNone;
}

}  // namespace tv
