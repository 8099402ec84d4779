// Feeds a thumbnail sheet to the sheet reader. The first three bytes choose the slide count and
// the cell size; the rest is the sheet as it is packed before encoding (the picture file, then
// maybe the names and notes), so the fuzzer changes the picture's header where it sits, and the
// target encodes it into the file the reader opens.
//
// The contract: a sheet is taken only whole. A sheet taken gives every slide's thumbnail at the
// cell size and, when it carries names and notes, those of every slide, and the same pixels
// however it is read (in large or tiny chunks, page by page); a bitmap sheet's bytes cover every
// pixel row its header claims; and the same sheet with its picture cut short is refused or shows
// exactly the same thumbnails (the bytes cut were none of the picture's).
#include "fuzz_support.h"

#include "core/picturecodec.h"
#include "powerpoint/sheetreader.h"
#include "powerpoint/thumbcache.h"

#include <QImage>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

struct Reading {
    bool taken = false;
    std::vector<QImage> pictures;
    std::optional<std::vector<tv::SheetSlide>> slides;
};

Reading readSheet(const QByteArray& plain, int slides, QSize cell, qint64 chunk, bool pageByPage) {
    const QString path = tvfuzz::writeScratch(QStringLiteral("sheet.kvg"), tv::reverseBytes(plain));
    const tvfuzz::PictureDecoding decoding;
    tv::SheetReader reader(chunk);
    Reading r;
    if (!reader.open(path, slides, cell)) return r;
    if (pageByPage)
        for (int page = 1; page < slides; page += 12)
            if (!reader.readUpTo(page)) return r;
    if (!reader.readAll()) return r;
    r.taken = true;
    r.pictures = reader.pictures();
    r.slides = reader.slides;
    return r;
}

bool samePictures(const Reading& a, const Reading& b) {
    if (a.pictures.size() != b.pictures.size()) return false;
    for (std::size_t i = 0; i < a.pictures.size(); ++i)
        if (a.pictures[i] != b.pictures[i]) return false;
    return true;
}

// The input: the slide count and the cell size from the first three bytes, then the sheet.
struct Input {
    int slides = 0;
    QSize cell;
    QByteArray plain;
};
Input inputOf(const QByteArray& bytes) {
    return {std::uint8_t(bytes.at(0)) % 41, QSize(1 + std::uint8_t(bytes.at(1)) % 8, 1 + std::uint8_t(bytes.at(2)) % 8),
            bytes.mid(3)};
}

// The good seeds: the sheet of 12 slides of 3 x 2 pixel cells, each cell of its own colours, in
// the picture formats the sheets are written in, with or without the slides' names ("1_Slide" ...)
// and notes ("Notes 1" ...); read whole.
Reading goodSheet(const QByteArray& input, bool named) {
    const Input in = inputOf(input);
    tvfuzz::require(in.slides == 12 && in.cell == QSize(3, 2), "a good seed is a sheet of 12 slides in 3 x 2 cells");
    const Reading r = readSheet(in.plain, in.slides, in.cell, tv::SheetReader::kChunkBytes, false);
    tvfuzz::require(r.taken, "a good sheet is taken");
    tvfuzz::require(bool(r.slides) == named, "a sheet's names and notes are read when it has them");
    for (int i = 1; named && i <= 12; ++i)
        tvfuzz::require((*r.slides)[std::size_t(i - 1)] == tv::SheetSlide{QString::number(i) + QStringLiteral("_Slide"),
                                                                           QStringLiteral("Notes ") + QString::number(i)},
                        "each slide has its name and notes");
    return r;
}

