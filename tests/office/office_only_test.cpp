// What only the real engine has: an office process that must never outlive the program, and
// calls that must not hang when the process does.
#include "office/contract_support.h"
#include "platform/office/engine_factory.h"
#include "support/pictures.h"
#include "support/test_util.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QUrl>
#include <QElapsedTimer>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <QDateTime>
#include <QRegularExpression>
#include <QThread>

#include <atomic>
#include <optional>
#include <csignal>
#include <thread>

using namespace tv::office;

namespace tvtest {
namespace {

TEST(OfficeProcess, EndsWithTheEngineAndTakesItsProfileAlong) {
    QTemporaryDir dir;
    auto engine = createLibreOfficeEngine(dir.path());
    const QList<int> mine = officesStartedBy([&] { EXPECT_TRUE(engine->start().ok()); });
    ASSERT_EQ(mine.size(), 1);
    const QDir scratch(dir.filePath("temp/office"));
    EXPECT_EQ(scratch.entryList({"profile-*"}, QDir::Dirs).size(), 1);
    engine.reset();
    EXPECT_TRUE(processGone(mine[0])) << "destroying the engine ends soffice";
    EXPECT_TRUE(scratch.entryList({"profile-*"}, QDir::Dirs).isEmpty());
}

TEST(OfficeProcess, DiesWhenTheProgramCrashes) {
    QTemporaryDir dir;
    QProcess child;
    child.start(QStringLiteral(TV_CRASH_CHILD), {dir.path()});
    ASSERT_TRUE(child.waitForFinished(90000));
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
    const QList<QByteArray> lines = child.readAllStandardOutput().trimmed().split('\n');
    ASSERT_EQ(lines.size(), 1) << "the child started one office process";
    const int pid = lines[0].toInt();
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(waitUntilGone(pid, tvtest::kHangMs)) << "soffice " << pid << " outlived the crashed program";
    if (!processGone(pid)) ::kill(pid, SIGKILL);
}

TEST(OfficeProcess, HungOfficeIsALostEngineAfterTheCallTimeout) {
    QTemporaryDir dir;
    LibreOfficeSettings s;
    s.appPath = dir.path();
    // Long enough for a fresh office on a busy machine to answer its first calls.
    s.callTimeoutMs = 6000;
    const QList<int> before = officeChildren();
    auto engine = createLibreOfficeEngine(s);
    ASSERT_TRUE(engine->start().ok());
    auto p = engine->add();
    ASSERT_TRUE(p.ok());
    QList<int> mine;
    for (int pid : officeChildren())
        if (!before.contains(pid)) mine << pid;
    ASSERT_EQ(mine.size(), 1);
    ::kill(mine[0], SIGSTOP);
    QElapsedTimer t;
    t.start();
    auto r = engine->addSlide(*p, 1);
    EXPECT_TRUE(r.lost()) << r.message().toStdString();
    EXPECT_LT(t.elapsed(), 15000);
    EXPECT_TRUE(waitUntilGone(mine[0], tvtest::kHangMs));
    EXPECT_TRUE(engine->start().ok()) << "and it starts again";
}

TEST(OfficeProcess, AStartPastItsDeadlineFailsSayingSoAndLeavesNoProcess) {
    QTemporaryDir dir;
    LibreOfficeSettings s;
    s.appPath = dir.path();
    s.startTimeoutMs = 1;  // no office answers its pipe this soon
    const QList<int> before = officeChildren();
    auto engine = createLibreOfficeEngine(s);
    const Result<> r = engine->start();
    EXPECT_TRUE(r.failed());
    EXPECT_EQ(r.message(), "LibreOffice did not answer within 0.001 s");
    for (int pid : officeChildren()) {
        if (!before.contains(pid)) {
            EXPECT_TRUE(waitUntilGone(pid, tvtest::kHangMs)) << "soffice " << pid << " was left running";
        }
    }
    EXPECT_FALSE(engine->isAlive());
}

}  // namespace
}  // namespace tvtest

