/*
 * Plays an office engine in memory for tests. Each open presentation is a FakeDeck of slides,
 * masters and shapes kept under an integer id, and decks go to and from disk as a fixed text head
 * followed by compact JSON. Engine calls other than start, isAlive, quit, presentations and
 * exportSlidesLater first pass through enter(). enter() runs any started exports, counts the call
 * by name and runs the duringCall hook, then returns a lost-engine, not-running or injected
 * failure before any work is done. deckFor, slideFor and shapeFor build on it to find a deck, a
 * 1-based slide or a 1-based shape. Edits set the deck's modified flag, which isSaved reports and
 * a successful save clears. Slide exports are drawn with QPainter from the deck's shapes and
 * colours, so tests read real JPEG files.
 */
#include "support/fake_engine.h"

#include "core/fileutil.h"

#include <sys/statvfs.h>

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

using namespace tv::office;

namespace tvtest {

namespace {

// Every deck file starts with these exact bytes, newline included; parseDeck refuses anything
// else, so a real office file given to the fake fails to open and is never read as JSON.
const QByteArray kMagic = "TESSAVUE-FAKE-DECK 1\n";

// LibreOffice's new presentation: 28 x 15.75 cm.
constexpr double kCm = 72.0 / 2.54;

// Turns backslashes into slashes, so a path written with Windows separators still names the same
// file here.
QString normalPath(QString path) { return path.replace('\\', '/'); }

// An invalid colour is stored as an empty string and read back as an invalid QColor, so "no colour
// of its own" survives a save and an open; a valid colour goes as #rrggbb without alpha.
QString colourText(const QColor& c) { return c.isValid() ? c.name(QColor::HexRgb) : QString(); }
QColor colourFrom(const QJsonValue& v) {
    const QString s = v.toString();
    return s.isEmpty() ? QColor() : QColor(s);
}

// A rectangle is stored as [x, y, width, height]; an array of any other length reads back as a
// null QRectF.
QJsonArray rectJson(const QRectF& r) { return {r.x(), r.y(), r.width(), r.height()}; }
QRectF rectFrom(const QJsonValue& v) {
    const QJsonArray a = v.toArray();
    return a.size() == 4 ? QRectF(a[0].toDouble(), a[1].toDouble(), a[2].toDouble(), a[3].toDouble()) : QRectF();
}

// Enums are stored as ints and the click as a [kind, address] pair. A picture is written as base64
// PNG only when the shape has one, so other shapes carry no "picture" key.
QJsonObject shapeJson(const FakeShape& s) {
    QJsonObject o;
    o["type"] = int(s.info.type);
    o["name"] = s.info.name;
    o["visible"] = s.info.visible;
    o["geometry"] = rectJson(s.info.geometry);
    o["hasText"] = s.info.hasText;
    o["text"] = s.info.text;
    o["media"] = s.info.mediaSource;
    o["click"] = QJsonArray{int(s.info.click.kind), s.info.click.address};
    o["fill"] = colourText(s.fill);
    if (!s.picture.isNull()) {
        QByteArray png;
        QBuffer buf(&png);
        buf.open(QIODevice::WriteOnly);
        s.picture.save(&buf, "PNG");
        o["picture"] = QString::fromLatin1(png.toBase64());
    }
    return o;
}

FakeShape shapeFrom(const QJsonObject& o) {
    FakeShape s;
    // A stored type above Other reads as Other and one below 0 as the first value, so an odd
    // number never gives an enum value outside the range; a missing "visible" reads as true.
    s.info.type = ShapeType(std::clamp(o["type"].toInt(), 0, int(ShapeType::Other)));
    s.info.name = o["name"].toString();
    s.info.visible = o["visible"].toBool(true);
    s.info.geometry = rectFrom(o["geometry"]);
    s.info.hasText = o["hasText"].toBool();
    s.info.text = o["text"].toString();
    s.info.mediaSource = o["media"].toString();
    const QJsonArray click = o["click"].toArray();
    s.info.click.kind = ClickKind(std::clamp(click.at(0).toInt(), 0, int(ClickKind::Other)));
    s.info.click.address = click.at(1).toString();
    s.fill = colourFrom(o["fill"]);
    const QString pic = o["picture"].toString();
    // A picture that fails to decode leaves a null image, which render() then skips.
    if (!pic.isEmpty()) s.picture.loadFromData(QByteArray::fromBase64(pic.toLatin1()), "PNG");
    return s;
}

// Only the deck's content is written. Id, path, untitled number, read-only state, format, font
// embedding and the modified flag belong to the open presentation, and open() or add() sets them
// afresh.
QByteArray deckBytes(const FakeDeck& d) {
    QJsonObject root;
    root["size"] = QJsonArray{d.slideSize.width(), d.slideSize.height()};
    QJsonArray masters;
    for (const FakeMaster& m : d.masters) masters.append(QJsonObject{{"name", m.name}, {"background", colourText(m.background)}});
    root["masters"] = masters;
    QJsonArray slides;
    for (const FakeSlide& s : d.slides) {
        QJsonObject o;
        o["name"] = s.name;
        o["notes"] = s.notes;
        QJsonArray tags;
        for (const SlideTag& t : s.tags) tags.append(QJsonArray{t.name, t.value});
        o["tags"] = tags;
        o["background"] = colourText(s.background);
        o["master"] = s.master;
        o["key"] = s.key;
        QJsonArray shapes;
        for (const FakeShape& sh : s.shapes) shapes.append(shapeJson(sh));
        o["shapes"] = shapes;
        slides.append(o);
    }
    root["slides"] = slides;
    return kMagic + QJsonDocument(root).toJson(QJsonDocument::Compact);
}

// Parses a deck file; an error text on failure.
QString parseDeck(const QByteArray& bytes, FakeDeck& d) {
    // Returns a message rather than a Result, and open() prefixes it with the path. `d` is filled
    // in as parsing goes, so after a failure it may hold part of a deck, which the callers drop.
    if (!bytes.startsWith(kMagic)) return QStringLiteral("the file is not a presentation");
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes.mid(kMagic.size()), &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject()) return QStringLiteral("the presentation file is damaged");
    const QJsonObject root = doc.object();
    const QJsonArray size = root["size"].toArray();
    d.slideSize = QSizeF(size.at(0).toDouble(), size.at(1).toDouble());
    // A missing or non-positive size marks the file as damaged: no "size" at all reads as 0 x 0
    // and fails here.
    if (d.slideSize.width() <= 0 || d.slideSize.height() <= 0) return QStringLiteral("the presentation file is damaged");
    for (const QJsonValue& m : root["masters"].toArray())
        d.masters.append({m.toObject()["name"].toString(), colourFrom(m.toObject()["background"])});
    // A deck that parses has at least one master; without this the clamp below would get a high
    // bound of -1, under its low bound of 0.
    if (d.masters.isEmpty()) d.masters.append({QStringLiteral("Default"), QColor()});
    for (const QJsonValue& v : root["slides"].toArray()) {
        const QJsonObject o = v.toObject();
        FakeSlide s;
        s.name = o["name"].toString();
        s.notes = o["notes"].toString();
        for (const QJsonValue& t : o["tags"].toArray()) s.tags.append({t.toArray().at(0).toString(), t.toArray().at(1).toString()});
        s.background = colourFrom(o["background"]);
        // A master index out of range is pulled to the nearest master: 5 with two masters becomes
        // 1, and -2 becomes 0.
        s.master = std::clamp(o["master"].toInt(), 0, int(d.masters.size()) - 1);
        s.key = o["key"].toString();
        for (const QJsonValue& sh : o["shapes"].toArray()) s.shapes.append(shapeFrom(sh.toObject()));
        d.slides.append(s);
    }
    return {};
}

// A placeholder has a text frame with empty text, so setShapeText accepts it and render() draws no
// text until some is set.
FakeShape placeholder(const QString& name, const QRectF& r) {
    FakeShape s;
    s.info.type = ShapeType::Placeholder;
    s.info.name = name;
    s.info.geometry = r;
    s.info.hasText = true;
    return s;
}

// badIndex("slide", 7, 4) gives "slide 7 is out of range (1 to 4)"; for insert positions the
// callers pass one past the last slide as the upper bound.
QString badIndex(const char* what, int index, int count) {
    return QStringLiteral("%1 %2 is out of range (1 to %3)").arg(QLatin1String(what)).arg(index).arg(count);
}

}  // namespace

