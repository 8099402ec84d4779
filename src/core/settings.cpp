/*
 * Turns the settings files into AppSettings and back. Each serialize function feeds a record's
 * fields in a fixed order to a RecordWriter, and the matching parse function reads them in the
 * same order from a RecordReader, stopping at the first incomplete field. The file readers cap how
 * many bytes are read before parsing, and the writers hand the serialized bytes to
 * writeFileAtomically. SettingsKeeper compares against the bytes it last stored, so until
 * takeAsWritten has been called, the first writeChanged writes both files.
 */
#include "core/settings.h"

#include "core/errornumbers.h"
#include "core/numeric.h"
#include "core/recordio.h"

#include <QFileInfo>

#include <cmath>

namespace tv {
namespace {

// A record of six texts cannot pass 12 + 6 x 65535 bytes; reading more of a damaged file is
// pointless.
constexpr qint64 kMaxRecordFileBytes = 12 + 6 * 0xFFFF;
// The centring option is one short line.
constexpr qint64 kMaxCentreFileBytes = 64 * 1024;

// UTF-8 bytes of a text, cut at a character boundary so that they fit a 16-bit length.
QByteArray textBytes(const QString& text) {
    QByteArray b = text.toUtf8();
    if (b.size() > 0xFFFF) {
        // A cut that lands inside a character moves back to that character's lead byte, so the
        // character is dropped whole. A 3-byte character starting at byte 65534 gives cut 65534,
        // and 65534 bytes are kept.
        qsizetype cut = 0xFFFF;
        while (cut > 0 && (static_cast<unsigned char>(b[cut]) & 0xC0) == 0x80) --cut;
        b.truncate(cut);
    }
    return b;
}

bool getText(RecordReader& r, QString& text) {
    QByteArray b;
    if (!r.getText(b)) return false;
    text = QString::fromUtf8(b);
    return true;
}

bool getFlag(RecordReader& r, bool& flag) {
    qint16 v = 0;
    if (!r.getInt16(v)) return false;
    // Any non-zero value reads as true here; embedFonts does not go through this helper and tests
    // for -1 itself.
    flag = v != 0;
    return true;
}

void defaultIfUnusable(float& size, float fallback) {
    // Only zero and non-finite sizes fall back here; negative sizes are kept, and
    // fitThumbnailSizes rejects them.
    if (size == 0 || !std::isfinite(size)) size = fallback;
}

bool readMediaBankRecord(RecordReader& r, MediaBankRecord& rec) {
    // The && chain stops at the first field that is not all there, leaving the later fields of rec
    // unset; the caller then drops the record.
    return getText(r, rec.spareText) && getText(r, rec.itemPath) && r.getInt16(rec.slideCount) &&
           r.getUInt32(rec.fileTimeLow) && r.getUInt32(rec.fileTimeHigh);
}

QByteArray readSettingsFile(const QString& path, qint64 maxBytes = -1) {
    qint32 error = kErrNone;
    return readWholeFile(path, error, maxBytes);  // a missing or unreadable file reads as empty
}

}  // namespace

QByteArray serializePreferences(const PreferencesRecord& p) {
    // The field order must match parsePreferences. With both texts empty this gives 42 bytes:
    // eight floats, three flags and two length fields.
    RecordWriter w;
    w.putFloat(p.windowLeft);
    w.putFloat(p.windowTop);
    w.putFloat(p.windowWidth);
    w.putFloat(p.windowHeight);
    w.putFlag(p.windowMaximised);
    w.putText(textBytes(p.lastNewPresentationName));
    w.putFloat(p.bankThumbWidth);
    w.putFloat(p.bankThumbHeight);
    w.putFloat(p.showThumbWidth);
    w.putFloat(p.showThumbHeight);
    w.putFlag(p.showIntro);
    w.putText(textBytes(p.skinName));
    w.putFlag(p.embedFonts);
    return w.bytes();
}

PreferencesRecord parsePreferences(const QByteArray& bytes, bool* complete) {
    PreferencesRecord p;
    RecordReader r(bytes);
    // embedFonts is read as a raw Integer rather than through getFlag, because only -1 means on.
    // It is applied only when the whole record was read.
    qint16 embed = 0;
    // Each field is taken only when it is all there; the first one that is not ends the reading
    // and every later field keeps its default.
    const bool whole = r.getFloat(p.windowLeft) && r.getFloat(p.windowTop) && r.getFloat(p.windowWidth) &&
                       r.getFloat(p.windowHeight) && getFlag(r, p.windowMaximised) &&
                       getText(r, p.lastNewPresentationName) && r.getFloat(p.bankThumbWidth) &&
                       r.getFloat(p.bankThumbHeight) && r.getFloat(p.showThumbWidth) &&
                       r.getFloat(p.showThumbHeight) && getFlag(r, p.showIntro) && getText(r, p.skinName) &&
                       r.getInt16(embed);
    if (whole) p.embedFonts = embed == -1;  // any other stored value means "off"
    // These run even for a partial record, but a size that was never read already holds its
    // default, so only stored zeros or non-finite values change.
    defaultIfUnusable(p.bankThumbWidth, kDefaultBankThumbWidth);
    defaultIfUnusable(p.bankThumbHeight, kDefaultBankThumbHeight);
    defaultIfUnusable(p.showThumbWidth, kDefaultShowThumbWidth);
    defaultIfUnusable(p.showThumbHeight, kDefaultShowThumbHeight);
    if (complete) *complete = whole;
    return p;
}

bool storedGeometryAcceptable(const PreferencesRecord& p, double twipsPerPixelX, double twipsPerPixelY) {
    // The negated comparisons reject a scale that is NaN as well as one that is not positive. At
    // 15 twips a pixel, a stored width must be at least 1500 twips.
    if (!(twipsPerPixelX > 0) || !(twipsPerPixelY > 0)) return false;
    // Written so that a value that is not a number fails every test.
    return std::isfinite(p.windowLeft) && std::isfinite(p.windowTop) && std::isfinite(p.windowWidth) &&
           std::isfinite(p.windowHeight) && p.windowLeft >= 0 && p.windowTop >= 0 &&
           p.windowWidth / twipsPerPixelX >= 100 && p.windowHeight / twipsPerPixelY >= 100;
}

WindowGeometry defaultPlacement(double screenWidthTwips, double screenHeightTwips) {
    WindowGeometry g;
    // A 1024 x 768 screen at 15 twips a pixel (15360 x 11520 twips) gives 13860 x 10020 at 750,
    // 750.
    g.width = screenWidthTwips - 1500;
    g.height = screenHeightTwips - 1500;
    g.left = double(intFloor((screenWidthTwips - g.width) / 2));
    g.top = double(intFloor((screenHeightTwips - g.height) / 2));
    return g;
}

bool storedGeometryFits(const PreferencesRecord& p, const WindowGeometry& d) {
    // Written so that a value that is not a number fails every test.
    const double left = p.windowLeft, top = p.windowTop, width = p.windowWidth, height = p.windowHeight;
    // With the area 0, 0, 15360, 11520, the default placement 750, 750, 13860, 10020 fits, since
    // 750 + 13860 = 14610 <= 15360.
    return left >= d.left && top >= d.top && width >= 0 && height >= 0 && left + width <= d.left + d.width &&
           top + height <= d.top + d.height;
}

WindowGeometry startGeometry(const PreferencesRecord& p, double twipsPerPixelX, double twipsPerPixelY,
                             double screenWidthTwips, double screenHeightTwips, std::optional<WindowGeometry> desktop) {
    // Without a desktop area, only the primary screen counts, so a window stored beyond it falls
    // back to the default placement.
    const WindowGeometry area = desktop.value_or(WindowGeometry{0, 0, screenWidthTwips, screenHeightTwips});
    if (!storedGeometryAcceptable(p, twipsPerPixelX, twipsPerPixelY) || !storedGeometryFits(p, area))
        return defaultPlacement(screenWidthTwips, screenHeightTwips);
    return {p.windowLeft, p.windowTop, p.windowWidth, p.windowHeight};
}

void storeWindowGeometry(PreferencesRecord& p, bool maximised, const WindowGeometry& normal,
                         double screenWidthTwips, double screenHeightTwips) {
    // A maximised window's normal geometry is not kept: the default placement is stored in its
    // place.
    const WindowGeometry g = maximised ? defaultPlacement(screenWidthTwips, screenHeightTwips) : normal;
    p.windowMaximised = maximised;
    p.windowLeft = float(g.left);
    p.windowTop = float(g.top);
    p.windowWidth = float(g.width);
    p.windowHeight = float(g.height);
}

void fitThumbnailSizes(PreferencesRecord& p, double screenWidth, double screenHeight) {
    // The gaps around a slot are the widest the grids use (the bank's); a value that is not a
    // number fails every test.
    const auto leavesASlot = [&](float w, float h) {
        // On a 1024 x 768 screen, 135 x 100 passes (153 <= 1024, 114 <= 768), but a width of 1010
        // fails (1028), and the whole pair then resets.
        return w > 0 && h > 0 && double(w) + 18 <= screenWidth && double(h) + 14 <= screenHeight;
    };
    if (!leavesASlot(p.bankThumbWidth, p.bankThumbHeight)) {
        p.bankThumbWidth = kDefaultBankThumbWidth;
        p.bankThumbHeight = kDefaultBankThumbHeight;
    }
    if (!leavesASlot(p.showThumbWidth, p.showThumbHeight)) {
        p.showThumbWidth = kDefaultShowThumbWidth;
        p.showThumbHeight = kDefaultShowThumbHeight;
    }
}

QByteArray serializePaths(const PathsRecord& p) {
    RecordWriter w;
    // parsePaths reads the texts in this same order; six empty texts give 12 bytes of zero
    // lengths.
    for (const QString* t : {&p.pptFolder, &p.docFolder, &p.xlsFolder, &p.picFolder, &p.presentationFolder,
                             &p.treeRoot})
        w.putText(textBytes(*t));
    return w.bytes();
}

PathsRecord parsePaths(const QByteArray& bytes, bool* complete) {
    PathsRecord p;
    RecordReader r(bytes);
    bool whole = true;
    for (QString* t : {&p.pptFolder, &p.docFolder, &p.xlsFolder, &p.picFolder, &p.presentationFolder, &p.treeRoot}) {
        // The text that is cut short and every later one stay empty, as the record was
        // default-constructed.
        if (!getText(r, *t)) {
            whole = false;
            break;
        }
    }
    if (complete) *complete = whole;
    return p;
}

QByteArray serializeMediaBankRecord(const MediaBankRecord& rec) {
    RecordWriter w;
    w.putText(textBytes(rec.spareText));
    w.putText(textBytes(rec.itemPath));
    w.putInt16(rec.slideCount);
    w.putUInt32(rec.fileTimeLow);
    w.putUInt32(rec.fileTimeHigh);
    return w.bytes();
}

void ThumbnailIndex::ensureCapacity(int index) {
    // Slot 0 is kept unused, so capacity is the size less one. Appending entry 51 at capacity 50
    // resizes to 102 slots, which is capacity 101.
    if (index > capacity()) entries_.resize(std::size_t(index) + kGrowth + 1);
}

int ThumbnailIndex::append(const MediaBankRecord& record) {
    const int index = count_ + 1;
    ensureCapacity(index);
    entries_[std::size_t(index)] = record;
    count_ = index;
    return index;
}

void ThumbnailIndex::clear() {
    // Back to the first 51 slots (capacity 50), every entry reset to an empty record.
    entries_.assign(kGrowth + 1, MediaBankRecord());
    count_ = 0;
}

QByteArray serializeThumbnailIndex(const ThumbnailIndex& index) {
    QByteArray out;
    // The loop starts at 1, so slot 0 is never written. The records carry their own lengths, so
    // they are simply put back to back.
    for (int i = 1; i <= index.count(); ++i) out += serializeMediaBankRecord(index[i]);
    return out;
}

ThumbnailIndex parseThumbnailIndex(const QByteArray& bytes) {
    ThumbnailIndex index;
    RecordReader r(bytes);
    // atEnd is true once the reader is cut or every byte has been consumed. The count limit ends
    // the loop even when bytes remain, and those bytes are ignored.
    while (!r.atEnd() && index.count() < kMaxThumbnailIndexEntries) {
        MediaBankRecord rec;
        if (!readMediaBankRecord(r, rec)) break;  // cut short by the end: dropped
        index.append(rec);
    }
    return index;
}

int parseCentreMode(const QByteArray& content) {
    // A UTF-8 byte order mark is dropped first, so it cannot stand before the key.
    QString text = QString::fromUtf8(content.startsWith("\xEF\xBB\xBF") ? content.mid(3) : content);
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
    QString item;
    if (i < text.size() && text[i] == u'"') {
        const qsizetype close = text.indexOf(u'"', i + 1);
        // An unclosed quote takes the rest of the text, line breaks included, as the item.
        item = text.mid(i + 1, close < 0 ? -1 : close - i - 1);
    } else {
        // An unquoted item stops at a comma or line break, so "centre=1,x" gives "centre=1".
        qsizetype end = i;
        while (end < text.size() && text[end] != u',' && text[end] != u'\r' && text[end] != u'\n') ++end;
        item = text.mid(i, end - i);
    }
    // Fewer than 8 characters cannot hold the 7-character key and a value.
    if (item.size() < 8) return 0;
    const QString key = item.left(7).toLower();
    if (key != QLatin1String("centre=") && key != QLatin1String("center=")) return 0;
    const double v = val(item.mid(7));
    // Only values that round into 0..2 count; this also keeps huge numbers and NaN out.
    if (!(v >= -0.5 && v <= 2.5)) return 0;
    return clampToInt(v);
}

PreferencesRecord readPreferencesFile(const QString& path) {
    return parsePreferences(readSettingsFile(path, kMaxRecordFileBytes));
}

PathsRecord readPathsFile(const QString& path) {
    // Only a non-empty root is checked; the five dialog folders are returned as read.
    PathsRecord p = parsePaths(readSettingsFile(path, kMaxRecordFileBytes));
    // A root holding a NUL (a damaged file) names no folder; the file system is not asked.
    if (!p.treeRoot.isEmpty() && (p.treeRoot.contains(QChar(0)) || !QFileInfo::exists(p.treeRoot)))
        p.treeRoot.clear();
    return p;
}

ThumbnailIndex readThumbnailIndexFile(const QString& path) {
    return parseThumbnailIndex(readSettingsFile(path, kMaxThumbnailIndexFileBytes));
}

int readCentreMode(const QString& path) { return parseCentreMode(readSettingsFile(path, kMaxCentreFileBytes)); }

qint32 writePreferencesFile(const QString& path, const PreferencesRecord& prefs) {
    return writeFileAtomically(path, serializePreferences(prefs));
}

qint32 writePathsFile(const QString& path, const PathsRecord& paths) {
    return writeFileAtomically(path, serializePaths(paths));
}

qint32 writeThumbnailIndexFile(const QString& path, const ThumbnailIndex& index) {
    return writeFileAtomically(path, serializeThumbnailIndex(index));
}

AppSettings loadSettings(const QString& appPath) {
    AppSettings s;
    s.prefs = readPreferencesFile(appFile(appPath, kPreferencesFileName));
    s.paths = readPathsFile(appFile(appPath, kPathsFileName));
    s.thumbnailIndex = readThumbnailIndexFile(appFile(appPath, kThumbnailIndexFileName));
    s.centreMode = readCentreMode(appFile(appPath, kCentreOptionFileName));
    return s;
}

void SettingsKeeper::takeAsWritten(const AppSettings& settings) {
    // The serialized bytes are stored, not the records, so writeChanged compares byte for byte.
    prefs_ = serializePreferences(settings.prefs);
    paths_ = serializePaths(settings.paths);
}

bool SettingsKeeper::writeChanged(const QString& appPath, const AppSettings& settings, QStringList* failed,
                                  qint32* errorNumber) {
    QStringList notWritten;
    qint32 first = kErrNone;
    const auto keep = [&](QByteArray& last, const QByteArray& now, const QString& name) {
        // Unchanged bytes skip the write. After a failed write, last keeps its old bytes, so the
        // new bytes still differ at the next call and are tried again.
        if (now == last) return;
        const QString path = appFile(appPath, name);
        const qint32 error = writeFileAtomically(path, now);
        if (error == kErrNone) {
            last = now;
            return;
        }
        notWritten << path;
        if (first == kErrNone) first = error;
    };
    keep(paths_, serializePaths(settings.paths), kPathsFileName);
    keep(prefs_, serializePreferences(settings.prefs), kPreferencesFileName);
    if (failed) *failed = notWritten;
    if (errorNumber) *errorNumber = first;
    return notWritten.isEmpty();
}

bool saveSettings(const QString& appPath, const AppSettings& settings, QStringList* failed, qint32* errorNumber) {
    QStringList notWritten;
    qint32 first = kErrNone;
    const auto note = [&](const QString& path, qint32 error) {
        if (error == kErrNone) return;
        notWritten << path;
        if (first == kErrNone) first = error;
    };
    const QString indexPath = appFile(appPath, kThumbnailIndexFileName);
    // Each write is attempted even after an earlier one fails; only the first error number is
    // kept.
    note(indexPath, writeThumbnailIndexFile(indexPath, settings.thumbnailIndex));
    const QString pathsPath = appFile(appPath, kPathsFileName);
    note(pathsPath, writePathsFile(pathsPath, settings.paths));
    const QString prefsPath = appFile(appPath, kPreferencesFileName);
    note(prefsPath, writePreferencesFile(prefsPath, settings.prefs));
    if (failed) *failed = notWritten;
    if (errorNumber) *errorNumber = first;
    return notWritten.isEmpty();
}

}  // namespace tv
