/*
 * Tests how a library node path resolves to a bank item. Each test calls the free functions
 * directly and shares no state between cases. It checks the item's kind, document type, the file
 * the bank shows, its tidied path and lower-case extension. It checks which paths give no item,
 * which exact name is the waste bin, the thumbnail sheet path kept for each item, and the caption
 * derived from a file name.
 */
#include "powerpoint/bankitem.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace {

using tv::BankItemKind;

// One row of expectations. For Word and Excel nodes, fileName and filePath name the companion
// file: the node's stem with its case kept, plus ".ppw" or ".ppx".
struct KindCase {
    const char* nodePath;
    BankItemKind kind;
    const char* docType;
    const char* fileName;  // the file the bank shows
    const char* filePath;
    const char* ext;
};

TEST(BankItem, KindAndShownFileFollowTheExtensionInAnyCase) {
    // The last rows show the path tidying: only the separator before the name becomes '/' in
    // "C:\\Lib\\deck.ppt", and "//" and "/./" collapse, giving "/lib/Decks/talk.ppt".
    const KindCase cases[] = {
        {"/lib/Decks/talk.ppt", BankItemKind::Presentation, "ppt", "talk.ppt", "/lib/Decks/talk.ppt", "ppt"},
        {"/lib/Decks/TALK.PPT", BankItemKind::Presentation, "ppt", "TALK.PPT", "/lib/Decks/TALK.PPT", "ppt"},
        {"/lib/Decks/q1.kvp", BankItemKind::Custom, "ppt", "q1.kvp", "/lib/Decks/q1.kvp", "kvp"},
        {"/lib/Word/REPORT.DOC", BankItemKind::WordDocument, "doc", "REPORT.ppw", "/lib/Word/REPORT.ppw", "ppw"},
        {"/lib/Excel/sums.Xls", BankItemKind::Spreadsheet, "xls", "sums.ppx", "/lib/Excel/sums.ppx", "ppx"},
        {"/lib/Web/page.kv3", BankItemKind::WebCapture, "htm", "page.kv3", "/lib/Web/page.kv3", "kv3"},
        {"/lib/Pics/holiday.KV4", BankItemKind::PictureShow, "ppt", "holiday.KV4", "/lib/Pics/holiday.KV4", "kv4"},
        {"C:\\Lib\\deck.ppt", BankItemKind::Presentation, "ppt", "deck.ppt", "C:\\Lib/deck.ppt", "ppt"},
        {"/deck.ppt", BankItemKind::Presentation, "ppt", "deck.ppt", "/deck.ppt", "ppt"},
        {"deck.ppt", BankItemKind::Presentation, "ppt", "deck.ppt", "deck.ppt", "ppt"},
        {"/lib//Decks/./talk.ppt", BankItemKind::Presentation, "ppt", "talk.ppt", "/lib/Decks/talk.ppt", "ppt"},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.nodePath);
        const auto item = tv::resolveBankItem(c.nodePath);
        ASSERT_TRUE(item.has_value());
        EXPECT_EQ(item->kind, c.kind);
        EXPECT_EQ(item->docType, c.docType);
        EXPECT_EQ(item->fileName, c.fileName);
        EXPECT_EQ(item->filePath, c.filePath);
        EXPECT_EQ(item->ext, c.ext);
        // nodePath() is the shown file's folder plus the node's own name. For REPORT.DOC, dropping
        // the 10 characters of "REPORT.ppw" from "/lib/Word/REPORT.ppw" leaves "/lib/Word/", and
        // nodeName follows.
        EXPECT_EQ(item->nodePath(), QString(c.filePath).chopped(item->fileName.size()) + item->nodeName);
    }
}

TEST(BankItem, FoldersAndOtherFilesAreNoItems) {
    // No item for folders (with or without a trailing slash), .pptx, a bare companion (.ppw), a
    // sheet (.kvg), text files, the empty path or "ppt" with no dot.
    for (const char* path : {"/lib/Decks", "/lib/Decks/", "/lib/new.pptx", "/lib/report.ppw", "/lib/sheet.kvg",
                             "/lib/notes.txt", "/lib/.ppt/", "", "ppt"}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(tv::resolveBankItem(path).has_value());
    }
}

