// Saving the show: Save As to a custom presentation file or a plain presentation file, the
// questions on the way, File > Save, and failures that must leave the user's file whole.
#include "file_fixture.h"

#include "core/errornumbers.h"
#include "document/kvp_file.h"
#include "document/kvp_load.h"
#include "../core/file_size_limit.h"

#include <QFileInfo>
#include <functional>
#include <iostream>
#include <sys/stat.h>

using namespace tv;
using filetest::FileTest;
using Outcome = FileCommands::Outcome;

namespace {

// The custom presentation file read back into a fresh model at admin level.
struct Reopened {
    int result = -99;
    DocumentState state;
    QByteArray presentation;
};

Reopened reopen(const QString& kvp, const QString& scratch, filetest::FileHost& host,
                std::optional<QString> password = std::nullopt) {
    Reopened r;
    allocateModel(r.state);
    if (password) host.typed.push_back(*password);
    r.result = decodePresentation(r.state, kvp, scratch, Pane::Show, true, true, host, host);
    r.presentation = tvtest::readAll(scratch);
    return r;
}

// Makes a folder refuse new files, for root as well (the immutable flag); undone on scope exit.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString& path) : path_(path) {
        ::chmod(QFile::encodeName(path).constData(), 0555);
        immutable_ = std::system(("chattr +i '" + path.toStdString() + "' 2>/dev/null").c_str()) == 0;
    }
    ~ReadOnlyFolder() {
        if (immutable_) (void)std::system(("chattr -i '" + path_.toStdString() + "' 2>/dev/null").c_str());
        ::chmod(QFile::encodeName(path_).constData(), 0755);
    }
    // A file can no longer be made there (false where the machine cannot make it so).
    bool effective() const {
        QFile probe(path_ + "/.probe");
        const bool made = probe.open(QIODevice::WriteOnly);
        if (made) probe.remove();
        return !made;
    }

private:
    QString path_;
    bool immutable_ = false;
};

}  // namespace

TEST_F(FileTest, SaveAsCustomFileKeepsGroupsMarkersAndPasswordsAndTheHeaderStaysPlain) {
    makeShow(4);
    appendGroup(document.show, 2, 3);
    document.show.introCount = 1;
    document.show.endingCount = 4;
    document.presentationHeader.endingCount = 3;  // behind the show's marker, which the file must carry
    document.presentationHeader.startDate = "01012020";
    document.presentationHeader.endDate = "31122099";
    const QString kvp = user("show.kvp");
    boxes.expect("PASSWORD PROTECTION", MsgAnswer::Yes);
    host.passwords.push_back(filetest::NewPassword{"Ann Smith", "secret"});
    dialogs.answer(kvp);

    ASSERT_EQ(files->saveCustomPresentation(), Outcome::Done);
    EXPECT_EQ(files->customFileName(), kvp);
    EXPECT_TRUE(files->isSavedUnderName());
    EXPECT_EQ(settings.paths.presentationFolder, userDir.path() + "/");
    EXPECT_EQ(host.filesWritten, 1);
    // The header in memory keeps its plain texts.
    EXPECT_EQ(trimFixed(document.presentationHeader.name), "Ann Smith");
    EXPECT_EQ(trimFixed(document.presentationHeader.userPassword), "secret");
    // The dialog offered the custom file only: the show has a group.
    ASSERT_EQ(dialogs.asked().size(), 1u);
    EXPECT_EQ(dialogs.asked()[0].filters, QStringList{"KV Presentation (*.kvp)"});

    // A second save of the same run (File > Save) writes the same passwords again.
    ASSERT_TRUE(engine.setSlideName(show(), 1, "Changed").ok());
    ASSERT_EQ(files->save(), Outcome::Done);

    document.access = AccessState{};
    const Reopened back = reopen(kvp, app("temp/back.bmp"), host, QStringLiteral("secret"));
    ASSERT_EQ(back.result, 0);
    EXPECT_EQ(trimFixed(back.state.presentationHeader.name), "Ann Smith");
    EXPECT_EQ(back.state.show.groupCount, 1);
    EXPECT_EQ(back.state.show.groups[1].firstSlide, 2);
    EXPECT_EQ(back.state.show.groups[1].lastSlide, 3);
    EXPECT_EQ(back.state.show.introCount, 1);
    EXPECT_EQ(back.state.show.endingCount, 4);
    EXPECT_EQ(back.state.presentationHeader.startDate, "01012020");
    EXPECT_FALSE(back.state.access.adminAccess);  // the user password gives the user level
    // The embedded presentation is the engine's own save of the show.
    EXPECT_EQ(back.presentation, tvtest::readAll(files->tempBitmapA()));
    const auto opened = engine.open(app("temp/back.bmp"));
    ASSERT_TRUE(opened.ok());
    EXPECT_EQ(engine.slideCount(*opened).valueOr(0), 4);
    EXPECT_EQ(engine.slideName(*opened, 1).valueOr(""), "Changed");
}

