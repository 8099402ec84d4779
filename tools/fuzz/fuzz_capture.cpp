// Feeds names and web addresses to the capture rules that turn them into file paths: the capture
// presentation a typed name makes, the capture pictures, a workbook's companion, and the offline
// copy's folders and files for a page's address and its resources. The first byte chooses the
// library selection and the picture number; the rest is text, a name up to its first line break
// and an address after it.
//
// The contract: every path stays inside its folder. A capture presentation or picture is one file
// directly in the selected folder, a companion sits beside its workbook, and an offline copy's
// file lies under the copy root with no empty, "." or ".." level and no "\" anywhere.
#include "fuzz_support.h"

#include "library/capturerules.h"
#include "library/librarytree.h"
#include "library/offlinecopy.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace {

const QString kFolder = QStringLiteral("/library/Web Slides");

// One plain file name: no separator, not empty, not "." or "..".
bool oneLevel(const QString& name) {
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(u'/') && !name.contains(u'\\') && !name.contains(QChar(0));
}

// `path` is `folder` + "/" + one plain file name.
bool directlyIn(const QString& folder, const QString& path) {
    return path.startsWith(folder + u'/') && oneLevel(path.mid(folder.size() + 1));
}

// `path` lies under `root`, every level below it a plain name.
bool under(const QString& root, const QString& path) {
    if (!path.startsWith(root + u'/')) return false;
    const QStringList levels = path.mid(root.size() + 1).split(u'/');
    for (const QString& level : levels)
        if (!oneLevel(level)) return false;
    return true;
}

// What the rules make of one input.
struct Paths {
    int selection = 0;
    QString name, address;
    QString target;                        // the capture presentation
    tv::capture::CapturePictures web, sheet;
    QString companion;                     // a workbook's, for a plain name
    QString root;                          // the offline copy's root
    tv::offline::LocalPlace place;         // a resource at the address
    QString folderName;                    // the address's folder
    QString file;                          // the name as one file name
    QString page;                          // the page's copy
    QString app;                           // the application folder the copy lives in
};

const tv::capture::CaptureSelection kSelections[] = {
    {kFolder, tv::kTreeImageClosedFolder},
    {kFolder + QStringLiteral("/"), tv::kTreeImageOpenFolder},
    {kFolder + QStringLiteral("/talk.ppt"), tv::kTreeImagePpt},
    {kFolder + QStringLiteral("/pages.kv3"), tv::kTreeImageWeb},
};

// The first byte chooses the library selection and the picture number; the rest is text, a name up
// to its first line break and an address after it.
Paths pathsOf(const QByteArray& input) {
    Paths p;
    const std::uint8_t first = std::uint8_t(input.at(0));
    const QString text = QString::fromUtf8(input.mid(1));
    const qsizetype lineEnd = text.indexOf(u'\n');
    p.name = lineEnd < 0 ? text : text.left(lineEnd);
    p.address = lineEnd < 0 ? text : text.mid(lineEnd + 1);
    p.selection = first % 4;
    p.target = tv::capture::captureTarget(kSelections[p.selection], p.name);
    const int number = first * 37;
    p.web = tv::capture::webCapturePictures(kFolder, number);
    p.sheet = tv::capture::spreadsheetCapturePictures(kFolder, number);
    if (oneLevel(p.name)) p.companion = tv::capture::spreadsheetCompanion(kFolder + u'/' + p.name);
    p.app = tvfuzz::scratchFolder() + QStringLiteral("/app");
    p.root = tv::offline::copyRoot(p.app);
    p.place = tv::offline::resourcePlace(p.root, p.address);
    p.folderName = tv::offline::folderSafeName(p.address);
    p.file = tv::offline::safeFileName(p.name, QStringLiteral("index"));
    QString pageAddress = p.address;
    p.page = tv::offline::pageFilePath(p.app, pageAddress);
    return p;
}

