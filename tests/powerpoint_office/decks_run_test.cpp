// The decks run: every deck of a folder goes through what the bank does with it over a real
// headless LibreOffice, and a table says how each one went.
//
//   TESSAVUE_DECKS=/path/to/decks ./tests/powerpoint_office/test_decks_run
//
// Without TESSAVUE_DECKS the folder is tests/decks of the source tree; a deck of 200 slides is
// made through the engine at the start of every run. Each deck is copied into a scratch library
// as a read-only ".ppt" item (the library knows presentations by that name; LibreOffice reads the
// file by its content), then:
//   - opened into the bank: names, notes and a thumbnail for every slide, and the bank's sheet
//     reused when it is opened again;
//   - its first and last slides dropped into a 4:3 show, which is saved as ".ppt", closed and
//     opened again: the slide count and the slide names must come back as they went;
//   - the deck file itself must be byte for byte what it was.
// A deck LibreOffice cannot open is refused with the message the program gives, and counted as
// refused. A lost engine is said, started again and the run goes on. The run fails on a wrong
// result, an engine that does not come back, or (through the test's time limit) a hang.
#include "support/counting_engine.h"
#include "support/quiet_assembly_host.h"
#include "powerpoint/bank_fixture.h"

#include "core/fileutil.h"
#include "platform/office/engine_factory.h"
#include "powerpoint/showassembler.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <memory>

namespace banktest {
namespace {

using tv::office::OfficeEngine;
using tv::office::PresentationId;

// Every box is recorded and closed with its escape answer; which decks are refused is not known
// in advance.
class RecordedMessages : public tv::MessageBoxes {
public:
    RecordedMessages() { tv::setMessageBoxes(this); }
    ~RecordedMessages() override { tv::setMessageBoxes(nullptr); }
    tv::MsgAnswer show(const tv::MessageRequest& request) override {
        shown.push_back(request);
        return tv::escapeAnswer(request.buttons);
    }
    std::vector<tv::MessageRequest> shown;
};

QByteArray digestOf(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(&f);
    return h.result();
}

// One line of the table.
struct Row {
    QString deck;
    int slides = -1;  // -1: not opened
    QString result;
    qint64 ms = 0;
    bool wrong = false;
};

// The large deck of the run: `count` numbered slides with notes, 4:3, saved as ".ppt".
QString makeLargeDeck(OfficeEngine& engine, const QString& path, int count) {
    const auto p = engine.add();
    if (!p) return p.message();
    auto check = [](const tv::office::Result<>& r, const char* what) {
        return r ? QString() : QStringLiteral("%1: %2").arg(QLatin1String(what), r.message());
    };
    QString err = check(engine.setSlideSize(*p, tv::office::kSlideSizeOnScreen), "size");
    for (int i = 1; i <= count && err.isEmpty(); ++i) {
        err = check(engine.addSlide(*p, i, tv::office::SlideLayout::TitleOnly), "slide");
        if (err.isEmpty()) err = check(engine.setShapeText(*p, i, 1, QStringLiteral("Slide %1 of %2").arg(i).arg(count)), "title");
        if (err.isEmpty()) err = check(engine.setNotesText(*p, i, QStringLiteral("Notes %1").arg(i)), "notes");
    }
    if (err.isEmpty()) err = check(engine.saveAs(*p, path), "save");
    (void)engine.close(*p);
    return err;
}

class DecksRun : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(engineDir.isValid() && appDir.isValid() && libDir.isValid());
        ASSERT_TRUE(QDir().mkpath(appDir.path() + "/temp"));
        ASSERT_TRUE(QDir().mkpath(appDir.path() + "/thumbnails/custom"));
        real = tv::office::createLibreOfficeEngine(engineDir.path());
        const auto started = real->start();
        ASSERT_TRUE(started.ok()) << "the office engine did not start: " << qPrintable(started.message());
        engine = std::make_unique<CountingEngine>(*real);
        tv::setBusyHost(&bankHost);
    }
    void TearDown() override {
        tv::hidePleaseWait();
        tv::setBusyHost(nullptr);
        if (real) (void)real->quit();
    }

