#include "powerpoint/bankitem.h"

#include <QDir>
#include <algorithm>

namespace tv {
namespace {

qsizetype lastSeparator(const QString& path) {
    return std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
}

QString joinPath(const QString& folder, const QString& name) {
    if (folder.isEmpty()) return name;
    if (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'))) return folder + name;
    return folder + QLatin1Char('/') + name;
}

}  // namespace

QString BankItem::nodePath() const { return joinPath(folder, nodeName); }

QString companionName(const QString& documentName, const QString& companionExt) {
    return documentName.chopped(std::min<qsizetype>(3, documentName.size())) + companionExt;
}

std::optional<BankItem> resolveBankItem(const QString& nodePath) {
    const qsizetype sep = lastSeparator(nodePath);
    BankItem item;
    item.nodeName = nodePath.mid(sep + 1);
    // A path ending in a separator names a folder.
    if (item.nodeName.size() < 4) return std::nullopt;
    // One spelling per folder ("a//b/./c" is "a/b/c"), so an item always has the same cache key.
    item.folder = sep < 0 ? QString() : QDir::cleanPath(nodePath.left(sep));
    // "/deck.ppt" lies in the root folder: keep the separator that names it.
    if (sep == 0) item.folder = nodePath.left(1);

    const QString ext4 = item.nodeName.right(4).toLower();
    item.fileName = item.nodeName;
    if (ext4 == QLatin1String(".ppt")) {
        item.kind = BankItemKind::Presentation;
        item.docType = QStringLiteral("ppt");
    } else if (ext4 == QLatin1String(".kvp")) {
        item.kind = BankItemKind::Custom;
        item.docType = QStringLiteral("ppt");
    } else if (ext4 == QLatin1String(".doc")) {
        item.kind = BankItemKind::WordDocument;
        item.docType = QStringLiteral("doc");
        item.fileName = companionName(item.nodeName, QStringLiteral("ppw"));
    } else if (ext4 == QLatin1String(".xls")) {
        item.kind = BankItemKind::Spreadsheet;
        item.docType = QStringLiteral("xls");
        item.fileName = companionName(item.nodeName, QStringLiteral("ppx"));
    } else if (ext4 == QLatin1String(".kv3")) {
        item.kind = BankItemKind::WebCapture;
        item.docType = QStringLiteral("htm");
    } else if (ext4 == QLatin1String(".kv4")) {
        item.kind = BankItemKind::PictureShow;
        item.docType = QStringLiteral("ppt");
    } else {
        return std::nullopt;
    }
    item.ext = item.fileName.right(3).toLower();
    item.filePath = joinPath(item.folder, item.fileName);
    item.wasteBin = item.fileName == QLatin1String("bin.ppt");
    return item;
}

QString thumbnailSheetPath(const QString& filePath) {
    if (filePath.isEmpty()) return QString();
    return filePath + QStringLiteral(".kvg");
}

QString bankCaption(const QString& itemName) {
    if (itemName == QLatin1String("bin.ppt")) return QStringLiteral("Waste Bin");
    // The extension is what follows the last dot, whatever dots come before it ("v1.2.ppt",
    // "at.gv.land.bp10.ppx"): every item of the library has one of three characters.
    const qsizetype dot = itemName.lastIndexOf(QLatin1Char('.'));
    if (dot > 0 && dot == itemName.size() - 4) return itemName.left(dot);
    return itemName;
}

}  // namespace tv
