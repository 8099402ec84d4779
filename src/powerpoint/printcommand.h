#pragma once
// File > Print Your Presentation and the toolbar's print button: the print dialog over the show,
// and the printing of what it asks for. The printer chosen in Printer Setup is kept for the run.
#include "document/model.h"
#include "platform/office/engine.h"
#include "powerpoint/showprinter.h"

#include <QString>
#include <functional>
#include <memory>

class QPrinter;
class QWidget;

namespace tv {

class PrintDialog;
class ShowSession;

class PrintHost {
public:
    virtual ~PrintHost() = default;
    virtual bool controlsEnabled() = 0;
    virtual void enableControls(bool enabled) = 0;
    // The engine was lost: start it again and rebuild the show from its records.
    virtual void rebuild() = 0;
};

class PrintCommand {
public:
    // The slide pictures of a print go through the show's scratch folder.
    PrintCommand(office::OfficeEngine& engine, DocumentState& document, ShowSession& show, PrintHost& host);
    ~PrintCommand();

    // Opens the dialog, modal and topmost, when the show has slides, the controls are on and the
    // presentation is not locked against printing; otherwise nothing happens.
    void showPrintDialog(QWidget* parent);
    // Prints a request on the kept printer; a failure is reported.
    office::Result<> print(const PrintRequest& request);

    // The printer kept for the run; after a print that failed, a new one with the same choices
    // (once no print dialog holds the old one).
    QPrinter& printer();
    // Called with the dialog before it is shown (tests answer it from here).
    void setDialogHook(std::function<void(PrintDialog&)> hook) { hook_ = std::move(hook); }

private:
    void renewPrinter();

    office::OfficeEngine& engine_;
    DocumentState& document_;
    ShowSession& show_;
    PrintHost& host_;
    std::unique_ptr<QPrinter> printer_;
    bool printerSpent_ = false;  // the last print failed: the printer is renewed before its next use
    bool dialogOpen_ = false;    // a print dialog holds the printer
    std::function<void(PrintDialog&)> hook_;
};

}  // namespace tv
