// The help window, the About box and the recommendation mail.
#include "app/aboutbox.h"
#include "app/helpwindow.h"
#include "app/recommend.h"
#include "platform/sysinfo.h"
#include "support/scripted_messages.h"
#include "support/standin_mail.h"
#include "support/test_util.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <gtest/gtest.h>

namespace {

// The tests that use this need TV_APP_DIR to name a directory that holds help/kv_help.htm.
QString stagedAppDir() { return qEnvironmentVariable("TV_APP_DIR"); }

// navigate loads the page found by helpPagePath. The Back and Forward buttons follow the browser's
// history, so a fresh window has both off.
TEST(HelpWindow, ShowsThePageAndWalksItsHistoryBackAndForward) {
    tv::HelpWindow w(stagedAppDir());
    w.navigate(tv::helpPagePath(stagedAppDir()));
    QTextBrowser* web = w.browser();
    ASSERT_TRUE(web->source().isLocalFile());
    EXPECT_TRUE(web->source().toLocalFile().endsWith("help/kv_help.htm"));
    EXPECT_TRUE(web->toPlainText().contains("Tessavue Help"));
    // Nothing to go back to or forward to yet: both buttons are off.
    EXPECT_FALSE(w.backButton()->isEnabled());
    EXPECT_FALSE(w.forwardButton()->isEnabled());

    // Moving to the "#show" fragment of the same page adds a history entry, which turns Back on.
    // Back and then Forward walk between the two entries, and at each end the button that points
    // past it is off.
    web->setSource(QUrl(web->source().toString() + "#show"));
    EXPECT_EQ(web->source().fragment(), "show");
    ASSERT_TRUE(w.backButton()->isEnabled());
    w.backButton()->trigger();
    EXPECT_EQ(web->source().fragment(), "");
    EXPECT_FALSE(w.backButton()->isEnabled());
    ASSERT_TRUE(w.forwardButton()->isEnabled());
    w.forwardButton()->trigger();
    EXPECT_EQ(web->source().fragment(), "show");
    EXPECT_FALSE(w.forwardButton()->isEnabled());
}

// An empty temporary directory holds no help page, so the browser shows "Page not found". A
// 40-by-10 window must still leave the browser a height of zero or more.
TEST(HelpWindow, AMissingPageSaysSoAndATinyWindowKeepsItsLayout) {
    QTemporaryDir dir;
    tv::HelpWindow w(dir.path());
    w.navigate(tv::helpPagePath(dir.path()));
    EXPECT_TRUE(w.browser()->toPlainText().contains("Page not found"));
    w.resize(40, 10);
    w.show();
    EXPECT_GE(w.browser()->height(), 0);
    // The close button ends the window.
    w.closeButton()->trigger();
    EXPECT_FALSE(w.isVisible());
}

// The version text is checked exactly, so a version change must update this test.
TEST(AboutBox, ShowsTheProductAndItsVersion) {
    tv::AboutBox box("Tessavue");
    EXPECT_EQ(box.windowTitle(), "About Tessavue");
    EXPECT_EQ(box.titleLabel()->text(), "Tessavue");
    EXPECT_EQ(box.versionLabel()->text(), "Version 4.0.3");
    EXPECT_EQ(box.sysInfoButton()->text(), "&System Info...");
    EXPECT_TRUE(box.disclaimerLabel()->text().contains("are trademarks of"));
}

TEST(AboutBox, SystemInfoSaysWhenNoToolIsThereAndStartsOneThatIs) {
    {
        // No tool on PATH: the message, and the box stays open.
        tvtest::StandInMail noTools(0, false);
        tvtest::ScriptedMessages boxes;
        boxes.expect("Tessavue", tv::MsgAnswer::Ok);
        tv::AboutBox box("Tessavue");
        box.show();
        box.sysInfoButton()->click();
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].text, "System Information Is Unavailable At This Time");
        EXPECT_EQ(boxes.shown()[0].icon, tv::MsgIcon::None);
        EXPECT_TRUE(box.isVisible());
    }
    // A tool on PATH is started, with no message.
    QTemporaryDir tools;
    const QString marker = tools.filePath("started");
    const QString tool = tools.filePath(tv::systemInfoTools().constLast());
    ASSERT_TRUE(tvtest::writeAll(tool, QStringLiteral("#!/bin/sh\necho started > '%1'\n").arg(marker).toUtf8()));
    QFile(tool).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", tools.path().toUtf8());
    tvtest::ScriptedMessages boxes;
    tv::AboutBox box("Tessavue");
    box.sysInfoButton()->click();
    // PATH is restored right after the click, before the wait, so the rest of the process sees the
    // old value.
    qputenv("PATH", oldPath);
    EXPECT_TRUE(tvtest::until([&] { return QFile::exists(marker); })) << "the tool was not started";
    EXPECT_TRUE(boxes.shown().empty());
}

// The subject and body reach the mail program as --subject and --body arguments, with no --attach.
// The test waits for watchedMailRuns to reach 0, so no run outlives it and no message has
// appeared.
TEST(Recommendation, GoesToTheMailProgramWithItsSubjectAndBodyAndNoAttachment) {
    tvtest::StandInMail mail;
    tvtest::ScriptedMessages boxes;
    tv::recommendProgram();
    ASSERT_TRUE(mail.waitForCalls());
    EXPECT_EQ(mail.value("--subject"), "Slide presentation software");
    const QString body = mail.value("--body");
    EXPECT_TRUE(body.startsWith("Hi,\n\nI found these useful software packages"));
    EXPECT_TRUE(body.contains("5. Present using two screens so you can see what slide is coming next\n\n6. "));
    EXPECT_TRUE(body.endsWith("Best of all its quick and easy to use!\n\nKindest Regards,"));
    EXPECT_TRUE(mail.attachments().isEmpty());
    EXPECT_FALSE(mail.arguments().contains("--attach"));
    ASSERT_TRUE(tvtest::until([] { return tv::watchedMailRuns() == 0; }));
    EXPECT_TRUE(boxes.shown().empty());
}

TEST(Recommendation, WithoutAMailProgramSaysSoOnce) {
    struct Case { const char* what; int status; bool onPath; };
    // There are two ways to fail: xdg-email missing from PATH, or present but exiting with status
    // 3. Both end in the same single critical message. The wait on watchedMailRuns comes before
    // the count, because the message is shown only after the run ends.
    for (const Case c : {Case{"no xdg-email at all", 0, false}, Case{"no mail program set up", 3, true}}) {
        SCOPED_TRACE(c.what);
        tvtest::StandInMail mail(c.status, c.onPath);
        tvtest::ScriptedMessages boxes;
        boxes.expect("MAIL PROGRAM NOT FOUND", tv::MsgAnswer::Ok);
        tv::recommendProgram();
        // Said once the mail program's run has ended, and only once.
        ASSERT_TRUE(tvtest::until([] { return tv::watchedMailRuns() == 0; }));
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].text, "The desktop's mail program could not be started. Please install a mail program "
                  "(through xdg-email) to use this feature.");
        EXPECT_EQ(boxes.shown()[0].icon, tv::MsgIcon::Critical);
    }
}

}  // namespace
