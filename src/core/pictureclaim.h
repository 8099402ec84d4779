#pragma once
// What a picture file claims to be, read from its header alone, and how much a reader lets it
// claim.
//
// A picture's header says its size in pixels, and a decoder makes room for all of them (and for
// its own work on them) before it reads a single pixel: a few hundred bytes can claim a picture
// of tens of megapixels and keep a decoder busy for seconds and hundreds of megabytes, filling
// it with grey. Every reader of picture files from outside the program therefore reads the claim
// first and refuses a picture that claims more than its use can need, before anything decodes
// it, as it refuses any unreadable picture.
//
// The bounds, by use (a decoded picture takes four bytes a pixel):
// - kArtPictureMaxPixels: the program's own art, which this process decodes (the skin, the
//   console's and the toolbars' pictures, the splash, the capture's link icons). The largest
//   piece is 686 x 512 (0.35 megapixels); 2048 x 2048 (4.2 megapixels) lets a skin eleven times
//   that size in, and costs at most 16 MB to decode.
// - kPlacedPictureMaxPixels: pictures the office places on slides (imported pictures, captured
//   pages), which it decodes in its own process. A 50-megapixel camera's photo and a
//   100-megapixel medium-format one (11648 x 8736) pass; 2^27 pixels (134 megapixels, at most
//   512 MB in the office) is a 32nd of what a JPEG header alone can claim (65535 x 65535).
// - Thumbnail sheets are bounded by the deck they belong to (powerpoint/sheetreader.cpp): twice
//   the sheet its slides need.
#include <QByteArray>
#include <QByteArrayView>
#include <QSize>
#include <QString>
#include <QtGlobal>

namespace tv {

inline constexpr qint64 kArtPictureMaxPixels = qint64(2048) * 2048;
inline constexpr qint64 kPlacedPictureMaxPixels = qint64(1) << 27;

// The kinds whose headers the program reads itself.
enum class PictureKind { Unknown, Jpeg, Png, Gif, Bitmap, Pcx, Tiff };

// What a header claims: its kind by its first bytes, and the size in pixels its header gives
// (invalid when the header is cut short or damaged). A JPEG claims the size of its first frame
// header (a height of 0, left to a later marker, is no size); a PNG its IHDR; a GIF the box of
// its logical screen and every image in it; a bitmap (after its file header, or a
// device-independent one stored without it) its info header's sides (16-bit in the oldest
// header kind, 32-bit in every other, and both readings for a size no kind has, as decoders
// differ there); a PCX its window; a TIFF (classic or big) its first directory's
// width and length.
struct PictureClaim {
    PictureKind kind = PictureKind::Unknown;
    QSize size;
};

// Pure: the claim of the plain picture `bytes` (all of the file, as the claim of a JPEG, a GIF
// or a TIFF may sit anywhere in it). Reads headers only; decodes nothing.
PictureClaim pictureClaim(QByteArrayView bytes);

// Pure: whether `claimed` may be decoded under `maxPixels`: both sides at least 1 and their
// product at most maxPixels.
bool claimFits(QSize claimed, qint64 maxPixels);

// Pure: whether the plain JPEG `bytes` is whole: every segment within its bytes and its
// end-of-image marker after its last scan's data (bytes after that marker, which some cameras
// add, do not count). A JPEG cut short anywhere lacks that marker, and its decoders fill what is
// missing with grey, warning at most.
bool jpegWhole(QByteArrayView bytes);

// Pure: whether the plain PNG `bytes` is whole: its chunks follow one another within its bytes up
// to its IEND chunk. A PNG cut short anywhere lacks it; its decoders leave the rows they did not
// get black.
bool pngWhole(QByteArrayView bytes);

// Pure: whether the plain GIF `bytes` is whole: its blocks, each whole to its terminator, reach
// its trailer, or end with the bytes after a whole block (some writers leave the trailer out),
// and it holds an image. A GIF cut inside a block is not.
bool gifWhole(QByteArrayView bytes);

// Whether the plain picture `bytes` may be decoded by this process under `maxPixels`: its claim
// is known and fits. The claim is the program's own reading (pictureClaim) for the kinds it
// reads, and Qt's reader's (QImageReader::size(), which reads a header only) for any other kind
// Qt has; a picture whose size neither can tell is refused too. A JPEG whose bytes are too few
// for the frame it claims (a bit for each 8 x 8 block of its coarsest component, the least a
// Huffman-coded frame spends) claims more than it holds, and is refused as claiming too much
// whatever the bound. Reads headers only.
bool pictureFitsToDecode(const QByteArray& plain, qint64 maxPixels);

// Whether the picture file at `path` may be handed to the office to place under `maxPixels`:
// it can be read, its claim (as in pictureFitsToDecode) fits, and a JPEG, a PNG or a GIF is
// whole (a JPEG cut short would be placed with its missing part grey, a PNG with it black). A
// file of no kind the program or Qt knows the header of is left to the office, which reads more
// kinds (and refuses what it cannot read), but a kind the program reads whose header it cannot
// read is refused as damaged. The file is mapped, not copied into memory.
bool pictureFitsToPlace(const QString& path, qint64 maxPixels);

}  // namespace tv
