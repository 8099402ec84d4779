#include "bank_fixture.h"

#include "core/picturecodec.h"
#include "document/kvp_file.h"
#include "support/cancel_after_repaint.h"
#include "support/pictures.h"
#include "support/small_volume.h"
#include "support/test_util.h"

#include "platform/office/threaded_engine.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QEvent>
#include <QFileInfo>
#include <QMetaObject>
#include <QThread>
#include <QProgressBar>
#include <QPushButton>
#include <QLabel>
#include <QTimer>
#include <QtEndian>
#include <algorithm>
#include <functional>
#include <atomic>
#include <limits>

namespace banktest {
namespace {

using Outcome = tv::BankOpener::Outcome;

// ---- the first opening and the cached ones -------------------------------------------------

TEST_F(BankTest, FirstOpeningMakesTheThumbnailsTheRecordsTheSheetAndTheEntry) {
    const QString deck = lib("Decks/talk.ppt");
    writeDeck(deck, 12, 40);
    int exports = 0;
    ASSERT_EQ(open(deck, &exports), Outcome::Opened);
    EXPECT_EQ(exports, 12);
    EXPECT_FALSE(view().fromCache);

    // The bank's state.
    EXPECT_EQ(bank().pane.count, 12);
    EXPECT_EQ(bank().pane.offset, 0);
    EXPECT_EQ(view().currentDocType, "ppt");
    EXPECT_EQ(view().bankItemName, "talk.ppt");
    EXPECT_EQ(opener->caption(), "talk");
    EXPECT_EQ(view().bankItemFolder, lib("Decks"));
    EXPECT_TRUE(view().templateOfferPending);
    EXPECT_FALSE(view().viewingBin);
    expectThumbnailsOf(40, 12);

    // The records.
    const auto stamp = tv::getFileTimeLocal(deck);
    ASSERT_TRUE(stamp.has_value());
    for (int i = 1; i <= 12; ++i) {
        SCOPED_TRACE(i);
        const tv::SlideRecord& r = bank().slides[std::size_t(i)];
        EXPECT_EQ(r.sourcePath, deck);
        EXPECT_EQ(r.slideIndex, i);
        EXPECT_EQ(r.notes, QStringLiteral("Notes %1").arg(i));
        EXPECT_EQ(r.slideNumber, i % 2 == 1 ? i : 0);  // "<i>_Slide" names give their number
        if (i % 2 == 1) {
            EXPECT_EQ(r.slideName, QStringLiteral("%1_Slide").arg(i));
        }
        EXPECT_EQ(r.slideFlag, "1");
        EXPECT_EQ(r.ownerName, "blank");
        EXPECT_EQ(r.ownerAdminPassword, "blank");
        EXPECT_EQ(r.thumbnailPath, "");
        EXPECT_EQ(r.sourceTimeHigh, stamp->high);
        EXPECT_EQ(r.sourceTimeLow, stamp->low);
    }

    // The sheet beside the item: ten cells wide, two rows, holding the thumbnails in order.
    QImage sheet;
    ASSERT_EQ(tv::decodeGraphicFile(deck + ".kvg", sheet), 0);
    EXPECT_EQ(sheet.size(), QSize(1350, 200));
    EXPECT_LT(colourDistance(averageColour(sheet.copy(135, 100, 135, 100)), slideColour(40, 12)), 24);
    EXPECT_EQ(averageColour(sheet.copy(135 * 5, 100, 135, 100)), QColor(Qt::black));

    // The index entry.
    ASSERT_EQ(settings.thumbnailIndex.count(), 1);
    const tv::MediaBankRecord& e = settings.thumbnailIndex[1];
    EXPECT_EQ(e.itemPath, deck);
    EXPECT_EQ(e.slideCount, 12);
    EXPECT_EQ(e.stamp(), *stamp);
    EXPECT_EQ(e.spareText, "");

    // The window: repainted, access applied, pointer back to normal, the please-wait window gone;
    // the scratch picture of the exports is gone too.
    EXPECT_GE(host.redrawCalls, 1);
    EXPECT_EQ(host.accessCalls, 1);
    EXPECT_FALSE(host.waitPointer);
    EXPECT_FALSE(tv::busyShown());
    for (const QString& f : opener->exportScratchPaths()) EXPECT_FALSE(QFile::exists(f)) << qPrintable(f);
}

TEST_F(BankTest, ReopeningAnUnchangedItemMakesNoExportAndGivesTheSameBank) {
    const QString deck = lib("talk.ppt");
    writeDeck(deck, 23, 100);
    ASSERT_EQ(exportsOf(deck), 23);
    const std::vector<tv::SlideRecord> firstRecords(bank().slides.begin(), bank().slides.begin() + 24);
    const tv::ThumbnailIndex firstIndex = settings.thumbnailIndex;

    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(exportsOf(deck), 0);
        EXPECT_TRUE(view().fromCache);
        EXPECT_EQ(bank().pane.count, 23);
        expectThumbnailsOf(100, 23);
        EXPECT_EQ(std::vector<tv::SlideRecord>(bank().slides.begin(), bank().slides.begin() + 24), firstRecords);
        EXPECT_EQ(settings.thumbnailIndex, firstIndex);
    }
}

// Deck names of 250 and 252 bytes: the first keeps its sheet ("<name>.kvg", 254 bytes), the
// second cannot (256 bytes), says so at each opening, and its bank is made all the same.
TEST_F(BankTest, ADeckNameTooLongForItsSheetSaysSoAndStillOpens) {
    for (const int bytes : {250, 252}) {
        SCOPED_TRACE(bytes);
        const QString deck = lib(QString(bytes - 4, 'd') + ".ppt");
        writeDeck(deck, 3, 100);
        const bool fits = bytes + 4 <= 255;
        for (int round = 0; round < 2; ++round) {
            if (!fits) messages.expect("THUMBNAILS NOT KEPT", tv::MsgAnswer::Ok);
            ASSERT_EQ(opener->open(deck), Outcome::Opened);
            EXPECT_EQ(bank().pane.count, 3);
            EXPECT_EQ(view().fromCache, fits && round == 1);
            EXPECT_EQ(QFileInfo::exists(deck + ".kvg"), fits);
        }
        EXPECT_TRUE(messages.allAnswered());
        if (!fits) {
            ASSERT_FALSE(messages.shown().empty());
            EXPECT_TRUE(messages.shown().back().text.contains("its name is too long"));
        }
        messages.clear();
    }
}

TEST_F(BankTest, ACachedOpeningPaintsTheBankBeforeTheEngineOpensTheFile) {
    const QString deck = lib("talk.ppt");
    writeDeck(deck, 30, 70);
    ASSERT_EQ(exportsOf(deck), 30);

    // Painted before the engine is asked anything: not even the previous item's presentation
    // is closed yet.
    const tv::office::PresentationId previous = opener->bankPresentation();
    ASSERT_FALSE(previous.isNull());
    int paintedBeforeOpen = 0;
    host.onRedraw = [&] {
        if (engine.totalCalls() == 0 && bank().pane.count == 30 && view().pictures.size() == 31 &&
            bank().slides[30].notes == "Notes 30")
            ++paintedBeforeOpen;
    };
    engine.resetCounters();
    ASSERT_EQ(opener->open(deck), Outcome::Opened);
    EXPECT_EQ(paintedBeforeOpen, 1);
    EXPECT_FALSE(engine.presentations().contains(previous)) << "then the previous one is closed";
    // The names and notes came with the sheet: the engine only opened the file and counted.
    EXPECT_EQ(engine.exportCount(), 0);
    EXPECT_EQ(engine.calls("slideName"), 0);
    EXPECT_EQ(engine.calls("notesText"), 0);
    EXPECT_EQ(engine.calls("open"), 1);
    EXPECT_EQ(bank().slides[3].slideName, "3_Slide");
    EXPECT_EQ(bank().slides[3].slideNumber, 3);
    EXPECT_EQ(bank().slides[3].sourcePath, deck);
    expectThumbnailsOf(70, 30);
}

// A sheet of many slides is stored as a bitmap and read page first: the bank's first page is on
// screen (counter, caption, names) before the other thumbnails are decoded. Should the rest of
// the sheet then prove unreadable, the bank is emptied again and the thumbnails are made.
TEST_F(BankTest, ALongSheetPaintsTheBanksFirstPageFirst) {
    const QString deck = lib("long.ppt");
    const QString sheet = deck + ".kvg";
    const int slides = 95;
    writeDeck(deck, slides, 40);
    ASSERT_EQ(exportsOf(deck), slides);
    struct Case {
        const char* what;
        int pageSlots;
        bool shortenAtFirstPaint;
        int decodedAtFirstPaint;
        int exports;
    } cases[] = {
        {"a page of 12", 12, false, 20, 0},
        {"a page of 35", 35, false, 40, 0},
        {"a bank never drawn", 0, false, slides, 0},
        {"the sheet shortened once the first page shows", 12, true, 20, slides},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host.pageSlots = c.pageSlots;
        int decodedAtFirstPaint = -1;
        int cleared = host.bankClearedCalls;
        host.onRedraw = [&] {
            if (decodedAtFirstPaint >= 0 || bank().pane.count != slides) return;
            decodedAtFirstPaint = int(std::count_if(view().pictures.begin(), view().pictures.end(),
                                                    [](const QImage& p) { return !p.isNull(); }));
            EXPECT_EQ(bank().slides[slides].notes, QStringLiteral("Notes %1").arg(slides));
            EXPECT_EQ(opener->caption(), "long");
            EXPECT_EQ(host.bankClearedCalls, cleared) << "the window was repainted with an empty bank first";
            if (c.shortenAtFirstPaint) {
                QFile file(sheet);
                ASSERT_TRUE(file.resize(file.size() / 2));
            }
        };
        EXPECT_EQ(exportsOf(deck), c.exports);
        host.onRedraw = nullptr;
        EXPECT_EQ(decodedAtFirstPaint, c.decodedAtFirstPaint);
        EXPECT_EQ(host.bankClearedCalls > cleared, c.shortenAtFirstPaint) << "the bank emptied again";
        EXPECT_EQ(view().fromCache, !c.shortenAtFirstPaint);
        EXPECT_EQ(bank().pane.count, slides);
        expectThumbnailsOf(40, slides);
        EXPECT_EQ(bank().slides[slides].notes, QStringLiteral("Notes %1").arg(slides));
        // Made again when it was spoilt, the sheet serves the next opening whole.
        EXPECT_EQ(exportsOf(deck), 0);
    }
}

TEST_F(BankTest, ASheetWithoutNamesAndNotesIsReusedWithTheEnginesOnes) {
    const QString deck = lib("talk.ppt");
    writeDeck(deck, 12, 20);
    ASSERT_EQ(exportsOf(deck), 12);
    // The same picture, written without the slides' names and notes.
    QImage sheet;
    ASSERT_EQ(tv::decodeGraphicFile(deck + ".kvg", sheet), 0);
    ASSERT_EQ(tv::writeEncodedImage(deck + ".kvg", sheet, "JPG", 100), 0);

    EXPECT_EQ(exportsOf(deck), 0);
    EXPECT_EQ(engine.calls("slideNamesAndNotes"), 1) << "one call for the whole deck";
    EXPECT_EQ(engine.calls("notesText") + engine.calls("slideName"), 0);
    expectThumbnailsOf(20, 12);
    EXPECT_EQ(bank().slides[12].notes, "Notes 12");
    EXPECT_EQ(bank().slides[11].slideName, "11_Slide");
}

TEST_F(BankTest, NamesAndNotesComeSlideBySlideWhenTheEngineRefusesThemAllAtOnce) {
    const QString deck = lib("talk.ppt");
    writeDeck(deck, 6);
    engine.failNext("slideNamesAndNotes");
    ASSERT_EQ(opener->open(deck), Outcome::Opened);
    EXPECT_EQ(engine.calls("notesText"), 6);
    EXPECT_EQ(bank().slides[6].notes, "Notes 6");
    EXPECT_EQ(bank().slides[5].slideName, "5_Slide");
}

TEST_F(BankTest, APresentationThatNoLongerHoldsTheSheetsSlideCountIsMadeAgain) {
    const QString deck = lib("talk.ppt");
    writeDeck(deck, 12, 20);
    ASSERT_EQ(exportsOf(deck), 12);
    // Changed behind the file time's back.
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(deck).constData(), &before), 0);
    writeDeck(deck, 9, 200);
    struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(deck).constData(), times, 0), 0);

    EXPECT_EQ(exportsOf(deck), 9);
    EXPECT_EQ(bank().pane.count, 9);
    expectThumbnailsOf(200, 9);
    EXPECT_EQ(settings.thumbnailIndex.count(), 1);
    EXPECT_EQ(settings.thumbnailIndex[1].slideCount, 9);
    EXPECT_EQ(exportsOf(deck), 0);
}