    // Starts the engine again after a loss; false when it does not come back.
    bool restart(Row& row) {
        row.result += QStringLiteral(" [engine lost: started again]");
        std::printf("decks run: the office engine was lost at \"%s\"; starting it again\n", qPrintable(row.deck));
        std::fflush(stdout);
        const auto r = real->start();
        if (!r.ok()) {
            ADD_FAILURE() << "the office engine did not come back after \"" << qPrintable(row.deck)
                          << "\": " << qPrintable(r.message());
            return false;
        }
        return true;
    }

    void wrong(Row& row, const QString& what) {
        row.wrong = true;
        row.result = QStringLiteral("WRONG: ") + what;
        ADD_FAILURE() << qPrintable(row.deck) << ": " << qPrintable(what);
    }

    // Runs one deck; false when the engine did not come back.
    bool runDeck(const QString& source, Row& row);

    QTemporaryDir engineDir, appDir, libDir;
    std::unique_ptr<OfficeEngine> real;
    std::unique_ptr<CountingEngine> engine;
    RecordingHost bankHost;
    RecordedMessages messages;
    int item = 0;
};

bool DecksRun::runDeck(const QString& source, Row& row) {
    // The library item: a read-only ".ppt" copy in a folder of its own.
    const QString folder = libDir.path() + QStringLiteral("/deck%1").arg(++item);
    QDir().mkpath(folder);
    QString name = QFileInfo(source).completeBaseName() + QStringLiteral(".ppt");
    const QString path = folder + "/" + name;
    if (!QFile::copy(source, path) || !QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther)) {
        wrong(row, QStringLiteral("cannot copy the deck into the library"));
        return true;
    }
    const QByteArray digest = digestOf(path);

    tv::DocumentState document;
    tv::allocateModel(document);
    tv::AppSettings settings;
    const auto show = engine->add();
    if (show.lost()) return restart(row);
    if (!show || !engine->setSlideSize(*show, tv::office::kSlideSizeOnScreen).ok()) {
        wrong(row, QStringLiteral("no show: ") + show.message());
        return true;
    }
    bankHost.show = *show;
    bankHost.rebuildCalls = 0;
    tv::BankOpener opener(*engine, document, settings, tv::scratchPathsFor(appDir.path(), true, 0), bankHost);
    bankHost.opener = &opener;
    const auto finish = [&] {
        (void)opener.closeBankPresentation();
        for (PresentationId p : engine->presentations()) (void)engine->close(p);
        bankHost.opener = nullptr;
    };

    messages.shown.clear();
    engine->reset();
    const auto outcome = opener.open(path);
    if (outcome == tv::BankOpener::Outcome::EngineLost) {
        row.result = QStringLiteral("engine lost while opening");
        bankHost.opener = nullptr;
        return restart(row);
    }
    if (outcome == tv::BankOpener::Outcome::Failed) {
        // Refused: exactly one box, the program's own, and an empty bank.
        if (messages.shown.size() != 1) {
            wrong(row, QStringLiteral("refused with %1 messages").arg(messages.shown.size()));
        } else {
            const tv::MessageRequest& m = messages.shown.front();
            row.result = QStringLiteral("refused: %1 \"%2\"").arg(m.title, QString(m.text).replace('\r', ' ').simplified());
            if (document.bank.pane.count != 0) wrong(row, QStringLiteral("refused but the bank shows slides"));
        }
        finish();
        if (digestOf(path) != digest) wrong(row, QStringLiteral("the deck file changed"));
        return true;
    }
    if (outcome != tv::BankOpener::Outcome::Opened) {
        wrong(row, QStringLiteral("the bank's opening ended with outcome %1").arg(int(outcome)));
        finish();
        return true;
    }

    // Opened: a record with a unique name and a thumbnail of the bank's size for every slide.
    const int n = document.bank.pane.count;
    row.slides = n;
    QStringList names;
    for (int i = 1; i <= n; ++i) names << document.bank.slides[std::size_t(i)].slideName;
    const QSize thumb = opener.thumbnailSize();
    const auto& pictures = opener.view().pictures;
    if (n < 1) wrong(row, QStringLiteral("opened with no slides"));
    if (int(pictures.size()) != n + 1 || engine->exports != n)
        wrong(row, QStringLiteral("%1 thumbnails made for %2 slides").arg(engine->exports).arg(n));
    for (int i = 1; i < int(pictures.size()) && !row.wrong; ++i)
        if (pictures[std::size_t(i)].size() != thumb) wrong(row, QStringLiteral("thumbnail %1 is not whole").arg(i));
    if (names.removeDuplicates() > 0 || names.contains(QString()))
        wrong(row, QStringLiteral("slide names not unique: %1").arg(names.join(',')));
    const int notes = int(std::count_if(document.bank.slides.begin() + 1, document.bank.slides.begin() + 1 + n,
                                        [](const tv::SlideRecord& r) { return !r.notes.isEmpty(); }));

    // The first and the last slide dropped into the show, as the user drags them.
    tvtest::QuietAssemblyHost showHost{QSize(90, 68)};
    showHost.show = *show;
    std::vector<QImage> showPictures(1);
    tv::ShowAssembler assembler(*engine, document, showPictures, tv::scratchPathsFor(appDir.path(), true, 0), showHost);
    document.bank.selected[1] = true;
    document.bank.selected[std::size_t(n)] = true;
    tv::DropState drop{QStringLiteral("bank"), 1, 1};
    const auto added = assembler.addToPresentation(drop, tv::BankSide::fromOpener(opener));
    if (added == tv::ShowAssembler::Outcome::EngineLost || showHost.rebuilds > 0) {
        row.result = QStringLiteral("engine lost while copying into the show");
        bankHost.opener = nullptr;
        return restart(row);
    }
    const int dropped = n > 1 ? 2 : 1;
    if (!row.wrong && added != tv::ShowAssembler::Outcome::Added)
        wrong(row, QStringLiteral("copy into the show: outcome %1 (%2)")
                       .arg(int(added))
                       .arg(messages.shown.empty() ? QString() : messages.shown.back().text));
    if (!row.wrong && (document.show.pane.count != dropped || engine->slideCount(*show).valueOr(-1) != dropped))
        wrong(row, QStringLiteral("the show holds %1 slides, not %2").arg(document.show.pane.count).arg(dropped));

    // The show saved as ".ppt", closed and opened again: the same slides under the same names.
    if (!row.wrong) {
        QStringList before;
        for (int i = 1; i <= dropped; ++i) before << engine->slideName(*show, i).valueOr(QStringLiteral("?"));
        const QString saved = appDir.path() + QStringLiteral("/temp/show%1.ppt").arg(item);
        const auto s = real->saveAs(*show, saved);
        if (s.lost()) return restart(row);
        if (!s) wrong(row, QStringLiteral("save: ") + s.message());
        if (!row.wrong) {
            (void)engine->close(*show);
            const auto back = real->open(saved);
            if (back.lost()) return restart(row);
            QStringList after;
            for (int i = 1; back && i <= engine->slideCount(*back).valueOr(0); ++i)
                after << engine->slideName(*back, i).valueOr(QStringLiteral("?"));
            if (!back) wrong(row, QStringLiteral("reopen: ") + back.message());
            else if (after != before)
                wrong(row, QStringLiteral("the saved show came back as [%1], not [%2]").arg(after.join(','), before.join(',')));
        }
    }

    // Opened again: the bank's sheet is reused, nothing is exported.
    if (!row.wrong) {
        (void)opener.closeBankPresentation();
        engine->reset();
        const auto again = opener.open(path);
        if (again == tv::BankOpener::Outcome::EngineLost) return restart(row);
        if (again != tv::BankOpener::Outcome::Opened || !opener.view().fromCache || engine->exports != 0 ||
            document.bank.pane.count != n)
            wrong(row, QStringLiteral("opened again: outcome %1, %2 exports").arg(int(again)).arg(engine->exports));
    }
    finish();
    if (!row.wrong && digestOf(path) != digest) wrong(row, QStringLiteral("the deck file changed"));
    if (!row.wrong)
        row.result = QStringLiteral("opened, %1 notes, thumbnails, copied, saved and reopened, cached").arg(notes);
    if (!real->isAlive() && !row.wrong) {
        row.result += QStringLiteral(" [engine gone afterwards]");
        return restart(row);
    }
    return true;
}

