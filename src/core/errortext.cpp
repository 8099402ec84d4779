/*
 * Maps an error number to the reason sentence the error report adds. Numbers with no entry,
 * including kErrNone, give an empty string.
 */
#include "core/errortext.h"

namespace tv {

QString errorReasonLine(qint32 errorNumber) {
    switch (errorNumber) {
    case kErrDiskFull: return QStringLiteral("This is because you do not have enough disk space");
    case kErrDeviceUnavailable: return QStringLiteral("This is because the disk is not available");
    case kErrDiskNotReady: return QStringLiteral("This is because the disk is not ready");
    // Access failures and missing folders share the same "path is not found" wording.
    case kErrPathFileAccess:
    case kErrPathNotFound: return QStringLiteral("This is because the path is not found");
    case kErrBadFileName: return QStringLiteral("This is because the file name is too long");
    case kErrPermissionDenied: return QStringLiteral("This is because access to the folder is denied");
    case kErrPasswordProtected: return QStringLiteral("This is because the file is protected by a password");
    default: return QString();
    }
}

}  // namespace tv