TEST_F(BankTest, TheIndexSurvivesSavingAndLoadingTheSettings) {
    const QString deck = lib("talk.ppt");
    writeDeck(deck, 6);
    ASSERT_EQ(exportsOf(deck), 6);
    ASSERT_TRUE(tv::saveSettings(appDir.path(), settings));

    // A new run: settings read from disk, a new engine and a new opener.
    tv::AppSettings reloaded = tv::loadSettings(appDir.path());
    ASSERT_EQ(reloaded.thumbnailIndex, settings.thumbnailIndex);
    tvtest::FakeOfficeEngine engine2;
    ASSERT_TRUE(engine2.start().ok());
    tv::DocumentState document2;
    tv::allocateModel(document2);
    tv::BankOpener opener2(engine2, document2, reloaded, tv::scratchPathsFor(appDir.path(), true, 0), host);
    ASSERT_EQ(opener2.open(deck), Outcome::Opened);
    EXPECT_EQ(engine2.exportCount(), 0);
    EXPECT_EQ(document2.bank.pane.count, 6);
    EXPECT_EQ(int(opener2.view().pictures.size()), 7);
}

TEST_F(BankTest, AChangedFileIsMadeAgainAndItsEntryReplacedInPlace) {
    writeDeck(lib("first.ppt"), 3);
    const QString deck = lib("talk.ppt");
    writeDeck(deck, 5, 10);
    ASSERT_EQ(exportsOf(lib("first.ppt")), 3);
    ASSERT_EQ(exportsOf(deck), 5);
    const tv::MediaBankRecord firstEntry = settings.thumbnailIndex[1];

    touch(deck);
    const auto newStamp = tv::getFileTimeLocal(deck);
    EXPECT_EQ(exportsOf(deck), 5);
    ASSERT_EQ(settings.thumbnailIndex.count(), 2);
    EXPECT_EQ(settings.thumbnailIndex[2].itemPath, deck);
    EXPECT_EQ(settings.thumbnailIndex[2].stamp(), *newStamp);
    EXPECT_EQ(settings.thumbnailIndex[1], firstEntry);
    EXPECT_EQ(bank().slides[1].sourceTimeLow, newStamp->low);

    // A changed deck with another number of slides shows them all, and is cached again.
    writeDeck(deck, 14, 10);
    touch(deck, 20);
    EXPECT_EQ(exportsOf(deck), 14);
    expectThumbnailsOf(10, 14);
    EXPECT_EQ(settings.thumbnailIndex[2].slideCount, 14);
    EXPECT_EQ(exportsOf(deck), 0);
}

