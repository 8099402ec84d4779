// Opening a saved show and starting a new one: the file is checked before the show is let go,
// and whatever stops an open leaves a show that works.
#include "file_fixture.h"

#include "document/kvp_file.h"
#include "document/lifetime.h"
#include "document/saverules.h"

#include <QFileInfo>
#include <QUrl>

using namespace tv;
using filetest::FileTest;
using Outcome = FileCommands::Outcome;

namespace {

class OpenTest : public FileTest {
protected:
    // A custom presentation file of `count` slides from its own deck, with a group (2..3), an
    // intro slide, an ending marker on the last slide, the given passwords and lifetime (a show
    // of fewer than three slides has no group).
    QString writeCustomFile(const QString& name, int count, const QString& user, const QString& admin,
                            const QString& start = {}, const QString& end = {}, bool removeWhenExpired = false) {
        const QString deck = this->user(name + ".src.ppt");
        banktest::writeDeck(deck, count, 200);
        DocumentState s;
        allocateModel(s);
        ensureSlideCapacity(s.show, count);
        s.show.pane.count = count;
        for (int i = 1; i <= count; ++i) {
            SlideRecord& r = s.show.slides[std::size_t(i)];
            r.ownerName = r.ownerUserPassword = r.ownerAdminPassword = r.ownerText = kBlank;
            r.slideFlag = "1";
        }
        if (count >= 3) appendGroup(s.show, 2, 3);
        s.presentationHeader.name = user.isEmpty() ? QString() : QStringLiteral("Ann");
        s.presentationHeader.userPassword = user;
        s.presentationHeader.adminPassword = admin;
        s.presentationHeader.startDate = start;
        s.presentationHeader.endDate = end;
        s.presentationHeader.removeWhenExpired = removeWhenExpired;
        s.presentationHeader.introCount = 1;
        s.presentationHeader.endingCount = count;
        const QString kvp = this->user(name);
        EXPECT_EQ(encodePresentation(s, deck, kvp), 0);
        return kvp;
    }

    // The show the user has now: two slides, saved nowhere, a group and a protected header.
    void makeCurrentShow() {
        makeShow(2, "current.ppt");
        appendGroup(document.show, 1, 2);
        document.show.introCount = 1;
        document.presentationHeader.name = "Current";
        document.presentationHeader.userPassword = "cur";
        document.presentationHeader.adminPassword = "NaDa";
    }

    int openCount() { return int(engine.presentations().size()); }
};

}  // namespace