TEST_F(FileTest, PlainPresentationNameInAnyLetterCaseSavesAPlainFile) {
    for (const QString name : {"talk.ppt", "LOUD.PPT", "mixed.pPt"}) {
        SCOPED_TRACE(name.toStdString());
        makeShow(2, name + ".src.ppt");
        boxes.expect("PASSWORD PROTECTION", MsgAnswer::No);
        dialogs.answer(user(name));
        ASSERT_EQ(files->saveCustomPresentation(), Outcome::Done);
        // A presentation file the engine opens, not a custom file with a record block.
        const auto opened = engine.open(user(name));
        ASSERT_TRUE(opened.ok());
        EXPECT_EQ(engine.slideCount(*opened).valueOr(0), 2);
        ASSERT_TRUE(engine.close(*opened).ok());
        EXPECT_FALSE(readPresentationHeader(user(name)).has_value());
        EXPECT_EQ(engine.fullName(show()).valueOr(""), QFileInfo(user(name)).absoluteFilePath());
        EXPECT_EQ(files->customFileName(), user(name));
        EXPECT_FALSE(QFile::exists(files->tempBitmapA()));
    }
    // The combined filter was offered: one owner's show without groups or name.
    EXPECT_EQ(dialogs.asked()[0].filters,
              (QStringList{"Powerpoint Presentation (*.ppt)", "Tessavue Presentation (*.kvp)"}));
}

TEST_F(FileTest, NoToOverwriteAsksAgainAsTheSaveNowStands) {
    makeShow(2);
    ASSERT_TRUE(tvtest::writeAll(user("old.kvp"), "old custom"));
    ASSERT_TRUE(tvtest::writeAll(user("old.ppt"), "old plain"));

    // A custom save: No to overwriting asks the password question again.
    boxes.expect("PASSWORD PROTECTION", MsgAnswer::No)
        .expect("FILE EXISTS", MsgAnswer::No)
        .expect("PASSWORD PROTECTION", MsgAnswer::No);
    dialogs.answer(user("old.kvp")).answer("");
    EXPECT_EQ(files->saveCustomPresentation(), Outcome::Cancelled);
    EXPECT_EQ(boxes.shown()[1].text, user("old.kvp") + " already exists.  Do you want to overwrite it?");

    // A plain name turns the next pass into an export: no password question, the plain filter only.
    boxes.clear();
    boxes.expect("PASSWORD PROTECTION", MsgAnswer::No).expect("FILE EXISTS", MsgAnswer::No);
    dialogs.answer(user("old.ppt")).answer("");
    EXPECT_EQ(files->saveCustomPresentation(), Outcome::Cancelled);
    ASSERT_EQ(dialogs.asked().size(), 4u);
    EXPECT_EQ(dialogs.asked()[3].filters, QStringList{"Powerpoint Presentation (*.ppt)"});

    EXPECT_EQ(tvtest::readAll(user("old.kvp")), "old custom");
    EXPECT_EQ(tvtest::readAll(user("old.ppt")), "old plain");
    EXPECT_EQ(host.bankClears, 2);  // the bank lets go of a file that may be overwritten
    EXPECT_EQ(files->customFileName(), "");
}