// 28 x 15.75 cm in points: 28 * 72 / 2.54 is about 793.7 and 15.75 * 72 / 2.54 about 446.5.
const QSizeF FakeOfficeEngine::kDefaultSlideSize{28.0 * kCm, 15.75 * kCm};

FakeOfficeEngine::FakeOfficeEngine() = default;
FakeOfficeEngine::~FakeOfficeEngine() = default;

// Queues a one-shot failure. An empty call name matches whatever call comes next, and enter()
// takes the first matching entry, so several entries queued for one call fire in the order they
// were added.
void FakeOfficeEngine::failNext(const QString& call, const QString& message) {
    injections_.append({call, message, false});
}

// Does nothing on an engine that is not running. Every deck is dropped, so ids handed out before
// no longer resolve, even after start(). lost_ stays set until start() or quit(), so calls report
// a lost engine rather than "not running".
void FakeOfficeEngine::loseEngine() {
    if (!running_) return;
    running_ = false;
    lost_ = true;
    decks_.clear();
}

// The loss happens when the named call reaches enter(), after that call is counted; start()
// discards losses that have not fired yet.
void FakeOfficeEngine::loseEngineOn(const QString& call) { injections_.append({call, QString(), true}); }

// Sums the per-name counts. The exportSlide calls made by a started export are included, since
// each one passes through enter().
int FakeOfficeEngine::totalCalls() const {
    int n = 0;
    for (int c : calls_) n += c;
    return n;
}

// Clears only the call counts and the export log; decks, queued injections and the running state
// stay as they were.
void FakeOfficeEngine::resetCounters() {
    calls_.clear();
    exports_.clear();
}

// Lookup for tests that counts no call and never fails; it returns nullptr for an unknown or
// closed id.
const FakeDeck* FakeOfficeEngine::deck(PresentationId p) const {
    auto it = decks_.find(p.value);
    return it == decks_.end() ? nullptr : &it->second;
}

// The mutable twin of deck(), used inside once enter() has passed; it counts nothing and triggers
// no injection.
FakeDeck* FakeOfficeEngine::find(PresentationId p) {
    auto it = decks_.find(p.value);
    return it == decks_.end() ? nullptr : &it->second;
}

// Drains the started queue in order and writes each result into the slot its Pending reads. It
// runs at the start of engine calls and when a Pending is taken, so a started export is done at
// the latest when the next such call comes. Each entry is popped before it runs, so no entry runs
// twice.
void FakeOfficeEngine::runStartedExports() {
    if (runningStarted_) return;  // the exports run through exportSlide, which enters here again
    runningStarted_ = true;
    while (!started_.empty()) {
        const StartedExport e = started_.front();
        started_.pop_front();
        e.result->emplace(exportSlides(e));
    }
    runningStarted_ = false;
}

// Checks the whole range before any file is touched. With first 3 and two paths on a 4-slide deck,
// slides 3 to 4 pass; three paths reach 5 and the export fails naming 5. An empty path list skips
// the range check.
Result<QList<bool>> FakeOfficeEngine::exportSlides(const StartedExport& e) {
    if (lost_) return Result<QList<bool>>::lostEngine(QStringLiteral("the office engine is gone"));
    const FakeDeck* d = find(e.presentation);
    if (!d) return Result<QList<bool>>::failure(QStringLiteral("no such presentation"));
    const int last = e.first + int(e.paths.size()) - 1;
    if (!e.paths.isEmpty() && (e.first < 1 || last > d->slides.size()))
        return Result<QList<bool>>::failure(badIndex("slide", e.first < 1 ? e.first : last, int(d->slides.size())));
    if (e.pixels.width() < 1 || e.pixels.height() < 1)
        return Result<QList<bool>>::failure(QStringLiteral("invalid export size"));
    QList<bool> written;
    for (int k = 0; k < e.paths.size(); ++k) {
        // The target file is removed first, so a slide that is stopped or fails leaves no stale
        // picture from an earlier run.
        QFile::remove(normalPath(e.paths[k]));
        // A stop marks the remaining slides false but keeps looping, so the list still has one
        // entry per path.
        if (e.stop.stop_requested()) {
            written << false;
            continue;
        }
        const Result<> one = exportSlide(e.presentation, e.first + k, e.paths[k], e.pixels);
        // A lost engine ends the batch with that loss; any other failure is recorded as false and
        // the rest of the slides go on.
        if (one.lost()) return Result<QList<bool>>(one);
        written << one.ok();
    }
    return written;
}

