#include "document/kvp_file.h"

#include "core/cp1252.h"
#include "core/fileutil.h"
#include "core/numeric.h"
#include "document/text_encoding.h"

#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cstring>
#include <limits>

namespace tv {
namespace {

constexpr int kNameOffset = 4;
// The longest header a file can hold: both dates at the largest 16-bit length.
constexpr qint64 kLongestHeader = 4 + kHeaderFixedSize + 2 * qint64(std::numeric_limits<qint16>::max());

// ---- writing ----

void putInt16(QByteArray& out, int value) {
    const auto v = static_cast<quint16>(static_cast<qint16>(value));
    out.append(static_cast<char>(v & 0xFF));
    out.append(static_cast<char>(v >> 8));
}

void putInt32(QByteArray& out, qint64 value) {
    const auto v = static_cast<quint32>(value);
    for (int shift = 0; shift < 32; shift += 8) out.append(static_cast<char>((v >> shift) & 0xFF));
}

void putBool(QByteArray& out, bool value) { putInt16(out, value ? -1 : 0); }

QByteArray ansi(const QString& text) {
    QByteArray bytes;
    bytes.reserve(text.size());
    for (QChar c : text) {
        const auto b = unicodeToCp1252(c);
        bytes.append(static_cast<char>(b ? *b : '?'));
    }
    return bytes;
}

void putFixed(QByteArray& out, const QString& text, int width) {
    out.append(ansi(fixedWidth(text, width)));
}

void putVariable(QByteArray& out, const QString& text) {
    const QByteArray bytes = ansi(text).left(std::numeric_limits<qint16>::max());
    putInt16(out, static_cast<int>(bytes.size()));
    out.append(bytes);
}

void putHeader(QByteArray& out, const PresentationHeader& h) {
    putFixed(out, h.name, kNameWidth);
    putFixed(out, h.userPassword, kPasswordWidth);
    putFixed(out, h.adminPassword, kPasswordWidth);
    putFixed(out, h.headerText, kHeaderTextWidth);
    putInt16(out, h.groupCount);
    putBool(out, h.userLock);
    putBool(out, h.printLock);
    putVariable(out, h.startDate);
    putVariable(out, h.endDate);
    putBool(out, h.removeWhenExpired);
    putInt16(out, h.introCount);
    putInt16(out, h.endingCount);
    putInt16(out, h.slideCount);
}

void putSlide(QByteArray& out, const SlideFileRecord& r) {
    putFixed(out, r.ownerName, kNameWidth);
    putFixed(out, r.ownerUserPassword, kPasswordWidth);
    putFixed(out, r.ownerAdminPassword, kPasswordWidth);
    putFixed(out, r.ownerText, kOwnerTextWidth);
    putFixed(out, r.slideFlag, 1);
}

void putGroup(QByteArray& out, const GroupRecord& g) {
    putInt16(out, g.firstSlide);
    putInt16(out, g.lastSlide);
    putInt32(out, g.colour);
}

// ---- reading: every read is checked against the end of the region it may use ----

class Reader {
public:
    Reader(QByteArrayView data, qint64 limit) : data_(data), limit_(std::min<qint64>(limit, data.size())) {}

    bool ok() const { return ok_; }
    void setLimit(qint64 limit) { limit_ = std::min<qint64>(limit, data_.size()); }
    qint64 pos() const { return pos_; }
    bool fits(qint64 n) const { return ok_ && n >= 0 && pos_ + n <= limit_; }

    int int16() {
        if (!take(2)) return 0;
        const auto* p = reinterpret_cast<const unsigned char*>(data_.data()) + pos_ - 2;
        return static_cast<qint16>(static_cast<quint16>(p[0] | (p[1] << 8)));
    }
    qint32 int32() { return static_cast<qint32>(uint32()); }
    quint32 uint32() {
        if (!take(4)) return 0;
        const auto* p = reinterpret_cast<const unsigned char*>(data_.data()) + pos_ - 4;
        return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24);
    }
    bool boolean() { return int16() != 0; }
    QString text(qint64 n) {
        if (!take(n)) return {};
        return fromCp1252(QByteArray(data_.data() + pos_ - n, n));
    }
    QString variableText() {
        const int n = int16();
        if (n < 0) ok_ = false;
        return ok_ ? text(n) : QString();
    }

private:
    bool take(qint64 n) {
        if (!fits(n)) {
            ok_ = false;
            return false;
        }
        pos_ += n;
        return true;
    }

