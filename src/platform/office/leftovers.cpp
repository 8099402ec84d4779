#include "platform/office/leftovers.h"

#include "core/errornumbers.h"
#include "core/fileutil.h"
#include "platform/processes.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUrl>

#include <cerrno>
#include <csignal>
#include <sys/types.h>
#include <functional>
#include <limits>
#include <vector>

namespace tv::office {
namespace {

constexpr qsizetype kMaxNameBytes = 255;
// "." before the name, then ".<8 hex digits>.tmp" after it.
constexpr qsizetype kTailBytes = 13;

// The target's name as its save-beside file carries it: cut short, a whole character at a time,
// until the save-beside name fits in a file name.
QString stemOf(const QString& targetName) {
    QString stem = targetName;
    while (!stem.isEmpty() && 1 + QFile::encodeName(stem).size() + kTailBytes > kMaxNameBytes) {
        stem.chop(1);
        if (!stem.isEmpty() && stem.back().isHighSurrogate()) stem.chop(1);
    }
    return stem;
}

const QRegularExpression& anySaveBeside() {
    static const QRegularExpression re(QStringLiteral("^\\..+\\.[0-9a-f]{8}\\.tmp$"),
                                       QRegularExpression::DotMatchesEverythingOption);
    return re;
}

// The number removed; `failed` (when given) is set when a file that matches could not be removed.
int removeFilesIn(const QDir& folder, const std::function<bool(const QString&)>& matches, bool* failed = nullptr) {
    int removed = 0;
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden)) {
        if (!matches(name)) continue;
        if (QFile::remove(folder.filePath(name)))
            ++removed;
        else if (failed)
            *failed = true;
    }
    return removed;
}

}  // namespace

QString temporaryNameBeside(const QFileInfo& target, quint32 random) {
    return target.dir().filePath(QLatin1Char('.') + stemOf(target.fileName()) +
                                 QStringLiteral(".%1.tmp").arg(random, 8, 16, QLatin1Char('0')));
}

QString temporaryNameBeside(const QFileInfo& target) {
    return temporaryNameBeside(target, QRandomGenerator::global()->generate());
}

bool isTemporaryBeside(const QString& fileName, const QString& targetName) {
    const QString stem = stemOf(targetName);
    if (stem.isEmpty() || fileName.size() != 1 + stem.size() + kTailBytes) return false;
    return fileName.startsWith(QLatin1Char('.') + stem) && anySaveBeside().match(fileName).hasMatch();
}

bool isCompanionScratch(const QString& fileName) {
    static const QRegularExpression re(QStringLiteral("^(pages\\.pdf|(rendered-|page|slide)[0-9]+\\.jpg)$"));
    return re.match(fileName).hasMatch();
}

int removeTemporariesBeside(const QFileInfo& target) {
    const QString name = target.fileName();
    return removeFilesIn(target.dir(), [&name](const QString& f) { return isTemporaryBeside(f, name); });
}

// ---- store records ----------------------------------------------------------------------------

namespace {

const QByteArray kRecordHeading = "tessavue office store";
// Beyond the store's own span, for the volume's time stamps (whole seconds on some).
constexpr qint64 kClockSlackMs = 1000;

}  // namespace

bool processRuns(qint64 pid) {
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max()) return false;
    if (const std::optional<ProcessFacts> facts = processFacts(pid)) return facts->state != 'Z';
    // A /proc mounted to hide other users' processes (hidepid) shows nothing of a second user's
    // program in the same folder: the kernel still says whether the id is taken.
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

QByteArray serializeStoreRecord(const StoreRecord& r) {
    return kRecordHeading + "\ntarget=" + r.target.toUtf8().toPercentEncoding() + "\npid=" +
           QByteArray::number(r.writerPid) + "\nstarted=" + QByteArray::number(r.startedMs) +
           "\nlongest=" + QByteArray::number(r.longestMs) + "\n";
}

