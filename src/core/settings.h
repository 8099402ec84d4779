#pragma once
// The settings kept between runs, in the application folder:
//   "prefs3.0.dat"   PreferencesRecord  (window geometry, thumbnail sizes, options)
//   "paths3.0.dat"   PathsRecord        (the library root and five dialog folders)
//   "mediabank.dat"  MediaBankRecord... (the thumbnail cache index, records back to back)
//   "dat/c.dat"      the centring option, one line of text shipped with the program, never written
// The binary files are packed records (app/recordio.h); their texts are UTF-8, the lengths
// counted in bytes. They are read once at start and written at shut-down, each as a whole new file
// renamed over the old one only when it was written completely; the preferences and the paths are
// written besides whenever a change is made to them (SettingsKeeper).
//
// Reading never fails: a missing or empty file gives the defaults, and a file cut short (or one
// holding a text length that runs past its end) gives the fields or records that were complete
// before the cut, the defaults for the rest. No message is shown for any of it.
#include "core/fileutil.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>
#include <vector>

namespace tv {

inline const QString kPreferencesFileName = QStringLiteral("prefs3.0.dat");
inline const QString kPathsFileName = QStringLiteral("paths3.0.dat");
inline const QString kThumbnailIndexFileName = QStringLiteral("mediabank.dat");
inline const QString kCentreOptionFileName = QStringLiteral("dat/c.dat");

constexpr float kDefaultBankThumbWidth = 135;
constexpr float kDefaultBankThumbHeight = 100;
constexpr float kDefaultShowThumbWidth = 66;
constexpr float kDefaultShowThumbHeight = 50;

// "prefs3.0.dat": 42 bytes plus the two text lengths. A default-constructed record holds what the
// program uses when there is no preferences file: a maximised window whose stored geometry (all 0)
// is rejected in favour of the default placement, the default thumbnail sizes, the intro shown
// and fonts not embedded.
struct PreferencesRecord {
    float windowLeft = 0;    // twips
    float windowTop = 0;
    float windowWidth = 0;
    float windowHeight = 0;
    bool windowMaximised = true;
    QString lastNewPresentationName;  // the last name typed for a picture or capture presentation
    float bankThumbWidth = kDefaultBankThumbWidth;  // pixels
    float bankThumbHeight = kDefaultBankThumbHeight;
    float showThumbWidth = kDefaultShowThumbWidth;
    float showThumbHeight = kDefaultShowThumbHeight;
    bool showIntro = true;
    QString skinName;  // caption of the skin last chosen; stored, never read back
    bool embedFonts = false;

    friend bool operator==(const PreferencesRecord&, const PreferencesRecord&) = default;
};

QByteArray serializePreferences(const PreferencesRecord& prefs);
// The record at the start of `bytes` (bytes after it are ignored), then the reading rules:
// a thumbnail size of exactly 0 (or one that is not a finite number) becomes its default, and
// embedFonts is True only when stored as -1 (any other value reads as False). The other flags are
// True when non-zero. Fields the data does not hold in full keep their defaults; `complete`
// tells whether the whole record was there.
PreferencesRecord parsePreferences(const QByteArray& bytes, bool* complete = nullptr);

// Window geometry in twips.
struct WindowGeometry {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;