// A cached sheet is reused only when it fits; anything else is a miss, made again and then cached.
TEST_F(BankTest, ASheetThatDoesNotFitIsAMiss) {
    const QString deck = lib("talk.ppt");
    const QString sheet = deck + ".kvg";
    struct Spoiler {
        const char* what;
        std::function<void()> spoil;
    } spoilers[] = {
        {"sheet deleted", [&] { QFile::remove(sheet); }},
        {"sheet empty", [&] { tvtest::writeAll(sheet, ""); }},
        {"sheet damaged", [&] { tvtest::writeAll(sheet, "no picture at all"); }},
        {"sheet not encoded", [&] { tvtest::writeAll(sheet, tv::reverseBytes(tvtest::readAll(sheet))); }},
        {"sheet too short",
         [&] {
             QImage shortSheet(1350, 100, QImage::Format_RGB32);
             shortSheet.fill(Qt::green);
             ASSERT_EQ(tv::writeEncodedImage(sheet, shortSheet, "JPG", 100), 0);
         }},
        {"sheet picture cut short, names and notes intact",
         [&] {
             tv::UnpackedSheet u = tv::unpackSheet(tv::reverseBytes(tvtest::readAll(sheet)));
             ASSERT_TRUE(u.slides.has_value());
             const QByteArray cut = u.pictureFile.left(u.pictureFile.size() * 2 / 3);
             ASSERT_EQ(tv::writeEncodedFile(sheet, tv::packSheet(cut, *u.slides)), 0);
         }},
        {"names and notes damaged, picture intact",
         [&] {
             tv::UnpackedSheet u = tv::unpackSheet(tv::reverseBytes(tvtest::readAll(sheet)));
             ASSERT_TRUE(u.slides.has_value());
             QByteArray plain = tv::packSheet(u.pictureFile, *u.slides);
             // The block's slide count, its first field, claims more slides than it holds.
             qToLittleEndian<quint32>(13, plain.data() + u.pictureFile.size());
             ASSERT_EQ(tv::writeEncodedFile(sheet, plain), 0);
         }},
        {"thumbnail size changed", [&] { settings.prefs.bankThumbWidth = 120; }},
        {"entry of another slide count", [&] { settings.thumbnailIndex[1].slideCount = 11; }},
    };
    writeDeck(deck, 12, 200);
    ASSERT_EQ(exportsOf(deck), 12);
    for (const Spoiler& s : spoilers) {
        SCOPED_TRACE(s.what);
        s.spoil();
        // A miss shows the emptied bank while its thumbnails are made; a hit goes straight from
        // the previous bank to its own.
        int cleared = host.bankClearedCalls;
        EXPECT_EQ(exportsOf(deck), 12);
        EXPECT_EQ(host.bankClearedCalls, cleared + 1);
        cleared = host.bankClearedCalls;
        expectThumbnailsOf(200, 12);
        EXPECT_EQ(settings.thumbnailIndex.count(), 1);
        EXPECT_EQ(settings.thumbnailIndex[1].slideCount, 12);
        EXPECT_EQ(exportsOf(deck), 0);
        EXPECT_EQ(host.bankClearedCalls, cleared);
        // The sheet made again carries the names and notes: the engine is not asked for them.
        EXPECT_EQ(engine.calls("slideNamesAndNotes") + engine.calls("slideName") + engine.calls("notesText"), 0);
        EXPECT_EQ(bank().slides[12].notes, "Notes 12");
    }
    EXPECT_EQ(opener->thumbnailSize(), QSize(120, 100));
}

// A library the program cannot write to: a read-only share, or a full disk. Its decks open
// into the bank (the bank never writes them), the thumbnails are shown though no sheet can be
// kept, and no message calls the deck damaged.
TEST_F(BankTest, ADeckThatCannotBeWrittenOpensAndIsLeftAsItWas) {
    for (const bool full : {false, true}) {
        SCOPED_TRACE(full ? "full volume" : "read-only volume");
        tvtest::SmallVolume volume(full ? 64 : 256);
        if (!volume.available()) GTEST_SKIP() << "a small volume cannot be mounted here";
        const QString deck = volume.filePath("shared.ppt");
        writeDeck(deck, 5, 40);
        if (full) {
            ASSERT_TRUE(volume.fill());
        } else {
            ASSERT_TRUE(volume.makeReadOnly());
        }
        const QByteArray before = tvtest::readAll(deck);
        const QStringList entries = QDir(volume.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        tvtest::ScriptedMessages messages;
        EXPECT_EQ(open(deck), tv::BankOpener::Outcome::Opened);
        EXPECT_TRUE(messages.shown().empty());
        EXPECT_EQ(bank().pane.count, 5);
        expectThumbnailsOf(40, 5);
        EXPECT_TRUE(engine.isReadOnly(opener->bankPresentation()).valueOr(false));
        ASSERT_TRUE(opener->closeBankPresentation().ok());
        EXPECT_EQ(tvtest::readAll(deck), before);
        EXPECT_EQ(QDir(volume.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), entries);
    }
}

// The media step of a first opening on a volume that cannot take copies of the deck's linked
// media: too little room left, or no writing at all (a read-only share). The question says why;
// No ends the opening with the bank empty and the deck closed; Yes opens the deck with its link as
// it was. Either way nothing is copied and the deck is not written.
TEST_F(BankTest, LinkedMediaTheVolumeCannotTakeAreAskedAboutAndNeverCopied) {
    enum class Road { LowSpace, ReadOnly };
    const struct {
        const char* what;
        Road road;
        tv::MsgAnswer answer;
    } cases[] = {
        {"too little room, No", Road::LowSpace, tv::MsgAnswer::No},
        {"too little room, Yes", Road::LowSpace, tv::MsgAnswer::Yes},
        {"read-only volume, No", Road::ReadOnly, tv::MsgAnswer::No},
        {"read-only volume, Yes", Road::ReadOnly, tv::MsgAnswer::Yes},
    };
    // Beside the volume: each would fit in the room it has left, both together would not.
    const QStringList clips = {lib("media/clip.avi"), lib("media/tune.wav")};
    ASSERT_TRUE(QDir().mkpath(lib("media")));
    for (const QString& clip : clips) ASSERT_TRUE(tvtest::writeAll(clip, QByteArray(90 * 1024, 'c')));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tvtest::SmallVolume volume(128);
        if (!volume.available()) GTEST_SKIP() << "a small volume cannot be mounted here";
        const QString deck = volume.filePath("talk.ppt");
        writeDeck(deck, 3, 90);
        {
            const auto p = engine.open(deck);
            ASSERT_TRUE(p.ok());
            for (int i = 0; i < clips.size(); ++i)
                ASSERT_TRUE(engine.addMediaLink(*p, i + 2, clips[i], QRectF(0, 0, 10, 10)).ok());
            ASSERT_TRUE(engine.save(*p).ok());
            ASSERT_TRUE(engine.close(*p).ok());
        }
        if (c.road == Road::ReadOnly) {
            ASSERT_TRUE(volume.makeReadOnly());
        }
        const QByteArray before = tvtest::readAll(deck);
        tv::DiskSpaceInfo space;
        ASSERT_NE(tv::getFreeDiskSpace(volume.path(), space), 0);
        ASSERT_GT(space.freeKB, 90);
        ASSERT_LT(space.freeKB, 180);
        const int entries = settings.thumbnailIndex.count();

        messages.clear();
        messages.expect(c.road == Road::LowSpace ? "LINKED MEDIA FOUND IN PRESENTATION" : "PRESENTATION OPEN ELSEWHERE",
                        c.answer);
        const Outcome outcome = open(deck);
        ASSERT_EQ(messages.shown().size(), 1u);
        const QString& asked = messages.shown()[0].text;
        EXPECT_TRUE(asked.startsWith("This presentation contains approx 180K of linked media such as video.")) << qPrintable(asked);
        if (c.road == Road::LowSpace) {
            EXPECT_TRUE(asked.contains(QStringLiteral("However you only have %1K of disk space left for Tessavue.").arg(space.freeKB)))
                << qPrintable(asked);
            EXPECT_TRUE(asked.contains("the media will be linked to the original files")) << qPrintable(asked);
        } else {
            EXPECT_TRUE(asked.contains("you will not be able to copy these external files to Tessavue")) << qPrintable(asked);
        }
        EXPECT_EQ(messages.shown()[0].buttons, tv::MsgButtons::YesNo);

        if (c.answer == tv::MsgAnswer::No) {
            EXPECT_EQ(outcome, Outcome::Cancelled);
            EXPECT_EQ(bank().pane.count, 0);
            EXPECT_TRUE(view().pictures.empty());
            EXPECT_TRUE(opener->bankPresentation().isNull());
            EXPECT_EQ(engine.presentations(), QList<tv::office::PresentationId>{host.show});
            EXPECT_EQ(settings.thumbnailIndex.count(), entries);
            EXPECT_FALSE(QFileInfo::exists(deck + ".kvg"));
        } else {
            ASSERT_EQ(outcome, Outcome::Opened);
            EXPECT_EQ(bank().pane.count, 3);
            expectThumbnailsOf(90, 3);
            const auto media = engine.mediaShapes(opener->bankPresentation());
            ASSERT_TRUE(media.ok());
            QStringList links;
            for (const tv::office::MediaShapeLink& m : *media) links << m.source;
            EXPECT_EQ(links, clips);
            ASSERT_TRUE(opener->closeBankPresentation().ok());
        }
        for (const QString& clip : clips) EXPECT_FALSE(QFileInfo::exists(volume.filePath(QFileInfo(clip).fileName())));
        EXPECT_EQ(engine.calls("setMediaSource") + engine.calls("save") + engine.calls("saveAs"), 0);
        EXPECT_EQ(tvtest::readAll(deck), before);
        QStringList left = QDir(volume.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        left.removeAll("talk.ppt.kvg");  // the thumbnails' sheet, where there is room for it
        EXPECT_EQ(left, QStringList{"talk.ppt"});
    }
}

TEST_F(BankTest, ThumbnailSidesStayWithinWhatASheetCanHold) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const struct {
        float w, h;
        QSize size;
    } cases[] = {
        {135, 100, {135, 100}}, {66.5f, 49.5f, {66, 50}},   {0.4f, -3, {1, 1}},
        {1e30f, 100, {1024, 100}}, {135, 5000, {135, 1024}}, {nan, inf, {1, 1024}},
    };
    for (const auto& c : cases) {
        settings.prefs.bankThumbWidth = c.w;
        settings.prefs.bankThumbHeight = c.h;
        EXPECT_EQ(opener->thumbnailSize(), c.size) << c.w << " x " << c.h;
    }
    // A preference far too wide still opens the item, with thumbnails of the widest side.
    settings.prefs.bankThumbWidth = 1e30f;
    settings.prefs.bankThumbHeight = 100;
    const QString deck = lib("wide.ppt");
    writeDeck(deck, 2, 60);
    ASSERT_EQ(exportsOf(deck), 2);
    expectThumbnailsOf(60, 2);
}

