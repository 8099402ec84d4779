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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    const int slides = data[0] % 41;
    const QSize cell(1 + data[1] % 8, 1 + data[2] % 8);
    const QByteArray plain = tvfuzz::bytesOf(data + 3, size - 3);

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
