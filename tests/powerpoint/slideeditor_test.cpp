// Editing a slide in place over the fake engine and a stand-in office window: the questions that
// give the show a file first, the wait for the window, the stored file opened again and the one
// thumbnail made again, and a store that failed.
#include "file_fixture.h"

#include "powerpoint/showrebuilder.h"
#include "powerpoint/slideeditor.h"
#include "support/please_wait_watch.h"
#include "support/standin_office.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QWidget>
#include <functional>

using namespace tv;
using filetest::FileTest;
using Outcome = SlideEditor::Outcome;

namespace {

using tvtest::StandInOffice;

class EditHost : public SlideEditHost {
public:
    EditHost(filetest::FileHost& files, ShowSession& show, StandInOffice& office)
        : files_(files), show_(show), office_(office) {}
    bool controlsEnabled() override { return files_.controls; }
    void enableControls(bool enabled) override { files_.controls = enabled; }
    void rebuild() override {
        ++files_.rebuildCalls;
        if (tv::busyShown()) ++rebuildsUnderPleaseWait;
    }
    void redrawScreen() override { ++redraws; }
    office::ShowOffice* editorOffice() override { return &office_; }
    QRect editorPlace() override { return place; }
    office::PresentationId panePresentation(Pane pane) override {
        return pane == Pane::Show ? show_.presentation() : bank;
    }
    void setPanePresentation(Pane pane, office::PresentationId p) override {
        if (pane == Pane::Show) show_.setPresentation(p);
        else bank = p;
    }
    QSize showThumbnailSize() override { return files_.showThumbnailSize(); }
    void setPaneThumbnail(Pane pane, int index, const QImage& picture) override {
        thumbnails.push_back({pane, index, picture.size()});
    }
    void followShowPictures(const std::vector<int>& origin) override { show_.followPictures(origin); }
    void setEditing(bool editing) override { editingCalls.push_back(editing); }
    void reopenBank() override { ++bankReopens; }

    office::PresentationId bank;
    QRect place{300, 200, 900, 600};
    struct Thumb { Pane pane; int index; QSize size; };
    std::vector<Thumb> thumbnails;
    std::vector<bool> editingCalls;
    int redraws = 0;
    int bankReopens = 0;
    int rebuildsUnderPleaseWait = 0;  // the rebuild's question would have come under the window

private:
    filetest::FileHost& files_;
    ShowSession& show_;
    StandInOffice& office_;
};

class SlideEditTest : public FileTest {
protected:
    void SetUp() override {
        FileTest::SetUp();
        editHost = std::make_unique<EditHost>(host, *session, office);
        editor = std::make_unique<SlideEditor>(engine, document, *files, session->scratchPaths(), *editHost);
        editor->setPollInterval(1);
    }

    // A four-slide bank deck in the user's folder, open in the engine as the bank.
    QString openBankDeck() {
        const QString deck = user("library.ppt");
        banktest::writeDeck(deck, 4, 10);
        const auto bank = engine.open(deck);
        EXPECT_TRUE(bank.ok());
        editHost->bank = bank.valueOr(office::PresentationId{});
        document.bank.pane.count = 4;
        return deck;
    }

    // The file changed by `change` and saved, as the user would in the office window.
    static void changeFile(const QString& path,
                           const std::function<bool(office::OfficeEngine&, office::PresentationId)>& change) {
        tvtest::FakeOfficeEngine other;
        ASSERT_TRUE(other.start().ok());
        const auto p = other.open(path);
        ASSERT_TRUE(p.ok());
        ASSERT_TRUE(change(other, *p));
        ASSERT_TRUE(other.save(*p).ok());
    }

    // A text box on slide `slide` of the file, written as the user would in the office window.
    static void writeOnSlide(const QString& path, int slide, const QString& text) {
        changeFile(path, [&](office::OfficeEngine& e, office::PresentationId p) {
            return e.addTextBox(p, slide, QRectF(10, 10, 200, 50), text).ok();
        });
    }

    QStringList textsOf(office::OfficeEngine& e, office::PresentationId p, int slide) {
        QStringList texts;
        for (const office::ShapeInfo& s : e.shapes(p, slide).valueOr({})) texts << s.text;
        return texts;
    }