// Order matters here. Started exports run before this call is counted, and the duringCall hook
// sees every call, even on a dead engine. A lost engine wins over "not running". Injections are
// looked at only on a running engine, so calls that fail anyway do not use up a queued failure.
Result<> FakeOfficeEngine::enter(const QString& call) {
    runStartedExports();
    calls_[call] += 1;
    if (duringCall) duringCall(call);
    if (lost_) return Result<>::lostEngine(QStringLiteral("the office engine is gone"));
    if (!running_) return Result<>::failure(QStringLiteral("the office engine is not running"));
    for (qsizetype i = 0; i < injections_.size(); ++i) {
        const Injection inj = injections_[i];
        if (!inj.call.isEmpty() && inj.call != call) continue;
        // The entry is removed before it acts, so each injection fires exactly once.
        injections_.removeAt(i);
        if (inj.lose) {
            loseEngine();
            return Result<>::lostEngine(QStringLiteral("the office engine went away during %1").arg(call));
        }
        return Result<>::failure(inj.message);
    }
    return {};
}

// A failure from enter() is converted into the caller's Result type unchanged, so a lost engine
// stays a lost-engine result all the way up.
Result<FakeDeck*> FakeOfficeEngine::deckFor(const QString& call, PresentationId p) {
    if (auto r = enter(call); !r) return Result<FakeDeck*>(r);
    FakeDeck* d = find(p);
    if (!d) return Result<FakeDeck*>::failure(QStringLiteral("no such presentation"));
    return d;
}

// Slides are numbered from 1: index 1 is slides[0], and 0 or count + 1 is refused with badIndex.
Result<FakeSlide*> FakeOfficeEngine::slideFor(const QString& call, PresentationId p, int index) {
    auto d = deckFor(call, p);
    if (!d) return Result<FakeSlide*>(d);
    FakeDeck& deck = **d;
    if (index < 1 || index > deck.slides.size())
        return Result<FakeSlide*>::failure(badIndex("slide", index, int(deck.slides.size())));
    return &deck.slides[index - 1];
}

// Shapes are numbered from 1 within their slide, checked after the slide is found.
Result<FakeShape*> FakeOfficeEngine::shapeFor(const QString& call, PresentationId p, int slide, int shape) {
    auto s = slideFor(call, p, slide);
    if (!s) return Result<FakeShape*>(s);
    FakeSlide& sl = **s;
    if (shape < 1 || shape > sl.shapes.size())
        return Result<FakeShape*>::failure(badIndex("shape", shape, int(sl.shapes.size())));
    return &sl.shapes[shape - 1];
}

// The names in slide order; addSlide and copySlides use them as the set of taken names when a new
// or copied slide needs a name of its own.
QStringList FakeOfficeEngine::slideNames(const FakeDeck& d) const {
    QStringList names;
    for (const FakeSlide& s : d.slides) names << s.name;
    return names;
}

// ---- application ----------------------------------------------------------------------------

Result<> FakeOfficeEngine::start() {
    // Counted directly rather than through enter(), since start must work on a stopped or lost
    // engine. On a running engine it only counts. Otherwise it fails while startFails_ is set;
    // when it succeeds it clears lost_ and drops pending loss injections, but keeps plain queued
    // failures.
    runStartedExports();
    calls_["start"] += 1;
    if (running_) return {};
    if (startFails_) return Result<>::failure(QStringLiteral("the office engine cannot be started"));
    running_ = true;
    lost_ = false;
    injections_.removeIf([](const Injection& i) { return i.lose; });
    return {};
}

bool FakeOfficeEngine::isAlive() {
    runStartedExports();
    calls_["isAlive"] += 1;
    return running_;
}

// Succeeds even when not running and closes every deck; unlike loseEngine it leaves lost_ false,
// so later calls say "not running".
Result<> FakeOfficeEngine::quit() {
    runStartedExports();
    calls_["quit"] += 1;
    decks_.clear();
    running_ = false;
    lost_ = false;
    return {};
}

// Not routed through enter(), so it never fails and fires no injection; a stopped engine gives an
// empty list.
QList<PresentationId> FakeOfficeEngine::presentations() {
    runStartedExports();
    calls_["presentations"] += 1;
    QList<PresentationId> out;
    if (!running_) return out;
    for (const auto& [id, d] : decks_) out.append(PresentationId{id});
    return out;
}

// ---- presentations --------------------------------------------------------------------------

Result<PresentationId> FakeOfficeEngine::open(const QString& rawPath, const OpenOptions& options) {
    if (auto r = enter("open"); !r) return Result<PresentationId>(r);
    const QString path = normalPath(rawPath);
    QFile f(path);
    // A missing file and a directory both fail here with "cannot open".
    if (!QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly))
        return Result<PresentationId>::failure(QStringLiteral("cannot open %1").arg(path));
    // As the office does: opening for writing puts a lock file beside the deck, which a folder
    // that cannot be written to (read-only, or full) refuses.
    if (!options.readOnly && !options.untitled) {
        const QString folder = QFileInfo(path).absolutePath();
        struct statvfs v {};
        // statvfs is asked only when opening for writing. A failed statvfs leaves `v` zeroed, so
        // neither "full" nor ST_RDONLY holds and isWritable alone decides.
        const bool full = ::statvfs(QFile::encodeName(folder).constData(), &v) == 0 && v.f_bavail == 0;
        if (full || !QFileInfo(folder).isWritable() || (v.f_flag & ST_RDONLY))
            return Result<PresentationId>::failure(QStringLiteral("cannot open %1 for writing").arg(path));
    }
    FakeDeck d;
    if (const QString err = parseDeck(f.readAll(), d); !err.isEmpty())
        return Result<PresentationId>::failure(QStringLiteral("%1: %2").arg(path, err));
    d.id = nextId_++;
    // An untitled open keeps no path, so save() refuses it and name() reports it as PresentationN,
    // as it does for add().
    if (options.untitled)
        d.untitledNumber = nextUntitled_++;
    else
        d.path = QFileInfo(path).absoluteFilePath();
    d.readOnly = options.readOnly;
    // A requested slide size replaces the one in the file and must be at least one point each way;
    // the negated test also refuses NaN.
    if (options.slideSize) {
        if (!(options.slideSize->width() >= 1 && options.slideSize->height() >= 1))
            return Result<PresentationId>::failure(QStringLiteral("invalid slide size"));
        d.slideSize = *options.slideSize;
    }
    const QString ext = QFileInfo(path).suffix().toLower();
    // The format follows the extension, in any case: .pptx and .odp are known, and anything else,
    // .ppt included, is taken as Ppt.
    d.format = ext == "pptx" ? SaveFormat::Pptx : ext == "odp" ? SaveFormat::Odp : SaveFormat::Ppt;
    // Give every slide a unique name, as the real engine does for slides without one.
    QStringList taken;
    for (FakeSlide& s : d.slides) {
        s.name = uniqueSlideName(s.name, taken);
        taken << s.name;
    }
    const int id = d.id;
    decks_.emplace(id, std::move(d));
    return PresentationId{id};
}

