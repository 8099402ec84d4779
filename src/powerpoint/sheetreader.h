#pragma once
// Reading an item's sheet file (see thumbcache.h) in parts, so that a cached opening can paint
// the bank's first page before the rest of the sheet is read.
//
// The file is a packed sheet (packSheet) with all its bytes reversed: the names and notes come
// first in the file and the picture's header last. A bitmap sheet as the program writes it (24
// bits, uncompressed, rows stored from the bottom up) has its top rows right after the names,
// so the first page is read and decoded from the start of the file alone, straight into the
// thumbnails: no reversed copy, no whole decode. Any other picture (JPEG sheets, bitmaps of
// other kinds) is read and decoded whole on the first request.
//
// The cheap checks come before anything is decoded: names and notes the sheet carries must be
// whole and for exactly the slide count, the sheet must be ten of today's cells wide and tall
// enough for the slide count, and a bitmap's bytes must cover every pixel row its header claims
// (whatever its file size field says) with a palette its depth can index, so a sheet cut short or
// damaged is a miss, made again, before its first page is shown. The thumbnails are views into
// one decoded sheet picture (no copy per cell), in the format the bank draws fastest.
#include "powerpoint/thumbcache.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QSize>
#include <QString>
#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

namespace tv {

class SheetReader {
public:
    // The file is read in chunks of this many bytes, each at most once.
    static constexpr qint64 kChunkBytes = 64 * 1024;
    explicit SheetReader(qint64 chunkBytes = kChunkBytes) : chunk_(std::max<qint64>(chunkBytes, 1)) {}
    SheetReader(const SheetReader&) = delete;
    SheetReader& operator=(const SheetReader&) = delete;

    // Opens the sheet at `path` for `slideCount` thumbnails of `cell` size: reads the names and
    // notes and the picture's header and checks that the sheet fits and is whole. False when it
    // is no usable sheet (missing, empty, damaged, cut short, another size): a miss.
    bool open(const QString& path, int slideCount, QSize cell);

    // Called once, from within a read, when reading the file has taken longer than `after` (a
    // slow disk or share): the moment to show that the program is busy.
    void onSlowRead(qint64 afterMs, std::function<void()> slow);

    // Decodes the thumbnails of slides 1..slide (whole sheet rows at a time, so maybe a few
    // more); those already decoded stay. False when the sheet proves damaged: it is then a miss.
    bool readUpTo(int slide);
    // Decodes every thumbnail.
    bool readAll() { return readUpTo(slideCount_); }
    // The slides decoded so far, from 1.
    int slidesRead() const { return slidesRead_; }

    // Thumbnails of slides 1..slideCount in elements 1..slideCount (element 0 stays null); those
    // not yet decoded are null.
    const std::vector<QImage>& pictures() const { return pictures_; }

    // The names and notes the sheet keeps, for exactly its slide count; nothing for a sheet made
    // without them.
    std::optional<std::vector<SheetSlide>> slides;

private:
    bool ensureRead(qint64 from, qint64 to);
    bool readFully(qint64 from, qint64 to);
    bool decodeWhole();
    void decodeBitmapRows(int fromRow, int toRow);
    QImage cellOf(int slide);

    qint64 chunk_;
    QFile file_;
    qint64 size_ = 0;         // the file's bytes
    qint64 pictureSize_ = 0;  // the picture file's bytes: the last of the encoded file
    QByteArray bytes_;        // the file as read so far (chunk by chunk)
    std::vector<bool> chunkRead_;
    int slideCount_ = 0;
    QSize cell_;
    int slidesRead_ = 0;
    std::vector<QImage> pictures_;
    QImage sheet_;            // the decoded sheet, top rows first
    uchar* pixels_ = nullptr; // its pixels, written to also while thumbnails share them
    int rowsDecoded_ = 0;     // pixel rows of sheet_ decoded so far (the bitmap road)
    // The bitmap road: where pixel rows live and how they are stored.
    bool bitmap_ = false;
    qint64 pixelOffset_ = 0;
    qint64 stride_ = 0;
    int height_ = 0;
    bool bottomUp_ = true;
    QElapsedTimer reading_;
    qint64 slowAfterMs_ = -1;
    std::function<void()> slow_;
};

}  // namespace tv
