// Draws the program's skin and interface pictures and writes them into a "dat" folder:
//   skingen <dat folder>
// The encoded pictures are written with their bytes reversed, the others as ordinary files.
#include "core/picturecodec.h"
#include "presenting/consoleart.h"
#include "workspace/skinart.h"

#include <QByteArray>
#include <QBuffer>
#include <QDir>
#include <QGuiApplication>
#include <QImageWriter>
#include <QSaveFile>

#include <cstdio>

namespace {

// Writes through QSaveFile, which writes a temporary file and replaces path only on commit. An
// open failure, a short write or a failed commit returns false and leaves any older file as it
// was.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    if (f.write(bytes) != bytes.size()) return false;
    return f.commit();
}

// Encodes the image as PNG in memory. An empty result means encoding failed, and callers count
// that as a failure instead of writing an empty file.
QByteArray png(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "PNG");
    return writer.write(image) ? bytes : QByteArray();
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: skingen <dat folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "skingen: cannot create %s\n", argv[1]);
        return 1;
    }
    using tv::workspace::art::Storage;
    // Failures are counted instead of stopping the loop, so one bad file does not keep the rest
    // from being written. Any failure makes the exit status 1.
    int failures = 0;
    for (const auto& file : tv::workspace::art::shippedFiles()) {
        const QString path = folder + QLatin1Char('/') + file.name;
        bool ok = false;
        switch (file.storage) {
        // writeEncodedFile counts as a success only when it returns 0.
        case Storage::EncodedPng: {
            const QByteArray bytes = png(file.image);
            ok = !bytes.isEmpty() && tv::writeEncodedFile(path, bytes) == 0;
            break;
        }
        case Storage::PlainPng: {
            const QByteArray bytes = png(file.image);
            ok = !bytes.isEmpty() && writeFile(path, bytes);
            break;
        }
        // Bitmaps and text are written as given, with no PNG step.
        case Storage::PlainBmp:
            ok = writeFile(path, tv::workspace::art::bmpWithAlpha(file.image));
            break;
        case Storage::Text:
            ok = writeFile(path, file.text);
            break;
        }
        if (!ok) {
            std::fprintf(stderr, "skingen: could not write %s\n", qPrintable(path));
            ++failures;
        }
    }
    // The presenter console's pictures, encoded.
    for (const auto& file : tv::presenting::art::consoleFiles()) {
        const QByteArray bytes = png(file.image);
        if (bytes.isEmpty() || tv::writeEncodedFile(folder + QLatin1Char('/') + file.name, bytes) != 0) {
            std::fprintf(stderr, "skingen: could not write %s\n", qPrintable(file.name));
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
