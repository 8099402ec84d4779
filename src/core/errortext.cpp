#include "core/errortext.h"

namespace tv {

QString errorReasonLine(qint32 errorNumber) {
    switch (errorNumber) {
    case kErrDiskFull: return QStringLiteral("This is because you do not have enough disk space");
    case kErrDeviceUnavailable: return QStringLiteral("This is because the disk is not available");
    case kErrDiskNotReady: return QStringLiteral("This is because the disk is not ready");
    case kErrPathFileAccess:
    case kErrPathNotFound: return QStringLiteral("This is because the path is not found");
    case kErrEngineLost:
        return QStringLiteral("This is because there is not enough disk space available for your presentation");
    default: return QString();
    }
}

}  // namespace tv
