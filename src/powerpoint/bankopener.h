#pragma once
// Opening a library item into the bank: the item's slides are opened in the office engine as
// the bank presentation, the bank's slide records are filled, and each slide gets its thumbnail.
//
// Thumbnails are cached in one sheet file beside the item (thumbnailSheetPath), which also keeps
// each slide's name and notes, and in the thumbnail cache index (AppSettings::thumbnailIndex)
// that says for which file time and slide count the sheet was made. A sheet is reused only when
// its entry matches the file's time (the waste bin: its path alone), the sheet is ten of today's
// thumbnails wide and tall enough, and the presentation still has the entry's slide count; the
// bank is then painted from the sheet before the engine has even opened the file, its first page
// (the slides the bank shows at its present size) before the rest is decoded. Anything else is
// a miss (also a sheet whose rest proves damaged after its first page was shown): every slide
// is exported through the engine, and a complete sheet is written and recorded (replacing the
// item's entry in place). A slide whose export fails gets a black thumbnail and the sheet is not
// kept, so it is made again next time.
//
// The opener owns the bank presentation (the engine id behind the bank) and closes only that
// one: never the show's presentation or any other. It deletes only the bank's own scratch files
// in the temp folder (the working copy of a custom presentation and the export scratch files).
// Only a lost engine is handed to the rebuild; an item that cannot be opened is reported in a
// message and leaves the bank empty. The drawing of the bank reads what the opener leaves in
// view() and in the bank pane of the DocumentState.
#include "core/fileutil.h"
#include "core/settings.h"
#include "document/document_ui.h"
#include "document/model.h"
#include "document/passwords.h"
#include "platform/office/engine.h"
#include "platform/scratchfolder.h"
#include "powerpoint/bankitem.h"
#include "powerpoint/libraryitemopener.h"
#include "powerpoint/sheetreader.h"
#include "powerpoint/thumbcache.h"
#include "ui/pleasewait.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

namespace tv {

// What opening an item asks of the main window.
class BankHost {
public:
    virtual ~BankHost() = default;
    // The full path of the library tree's selected node ("" when none).
    virtual QString selectedLibraryPath() = 0;
    // The hourglass pointer while an item is opened.
    virtual void setWaitPointer(bool on) = 0;
    // The bank was emptied: erase its caption, empty the preview and blank the bank's slots.
    virtual void bankCleared() = 0;
    // The full repaint of the window.
    virtual void redrawScreen() = 0;
    // The slots one page of the bank shows at its present size (0 while it was never drawn).
    virtual int bankPageSlots() = 0;
    // Menus and toolbar by the access level and the header's lock flags.
    virtual void applyAccessLevel() = 0;
    // The office engine was lost: start it again and offer to rebuild the show.
    virtual void rebuild() = 0;
    // The first use of a Word or Excel document, which has no companion presentation yet:
    // add it to the library (and make its companion, when that is possible).
    virtual void addFileToLibrary(const QString& folder, const QString& fileName) = 0;
    // The show's presentation, which the bank never closes.
    virtual office::PresentationId showPresentation() = 0;
    // What decoding a custom presentation into the bank needs.
    virtual DocumentUi& documentUi() = 0;
    virtual PasswordDialogs& passwordDialogs() = 0;
};

// What the bank shows besides its slide records.
struct BankView {
    QString currentDocType;   // "ppt", "doc", "xls", "htm"; "" while an opening runs
    QString bankItemName;     // the shown file's name (the companion's for Word and Excel)
    QString bankItemFolder;   // its folder
    bool templateOfferPending = false;
    bool viewingBin = false;  // the bank shows the waste bin "bin.ppt"
    bool importCancelled = false;  // the last opening was cancelled from the please-wait window
    bool fromCache = false;   // the thumbnails of the last opening came from the item's sheet
    // The bank's thumbnails, slide i in element i (element 0 stays null), all of the bank
    // thumbnail size.
    std::vector<QImage> pictures;
};

class BankOpener : public LibraryItemOpener {
public:
    enum class Outcome {
        NotAnItem,    // a folder or an unknown kind of file: nothing changed
        Opened,       // the bank shows the item
        NoCompanion,  // a Word or Excel document without its companion presentation
        Refused,      // a custom presentation that was not decoded (its own message was shown)
        Failed,       // the item could not be opened (a message was shown)
        Cancelled,    // thumbnail making was cancelled from the please-wait window
        EngineLost,   // handed over to the rebuild
        Busy,         // called while an opening runs (from an event it let through): ignored
    };

    // Files larger than this show the please-wait window while they are opened. Any other file
    // shows it once the engine has been the program's short moment (kPleaseWaitAfterMs) at closing
    // the previous item and opening it, when no cached bank is on screen: a small deck of large
    // pictures, or any deck on a busy machine, can take the engine seconds.
    static constexpr qint64 kLargeItemBytes = 2000000;
    // Reading a cached sheet shows the please-wait window only once it has taken this long (a
    // slow disk or share): a sheet read from a local disk is on screen sooner than the window.
    static constexpr qint64 kSlowSheetReadMs = 250;

    // `scratch`: the program's scratch places, where the bank's working copy and export files go.
    BankOpener(office::OfficeEngine& engine, DocumentState& document, AppSettings& settings, ScratchPaths scratch,
               BankHost& host);

