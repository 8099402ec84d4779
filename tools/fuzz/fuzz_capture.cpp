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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const QString text = QString::fromUtf8(tvfuzz::bytesOf(data + 1, size - 1));
    const qsizetype lineEnd = text.indexOf(u'\n');
    const QString name = lineEnd < 0 ? text : text.left(lineEnd);
    const QString address = lineEnd < 0 ? text : text.mid(lineEnd + 1);

    // The capture presentation: into the selected folder, or beside the selected item.
    using tv::capture::CaptureSelection;
    const CaptureSelection selections[] = {
        {kFolder, tv::kTreeImageClosedFolder},
        {kFolder + QStringLiteral("/"), tv::kTreeImageOpenFolder},
        {kFolder + QStringLiteral("/talk.ppt"), tv::kTreeImagePpt},
        {kFolder + QStringLiteral("/pages.kv3"), tv::kTreeImageWeb},
    };
    const CaptureSelection& selection = selections[data[0] % 4];
    const QString target = tv::capture::captureTarget(selection, name);
    if (selection.image == tv::kTreeImageWeb && name.isEmpty())
        tvfuzz::require(target == selection.path, "a selected capture presentation takes the capture");
    else if (!target.isEmpty())
        tvfuzz::require(directlyIn(kFolder, target), "a capture presentation is one file in its folder");

    const int number = data[0] * 37;
    for (const auto& pictures : {tv::capture::webCapturePictures(kFolder, number),
                                 tv::capture::spreadsheetCapturePictures(kFolder, number)})
        tvfuzz::require(directlyIn(kFolder, pictures.small) && directlyIn(kFolder, pictures.large),
                        "capture pictures are files in their folder");

    if (oneLevel(name)) {
        const QString companion = tv::capture::spreadsheetCompanion(kFolder + u'/' + name);
        tvfuzz::require(directlyIn(kFolder, companion) && companion.endsWith(QLatin1String(".ppx")),
                        "a workbook's companion sits beside it");
    }

    // The offline copy of a page: its file names and folders come from the address.
    const QString app = tvfuzz::scratchFolder() + QStringLiteral("/app");
    const QString root = tv::offline::copyRoot(app);
    tvfuzz::require(root == app + QStringLiteral("/thumbnails"), "the copy root is the thumbnails folder");
    const tv::offline::LocalPlace place = tv::offline::resourcePlace(root, address);
    if (!place.file.isEmpty()) {
        tvfuzz::require(under(root, place.file), "a resource's copy lies under the copy root");
        tvfuzz::require(place.folder.isEmpty() || under(root, root + u'/' + place.folder),
                        "a resource's folder lies under the copy root");
    }
    const QString folderName = tv::offline::folderSafeName(address);
    tvfuzz::require(folderName.isEmpty() || under(root, root + u'/' + folderName), "an address's folder is relative");
    tvfuzz::require(folderName.count(u'/') < tv::offline::kMaxFolderLevels, "an address's folder has few levels");
    const QString file = tv::offline::safeFileName(name, QStringLiteral("index"));
    tvfuzz::require(oneLevel(file) && !file.startsWith(u'.') && file.size() <= tv::offline::kMaxComponentLength,
                    "a file name from outside is one short visible name");

    QString pageAddress = address;
    const QString page = tv::offline::pageFilePath(app, pageAddress);
    if (!page.isEmpty()) {
        tvfuzz::require(under(root, page) && page.endsWith(QLatin1String(".htm")), "a page's copy lies under the copy root");
        tvfuzz::require(QFileInfo(QFileInfo(page).path()).isDir(), "a page's folders are made");
    }
    QDir(app).removeRecursively();
    return 0;
}