// A new deck has no slides, the default size and one master named Default with no colour of its
// own.
Result<PresentationId> FakeOfficeEngine::add() {
    if (auto r = enter("add"); !r) return Result<PresentationId>(r);
    FakeDeck d;
    d.id = nextId_++;
    d.untitledNumber = nextUntitled_++;
    d.slideSize = kDefaultSlideSize;
    d.masters.append({QStringLiteral("Default"), QColor()});
    const int id = d.id;
    decks_.emplace(id, std::move(d));
    return PresentationId{id};
}

Result<> FakeOfficeEngine::close(PresentationId p) {
    if (auto r = enter("close"); !r) return r;
    // erase returns how many were removed, so an unknown or already closed id fails.
    if (decks_.erase(p.value) == 0) return Result<>::failure(QStringLiteral("no such presentation"));
    return {};
}

Result<QString> FakeOfficeEngine::name(PresentationId p) {
    auto d = deckFor("name", p);
    if (!d) return Result<QString>(d);
    // An untitled deck is named from its number, so untitledNumber 3 gives Presentation3; a deck
    // with a path gives its file name.
    if ((*d)->path.isEmpty()) return QStringLiteral("Presentation%1").arg((*d)->untitledNumber);
    return QFileInfo((*d)->path).fileName();
}

Result<QString> FakeOfficeEngine::fullName(PresentationId p) {
    auto d = deckFor("fullName", p);
    if (!d) return Result<QString>(d);
    if ((*d)->path.isEmpty()) return QStringLiteral("Presentation%1").arg((*d)->untitledNumber);
    return (*d)->path;
}

Result<bool> FakeOfficeEngine::isSaved(PresentationId p) {
    auto d = deckFor("isSaved", p);
    if (!d) return Result<bool>(d);
    return !(*d)->modified;
}

Result<bool> FakeOfficeEngine::isReadOnly(PresentationId p) {
    auto d = deckFor("isReadOnly", p);
    if (!d) return Result<bool>(d);
    const FakeDeck& deck = **d;
    // Read-only if opened so, or if its file cannot be written now; for an untitled deck only the
    // flag counts.
    return deck.readOnly || (!deck.path.isEmpty() && !QFileInfo(deck.path).isWritable());
}

Result<> FakeOfficeEngine::writeFile(const FakeDeck& d, const QString& path, bool) {
    // As the real engine: nothing is left behind by a save that fails (a plain QSaveFile can
    // commit an empty file when a full volume only shows on the last flush), and a full volume is
    // told as such; any other cause is not known for certain.
    const qint32 error = tv::writeFileAtomically(path, deckBytes(d));
    if (error == tv::kErrNone) return {};
    const QString message = QStringLiteral("cannot write %1").arg(path);
    return error == tv::kErrDiskFull ? Result<>::failure(message, tv::kErrDiskFull) : Result<>::failure(message);
}

Result<> FakeOfficeEngine::save(PresentationId p) {
    auto d = deckFor("save", p);
    if (!d) return Result<>(d);
    FakeDeck& deck = **d;
    // Checks run before any write: untitled first, then read-only. A failed write leaves the
    // modified flag as it was.
    if (deck.path.isEmpty()) return Result<>::failure(QStringLiteral("the presentation has no file name yet"));
    if (deck.readOnly) return Result<>::failure(QStringLiteral("the presentation is read-only"));
    if (auto r = writeFile(deck, deck.path, deck.embedFonts); !r) return r;
    deck.modified = false;
    return {};
}

// The deck takes the new path, format and font setting only after the write succeeds, and its
// read-only flag is cleared; this works on an untitled deck too.
Result<> FakeOfficeEngine::saveAs(PresentationId p, const QString& rawPath, const SaveOptions& options) {
    auto d = deckFor("saveAs", p);
    if (!d) return Result<>(d);
    FakeDeck& deck = **d;
    const QString path = QFileInfo(normalPath(rawPath)).absoluteFilePath();
    if (auto r = writeFile(deck, path, options.embedTrueTypeFonts); !r) return r;
    deck.path = path;
    deck.format = options.format;
    deck.embedFonts = options.embedTrueTypeFonts;
    deck.readOnly = false;
    deck.modified = false;
    return {};
}

// Writes the same bytes but leaves the path, format and modified flag as they were, so the open
// deck still names its old file.
Result<> FakeOfficeEngine::saveCopyAs(PresentationId p, const QString& rawPath, const SaveOptions& options) {
    auto d = deckFor("saveCopyAs", p);
    if (!d) return Result<>(d);
    return writeFile(**d, QFileInfo(normalPath(rawPath)).absoluteFilePath(), options.embedTrueTypeFonts);
}

Result<QSizeF> FakeOfficeEngine::slideSize(PresentationId p) {
    auto d = deckFor("slideSize", p);
    if (!d) return Result<QSizeF>(d);
    return (*d)->slideSize;
}

Result<> FakeOfficeEngine::setSlideSize(PresentationId p, QSizeF points) {
    auto d = deckFor("setSlideSize", p);
    if (!d) return Result<>(d);
    // The size must be at least one point each way; NaN fails too.
    if (!(points.width() >= 1 && points.height() >= 1)) return Result<>::failure(QStringLiteral("invalid slide size"));
    // As the office: a page already of that size is left alone, and the deck stays saved.
    if ((*d)->slideSize == points) return {};
    (*d)->slideSize = points;
    (*d)->modified = true;
    return {};
}

// Only the master used by the template's first slide is taken; a template without slides gives its
// first master. If that first slide uses master 2 of three, the deck ends with that one master.
// Every slide is moved onto it, so the deck's earlier masters and their colours are dropped.
Result<> FakeOfficeEngine::applyTemplate(PresentationId p, const QString& templatePath) {
    auto d = deckFor("applyTemplate", p);
    if (!d) return Result<>(d);
    QFile f(normalPath(templatePath));
    if (!f.open(QIODevice::ReadOnly)) return Result<>::failure(QStringLiteral("cannot open %1").arg(templatePath));
    FakeDeck t;
    if (const QString err = parseDeck(f.readAll(), t); !err.isEmpty()) return Result<>::failure(err);
    FakeDeck& deck = **d;
    const int used = t.slides.isEmpty() ? 0 : t.slides.first().master;
    deck.masters = {t.masters.value(used, FakeMaster{QStringLiteral("Default"), QColor()})};
    for (FakeSlide& s : deck.slides) s.master = 0;
    deck.modified = true;
    return {};
}

Result<> FakeOfficeEngine::setMasterBackground(PresentationId p, const QColor& colour) {
    auto d = deckFor("setMasterBackground", p);
    if (!d) return Result<>(d);
    // Every master gets the colour, so slides without a background of their own render in it; a
    // slide's own background still comes first in render().
    for (FakeMaster& m : (*d)->masters) m.background = colour;
    (*d)->modified = true;
    return {};
}