TEST(BankItem, OnlyTheExactNameBinPptIsTheWasteBin) {
    // The optional is dereferenced unchecked, so each of these paths must resolve to an item.
    EXPECT_TRUE(tv::resolveBankItem("/lib/bin.ppt")->wasteBin);
    EXPECT_FALSE(tv::resolveBankItem("/lib/BIN.ppt")->wasteBin);
    EXPECT_FALSE(tv::resolveBankItem("/lib/bin.PPT")->wasteBin);
    EXPECT_FALSE(tv::resolveBankItem("/lib/recycle bin.ppt")->wasteBin);
}

TEST(BankItem, EveryFileOfAFolderHasASheetOfItsOwn) {
    // A Word document's companion and a presentation of the same name, and the other kinds of
    // one name, never share a sheet.
    QStringList sheets;
    for (const char* node : {"/lib/report.doc", "/lib/report.ppt", "/lib/report.xls", "/lib/report.kvp",
                             "/lib/report.kv3", "/lib/report.kv4"})
        sheets << tv::thumbnailSheetPath(tv::resolveBankItem(node)->filePath);
    // A Word item's sheet follows its companion: "/lib/report.ppw.kvg", not the .doc path.
    EXPECT_EQ(sheets.first(), "/lib/report.ppw.kvg");
    EXPECT_EQ(sheets[1], "/lib/report.ppt.kvg");
    sheets.removeDuplicates();
    // Six distinct sheets remain after dropping duplicates, so no two kinds of one stem collide.
    EXPECT_EQ(sheets.size(), 6);
    EXPECT_EQ(tv::thumbnailSheetPath(""), "");
}

TEST(BankItem, Caption) {
    const std::pair<const char*, const char*> cases[] = {
        {"bin.ppt", "Waste Bin"}, {"BIN.PPT", "BIN"},         {"Budget.ppt", "Budget"},
        {"Q1.kvp", "Q1"},         {"ab.ppt", "ab"},           {"a.pp", "a.pp"},
        {".ppt", ".ppt"},         {"v1.2.ppt", "v1.2"},       {"report.html", "report.html"},
        {"REPORT.ppw", "REPORT"}, {"no extension", "no extension"},
    };
    // Only the last recognised extension is dropped, in any case: "v1.2.ppt" gives "v1.2", while
    // "a.pp" and "report.html" stay whole. ".ppt" stays whole because nothing precedes its dot.
    // Only the exact name "bin.ppt" becomes "Waste Bin".
    for (const auto& [name, caption] : cases) EXPECT_EQ(tv::bankCaption(name), caption) << name;
}

// Whatever dots a name holds, the caption of the item opened from its node has no extension: not
// the node's own, nor its companion's for a Word or Excel document.
TEST(BankItem, CaptionOfEveryKindWithDotsInItsName) {
    const std::pair<const char*, const char*> cases[] = {
        {"/lib/at.gv.land-noe.bp10.xls", "at.gv.land-noe.bp10"},
        {"/lib/minutes.2024.03.doc", "minutes.2024.03"},
        {"/lib/REPORT.V2.DOC", "REPORT.V2"},
        {"/lib/v1.2.ppt", "v1.2"},
        {"/lib/q1.final.kvp", "q1.final"},
        {"/lib/www.example.com.kv3", "www.example.com"},
        {"/lib/trip.2023.kv4", "trip.2023"},
    };
    for (const auto& [node, caption] : cases) {
        const std::optional<tv::BankItem> item = tv::resolveBankItem(node);
        ASSERT_TRUE(item.has_value()) << node;
        // The caption comes from fileName, the companion for Word and Excel: "REPORT.V2.DOC" shows
        // "REPORT.V2.ppw", which gives "REPORT.V2".
        EXPECT_EQ(tv::bankCaption(item->fileName), caption) << node;
    }
}

}  // namespace
