#pragma once
// The show as a file: File > Save, Save As, Export, Open and New, the save offers made before the
// show is closed, replaced or used elsewhere, and the copy of linked media beside a saved file.
//
// Every save writes beside the user's file and renames over it only when the whole file was
// written, so a save that fails leaves the previous file as it was. A failed save stops at its
// first failure, says "Failed to save your presentation to disk", and leaves the show as it was
// in the program: slides, records, groups, header, passwords and the remembered file name.
//
// The header stays plain in memory; it is encoded only into the bytes written to a file.
#include "core/settings.h"
#include "document/document_ui.h"
#include "document/model.h"
#include "document/passwords.h"
#include "platform/office/engine.h"

#include <QDate>
#include <QSize>
#include <QString>
#include <functional>

namespace tv {

class ShowSession;

// What the file commands ask of the main window.
class FileCommandsHost {
public:
    virtual ~FileCommandsHost() = default;
    // The controls gate: commands do not start while another long operation runs.
    virtual bool controlsEnabled() = 0;
    virtual void enableControls(bool enabled) = 0;
    // The engine was lost: start it again and rebuild the show from its records.
    virtual void rebuild() = 0;
    // The same when the loss cut a save short: the one question of the rebuild says so.
    virtual void rebuildAfterLostSave() = 0;
    // The bank's presentation closed and the bank emptied (records, groups, pictures, caption).
    virtual void clearBank() = 0;
    // A file was written: the library tree is built again and the bank caption redrawn.
    virtual void fileWritten() = 0;
    // The show was written over `path`: a bank that shows that file opens it again, as it now is.
    virtual void showWrittenOver(const QString& path) = 0;
    // Menus and toolbar by the access level and the header's lock flags.
    virtual void applyAccessLevel() = 0;
    // The show thumbnail size: the size show thumbnails are made and drawn at.
    virtual QSize showThumbnailSize() = 0;
};

class FileCommands {
public:
    enum class Outcome {
        NothingToDo,  // no show slide, or the controls are off: nothing was asked, nothing changed
        Done,         // saved (opened, started anew)
        Cancelled,    // the user stopped it; nothing was written
        Failed,       // a failure was reported; the previous file and the show are as they were
        EngineLost,   // handed over to the rebuild
    };

    FileCommands(office::OfficeEngine& engine, DocumentState& document, ShowSession& show, AppSettings& settings,
                 QString appPath, QString productName, DocumentUi& ui, PasswordDialogs& dialogs,
                 FileCommandsHost& host);

    // ---- saving ------------------------------------------------------------------------------
    // The save with its questions and dialog (File > Save As, the toolbar's save button): a custom
    // presentation file, or a plain presentation file when the chosen name ends in ".ppt".
    Outcome saveCustomPresentation();
    // File > Save: the show saved where it is, without a dialog when it has a file to go to.
    Outcome save();
    // File > Export PPT: a plain presentation file without groups, passwords and dates.
    Outcome exportPresentation();

    // The show has slides, no unsaved change and a file of its own (not the scratch file).
    bool isSavedUnderName();
    // The slide editor stored the show's working copy, not the file the show was saved to: the
    // show counts as unsaved (closing asks, File > Save and mailing write the file) until it is
    // written again.
    void showEditedInWorkingCopy();
    // A group was made or undone, or the intro or ending marker set: changes only the file holds.
    // The show counts as unsaved as after an edit: Save is offered, closing asks, and presenting
    // and mailing save it first.
    void showGroupsChanged();
    // The file at `itemPath` was just added to the library from `sourceFolder`, as a file of the
    // store kind `docType` ("doc", "xls", ...). After a document, a save that copies the show's
    // media also copies the files of the same names found in that folder, into the kind's folder
    // beside the saved file; a presentation added after it ends that (its own media are the bank
    // opener's matter).
    void fileAddedFrom(const QString& itemPath, const QString& sourceFolder, const QString& docType);
    // What presenting, mailing and editing call before they use the show's file: true when the
    // show is saved under a name now, because it was or because the user saved it through the
    // save road just now. False when the user cancelled or the save failed (reported).
    bool saveShowForUse();

