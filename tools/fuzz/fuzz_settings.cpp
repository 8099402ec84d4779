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

// The good seeds: a whole record of each file, read as written.
void goodPreferences(const QByteArray& input) {
    bool complete = false;
    const tv::PreferencesRecord p = tv::parsePreferences(input.mid(1), &complete);
    tvfuzz::require(complete, "a whole preferences record is read whole");
    tvfuzz::require(p.windowLeft == 750 && p.windowTop == 750 && p.windowWidth == 13860 && p.windowHeight == 10020 &&
                        !p.windowMaximised,
                    "the preferences hold the window's place");
    tvfuzz::require(p.lastNewPresentationName == QLatin1String("Talks") && p.skinName == QLatin1String("Blue"),
                    "the preferences hold their names");
    tvfuzz::require(p.bankThumbWidth == 135 && p.bankThumbHeight == 100 && p.showThumbWidth == 66 &&
                        p.showThumbHeight == 50 && p.showIntro && p.embedFonts,
                    "the preferences hold their sizes and options");
    tvfuzz::require(tv::readPreferencesFile(tvfuzz::writeScratch(tv::kPreferencesFileName, input.mid(1))) == p,
                    "the preferences file reads as its bytes");
}

void goodPaths(const QByteArray& input) {
    bool complete = false;
    const tv::PathsRecord p = tv::parsePaths(input.mid(1), &complete);
    tvfuzz::require(complete, "a whole paths record is read whole");
    tvfuzz::require(p.pptFolder == QLatin1String("/a") && p.docFolder == QLatin1String("/bb") && p.xlsFolder.isEmpty() &&
                        p.picFolder == QLatin1String("/pics") && p.presentationFolder == QLatin1String("/talks") &&
                        p.treeRoot == QLatin1String("/"),
                    "the paths hold their folders");
    // "/" is there on every machine, so the file keeps it as the library root.
    tvfuzz::require(tv::readPathsFile(tvfuzz::writeScratch(tv::kPathsFileName, input.mid(1))) == p,
                    "the paths file reads as its bytes");
}

void goodCentring(const QByteArray& input) {
    tvfuzz::require(tv::parseCentreMode(input.mid(1)) == 1, "\"centre=1\" gives 1");
    tvfuzz::require(tv::readCentreMode(tvfuzz::writeScratch(QStringLiteral("c.dat"), input.mid(1))) == 1,
                    "the centring file reads as its text");
}

}  // namespace

std::vector<tvfuzz::GoodSeed> tvfuzz::goodSeeds() {
    return {{"preferences", goodPreferences}, {"paths", goodPaths}, {"centre", goodCentring}};
}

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
