#pragma once
// What a library item is when it is opened into the bank: which file holds its slides, its
// document type, the key of its thumbnail cache entry and the name of its thumbnail sheet.
// Pure path logic: no widget, no engine, no disk access.
#include <QString>
#include <optional>

namespace tv {

enum class BankItemKind {
    Presentation,  // ".ppt": the item itself
    Custom,        // ".kvp": a custom presentation, decoded into the bank's working copy
    WordDocument,  // ".doc": shown through its companion ".ppw"
    Spreadsheet,   // ".xls": shown through its companion ".ppx"
    WebCapture,    // ".kv3": a capture presentation of web pages
    PictureShow,   // ".kv4": a presentation made of pictures
};

struct BankItem {
    BankItemKind kind = BankItemKind::Presentation;
    QString docType;   // "ppt", "doc", "xls" or "htm"
    QString folder;    // the node's folder, without a trailing separator ("" for a bare name)
    QString nodeName;  // the node's own file name ("REPORT.DOC")
    // The file whose slides the bank shows: the node's file, or its companion for a Word or
    // Excel item ("REPORT.ppw"). It is the bank's item name as well.
    QString fileName;
    // folder + "/" + fileName: the file the engine opens (except for a custom presentation,
    // which is opened from its working copy), the slide records' source and the cache key.
    QString filePath;
    QString ext;  // the last three characters of fileName in lower case: ppt kvp ppw ppx kv3 kv4
    bool wasteBin = false;  // fileName is exactly "bin.ppt"

    // The node's path, for the Word and Excel items whose companion is missing.
    QString nodePath() const;
};

// The item behind a library tree node's path. The kind follows the last four characters of the
// name in any letter case; anything else (a folder node, ".pptx", a companion file) gives
// nothing. Separators may be "/" or "\".
std::optional<BankItem> resolveBankItem(const QString& nodePath);

// The companion presentation of a Word or Excel document: the name with its last three
// characters replaced ("REPORT.DOC" and "ppw" give "REPORT.ppw").
QString companionName(const QString& documentName, const QString& companionExt);

// The thumbnail sheet of an item, beside it in the library: the shown file's full name followed
// by ".kvg" ("deck.ppt.kvg", "report.ppw.kvg"). Each file of a folder has a sheet of its own,
// so a Word document's companion and a presentation of the same name never share one. The
// library's rename and delete commands move and remove the sheet with its item through this.
QString thumbnailSheetPath(const QString& filePath);

// The caption of the bank for an item name: "Waste Bin" for exactly "bin.ppt"; otherwise the
// name without its extension of three characters after the last dot, whatever dots the name
// holds before it ("Budget.ppt" gives "Budget", "v1.2.ppt" gives "v1.2"; "report.html", ".ppt"
// and "a.pp" stay whole).
QString bankCaption(const QString& itemName);

}  // namespace tv