    QByteArrayView data_;
    qint64 limit_;
    qint64 pos_ = 0;
    bool ok_ = true;
};

bool fail(QString* error, const QString& reason) {
    if (error) *error = reason;
    return false;
}

// The block length and the header, checked; `data` may be only the start of a file of
// `fileSize` bytes. Leaves the reader just after the header.
bool readHeaderPart(Reader& in, qint64 fileSize, qint32* blockLength, PresentationHeader* h, QString* error) {
    *blockLength = in.int32();
    if (!in.ok()) return fail(error, QStringLiteral("the file is too short to hold a block length"));
    const qint32 r = *blockLength;
    if (r < 4 + kHeaderFixedSize) return fail(error, QStringLiteral("the block length is below the header's size"));
    if (r > fileSize) return fail(error, QStringLiteral("the block length runs past the end of the file"));
    in.setLimit(r);  // nothing of the block may be read beyond its own length

    h->name = in.text(kNameWidth);
    h->userPassword = in.text(kPasswordWidth);
    h->adminPassword = in.text(kPasswordWidth);
    h->headerText = in.text(kHeaderTextWidth);
    h->groupCount = in.int16();
    h->userLock = in.boolean();
    h->printLock = in.boolean();
    h->startDate = in.variableText();
    h->endDate = in.variableText();
    h->removeWhenExpired = in.boolean();
    h->introCount = in.int16();
    h->endingCount = in.int16();
    h->slideCount = in.int16();
    if (!in.ok()) return fail(error, QStringLiteral("the header runs past the record block"));
    if (h->slideCount < 0 || h->groupCount < 0)
        return fail(error, QStringLiteral("the header holds a negative slide or group count"));
    if (h->introCount < 0 || h->endingCount < 0)
        return fail(error, QStringLiteral("the header holds a negative intro or ending marker"));

    // What must follow in the block: slide records 0..slideCount and group records 0..groupCount
    // at least; the spare group records after them come in whole records.
    const qint64 slides = qint64(kSlideFileRecordSize) * (h->slideCount + 1);
    const qint64 groupArea = r - in.pos() - slides;
    if (groupArea < qint64(kGroupFileRecordSize) * (h->groupCount + 1))
        return fail(error, QStringLiteral("the record block is too short for its slide and group counts"));
    if (groupArea % kGroupFileRecordSize != 0)
        return fail(error, QStringLiteral("the record block does not end on a whole group record"));
    return true;
}

// Reports progress at most every 50 ms, so a long loop costs nothing for it.
class ThrottledProgress {
public:
    explicit ThrottledProgress(const ByteProgress& progress) : progress_(progress) { timer_.start(); }
    void operator()(qint64 done, qint64 total) {
        if (progress_ && timer_.elapsed() >= 50) {
            progress_(done, total);
            timer_.restart();
        }
    }

private:
    const ByteProgress& progress_;
    QElapsedTimer timer_;
};

// The pair exchanges of the presentation part: file positions R+1, R+201, ... while position + 10
// is below P - 1. `part` holds the file from position `partStart` on. Exchanging twice restores
// the bytes, so writing and reading share it.
void swapPairs(char* part, qint64 partStart, qint64 r, qint64 p, qint64 total, const ByteProgress& progress) {
    ThrottledProgress report(progress);
    for (qint64 k = r + 1; k <= p - 1; k += 200) {
        if (k + 10 < p - 1) std::swap(part[k - partStart], part[k - partStart + 1]);
        report(k, total);
    }
}

// The record block takes the place of the presentation's first R bytes, which move to the end of
// the file; a presentation shorter than the block goes round as often as the block is long, so
// its bytes follow the block turned by R mod P. Either way the presentation part is the
// presentation turned left by this many bytes.
qint64 headLength(qint64 r, qint64 p) { return p > 0 ? r % p : 0; }

}  // namespace

QByteArray writeRecordBlock(const RecordBlock& block) {
    QByteArray out;
    putInt32(out, 0);  // the length, filled in below
    putHeader(out, block.header);
    for (const SlideFileRecord& r : block.slides) putSlide(out, r);
    for (const GroupRecord& g : block.groups) putGroup(out, g);
    const QByteArray length = [&] { QByteArray b; putInt32(b, out.size()); return b; }();
    std::memcpy(out.data(), length.constData(), 4);
    return out;
}

