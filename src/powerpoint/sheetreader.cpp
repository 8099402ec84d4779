#include "powerpoint/sheetreader.h"

#include "core/errornumbers.h"
#include "core/picturecodec.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace tv {

namespace {

constexpr qint64 kMaxRead = 1024 * 1024;  // the most one read asks for, between two looks at the clock
constexpr qint64 kBitmapHeaderSize = 14 + 40;  // file header and the plainest info header

}  // namespace

void SheetReader::onSlowRead(qint64 afterMs, std::function<void()> slow) {
    slowAfterMs_ = afterMs;
    slow_ = std::move(slow);
}

bool SheetReader::open(const QString& path, int slideCount, QSize cell) {
    reading_.start();
    slideCount_ = slideCount;
    cell_ = cell;
    if (slideCount < 0 || cell.width() < 1 || cell.height() < 1) return false;
    file_.setFileName(path);
    if (!file_.open(QIODevice::ReadOnly)) return false;
    size_ = file_.size();
    // A sheet the memory cannot hold is a miss like any other.
    if (size_ <= 0 || size_ > std::numeric_limits<qsizetype>::max() / 2) return false;
    bytes_ = QByteArray(qsizetype(size_), Qt::Uninitialized);
    chunkRead_.assign(std::size_t((size_ + chunk_ - 1) / chunk_), false);

    // The names and notes: reversed, they are the first bytes of the file.
    pictureSize_ = size_;
    if (size_ >= kPackedFooterSize) {
        if (!ensureRead(0, kPackedFooterSize)) return false;
        const QByteArray footer = reverseBytes(bytes_.first(kPackedFooterSize));
        const qint64 tail = packedTailLength(footer);
        if (tail > 0) {
            // Names and notes the sheet says it keeps must be whole and for every slide, or the
            // sheet is damaged: taken for its pictures alone it would never be made again, and
            // every opening would ask the engine for each slide's name and notes.
            if (tail > size_ || !ensureRead(0, tail)) return false;
            UnpackedSheet packed = unpackSheet(reverseBytes(bytes_.first(qsizetype(tail))));
            if (!packed.slides || int(packed.slides->size()) != slideCount) return false;
            pictureSize_ = size_ - tail;
            slides = std::move(packed.slides);
        }
    }
    pictures_.assign(std::size_t(slideCount) + 1, QImage());

    // The picture's header: reversed, the last bytes of the file. The picture's byte i is the
    // file's byte size_ - 1 - i.
    const auto byte = [this](qint64 i) { return quint8(bytes_.constData()[qsizetype(size_ - 1 - i)]); };
    const auto u16 = [&](qint64 i) { return quint32(byte(i)) | (quint32(byte(i + 1)) << 8); };
    const auto u32 = [&](qint64 i) { return u16(i) | (u16(i + 2) << 16); };
    if (pictureSize_ >= 2 && !ensureRead(size_ - std::min(pictureSize_, kBitmapHeaderSize), size_)) return false;
    if (pictureSize_ < kBitmapHeaderSize || byte(0) != 'B' || byte(1) != 'M') return decodeWhole();
    // A bitmap must hold every byte its header counts and every row it claims, or it was cut short.
    if (quint64(pictureSize_) < u32(2)) return false;
    const quint32 offset = u32(10), infoSize = u32(14), planes = u16(26), bits = u16(28), compression = u32(30);
    const qint32 width = qint32(u32(18)), height = qint32(u32(22));
    const bool plain = infoSize >= 40 && planes == 1 && bits == 24 && compression == 0 && width > 0 &&
                       height != 0 && height != std::numeric_limits<qint32>::min() &&
                       qint64(offset) >= 14 + qint64(infoSize);
    if (!plain) return decodeWhole();
    height_ = std::abs(height);
    if (!sheetFits(QSize(width, height_), cell_, slideCount_)) return false;
    stride_ = (qint64(width) * 24 + 31) / 32 * 4;
    bottomUp_ = height > 0;
    pixelOffset_ = offset;
    if (pixelOffset_ + stride_ * height_ > pictureSize_) return false;
    bitmap_ = true;
    // Only the rows that hold slides are ever decoded.
    const int rows = slideCount_ > 0 ? ((slideCount_ - 1) / kSheetColumns + 1) * cell_.height() : 0;
    sheet_ = QImage(width, std::max(rows, 1), QImage::Format_RGB32);
    if (sheet_.isNull()) return false;
    pixels_ = sheet_.bits();  // before any thumbnail shares the picture
    return true;
}

