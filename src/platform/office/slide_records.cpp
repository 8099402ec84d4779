/*
 * Turns a deck's slide records into compact JSON text and back, and holds the small rules about
 * slide names, tags, editor marks and slide keys that go with them. encodeRecords writes what
 * decodeRecords reads; the decoder refuses the whole text on any malformed part rather than return
 * records with a slide missing. Around an edit, editorMarks gives the names slides carry as the
 * editor opens, slidesByMark maps the names found afterwards back to original positions, and
 * recordsFollowing reorders the old records by those positions. Go-to-slide click addresses and
 * slide keys must pass isSlideKey to be decoded.
 */
#include "platform/office/slide_records.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace tv::office {

namespace {

// decodeRecords accepts only text whose "tessavue" value equals this, so text written under any
// other value reads as no records.
constexpr int kVersion = 1;

// The names stored in the text; clickFromName inverts this switch, so each name must stay distinct
// and unchanged for stored records to read back.
const char* clickName(ClickKind k) {
    switch (k) {
    case ClickKind::None: return "none";
    case ClickKind::Hyperlink: return "hyperlink";
    case ClickKind::RunProgram: return "program";
    case ClickKind::NextSlide: return "next";
    case ClickKind::PreviousSlide: return "previous";
    case ClickKind::FirstSlide: return "first";
    case ClickKind::LastSlide: return "last";
    case ClickKind::EndShow: return "end";
    case ClickKind::GotoSlide: return "slide";
    case ClickKind::Other: return "other";
    }
    return "other";
}

// Tries each kind in turn; an unknown name gives nullopt, which makes decodeRecords refuse the
// whole text.
std::optional<ClickKind> clickFromName(const QString& s) {
    for (ClickKind k : {ClickKind::None, ClickKind::Hyperlink, ClickKind::RunProgram, ClickKind::NextSlide,
                        ClickKind::PreviousSlide, ClickKind::FirstSlide, ClickKind::LastSlide,
                        ClickKind::EndShow, ClickKind::GotoSlide, ClickKind::Other})
        if (s == QLatin1String(clickName(k))) return k;
    return std::nullopt;
}

}  // namespace

// Tags, hidden shapes, clicks and key are left out when empty, and the decoder reads a missing
// field as empty. A tag is stored as a [name, value] pair, a click as a [shape, kind name,
// address] triple.
QString encodeRecords(const DeckRecords& records) {
    QJsonArray slides;
    for (const SlideRecord& r : records.slides) {
        QJsonObject o;
        o["name"] = r.name;
        o["shapes"] = r.shapeCount;
        if (!r.tags.isEmpty()) {
            QJsonArray tags;
            for (const SlideTag& t : r.tags) tags.append(QJsonArray{t.name, t.value});
            o["tags"] = tags;
        }
        if (!r.hiddenShapes.isEmpty()) {
            QJsonArray hidden;
            for (int i : r.hiddenShapes) hidden.append(i);
            o["hidden"] = hidden;
        }
        if (!r.clicks.isEmpty()) {
            QJsonArray clicks;
            for (const auto& [shape, action] : r.clicks)
                clicks.append(QJsonArray{shape, QString::fromLatin1(clickName(action.kind)), action.address});
            o["clicks"] = clicks;
        }
        if (!r.key.isEmpty()) o["key"] = r.key;
        slides.append(o);
    }
    QJsonObject root;
    root["tessavue"] = kVersion;
    root["empty"] = records.empty;
    root["slides"] = slides;
    return QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Compact));
}

std::optional<DeckRecords> decodeRecords(const QString& text) {
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
    const QJsonObject root = doc.object();
    if (root.value("tessavue").toInt(-1) != kVersion || !root.value("slides").isArray()) return std::nullopt;
    DeckRecords out;
    out.empty = root.value("empty").toBool(false);
    for (const QJsonValue& v : root.value("slides").toArray()) {
        if (!v.isObject()) return std::nullopt;
        const QJsonObject o = v.toObject();
        SlideRecord r;
        r.name = o.value("name").toString();
        // toInt(-1) turns a missing or non-integer count into -1, which the next line refuses.
        r.shapeCount = o.value("shapes").toInt(-1);
        if (r.shapeCount < 0) return std::nullopt;
        for (const QJsonValue& t : o.value("tags").toArray()) {
            const QJsonArray pair = t.toArray();
            if (pair.size() != 2) return std::nullopt;
            r.tags.append({pair[0].toString(), pair[1].toString()});
        }
        for (const QJsonValue& h : o.value("hidden").toArray()) {
            // Shape numbers are 1-based; a missing or non-numeric entry reads as 0 and is refused.
            const int i = h.toInt(0);
            if (i < 1) return std::nullopt;
            r.hiddenShapes.append(i);
        }
        for (const QJsonValue& c : o.value("clicks").toArray()) {
            const QJsonArray a = c.toArray();
            // A click that is not exactly a triple gets no kind and is refused with an unknown
            // kind name.
            const auto kind = a.size() == 3 ? clickFromName(a[1].toString()) : std::nullopt;
            if (!kind || a[0].toInt(0) < 1) return std::nullopt;
            // A go-to-slide click names a key, never a place.
            if (*kind == ClickKind::GotoSlide && !isSlideKey(a[2].toString())) return std::nullopt;
            r.clicks.append({a[0].toInt(), ClickAction{*kind, a[2].toString()}});
        }
        r.key = o.value("key").toString();
        if (!r.key.isEmpty() && !isSlideKey(r.key)) return std::nullopt;
        out.slides.append(r);
    }
    return out;
}

