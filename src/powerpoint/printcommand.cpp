#include "powerpoint/printcommand.h"

#include "core/fileutil.h"
#include "platform/messagebox.h"
#include "powerpoint/printdialog.h"
#include "powerpoint/showsession.h"

#include <QPrinter>

namespace tv {

PrintCommand::PrintCommand(office::OfficeEngine& engine, DocumentState& document, ShowSession& show,
                           QString appPath, PrintHost& host)
    : engine_(engine), document_(document), show_(show), appPath_(std::move(appPath)), host_(host) {}

PrintCommand::~PrintCommand() = default;

QPrinter& PrintCommand::printer() {
    if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *printer_;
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
    PrintDialog dialog(count.valueOr(document_.show.pane.count), document_.presentationHeader.printLock, printer(),
                       [this](const PrintRequest& r) { (void)print(r); }, parent);
    dialog.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    if (hook_) hook_(dialog);
    beginModal();
    dialog.exec();
    endModal();
}

office::Result<> PrintCommand::print(const PrintRequest& request) {
    host_.enableControls(false);
    ShowPrinter composer(engine_, show_.presentation(), appFile(appPath_, QStringLiteral("temp")));
    const office::Result<> printed = composer.print(request, printer());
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
