#pragma once
// Answers message boxes from a script and records every box shown. A box the script did not
// expect fails the running test and is answered with its escape answer, so nothing hangs.
#include "platform/messagebox.h"

#include <QString>
#include <deque>
#include <functional>
#include <vector>

namespace tvtest {

class ScriptedMessages : public tv::MessageBoxes {
public:
    ScriptedMessages();   // installs itself
    ~ScriptedMessages() override;  // restores the default and fails on unused answers

    // Expect a box whose title equals `title` (any title when empty) and answer it.
    ScriptedMessages& expect(const QString& title, tv::MsgAnswer answer);
    tv::MsgAnswer show(const tv::MessageRequest& request) override;

    // Runs while each box is open, before it is answered: what the screen does meanwhile.
    std::function<void(const tv::MessageRequest&)> whileShown;

    const std::vector<tv::MessageRequest>& shown() const { return shown_; }
    bool allAnswered() const { return script_.empty(); }
    void clear() { shown_.clear(); script_.clear(); }

private:
    struct Step { QString title; tv::MsgAnswer answer; };
    std::deque<Step> script_;
    std::vector<tv::MessageRequest> shown_;
};

}  // namespace tvtest
