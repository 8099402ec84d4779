/*
 * Defines the show logging category, silent below warnings by default.
 */
#include "presenting/showlog.h"

namespace tv::presenting {
Q_LOGGING_CATEGORY(showLog, "tessavue.show", QtWarningMsg)
}
