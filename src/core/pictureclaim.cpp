#include "core/pictureclaim.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <algorithm>
#include <cstring>
#include <limits>

namespace tv {

namespace {

// Reads of fixed-size numbers that give 0 past the end of the bytes; callers check the length
// first where a 0 would pass for a value.
class Bytes {
public:
    explicit Bytes(QByteArrayView b) : b_(b) {}
    qsizetype size() const { return b_.size(); }
    bool has(qint64 at, qint64 n) const { return at >= 0 && n >= 0 && at <= b_.size() && n <= b_.size() - at; }
    quint32 u8(qint64 at) const { return has(at, 1) ? quint8(b_[qsizetype(at)]) : 0; }
    quint32 le16(qint64 at) const { return u8(at) | (u8(at + 1) << 8); }
    quint32 be16(qint64 at) const { return (u8(at) << 8) | u8(at + 1); }
    quint32 le32(qint64 at) const { return le16(at) | (le16(at + 2) << 16); }
    quint32 be32(qint64 at) const { return (be16(at) << 16) | be16(at + 2); }
    const char* data() const { return b_.data(); }

private:
    QByteArrayView b_;
};

// Sides as the claim holds them: a side past what an int holds is kept as the largest int, which
// no bound lets through.
QSize sides(qint64 w, qint64 h) {
    constexpr qint64 kMax = std::numeric_limits<int>::max();
    return QSize(int(std::min(w, kMax)), int(std::min(h, kMax)));
}

// The frame markers that carry a frame header (SOF0-3, 5-7, 9-11, 13-15); C4 (DHT), C8 (JPG) and
// CC (DAC) are not.
bool isFrameMarker(quint32 m) { return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC; }
// Markers with no length after them: TEM, RST0-7, SOI, EOI.
bool isStandalone(quint32 m) { return m == 0x01 || (m >= 0xD0 && m <= 0xD9); }

// Walks a JPEG's markers from after SOI. `onFrame` is given each frame header's offset (after the
// marker); the walk stops when it returns false. Returns true when EOI is reached, false when the
// bytes end (or a segment runs past them) before it.
template <typename OnFrame>
bool walkJpeg(const Bytes& b, OnFrame onFrame) {
    qint64 at = 2;
    const qint64 n = b.size();
    while (at < n) {
        if (b.u8(at) != 0xFF) {
            // Stray bytes before a marker: the decoders pass over them (with a warning), so does this.
            const void* ff = std::memchr(b.data() + at, 0xFF, std::size_t(n - at));
            if (!ff) return false;
            at = static_cast<const char*>(ff) - b.data();
        }
        while (at < n && b.u8(at) == 0xFF) ++at;  // fill bytes
        if (at >= n) return false;
        const quint32 marker = b.u8(at++);
        if (marker == 0xD9) return true;
        if (isStandalone(marker)) continue;
        if (!b.has(at, 2)) return false;
        const qint64 length = b.be16(at);
        if (length < 2 || !b.has(at, length)) return false;
        if (isFrameMarker(marker) && !onFrame(at)) return false;
        at += length;
        if (marker != 0xDA) continue;
        // Scan data: up to the next marker that is neither a stuffed 0xFF nor a restart marker.
        for (;;) {
            const void* ff = std::memchr(b.data() + at, 0xFF, std::size_t(n - at));
            if (!ff) return false;
            at = static_cast<const char*>(ff) - b.data();
            qint64 next = at + 1;
            while (next < n && b.u8(next) == 0xFF) ++next;
            if (next >= n) return false;
            const quint32 m = b.u8(next);
            if (m == 0x00 || (m >= 0xD0 && m <= 0xD7)) {
                at = next + 1;
                continue;
            }
            at = next - 1;  // the marker's own 0xFF
            break;
        }
    }
    return false;
}

QSize jpegClaim(const Bytes& b) {
    QSize size;
    (void)walkJpeg(b, [&](qint64 at) {
        if (!b.has(at, 7)) return false;
        const quint32 height = b.be16(at + 3), width = b.be16(at + 5);
        // A height left to a DNL marker is no size here: the decoders refuse such frames.
        if (height > 0 && width > 0) size = sides(width, height);
        return false;  // the first frame is the picture
    });
    return size;
}

// Whether a file of these bytes can hold the frame whose header is at `at` at all. In a frame coded
// with Huffman codes every 8 x 8 block of every component (every sample, in a lossless frame) gets
// at least one code of at least one bit, its DC difference, and a component sampled at its
// coarsest (a quarter across and down) still has a block for each 32 x 32 pixels of the picture.
// A file with fewer bits than that claims a picture its bytes never hold: a decoder would make
// room for all of it and fill it from nothing, hundreds of megabytes for a few hundred bytes.
// Arithmetic coding can spend less than a bit on a block, so its frames are let be.
bool jpegBytesCanHold(const Bytes& b, qint64 at) {
    const quint32 marker = b.u8(at - 1);
    if (marker > 0xC7 || !b.has(at, 7)) return true;
    const qint64 height = b.be16(at + 3), width = b.be16(at + 5);
    const qint64 blocks = ((width + 31) / 32) * ((height + 31) / 32);
    return b.size() * 8 >= blocks;
}

// Whether the bytes can hold every frame their JPEG has (jpegBytesCanHold).
bool jpegFramesHeld(const Bytes& b) {
    bool held = true;
    (void)walkJpeg(b, [&](qint64 at) { return held = jpegBytesCanHold(b, at); });
    return held;
}

QSize pngClaim(const Bytes& b) {
    // The signature, then the IHDR chunk: length 13, type, width, height.
    if (!b.has(8, 16) || b.be32(8) != 13 || std::memcmp(b.data() + 12, "IHDR", 4) != 0) return {};
    const quint32 width = b.be32(16), height = b.be32(20);
    if (width == 0 || height == 0) return {};
    return sides(width, height);
}

// Skips a GIF's data sub-blocks from `at`; the offset after their terminator, -1 when cut.
qint64 skipSubBlocks(const Bytes& b, qint64 at) {
    while (b.has(at, 1)) {
        const quint32 n = b.u8(at);
        if (n == 0) return at + 1;
        at += 1 + n;
    }
    return -1;
}

// A GIF's blocks walked from its screen descriptor: the box of its screen and of every image in
// it, and whether its blocks are whole: they reach the trailer, or end with the bytes right after
// a block complete to its terminator, with at least one image (some writers leave the trailer
// out). The box is 0 x 0 when the header is cut short.
struct GifWalk {
    qint64 width = 0, height = 0;
    bool whole = false;
};

GifWalk walkGif(const Bytes& b) {
    GifWalk walk;
    if (!b.has(0, 13)) return walk;
    walk.width = b.le16(6);
    walk.height = b.le16(8);
    const quint32 flags = b.u8(10);
    qint64 at = 13;
    if (flags & 0x80) at += 3 * (qint64(2) << (flags & 7));  // global colour table
    bool image = false;
    // Every image's box widens the claim: a decoder makes room for the screen and for each image
    // wherever its box reaches.
    for (;;) {
        if (at == b.size()) {
            walk.whole = image;
            break;
        }
        if (!b.has(at, 1)) break;
        const quint32 block = b.u8(at);
        if (block == 0x3B) {  // trailer
            walk.whole = image;
            break;
        }
        if (block == 0x21) {  // extension: label, then sub-blocks
            at = skipSubBlocks(b, at + 2);
        } else if (block == 0x2C) {  // image descriptor
            if (!b.has(at, 10)) break;
            walk.width = std::max<qint64>(walk.width, qint64(b.le16(at + 1)) + b.le16(at + 5));
            walk.height = std::max<qint64>(walk.height, qint64(b.le16(at + 3)) + b.le16(at + 7));
            const quint32 imageFlags = b.u8(at + 9);
            at += 10;
            if (imageFlags & 0x80) at += 3 * (qint64(2) << (imageFlags & 7));  // local colour table
            at = skipSubBlocks(b, at + 1);  // after the LZW code size
            image = at >= 0;
        } else {
            break;  // damaged: what came before is the claim
        }
        if (at < 0) break;
    }
    return walk;
}

QSize gifClaim(const Bytes& b) {
    const GifWalk walk = walkGif(b);
    if (walk.width == 0 || walk.height == 0) return {};
    return sides(walk.width, walk.height);
}

// The info header sizes of the bitmap kinds: the oldest (12), OS/2 2 (16 to 64), Windows 3 (40)
// and its extensions (52, 56), Windows 4 (108) and 5 (124).
bool knownInfoSize(quint32 size) {
    return size == 12 || size == 16 || size == 40 || size == 52 || size == 56 || size == 64 || size == 108 ||
           size == 124;
}

// A bitmap's claim from its info header at `info`: after the 14-byte file header of a ".bmp",
// at 0 in a device-independent bitmap stored without one (a ".dib" may be).
QSize bitmapClaim(const Bytes& b, qint64 info) {
    if (!b.has(info, 4)) return {};
    const quint32 infoSize = b.le32(info);
    const auto absolute = [](quint32 v) { return qAbs(qint64(qint32(v))); };
    qint64 width = 0, height = 0;
    if (infoSize == 12) {  // the oldest kind: 16-bit sides
        if (!b.has(info + 4, 4)) return {};
        width = b.le16(info + 4);
        height = b.le16(info + 6);
    } else {
        if (!b.has(info + 4, 8)) return {};
        width = absolute(b.le32(info + 4));
        height = absolute(b.le32(info + 8));
        // A size no kind has is read as the oldest kind by some decoders, as its own by others.
        if (!knownInfoSize(infoSize)) {
            width = std::max<qint64>(width, b.le16(info + 4));
            height = std::max<qint64>(height, b.le16(info + 6));
        }
    }
    if (width == 0 || height == 0) return {};
    return sides(width, height);
}

// A device-independent bitmap without its file header: a known info header size, one plane, and
// a depth a bitmap has.
bool headerlessBitmap(const Bytes& b) {
    const quint32 infoSize = b.le32(0);
    if (!knownInfoSize(infoSize) || !b.has(0, 16)) return false;
    const qint64 planesAt = infoSize == 12 ? 8 : 12;
    const quint32 bits = b.le16(planesAt + 2);
    return b.le16(planesAt) == 1 && (bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32);
}

QSize pcxClaim(const Bytes& b) {
    if (!b.has(0, 12)) return {};
    const qint64 xMin = b.le16(4), yMin = b.le16(6), xMax = b.le16(8), yMax = b.le16(10);
    if (xMax < xMin || yMax < yMin) return {};
    return sides(xMax - xMin + 1, yMax - yMin + 1);
}

QSize tiffClaim(const Bytes& b) {
    const bool little = b.u8(0) == 'I';
    const auto u16 = [&](qint64 at) { return little ? b.le16(at) : b.be16(at); };
    const auto u32 = [&](qint64 at) { return little ? b.le32(at) : b.be32(at); };
    const auto u64 = [&](qint64 at) {
        const quint64 lo = u32(at), hi = u32(at + 4);
        return little ? lo | (hi << 32) : (lo << 32) | hi;
    };
    const bool big = u16(2) == 43;
    const quint64 directory = big ? u64(8) : u32(4);
    if (directory > quint64(b.size())) return {};
    const qint64 at = qint64(directory);
    const qint64 count = big ? qint64(std::min<quint64>(u64(at), quint64(b.size()))) : u16(at);
    const qint64 first = at + (big ? 8 : 2), entry = big ? 20 : 12, valueAt = big ? 12 : 8;
    qint64 width = 0, height = 0;
    for (qint64 i = 0; i < count && b.has(first + i * entry, entry); ++i) {
        const qint64 e = first + i * entry;
        const quint32 tag = u16(e), type = u16(e + 2);
        if (tag != 256 && tag != 257) continue;
        // Any whole number a reader takes for a side, held in the entry itself: (signed) byte,
        // short, long and, in a big TIFF, long8. A negative one is read by its bits, which makes
        // it too large rather than too small.
        qint64 value = 0;
        if (type == 1 || type == 6) value = b.u8(e + valueAt);
        else if (type == 3 || type == 8) value = u16(e + valueAt);
        else if (type == 4 || type == 9) value = u32(e + valueAt);
        else if ((type == 16 || type == 17) && big) value = qint64(std::min<quint64>(u64(e + valueAt), quint64(1) << 62));
        else return {};
        (tag == 256 ? width : height) = value;
    }
    if (width == 0 || height == 0) return {};
    return sides(width, height);
}

PictureKind kindOf(const Bytes& b) {
    const auto starts = [&](const char* s, qsizetype n) { return b.has(0, n) && std::memcmp(b.data(), s, n) == 0; };
    if (starts("\xFF\xD8\xFF", 3)) return PictureKind::Jpeg;
    if (starts("\x89PNG\r\n\x1A\n", 8)) return PictureKind::Png;
    if (starts("GIF87a", 6) || starts("GIF89a", 6)) return PictureKind::Gif;
    if (starts("BM", 2) || headerlessBitmap(b)) return PictureKind::Bitmap;
    if (b.has(0, 3) && b.u8(0) == 0x0A && b.u8(1) <= 5 && b.u8(2) == 1) return PictureKind::Pcx;
    if (starts("II*\0", 4) || starts("MM\0*", 4) || starts("II+\0", 4) || starts("MM\0+", 4))
        return PictureKind::Tiff;
    return PictureKind::Unknown;
}

enum class Claim { Fits, TooLarge, Unknown };

Claim checkClaim(QByteArrayView bytes, qint64 maxPixels) {
    const PictureClaim own = pictureClaim(bytes);
    QSize claimed = own.size;
    if (own.kind == PictureKind::Unknown) {
        // Qt's reader of a kind the program does not read itself: the size it reports is the one
        // its decoder would make room for, read from the header alone.
        QByteArray copy = QByteArray::fromRawData(bytes.data(), bytes.size());
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        if (reader.canRead()) claimed = reader.size();
    }
    if (!claimed.isValid()) return Claim::Unknown;
    if (own.kind == PictureKind::Jpeg && !jpegFramesHeld(Bytes(bytes))) return Claim::TooLarge;
    return claimFits(claimed, maxPixels) ? Claim::Fits : Claim::TooLarge;
}

}  // namespace

PictureClaim pictureClaim(QByteArrayView bytes) {
    const Bytes b(bytes);
    PictureClaim claim;
    claim.kind = kindOf(b);
    switch (claim.kind) {
    case PictureKind::Jpeg: claim.size = jpegClaim(b); break;
    case PictureKind::Png: claim.size = pngClaim(b); break;
    case PictureKind::Gif: claim.size = gifClaim(b); break;
    case PictureKind::Bitmap: claim.size = bitmapClaim(b, b.u8(0) == 'B' ? 14 : 0); break;
    case PictureKind::Pcx: claim.size = pcxClaim(b); break;
    case PictureKind::Tiff: claim.size = tiffClaim(b); break;
    case PictureKind::Unknown: break;
    }
    return claim;
}

bool claimFits(QSize claimed, qint64 maxPixels) {
    return claimed.width() >= 1 && claimed.height() >= 1 && qint64(claimed.width()) * claimed.height() <= maxPixels;
}

bool jpegWhole(QByteArrayView bytes) {
    const Bytes b(bytes);
    if (kindOf(b) != PictureKind::Jpeg) return false;
    bool framed = false;
    const bool ended = walkJpeg(b, [&](qint64) { return framed = true; });
    return ended && framed;
}

bool pngWhole(QByteArrayView bytes) {
    const Bytes b(bytes);
    if (kindOf(b) != PictureKind::Png) return false;
    qint64 at = 8;
    while (b.has(at, 8)) {
        const qint64 length = b.be32(at);
        const bool end = std::memcmp(b.data() + at + 4, "IEND", 4) == 0;
        // The length, the type, the data and the checksum.
        if (!b.has(at, 12 + length)) return false;
        if (end) return true;
        at += 12 + length;
    }
    return false;
}

bool gifWhole(QByteArrayView bytes) {
    const Bytes b(bytes);
    return kindOf(b) == PictureKind::Gif && walkGif(b).whole;
}

bool pictureFitsToDecode(const QByteArray& plain, qint64 maxPixels) {
    return checkClaim(plain, maxPixels) == Claim::Fits;
}

bool pictureFitsToPlace(const QString& path, qint64 maxPixels) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() <= 0) return false;
    QByteArray read;
    QByteArrayView bytes;
    if (const uchar* mapped = file.map(0, file.size())) {
        bytes = QByteArrayView(mapped, file.size());
    } else {
        read = file.readAll();
        if (read.size() != file.size()) return false;
        bytes = read;
    }
    const PictureKind kind = kindOf(Bytes(bytes));
    switch (checkClaim(bytes, maxPixels)) {
    case Claim::TooLarge: return false;
    // A kind the program reads whose header it cannot read is damaged, whatever another reader
    // might make of it; content of no kind it knows is the office's to read or refuse.
    case Claim::Unknown: return kind == PictureKind::Unknown;
    case Claim::Fits: break;
    }
    if (kind == PictureKind::Jpeg) return jpegWhole(bytes);
    if (kind == PictureKind::Png) return pngWhole(bytes);
    if (kind == PictureKind::Gif) return gifWhole(bytes);
    return true;
}

}  // namespace tv