TEST_F(FileTest, CancelledDialogsSaveNothing) {
    makeShow(2);
    boxes.expect("PASSWORD PROTECTION", MsgAnswer::Cancel);
    EXPECT_EQ(files->saveCustomPresentation(), Outcome::Cancelled);
    boxes.expect("PASSWORD PROTECTION", MsgAnswer::Yes);
    host.passwords.push_back(std::nullopt);
    EXPECT_EQ(files->saveCustomPresentation(), Outcome::Cancelled);
    EXPECT_FALSE(document.access.dialogCancelled);
    // No to protection, then a cancelled dialog: the header's texts stay emptied.
    document.presentationHeader.name = "Somebody";
    boxes.expect("PASSWORD PROTECTION", MsgAnswer::No);
    dialogs.answer("");
    EXPECT_EQ(files->saveCustomPresentation(), Outcome::Cancelled);
    EXPECT_EQ(trimFixed(document.presentationHeader.name), "");
    EXPECT_EQ(QDir(userDir.path()).entryList({"*.kvp", "*.ppt"}), QStringList{"deck.ppt"});
    EXPECT_EQ(engine.calls("saveAs"), 0);
}

TEST_F(FileTest, FailingSavesLeaveThePreviousFileWholeAndTheShowAsItWas) {
    struct Case {
        const char* what;
        std::function<std::shared_ptr<void>(FileTest&)> arrange;  // held while the save runs
        bool lost;
    };
    const std::vector<Case> cases = {
        {"a full disk",
         [](FileTest& t) -> std::shared_ptr<void> {
             // Room for the engine's working copy, not for the custom file that embeds it.
             const qint64 working = QFileInfo(t.files->tempBitmapA()).size();
             return std::make_shared<tvtest::FileSizeLimit>(rlim_t(working + 64));
         },
         false},
        {"a read-only folder",
         [](FileTest& t) -> std::shared_ptr<void> {
             auto ro = std::make_shared<ReadOnlyFolder>(t.userDir.path() + "/out");
             if (!ro->effective()) return nullptr;
             return ro;
         },
         false},
        {"the engine killed during the save",
         [](FileTest& t) -> std::shared_ptr<void> {
             t.engine.loseEngineOn("saveAs");
             return std::make_shared<int>(0);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh application folder, held as the program holds its own.
        scratch.release();
        appDir.remove();
        ASSERT_TRUE(QDir().mkpath(app("temp")));
        ASSERT_TRUE(scratch.take());
        if (!engine.isAlive()) {
            ASSERT_TRUE(engine.start().ok());
        }
        makeShow(3);
        appendGroup(document.show, 1, 2);
        QDir(user("out")).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(user("out")));
        const QString kvp = user("out/show.kvp");
        // The user's earlier save.
        boxes.expect("PASSWORD PROTECTION", MsgAnswer::No);
        dialogs.answer(kvp);
        ASSERT_EQ(files->saveCustomPresentation(), Outcome::Done);
        const QByteArray before = tvtest::readAll(kvp);
        ASSERT_FALSE(before.isEmpty());
        ASSERT_EQ(host.writtenOver, QStringList{kvp});
        host.writtenOver.clear();
        ASSERT_TRUE(engine.addSlide(show(), 4).ok());  // a change since
        const DocumentState documentBefore = document;

        const std::shared_ptr<void> held = c.arrange(*this);
        if (!held) {
            std::cout << "[ SKIPPED  ] " << c.what << ": this machine cannot make a folder read-only\n";
            continue;
        }
        // Save As over it, with protection this time.
        boxes.clear();
        boxes.expect("PASSWORD PROTECTION", MsgAnswer::Yes).expect("FILE EXISTS", MsgAnswer::Yes);
        if (!c.lost) boxes.expect("", MsgAnswer::Ok);  // the report
        host.passwords.push_back(filetest::NewPassword{"Ann", "pw"});
        dialogs.answer(kvp);
        const Outcome outcome = files->saveCustomPresentation();
        EXPECT_EQ(outcome, c.lost ? Outcome::EngineLost : Outcome::Failed);
        if (c.lost) {
            // No disk matter: no report of its own, the rebuild's one question says it.
            EXPECT_EQ(boxes.shown().size(), 2u);
            EXPECT_EQ(host.lostSaves, 1);
        } else {
            ASSERT_EQ(boxes.shown().size(), 3u);
            EXPECT_TRUE(boxes.shown().back().title.startsWith("ERROR: "));
            EXPECT_TRUE(boxes.shown().back().text.startsWith("Failed to save your presentation to disk"));
            EXPECT_FALSE(boxes.shown().back().text.contains("not enough disk space available"));
        }
        EXPECT_EQ(tvtest::readAll(kvp), before);
        EXPECT_EQ(document, documentBefore);  // records, groups, header and passwords as they were
        EXPECT_EQ(files->customFileName(), kvp);
        EXPECT_TRUE(host.writtenOver.isEmpty()) << "a bank showing the file would follow a save that never was";
        EXPECT_EQ(host.rebuildCalls, c.lost ? 1 : 0);
        EXPECT_FALSE(host.busy);
        EXPECT_TRUE(host.controls);
        if (!c.lost) {
            EXPECT_FALSE(files->isSavedUnderName());  // still counts as unsaved
        }
        host.rebuildCalls = host.lostSaves = 0;
        boxes.clear();
    }
}

TEST_F(FileTest, QuickSaveOfACustomFileReportsItsFailure) {
    makeShow(2);
    const QString kvp = user("show.kvp");
    boxes.expect("PASSWORD PROTECTION", MsgAnswer::No);
    dialogs.answer(kvp);
    ASSERT_EQ(files->saveCustomPresentation(), Outcome::Done);
    const QByteArray before = tvtest::readAll(kvp);
    appendGroup(document.show, 1, 2);
    ASSERT_TRUE(engine.addSlide(show(), 3).ok());
    boxes.expect("", MsgAnswer::Ok);
    {
        tvtest::FileSizeLimit limit(rlim_t(QFileInfo(files->tempBitmapA()).size() + 600));
        EXPECT_EQ(files->save(), Outcome::Failed);
    }
    EXPECT_TRUE(boxes.shown().back().text.startsWith("Failed to save your presentation to disk"));
    EXPECT_EQ(tvtest::readAll(kvp), before);
    EXPECT_EQ(host.writtenOver, QStringList{kvp});
    // Once the disk has room, File > Save writes the groups made since, and says it wrote over the file.
    ASSERT_EQ(files->save(), Outcome::Done);
    EXPECT_EQ(host.writtenOver, (QStringList{kvp, kvp}));
    filetest::FileHost reader;
    const Reopened back = reopen(kvp, app("temp/back.bmp"), reader);
    EXPECT_EQ(back.result, 0);
    EXPECT_EQ(back.state.show.groupCount, 1);
}

// Whatever ranges the show holds, neither Save As nor File > Save writes a marker or a group past
// its slides: the file written always opens again, with the ranges that fit.
TEST_F(FileTest, SavesWriteOnlyRangesWithinTheShowsSlides) {
    enum class Road { SaveAs, Save };
    for (const Road road : {Road::SaveAs, Road::Save}) {
        SCOPED_TRACE(road == Road::SaveAs ? "Save As" : "File > Save");
        makeShow(4);
        const QString kvp = user(road == Road::SaveAs ? "as.kvp" : "quick.kvp");
        if (road == Road::Save) {
            // A file of its own first, then the ranges, then File > Save writes it again.
            boxes.expect("PASSWORD PROTECTION", MsgAnswer::No);
            dialogs.answer(kvp);
            ASSERT_EQ(files->saveCustomPresentation(), Outcome::Done);
        }
        appendGroup(document.show, 5, 6);
        appendGroup(document.show, 2, 3);
        appendGroup(document.show, 4, 7);
        document.show.introCount = 5;
        document.show.endingCount = 6;
        ASSERT_TRUE(engine.setSlideName(show(), 1, "Changed").ok());  // something to save
        if (road == Road::SaveAs) {
            boxes.expect("PASSWORD PROTECTION", MsgAnswer::No);
            dialogs.answer(kvp);
            ASSERT_EQ(files->saveCustomPresentation(), Outcome::Done);
        } else {
            ASSERT_EQ(files->save(), Outcome::Done);
        }
        EXPECT_TRUE(boxes.allAnswered());
        QString why;
        const std::optional<RecordBlock> written = parseRecordBlock(tvtest::readAll(kvp), &why);
        ASSERT_TRUE(written.has_value()) << why.toStdString();
        EXPECT_EQ(written->header.slideCount, 4);
        EXPECT_EQ(written->header.introCount, 4);
        EXPECT_EQ(written->header.endingCount, 0);
        ASSERT_EQ(written->header.groupCount, 2);
        EXPECT_EQ(written->groups[1].firstSlide, 2);
        EXPECT_EQ(written->groups[1].lastSlide, 3);
        EXPECT_EQ(written->groups[2].firstSlide, 4);
        EXPECT_EQ(written->groups[2].lastSlide, 4);
        // And the program opens it again.
        EXPECT_EQ(files->openFile(kvp), Outcome::Done);
        EXPECT_EQ(document.show.pane.count, 4);
        EXPECT_EQ(document.show.groupCount, 2);
    }
}

TEST_F(FileTest, QuickSaveOfAPlainFileThatNoLongerFitsGoesToSaveAs) {
    struct Case {
        const char* what;
        std::function<void(DocumentState&)> change;
        const char* sentence;
    };
    const std::vector<Case> cases = {
        {"groups", [](DocumentState& s) { appendGroup(s.show, 1, 2); }, "contains groups"},
        {"a locked slide", [](DocumentState& s) { s.show.slides[1].slideFlag = "0"; }, "has security settings"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        makeShow(2);
        boxes.expect("PASSWORD PROTECTION", MsgAnswer::No);
        dialogs.answer(user("talk.ppt"));
        ASSERT_EQ(files->saveCustomPresentation(), Outcome::Done);
        // Unchanged and of one owner: saved in place, no question.
        ASSERT_TRUE(engine.setSlideName(show(), 1, "Renamed").ok());
        ASSERT_EQ(files->save(), Outcome::Done);
        EXPECT_TRUE(engine.isSaved(show()).valueOr(false));
        c.change(document);
        boxes.clear();
        boxes.expect("FILE CHANGE", MsgAnswer::Ok).expect("", MsgAnswer::Cancel);
        EXPECT_EQ(files->save(), Outcome::Cancelled);
        EXPECT_TRUE(boxes.shown()[0].text.contains(c.sentence));
        boxes.clear();
        QFile::remove(user("talk.ppt"));
    }
}

TEST_F(FileTest, ExportAnsweredNoDoesNothingAndAFailedExportKeepsTheRememberedName) {
    makeShow(2);
    boxes.expect("EXPORT TO PPT", MsgAnswer::No);
    EXPECT_EQ(files->exportPresentation(), Outcome::Cancelled);

    boxes.expect("PASSWORD PROTECTION", MsgAnswer::No);
    dialogs.answer(user("show.kvp"));
    ASSERT_EQ(files->saveCustomPresentation(), Outcome::Done);

    boxes.expect("EXPORT TO PPT", MsgAnswer::Yes).expect("", MsgAnswer::Ok);
    dialogs.answer(user("export.ppt"));
    engine.failNext("saveAs");
    EXPECT_EQ(files->exportPresentation(), Outcome::Failed);
    EXPECT_EQ(files->customFileName(), user("show.kvp"));
    EXPECT_FALSE(QFile::exists(user("export.ppt")));
    EXPECT_EQ(dialogs.asked().back().filters, QStringList{"Powerpoint Presentation (*.ppt)"});
}

TEST_F(FileTest, LinkedMediaOfOneNameFromTwoFoldersAreCopiedApart) {
    makeShow(2);
    ASSERT_TRUE(QDir().mkpath(user("a")) && QDir().mkpath(user("b")) && QDir().mkpath(user("out")));
    ASSERT_TRUE(tvtest::writeAll(user("a/clip.avi"), QByteArray(1536, 'a')));
    ASSERT_TRUE(tvtest::writeAll(user("b/clip.avi"), QByteArray(1024, 'b')));
    const auto m1 = engine.addMediaLink(show(), 1, user("a/clip.avi"), QRectF(0, 0, 50, 50));
    const auto m2 = engine.addMediaLink(show(), 2, user("b/clip.avi"), QRectF(0, 0, 50, 50));
    ASSERT_TRUE(m1.ok() && m2.ok());

    boxes.expect("PASSWORD PROTECTION", MsgAnswer::No).expect("LINKED MEDIA FOUND IN PRESENTATION", MsgAnswer::Yes);
    dialogs.answer(user("out/show.kvp"));
    ASSERT_EQ(files->saveCustomPresentation(), Outcome::Done);
    EXPECT_TRUE(boxes.shown()[1].text.startsWith("This presentation contains approx 2K of linked media"));
    const QString first = engine.shape(show(), 1, *m1).valueOr({}).mediaSource;
    const QString second = engine.shape(show(), 2, *m2).valueOr({}).mediaSource;
    EXPECT_NE(first, second);
    EXPECT_EQ(tvtest::readAll(first), QByteArray(1536, 'a'));
    EXPECT_EQ(tvtest::readAll(second), QByteArray(1024, 'b'));
    EXPECT_EQ(QFileInfo(first).absolutePath(), QFileInfo(user("out")).absoluteFilePath());
    EXPECT_EQ(QFileInfo(second).absolutePath(), QFileInfo(user("out")).absoluteFilePath());

    // Saved again into the same folder: the copies are reused, nothing new is made.
    boxes.expect("PASSWORD PROTECTION", MsgAnswer::No)
        .expect("FILE EXISTS", MsgAnswer::Yes)
        .expect("LINKED MEDIA FOUND IN PRESENTATION", MsgAnswer::Yes);
    dialogs.answer(user("out/show.kvp"));
    ASSERT_EQ(files->saveCustomPresentation(), Outcome::Done);
    EXPECT_EQ(QDir(user("out")).entryList({"*.avi"}).size(), 2);
}

// After a document was added to the library from another folder, a save that copies its media
// also copies the file of the same name found there into the document kind's folder beside the
// saved file, and the link goes to that copy; media not found there are copied as ever.
TEST_F(FileTest, MediaFoundInTheFolderADocumentWasAddedFromAreCopiedIntoItsKindsFolder) {
    makeShow(2);
    ASSERT_TRUE(QDir().mkpath(user("here")) && QDir().mkpath(user("source")) && QDir().mkpath(user("out")));
    ASSERT_TRUE(tvtest::writeAll(user("here/clip.avi"), QByteArray(1000, 'h')));
    ASSERT_TRUE(tvtest::writeAll(user("source/clip.avi"), QByteArray(900, 's')));
    ASSERT_TRUE(tvtest::writeAll(user("here/other.wav"), QByteArray(700, 'o')));
    const auto m1 = engine.addMediaLink(show(), 1, user("here/clip.avi"), QRectF(0, 0, 50, 50));
    const auto m2 = engine.addMediaLink(show(), 2, user("here/other.wav"), QRectF(0, 0, 50, 50));
    ASSERT_TRUE(m1.ok() && m2.ok());
    files->fileAddedFrom(user("library/Report.doc"), user("source"), "doc");

    boxes.expect("PASSWORD PROTECTION", MsgAnswer::No).expect("LINKED MEDIA FOUND IN PRESENTATION", MsgAnswer::Yes);
    dialogs.answer(user("out/show.kvp"));
    ASSERT_EQ(files->saveCustomPresentation(), Outcome::Done);
    const QString first = engine.shape(show(), 1, *m1).valueOr({}).mediaSource;
    const QString second = engine.shape(show(), 2, *m2).valueOr({}).mediaSource;
    EXPECT_EQ(QFileInfo(first).absoluteFilePath(), QFileInfo(user("out/doc/clip.avi")).absoluteFilePath());
    EXPECT_EQ(tvtest::readAll(first), QByteArray(900, 's'));
    EXPECT_FALSE(QFileInfo::exists(user("out/clip.avi")));  // the linked file itself is not copied as well
    EXPECT_EQ(QFileInfo(second).absoluteFilePath(), QFileInfo(user("out/other.wav")).absoluteFilePath());
    EXPECT_EQ(tvtest::readAll(second), QByteArray(700, 'o'));

    // A presentation added after it ends that: its own media are the bank's matter.
    files->fileAddedFrom(user("library/Deck.ppt"), user("source"), "ppt");
    ASSERT_TRUE(QDir().mkpath(user("out2")));
    boxes.expect("PASSWORD PROTECTION", MsgAnswer::No).expect("LINKED MEDIA FOUND IN PRESENTATION", MsgAnswer::Yes);
    dialogs.answer(user("out2/show.kvp"));
    ASSERT_EQ(files->saveCustomPresentation(), Outcome::Done);
    const QString again = engine.shape(show(), 1, *m1).valueOr({}).mediaSource;
    EXPECT_EQ(QFileInfo(again).absoluteFilePath(), QFileInfo(user("out2/clip.avi")).absoluteFilePath());
    EXPECT_FALSE(QFileInfo::exists(user("out2/ppt")));

    // The kind's folder cannot be made (a file has its name): the media are copied as ever.
    files->fileAddedFrom(user("library/Report.doc"), user("source"), "doc");
    ASSERT_TRUE(QDir().mkpath(user("out3")));
    ASSERT_TRUE(tvtest::writeAll(user("out3/doc"), "in the way"));
    boxes.expect("PASSWORD PROTECTION", MsgAnswer::No).expect("LINKED MEDIA FOUND IN PRESENTATION", MsgAnswer::Yes);
    dialogs.answer(user("out3/show.kvp"));
    ASSERT_EQ(files->saveCustomPresentation(), Outcome::Done);
    const QString blocked = engine.shape(show(), 1, *m1).valueOr({}).mediaSource;
    EXPECT_EQ(QFileInfo(blocked).absoluteFilePath(), QFileInfo(user("out3/clip.avi")).absoluteFilePath());
    EXPECT_EQ(tvtest::readAll(user("out3/doc")), "in the way");
}

TEST_F(FileTest, MediaCopyIsCancellable) {
    makeShow(1);
    ASSERT_TRUE(tvtest::writeAll(user("clip.avi"), QByteArray(100, 'x')));
    ASSERT_TRUE(engine.addMediaLink(show(), 1, user("clip.avi"), QRectF(0, 0, 5, 5)).ok());
    boxes.expect("PASSWORD PROTECTION", MsgAnswer::No).expect("LINKED MEDIA FOUND IN PRESENTATION", MsgAnswer::Cancel);
    dialogs.answer(user("show.kvp"));
    EXPECT_EQ(files->saveCustomPresentation(), Outcome::Cancelled);
    EXPECT_FALSE(QFile::exists(user("show.kvp")));

    host.cancelOn = "Scanning";
    boxes.expect("PASSWORD PROTECTION", MsgAnswer::No).expect("CANCELLED", MsgAnswer::Ok);
    dialogs.answer(user("show.kvp"));
    EXPECT_EQ(files->saveCustomPresentation(), Outcome::Cancelled);
    EXPECT_EQ(boxes.shown().back().text, "Save cancelled");
    EXPECT_FALSE(QFile::exists(user("show.kvp")));
}

TEST_F(FileTest, CloseOfferKeepsTheWindowWhenTheSaveDoesNotHappen) {
    makeShow(2);
    ASSERT_FALSE(engine.isSaved(show()).valueOr(true));
    // No: the program may close without saving.
    boxes.expect("Save Current Presentation", MsgAnswer::No);
    EXPECT_TRUE(files->offerSaveBeforeClose());
    // Yes and a cancelled dialog, or Yes and a failed save: the window stays.
    boxes.expect("Save Current Presentation", MsgAnswer::Yes).expect("PASSWORD PROTECTION", MsgAnswer::No);
    dialogs.answer("");
    EXPECT_FALSE(files->offerSaveBeforeClose());
    boxes.expect("Save Current Presentation", MsgAnswer::Yes)
        .expect("PASSWORD PROTECTION", MsgAnswer::No)
        .expect("", MsgAnswer::Ok);
    dialogs.answer(user("show.kvp"));
    engine.failNext("saveAs");
    EXPECT_FALSE(files->offerSaveBeforeClose());
    // Yes and a good save: close.
    boxes.expect("Save Current Presentation", MsgAnswer::Yes).expect("PASSWORD PROTECTION", MsgAnswer::No);
    dialogs.answer(user("show.kvp"));
    EXPECT_TRUE(files->offerSaveBeforeClose());
    EXPECT_TRUE(files->isSavedUnderName());
    // Saved: nothing is asked.
    EXPECT_TRUE(files->offerSaveBeforeClose());
    EXPECT_TRUE(files->saveShowForUse());
}

// The save question of a show that has a custom file of its own (at Exit, Open and New): Yes
// offers that file in its folder, not a new name beside it; a show without one is offered
// "Presentation title" in the remembered folder.
TEST_F(FileTest, TheSaveOfferOffersTheShowsOwnFile) {
    struct Case {
        const char* title;
        std::function<bool(FileCommands&)> offer;
    };
    const std::vector<Case> cases = {
        {"Save Current Presentation", [](FileCommands& f) { return f.offerSaveBeforeClose(); }},
        {"UNSAVED CHANGES", [](FileCommands& f) { return f.offerSaveBeforeOpen(); }},
        {"UNSAVED CHANGES", [](FileCommands& f) { return f.offerSaveBeforeNew(); }},
    };
    const QString elsewhere = user("elsewhere");
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        files->showEmptied();  // no file is remembered from the case before
        makeShow(3);
        settings.paths.presentationFolder = elsewhere;
        boxes.expect(c.title, MsgAnswer::Yes).expect("PASSWORD PROTECTION", MsgAnswer::No);
        dialogs.answer(user("talk.kvp"));
        ASSERT_TRUE(c.offer(*files));
        EXPECT_EQ(dialogs.asked().back().fileTitle, "Presentation title");
        EXPECT_EQ(dialogs.asked().back().folder, elsewhere);

        appendGroup(document.show, 1, 2);
        files->showGroupsChanged();
        settings.paths.presentationFolder = elsewhere;
        boxes.clear();
        boxes.expect(c.title, MsgAnswer::Yes)
            .expect("PASSWORD PROTECTION", MsgAnswer::No)
            .expect("FILE EXISTS", MsgAnswer::Yes);
        dialogs.answer(user("talk.kvp"));
        ASSERT_TRUE(c.offer(*files));
        EXPECT_EQ(dialogs.asked().back().fileTitle, "talk.kvp");
        EXPECT_EQ(QDir::cleanPath(dialogs.asked().back().folder), userDir.path());
        EXPECT_EQ(readPresentationHeader(user("talk.kvp"))->header.groupCount, 1);
        boxes.clear();
        QFile::remove(user("talk.kvp"));
    }
}

// Yes to the save question of a show from a plain file that can no longer hold it: not saved in
// place (the plain file would lose the groups or the owners' settings) but "FILE CHANGE" and the
// save dialog, as File > Save does.
TEST_F(FileTest, TheSaveOfferOfAPlainFileThatNoLongerFitsGoesToTheSaveDialog) {
    struct Case {
        const char* what;
        std::function<void(DocumentState&)> change;
        int groups;
    };
    const std::vector<Case> cases = {
        {"groups", [](DocumentState& s) { appendGroup(s.show, 1, 2); }, 1},
        {"a locked slide", [](DocumentState& s) { s.show.slides[1].slideFlag = "0"; }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        files->showEmptied();
        makeShow(2);
        boxes.expect("PASSWORD PROTECTION", MsgAnswer::No);
        dialogs.answer(user("talk.ppt"));
        ASSERT_EQ(files->saveCustomPresentation(), Outcome::Done);
        const QByteArray plain = tvtest::readAll(user("talk.ppt"));
        c.change(document);
        files->showGroupsChanged();
        boxes.clear();
        boxes.expect("Save Current Presentation", MsgAnswer::Yes)
            .expect("FILE CHANGE", MsgAnswer::Ok)
            .expect("PASSWORD PROTECTION", MsgAnswer::No);
        dialogs.answer(user("talk.kvp"));
        EXPECT_TRUE(files->offerSaveBeforeClose());
        EXPECT_TRUE(boxes.allAnswered());
        EXPECT_EQ(readPresentationHeader(user("talk.kvp"))->header.groupCount, c.groups);
        EXPECT_EQ(tvtest::readAll(user("talk.ppt")), plain) << "the plain file was written";
        boxes.clear();
        QFile::remove(user("talk.ppt"));
        QFile::remove(user("talk.kvp"));
    }
}