TEST_F(OpenTest, CustomFileOpensAtTheLevelOfTheTypedPassword) {
    const QString kvp = writeCustomFile("show.kvp", 4, "usr", "adm", "01012004", "31122004");
    files->setToday([] { return QDate(2004, 12, 31); });  // the last day of the lifetime
    struct Case { const char* typed; bool admin; const char* flag; };
    const Case cases[] = {{"usr", false, "0"}, {"adm", true, "1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        makeCurrentShow();
        document.access = AccessState{};
        const office::PresentationId old = show();
        boxes.expect("UNSAVED CHANGES", MsgAnswer::No);
        if (c.admin) boxes.expect("ADMIN ACCESS", MsgAnswer::Ok);
        dialogs.answer(kvp);
        host.typed.push_back(QString(c.typed));

        ASSERT_EQ(files->openCustomPresentation(), Outcome::Done);
        EXPECT_EQ(dialogs.asked().back().title, "Open Custom Presentation");
        EXPECT_NE(show(), old);
        EXPECT_EQ(openCount(), 1);  // the old show is closed; nothing else is open
        EXPECT_EQ(engine.slideCount(show()).valueOr(0), 4);
        const PaneModel& s = document.show;
        ASSERT_EQ(s.pane.count, 4);
        EXPECT_EQ(s.groupCount, 1);
        EXPECT_EQ(s.groups[1].firstSlide, 2);
        EXPECT_EQ(s.groups[1].lastSlide, 3);
        EXPECT_EQ(s.introCount, 1);
        EXPECT_EQ(s.endingCount, 4);
        EXPECT_EQ(document.access.adminAccess, c.admin);
        for (int i = 1; i <= 4; ++i) {
            const SlideRecord& r = s.slides[std::size_t(i)];
            EXPECT_EQ(r.slideFlag, c.flag);
            EXPECT_EQ(r.sourcePath, kvp);  // a rebuild takes the slide from the file it came from
            EXPECT_EQ(r.slideIndex, i);
            EXPECT_TRUE(QFileInfo::exists(r.thumbnailPath));
            EXPECT_FALSE(session->thumbnails()[std::size_t(i)].isNull());
        }
        EXPECT_EQ(trimFixed(document.presentationHeader.name), "Ann");  // plain in memory
        EXPECT_EQ(files->customFileName(), kvp);
        EXPECT_EQ(settings.paths.presentationFolder, userDir.path() + "/");
        // Opened again in the same run, the remembered password asks nothing.
        const AccessState remembered = document.access;
        makeShow(1, "other.ppt");
        document.access = remembered;
        ASSERT_EQ(files->openFile(kvp), Outcome::Done);
        EXPECT_EQ(document.access.adminAccess, c.admin);
    }
}

TEST_F(OpenTest, RefusedFilesLeaveTheShowAsItWas) {
    const QString protectedKvp = writeCustomFile("p.kvp", 3, "usr", "adm");
    const QString expiredKvp = writeCustomFile("e.kvp", 3, "usr", "adm", "01012004", "31122004");
    const QString garbage = user("bad.kvp");
    ASSERT_TRUE(tvtest::writeAll(garbage, QByteArray(2000, 'x')));
    files->setToday([] { return QDate(2005, 1, 1); });
    struct Case {
        const char* what;
        QString path;
        std::optional<QString> typed;
        const char* title;
        bool remembered;  // the password given is kept for the next file of its owner
    };
    const Case cases[] = {
        {"password cancelled", protectedKvp, std::nullopt, "CANCELLED", false},
        {"expired for the user level", expiredKvp, QString("usr"), "PRESENTATION EXPIRED", true},
        {"not a custom presentation", garbage, std::nullopt, "INVALID PRESENTATION", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        makeCurrentShow();
        document.access.currentPassword = "cur";
        document.access.passwordOwnerName = "Current";
        DocumentState expected = document;
        if (c.remembered) {
            expected.access.currentPassword = *c.typed;
            expected.access.passwordOwnerName = "Ann";
        }
        const office::PresentationId old = show();
        boxes.clear();
        boxes.expect(c.title, MsgAnswer::Ok);
        if (c.path != garbage) host.typed.push_back(c.typed);
        EXPECT_EQ(files->openFile(c.path), Outcome::Cancelled);
        EXPECT_EQ(boxes.shown().back().title, c.title);
        EXPECT_EQ(document, expected);
        EXPECT_EQ(show(), old);
        EXPECT_EQ(engine.slideCount(show()).valueOr(-1), 2);
        EXPECT_EQ(files->customFileName(), "");
        EXPECT_FALSE(host.busy);
    }
    // The user password given for the expired file opens the next file of its owner without a
    // question (Enter Password would fail the test), at the user level.
    boxes.clear();
    host.typed.push_back(QString("usr"));
    boxes.expect("PRESENTATION EXPIRED", MsgAnswer::Ok);
    EXPECT_EQ(files->openFile(expiredKvp), Outcome::Cancelled);
    EXPECT_EQ(files->openFile(protectedKvp), Outcome::Done);
    EXPECT_FALSE(document.access.adminAccess);
    EXPECT_EQ(files->customFileName(), protectedKvp);
    // The admin level is never refused for expiry.
    document.access.currentPassword.clear();
    boxes.clear();
    boxes.expect("ADMIN ACCESS", MsgAnswer::Ok);
    host.typed.push_back(QString("adm"));
    EXPECT_EQ(files->openFile(expiredKvp), Outcome::Done);
    // A cancelled dialog changes nothing.
    dialogs.answer("");
    boxes.expect("UNSAVED CHANGES", MsgAnswer::No);
    ASSERT_TRUE(engine.addSlide(show(), 1).ok());
    EXPECT_EQ(files->openCustomPresentation(), Outcome::Cancelled);
    EXPECT_EQ(files->customFileName(), expiredKvp);
}

// An unprotected file whose lifetime has ended opens; what is saved from it is never a file the
// library hides or deletes without the user being told. A plain presentation file holds no dates,
// so a show saved as one (Save As under a ".ppt" name, or Export PPT) has none afterwards, and a
// custom file saved from it later is shown in the library.
TEST_F(OpenTest, AShowSavedAsAPlainFileLosesTheLifetimeOfTheExpiredFileItCameFrom) {
    const QString expired = writeCustomFile("old.kvp", 2, "", "", "01012004", "31122004", true);
    files->setToday([] { return QDate(2005, 1, 1); });
    const struct {
        const char* road;
        std::function<Outcome()> save;
        std::vector<const char*> boxes;
    } roads[] = {
        {"Save As a .ppt name", [&] { return files->saveCustomPresentation(); }, {"PASSWORD PROTECTION"}},
        {"Export PPT", [&] { return files->exportPresentation(); }, {"EXPORT TO PPT"}},
    };
    for (const auto& r : roads) {
        SCOPED_TRACE(r.road);
        makeShow(1, "current.ppt");
        ASSERT_EQ(files->openFile(expired), Outcome::Done);
        ASSERT_EQ(document.presentationHeader.endDate, "31122004");
        boxes.clear();
        for (const char* title : r.boxes) boxes.expect(title, title == QString("EXPORT TO PPT") ? MsgAnswer::Yes : MsgAnswer::No);
        const QString plain = user(QStringLiteral("plain-%1.ppt").arg(int(&r - roads)));
        dialogs.answer(plain);
        ASSERT_EQ(r.save(), Outcome::Done);
        EXPECT_TRUE(document.presentationHeader.startDate.isEmpty());
        EXPECT_TRUE(document.presentationHeader.endDate.isEmpty());
        EXPECT_FALSE(document.presentationHeader.removeWhenExpired);

        // Saved again as a custom file without a password: no question about a lifetime, and
        // the file is one the library lists.
        const QString again = user(QStringLiteral("again-%1.kvp").arg(int(&r - roads)));
        boxes.expect("PASSWORD PROTECTION", MsgAnswer::No);
        dialogs.answer(again);
        ASSERT_EQ(files->saveCustomPresentation(), Outcome::Done);
        EXPECT_TRUE(boxes.allAnswered());
        const auto written = readPresentationHeader(again);
        ASSERT_TRUE(written.has_value());
        EXPECT_EQ(judgeLifetime(written->header.startDate, written->header.endDate, QDate(2005, 1, 1)),
                  LifetimeVerdict::Inside);
        EXPECT_FALSE(written->header.removeWhenExpired);
    }
}

// Saved as a custom file straight away, the expired show asks first, naming its dates and what
// the library does with such a file: Cancel writes nothing, No writes it as it is, Yes without
// the dates.
TEST_F(OpenTest, ACustomSaveOfAShowWhoseLifetimeEndedAsksFirst) {
    files->setToday([] { return QDate(2005, 1, 1); });
    const struct {
        MsgAnswer answer;
        bool removeWhenExpired;
        Outcome outcome;
        bool datesKept;
        const char* fate;
    } cases[] = {
        {MsgAnswer::Cancel, true, Outcome::Cancelled, false, "deletes the saved file"},
        {MsgAnswer::No, true, Outcome::Done, true, "deletes the saved file"},
        {MsgAnswer::No, false, Outcome::Done, true, "hides the saved file"},
        {MsgAnswer::Yes, true, Outcome::Done, false, "deletes the saved file"},
    };
    for (const auto& c : cases) {
        const int k = int(&c - cases);
        SCOPED_TRACE(k);
        const QString expired =
            writeCustomFile(QStringLiteral("old%1.kvp").arg(k), 2, "", "", "01012004", "31122004", c.removeWhenExpired);
        makeShow(1, "current.ppt");
        ASSERT_EQ(files->openFile(expired), Outcome::Done);
        const QString target = user(QStringLiteral("new%1.kvp").arg(k));
        boxes.clear();
        boxes.expect("PASSWORD PROTECTION", MsgAnswer::No).expect("PRESENTATION EXPIRED", c.answer);
        dialogs.answer(target);
        EXPECT_EQ(files->saveCustomPresentation(), c.outcome);
        ASSERT_EQ(boxes.shown().size(), 2u);
        const QString text = boxes.shown()[1].text;
        EXPECT_TRUE(text.contains("from 1 January 2004 to 31 December 2004")) << text.toStdString();
        EXPECT_TRUE(text.contains(c.fate)) << text.toStdString();
        EXPECT_EQ(boxes.shown()[1].buttons, MsgButtons::YesNoCancel);
        const auto written = readPresentationHeader(target);
        ASSERT_EQ(written.has_value(), c.outcome == Outcome::Done);
        if (written) {
            EXPECT_EQ(written->header.endDate == "31122004", c.datesKept);
        }
    }
}

// The header's slide count and the slides its presentation really holds disagree. Markers and
// groups are checked against the slides there are: beyond them the file is refused as damaged
// (as ranges beyond its own count are) and the old show stays; within them it opens with the
// presentation's slides, and a save of it opens again as it was.
TEST_F(OpenTest, AHeaderThatDisagreesWithItsPresentationOpensOnlyWithRangesWithinTheRealSlides) {
    struct Case {
        const char* what;
        int headerSlides;
        int intro, ending;
        std::vector<std::pair<int, int>> groups;
        bool opens;
    };
    // Each presentation holds four slides.
    const Case cases[] = {
        {"six said, intro 5 and a group over 5 and 6", 6, 5, 0, {{5, 6}}, false},
        {"six said, ending on 6", 6, 0, 6, {}, false},
        {"six said, ending on 5", 6, 1, 5, {{2, 3}}, false},
        {"six said, a group over 3 to 5", 6, 0, 0, {{2, 2}, {3, 5}}, false},
        {"six said, all within four", 6, 1, 4, {{2, 3}}, true},
        {"six said, an emptied group", 6, 0, 0, {{0, 6}, {2, 3}}, true},
        {"two said, the other slides unrecorded", 2, 1, 2, {{1, 2}}, true},
    };
    const QString deck = user("four.src.ppt");
    banktest::writeDeck(deck, 4, 200);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PresentationHeader plain;
        plain.adminPassword = kNoAdminPassword;
        plain.slideCount = c.headerSlides;
        plain.introCount = c.intro;
        plain.endingCount = c.ending;
        plain.groupCount = int(c.groups.size());
        RecordBlock block;
        block.header = storedHeader(plain);
        block.slides.assign(std::size_t(c.headerSlides) + 1, SlideFileRecord{});
        block.groups.assign(c.groups.size() + 1, GroupRecord{});
        for (std::size_t j = 0; j < c.groups.size(); ++j)
            block.groups[j + 1] = {c.groups[j].first, c.groups[j].second, groupColour(int(j) + 1)};
        const QString kvp = user("disagrees.kvp");
        ASSERT_TRUE(tvtest::writeAll(kvp, scramblePresentation(writeRecordBlock(block), tvtest::readAll(deck))));
        ASSERT_TRUE(parseRecordBlock(tvtest::readAll(kvp)).has_value()) << "the header itself is consistent";

        makeCurrentShow();
        const DocumentState before = document;
        const office::PresentationId old = show();
        boxes.clear();
        if (!c.opens) {
            boxes.expect("INVALID PRESENTATION", MsgAnswer::Ok);
            EXPECT_EQ(files->openFile(kvp), Outcome::Cancelled);
            ASSERT_EQ(boxes.shown().size(), 1u);
            EXPECT_EQ(document, before);
            EXPECT_EQ(show(), old);
            EXPECT_EQ(openCount(), 1);  // the file's presentation was closed again
            EXPECT_EQ(files->customFileName(), "");
            EXPECT_FALSE(QFileInfo::exists(files->tempBitmapA()));
            EXPECT_FALSE(QFileInfo::exists(appDir.filePath("temp/tmpa6.bmp")));
            EXPECT_FALSE(host.busy);
            continue;
        }
        ASSERT_EQ(files->openFile(kvp), Outcome::Done);
        EXPECT_TRUE(boxes.shown().empty());
        const PaneModel& s = document.show;
        ASSERT_EQ(s.pane.count, 4);
        EXPECT_EQ(s.introCount, c.intro);
        EXPECT_EQ(s.endingCount, c.ending);
        ASSERT_EQ(s.groupCount, int(c.groups.size()));
        for (std::size_t j = 0; j < c.groups.size(); ++j) {
            EXPECT_EQ(s.groups[j + 1].firstSlide, c.groups[j].first);
            EXPECT_EQ(s.groups[j + 1].lastSlide, c.groups[j].second);
        }
        for (int i = 1; i <= 4; ++i) EXPECT_EQ(s.slides[std::size_t(i)].slideFlag, "1") << i;

        // Saved under another name, it opens again with the same slides and ranges.
        const QString again = user("again.kvp");
        QFile::remove(again);
        boxes.expect("PASSWORD PROTECTION", MsgAnswer::No);
        dialogs.answer(again);
        ASSERT_EQ(files->saveCustomPresentation(), Outcome::Done);
        const std::optional<RecordBlock> written = parseRecordBlock(tvtest::readAll(again));
        ASSERT_TRUE(written.has_value());
        EXPECT_EQ(written->header.slideCount, 4);
        EXPECT_EQ(written->header.introCount, c.intro);
        EXPECT_EQ(written->header.endingCount, c.ending);
        EXPECT_EQ(written->header.groupCount, int(c.groups.size()));
        ASSERT_EQ(files->openFile(again), Outcome::Done);
        EXPECT_EQ(document.show.pane.count, 4);
        EXPECT_EQ(document.show.groupCount, int(c.groups.size()));
    }
}

// A file whose slides the engine cannot read, found only after the right password was typed: the
// message names the user's file, never the scratch copy, and the old show stays as it was, its
// admin menus shown again and its scratch copy gone.
TEST_F(OpenTest, AFileThatFailsAfterThePasswordLeavesTheOldShowAndItsMenus) {
    const QString kvp = writeCustomFile("damaged.kvp", 3, "usr", "adm");
    for (const char* failing : {"open", "slideCount"}) {
        SCOPED_TRACE(failing);
        makeCurrentShow();
        document.access = AccessState{};
        document.access.adminAccess = true;
        host.groupsMenu = true;
        const office::PresentationId old = show();
        const DocumentState before = document;
        host.typed.push_back(QString("usr"));
        // The engine names the file it was given: the scratch copy.
        const QString scratch = QFileInfo(files->tempBitmapA()).absoluteFilePath();
        engine.failNext(failing, QString("cannot read %1 or %2").arg(scratch, QUrl::fromLocalFile(scratch).toString()));
        boxes.expect("LIBREOFFICE IMPRESS ERROR", MsgAnswer::Ok);
        EXPECT_EQ(files->openFile(kvp), Outcome::Failed);
        ASSERT_FALSE(boxes.shown().empty());
        const QString text = boxes.shown().back().text;
        EXPECT_TRUE(text.startsWith("The presentation \"" + kvp + "\" could not be opened.\r\r")) << qPrintable(text);
        // The engine's reason is kept as a detail, naming the user's file.
        EXPECT_TRUE(text.endsWith("\r\rThe office engine says: cannot read " + kvp + " or " +
                                  QUrl::fromLocalFile(kvp).toString()))
            << qPrintable(text);
        EXPECT_FALSE(text.contains("tmpa")) << qPrintable(text);
        EXPECT_TRUE(host.groupsMenu);
        EXPECT_EQ(show(), old);
        EXPECT_EQ(openCount(), 1);
        EXPECT_EQ(document.presentationHeader, before.presentationHeader);
        EXPECT_TRUE(document.access.adminAccess);
        EXPECT_EQ(document.show.groupCount, 1);
        EXPECT_FALSE(QFileInfo::exists(files->tempBitmapA()));
        boxes.clear();
        (void)engine.close(show());
    }
}

TEST_F(OpenTest, PlainPresentationResetsHeaderGroupsMarkersAndLocksAndSavesInPlace) {
    const QString ppt = user("plain.ppt");
    banktest::writeDeck(ppt, 60, 10);
    makeCurrentShow();
    document.presentationHeader.startDate = "01012004";
    document.presentationHeader.printLock = document.presentationHeader.userLock = true;
    document.access.adminAccess = false;
    ASSERT_EQ(document.show.pane.capacity, 50);
    boxes.expect("UNSAVED CHANGES", MsgAnswer::No);
    dialogs.answer(ppt);
    ASSERT_EQ(files->openCustomPresentation(), Outcome::Done);
    EXPECT_EQ(document.show.pane.count, 60);
    EXPECT_EQ(document.show.pane.capacity, 110);
    EXPECT_EQ(document.presentationHeader, PresentationHeader{});
    EXPECT_EQ(document.show.groupCount, 0);
    EXPECT_EQ(document.show.introCount, 0);
    EXPECT_TRUE(document.access.adminAccess);
    EXPECT_EQ(document.show.slides[60].slideFlag, "1");
    EXPECT_EQ(document.show.slides[60].sourcePath, ppt);
    EXPECT_EQ(engine.fullName(show()).valueOr(""), QFileInfo(ppt).absoluteFilePath());
    // File > Save writes the plain presentation where it is.
    ASSERT_TRUE(engine.setSlideName(show(), 2, "Two").ok());
    ASSERT_EQ(files->save(), Outcome::Done);
    const auto again = engine.open(ppt);
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(engine.slideName(*again, 2).valueOr(""), "Two");
}

TEST_F(OpenTest, CancelDuringTheThumbnailsLeavesAnEmptyShowThatWorks) {
    const QString kvp = writeCustomFile("show.kvp", 5, "", "");
    makeCurrentShow();
    host.cancelOn = "Opening slides";
    EXPECT_EQ(files->openFile(kvp), Outcome::Cancelled);
    EXPECT_EQ(document.show.pane.count, 0);
    EXPECT_EQ(document.show.groupCount, 0);
    EXPECT_EQ(document.show.introCount, 0);
    EXPECT_EQ(document.show.endingCount, 0);
    EXPECT_EQ(files->customFileName(), "");
    ASSERT_TRUE(show());
    EXPECT_EQ(engine.slideCount(show()).valueOr(-1), 0);
    EXPECT_TRUE(engine.addSlide(show(), 1).ok());
    EXPECT_EQ(openCount(), 1);
}

TEST_F(OpenTest, NewStartsAnEmptyShowWithAdminAccess) {
    // An empty show: nothing at all happens.
    EXPECT_EQ(files->newPresentation(), Outcome::NothingToDo);

    makeCurrentShow();
    document.access.adminAccess = false;
    document.access.currentPassword = "cur";
    document.presentationHeader.endDate = "31122099";
    document.presentationHeader.printLock = true;
    const DocumentState before = document;
    boxes.expect("UNSAVED CHANGES", MsgAnswer::Cancel);
    EXPECT_EQ(files->newPresentation(), Outcome::Cancelled);
    EXPECT_EQ(document, before);

    const office::PresentationId old = show();
    boxes.expect("UNSAVED CHANGES", MsgAnswer::No);
    EXPECT_EQ(files->newPresentation(), Outcome::Done);
    EXPECT_EQ(document.show.pane.count, 0);
    EXPECT_EQ(document.show.groupCount, 0);
    EXPECT_EQ(document.show.introCount, 0);
    EXPECT_EQ(document.presentationHeader, PresentationHeader{});
    EXPECT_TRUE(document.access.adminAccess);
    EXPECT_EQ(document.access.currentPassword, "");
    EXPECT_TRUE(host.groupsMenu);
    EXPECT_NE(show(), old);
    EXPECT_EQ(engine.slideCount(show()).valueOr(-1), 0);
    EXPECT_EQ(files->customFileName(), "");
    EXPECT_GE(host.bankClears, 1);
}

TEST_F(OpenTest, YesToTheOfferSavesFirstAndACancelledSaveStops) {
    const QString kvp = writeCustomFile("show.kvp", 2, "", "");
    makeShow(3, "current.ppt");
    // Yes, then the save dialog cancelled: nothing is opened.
    boxes.expect("UNSAVED CHANGES", MsgAnswer::Yes).expect("PASSWORD PROTECTION", MsgAnswer::No);
    dialogs.answer("");
    EXPECT_EQ(files->openCustomPresentation(), Outcome::Cancelled);
    EXPECT_EQ(document.show.pane.count, 3);
    // Yes and a save: then the open.
    boxes.expect("UNSAVED CHANGES", MsgAnswer::Yes).expect("PASSWORD PROTECTION", MsgAnswer::No);
    dialogs.answer(user("first.kvp")).answer(kvp);
    EXPECT_EQ(files->openCustomPresentation(), Outcome::Done);
    EXPECT_TRUE(QFileInfo::exists(user("first.kvp")));
    EXPECT_EQ(document.show.pane.count, 2);
}