    // Opens the library tree's selected item.
    Outcome openPPT();
    // Opens the item at a node's path.
    Outcome open(const QString& nodePath);
    // LibraryItemOpener: a click on an item of the tree.
    void openPPT(const QString& itemPath) override { open(itemPath); }
    // The item at `itemPath` was just added to the library from `sourceFolder`: its next opening
    // (and only that) gives the media step the folder, where it looks for the media files the
    // links no longer find.
    void itemAddedFrom(const QString& itemPath, const QString& sourceFolder);

    // Opens the item the bank shows again, as a click on it does: after its file changed, the bank
    // shows the file as it now is (count, records, thumbnails). NotAnItem when the bank shows none.
    Outcome reopen();
    // Whether the bank shows the item at `path`.
    bool showsItem(const QString& path) const;
    // Closes the bank presentation (only that one) and forgets it. A lost engine is reported.
    office::Result<> closeBankPresentation();
    // Empties the bank before the library moves, renames or deletes its files: its records, its
    // thumbnails and its presentation go, and the item it showed is forgotten.
    office::Result<> clearBank();

    office::PresentationId bankPresentation() const { return bankPresentation_; }
    const BankView& view() const { return view_; }
    // After the bank's file was edited in place: its presentation opened again, and a slide's
    // picture made again (stretched to the bank's thumbnail size).
    void setBankPresentation(office::PresentationId p) { bankPresentation_ = p; }
    void setPicture(int index, const QImage& picture);
    // The item's template was offered (or taken) at a drop into the show: not again for this item.
    void templateOfferDone() { view_.templateOfferPending = false; }
    // The bank's caption ("Waste Bin" for the waste bin).
    QString caption() const { return bankCaption(view_.bankItemName); }
    // The bank thumbnail size of the preferences, in whole pixels, each side from 1 up to
    // kMaxThumbnailSide (a side the preferences give as no number at all counts as 1).
    QSize thumbnailSize() const;
    static constexpr int kMaxThumbnailSide = 1024;
    // Thumbnails are exported this many slides to an engine call: the engine exports one run of
    // slides while this thread puts the pictures of the run before into the sheet.
    static constexpr int kExportRun = 8;
    // The bank's working copy of a decoded custom presentation, and the scratch files slides are
    // exported to (two runs' worth): the only files of the temp folder the bank ever deletes.
    QString tempBitmapB() const;
    QStringList exportScratchPaths() const;
    // How long reading a sheet may take before the please-wait window shows (kSlowSheetReadMs).
    void setSlowSheetReadMs(qint64 ms) { slowSheetReadMs_ = ms; }
    // How long the engine may take to open an item before the please-wait window shows
    // (kPleaseWaitAfterMs).
    void setSlowOpenMs(int ms) { slowOpenMs_ = ms; }

private:
    // Resets the bank's records, counts, groups, markers and thumbnails.
    void resetBank();
    Outcome engineLost();
    // Tells why an item cannot be opened: missing, unreadable, behind a password (`engineError`
    // kErrPasswordProtected from the engine's opening), else damaged or not a presentation.
    Outcome cannotOpen(const BankItem& item, const QString& path, bool missing, qint32 engineError = kErrNone);
    // A sheet of the cache that fits today's thumbnail size and its entry's slide count; its
    // thumbnails of the bank's first page are decoded, the rest follow from the reader.
    struct CachedSheet {
        bool usable = false;
        int slideCount = 0;
        std::unique_ptr<SheetReader> reader;
        std::optional<std::vector<SheetSlide>> slides;  // names and notes, when the sheet has them
    };
    CachedSheet loadSheet(int entry);
    // Shows the cached bank: its first page at once, then every thumbnail. False when the rest
    // of the sheet proves damaged: the bank is emptied again and the sheet is a miss.
    bool showCachedSheet(const BankItem& item, CachedSheet& cached, const FileStamp& stamp);
    qint32 writeSheet(const QString& path, const QImage& sheet, int slideCount) const;
    // Records 1..slideCount as an opening prepares them (a custom presentation's come from its file).
    void prepareRecords(const BankItem& item, int slideCount);
    void fillRecord(const BankItem& item, int slide, const FileStamp& stamp, const SheetSlide& names);
    // Fills record `slide` from the open presentation; false when the engine was lost.
    bool completeRecord(const BankItem& item, int slide, const FileStamp& stamp);
    // Fills records 1..slideCount from the open presentation; false when the engine was lost.
    bool completeRecords(const BankItem& item, int slideCount, const FileStamp& stamp);
    // The creation road.
    Outcome createSheet(const BankItem& item, int slideCount, const FileStamp& stamp);
    // The locks a plain presentation clears, and the menus by the access level.
    void applyAccess(const BankItem& item);
    void finish(const BankItem& item, int slideCount);

    office::OfficeEngine& engine_;
    DocumentState& document_;
    AppSettings& settings_;
    ScratchPaths scratch_;
    BankHost& host_;
    office::PresentationId bankPresentation_;
    bool opening_ = false;
    QString openedItem_;      // the node path of the item the bank shows ("" when none)
    QString addedItem_;       // the item just added to the library, and the folder it came from
    QString addedFrom_;
    int recordsUsed_ = 0;  // bank records an opening prepared, also beyond the bank's count
    qint64 slowSheetReadMs_ = kSlowSheetReadMs;
    int slowOpenMs_ = kPleaseWaitAfterMs;
    BankView view_;
};

}  // namespace tv
