// Mailing the show: the saves on the way, the size question, the linked media and the mail the
// user's mail program is given (a stand-in mail program first on PATH reads it back).
#include "file_fixture.h"

#include "document/kvp_file.h"
#include "platform/mail.h"
#include "powerpoint/emailcommand.h"
#include "support/standin_mail.h"

#include <QFileInfo>

using namespace tv;
using filetest::FileTest;
using Outcome = EmailCommand::Outcome;

namespace {

// The mail given to the stand-in and its run over: the command returns without waiting for the
// mail program.
bool handedOver(const tvtest::StandInMail& mail) {
    return mail.waitForCalls() && tvtest::until([] { return watchedMailRuns() == 0; });
}

class MailHost : public EmailHost {
public:
    explicit MailHost(filetest::FileHost& files) : files_(files) {}
    bool controlsEnabled() override { return files_.controls; }
    void enableControls(bool enabled) override {
        files_.controls = enabled;
        if (!enabled) ++disables;
    }
    void redrawScreen() override { ++redraws; }
    void rebuild() override { ++files_.rebuildCalls; }
    int disables = 0, redraws = 0;

private:
    filetest::FileHost& files_;
};

class EmailTest : public FileTest {
protected:
    void SetUp() override {
        FileTest::SetUp();
        email = std::make_unique<EmailCommand>(engine, document, *session, *files, appDir.path(),
                                               QStringLiteral("Tessavue"), host, mailHost);
    }

    // The show saved as a plain presentation file `name` in the user's folder.
    void saveShowAs(const QString& name, bool mediaQuestion = false) {
        boxes.expect("PASSWORD PROTECTION", MsgAnswer::No);
        if (mediaQuestion) boxes.expect("LINKED MEDIA FOUND IN PRESENTATION", MsgAnswer::No);
        dialogs.answer(user(name));
        ASSERT_EQ(files->saveCustomPresentation(), FileCommands::Outcome::Done);
        boxes.clear();
    }