// The good seeds: a name and an address as a user types them, made into the paths they give.
void tripToAPicture(const QByteArray& input) {
    const Paths p = pathsOf(input);
    tvfuzz::require(p.name == QLatin1String("Trip") && p.selection == 0, "the seed names \"Trip\" in the folder");
    tvfuzz::require(p.target == kFolder + QStringLiteral("/Trip.kv3"), "a typed name becomes a capture presentation");
    tvfuzz::require(p.web.small == kFolder + QStringLiteral("/web_0.bmp") &&
                        p.web.large == kFolder + QStringLiteral("/weblarge_0.bmp"),
                    "the capture pictures are numbered");
    tvfuzz::require(p.companion == kFolder + QStringLiteral("/Trip.ppx"), "a workbook's companion is named after it");
    tvfuzz::require(p.place.folder == QLatin1String("wwwexamplecom/a/b") &&
                        p.place.file == p.root + QStringLiteral("/wwwexamplecom/a/b/picture.gif"),
                    "a picture's copy keeps the address's folders and its file name");
    tvfuzz::require(p.page == p.root + QStringLiteral("/wwwexamplecom/a/b/picturegif.htm"), "a page's copy is made");
    tvfuzz::require(p.file == QLatin1String("Trip"), "a plain name stays as it is");
    QDir(p.app).removeRecursively();
}

void nameWithItsOwnEnding(const QByteArray& input) {
    const Paths p = pathsOf(input);
    tvfuzz::require(p.name == QLatin1String("name.KV3") && p.address == QLatin1String("HTTP://Host.example/"),
                    "the seed names \"name.KV3\" and a site");
    tvfuzz::require(p.target == kFolder + QStringLiteral("/name.KV3"), "a name with the ending keeps it");
    tvfuzz::require(p.place.folder == QLatin1String("hostexample") && p.place.file == p.root + QStringLiteral("/hostexample/index"),
                    "a site's own address is its index");
    tvfuzz::require(p.page == p.root + QStringLiteral("/hostexample/hostexample.htm"), "a site's page is named after it");
    QDir(p.app).removeRecursively();
}

}  // namespace

std::vector<tvfuzz::GoodSeed> tvfuzz::goodSeeds() {
    return {{"case_00", tripToAPicture}, {"case_04", nameWithItsOwnEnding}};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const Paths p = pathsOf(tvfuzz::bytesOf(data, size));
    const QString& name = p.name;
    const QString& target = p.target;
    const tv::capture::CaptureSelection& selection = kSelections[p.selection];

    // The capture presentation: into the selected folder, or beside the selected item.
    if (selection.image == tv::kTreeImageWeb && name.isEmpty())
        tvfuzz::require(target == selection.path, "a selected capture presentation takes the capture");
    else if (!target.isEmpty())
        tvfuzz::require(directlyIn(kFolder, target), "a capture presentation is one file in its folder");

    for (const auto& pictures : {p.web, p.sheet})
        tvfuzz::require(directlyIn(kFolder, pictures.small) && directlyIn(kFolder, pictures.large),
                        "capture pictures are files in their folder");

    if (oneLevel(name))
        tvfuzz::require(directlyIn(kFolder, p.companion) && p.companion.endsWith(QLatin1String(".ppx")),
                        "a workbook's companion sits beside it");

    // The offline copy of a page: its file names and folders come from the address.
    const QString& root = p.root;
    tvfuzz::require(root == p.app + QStringLiteral("/thumbnails"), "the copy root is the thumbnails folder");
    if (!p.place.file.isEmpty()) {
        tvfuzz::require(under(root, p.place.file), "a resource's copy lies under the copy root");
        tvfuzz::require(p.place.folder.isEmpty() || under(root, root + u'/' + p.place.folder),
                        "a resource's folder lies under the copy root");
    }
    tvfuzz::require(p.folderName.isEmpty() || under(root, root + u'/' + p.folderName), "an address's folder is relative");
    tvfuzz::require(p.folderName.count(u'/') < tv::offline::kMaxFolderLevels, "an address's folder has few levels");
    tvfuzz::require(oneLevel(p.file) && !p.file.startsWith(u'.') && p.file.size() <= tv::offline::kMaxComponentLength,
                    "a file name from outside is one short visible name");
    if (!p.page.isEmpty()) {
        tvfuzz::require(under(root, p.page) && p.page.endsWith(QLatin1String(".htm")), "a page's copy lies under the copy root");
        tvfuzz::require(QFileInfo(QFileInfo(p.page).path()).isDir(), "a page's folders are made");
    }
    QDir(p.app).removeRecursively();
    return 0;
}