    StandInOffice office;
    std::unique_ptr<EditHost> editHost;
    std::unique_ptr<SlideEditor> editor;
};

TEST_F(SlideEditTest, ABankSlideIsEditedInItsOwnFileAndItsThumbnailMadeAgain) {
    const QString deck = openBankDeck();
    ASSERT_FALSE(HasFailure());
    const office::PresentationId opened = editHost->bank;
    office.edit = [&](const QString& path) { writeOnSlide(path, 3, "Typo mended"); };

    ASSERT_EQ(editor->editSlide(Pane::Bank, 3), Outcome::Edited);
    ASSERT_EQ(office.opened.size(), 1u);
    EXPECT_EQ(office.opened[0].first, QFileInfo(deck).absoluteFilePath());
    EXPECT_EQ(office.opened[0].second, 3);
    // The window takes the main window's place and a caption of its own, not the file's name.
    ASSERT_EQ(office.windows.size(), 1u);
    EXPECT_EQ(office.windows[0].place, QRect(300, 200, 900, 600));
    EXPECT_EQ(office.windows[0].title, "Edit Slide");
    // The bank follows the stored file; only slide 3's thumbnail was made again, at 320 x 240.
    EXPECT_NE(editHost->bank, opened);
    EXPECT_TRUE(textsOf(engine, editHost->bank, 3).contains("Typo mended"));
    ASSERT_EQ(editHost->thumbnails.size(), 1u);
    EXPECT_EQ(editHost->thumbnails[0].index, 3);
    EXPECT_EQ(editHost->thumbnails[0].size, QSize(320, 240));
    EXPECT_FALSE(QFile::exists(app("temp/edit.kvg")));
    // Modal while the window was open; the controls back afterwards.
    EXPECT_EQ(editHost->editingCalls, (std::vector<bool>{true, false}));
    EXPECT_TRUE(host.controls);
    EXPECT_EQ(editHost->redraws, 1);
    EXPECT_EQ(editHost->bankReopens, 0) << "one slide's picture shows an edit that kept the count";
    EXPECT_TRUE(boxes.shown().empty());
}

// The bank shows its file as the edit left it whenever one picture cannot: slides came or went
// in the bank's file, or the show's edit stored the file the bank shows too. A show edit of
// another file leaves the bank alone.
TEST_F(SlideEditTest, TheBankIsOpenedAgainWhenTheEditChangedMoreOfItsFileThanOnePicture) {
    const auto deleteSlide = [&](int slide) {
        return [slide](const QString& path) {
            changeFile(path, [slide](office::OfficeEngine& e, office::PresentationId p) { return e.deleteSlide(p, slide).ok(); });
        };
    };
    openBankDeck();
    ASSERT_FALSE(HasFailure());
    office.edit = deleteSlide(2);
    ASSERT_EQ(editor->editSlide(Pane::Bank, 1), Outcome::Edited);
    EXPECT_EQ(editHost->bankReopens, 1);
    EXPECT_TRUE(editHost->thumbnails.empty());

    // The show saved as the deck the bank shows, then the bank showing another file.
    makeShow(3, "shared.ppt");
    boxes.expect("PASSWORD PROTECTION", MsgAnswer::No);
    dialogs.answer(user("shared.ppt"));
    boxes.expect("FILE EXISTS", MsgAnswer::Yes);
    ASSERT_EQ(files->saveCustomPresentation(), FileCommands::Outcome::Done);
    const auto bank = engine.open(user("shared.ppt"));
    ASSERT_TRUE(bank.ok());
    editHost->bank = *bank;
    document.bank.pane.count = 3;
    office.edit = deleteSlide(3);
    ASSERT_EQ(editor->editSlide(Pane::Show, 1), Outcome::Edited);
    EXPECT_EQ(editHost->bankReopens, 2);
    EXPECT_EQ(document.show.pane.count, 2);

    // Edited from the bank, the show's own file is an edit of the show: the show follows it too,
    // so its next save cannot write the older slides back over the edit.
    document.bank.pane.count = 2;
    office.edit = [&](const QString& path) { writeOnSlide(path, 2, "Edited from the bank"); };
    ASSERT_EQ(editor->editSlide(Pane::Bank, 2), Outcome::Edited);
    EXPECT_EQ(office.opened.back().first, QFileInfo(user("shared.ppt")).absoluteFilePath());
    EXPECT_TRUE(textsOf(engine, show(), 2).contains("Edited from the bank"));
    EXPECT_EQ(editHost->bankReopens, 3);
    ASSERT_EQ(files->save(), FileCommands::Outcome::Done);
    {
        tvtest::FakeOfficeEngine reader;
        ASSERT_TRUE(reader.start().ok());
        const auto saved = reader.open(user("shared.ppt"));
        ASSERT_TRUE(saved.ok());
        EXPECT_TRUE(textsOf(reader, *saved, 2).contains("Edited from the bank")) << "the save lost the edit";
    }
    editHost->bankReopens = 2;

    openBankDeck();
    ASSERT_FALSE(HasFailure());
    office.edit = deleteSlide(1);
    ASSERT_EQ(editor->editSlide(Pane::Show, 1), Outcome::Edited);
    EXPECT_EQ(editHost->bankReopens, 2);
    EXPECT_TRUE(boxes.allAnswered());
}

TEST_F(SlideEditTest, AnUnsavedShowAsksForANameFirstAndCancelOpensNoEditor) {
    makeShow(3);
    // Cancel at the question, and Cancel in the save dialog: no editor either way.
    boxes.expect("PRESENT PRESENTATION", MsgAnswer::Cancel);
    EXPECT_EQ(editor->editSlide(Pane::Show, 2), Outcome::Cancelled);
    EXPECT_EQ(boxes.shown()[0].text,
              "You must save your presentation with a new name before you can edit your slides, click OK to do "
              "this now.");
    boxes.expect("PRESENT PRESENTATION", MsgAnswer::Ok).expect("PASSWORD PROTECTION", MsgAnswer::No);
    dialogs.answer("");
    EXPECT_EQ(editor->editSlide(Pane::Show, 2), Outcome::Cancelled);
    EXPECT_TRUE(office.opened.empty());

    // OK and a name: the show's file is edited; the show thumbnail file itself is replaced.
    boxes.clear();
    boxes.expect("PRESENT PRESENTATION", MsgAnswer::Ok).expect("PASSWORD PROTECTION", MsgAnswer::No);
    dialogs.answer(user("talk.ppt"));
    office.edit = [&](const QString& path) { writeOnSlide(path, 2, "Show edit"); };
    ASSERT_EQ(editor->editSlide(Pane::Show, 2), Outcome::Edited);
    ASSERT_EQ(office.opened.size(), 1u);
    EXPECT_EQ(office.opened[0].first, QFileInfo(user("talk.ppt")).absoluteFilePath());
    EXPECT_TRUE(textsOf(engine, show(), 2).contains("Show edit"));
    EXPECT_TRUE(engine.isSaved(show()).valueOr(false));
    // The show's picture is made as every show thumbnail is: at the show's size, file and picture.
    EXPECT_EQ(QImage(document.show.slides[2].thumbnailPath).size(), host.showThumbnailSize());
    ASSERT_EQ(editHost->thumbnails.size(), 1u);
    EXPECT_EQ(editHost->thumbnails[0].size, host.showThumbnailSize());
    EXPECT_FALSE(QFile::exists(document.show.slides[1].thumbnailPath));

    // A named show with unsaved changes: they are saved first, after a question.
    ASSERT_TRUE(engine.setSlideName(show(), 1, "Changed").ok());
    boxes.clear();
    boxes.expect("PRESENT PRESENTATION", MsgAnswer::Ok);
    const int saves = engine.calls("save");
    office.edit = {};
    ASSERT_EQ(editor->editSlide(Pane::Show, 1), Outcome::Unchanged);
    EXPECT_EQ(engine.calls("save"), saves + 1);
    EXPECT_EQ(boxes.shown()[0].text, "In order to edit your presentation, any previous changes will be saved now.");
}

TEST_F(SlideEditTest, AStoreThatFailedOnClosingIsReportedAndTheShowStaysAsItWas) {
    makeShow(2);
    boxes.expect("PASSWORD PROTECTION", MsgAnswer::No);
    dialogs.answer(user("talk.ppt"));
    ASSERT_EQ(files->saveCustomPresentation(), FileCommands::Outcome::Done);
    office.storeFails = true;
    boxes.expect("EDIT SLIDE", MsgAnswer::Ok);
    EXPECT_EQ(editor->editSlide(Pane::Show, 1), Outcome::Failed);
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown()[1].text, "Your changes to the slide could not be saved.\r\rdisk full");
    EXPECT_EQ(engine.slideCount(show()).valueOr(0), 2);
    EXPECT_TRUE(host.controls);
}

