// The show as a file over a real headless LibreOffice: a show assembled from two decks is saved
// as a ".kvp" with a group, markers, a password and a lifetime, the engine is started anew, and
// the file opened again shows the same slides in the same order with their groups, markers,
// locks and thumbnails. The same show saved as a ".ppt" opens in the engine with the same slides.
#include "powerpoint/file_fixture.h"

#include "document/kvp_file.h"
#include "powerpoint/showassembler.h"
#include "powerpoint/showmover.h"
#include "platform/office/engine_factory.h"
#include "support/pictures.h"
#include "support/quiet_assembly_host.h"
#include "support/small_volume.h"
#include "support/test_util.h"

namespace {

using namespace tv;
using Outcome = FileCommands::Outcome;

// The texts of a presentation's slides, in order (each slide's text shapes joined).
QStringList slideTexts(office::OfficeEngine& engine, office::PresentationId p) {
    QStringList texts;
    const int n = engine.slideCount(p).valueOr(0);
    for (int i = 1; i <= n; ++i) {
        QStringList parts;
        for (const office::ShapeInfo& s : engine.shapes(p, i).valueOr({}))
            if (s.hasText && !s.text.isEmpty()) parts << s.text;
        texts << parts.join("|");
    }
    return texts;
}

class FileOffice : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(appDir.isValid() && userDir.isValid() && engineDir.isValid());
        ASSERT_TRUE(QDir().mkpath(appDir.path() + "/temp"));
        engine = office::createLibreOfficeEngine(engineDir.path());
        const auto started = engine->start();
        ASSERT_TRUE(started.ok()) << qPrintable(started.message());
        newSession();
    }
    void TearDown() override {
        if (engine) (void)engine->quit();
    }

    // A fresh model and file commands, as after a start of the program.
    void newSession() {
        document = DocumentState{};
        allocateModel(document);
        settings.paths.presentationFolder = userDir.path();
        ASSERT_TRUE(scratch.take());
        session = std::make_unique<ShowSession>(*engine, document, scratch, host);
        files = std::make_unique<FileCommands>(*engine, document, *session, settings, appDir.path(),
                                               QStringLiteral("Tessavue"), host, host, host);
    }

    // A library deck in the bank as an opening makes it (records of its first `slides` slides) and
    // an empty show on the on-screen size, with the assembler that drops the bank's slides into it.
    struct Drops {
        office::PresentationId bank{};
        BankSide side;
        tvtest::QuietAssemblyHost assembly{{48, 36}};
        office::PresentationId show{};
        std::unique_ptr<ShowAssembler> assembler;
    };
    void prepareDrops(const QString& deck, int slides, Drops& d) {
        office::OpenOptions readOnly;
        readOnly.readOnly = true;
        const auto opened = engine->open(deck, readOnly);
        ASSERT_TRUE(opened.ok()) << qPrintable(opened.message());
        d.bank = *opened;
        tvtest::fillBankRecords(document, deck, slides);
        d.side = BankSide{d.bank, "ppt", QFileInfo(deck).absolutePath(), QFileInfo(deck).fileName(), false, {80, 60}};
        const auto show = engine->add();
        ASSERT_TRUE(show.ok());
        ASSERT_TRUE(engine->setSlideSize(*show, office::kSlideSizeOnScreen).ok());
        d.show = *show;
        d.assembly.show = *show;
        session->setPresentation(*show);
        QDir().mkpath(appDir.path() + "/thumbnails/custom");
        d.assembler = std::make_unique<ShowAssembler>(*engine, document, session->thumbnails(), session->scratchPaths(),
                                                      d.assembly);
    }
    // The engine ended and started again, as at the program's next start, and `path` opened in it.
    void openInAFreshEngine(const QString& path, office::PresentationId& opened) {
        ASSERT_TRUE(engine->quit().ok());
        ASSERT_TRUE(engine->start().ok());
        const auto p = engine->open(path);
        ASSERT_TRUE(p.ok()) << qPrintable(p.message());
        opened = *p;
    }
    void makeDeck(const QString& path, const QString& name, int count) {
        const auto p = engine->add();
        ASSERT_TRUE(p.ok());
        ASSERT_TRUE(engine->setSlideSize(*p, office::kSlideSizeOnScreen).ok());
        for (int i = 1; i <= count; ++i) {
            ASSERT_TRUE(engine->addSlide(*p, i, office::SlideLayout::Blank).ok());
            ASSERT_TRUE(engine->addTextBox(*p, i, QRectF(50, 50, 500, 100), QStringLiteral("%1 slide %2").arg(name).arg(i)).ok());
        }
        ASSERT_TRUE(engine->saveAs(*p, path).ok());
        ASSERT_TRUE(engine->close(*p).ok());
    }

    // The show: A2, B1, A1, B3, A3 with a group over 2..3, one intro slide and an ending slide.
    void assembleShow() {
        const QString a = userDir.path() + "/a.ppt", b = userDir.path() + "/b.ppt";
        makeDeck(a, "Alpha", 3);
        makeDeck(b, "Beta", 3);
        const auto show = engine->add();
        ASSERT_TRUE(show.ok());
        ASSERT_TRUE(engine->setSlideSize(*show, office::kSlideSizeOnScreen).ok());
        session->setPresentation(*show);
        const std::vector<std::pair<QString, int>> order = {{a, 2}, {b, 1}, {a, 1}, {b, 3}, {a, 3}};
        ensureSlideCapacity(document.show, int(order.size()));
        for (std::size_t k = 0; k < order.size(); ++k) {
            const auto source = engine->open(order[k].first);
            ASSERT_TRUE(source.ok());
            ASSERT_TRUE(engine->copySlides(*source, order[k].second, order[k].second, *show, int(k) + 1).ok());
            ASSERT_TRUE(engine->close(*source).ok());
            SlideRecord& r = document.show.slides[k + 1];
            r.sourcePath = order[k].first;
            r.slideIndex = order[k].second;
            r.ownerName = r.ownerUserPassword = r.ownerAdminPassword = r.ownerText = kBlank;
            r.slideFlag = "1";
        }
        document.show.pane.count = int(order.size());
        session->thumbnails().assign(order.size() + 1, QImage());
        appendGroup(document.show, 2, 3);
        document.show.introCount = 1;
        document.show.endingCount = 5;
        document.presentationHeader.startDate = "01012020";
        document.presentationHeader.endDate = "31122099";
    }

    const QStringList expectedTexts{"Alpha slide 2", "Beta slide 1", "Alpha slide 1", "Beta slide 3", "Alpha slide 3"};

    QTemporaryDir appDir, userDir, engineDir;
    tv::ScratchFolder scratch{appDir.path()};
    std::unique_ptr<office::OfficeEngine> engine;
    DocumentState document;
    AppSettings settings;
    filetest::FileHost host;
    tvtest::ScriptedMessages boxes;
    tvtest::ScriptedFileDialogs dialogs;
    std::unique_ptr<ShowSession> session;
    std::unique_ptr<FileCommands> files;
};

