// The companion of a Word document and of an Excel workbook over a real headless LibreOffice, from
// the documents of tests/decks: one capture slide per printed page (the page's picture over the
// slide, the link picture in the corner whose click opens the document, the "linkpath" tag),
// surviving the save and a reopen, and re-pointed when the document moves; documents the office
// cannot read, and a cancel, leave no companion and no picture behind.
#include "core/errornumbers.h"
#include "library/capturerules.h"
#include "library/documentcompanion.h"
#include "library/librarycommands.h"
#include "powerpoint/sourcelink.h"
#include "platform/office/forwarding_engine.h"
#include "support/small_volume.h"
#include "support/suite_office.h"
#include "support/test_util.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace {

using tv::capture::CompanionOutcome;

class CompanionOffice : public tvtest::SuiteOfficeTest {
protected:
    void SetUp() override {
        tvtest::SuiteOfficeTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(QDir().mkpath(library()));
        QImage icon(167, 29, QImage::Format_RGB32);
        icon.fill(QColor(250, 250, 250));
        ASSERT_TRUE(icon.save(dir.filePath("l02.kvg"), "PNG"));
    }
    QString library() const { return dir.filePath("library"); }
    QString scratch() const { return dir.filePath("scratch"); }

    // The document of tests/decks copied into the library (into `sub`, a folder of it, when given).
    QString document(const QString& name, const QString& sub = {}) {
        const QString into = sub.isEmpty() ? library() : library() + "/" + sub;
        EXPECT_TRUE(QDir().mkpath(into));
        const QString to = into + "/" + name;
        EXPECT_TRUE(QFile::copy(tvtest::sourceDir() + "/tests/decks/" + name, to)) << name.toStdString();
        return to;
    }
    tv::capture::CompanionJob job(const QString& doc, const QString& companion) const {
        return {doc, companion, scratch(), dir.filePath("l02.kvg"), false};
    }
    QStringList scratchFiles() const { return QDir(scratch()).entryList(QDir::Files); }

    QTemporaryDir dir;
};

// Pixels of a slide's picture darker than the page's paper, inside the part the page covers.
int inkPixels(const QImage& slide) {
    int n = 0;
    for (int y = slide.height() / 10; y < slide.height() * 9 / 10; ++y)
        for (int x = slide.width() / 4; x < slide.width() * 3 / 4; ++x) n += qGray(slide.pixel(x, y)) < 110;
    return n;
}

// Pixels that differ plainly between two pictures of a slide.
int differingPixels(const QImage& a, const QImage& b) {
    int n = 0;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y)
        for (int x = 0; x < std::min(a.width(), b.width()); ++x) n += std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y))) > 80;
    return n;
}