// The editor's window goes with its office process: the message says so and what became of the
// changes, from what the file holds (the user saved them there) and what the office had not stored.
TEST_F(SlideEditTest, AnEditorWhoseOfficeEndedSaysWhatBecameOfTheChanges) {
    struct Case {
        const char* what;
        bool saved, lost;
        const char* fate;
        Outcome outcome;
    };
    const Case cases[] = {
        {"nothing changed", false, false, "You had made no changes to the slide: nothing is lost.", Outcome::Unchanged},
        {"changes not saved", false, true, "Your changes to the slide had not been saved, and are lost.",
         Outcome::Failed},
        {"changes saved", true, false, "Your changes to the slide were saved before it ended, and are kept.",
         Outcome::Edited},
        {"saved, then changed again", true, true,
         "The changes you saved in it before it ended are kept; those made after the last save are lost.",
         Outcome::Failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        openBankDeck();
        ASSERT_FALSE(HasFailure());
        office.officeEnds = true;
        office.changesLost = c.lost;
        office.edit = nullptr;
        if (c.saved) office.edit = [&](const QString& path) { writeOnSlide(path, 2, "Saved in the window"); };
        boxes.clear();
        boxes.expect("EDIT SLIDE", MsgAnswer::Ok);
        EXPECT_EQ(editor->editSlide(Pane::Bank, 2), c.outcome);
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].text,
                  QStringLiteral("The Edit Slide window has gone: LibreOffice Impress ended before the window was "
                                 "closed.\r\r") + QLatin1String(c.fate));
        // The bank shows the file as it is.
        EXPECT_EQ(textsOf(engine, editHost->bank, 2).contains("Saved in the window"), c.saved);
        EXPECT_TRUE(host.controls);
        EXPECT_EQ(host.rebuildCalls, 0);
    }
}