TEST_F(FileOffice, SavedCustomFileOpensAgainAfterARestartAsItWasSaved) {
    assembleShow();
    ASSERT_EQ(slideTexts(*engine, session->presentation()), expectedTexts);
    const QString kvp = userDir.path() + "/talk.kvp";
    boxes.expect("PASSWORD PROTECTION", MsgAnswer::Yes);
    host.passwords.push_back(filetest::NewPassword{"Ann Smith", "usr"});
    dialogs.answer(kvp);
    ASSERT_EQ(files->saveCustomPresentation(), Outcome::Done);
    ASSERT_TRUE(files->isSavedUnderName());

    // The program ends and starts again: a new engine process and a new model.
    ASSERT_TRUE(engine->quit().ok());
    ASSERT_TRUE(engine->start().ok());
    newSession();
    host.typed.push_back(QString("usr"));
    ASSERT_EQ(files->openFile(kvp), Outcome::Done);

    EXPECT_EQ(slideTexts(*engine, session->presentation()), expectedTexts);
    const PaneModel& show = document.show;
    ASSERT_EQ(show.pane.count, 5);
    EXPECT_EQ(show.groupCount, 1);
    EXPECT_EQ(show.groups[1].firstSlide, 2);
    EXPECT_EQ(show.groups[1].lastSlide, 3);
    EXPECT_EQ(show.introCount, 1);
    EXPECT_EQ(show.endingCount, 5);
    EXPECT_EQ(document.presentationHeader.endDate, "31122099");
    // The user level: locked slides and no admin access.
    EXPECT_FALSE(document.access.adminAccess);
    for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ(show.slides[std::size_t(i)].slideFlag, "0") << i;
        const QImage& thumb = session->thumbnails()[std::size_t(i)];
        EXPECT_EQ(thumb.size(), host.showThumbnailSize()) << i;
    }
    // The show is saved as it stands: nothing to ask before it is used.
    EXPECT_TRUE(engine->isSaved(session->presentation()).valueOr(false));
}

