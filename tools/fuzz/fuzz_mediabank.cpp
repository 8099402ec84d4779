// Feeds a thumbnail cache index ("mediabank.dat") to its reader, then looks its entries up and
// records one more, as opening library items does.
//
// The contract: reading never fails and never passes the index's bound; what is read, written and
// read again is what was read, in memory and through the file; every entry read is found again by
// its path and file time (the last such entry wins); recording an entry leaves every other path's
// entries as they were and is found at once.
#include "fuzz_support.h"

#include "core/errornumbers.h"
#include "core/settings.h"
#include "powerpoint/thumbcache.h"

namespace {

// The good seed: three entries, the deck "talk.ppt" of 12 slides twice (its thumbnails made again
// after the deck changed) and the waste bin between them.
void threeEntries(const QByteArray& input) {
    const tv::ThumbnailIndex index = tv::readThumbnailIndexFile(tvfuzz::writeScratch(tv::kThumbnailIndexFileName, input));
    tvfuzz::require(index.count() == 3, "the three entries are read");
    const QString talk = QStringLiteral("/library/talk.ppt"), bin = QStringLiteral("/library/Waste Bin/bin.ppt");
    const auto is = [&](int e, const QString& path, int slides, tv::FileStamp stamp) {
        return index[e].spareText.isEmpty() && index[e].itemPath == path && index[e].slideCount == slides &&
               index[e].stamp() == stamp;
    };
    tvfuzz::require(is(1, talk, 12, {5, 6}) && is(2, bin, -1, {5, 6}) && is(3, talk, 12, {9, 6}),
                    "each entry holds its path, slide count and file time");
    tvfuzz::require(tv::findThumbnailEntry(index, talk, {9, 6}, false) == 3 &&
                        tv::findThumbnailEntry(index, talk, {5, 6}, false) == 1 &&
                        tv::findThumbnailEntry(index, talk, {7, 6}, false) == 0,
                    "a deck's entry is found by its file time");
    tvfuzz::require(tv::findThumbnailEntry(index, bin, {}, true) == 2, "the waste bin's by its path alone");
}

}  // namespace

std::vector<tvfuzz::GoodSeed> tvfuzz::goodSeeds() { return {{"three_entries", threeEntries}}; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes = tvfuzz::bytesOf(data, size);
    const tv::ThumbnailIndex index = tv::parseThumbnailIndex(bytes);
    tvfuzz::require(index.count() >= 0 && index.count() <= tv::kMaxThumbnailIndexEntries, "the index keeps its bound");
    const QByteArray once = tv::serializeThumbnailIndex(index);
    tvfuzz::require(tv::serializeThumbnailIndex(tv::parseThumbnailIndex(once)) == once, "the index reads back as written");

    const QString path = tvfuzz::writeScratch(tv::kThumbnailIndexFileName, bytes);
    const tv::ThumbnailIndex fromFile = tv::readThumbnailIndexFile(path);
    tvfuzz::require(fromFile == index, "the index file reads as its bytes");
    tvfuzz::require(tv::writeThumbnailIndexFile(path, fromFile) == tv::kErrNone, "the index can be written");
    tvfuzz::require(tv::serializeThumbnailIndex(tv::readThumbnailIndexFile(path)) == once,
                    "the index file reads back as written");

    for (int e = 1; e <= index.count(); ++e) {
        const tv::MediaBankRecord& r = index[e];
        const int found = tv::findThumbnailEntry(index, r.itemPath, r.stamp(), false);
        tvfuzz::require(found >= e && index[found].itemPath == r.itemPath && index[found].stamp() == r.stamp(),
                        "every entry is found by its path and time");
        tvfuzz::require(tv::findThumbnailEntry(index, r.itemPath, {}, true) >= e, "the waste bin matches by path");
    }

    // One more item recorded, under the first entry's path when there is one (an update in place).
    tv::ThumbnailIndex updated = index;
    const QString key = index.count() > 0 ? index[1].itemPath : QStringLiteral("/library/new.ppt");
    const tv::FileStamp stamp{quint32(size), 7};
    const int entry = tv::recordThumbnailEntry(updated, key, int(size), stamp);
    tvfuzz::require(tv::findThumbnailEntry(updated, key, stamp, false) == entry, "a recorded entry is found");
    tvfuzz::require(updated.count() == index.count() + (index.count() > 0 ? 0 : 1), "only a new path adds an entry");
    for (int e = 1; e <= index.count(); ++e)
        if (e != entry) tvfuzz::require(updated[e] == index[e], "recording leaves the other entries");
    return 0;
}
