/*
 * Pure logic for ten-column thumbnail sheets. sheetRows, sheetSize and sheetCell give the geometry
 * that SheetBuilder draws with, cutSheet cuts with and sheetFits checks, so all three agree on
 * cell placement. The index helpers look entries up by exact path. Packing appends a
 * names-and-notes block and a 12-byte footer (block size, then "TVSHEET1") after the picture
 * bytes. unpackSheet and packedTailLength read this layout back from the end.
 */
#include "powerpoint/thumbcache.h"

#include <QPainter>
#include <QtEndian>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <limits>

namespace tv {

// Negative counts count as 0. For example, 25 slides take 25/10 + 1 = 3 rows.
int sheetRows(int slideCount) { return std::max(slideCount, 0) / kSheetColumns + 1; }

QSize sheetSize(int slideCount, QSize cell) {
    return {kSheetColumns * cell.width(), sheetRows(slideCount) * cell.height()};
}

QRect sheetCell(int slide, QSize cell) {
    const int row = (slide - 1) / kSheetColumns;
    // Slide 23 gives row 22/10 = 2 and column 22 - 20 = 2, so its cell starts at (2w, 2h).
    const int column = (slide - 1) - kSheetColumns * row;
    return {column * cell.width(), row * cell.height(), cell.width(), cell.height()};
}

bool sheetFits(QSize sheet, QSize cell, int slideCount) {
    if (cell.width() < 1 || cell.height() < 1 || slideCount < 0) return false;
    const QSize needed = sheetSize(slideCount, cell);
    // The width must match exactly because every cell's x comes from the cell width. Extra height
    // is accepted because surplus rows lie below every needed cell.
    return sheet.width() == needed.width() && sheet.height() >= needed.height();
}

const char* sheetFormat(int slideCount) { return slideCount <= kJpegSheetMaxSlides ? "JPG" : "BMP"; }

int findThumbnailEntry(const ThumbnailIndex& index, const QString& key, const FileStamp& stamp, bool wasteBin) {
    int found = 0;
    for (int e = 1; e <= index.count(); ++e) {
        const MediaBankRecord& r = index[e];
        if (r.itemPath != key) continue;
        // There is no break, so a later match replaces an earlier one and the last wins. Entries
        // are numbered from 1, so 0 means none.
        if (wasteBin || r.stamp() == stamp) found = e;
    }
    return found;
}

int recordThumbnailEntry(ThumbnailIndex& index, const QString& key, int slideCount, const FileStamp& stamp) {
    int entry = 0;
    for (int e = 1; e <= index.count(); ++e)
        if (index[e].itemPath == key) entry = e;
    if (entry == 0) {
        MediaBankRecord fresh;
        fresh.itemPath = key;
        // The value returned by append is taken as the new entry's number.
        entry = index.append(fresh);
    }
    MediaBankRecord& r = index[entry];
    // Clamped to 0..32767 to fit the 16-bit field.
    r.slideCount = static_cast<qint16>(std::clamp(slideCount, 0, int(std::numeric_limits<qint16>::max())));
    r.setStamp(stamp);
    return entry;
}

std::vector<QImage> cutSheet(const QImage& sheet, int count, QSize cell) {
    // One extra element, so that index i holds slide i.
    std::vector<QImage> pictures(static_cast<std::size_t>(std::max(count, 0)) + 1);
    for (int i = 1; i <= count; ++i) pictures[static_cast<std::size_t>(i)] = sheet.copy(sheetCell(i, cell));
    return pictures;
}

SheetBuilder::SheetBuilder(int slideCount, QSize cell)
    : sheet_(sheetSize(slideCount, cell), QImage::Format_RGB32), cell_(cell) {
    // Cells that are never drawn stay black.
    sheet_.fill(Qt::black);
}

void SheetBuilder::setCell(int slide, const QImage& picture) {
    if (picture.isNull()) {
        complete_ = false;
        return;
    }
    const QRect target = sheetCell(slide, cell_);
    QPainter p(&sheet_);
    // Source mode replaces the cell's pixels, alpha included, instead of blending the picture over
    // the black fill.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    if (picture.size() == cell_)
        p.drawImage(target.topLeft(), picture);
    else
        p.drawImage(target, picture.scaled(cell_, Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

namespace {

const QByteArray kSheetMagic = QByteArrayLiteral("TVSHEET1");

void putUInt32(QByteArray& out, quint32 v) {
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

void putText(QByteArray& out, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    putUInt32(out, quint32(utf8.size()));
    out.append(utf8);
}

// Reads from `data` at `pos`; false when the data ends first.
bool getUInt32(QByteArrayView data, qsizetype& pos, quint32& v) {
    // Comparing the remaining length avoids computing pos + 4, which could overflow.
    if (data.size() - pos < 4) return false;
    v = qFromLittleEndian<quint32>(data.data() + pos);
    pos += 4;
    return true;
}

bool getText(QByteArrayView data, qsizetype& pos, QString& text) {
    quint32 n = 0;
    // The length is compared as a 64-bit value, so a huge stored length cannot wrap past the end
    // of the data.
    if (!getUInt32(data, pos, n) || quint64(data.size() - pos) < n) return false;
    text = QString::fromUtf8(data.sliced(pos, qsizetype(n)));
    pos += qsizetype(n);
    return true;
}

}  // namespace

void appendSheetSlides(QByteArray& pictureFile, const std::vector<SheetSlide>& slides) {
    QByteArray block;
    putUInt32(block, quint32(slides.size()));
    for (const SheetSlide& s : slides) {
        putText(block, s.name);
        putText(block, s.notes);
    }
    pictureFile.append(block);
    // The resulting layout is: picture bytes, count, pairs of name and notes (each a length plus
    // UTF-8), block size (4 bytes, little-endian, footer excluded), then the 8-byte magic.
    putUInt32(pictureFile, quint32(block.size()));
    pictureFile.append(kSheetMagic);
}

QByteArray packSheet(const QByteArray& pictureFile, const std::vector<SheetSlide>& slides) {
    QByteArray out = pictureFile;
    appendSheetSlides(out, slides);
    return out;
}

UnpackedSheet unpackSheet(const QByteArray& plain) {
    UnpackedSheet sheet;
    sheet.pictureFile = plain;
    // On any mismatch the input comes back whole as the picture, and slides stays empty.
    if (plain.size() < kPackedFooterSize || !plain.endsWith(kSheetMagic)) return sheet;
    qsizetype pos = plain.size() - kPackedFooterSize;
    quint32 blockSize = 0;
    // This read cannot fail, because the size was checked above.
    getUInt32(plain, pos, blockSize);
    if (quint64(plain.size() - kPackedFooterSize) < blockSize) return sheet;
    const qsizetype blockStart = plain.size() - kPackedFooterSize - qsizetype(blockSize);
    const QByteArrayView block = QByteArrayView(plain).sliced(blockStart, qsizetype(blockSize));
    qsizetype at = 0;
    quint32 count = 0;
    // Every slide takes at least 8 bytes (two length fields), so a count above the block's byte
    // count is impossible. The check also bounds the vector allocation.
    if (!getUInt32(block, at, count) || count > quint32(block.size())) return sheet;
    std::vector<SheetSlide> slides(count);
    for (SheetSlide& s : slides)
        if (!getText(block, at, s.name) || !getText(block, at, s.notes)) return sheet;
    // Bytes left over after the last slide mean the block is damaged.
    if (at != block.size()) return sheet;
    sheet.pictureFile = plain.left(blockStart);
    sheet.slides = std::move(slides);
    return sheet;
}

qint64 packedTailLength(QByteArrayView footer) {
    if (footer.size() != kPackedFooterSize || !footer.endsWith(kSheetMagic)) return 0;
    // The block size plus the 12-byte footer is the number of bytes to drop from the end to get
    // back the picture file.
    return qint64(qFromLittleEndian<quint32>(footer.data())) + kPackedFooterSize;
}

int slideNumberFromName(const QString& slideName, int current) {
    const qsizetype underscore = slideName.indexOf(QLatin1Char('_'));
    if (underscore < 0) return current;
    // Allows surrounding spaces, a sign, and forms like "12", "12.", "12.5" and ".5".
    static const QRegularExpression number(QStringLiteral(R"(^\s*[+-]?(\d+\.?\d*|\.\d+)\s*$)"));
    const QString head = slideName.left(underscore);
    if (!number.match(head).hasMatch()) return current;
    const double value = head.trimmed().toDouble();
    // Infinite values and values outside int range keep `current`. The cast truncates toward zero,
    // so "-3.7_x" gives -3, and "Intro_2" keeps `current` because "Intro" is not a number.
    if (!std::isfinite(value) || std::fabs(value) > double(std::numeric_limits<int>::max())) return current;
    return static_cast<int>(value);  // the whole part: the fraction is cut off
}

}  // namespace tv
