#pragma once
// File > EMail To > Mail Recipient (as Attachment) and the toolbar's e-mail button: the saved show
// in a new mail of the user's own mail program, with the media files its slides link to when the
// user wants them. The user addresses and sends the mail.
//
// The show's media links are only read: the show is never changed by mailing it. A linked file is
// attached once however many slides link to it.
#include "document/document_ui.h"
#include "document/model.h"
#include "platform/office/engine.h"

#include <QString>
#include <QStringList>

namespace tv {

class FileCommands;
class ShowSession;

// What the e-mail command asks of the main window.
class EmailHost {
public:
    virtual ~EmailHost() = default;
    virtual bool controlsEnabled() = 0;
    virtual void enableControls(bool enabled) = 0;
    virtual void redrawScreen() = 0;
    // The engine was lost: start it again and rebuild the show from its records.
    virtual void rebuild() = 0;
};

// Whole kilobytes of a byte count: to two decimals first, then to a whole number, halves to even.
qint64 wholeKilobytes(double kilobytes);

class EmailCommand {
public:
    enum class Outcome {
        NothingToDo,  // an empty show, or the controls are off
        Shown,        // the mail program has the mail, or is still taking it (a failure then is told)
        Cancelled,    // the user stopped it on the way
        Failed,       // the save failed, or no mail program took the mail (reported)
        EngineLost,   // handed over to the rebuild
    };

    EmailCommand(office::OfficeEngine& engine, DocumentState& document, ShowSession& show, FileCommands& files,
                 QString appPath, QString productName, DocumentUi& ui, EmailHost& host);

    Outcome emailPresentation();

private:
    Outcome run();
    // The media files the show links to, each once, in slide order; `missing` is set when a
    // linked file is not there. Cancelled/EngineLost stop the command.
    Outcome collectMedia(int slides, QStringList& media, bool& missing);

    office::OfficeEngine& engine_;
    DocumentState& document_;
    ShowSession& show_;
    FileCommands& files_;
    QString appPath_;
    QString productName_;
    DocumentUi& ui_;
    EmailHost& host_;
};

}  // namespace tv
