#pragma once
// The bank's thumbnail cache: one sheet picture per library item holding the thumbnails of all
// its slides ten to a row, and the index (AppSettings::thumbnailIndex) that tells for which file
// time and slide count each item's sheet was made. Pure logic: geometry, lookup, the fit test,
// cutting and composing sheets in memory. Reading and writing sheet files is the caller's (a
// cached opening reads them through SheetReader, sheetreader.h).
#include "core/fileutil.h"
#include "core/settings.h"

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <optional>
#include <vector>

namespace tv {

constexpr int kSheetColumns = 10;
// Sheets of up to this many slides are stored as JPEG (quality 100), larger ones as bitmaps.
constexpr int kJpegSheetMaxSlides = 80;

// Rows of the sheet of n slides: Int(n / 10) + 1, so ten slides take two rows (the second
// black) and an item without slides still has one row.
int sheetRows(int slideCount);
// The whole sheet in pixels for thumbnails of `cell` size.
QSize sheetSize(int slideCount, QSize cell);
// The cell of slide i (from 1): column (i - 1) mod 10, row (i - 1) div 10.
QRect sheetCell(int slide, QSize cell);
// A stored sheet is usable for `slideCount` thumbnails of today's `cell` size only when it is
// exactly ten cells wide and at least as tall as that many slides need.
bool sheetFits(QSize sheet, QSize cell, int slideCount);
// The file format of the sheet of n slides: "JPG" up to 80 slides, "BMP" beyond.
const char* sheetFormat(int slideCount);

// The entry to reuse for the item `key` whose file has the time `stamp`: the last entry whose
// path equals the key exactly and whose time equals the stamp (for the waste bin the time is not
// compared). 0 when none.
int findThumbnailEntry(const ThumbnailIndex& index, const QString& key, const FileStamp& stamp, bool wasteBin);
// Records a complete sheet: the entry of the key (the last one, as findThumbnailEntry reads)
// is updated in place; an item without an entry gets a new one at the end. Entries of other
// paths, also of the same file name in another folder, are never touched. Returns the entry.
int recordThumbnailEntry(ThumbnailIndex& index, const QString& key, int slideCount, const FileStamp& stamp);

// The thumbnails of slides 1..count cut from a sheet (element 0 stays null).
std::vector<QImage> cutSheet(const QImage& sheet, int count, QSize cell);

// A new sheet, black everywhere, filled cell by cell. A cell whose picture could not be made
// stays black, and the sheet is then incomplete: it is shown but never cached.
class SheetBuilder {
public:
    SheetBuilder(int slideCount, QSize cell);
    // Draws the exported picture into slide i's cell, stretched to the cell (nearest
    // neighbour) when its size differs. A null picture leaves the cell black and marks the
    // sheet incomplete.
    void setCell(int slide, const QImage& picture);
    bool complete() const { return complete_; }
    const QImage& sheet() const { return sheet_; }

private:
    QImage sheet_;
    QSize cell_;
    bool complete_ = true;
};

// What a sheet keeps of each slide besides its thumbnail, so that a cached opening shows the bank
// without asking the engine for every slide's name and notes.
struct SheetSlide {
    QString name;
    QString notes;
    friend bool operator==(const SheetSlide&, const SheetSlide&) = default;
};

// The plain (not yet encoded) content of a sheet file: the picture file's bytes, then the slides'
// names and notes, then a footer that says how long they are. Picture readers stop at the end of
// the picture and never see the rest.
QByteArray packSheet(const QByteArray& pictureFile, const std::vector<SheetSlide>& slides);
// The same in place: the names, notes and footer are appended to `pictureFile` (no copy of the
// picture's bytes is made where the array has room).
void appendSheetSlides(QByteArray& pictureFile, const std::vector<SheetSlide>& slides);
struct UnpackedSheet {
    QByteArray pictureFile;
    std::optional<std::vector<SheetSlide>> slides;  // nothing when the file carries none (or they are damaged)
};
UnpackedSheet unpackSheet(const QByteArray& plain);
// The last bytes of a packed sheet that hold its names and notes, footer included, told from its
// last kPackedFooterSize bytes: 0 when they carry no footer (a sheet without names and notes).
constexpr qsizetype kPackedFooterSize = 4 + 8;
qint64 packedTailLength(QByteArrayView footer);

// The informational slide number of a slide name: the text before the name's first "_", when
// it is a number, cut to its whole part ("12_Intro" gives 12). Otherwise `current` is kept.
int slideNumberFromName(const QString& slideName, int current);

}  // namespace tv
