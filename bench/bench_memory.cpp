// bench_memory: how much memory the office process holds through a heavy deck, and what giving
// it back costs the opening.
//
//   bench_memory [--slides N] [--picture WxH] [--photo | --plain | --embedded] [--rounds R] [--idle S]
//                [deck.ppt]
//
// Makes a deck of N slides (68 by default), each with a picture of its own of W x H pixels
// (2000x1500 by default: a scanned page, little on disk as it is mostly flat; --photo makes them
// noisy, as photographs are, and the deck large; --plain makes the other benchmarks' deck of
// titles, text and shapes instead; --embedded a deck whose weight is the office's own embedded
// objects: 20 spreadsheets of three sheets with two charts each, and 1000 custom shapes, over
// the N slides), unless a deck is named. Two engines of the program's own kind
// (LibreOffice on its worker thread) run side by side: the program's, whose office gives the
// memory of freed blocks back, and one whose office keeps it, as an office does by itself. R
// times (3 by default), each engine in turn (first in every other round) opens the deck into the
// bank as a first opening does (every thumbnail made through the engine), the bank lets it go,
// and the deck is opened again from its sheet and let go again. The resident memory of each
// office process (VmRSS, and its peak VmHWM) is printed after each step, and after S seconds of
// idling (0 by default); then the first openings' times of the two engines, measured in the
// same run.
#include "bench_bankhost.h"
#include "bench_decks.h"
#include "support/uno/embedded_deck.h"

#include "core/settings.h"
#include "document/model.h"
#include "platform/office/engine_factory.h"
#include "platform/scratchfolder.h"
#include "powerpoint/bankitem.h"
#include "powerpoint/bankopener.h"
#include "ui/pleasewait.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#include <array>
#include <cstdio>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

using tv::office::OfficeEngine;


// The office processes this program started: soffice.bin children of this process.
QSet<int> officePids() {
    QSet<int> pids;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const int pid = entry.toInt(&number);
        if (!number) continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly)) continue;
        const QByteArray s = stat.readAll();
        const qsizetype open = s.indexOf('('), close = s.lastIndexOf(')');
        if (open < 0 || close < open) continue;
        const QList<QByteArray> rest = s.mid(close + 2).split(' ');
        if (s.mid(open + 1, close - open - 1) == "soffice.bin" && rest.size() > 1 && rest[1].toInt() == getpid())
            pids << pid;
    }
    return pids;
}

// A field of /proc/<pid>/status in MB ("VmRSS", "VmHWM"); -1 when unknown.
double statusMb(int pid, const char* field) {
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key)) return line.mid(key.size()).trimmed().split(' ')[0].toDouble() / 1024;
    return -1;
}

// The processor time the process has used so far, user and system, in seconds; -1 when unknown.
double cpuSeconds(int pid) {
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QByteArray s = f.readAll();
    const QList<QByteArray> rest = s.mid(s.lastIndexOf(')') + 2).split(' ');
    if (rest.size() < 13) return -1;
    return double(rest[11].toLongLong() + rest[12].toLongLong()) / double(sysconf(_SC_CLK_TCK));
}

// A picture of a page: a light ground with a coloured block and lines of "text", or noise all over.
QImage pagePicture(QSize size, int n, bool photo) {
    QImage image(size, QImage::Format_RGB32);
    if (photo) {
        QRandomGenerator random(quint32(n) * 7919u);
        for (int y = 0; y < size.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < size.width(); ++x) line[x] = random.generate() | 0xff000000u;
        }
        return image;
    }
    image.fill(QColor::fromHsv((n * 37) % 360, 20, 250));
    QPainter p(&image);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromHsv((n * 53) % 360, 180, 200));
    p.drawRect(size.width() / 10, size.height() / 10, size.width() / 3, size.height() / 4);
    p.setBrush(QColor(60, 60, 60));
    for (int row = 0; row < 30; ++row)
        p.drawRect(size.width() / 10, size.height() * 4 / 10 + row * size.height() / 60,
                   size.width() * (5 + (row * n) % 4) / 10, size.height() / 200 + 1);
    return image;
}

bool makeHeavyDeck(OfficeEngine& engine, const QString& path, const QString& scratch, int count, QSize picture,
                   bool photo) {
    const auto p = engine.add();
    if (!p || !engine.setSlideSize(*p, tv::office::kSlideSizeOnScreen)) return false;
    for (int i = 1; i <= count; ++i) {
        const QString file = scratch + QStringLiteral("/picture%1.%2").arg(i).arg(photo ? "jpg" : "png");
        if (!pagePicture(picture, i, photo).save(file)) return false;
        const bool added = engine.addSlide(*p, i, tv::office::SlideLayout::TitleOnly) &&
                           engine.setShapeText(*p, i, 1, QStringLiteral("Page %1").arg(i)) &&
                           engine.addPicture(*p, i, file, QRectF(60, 100, 600, 420)) &&
                           engine.setNotesText(*p, i, QStringLiteral("Notes %1").arg(i));
        QFile::remove(file);
        if (!added) return false;
    }
    return engine.saveAs(*p, path).ok() && engine.close(*p).ok();
}