namespace tvtest {
namespace {

// A .ppt from elsewhere carries no records of this program: hyperlink click actions, which the
// .ppt filter reads back as "run program", are set back to hyperlinks all the same, and slides
// get names of their own.
// LibreOffice disposes the GStreamer pipeline of a media shape whose file it cannot read while
// GStreamer's threads still use it, writing freed memory, and the office goes down later in some
// other call. The engine's office runs without the media backend: loading, copying and exporting
// media shapes (linked to an empty file and to a missing one) never loads GStreamer, and the
// slides still export.
TEST(OfficeProcess, MediaShapesNeverLoadGStreamer) {
    QTemporaryDir dir;
    const QString empty = dir.filePath("empty.wav");
    QFile(empty).open(QIODevice::WriteOnly);
    auto engine = createLibreOfficeEngine(dir.path());
    const QList<int> mine = officesStartedBy([&] { EXPECT_TRUE(engine->start().ok()); });
    ASSERT_EQ(mine.size(), 1);

    const auto p = engine->add();
    ASSERT_TRUE(p.ok());
    ASSERT_TRUE(engine->addSlide(*p, 1).ok());
    ASSERT_TRUE(engine->addMediaLink(*p, 1, empty, QRectF(50, 50, 200, 150)).ok());
    ASSERT_TRUE(engine->addMediaLink(*p, 1, dir.filePath("missing.avi"), QRectF(300, 50, 200, 150)).ok());
    const QString deck = dir.filePath("media.ppt");
    ASSERT_TRUE(engine->saveAs(*p, deck).ok());
    const auto q = engine->open(deck, OpenOptions{true, false, {}});
    ASSERT_TRUE(q.ok()) << q.message().toStdString();
    ASSERT_TRUE(engine->copySlides(*q, 1, 1, *p, 2).ok());
    for (PresentationId id : {*p, *q}) {
        const QString jpg = dir.filePath(QStringLiteral("media%1.jpg").arg(id.value));
        ASSERT_TRUE(engine->exportSlide(id, 1, jpg, {320, 240}).ok());
        EXPECT_EQ(QImage(jpg).size(), QSize(320, 240));
    }
    ASSERT_EQ(engine->shapeCount(*p, 2).valueOr(-1), 2);
    EXPECT_EQ(engine->shape(*p, 2, 1).value().type, ShapeType::Media);

    const QByteArray loaded = mappedFiles(mine[0]);
    ASSERT_FALSE(loaded.isEmpty());
    EXPECT_FALSE(loaded.contains("libgstreamer")) << "the office loaded GStreamer";
    EXPECT_FALSE(loaded.contains("libavmediagst")) << "the office loaded its GStreamer media backend";
    EXPECT_TRUE(engine->isAlive());
}

// A closed document has the office give its memory back through a helper in the office's own
// Python. A Python setting in the user's environment (of another Python, or a broken one) made
// the office end as it started Python, at the first close; the office gets none of them.
TEST(OfficeProcess, TheMemoryHelperRunsInTheOfficesOwnPythonWhateverTheEnvironmentSays) {
    struct Case {
        const char* what;
        QList<std::pair<const char*, QByteArray>> environment;
    };
    const Case cases[] = {
        {"no Python settings", {}},
        {"another Python's home and path", {{"PYTHONHOME", "/nonexistent/python"}, {"PYTHONPATH", "/nonexistent/lib"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QList<std::pair<const char*, std::optional<QByteArray>>> saved;
        for (const auto& [name, value] : c.environment) {
            saved.append({name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt});
            qputenv(name, value);
        }
        const auto restore = qScopeGuard([&] {
            for (const auto& [name, value] : saved)
                value ? (void)qputenv(name, *value) : (void)qunsetenv(name);
        });
        QTemporaryDir dir;
        auto engine = createLibreOfficeEngine(dir.path());
        const QList<int> mine = officesStartedBy([&] { EXPECT_TRUE(engine->start().ok()); });
        ASSERT_EQ(mine.size(), 1);

        const auto p = engine->add();
        ASSERT_TRUE(p.ok());
        ASSERT_TRUE(engine->addSlide(*p, 1).ok());
        ASSERT_TRUE(engine->saveAs(*p, dir.filePath("one.ppt")).ok());
        const auto closed = engine->close(*p);
        ASSERT_TRUE(closed.ok()) << closed.message().toStdString();
        EXPECT_TRUE(engine->isAlive()) << "the office ended as the document closed";
        // The helper ran: the office has its Python loaded.
        EXPECT_TRUE(mappedFiles(mine[0]).contains("libpython3")) << "the office did not load its Python";
        // And it goes on working.
        const auto q = engine->open(dir.filePath("one.ppt"), {});
        ASSERT_TRUE(q.ok()) << q.message().toStdString();
        EXPECT_EQ(engine->slideCount(*q).valueOr(-1), 1);
        EXPECT_TRUE(engine->close(*q).ok());
    }
}

TEST(OfficeRecords, PptWithoutRecordsStillReadsHyperlinksAsHyperlinks) {
    QTemporaryDir dir;
    auto engine = createLibreOfficeEngine(dir.path());
    ASSERT_TRUE(engine->start().ok());
    auto p = engine->add();
    ASSERT_TRUE(p.ok());
    ASSERT_TRUE(engine->addSlide(*p, 1).ok());
    ASSERT_TRUE(engine->addSlide(*p, 2).ok());
    auto r1 = engine->addRectangle(*p, 1, QRectF(10, 10, 100, 50), Qt::red);
    auto r2 = engine->addRectangle(*p, 2, QRectF(10, 10, 100, 50), Qt::red);
    ASSERT_TRUE(r1.ok() && r2.ok());
    const QString doc = dir.filePath("target.doc");
    ASSERT_TRUE(engine->setClickAction(*p, 1, *r1, {ClickKind::Hyperlink, doc}).ok());
    ASSERT_TRUE(engine->setClickAction(*p, 2, *r2, {ClickKind::Hyperlink, "https://example.com/x"}).ok());
    ASSERT_TRUE(engine->setSlideName(*p, 1, "Named.ppt_1").ok());
    const QString path = dir.filePath("foreign.ppt");
    ASSERT_TRUE(engine->saveAs(*p, path).ok());
    ASSERT_TRUE(engine->close(*p).ok());

    // Rename the records property inside the file, as if another program had written it.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    const QByteArray name8 = "TessavueSlideRecords";
    QByteArray name16;
    for (char c : name8) name16 += QByteArray(1, c) + QByteArray(1, '\0');
    QByteArray other16 = name16;
    other16[0] = 'X';
    const int hits = bytes.count(name8) + bytes.count(name16);
    ASSERT_GT(hits, 0) << "the records are in the file";
    bytes.replace(name8, QByteArray("XessavueSlideRecords"));
    bytes.replace(name16, other16);
    ASSERT_TRUE(f.seek(0));
    ASSERT_EQ(f.write(bytes), bytes.size());
    f.close();

    auto back = engine->open(path);
    ASSERT_TRUE(back.ok()) << back.message().toStdString();
    EXPECT_EQ(engine->shape(*back, 1, 1).value().click, (ClickAction{ClickKind::Hyperlink, doc}));
    EXPECT_EQ(engine->shape(*back, 2, 1).value().click, (ClickAction{ClickKind::Hyperlink, "https://example.com/x"}));
    EXPECT_NE(engine->slideName(*back, 1).valueOr({}), "Named.ppt_1") << "no records: no names";
    EXPECT_NE(engine->slideName(*back, 1).valueOr({}), engine->slideName(*back, 2).valueOr({}));
}

}  // namespace
}  // namespace tvtest

namespace tvtest {
namespace {

// Files the office process leaves where the program did not ask for any: lock files beside the
// user's decks (while open, and after a kill), and scratch files outside the program's temp folder.
QStringList lockFilesIn(const QString& folder) {
    return QDir(folder).entryList({".~lock.*", "~lock.*", ".~lock*#"}, QDir::Files | QDir::Hidden | QDir::System);
}

QStringList tmpEntriesOf(const QString& marker) {
    QStringList out;
    for (const QString& root : {QStringLiteral("/tmp"), QStringLiteral("/var/tmp")})
        for (const QString& name : QDir(root).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
            if (name.contains(marker)) out << root + "/" + name;
    return out;
}

// The socket LibreOffice makes for its single-instance pipe of a profile folder.
QString singleInstanceSocket(const QString& profileDir) {
    const QString url = QUrl::fromLocalFile(profileDir).toString(QUrl::FullyEncoded);
    QByteArray utf16le;
    for (QChar c : url) utf16le.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    QString name = QStringLiteral("/tmp/OSL_PIPE_%1_SingleOfficeIPC_").arg(getuid());
    for (unsigned char b : QCryptographicHash::hash(utf16le, QCryptographicHash::Md5)) name += QString::number(b, 16);
    return name;
}

TEST(OfficeFiles, NoLockFilesBesideOpenDecksAndNoScratchOutsideTheTempFolder) {
    QTemporaryDir dir;
    const QString library = dir.filePath("library");
    ASSERT_TRUE(QDir().mkpath(library));
    const QList<int> before = officeChildren();
    // Entries already in /tmp may carry a reused process id: only what appears from now counts.
    const QStringList tmpBefore = tmpEntriesOf(QString());
    auto engine = createOfficeEngine([&] {
        LibreOfficeSettings s;
        s.appPath = dir.path();
        return s;
    }());
    ASSERT_TRUE(engine->start().ok());
    QList<int> mine;
    for (int pid : officeChildren())
        if (!before.contains(pid)) mine << pid;
    ASSERT_EQ(mine.size(), 1);
    const QStringList profiles = QDir(dir.filePath("temp/office")).entryList({"profile-*"}, QDir::Dirs);
    ASSERT_EQ(profiles.size(), 1);
    // The start's warm-up (a scratch deck read back and one slide exported) leaves nothing behind:
    // the office's profile is all its temp folder holds, and the program's folder holds nothing else.
    EXPECT_EQ(QDir(dir.filePath("temp/office")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), profiles);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), (QStringList{"library", "temp"}));
    const QString ipcSocket = singleInstanceSocket(dir.filePath("temp/office/" + profiles[0]));
    EXPECT_TRUE(QFileInfo::exists(ipcSocket)) << ipcSocket.toStdString();

    auto made = engine->add();
    ASSERT_TRUE(made.ok());
    ASSERT_TRUE(engine->addSlide(*made, 1, SlideLayout::TitleAndText).ok());
    const QStringList decks = {library + "/talk.ppt", library + "/other.ppt"};
    for (const QString& deck : decks) ASSERT_TRUE(engine->saveCopyAs(*made, deck).ok());
    ASSERT_TRUE(engine->close(*made).ok());

    // Open for writing, changed and saved in place, a second one open beside it.
    auto talk = engine->open(decks[0]);
    auto other = engine->open(decks[1]);
    ASSERT_TRUE(talk.ok() && other.ok()) << talk.message().toStdString();
    ASSERT_TRUE(engine->setNotesText(*talk, 1, "changed").ok());
    ASSERT_TRUE(engine->save(*talk).ok());
    EXPECT_TRUE(lockFilesIn(library).isEmpty()) << "while the decks are open: " << lockFilesIn(library).join(' ').toStdString();
    EXPECT_EQ(QDir(library).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 2);

    // Killed with the decks open: nothing is left beside them, nor of the process in /tmp.
    const int soffice = mine[0];
    ::kill(soffice, SIGKILL);
    ASSERT_TRUE(waitUntilGone(soffice, tvtest::kHangMs));
    EXPECT_TRUE(engine->slideCount(*talk).lost());
    EXPECT_TRUE(lockFilesIn(library).isEmpty()) << "after a kill: " << lockFilesIn(library).join(' ').toStdString();
    engine.reset();
    // LibreOffice's scratch folders carry its process id; its pipe carries the pipe's name.
    QStringList left = tmpEntriesOf(QString::number(soffice)) + tmpEntriesOf(QStringLiteral("tessavue-%1-").arg(getpid()));
    left.removeIf([&tmpBefore](const QString& entry) { return tmpBefore.contains(entry); });
    EXPECT_TRUE(left.isEmpty()) << left.join(' ').toStdString();
    EXPECT_FALSE(QFileInfo::exists(ipcSocket));
}

// An engine started in `dir`, and a new presentation of one slide in it (`made`).
::testing::AssertionResult oneSlideIn(const QString& dir, std::unique_ptr<OfficeEngine>& engine, PresentationId& made) {
    engine = createLibreOfficeEngine(dir);
    if (!engine->start().ok()) return ::testing::AssertionFailure() << "the engine did not start";
    const auto added = engine->add();
    if (!added.ok() || !engine->addSlide(*added, 1).ok()) return ::testing::AssertionFailure() << "no slide was made";
    made = *added;
    return ::testing::AssertionSuccess();
}

// A save goes through a new file renamed over the old one: the file keeps its access rights.
TEST(OfficeFiles, SavingInPlaceKeepsTheFilesAccessRights) {
    QTemporaryDir dir;
    std::unique_ptr<OfficeEngine> engine;
    PresentationId made;
    ASSERT_TRUE(oneSlideIn(dir.path(), engine, made));
    const QString deck = dir.filePath("talk.ppt");
    ASSERT_TRUE(engine->saveAs(made, deck).ok());
    const QFile::Permissions rights = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(deck, rights));
    const QFile::Permissions before = QFile::permissions(deck);
    ASSERT_TRUE(engine->setNotesText(made, 1, "changed").ok());
    ASSERT_TRUE(engine->save(made).ok());
    EXPECT_EQ(QFile::permissions(deck), before);
    EXPECT_EQ(QDir(dir.path()).entryList({"*.tmp"}, QDir::Files | QDir::Hidden), QStringList{}) << "no temporary file left";
}

// The program or the office killed in the middle of a save leaves the save's temporary file beside
// the user's deck. The next save of that deck takes it away, and nothing else beside it: another
// deck's, a name that only looks alike, LibreOffice's own file (perhaps the user's own office at
// work there).
TEST(OfficeFiles, ASaveTakesAwayTheUnfinishedSavesOfItsOwnDeckOnly) {
    QTemporaryDir dir;
    std::unique_ptr<OfficeEngine> engine;
    PresentationId made;
    ASSERT_TRUE(oneSlideIn(dir.path(), engine, made));
    const QString decks = dir.filePath("decks");
    ASSERT_TRUE(QDir().mkpath(decks));
    const QStringList unfinished = {".talk.ppt.0a1b2c3d.tmp", ".talk.ppt.ffffffff.tmp"};
    const QStringList others = {".other.ppt.0a1b2c3d.tmp", ".talk.ppt.0A1B2C3D.tmp", "talk.ppt.0a1b2c3d.tmp",
                                "lu1042xikv.tmp", "notes.tmp"};
    for (const QString& f : unfinished + others) ASSERT_TRUE(writeAll(decks + "/" + f, QByteArray(651, 'x')));
    ASSERT_TRUE(engine->saveAs(made, decks + "/talk.ppt").ok());
    QStringList expected = others;
    expected << "talk.ppt";
    expected.sort();
    EXPECT_EQ(QDir(decks).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
}

// The office killed near the end of a save leaves its own safe-save file ("lu", its process id,
// a few letters, ".tmp") beside the deck, for good. The next start of the engine takes it away,
// and nothing else there: not another process's file of that kind, nor one carrying the same
// process id that was there before the save began.
TEST(OfficeFiles, TheOfficesOwnFileOfASaveCutShortGoesWithTheNextStart) {
    QTemporaryDir dir;
    const QList<int> before = officeChildren();
    std::unique_ptr<OfficeEngine> engine;
    PresentationId made;
    ASSERT_TRUE(oneSlideIn(dir.path(), engine, made));
    QList<int> mine;
    for (int pid : officeChildren())
        if (!before.contains(pid)) mine << pid;
    ASSERT_EQ(mine.size(), 1);
    const int soffice = mine[0];
    // Pictures of noise, which no compression shrinks: the save takes a while to write.
    QImage noise = tvtest::noisePicture(QSize(1200, 900), 777);
    for (int k = 0; k < 4; ++k) {
        noise.setPixel(k, 0, qRgb(k, k, k));  // each picture its own
        const QString png = dir.filePath(QStringLiteral("noise%1.png").arg(k));
        ASSERT_TRUE(noise.save(png));
        ASSERT_TRUE(engine->addPicture(made, 1, png, QRectF(20 * k, 20 * k, 400, 300)).ok());
    }
    const QString decks = dir.filePath("decks");
    ASSERT_TRUE(QDir().mkpath(decks));
    const QString sameIdBefore = QStringLiteral("lu%1old.tmp").arg(soffice);
    const QStringList others = {"lu1042xikv.tmp", sameIdBefore};
    for (const QString& f : others) ASSERT_TRUE(writeAll(decks + "/" + f, QByteArray(651, 'x')));
    QFile old(decks + "/" + sameIdBefore);
    ASSERT_TRUE(old.open(QIODevice::ReadWrite));
    ASSERT_TRUE(old.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    old.close();

    // The office is killed as soon as its file of this save is there.
    const QRegularExpression ofThisSave(QStringLiteral("^lu%1[0-9a-z]{1,6}\\.tmp$").arg(soffice));
    const auto ownFiles = [&] {
        QStringList found;
        for (const QString& f : QDir(decks).entryList(QDir::Files | QDir::Hidden))
            if (ofThisSave.match(f).hasMatch() && f != sameIdBefore) found << f;
        return found;
    };
    std::atomic<bool> killed{false};
    std::thread killer([&] {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < tvtest::kHangMs) {
            if (!ownFiles().isEmpty()) {
                ::kill(soffice, SIGKILL);
                killed = true;
                return;
            }
            QThread::usleep(500);
        }
    });
    const Result<> saved = engine->saveAs(made, decks + "/talk.ppt");
    killer.join();
    ASSERT_TRUE(killed) << "the office's own file of the save never appeared beside the deck";
    EXPECT_TRUE(saved.lost());
    ASSERT_TRUE(waitUntilGone(soffice, tvtest::kHangMs));
    const QStringList left = ownFiles();
    ASSERT_FALSE(left.isEmpty()) << "the kill left nothing to take away";

    ASSERT_TRUE(engine->start().ok());
    QStringList expected = others;
    expected.sort();
    EXPECT_EQ(QDir(decks).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected) << "left by the kill: "
                                                                                   << left.join(' ').toStdString();
    EXPECT_EQ(QDir(dir.filePath("temp/stores")).entryList(QDir::Files | QDir::Hidden), QStringList{});
    // And the engine saves there as ever.
    const auto again = engine->add();
    ASSERT_TRUE(again.ok() && engine->addSlide(*again, 1).ok());
    ASSERT_TRUE(engine->saveAs(*again, decks + "/talk.ppt").ok());
    expected << "talk.ppt";
    expected.sort();
    EXPECT_EQ(QDir(decks).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
}

}  // namespace
}  // namespace tvtest

namespace tvtest {
namespace {

// A deck whose extension says what it is is read with LibreOffice's own detection, so a format
// of its own (an older ".ppt", a flat OpenDocument file) opens as LibreOffice opens it. Working
// copies, whose names mislead, are still read by their content, and an empty file is no deck.
TEST(OfficeFiles, ADeckNamedForWhatItIsOpensByTheOfficesOwnDetection) {
    QTemporaryDir dir;
    auto engine = createLibreOfficeEngine(dir.path());
    ASSERT_TRUE(engine->start().ok());
    const QByteArray flat =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
        "xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\" "
        "office:version=\"1.2\" office:mimetype=\"application/vnd.oasis.opendocument.presentation\">"
        "<office:body><office:presentation>"
        "<draw:page draw:name=\"one\"><draw:frame svg:x=\"2cm\" svg:y=\"2cm\" svg:width=\"10cm\" svg:height=\"3cm\">"
        "<draw:text-box><text:p>First</text:p></draw:text-box></draw:frame></draw:page>"
        "<draw:page draw:name=\"two\"/>"
        "</office:presentation></office:body></office:document>\n";
    const QString deck = dir.filePath("older.ppt");
    ASSERT_TRUE(writeAll(deck, flat));
    auto p = engine->open(deck, OpenOptions{true, false, {}});
    ASSERT_TRUE(p.ok()) << p.message().toStdString();
    EXPECT_EQ(engine->slideCount(*p).valueOr(-1), 2);
    // Slides copied into a presentation of another size come from a private copy of the file,
    // read the same way.
    auto target = engine->add();
    ASSERT_TRUE(target.ok());
    ASSERT_TRUE(engine->setSlideSize(*target, QSizeF(400, 300)).ok());
    ASSERT_TRUE(engine->copySlides(*p, 1, 2, *target, 1).ok());
    EXPECT_EQ(engine->slideCount(*target).valueOr(-1), 2);
    EXPECT_EQ(engine->shape(*target, 1, 1).valueOr({}).text, "First");
    (void)engine->close(*p);

    // The same bytes under a working copy's name are no presentation format read by content.
    const QString working = dir.filePath("tmpb7.bmp");
    ASSERT_TRUE(writeAll(working, flat));
    EXPECT_TRUE(engine->open(working).failed());
    const QString empty = dir.filePath("empty.ppt");
    ASSERT_TRUE(writeAll(empty, QByteArray()));
    EXPECT_TRUE(engine->open(empty).failed());
    // A template is read as an opening reads it.
    EXPECT_TRUE(engine->applyTemplate(*target, deck).ok());
    EXPECT_TRUE(engine->applyTemplate(*target, working).failed());
    EXPECT_TRUE(engine->applyTemplate(*target, empty).failed());
    EXPECT_EQ(engine->slideCount(*target).valueOr(-1), 2);
    EXPECT_TRUE(engine->isAlive());
    EXPECT_TRUE(engine->quit().ok());
}

}  // namespace
}  // namespace tvtest
