// Feeds a settings file to its reader: the first byte chooses the file (the preferences, the
// remembered paths or the centring option), the rest is what the file holds.
//
// The contract: reading never fails, and what is read, written and read again is what was read,
// both for the records in memory and through the files as start-up reads them and shut-down
// writes them. The centring option is always 0, 1 or 2, the same from the file as from its text.
#include "fuzz_support.h"

#include "core/errornumbers.h"
#include "core/settings.h"

#include <QFileInfo>

namespace {

void preferences(const QByteArray& bytes) {
    const QByteArray once = tv::serializePreferences(tv::parsePreferences(bytes));
    bool complete = false;
    const tv::PreferencesRecord again = tv::parsePreferences(once, &complete);
    tvfuzz::require(complete && tv::serializePreferences(again) == once, "preferences read back as written");

    const QString path = tvfuzz::writeScratch(tv::kPreferencesFileName, bytes);
    const tv::PreferencesRecord fromFile = tv::readPreferencesFile(path);
    tvfuzz::require(tv::serializePreferences(fromFile) == once, "the preferences file reads as its bytes");
    tvfuzz::require(tv::writePreferencesFile(path, fromFile) == tv::kErrNone, "preferences can be written");
    tvfuzz::require(tv::serializePreferences(tv::readPreferencesFile(path)) == once,
                    "the preferences file reads back as written");
}

void paths(const QByteArray& bytes) {
    const tv::PathsRecord read = tv::parsePaths(bytes);
    const QByteArray once = tv::serializePaths(read);
    bool complete = false;
    tvfuzz::require(tv::parsePaths(once, &complete) == read && complete, "paths read back as written");

    // From the file, a library root that is not on disk (a NUL in it names nothing) reads as none.
    tv::PathsRecord expected = read;
    if (expected.treeRoot.contains(QChar(0)) || !QFileInfo::exists(expected.treeRoot)) expected.treeRoot.clear();
    const QString path = tvfuzz::writeScratch(tv::kPathsFileName, bytes);
    const tv::PathsRecord fromFile = tv::readPathsFile(path);
    tvfuzz::require(fromFile == expected, "the paths file reads as its bytes");
    tvfuzz::require(tv::writePathsFile(path, fromFile) == tv::kErrNone, "paths can be written");
    tvfuzz::require(tv::readPathsFile(path) == fromFile, "the paths file reads back as written");
}

void centring(const QByteArray& bytes) {
    const int mode = tv::parseCentreMode(bytes);
    tvfuzz::require(mode >= 0 && mode <= 2, "the centring option is 0, 1 or 2");
    const QString path = tvfuzz::writeScratch(QStringLiteral("c.dat"), bytes);
    tvfuzz::require(tv::readCentreMode(path) == mode, "the centring file reads as its text");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const QByteArray bytes = tvfuzz::bytesOf(data + 1, size - 1);
    switch (data[0] % 3) {
    case 0: preferences(bytes); break;
    case 1: paths(bytes); break;
    default: centring(bytes); break;
    }
    return 0;
}
