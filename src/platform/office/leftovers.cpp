#include "platform/office/leftovers.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <functional>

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

const QRegularExpression& officeSafeSave() {
    static const QRegularExpression re(QStringLiteral("^lu[0-9]+[0-9a-z]{1,6}\\.tmp$"));
    return re;
}

int removeFilesIn(const QDir& folder, const std::function<bool(const QString&)>& matches) {
    int removed = 0;
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden))
        if (matches(name) && QFile::remove(folder.filePath(name))) ++removed;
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

bool isScratchLeftover(const QString& fileName) {
    return anySaveBeside().match(fileName).hasMatch() || officeSafeSave().match(fileName).hasMatch();
}

int removeTemporariesBeside(const QFileInfo& target) {
    const QString name = target.fileName();
    return removeFilesIn(target.dir(), [&name](const QString& f) { return isTemporaryBeside(f, name); });
}

int removeScratchLeftovers(const QString& folder) { return removeFilesIn(QDir(folder), isScratchLeftover); }

}  // namespace tv::office
