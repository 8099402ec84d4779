/*
 * Answers boxes in the order expect() queued them, for as long as the object lives; each request
 * is recorded and passed to whileShown before any answer is chosen, so the hook sees unexpected
 * boxes too.
 */
#include "support/scripted_messages.h"

#include <gtest/gtest.h>

namespace tvtest {

ScriptedMessages::ScriptedMessages() { tv::setMessageBoxes(this); }

ScriptedMessages::~ScriptedMessages() {
    tv::setMessageBoxes(nullptr);
    for (const Step& s : script_)
        ADD_FAILURE() << "expected message box never shown: \"" << s.title.toStdString() << "\"";
}

ScriptedMessages& ScriptedMessages::expect(const QString& title, tv::MsgAnswer answer) {
    script_.push_back({title, answer});
    return *this;
}

tv::MsgAnswer ScriptedMessages::show(const tv::MessageRequest& request) {
    shown_.push_back(request);
    if (whileShown) whileShown(request);
    if (script_.empty()) {
        ADD_FAILURE() << "unexpected message box \"" << request.title.toStdString() << "\": "
                      << request.text.toStdString();
        return tv::escapeAnswer(request.buttons);
    }
    const Step step = script_.front();
    script_.pop_front();
    // An empty expected title accepts any box; a mismatch fails the test but still uses up the
    // step and returns its scripted answer.
    if (!step.title.isEmpty() && step.title != request.title) {
        ADD_FAILURE() << "expected message box \"" << step.title.toStdString() << "\", got \""
                      << request.title.toStdString() << "\": " << request.text.toStdString();
    }
    return step.answer;
}

}  // namespace tvtest