TEST_F(FileOffice, ThePlainPresentationOfTheShowOpensInTheEngineWithTheSameSlides) {
    assembleShow();
    document.show.groupCount = 0;  // a plain file keeps no groups: the combined filter is offered
    const QString ppt = userDir.path() + "/talk.ppt";
    boxes.expect("PASSWORD PROTECTION", MsgAnswer::No);
    dialogs.answer(ppt);
    ASSERT_EQ(files->saveCustomPresentation(), Outcome::Done);
    office::PresentationId opened{};
    ASSERT_NO_FATAL_FAILURE(openInAFreshEngine(ppt, opened));
    EXPECT_EQ(slideTexts(*engine, opened), expectedTexts);
}

// A show of one slide saved as ".ppt" and as ".kvp" weighs what its slide weighs: no preview
// picture of the first slide rides along (it took 588 KB of every file, and put every show over
// the size the e-mail command asks about). All the slide carries comes back from both files: its
// text, notes, name and tag, a hidden shape and the kind of a click action.
TEST_F(FileOffice, AOneSlideShowsFilesCarryTheSlideAndNoPreviewPicture) {
    const QString deck = userDir.path() + "/one.ppt";
    makeDeck(deck, "Only", 1);
    const auto show = engine->open(deck);
    ASSERT_TRUE(show.ok());
    const office::PresentationId p = *show;
    ASSERT_TRUE(engine->setNotesText(p, 1, "Say hello first").ok());
    ASSERT_TRUE(engine->setSlideName(p, 1, "Opening").ok());
    ASSERT_TRUE(engine->setSlideTag(p, 1, "linkpath", "/decks/source.ppt").ok());
    const auto hidden = engine->addRectangle(p, 1, QRectF(300, 300, 50, 50), Qt::red);
    ASSERT_TRUE(hidden.ok());
    ASSERT_TRUE(engine->setShapeVisible(p, 1, *hidden, false).ok());
    const office::ClickAction click{office::ClickKind::Hyperlink, "https://example.org/"};
    ASSERT_TRUE(engine->setClickAction(p, 1, 1, click).ok());
    session->setPresentation(p);
    ensureSlideCapacity(document.show, 1);
    SlideRecord& r = document.show.slides[1];
    r.sourcePath = deck;
    r.slideIndex = 1;
    r.ownerName = r.ownerUserPassword = r.ownerAdminPassword = r.ownerText = kBlank;
    r.slideFlag = "1";
    document.show.pane.count = 1;
    session->thumbnails().assign(2, QImage());

    const auto expectTheSlide = [&](office::PresentationId q) {
        EXPECT_EQ(engine->slideCount(q).valueOr(0), 1);
        EXPECT_EQ(slideTexts(*engine, q), QStringList{"Only slide 1"});
        EXPECT_EQ(engine->notesText(q, 1).valueOr(""), "Say hello first");
        EXPECT_EQ(engine->slideName(q, 1).valueOr(""), "Opening");
        EXPECT_EQ(engine->slideTag(q, 1, "linkpath").valueOr(""), "/decks/source.ppt");
        const QList<office::ShapeInfo> shapes = engine->shapes(q, 1).valueOr({});
        ASSERT_EQ(shapes.size(), 2);
        EXPECT_EQ(shapes[0].click, click);
        EXPECT_FALSE(shapes[1].visible);
    };
    // Far below the 613 KB such a file took with the picture; the slide itself takes about 20 KB.
    constexpr qint64 kBound = 100 * 1024;
    const QString ppt = userDir.path() + "/one show.ppt";
    boxes.expect("PASSWORD PROTECTION", MsgAnswer::No);
    dialogs.answer(ppt);
    ASSERT_EQ(files->saveCustomPresentation(), Outcome::Done);
    EXPECT_LT(QFileInfo(ppt).size(), kBound);
    const QString kvp = userDir.path() + "/one show.kvp";
    boxes.expect("PASSWORD PROTECTION", MsgAnswer::No);
    dialogs.answer(kvp);
    ASSERT_EQ(files->saveCustomPresentation(), Outcome::Done);
    EXPECT_LT(QFileInfo(kvp).size(), kBound);

    // Both again in an engine of a fresh start.
    office::PresentationId opened{};
    ASSERT_NO_FATAL_FAILURE(openInAFreshEngine(ppt, opened));
    expectTheSlide(opened);
    newSession();
    session->setPresentation(engine->add().valueOr({}));
    ASSERT_EQ(files->openFile(kvp), Outcome::Done);
    ASSERT_EQ(document.show.pane.count, 1);
    expectTheSlide(session->presentation());
}