TEST_F(BankTest, ItemsOfOneNameInTwoFoldersKeepAnEntryAndASheetEach) {
    writeDeck(lib("A/deck.ppt"), 4, 0);
    writeDeck(lib("B/deck.ppt"), 7, 180);
    ASSERT_EQ(exportsOf(lib("A/deck.ppt")), 4);
    ASSERT_EQ(exportsOf(lib("B/deck.ppt")), 7);
    EXPECT_EQ(exportsOf(lib("A/deck.ppt")), 0);
    expectThumbnailsOf(0, 4);
    EXPECT_EQ(exportsOf(lib("B/deck.ppt")), 0);
    expectThumbnailsOf(180, 7);
    EXPECT_EQ(settings.thumbnailIndex.count(), 2);
}

// ---- kinds of items --------------------------------------------------------------------------

TEST_F(BankTest, AWordItemIsShownThroughItsCompanionAndNeverSharesAPresentationsSheet) {
    writeDeck(lib("Docs/REPORT.ppw"), 3, 60);
    writeDeck(lib("Docs/REPORT.ppt"), 5, 250);
    tvtest::writeAll(lib("Docs/REPORT.DOC"), "a word document");

    ASSERT_EQ(exportsOf(lib("Docs/REPORT.DOC")), 3);
    EXPECT_EQ(view().currentDocType, "doc");
    EXPECT_EQ(view().bankItemName, "REPORT.ppw");
    EXPECT_EQ(bank().slides[1].sourcePath, lib("Docs/REPORT.ppw"));
    expectThumbnailsOf(60, 3);

    ASSERT_EQ(exportsOf(lib("Docs/REPORT.ppt")), 5);
    EXPECT_EQ(view().currentDocType, "ppt");
    // Each keeps its own sheet and entry.
    EXPECT_EQ(exportsOf(lib("Docs/REPORT.DOC")), 0);
    expectThumbnailsOf(60, 3);
    EXPECT_EQ(exportsOf(lib("Docs/REPORT.ppt")), 0);
    expectThumbnailsOf(250, 5);
    EXPECT_TRUE(host.addedFiles.isEmpty());
}

TEST_F(BankTest, AWordItemWithoutItsCompanionIsAddedToTheLibraryAndLeavesTheBankEmpty) {
    writeDeck(lib("talk.ppt"), 4);
    ASSERT_EQ(exportsOf(lib("talk.ppt")), 4);
    tvtest::writeAll(lib("Docs/REPORT.DOC"), "a word document");

    engine.resetCounters();
    EXPECT_EQ(opener->open(lib("Docs/REPORT.DOC")), Outcome::NoCompanion);
    EXPECT_EQ(host.addedFiles, QStringList{lib("Docs") + "|REPORT.DOC"});
    EXPECT_EQ(engine.calls("open"), 0);
    EXPECT_EQ(bank().pane.count, 0);
    EXPECT_TRUE(view().pictures.empty());
    EXPECT_TRUE(opener->bankPresentation().isNull());
    EXPECT_EQ(engine.presentations(), QList<tv::office::PresentationId>{host.show});
}

TEST_F(BankTest, AnExcelItemWithoutItsCompanionSaysSoAndOpensTheOneTheLibraryMade) {
    tvtest::writeAll(lib("Sheets/sums.xls"), "a workbook");
    host.onAddFile = [&] { writeDeck(lib("Sheets/sums.ppx"), 2, 300); };
    messages.expect("NEW EXCEL SPREADSHEET", tv::MsgAnswer::Ok);
    EXPECT_EQ(opener->open(lib("Sheets/sums.xls")), Outcome::Opened);
    EXPECT_EQ(host.addedFiles, QStringList{lib("Sheets") + "|sums.xls"});
    EXPECT_EQ(view().currentDocType, "xls");
    EXPECT_EQ(view().bankItemName, "sums.ppx");
    expectThumbnailsOf(300, 2);
    ASSERT_FALSE(messages.shown().empty());
    EXPECT_TRUE(messages.shown()[0].text.startsWith("This appears to be the first time you have opened this Excel"));
}