    MailHost mailHost{host};
    std::unique_ptr<EmailCommand> email;
};

TEST_F(EmailTest, AnEmptyShowDoesNothing) {
    tvtest::StandInMail mail;
    EXPECT_EQ(email->emailPresentation(), Outcome::NothingToDo);
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_FALSE(mail.called());
    EXPECT_EQ(mailHost.disables, 0);
}

TEST_F(EmailTest, ANeverSavedShowIsSavedUnderANameFirstAndTheCustomFileIsAttached) {
    makeShow(3);
    tvtest::StandInMail mail;
    // Cancel at the question, then at the save dialog: nothing saved, nothing mailed, no quick
    // save to an empty name.
    boxes.expect("EMAIL PRESENTATION", MsgAnswer::Cancel);
    EXPECT_EQ(email->emailPresentation(), Outcome::Cancelled);
    boxes.expect("EMAIL PRESENTATION", MsgAnswer::Ok).expect("PASSWORD PROTECTION", MsgAnswer::No);
    dialogs.answer("");
    EXPECT_EQ(email->emailPresentation(), Outcome::Cancelled);
    EXPECT_EQ(boxes.shown()[0].text,
              "You must save your presentation with a file name before EMailing it.\r\r"
              "Click OK to open the save dialog.");
    EXPECT_EQ(boxes.shown()[0].icon, MsgIcon::Critical);
    EXPECT_FALSE(mail.called());
    EXPECT_EQ(engine.calls("save"), 0);
    EXPECT_TRUE(host.controls);

    // OK and a custom file name: the custom file goes, the size is that of its working copy.
    boxes.clear();
    boxes.expect("EMAIL PRESENTATION", MsgAnswer::Ok).expect("PASSWORD PROTECTION", MsgAnswer::No);
    dialogs.answer(user("talk.kvp"));
    ASSERT_EQ(email->emailPresentation(), Outcome::Shown);
    ASSERT_TRUE(handedOver(mail));
    EXPECT_EQ(mail.attachments(), QStringList{user("talk.kvp")});
    const qint64 kilobytes = wholeKilobytes(double(QFileInfo(files->tempBitmapA()).size()) / 1024.0);
    EXPECT_EQ(mail.value("--subject"), QStringLiteral("Tessavue Custom Presentation - talk.kvp (%1K)").arg(kilobytes));
    EXPECT_EQ(mail.value("--body"), "Tessavue presentation attached...\n\n");
    EXPECT_TRUE(host.controls);
    EXPECT_EQ(mailHost.redraws, 1);
}

TEST_F(EmailTest, AskedAboutSizeAbove500KilobytesOnly) {
    makeShow(2);
    saveShowAs("talk.ppt");
    struct Case { qint64 bytes; bool asked; };
    for (const Case c : {Case{500 * 1024, false}, Case{500 * 1024 + 511, false}, Case{501 * 1024, true}}) {
        SCOPED_TRACE(c.bytes);
        ASSERT_TRUE(tvtest::writeAll(user("talk.ppt"), QByteArray(int(c.bytes), 'x')));
        tvtest::StandInMail mail;
        if (c.asked) boxes.expect("Large EMail", MsgAnswer::No);
        EXPECT_EQ(email->emailPresentation(), c.asked ? Outcome::Cancelled : Outcome::Shown);
        if (c.asked) {
            EXPECT_FALSE(mail.called());
            EXPECT_EQ(boxes.shown().at(0).text,
                      "The presentation is  (501K) in size and may be too large to EMail for some systems.\r\r"
                      "Do you want to continue?");
        } else {
            ASSERT_TRUE(handedOver(mail));
            EXPECT_EQ(mail.value("--subject"), "Tessavue Custom Presentation - talk.ppt (500K)");
            EXPECT_EQ(mail.attachments(), QStringList{user("talk.ppt")});
        }
        EXPECT_TRUE(host.controls);
        boxes.clear();
    }
    // Yes to the question goes on.
    tvtest::StandInMail mail;
    boxes.expect("Large EMail", MsgAnswer::Yes);
    EXPECT_EQ(email->emailPresentation(), Outcome::Shown);
    ASSERT_TRUE(handedOver(mail));
    EXPECT_EQ(mail.value("--subject"), "Tessavue Custom Presentation - talk.ppt (501K)");
}

TEST_F(EmailTest, UnsavedChangesAreSavedBeforeTheFileIsAttached) {
    makeShow(2);
    saveShowAs("talk.ppt");
    ASSERT_TRUE(engine.setSlideName(show(), 1, "Renamed").ok());
    tvtest::StandInMail mail;
    const int saves = engine.calls("save");
    ASSERT_EQ(email->emailPresentation(), Outcome::Shown);
    ASSERT_TRUE(handedOver(mail));
    EXPECT_EQ(engine.calls("save"), saves + 1);
    EXPECT_TRUE(engine.isSaved(show()).valueOr(false));
    const auto opened = engine.open(user("talk.ppt"));
    ASSERT_TRUE(opened.ok());
    EXPECT_EQ(engine.slideName(*opened, 1).valueOr(""), "Renamed");
}

// A show opened from a plain presentation file has groups it cannot keep: the mail first saves it
// as File > Save does ("FILE CHANGE", then the save dialog), and the custom file is attached.
TEST_F(EmailTest, APlainShowWithGroupsGoesThroughTheSaveDialogAndTheCustomFileIsMailed) {
    makeShow(3);
    saveShowAs("talk.ppt");
    appendGroup(document.show, 1, 2);
    files->showGroupsChanged();
    {
        // The save dialog cancelled: no mail, the groups still unsaved, the controls back.
        tvtest::StandInMail mail;
        boxes.expect("FILE CHANGE", MsgAnswer::Ok).expect("PASSWORD PROTECTION", MsgAnswer::No);
        dialogs.answer("");
        EXPECT_EQ(email->emailPresentation(), Outcome::Cancelled);
        EXPECT_FALSE(mail.called());
        EXPECT_FALSE(files->isSavedUnderName());
        EXPECT_TRUE(host.controls);
        boxes.clear();
    }
    tvtest::StandInMail mail;
    boxes.expect("FILE CHANGE", MsgAnswer::Ok).expect("PASSWORD PROTECTION", MsgAnswer::No);
    dialogs.answer(user("talk.kvp"));
    ASSERT_EQ(email->emailPresentation(), Outcome::Shown);
    ASSERT_TRUE(handedOver(mail));
    EXPECT_EQ(boxes.shown()[0].text,
              "You need to save your presentation with a new name as it now contains groups which cannot be saved "
              "into a PPT file.\r\rClick OK to continue saving...");
    // Only the custom type is offered: a plain file cannot hold the groups.
    EXPECT_EQ(dialogs.asked().back().filters, QStringList{"KV Presentation (*.kvp)"});
    EXPECT_EQ(mail.attachments(), QStringList{user("talk.kvp")});
    EXPECT_TRUE(mail.value("--subject").startsWith("Tessavue Custom Presentation - talk.kvp ("));
    const auto header = readPresentationHeader(user("talk.kvp"));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->header.groupCount, 1);
    EXPECT_TRUE(files->isSavedUnderName());
    EXPECT_TRUE(host.controls);
}

