/*
 * Checks, for each error number, the title and reason line that showError puts in its critical OK
 * box. It also checks that the caller's message string comes back holding the shown text, and that
 * every box freezes and unfreezes the modal surface once.
 */
#include "ui/errorreport.h"
#include "support/scripted_messages.h"

#include <gtest/gtest.h>

namespace {

// Counts freeze and unfreeze calls so they can be matched against the number of boxes shown.
struct CountingSurface : tv::ModalSurface {
    int frozen = 0, unfrozen = 0;
    void freeze() override { ++frozen; }
    void unfreeze() override { ++unfrozen; }
};

TEST(ErrorReport, TitleAndReasonLineByErrorNumber) {
    struct Case { qint32 number; const char* title; const char* reason; };
    // Numbers without a reason here, such as 53, 0 and -1, give the bare message. 0x80004005, read
    // as a signed 32-bit value, shows as -2147467259.
    const Case cases[] = {
        {61, "ERROR: 61", "This is because you do not have enough disk space"},
        {68, "ERROR: 68", "This is because the disk is not available"},
        {71, "ERROR: 71", "This is because the disk is not ready"},
        {75, "ERROR: 75", "This is because the path is not found"},
        {76, "ERROR: 76", "This is because the path is not found"},
        // A lost engine is no disk matter: the rebuild's question says what happened.
        {static_cast<qint32>(0x80004005u), "ERROR: -2147467259", nullptr},
        {52, "ERROR: 52", "This is because the file name is too long"},
        {70, "ERROR: 70", "This is because access to the folder is denied"},
        {53, "ERROR: 53", nullptr},
        {0, "ERROR: 0", nullptr},
        {-1, "ERROR: -1", nullptr},
    };
    CountingSurface surface;
    tv::setModalSurface(&surface);
    for (const Case& c : cases) {
        tvtest::ScriptedMessages script;
        script.expect(c.title, tv::MsgAnswer::Ok);
        QString message = "Failed to save your presentation to disk";
        // A reason follows the message after two carriage returns.
        const QString expected = c.reason ? message + "\r\r" + c.reason : message;

        tv::showError(message, c.number);

        EXPECT_EQ(message, expected) << c.number;  // the caller's text holds what was shown
        ASSERT_EQ(script.shown().size(), 1u);
        const tv::MessageRequest& box = script.shown().front();
        EXPECT_EQ(box.title, c.title);
        EXPECT_EQ(box.text, expected);
        EXPECT_EQ(box.icon, tv::MsgIcon::Critical);
        EXPECT_EQ(box.buttons, tv::MsgButtons::Ok);
    }
    // Unset before surface goes out of scope, so no later code reaches the destroyed object.
    tv::setModalSurface(nullptr);
    const int boxes = int(sizeof cases / sizeof cases[0]);
    EXPECT_EQ(surface.frozen, boxes);  // every box bracketed by beginModal and endModal
    EXPECT_EQ(surface.unfrozen, boxes);
}

}  // namespace