// ---- slides ---------------------------------------------------------------------------------

Result<int> FakeOfficeEngine::slideCount(PresentationId p) {
    auto d = deckFor("slideCount", p);
    if (!d) return Result<int>(d);
    return int((*d)->slides.size());
}

Result<> FakeOfficeEngine::addSlide(PresentationId p, int index, SlideLayout layout) {
    auto d = deckFor("addSlide", p);
    if (!d) return Result<>(d);
    FakeDeck& deck = **d;
    // Insert positions run from 1 to count + 1, the last one appending: on a 4-slide deck, 5 adds
    // at the end and 6 is refused.
    if (index < 1 || index > deck.slides.size() + 1)
        return Result<>::failure(badIndex("slide position", index, int(deck.slides.size()) + 1));
    FakeSlide s;
    s.name = newSlideName(slideNames(deck));
    // Placeholder boxes are fractions of the slide size. On the 793.7 x 446.5 default, the
    // TitleAndText title sits at 39.7, 22.3, 714.3 x 67.0. The title is always shape 1, which
    // writeDeckFile relies on.
    const double w = deck.slideSize.width(), h = deck.slideSize.height();
    switch (layout) {
    case SlideLayout::Blank: break;
    case SlideLayout::Title:
        s.shapes << placeholder("Title", {0.1 * w, 0.3 * h, 0.8 * w, 0.2 * h})
                 << placeholder("Subtitle", {0.1 * w, 0.55 * h, 0.8 * w, 0.3 * h});
        break;
    case SlideLayout::TitleAndText:
        s.shapes << placeholder("Title", {0.05 * w, 0.05 * h, 0.9 * w, 0.15 * h})
                 << placeholder("Text", {0.05 * w, 0.25 * h, 0.9 * w, 0.65 * h});
        break;
    case SlideLayout::TitleOnly: s.shapes << placeholder("Title", {0.05 * w, 0.05 * h, 0.9 * w, 0.15 * h}); break;
    }
    deck.slides.insert(index - 1, s);
    deck.modified = true;
    return {};
}

Result<> FakeOfficeEngine::deleteSlide(PresentationId p, int index) {
    auto s = slideFor("deleteSlide", p, index);
    if (!s) return Result<>(s);
    // slideFor has already checked the id and the index, so find(p) finds the deck here.
    FakeDeck* d = find(p);
    d->slides.removeAt(index - 1);
    d->modified = true;
    return {};
}

// The block is cut out and put back so that its first slide stands at `to` in the shortened list.
// On slides 1 to 5, moving 2..3 to 4 gives 1, 4, 5, 2, 3, so `to` may go up to count - n + 1. A
// move with to == first changes nothing and leaves the deck saved.
Result<> FakeOfficeEngine::moveSlides(PresentationId p, int first, int last, int to) {
    auto d = deckFor("moveSlides", p);
    if (!d) return Result<>(d);
    FakeDeck& deck = **d;
    const int count = int(deck.slides.size());
    if (first < 1 || last < first || last > count) return Result<>::failure(badIndex("slide", first < 1 ? first : last, count));
    const int n = last - first + 1;
    if (to < 1 || to > count - n + 1) return Result<>::failure(badIndex("slide position", to, count - n + 1));
    const QList<FakeSlide> moved = deck.slides.mid(first - 1, n);
    deck.slides.remove(first - 1, n);
    for (int i = 0; i < n; ++i) deck.slides.insert(to - 1 + i, moved[i]);
    if (to != first) deck.modified = true;
    return {};
}

Result<> FakeOfficeEngine::copySlides(PresentationId from, int first, int last, PresentationId into, int at) {
    auto src = deckFor("copySlides", from);
    if (!src) return Result<>(src);
    // Only the source deck goes through deckFor; the target is looked up directly, so an unknown
    // target fails after the call has been counted.
    FakeDeck* dst = find(into);
    if (!dst) return Result<>::failure(QStringLiteral("no such presentation"));
    const FakeDeck& s = **src;
    const int count = int(s.slides.size());
    if (first < 1 || last < first || last > count) return Result<>::failure(badIndex("slide", first < 1 ? first : last, count));
    if (at < 1 || at > dst->slides.size() + 1) return Result<>::failure(badIndex("slide position", at, int(dst->slides.size()) + 1));
    const QList<FakeSlide> copies = s.slides.mid(first - 1, last - first + 1);
    const QList<FakeMaster> srcMasters = s.masters;
    QStringList taken = slideNames(*dst);
    QList<FakeSlide> inserted;
    // Every copy is adjusted before any is inserted. Names are made unique against the target's
    // slides and the earlier copies; keys are checked only against slides already in the target.
    for (FakeSlide c : copies) {
        // The copy brings its master along; a master of the same name and look is shared.
        const FakeMaster m = srcMasters.value(c.master);
        // If several masters match, the last one wins; a master is added only when no
        // name-and-colour pair matches, so copying within one deck reuses the slide's own master.
        int mi = -1;
        for (int i = 0; i < dst->masters.size(); ++i)
            if (dst->masters[i].name == m.name && dst->masters[i].background == m.background) mi = i;
        if (mi < 0) {
            dst->masters.append(m);
            mi = int(dst->masters.size()) - 1;
        }
        c.master = mi;
        // A second copy of a slide in one presentation goes without its key, as in the office.
        for (const FakeSlide& there : dst->slides)
            if (!c.key.isEmpty() && there.key == c.key) c.key.clear();
        c.name = uniqueSlideName(c.name, taken);
        taken << c.name;
        inserted << c;
    }
    // The copies go in as one block starting at `at`, in their source order.
    for (int i = 0; i < inserted.size(); ++i) dst->slides.insert(at - 1 + i, inserted[i]);
    dst->modified = true;
    return {};
}

Result<QString> FakeOfficeEngine::slideName(PresentationId p, int index) {
    auto s = slideFor("slideName", p, index);
    if (!s) return Result<QString>(s);
    return (*s)->name;
}

Result<> FakeOfficeEngine::setSlideName(PresentationId p, int index, const QString& name) {
    auto s = slideFor("setSlideName", p, index);
    if (!s) return Result<>(s);
    // Empty names and names held by another slide are refused; renaming a slide to its own name
    // passes and still marks the deck modified.
    if (name.isEmpty()) return Result<>::failure(QStringLiteral("a slide name cannot be empty"));
    FakeDeck* d = find(p);
    for (int i = 0; i < d->slides.size(); ++i)
        if (i != index - 1 && d->slides[i].name == name)
            return Result<>::failure(QStringLiteral("another slide is already called %1").arg(name));
    (*s)->name = name;
    d->modified = true;
    return {};
}