TEST_F(BankTest, FoldersAndOtherFilesDoNothing) {
    writeDeck(lib("talk.ppt"), 4);
    ASSERT_EQ(exportsOf(lib("talk.ppt")), 4);
    const tv::office::PresentationId shown = opener->bankPresentation();
    writeDeck(lib("new.pptx"), 2);
    QDir().mkpath(lib("odd folder.ppt"));
    for (const QString& path : {lib("new.pptx"), lib(""), libDir.path(), lib("odd folder.ppt"), QString()}) {
        SCOPED_TRACE(qPrintable(path));
        engine.resetCounters();
        EXPECT_EQ(opener->open(path), Outcome::NotAnItem);
        EXPECT_EQ(engine.totalCalls(), 0);
        EXPECT_EQ(bank().pane.count, 4);
        EXPECT_EQ(view().bankItemName, "talk.ppt");
        EXPECT_EQ(opener->bankPresentation(), shown);
        EXPECT_FALSE(host.waitPointer);
    }
}

TEST_F(BankTest, TheWasteBinIsCaptionedAndMatchesByItsPathWhateverItsTime) {
    writeDeck(lib("bin.ppt"), 3);
    writeDeck(lib("BIN.ppt"), 3);
    ASSERT_EQ(exportsOf(lib("bin.ppt")), 3);
    EXPECT_TRUE(view().viewingBin);
    EXPECT_EQ(opener->caption(), "Waste Bin");
    touch(lib("bin.ppt"));
    EXPECT_EQ(exportsOf(lib("bin.ppt")), 0);

    // A name that differs in letter case is an ordinary item.
    ASSERT_EQ(exportsOf(lib("BIN.ppt")), 3);
    EXPECT_FALSE(view().viewingBin);
    EXPECT_EQ(opener->caption(), "BIN");
    touch(lib("BIN.ppt"));
    EXPECT_EQ(exportsOf(lib("BIN.ppt")), 3);

    // The bin's sheet is still reused only while it holds the bin's slide count.
    writeDeck(lib("bin.ppt"), 5);
    EXPECT_EQ(exportsOf(lib("bin.ppt")), 5);
    EXPECT_EQ(bank().pane.count, 5);
}

TEST_F(BankTest, ACustomPresentationIsDecodedIntoTheBanksWorkingCopy) {
    // A custom presentation of three slides with an intro group of two.
    const QString inner = appDir.path() + "/inner.ppt";
    writeDeck(inner, 3, 150);
    tv::DocumentState source;
    tv::allocateModel(source);
    source.presentationHeader.name = "Author";
    source.presentationHeader.adminPassword = tv::kNoAdminPassword;
    source.show.pane.count = 3;
    source.show.introCount = 2;
    source.presentationHeader.introCount = 2;
    for (int i = 1; i <= 3; ++i) source.show.slides[std::size_t(i)].slideFlag = "1";
    const QString kvp = lib("Custom/q1.kvp");
    QDir().mkpath(lib("Custom"));
    ASSERT_EQ(tv::encodePresentation(source, inner, kvp), 0);

    ASSERT_EQ(exportsOf(kvp), 3);
    EXPECT_EQ(view().currentDocType, "ppt");
    EXPECT_EQ(view().bankItemName, "q1.kvp");
    EXPECT_EQ(bank().introCount, 2);
    EXPECT_EQ(bank().slides[2].sourcePath, kvp);
    EXPECT_EQ(bank().slides[2].slideFlag, "1");
    expectThumbnailsOf(150, 3);
    EXPECT_TRUE(QFile::exists(opener->tempBitmapB()));
    EXPECT_TRUE(QFile::exists(kvp + ".kvg"));

    EXPECT_EQ(exportsOf(kvp), 0);
    EXPECT_EQ(bank().introCount, 2);

    // The next item takes the working copy away with the bank presentation.
    writeDeck(lib("talk.ppt"), 2);
    ASSERT_EQ(exportsOf(lib("talk.ppt")), 2);
    EXPECT_FALSE(QFile::exists(opener->tempBitmapB()));
    EXPECT_EQ(bank().introCount, 0);
}

TEST_F(BankTest, AnInvalidCustomPresentationLeavesTheBankEmpty) {
    writeDeck(lib("talk.ppt"), 2);
    ASSERT_EQ(exportsOf(lib("talk.ppt")), 2);
    tvtest::writeAll(lib("broken.kvp"), "not a custom presentation");
    messages.expect("INVALID PRESENTATION", tv::MsgAnswer::Ok);
    EXPECT_EQ(opener->open(lib("broken.kvp")), Outcome::Refused);
    EXPECT_EQ(bank().pane.count, 0);
    EXPECT_TRUE(opener->bankPresentation().isNull());
    EXPECT_EQ(engine.presentations(), QList<tv::office::PresentationId>{host.show});
    EXPECT_EQ(host.rebuildCalls, 0);
    EXPECT_FALSE(tv::busyShown());
}

// ---- access and markers --------------------------------------------------------------------

TEST_F(BankTest, APresentationOpenedWhileTheShowIsEmptyGrantsAccessAndClearsTheLocks) {
    writeDeck(lib("talk.ppt"), 2);
    struct Case {
        int showCount;
        bool access;
        bool locked;
    } cases[] = {{0, true, false}, {3, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.showCount);
        document.show.pane.count = c.showCount;
        document.access.adminAccess = false;
        document.presentationHeader.printLock = document.presentationHeader.userLock = true;
        // The show's header carries an intro group; it is not the bank's.
        document.presentationHeader.introCount = 2;
        host.groupsMenu = false;
        ASSERT_EQ(opener->open(lib("talk.ppt")), Outcome::Opened);
        EXPECT_EQ(document.access.adminAccess, c.access);
        EXPECT_EQ(host.groupsMenu, c.access);
        EXPECT_EQ(document.presentationHeader.printLock, c.locked);
        EXPECT_EQ(document.presentationHeader.userLock, c.locked);
        EXPECT_EQ(bank().introCount, 0);
        EXPECT_EQ(bank().groupCount, 0);
    }
}

TEST_F(BankTest, ALargeItemGrowsTheBankCapacityByFifty) {
    writeDeck(lib("big.ppt"), 51);
    ASSERT_EQ(exportsOf(lib("big.ppt")), 51);
    EXPECT_EQ(bank().pane.capacity, 101);
    expectThumbnailsOf(0, 51);
}

// ---- the please-wait window ------------------------------------------------------------------

TEST_F(BankTest, ThePleaseWaitWindowShowsForLargeFilesAndSlowSheets) {
    // On the cached road it shows for a file over 2,000,000 bytes while the engine opens it, and
    // for a sheet whose reading takes long (a slow disk or share; here any reading counts as
    // slow), however many slides it holds. Making the thumbnails always shows it; the window a
    // large file brought up for its open stays up for them, so it comes up once.
    struct Case {
        int slides;
        qint64 bytes;
        bool slowSheet;
        int shownMaking;
        int shownReusing;
    } cases[] = {{10, 2000000, false, 1, 0}, {10, 2000001, false, 1, 1}, {50, 0, false, 1, 0},
                 {51, 0, false, 1, 0},       {120, 0, false, 1, 0},      {10, 0, true, 1, 1},
                 {120, 0, true, 1, 1},       {10, 2000001, true, 1, 2}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slides);
        SCOPED_TRACE(c.bytes);
        SCOPED_TRACE(c.slowSheet ? "slow sheet" : "quick sheet");
        const QString deck = lib(QStringLiteral("deck%1.ppt").arg(++n));
        writeDeck(deck, c.slides, 0, c.bytes);
        if (c.bytes) {
            ASSERT_EQ(QFileInfo(deck).size(), c.bytes);
        }
        opener->setSlowSheetReadMs(tv::BankOpener::kSlowSheetReadMs);
        host.pleaseWaitShown = 0;
        ASSERT_EQ(exportsOf(deck), c.slides);
        EXPECT_EQ(host.pleaseWaitShown, c.shownMaking);
        if (c.slowSheet) opener->setSlowSheetReadMs(0);
        host.pleaseWaitShown = 0;
        ASSERT_EQ(exportsOf(deck), 0);
        EXPECT_EQ(host.pleaseWaitShown, c.shownReusing);
        EXPECT_FALSE(tv::busyShown());
    }
}