bool SheetReader::readUpTo(int slide) {
    slide = std::min(slide, slideCount_);
    if (slide <= slidesRead_) return true;
    const int sheetRows = (slide - 1) / kSheetColumns + 1;
    if (bitmap_) {
        const int toRow = sheetRows * cell_.height();
        if (toRow > rowsDecoded_) {
            // Picture rows [from, to) of the stored order are the picture's bytes
            // [offset + from * stride, offset + to * stride), which reversed end the file there.
            const int fromStored = bottomUp_ ? height_ - toRow : rowsDecoded_;
            const int toStored = bottomUp_ ? height_ - rowsDecoded_ : toRow;
            if (!ensureRead(size_ - (pixelOffset_ + toStored * stride_), size_ - (pixelOffset_ + fromStored * stride_)))
                return false;
            decodeBitmapRows(rowsDecoded_, toRow);
            rowsDecoded_ = toRow;
        }
    }
    const int last = std::min(slideCount_, sheetRows * kSheetColumns);
    for (int i = slidesRead_ + 1; i <= last; ++i) pictures_[std::size_t(i)] = cellOf(i);
    slidesRead_ = last;
    if (slidesRead_ == slideCount_) {
        // Everything is decoded: the file and what was read of it are no longer needed.
        file_.close();
        bytes_ = QByteArray();
    }
    return true;
}

void SheetReader::decodeBitmapRows(int fromRow, int toRow) {
    const int width = sheet_.width();
    const qsizetype bytesPerLine = sheet_.bytesPerLine();
    const auto* file = reinterpret_cast<const uchar*>(bytes_.constData());
    for (int y = fromRow; y < toRow; ++y) {
        const qint64 stored = bottomUp_ ? height_ - 1 - y : y;
        // The row's last pixel comes first in the reversed file, its bytes as red, green, blue.
        const uchar* p = file + (size_ - (pixelOffset_ + stored * stride_) - qint64(width) * 3);
        auto* out = reinterpret_cast<quint32*>(pixels_ + y * bytesPerLine);
        for (int x = width - 1; x >= 0; --x, p += 3)
            out[x] = 0xff000000u | (quint32(p[0]) << 16) | (quint32(p[1]) << 8) | p[2];
    }
}

QImage SheetReader::cellOf(int slide) {
    // A view into the sheet, which the view keeps alive; a change to it copies it first.
    const QRect r = sheetCell(slide, cell_);
    const uchar* at = sheet_.constBits() + qsizetype(r.y()) * sheet_.bytesPerLine() + qsizetype(r.x()) * 4;
    return QImage(at, r.width(), r.height(), sheet_.bytesPerLine(), sheet_.format(),
                  [](void* keep) { delete static_cast<QImage*>(keep); }, new QImage(sheet_));
}

bool SheetReader::decodeWhole() {
    if (!ensureRead(0, size_)) return false;
    QByteArray picture(qsizetype(pictureSize_), Qt::Uninitialized);
    std::reverse_copy(bytes_.cbegin() + qsizetype(size_ - pictureSize_), bytes_.cend(), picture.begin());
    file_.close();
    bytes_ = QByteArray();
    // A sheet that does not decode whole (cut short, damaged) is a miss, and so is one whose
    // header claims more than twice the sheet this deck needs (a row taller still fits, see
    // sheetFits): it is refused before it is decoded.
    const QSize needed = sheetSize(slideCount_, cell_);
    const qint64 bound = 2 * qint64(needed.width()) * needed.height();
    QImage decoded;
    if (decodeWholePicture(picture, decoded, bound) != kErrNone || !sheetFits(decoded.size(), cell_, slideCount_))
        return false;
    if (decoded.format() != QImage::Format_RGB32) decoded = decoded.convertToFormat(QImage::Format_RGB32);
    sheet_ = decoded;
    return true;
}

bool SheetReader::ensureRead(qint64 from, qint64 to) {
    from = std::max<qint64>(from, 0);
    to = std::min(to, size_);
    qint64 c = from / chunk_;
    const qint64 end = (to + chunk_ - 1) / chunk_;
    while (c < end) {
        if (chunkRead_[std::size_t(c)]) {
            ++c;
            continue;
        }
        qint64 run = c;
        while (run < end && !chunkRead_[std::size_t(run)]) ++run;
        if (!readFully(c * chunk_, std::min(run * chunk_, size_))) return false;
        for (qint64 k = c; k < run; ++k) chunkRead_[std::size_t(k)] = true;
        c = run;
    }
    return true;
}

bool SheetReader::readFully(qint64 from, qint64 to) {
    if (!file_.isOpen() || !file_.seek(from)) return false;
    char* out = bytes_.data();
    while (from < to) {
        if (slow_ && slowAfterMs_ >= 0 && reading_.elapsed() >= slowAfterMs_) std::exchange(slow_, nullptr)();
        const qint64 got = file_.read(out + from, std::min(to - from, kMaxRead));
        if (got <= 0) return false;  // the file ended early or cannot be read
        from += got;
    }
    return true;
}

}  // namespace tv