// A library ".ppt" saved by another program, whose slide 2 opens a web address when its text box
// is clicked (tests/decks, made by tools/makedecks/make_test_decks.py). The office reads that
// click back as "run a program"; the slide dropped into the show keeps it a hyperlink, in the
// show, in the show's records (which set it back when the file is opened again) and in the show
// saved as ".ppt" and opened by a fresh engine.
TEST_F(FileOffice, AWebLinkClickOfALibraryDeckComesIntoTheShowAndBackFromItsPpt) {
    const QString deck = userDir.path() + "/library/Web links.ppt";
    ASSERT_TRUE(QDir().mkpath(userDir.path() + "/library"));
    ASSERT_TRUE(QFile::copy(tvtest::sourceDir() + "/tests/decks/Web links.ppt", deck));
    // The click of a slide's shapes, as kind and address ("" when none has one).
    const QString link = QStringLiteral("%1 https://example.org/tessavue/links").arg(int(office::ClickKind::Hyperlink));
    const auto linkOf = [&](office::PresentationId p, int slide) {
        for (const office::ShapeInfo& s : engine->shapes(p, slide).valueOr({}))
            if (s.click.kind != office::ClickKind::None) return QStringLiteral("%1 %2").arg(int(s.click.kind)).arg(s.click.address);
        return QString();
    };

    // The deck in the bank, as an opening makes it, and its slide 2 dropped into the empty show.
    Drops d;
    ASSERT_NO_FATAL_FAILURE(prepareDrops(deck, 2, d));
    ASSERT_EQ(linkOf(d.bank, 2), link) << "in the bank";
    document.bank.selected[2] = true;
    DropState drop{"bank", 2, 1};
    ASSERT_EQ(d.assembler->addToPresentation(drop, d.side), ShowAssembler::Outcome::Added);
    ASSERT_EQ(document.show.pane.count, 1);
    EXPECT_EQ(linkOf(d.show, 1), link) << "in the show";
    ASSERT_TRUE(engine->close(d.bank).ok());

    const QString ppt = userDir.path() + "/links show.ppt";
    boxes.expect("PASSWORD PROTECTION", MsgAnswer::No);
    dialogs.answer(ppt);
    ASSERT_EQ(files->saveCustomPresentation(), Outcome::Done);
    office::PresentationId again{};
    ASSERT_NO_FATAL_FAILURE(openInAFreshEngine(ppt, again));
    EXPECT_EQ(linkOf(again, 1), link) << "in the saved show";
}