// A slide of a show saved as a custom file was edited in place: the edit is in the working copy
// only, which the engine calls saved. The custom file is written again before it is attached.
TEST_F(EmailTest, AnEditInTheWorkingCopyIsWrittenIntoTheCustomFileBeforeItIsAttached) {
    makeShow(2);
    saveShowAs("talk.kvp");
    const QByteArray before = tvtest::readAll(user("talk.kvp"));
    ASSERT_TRUE(engine.addTextBox(show(), 1, QRectF(0, 0, 100, 40), "edited").ok());
    ASSERT_TRUE(engine.save(show()).ok());  // the editor stored the working copy
    files->showEditedInWorkingCopy();
    tvtest::StandInMail mail;
    ASSERT_EQ(email->emailPresentation(), Outcome::Shown);
    ASSERT_TRUE(handedOver(mail));
    EXPECT_EQ(mail.attachments(), QStringList{user("talk.kvp")});
    EXPECT_NE(tvtest::readAll(user("talk.kvp")), before);
    EXPECT_TRUE(files->isSavedUnderName());
}

TEST_F(EmailTest, LinkedMediaAreAttachedOnceAndTheLinksStayAsTheyWere) {
    makeShow(3);
    ASSERT_TRUE(tvtest::writeAll(user("clip.avi"), QByteArray(3000, 'c')));
    ASSERT_TRUE(tvtest::writeAll(user("tune.wav"), QByteArray(2048, 't')));
    const QRectF box(10, 10, 100, 80);
    // One file linked from two slides, another once, and one link whose file is gone.
    ASSERT_TRUE(engine.addMediaLink(show(), 1, user("clip.avi"), box).ok());
    ASSERT_TRUE(engine.addMediaLink(show(), 2, user("gone.avi"), box).ok());
    ASSERT_TRUE(engine.addMediaLink(show(), 2, user("tune.wav"), box).ok());
    ASSERT_TRUE(engine.addMediaLink(show(), 3, user("clip.avi"), box).ok());
    saveShowAs("talk.ppt", true);
    const auto linksNow = [this] {
        QStringList links;
        for (int i = 1; i <= 3; ++i)
            for (const office::ShapeInfo& s : engine.shapes(show(), i).valueOr({}))
                if (s.type == office::ShapeType::Media) links << s.mediaSource;
        return links;
    };
    const QStringList links = linksNow();
    const qint64 presentationK = wholeKilobytes(double(QFileInfo(user("talk.ppt")).size()) / 1024.0);

    {
        tvtest::StandInMail mail;
        boxes.expect("LINKED MEDIA FOUND IN PRESENTATION", MsgAnswer::Yes).expect("MISSING LINKED MEDIA", MsgAnswer::Ok);
        ASSERT_EQ(email->emailPresentation(), Outcome::Shown);
        ASSERT_TRUE(handedOver(mail));
        EXPECT_EQ(mail.attachments(), (QStringList{user("talk.ppt"), user("clip.avi"), user("tune.wav")}));
        // 3000 + 2048 bytes of media: 4.93K on top of the presentation.
        EXPECT_EQ(mail.value("--subject"),
                  QStringLiteral("Tessavue Custom Presentation - talk.ppt (%1K)").arg(presentationK + 5));
        EXPECT_EQ(boxes.shown().at(1).text, "Not all your linked media files were found");
        EXPECT_EQ(linksNow(), links);
        EXPECT_TRUE(engine.isSaved(show()).valueOr(false));
        EXPECT_TRUE(host.messages.contains("Collecting media details..."));
    }
    boxes.clear();
    {
        // No: the presentation alone, its own size.
        tvtest::StandInMail mail;
        boxes.expect("LINKED MEDIA FOUND IN PRESENTATION", MsgAnswer::No);
        ASSERT_EQ(email->emailPresentation(), Outcome::Shown);
        ASSERT_TRUE(handedOver(mail));
        EXPECT_EQ(mail.attachments(), QStringList{user("talk.ppt")});
        EXPECT_EQ(mail.value("--subject"), QStringLiteral("Tessavue Custom Presentation - talk.ppt (%1K)").arg(presentationK));
    }
    boxes.clear();
    {
        // Cancel: no mail at all.
        tvtest::StandInMail mail;
        boxes.expect("LINKED MEDIA FOUND IN PRESENTATION", MsgAnswer::Cancel);
        EXPECT_EQ(email->emailPresentation(), Outcome::Cancelled);
        EXPECT_FALSE(mail.called());
        EXPECT_TRUE(host.controls);
    }
}

