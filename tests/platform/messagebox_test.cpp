#include "platform/messagebox.h"
#include "support/scripted_messages.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>

#include <functional>
#include <optional>

namespace {

// Shows the real box for `buttons`; `onShown` acts on it once it is up, and `later`, when given,
// runs on a later turn of its event loop while the box is still up. Whatever is still up after
// five seconds is closed, so a box that ignores everything cannot hang the test.
tv::MsgAnswer showRealBox(tv::MsgButtons buttons, const std::function<void(QMessageBox*)>& onShown,
                          const std::function<void(QMessageBox*)>& later = {}) {
    int stage = 0;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        if (stage == 0) onShown(box);
        else if (stage == 1 && later) later(box);
        ++stage;
    });
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->buttons().first()->click();
    });
    poll.start();
    guard.start(5000);
    return tv::messageBoxes().show({"Save changes?", "SAVE", tv::MsgIcon::Question, buttons});
}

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
        EXPECT_EQ(showRealBox(c.buttons, [&](QMessageBox* box) { ended = true; box->reject(); }), c.answer);
        EXPECT_TRUE(ended);
    }
}

// Esc and the window's close on the real boxes: a box with Cancel, or with OK alone, takes either
// as its escape answer; a Yes/No or Abort/Retry/Ignore box stays up through both, and the button
// then chosen is the answer.
TEST(MessageBoxes, EscAndCloseEndOnlyABoxThatHasAnAnswerForThem) {
    const struct {
        tv::MsgButtons buttons;
        std::optional<tv::MsgAnswer> escOrClose;  // nothing: the box stays
        QMessageBox::StandardButton chosen;       // the button then clicked
        tv::MsgAnswer chosenAnswer;
    } cases[] = {
        {tv::MsgButtons::Ok, tv::MsgAnswer::Ok, QMessageBox::Ok, tv::MsgAnswer::Ok},
        {tv::MsgButtons::OkCancel, tv::MsgAnswer::Cancel, QMessageBox::Ok, tv::MsgAnswer::Ok},
        {tv::MsgButtons::YesNoCancel, tv::MsgAnswer::Cancel, QMessageBox::Yes, tv::MsgAnswer::Yes},
        {tv::MsgButtons::RetryCancel, tv::MsgAnswer::Cancel, QMessageBox::Retry, tv::MsgAnswer::Retry},
        {tv::MsgButtons::YesNo, std::nullopt, QMessageBox::Yes, tv::MsgAnswer::Yes},
        {tv::MsgButtons::AbortRetryIgnore, std::nullopt, QMessageBox::Retry, tv::MsgAnswer::Retry},
    };
    const struct { const char* name; std::function<void(QMessageBox*)> act; } ways[] = {
        {"Esc",
         [](QMessageBox* box) {
             QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
             QApplication::sendEvent(box, &press);
             QApplication::sendEvent(box, &release);
         }},
        {"close", [](QMessageBox* box) { box->close(); }},
    };
    for (const auto& way : ways) {
        for (const auto& c : cases) {
            SCOPED_TRACE(::testing::Message() << way.name << " on buttons " << int(c.buttons));
            EXPECT_EQ(tv::dismissable(c.buttons), c.escOrClose.has_value());
            bool stayed = false;
            const tv::MsgAnswer answer = showRealBox(c.buttons, way.act, [&](QMessageBox* box) {
                stayed = box->isVisible();
                box->button(c.chosen)->click();
            });
            EXPECT_EQ(stayed, !c.escOrClose.has_value());
            EXPECT_EQ(answer, c.escOrClose.value_or(c.chosenAnswer));
        }
    }
}

}  // namespace
