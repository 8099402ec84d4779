#include "platform/messagebox.h"
#include "support/scripted_messages.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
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

// The real boxes, ended without a click on any of their buttons (as when the program ends under
// them): the answer never goes ahead with anything, whatever button comes first.
TEST(MessageBoxes, ABoxEndedWithoutAButtonGivesItsEscapeAnswer) {
    const struct { tv::MsgButtons buttons; tv::MsgAnswer answer; } cases[] = {
        {tv::MsgButtons::Ok, tv::MsgAnswer::Ok},
        {tv::MsgButtons::YesNo, tv::MsgAnswer::No},
        {tv::MsgButtons::YesNoCancel, tv::MsgAnswer::Cancel},
        {tv::MsgButtons::OkCancel, tv::MsgAnswer::Cancel},
        {tv::MsgButtons::RetryCancel, tv::MsgAnswer::Cancel},
        {tv::MsgButtons::AbortRetryIgnore, tv::MsgAnswer::Abort},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tv::escapeAnswer(c.buttons), c.answer);
        bool ended = false;
        QTimer poll;
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); box && !ended) {
                ended = true;
                box->reject();
            }
        });
        QTimer guard;  // never hang: whatever modal is still up then goes
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] {
            if (QWidget* w = QApplication::activeModalWidget()) w->close();
        });
        poll.start();
        guard.start(5000);
        EXPECT_EQ(tv::messageBoxes().show({"Save changes?", "SAVE", tv::MsgIcon::Question, c.buttons}), c.answer);
        EXPECT_TRUE(ended);
    }
}

}  // namespace