TEST_F(BankTest, CancelWhileThumbnailsAreMadeLeavesTheBankEmptyAndTheCacheAsItWas) {
    // Three runs of exports: the engine exports the second while the pictures of the first go
    // into the sheet.
    constexpr int kRun = tv::BankOpener::kExportRun;
    const QString deck = lib("big.ppt");
    writeDeck(deck, 2 * kRun + 4, 0, 2000001);
    ASSERT_EQ(exportsOf(deck), 2 * kRun + 4);
    const tv::ThumbnailIndex before = settings.thumbnailIndex;
    const QByteArray oldSheet = tvtest::readAll(deck + ".kvg");
    ASSERT_FALSE(oldSheet.isEmpty());
    touch(deck);

    // Cancel is pressed while the third picture goes into the sheet: the first run was exported
    // (its pictures are thrown away), and the second, started meanwhile, begins no slide.
    bool clicked = false;
    QTimer clicker;
    QObject::connect(&clicker, &QTimer::timeout, [&] {
        tv::PleaseWaitWindow* w = tv::pleaseWaitWindow();
        if (clicked || !w || !w->cancelButton()->isEnabled()) return;
        if (w->progressLabel()->text() != QStringLiteral("Thumbnail 3 of %1").arg(2 * kRun + 4)) return;
        clicked = true;
        w->cancelButton()->click();
    });
    clicker.start(0);
    host.pleaseWaitShown = 0;
    int exports = 0;
    EXPECT_EQ(open(deck, &exports), Outcome::Cancelled);
    clicker.stop();
    EXPECT_TRUE(clicked);
    EXPECT_EQ(exports, kRun);
    EXPECT_GE(host.pleaseWaitShown, 1);

    EXPECT_TRUE(view().importCancelled);
    EXPECT_EQ(bank().pane.count, 0);
    EXPECT_TRUE(view().pictures.empty());
    EXPECT_TRUE(opener->bankPresentation().isNull());
    EXPECT_EQ(engine.presentations(), QList<tv::office::PresentationId>{host.show});
    EXPECT_EQ(settings.thumbnailIndex, before);
    EXPECT_EQ(tvtest::readAll(deck + ".kvg"), oldSheet);
    EXPECT_FALSE(tv::busyShown());
    EXPECT_FALSE(host.waitPointer);

    // The next opening clears the flag and makes the thumbnails for the new time.
    EXPECT_EQ(exportsOf(deck), 2 * kRun + 4);
    EXPECT_FALSE(view().importCancelled);
    EXPECT_EQ(exportsOf(deck), 0);
}

// ---- failures --------------------------------------------------------------------------------

TEST_F(BankTest, ASlideThatCannotBeExportedGetsABlackCellAndIsNotCached) {
    const QString deck = lib("talk.ppt");
    writeDeck(deck, 4, 90);
    engine.failNext("exportSlide");
    engine.resetCounters();
    ASSERT_EQ(opener->open(deck), Outcome::Opened);
    EXPECT_EQ(bank().pane.count, 4);
    EXPECT_EQ(averageColour(view().pictures[1]), QColor(Qt::black));
    for (int i = 2; i <= 4; ++i)
        EXPECT_LT(colourDistance(averageColour(view().pictures[std::size_t(i)]), slideColour(90, i)), 24);
    EXPECT_EQ(bank().slides[1].notes, "Notes 1");  // the record is complete all the same
    EXPECT_FALSE(QFile::exists(deck + ".kvg"));
    EXPECT_EQ(settings.thumbnailIndex.count(), 0);
    EXPECT_EQ(host.rebuildCalls, 0);

    // Made again, complete this time, and then cached.
    EXPECT_EQ(exportsOf(deck), 4);
    expectThumbnailsOf(90, 4);
    EXPECT_EQ(exportsOf(deck), 0);

    // A failed export of a changed file does not refresh the entry of its older sheet.
    touch(deck);
    engine.failNext("exportSlide");
    ASSERT_EQ(opener->open(deck), Outcome::Opened);
    EXPECT_NE(settings.thumbnailIndex[1].stamp(), *tv::getFileTimeLocal(deck));
    EXPECT_EQ(exportsOf(deck), 4);
}

TEST_F(BankTest, AnItemThatCannotBeOpenedIsReportedAndTheShowIsUntouched) {
    tvtest::writeAll(lib("broken.ppt"), "this is no presentation");
    tvtest::writeAll(lib("page.kv3"), "");
    struct Case {
        QString path;
        const char* title;
    } cases[] = {
        {lib("broken.ppt"), "INVALID PRESENTATION"},
        {lib("page.kv3"), "INVALID PRESENTATION"},
        {lib("gone.ppt"), "FILE NOT FOUND"},
    };
    writeDeck(lib("talk.ppt"), 3);
    ASSERT_EQ(exportsOf(lib("talk.ppt")), 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(c.path));
        ASSERT_EQ(exportsOf(lib("talk.ppt")), 0);
        messages.expect(c.title, tv::MsgAnswer::Ok);
        EXPECT_EQ(opener->open(c.path), Outcome::Failed);
        ASSERT_FALSE(messages.shown().empty());
        EXPECT_TRUE(messages.shown().back().text.contains(QFileInfo(c.path).fileName()));
        EXPECT_EQ(host.rebuildCalls, 0);
        EXPECT_EQ(bank().pane.count, 0);
        EXPECT_TRUE(view().pictures.empty());
        EXPECT_TRUE(opener->bankPresentation().isNull());
        // The show stays open with its slides.
        EXPECT_EQ(engine.presentations(), QList<tv::office::PresentationId>{host.show});
        EXPECT_EQ(engine.slideCount(host.show).valueOr(-1), 2);
        EXPECT_FALSE(host.waitPointer);
        EXPECT_EQ(settings.thumbnailIndex.count(), 1);
    }
}

// An open that fails before the please-wait window came up: the window does not come up later,
// while the failure is reported and events run, over the message; the main window stays enabled.
TEST_F(BankTest, AnOpenThatFailsBringsNoPleaseWaitWindowUpAfterwards) {
    tvtest::writeAll(lib("broken.ppt"), "this is no presentation");
    opener->setSlowOpenMs(0);
    host.onRedraw = [] {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 50) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    };
    messages.expect("INVALID PRESENTATION", tv::MsgAnswer::Ok);
    EXPECT_EQ(opener->open(lib("broken.ppt")), Outcome::Failed);
    host.onRedraw = nullptr;
    EXPECT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(host.pleaseWaitShown, 0);
    EXPECT_FALSE(tv::busyShown());
}

TEST_F(BankTest, OnlyALostEngineGoesToTheRebuild) {
    const QString deck = lib("talk.ppt");
    writeDeck(deck, 5);
    for (const char* call : {"open", "slideCount", "exportSlide", "slideNamesAndNotes"}) {
        SCOPED_TRACE(call);
        host.rebuildCalls = 0;
        engine.loseEngineOn(call);
        EXPECT_EQ(opener->open(deck), Outcome::EngineLost);
        EXPECT_EQ(host.rebuildCalls, 1);
        EXPECT_EQ(bank().pane.count, 0);
        EXPECT_TRUE(opener->bankPresentation().isNull());
        EXPECT_EQ(settings.thumbnailIndex.count(), 0);
        EXPECT_FALSE(tv::busyShown());
        EXPECT_FALSE(host.waitPointer);
        // What the rebuild would do: start the engine again with a new show.
        ASSERT_TRUE(engine.start().ok());
        host.show = *engine.add();
    }
    EXPECT_EQ(exportsOf(deck), 5);
}

