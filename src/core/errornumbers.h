#pragma once
// The error numbers the program passes around. The file and disk numbers keep the values the
// callers and the error report have always used, so a number shown in an "ERROR: " title means
// the same thing wherever it comes from.
#include <QtGlobal>

namespace tv {

enum ErrorNumber : qint32 {
    kErrNone = 0,
    kErrOutOfMemory = 7,          // memory could not be had
    kErrInternal = 51,            // a failure inside the program that nothing else names
    kErrBadFileName = 52,         // the name is no name the folder can hold (too long, say)
    kErrFileNotFound = 53,        // the file does not exist
    kErrDiskFull = 61,            // no space left on the volume
    kErrInputPastEnd = 62,        // a read ran past the end of the file
    kErrDeviceUnavailable = 68,   // the disk is not available
    kErrPermissionDenied = 70,    // the file or folder may not be written (read-only, no rights)
    kErrDiskNotReady = 71,        // the disk is not ready
    kErrPathFileAccess = 75,      // the file or folder could not be opened, written or removed
    kErrPathNotFound = 76,        // a folder on the way does not exist
    kErrInvalidPicture = 481,     // the bytes are not a picture the loader knows
    // The program's own: the file is behind a password (the office asked for one on opening it).
    kErrPasswordProtected = 1000,
    // The presentation engine has gone away (the process died or the bridge was disposed).
    // Callers of the custom presentation hand over to the rebuild when they see it.
    kErrEngineLost = static_cast<qint32>(0x80004005u),
};

}  // namespace tv