TEST_F(SlideEditTest, AStoredEditWhosePictureCannotBeMadeIsSaidAndKeepsTheOldPicture) {
    openBankDeck();
    ASSERT_FALSE(HasFailure());
    office.edit = [&](const QString& path) {
        writeOnSlide(path, 2, "Stored anyway");
        engine.failNext("exportSlide", "no room for the picture");
    };
    boxes.expect("EDIT SLIDE", MsgAnswer::Ok);
    EXPECT_EQ(editor->editSlide(Pane::Bank, 2), Outcome::Edited);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text,
              "Your changes were saved, but the slide's picture could not be made again.\r\rno room for the picture");
    EXPECT_TRUE(textsOf(engine, editHost->bank, 2).contains("Stored anyway"));
    EXPECT_TRUE(editHost->thumbnails.empty());
    EXPECT_TRUE(host.controls);
}


// Opening the stored file again and making the pictures again take the engine seconds for a
// large show: the please-wait window comes up once they take long and goes with them; a quick
// update brings none.
TEST_F(SlideEditTest, TheUpdateAfterTheEditorShowsThePleaseWaitWindowOnlyWhenItTakesLong) {
    tvtest::BusyCount busy;
    tv::setBusyHost(&busy);
    const auto unsetHost = qScopeGuard([] { tv::setBusyHost(nullptr); });
    openBankDeck();
    ASSERT_FALSE(HasFailure());
    // The file's opening again runs events, `holdMs` long or until the window is up.
    int holdMs = 20;
    QString seen;
    engine.duringCall = [&](const QString& call) {
        if (call != "open") return;
        tvtest::runEventsUntil(&tvtest::pleaseWaitUp, holdMs);
        seen = tvtest::pleaseWaitMessage();
    };
    office.edit = [&](const QString& path) { writeOnSlide(path, 3, "Quick"); };
    ASSERT_EQ(editor->editSlide(Pane::Bank, 3), Outcome::Edited);
    EXPECT_EQ(seen, QString());
    EXPECT_EQ(busy.shown, 0);

    editor->setPleaseWaitAfterMs(20);
    holdMs = 5000;
    office.edit = [&](const QString& path) { writeOnSlide(path, 3, "Slow"); };
    ASSERT_EQ(editor->editSlide(Pane::Bank, 3), Outcome::Edited);
    engine.duringCall = nullptr;
    EXPECT_EQ(seen, "Please wait... updating the slides");
    EXPECT_EQ(busy.shown, 1);
    EXPECT_FALSE(tv::busyShown());
    EXPECT_TRUE(host.controls);
    EXPECT_TRUE(textsOf(engine, editHost->bank, 3).contains("Slow"));
    ASSERT_EQ(editHost->thumbnails.size(), 2u);
}