    friend bool operator==(const WindowGeometry&, const WindowGeometry&) = default;
};

// The stored geometry is used only when left and top are not negative and the width and height
// are each at least 100 pixels at the screen's twips per pixel (and all four are finite numbers).
bool storedGeometryAcceptable(const PreferencesRecord& prefs, double twipsPerPixelX, double twipsPerPixelY);
// And only when the window lies wholly within the area the screens cover (`desktop`, in twips):
// a geometry from another machine or a damaged file would otherwise ask for a window of any size.
bool storedGeometryFits(const PreferencesRecord& prefs, const WindowGeometry& desktop);
// The default placement: the screen less 1500 twips each way, centred (left and top floored).
WindowGeometry defaultPlacement(double screenWidthTwips, double screenHeightTwips);
// The normal-state geometry to open the main window with: the stored one when acceptable and
// within `desktop` (the screens' area; the primary screen at 0,0 when not given), otherwise the
// default placement. Whether to open maximised is prefs.windowMaximised.
WindowGeometry startGeometry(const PreferencesRecord& prefs, double twipsPerPixelX, double twipsPerPixelY,
                             double screenWidthTwips, double screenHeightTwips,
                             std::optional<WindowGeometry> desktop = std::nullopt);
// Stored thumbnail sizes that leave no slot on a screen of this size (a thumbnail and its gaps
// wider or taller than the screen, or a side that is not above 0) give way to the defaults, the
// bank's and the show's each as a pair.
void fitThumbnailSizes(PreferencesRecord& prefs, double screenWidthPixels, double screenHeightPixels);
// Refreshes the geometry fields at shut-down. A maximised window stores the default placement of
// the screen with the flag set (a 1024 x 768 screen at 15 twips a pixel stores 750, 750, 13860,
// 10020); otherwise `normal` (the window's normal-state geometry, also when it is minimised) is
// stored and the flag cleared.
void storeWindowGeometry(PreferencesRecord& prefs, bool maximised, const WindowGeometry& normal,
                         double screenWidthTwips, double screenHeightTwips);

// "paths3.0.dat": six texts, 12 bytes plus their lengths.
struct PathsRecord {
    QString pptFolder;           // start folder of the presentation import dialog
    QString docFolder;           // ... of the word-processor import dialog
    QString xlsFolder;           // ... of the spreadsheet import dialog
    QString picFolder;           // ... of the picture import dialog
    QString presentationFolder;  // folder of the Open and Save custom-presentation dialogs
    QString treeRoot;            // the library root; the only field that survives a restart

    friend bool operator==(const PathsRecord&, const PathsRecord&) = default;
};

QByteArray serializePaths(const PathsRecord& paths);
// Texts the data does not hold in full stay empty.
PathsRecord parsePaths(const QByteArray& bytes, bool* complete = nullptr);

// One entry of the thumbnail cache index: 14 bytes plus the two text lengths.
struct MediaBankRecord {
    QString spareText;       // always written empty by the program; kept as read
    QString itemPath;        // the library file whose thumbnails are cached: the lookup key
    qint16 slideCount = 0;
    quint32 fileTimeLow = 0;  // the file's last-write stamp when the thumbnails were made
    quint32 fileTimeHigh = 0;

    FileStamp stamp() const { return {fileTimeLow, fileTimeHigh}; }
    void setStamp(const FileStamp& s) { fileTimeLow = s.low; fileTimeHigh = s.high; }
    friend bool operator==(const MediaBankRecord&, const MediaBankRecord&) = default;
};

QByteArray serializeMediaBankRecord(const MediaBankRecord& record);

// What an index can sensibly hold: its count is a 16-bit number, and its file is read no further
// than this many bytes (a damaged or foreign file of any size then costs nothing at start-up,
// and no junk beyond the bound is written back).
constexpr int kMaxThumbnailIndexEntries = 32767;
constexpr qint64 kMaxThumbnailIndexFileBytes = 16 * 1024 * 1024;

// The thumbnail cache index. Entries are used from 1 to count(); entry 0 exists and stays empty.
// When an entry number passes the capacity (50 at first), the capacity becomes that number + 50.
class ThumbnailIndex {
public:
    static constexpr int kGrowth = 50;

    ThumbnailIndex() : entries_(kGrowth + 1) {}

    int count() const { return count_; }
    int capacity() const { return int(entries_.size()) - 1; }

    // Entries 0..capacity(); out of that range throws std::out_of_range.
    MediaBankRecord& operator[](int index) { return entries_.at(std::size_t(index)); }
    const MediaBankRecord& operator[](int index) const { return entries_.at(std::size_t(index)); }