TEST_F(BankTest, OnlyTheBanksOwnPresentationAndScratchFilesGo) {
    // Files of the show and of others in the temp folder stay.
    tvtest::writeAll(app("temp/tmpa7.bmp"), "the show's working copy");
    tvtest::writeAll(app("temp/keep.dat"), "somebody's scratch file");
    tvtest::writeAll(app("temp/tmpb7.bmp"), "a stale working copy of the bank");
    // A presentation the engine holds for someone else (an embedded copy being played).
    const auto other = engine.add();
    ASSERT_TRUE(other.ok());

    writeDeck(lib("one.ppt"), 2);
    writeDeck(lib("two.ppt"), 3);
    ASSERT_EQ(exportsOf(lib("one.ppt")), 2);
    const tv::office::PresentationId first = opener->bankPresentation();
    ASSERT_EQ(exportsOf(lib("two.ppt")), 3);
    EXPECT_NE(opener->bankPresentation(), first);
    EXPECT_EQ(engine.presentations(),
              (QList<tv::office::PresentationId>{host.show, *other, opener->bankPresentation()}));
    EXPECT_TRUE(QFile::exists(app("temp/tmpa7.bmp")));
    EXPECT_TRUE(QFile::exists(app("temp/keep.dat")));
    EXPECT_FALSE(QFile::exists(app("temp/tmpb7.bmp")));

    // Closing the bank closes its own presentation and nothing else.
    ASSERT_TRUE(opener->closeBankPresentation().ok());
    EXPECT_TRUE(opener->bankPresentation().isNull());
    EXPECT_EQ(engine.presentations(), (QList<tv::office::PresentationId>{host.show, *other}));
}

TEST_F(BankTest, AClickThatArrivesWhileAnItemOpensIsIgnored) {
    writeDeck(lib("talk.ppt"), 3);
    writeDeck(lib("other.ppt"), 2);
    std::vector<Outcome> inner;
    host.onRedraw = [&] { inner.push_back(opener->open(lib("other.ppt"))); };
    ASSERT_EQ(opener->open(lib("talk.ppt")), Outcome::Opened);
    ASSERT_FALSE(inner.empty());
    for (Outcome o : inner) EXPECT_EQ(o, Outcome::Busy);
    EXPECT_EQ(view().bankItemName, "talk.ppt");
    EXPECT_EQ(bank().pane.count, 3);
    host.onRedraw = nullptr;
    EXPECT_EQ(opener->open(lib("other.ppt")), Outcome::Opened);
}

TEST_F(BankTest, TheSelectedNodeOfTheTreeIsOpened) {
    writeDeck(lib("talk.ppt"), 2);
    host.selectedPath = lib("talk.ppt");
    EXPECT_EQ(opener->openPPT(), Outcome::Opened);
    EXPECT_EQ(bank().pane.count, 2);
    // The tree's own entry point.
    writeDeck(lib("other.ppt"), 3);
    static_cast<tv::LibraryItemOpener&>(*opener).openPPT(lib("other.ppt"));
    EXPECT_EQ(bank().pane.count, 3);
}

}  // namespace

namespace {

// A bank opener over an engine of the test's own, with a model, settings and a recording host of
// its own; the host is the busy host while the rig lives.
struct OpenerRig {
    OpenerRig(tv::office::OfficeEngine& engine, tv::office::PresentationId show, const QString& appPath)
        : opener(engine, document, settings, tv::scratchPathsFor(appPath, true, 0), host) {
        tv::allocateModel(document);
        host.show = show;
        host.opener = &opener;
        tv::setBusyHost(&host);
    }
    ~OpenerRig() { tv::setBusyHost(nullptr); }
    OpenerRig(const OpenerRig&) = delete;
    OpenerRig& operator=(const OpenerRig&) = delete;

    tv::DocumentState document;
    tv::AppSettings settings;
    RecordingHost host;
    tv::BankOpener opener;
};

// A fake engine that runs `beforeExport` (on the engine's own thread, when it has one) before it
// exports a slide: to hold one export until Cancel was pressed, or to make one fail or lose the
// engine.
class ExportHookEngine : public tvtest::FakeOfficeEngine {
public:
    tv::office::Result<> exportSlide(tv::office::PresentationId p, int index, const QString& path,
                                     QSize pixels) override {
        if (beforeExport) beforeExport(index);
        return FakeOfficeEngine::exportSlide(p, index, path, pixels);
    }
    std::function<void(int index)> beforeExport;
};

}  // namespace

// While the engine exports the next run of slides the opener works on the pictures before: a
// fault in the middle of a first opening still reaches the right slide, in the first run and in a
// later one (exported into the other half of the scratch files while the first run's pictures go
// into the sheet), over the plain engine and over the engine on its own thread. A failed export
// leaves its cell black (the others keep their own pictures, in order) and the sheet uncached; a
// lost engine goes to the rebuild and keeps nothing.
TEST(BankOverlapTest, AFaultInTheMiddleReachesItsOwnSlide) {
    constexpr int kRun = tv::BankOpener::kExportRun;
    constexpr int kSlides = 2 * kRun + 3;
    struct Case {
        bool threaded;
        bool loses;
        int faultySlide;
    };
    std::vector<Case> cases;
    for (const bool threaded : {false, true})
        for (const bool loses : {false, true})
            for (const int faultySlide : {4, kRun + 4}) cases.push_back({threaded, loses, faultySlide});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.threaded ? "threaded" : "plain") + (c.loses ? ", lost" : ", failed") +
                     " at slide " + std::to_string(c.faultySlide));
        QTemporaryDir appDir, libDir;
        ASSERT_TRUE(QDir().mkpath(appDir.path() + "/temp"));
        const QString deck = libDir.path() + "/nineteen.ppt";
        writeDeck(deck, kSlides, 40);
        auto owned = std::make_unique<ExportHookEngine>();
        ExportHookEngine& fake = *owned;
        fake.beforeExport = [&fake, c](int index) {
            if (index != c.faultySlide) return;
            if (c.loses) fake.loseEngineOn("exportSlide");
            else fake.failNext("exportSlide", "cannot render");
        };
        std::unique_ptr<tv::office::OfficeEngine> threaded;
        if (c.threaded) threaded = std::make_unique<tv::office::ThreadedEngine>(std::move(owned));
        tv::office::OfficeEngine& engine = c.threaded ? *threaded : static_cast<tv::office::OfficeEngine&>(fake);
        ASSERT_TRUE(engine.start().ok());
        const auto show = engine.add();
        ASSERT_TRUE(show.ok());
        OpenerRig rig(engine, *show, appDir.path());
        const tv::DocumentState& document = rig.document;
        tv::BankOpener& opener = rig.opener;

        const tv::BankOpener::Outcome outcome = opener.open(deck);
        EXPECT_FALSE(tv::busyShown());
        EXPECT_EQ(rig.settings.thumbnailIndex.count(), 0);
        EXPECT_FALSE(QFileInfo::exists(deck + ".kvg"));
        for (const QString& f : opener.exportScratchPaths()) EXPECT_FALSE(QFileInfo::exists(f)) << qPrintable(f);
        if (c.loses) {
            EXPECT_EQ(outcome, Outcome::EngineLost);
            EXPECT_EQ(rig.host.rebuildCalls, 1);
            EXPECT_EQ(document.bank.pane.count, 0);
            EXPECT_TRUE(opener.view().pictures.empty());
            EXPECT_TRUE(opener.bankPresentation().isNull());
        } else {
            ASSERT_EQ(outcome, Outcome::Opened);
            EXPECT_EQ(rig.host.rebuildCalls, 0);
            EXPECT_EQ(fake.calls("exportSlide"), kSlides);
            ASSERT_EQ(document.bank.pane.count, kSlides);
            ASSERT_EQ(opener.view().pictures.size(), std::size_t(kSlides + 1));
            for (int i = 1; i <= kSlides; ++i) {
                SCOPED_TRACE(i);
                const QColor seen = averageColour(opener.view().pictures[std::size_t(i)]);
                if (i == c.faultySlide) EXPECT_EQ(seen, QColor(Qt::black));
                else EXPECT_LT(colourDistance(seen, slideColour(40, i)), 24);
                EXPECT_EQ(document.bank.slides[std::size_t(i)].notes, QStringLiteral("Notes %1").arg(i));
            }
            (void)opener.closeBankPresentation();
        }
    }
}