std::optional<RecordBlock> parseRecordBlock(QByteArrayView file, QString* error) {
    RecordBlock block;
    Reader rest(file, file.size());
    if (!readHeaderPart(rest, file.size(), &block.blockLength, &block.header, error)) return std::nullopt;
    block.slides.resize(static_cast<std::size_t>(block.header.slideCount) + 1);
    for (SlideFileRecord& r : block.slides) {
        r.ownerName = rest.text(kNameWidth);
        r.ownerUserPassword = rest.text(kPasswordWidth);
        r.ownerAdminPassword = rest.text(kPasswordWidth);
        r.ownerText = rest.text(kOwnerTextWidth);
        r.slideFlag = rest.text(1);
    }
    block.groups.resize(static_cast<std::size_t>(block.header.groupCount) + 1);
    for (std::size_t j = 0; j < block.groups.size(); ++j) {
        GroupRecord& g = block.groups[j];
        g.firstSlide = rest.int16();
        g.lastSlide = rest.int16();
        g.colour = rest.uint32();
        if (j > 0 && (g.firstSlide < 0 || g.lastSlide < 0)) {
            fail(error, QStringLiteral("a group record holds a negative slide number"));
            return std::nullopt;
        }
    }
    if (!rest.ok()) {
        fail(error, QStringLiteral("the slide and group records run past the record block"));
        return std::nullopt;
    }
    // Groups and markers lie within the file's slides: ranges beyond them are damage, which the
    // program would otherwise carry on and write back.
    if (const std::optional<QString> beyond =
            rangesBeyondSlides(block.header.slideCount, block.header.introCount, block.header.endingCount,
                               block.groups, block.header.groupCount)) {
        fail(error, *beyond);
        return std::nullopt;
    }
    return block;
}

std::optional<QString> rangesBeyondSlides(int slides, int introCount, int endingCount,
                                          const std::vector<GroupRecord>& groups, int groupCount) {
    if (introCount > slides || endingCount > slides)
        return QStringLiteral("the intro or ending marker lies beyond the slides");
    const int last = std::min<int>(groupCount, static_cast<int>(groups.size()) - 1);
    for (int j = 1; j <= last; ++j) {
        const GroupRecord& g = groups[static_cast<std::size_t>(j)];
        if (g.isEmpty()) continue;  // a group whose slides were all removed keeps its other end
        if (g.lastSlide > slides || g.firstSlide > g.lastSlide)
            return QStringLiteral("a group's slides lie beyond the slides or run backwards");
    }
    return std::nullopt;
}

std::optional<HeaderProbe> readPresentationHeader(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        fail(error, QStringLiteral("the file cannot be opened"));
        return std::nullopt;
    }
    const qint64 size = file.size();
    const QByteArray start = file.read(std::min(size, kLongestHeader));
    HeaderProbe probe;
    Reader in(start, start.size());
    if (!readHeaderPart(in, size, &probe.blockLength, &probe.header, error)) return std::nullopt;
    decodeHeaderTexts(probe.header);
    return probe;
}

QByteArray scramblePresentation(const QByteArray& recordBlock, QByteArrayView presentation,
                                const ByteProgress& progress) {
    const qint64 r = recordBlock.size();
    const qint64 p = presentation.size();
    const qint64 m = headLength(r, p);
    QByteArray out;
    out.reserve(r + p);
    out.append(recordBlock);
    out.append(presentation.data() + m, p - m);
    out.append(presentation.data(), m);
    swapPairs(out.data(), 0, r, p, r + p, progress);
    return out;
}

QByteArray unscramblePresentation(QByteArrayView file, qint64 blockLength, const ByteProgress& progress) {
    const qint64 t = file.size();
    const qint64 r = std::clamp<qint64>(blockLength, 0, t);
    const qint64 p = t - r;
    const qint64 m = headLength(r, p);
    QByteArray middle(file.data() + r, p);  // the file's presentation part, still scrambled
    swapPairs(middle.data(), r, r, p, t, progress);
    QByteArray out;
    out.reserve(p);
    out.append(middle.constData() + (p - m), m);  // the head, kept at the end of the file
    out.append(middle.constData(), p - m);
    return out;
}

PresentationHeader storedHeader(const PresentationHeader& plain) {
    PresentationHeader h = plain;
    h.name = fixedWidth(encodeString(fixedWidth(plain.name, kNameWidth)), kNameWidth);
    h.userPassword = fixedWidth(encodeString(fixedWidth(plain.userPassword, kPasswordWidth)), kPasswordWidth);
    h.adminPassword = fixedWidth(encodeString(fixedWidth(plain.adminPassword, kPasswordWidth)), kPasswordWidth);
    h.headerText = fixedWidth(encodeString(kBlank), kHeaderTextWidth);
    return h;
}

void decodeHeaderTexts(PresentationHeader& h) {
    h.name = decodeString(h.name);
    h.userPassword = decodeString(h.userPassword);
    h.adminPassword = decodeString(h.adminPassword);
    h.headerText = decodeString(h.headerText);
}