QString tagValue(const QList<SlideTag>& tags, const QString& name) {
    for (const SlideTag& t : tags)
        if (t.name.compare(name, Qt::CaseInsensitive) == 0) return t.value;
    return {};
}

// Names match regardless of case, and a match takes the caller's spelling: setting "Song" over
// "song" leaves one tag, named "Song".
void setTag(QList<SlideTag>& tags, const QString& name, const QString& value) {
    for (SlideTag& t : tags)
        if (t.name.compare(name, Qt::CaseInsensitive) == 0) {
            t.name = name;
            t.value = value;
            return;
        }
    tags.append({name, value});
}

bool removeTag(QList<SlideTag>& tags, const QString& name) {
    // Removes every tag whose name matches regardless of case; true when at least one went.
    return tags.removeIf([&](const SlideTag& t) { return t.name.compare(name, Qt::CaseInsensitive) == 0; }) > 0;
}

// Only "Slide" followed by 1 to 9 digits counts, so "slide3" or "Slide 3" are ignored. Taken
// {"Slide2", "Slide10", "Intro"} gives highest 10 and "Slide11".
QString newSlideName(const QStringList& taken) {
    static const QRegularExpression re(QStringLiteral("^Slide(\\d{1,9})$"));
    int highest = 0;
    for (const QString& n : taken) {
        const auto m = re.match(n);
        if (m.hasMatch()) highest = std::max(highest, m.captured(1).toInt());
    }
    const QString name = QStringLiteral("Slide%1").arg(highest + 1);  // at most 10 digits: no overflow
    return name;
}

// An empty wanted name also falls back to a new one.
QString uniqueSlideName(const QString& wanted, const QStringList& taken) {
    if (!wanted.isEmpty() && !taken.contains(wanted)) return wanted;
    return newSlideName(taken);
}

// editorMarks(3) gives "Slide1", "Slide2", "Slide3", names newSlideName also produces.
QStringList editorMarks(int count) {
    QStringList marks;
    for (int i = 1; i <= count; ++i) marks << QStringLiteral("Slide%1").arg(i);
    return marks;
}

// The first slide carrying a mark claims it; a later copy of that name, or a name that is no mark,
// gets 0. Names {"Slide2", "Slide1", "Slide2", "X"} against three marks give {2, 1, 0, 0}.
QList<int> slidesByMark(const QStringList& names, const QStringList& marks) {
    QList<int> origins;
    QList<bool> seen(marks.size(), false);
    for (const QString& name : names) {
        const int i = marks.indexOf(name);
        if (i < 0 || seen[i]) {
            origins << 0;
            continue;
        }
        seen[i] = true;
        origins << i + 1;
    }
    return origins;
}

// An origin outside 1..before.slides.size() gets an empty record whose shape count is taken from
// shapeCounts at the same position, or 0 when that list is shorter. The result is never marked
// empty.
DeckRecords recordsFollowing(const DeckRecords& before, const QList<int>& origins, const QList<int>& shapeCounts) {
    DeckRecords after;
    after.empty = false;
    for (int j = 0; j < origins.size(); ++j) {
        const int i = origins[j];
        if (i >= 1 && i <= before.slides.size()) {
            after.slides.append(before.slides[i - 1]);
            continue;
        }
        SlideRecord fresh;
        fresh.shapeCount = shapeCounts.value(j);
        after.slides.append(fresh);
    }
    return after;
}

// slideKey("a", 3) gives "tvslide-a-3"; it passes isSlideKey only when origin is lowercase letters
// and digits, optionally in hyphen-joined groups.
QString slideKey(const QString& origin, int n) { return QStringLiteral("tvslide-%1-%2").arg(origin).arg(n); }

bool isSlideKey(const QString& name) {
    static const QRegularExpression key(QStringLiteral("^tvslide-[0-9a-z]+(-[0-9a-z]+)*$"));
    return key.match(name).hasMatch();
}

// With "tvslide-a-3" taken, tries "tvslide-a-3-2", then "-3" and so on; the list is finite, so the
// loop ends.
QString uniqueSlideKey(const QString& wanted, const QStringList& taken) {
    if (!taken.contains(wanted)) return wanted;
    for (int i = 2;; ++i) {
        const QString other = QStringLiteral("%1-%2").arg(wanted).arg(i);
        if (!taken.contains(other)) return other;
    }
}

bool looksLikeHyperlinkTarget(const QString& address) {
    // The scheme needs at least two characters before the colon, so "C:\" is not taken as one; the
    // drive-letter check below catches it.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    const QString a = address.trimmed();
    if (a.isEmpty()) return false;
    if (scheme.match(a).hasMatch()) return true;  // http:, https:, mailto:, file:, ...
    if (a.startsWith('/') || a.startsWith('\\')) return true;
    if (a.size() > 2 && a[1] == ':' && (a[2] == '\\' || a[2] == '/')) return true;  // C:\...
    return a.startsWith(QLatin1String("www."), Qt::CaseInsensitive);
}

}  // namespace tv::office
