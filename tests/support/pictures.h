#pragma once
// Pictures for the tests: made, encoded and damaged as files are; compared as taken from the
// program or exported by an engine.
#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>
#include <QList>
#include <QSize>
#include <QtEndian>

#include <cstdlib>

namespace tvtest {

// Mean absolute difference of two pictures of the same size, per channel, 0 (the same) .. 255
// (black against white; also when the sizes differ or a picture is missing).
inline double pixelDifference(const QImage& a0, const QImage& b0) {
    if (a0.isNull() || b0.isNull() || a0.size() != b0.size()) return 255.0;
    const QImage a = a0.convertToFormat(QImage::Format_RGB32);
    const QImage b = b0.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        const QRgb* pa = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const QRgb* pb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            sum += std::abs(qRed(pa[x]) - qRed(pb[x])) + std::abs(qGreen(pa[x]) - qGreen(pb[x])) +
                   std::abs(qBlue(pa[x]) - qBlue(pb[x]));
    }
    return sum / (3.0 * a.width() * a.height());
}

// A picture of noise, which no compression shrinks: a file that holds it takes about its raw size.
inline QImage noisePicture(QSize size, quint32 seed) {
    QImage noise(size, QImage::Format_RGB32);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            noise.setPixel(x, y, seed >> 8);
        }
    return noise;
}

// One-pixel vertical lines, black and white by turns: a slide's small text at its finest.
inline QImage onePixelLines(QSize size) {
    QImage lines(size, QImage::Format_RGB32);
    for (int x = 0; x < lines.width(); ++x)
        for (int y = 0; y < lines.height(); ++y) lines.setPixel(x, y, x % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    return lines;
}

// The pixels of onePixelLines brought down to `shown` that show one line and leave its neighbour
// out (near black or near white), its edge left aside: 0 when every pixel takes in the lines it
// covers.
inline int linesLeftOut(const QImage& shown0) {
    const QImage shown = shown0.convertToFormat(QImage::Format_RGB32);
    int extremes = 0;
    for (int y = 1; y < shown.height() - 1; ++y)
        for (int x = 1; x < shown.width() - 1; ++x) {
            const int grey = qGreen(shown.pixel(x, y));
            if (grey < 60 || grey > 195) ++extremes;
        }
    return extremes;
}

// Soft ramps of colour over the picture, as a photograph is to an encoder: red the column and green
// the row (each modulo 256).
inline QImage rampPicture(QSize size) {
    QImage ramp(size, QImage::Format_RGB32);
    for (int y = 0; y < ramp.height(); ++y)
        for (int x = 0; x < ramp.width(); ++x) ramp.setPixel(x, y, qRgb(x % 256, y % 256, (x * y) % 256));
    return ramp;
}

// The file bytes of `image` in `format` ("jpeg", "PNG", "BMP", ...); a JPEG progressive on request.
// Empty when the writer fails.
inline QByteArray encodedPicture(const QImage& image, const char* format, bool progressive = false) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setProgressiveScanWrite(progressive);
    return writer.write(image) ? bytes : QByteArray();
}

// `jpeg` with its first frame header (baseline or progressive) claiming `claim` pixels, its bytes
// otherwise as they were: what a fuzzer or a damaged file makes of a real picture. Empty when it
// has no frame header.
inline QByteArray withJpegFrameSize(QByteArray jpeg, QSize claim) {
    qsizetype at = jpeg.indexOf(QByteArray("\xFF\xC0", 2));
    if (at < 0) at = jpeg.indexOf(QByteArray("\xFF\xC2", 2));
    if (at < 0 || at + 9 > jpeg.size()) return {};
    qToBigEndian<quint16>(quint16(claim.height()), jpeg.data() + at + 5);
    qToBigEndian<quint16>(quint16(claim.width()), jpeg.data() + at + 7);
    return jpeg;
}

// A picture file for an import: its name, its bytes and whether it is whole enough to be placed.
struct PictureFile {
    const char* name;
    QByteArray bytes;
    bool placed;
};

// Photographs of `size` as files leave them: whole JPEGs (baseline and progressive) and the same
// cut at half, one whose frame header claims 400 megapixels, and a PNG cut at half. Empty when a
// writer failed.
inline QList<PictureFile> cutAndClaimingPictures(QSize size) {
    const QImage photo = rampPicture(size);
    const QByteArray baseline = encodedPicture(photo, "jpeg"), progressive = encodedPicture(photo, "jpeg", true),
                     png = encodedPicture(photo, "PNG");
    const QByteArray claiming = withJpegFrameSize(baseline, {20000, 20000});
    if (baseline.isEmpty() || progressive.isEmpty() || png.isEmpty() || claiming.isEmpty()) return {};
    return {
        {"whole.jpg", baseline, true},
        {"half.jpg", baseline.left(baseline.size() / 2), false},
        {"progressive.jpg", progressive, true},
        {"progressive_half.jpg", progressive.left(progressive.size() / 2), false},
        {"claiming_400_megapixels.jpg", claiming, false},
        {"half.png", png.left(png.size() / 2), false},
    };
}

}  // namespace tvtest
