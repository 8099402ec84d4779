#pragma once
// "Edit Slide": one slide of the bank or the show edited in place in a visible office window.
// The presentation behind the pane gets a file first (the show is saved under a name when it has
// none, or its changes are saved); the office window, called "Edit Slide", opens at the slide
// with its menu bar hidden, in the main window's place; the program waits, modal, until the user
// closes that window, which stores the file. The pane's presentation is then opened again from
// the file and the slide's thumbnail made again.
#include "document/model.h"
#include "platform/office/engine.h"
#include "platform/office/show_office.h"
#include "platform/scratchfolder.h"
#include "ui/pleasewait.h"

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace tv {

class FileCommands;

class SlideEditHost {
public:
    virtual ~SlideEditHost() = default;
    virtual bool controlsEnabled() = 0;
    virtual void enableControls(bool enabled) = 0;
    // The engine was lost: start it again and rebuild the show from its records.
    virtual void rebuild() = 0;
    virtual void redrawScreen() = 0;
    // The display-attached office process the editor opens in (nullptr when there is none).
    virtual office::ShowOffice* editorOffice() = 0;
    // Where the office window opens: the main window's client area in screen coordinates, so
    // that the editor takes the main window's place on its monitor (empty: the office chooses).
    virtual QRect editorPlace() = 0;
    virtual office::PresentationId panePresentation(Pane pane) = 0;
    virtual void setPanePresentation(Pane pane, office::PresentationId p) = 0;
    // The show thumbnail size: an edited show slide's picture is made at it.
    virtual QSize showThumbnailSize() = 0;
    // The slide's new thumbnail, to be brought to the pane's thumbnail size.
    virtual void setPaneThumbnail(Pane pane, int index, const QImage& picture) = 0;
    // The show's pictures follow its slides, as followShowSlides moved the records: picture j
    // becomes the picture of old slide origin[j], an empty one where that is 0 (a new slide).
    virtual void followShowPictures(const std::vector<int>& origin) = 0;
    // While the editor is open the program takes no input of its own (true), then again (false).
    virtual void setEditing(bool editing) = 0;
    // The file the bank shows was changed by the edit in a way its one picture cannot show (the
    // show's file is also the bank's item, or slides came or went): the bank opens its item
    // again, and shows the file as it now is.
    virtual void reopenBank() = 0;
};

class SlideEditor {
public:
    enum class Outcome {
        NothingToDo,  // no such slide, or the controls are off
        Edited,       // the editor closed, the file was stored and the pane follows it
        Unchanged,    // the editor closed without a change: the file and the pane are as they were
        Cancelled,    // a question or the save dialog was cancelled: no editor was opened
        Failed,       // reported: the editor did not open, or the edit could not be stored
        EngineLost,   // handed over to the rebuild
    };

    // `scratch`: the program's scratch places (a changed slide's picture, the show's thumbnails).
    SlideEditor(office::OfficeEngine& engine, DocumentState& document, FileCommands& files, ScratchPaths scratch,
                SlideEditHost& host);

    // Edits slide `index` (1-based, in the whole pane) of the bank or the show.
    Outcome editSlide(Pane pane, int index);

    // How often the closed editor is looked for (tests make it short).
    void setPollInterval(int ms) { pollMs_ = ms; }
    // How long the update after the editor closed may take before the please-wait window shows
    // (kPleaseWaitAfterMs).
    void setPleaseWaitAfterMs(int ms) { pleaseWaitAfterMs_ = ms; }

private:
    bool showReadyForEditing();
    // The pane follows the file the editor stored. These and those below them hand a lost engine
    // back (EngineLost) to editSlide, which starts the rebuild once the update's window is gone.
    // `origins`: which slide each slide of the stored file was, as the editor told (slide editor
    // office, editorOrigins).
    Outcome refresh(Pane pane, int index, const QString& path, const office::Result<QList<int>>& origins);
    // The show follows the presentation `p` the edited file was opened again into: its count,
    // records, pictures, groups and markers. `before` tells how the show's slides looked before
    // the edit (empty when that could not be read), for the pictures to make again.
    Outcome followShow(office::PresentationId p, int index, const QString& path, const QStringList& before,
                       const office::Result<QList<int>>& origins);
    // Whether the bank shows the show's own file; nothing when the engine was lost (handed over to
    // the rebuild).
    std::optional<bool> bankShowsShowFile();
    // The bank follows a show edit that stored the file it shows as well.
    Outcome followInBank(const QString& path);
    // One text a slide of `p` that is the same for slides that look the same (shapes, their
    // places and texts, the notes of `texts`): whether a slide's picture may show a change.
    office::Result<QStringList> slideLooks(office::PresentationId p, const QList<office::SlideNameAndNotes>& texts);

    office::OfficeEngine& engine_;
    DocumentState& document_;
    FileCommands& files_;
    ScratchPaths scratch_;
    SlideEditHost& host_;
    int pollMs_ = 200;
    int pleaseWaitAfterMs_ = kPleaseWaitAfterMs;
};

}  // namespace tv