TEST_F(CompanionOffice, EachPrintedPageBecomesASlideLinkedToItsDocument) {
    const struct {
        const char* document;
        const char* companion;
        int pages;
    } cases[] = {{"Field report.doc", "Field report.ppw", 4},
                 {"Expenses.xls", "Expenses.ppx", 4},
                 // Older formats than the office writes, as users still have them: as many slides
                 // as the office lays out pages.
                 {"Word 6.doc", "Word 6.ppw", 1},
                 {"Excel 3.xls", "Excel 3.ppx", 2}};
    tv::office::OfficeEngine& engine = *office->engine;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.document);
        const QString doc = document(c.document, c.companion);
        const QString folder = QFileInfo(doc).path();
        const QString companion = folder + "/" + c.companion;
        QList<std::pair<int, int>> steps;
        const tv::capture::CompanionResult made =
            tv::capture::makeDocumentCompanion(engine, job(doc, companion), {}, [&](int done, int total) {
                steps.append({done, total});
                return false;
            });
        ASSERT_EQ(made.outcome, CompanionOutcome::Made) << made.message.toStdString();
        EXPECT_EQ(made.slides, c.pages);
        EXPECT_EQ(steps.first(), std::make_pair(0, 0)) << "the reading of the document is not told";
        EXPECT_EQ(steps.last(), std::make_pair(c.pages, c.pages));
        EXPECT_TRUE(scratchFiles().isEmpty()) << scratchFiles().join(", ").toStdString();
        QStringList expected{c.document, c.companion};
        expected.sort();
        EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name), expected)
            << "the library holds more than the document and its companion";

        // Read back from the file, as the bank opens it: what the .ppt format loses comes back
        // from the engine's records.
        const auto p = engine.open(companion, {true, false, {}});
        ASSERT_TRUE(p.ok()) << p.message().toStdString();
        const QSizeF size = engine.slideSize(*p).valueOr({});
        EXPECT_NEAR(size.width(), 720, 1);
        EXPECT_NEAR(size.height(), 540, 1);
        ASSERT_EQ(engine.slideCount(*p).valueOr(0), c.pages);
        QImage previous;
        for (int s = 1; s <= c.pages; ++s) {
            SCOPED_TRACE(s);
            const auto shapes = engine.shapes(*p, s);
            ASSERT_TRUE(shapes.ok());
            ASSERT_EQ(shapes->size(), 2);
            const tv::office::ShapeInfo& page = shapes->at(0);
            const tv::office::ShapeInfo& icon = shapes->at(1);
            EXPECT_EQ(page.type, tv::office::ShapeType::Picture);
            EXPECT_NEAR(page.geometry.width(), 720, 1);
            EXPECT_NEAR(page.geometry.height(), 540, 1);
            EXPECT_EQ(icon.type, tv::office::ShapeType::Picture);
            EXPECT_NEAR(icon.geometry.x(), 0, 1);
            EXPECT_NEAR(icon.geometry.y(), 0, 1);
            EXPECT_NEAR(icon.geometry.width(), 167, 1);
            EXPECT_NEAR(icon.geometry.height(), 29, 1);
            EXPECT_EQ(icon.click.kind, tv::office::ClickKind::Hyperlink);
            EXPECT_EQ(icon.click.address, doc);
            EXPECT_EQ(engine.slideTag(*p, s, tv::kLinkPathTag).valueOr("?"), doc);

            // The page is on the slide: paper with ink on it, and another page than the last.
            const QString jpeg = dir.filePath("slide.jpg");
            ASSERT_TRUE(engine.exportSlide(*p, s, jpeg, QSize(720, 540)).ok());
            const QImage picture = QImage(jpeg).convertToFormat(QImage::Format_RGB32);
            // A blank slide or an empty page has no ink at all; a sparse page (the second of the
            // Excel 3 worksheet holds a small table in its corner) a few dozen pixels.
            EXPECT_GT(inkPixels(picture), 10) << "the slide shows no page";
            if (!previous.isNull()) {
                EXPECT_GT(differingPixels(previous, picture), 5) << "the same page twice";
            }
            previous = picture;
        }
        EXPECT_TRUE(engine.close(*p).ok());

        // A move of the document re-points every slide's source, in the file.
        const QString moved = dir.filePath("elsewhere/") + c.document;
        ASSERT_TRUE(tv::repointSourceLinks(engine, companion, moved).ok());
        const auto again = engine.open(companion, {true, false, {}});
        ASSERT_TRUE(again.ok());
        for (int s = 1; s <= c.pages; ++s) {
            EXPECT_EQ(engine.slideTag(*again, s, tv::kLinkPathTag).valueOr("?"), moved) << "slide " << s;
            const auto shapes = engine.shapes(*again, s);
            ASSERT_TRUE(shapes.ok() && shapes->size() == 2) << "slide " << s;
            EXPECT_EQ((*shapes)[1].click.address, moved) << "slide " << s;
        }
        EXPECT_TRUE(engine.close(*again).ok());
    }
}

// What the word processor or the spreadsheet would read whatever it holds is no document of the
// user's: plain text (a CSV export too) and a web page are refused alike under ".doc" and ".xls",
// as are an empty file and one cut short. One behind a password is told apart from them. Nothing
// is left behind, and the engine lives on.
TEST_F(CompanionOffice, ADocumentTheOfficeCannotReadLeavesNothingBehind) {
    const QByteArray page = "<!DOCTYPE html>\n<html><head><title>Prices</title></head><body><h1>Prices</h1>"
                            "<table><tr><td>Tea</td><td>3</td></tr><tr><td>Coffee</td><td>4</td></tr></table>"
                            "</body></html>\n";
    const QByteArray text = "eggs\nmilk\nbread\n";
    const QByteArray csv = "Item,Team,Amount\nTea,North,3\nCoffee,South,4\n";
    const QByteArray empty;
    const struct {
        const char* name;
        const QByteArray* content;  // null: the file of tests/decks
        CompanionOutcome outcome;
    } cases[] = {
        {"Shopping list.doc", nullptr, CompanionOutcome::Unreadable},
        {"Plain text.xls", &text, CompanionOutcome::Unreadable},
        {"Web page.doc", &page, CompanionOutcome::Unreadable},
        {"Web page.xls", &page, CompanionOutcome::Unreadable},
        {"Export.doc", &csv, CompanionOutcome::Unreadable},
        {"Export.xls", &csv, CompanionOutcome::Unreadable},
        {"Empty.doc", &empty, CompanionOutcome::Unreadable},
        {"Empty.xls", &empty, CompanionOutcome::Unreadable},
        {"Cut short.xls", nullptr, CompanionOutcome::Unreadable},
        {"Password protected.doc", nullptr, CompanionOutcome::PasswordProtected},
        {"Password protected.xls", nullptr, CompanionOutcome::PasswordProtected},
        {"Password protected 2007.doc", nullptr, CompanionOutcome::PasswordProtected},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString doc = library() + "/" + c.name;
        if (c.content) {
            ASSERT_TRUE(tvtest::writeAll(doc, *c.content));
        } else {
            doc = document(c.name);
        }
        const QString companion = doc.chopped(3) + (doc.endsWith(".doc") ? "ppw" : "ppx");
        const tv::capture::CompanionResult made =
            tv::capture::makeDocumentCompanion(*office->engine, job(doc, companion), {}, {});
        EXPECT_EQ(made.outcome, c.outcome) << made.message.toStdString();
        EXPECT_EQ(made.slides, 0);
        EXPECT_FALSE(QFileInfo::exists(companion));
        EXPECT_TRUE(scratchFiles().isEmpty()) << scratchFiles().join(", ").toStdString();
        EXPECT_TRUE(office->engine->presentations().isEmpty());
        ASSERT_TRUE(QFile::remove(doc));
        EXPECT_TRUE(QDir(library()).entryList(QDir::Files).isEmpty())
            << QDir(library()).entryList(QDir::Files).join(", ").toStdString();
    }
    EXPECT_TRUE(office->engine->isAlive()) << "a broken document cost the engine";
}