Result<QString> FakeOfficeEngine::notesText(PresentationId p, int index) {
    auto s = slideFor("notesText", p, index);
    if (!s) return Result<QString>(s);
    return (*s)->notes;
}

Result<QList<SlideNameAndNotes>> FakeOfficeEngine::slideNamesAndNotes(PresentationId p) {
    auto d = deckFor("slideNamesAndNotes", p);
    if (!d) return Result<QList<SlideNameAndNotes>>(d);
    QList<SlideNameAndNotes> out;
    for (const FakeSlide& s : (*d)->slides) out.append({s.name, s.notes});
    return out;
}

// The shared path for slide edits: the slide is looked up through slideFor, the change is applied,
// and only a change that succeeds marks the deck modified.
Result<> FakeOfficeEngine::changeSlide(const QString& call, PresentationId p, int index,
                                       const std::function<Result<>(FakeSlide&)>& change) {
    auto s = slideFor(call, p, index);
    if (!s) return Result<>(s);
    if (Result<> r = change(**s); !r) return r;
    find(p)->modified = true;
    return {};
}

// The same pattern as changeSlide, for a single shape.
Result<> FakeOfficeEngine::changeShape(const QString& call, PresentationId p, int slide, int shape,
                                       const std::function<Result<>(FakeShape&)>& change) {
    auto sh = shapeFor(call, p, slide, shape);
    if (!sh) return Result<>(sh);
    if (Result<> r = change(**sh); !r) return r;
    find(p)->modified = true;
    return {};
}

Result<> FakeOfficeEngine::setNotesText(PresentationId p, int index, const QString& text) {
    return changeSlide("setNotesText", p, index, [&](FakeSlide& s) -> Result<> {
        s.notes = text;
        return {};
    });
}

Result<QString> FakeOfficeEngine::slideTag(PresentationId p, int index, const QString& tagName) {
    auto s = slideFor("slideTag", p, index);
    if (!s) return Result<QString>(s);
    return tagValue((*s)->tags, tagName);
}

Result<> FakeOfficeEngine::setSlideTag(PresentationId p, int index, const QString& tagName, const QString& value) {
    return changeSlide("setSlideTag", p, index, [&](FakeSlide& s) -> Result<> {
        // The name is checked inside the change, so an empty name fails without marking the deck
        // modified.
        if (tagName.isEmpty()) return Result<>::failure(QStringLiteral("a tag needs a name"));
        setTag(s.tags, tagName, value);
        return {};
    });
}

Result<> FakeOfficeEngine::deleteSlideTag(PresentationId p, int index, const QString& tagName) {
    auto s = slideFor("deleteSlideTag", p, index);
    if (!s) return Result<>(s);
    // The deck is marked modified only when removeTag reports a removal; a missing tag is still a
    // success.
    if (removeTag((*s)->tags, tagName)) find(p)->modified = true;
    return {};
}

Result<> FakeOfficeEngine::setSlideBackground(PresentationId p, int index, const QColor& colour) {
    return changeSlide("setSlideBackground", p, index, [&](FakeSlide& s) -> Result<> {
        s.background = colour;
        return {};
    });
}

// The background comes from the slide, else from its master, else white. The painter scales points
// to pixels on each axis separately: a 793.7-point-wide slide exported 1280 pixels wide scales by
// about 1.61. An export of another aspect ratio stretches the slide. Callers check the index
// first, since none is checked here.
QImage FakeOfficeEngine::render(const FakeDeck& d, int index, QSize pixels) const {
    const FakeSlide& s = d.slides[index - 1];
    QImage img(pixels, QImage::Format_RGB32);
    QColor bg = s.background.isValid() ? s.background : d.masters.value(s.master).background;
    img.fill(bg.isValid() ? bg : QColor(Qt::white));
    QPainter painter(&img);
    painter.scale(pixels.width() / d.slideSize.width(), pixels.height() / d.slideSize.height());
    for (const FakeShape& sh : s.shapes) {
        if (!sh.info.visible) continue;
        const QRectF r = sh.info.geometry;
        // Pictures, media boxes in dark grey and filled auto-shapes are drawn, in shape order, so
        // later shapes cover earlier ones; shapes of other types show only their text.
        switch (sh.info.type) {
        case ShapeType::Picture:
            if (!sh.picture.isNull()) painter.drawImage(r, sh.picture);
            break;
        case ShapeType::Media: painter.fillRect(r, QColor(40, 40, 40)); break;
        case ShapeType::AutoShape:
            if (sh.fill.isValid()) painter.fillRect(r, sh.fill);
            break;
        default: break;
        }
        // Text of any visible shape goes on top in black, 40 pt for a shape named Title and 24 pt
        // for the rest.
        if (sh.info.hasText && !sh.info.text.isEmpty()) {
            QFont font(QStringLiteral("Liberation Sans"));
            font.setPointSizeF(sh.info.name == "Title" ? 40 : 24);
            painter.setFont(font);
            painter.setPen(Qt::black);
            painter.drawText(r, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, sh.info.text);
        }
    }
    painter.end();
    return img;
}

Result<> FakeOfficeEngine::exportSlide(PresentationId p, int index, const QString& jpegPath, QSize pixels) {
    auto s = slideFor("exportSlide", p, index);
    if (!s) return Result<>(s);
    if (pixels.width() < 1 || pixels.height() < 1) return Result<>::failure(QStringLiteral("invalid export size"));
    const QString path = normalPath(jpegPath);
    // The export is logged before the write, so a failed save still shows in the export list.
    exports_.append({p.value, index, path, pixels});
    if (!render(*find(p), index, pixels).save(path, "JPEG", 90))
        return Result<>::failure(QStringLiteral("cannot write %1").arg(path));
    return {};
}

Pending<QList<bool>> FakeOfficeEngine::exportSlidesLater(PresentationId p, int first, const QStringList& jpegPaths,
                                                          QSize pixels, std::stop_token stop) {
    // Kept until its result is taken or the next call comes, as a worker thread would run it
    // meanwhile: a caller that reads the pictures before taking the result sees no files.
    calls_["exportSlidesLater"] += 1;
    // Counted here but not passed through enter(): a lost engine, an injected failure or a bad
    // range shows only when the queue runs and the result is taken. The slot is shared between the
    // queue entry, which fills it, and the returned Pending, which reads it.
    auto result = std::make_shared<std::optional<Result<QList<bool>>>>();
    started_.push_back({p, first, jpegPaths, pixels, std::move(stop), result});
    // Taking drains the queue first, so the slot is filled by the time it is read; a second take
    // returns the same result again.
    return Pending<QList<bool>>([this, result](bool) -> Result<QList<bool>> {
        runStartedExports();
        return **result;
    });
}