// The window that came up during a slow update never stands over what the update has to say:
// a failure's message, or the rebuild's question after a lost engine.
TEST_F(SlideEditTest, WhatASlowUpdateSaysIsNeverUnderThePleaseWaitWindow) {
    tvtest::BusyCount busy;
    tv::setBusyHost(&busy);
    const auto unsetHost = qScopeGuard([] { tv::setBusyHost(nullptr); });
    constexpr int kMoment = 20;
    editor->setPleaseWaitAfterMs(kMoment);
    // The file's opening again lasts until the window is up, then fails or loses the engine.
    bool editing = false;
    engine.duringCall = [&](const QString& call) {
        if (call == "open" && editing) tvtest::runEventsUntil(&tvtest::pleaseWaitUp, 5000);
    };
    // A box stays open five moments: is the window ever up over it?
    bool covered = false;
    boxes.whileShown = [&](const MessageRequest&) {
        covered = covered || tvtest::pleaseWaitUp();
        covered = tvtest::runEventsUntil(&tvtest::pleaseWaitUp, 5 * kMoment) || covered;
    };
    for (const bool lost : {false, true}) {
        SCOPED_TRACE(lost ? "engine lost" : "open failed");
        openBankDeck();
        ASSERT_FALSE(editHost->bank.isNull());
        busy.shown = 0;
        covered = false;
        office.edit = [&](const QString& path) { writeOnSlide(path, 3, "Edited"); };
        if (lost) {
            engine.loseEngineOn("open");
        } else {
            engine.failNext("open", "the file is locked");
            boxes.expect("EDIT SLIDE", MsgAnswer::Ok);
        }
        editing = true;
        EXPECT_EQ(editor->editSlide(Pane::Bank, 3), lost ? Outcome::EngineLost : Outcome::Failed);
        editing = false;
        EXPECT_EQ(busy.shown, 1) << "the update was not slow";
        EXPECT_FALSE(covered) << "the please-wait window stood over the message";
        EXPECT_EQ(host.rebuildCalls, lost ? 1 : 0);
        EXPECT_EQ(editHost->rebuildsUnderPleaseWait, 0);
        EXPECT_FALSE(tv::busyShown());
        if (lost) {
            ASSERT_TRUE(engine.start().ok());
        }
    }
    engine.duringCall = nullptr;
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "The presentation could not be opened again after editing.\r\rthe file is locked");
}

TEST_F(SlideEditTest, AnEditorThatCannotOpenIsReportedAndChangesNothing) {
    makeShow(2);
    boxes.expect("PASSWORD PROTECTION", MsgAnswer::No);
    dialogs.answer(user("talk.ppt"));
    ASSERT_EQ(files->saveCustomPresentation(), FileCommands::Outcome::Done);
    const office::PresentationId before = show();
    office.refuse = true;
    boxes.expect("EDIT SLIDE", MsgAnswer::Ok);
    EXPECT_EQ(editor->editSlide(Pane::Show, 2), Outcome::Failed);
    EXPECT_EQ(show(), before);
    EXPECT_TRUE(editHost->editingCalls.empty());
    // Whatever the office made of the window is ended with it, not left on screen.
    EXPECT_EQ(office.quits, 1);
    EXPECT_EQ(boxes.shown().back().text, "The slide could not be opened for editing.\r\rno display");
    // An office with no room for its working files says that the disk is full.
    office.refuseError = kErrDiskFull;
    boxes.expect("EDIT SLIDE", MsgAnswer::Ok);
    EXPECT_EQ(editor->editSlide(Pane::Show, 2), Outcome::Failed);
    EXPECT_EQ(boxes.shown().back().text, "The slide could not be opened for editing.\r\rno display\r\r"
                                         "This is because you do not have enough disk space");
    // No such slide, or the controls off: nothing at all.
    EXPECT_EQ(editor->editSlide(Pane::Show, 3), Outcome::NothingToDo);
    host.controls = false;
    EXPECT_EQ(editor->editSlide(Pane::Show, 1), Outcome::NothingToDo);
}

}  // namespace

