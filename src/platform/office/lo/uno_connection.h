#pragma once
// Connecting to a private office process over its pipe, for the engine and for the show's office
// process alike: the pipe is asked until the process answers; a process that ends as it starts
// is started again (a fresh profile makes it end once after setting itself up, as LibreOffice's
// own launcher knows); the wait has a deadline.
#include "platform/office/lo/office_process.h"
#include "platform/office/lo/uno_util.h"

#include <com/sun/star/uno/XComponentContext.hpp>

#include <functional>

namespace tv::office::lo {

struct OfficeConnection {
    enum class Failure { None, Restart, Ended, TimedOut };
    Reference<css::uno::XComponentContext> context;  // the office's own, when connected
    Failure failure = Failure::None;
    QString restartError;  // Restart: why the process could not be started again
    int exitCode = -1;     // Ended: how the process ended
};

// Which endings of the process during its start are met by starting it again (at most three
// times): only the fresh profile's own exit code, or any end.
enum class RestartOn { FreshProfileExit, AnyEnd };

// `pause` waits a moment between two asks (the engine sleeps; the show's office process lets the
// window's events run). A process that ended or did not answer in time is killed. Other UNO
// exceptions reach the caller.
OfficeConnection connectToOffice(const Reference<css::uno::XComponentContext>& local, OfficeProcess& process,
                                 int timeoutMs, RestartOn restartOn, const std::function<void()>& pause);

}  // namespace tv::office::lo