// ---- shapes ---------------------------------------------------------------------------------

Result<int> FakeOfficeEngine::shapeCount(PresentationId p, int slide) {
    auto s = slideFor("shapeCount", p, slide);
    if (!s) return Result<int>(s);
    return int((*s)->shapes.size());
}

namespace {

// A shape as callers see it: a go-to-slide click tells where its slide stands now.
ShapeInfo shown(const FakeDeck& d, ShapeInfo info) {
    // A go-to-slide click is stored as the target slide's key, so it follows the slide when slides
    // move. Here the key becomes the slide's current 1-based position, or 0 when no slide has that
    // key any more. If the target moved from slide 2 to 4, the click reports 4. The key itself is
    // hidden from callers.
    if (info.click.kind != ClickKind::GotoSlide) return info;
    info.click.slide = 0;
    for (int i = 0; i < d.slides.size() && !info.click.slide; ++i)
        if (d.slides[i].key == info.click.address) info.click.slide = i + 1;
    info.click.address.clear();
    return info;
}

}  // namespace

Result<ShapeInfo> FakeOfficeEngine::shape(PresentationId p, int slide, int shape) {
    auto sh = shapeFor("shape", p, slide, shape);
    if (!sh) return Result<ShapeInfo>(sh);
    return shown(*find(p), (*sh)->info);
}

Result<QList<ShapeInfo>> FakeOfficeEngine::shapes(PresentationId p, int slide) {
    auto s = slideFor("shapes", p, slide);
    if (!s) return Result<QList<ShapeInfo>>(s);
    QList<ShapeInfo> out;
    for (const FakeShape& sh : (*s)->shapes) out << shown(*find(p), sh.info);
    return out;
}

Result<> FakeOfficeEngine::setShapeVisible(PresentationId p, int slide, int shape, bool visible) {
    return changeShape("setShapeVisible", p, slide, shape, [&](FakeShape& sh) -> Result<> {
        sh.info.visible = visible;
        return {};
    });
}

Result<> FakeOfficeEngine::setShapeGeometry(PresentationId p, int slide, int shape, const QRectF& points) {
    return changeShape("setShapeGeometry", p, slide, shape, [&](FakeShape& sh) -> Result<> {
        // A zero width or height is allowed; only a negative one is refused.
        if (points.width() < 0 || points.height() < 0) return Result<>::failure(QStringLiteral("invalid shape size"));
        sh.info.geometry = points;
        return {};
    });
}

Result<> FakeOfficeEngine::setShapeText(PresentationId p, int slide, int shape, const QString& text) {
    return changeShape("setShapeText", p, slide, shape, [&](FakeShape& sh) -> Result<> {
        // Only shapes with a text frame take text; text boxes, placeholders and rectangles are
        // made with one in this file.
        if (!sh.info.hasText) return Result<>::failure(QStringLiteral("the shape has no text frame"));
        sh.info.text = text;
        return {};
    });
}

Result<> FakeOfficeEngine::setMediaSource(PresentationId p, int slide, int shape, const QString& path) {
    return changeShape("setMediaSource", p, slide, shape, [&](FakeShape& sh) -> Result<> {
        if (sh.info.type != ShapeType::Media) return Result<>::failure(QStringLiteral("the shape is not a media shape"));
        // Stored as an absolute path, so a relative one is resolved against the current directory
        // at the time of the call.
        sh.info.mediaSource = QFileInfo(normalPath(path)).absoluteFilePath();
        return {};
    });
}

Result<> FakeOfficeEngine::setClickAction(PresentationId p, int slide, int shape, const ClickAction& action) {
    return changeShape("setClickAction", p, slide, shape, [&](FakeShape& sh) -> Result<> {
        // The stored click never keeps a slide number, and a click of kind None keeps no address.
        ClickAction click = action;
        click.slide = 0;
        if (action.kind == ClickKind::None) click.address.clear();
        if (action.kind == ClickKind::GotoSlide) {
            // The click names its slide by the slide's key, which goes with the slide.
            FakeDeck& d = *find(p);
            if (action.slide < 1 || action.slide > d.slides.size())
                return Result<>::failure(badIndex("slide", action.slide, int(d.slides.size())));
            FakeSlide& target = d.slides[action.slide - 1];
            // A key is made only once per slide, "fake-" plus a running number, and later clicks
            // to the same slide reuse it.
            if (target.key.isEmpty()) target.key = QStringLiteral("fake-%1").arg(nextKey_++);
            click.address = target.key;
        }
        sh.info.click = click;
        return {};
    });
}

// Shapes are always appended, so the new shape is drawn over the others; the returned 1-based
// index equals the new shape count.
Result<int> FakeOfficeEngine::appendShape(FakeDeck& d, FakeSlide& s, FakeShape shape) {
    s.shapes.append(std::move(shape));
    d.modified = true;
    return int(s.shapes.size());
}

Result<int> FakeOfficeEngine::addPicture(PresentationId p, int slide, const QString& path, const QRectF& points) {
    auto s = slideFor("addPicture", p, slide);
    if (!s) return Result<int>(s);
    QImageReader reader(normalPath(path));
    FakeShape sh;
    sh.picture = reader.read();
    if (sh.picture.isNull()) return Result<int>::failure(QStringLiteral("cannot read the picture %1").arg(path));
    sh.info.type = ShapeType::Picture;
    sh.info.name = QStringLiteral("Picture");
    QRectF r = points;
    // Dots per metre times 0.0254 gives dots per inch, or 96 when the file carries none. A
    // negative width or height asks for the picture's natural size: 960 pixels at 96 dpi gives 720
    // points.
    const double dpiX = sh.picture.dotsPerMeterX() > 0 ? sh.picture.dotsPerMeterX() * 0.0254 : 96.0;
    const double dpiY = sh.picture.dotsPerMeterY() > 0 ? sh.picture.dotsPerMeterY() * 0.0254 : 96.0;
    if (r.width() < 0) r.setWidth(sh.picture.width() * 72.0 / dpiX);
    if (r.height() < 0) r.setHeight(sh.picture.height() * 72.0 / dpiY);
    sh.info.geometry = r;
    return appendShape(*find(p), **s, std::move(sh));
}

Result<int> FakeOfficeEngine::addShape(const QString& call, PresentationId p, int slide, FakeShape shape) {
    auto s = slideFor(call, p, slide);
    if (!s) return Result<int>(s);
    return appendShape(*find(p), **s, std::move(shape));
}