namespace {

// A slide deleted, then one added, in the office window's slide pane: the show follows its file
// each time (count, records, pictures, groups and markers), and Remove Slide works on it after.
TEST_F(SlideEditTest, ASlideDeletedOrAddedInTheEditorBringsTheShowIntoStepWithItsFile) {
    makeShow(6);
    boxes.expect("PASSWORD PROTECTION", MsgAnswer::No);
    dialogs.answer(user("talk.kvp"));
    ASSERT_EQ(files->saveCustomPresentation(), FileCommands::Outcome::Done);
    appendGroup(document.show, 2, 4);
    document.show.introCount = 1;
    document.show.endingCount = 6;
    std::vector<QImage>& pictures = session->thumbnails();
    for (int i = 1; i <= 6; ++i) {
        pictures[std::size_t(i)] = QImage(4, 3, QImage::Format_RGB32);
        pictures[std::size_t(i)].fill(QColor(40 * i, 0, 0));
    }

    office.edit = [&](const QString& path) {
        changeFile(path, [](office::OfficeEngine& e, office::PresentationId p) { return e.deleteSlide(p, 4).ok(); });
    };
    ASSERT_EQ(editor->editSlide(Pane::Show, 2), Outcome::Edited);
    const PaneModel& s = document.show;
    ASSERT_EQ(s.pane.count, 5);
    EXPECT_EQ(engine.slideCount(show()).valueOr(0), 5);
    // Each record went with its slide, and names the stored file at the slide's place there.
    const QString stored = engine.fullName(show()).valueOr("");
    QStringList notes;
    for (int j = 1; j <= 5; ++j) {
        notes << s.slides[std::size_t(j)].notes;
        EXPECT_EQ(s.slides[std::size_t(j)].sourcePath, stored) << j;
        EXPECT_EQ(s.slides[std::size_t(j)].slideIndex, j) << j;
    }
    EXPECT_EQ(notes, (QStringList{"Notes 1", "Notes 2", "Notes 3", "Notes 5", "Notes 6"}));
    EXPECT_EQ(s.slides[6], SlideRecord{});
    EXPECT_EQ(s.groups[1].firstSlide, 2);
    EXPECT_EQ(s.groups[1].lastSlide, 3);
    EXPECT_EQ(s.introCount, 1);
    EXPECT_EQ(s.endingCount, 5);
    ASSERT_EQ(pictures.size(), 6u);
    EXPECT_EQ(pictures[4].pixelColor(0, 0), QColor(200, 0, 0)) << "slide 5's picture did not move up";
    // Only the slide the editor opened at is drawn again: the others look as they did.
    ASSERT_EQ(editHost->thumbnails.size(), 1u);
    EXPECT_EQ(editHost->thumbnails[0].index, 2);
    EXPECT_FALSE(files->isSavedUnderName()) << "the edit in the working copy counts as saved";
    EXPECT_TRUE(boxes.allAnswered());

    // A new slide after slide 2: a record of its own from the show's file, a thumbnail file no
    // other slide uses, and the group takes it in.
    editHost->thumbnails.clear();
    office.edit = [&](const QString& path) {
        changeFile(path, [](office::OfficeEngine& e, office::PresentationId p) {
            return e.addSlide(p, 3).ok() && e.addTextBox(p, 3, QRectF(10, 10, 200, 50), "New").ok();
        });
    };
    ASSERT_EQ(editor->editSlide(Pane::Show, 1), Outcome::Edited);
    ASSERT_EQ(s.pane.count, 6);
    EXPECT_EQ(engine.slideCount(show()).valueOr(0), 6);
    // It lives in the file the editor stored, the show's working copy, and only there until a save.
    const SlideRecord& added = s.slides[3];
    EXPECT_EQ(added.sourcePath, engine.fullName(show()).valueOr(""));
    EXPECT_NE(added.sourcePath, user("talk.kvp"));
    EXPECT_EQ(added.slideIndex, 3);
    EXPECT_EQ(added.slideFlag, "1");
    EXPECT_EQ(added.ownerName, kBlank);
    EXPECT_TRUE(QFile::exists(added.thumbnailPath));
    for (int j = 1; j <= 6; ++j)
        if (j != 3) {
            EXPECT_NE(s.slides[std::size_t(j)].thumbnailPath, added.thumbnailPath) << j;
        }
    EXPECT_EQ(s.slides[4].notes, "Notes 3");
    EXPECT_EQ(s.slides[4].slideIndex, 4);
    EXPECT_EQ(s.groups[1].firstSlide, 2);
    EXPECT_EQ(s.groups[1].lastSlide, 4);
    EXPECT_EQ(s.endingCount, 6);
    ASSERT_EQ(pictures.size(), 7u);
    std::vector<int> remade;
    for (const auto& t : editHost->thumbnails) remade.push_back(t.index);
    EXPECT_EQ(remade, (std::vector<int>{1, 3}));

    // Remove Slide works on the show as it now stands.
    boxes.expect("REMOVE SLIDES", MsgAnswer::Yes);
    EXPECT_EQ(session->removeFromPopup(5), ShowRemover::Outcome::Removed);
    EXPECT_EQ(s.pane.count, 5);
    EXPECT_EQ(engine.slideCount(show()).valueOr(0), 5);
}

// The editor closed without a change: nothing is opened again, and a show saved as a custom file
// stays saved, so closing the program asks nothing.
TEST_F(SlideEditTest, ClosingTheEditorUnchangedLeavesTheShowAsItWas) {
    makeShow(3);
    boxes.expect("PASSWORD PROTECTION", MsgAnswer::No);
    dialogs.answer(user("talk.kvp"));
    ASSERT_EQ(files->saveCustomPresentation(), FileCommands::Outcome::Done);
    const office::PresentationId before = show();
    office.edit = {};
    EXPECT_EQ(editor->editSlide(Pane::Show, 2), Outcome::Unchanged);
    EXPECT_EQ(office.opened.size(), 1u);
    EXPECT_EQ(show(), before);
    EXPECT_TRUE(editHost->thumbnails.empty());
    EXPECT_TRUE(files->isSavedUnderName());
    EXPECT_TRUE(files->offerSaveBeforeClose());
    EXPECT_TRUE(boxes.allAnswered());
    EXPECT_TRUE(host.controls);
}

}  // namespace

