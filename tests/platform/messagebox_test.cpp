#include "platform/messagebox.h"
#include "support/scripted_messages.h"

#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>

namespace {

struct CountingSurface : tv::ModalSurface {
    int frozen = 0, unfrozen = 0;
    bool isFrozen = false;
    void freeze() override { ++frozen; isFrozen = true; }
    void unfreeze() override { ++unfrozen; isFrozen = false; }
};

TEST(MessageBoxes, ShowMessageBracketsTheBoxAndReturnsTheScriptedAnswer) {
    CountingSurface surface;
    tv::setModalSurface(&surface);
    bool frozenWhileShown = false;
    struct Probe : tv::MessageBoxes {
        CountingSurface* s; bool* seen;
        tv::MsgAnswer show(const tv::MessageRequest&) override { *seen = s->isFrozen; return tv::MsgAnswer::No; }
    } probe;
    probe.s = &surface;
    probe.seen = &frozenWhileShown;
    tv::setMessageBoxes(&probe);
    EXPECT_EQ(tv::showMessage("Save?", "SAVE", tv::MsgIcon::Question, tv::MsgButtons::YesNo), tv::MsgAnswer::No);
    tv::setMessageBoxes(nullptr);
    tv::setModalSurface(nullptr);
    EXPECT_TRUE(frozenWhileShown);
    EXPECT_EQ(surface.frozen, 1);
    EXPECT_EQ(surface.unfrozen, 1);
    EXPECT_FALSE(surface.isFrozen);
}

TEST(MessageBoxes, ScriptRecordsEveryBox) {
    tvtest::ScriptedMessages script;
    script.expect("FILE EXISTS", tv::MsgAnswer::Yes);
    EXPECT_EQ(tv::showMessage("Replace it?", "FILE EXISTS", tv::MsgIcon::Question, tv::MsgButtons::YesNo),
              tv::MsgAnswer::Yes);
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].text, "Replace it?");
    EXPECT_EQ(script.shown()[0].icon, tv::MsgIcon::Question);
    EXPECT_EQ(script.shown()[0].buttons, tv::MsgButtons::YesNo);
}

TEST(MessageBoxes, UnexpectedBoxFailsTheTestInsteadOfHanging) {
    EXPECT_NONFATAL_FAILURE(
        {
            tvtest::ScriptedMessages script;
            EXPECT_EQ(tv::showMessage("Oops", "ERROR", tv::MsgIcon::Critical, tv::MsgButtons::YesNoCancel),
                      tv::MsgAnswer::Cancel);
        },
        "unexpected message box");
}

TEST(MessageBoxes, WrongTitleAndUnusedAnswersFail) {
    EXPECT_NONFATAL_FAILURE(
        {
            tvtest::ScriptedMessages script;
            script.expect("A", tv::MsgAnswer::Ok);
            tv::showMessage("x", "B");
        },
        "expected message box \"A\", got \"B\"");
    EXPECT_NONFATAL_FAILURE({ tvtest::ScriptedMessages script; script.expect("C", tv::MsgAnswer::Ok); },
                            "never shown");
}

}  // namespace
