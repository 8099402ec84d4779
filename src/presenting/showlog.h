#pragma once
// What a show does, for anyone who follows it from outside (support, the program tests): the
// logging category "tessavue.show", off unless QT_LOGGING_RULES="tessavue.show.info=true".
#include <QLoggingCategory>

namespace tv::presenting {
Q_DECLARE_LOGGING_CATEGORY(showLog)
}