namespace {

// A slide added in the editor comes back as itself from a rebuild, whenever the office is lost:
// before any save, after Save As to a new name and after Save; and where its file is gone it is
// named and left out, with no other slide put in its place.
TEST_F(SlideEditTest, ASlideAddedInTheEditorComesBackAsItselfFromARebuild) {
    enum class Then { Nothing, SaveAsNewName, Save, WorkingCopyGone };
    const struct {
        const char* what;
        Then then;
    } cases[] = {{"before any save", Then::Nothing},
                 {"after Save As to a new name", Then::SaveAsNewName},
                 {"after Save", Then::Save},
                 {"its file gone", Then::WorkingCopyGone}};
    const auto saveAs = [&](const QString& name) {
        boxes.expect("PASSWORD PROTECTION", MsgAnswer::No);
        dialogs.answer(name);
        ASSERT_EQ(files->saveCustomPresentation(), FileCommands::Outcome::Done);
    };
    int run = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString prefix = QString::number(++run) + "-";
        // A fresh program: its file commands remember no file.
        files = std::make_unique<FileCommands>(engine, document, *session, settings, appDir.path(),
                                               QStringLiteral("Tessavue"), host, host, host);
        editor = std::make_unique<SlideEditor>(engine, document, *files, session->scratchPaths(), *editHost);
        editor->setPollInterval(1);
        makeShow(8);
        saveAs(user(prefix + "show8.kvp"));
        // Slide 6 deleted in the editor, the show saved under a new name; then a slide added
        // after slide 3.
        office.edit = [&](const QString& path) {
            changeFile(path, [](office::OfficeEngine& e, office::PresentationId p) { return e.deleteSlide(p, 6).ok(); });
        };
        ASSERT_EQ(editor->editSlide(Pane::Show, 6), Outcome::Edited);
        saveAs(user(prefix + "after_delete.kvp"));
        office.edit = [&](const QString& path) {
            changeFile(path, [](office::OfficeEngine& e, office::PresentationId p) {
                return e.addSlide(p, 4).ok() && e.addTextBox(p, 4, QRectF(10, 10, 300, 50), "NEW SLIDE ADDED").ok();
            });
        };
        ASSERT_EQ(editor->editSlide(Pane::Show, 3), Outcome::Edited);
        ASSERT_EQ(document.show.pane.count, 8);
        const QString workingCopy = document.show.slides[4].sourcePath;
        switch (c.then) {
        case Then::Nothing: break;
        case Then::SaveAsNewName: saveAs(user(prefix + "after_add.kvp")); break;
        case Then::Save: ASSERT_EQ(files->save(), FileCommands::Outcome::Done); break;
        case Then::WorkingCopyGone: ASSERT_TRUE(QFile::remove(workingCopy)); break;
        }
        ASSERT_FALSE(HasFatalFailure());

        ShowRebuilder::Result result;
        ASSERT_NO_FATAL_FAILURE(rebuildOnAFreshEngine(result));
        const ShowRebuilder::Report report = ShowRebuilder::report(result);

        // Each slide is the one it was: the deck's by its notes, the new one by its text.
        QStringList seen;
        for (int j = 1; j <= engine.slideCount(show()).valueOr(0); ++j)
            seen << (textsOf(engine, show(), j).contains("NEW SLIDE ADDED") ? QString("new")
                                                                            : engine.notesText(show(), j).valueOr("?"));
        if (c.then == Then::WorkingCopyGone) {
            // The stored file was the one place that held the show as the editor left it: no
            // slide is taken from an older file in its place, and the message names them all.
            EXPECT_TRUE(seen.isEmpty()) << seen.join(", ").toStdString();
            EXPECT_EQ(result.leftOut, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
            EXPECT_EQ(report.title, "CUSTOM PRESENTATION NOT REBUILT");
            EXPECT_TRUE(report.text.contains("Slides 1, 2, 3, 4, 5, 6, 7, 8: " + QDir::toNativeSeparators(workingCopy) +
                                             " is missing or cannot be opened"))
                << report.text.toStdString();
            EXPECT_TRUE(report.text.endsWith("The show was cleared.")) << report.text.toStdString();
        } else {
            EXPECT_EQ(seen,
                      (QStringList{"Notes 1", "Notes 2", "Notes 3", "new", "Notes 4", "Notes 5", "Notes 7", "Notes 8"}));
            EXPECT_TRUE(result.leftOut.empty());
            EXPECT_EQ(report.title, "CUSTOM PRESENTATION REBUILT");
        }
        EXPECT_EQ(document.show.pane.count, int(seen.size()));
        boxes.clear();
    }
}

// A slide changed in the editor comes back changed from a rebuild, beside a slide added and one
// deleted in the same edit, whether the show was saved after the edit or not: the rebuild takes
// every slide from the file the editor stored (or the show's file saved since), not from the deck
// it was dragged from, which still holds it as it was.
TEST_F(SlideEditTest, ASlideChangedInTheEditorComesBackChangedFromARebuild) {
    for (const bool savedAfter : {false, true}) {
        SCOPED_TRACE(savedAfter ? "saved after the edit" : "not saved after the edit");
        makeShow(5);
        const QString name = user(savedAfter ? "saved.ppt" : "unsaved.ppt");
        boxes.expect("PASSWORD PROTECTION", MsgAnswer::No);
        dialogs.answer(name);
        ASSERT_EQ(files->saveCustomPresentation(), FileCommands::Outcome::Done);
        office.edit = [&](const QString& path) {
            changeFile(path, [](office::OfficeEngine& e, office::PresentationId p) {
                return e.addTextBox(p, 2, QRectF(10, 10, 300, 50), "CHANGED").ok() && e.deleteSlide(p, 5).ok() &&
                       e.addSlide(p, 4).ok() && e.addTextBox(p, 4, QRectF(10, 10, 300, 50), "ADDED").ok();
            });
        };
        ASSERT_EQ(editor->editSlide(Pane::Show, 2), Outcome::Edited);
        ASSERT_EQ(document.show.pane.count, 5);
        if (savedAfter) {
            ASSERT_EQ(files->save(), FileCommands::Outcome::Done);
        }

        ShowRebuilder::Result result;
        ASSERT_NO_FATAL_FAILURE(rebuildOnAFreshEngine(result));

        QStringList seen;
        for (int j = 1; j <= engine.slideCount(show()).valueOr(0); ++j) {
            const QStringList texts = textsOf(engine, show(), j);
            seen << (texts.contains("ADDED")     ? QString("added")
                     : texts.contains("CHANGED") ? engine.notesText(show(), j).valueOr("?") + " changed"
                                                 : engine.notesText(show(), j).valueOr("?"));
        }
        EXPECT_EQ(seen, (QStringList{"Notes 1", "Notes 2 changed", "Notes 3", "added", "Notes 4"}));
        EXPECT_TRUE(result.leftOut.empty());
        EXPECT_EQ(ShowRebuilder::report(result).title, "CUSTOM PRESENTATION REBUILT");
        boxes.clear();
    }
}

// A show just opened from a file asks nothing before Edit Slide, whatever the file's page size:
// it has nothing to save. The show keeps the on-screen size, also once it follows the edit.
TEST_F(SlideEditTest, AShowJustOpenedFromAFileOfAnotherPageSizeIsEditedWithoutASaveQuestion) {
    const struct {
        const char* what;
        QSizeF page;
    } cases[] = {{"the show's own size", office::kSlideSizeOnScreen},
                 {"28 x 21 cm", QSizeF(793.7, 595.3)},
                 {"16:9", QSizeF(960, 540)},
                 {"A4", QSizeF(841.9, 595.3)}};
    int run = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString deck = user(QStringLiteral("page%1.ppt").arg(++run));
        {
            tvtest::FakeOfficeEngine other;
            ASSERT_TRUE(other.start().ok());
            const auto p = other.add();
            ASSERT_TRUE(p.ok());
            ASSERT_TRUE(other.setSlideSize(*p, c.page).ok());
            for (int i = 1; i <= 3; ++i) ASSERT_TRUE(other.addSlide(*p, i).ok());
            ASSERT_TRUE(other.saveAs(*p, deck).ok());
        }
        ASSERT_EQ(files->openFile(deck), FileCommands::Outcome::Done);
        EXPECT_EQ(engine.slideSize(show()).valueOr(QSizeF()), office::kSlideSizeOnScreen);
        EXPECT_TRUE(engine.isSaved(show()).valueOr(false)) << "a show just opened has changes to save";
        EXPECT_TRUE(files->isSavedUnderName());

        office.edit = [&](const QString& path) { writeOnSlide(path, 2, "Edited"); };
        EXPECT_EQ(editor->editSlide(Pane::Show, 2), Outcome::Edited);
        EXPECT_TRUE(boxes.shown().empty()) << "asked: " << qPrintable(boxes.shown().front().title);
        EXPECT_TRUE(textsOf(engine, show(), 2).contains("Edited"));
        EXPECT_EQ(engine.slideSize(show()).valueOr(QSizeF()), office::kSlideSizeOnScreen);
        boxes.clear();
    }
}

}  // namespace