TEST_F(EmailTest, NoMailProgramIsSaidOnceAndTheControlsComeBack) {
    makeShow(2);
    saveShowAs("talk.ppt");
    // Without xdg-email the command fails at once; a mail program that cannot be found is said
    // once its run has ended, after the command returned.
    struct Case { const char* what; int status; bool onPath; Outcome outcome; };
    for (const Case c : {Case{"no xdg-email", 0, false, Outcome::Failed},
                         Case{"no mail program set up", 3, true, Outcome::Shown}}) {
        SCOPED_TRACE(c.what);
        tvtest::StandInMail mail(c.status, c.onPath);
        boxes.expect("MAIL PROGRAM NOT FOUND", MsgAnswer::Ok);
        EXPECT_EQ(email->emailPresentation(), c.outcome);
        EXPECT_TRUE(host.controls);
        ASSERT_TRUE(tvtest::until([] { return watchedMailRuns() == 0; }));
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].text, "The desktop's mail program could not be started. Please install a mail program "
                  "(through xdg-email) to use this feature.");
        EXPECT_TRUE(host.controls);
        boxes.clear();
    }
}

TEST_F(EmailTest, ACancelledScanEndsTheCommandWithTheControlsBack) {
    makeShow(2);
    saveShowAs("talk.ppt");
    tvtest::StandInMail mail;
    host.cancelOn = QStringLiteral("Scanning");
    EXPECT_EQ(email->emailPresentation(), Outcome::Cancelled);
    EXPECT_FALSE(mail.called());
    EXPECT_FALSE(host.busy);
    EXPECT_TRUE(host.controls);
}

TEST(WholeKilobytes, RoundsToTwoDecimalsThenHalvesToEven) {
    struct Case { double in; qint64 out; };
    for (const Case c : {Case{500.0, 500}, Case{500.5, 500}, Case{501.5, 502}, Case{500.499, 500}, Case{500.496, 500},
                         Case{0.0, 0}})
        EXPECT_EQ(wholeKilobytes(c.in), c.out) << c.in;
}

}  // namespace
