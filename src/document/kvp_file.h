#pragma once
// The custom presentation file (".kvp"): a record block (its own length, the header, one record
// per show slide, the show's group array) followed by the presentation file's bytes, rearranged.
//
//   offset 0   blockLength R (32-bit)
//   offset 4   header: name 40, user password 20, admin password 20, header text 512 (encoded),
//              groupCount, userLock, printLock, startDate, endDate (16-bit length + characters),
//              removeWhenExpired, introCount, endingCount, slideCount
//   then       slide records 0..slideCount (593 bytes each), group records 0..capacity (8 each)
//   then       the presentation, P bytes: bytes m..P-1, then bytes 0..m-1, with m = R mod P,
//              and the pair at R+1+200k, R+2+200k exchanged while that position + 10 < P - 1.
//
// Numbers are little-endian; 16-bit booleans hold -1 for true. Texts are Windows-1252.
#include "core/errornumbers.h"
#include "document/document_ui.h"
#include "document/model.h"
#include "document/presentation_header.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace tv {

constexpr int kHeaderFixedSize = 610;       // the header without the characters of its two dates
constexpr int kSlideFileRecordSize = 593;
constexpr int kGroupFileRecordSize = 8;
constexpr int kOwnerTextWidth = 512;

// Failure numbers of the file routines (0 = none): the program's error numbers
// (app/errornumbers.h) kErrFileNotFound when the presentation to embed cannot be read,
// kErrPathFileAccess when the output cannot be written (kErrDiskFull when the volume is full), and this one when the show holds more
// slides or groups than a 16-bit count of the file can hold.
constexpr qint32 kErrCountOverflow = 6;

// One slide's record on file, texts as stored (encoded and space-padded to their widths).
struct SlideFileRecord {
    QString ownerName;           // 40
    QString ownerUserPassword;   // 20
    QString ownerAdminPassword;  // 20
    QString ownerText;           // 512
    QString slideFlag;           // 1, plain: "1" editable, "0" locked
    bool operator==(const SlideFileRecord&) const = default;
};

// The record block as it stands on file: the header's four text fields in their stored form.
struct RecordBlock {
    qint32 blockLength = 0;
    PresentationHeader header;
    std::vector<SlideFileRecord> slides;  // 0..slideCount
    std::vector<GroupRecord> groups;      // writing: 0..capacity; reading: 0..groupCount
};

// Whether the intro and ending markers and the groups 1..groupCount (`groups` holds element 0 too)
// lie within slides 1..slides and no group runs backwards. An empty group entry (a group whose
// slides were all removed keeps its other end) passes. Nothing when they fit, else the reason.
std::optional<QString> rangesBeyondSlides(int slides, int introCount, int endingCount,
                                          const std::vector<GroupRecord>& groups, int groupCount);

// The bytes of a record block, its length first (blockLength is computed, not taken).
QByteArray writeRecordBlock(const RecordBlock& block);

// Reads and checks the record block at the start of a whole file. Nothing (and a reason in
// *error) when the file cannot be a custom presentation: a block length below the header's size
// or beyond the file, negative counts or markers, texts or records running past the block, a
// group area that does not fit the counts, markers or group ranges beyond the file's slides.
std::optional<RecordBlock> parseRecordBlock(QByteArrayView file, QString* error = nullptr);

// The header of a ".kvp" file and its block length, read without reading past the file and
// without reading the rest of the block. The header's text fields are decoded. Nothing, with a
// reason, when the file cannot be opened or its header is damaged.
struct HeaderProbe {
    qint32 blockLength = 0;
    PresentationHeader header;
};
std::optional<HeaderProbe> readPresentationHeader(const QString& path, QString* error = nullptr);

// Progress of a long byte loop: the file position reached and the file's whole length.
// Called at most every 50 ms.
using ByteProgress = std::function<void(qint64 done, qint64 total)>;

// The file's bytes from the record block and the presentation's bytes.
QByteArray scramblePresentation(const QByteArray& recordBlock, QByteArrayView presentation,
                                const ByteProgress& progress = {});
// The presentation's bytes back from a whole file whose record block is R bytes long.
QByteArray unscramblePresentation(QByteArrayView file, qint64 blockLength,
                                  const ByteProgress& progress = {});

// The header's four texts in stored form: each space-padded or cut to its width, encoded,
// and padded again (the header text is always written as "blank").
PresentationHeader storedHeader(const PresentationHeader& plain);
// The other way: the four texts of a header as read from a file, decoded (their padding stays).
void decodeHeaderTexts(PresentationHeader& header);
// The record block for the show: header, slide records 0..count, groups 0..capacity. Only
// ranges within the show's slides are written: an intro marker past the last slide stops at it,
// an ending marker past it is none, a group is cut at the last slide and dropped when it starts
// past it or runs backwards (the groups after it move up, spare entries stay empty), so the
// file is always one that opens again.
RecordBlock buildShowRecordBlock(const DocumentState& state);

// Writes the custom presentation file `outPath` from the header, the show's slide and group
// records and the presentation file `pptPath`. The output is written to a temporary file and
// renamed over the old one only when the whole write succeeded; when the presentation file
// cannot be read nothing is written. Returns 0, or the number of the failure.
// The caller's header keeps its plain texts; its slideCount and groupCount take the show's
// counts, its markers the ones written, and its header text becomes "blank", as on file.
int encodePresentation(DocumentState& state, const QString& pptPath, const QString& outPath,
                       DocumentUi* ui = nullptr);

}  // namespace tv
