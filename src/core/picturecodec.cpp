#include "core/picturecodec.h"

#include "core/errornumbers.h"
#include "core/fileutil.h"

#include <QBuffer>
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

qint32 decodeGraphicBytes(const QByteArray& encoded, QImage& target) {
    if (encoded.isEmpty()) return kErrInvalidPicture;
    QImage picture;
    if (!picture.loadFromData(reverseBytes(encoded)) || picture.isNull()) return kErrInvalidPicture;
    target = picture;
    return kErrNone;
}

qint32 decodeWholePicture(const QByteArray& plain, QImage& target) {
    if (plain.isEmpty()) return kErrInvalidPicture;
    QBuffer buffer;
    buffer.setData(plain);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QByteArray format = reader.format();
    if (format == "jpeg" || format == "jpg") {
        // Checked before decoding: the decoder fills a cut picture with grey and only warns.
        if (!plain.endsWith("\xFF\xD9")) return kErrInvalidPicture;
    } else if (format == "bmp") {
        if (plain.size() < 6) return kErrInvalidPicture;
        const quint32 counted = quint32(quint8(plain[2])) | (quint32(quint8(plain[3])) << 8) |
                                (quint32(quint8(plain[4])) << 16) | (quint32(quint8(plain[5])) << 24);
        if (quint64(plain.size()) < counted) return kErrInvalidPicture;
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