    // Makes `index` a valid entry number, growing the capacity to index + 50 when it passes it.
    void ensureCapacity(int index);
    // Stores the record as entry count() + 1 and returns its number.
    int append(const MediaBankRecord& record);
    void clear();

    // Equal when entries 1..count() are; the capacity does not count.
    friend bool operator==(const ThumbnailIndex& a, const ThumbnailIndex& b) {
        if (a.count_ != b.count_) return false;
        for (int i = 1; i <= a.count_; ++i)
            if (!(a[i] == b[i])) return false;
        return true;
    }

private:
    std::vector<MediaBankRecord> entries_;
    int count_ = 0;
};

// Entries 1..count() back to back; entry 0 is not written. An empty index gives no bytes.
QByteArray serializeThumbnailIndex(const ThumbnailIndex& index);
// The complete records from the start; a record cut short by the end is dropped, and so is
// everything after it. Reading stops after kMaxThumbnailIndexEntries records.
ThumbnailIndex parseThumbnailIndex(const QByteArray& bytes);

// The centring option: the first item of the text ("centre=N" or "center=N", the key in any
// letter case) gives N rounded half-to-even, when that is 0, 1 or 2; anything else gives 0.
// The item starts after leading blanks and ends at the first comma or line end; a
// double-quoted item ends at its closing quote.
int parseCentreMode(const QByteArray& content);

// Whole files. The readers give the defaults for a missing, empty or unreadable file.
PreferencesRecord readPreferencesFile(const QString& path);
// A treeRoot that does not exist on disk (or holds a NUL) reads as "", so the caller asks for a
// library root.
PathsRecord readPathsFile(const QString& path);
ThumbnailIndex readThumbnailIndexFile(const QString& path);
int readCentreMode(const QString& path);
// 0 or an error number; the old file stays as it was unless the new one was written whole.
qint32 writePreferencesFile(const QString& path, const PreferencesRecord& prefs);
qint32 writePathsFile(const QString& path, const PathsRecord& paths);
// An empty index writes an empty file.
qint32 writeThumbnailIndexFile(const QString& path, const ThumbnailIndex& index);

// Everything the settings files hold, as the program keeps it while it runs.
struct AppSettings {
    PreferencesRecord prefs;
    PathsRecord paths;
    ThumbnailIndex thumbnailIndex;
    int centreMode = 0;
};

// Keeps the preferences and the remembered paths on disk as they change: each file is written
// (as a whole new file renamed over the old one) when its record differs from what it was last
// read or written with, so a crash or a kill loses no change made before it. The thumbnail
// cache index is not kept so: it only spares work, and is written at shut-down.
class SettingsKeeper {
public:
    // What the files hold now: the settings as they were read at start.
    void takeAsWritten(const AppSettings& settings);
    // Writes each of the two files whose record differs from the last one written; a file that
    // could not be written is tried again at the next call. True when nothing failed; otherwise
    // `failed` (when given) receives the paths that were not written and `errorNumber` the error
    // number of the first of them (kErrDiskFull for a full volume).
    bool writeChanged(const QString& appPath, const AppSettings& settings, QStringList* failed = nullptr,
                      qint32* errorNumber = nullptr);

private:
    QByteArray prefs_;
    QByteArray paths_;
};

// Reads, in this order, the preferences, the remembered paths, the thumbnail cache index and the
// centring option from the application folder.
AppSettings loadSettings(const QString& appPath);
// Writes the thumbnail cache index, the remembered paths and the preferences (in this order; the
// caller refreshes the geometry first with storeWindowGeometry). Each file is written on its own,
// so one failure does not stop the others. True when all three were written; otherwise `failed`
// (when given) receives the paths that were not and `errorNumber` the error number of the first
// of them (kErrDiskFull for a full volume).
bool saveSettings(const QString& appPath, const AppSettings& settings, QStringList* failed = nullptr,
                  qint32* errorNumber = nullptr);

}  // namespace tv