// The same library deck's slide 1 goes to its slide 3 when its other text box is clicked: the
// office reads that click from the ".ppt" by the slide's number. In the show the click goes to
// that slide wherever it stands, and to no slide while it is not in the show: dropped after
// another slide without slide 3, with slide 3 dropped later in front of both, moved in front of
// slide 3, saved as ".ppt" and as ".kvp" and opened again by a fresh engine, and once more with
// slide 3 deleted.
TEST_F(FileOffice, AGoToSlideClickOfALibraryDeckGoesToItsSlideWhereverItStandsInTheShow) {
    const QString deck = userDir.path() + "/library/Web links.ppt";
    ASSERT_TRUE(QDir().mkpath(userDir.path() + "/library"));
    ASSERT_TRUE(QFile::copy(tvtest::sourceDir() + "/tests/decks/Web links.ppt", deck));
    // Where the go-to-slide click of a slide goes (-1: the slide has none).
    const auto jumpOf = [&](office::PresentationId p, int slide) {
        for (const office::ShapeInfo& s : engine->shapes(p, slide).valueOr({}))
            if (s.click.kind == office::ClickKind::GotoSlide) return s.click.slide;
        return -1;
    };
    // The first line of each slide's text, in slide order.
    const auto titles = [&](office::PresentationId p) {
        QStringList out;
        for (const QString& t : slideTexts(*engine, p)) out << t.section('|', 0, 0);
        return out.join(", ");
    };

    Drops d;
    ASSERT_NO_FATAL_FAILURE(prepareDrops(deck, 4, d));
    ASSERT_EQ(jumpOf(d.bank, 1), 3) << "in the bank";
    const office::PresentationId* show = &d.show;
    // Bank slide `slide` dropped in front of show slot `slot`.
    const auto drop = [&](int slide, int slot) {
        document.bank.selected[std::size_t(slide)] = true;
        DropState state{"bank", slide, slot};
        return d.assembler->addToPresentation(state, d.side);
    };

    ASSERT_EQ(drop(4, 1), ShowAssembler::Outcome::Added);
    ASSERT_EQ(drop(1, 2), ShowAssembler::Outcome::Added);
    ASSERT_EQ(titles(*show), "Thanks, Where to read more");
    EXPECT_EQ(jumpOf(*show, 2), 0) << "slide 3 is not in the show";
    ASSERT_EQ(drop(3, 1), ShowAssembler::Outcome::Added);
    ASSERT_EQ(titles(*show), "Sources, Thanks, Where to read more");
    EXPECT_EQ(jumpOf(*show, 3), 1) << "slide 3 came in later, in front";
    document.show.selected[3] = true;
    DropState toFront{"show", 3, 1};
    ASSERT_EQ(ShowMover(*engine, document, session->thumbnails(), d.assembly).move(toFront, 0, 0), ShowMover::Outcome::Moved);
    ASSERT_EQ(titles(*show), "Where to read more, Sources, Thanks");
    EXPECT_EQ(jumpOf(*show, 1), 2) << "moved";
    ASSERT_TRUE(engine->close(d.bank).ok());

    const QString ppt = userDir.path() + "/jump show.ppt";
    boxes.expect("PASSWORD PROTECTION", MsgAnswer::No);
    dialogs.answer(ppt);
    ASSERT_EQ(files->saveCustomPresentation(), Outcome::Done);
    const QString kvp = userDir.path() + "/jump show.kvp";
    boxes.expect("PASSWORD PROTECTION", MsgAnswer::No);
    dialogs.answer(kvp);
    ASSERT_EQ(files->saveCustomPresentation(), Outcome::Done);

    office::PresentationId again{};
    ASSERT_NO_FATAL_FAILURE(openInAFreshEngine(ppt, again));
    EXPECT_EQ(jumpOf(again, 1), 2) << "in the saved .ppt";
    // Slide 3 deleted: the click goes to no slide, in the show and in its saved file.
    ASSERT_TRUE(engine->deleteSlide(again, 2).ok());
    EXPECT_EQ(jumpOf(again, 1), 0) << "its slide deleted";
    const QString without = userDir.path() + "/without its slide.ppt";
    ASSERT_TRUE(engine->saveAs(again, without).ok());
    const auto reopened = engine->open(without);
    ASSERT_TRUE(reopened.ok());
    EXPECT_EQ(titles(*reopened), "Where to read more, Thanks");
    EXPECT_EQ(jumpOf(*reopened, 1), 0) << "its slide deleted, in the saved file";

    newSession();
    session->setPresentation(engine->add().valueOr({}));
    ASSERT_EQ(files->openFile(kvp), Outcome::Done);
    EXPECT_EQ(titles(session->presentation()), "Where to read more, Sources, Thanks");
    EXPECT_EQ(jumpOf(session->presentation(), 1), 2) << "in the saved .kvp";
}