Result<int> FakeOfficeEngine::addRectangle(PresentationId p, int slide, const QRectF& points, const QColor& fill) {
    FakeShape sh;
    sh.info.type = ShapeType::AutoShape;
    sh.info.name = QStringLiteral("Rectangle");
    sh.info.geometry = points;
    sh.info.hasText = true;  // a drawn shape can hold text, as in the object model
    sh.fill = fill;
    return addShape("addRectangle", p, slide, std::move(sh));
}

Result<int> FakeOfficeEngine::addTextBox(PresentationId p, int slide, const QRectF& points, const QString& text) {
    FakeShape sh;
    sh.info.type = ShapeType::TextBox;
    sh.info.name = QStringLiteral("TextBox");
    sh.info.geometry = points;
    sh.info.hasText = true;
    sh.info.text = text;
    return addShape("addTextBox", p, slide, std::move(sh));
}

Result<int> FakeOfficeEngine::addMediaLink(PresentationId p, int slide, const QString& path, const QRectF& points) {
    FakeShape sh;
    sh.info.type = ShapeType::Media;
    sh.info.name = QStringLiteral("Media");
    sh.info.geometry = points;
    sh.info.mediaSource = QFileInfo(normalPath(path)).absoluteFilePath();
    return addShape("addMediaLink", p, slide, std::move(sh));
}

Result<QList<tv::office::MediaShapeLink>> FakeOfficeEngine::mediaShapes(PresentationId p) {
    auto d = deckFor("mediaShapes", p);
    if (!d) return Result<QList<tv::office::MediaShapeLink>>(d);
    QList<tv::office::MediaShapeLink> out;
    // Each entry gives the 1-based slide and shape numbers, in slide order and then shape order.
    for (int i = 1; i <= (*d)->slides.size(); ++i) {
        const FakeSlide& s = (*d)->slides[i - 1];
        for (int j = 1; j <= int(s.shapes.size()); ++j)
            if (s.shapes[j - 1].info.type == ShapeType::Media) out.append({i, j, s.shapes[j - 1].info.mediaSource});
    }
    return out;
}

// A document the fake reads: the line "TVFAKEDOC" and then each page's text, pages parted by a
// form feed. Each page picture is white with its text in black, as tall as an A4 page is. One
// that begins with kProtectedDocument is read only with a password.
static const QByteArray kProtectedDocument("TVFAKEDOC-PASSWORD\n");

Result<QStringList> FakeOfficeEngine::exportDocumentPages(const QString& documentPath, const QString& folder,
                                                          int longSide, std::stop_token stop) {
    if (auto r = enter(QStringLiteral("exportDocumentPages")); !r) return Result<QStringList>(r);
    if (longSide < 1) return Result<QStringList>::failure(QStringLiteral("invalid picture size"));
    QFile f(documentPath);
    if (!f.open(QIODevice::ReadOnly)) return Result<QStringList>::failure(QStringLiteral("cannot open %1").arg(documentPath));
    const QByteArray data = f.readAll();
    static const QByteArray kHead("TVFAKEDOC\n");
    // The password error is built as a Result<> so it can carry tv::kErrPasswordProtected before
    // being converted to the list result.
    if (data.startsWith(kProtectedDocument))
        return Result<QStringList>(Result<>::failure(
            QStringLiteral("cannot open %1: it is protected by a password").arg(documentPath), tv::kErrPasswordProtected));
    if (!data.startsWith(kHead))
        return Result<QStringList>::failure(QStringLiteral("%1 is not a document").arg(documentPath));
    const QStringList pages = QString::fromUtf8(data.mid(kHead.size())).split(QLatin1Char('\f'));
    QStringList written;
    // Pages are portrait: the long side is the height and the width is that length over the square
    // root of 2, so 1000 gives 707 x 1000.
    const QSize size(int(std::lround(longSide / std::sqrt(2.0))), longSide);
    for (int i = 0; i < pages.size(); ++i) {
        // A stop between pages removes the pictures already written, so a stopped export leaves no
        // partial set behind.
        if (stop.stop_requested()) {
            for (const QString& w : written) QFile::remove(w);
            return Result<QStringList>::failure(QStringLiteral("stopped"));
        }
        QImage page(size, QImage::Format_RGB32);
        page.fill(Qt::white);
        {
            QPainter painter(&page);
            painter.setPen(Qt::black);
            QFont font = painter.font();
            // The font is a twentieth of the long side but never under 8 pixels, so 1000 gives 50;
            // the text starts a tenth of the way in from the top left.
            font.setPixelSize(std::max(8, longSide / 20));
            painter.setFont(font);
            painter.drawText(page.rect().adjusted(size.width() / 10, size.height() / 10, 0, 0),
                             Qt::AlignLeft | Qt::AlignTop, pages[i]);
        }
        // The files are named page1.jpg, page2.jpg and so on in `folder`, which this method does
        // not create; a file already there with that name is overwritten.
        const QString path = folder + QStringLiteral("/page%1.jpg").arg(i + 1);
        if (!page.save(path, "JPEG", 90)) {
            for (const QString& w : written) QFile::remove(w);
            return Result<QStringList>(Result<>::failure(QStringLiteral("cannot write %1").arg(path), tv::kErrPathFileAccess));
        }
        written << path;
    }
    return written;
}

// Writes the format exportDocumentPages reads: the head line, then the pages joined by form feeds;
// QSaveFile replaces the file only when commit succeeds.
bool FakeOfficeEngine::writeDocumentFile(const QString& path, const QStringList& pages) {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    f.write("TVFAKEDOC\n" + pages.join(QLatin1Char('\f')).toUtf8());
    return f.commit();
}

bool FakeOfficeEngine::writeProtectedDocumentFile(const QString& path) {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    f.write(kProtectedDocument + "page one");
    return f.commit();
}

// Builds the deck with a private engine of its own, so no counters or decks of an engine a test
// holds are touched. Each slide is TitleAndText, so shape 1 is the title placeholder that takes
// titles[i]. Notes beyond the titles are not written, and slides past the end of `notes` keep
// empty notes.
bool FakeOfficeEngine::writeDeckFile(const QString& path, const QStringList& titles, const QStringList& notes) {
    FakeOfficeEngine e;
    if (!e.start()) return false;
    auto p = e.add();
    if (!p || !e.setSlideSize(*p, kSlideSizeOnScreen)) return false;
    for (int i = 0; i < titles.size(); ++i) {
        if (!e.addSlide(*p, i + 1, SlideLayout::TitleAndText) || !e.setShapeText(*p, i + 1, 1, titles[i])) return false;
        if (i < notes.size() && !e.setNotesText(*p, i + 1, notes[i])) return false;
    }
    return bool(e.saveAs(*p, path));
}

}  // namespace tvtest