RecordBlock buildShowRecordBlock(const DocumentState& state) {
    const PaneModel& show = state.show;
    const int count = std::clamp<int>(show.pane.count, 0, static_cast<int>(show.slides.size()) - 1);
    RecordBlock block;
    block.header = storedHeader(state.presentationHeader);
    block.header.slideCount = count;

    // Slides of one owner all carry the header's name and passwords; the header text they carry
    // is the caller's, encoded at its full width.
    const QString headerTextStored =
        fixedWidth(encodeString(fixedWidth(state.presentationHeader.headerText, kHeaderTextWidth)), kHeaderTextWidth);
    const bool onePresentation = showFromOnePresentation(state);
    block.slides.resize(static_cast<std::size_t>(count) + 1);
    block.slides[0] = SlideFileRecord{};
    for (int i = 1; i <= count; ++i) {
        SlideFileRecord& r = block.slides[static_cast<std::size_t>(i)];
        if (onePresentation) {
            r = {block.header.name, block.header.userPassword, block.header.adminPassword, headerTextStored,
                 QStringLiteral("1")};
        } else {
            // Each owner field is padded to its full width before it is encoded: encoding a
            // shorter text would leave padding that does not decode back to the owner.
            const SlideRecord& s = show.slides[static_cast<std::size_t>(i)];
            auto stored = [](const QString& text, int width) {
                return fixedWidth(encodeString(fixedWidth(text, width)), width);
            };
            r.ownerName = stored(s.ownerName, kNameWidth);
            r.ownerUserPassword = stored(s.ownerUserPassword, kPasswordWidth);
            r.ownerAdminPassword = stored(s.ownerAdminPassword, kPasswordWidth);
            r.ownerText = stored(s.ownerText, kOwnerTextWidth);
            r.slideFlag = s.slideFlag.left(1);
        }
    }
    // Only ranges within the show's slides reach the file (see the header).
    const PresentationHeader& plain = state.presentationHeader;
    block.header.introCount = std::clamp(plain.introCount, 0, count);
    block.header.endingCount = plain.endingCount > count ? 0 : std::max(plain.endingCount, 0);
    block.groups.assign(std::max<std::size_t>(show.groups.size(), 1), GroupRecord{});
    const int groupEnd = std::min<int>(show.groupCount, static_cast<int>(show.groups.size()) - 1);
    int kept = 0;
    for (int j = 1; j <= groupEnd; ++j) {
        GroupRecord g = show.groups[static_cast<std::size_t>(j)];
        if (g.firstSlide < 0 || g.lastSlide < 0) continue;
        if (!g.isEmpty()) {
            if (g.firstSlide > count || g.firstSlide > g.lastSlide) continue;
            g.lastSlide = std::min(g.lastSlide, count);
        }
        block.groups[static_cast<std::size_t>(++kept)] = g;
    }
    block.header.groupCount = kept;
    return block;
}

int encodePresentation(DocumentState& state, const QString& pptPath, const QString& outPath, DocumentUi* ui) {
    const PaneModel& show = state.show;
    constexpr int kMax = std::numeric_limits<qint16>::max();
    if (show.pane.count > kMax || show.groupCount > kMax || show.groupCapacity > kMax) return kErrCountOverflow;

    const RecordBlock block = buildShowRecordBlock(state);
    state.presentationHeader.slideCount = block.header.slideCount;
    state.presentationHeader.groupCount = block.header.groupCount;
    state.presentationHeader.introCount = block.header.introCount;
    state.presentationHeader.endingCount = block.header.endingCount;
    state.presentationHeader.headerText = kBlank;
    const QByteArray recordBytes = writeRecordBlock(block);

    QFile ppt(pptPath);
    if (!ppt.open(QIODevice::ReadOnly)) return kErrFileNotFound;
    const QByteArray presentation = ppt.readAll();
    if (ppt.error() != QFileDevice::NoError) return kErrFileNotFound;
    ppt.close();

    const ByteProgress progress = [ui](qint64 done, qint64 total) {
        if (!ui) return;
        const int percent = static_cast<int>(roundHalfEven(double(done) / double(std::max<qint64>(total - 1, 1)) * 100.0));
        ui->updatePleaseWait(QStringLiteral("Please wait... Encoding presentation"), QString(), percent, 100);
    };
    const QByteArray file = scramblePresentation(recordBytes, presentation, progress);
    // A full volume is told apart: the report names the reason.
    const qint32 written = writeFileAtomically(outPath, file);
    if (written == kErrNone) return 0;
    return written == kErrDiskFull ? kErrDiskFull : kErrPathFileAccess;
}

}  // namespace tv