TEST_F(DecksRun, EveryDeckOpensIntoTheBankOrIsRefusedWithItsMessage) {
    QString folder = qEnvironmentVariable("TESSAVUE_DECKS");
    const bool own = folder.isEmpty();
    if (own) folder = qEnvironmentVariable("TV_SOURCE_DIR") + QStringLiteral("/tests/decks");
    ASSERT_TRUE(QFileInfo(folder).isDir()) << "no folder of decks at " << qPrintable(folder);

    QStringList decks;
    const QStringList patterns = {"*.ppt", "*.pps", "*.pot", "*.pptx", "*.ppsx", "*.potx", "*.odp", "*.otp", "*.fodp"};
    QDirIterator it(folder, patterns, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) decks << it.next();
    std::sort(decks.begin(), decks.end());
    ASSERT_FALSE(decks.isEmpty()) << "no decks in " << qPrintable(folder);
    // The large deck, made afresh every run.
    const QString large = engineDir.path() + QStringLiteral("/Two hundred slides.ppt");
    const QString made = makeLargeDeck(*real, large, 200);
    ASSERT_TRUE(made.isEmpty()) << "the large deck: " << qPrintable(made);
    decks << large;

    std::vector<Row> rows;
    for (const QString& deck : decks) {
        Row row;
        row.deck = deck.startsWith(folder + "/") ? deck.mid(folder.size() + 1) : QFileInfo(deck).fileName();
        QElapsedTimer t;
        t.start();
        const bool alive = runDeck(deck, row);
        row.ms = t.elapsed();
        rows.push_back(row);
        if (!alive) break;
    }

    int opened = 0, refused = 0, lost = 0, bad = 0;
    int width = 4;
    for (const Row& r : rows) width = std::max(width, int(r.deck.size()));
    std::printf("\n%-*s  %6s  %8s  %s\n", width, "deck", "slides", "time", "result");
    for (const Row& r : rows) {
        std::printf("%-*s  %6s  %7.1fs  %s\n", width, qPrintable(r.deck),
                    r.slides < 0 ? "-" : qPrintable(QString::number(r.slides)), r.ms / 1000.0, qPrintable(r.result));
        if (r.wrong) ++bad;
        else if (r.result.contains(QLatin1String("engine lost"))) ++lost;
        else if (r.result.startsWith(QLatin1String("refused"))) ++refused;
        else if (r.slides >= 0) ++opened;
    }
    std::printf("%d decks: %d opened, %d refused, %d wrong, %d lost the engine (started again)\n\n", int(rows.size()),
                opened, refused, bad, lost);
    std::fflush(stdout);

    if (own) {
        // The folder of the source tree: its broken files are refused, every other deck opens.
        // Those behind a password are said to be protected.
        static const QStringList damaged = {"Cut short.pptx", "Shopping list.ppt", "Zero bytes.ppt"};
        static const QStringList locked = {"Password protected.odp", "Password protected.ppt"};
        const QStringList broken = damaged + locked;
        for (const Row& r : rows) {
            if (r.wrong || r.result.contains(QLatin1String("engine lost"))) continue;  // reported above
            if (damaged.contains(r.deck))
                EXPECT_TRUE(r.result.startsWith(QLatin1String("refused: INVALID PRESENTATION"))) << qPrintable(r.deck);
            else if (locked.contains(r.deck))
                EXPECT_TRUE(r.result.startsWith(QLatin1String("refused: PROTECTED PRESENTATION")) &&
                            r.result.contains(QLatin1String("protected by a password")))
                    << qPrintable(r.deck) << ": " << qPrintable(r.result);
            else
                EXPECT_GE(r.slides, 1) << qPrintable(r.deck) << " was not opened: " << qPrintable(r.result);
        }
        for (const QString& b : broken)
            EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [&](const Row& r) { return r.deck == b; }))
                << "tests/decks has lost " << qPrintable(b);
    }
}

}  // namespace
}  // namespace banktest