// Written without loss: each cell's first and last pixel.
void colourSheet(const QByteArray& input, bool named) {
    const Reading r = goodSheet(input, named);
    const QRgb corners[12][2] = {{0xffc1f425, 0xffd47cd7}, {0xffbc1448, 0xff4242f1}, {0xff65aacb, 0xffb6c760},
                                 {0xff7053c0, 0xff49d7e9}, {0xffaebfcc, 0xff3c913f}, {0xff7479fc, 0xffa5a539},
                                 {0xffefe4b2, 0xff04f13c}, {0xff32b165, 0xff60e2d8}, {0xff56fb8b, 0xff7a01af},
                                 {0xffc5929c, 0xffa7b9c8}, {0xff2d421e, 0xff99b709}, {0xfff185c6, 0xff43447e}};
    for (int i = 1; i <= 12; ++i) {
        const QImage cell = r.pictures[std::size_t(i)].convertToFormat(QImage::Format_RGB32);
        tvfuzz::require(cell.pixel(0, 0) == corners[i - 1][0] && cell.pixel(2, 1) == corners[i - 1][1],
                        "each thumbnail has its slide's colours");
    }
}

}  // namespace

std::vector<tvfuzz::GoodSeed> tvfuzz::goodSeeds() {
    return {
        {"bitmap_plain", [](const QByteArray& input) { colourSheet(input, false); }},
        {"bitmap_named", [](const QByteArray& input) { colourSheet(input, true); }},
        {"bitmap_8_bits", [](const QByteArray& input) { colourSheet(input, true); }},
        {"bitmap_32_bits", [](const QByteArray& input) { colourSheet(input, true); }},
        {"bitmap_top_down", [](const QByteArray& input) { colourSheet(input, true); }},
        {"png_named", [](const QByteArray& input) { colourSheet(input, true); }},
        // A JPEG changes the colours; the sheet is still whole.
        {"jpeg_named", [](const QByteArray& input) { (void)goodSheet(input, true); }},
        // Black and white, one bit a pixel: the first cell's top row is white, black, black.
        {"bitmap_1_bit",
         [](const QByteArray& input) {
             const Reading r = goodSheet(input, false);
             const QImage first = r.pictures[1].convertToFormat(QImage::Format_RGB32);
             tvfuzz::require(first.pixel(0, 0) == 0xffffffff && first.pixel(1, 0) == 0xff000000 &&
                                 first.pixel(2, 0) == 0xff000000 && first.pixel(0, 1) == 0xffffffff,
                             "a black and white sheet keeps its pixels");
         }},
    };
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    const Input in = inputOf(tvfuzz::bytesOf(data, size));
    const int slides = in.slides;
    const QSize cell = in.cell;
    const QByteArray& plain = in.plain;

    const Reading whole = readSheet(plain, slides, cell, tv::SheetReader::kChunkBytes, false);
    if (!whole.taken) return 0;
    tvfuzz::require(whole.pictures.size() == std::size_t(slides) + 1 && whole.pictures[0].isNull(),
                    "a sheet taken has one thumbnail for each slide");
    for (int i = 1; i <= slides; ++i)
        tvfuzz::require(whole.pictures[std::size_t(i)].size() == cell, "each thumbnail has the cell's size");
    tvfuzz::require(!whole.slides || int(whole.slides->size()) == slides, "names and notes only for every slide");
    tvfuzz::require(whole.slides || tv::packedTailLength(QByteArrayView(plain).last(std::min<qsizetype>(
                                        plain.size(), tv::kPackedFooterSize))) == 0,
                    "a sheet whose names and notes are damaged is refused");

    const Reading inParts = readSheet(plain, slides, cell, 5, true);
    tvfuzz::require(inParts.taken && samePictures(whole, inParts), "a sheet reads the same in any parts");

    const QByteArray picture = tv::unpackSheet(plain).pictureFile;
    const QByteArray tail = plain.mid(picture.size());
    const qint64 rowsEnd = tvfuzz::bitmapRowsEnd(picture);
    tvfuzz::require(rowsEnd < 0 || picture.size() >= rowsEnd, "a bitmap sheet's bytes cover its rows");

    // Cut by one byte, and to half its bytes past a bitmap header.
    for (const qsizetype keep : {picture.size() - 1, 54 + (picture.size() - 54) / 2}) {
        if (keep < 0 || keep >= picture.size()) continue;
        const Reading cut = readSheet(picture.left(keep) + tail, slides, cell, tv::SheetReader::kChunkBytes, false);
        tvfuzz::require(!cut.taken || samePictures(whole, cut), "a sheet cut short is refused");
    }
    return 0;
}
