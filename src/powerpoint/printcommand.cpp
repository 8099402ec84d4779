#include "powerpoint/printcommand.h"

#include "platform/messagebox.h"
#include "powerpoint/printdialog.h"
#include "powerpoint/showsession.h"

#include <QPrinter>

namespace tv {

PrintCommand::PrintCommand(office::OfficeEngine& engine, DocumentState& document, ShowSession& show, PrintHost& host)
    : engine_(engine), document_(document), show_(show), host_(host) {}

PrintCommand::~PrintCommand() = default;

QPrinter& PrintCommand::printer() {
    if (printerSpent_ && !dialogOpen_) renewPrinter();
    if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *printer_;
}

void PrintCommand::renewPrinter() {
    printerSpent_ = false;
    if (!printer_) return;
    // A printer whose start failed stays "active" for good: it refuses a new output file and
    // every later start. A new one takes over the choices of Printer Setup.
    const QPrinter& old = *printer_;
    auto fresh = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (old.outputFormat() == QPrinter::NativeFormat) {
        fresh->setPrinterName(old.printerName());
    } else {
        fresh->setOutputFormat(old.outputFormat());
        fresh->setOutputFileName(old.outputFileName());
    }
    fresh->setPageLayout(old.pageLayout());
    fresh->setColorMode(old.colorMode());
    fresh->setDuplex(old.duplex());
    fresh->setResolution(old.resolution());
    printer_ = std::move(fresh);
}

void PrintCommand::showPrintDialog(QWidget* parent) {
    if (document_.show.pane.count < 1 || !host_.controlsEnabled()) return;
    // A presentation locked against printing is not printed (its menu entry and button are off).
    if (document_.presentationHeader.printLock) return;
    const office::Result<int> count = engine_.slideCount(show_.presentation());
    if (count.lost()) {
        host_.rebuild();
        return;
    }
    // The dialog keeps the printer it was given until it closes; a print that fails in it has
    // its printer renewed for whatever comes after.
    PrintDialog dialog(count.valueOr(document_.show.pane.count), document_.presentationHeader.printLock, printer(),
                       [this](const PrintRequest& r) { (void)print(r); }, parent);
    dialog.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    dialogOpen_ = true;
    if (hook_) hook_(dialog);
    beginModal();
    dialog.exec();
    endModal();
    dialogOpen_ = false;
}

office::Result<> PrintCommand::print(const PrintRequest& request) {
    host_.enableControls(false);
    ShowPrinter composer(engine_, show_.presentation(), show_.scratchPaths().temp);
    const office::Result<> printed = composer.print(request, printer());
    if (!printed.ok()) printerSpent_ = true;
    host_.enableControls(true);
    if (printed.lost()) {
        host_.rebuild();
    } else if (!printed.ok()) {
        showMessage(QStringLiteral("Your presentation could not be printed.\r\r") + printed.message(),
                    QStringLiteral("PRINT ERROR"), MsgIcon::Critical);
    }
    return printed;
}

}  // namespace tv
