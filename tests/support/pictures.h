#pragma once
// Comparing pictures taken from the program or exported by an engine.
#include <QImage>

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

}  // namespace tvtest
