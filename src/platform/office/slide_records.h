#pragma once
// What the engine keeps about slides beyond what the office file format holds: slide names,
// slide tags, hidden shapes and the kind of each click action. Pure logic, shared by the
// LibreOffice engine and the test fake so both name and tag slides the same way.
//
// The LibreOffice engine stores these records in the saved presentation itself, as one
// user-defined document property (kRecordsProperty) that the .ppt filter writes into the file's
// document summary stream and reads back. Other programs show it as an ordinary custom property
// and ignore it. The records carry each slide's shape count: when the file was changed by another
// program so that the counts no longer match, the slide's records are not applied (names and tags
// are still taken when the slide count matches).
#include "platform/office/engine.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

namespace tv::office {

inline constexpr const char* kRecordsProperty = "TessavueSlideRecords";

struct SlideTag {
    QString name;  // as the caller wrote it; compared without regard to case
    QString value;
    friend bool operator==(const SlideTag&, const SlideTag&) = default;
};

struct SlideRecord {
    QString name;
    QList<SlideTag> tags;
    int shapeCount = 0;        // when the record was written, to detect foreign edits
    QList<int> hiddenShapes;   // 1-based shape numbers with visible == false
    // Shape number -> its click action (not None). A go-to-slide click names its slide by the
    // slide's key in `address` (its `slide` is not kept).
    QList<std::pair<int, ClickAction>> clicks;
    QString key;               // the slide's key (see slideKey()) when it has one
    friend bool operator==(const SlideRecord&, const SlideRecord&) = default;
};

struct DeckRecords {
    // The presentation holds no slides; the file holds one stand-in slide that nobody sees.
    bool empty = false;
    QList<SlideRecord> slides;
    friend bool operator==(const DeckRecords&, const DeckRecords&) = default;
};

QString encodeRecords(const DeckRecords& records);
// nullopt for text that is not a record block of this program (or is damaged).
std::optional<DeckRecords> decodeRecords(const QString& text);

// Tag lists: names compare case-insensitively.
QString tagValue(const QList<SlideTag>& tags, const QString& name);
void setTag(QList<SlideTag>& tags, const QString& name, const QString& value);
bool removeTag(QList<SlideTag>& tags, const QString& name);

// A slide name for a new slide: "Slide<N>" with N one more than the highest N in use.
QString newSlideName(const QStringList& taken);
// `wanted` when no slide in `taken` has it (exact compare), else a new name.
QString uniqueSlideName(const QString& wanted, const QStringList& taken);

// The slide editor tells the slides of the document it opened apart from the slides the user
// adds there by a mark it gives each slide as it opens the document: a name, which the office
// keeps with its slide through edits, moves and the deletion of other slides, and which is read
// back before the document is stored. The marks of a document of `count` slides: "Slide1" to
// "Slide<count>" by place; no slide the user adds is given one (the office names those "page<N>"),
// and the office keeps them as they are (it takes "Slide " with a blank for no name at all).
QStringList editorMarks(int count);
// For each slide of the document as it is stored (its name in `names`, in slide order), the
// slide (1-based) it was when the editor opened it, by its mark, or 0 for a slide the user added.
// A mark met a second time (a duplicated slide) is a new slide.
QList<int> slidesByMark(const QStringList& names, const QStringList& marks);
// The records of a document whose slide j (from 1) was slide origins[j - 1] of `before` (0 for a
// new slide, whose record is empty but for its shape count `shapeCounts[j - 1]`): the records go
// with their slides, so names, tags, hidden shapes and click kinds stay with the slide they
// belong to.
DeckRecords recordsFollowing(const DeckRecords& before, const QList<int>& origins, const QList<int>& shapeCounts);

// A slide that go-to-slide clicks name carries a key: a name no other slide has, which goes with
// the slide wherever it moves or is copied, and by which the clicks find it. A slide's key is made
// from where the slide first came from (`origin`: letters and digits that tell its presentation
// file from every other) and its place `n` there, so that the slides copied from one file at
// different times carry the same keys, and their clicks find them whatever came in first.
QString slideKey(const QString& origin, int n);
// Whether `name` is a key of slideKey() (or kNoSlideKey).
bool isSlideKey(const QString& name);
// `wanted`, or when another slide already has it, `wanted` with a number that no slide has.
QString uniqueSlideKey(const QString& wanted, const QStringList& taken);
// The key a go-to-slide click names when the slide it named can never be found again (it named
// a slide by a place its presentation did not have): no slide carries it.
inline constexpr const char* kNoSlideKey = "tvslide-none";

// A click action's address names something the object model would open as a hyperlink: a web
// or mail address, a file URL or a path to a document.
bool looksLikeHyperlinkTarget(const QString& address);

}  // namespace tv::office