// One engine under test, with its own bank.
struct Rig {
    Rig(const char* name, bool giveMemoryBack, const QString& appPath) : name(name) {
        QDir().mkpath(appPath + "/temp");
        tv::office::LibreOfficeSettings s;
        s.appPath = appPath;
        s.giveMemoryBack = giveMemoryBack;
        engine = tv::office::createOfficeEngine(s);
        const QSet<int> before = officePids();
        if (!engine->start()) return;
        const QSet<int> now = officePids() - before;
        if (now.size() == 1) pid = *now.begin();
        host.show = engine->add().valueOr({});
        tv::allocateModel(document);
        opener = std::make_unique<tv::BankOpener>(*engine, document, settings, tv::scratchPathsFor(appPath, true, 0), host);
    }
    void report(const char* step) {
        if (startedMb < 0) startedMb = statusMb(pid, "VmRSS");
        std::printf("  %-12s %-28s resident %7.1f MB (peak %7.1f MB)\n", name, step, statusMb(pid, "VmRSS"),
                    statusMb(pid, "VmHWM"));
        std::fflush(stdout);
    }

    const char* name;
    int pid = -1;
    std::unique_ptr<OfficeEngine> engine;
    tvbench::QuietBankHost host{"bench_memory"};
    tv::DocumentState document;
    tv::AppSettings settings;
    std::unique_ptr<tv::BankOpener> opener;
    std::vector<double> firstOpenings;  // seconds
    std::vector<double> firstOpeningsCpu;  // the office's processor time in them, seconds
    double startedMb = -1;  // at the first report
    double mostKeptMb = 0;  // above startedMb, after the bank let the deck go
    void letGo() {
        report("bank let it go");
        mostKeptMb = std::max(mostKeptMb, statusMb(pid, "VmRSS") - startedMb);
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int slides = 68, rounds = 3, idle = 0;
    QSize picture(2000, 1500);
    bool photo = false, plain = false, embedded = false;
    QString deck;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == "--slides" && i + 1 < args.size()) slides = std::max(1, args[++i].toInt());
        else if (args[i] == "--rounds" && i + 1 < args.size()) rounds = std::max(1, args[++i].toInt());
        else if (args[i] == "--idle" && i + 1 < args.size()) idle = std::max(0, args[++i].toInt());
        else if (args[i] == "--picture" && i + 1 < args.size()) {
            const QStringList wh = args[++i].split('x');
            if (wh.size() == 2) picture = QSize(std::max(1, wh[0].toInt()), std::max(1, wh[1].toInt()));
        } else if (args[i] == "--photo") photo = true;
        else if (args[i] == "--plain") plain = true;
        else if (args[i] == "--embedded") embedded = true;
        else if (!args[i].startsWith("--") && deck.isEmpty()) deck = QFileInfo(args[i]).absoluteFilePath();
        else {
            std::fprintf(stderr, "usage: bench_memory [--slides N] [--picture WxH] [--photo | --plain | --embedded] "
                                 "[--rounds R] [--idle S] [deck.ppt]\n");
            return 2;
        }
    }

    QTemporaryDir appDir, libDir;
    std::printf("load %s\n", qPrintable(tvbench::loadAverage()));
    Rig giving("gives back", true, appDir.path() + "/giving");
    Rig keeping("keeps", false, appDir.path() + "/keeping");
    for (Rig* rig : {&giving, &keeping}) {
        if (!rig->opener || rig->pid < 0) {
            std::fprintf(stderr, "bench_memory: an engine did not start\n");
            return 1;
        }
        rig->report("started");
    }
    if (deck.isEmpty()) {
        deck = libDir.path() + "/heavy.ppt";
        QElapsedTimer made;
        made.start();
        tvtest::EmbeddedDeckShape shape;
        shape.slides = slides;
        QString failure;
        if (embedded)
            failure = tvtest::makeEmbeddedObjectsDeck(deck, shape, libDir.path() + "/maker");
        else if (plain ? !tvbench::makeDeck(*giving.engine, deck, slides, true)
                       : !makeHeavyDeck(*giving.engine, deck, libDir.path(), slides, picture, photo))
            failure = QStringLiteral("the engine failed");
        if (!failure.isEmpty()) {
            std::fprintf(stderr, "bench_memory: could not make the deck: %s\n", qPrintable(failure));
            return 1;
        }
        if (embedded)
            std::printf("deck: %d slides, %d embedded spreadsheets (%d sheets with 2 charts each), %d custom shapes, "
                        "%lld KB, made in %.1f s\n",
                        slides, shape.spreadsheets, shape.sheets, shape.customShapes, QFileInfo(deck).size() / 1024,
                        made.elapsed() / 1000.0);
        else if (plain)
            std::printf("deck: %d slides of titles, text and shapes, %lld KB, made in %.1f s\n", slides,
                        QFileInfo(deck).size() / 1024, made.elapsed() / 1000.0);
        else
            std::printf("deck: %d slides with a %dx%d picture each (%s), %lld KB, made in %.1f s\n", slides,
                        picture.width(), picture.height(), photo ? "photographs" : "pages",
                        QFileInfo(deck).size() / 1024, made.elapsed() / 1000.0);
        giving.report("deck made and closed");
    } else {
        std::printf("deck: %s, %lld KB\n", qPrintable(deck), QFileInfo(deck).size() / 1024);
    }

    for (int r = 1; r <= rounds; ++r) {
        std::printf("round %d\n", r);
        // Each goes first in every other round: the one that follows finds the deck read already.
        const std::array<Rig*, 2> order = r % 2 ? std::array<Rig*, 2>{&giving, &keeping} : std::array<Rig*, 2>{&keeping, &giving};
        for (Rig* rig : order) {
            tv::BankOpener& opener = *rig->opener;
            rig->settings.thumbnailIndex.clear();
            QFile::remove(tv::thumbnailSheetPath(deck));
            QElapsedTimer t;
            const double cpu = cpuSeconds(rig->pid);
            t.start();
            if (opener.open(deck) != tv::BankOpener::Outcome::Opened) {
                std::fprintf(stderr, "bench_memory: the first opening failed\n");
                return 1;
            }
            rig->firstOpenings.push_back(t.elapsed() / 1000.0);
            rig->firstOpeningsCpu.push_back(cpuSeconds(rig->pid) - cpu);
            std::printf("  %-12s first opening %.2f s (the office's processor time %.2f s)\n", rig->name,
                        rig->firstOpenings.back(), rig->firstOpeningsCpu.back());
            rig->report("opened, thumbnails made");
            if (opener.clearBank().lost()) return 1;
            rig->letGo();
            if (idle > 0) {
                QThread::sleep(unsigned(idle));
                rig->report("after idling");
            }
            // The same deck again, its thumbnails from the sheet: the engine only opens it.
            if (opener.open(deck) != tv::BankOpener::Outcome::Opened || !opener.view().fromCache) {
                std::fprintf(stderr, "bench_memory: the cached opening failed\n");
                return 1;
            }
            rig->report("opened from its sheet");
            if (opener.clearBank().lost()) return 1;
            rig->letGo();
        }
    }
    const double give = tvbench::median(giving.firstOpenings), keep = tvbench::median(keeping.firstOpenings);
    // The first round finds both offices fresh; in the later ones the office that keeps its
    // memory serves the deck's pictures from what the rounds before left it.
    const double give1 = giving.firstOpenings.front(), keep1 = keeping.firstOpenings.front();
    std::printf("first opening, round 1 (both offices fresh): %.2f s giving memory back, %.2f s keeping it: "
                "ratio %.2f\n",
                give1, keep1, keep1 > 0 ? give1 / keep1 : 0.0);
    std::printf("first opening (median of %d): %.2f s giving memory back, %.2f s keeping it: ratio %.2f (budget 1.10)\n", rounds,
                give, keep, keep > 0 ? give / keep : 0.0);
    // Less moved by what else the machine runs than the time on the clock.
    const double giveCpu = tvbench::median(giving.firstOpeningsCpu), keepCpu = tvbench::median(keeping.firstOpeningsCpu);
    std::printf("the office's processor time in a first opening (median of %d): %.2f s giving memory back, %.2f s "
                "keeping it: ratio %.2f\n",
                rounds, giveCpu, keepCpu, keepCpu > 0 ? giveCpu / keepCpu : 0.0);
    std::printf("after the bank let it go, at most %.0f MB above its start giving memory back (budget 400 MB), "
                "%.0f MB keeping it\n",
                giving.mostKeptMb, keeping.mostKeptMb);
    std::printf("load %s\n", qPrintable(tvbench::loadAverage()));
    QFile::remove(tv::thumbnailSheetPath(deck));
    for (Rig* rig : {&giving, &keeping}) {
        (void)rig->opener->closeBankPresentation();
        (void)rig->engine->quit();
    }
    return 0;
}