std::optional<StoreRecord> parseStoreRecord(const QByteArray& bytes) {
    const QList<QByteArray> lines = bytes.split('\n');
    if (lines.size() < 5 || lines[0] != kRecordHeading) return std::nullopt;
    const auto value = [&](int i, const char* key) -> std::optional<QByteArray> {
        const QByteArray prefix = QByteArray(key) + '=';
        if (!lines[i].startsWith(prefix)) return std::nullopt;
        return lines[i].mid(prefix.size());
    };
    const auto number = [&](int i, const char* key) -> std::optional<qint64> {
        const auto text = value(i, key);
        bool ok = false;
        const qint64 n = text ? text->toLongLong(&ok) : 0;
        return ok ? std::optional<qint64>(n) : std::nullopt;
    };
    const auto target = value(1, "target");
    const auto pid = number(2, "pid"), started = number(3, "started"), longest = number(4, "longest");
    // What a record of this program can hold: an absolute path without a NUL, a process id, a
    // time after 1970 and a span of less than a year (so their sum is a time as well).
    constexpr qint64 kYearMs = 366LL * 24 * 3600 * 1000, kLatestMs = qint64(1) << 50;
    if (!target || !pid || *pid <= 0 || *pid > std::numeric_limits<qint32>::max() || !started || *started < 0 ||
        *started > kLatestMs || !longest || *longest < 0 || *longest > kYearMs)
        return std::nullopt;
    const QString path = QString::fromUtf8(QByteArray::fromPercentEncoding(*target));
    if (!path.startsWith(QLatin1Char('/')) || path.contains(QChar(0))) return std::nullopt;
    return StoreRecord{path, *pid, *started, *longest};
}

bool isSafeSaveOf(const QString& fileName, qint64 modifiedMs, const StoreRecord& record) {
    const QString prefix = QStringLiteral("lu%1").arg(record.writerPid);
    // What follows the office's process id in its safe-save file's name.
    static const QRegularExpression tail(QStringLiteral("^[0-9a-z]{1,6}\\.tmp$"));
    if (!fileName.startsWith(prefix) || !tail.match(fileName.mid(prefix.size())).hasMatch()) return false;
    return modifiedMs >= record.startedMs - kClockSlackMs &&
           modifiedMs <= record.startedMs + record.longestMs + kClockSlackMs;
}