    // The unsaved-changes offers. Each returns true when the caller may go on (the show was saved,
    // or the user chose not to save), false when it must stop (cancelled, or the save failed).
    bool offerSaveBeforeNew();
    bool offerSaveBeforeOpen();
    bool offerSaveBeforeClose();

    // ---- opening and starting anew -----------------------------------------------------------
    // File > Open: after the save offer and the dialog, the chosen ".kvp" or ".ppt" replaces the
    // show. The file is checked first (header, password, lifetime) and opened in the engine; only
    // then are the old show and the bank let go. A refused, cancelled or unreadable file leaves
    // the show as it was.
    Outcome openCustomPresentation();
    // Opens `path` as the open command does after its dialog.
    Outcome openFile(const QString& path);
    // File > New: after the save offer, an empty show with no header, groups, markers, lifetime,
    // locks or remembered password, and admin access for its creator.
    Outcome newPresentation();

    // The show was emptied (its engine was lost and nothing of it could be had again): no header,
    // groups, markers, lifetime or locks are left, its creator has admin access, and no file
    // name is remembered for it.
    void showEmptied();

    // The day the lifetime of an opened file is judged on (today unless a test sets it).
    void setToday(std::function<QDate()> today) { today_ = std::move(today); }

    // The file the show was opened from or saved to ("" when none).
    const QString& customFileName() const { return customFileName_; }
    // The working copy of a custom presentation, and the scratch name of a never-saved show.
    QString tempBitmapA() const;
    QString tempBitmapB() const;  // the other working copy: a show is saved over the one it is not
    QString scratchShowName() const;


private:
    enum class Offer { New, Open, Close };
    // `afterRebuild`: asked again after the engine was lost and the rebuild answered.
    bool offerSave(Offer offer, bool afterRebuild = false);
    // The dialog offers `offeredFile` (its name, in its folder) when given, else "Presentation
    // title" in the remembered folder.
    Outcome savePPT(bool customSave, const QString& offeredFile = QString());
    bool askPasswordProtection();
    // "FILE CHANGE": the show's plain file can no longer hold it, and the save dialog follows.
    void tellFileChange();
    // Free space, media scan and copy. Cancelled/EngineLost stop the save; Done goes on.
    Outcome prepareMedia(const QString& name);
    Outcome writeCustomFile(const QString& name);
    Outcome writePlainFile(const QString& name, bool inPlace);
    // The show was written whole to `name`: the records of slides that lived only in the show's
    // own files, or in the file written over, name `name` at their places now.
    void showWrittenTo(const QString& name);
    void beginBusy(const QString& message);
    void endBusy();
    // Reports a save of `target` that failed: a lost engine says so and hands over to the
    // rebuild; any other failure gets its reason from the target's folder and volume (the
    // writer's own number `reported` where that tells more).
    Outcome saveFailed(const QString& target, qint32 reported, bool lost);
    // Hands a lost engine over to the rebuild; `whileSaving`: it cut a save short.
    Outcome lostEngine(bool whileSaving = false);
    // The scratch file a custom presentation is decoded into: the working copy the show does not
    // use now, so an open never writes under a presentation the engine holds.
    QString freeWorkingCopy();
    // The show's thumbnails made from its presentation; false when cancelled.
    enum class Thumbs { Done, Cancelled, Lost };
    Thumbs makeShowThumbnails(office::PresentationId presentation, int count);

    office::OfficeEngine& engine_;
    DocumentState& document_;
    ShowSession& show_;
    AppSettings& settings_;
    QString appPath_;
    QString productName_;
    DocumentUi& ui_;
    PasswordDialogs& dialogs_;
    FileCommandsHost& host_;
    QString customFileName_;
    QString customFolder_;
    QString addFileFolder_;
    QString addFileDocType_;
    std::function<QDate()> today_;
};

}  // namespace tv
