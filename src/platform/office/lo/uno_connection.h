#pragma once
// Connecting to a private office process over its pipe, for the engine and for the show's office
// process alike: the pipe is asked until the process answers; a process that ends as it starts
// is started again (a fresh profile makes it end once after setting itself up, as LibreOffice's
// own launcher knows); the wait has a deadline.
//
// A connection counts once it has answered a call. Now and then the office refuses the first
// call on a new connection: its bridge is disposed during the call, at the resolve or at the
// first call after it (measured: up to a few in a hundred new connections, each right after the
// last one went, to an office on a display with a window open; none in 22000 to a headless one
// without a window). A connection that has answered a call was never seen to fail so. Such a
// refusal is met as a pipe nobody listens on yet: by asking again.
#include "platform/office/engine.h"
#include "platform/office/lo/office_process.h"
#include "platform/office/lo/uno_util.h"

#include <com/sun/star/bridge/XUnoUrlResolver.hpp>
#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>

#include <atomic>
#include <functional>

namespace tv::office::lo {

// Which endings of the process during its start are met by starting it again (at most three
// times): only the fresh profile's own exit code, or any end.
enum class RestartOn { FreshProfileExit, AnyEnd };

// One try: the component context of the office that listens on `pipe`, once it has answered a
// call; else nothing, with `refusal` saying why when the office refused the connection, empty
// when nothing listens on the pipe. Other UNO exceptions reach the caller.
Reference<css::uno::XComponentContext> connectOnce(const Reference<css::bridge::XUnoUrlResolver>& resolver,
                                                   const QString& pipe, QString& refusal);

// The office's own component context, or why there is none; `officeName` names the process in
// that message ("LibreOffice"). `pause` waits a moment between two asks (the engine sleeps; the
// show's office process lets the window's events run). A process that ended or did not answer in
// time is killed; a refusal on the last try is named in the message. Other UNO exceptions reach
// the caller. Once `ended` holds (the process was ended from another thread), a process that
// ended is not started again.
Result<Reference<css::uno::XComponentContext>> connectToOffice(const Reference<css::uno::XComponentContext>& local,
                                                               OfficeProcess& process, const QString& officeName,
                                                               int timeoutMs, RestartOn restartOn,
                                                               const std::function<void()>& pause,
                                                               const std::atomic<bool>* ended = nullptr);

// Whether the office still answers over its bridge (a broken bridge shows as a plain runtime
// exception): a cheap call under the watchdog, which ends a process that takes over `timeoutMs`.
bool officeAnswers(const Reference<frame::XDesktop2>& desktop, OfficeProcess& process, Watchdog& watchdog,
                   int timeoutMs);

}  // namespace tv::office::lo
