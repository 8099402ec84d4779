// The rule that tells a mail handed over from one that no mail program took, and the mail
// commands' road through it: the command never waits for the mail program; a failure, which
// comes after the command returned, is told once, when the program is free to tell it; a success
// is never followed by a message.
#include "platform/mail.h"
#include "support/test_util.h"
#include "support/scripted_messages.h"
#include "support/standin_mail.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using tv::MailRunFacts;
using tv::MailRunState;

TEST(JudgeMailRun, AWindowOfTheRunIsTheMailAndOnlyRefusalsFailAfterTheWaitWhereNoWindowIsSeen) {
    struct Case {
        const char* what;
        std::optional<int> status;
        bool windowSeen, windowsWatched, withinWait;
        MailRunState want;
    };
    const Case cases[] = {
        {"still looking for a mail program", std::nullopt, false, true, false, MailRunState::Running},
        {"its window came, the run goes on", std::nullopt, true, true, false, MailRunState::Taken},
        {"handed over", 0, false, true, true, MailRunState::Taken},
        {"no mail program set up, within the wait", 3, false, true, true, MailRunState::Failed},
        {"no mail program set up, after the wait", 3, false, true, false, MailRunState::Failed},
        {"no mail program set up, after the wait, no windows to see", 3, false, false, false, MailRunState::Failed},
        {"an attachment missing", 2, false, false, false, MailRunState::Failed},
        {"xdg-email cannot be run", 127, false, false, false, MailRunState::Failed},
        {"the mail program failed, no window came", 4, false, true, false, MailRunState::Failed},
        {"the mail program failed within the wait, no windows to see", 4, false, false, true, MailRunState::Failed},
        // Its window was there: the status is the mail program's own ending, after the user.
        {"the mail program ended badly after its window came", 4, true, true, false, MailRunState::Taken},
        {"no mail program set up, though a window came", 3, true, true, false, MailRunState::Taken},
        // No window can be seen: the mail program ran past the wait, in the user's hands maybe.
        {"the mail program ended badly after the wait, no windows to see", 4, false, false, false,
         MailRunState::Taken},
    };
    for (const Case& c : cases) {
        MailRunFacts facts;
        facts.status = c.status;
        facts.windowSeen = c.windowSeen;
        facts.windowsWatched = c.windowsWatched;
        facts.withinWait = c.withinWait;
        EXPECT_EQ(tv::judgeMailRun(facts), c.want) << c.what;
    }
}

using tvtest::until;

bool untilNoRunIsWatched() {
    return until([] { return tv::watchedMailRuns() == 0; });
}

// Lets events run for `ms`.
void pause(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

class LateMail : public ::testing::Test {
protected:
    void SetUp() override { tv::setMailProgram(&shortWait); }
    void TearDown() override {
        tv::setMailProgram(nullptr);
        tv::setLateMailReportGate(nullptr);
    }
    // A hand-over takes at most 300 ms here.
    tv::XdgEmail shortWait{300};
    const tv::MailMessage message{QStringLiteral("Slide presentation software"), QStringLiteral("Hi,"), {}};
};

// The call never waits for the mail program: it returns while the mail program is still at work
// (held by the test), and what the run comes to is told afterwards, a failure once, a success
// never.
TEST_F(LateMail, TheCallReturnsAtOnceAndAFailureIsToldOnceAfterwardsAndASuccessNever) {
    struct Case {
        const char* what;
        int status;
        bool held;  // still at work when the call returns
        bool told;
    };
    const Case cases[] = {
        {"no mail program set up, said late", 3, true, true},
        {"handed over late", 0, true, false},
        {"no mail program set up, said at once", 3, false, true},
        {"handed over at once", 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tvtest::StandInMail mail;
        mail.behave(c.status, 0);
        if (c.held) mail.hold();
        tvtest::ScriptedMessages boxes;
        if (c.told) boxes.expect("MAIL PROGRAM NOT FOUND", tv::MsgAnswer::Ok);
        EXPECT_EQ(tv::sendMail(message), MailRunState::Running);
        EXPECT_TRUE(boxes.shown().empty()) << "told inside the call";
        EXPECT_EQ(tv::watchedMailRuns(), 1);
        ASSERT_TRUE(mail.waitForCalls());
        if (c.held) {
            EXPECT_EQ(mail.ended(), 0);
            EXPECT_TRUE(boxes.shown().empty()) << "told before the run ended";
            mail.release();
        }
        ASSERT_TRUE(untilNoRunIsWatched());
        EXPECT_EQ(mail.ended(), 1);
        ASSERT_EQ(boxes.shown().size(), c.told ? 1u : 0u);
        if (c.told) {
            EXPECT_EQ(boxes.shown()[0].icon, tv::MsgIcon::Critical);
        }
        EXPECT_EQ(mail.value("--subject"), "Slide presentation software");
    }
}

TEST_F(LateMail, ALateFailureWaitsUntilTheProgramIsFreeToTellIt) {
    tvtest::StandInMail mail;
    mail.behave(3, 500);
    bool free = false;
    tv::setLateMailReportGate([&] { return free; });
    tvtest::ScriptedMessages boxes;
    boxes.expect("MAIL PROGRAM NOT FOUND", tv::MsgAnswer::Ok);
    EXPECT_EQ(tv::sendMail(message), MailRunState::Running);
    ASSERT_TRUE(until([&] { return mail.ended() == 1; }));
    // Long enough for the run's end to be seen a few times over.
    pause(1000);
    EXPECT_TRUE(boxes.shown().empty()) << "told in the middle of the program's own work";
    EXPECT_EQ(tv::watchedMailRuns(), 1);
    free = true;
    ASSERT_TRUE(untilNoRunIsWatched());
    EXPECT_EQ(boxes.shown().size(), 1u);
}

}  // namespace
