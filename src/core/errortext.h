#pragma once
// The reason line that the program's error report adds for error numbers meaning a disk, path or
// name problem: the one table of reasons per number.
#include "core/errornumbers.h"

#include <QString>

namespace tv {

// The reason line for an error number, "" when the number has none.
QString errorReasonLine(qint32 errorNumber);

}  // namespace tv