// Saves over the real engine that fail on a full disk, in a read-only folder or under a name no
// folder takes: each says its own reason, and the file saved there before is untouched.
TEST_F(FileOffice, FailingSavesSayWhyAndLeaveTheOldFileAsItWas) {
    assembleShow();
    document.show.groupCount = 0;  // a plain file may be chosen too
    enum class Fault { FullDisk, ReadOnly, LongName };
    struct Case {
        const char* what;
        const char* ext;
        Fault fault;
        const char* title;
        const char* reason;
    };
    const Case cases[] = {
        {"a full disk, .ppt", "ppt", Fault::FullDisk, "ERROR: 61", "This is because you do not have enough disk space"},
        {"a full disk, .kvp", "kvp", Fault::FullDisk, "ERROR: 61", "This is because you do not have enough disk space"},
        {"a read-only folder, .ppt", "ppt", Fault::ReadOnly, "ERROR: 70", "This is because access to the folder is denied"},
        {"a read-only folder, .kvp", "kvp", Fault::ReadOnly, "ERROR: 70", "This is because access to the folder is denied"},
        {"a name of 256 bytes, .kvp", "kvp", Fault::LongName, "ERROR: 52", "This is because the file name is too long"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir mount;
        tvtest::SmallVolume volume(2048, mount.path());
        if (!volume.available()) GTEST_SKIP() << "a small volume cannot be mounted here";
        const QString file = c.fault == Fault::LongName ? volume.filePath(QString(252, 'n') + "." + c.ext)
                                                        : volume.filePath(QStringLiteral("talk.") + c.ext);
        QByteArray before;
        if (c.fault != Fault::LongName) {
            boxes.expect("PASSWORD PROTECTION", MsgAnswer::No);
            dialogs.answer(file);
            ASSERT_EQ(files->saveCustomPresentation(), Outcome::Done);
            before = tvtest::readAll(file);
            ASSERT_FALSE(before.isEmpty());
        }
        if (c.fault == Fault::FullDisk) {
            ASSERT_TRUE(volume.fill());
        }
        if (c.fault == Fault::ReadOnly) {
            ASSERT_TRUE(volume.makeReadOnly());
        }
        boxes.clear();
        boxes.expect("PASSWORD PROTECTION", MsgAnswer::No);
        if (c.fault != Fault::LongName) boxes.expect("FILE EXISTS", MsgAnswer::Yes);
        boxes.expect("", MsgAnswer::Ok);
        dialogs.answer(file);
        EXPECT_EQ(files->saveCustomPresentation(), Outcome::Failed);
        ASSERT_FALSE(boxes.shown().empty());
        const tv::MessageRequest& report = boxes.shown().back();
        EXPECT_EQ(report.title, c.title);
        EXPECT_TRUE(report.text.startsWith("Failed to save your presentation to disk"));
        EXPECT_TRUE(report.text.contains(c.reason)) << qPrintable(report.text);
        EXPECT_FALSE(report.text.contains("path is not found")) << qPrintable(report.text);
        if (c.fault != Fault::LongName) {
            EXPECT_EQ(tvtest::readAll(file), before);
        }
        EXPECT_EQ(host.rebuildCalls, 0);
        boxes.clear();
    }
}

// A save that needs more room than the volume has: the office takes its unfinished files away
// again, so about as much is free after it as before (1.4 MB, more than the program's own guess of
// a nearly full volume). Still the report says the disk had no room, not that the path was not
// found, and nothing of the save is left on the volume.
TEST_F(FileOffice, ASaveLargerThanTheFreeRoomSaysSoWhateverIsFreeAfterIt) {
    assembleShow();
    document.show.groupCount = 0;
    // A picture of noise that no compression shrinks: the show's file takes about 3 MB.
    QImage noise = tvtest::noisePicture(QSize(1000, 750), 12345);
    const QString png = userDir.path() + "/noise.png";
    ASSERT_TRUE(noise.save(png));
    ASSERT_TRUE(engine->addPicture(session->presentation(), 1, png, QRectF(0, 0, 400, 300)).ok());
    for (const char* ext : {"ppt", "kvp"}) {
        SCOPED_TRACE(ext);
        QTemporaryDir mount;
        tvtest::SmallVolume volume(1400, mount.path());
        if (!volume.available()) GTEST_SKIP() << "a small volume cannot be mounted here";
        const QString file = volume.filePath(QStringLiteral("talk.") + ext);
        boxes.clear();
        boxes.expect("PASSWORD PROTECTION", MsgAnswer::No);
        boxes.expect("", MsgAnswer::Ok);
        dialogs.answer(file);
        EXPECT_EQ(files->saveCustomPresentation(), Outcome::Failed);
        ASSERT_FALSE(boxes.shown().empty());
        const tv::MessageRequest& report = boxes.shown().back();
        EXPECT_EQ(report.title, "ERROR: 61");
        EXPECT_TRUE(report.text.contains("This is because you do not have enough disk space")) << qPrintable(report.text);
        EXPECT_EQ(QDir(volume.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList());
        DiskSpaceInfo space;
        ASSERT_TRUE(getFreeDiskSpace(volume.path(), space));
        EXPECT_GT(space.freeKB, 1300);
        EXPECT_EQ(host.rebuildCalls, 0);
    }
}

// A name of 250 bytes, as a folder takes it, saves as ".kvp" and as ".ppt", a first time and
// over itself, and opens again.
TEST_F(FileOffice, ANameOf250BytesSavesAsKvpAndAsPpt) {
    assembleShow();
    document.show.groupCount = 0;
    for (const char* ext : {"kvp", "ppt"}) {
        SCOPED_TRACE(ext);
        const QString file = userDir.path() + "/" + QString(246, QChar(0x00e9) ).left(123) + QString(246 - 2 * 123, 'e') +
                             "." + ext;  // é takes two bytes
        ASSERT_EQ(QFile::encodeName(QFileInfo(file).fileName()).size(), 250);
        for (int round = 0; round < 2; ++round) {
            boxes.expect("PASSWORD PROTECTION", MsgAnswer::No);
            if (round == 1) boxes.expect("FILE EXISTS", MsgAnswer::Yes);
            dialogs.answer(file);
            ASSERT_EQ(files->saveCustomPresentation(), Outcome::Done) << round;
            EXPECT_TRUE(boxes.allAnswered());
            boxes.clear();
        }
        EXPECT_EQ(QDir(userDir.path()).entryList(QDir::Hidden | QDir::Files, QDir::Name).filter(".tmp").size(), 0);
        const QString kept = QFileInfo(file).absoluteFilePath();
        if (QString(ext) == "ppt") {
            const auto opened = engine->open(kept, {});
            ASSERT_TRUE(opened.ok()) << qPrintable(opened.message());
            EXPECT_EQ(slideTexts(*engine, *opened), expectedTexts);
            ASSERT_TRUE(engine->close(*opened).ok());
        } else {
            newSession();
            const office::PresentationId show = engine->add().valueOr({});
            session->setPresentation(show);
            ASSERT_EQ(files->openFile(kept), Outcome::Done);
            EXPECT_EQ(slideTexts(*engine, session->presentation()), expectedTexts);
            // The show of the next round is the one just opened, as the user has it.
        }
    }
}

// A header that says six slides over a presentation of four, as the office counts them: ranges
// past the fourth slide are refused as damage and the show stays; ranges within it open, and the
// show saved again opens again.
// A file File > Open cannot open says why, naming it, and the show stays: one behind a password
// (a .ppt encrypted by another program, an .odp) is protected; a damaged one, or a file of another
// kind taken from the dialog's box, may be damaged or no presentation.
TEST_F(FileOffice, AFileThatCannotBeOpenedSaysWhyAndTheShowStays) {
    const QString notes = userDir.path() + "/notes.txt";
    ASSERT_TRUE(tvtest::writeAll(notes, "Buy milk\nCall the printer\n"));
    const QString decks = tvtest::sourceDir() + "/tests/decks/";
    struct Case {
        QString path;
        const char* says;
    };
    const Case cases[] = {
        {decks + "Password protected.ppt", "protected by a password"},
        {decks + "Password protected.odp", "protected by a password"},
        {decks + "Cut short.pptx", "may be damaged"},
        {notes, "may not be a presentation"},
    };
    assembleShow();
    const office::PresentationId before = session->presentation();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        boxes.clear();
        boxes.expect(office::officeErrorTitle(), MsgAnswer::Ok);
        EXPECT_EQ(files->openFile(c.path), Outcome::Failed);
        ASSERT_EQ(boxes.shown().size(), 1u);
        const QString text = boxes.shown()[0].text;
        EXPECT_TRUE(text.contains("\"" + QDir::toNativeSeparators(c.path) + "\"")) << text.toStdString();
        EXPECT_TRUE(text.contains(c.says)) << text.toStdString();
        EXPECT_EQ(session->presentation(), before);
        EXPECT_EQ(slideTexts(*engine, before), expectedTexts);
    }
}

TEST_F(FileOffice, AHeaderCountingMoreSlidesThanItsPresentationOpensOnlyWithRangesThatFit) {
    const QString deck = userDir.path() + "/four.ppt";
    makeDeck(deck, "Four", 4);
    struct Case {
        const char* what;
        int intro;
        GroupRecord group;
        bool opens;
    };
    const Case cases[] = {
        {"intro 5, a group over 5 and 6", 5, {5, 6, 0xFF}, false},
        {"intro 1, a group over 2 and 3", 1, {2, 3, 0xFF}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PresentationHeader plain;
        plain.adminPassword = kNoAdminPassword;
        plain.slideCount = 6;
        plain.introCount = c.intro;
        plain.groupCount = 1;
        RecordBlock block;
        block.header = storedHeader(plain);
        block.slides.assign(7, SlideFileRecord{});
        block.groups = {GroupRecord{}, c.group};
        const QString kvp = userDir.path() + "/six said.kvp";
        ASSERT_TRUE(tvtest::writeAll(kvp, scramblePresentation(writeRecordBlock(block), tvtest::readAll(deck))));

        newSession();
        assembleShow();
        const office::PresentationId before = session->presentation();
        boxes.clear();
        if (!c.opens) {
            boxes.expect("INVALID PRESENTATION", MsgAnswer::Ok);
            EXPECT_EQ(files->openFile(kvp), Outcome::Cancelled);
            EXPECT_EQ(session->presentation(), before);
            EXPECT_EQ(slideTexts(*engine, before), expectedTexts);
            EXPECT_EQ(document.show.pane.count, 5);
            EXPECT_EQ(files->customFileName(), "");
            (void)engine->close(before);
            continue;
        }
        ASSERT_EQ(files->openFile(kvp), Outcome::Done);
        EXPECT_EQ(document.show.pane.count, 4);
        EXPECT_EQ(document.show.introCount, 1);
        ASSERT_EQ(document.show.groupCount, 1);
        const QString again = userDir.path() + "/saved again.kvp";
        boxes.expect("PASSWORD PROTECTION", MsgAnswer::No);
        dialogs.answer(again);
        ASSERT_EQ(files->saveCustomPresentation(), Outcome::Done);
        const std::optional<RecordBlock> written = parseRecordBlock(tvtest::readAll(again));
        ASSERT_TRUE(written.has_value());
        EXPECT_EQ(written->header.slideCount, 4);
        ASSERT_EQ(files->openFile(again), Outcome::Done);
        EXPECT_EQ(slideTexts(*engine, session->presentation()),
                  (QStringList{"Four slide 1", "Four slide 2", "Four slide 3", "Four slide 4"}));
        EXPECT_EQ(document.show.groups[1].lastSlide, 3);
    }
}

}  // namespace