// The first opening of a 60-slide deck with the engine on its own thread: while the engine exports
// a slide, the please-wait window still repaints and its Cancel works; the opening stops before
// the next slide and leaves the bank empty, the show and the cache untouched.
TEST(BankThreadedTest, ThePleaseWaitWindowRepaintsAndCancelsDuringAnEngineCall) {
    QTemporaryDir appDir, libDir;
    ASSERT_TRUE(QDir().mkpath(appDir.path() + "/temp"));
    const QString deck = libDir.path() + "/sixty.ppt";
    writeDeck(deck, 60);
    // Held in the middle of the second run of exports, which runs while the opener puts the
    // pictures of the first into the sheet.
    const int heldSlide = tv::BankOpener::kExportRun + 3;
    std::atomic<bool> released{false};
    std::atomic<int> exporting{0};
    auto fake = std::make_unique<ExportHookEngine>();
    ExportHookEngine& held = *fake;
    held.beforeExport = [&released, &exporting, heldSlide](int index) {
        exporting = index;
        if (index != heldSlide) return;
        QElapsedTimer t;
        t.start();
        while (!released && t.elapsed() < tvtest::kHangMs) QThread::msleep(1);
    };
    tv::office::ThreadedEngine engine(std::move(fake));
    ASSERT_TRUE(engine.start().ok());
    const auto show = engine.add();
    ASSERT_TRUE(show.ok() && engine.addSlide(*show, 1).ok());
    OpenerRig rig(engine, *show, appDir.path());
    tvtest::ScriptedMessages messages;  // none expected
    tv::BankOpener& opener = rig.opener;

    // While the held slide is exported: the window is asked to repaint, and once it has painted,
    // Cancel.
    tvtest::CancelAfterRepaint canceller([&] { return exporting == heldSlide; }, [&] { released = true; });
    EXPECT_EQ(opener.open(deck), tv::BankOpener::Outcome::Cancelled);
    released = true;
    EXPECT_TRUE(canceller.hasClicked()) << "the please-wait window did not repaint while the engine exported";
    EXPECT_EQ(held.exportCount(), heldSlide) << "the work stops before the next slide";
    EXPECT_TRUE(opener.view().importCancelled);
    EXPECT_EQ(rig.document.bank.pane.count, 0);
    EXPECT_TRUE(opener.bankPresentation().isNull());
    EXPECT_EQ(engine.presentations(), QList<tv::office::PresentationId>{*show});
    EXPECT_EQ(engine.slideCount(*show).valueOr(-1), 1);
    EXPECT_EQ(rig.settings.thumbnailIndex.count(), 0);
    EXPECT_FALSE(QFileInfo::exists(deck + ".kvg"));
    EXPECT_FALSE(tv::busyShown());
}

namespace {

// A fake engine whose open() waits (on the engine's own thread) until `release` says so, or a
// hang's time has passed.
class HeldOpenEngine : public tvtest::FakeOfficeEngine {
public:
    tv::office::Result<tv::office::PresentationId> open(const QString& path,
                                                        const tv::office::OpenOptions& options = {}) override {
        opening = true;
        QElapsedTimer t;
        t.start();
        while (!release() && t.elapsed() < tvtest::kHangMs) QThread::msleep(1);
        opening = false;
        return FakeOfficeEngine::open(path, options);
    }
    std::atomic<bool> opening{false};
    std::function<bool()> release = [] { return true; };
};

}  // namespace

// An engine that is long at opening a small deck (a busy machine, a deck of large pictures): the
// first opening brings the please-wait window up while the engine still opens, and that window
// stays for the thumbnails (it comes up once). The opening of a cached deck, whose bank is on
// screen already, brings none up over it however long the open takes.
TEST(BankThreadedTest, ASlowOpenShowsThePleaseWaitWindowUnlessTheCachedBankIsOnScreen) {
    QTemporaryDir appDir, libDir;
    ASSERT_TRUE(QDir().mkpath(appDir.path() + "/temp"));
    const QString deck = libDir.path() + "/small.ppt";
    writeDeck(deck, 3);
    ASSERT_LT(QFileInfo(deck).size(), tv::BankOpener::kLargeItemBytes);
    auto fake = std::make_unique<HeldOpenEngine>();
    HeldOpenEngine& held = *fake;
    tv::office::ThreadedEngine engine(std::move(fake));
    ASSERT_TRUE(engine.start().ok());
    const auto show = engine.add();
    ASSERT_TRUE(show.ok());
    OpenerRig rig(engine, *show, appDir.path());
    tvtest::ScriptedMessages messages;  // none expected
    rig.opener.setSlowOpenMs(50);

    // What the window said while the engine opened ("" while it was not up).
    QString shownDuringOpen;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const tv::PleaseWaitWindow* w = tv::pleaseWaitWindow();
        if (held.opening && w && w->isVisible() && shownDuringOpen.isEmpty())
            shownDuringOpen = w->messageLabel()->text();
    });
    watch.start(1);

    // The first opening: the open lasts until the window was seen.
    held.release = [&] { return !shownDuringOpen.isEmpty(); };
    EXPECT_EQ(rig.opener.open(deck), Outcome::Opened);
    EXPECT_EQ(shownDuringOpen, QStringLiteral("Please wait... importing presentation"));
    EXPECT_EQ(rig.host.pleaseWaitShown, 1);
    EXPECT_FALSE(tv::busyShown());
    EXPECT_EQ(rig.document.bank.pane.count, 3);

    // The cached opening: an open of 600 ms, twelve times the wait before the window comes up.
    shownDuringOpen.clear();
    rig.host.pleaseWaitShown = 0;
    QElapsedTimer since;
    held.release = [&] { return since.elapsed() >= 600; };
    since.start();
    EXPECT_EQ(rig.opener.open(deck), Outcome::Opened);
    EXPECT_TRUE(rig.opener.view().fromCache);
    EXPECT_EQ(shownDuringOpen, QString());
    EXPECT_EQ(rig.host.pleaseWaitShown, 0);
    EXPECT_EQ(rig.document.bank.pane.count, 3);
}

// The editor hands back a picture larger than a thumbnail. Lines one pixel wide (a slide's small
// text) must not vanish or turn solid when it is brought down to the bank's size: each thumbnail
// pixel takes in every line it covers, as a thumbnail the engine makes at its own size does.
TEST_F(BankTest, AnEditedSlidesLargerPictureIsBroughtDownWithNoLineLeftOut) {
    const QString deck = lib("talk.ppt");
    writeDeck(deck, 3, 100);
    ASSERT_EQ(exportsOf(deck), 3);
    const QSize thumbnail = view().pictures[1].size();
    ASSERT_FALSE(thumbnail.isEmpty());

    opener->setPicture(2, tvtest::onePixelLines(QSize(320, 240)));
    ASSERT_EQ(view().pictures[2].size(), thumbnail);
    EXPECT_EQ(tvtest::linesLeftOut(view().pictures[2]), 0) << "thumbnail pixels that show one line and leave its neighbour out";
}

}  // namespace banktest