QString beginStoreRecord(const QString& records, const StoreRecord& record) {
    if (!QDir().mkpath(records)) return {};
    const QString path = QDir(records).filePath(
        QStringLiteral("store-%1-%2.rec").arg(record.writerPid).arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
    // Through the program's atomic write: a full volume leaves no empty or cut record behind.
    if (writeFileAtomically(path, serializeStoreRecord(record)) != tv::kErrNone) return {};
    return path;
}

void endStoreRecord(const QString& recordPath) {
    if (!recordPath.isEmpty()) QFile::remove(recordPath);
}

bool isOwnWriteOf(const QString& fileName, qint64 modifiedMs, const StoreRecord& record) {
    return isAtomicWriteTemporary(fileName, QFileInfo(record.target).fileName()) &&
           modifiedMs >= record.startedMs - kClockSlackMs &&
           modifiedMs <= record.startedMs + record.longestMs + kClockSlackMs;
}

int removeUnfinishedStores(const QString& records) {
    int removed = 0;
    const QDir dir(records);
    struct Found {
        QString path;
        std::optional<StoreRecord> record;
        bool running = false;
    };
    std::vector<Found> found;
    for (const QString& name : dir.entryList({QStringLiteral("store-*.rec")}, QDir::Files | QDir::Hidden)) {
        Found f{dir.filePath(name), std::nullopt};
        QFile file(f.path);
        if (file.open(QIODevice::ReadOnly)) f.record = parseStoreRecord(file.read(64 * 1024));
        f.running = f.record && processRuns(f.record->writerPid);  // a store under way, or not known yet
        found.push_back(std::move(f));
    }
    // Whether a file beside `record`'s target is what that store writes or left.
    const auto storesFile = [](const QString& f, qint64 modified, const StoreRecord& record) {
        return isTemporaryBeside(f, QFileInfo(record.target).fileName()) || isSafeSaveOf(f, modified, record) ||
               isOwnWriteOf(f, modified, record);
    };
    for (const Found& ended : found) {
        if (ended.running) continue;
        bool waits = false;
        if (const std::optional<StoreRecord>& record = ended.record) {
            const QFileInfo target(record->target);
            const QDir folder = target.dir();
            // A file that could not be removed keeps the record too: without it the file is no
            // longer known to be the store's, and a later pass takes it once it can.
            removed += removeFilesIn(folder, [&](const QString& f) {
                const qint64 modified = QFileInfo(folder.filePath(f)).lastModified().toMSecsSinceEpoch();
                if (!storesFile(f, modified, *record)) return false;
                // A file a store under way could be writing stays, and so does this record, for a
                // later pass to take it once that store has returned.
                for (const Found& other : found) {
                    if (other.running && QFileInfo(other.record->target).absolutePath() == target.absolutePath() &&
                        storesFile(f, modified, *other.record)) {
                        waits = true;
                        return false;
                    }
                }
                return true;
            }, &waits);
        }
        if (!waits) QFile::remove(ended.path);
    }
    return removed;
}

// ---- office profiles ---------------------------------------------------------------------------

namespace {

// The folders where LibreOffice puts the socket of a named pipe, "OSL_PIPE_<user>_<name>": it
// does not follow TMPDIR, and a killed process leaves the socket behind.
const char* const kPipeFolders[] = {"/tmp", "/var/tmp"};

}  // namespace

void removePipeSockets(const QString& nameFilter) {
    if (nameFilter.isEmpty()) return;
    for (const char* folder : kPipeFolders) {
        QDir dir(QString::fromLatin1(folder));
        for (const QString& name : dir.entryList({QStringLiteral("OSL_PIPE_*_") + nameFilter}, QDir::System | QDir::Files))
            QFile::remove(dir.filePath(name));
    }
}

// LibreOffice's single-instance pipe of a profile: "SingleOfficeIPC_" and the MD5 of the
// profile's URL (its UTF-16 code units, little-endian), each byte in hex without leading zeros.
QString singleInstancePipe(const QString& profileUrl) {
    QByteArray units;
    for (QChar c : profileUrl) {
        units.append(char(c.unicode() & 0xFF));
        units.append(char(c.unicode() >> 8));
    }
    QString name = QStringLiteral("SingleOfficeIPC_");
    for (unsigned char b : QCryptographicHash::hash(units, QCryptographicHash::Md5)) name += QString::number(b, 16);
    return name;
}

void removeOfficeProfile(const QString& profileFolder) {
    const QString absolute = QFileInfo(profileFolder).absoluteFilePath();
    QDir(absolute).removeRecursively();
    removePipeSockets(singleInstancePipe(QUrl::fromLocalFile(absolute).toString(QUrl::FullyEncoded)));
}

int removeEndedPipeSockets() {
    int removed = 0;
    const qint64 own = QCoreApplication::applicationPid();
    for (const char* folder : kPipeFolders) {
        const QDir dir(QString::fromLatin1(folder));
        for (const QString& name : dir.entryList({QStringLiteral("OSL_PIPE_*_tessavue-*")}, QDir::System | QDir::Files)) {
            const QString pipe = name.mid(name.indexOf(QLatin1String("_tessavue-")) + 1);
            bool ok = false;
            const qint64 owner = pipe.section('-', 1, 1).toLongLong(&ok);
            if (ok && owner != own && !processRuns(owner) && QFile::remove(dir.filePath(name))) ++removed;
        }
    }
    return removed;
}

}  // namespace tv::office
