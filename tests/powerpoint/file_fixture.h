/*
 * Builds the world that the file-command tests run in: a program folder and a user folder in
 * temporary directories, a fake office engine, an empty document model, a scratch folder, a show
 * session and the file commands. SetUp wires all of these to one FileHost, which plays every host
 * role the commands and the session take. FileHost counts and flags what the commands ask of the
 * main window, and answers the password dialogs from queues that a test fills beforehand. makeShow
 * replaces the document and every open presentation with a fresh show copied from a deck written
 * on the spot. SetUp must run before any helper, since the session and the commands are only built
 * there.
 */
#pragma once
// The show as a file over the fake engine: an application folder, a show of slides taken from a
// fixture deck, the file commands, and a host that records what they asked of the main window.
#include "bank_fixture.h"
#include "core/settings.h"
#include "document/document_ui.h"
#include "document/model.h"
#include "document/passwords.h"
#include "powerpoint/filecommands.h"
#include "powerpoint/showrebuilder.h"
#include "powerpoint/showsession.h"
#include "support/fake_engine.h"
#include "support/scripted_files.h"
#include "support/scripted_messages.h"
#include "support/test_util.h"

#include <QDir>
#include <QTemporaryDir>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace filetest {

// One scripted answer to Set Password; the same password is given as both the entry and its
// confirmation.
struct NewPassword {
    QString name;
    QString password;
};

class FileHost : public tv::FileCommandsHost,
                 public tv::ShowUi,
                 public tv::DocumentUi,
                 public tv::PasswordDialogs {
public:
    // FileCommandsHost
    bool controlsEnabled() override { return controls; }
    void enableControls(bool enabled) override { controls = enabled; }
    void rebuild() override { ++rebuildCalls; }
    void rebuildAfterLostSave() override {
        ++rebuildCalls;
        ++lostSaves;
    }
    void clearBank() override { ++bankClears; }
    void fileWritten() override { ++filesWritten; }
    void showWrittenOver(const QString& path) override {
        writtenOver << path;
        if (onWrittenOver) onWrittenOver(path);
    }
    void applyAccessLevel() override { ++accessCalls; }
    QSize showThumbnailSize() override { return {48, 36}; }
    // ShowUi
    void redrawScreen() override {}
    void redrawShowCounter() override {}
    void setBusy(bool) override {}
    void clearPreview() override {}
    int showRows() override { return 2; }
    int showCols() override { return 3; }
    void redrawAfterClearing() override {}
    std::optional<bool> linkSlides(const QString&) override { return true; }
    // DocumentUi
    void drawPane(tv::Pane) override {}
    void redrawBackground() override {}
    void setGroupsMenuVisible(bool visible) override { groupsMenu = visible; }
    void setAdminMenusVisible(bool visible) override { groupsMenu = visible; }
    void closeBankPresentation() override {}
    bool busyShown() const override { return busy; }
    void showPleaseWait() override { busy = true; }
    bool updatePleaseWait(const QString& message, const QString&, int, int) override {
        messages << message;
        // True means Cancel was pressed: with cancelOn set to "Scanning", the first message that
        // starts with that word cancels, and every message before it goes on.
        return cancelOn.has_value() && message.startsWith(*cancelOn);
    }
    void hidePleaseWait() override { busy = false; }
    // PasswordDialogs
    void enterPassword(const tv::PresentationHeader& header, tv::AccessState& access, tv::DocumentUi& ui) override {
        // An empty queue fails the test but still marks the dialog cancelled, so the command under
        // test goes on down its cancel path.
        if (typed.empty()) {
            ADD_FAILURE() << "Enter Password was not expected";
            access.dialogCancelled = true;
            return;
        }
        const std::optional<QString> text = typed.front();
        typed.pop_front();
        // A nullopt entry stands for the user pressing Cancel; a typed text that
        // acceptEnteredPassword rejects also ends as a cancelled dialog.
        if (!text || !tv::acceptEnteredPassword(*text, header, access, ui)) access.dialogCancelled = true;
    }
    void setPassword(tv::PresentationHeader& header, tv::AccessState& access) override {
        if (passwords.empty()) {
            ADD_FAILURE() << "Set Password was not expected";
            access.dialogCancelled = true;
            return;
        }
        const std::optional<NewPassword> p = passwords.front();
        passwords.pop_front();
        // Also cancelled for a nullopt entry or a name and password that acceptNewPassword
        // refuses.
        if (!p || !tv::acceptNewPassword(p->name, p->password, p->password, header, access))
            access.dialogCancelled = true;
    }

    bool controls = true;
    bool busy = false;
    bool groupsMenu = false;
    std::optional<QString> cancelOn;  // the please-wait window's Cancel, at the first message so starting
    std::deque<std::optional<NewPassword>> passwords;
    std::deque<std::optional<QString>> typed;
    QStringList messages;
    QStringList writtenOver;                          // the files the show was written over
    std::function<void(const QString&)> onWrittenOver;  // and what the main window does then
    int rebuildCalls = 0, bankClears = 0, filesWritten = 0, accessCalls = 0;
    int lostSaves = 0;  // of rebuildCalls: a save cut short
};

class FileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(appDir.isValid() && userDir.isValid());
        // makeShow points each slide's thumbnail into thumbnails/custom, so that folder must exist
        // before any show is made.
        ASSERT_TRUE(QDir().mkpath(app("temp")) && QDir().mkpath(app("thumbnails/custom")));
        ASSERT_TRUE(engine.start().ok());
        tv::allocateModel(document);
        settings.paths.presentationFolder = userDir.path();
        // The scratch folder must be taken before the session is built, because the session is
        // handed that folder.
        ASSERT_TRUE(scratch.take());
        session = std::make_unique<tv::ShowSession>(engine, document, scratch, host);
        files = std::make_unique<tv::FileCommands>(engine, document, *session, settings, appDir.path(),
                                                   QStringLiteral("Tessavue"), host, host, host);
    }

    QString app(const QString& relative) const { return appDir.path() + "/" + relative; }
    QString user(const QString& relative) const { return userDir.path() + "/" + relative; }

    // The engine lost and started again, as when the office dies, and the show rebuilt on it.
    void rebuildOnAFreshEngine(tv::ShowRebuilder::Result& result) {
        engine.loseEngine();
        ASSERT_TRUE(engine.start().ok());
        const auto fresh = engine.add();
        ASSERT_TRUE(fresh.ok());
        // The session is moved to the fresh presentation first, so that the thumbnails and scratch
        // paths given to the rebuilder are the session's own.
        session->setPresentation(*fresh);
        tv::ShowRebuilder rebuilder(engine, document, session->thumbnails(), session->scratchPaths(), {32, 24}, host);
        result = rebuilder.rebuild(*fresh);
    }

    // A show of `count` slides copied from a fixture deck, with their records.
    void makeShow(int count, const QString& deckName = QStringLiteral("deck.ppt")) {
        // Resetting and reallocating the model drops the records of an earlier show; closing every
        // open presentation leaves the new show as the only one, which tests that count open
        // presentations rely on.
        document = tv::DocumentState{};
        tv::allocateModel(document);
        for (const tv::office::PresentationId p : engine.presentations()) ASSERT_TRUE(engine.close(p).ok());
        const QString deck = user(deckName);
        banktest::writeDeck(deck, count, 40);
        const auto source = engine.open(deck);
        ASSERT_TRUE(source.ok());
        const auto show = engine.add();
        ASSERT_TRUE(show.ok());
        ASSERT_TRUE(engine.setSlideSize(*show, tv::office::kSlideSizeOnScreen).ok());
        ASSERT_TRUE(engine.copySlides(*source, 1, count, *show, 1).ok());
        ASSERT_TRUE(engine.close(*source).ok());
        session->setPresentation(*show);
        tv::PaneModel& s = document.show;
        // Slides are numbered from 1 and slot 0 is left unused, so the thumbnails get count + 1
        // entries: for 3 slides that is 4 entries, and indices 1 to 3 are used.
        tv::ensureSlideCapacity(s, count);
        s.pane.count = count;
        session->thumbnails().assign(std::size_t(count) + 1, QImage());
        for (int i = 1; i <= count; ++i) {
            tv::SlideRecord& r = s.slides[std::size_t(i)];
            r.sourcePath = deck;
            r.slideIndex = i;
            r.thumbnailPath = app(QStringLiteral("thumbnails/custom/thumbnail%1.jpg").arg(i));
            // Each record starts unowned and unprotected, with the blank owner fields and a flag
            // of "1".
            r.ownerName = r.ownerUserPassword = r.ownerAdminPassword = r.ownerText = tv::kBlank;
            r.slideFlag = QStringLiteral("1");
        }
    }

    tv::office::PresentationId show() const { return session->presentation(); }

public:
    // Members are built in the order they are declared, so both folders exist before scratch reads
    // appDir.path().
    QTemporaryDir appDir, userDir;
    tv::ScratchFolder scratch{appDir.path()};  // held: the program's own folder
    tvtest::FakeOfficeEngine engine;
    tv::DocumentState document;
    tv::AppSettings settings;
    FileHost host;
    tvtest::ScriptedMessages boxes;
    tvtest::ScriptedFileDialogs dialogs;
    // Held by pointer because they can only be built in SetUp, once the engine has started and the
    // model is allocated.
    std::unique_ptr<tv::ShowSession> session;
    std::unique_ptr<tv::FileCommands> files;
};

}  // namespace filetest