TEST_F(CompanionOffice, ACancelAfterTwoPagesLeavesNoCompanion) {
    const QString doc = document("Ten pages.doc");
    const QString companion = library() + "/Ten pages.ppw";
    const tv::capture::CompanionResult made = tv::capture::makeDocumentCompanion(
        *office->engine, job(doc, companion), {}, [](int done, int total) { return total > 0 && done == 2; });
    EXPECT_EQ(made.outcome, CompanionOutcome::Cancelled);
    EXPECT_EQ(QDir(library()).entryList(QDir::Files), QStringList({"Ten pages.doc"}));
    EXPECT_TRUE(scratchFiles().isEmpty()) << scratchFiles().join(", ").toStdString();
    EXPECT_TRUE(office->engine->presentations().isEmpty()) << "the unfinished companion stays open";
}

// A cancel that comes while the office writes the companion: the save runs to its end, and the
// companion is still not put in place.
TEST_F(CompanionOffice, ACancelDuringTheSaveLeavesNoCompanion) {
    struct StopDuringSave : tv::office::ForwardingEngine {
        using ForwardingEngine::ForwardingEngine;
        using ForwardingEngine::releaseInner;
        std::stop_source* stop = nullptr;
        int saves = 0;
        tv::office::Result<> saveCopyAs(tv::office::PresentationId p, const QString& path,
                                        const tv::office::SaveOptions& options) override {
            ++saves;
            const tv::office::Result<> saved = ForwardingEngine::saveCopyAs(p, path, options);
            stop->request_stop();
            return saved;
        }
    };
    std::stop_source stop;
    StopDuringSave engine(std::move(office->engine));
    engine.stop = &stop;
    const QString doc = document("Field report.doc");
    const tv::capture::CompanionResult made =
        tv::capture::makeDocumentCompanion(engine, job(doc, library() + "/Field report.ppw"), stop.get_token(), {});
    office->engine = engine.releaseInner();
    EXPECT_EQ(made.outcome, CompanionOutcome::Cancelled) << made.message.toStdString();
    EXPECT_EQ(engine.saves, 1) << "the save was not reached";
    EXPECT_EQ(QDir(library()).entryList(QDir::Files | QDir::Hidden), QStringList({"Field report.doc"}));
    EXPECT_TRUE(scratchFiles().isEmpty()) << scratchFiles().join(", ").toStdString();
    EXPECT_TRUE(office->engine->presentations().isEmpty());
}

// A companion the office cannot write beside its document (a full volume, a read-only one) is a
// failure of the file, with the program's error number for it, not the office's own text.
TEST_F(CompanionOffice, ACompanionThatCannotBeWrittenGivesTheErrorNumberOfItsCause) {
    const struct {
        const char* volume;
        bool readOnly;
        qint32 errorNumber;
    } cases[] = {{"full", false, tv::kErrDiskFull}, {"read-only", true, tv::kErrPermissionDenied}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.volume);
        const QString folder = library() + "/" + c.volume;
        ASSERT_TRUE(QDir().mkpath(folder));
        tvtest::SmallVolume volume(256, folder);
        if (!volume.available()) GTEST_SKIP() << "no small volume here";
        const QString doc = document("Field report.doc", c.volume);
        if (c.readOnly) {
            ASSERT_TRUE(volume.makeReadOnly());
        } else {
            ASSERT_TRUE(volume.fill());
        }
        const QStringList before = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        const QString companion = folder + "/Field report.ppw";
        const tv::capture::CompanionResult made =
            tv::capture::makeDocumentCompanion(*office->engine, job(doc, companion), {}, {});
        EXPECT_EQ(made.outcome, CompanionOutcome::Failed) << made.message.toStdString();
        EXPECT_EQ(made.errorNumber, c.errorNumber) << made.message.toStdString();
        EXPECT_EQ(made.file, companion);
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), before) << "the failed save left a file";
        EXPECT_TRUE(scratchFiles().isEmpty()) << scratchFiles().join(", ").toStdString();
        EXPECT_TRUE(office->engine->presentations().isEmpty());
    }
    EXPECT_TRUE(office->engine->isAlive());
}

}  // namespace
