#include "ui/errorreport.h"

#include "platform/messagebox.h"

namespace tv {

void showError(QString& message, qint32 errorNumber) {
    const QString reason = errorReasonLine(errorNumber);
    // Message texts break lines with carriage returns only.
    if (!reason.isEmpty()) message += QStringLiteral("\r\r") + reason;
    showMessage(message, QStringLiteral("ERROR: ") + QString::number(errorNumber), MsgIcon::Critical,
                MsgButtons::Ok);
}

}  // namespace tv
